#pragma once
// What the administration windows share with the main window: the account-set administration
// over the settings store, the backups, the settings store itself (t_Port, t_RemoteAddr, t_Error)
// under the server lock, and the main window's handle for message 9790.
#include "qvAccountSetAdmin.h"
#include "qvBackup.h"
#include "qvWindows.h"

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QMutex;
class TServerDataModule;

// Registers an existing, complete work set (the repair); false with the reason otherwise.
using TqvWorkSetRegistrar = std::function<bool(QString* why)>;

struct TqvServerAdminEnv {
  TqvAccountSetAdmin* admin = nullptr;
  TqvBackup* backup = nullptr;
  TServerDataModule* dataModule = nullptr;
  QMutex* serverLock = nullptr;
  HWND mainHandle = NullHWND;
  TqvWorkSetRegistrar registerWorkSet;

  TqvServerStore& store() const { return admin->store(); }
  const TqvAdminContext& context() const { return admin->context(); }

  // Tells the main window to rebuild its automatic-backup schedule.
  void reloadSchedule() const;
  // ErrorType of t_Error (-1 when it cannot be read).
  int errorType() const;
  // A single value of the settings store ("select iPort from t_Port"); null when there is none.
  QVariant storeValue(const QString& sql) const;
  // One statement on the settings store with bound values; false when it failed (logged).
  bool storeExec(const QString& sql, const QVariantMap& params) const;
};

// The message of the automatic-backup schedule.
constexpr quint32 qvMsgReloadAutoBack = 9790;

// Opens the MySQL repair script; tests replace it to see what would be opened.
using TqvScriptOpener = std::function<bool(const QString& path)>;
void SetRepairScriptOpener(TqvScriptOpener opener);
bool OpenRepairScript(const QString& path);
// The repair script "MySQL/StartServer.sh" beside the program folder.
QString RepairScriptPath();
