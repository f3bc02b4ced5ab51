#pragma once
// The server's main window: it shows what the server application (TqvServerApp) holds — the
// online-user grid, the listener's state, the host, the start moment, the automatic backups' last
// results, the panel of the first-run template load — and offers its menus. After start-up only
// the tray icon shows (without a tray the window stays open and serving goes on). The close box
// hides the window; only "退出(&X)" ends the program, after its question.
//
// act_DataBaseAdmin ("帐套管理", Ctrl+D), act_PortSet ("端口设置", Ctrl+S) and act_RemoteAddr
// ("远程接入地址设置") open the administration windows over the application's administration (the
// hidden act_CarryOver "帐套结转" stays disabled); message 9790 asks the application to rebuild its
// automatic-backup schedule, WM_COPYDATA (a dropped online user) removes the user's grid row.
#include "qvServerAdminEnv.h"
#include "qvStatusLabel.h"

#include <QMainWindow>
#include <QPoint>
#include <QSize>

#include <functional>

class QAction;
class QLabel;
class QSystemTrayIcon;
class TqvServerApp;
class TqvUserGrid;

class TFServerMain : public QMainWindow {
  Q_OBJECT

public:
  explicit TFServerMain(TqvServerApp& app, QWidget* parent = nullptr);
  ~TFServerMain() override;

  // Message that reloads the automatic-backup schedule.
  static constexpr quint32 MsgReloadAutoBack = 9790;

  // Starts the application with this window as its view and shows the outcome; false when the
  // settings store cannot be opened (the program ends).
  bool FormShow();

  TqvUserGrid* RzStringGrid2 = nullptr;
  QSystemTrayIcon* RzTrayIcon1 = nullptr;
  QLabel* pnl_Createdata = nullptr;
  TqvStatusLabel* lbl_AutoBackState = nullptr;
  QAction* act_Close = nullptr;
  QAction* act_DataBaseAdmin = nullptr;
  QAction* act_PortSet = nullptr;
  QAction* act_RemoteAddr = nullptr;
  QAction* act_CarryOver = nullptr;
  QAction* act_Help = nullptr;

  // Text of a status bar panel (0..3), whole and as drawn at the window's width.
  QString PanelText(int panel) const;
  QString PanelShownText(int panel) const;
  // Shows the automatic backups' last results in the status bar (lbl_AutoBackState).
  void ShowAutoBackState();

  // What the administration windows work with.
  TqvServerAdminEnv AdminEnv();
  void act_DataBaseAdminExecute();
  void act_PortSetExecute();
  void act_RemoteAddrExecute();

  // Ends the program after "退出服务端将导致客户端无法使用,确定要退出程序？"; answers true when it ended.
  bool act_CloseExecute();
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
  void showTrayOnly();
  void setPanel(int panel, const QString& text);

  TqvServerApp& m_app;
  TqvStatusLabel* m_panels[4] = {};
  QPoint m_rememberedPos{150, 150};
  QSize m_rememberedSize{0, 0};
  bool m_ending = false;
};
