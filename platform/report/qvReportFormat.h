#pragma once
// Display formats of report cells. Numbers: up to three sections "positive;negative;zero" of
// "#,##0.00"-style patterns ("," groups thousands, "0" a required digit, "#" an optional one; an
// empty negative section uses the positive one with "-", a zero section of "#" shows nothing).
// Dates and times: Qt's date patterns ("yyyy-MM-dd"). Numbers are rounded exactly
// (half away from zero) on their decimal text, never through double.
#include "qvDecimal.h"

#include <QString>
#include <QVariant>

// Whether the format is a number pattern.
bool qvIsNumberFormat(const QString& format);
// The format of a check-box column: "√" for a set flag (true, or a number other than 0), nothing
// for a clear one, as the window shows a ticked or an empty box.
inline const QString kqvCheckMarkFormat = QStringLiteral("√");
QString qvFormatDecimal(const TqvDecimal& value, const QString& format);
// A cell value as shown: null is empty; numbers by a number format; dates by a date format or
// "yyyy-MM-dd"; anything else as text.
QString qvFormatValue(const QVariant& value, const QString& format);
