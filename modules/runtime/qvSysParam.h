#pragma once
// Typed system parameters of t_comParameters, keyed by FName; FTypeID names the value column:
// 1 FIntValue, 2 FBoolValue, 3 FCharValue, 4 FFloatValue, 5 FDatetimeValue.
#include <QDateTime>
#include <QString>
#include <QVariant>

// Clears value, then reads the parameter of that (trimmed) name on qvDMBase->qryTool: type 1 an
// int, 2 an int 0 or 1, 3 a QString, 4 a double, 5 a QDateTime (a null date reads as
// 1899-12-30 00:00:00), another type leaves the value empty. Null numbers read as 0, null text
// as "". True when the parameter exists; false (value empty) when it does not or the read fails.
bool GetSysParam(const QString& name, QVariant& value);

// The same, telling a parameter that does not exist from one that could not be read.
enum class TqvParamRead { Found, Missing, Failed };
TqvParamRead ReadSysParam(const QString& name, QVariant& value);

// The date-time a null date parameter reads as, the zero date of the stored values.
QDateTime qvZeroDateTime();
