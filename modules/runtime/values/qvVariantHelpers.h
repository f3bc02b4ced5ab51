#pragma once
// Answers for grid cells and query fields that may be null, empty or blank, and the small number
// and text helpers every window shares. A cell is blank when it is null, empty or a text that is
// empty after trimming; numeric reads count a blank or non-numeric cell as 0 (ratios as 1).
#include <QString>
#include <QVariant>

bool VarIsBlank(const QVariant& value);
double VarToFloatDef0(const QVariant& value);
double VarToFloatDef1(const QVariant& value);
// 0 for null, empty and texts that are not a whole number ("12.5"); a decimal text with a zero
// fraction ("12.000000", as DECIMAL columns read) counts as its whole number.
int VarToIntDef0(const QVariant& value);
QString VarToTrimStr(const QVariant& value);
// True when the value is not null or empty and equals the Boolean true (true, a non-zero number,
// the texts "true" or a non-zero number).
bool VarIsTrue(const QVariant& value);
bool CellIsTrue(const QVariant& value);
// Bit 0..31 of the value; the bit number is taken modulo 32.
bool IsBitSet(qint32 value, int bit);
bool TagHasBit(qint32 tag, int bit);

// The value rounded to `decimals` places: its shortest decimal form rounded to the nearest unit
// of 10^-n with halves to even (2.675 gives 2.68, 1.005 gives 1.0), answered as the double nearest
// to that decimal (never -0). With 0 or fewer places 1e-9 is added first, so 2.5 gives 3.
double RoundFloat(int decimals, double value);

// The text padded on the left with "0" to the length; empty for length 0.
QString ZeroPad(const QString& text, int length);

// Whether two cell values are the same value (numbers compared as numbers, texts as texts).
bool VarSameValue(const QVariant& a, const QVariant& b);
