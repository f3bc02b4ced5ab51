#include "qvServerApp.h"

#include "qvAccountSetAdmin.h"
#include "qvAutoBackService.h"
#include "qvAutoBackState.h"
#include "qvAutoStart.h"
#include "qvBackup.h"
#include "qvMySqlTool.h"
#include "qvOnlineUsers.h"
#include "qvPrivateFolder.h"
#include "qvServerDataStore.h"
#include "qvServerListener.h"
#include "qvSettings.h"
#include "qvUserGrid.h"
#include "qvWorkSetSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostInfo>

TqvServerApp::TqvServerApp(QObject* parent)
    : QObject(parent),
      m_listener(std::make_unique<TqvServerListener>(m_ctx)),
      m_store(std::make_unique<TqvServerDataStore>(m_dm, &m_ctx.ServerLock)) {
  m_ctx.DataModule = &m_dm;
  m_listener->setObjectName(QStringLiteral("TCPServer"));
  CreateWorkDatabase = [this] { return StartWorkSet(); };
}

TqvServerApp::~TqvServerApp() {
  Shutdown();
  m_listener.reset();
  m_workSet.reset();
  m_autoBack.reset();
  m_backup.reset();
  m_admin.reset();
  m_store.reset();
}

bool TqvServerApp::Start(HWND mainHandle, TqvUserGrid* grid) {
  m_ctx.Grid = grid;
  // The text log only when the folder "log" exists now. It is part of the program folder's
  // set-up: the first start (a folder without data.db) makes it, so that what goes wrong from
  // then on leaves its reason there.
  if (!QFile::exists(TServerDataModule::DataFile())) qvMakePrivateFolder(qvProgramPath(QStringLiteral("log")));
  m_dm.IsWriteLog = QDir(qvProgramPath(QStringLiteral("log"))).exists();
  // The tools' option files (the administrator's password) that a killed run left behind.
  qvClearToolFiles();

  // Settings; the key goes to the request handler.
  const TqvAdminSettings settings = loadSettings();
  RegisterAutoStart(QCoreApplication::applicationFilePath());
  ReadHostInfo();
  m_startTime = QDateTime::currentDateTime();

  // Store (and, on the first start, the work set).
  buildAdministration(settings);
  bool tried = false;
  bool made = false;
  std::function<bool()> createWorkSet;
  if (CreateWorkDatabase) {
    createWorkSet = [&] {
      tried = true;
      made = CreateWorkDatabase();
      return made;
    };
  }
  try {
    const TqvLocalStoreInfo info = m_dm.InitLocalStore(m_hostName, createWorkSet);
    noteWorkSet(info.WorkSetRegistered, tried, made);
    QMutexLocker lock(&m_ctx.ServerLock);
    m_ctx.FIsActiveRemoteAddr = info.IsActiveRemoteAddr;
    m_ctx.FRemoteAddr = info.RemoteAddr;
  } catch (const std::exception& e) {
    m_startError = QString::fromUtf8(e.what());
    m_status.error = m_startError;
    writeStatus();
    return false;
  }

  // Registry, then the listener that serves it.
  m_users = std::make_unique<TqvUser>(&m_ctx.ServerLock, mainHandle);
  {
    QMutexLocker lock(&m_ctx.ServerLock);
    m_ctx.MyUser = m_users.get();
  }
  ReadListenPort();
  StartListener();

  // Sets made before their accounts had a connection limit get it now.
  if (settings.loaded) m_admin->limitRegisteredSets();

  // Backup schedule.
  LoadAutoBackList();
  writeStatus();
  return true;
}

void TqvServerApp::noteWorkSet(bool registered, bool tried, bool made) {
  if (registered || (made && !(m_workSet && m_workSet->isLoading()))) {
    m_status.workSet = TqvWorkSetState::Ready;
  } else if (made) {
    m_status.workSet = TqvWorkSetState::Loading;
  } else if (tried) {
    m_status.workSet = TqvWorkSetState::Failed;
    m_status.workSetError = m_workSet ? m_workSet->failure() : QString();
  } else {
    m_status.workSet = TqvWorkSetState::Missing;
  }
}

void TqvServerApp::writeStatus() {
  QString why;
  if (!qvWriteServerStatus(m_status, &why))
    m_dm.WriteLog(QStringLiteral("status file %1 not written: %2").arg(qvServerStatusPath(), why));
}

