/*
 * Connects the administration tests to the MariaDB that the settings file names: the free
 * functions open a short administrator connection for one question or one clean-up and let it go
 * with their scope. The fixture builds its context first, and startAdmin() makes the
 * administration and the backups from it, so a test changes the context before that call. Names
 * handed out by newName() and rows found in the store are both dropped at the end. A second server
 * is run through scripts/mariadb, whose settings file then supplies its account.
 */
#include "qvAdminTestKit.h"

#include "qvAccountSetNames.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <stdexcept>

#include <sys/stat.h>

QString qvAdminTestData(const QString& file) {
  return QStringLiteral(QUORVEL_SOURCE_DIR "/server/admin/tests/data/") + file;
}

TqvAdminContext qvAdminTestContext(const QString& backupRoot) {
  TqvAdminContext ctx;
  ctx.settings = qvLoadAdminSettings();
  // Throws here, since a context without a server is of no use; googletest turns an exception from
  // SetUp() into a failure of that test.
  if (!ctx.settings.loaded)
    throw std::runtime_error(("no test database: " + ctx.settings.error + " (run scripts/test)").toStdString());
  ctx.hostName = ctx.settings.host;  // the name clients reach the test MariaDB under
  ctx.templatePath = qvAdminTestData(QStringLiteral("template.sql"));
  ctx.backupRoot = backupRoot;
  return ctx;
}

QString qvUniqueDataName() {
  // Years far ahead keep the tests' names apart from sets made at the real time.
  QString digits = QStringLiteral("29");
  // Digits are added as text, so zeros keep their place: "29" and ten digits make twelve, as in
  // qv_290417733058.
  for (int i = 0; i < 10; ++i) digits += QString::number(QRandomGenerator::global()->bounded(10));
  return QStringLiteral("qv_") + digits;
}

void qvDropTestSet(const QString& dataName) {
  TqvMySqlAdmin mysql;
  if (!mysql.open(qvLoadAdminSettings())) return;
  mysql.exec(QStringLiteral("drop database if exists `%1`").arg(dataName));
  // The account bears the database's name with host '%'. `if exists` in both statements lets this
  // run for a name that got one of the two, or neither.
  mysql.exec(QStringLiteral("drop user if exists '%1'@'%'").arg(dataName));
}

int qvFileMode(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  // The mask cuts off the file type: a plain file with st_mode 0100600 gives 0600.
  return int(st.st_mode & 07777);
}

QString qvDatabaseContent(const QString& dataName) {
  TqvMySqlAdmin mysql;
  if (!mysql.open(qvLoadAdminSettings(), dataName)) return QStringLiteral("<no connection>");
  QStringList out;
  QSqlQuery tables(mysql.database());
  tables.exec(QStringLiteral("show tables"));
  QStringList names;
  while (tables.next()) names << tables.value(0).toString();
  // Tables sorted here and rows by their first column make the text of a set and of its restored
  // copy comparable, whatever order they were made in.
  names.sort();
  for (const QString& table : names) {
    out << QStringLiteral("[%1]").arg(table);
    QSqlQuery rows(mysql.database());
    rows.exec(QStringLiteral("select * from `%1` order by 1").arg(table));
    while (rows.next()) {
      QStringList cells;
      for (int i = 0; i < rows.record().count(); ++i)
        cells << (rows.value(i).isNull() ? QStringLiteral("NULL") : rows.value(i).toString());
      out << cells.join(QLatin1Char('|'));
    }
  }
  return out.join(QLatin1Char('\n'));
}

TqvSecondMariaDb::TqvSecondMariaDb() {
  // Beside the test database: the server runs as the "mysql" user, which must reach its folder.
  QDir beside = QFileInfo(qvSettingsPath()).absoluteDir();
  // The process number in the folder's name keeps test programs that run at once apart.
  beside.cdUp();
  m_folder = beside.filePath(QStringLiteral("second-db-%1").arg(QCoreApplication::applicationPid()));
  // The script finds the port and names it in the settings file it writes.
  if (!script({QStringLiteral("start"), m_folder, QStringLiteral("auto"), QStringLiteral("fast")}, 120000)) return;
  m_settings = qvLoadAdminSettings(QDir(m_folder).filePath(QStringLiteral("quorvel.conf")));
  if (!m_settings.loaded) m_error = m_settings.error;
}

TqvSecondMariaDb::~TqvSecondMariaDb() {
  // Runs after a failed start too. The server has to end before the folder its files are open in
  // is removed.
  script({QStringLiteral("stop"), m_folder}, 90000);
  QDir(m_folder).removeRecursively();
}

bool TqvSecondMariaDb::script(const QStringList& args, int timeoutMs) {
  QProcess run;
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QStringLiteral(QUORVEL_SOURCE_DIR "/scripts/mariadb"), args);
  if (!run.waitForFinished(timeoutMs)) {
    run.kill();
    // kill() returns at once; this wait collects the process before `run` is destroyed.
    run.waitForFinished();
    m_error = QStringLiteral("scripts/mariadb %1 did not end in time").arg(args.value(0));
    return false;
  }
  if (run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0) return true;
  m_error = QString::fromUtf8(run.readAll());
  return false;
}

void TqvAdminFixture::SetUp() { ctx = qvAdminTestContext(root.path()); }

void TqvAdminFixture::TearDown() {
  // The backups were built on *admin, so they go first.
  backup.reset();
  admin.reset();
  for (const TqvServerListRow& row : store.allServers())
    if (row.DataName != kqvWorkDataName) qvDropTestSet(row.DataName);
  for (const QString& name : made) qvDropTestSet(name);
}

QString TqvAdminFixture::newName() {
  made << qvUniqueDataName();
  return made.last();
}

void TqvAdminFixture::startAdmin() {
  // Same order as at the end of a test: the old backups go before the administration under them is
  // replaced.
  backup.reset();
  admin = std::make_unique<TqvAccountSetAdmin>(ctx, store);
  backup = std::make_unique<TqvBackup>(*admin);
}

bool TqvAdminFixture::databaseExists(const QString& name) {
  TqvMySqlAdmin mysql;
  EXPECT_TRUE(mysql.open(ctx.settings)) << mysql.lastError().toStdString();
  return mysql.databaseExists(name);
}

bool TqvAdminFixture::accountExists(const QString& name) {
  TqvMySqlAdmin mysql;
  EXPECT_TRUE(mysql.open(ctx.settings)) << mysql.lastError().toStdString();
  QSqlQuery q(mysql.database());
  q.prepare(QStringLiteral("select count(*) from mysql.user where User = ?"));
  q.addBindValue(name);
  return q.exec() && q.next() && q.value(0).toInt() > 0;
}
