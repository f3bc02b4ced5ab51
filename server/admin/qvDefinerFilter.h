#pragma once
// Leaves the DEFINER= clauses out of an SQL dump as it streams past, so that a backup restores
// as the set's own account: its triggers, routines and views then belong to that account instead
// of naming one (often the administrator) that the restore must not act as.
//
// The text comes in pieces of any size; a clause split between two pieces is still found. Only
// code is touched: quoted strings, quoted names and plain comments pass unchanged (the bodies of
// "/*!" comments are code to the server and are filtered).
#include <QByteArray>

class TqvDefinerFilter {
public:
  // The next piece of the text; answers what can be passed on so far.
  QByteArray feed(const QByteArray& piece);
  // The end of the text: answers what was held back.
  QByteArray finish();

  // Filters a whole text at once.
  static QByteArray filter(const QByteArray& text);

private:
  enum class Mode { Code, Single, Double, Backtick, LineComment, BlockComment };
  // Works through m_pending; at the end of the text (`last`) nothing is held back.
  QByteArray run(bool last);

  Mode m_mode = Mode::Code;
  bool m_escaped = false;   // the previous character was a backslash inside a string
  char m_previous = '\n';   // the character before the pending text (word boundaries)
  QByteArray m_pending;
};