TqvAdminSettings TqvServerApp::loadSettings() {
  const TqvAdminSettings settings = qvLoadAdminSettings();
  m_settingsError.clear();
  m_ctx.DesKey = settings.loaded ? settings.protocolKey : QString();
  if (!settings.loaded) {
    m_settingsError = settings.error;
    m_dm.WriteLog(settings.error);
  }
  return settings;
}

void TqvServerApp::ReadHostInfo() {
  // The full host name (no fixed buffer); the last IPv4 address the name resolves to.
  const QString name = QHostInfo::localHostName();
  if (name.isEmpty()) {
    m_hostName = QStringLiteral("localhost");
    m_hostIP = QStringLiteral("127.0.0.1");
    return;
  }
  m_hostName = name;
  m_hostIP.clear();
  const QHostInfo info = QHostInfo::fromName(name);
  for (const QHostAddress& a : info.addresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol) m_hostIP = a.toString();
}

void TqvServerApp::buildAdministration(const TqvAdminSettings& settings) {
  if (m_admin) return;
  TqvAdminContext context;
  context.settings = settings;
  context.hostName = m_hostName;
  m_admin = std::make_unique<TqvAccountSetAdmin>(context, *m_store);
  m_backup = std::make_unique<TqvBackup>(*m_admin);
  m_autoBack = std::make_unique<TqvAutoBackService>(*m_backup);
  connect(m_autoBack.get(), &TqvAutoBackService::backupsRan, this, &TqvServerApp::autoBackStateChanged);
  m_workSet = std::make_unique<TqvWorkSetSetup>(*m_admin);
  connect(m_workSet.get(), &TqvWorkSetSetup::loadFinished, this, [this](bool registered) {
    emit workSetLoading(false);
    m_status.workSet = registered ? TqvWorkSetState::Ready : TqvWorkSetState::Failed;
    m_status.workSetError = registered ? QString() : m_workSet->failure();
    writeStatus();
    if (registered) LoadAutoBackList();
  });
}

bool TqvServerApp::StartWorkSet() {
  if (!m_workSet) return false;
  const bool ok = m_workSet->start();
  if (ok && m_workSet->isLoading()) emit workSetLoading(true);
  return ok;
}

int TqvServerApp::ReadListenPort() {
  m_port = m_store->listenPort().value_or(DefaultPort);
  return m_port;
}

bool TqvServerApp::StartListener() {
  // Without a key no request could be read: the listener stays stopped.
  if (m_ctx.DesKey.isEmpty()) {
    m_listening = false;
    m_status.listenError = m_settingsError.isEmpty() ? QStringLiteral("no protocol key") : m_settingsError;
  } else {
    m_listening = m_listener->StartListener(m_port);
    m_status.listenError = m_listening ? QString() : m_listener->errorString();
  }
  // A stored 0 lets the system choose: from now on the port is the one it listens on.
  if (m_listening) m_port = int(m_listener->serverPort());
  m_status.port = m_listening ? m_port : 0;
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

int TqvServerApp::SignedInTo(const QString& dataName) {
  QMutexLocker lock(&m_ctx.ServerLock);
  return m_users ? m_users->UsersOfSet(dataName) : 0;
}

void TqvServerApp::SetDeleted(const QString& dataName) {
  QList<TUser> gone;
  {
    QMutexLocker lock(&m_ctx.ServerLock);
    if (m_users) gone = m_users->DropUsersOfSet(dataName);
  }
  // Queued behind any row change a connection thread queued before.
  for (const TUser& u : gone) m_ctx.QueueRemoveUserRow({u.SeqID, u.HostIP, u.HostName});
}

QString TqvServerApp::AutoBackStateText() {
  return qvAutoBackStateText(m_store->allServers(), m_store->autoBackResults());
}

void TqvServerApp::Shutdown() {
  if (m_autoBack) m_autoBack->stop();
  if (m_workSet) m_workSet->cancel();
  m_listener->StopListener();
  m_listening = false;
  {
    QMutexLocker lock(&m_ctx.ServerLock);
    m_ctx.MyUser = nullptr;
  }
  // A server that ran says, once, that it serves no more.
  if (m_users && !m_status.stopped.isValid()) {
    m_status.port = 0;
    m_status.listenError.clear();
    m_status.stopped = QDateTime::currentDateTime();
    writeStatus();
  }
  m_users.reset();
}
