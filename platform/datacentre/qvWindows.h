#pragma once
// Window handles and window messages. Module windows talk to the shell through 32-bit handles:
// a sent message is delivered at once and answers a result, a posted one is queued on the event
// loop and delivered after the sender's handler returned; copy-data carries a type and a byte
// string. Any QObject can own a handle; it receives TqvMessageEvent through its event().
#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QtGlobal>

// A window handle; 0 is no window. A distinct type, so that a handle never passes for a number.
enum class HWND : quint32 {};
constexpr HWND NullHWND = HWND(0);
inline quint32 HandleValue(HWND h) { return quint32(h); }

// Message numbers of the window messages the modules send the shell.
namespace qvMsg {
constexpr quint32 CloseWindow = 1035;    // posted: close me (type, 0)
constexpr quint32 EditRecord = 1036;     // sent: edit a record (type, id)
constexpr quint32 OpenList = 1037;       // sent: open the list of a type (type, 0)
constexpr quint32 CoverClient = 1039;    // sent: an auxiliary window covers the client area
constexpr quint32 DisplayRecord = 1040;  // sent: show a record read-only (type, id)
constexpr quint32 NewRecord = 1041;      // sent: new record of a type (type, 0)
constexpr quint32 PeriodChanged = 1059;  // posted: the accounting period changed
constexpr quint32 CopyData = 0x004A;     // WM_COPYDATA
}  // namespace qvMsg

class TqvMessageEvent : public QEvent {
public:
  static QEvent::Type eventType();

  TqvMessageEvent(quint32 msg, qintptr wParam, qintptr lParam)
      : QEvent(eventType()), Msg(msg), WParam(wParam), LParam(lParam) {}

  quint32 Msg;
  qintptr WParam;
  qintptr LParam;
  // For copy-data messages: the data carried (WParam holds the type).
  QByteArray CopyData;
  // Set by the receiver of a sent message; answered to the sender.
  qintptr Result = 0;
};

// Gives the object a handle (the same one on every call) and forgets it when the object dies.
HWND qvWindowHandle(QObject* owner);
// The object that owns the handle, or nullptr.
QObject* qvHandleOwner(HWND handle);
template <class T>
T* qvHandleOwnerAs(HWND handle) {
  return qobject_cast<T*>(qvHandleOwner(handle));
}

// Delivers at once; answers the receiver's Result, 0 when the handle has no owner.
qintptr SendMessage(HWND handle, quint32 msg, qintptr wParam, qintptr lParam);
// Queues on the event loop; answers false when the handle has no owner.
bool PostMessage(HWND handle, quint32 msg, qintptr wParam, qintptr lParam);
// Sends a copy-data message: type in WParam, the bytes as given (the caller adds any zero).
qintptr SendCopyDataMessage(HWND handle, HWND sender, qintptr type, const QByteArray& data);
