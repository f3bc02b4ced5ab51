#pragma once
// What a document list or a source-document picker selects, as data of its bill-kind record: the
// statement's parts (columns, joins and fixed condition per half; two halves make a union), the
// columns the find text is matched against, the title, the find hint and the tools the list offers.
// The header table has the alias T1, its lines T11 and the lines' products P.
#include <QList>
#include <QString>
#include <QStringList>

// A reference that keeps a document from being deleted: a row of its lines (or, with onHeader,
// its header) where the column (null as 0) is above 0. stops: no further test or message follows.
struct TqvDeleteReference {
  QString column;
  QString message;
  bool onHeader = false;
  bool stops = false;
};

struct TqvBillListQuery {
  QString title;       // the list's title (a picker's caption)
  QString findHint;    // the find box's hint
  bool voucherButton = false;  // the voucher menu button is offered
  bool addsReturn = false;     // "新增退货" is offered
  QString headerTable;
  QString lineTable;
  // Each half: "<columns> FROM <tables and joins> WHERE <fixed condition>".
  QStringList halves;
  bool distinct = true;
  QString findColumns;  // comma list of qualified columns
  QString orderBy = QStringLiteral("FBillDate, FBillNo");
  // Pickers: the returned key column, the column all selected rows must share ("" none) and
  // the counterparty's key column that a client filter restricts.
  QString keyColumn = QStringLiteral("FListID");
  QString sameColumn;
  QString clientColumn;

  // List behaviour. pairedTypes: the types a row opens as by its FBillTypeID 1 and 2 (0: the
  // list's own type). returnsInList: returns are listed with their forward documents, drawn red
  // and checked as the return type. retail: delete stays enabled for a checked document and always
  // reverses its effects; no check, print or export tools.
  int pairedTypes[2] = {0, 0};
  bool returnsInList = false;
  bool retail = false;
  QString rightType2Columns;  // hidden unless the user's right type is 2
  bool rebatePeriodTest = false;
  // The list holds the payment bills rebates write: those are checked, unchecked and deleted only
  // through their rebate.
  bool keepsRebatePayments = false;
  // Stock test before checking: the storehouse each line leaves ("" all storehouses together);
  // headerProductLeaves: the header's product leaves stock instead of the lines.
  QString stockStorehouse;
  bool headerProductLeaves = false;
  QList<TqvDeleteReference> deleteReferences;
  // The header's client column the price history of a line looks up ("" no price history).
  QString priceHistoryClient;
};

namespace qvListQuery {
extern const TqvBillListQuery PurOrder, Purchase, SaleOrder, SaleOut, SalePos, SaleFor, Fee, Inventory, Rebate,
    Transfer, OtherIn, OtherOut, Gain, Loss, Assembly, Disassembly, Receive, Pay, CostAdjust, Protask, Picking, Finished;
// Source-document pickers.
extern const TqvBillListQuery PickPurOrder, PickSaleOrder, PickSaleOut, PickPurchase, PickSaleOrderForTask,
    PickTaskLines, PickTasks;
}  // namespace qvListQuery
