#include "qvMySqlTool.h"

#include "qvPrivateFolder.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTimer>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace {

// A value of an option file: quoted, with the characters that the option-file reader treats
// specially escaped.
QByteArray optionValue(const QString& value) {
  QByteArray out = "\"";
  for (const char c : value.toUtf8()) {
    if (c == '\\') out += "\\\\";
    else if (c == '"') out += "\\\"";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  out += '"';
  return out;
}

// Of the tool's error output only its first and last bytes are kept (qvToolErrorSummary).
constexpr int kErrorHeadBytes = 4 * 1024;
constexpr int kErrorTailBytes = 16 * 1024;
// Lines of the error and of the echoed statement that a summary keeps, and their length.
constexpr int kErrorLines = 5;
constexpr int kErrorLineChars = 300;
constexpr int kStatementChars = 120;
// The filtered input goes to the tool in pieces, never more than this waiting in the pipe's buffer.
constexpr qint64 kFeedPiece = 256 * 1024;

QString cut(const QString& line, int chars) {
  return line.size() > chars ? line.left(chars) + QStringLiteral("…") : line;
}

bool isEchoDelimiter(const QString& line) {
  const QString t = line.trimmed();
  return t.size() >= 10 && t.count(QLatin1Char('-')) == t.size();
}

}  // namespace

QString qvToolErrorSummary(const QByteArray& head, const QByteArray& tail, bool whole, QString* reason) {
  const QStringList tailLines = QString::fromUtf8(whole ? head : tail).split(QLatin1Char('\n'));
  // The error follows the last echo of a statement; without an echo the last lines are the error.
  qsizetype from = 0;
  for (qsizetype i = tailLines.size() - 1; i >= 0; --i)
    if (isEchoDelimiter(tailLines.at(i))) {
      from = i + 1;
      break;
    }
  QStringList error;
  for (qsizetype i = from; i < tailLines.size(); ++i)
    if (!tailLines.at(i).trimmed().isEmpty()) error << cut(tailLines.at(i).trimmed(), kErrorLineChars);
  error = error.mid(qMax<qsizetype>(0, error.size() - kErrorLines));
  if (reason) *reason = error.join(QLatin1Char('\n'));
  const QString errorText = error.join(QStringLiteral(" | "));  // one line of the log
  // The statement's first line, from the start of the output.
  const QStringList headLines = QString::fromUtf8(head).split(QLatin1Char('\n'));
  for (qsizetype i = 0; i + 1 < headLines.size(); ++i)
    if (isEchoDelimiter(headLines.at(i)) && !isEchoDelimiter(headLines.at(i + 1)))
      return errorText + QStringLiteral(" | statement: ") + cut(headLines.at(i + 1).trimmed(), kStatementChars);
  return errorText;
}

QString qvToolFileFolder() {
  const QString folder = qvProgramPath(QStringLiteral("tmp"));
  qvMakePrivateFolder(folder);
  ::chmod(QFile::encodeName(folder).constData(), 0700);  // also when it was there before
  return folder;
}

void qvClearToolFiles() {
  QDir folder(qvToolFileFolder());
  for (const QString& name : folder.entryList({QStringLiteral("qvtool-*.cnf")}, QDir::Files | QDir::Hidden | QDir::System))
    folder.remove(name);
}

TqvMySqlTool::TqvMySqlTool(TqvMySqlToolKind kind, const TqvMySqlAccount& account, QObject* parent)
    : QObject(parent), m_kind(kind), m_account(account) {}

TqvMySqlTool::~TqvMySqlTool() {
  if (isRunning()) kill();
  m_options.reset();
}

QString TqvMySqlTool::programFor(TqvMySqlToolKind kind, const QString& programFolder) {
  const QString own = kind == TqvMySqlToolKind::Client ? QStringLiteral("qvmysql") : QStringLiteral("qvmysqldump");
  const QFileInfo local(QDir(programFolder).filePath(own));
  if (local.isFile() && local.isExecutable()) return local.absoluteFilePath();
  return kind == TqvMySqlToolKind::Client ? QStringLiteral("mariadb") : QStringLiteral("mysqldump");
}

