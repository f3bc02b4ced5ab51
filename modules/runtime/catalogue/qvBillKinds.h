#pragma once
// The bill-kind catalogue: one record per bill, list or report type with everything the code knows
// about it (tables, captions, number series, right, stock and money groups, printing, list
// columns). Look a type up once and pass the record on.
#include "qvBillType.h"
#include "qvDocumentLayout.h"
#include "qvEffectSteps.h"
#include "qvFieldCatalogues.h"

#include <QList>
#include <QString>

#include <optional>

struct TqvListPreset;
struct TqvBillListQuery;
struct TqvPrintLayout;

// The statement of the print data set of one document (the id is written into the text).
using TqvPrintDataHook = QString (*)(qint64 billId);

// What a numbered document window does with the lines of a kind: the line columns its save writes
// by group, the spreads of the header discount and freight, the price side of product entry and
// the shelf-life and batch rules.
struct TqvLineColumns {
  bool productIds = true;         // FProductID, FUnitID through the product look-up
  bool shelfLife = false;         // FKFDate, FKFPeriod, FPeriodDate
  bool batch = true;              // FBatchNo1
  bool moreBatches = true;        // FBatchNo2, FBatchNo3
  bool listDefined = true;        // FListDefined1 to 3
  bool tax = false;               // the tax columns, while prices include tax
  bool dimensions = false;        // FWidth, FHeight, FLength, FSquare
  bool spreadsDiscount = true;    // the header discount is spread over the lines
  bool spreadsFreight = true;     // the header freight is spread over the lines
  bool shelfLifeReadOnly = false; // production date, shelf life and expiry are not typed
  bool fillsShelfLife = true;     // a batch-managed product entered fills today's dates
  int priceSide = 0;              // 1 purchase prices, 2 sale prices, 0 none
  bool batchSetsQuantity = false; // a picked batch gives the line its whole stock
};

// The base-data records a document column can name; customers and suppliers are one table.
enum class TqvRecordOf { Product, Unit, Client, Storehouse, Employee, Department, Item, Member };

// A column of a document's header or lines that names a base-data record.
struct TqvRecordColumn {
  TqvRecordOf record;
  QString column;
  QString condition;  // " and ...": the column names the record only in rows that meet it; empty: in every row
};

// Where a kind's documents name base-data records; while a row names one, it is not deleted.
// Kinds that share their tables name the columns on the first of them in the catalogue only.
struct TqvRecordUses {
  QList<TqvRecordColumn> header;
  QList<TqvRecordColumn> lines;
  // What a refusal calls the header rows when not the kind's caption ("其它出入库单" for the two
  // directions of one document), and the line rows when not that name followed by "明细".
  QString caption;
  QString lineCaption;
};

// The template a list of records prints with through the list print window: the folder under the
// reports folder ("Com/", "commVoucher/") and the file.
struct TqvRecordListTemplate {
  QString folder;
  QString file;
  bool known() const { return !file.isEmpty(); }
};

struct TqvBillKind {
  int type = 0;  // 0: the empty record answered for a type outside the catalogue
  const char* name = "";  // the constant's name in qvBillType

  // Tables and caption. Returns share the tables and the caption of their forward documents.
  QString headerTable;
  QString lineTable;  // empty for documents without lines
  QString caption;
  // The letter code (t_BillType.FBillTypeNo) whose T_BillCode rows count the bill numbers; the
  // template stores the same text as the number prefix.
  QString letterCode;
  // The user-right key ("Bill.PurOrder"); empty: the type is not guarded by a right.
  QString rightKey;

  // Stock: the document takes goods out of stock (a shortage is refused under FNoNegativeStock);
  // asksOnShortage: the same types and the sales order (a shortage is asked about).
  bool takesOut = false;
  bool asksOnShortage = false;
  // A checked document changes stock, so its products' costs are flagged for recalculation.
  bool stockGroup = false;
  // The document's lines carry the price, discount and amount columns.
  bool moneyGroup = false;
  // The stock family of the cost engine (its key) whose issues are the batch issue rows a check of
  // the type writes; empty: those rows are no family's issues and carry no type code.
  QString batchIssueFamily;

