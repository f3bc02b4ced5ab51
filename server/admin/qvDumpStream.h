#pragma once
// Reads an SQL dump in one pass as it streams to the client tool of a restore: it refuses what a
// backup of one account set never holds, and leaves the DEFINER= clauses out.
//
// Refused: statements that create, drop or switch to a database (CREATE/DROP DATABASE, USE,
// CONNECT, the client's \u and \r), XA transactions, password changes (SET PASSWORD, PASSWORD in
// any item of a SET list, ALTER USER), and what the dump tool never writes and would hide the rest
// of the text from this reading: dynamic statements (EXECUTE IMMEDIATE, PREPARE), a client character
// set whose characters may end in a backslash byte (qvDumpSetStatement.h; the client's charset
// command and \C), and a SQL mode that changes quoting (ANSI_QUOTES, NO_BACKSLASH_ESCAPES) other
// than for the CREATE statement that follows it and the DROP … IF EXISTS of a routine or trigger
// before that, as the dump tool writes them for a routine made in that mode (the text is then read
// in that mode), and a SET this reading would trust in an executable comment of a version after
// 10.0 (a server older than that version skips it). Every ASCII control character separates words as a blank does. This is the early,
// friendly refusal; the restore's own account and its checks after the load remain the barrier.
//
// The text is read as the client splits it into statements: "--" where the client holds nothing
// of a statement yet is a comment whatever follows (the client drops the line), its \g, \G and \c
// end a statement, its \d sets the delimiter as DELIMITER does, and what the client and the server
// would read apart is refused: "--" followed by a control character the client does not take for a
// blank (a comment to the server only), a delimiter it would read otherwise (quoted, with a
// backslash, longer than its 15 characters, more text on the command's line), its commands whose
// argument takes text up to the delimiter (help, pager), and its edit command.
//
// DEFINER clauses go so that triggers, routines and views belong to the set's own account instead
// of naming one (often the administrator) that the restore must not act as. Only code is touched:
// quoted strings, quoted names and plain comments pass unchanged (the bodies of "/*!" and "/*M!"
// comments are code to the server and are read as code).
//
// The text comes in pieces of any size; a decision that needs text beyond a piece waits for the
// next one, so only the undecided end of a piece is held back. Text is passed on only once it has
// been read: nothing of a refused statement reaches the client.
#include "qvDumpSetStatement.h"

#include <QByteArray>
#include <QString>

class TqvDumpStream {
public:
  enum class Refusal { None, OtherDatabase, AccountOrXa, Disguise };

  // The next piece of the text; answers what may go on to the client so far (nothing once refused).
  QByteArray feed(const QByteArray& piece);
  // The end of the text: answers what was held back.
  QByteArray finish();

  Refusal refusal() const { return m_refusal; }
  bool refused() const { return m_refusal != Refusal::None; }
  // The start of the refused statement.
  QString offending() const { return m_offending; }

  // A whole text at once: the text with its DEFINER clauses left out (up to a refusal).
  static QByteArray filter(const QByteArray& text);

private:
  enum class Mode { Code, Single, Double, Backtick, LineComment, BlockComment };
  struct Cursor;  // where run() stands in m_pending, and what it has passed on
  // Works through m_pending, each stretch of it by the reader of the mode it is in; at the end of
  // the text (`last`) nothing is held back.
  QByteArray run(bool last);
  // The readers read on from the cursor; one that answers false has ended the run: the rest of
  // the text is held back for the next piece (hold) or the text is refused (refuse). They are
  // parts of run()'s loop over every byte of a restore and are kept in it (a member function of
  // this position-independent code would otherwise stay a call, one for every word and value).
  bool hold(Cursor& at, qsizetype from);
  bool refuse(Cursor& at, qsizetype from, Refusal why);
  [[gnu::always_inline]] inline void readString(Cursor& at);         // Single, Double: '…' or "…"
  [[gnu::always_inline]] inline void readQuotedName(Cursor& at);     // Backtick: `…`
  [[gnu::always_inline]] inline void readLineComment(Cursor& at);    // "#" or "-- " to the line's end
  [[gnu::always_inline]] inline bool readBlockComment(Cursor& at);   // a plain "/*…*/"
  // Code: a run that decides nothing, a word, a sign or the client's delimiter.
  [[gnu::always_inline]] inline bool readCode(Cursor& at);
  [[gnu::always_inline]] inline void skipInertCode(Cursor& at) const;
  // At a statement's start: a blank or a plain comment, after which it is still at its start, or
  // its leading words, which end the start and leave the character at the cursor to be read.
  [[gnu::always_inline]] inline bool readStatementStart(Cursor& at, char c);
  bool readStatementWords(Cursor& at, char c);    // once a statement, after its blanks and comments
  bool readSetStatement(Cursor& at, bool inBody);  // read whole, from its start
  bool readClientCommand(Cursor& at);              // "\\" and the letter after it
  [[gnu::always_inline]] inline bool readWord(Cursor& at, char c);  // refused words, DEFINER clauses
  [[gnu::always_inline]] inline bool readSign(Cursor& at, char c);  // what opens, ends or runs outside words

  Mode m_mode = Mode::Code;
  bool m_escaped = false;         // the previous character was a backslash inside a string
  bool m_statementStart = true;   // nothing but blanks and plain comments since the last statement
                                  // (or the line's start)
  bool m_bufferEmpty = true;      // the client holds nothing of a statement yet (it sent or cleared
                                  // the last one, only its blanks and comments came since)
  char m_previous = '\n';         // the character before the pending text (word boundaries)
  QByteArray m_delimiter = ";";   // the client's statement delimiter (DELIMITER)
  QByteArray m_pending;
  TqvDumpSession m_session;       // quoting and saved variables the text has set so far
  bool m_inSet = false;           // in a SET statement already read whole
  bool m_inCreate = false;        // in a CREATE statement that follows a change of quoting
  bool m_routineDropAllowed = false;  // the quoting changed: the dump tool's DROP of a routine may come
  Refusal m_refusal = Refusal::None;
  QString m_offending;
};
