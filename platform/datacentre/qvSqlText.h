#pragma once
// The floor of every statement text the program builds. Names that cannot be bound (tables,
// columns) enter a text only when they are plain identifiers; integers, and exact decimals
// (TqvDecimal's text) and dates (QDate as 'yyyy-MM-dd') held in those types, may be written into it
// (they can hold nothing but digits, a sign, a point and dashes); everything else, texts above all,
// travels as a bound value. A fragment is a piece of text with
// the values it binds: every bound value gets a marker name of its own, so pieces join freely.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

// Values bound to ":name" markers of the text: {{"name", value}, ...}.
using TqvParams = QList<QPair<QString, QVariant>>;

// A letter or "_" first, then letters, digits and "_": a table or column name the program made.
bool qvIsPlainIdentifier(const QString& name);
// A plain identifier in backquotes, as a statement names a table or column.
QString qvQuotedName(const QString& name);

// What a list of no ids selects: a condition no row meets.
inline constexpr char kqvNoRow[] = "1 = 0";
// The one way a list of program-made ids enters a text: the condition "column in (1,2,3)"
// (column: the program's own text). No ids name no row: the condition is then kqvNoRow, never
// "in ()", which does not parse, nor "in (null)", whose "not (…)" would hold for no row; so
// "not (…)" of it holds for every row. It reads the same in a statement and in a dataset's local
// filter.
QString qvIdsIn(const QString& column, const QList<int>& ids);
QString qvIdsIn(const QString& column, const QList<qint64>& ids);

// Texts as one JSON array of strings: the single value a statement binds for json_table to read
// them back as rows (a list of many texts costs one bound value, not one marker each).
QString qvJsonTexts(const QStringList& texts);

struct TqvSqlFragment {
  QString text;
  TqvParams binds;

  TqvSqlFragment() = default;
  TqvSqlFragment(const QString& t) : text(t) {}                  // NOLINT: plain text reads as a fragment
  TqvSqlFragment(const char* t) : text(QString::fromUtf8(t)) {}  // NOLINT
  TqvSqlFragment(QString t, TqvParams b) : text(std::move(t)), binds(std::move(b)) {}

  TqvSqlFragment& operator+=(const TqvSqlFragment& other);
  bool IsEmpty() const { return text.trimmed().isEmpty(); }
};

TqvSqlFragment operator+(TqvSqlFragment a, const TqvSqlFragment& b);

// One bound value, written as its marker.
TqvSqlFragment qvBind(const QVariant& value);
