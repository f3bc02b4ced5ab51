#pragma once
// Answers the message dialogs of a test instead of a person and records every dialog shown.
// While one exists, MessageDlg never opens a window: it takes the next queued answer, or, with
// none queued, the dialog's default button.
#include "qvMessageDlg.h"

#include <QList>
#include <QQueue>
#include <QStringList>

class TqvDialogScript {
public:
  TqvDialogScript();
  ~TqvDialogScript();
  TqvDialogScript(const TqvDialogScript&) = delete;
  TqvDialogScript& operator=(const TqvDialogScript&) = delete;

  // Queues the modal result (mrYes, mrNo, mrOk, ...) for the next dialog.
  TqvDialogScript& Answer(int modalResult);

  const QList<TqvDialogRequest>& Shown() const { return m_shown; }
  QStringList Texts() const;
  QString LastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
  int Count() const { return int(m_shown.size()); }
  int PendingAnswers() const { return int(m_answers.size()); }
  void Clear() { m_shown.clear(); m_answers.clear(); }

private:
  QQueue<int> m_answers;
  QList<TqvDialogRequest> m_shown;
};
