#pragma once
// The running server: owner of everything that lives as long as the process, started in one
// order by Start():
//
//   settings   the protocol key and the administrator's account from the 0600 settings file; the
//              key goes to the context the request handler reads it from
//   store      data.db opened and completed (InitLocalStore); on the very first start the work
//              account set is made there and only there (CreateWorkDatabase)
//   registry   the online users, before the listener, so that the first request finds it
//   listener   on the port stored in t_Port
//   schedule   the automatic backups
//   status     quorvelServer.status in the program folder: the port it listens on and the work
//              set's state (written again when the work set's load ends)
//
// A store that cannot be opened stops the start (StartError says why); a missing key only leaves
// the listener stopped. The main window shows what the application holds and asks it to do
// things; the application knows no window, only the handle that receives the registry's drop
// notifications and the grid the requests' changes are queued to.
#include "qvAdminSettings.h"
#include "qvServerContext.h"
#include "qvServerData.h"
#include "qvServerStatus.h"
#include "qvServerStore.h"
#include "qvWindows.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>

class TqvAccountSetAdmin;
class TqvAutoBackService;
class TqvBackup;
class TqvServerDataStore;
class TqvServerListener;
class TqvUser;
class TqvUserGrid;
class TqvWorkSetSetup;

class TqvServerApp : public QObject {
  Q_OBJECT

public:
  explicit TqvServerApp(QObject* parent = nullptr);
  ~TqvServerApp() override;

  static constexpr int DefaultPort = 1566;

  // The start-up sequence; false when the settings store cannot be opened (the program ends).
  // `mainHandle` receives the registry's drop notifications, `grid` the online users' rows.
  bool Start(HWND mainHandle = NullHWND, TqvUserGrid* grid = nullptr);
  // Stops the schedule, a running template load and the listener, and frees the registry.
  void Shutdown();

  // State after Start().
  const QString& HostName() const { return m_hostName; }
  const QString& HostIP() const { return m_hostIP; }
  // The port the listener listens on: the stored one (1566 when none is stored), or where the
  // system put it when 0 is stored; the stored one while it does not listen.
  int Port() const { return m_port; }
  const QDateTime& StartTime() const { return m_startTime; }
  // Why the settings file was refused (empty when it was read); the server runs without a key.
  const QString& SettingsError() const { return m_settingsError; }
  // Why the start stopped (Start() answered false).
  const QString& StartError() const { return m_startError; }

  TqvServerListener* TCPServer() const { return m_listener.get(); }
  // The online-user registry while the server runs (null before Start() and after Shutdown()).
  TqvUser* MyUser() const { return m_users.get(); }
  // What the connection threads share; its DesKey is the only copy of the protocol key.
  TqvServerContext& Context() { return m_ctx; }
  TServerDataModule& DataModule() { return m_dm; }
  // Whether the listener started (panel 0: "就绪" or "服务未启动").
  bool Listening() const { return m_listening; }

  // This machine's name and the last IPv4 address it resolves to ("localhost", "127.0.0.1" when
  // it has no name).
  void ReadHostInfo();
  int ReadListenPort();
  bool StartListener();
  // Reads t_RemoteAddr again into the context (after the remote-address dialog).
  void ReadRemoteAddr();
  // Rebuilds the automatic-backup schedule (at start, on message 9790, after the work set's load).
  void LoadAutoBackList();
  // The automatic backups' last results as the status bar shows them.
  QString AutoBackStateText();
  // How many workstations are signed in to the set now (counted by the set's database name).
  int SignedInTo(const QString& dataName);
  // The set is gone: the workstations filed under it leave the registry (their heartbeats answer 3,
  // and they find the set gone) and their grid rows go.
  void SetDeleted(const QString& dataName);

  // First-run creation of the work account set: answers whether it registered the set or started
  // its load (StartWorkSet unless a test replaces it).
  std::function<bool()> CreateWorkDatabase;
  bool StartWorkSet();

  // The administration, built by Start() once the settings and the host name are known.
  TqvServerDataStore* Store() const { return m_store.get(); }
  TqvAccountSetAdmin* Admin() const { return m_admin.get(); }
  TqvBackup* Backup() const { return m_backup.get(); }
  TqvAutoBackService* AutoBackService() const { return m_autoBack.get(); }
  TqvWorkSetSetup* WorkSetSetup() const { return m_workSet.get(); }

signals:
  // The work set's template load began (true) or ended (false).
  void workSetLoading(bool loading);
  // The schedule was rebuilt or automatic backups ran: the status bar's text may have changed.
  void autoBackStateChanged();

private:
  TqvAdminSettings loadSettings();
  void buildAdministration(const TqvAdminSettings& settings);
  // The work set's state at the start: registered, made or loading, failed, or left to the repair.
  void noteWorkSet(bool registered, bool tried, bool made);
  // Rewrites the status file the start scripts wait for (qvServerStatus.h).
  void writeStatus();

  TqvServerContext m_ctx;
  TServerDataModule m_dm;  // outlives the listener and the administration (destroyed after them)
  QString m_hostName;
  QString m_hostIP;
  int m_port = DefaultPort;
  QDateTime m_startTime;
  QString m_settingsError;
  QString m_startError;
  bool m_listening = false;
  TqvServerStatus m_status;
  std::unique_ptr<TqvServerListener> m_listener;
  std::unique_ptr<TqvUser> m_users;
  std::unique_ptr<TqvServerDataStore> m_store;
  std::unique_ptr<TqvAccountSetAdmin> m_admin;
  std::unique_ptr<TqvBackup> m_backup;
  std::unique_ptr<TqvAutoBackService> m_autoBack;
  std::unique_ptr<TqvWorkSetSetup> m_workSet;
};
