#include "qvAdminDialogKit.h"

#include "qvBackup.h"

#include <QApplication>
#include <QFormLayout>

QLineEdit* qvAddEdit(QWidget* parent, QFormLayout* form, const QString& caption, const QString& name, bool readOnly) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setReadOnly(readOnly);
  form->addRow(caption, edit);
  return edit;
}

QPushButton* qvMakeButton(QWidget* parent, const QString& text, const QString& name) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

QLabel* qvMakeWaitPanel(QWidget* parent, const QString& text, const QString& name) {
  auto* panel = new QLabel(text, parent);
  panel->setObjectName(name);
  panel->setAlignment(Qt::AlignCenter);
  panel->setFrameShape(QFrame::Panel);
  panel->setMinimumHeight(40);
  panel->hide();
  return panel;
}

TqvAdminDialog::TqvAdminDialog(QWidget* owner) : TFBaseForm(owner) {}

void TqvAdminDialog::reject() {
  if (m_busy) return;
  TFBaseForm::reject();
}

void TqvAdminDialog::setBusy(bool busy) {
  m_busy = busy;
  for (const QPointer<QWidget>& w : m_busyDisabled)
    if (w) w->setEnabled(!busy);
  if (m_panel) m_panel->setVisible(busy);
  if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

int TqvAdminDialog::showResult(const TqvAdminResult& result) {
  using namespace qvAdminText;
  // A success informs; a refusal of what the operator gave (a field of the dialog, a file, no
  // selection, the work set) warns; every other failure is an error.
  const bool refusal = result.field != TqvAdminField::None || result.message == NoSet || result.message == SystemSet;
  const TMsgDlgType type = result.ok ? mtInformation : refusal ? mtWarning : mtError;
  // A failure says why, also when the text log is off: its reason, else what the log gets.
  QString reason = result.reason;
  if (reason.isEmpty() && !result.ok && result.detail != result.message) reason = result.detail;
  const QString text = reason.isEmpty() ? result.message : result.message + QStringLiteral("\n原因：") + reason;
  const int answer = MessageDlg(text, type, mbOK);
  if (!result.ok) {
    const QPointer<QWidget> field = m_fields.value(result.field);
    if (field) field->setFocus();
  }
  return answer;
}
