#pragma once
// Driving modal windows in the tests: act on a window of a kind as soon as it shows (inside its
// modal loop), then close it when the action left it open (a dialog is rejected, another window
// closed) so that the test goes on. Call it before the code that opens the window.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

template <class T>
void WhenShown(std::function<void(T*)> act, int timeoutMs = 15000) {
  auto deadline = std::make_shared<QDeadlineTimer>(timeoutMs);
  auto poll = std::make_shared<std::function<void()>>();
  std::weak_ptr<std::function<void()>> self = poll;
  *poll = [deadline, act, self] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* window = qobject_cast<T*>(w);
      if (window && window->isVisible()) {
        act(window);
        if (window->isVisible()) {
          if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
          else
            window->close();
        }
        return;
      }
    }
    if (deadline->hasExpired()) {
      ADD_FAILURE() << "the window " << T::staticMetaObject.className() << " did not show";
      return;
    }
    if (auto next = self.lock()) QTimer::singleShot(20, [next] { (*next)(); });
  };
  // The poll lives as long as a timer holds it.
  QTimer::singleShot(0, [poll] { (*poll)(); });
}

// Runs `act` on the active modal window once it shows while `open` runs (open starts the modal
// loop); answers whether one showed. For windows the test cannot name by class (those made by the
// loaded module library) and for checking that no window shows; other windows go through
// WhenShown.
inline bool withModal(const std::function<void()>& open, const std::function<void(QWidget*)>& act) {
  bool shown = false;
  QTimer timer;
  QDeadlineTimer deadline(15000);
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
      timer.stop();
      shown = true;
      act(w);
      return;
    }
    if (deadline.hasExpired()) timer.stop();
  });
  timer.start();
  open();
  return shown;
}

// Runs `act` on the first visible window of kind T other than `besides` that shows while `open`
// runs (open starts its modal loop), and leaves it to close itself or to `act`: for a window that
// ends its own loop, such as the wait for another workstation's lock. Answers whether one showed
// (a failure when `open` still ran at the deadline without one).
template <class T>
bool WhileShown(const std::function<void()>& open, const std::function<void(T*)>& act, const QWidget* besides = nullptr,
                int timeoutMs = 15000) {
  bool shown = false;
  QTimer timer;
  QDeadlineTimer deadline(timeoutMs);
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* window = qobject_cast<T*>(w);
      if (!window || window == besides || !window->isVisible()) continue;
      timer.stop();
      shown = true;
      act(window);
      return;
    }
    if (!deadline.hasExpired()) return;
    timer.stop();
    ADD_FAILURE() << "the window " << T::staticMetaObject.className() << " did not show";
  });
  timer.start();
  open();
  return shown;
}

// Processes events until `done` answers true (or the deadline passes); answers `done`.
inline bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs = 15000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done() && !deadline.hasExpired()) {
    QApplication::processEvents();
    QThread::msleep(2);
  }
  return done();
}