bool TqvMySqlTool::writeOptionFile() {
  m_options = std::make_unique<QTemporaryFile>(QDir(qvToolFileFolder()).filePath(QStringLiteral("qvtool-XXXXXX.cnf")));
  if (!m_options->open()) return false;
  // Readable and writable by this user only, before anything secret is written into it.
  if (!m_options->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return false;
  QByteArray text = "[client]\n";
  text += "host=" + optionValue(m_account.host) + "\n";
  text += "port=" + QByteArray::number(m_account.port) + "\n";
  text += "user=" + optionValue(m_account.user) + "\n";
  text += "password=" + optionValue(m_account.password) + "\n";
  text += "default-character-set=utf8mb4\n";
  if (m_options->write(text) != text.size() || !m_options->flush()) return false;
  m_options->close();
  return true;
}

bool TqvMySqlTool::openOutputFile() {
  // Owner-only from its first byte: a dump holds all of a set's data.
  const QByteArray path = QFile::encodeName(m_output);
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool ok = ::fchmod(fd, 0600) == 0;
  ::close(fd);
  return ok;
}

void TqvMySqlTool::feedInput() {
  if (!m_feed || !m_process) return;
  while (m_process->bytesToWrite() < kFeedPiece) {
    const QByteArray piece = m_feed->read(kFeedPiece);
    if (m_feed->error() != QFileDevice::NoError) {
      stopFeeding(QStringLiteral("cannot read ") + m_input);
      return;
    }
    const bool end = piece.isEmpty();
    const QByteArray passed = end ? m_stream->finish() : m_stream->feed(piece);
    if (m_stream->refused()) {
      stopFeeding(QStringLiteral("refused at: ") + m_stream->offending());
      return;
    }
    m_process->write(passed);
    if (end) {
      m_feed.reset();
      m_process->closeWriteChannel();
      return;
    }
  }
}

void TqvMySqlTool::stopFeeding(const QString& why) {
  // What the tool got so far must never count as a whole load: it is stopped at once.
  m_feedError = why;
  m_feed.reset();
  m_process->kill();
}

namespace {
// An argument as a shell would need it written.
QString shellQuoted(const QString& arg) {
  static const QRegularExpression plain(QStringLiteral("^[\\w@%+=:,./-]+$"),
                                        QRegularExpression::UseUnicodePropertiesOption);
  if (!arg.isEmpty() && plain.match(arg).hasMatch()) return arg;
  QString quoted = arg;
  quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
}  // namespace

QString TqvMySqlTool::commandLine() const {
  QStringList words{shellQuoted(m_program.isEmpty() ? programFor(m_kind) : m_program)};
  if (m_options) words << shellQuoted(QStringLiteral("--defaults-extra-file=") + m_options->fileName());
  for (const QString& arg : m_args) words << shellQuoted(arg);
  if (!m_input.isEmpty()) words << QStringLiteral("<") << shellQuoted(m_input);
  if (!m_output.isEmpty()) words << QStringLiteral(">") << shellQuoted(m_output);
  return words.join(QLatin1Char(' '));
}

bool TqvMySqlTool::start(int timeoutMs) {
  const bool started = startRun(timeoutMs);
  // A run that never reached the process still ends for whoever watches it.
  if (!started && !m_endReported && m_watch.finished) {
    m_endReported = true;
    m_watch.finished(m_result);
  }
  return started;
}

bool TqvMySqlTool::startRun(int timeoutMs) {
  if (!m_running) m_endReported = false;
  m_result = TqvToolResult();
  m_errorHead.clear();
  m_errorTail.clear();
  m_errorBytes = 0;
  m_timedOut = false;
  if (m_running) {
    m_result.errorText = QStringLiteral("the tool is already running");
    return false;
  }
  if (!writeOptionFile()) {
    m_options.reset();
    m_result.errorText = QStringLiteral("cannot write the option file");
    return false;
  }
  if (!m_output.isEmpty() && !openOutputFile()) {
    m_options.reset();
    m_result.errorText = QStringLiteral("cannot write ") + m_output;
    return false;
  }
  m_feed.reset();
  m_stream.reset();
  m_feedError.clear();
  if (!m_input.isEmpty() && m_throughStream) {
    m_feed = std::make_unique<QFile>(m_input);
    if (!m_feed->open(QIODevice::ReadOnly)) {
      m_feed.reset();
      m_options.reset();
      m_result.errorText = QStringLiteral("cannot read ") + m_input;
      return false;
    }
    m_stream = std::make_unique<TqvDumpStream>();
  }
  delete m_process;
  m_process = new QProcess(this);
  // The tool ends with this process, also when it is killed (the signal follows the thread that
  // starts the tool: the main thread, which lives as long as the process).
  m_process->setChildProcessModifier([parent = ::getpid(), fed = bool(m_feed)] {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);  // the parent died before the signal was set
    // A fed load's pipe holds a megabyte (the system's usual most), not 64 KB: the tool and this
    // process then wait for each other far less often. Where the system refuses, the pipe stays.
    if (fed) ::fcntl(STDIN_FILENO, F_SETPIPE_SZ, 1024 * 1024);
  });
  if (!m_input.isEmpty() && !m_feed) m_process->setStandardInputFile(m_input);
  if (!m_output.isEmpty()) m_process->setStandardOutputFile(m_output, QIODevice::Truncate);
  if (m_feed) connect(m_process, &QProcess::bytesWritten, this, &TqvMySqlTool::feedInput);
  connect(m_process, &QProcess::readyReadStandardError, this, [this] {
    const QByteArray chunk = m_process->readAllStandardError();
    keepErrors(chunk);
    if (m_watch.output) m_watch.output(chunk);
  });
  if (m_output.isEmpty() && m_watch.output)
    connect(m_process, &QProcess::readyReadStandardOutput, this, [this] { m_watch.output(m_process->readAllStandardOutput()); });
  connect(m_process, &QProcess::finished, this, &TqvMySqlTool::onFinished);
  connect(m_process, &QProcess::errorOccurred, this, &TqvMySqlTool::onErrorOccurred);

  // The option file must come first: the tools read extra option files only from there.
  QStringList args{QStringLiteral("--defaults-extra-file=") + m_options->fileName()};
  args << m_args;
  const QString program = m_program.isEmpty() ? programFor(m_kind) : m_program;
  m_running = true;
  if (m_watch.started) m_watch.started(commandLine());
  m_process->start(program, args, m_feed ? QIODevice::ReadWrite : QIODevice::ReadOnly);
  if (!m_process->waitForStarted(30000)) {
    if (m_running) {
      m_result.errorText = m_process->errorString();
      finish();
    }
    return false;
  }
  if (timeoutMs > 0) {
    delete m_timer;
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { kill(true); });
    m_timer->start(timeoutMs);
  }
  feedInput();
  return true;
}

