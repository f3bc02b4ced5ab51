#pragma once
// The SET statements of a dump, read whole by the dump stream: they may change how the rest of the
// text is read (the client's character set, the quoting of the SQL mode) or a password.
//
// What the dump tool writes passes: a utf8/latin1 client character set, saved first in a user
// variable and restored from it, and around each routine, trigger or event the SQL mode it was
// made in, saved and restored the same way. Refused are a password in any item of the list, a
// client character set whose characters may end in a backslash byte (GBK, Big5, SJIS …: any set
// not known to be safe, or a variable that may hold one), a SQL mode that is not a plain text or a
// saved one, and modes that change the language altogether (ORACLE, MSSQL …).
#include <QByteArray>
#include <QHash>
#include <QSet>

// What the text read so far has set in the session that loads it.
struct TqvDumpSession {
  bool ansiQuotes = false;          // "…" quotes a name: no backslash escapes inside
  bool noBackslashEscapes = false;  // a backslash in a string is a plain character
  // User variables holding the SQL mode as it was (@saved_sql_mode = @@sql_mode).
  QHash<QByteArray, QPair<bool, bool>> savedModes;
  // User variables holding the client character set as it was (@saved_cs_client = …).
  QSet<QByteArray> savedCharsets;
  // A user variable was set or read elsewhere: it may hold anything now.
  void forget(const QByteArray& variable);
  // Keeps only the saved variables that `after` holds alike; false when its quoting differs.
  bool keepOnlyWhatStays(const TqvDumpSession& after);
  bool quotingChanged() const { return ansiQuotes || noBackslashEscapes; }
  bool operator==(const TqvDumpSession&) const = default;
};

enum class TqvSetVerdict { Fine, Password, Disguise };

// Reads one SET statement (`text`, from the word SET to its end, without the delimiter) and
// applies what it sets to `session`.
TqvSetVerdict qvReadSetStatement(const QByteArray& text, TqvDumpSession& session);
