#include "qvCodeRangeLink.h"

#include <QLineEdit>

TqvCodeRangeLink::TqvCodeRangeLink(QLineEdit* from, QLineEdit* to) : QObject(to), m_from(from), m_to(to) {
  setObjectName(QStringLiteral("CodeRangeLink"));
  m_fromOwn = !from->text().trimmed().isEmpty();
  m_toOwn = !to->text().trimmed().isEmpty();
  connect(from, &QLineEdit::textChanged, this, [this] { changed(m_from, m_to, m_fromOwn, m_toOwn); });
  connect(to, &QLineEdit::textChanged, this, [this] { changed(m_to, m_from, m_toOwn, m_fromOwn); });
}

void TqvCodeRangeLink::changed(QLineEdit* edited, QLineEdit* other, bool& editedOwn, bool otherOwn) {
  if (m_following) return;
  editedOwn = !edited->text().trimmed().isEmpty();
  if (otherOwn) return;
  m_following = true;
  other->setText(edited->text());
  m_following = false;
}

bool TqvCodeRangeLink::InOrder() const {
  const QString from = m_from->text().trimmed();
  const QString to = m_to->text().trimmed();
  return from.isEmpty() || to.isEmpty() || QString::compare(from, to, Qt::CaseInsensitive) <= 0;
}
