#include "qvServerListener.h"

#include "qvLineProtocol.h"
#include "qvServerContext.h"
#include "qvServerData.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include <unistd.h>

TqvConnectionThread::TqvConnectionThread(TqvServerContext& context, qintptr socket, qint64 maxLine, int idleMs, QObject* parent)
    : QThread(parent), m_ctx(context), m_socket(socket), m_maxLine(maxLine), m_idleMs(idleMs) {}

void TqvConnectionThread::run() {
  {
    QTcpSocket socket;
    if (!socket.setSocketDescriptor(m_socket)) {
      ::close(int(m_socket));
      return;
    }
    TqvRequestHandler handler(m_ctx);
    QElapsedTimer idle;
    idle.start();
    bool open = true;
    while (open && !m_stop) {
      while (open && socket.canReadLine()) {
        QByteArray line = socket.readLine(m_maxLine + 3);
        if (!line.endsWith('\n')) {
          open = false;  // longer than a request line may be
          break;
        }
        line.chop(1);
        if (line.endsWith('\r')) line.chop(1);
        if (line.size() > m_maxLine) {
          open = false;
          break;
        }
        const TqvRequestOutcome outcome = handler.Handle(line);
        if (outcome.Kind == TqvRequestOutcome::Close) {
          open = false;
        } else if (outcome.Kind == TqvRequestOutcome::Reply) {
          socket.write(outcome.Line);  // a failed write shows at the next read
          socket.waitForBytesWritten(5000);
        }
      }
      if (!open || m_stop) break;
      if (socket.bytesAvailable() > m_maxLine + 2) break;
      if (socket.state() != QAbstractSocket::ConnectedState) break;
      const qint64 left = m_idleMs - idle.elapsed();
      if (left <= 0) break;
      if (socket.waitForReadyRead(int(std::min<qint64>(left, 200)))) {
        idle.restart();
      } else if (socket.state() != QAbstractSocket::ConnectedState) {
        // Lines that came before the end are still served.
        if (!socket.canReadLine()) break;
      }
    }
    socket.abort();
  }
  if (m_ctx.DataModule) m_ctx.DataModule->CloseThreadConnection();
}

TqvServerListener::TqvServerListener(TqvServerContext& context, QObject* parent) : QTcpServer(parent), m_ctx(context) {}

TqvServerListener::~TqvServerListener() { StopListener(); }

bool TqvServerListener::StartListener(int port) {
  if (isListening() && port != 0 && serverPort() == port) return true;
  close();
  return listen(QHostAddress::Any, quint16(port));
}

void TqvServerListener::StopListener() {
  close();
  for (const QPointer<TqvConnectionThread>& t : m_threads)
    if (t) t->RequestStop();
  for (const QPointer<TqvConnectionThread>& t : m_threads)
    if (t) t->wait();
  for (const QPointer<TqvConnectionThread>& t : m_threads)
    if (t) delete t.data();
  m_threads.clear();
  m_active = 0;
}

void TqvServerListener::incomingConnection(qintptr socketDescriptor) {
  if (m_active.load() >= MaxConnections) {
    ::close(int(socketDescriptor));
    return;
  }
  m_threads.removeAll(nullptr);
  auto* thread = new TqvConnectionThread(m_ctx, socketDescriptor, MaxLineBytes, IdleTimeoutMs, this);
  ++m_active;
  // The thread itself is the context: a stopped and deleted thread leaves no call behind.
  connect(thread, &QThread::finished, thread, [this, thread]() {
    --m_active;
    m_threads.removeAll(thread);
    thread->deleteLater();
  });
  m_threads.append(thread);
  thread->start();
}
