#pragma once
// The layout of a document window kept as data in its bill-kind record: the tables it stores
// in, the header editors it adds, its line grid's own columns and the toolbar buttons it hides.
// A window built from a layout hides every line column of its base that the layout does not name.
#include "controls/qvGridColumn.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TqvHeaderEditor {
  QString name;     // "edt_FModelNo"; its label is "lbl_" + the rest
  QString caption;  // the label's text
  bool required = false;
  bool fixedList = false;  // a drop-down list the user cannot type into
};

struct TqvLineColumn {
  QString name;  // "R_FAccountNo": the line field after "R_"
  QString caption;
  bool visible = true;
  bool editable = true;
  bool required = false;
  TqvEditorKind editor = TqvEditorKind::Text;
  QStringList items;  // a fixed list's items
};

struct TqvDocumentLayout {
  QString formTable;
  QString listTable;
  QString keyColumn;  // a grid row is a line only when this cell is filled
  QList<TqvHeaderEditor> editors;
  QList<TqvLineColumn> columns;  // in the grid's order, after the row number
  QStringList hiddenButtons;     // toolbar buttons by object name
  QStringList hints;             // explanatory labels, hidden in the default layout
};

namespace qvDocumentLayout {
extern const TqvDocumentLayout VoucherModel;
}  // namespace qvDocumentLayout
