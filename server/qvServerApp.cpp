#include "qvServerApp.h"

#include "qvAccountSetAdmin.h"
#include "qvAutoBackService.h"
#include "qvAutoBackState.h"
#include "qvAutoStart.h"
#include "qvBackup.h"
#include "qvMySqlTool.h"
#include "qvOnlineUsers.h"
#include "qvServerDataStore.h"
#include "qvServerListener.h"
#include "qvSettings.h"
#include "qvUserGrid.h"
#include "qvWorkSetSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostInfo>

TqvServerApp::TqvServerApp(QObject* parent)
    : QObject(parent), m_store(std::make_unique<TqvServerDataStore>(m_dm, &m_ctx.ServerLock)) {
  m_ctx.DataModule = &m_dm;
  TCPServer = new TqvServerListener(m_ctx);
  TCPServer->setObjectName(QStringLiteral("TCPServer"));
  CreateWorkDatabase = [this] { return StartWorkSet(); };
}

TqvServerApp::~TqvServerApp() {
  Shutdown();
  delete TCPServer;
  m_workSet.reset();
  m_autoBack.reset();
  m_backup.reset();
  m_admin.reset();
  m_store.reset();
}

bool TqvServerApp::Start(HWND mainHandle, TqvUserGrid* grid) {
  m_ctx.Grid = grid;
  // The text log only when the folder "log" exists now.
  m_dm.IsWriteLog = QDir(qvProgramPath(QStringLiteral("log"))).exists();
  // The tools' option files (the administrator's password) that a killed run left behind.
  qvClearToolFiles();

  // Settings; the key goes to the request handler.
  const TqvAdminSettings settings = loadSettings();
  m_ctx.DesKey = FDesKey;
  RegisterAutoStart(QCoreApplication::applicationFilePath());
  ReadHostInfo();
  FStartTime = QDateTime::currentDateTime();

  // Store (and, on the first start, the work set).
  buildAdministration(settings);
  try {
    const TqvLocalStoreInfo info = m_dm.InitLocalStore(sHostName, CreateWorkDatabase);
    QMutexLocker lock(&m_ctx.ServerLock);
    m_ctx.FIsActiveRemoteAddr = info.IsActiveRemoteAddr;
    m_ctx.FRemoteAddr = info.RemoteAddr;
  } catch (const std::exception& e) {
    StartError = QString::fromUtf8(e.what());
    return false;
  }

  // Registry, then the listener that serves it.
  MyUser = new TqvUser(&m_ctx.ServerLock, mainHandle, this);
  {
    QMutexLocker lock(&m_ctx.ServerLock);
    m_ctx.MyUser = MyUser;
  }
  ReadListenPort();
  StartListener();

  // Backup schedule.
  LoadAutoBackList();
  return true;
}

TqvAdminSettings TqvServerApp::loadSettings() {
  const TqvAdminSettings settings = qvLoadAdminSettings();
  SettingsError.clear();
  if (settings.loaded) {
    FDesKey = settings.protocolKey;
    FUserName = settings.adminUser;
    FPassword = settings.adminPassword;
    FMySQLPort = settings.port;
  } else {
    SettingsError = settings.error;
    m_dm.WriteLog(settings.error);
  }
  return settings;
}

void TqvServerApp::ReadHostInfo() {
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

void TqvServerApp::buildAdministration(const TqvAdminSettings& settings) {
  if (m_admin) return;
  TqvAdminContext context;
  context.settings = settings;
  context.hostName = sHostName;
  m_admin = std::make_unique<TqvAccountSetAdmin>(context, *m_store);
  m_backup = std::make_unique<TqvBackup>(*m_admin);
  m_autoBack = std::make_unique<TqvAutoBackService>(*m_backup);
  connect(m_autoBack.get(), &TqvAutoBackService::backupsRan, this, &TqvServerApp::autoBackStateChanged);
  m_workSet = std::make_unique<TqvWorkSetSetup>(*m_admin);
  connect(m_workSet.get(), &TqvWorkSetSetup::loadFinished, this, [this](bool registered) {
    emit workSetLoading(false);
    if (registered) LoadAutoBackList();
  });
}

bool TqvServerApp::StartWorkSet() {
  if (!m_workSet) return false;
  FCreateWordTime = QDateTime::currentDateTime();
  const bool ok = m_workSet->start();
  if (ok && m_workSet->isLoading()) emit workSetLoading(true);
  return ok;
}

int TqvServerApp::ReadListenPort() {
  FPort = m_store->listenPort().value_or(DefaultPort);
  return FPort;
}

bool TqvServerApp::StartListener() {
  m_listening = !FDesKey.isEmpty() && TCPServer->StartListener(FPort);
  return m_listening;
}

void TqvServerApp::ReadRemoteAddr() {
  const TqvRemoteAddress stored = m_store->remoteAddress().value_or(TqvRemoteAddress{});
  QMutexLocker lock(&m_ctx.ServerLock);
  m_ctx.FIsActiveRemoteAddr = stored.IsActive != 0 ? 1 : 0;
  m_ctx.FRemoteAddr = stored.Address;
}

void TqvServerApp::LoadAutoBackList() {
  if (m_autoBack) m_autoBack->reload();
  emit autoBackStateChanged();
}

int qvSignedInTo(const TqvUser& registry, const QVector<TqvServerListRow>& rows, const QString& dataName) {
  const int serverID = qvServerIdOf(rows, dataName);
  return serverID > 0 ? registry.UsersOfServer(serverID) : 0;
}

int TqvServerApp::SignedInTo(const QString& dataName) {
  if (!m_store) return 0;
  const QVector<TqvServerListRow> rows = m_store->allServers();
  QMutexLocker lock(&m_ctx.ServerLock);
  return MyUser ? qvSignedInTo(*MyUser, rows, dataName) : 0;
}

QString TqvServerApp::AutoBackStateText() {
  return qvAutoBackStateText(m_store->allServers(), m_store->autoBackResults());
}

void TqvServerApp::Shutdown() {
  if (m_autoBack) m_autoBack->stop();
  if (m_workSet) m_workSet->cancel();
  TCPServer->StopListener();
  m_listening = false;
  {
    QMutexLocker lock(&m_ctx.ServerLock);
    m_ctx.MyUser = nullptr;
  }
  delete MyUser;
  MyUser = nullptr;
}
