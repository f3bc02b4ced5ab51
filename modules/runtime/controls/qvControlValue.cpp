/*
 * Reads a header editor as text and compares an editor with such a text, trying one class after
 * another until a cast fits. A text taken by GetControlValue can come back to SameControlValue
 * later, so both write dates through ShortDateText and check boxes as "-1" or "0". Currency
 * editors are compared as numbers instead.
 */
#include "qvControlValue.h"

#include "values/qvDateUtils.h"
#include "qvEditors.h"

namespace {
QString currencyText(TqvCurrencyEdit* e) {
  // Asked before the text is tested, because EditValue takes in what was typed while the editor
  // still has the focus. A lone "-" makes it null, so the result is "0".
  const QVariant v = e->EditValue();
  if (e->text().isEmpty() || v.isNull()) return QStringLiteral("0");
  return v.toString();
}
}  // namespace

void GetControlValue(QWidget* control, QString& text) {
  if (auto* e = qobject_cast<TqvDateTimePicker*>(control)) text = ShortDateText(e->Date());
  else if (auto* e = qobject_cast<TqvDateEdit*>(control)) text = e->Text();
  else if (auto* e = qobject_cast<TqvTextEdit*>(control)) text = e->text();
  else if (auto* e = qobject_cast<TqvButtonEdit*>(control)) text = e->text();
  else if (auto* e = qobject_cast<TqvComboBox*>(control)) text = e->currentText();
  else if (auto* e = qobject_cast<TqvSpinEdit*>(control)) text = e->text();
  else if (auto* e = qobject_cast<TqvMemo*>(control)) text = e->toPlainText();
  else if (auto* e = qobject_cast<TqvCheckBox*>(control)) text = e->isChecked() ? QStringLiteral("-1") : QStringLiteral("0");
  else if (auto* e = qobject_cast<TqvCurrencyEdit*>(control)) text = currencyText(e);
}

bool SameControlValue(QWidget* control, const QString& text) {
  if (auto* e = qobject_cast<TqvDateTimePicker*>(control)) return ShortDateText(e->Date()) == text;
  if (auto* e = qobject_cast<TqvDateEdit*>(control)) return e->Text() == text;
  if (auto* e = qobject_cast<TqvTextEdit*>(control)) return e->text().trimmed() == text;
  if (auto* e = qobject_cast<TqvButtonEdit*>(control)) {
    const QString trimmed = e->text().trimmed();
    if (trimmed.isEmpty()) e->SetHint(QStringLiteral("0"));
    return trimmed == text;
  }
  if (auto* e = qobject_cast<TqvComboBox*>(control)) return e->currentText() == text;
  if (auto* e = qobject_cast<TqvSpinEdit*>(control)) return e->text() == text;
  if (auto* e = qobject_cast<TqvMemo*>(control)) return e->toPlainText() == text;
  if (auto* e = qobject_cast<TqvCheckBox*>(control))
    return (e->isChecked() ? QStringLiteral("-1") : QStringLiteral("0")) == text;
  if (auto* e = qobject_cast<TqvCurrencyEdit*>(control)) {
    e->EditValue();  // takes what the user typed
    bool ok = false;
    // Compared as numbers, so a noted "12.50" equals a value of 12.5.
    const TqvDecimal other = TqvDecimal::fromVariant(text.trimmed(), &ok);
    // A text that is no number matches only when it is blank and the editor is null.
    if (!ok) return e->IsNull() && text.trimmed().isEmpty();
    return e->Value() == other;  // an empty editor's value is 0
  }
  return true;
}
