/*
 * Text changes in either editor update that bound's own flag and are copied to the other bound
 * while it is not own; the event filter reads the same flags when focus arrives.
 */
#include "qvCodeRangeLink.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

TqvCodeRangeLink::TqvCodeRangeLink(QLineEdit* from, QLineEdit* to) : QObject(to), m_from(from), m_to(to) {
  setObjectName(QStringLiteral("CodeRangeLink"));
  // Text already present at construction counts as the user's own, so it is not overwritten.
  m_fromOwn = !from->text().trimmed().isEmpty();
  m_toOwn = !to->text().trimmed().isEmpty();
  connect(from, &QLineEdit::textChanged, this, [this] { changed(m_from, m_to, m_fromOwn, m_toOwn); });
  connect(to, &QLineEdit::textChanged, this, [this] { changed(m_to, m_from, m_toOwn, m_fromOwn); });
  from->installEventFilter(this);
  to->installEventFilter(this);
}

bool TqvCodeRangeLink::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    const bool following = (watched == m_from && !m_fromOwn) || (watched == m_to && !m_toOwn);
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // After the event: a click places the cursor once the focus has arrived.
    if (following && edit && !edit->text().isEmpty())
      QTimer::singleShot(0, edit, [edit = QPointer<QLineEdit>(edit)] {
        if (edit) edit->selectAll();
      });
  }
  return QObject::eventFilter(watched, event);
}

void TqvCodeRangeLink::changed(QLineEdit* edited, QLineEdit* other, bool& editedOwn, bool otherOwn) {
  // setText emits textChanged at once; without this return the copy would count as own, and typing
  // 1001 would leave just 1 in the other bound.
  if (m_following) return;
  editedOwn = !edited->text().trimmed().isEmpty();
  // Clearing one bound while the other is own leaves it blank until the other next changes.
  if (otherOwn) return;
  m_following = true;
  other->setText(edited->text());
  m_following = false;
}

bool TqvCodeRangeLink::InOrder() const {
  const QString from = m_from->text().trimmed();
  const QString to = m_to->text().trimmed();
  // Text order puts 1001 before 101; a blank bound passes.
  return from.isEmpty() || to.isEmpty() || QString::compare(from, to, Qt::CaseInsensitive) <= 0;
}
