#pragma once
// A header editor's value as text, chosen by the editor's class, so a window can note the value
// when the focus enters and tell on exit whether the user changed it.
#include <QString>

class QWidget;

// Date picker: its date in the short date format; date, text, button, combo and spin editors:
// their text; memo: its lines; check box: "-1" or "0"; currency editor: "0" when empty, else its
// value. Any other control leaves `text` unchanged.
void GetControlValue(QWidget* control, QString& text);

// Whether the control's current value equals `text`. Text and button editors compare their
// trimmed text; a button editor whose trimmed text is empty also gets the hint "0". A currency
// editor compares its value as a number (an empty editor counts as 0). Any other control: true.
bool SameControlValue(QWidget* control, const QString& text);
