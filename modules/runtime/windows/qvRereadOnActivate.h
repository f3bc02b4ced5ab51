#pragma once
// A list window re-reads its rows when the user comes back to it (its window activated, or its tab
// shown again), so that what another workstation or window changed meanwhile shows before the user
// acts on a stale row. The re-read runs once the events of the moment are done, and not under a
// modal dialog (a question, a record dialog, a picker): that dialog's end activates the window again.
#include <QObject>

#include <functional>

class QWidget;

class TqvRereadOnActivate : public QObject {
public:
  // Watches `window` (and is owned by it); `reread` refreshes the rows it shows.
  TqvRereadOnActivate(QWidget* window, std::function<void()> reread);

  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void rereadLater();
  QWidget* m_window;
  std::function<void()> m_reread;
  bool m_shown = false;
  bool m_skipActivation = false;
  bool m_pending = false;
};
