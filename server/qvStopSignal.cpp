/*
 * Turns SIGTERM and SIGINT into a Qt signal: the handler writes one byte into a socket pair, and a
 * notifier at the other end drains it on the event loop and emits. The pair is global because a
 * handler gets no object to work on.
 */
#include "qvStopSignal.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The handler may only write: the byte wakes the notifier on the event loop.
int wakeFds[2] = {-1, -1};

void onSignal(int) {
  // write may change errno, and the interrupted code may be about to read its own.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(wakeFds[0], &byte, 1);
  errno = saved;
}

void setHandler(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}
}  // namespace

TqvStopSignal::TqvStopSignal(QObject* parent) : QObject(parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0) return;
  ::fcntl(wakeFds[0], F_SETFL, O_NONBLOCK);
  ::fcntl(wakeFds[1], F_SETFL, O_NONBLOCK);
  m_notifier = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    while (::read(wakeFds[1], bytes, sizeof bytes) > 0) {
    }
    emit stopRequested();
  });
  setHandler(onSignal);
}

TqvStopSignal::~TqvStopSignal() {
  if (!m_notifier) return;
  // The default action comes back before the descriptors close, so no handler writes to a closed
  // one.
  setHandler(SIG_DFL);
  delete m_notifier;
  ::close(wakeFds[0]);
  ::close(wakeFds[1]);
  wakeFds[0] = wakeFds[1] = -1;
}
