#include "qvTabPage.h"

#include <QChildEvent>
#include <QEvent>

QSize TqvTabHost::minimumSizeHint() const {
  QSize needed(0, 0);
  for (const QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (!child->isWindow()) needed = needed.expandedTo(child->minimumSizeHint());
  return needed;
}

bool TqvTabHost::event(QEvent* e) {
  // A window placed in the host, or leaving it, changes what the host needs; so does a layout
  // change inside one (a box shown or hidden).
  if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved) {
    auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child());
    if (child && e->type() == QEvent::ChildAdded) child->installEventFilter(this);
    updateGeometry();
  }
  return QWidget::event(e);
}

bool TqvTabHost::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Show || e->type() == QEvent::Hide) updateGeometry();
  return QWidget::eventFilter(watched, e);
}

TqvTabPage::TqvTabPage(QWidget* parent) : QScrollArea(parent), m_host(new TqvTabHost) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setWidget(m_host);
}
