#pragma once
// The shell's main window: the modules' menu, the tabbed area in which the module windows live
// (each tab a page whose handle is the window's SheelHandle), the status line (set, user, open
// period, server), and the answers to the module windows' messages. Every call into a module
// goes through a guard: an exception is shown and the shell goes on.
#include "qvClientSettings.h"
#include "qvDMBase.h"
#include "qvModuleMenu.h"
#include "qvModuleServices.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class TFShellSignIn;
class TqvOnlineSession;
class TqvMessageEvent;

class TFShellMain : public QMainWindow {
  Q_OBJECT
public:
  explicit TFShellMain(TqvDMBase& dm, QList<TqvMenuEntry> entries = qvModuleMenuEntries(), QWidget* parent = nullptr);
  ~TFShellMain() override;

  QTabWidget* pgcWindows;
  QLabel* lblAccountSet;
  QLabel* lblUser;
  QLabel* lblPeriod;
  QLabel* lblServer;
  QAction* actRelogin;  // 系统 → 重新登录

  HWND MainHandle();
  // The server the shell signs in through (the sign-in window and the online session); without
  // it the shell cannot sign in again.
  void SetClientSettings(const TqvClientSettings& settings) { m_settings = settings; }
  // Shows the set and user chosen in a sign-in window closed with OK and starts their session.
  void SignedIn(const TFShellSignIn& signIn);
  // 系统 → 重新登录: closes the module windows (a window with unsaved work that the user keeps
  // open stops it), leaves the server's online list and shows the sign-in window again; signing in
  // reads the user and the switches anew. A sign-in cancelled there ends the shell, as at the
  // program's start. True when a user is signed in again.
  bool Relogin();
  // The session runs while the window lives; it is signed off when the shell closes.
  void AttachSession(std::unique_ptr<TqvOnlineSession> session);
  TqvOnlineSession* Session() const { return m_session.get(); }
  // Shows the signed-in set and user and reads the period.
  void ShowSignedIn(const QString& setName);

  // The action of a menu entry (nullptr when there is none).
  QAction* EntryAction(int type, TqvWindowKind kind) const;
  // Enables the entries whose library is there now, disables the others with the reason as tip.
  void RefreshMenu();
  // Reads the open accounting period into the status line.
  void RefreshPeriod();

  // Opens (or, when `reloadOpen`, reloads) the window of the route; true when it is open.
  bool OpenWindow(const TqvWindowRoute& route, const TqvOpenRequest& request, bool reloadOpen = false);
  bool OpenEntry(const TqvMenuEntry& entry);
  // Command 1020 to the tab's window; the tab goes only when the window really closed.
  bool CloseTab(int index);
  // The close flow of the shell: asks each window for unsaved changes, closes those first so that
  // their question comes before anything else is closed; false when a window stays open.
  bool CloseAllWindows();

  int TabCount() const { return int(m_tabs.size()); }
  // The widget the tab's module window lives in (inside the tab's scroll area).
  QWidget* TabPage(int index) const { return m_tabs.at(index).host; }
  int FindTab(const TqvWindowRoute& route) const;

protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  struct OpenTab {
    TqvWindowRoute route;
    QPointer<QWidget> page;  // the tab widget's page: a scroll area around host
    QPointer<QWidget> host;
    HWND sheel = NullHWND;
  };

  void buildMenus();
  void handleMessage(TqvMessageEvent& m);
  void handleCopyData(TqvMessageEvent& m);
  // The route for a type named by a message; nothing (and a message shown) when no module serves it.
  std::optional<TqvWindowRoute> routeForMessage(int type, TqvWindowKind kind);
  bool openCompany();
  // The system parameters, for the administrator only.
  bool openSysParams();
  QString captionOf(const TqvWindowRoute& route) const;
  void removeTab(int index);
  void tabChanged(int index);
  void updateClientArea();
  // The server no longer offers the set signed in to.
  void setRemoved();

  TqvDMBase& m_dm;
  QList<TqvMenuEntry> m_entries;
  TqvModuleServices m_services;
  QList<OpenTab> m_tabs;
  QList<QPair<int, QAction*>> m_actions;  // entry index, its action
  std::unique_ptr<TqvOnlineSession> m_session;
  bool m_closing = false;
  QString m_setName;
  QString m_setDataName;  // the set signed in to, offered again by 重新登录
  bool m_setRemoved = false;
  std::optional<TqvClientSettings> m_settings;
};
