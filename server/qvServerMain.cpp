/*
 * The window holds almost no server state: menu actions and incoming messages become calls on the
 * application object it references, whose signals and getters fill the status bar. The constructor
 * only builds and connects widgets, so FormShow has to follow it to start the application and then
 * put up the tray icon or show the window. The menu's exit shuts the application down first and
 * then sets m_ending, the flag that lets closeEvent accept. RzTrayIcon1 stays null without a tray,
 * and closing tests it to choose between hiding and minimizing.
 */
#include "qvServerMain.h"

#include "qvAccountSetDialogs.h"
#include "qvFBaseFormDataBase.h"
#include "qvMessageDlg.h"
#include "qvOnlineUsers.h"
#include "qvServerApp.h"
#include "qvServerHelp.h"
#include "qvStatusLabel.h"
#include "qvUserGrid.h"
#include "qvWindows.h"
#include "qvWorkSetSetup.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

TFServerMain::TFServerMain(TqvServerApp& app, QWidget* parent) : QMainWindow(parent), m_app(app) {
  setObjectName(QStringLiteral("FServerMain"));
  setWindowTitle(QStringLiteral("Quorvel服务端"));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  pnl_Createdata = new QLabel(QStringLiteral("正在为第一次使用创建工作帐套，请稍等......"), central);
  pnl_Createdata->setObjectName(QStringLiteral("pnl_Createdata"));
  pnl_Createdata->setAlignment(Qt::AlignCenter);
  pnl_Createdata->hide();
  RzStringGrid2 = new TqvUserGrid(central);
  layout->addWidget(pnl_Createdata);
  layout->addWidget(RzStringGrid2);
  setCentralWidget(central);

  // The panels take their texts' widths (at least the classic ones), the automatic backups' state
  // the rest; whatever does not fit at the window's width is cut with "…" and shown whole in the
  // tooltip.
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  // Minimum pixel widths of panels 0 to 3; together 550, which leaves at most 250 of the default
  // 800 for the backup label.
  const int widths[4] = {60, 150, 160, 180};
  for (int i = 0; i < 4; ++i) {
    m_panels[i] = new TqvStatusLabel(this);
    m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    m_panels[i]->setMinimumWidth(widths[i]);
    statusBar()->addWidget(m_panels[i]);
  }
  lbl_AutoBackState = new TqvStatusLabel(this);
  lbl_AutoBackState->setObjectName(QStringLiteral("lbl_AutoBackState"));
  // Ignored keeps a long backup text from widening the window; the stretch of 1 below gives the
  // label what the four panels leave.
  lbl_AutoBackState->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  statusBar()->addPermanentWidget(lbl_AutoBackState, 1);

  // Connected before FormShow calls Start, so a signal emitted while the application starts
  // already reaches the panel, which is hidden until then.
  connect(&m_app, &TqvServerApp::workSetLoading, pnl_Createdata, &QLabel::setVisible);
  connect(&m_app, &TqvServerApp::autoBackStateChanged, this, &TFServerMain::ShowAutoBackState);
  // A replacement has to be assigned after construction; an empty one makes act_CloseExecute skip
  // the call.
  Terminate = [] { QCoreApplication::quit(); };
  buildMenus();
}

// The grid goes with the window: the listener's threads must not queue rows to it any more.
TFServerMain::~TFServerMain() { m_app.Shutdown(); }

// Built afresh for each dialog. Its lambdas hold this window and the raw work set pointer, so a
// copy must not be used after either is gone.
TqvServerAdminEnv TFServerMain::AdminEnv() {
  TqvServerAdminEnv env;
  env.admin = m_app.Admin();
  env.backup = m_app.Backup();
  env.mainHandle = qvWindowHandle(this);
  env.signedIn = [this](const QString& dataName) { return m_app.SignedInTo(dataName); };
  env.setDeleted = [this](const QString& dataName) { m_app.SetDeleted(dataName); };
  if (TqvWorkSetSetup* workSet = m_app.WorkSetSetup())
    env.registerWorkSet = [workSet](QString* why) { return workSet->registerExisting(why); };
  return env;
}

