#include "qvServerMain.h"

#include "qvAccountSetAdmin.h"
#include "qvAccountSetDialogs.h"
#include "qvAutoBackService.h"
#include "qvAutoBackState.h"
#include "qvAutoStart.h"
#include "qvBackup.h"
#include "qvFBaseFormDataBase.h"
#include "qvServerDataStore.h"
#include "qvWorkSetSetup.h"
#include "qvMessageDlg.h"
#include "qvMySqlTool.h"
#include "qvOnlineUsers.h"
#include "qvServerData.h"
#include "qvServerHelp.h"
#include "qvServerListener.h"
#include "qvAdminSettings.h"
#include "qvUserGrid.h"
#include "qvWindows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHostInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSqlQuery>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

TFServerMain::TFServerMain(QWidget* parent) : QMainWindow(parent) {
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

  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  const int widths[4] = {60, 150, 160, 180};
  for (int i = 0; i < 4; ++i) {
    m_panels[i] = new QLabel(this);
    m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    m_panels[i]->setFixedWidth(widths[i]);
    statusBar()->addWidget(m_panels[i]);
  }
  lbl_AutoBackState = new QLabel(this);
  lbl_AutoBackState->setObjectName(QStringLiteral("lbl_AutoBackState"));
  statusBar()->addPermanentWidget(lbl_AutoBackState, 1);

  m_ctx.Grid = RzStringGrid2;
  TCPServer = new TqvServerListener(m_ctx, this);
  TCPServer->setObjectName(QStringLiteral("TCPServer"));
  Terminate = [] { QCoreApplication::quit(); };
  CreateWorkDatabase = [this] { return StartWorkSet(); };
  buildMenus();
}

TFServerMain::~TFServerMain() {
  Shutdown();
  m_workSet.reset();
  m_autoBack.reset();
  m_backup.reset();
  m_admin.reset();
  m_store.reset();
}

void TFServerMain::buildAdministration(const TqvAdminSettings& settings) {
  if (!m_dm || m_admin) return;
  TqvAdminContext context;
  context.settings = settings;
  context.hostName = sHostName;
  m_store = std::make_unique<TqvServerDataStore>(*m_dm, &m_ctx.ServerLock);
  m_admin = std::make_unique<TqvAccountSetAdmin>(context, *m_store);
  m_backup = std::make_unique<TqvBackup>(*m_admin);
  m_autoBack = std::make_unique<TqvAutoBackService>(*m_backup);
  connect(m_autoBack.get(), &TqvAutoBackService::backupsRan, this, &TFServerMain::ShowAutoBackState);
  m_workSet = std::make_unique<TqvWorkSetSetup>(*m_admin);
  connect(m_workSet.get(), &TqvWorkSetSetup::loadFinished, this, [this](bool registered) {
    pnl_Createdata->hide();
    if (registered) LoadAutoBackList();
  });
}

TqvServerAdminEnv TFServerMain::AdminEnv() {
  TqvServerAdminEnv env;
  env.admin = m_admin.get();
  env.backup = m_backup.get();
  env.dataModule = m_dm;
  env.serverLock = &m_ctx.ServerLock;
  env.mainHandle = qvWindowHandle(this);
  if (m_workSet) env.registerWorkSet = [this](QString* why) { return m_workSet->registerExisting(why); };
  return env;
}

bool TFServerMain::StartWorkSet() {
  if (!m_workSet) return false;
  FCreateWordTime = QDateTime::currentDateTime();
  const bool ok = m_workSet->start();
  if (ok && m_workSet->isLoading()) pnl_Createdata->show();
  return ok;
}

void TFServerMain::act_DataBaseAdminExecute() {
  if (!m_admin) return;
  TFBaseForm_DataBase window(nullptr, AdminEnv());
  window.ShowModal();
}

void TFServerMain::act_PortSetExecute() {
  if (!m_admin) return;
  TFBaseForm_Port dialog(nullptr, AdminEnv());
  dialog.ShowModal();
}

void TFServerMain::act_RemoteAddrExecute() {
  if (!m_admin) return;
  TFBaseForm_FRemoteAddr dialog(nullptr, AdminEnv());
  if (dialog.ShowModal() == QDialog::Accepted) ReadRemoteAddr();
}

