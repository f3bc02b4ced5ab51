/*
 * Acts as the main window that module windows send to: each window message arrives as a Qt event,
 * is copied into a list and is answered with a preset result.
 */
#include "qvRecordingShell.h"

#include <QVBoxLayout>

TqvRecordingShell::TqvRecordingShell() : m_area(new QWidget(this)) {
  setObjectName(QStringLiteral("RecordingShell"));
  m_area->setObjectName(QStringLiteral("ClientArea"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_area);
  resize(1024, 700);
}

HWND TqvRecordingShell::MainHandle() { return qvWindowHandle(this); }
HWND TqvRecordingShell::SheelHandle() { return qvWindowHandle(m_area); }

QList<TqvRecordedMessage> TqvRecordingShell::MessagesOf(quint32 msg) const {
  QList<TqvRecordedMessage> result;
  for (const TqvRecordedMessage& m : m_messages)
    if (m.msg == msg) result << m;
  return result;
}

bool TqvRecordingShell::event(QEvent* e) {
  // Other events keep their normal QWidget handling; messages end here and do not reach the base
  // class.
  if (e->type() != TqvMessageEvent::eventType()) return QWidget::event(e);
  auto* message = static_cast<TqvMessageEvent*>(e);
  TqvRecordedMessage record;
  record.msg = message->Msg;
  record.wParam = message->WParam;
  record.lParam = message->LParam;
  record.copyData = message->CopyData;
  // Numbers start at 1 and go on after Clear, so records taken before and after it still compare
  // in order.
  record.sequence = ++m_sequence;
  m_messages << record;
  message->Result = m_result;
  return true;
}