void TFServerMain::act_DataBaseAdminExecute() {
  if (!m_app.Admin()) return;
  // The window is the receiver of the connection below, so Qt drops the link when this local is
  // destroyed and repeated openings do not pile up calls.
  TFBaseForm_DataBase window(nullptr, AdminEnv());
  // An automatic backup that ends while the list is open shows in it at once.
  connect(&m_app, &TqvServerApp::autoBackStateChanged, &window, &TFBaseForm_DataBase::LoadList);
  window.ShowModal();
}

void TFServerMain::act_PortSetExecute() {
  if (!m_app.Admin()) return;
  TFBaseForm_Port dialog(nullptr, AdminEnv());
  dialog.ShowModal();
}

void TFServerMain::act_RemoteAddrExecute() {
  if (!m_app.Admin()) return;
  TFBaseForm_FRemoteAddr dialog(nullptr, AdminEnv());
  // A cancelled dialog leaves the application's loaded address as it is.
  if (dialog.ShowModal() == QDialog::Accepted) m_app.ReadRemoteAddr();
}

void TFServerMain::buildMenus() {
  auto make = [this](const QString& name, const QString& text, const QKeySequence& key = {}) {
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
  };
  act_Close = make(QStringLiteral("act_Close"), QStringLiteral("退出(&X)"), QKeySequence(QStringLiteral("Ctrl+X")));
  act_DataBaseAdmin = make(QStringLiteral("act_DataBaseAdmin"), QStringLiteral("帐套管理"), QKeySequence(QStringLiteral("Ctrl+D")));
  act_PortSet = make(QStringLiteral("act_PortSet"), QStringLiteral("端口设置"), QKeySequence(QStringLiteral("Ctrl+S")));
  act_RemoteAddr = make(QStringLiteral("act_RemoteAddr"), QStringLiteral("远程接入地址设置"));
  act_CarryOver = make(QStringLiteral("act_CarryOver"), QStringLiteral("帐套结转"));
  act_Help = make(QStringLiteral("act_Help"), QStringLiteral("帮助"));
  // The carry-over of account sets is not part of this program.
  act_CarryOver->setEnabled(false);
  act_CarryOver->setVisible(false);
  connect(act_DataBaseAdmin, &QAction::triggered, this, [this] { act_DataBaseAdminExecute(); });
  connect(act_PortSet, &QAction::triggered, this, [this] { act_PortSetExecute(); });
  connect(act_RemoteAddr, &QAction::triggered, this, [this] { act_RemoteAddrExecute(); });

  connect(act_Close, &QAction::triggered, this, [this] { act_CloseExecute(); });
  connect(act_Help, &QAction::triggered, this, [] { ShowHelpTopic(QStringLiteral("服务端管理")); });

  QMenu* system = menuBar()->addMenu(QStringLiteral("系统(&S)"));
  system->addAction(act_PortSet);
  system->addAction(act_RemoteAddr);
  system->addSeparator();
  system->addAction(act_Close);
  QMenu* sets = menuBar()->addMenu(QStringLiteral("帐套管理(&D)"));
  sets->addAction(act_DataBaseAdmin);
  sets->addAction(act_CarryOver);
  QMenu* help = menuBar()->addMenu(QStringLiteral("帮助"));
  help->addAction(act_Help);
}

// The index is used unchecked, so callers must stay within 0 to 3.
void TFServerMain::setPanel(int panel, const QString& text) { m_panels[panel]->SetText(text); }

QString TFServerMain::PanelShownText(int panel) const { return m_panels[panel]->ShownText(); }

QString TFServerMain::PanelText(int panel) const { return m_panels[panel]->text(); }

void TFServerMain::ShowAutoBackState() {
  lbl_AutoBackState->SetText(m_app.AutoBackStateText());
}

