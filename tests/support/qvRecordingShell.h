#pragma once
// Stands in for the client shell in tests: a main window handle that records every window
// message and copy-data command it receives, and a client area (SheelHandle) for module windows.
#include "qvWindows.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

struct TqvRecordedMessage {
  quint32 msg = 0;
  qintptr wParam = 0;
  qintptr lParam = 0;
  QByteArray copyData;       // copy-data messages only
  int sequence = 0;          // order of arrival
};

class TqvRecordingShell : public QWidget {
  Q_OBJECT
public:
  TqvRecordingShell();

  HWND MainHandle();    // receives the module windows' requests
  HWND SheelHandle();   // the area module windows are created in
  QWidget* ClientArea() const { return m_area; }

  const QList<TqvRecordedMessage>& Messages() const { return m_messages; }
  QList<TqvRecordedMessage> MessagesOf(quint32 msg) const;
  void Clear() { m_messages.clear(); }
  // What sent messages answer.
  void SetResult(qintptr result) { m_result = result; }

protected:
  bool event(QEvent* e) override;

private:
  QWidget* m_area;
  QList<TqvRecordedMessage> m_messages;
  qintptr m_result = 1;
  int m_sequence = 0;
};