void TFServerMain::SetDataModule(TServerDataModule* dm) {
  m_dm = dm;
  m_ctx.DataModule = dm;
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

void TFServerMain::setPanel(int panel, const QString& text) { m_panels[panel]->setText(text); }

QString TFServerMain::PanelText(int panel) const { return m_panels[panel]->text(); }

void TFServerMain::ReadHostInfo() {
  // The full host name (no fixed buffer); the last IPv4 address the name resolves to.
  const QString name = QHostInfo::localHostName();
  if (name.isEmpty()) {
    sHostName = QStringLiteral("localhost");
    sHostIP = QStringLiteral("127.0.0.1");
    return;
  }
  sHostName = name;
  sHostIP.clear();
  const QHostInfo info = QHostInfo::fromName(name);
  for (const QHostAddress& a : info.addresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol) sHostIP = a.toString();
}

int TFServerMain::ReadListenPort() {
  FPort = DefaultPort;
  if (!m_dm) return FPort;
  QMutexLocker lock(&m_ctx.ServerLock);
  QSqlQuery q(m_dm->Connection());
  if (m_dm->OpenSQLData(q, QStringLiteral("select * from t_Port ")) > 0 && q.next())
    FPort = q.value(QStringLiteral("iPort")).toInt();
  return FPort;
}

bool TFServerMain::StartListener() {
  const bool ok = !FDesKey.isEmpty() && TCPServer->StartListener(FPort);
  setPanel(0, ok ? QStringLiteral("就绪") : QStringLiteral("服务未启动"));
  return ok;
}

void TFServerMain::ReadRemoteAddr() {
  if (!m_dm) return;
  QMutexLocker lock(&m_ctx.ServerLock);
  QSqlQuery q(m_dm->Connection());
  m_ctx.FIsActiveRemoteAddr = 0;
  m_ctx.FRemoteAddr.clear();
  if (m_dm->OpenSQLData(q, QStringLiteral("select * from t_RemoteAddr ")) > 0 && q.next()) {
    m_ctx.FIsActiveRemoteAddr = q.value(QStringLiteral("IsAcitve")).toInt() != 0 ? 1 : 0;
    m_ctx.FRemoteAddr = q.value(QStringLiteral("Address")).toString();
  }
}

void TFServerMain::LoadAutoBackList() {
  if (m_autoBack) m_autoBack->reload();
  ShowAutoBackState();
}

void TFServerMain::ShowAutoBackState() {
  if (!m_store) return;
  const QString text = qvAutoBackStateText(m_store->allServers(), m_store->autoBackResults());
  lbl_AutoBackState->setText(text);
  lbl_AutoBackState->setToolTip(text);
}

bool TFServerMain::FormShow() {
  // 1. Where the window shows when the tray icon is clicked.
  m_rememberedPos = QPoint(150, 150);
  m_rememberedSize = QSize(0, 0);
  // 2. Dialog captions are Chinese already (MessageDlg).
  // 3. The text log only when the folder "log" exists now.
  if (m_dm) m_dm->IsWriteLog = QDir(qvProgramPath(QStringLiteral("log"))).exists();
  // The tools' option files (the administrator's password) that a killed run left behind.
  qvClearToolFiles();
  // 4. Settings from the 0600 settings file.
  const TqvAdminSettings settings = qvLoadAdminSettings();
  if (settings.loaded) {
    FDesKey = settings.protocolKey;
    FUserName = settings.adminUser;
    FPassword = settings.adminPassword;
    FMySQLPort = settings.port;
  } else if (m_dm) {
    m_dm->WriteLog(settings.error);
  }
  m_ctx.DesKey = FDesKey;
  // 5.
  RegisterAutoStart(QCoreApplication::applicationFilePath());
  // 6.
  ReadHostInfo();
  FStartTime = QDateTime::currentDateTime();
  setPanel(1, QStringLiteral("服务器名：") + sHostName);
  setPanel(2, QStringLiteral("服务器IP：") + sHostIP);
  setPanel(3, QStringLiteral("启动时间：") + qvGridMoment(FStartTime));
  // 7.
  RzStringGrid2->SetGridHeaders();
  // 8.
  if (!m_dm) return false;
  buildAdministration(settings);
  try {
    const TqvLocalStoreInfo info = m_dm->InitLocalStore(sHostName, CreateWorkDatabase);
    QMutexLocker lock(&m_ctx.ServerLock);
    m_ctx.FIsActiveRemoteAddr = info.IsActiveRemoteAddr;
    m_ctx.FRemoteAddr = info.RemoteAddr;
  } catch (const std::exception& e) {
    MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
    return false;
  }
  // 9.
  MyUser = new TqvUser(&m_ctx.ServerLock, qvWindowHandle(this), this);
  {
    QMutexLocker lock(&m_ctx.ServerLock);
    m_ctx.MyUser = MyUser;
  }
  // 10, 11.
  ReadListenPort();
  StartListener();
  if (!settings.loaded) MessageDlg(settings.error, mtError, mbOK);
  // 12.
  LoadAutoBackList();
  // 13. Only the tray icon shows; without a tray the window stays.
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    RzTrayIcon1 = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_ComputerIcon), this);
    RzTrayIcon1->setToolTip(windowTitle());
    auto* trayMenu = new QMenu(this);
    trayMenu->addAction(act_Close);
    RzTrayIcon1->setContextMenu(trayMenu);
    connect(RzTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
      if (r == QSystemTrayIcon::Trigger) ShowFromTray();
    });
    RzTrayIcon1->show();
    hide();
  } else {
    ShowFromTray();
  }
  return true;
}

void TFServerMain::ShowFromTray() {
  const QSize size(m_rememberedSize.width() == 0 ? 800 : m_rememberedSize.width(),
                   m_rememberedSize.height() == 0 ? 500 : m_rememberedSize.height());
  m_rememberedSize = size;
  setGeometry(QRect(m_rememberedPos, size));
  showNormal();
  raise();
  activateWindow();
}

bool TFServerMain::event(QEvent* e) {
  if (e->type() == TqvMessageEvent::eventType()) {
    auto* m = static_cast<TqvMessageEvent*>(e);
    if (m->Msg == qvMsg::CopyData) {
      // An online user was dropped by the time-out check.
      RzStringGrid2->RemoveDroppedUser(m->CopyData);
      m->Result = 1;
      return true;
    }
    if (m->Msg == MsgReloadAutoBack) {
      LoadAutoBackList();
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
    showMinimized();
  }
}

void TFServerMain::Shutdown() {
  if (m_autoBack) m_autoBack->stop();
  if (m_workSet) m_workSet->cancel();
  if (TCPServer) TCPServer->StopListener();
  {
    QMutexLocker lock(&m_ctx.ServerLock);
    m_ctx.MyUser = nullptr;
  }
  delete MyUser;
  MyUser = nullptr;
}

bool TFServerMain::act_CloseExecute() {
  if (MessageDlg(QStringLiteral("退出服务端将导致客户端无法使用,确定要退出程序？"), mtConfirmation, mbYesNo) != mrYes)
    return false;
  Shutdown();
  m_ending = true;
  if (RzTrayIcon1) RzTrayIcon1->hide();
  if (Terminate) Terminate();
  return true;
}