bool TqvMySqlTool::isRunning() const { return m_running; }

qint64 TqvMySqlTool::processId() const { return m_process ? m_process->processId() : 0; }

QString TqvMySqlTool::optionFilePath() const { return m_options ? m_options->fileName() : QString(); }

void TqvMySqlTool::onErrorOccurred(QProcess::ProcessError error) {
  if (error == QProcess::FailedToStart && m_running) {
    m_result.started = false;
    m_result.errorText = m_process->errorString();
    finish();
  }
}

void TqvMySqlTool::onFinished(int exitCode, QProcess::ExitStatus status) {
  if (!m_running) return;
  m_result.started = true;
  m_result.exitCode = exitCode;
  m_result.crashed = status == QProcess::CrashExit && !m_timedOut;
  m_result.timedOut = m_timedOut;
  const QByteArray lastErrors = m_process->readAllStandardError();
  keepErrors(lastErrors);
  if (m_watch.output) {
    if (m_output.isEmpty()) m_watch.output(m_process->readAllStandardOutput());
    m_watch.output(lastErrors);
  }
  QString reason;
  const QString errors =
      qvToolErrorSummary(m_errorHead, m_errorTail, m_errorBytes <= m_errorHead.size(), &reason).trimmed();
  if (m_stream && m_stream->refused()) {
    m_result.refusal = m_stream->refusal();
    m_result.offending = m_stream->offending();
  }
  if (m_result.timedOut) {
    m_result.errorText = QStringLiteral("time limit reached, the tool was stopped");
  } else if (!m_feedError.isEmpty()) {
    m_result.errorText = m_feedError;
  } else if (!errors.isEmpty()) {
    m_result.errorText = errors;
    m_result.reason = reason;
  } else if (exitCode != 0 || m_result.crashed) {
    m_result.errorText = QStringLiteral("exit code %1").arg(exitCode);
  }
  finish();
}

void TqvMySqlTool::keepErrors(const QByteArray& chunk) {
  m_errorBytes += chunk.size();
  if (m_errorHead.size() < kErrorHeadBytes) m_errorHead += chunk.left(kErrorHeadBytes - m_errorHead.size());
  m_errorTail += chunk;
  if (m_errorTail.size() > kErrorTailBytes) m_errorTail = m_errorTail.right(kErrorTailBytes);
}

void TqvMySqlTool::finish() {
  m_running = false;
  m_feed.reset();
  if (m_timer) m_timer->stop();
  m_options.reset();  // removes the option file
  if (m_watch.finished && !m_endReported) {
    m_endReported = true;
    m_watch.finished(m_result);
  }
  emit finished();
}

void TqvMySqlTool::kill(bool asTimeout) {
  if (!m_running || !m_process) return;
  m_timedOut = asTimeout;
  m_process->kill();
  if (!m_process->waitForFinished(10000) && m_running) {
    m_result.started = true;
    m_result.timedOut = asTimeout;
    m_result.errorText = QStringLiteral("the tool could not be stopped");
    finish();
  }
}

TqvToolResult TqvMySqlTool::waitForFinished() {
  if (m_running) {
    QEventLoop loop;
    connect(this, &TqvMySqlTool::finished, &loop, &QEventLoop::quit);
    if (m_running) loop.exec();
  }
  return m_result;
}

TqvToolResult TqvMySqlTool::run(TqvMySqlToolKind kind, const TqvMySqlAccount& account, const QString& program,
                                const QStringList& args, const QString& inputFile, const QString& outputFile,
                                int timeoutMs, const TqvToolWatch& watch) {
  TqvMySqlTool tool(kind, account);
  tool.setWatch(watch);
  tool.setProgram(program);
  tool.setArguments(args);
  tool.setInputFile(inputFile);
  tool.setOutputFile(outputFile);
  if (!tool.start(timeoutMs)) return tool.result();
  return tool.waitForFinished();
}
