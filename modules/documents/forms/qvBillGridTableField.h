#pragma once
// Seeds t_comFieldName with the default field catalogue of a bill type: the three user-defined
// header fields and the line columns. Only missing rows are written, so the user's captions,
// visibility and order survive; a failed look-up or insert is logged by the query helpers and
// skipped. Each insert is a statement of its own with names and captions bound.
#include <QString>

// The header rows, then the missing line rows of the type in catalogue order. Types without a
// catalogue get nothing.
void InitBillFieldNames(int billType, const QString& billTypeName);
// The three header rows (FFormDefined1..3).
void AddFormFieldNames(int billType, const QString& billTypeName);
// One line-column row; true when it was written. A row is present when its field name exists for
// the type, whatever its FFormOrListID.
bool AddListFieldName(int billType, const QString& billTypeName, const QString& fieldName, const QString& caption,
                      bool isSystem, int position, bool isShown);
