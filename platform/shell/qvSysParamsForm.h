#pragma once
// The system parameters window (系统 → 系统参数), for the administrator: the switches and numbers
// of t_comParameters a company chooses, and its accounting dates shown read-only. A save writes
// the values the user changed in one transaction, each compared under its lock with what the
// window showed; the shell reads the switches at sign-in, so they take effect at the next one,
// which a save offers at once (系统 → 重新登录).
#include "qvFBaseForm.h"

#include <QHash>
#include <QVariant>

class QLabel;
class QPushButton;
class TqvDMBase;

class TFShellSysParams : public TFBaseForm {
  Q_OBJECT
public:
  explicit TFShellSysParams(TqvDMBase& dm, QWidget* owner = nullptr);

  QPushButton* btnSave;
  QPushButton* btnClose;
  QLabel* lbl_Note;

  // The editor of a parameter (chk_, cbx_ or edt_ followed by its name); nullptr when the window
  // has none.
  QWidget* Editor(const QString& name) const { return m_editors.value(name); }

  // Reads the parameters; false (with a message) when the signed-in user is no administrator or
  // they cannot be read.
  bool LoadData();
  // Writes what was changed; false (with a message, nothing written) when it cannot.
  bool SaveData();
  // The user answered yes to signing in again after a save.
  bool ReloginAsked() const { return m_reloginAsked; }

private:
  // The value an editor shows now, as stored (an invalid value: the parameter has no row).
  QVariant shownValue(const QString& name) const;
  bool isAdministrator(bool locked);

  TqvDMBase& m_dm;
  QHash<QString, QWidget*> m_editors;
  QHash<QString, QVariant> m_loaded;  // what the window showed, by name
  bool m_reloginAsked = false;
};
