#pragma once
// Small routines the report dialogs share: the report log switch of quor.ini, the condition
// caption of a report and the names of a combo box turned into ids.
#include <QString>

class QComboBox;
class TqvQuery;
class TqvReport;

// A Boolean of "quor.ini" in the program folder; false when the file or key is missing.
bool ReadIniSwitch(const QString& section, const QString& key);
// Aligns the control "MainCondition" with the first visible detail column and sets the
// parameter "Condition" to the text.
void SetReportCondition(TqvReport* report, const QString& text);
// Unless the combo's hint (tool tip) already holds ids: the comma-separated names of its text,
// each matched (without regard to case) on the field or else on FNo of the query's rows, as
// "id1,id2"; "-1" when nothing matched. The list goes into the hint.
void ComboNamesToIDs(QComboBox* combo, const QString& fieldName, TqvQuery* query);