  // Printing: the document's caption and template name (before the print style's suffix), the
  // list's caption and template (empty when it is the caption), the document's data set and its
  // default layout. Empty or null: the type prints no such thing.
  QString printDocument;
  QString printListCaption;
  QString printListTemplate;
  TqvPrintDataHook printData = nullptr;
  const TqvPrintLayout* printLayout = nullptr;
  // A till receipt: printed without the print dialog, on its own paper width, without the
  // program's footer mark.
  bool printsReceipt = false;

  // The columns and footer of the type's list window; null: none.
  const TqvListPreset* listPreset = nullptr;
  // The statement, title, find fields and tools of the type's list window or source picker; null: none.
  const TqvBillListQuery* listQuery = nullptr;
  // A list of the common module's records: the table that keeps them and the kind of record a
  // document column names them by; empty and none for every other type.
  QString recordTable;
  std::optional<TqvRecordOf> record;
  // The template of a list of records (the base-data and common modules' lists) in the list print
  // window; unknown: the list does not print there.
  TqvRecordListTemplate recordListTemplate;

  // What checking and unchecking a document of the type does (qvEffectSteps.h); empty chains:
  // only the checked mark.
  TqvEffectFacts effects;
  // The default field catalogue of the document's lines (t_comFieldName); null: none.
  const TqvFieldCatalogue* fieldCatalogue = nullptr;
  // Vouchers from the document: its entry window offers them, and the header columns that name
  // a voucher line's supplier and customer ("" none).
  bool offersVoucher = false;
  QString voucherSupplierColumn;
  QString voucherCustomerColumn;
  // The numbered document window's line rules.
  TqvLineColumns lineColumns;
  // The entry grid opens with S_LineEx empty rows rather than 20 (retail entry at the till).
  bool extendedEmptyRows = false;
  // The layout of a described document: its header, grid and save; null: the window is coded by hand.
  const TqvDocumentLayout* layout = nullptr;
  // The columns of the kind's tables that name base-data records.
  TqvRecordUses recordUses;

  bool known() const { return type != 0; }
  bool hasTables() const { return !headerTable.isEmpty(); }
  // The header or line table of the kind's documents: the record's, else its layout's; empty: none.
  QString DocumentTable(bool lines) const;
  // What a refusal to delete a record calls the header or line rows of the kind that name it.
  QString RecordUseCaption(bool lines) const;
  QString ListTemplateName() const { return printListTemplate.isEmpty() ? printListCaption : printListTemplate; }
  // The document template's name for a print style: the caption followed by "(标准)", "(中)" or
  // "(小)" for styles 1, 2, 3 (nothing for any other); empty when the type prints no document.
  QString DocumentTemplateName(int printStyle) const;
  // The print window's caption of the document or the list; empty when the type has none.
  QString ReportCaption(bool list) const { return list ? printListCaption : printDocument; }
  // The template a document (in the print style) or the list prints with, without folder or
  // extension; empty when the type has none.
  QString TemplateName(bool list, int printStyle) const {
    return list ? ListTemplateName() : DocumentTemplateName(printStyle);
  }
};

// Every record, in type order.
const QList<TqvBillKind>& BillKinds();
// The record of the type, nullptr outside the catalogue.
const TqvBillKind* FindBillKind(int type);
// The record of the type; outside the catalogue an empty record (type 0, nothing known).
const TqvBillKind& BillKind(int type);

// Thin faces kept for callers that hold only the number.
struct TqvBillTables {
  QString headerTable;
  QString lineTable;
  QString caption;
  bool known() const { return !headerTable.isEmpty(); }
};
// The tables and name of a bill type; all three empty for a type without tables.
TqvBillTables GetBillTableName(int billType);
// The same through out values; always true.
bool GetBillTableName(int billType, QString& headerTable, QString& lineTable, QString& caption);
// The stock-out flags of the type's record. Always true.
bool GetBillOutFlags(int billType, bool& takesOut, bool& asksOnShortage);
