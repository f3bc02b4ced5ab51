#pragma once
// Runs the MySQL command-line client or the dump tool as a process of its own.
//
// The tool is started with an argument list (no command interpreter), reads its standard input
// from a file and writes its standard output into a file (created 0600). The account and its
// password reach it only through an option file readable by this process's user alone (mode 0600),
// given as the tool's first argument together with host and port, and removed as soon as the run
// has ended. Option files are written into the program folder's "tmp/" (owner only), which the
// server empties when it starts: a killed server leaves none behind for longer. A run that
// outlives its time limit is killed, and so is the tool when this process dies.
//
// An input file can be fed through the dump stream (qvDumpStream.h): it is then read and written
// to the tool piece by piece (never whole in memory) with every DEFINER= clause left out, and the
// first statement the stream refuses ends the run before it reaches the tool.
#include "qvAdminSettings.h"
#include "qvDumpStream.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFile;
class QTemporaryFile;
class QTimer;

enum class TqvMySqlToolKind { Client, Dump };

struct TqvToolResult {
  bool started = false;   // the process could be started at all
  bool timedOut = false;  // killed after its time limit
  bool crashed = false;   // ended by a signal
  int exitCode = -1;
  QString errorText;      // why it failed, for the log: start error or qvToolErrorSummary of the tool's output
  QString reason;         // the tool's own error lines (qvToolErrorSummary), for the operator
  // The input was refused by the dump stream (the tool was stopped): why, and where.
  TqvDumpStream::Refusal refusal = TqvDumpStream::Refusal::None;
  QString offending;
  bool ok() const { return started && !timedOut && !crashed && exitCode == 0 && refusal == TqvDumpStream::Refusal::None; }
};

// Follows a run as it goes, for an operator who watches it: the command line as a shell would show
// it (the password is in the option file, never on it), the tool's output as it comes (a dump's SQL
// goes into its file, not here), and the end. Parts left empty are not called.
struct TqvToolWatch {
  std::function<void(const QString& commandLine)> started;
  std::function<void(const QByteArray& output)> output;
  std::function<void(const TqvToolResult& result)> finished;
};

// What the tools' error output says, made short. The client echoes a failing statement between
// lines of dashes before its "ERROR … at line N: …" (a dump's INSERT is megabytes long): `head` and
// `tail` are the first and last bytes of the output (the whole of it when `whole`). `reason` gets
// the last lines after the echo, the error itself; the answer, one line for the log, adds the
// first line of the echoed statement.
QString qvToolErrorSummary(const QByteArray& head, const QByteArray& tail, bool whole, QString* reason = nullptr);

// The folder of the tools' option files: "tmp/" in the program folder, made owner-only.
QString qvToolFileFolder();
// Removes the option files left there by a run that did not end (the server calls it at start).
void qvClearToolFiles();

class TqvMySqlTool : public QObject {
  Q_OBJECT
public:
  TqvMySqlTool(TqvMySqlToolKind kind, const TqvMySqlAccount& account, QObject* parent = nullptr);
  ~TqvMySqlTool() override;

  // The program that runs: "qvmysql" / "qvmysqldump" when present in `programFolder` (by default
  // the folder of the running program, never QUORVEL_HOME), else the system's "mariadb" /
  // "mysqldump".
  static QString programFor(TqvMySqlToolKind kind, const QString& programFolder = qvExecutableFolder());

  void setProgram(const QString& program) { m_program = program; }  // overrides programFor
  void setArguments(const QStringList& args) { m_args = args; }      // after the option file
  // The tool's standard input; with `throughDumpStream` fed through the dump stream.
  void setInputFile(const QString& path, bool throughDumpStream = false) {
    m_input = path;
    m_throughStream = throughDumpStream;
  }
  void setOutputFile(const QString& path) { m_output = path; }
  void setWatch(const TqvToolWatch& watch) { m_watch = watch; }
  // The command line of the run, as TqvToolWatch::started gets it.
  QString commandLine() const;

  // Starts the run; false when the option file cannot be written or the program cannot start
  // (result() then says why). timeoutMs <= 0 means no limit.
  bool start(int timeoutMs);
  bool isRunning() const;
  qint64 processId() const;
  QString optionFilePath() const;  // empty once the run has ended
  // Waits for the end of the run while the thread's events go on being processed.
  TqvToolResult waitForFinished();
  TqvToolResult result() const { return m_result; }
  // Ends a run at once (the result counts as timed out when `asTimeout`).
  void kill(bool asTimeout = false);

  // Starts and waits in one call.
  static TqvToolResult run(TqvMySqlToolKind kind, const TqvMySqlAccount& account, const QString& program,
                           const QStringList& args, const QString& inputFile, const QString& outputFile,
                           int timeoutMs, const TqvToolWatch& watch = {});

signals:
  void finished();

private:
  void onFinished(int exitCode, QProcess::ExitStatus status);
  void onErrorOccurred(QProcess::ProcessError error);
  void finish();
  bool startRun(int timeoutMs);
  bool writeOptionFile();
  bool openOutputFile();
  void feedInput();
  void stopFeeding(const QString& why);
  void keepErrors(const QByteArray& chunk);

  TqvMySqlToolKind m_kind;
  TqvMySqlAccount m_account;
  QString m_program, m_input, m_output;
  bool m_throughStream = false;
  std::unique_ptr<QFile> m_feed;
  std::unique_ptr<TqvDumpStream> m_stream;
  QString m_feedError;  // why feeding stopped (a read error)
  QStringList m_args;
  QProcess* m_process = nullptr;
  QTimer* m_timer = nullptr;
  std::unique_ptr<QTemporaryFile> m_options;
  QByteArray m_errorHead;  // the first bytes of the tool's error output
  QByteArray m_errorTail;  // its last bytes
  qint64 m_errorBytes = 0;
  TqvToolResult m_result;
  bool m_running = false;
  bool m_timedOut = false;
  TqvToolWatch m_watch;
  bool m_endReported = false;  // the watch has seen the end of this run
};
