#pragma once
// The lists the common module serves: list type -> table (its bill-kind record's), the condition
// that selects the list's rows in it, the caption, and the columns its edit window keeps besides
// code, name and input code. Columns and conditions are the program's own.
#include <QList>
#include <QString>
#include <QStringList>

// Percent: a decimal from 0 to 100, refused outside at the save.
enum class TSorvantaEditor { Text, Check, Days, Decimal, Percent, Choice };

// A further column of the edit window: its editor is "edt_" + column.
struct TSorvantaField {
  QString column;
  QString caption;
  TSorvantaEditor editor = TSorvantaEditor::Text;
  QStringList choices;  // Choice: the items offered, the first for a new record
};

struct TSorvantaList {
  int listType = 0;
  QString table;
  QString condition;  // "" or "FType = 1"
  QString caption;
  int clientType = 0;  // t_comClient: the FType of the list's new records; 0 for other tables
  QList<TSorvantaField> fields;
  bool isProduct() const { return table == QLatin1String("t_comProducts"); }
};

// The list of a type; nullptr for a type the module does not serve.
const TSorvantaList* SorvantaList(int listType);

// The count methods of a product: FcountMethodID 2 is first-in-first-out, any other the weighted
// average.
extern const QString kCountMethodAverage;
extern const QString kCountMethodFifo;

// The names of a customer's price levels 0 to 3 (t_comClient.FPrePriceID): the retail price and
// the preset sale prices 1 to 3 of a product's unit (FPosPrice, FPrePrice1 to 3).
extern const QStringList kPriceLevelNames;
// The customer's choice of price level: its editor shows kPriceLevelNames, the record keeps the
// level's number in FPrePriceID.
extern const QString kPriceLevelColumn;
