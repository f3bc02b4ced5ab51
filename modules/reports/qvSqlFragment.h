#pragma once
// A piece of a statement with the values it binds: the ledgers build their statements from such
// pieces, so a user's code or name always travels as a parameter and only integers the program
// computed are written into the text. Every bound value gets a marker name of its own, so pieces
// can be joined freely.
#include "qvDBHelpers.h"

#include <QList>
#include <QString>
#include <QVariant>

struct TqvSqlFragment {
  QString text;
  TqvParams binds;

  TqvSqlFragment() = default;
  TqvSqlFragment(const QString& t) : text(t) {}         // NOLINT: plain text reads as a fragment
  TqvSqlFragment(const char* t) : text(QString::fromUtf8(t)) {}  // NOLINT
  TqvSqlFragment(QString t, TqvParams b) : text(std::move(t)), binds(std::move(b)) {}

  TqvSqlFragment& operator+=(const TqvSqlFragment& other);
  bool IsEmpty() const { return text.trimmed().isEmpty(); }
};

TqvSqlFragment operator+(TqvSqlFragment a, const TqvSqlFragment& b);

// One bound value, written as its marker.
TqvSqlFragment qvBind(const QVariant& value);
// An integer the program computed, written into the text.
TqvSqlFragment qvInt(qint64 value);
// " and column>=:x" and " and column<=:y" for the bounds that are not blank after trimming; the
// codes compare as text.
TqvSqlFragment qvCodeRange(const QString& column, const QString& from, const QString& to);
// "(column=code or column begins with code and '.')": the code itself and the codes below it. The
// prefix is compared as text, so "_" and "%" in a code are plain characters.
TqvSqlFragment qvCodeOrBelow(const QString& column, const QString& code);
// The same for two columns: text only.
QString qvCodeOrBelow(const QString& column, const char* codeColumn);
// "(id1,id2,…)" of program-made integers; "(-1)" for none, which matches nothing.
TqvSqlFragment qvIntList(const QList<int>& ids);
