#pragma once
// Numbers shown in display formats of the form ",0.00;-,0.00": sections for positive, negative
// and zero values separated by ";", "0" a digit always shown, "#" a digit shown when significant,
// "." the decimal point, "," anywhere in the number thousands separators, other characters (or
// text in quotes) shown as they stand. Values are rounded half away from zero.
#include "qvDecimal.h"

#include <QString>

QString FormatFloat(const QString& format, const TqvDecimal& value);
// A double is shown by the decimal it stands for; NaN, infinities and values beyond the decimal
// range show as an empty text.
QString FormatFloat(const QString& format, double value);

// ",0." followed by n zeros, ";-,0." and n zeros again; ",0.;-,0." for n = 0.
QString DisplayFormatOf(int decimals);
// The default money format ",0.00;-,0.00".
QString DefaultDisplayFormat();
