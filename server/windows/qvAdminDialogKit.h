#pragma once
// Pieces the administration dialogs share: labelled editors, the wait panel with the controls it
// disables, the messages of an administration result.
#include "qvAccountSetAdmin.h"
#include "qvFBaseForm.h"
#include "qvMessageDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QPushButton>

class QFormLayout;

// An editor with its caption in a form layout; the editor is named `name`.
QLineEdit* qvAddEdit(QWidget* parent, QFormLayout* form, const QString& caption, const QString& name,
                     bool readOnly = false);
QPushButton* qvMakeButton(QWidget* parent, const QString& text, const QString& name);
// The wait panel: a framed label, hidden until work runs.
QLabel* qvMakeWaitPanel(QWidget* parent, const QString& text, const QString& name);

// A dialog that runs long work: while busy it shows its panel, disables its controls, shows the
// wait cursor and cannot be closed.
class TqvAdminDialog : public TFBaseForm {
  Q_OBJECT
public:
  explicit TqvAdminDialog(QWidget* owner);
  bool IsBusy() const { return m_busy; }
  void reject() override;

protected:
  // Busy for the life of the scope, also when the work throws.
  class BusyScope {
  public:
    explicit BusyScope(TqvAdminDialog* dialog) : m_dialog(dialog) { m_dialog->setBusy(true); }
    ~BusyScope() { m_dialog->setBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    TqvAdminDialog* m_dialog;
  };

  bool CloseQuery() override { return !m_busy; }
  void setBusy(bool busy);
  // Shows the result's message, followed by its reason (a failure's detail when it has no other;
  // the text log may be off): a success as information, a refusal of the operator's input as a
  // warning, any other failure as an error; and puts the focus on the editor named for its field.
  int showResult(const TqvAdminResult& result);

  QLabel* m_panel = nullptr;
  QList<QPointer<QWidget>> m_busyDisabled;
  QMap<TqvAdminField, QPointer<QWidget>> m_fields;

private:
  bool m_busy = false;
};
