/*
 * Gives a test suite a live account set. The command-line client creates a uniquely named
 * database, loads the dump into it and later drops it, while the tests work through a data module
 * opened on it and published as qvDMBase. A setup failure is kept as text, so that SetUp can
 * report it for each test. The statics serve one suite after another in the same program, so
 * teardown has to leave them ready for the next.
 */
#include "qvTestDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

#include <stdexcept>

std::unique_ptr<TqvTestDatabase> TqvDatabaseSuite::s_database;
std::unique_ptr<TqvDMBase> TqvDatabaseSuite::s_dm;
QString TqvDatabaseSuite::s_setupError;
bool TqvDatabaseSuite::s_seeded = false;

QString TqvTestDatabase::templatePath() { return QStringLiteral(QUORVEL_SOURCE_DIR "/db/qvdata.bak"); }

int TqvTestDatabase::runClient(const TqvAdminSettings& settings, const QString& database, const QString& inputFile,
                               const QStringList& extraArgs, QString* output) {
  QTemporaryFile options(QDir::temp().filePath(QStringLiteral("qvclient-XXXXXX.cnf")));
  if (!options.open()) throw std::runtime_error("cannot write the client option file");
  options.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  options.write(QStringLiteral("[client]\nhost=%1\nport=%2\nuser=%3\npassword=%4\ndefault-character-set=utf8mb4\n")
                    .arg(settings.host)
                    .arg(settings.port)
                    .arg(settings.adminUser, settings.adminPassword)
                    .toUtf8());
  // The client opens this file by name, so the buffered text must be written out before it starts.
  // The file is removed when options goes out of scope, after the client has ended.
  options.flush();
  QProcess client;
  QStringList args{QStringLiteral("--defaults-extra-file=") + options.fileName()};
  args << extraArgs;
  if (!database.isEmpty()) args << database;
  if (!inputFile.isEmpty()) client.setStandardInputFile(inputFile);
  // Error messages join the normal output, so the exceptions thrown by the constructor can carry
  // the client's reason.
  client.setProcessChannelMode(QProcess::MergedChannels);
  client.start(QStringLiteral("mariadb"), args);
  // The limit is five minutes. A client that could not be started also ends here with -1, and
  // *output is left untouched.
  if (!client.waitForFinished(300000)) {
    client.kill();
    client.waitForFinished();
    return -1;
  }
  if (output) *output = QString::fromUtf8(client.readAll());
  // A crashed client answers -1, so its exit code cannot be taken for success.
  return client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
}

TqvTestDatabase::TqvTestDatabase(const QString& prefix) {
  m_settings = qvLoadAdminSettings();
  if (!m_settings.loaded)
    throw std::runtime_error(("no test database: " + m_settings.error + " (run the tests with scripts/test)").toStdString());
  static int counter = 0;
  // Process id, milliseconds and counter keep names apart between parallel programs and within
  // one. Process 4711 at 1700000012345 ms gets qvt_4711_12345_1 for its first database.
  m_name = QStringLiteral("%1_%2_%3_%4")
               .arg(prefix)
               .arg(QCoreApplication::applicationPid())
               .arg(QDateTime::currentMSecsSinceEpoch() % 100000000)
               .arg(++counter);
  QString out;
  // No database name is passed, since the client would try to select one that does not exist yet.
  if (runClient(m_settings, QString(), QString(),
                {QStringLiteral("-e"), QStringLiteral("CREATE DATABASE `%1` DEFAULT CHARACTER SET utf8mb4").arg(m_name)},
                &out) != 0)
    throw std::runtime_error(("cannot create the test database: " + out).toStdString());
  if (runClient(m_settings, m_name, templatePath(), {}, &out) != 0)
    throw std::runtime_error(("cannot load the account-set template: " + out).toStdString());
}

TqvTestDatabase::~TqvTestDatabase() {
  runClient(m_settings, QString(), QString(), {QStringLiteral("-e"), QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name)});
}

TqvConnectionParams TqvTestDatabase::connectionParams() const {
  TqvConnectionParams p;
  p.host = m_settings.host;
  p.port = m_settings.port;
  p.user = m_settings.adminUser;
  p.password = m_settings.adminPassword;
  p.database = m_name;
  return p;
}

void TqvDatabaseSuite::SetUpTestSuite() {
  try {
    s_database = std::make_unique<TqvTestDatabase>();
    s_dm = std::make_unique<TqvDMBase>();
    qvDMBase = s_dm.get();
    qvDMBase->UniConnection1->Open(s_database->connectionParams());
    qvDMBase->FUserID = 1;
    qvDMBase->FUserName = QStringLiteral("系统管理员");
    qvDMBase->FHostName = QStringLiteral("testhost");
    qvDMBase->FIpAddr = QStringLiteral("127.0.0.1");
  } catch (const std::exception& e) {
    // A suite without its database fails loudly. Failing here, not only in SetUp, keeps every test
    // body (and every derived SetUp, which goes on after the base fails) from running on no connection.
    s_dm.reset();
    // With s_dm empty, SetUp fails each test and SeedOnce does nothing.
    s_database.reset();
    s_setupError = QString::fromUtf8(e.what());
    ADD_FAILURE() << "no account set for this suite: " << s_setupError.toStdString();
  }
}

void TqvDatabaseSuite::SetUp() {
  if (!s_dm) GTEST_FAIL() << "no account set for this suite: " << s_setupError.toStdString();
}

void TqvDatabaseSuite::SeedOnce(std::initializer_list<const char*> sqlTexts) {
  if (s_seeded || !s_dm) return;
  TqvQuery q(s_dm->UniConnection1);
  for (const char* sql : sqlTexts) {
    q.SetSQL(QString::fromUtf8(sql));
    q.ExecSQL();
  }
  // Set after the last statement: if one throws, the next call starts again from the first text.
  s_seeded = true;
}

void TqvDatabaseSuite::TearDownTestSuite() {
  // The next suite gets a new database, which needs its own seeding.
  s_seeded = false;
  if (qvDMBase == s_dm.get()) qvDMBase = nullptr;
  // The data module goes first, so that its connection is no longer in use when the database's
  // destructor drops the schema.
  s_dm.reset();
  s_database.reset();
}

std::unique_ptr<TqvConnection> TqvDatabaseSuite::OpenSecondConnection() {
  auto connection = std::make_unique<TqvConnection>();
  connection->Open(s_database->connectionParams());
  return connection;
}
