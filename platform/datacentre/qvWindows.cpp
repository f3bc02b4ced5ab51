/*
 * Pairs objects with 32-bit handles and delivers messages to them as Qt events. Two hashes under
 * one mutex hold the pairing in both directions; the first request for an object's handle fills
 * them and the object's destruction empties them. Sending and posting look the owner up first and
 * deliver after the lock is released, so a receiver can itself ask for handles without a deadlock.
 */
#include "qvWindows.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QPointer>

namespace {
struct Registry {
  QMutex mutex;
  QHash<quint32, QPointer<QObject>> owners;
  QHash<QObject*, quint32> handles;
  quint32 next = 0x00010000;  // handles look like window handles, never small numbers
};

Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

QEvent::Type TqvMessageEvent::eventType() {
  static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
  return type;
}

HWND qvWindowHandle(QObject* owner) {
  if (!owner) return NullHWND;
  Registry& r = registry();
  QMutexLocker lock(&r.mutex);
  auto it = r.handles.constFind(owner);
  if (it != r.handles.constEnd()) return HWND(*it);
  const quint32 handle = r.next;
  r.next += 4;
  r.owners.insert(handle, owner);
  r.handles.insert(owner, handle);
  // Without this removal, a new object allocated at the same address would be given the dead one's
  // handle. The captured pointer serves only as a hash key.
  QObject::connect(owner, &QObject::destroyed, [owner, handle]() {
    Registry& reg = registry();
    QMutexLocker l(&reg.mutex);
    reg.owners.remove(handle);
    reg.handles.remove(owner);
  });
  return HWND(handle);
}

QObject* qvHandleOwner(HWND handle) {
  Registry& r = registry();
  QMutexLocker lock(&r.mutex);
  return r.owners.value(HandleValue(handle)).data();
}

qintptr SendMessage(HWND handle, quint32 msg, qintptr wParam, qintptr lParam) {
  QObject* owner = qvHandleOwner(handle);
  if (!owner) return 0;
  TqvMessageEvent event(msg, wParam, lParam);
  QCoreApplication::sendEvent(owner, &event);
  return event.Result;
}

bool PostMessage(HWND handle, quint32 msg, qintptr wParam, qintptr lParam) {
  QObject* owner = qvHandleOwner(handle);
  if (!owner) return false;
  // The event queue takes ownership of a posted event and deletes it, so it must come from the
  // heap; a sent one can live on the stack.
  QCoreApplication::postEvent(owner, new TqvMessageEvent(msg, wParam, lParam));
  return true;
}

qintptr SendCopyDataMessage(HWND handle, HWND sender, qintptr type, const QByteArray& data) {
  QObject* owner = qvHandleOwner(handle);
  if (!owner) return 0;
  TqvMessageEvent event(qvMsg::CopyData, type, qintptr(HandleValue(sender)));
  event.CopyData = data;
  QCoreApplication::sendEvent(owner, &event);
  return event.Result;
}
