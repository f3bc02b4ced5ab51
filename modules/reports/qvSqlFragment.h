#pragma once
// The ledgers' pieces of statements (code ranges, a code and the codes below it), built on the
// fragments of qvSqlText.h: a user's code always travels as a parameter.
#include "qvDBHelpers.h"
#include "qvSqlText.h"

// " and column>=:x" and " and column<=:y" for the bounds that are not blank after trimming; the
// codes compare as text.
TqvSqlFragment qvCodeRange(const QString& column, const QString& from, const QString& to);
// "(column=code or column begins with code and '.')": the code itself and the codes below it. The
// prefix is compared as text, so "_" and "%" in a code are plain characters.
TqvSqlFragment qvCodeOrBelow(const QString& column, const QString& code);
// The same for two columns: text only.
QString qvCodeOrBelow(const QString& column, const char* codeColumn);
