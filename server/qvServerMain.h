#pragma once
// The server's main window: owner of everything that runs for the life of the process — the
// settings (protocol key and administrator account from the 0600 settings file), the listener,
// the online-user registry and its grid, the tray icon. After start-up only the tray icon shows
// (without a tray the window stays open and serving goes on). The close box hides the window; only
// "退出(&X)" ends the program, after its question.
//
// The account-set administration: act_DataBaseAdmin ("帐套管理", Ctrl+D), act_PortSet ("端口设置",
// Ctrl+S) and act_RemoteAddr ("远程接入地址设置") open their windows (the hidden act_CarryOver
// "帐套结转" stays disabled); CreateWorkDatabase() is the first-run step that InitLocalStore calls
// (the work set qvWorkQuor created or registered, pnl_Createdata shown while its template loads);
// LoadAutoBackList() rebuilds the automatic-backup schedule at start and on message 9790, and the
// schedule looks for due sets every 120 seconds.
#include "qvServerAdminEnv.h"
#include "qvServerContext.h"
#include "qvAdminSettings.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPoint>
#include <QSize>

#include <functional>
#include <memory>

class QAction;
class TqvAccountSetAdmin;
class TqvAutoBackService;
class TqvBackup;
class TqvServerDataStore;
class TqvWorkSetSetup;
class QLabel;
class QSystemTrayIcon;
class TqvServerListener;
class TqvUser;
class TqvUserGrid;
class TServerDataModule;

class TFServerMain : public QMainWindow {
  Q_OBJECT

public:
  explicit TFServerMain(QWidget* parent = nullptr);
  ~TFServerMain() override;

  // Message that reloads the automatic-backup schedule.
  static constexpr quint32 MsgReloadAutoBack = 9790;
  static constexpr int DefaultPort = 1566;

  // The data module created after the window (it must outlive the window's listener).
  void SetDataModule(TServerDataModule* dm);
  TServerDataModule* DataModule() const { return m_dm; }

  // The start-up sequence; false when the settings store cannot be opened (the program ends).
  bool FormShow();

  // Settings and state.
  QString FDesKey;
  QString FUserName;
  QString FPassword;
  int FMySQLPort = kqvDefaultDatabasePort;
  QString sHostName;
  QString sHostIP;
  int FPort = DefaultPort;
  TqvUser* MyUser = nullptr;
  QDateTime FCreateWordTime;
  QDateTime FStartTime;

  TqvServerContext& Context() { return m_ctx; }
  TqvServerListener* TCPServer = nullptr;
  TqvUserGrid* RzStringGrid2 = nullptr;
  QSystemTrayIcon* RzTrayIcon1 = nullptr;
  QLabel* pnl_Createdata = nullptr;
  QAction* act_Close = nullptr;
  QAction* act_DataBaseAdmin = nullptr;
  QAction* act_PortSet = nullptr;
  QAction* act_RemoteAddr = nullptr;
  QAction* act_CarryOver = nullptr;
  QAction* act_Help = nullptr;

  // Text of a status bar panel (0..3).
  QString PanelText(int panel) const;

  void ReadHostInfo();
  int ReadListenPort();
  bool StartListener();
  void ReadRemoteAddr();
  void LoadAutoBackList();
  // Shows the automatic backups' last results in the status bar (lbl_AutoBackState).
  void ShowAutoBackState();
  QLabel* lbl_AutoBackState = nullptr;
  // First-run creation of the work account set: answers whether it registered the set or started
  // its load (StartWorkSet unless a test replaces it).
  std::function<bool()> CreateWorkDatabase;
  bool StartWorkSet();

  // The administration, built by FormShow once the settings and the host name are known.
  TqvServerAdminEnv AdminEnv();
  TqvAutoBackService* AutoBackService() const { return m_autoBack.get(); }
  TqvWorkSetSetup* WorkSetSetup() const { return m_workSet.get(); }
  TqvAccountSetAdmin* Admin() const { return m_admin.get(); }

  void act_DataBaseAdminExecute();
  void act_PortSetExecute();
  void act_RemoteAddrExecute();

  // Ends the program after "退出服务端将导致客户端无法使用,确定要退出程序？"; answers true when it ended.
  bool act_CloseExecute();
  // Stops the listener and frees the registry.
  void Shutdown();
  // What ends the application (tests replace it).
  std::function<void()> Terminate;

public slots:
  // Shows the window (tray click, a second start).
  void ShowFromTray();

protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

private:
  void buildMenus();
  void buildAdministration(const TqvAdminSettings& settings);
  void setPanel(int panel, const QString& text);

  TqvServerContext m_ctx;
  TServerDataModule* m_dm = nullptr;
  QLabel* m_panels[4] = {};
  QPoint m_rememberedPos{150, 150};
  QSize m_rememberedSize{0, 0};
  bool m_ending = false;
  std::unique_ptr<TqvServerDataStore> m_store;
  std::unique_ptr<TqvAccountSetAdmin> m_admin;
  std::unique_ptr<TqvBackup> m_backup;
  std::unique_ptr<TqvAutoBackService> m_autoBack;
  std::unique_ptr<TqvWorkSetSetup> m_workSet;
};
