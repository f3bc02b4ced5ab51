/*
 * A lock file in the program folder decides which process is the primary, and a local socket lets
 * a later start ask that one to show itself. Both sides must be given the same folder, since the
 * socket name is derived from it. A caller tries TryBecomePrimary first and, on false,
 * AskRunningToShow.
 */
#include "qvSingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

TqvSingleInstance::TqvSingleInstance(const QString& folder, QObject* parent) : QObject(parent) {
  // The canonical path resolves links, so two spellings of one folder give one name; it is empty
  // for a missing folder, hence the absolute path.
  const QString canonical = QDir(folder).canonicalPath().isEmpty() ? QDir(folder).absolutePath() : QDir(folder).canonicalPath();
  const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  m_serverName = QStringLiteral("quorvelServer-") + QString::fromLatin1(hash);
  m_lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("quorvelServer.lock")));
  // A live holder keeps the lock however long it runs; a dead one's lock is taken over.
  m_lock->setStaleLockTime(0);
}

TqvSingleInstance::~TqvSingleInstance() {
  if (m_server) m_server->close();
}

bool TqvSingleInstance::TryBecomePrimary() {
  if (!m_lock->tryLock(0)) return false;
  m_server = new QLocalServer(this);
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(m_serverName);  // left by a crashed holder; we own the lock now
  m_server->listen(m_serverName);
  connect(m_server, &QLocalServer::newConnection, this, [this]() {
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      connect(s, &QLocalSocket::readyRead, this, [this, s]() {
        // A partial line waits for the next readyRead; a full line other than "show" is
        // disconnected without an answer.
        if (!s->canReadLine()) return;
        const QByteArray request = s->readLine().trimmed();
        if (request == "show") {
          emit ShowRequested();
          s->write("ok\n");
          s->flush();
        }
        s->disconnectFromServer();
      });
    }
  });
  return true;
}

// The limit applies to each wait separately, so the whole call can take longer than ms.
bool TqvSingleInstance::AskRunningToShow(int ms) {
  QLocalSocket s;
  s.connectToServer(m_serverName);
  if (!s.waitForConnected(ms)) return false;
  s.write("show\n");
  s.waitForBytesWritten(ms);
  while (!s.canReadLine()) {
    if (!s.waitForReadyRead(ms)) return false;
  }
  return s.readLine().trimmed() == "ok";
}
