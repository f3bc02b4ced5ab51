/*
 * Installs itself as the dialog handler, takes queued answers first in, first out, and keeps each
 * request for later checks.
 */
#include "qvDialogScript.h"

TqvDialogScript::TqvDialogScript() {
  SetDialogHandler([this](const TqvDialogRequest& request) {
    m_shown.append(request);
    if (!m_answers.isEmpty()) return m_answers.dequeue();
    return ModalResultOf(request.defaultButton);
  });
}

// The handler captures this, so it is removed before the members die.
TqvDialogScript::~TqvDialogScript() { SetDialogHandler({}); }

TqvDialogScript& TqvDialogScript::Answer(int modalResult) {
  m_answers.enqueue(modalResult);
  return *this;
}

QStringList TqvDialogScript::Texts() const {
  QStringList texts;
  for (const TqvDialogRequest& r : m_shown) texts << r.text;
  return texts;
}
