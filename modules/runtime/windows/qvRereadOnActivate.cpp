#include "windows/qvRereadOnActivate.h"

#include "qvExceptionGuard.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

TqvRereadOnActivate::TqvRereadOnActivate(QWidget* window, std::function<void()> reread)
    : QObject(window), m_window(window), m_reread(std::move(reread)) {
  window->installEventFilter(this);
}

bool TqvRereadOnActivate::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_window) {
    // The first show reads the rows anyway; a later one (the tab chosen again) re-reads them.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
      if (m_shown) rereadLater();
      // A window first shown in an inactive window is activated next: that is no coming back.
      else m_skipActivation = !m_window->isActiveWindow();
      m_shown = true;
    } else if (event->type() == QEvent::WindowActivate && m_shown) {
      if (!m_skipActivation) rereadLater();
      m_skipActivation = false;
    }
  }
  return false;
}

void TqvRereadOnActivate::rereadLater() {
  if (m_pending) return;
  m_pending = true;
  QTimer::singleShot(0, this, [this] {
    m_pending = false;
    const QWidget* modal = QApplication::activeModalWidget();
    if ((modal && modal != m_window->window()) || !m_window->isVisible()) return;
    qvGuard([&] { m_reread(); });
  });
}
