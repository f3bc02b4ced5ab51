#pragma once
// What the administration windows share with the main window: the account-set administration
// over the settings store (also t_Port, t_RemoteAddr and t_Error through store()), the backups,
// and the main window's handle for message 9790.
#include "qvAccountSetAdmin.h"
#include "qvBackup.h"
#include "qvWindows.h"

#include <QString>
#include <QUrl>

#include <functional>

// Registers an existing, complete work set (the repair); false with the reason otherwise.
using TqvWorkSetRegistrar = std::function<bool(QString* why)>;

struct TqvServerAdminEnv {
  TqvAccountSetAdmin* admin = nullptr;
  TqvBackup* backup = nullptr;
  HWND mainHandle = NullHWND;
  TqvWorkSetRegistrar registerWorkSet;
  // How many workstations are signed in to a set (the online registry); none when not set.
  std::function<int(const QString& dataName)> signedIn;
  // A set was deleted: its workstations leave the online registry and the grid.
  std::function<void(const QString& dataName)> setDeleted;

  TqvServerStore& store() const { return admin->store(); }
  const TqvAdminContext& context() const { return admin->context(); }

  // Tells the main window to rebuild its automatic-backup schedule.
  void reloadSchedule() const;
};

// The message of the automatic-backup schedule.
constexpr quint32 qvMsgReloadAutoBack = 9790;

// Opens the MySQL repair script; tests replace it to see what would be opened.
using TqvScriptOpener = std::function<bool(const QString& path)>;
void SetRepairScriptOpener(TqvScriptOpener opener);
bool OpenRepairScript(const QString& path);
// The repair script "MySQL/StartServer.sh" beside the program folder.
QString RepairScriptPath();