bool TFServerMain::FormShow() {
  // Where the window shows when the tray icon is clicked.
  m_rememberedPos = QPoint(150, 150);
  m_rememberedSize = QSize(0, 0);
  RzStringGrid2->SetGridHeaders();
  // Start receives the grid, so its headers are set first. When it fails, no panel is filled and
  // no tray icon is made; a settings error further down is only reported and start-up goes on.
  if (!m_app.Start(qvWindowHandle(this), RzStringGrid2)) {
    MessageDlg(m_app.StartError(), mtError, mbOK);
    return false;
  }
  setPanel(0, m_app.Listening() ? QStringLiteral("就绪") : QStringLiteral("服务未启动"));
  setPanel(1, QStringLiteral("服务器名：") + m_app.HostName());
  setPanel(2, QStringLiteral("服务器IP：") + m_app.HostIP());
  setPanel(3, QStringLiteral("启动时间：") + qvGridMoment(m_app.StartTime()));
  if (!m_app.SettingsError().isEmpty()) MessageDlg(m_app.SettingsError(), mtError, mbOK);
  showTrayOnly();
  return true;
}

// Only the tray icon shows; without a tray the window stays.
void TFServerMain::showTrayOnly() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    ShowFromTray();
    return;
  }
  RzTrayIcon1 = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_ComputerIcon), this);
  RzTrayIcon1->setToolTip(windowTitle());
  auto* trayMenu = new QMenu(this);
  // The same action as in the menu bar, so leaving through the tray asks the same question.
  trayMenu->addAction(act_Close);
  RzTrayIcon1->setContextMenu(trayMenu);
  connect(RzTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    // Only a plain click shows the window; Qt opens the context menu by itself.
    if (r == QSystemTrayIcon::Trigger) ShowFromTray();
  });
  RzTrayIcon1->show();
  hide();
}

// A zero width or height means none is remembered yet: after FormShow the first call turns 0 by 0
// into 800 by 500 and stores it. Each call puts the window back at the remembered place and size.
void TFServerMain::ShowFromTray() {
  const QSize size(m_rememberedSize.width() == 0 ? 800 : m_rememberedSize.width(),
                   m_rememberedSize.height() == 0 ? 500 : m_rememberedSize.height());
  m_rememberedSize = size;
  setGeometry(QRect(m_rememberedPos, size));
  // Also undoes the minimizing that closeEvent does when there is no tray icon.
  showNormal();
  raise();
  activateWindow();
}

bool TFServerMain::event(QEvent* e) {
  // The cast is valid only after this type check; messages not handled here go on to the base
  // class.
  if (e->type() == TqvMessageEvent::eventType()) {
    auto* m = static_cast<TqvMessageEvent*>(e);
    if (m->Msg == qvMsg::CopyData) {
      // An online user was dropped by the time-out check.
      RzStringGrid2->RemoveDroppedUser(m->CopyData);
      m->Result = 1;
      return true;
    }
    if (m->Msg == MsgReloadAutoBack) {
      m_app.LoadAutoBackList();
      return true;
    }
  }
  return QMainWindow::event(e);
}

void TFServerMain::closeEvent(QCloseEvent* e) {
  if (m_ending) {
    e->accept();
    return;
  }
  // The close box keeps the server running.
  e->ignore();
  if (RzTrayIcon1) {
    hide();
  } else {
    // Without a tray icon a hidden window would offer nothing to click, so it stays reachable as a
    // minimized one.
    showMinimized();
  }
}

bool TFServerMain::act_CloseExecute() {
  // The operator sees whom the exit cuts off.
  int signedIn = 0;
  if (TqvUser* users = m_app.MyUser()) {
    // The lock covers only the count and is released before the question opens, so an unanswered
    // dialog does not hold up threads that need it. With no user object the count stays 0.
    QMutexLocker lock(&m_app.Context().ServerLock);
    signedIn = int(users->Users().size());
  }
  const QString who = signedIn > 0 ? QStringLiteral("当前有%1个工作站已登录。\n").arg(signedIn)
                                   : QStringLiteral("当前没有工作站登录。\n");
  if (MessageDlg(who + QStringLiteral("退出服务端将导致客户端无法使用,确定要退出程序？"), mtConfirmation, mbYesNo) != mrYes)
    return false;
  // Runs only after a yes. The destructor calls Shutdown again, so it has to bear a second call.
  m_app.Shutdown();
  // Must be set before Terminate: quitting can send this window a close event, and closeEvent
  // would otherwise ignore it and keep the window.
  m_ending = true;
  if (RzTrayIcon1) RzTrayIcon1->hide();
  if (Terminate) Terminate();
  return true;
}
