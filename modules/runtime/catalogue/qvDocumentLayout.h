#pragma once
// The layout of a numbered document that is described rather than coded: its header boxes, the
// header columns its save writes (in the order written), its extra line columns and its toolbar
// button. A kind's catalogue record points at one; the numbered document window builds its
// header and grid from it and saves through it.
#include <QList>
#include <QString>
#include <QStringList>

// What a name typed into a header box stands for; the save finds the record by name or creates it.
enum class TqvNamedRecord { None, Customer, Supplier, Storehouse, Department, Employee, CashAccount, Product };

// The editor a header box is.
enum class TqvBoxEditor { Combo, Text, Date, Number, Memo, Hidden };

// The display and save rounding of a number: the account set's quantity, price or amount decimals.
enum class TqvNumberClass { None, Quantity, Price, Amount };

struct TqvHeaderBox {
  QString column;                 // the header query's column; the editor is "edt_" + column
  QString caption;                // the label; "(必填)：" marks a required box
  TqvBoxEditor editor = TqvBoxEditor::Combo;
  QString listStatement;          // fills the pick list (FName of each row); empty: no list
  int pickType = 0;               // common-module list type of a double-click or F7; 0: no pick
  QString enterTarget;            // the box Enter moves to when this one holds text
  bool enterPicksWhenEmpty = false;
  TqvNamedRecord creates = TqvNamedRecord::None;
  TqvNumberClass number = TqvNumberClass::None;
  bool required = false;
  bool readOnly = false;
  bool inBottomBar = false;       // shown in the bar under the grid
};

// How the save fills one header column.
enum class TqvHeaderSource {
  Id,          // the document's id (a new document: the next key)
  TypeRow,     // the bill-type row (FBillTableTypeID)
  NewBiller,   // the signed-in user, for a new document only
  NewTime,     // the current time, for a new document only
  Unchecked,   // 0
  BillNo,      // the drawn or typed bill number
  BillDate,    // the header date
  Text,        // the box's trimmed text
  Number,      // the box's value
  DateOrNull,  // the box's date, NULL when empty
  Integer,     // the box's text as an integer, 0 when not one
  Record,      // the id of the box's named record (TqvHeaderBox::creates), 0 for a blank name
  ProductUnit  // the box's product and the unit box "FUnitName": two columns, the second FUnitID
};

struct TqvHeaderColumn {
  QString column;
  TqvHeaderSource source;
  QString box = QString();  // the header box read
  // Written only when the box "FFromBillNo" is not blank (the source of a picked document).
  bool onlyWithSource = false;
};

// How the save fills a line column of the document's own.
enum class TqvLineSource { None, Number, Integer, Text, CostObject, NamedRecord };

struct TqvLineField {
  QString column;  // the grid column is "R_" + column; created when the base has none
  QString caption;
  TqvNumberClass number = TqvNumberClass::None;
  TqvLineSource save = TqvLineSource::None;
  bool hidden = false;
  bool readOnly = false;
  bool required = false;
  QString saveColumn = QString();  // the line column written, when it differs from `column`
  QStringList items = {};          // a fixed list the cell offers; empty: none
  bool picks = false;              // the cell's ellipsis button picks the value
  TqvNamedRecord creates = TqvNamedRecord::None;  // NamedRecord: the record a typed name stands for
};

struct TqvHelpPicture {
  QString file;
  QString caption;
};

struct TqvDocumentLayout {
  // The tables and caption of a kind whose catalogue record does not name them as a bill type's.
  QString headerTable;
  QString lineTable;
  QString caption;
  QList<TqvHeaderBox> boxes;
  QList<TqvHeaderColumn> headerColumns;  // in the order the save writes them
  QList<TqvLineField> lineFields;        // the document's line columns, after the base's
  QStringList hiddenColumns;             // base columns the document hides
  QStringList productCaptions;           // the captions of the product code and name columns
  QString pickButton;                    // the toolbar button's caption; empty: none
  int pickerKind = 0;                    // the source-document picker the button opens
  bool pickerSingle = false;             // the picker takes one row
  QString pickerFilterBox;               // the box whose customer or department limits the picker
  QList<TqvHelpPicture> help;
  QString headerStatement;               // the header query; %1 the id
  QString lineStatement;                 // the line query; %1 the id
  bool hidesBottomBar = false;

  const TqvHeaderBox* Box(const QString& column) const {
    for (const TqvHeaderBox& b : boxes)
      if (b.column.compare(column, Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
  }
};
