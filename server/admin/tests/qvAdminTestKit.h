#pragma once
// Shared pieces of the administration tests: the context against the test MariaDB, the small
// templates, unique account-set names, and an administrator connection for looking around.
#include "qvAccountSetAdmin.h"
#include "qvBackup.h"
#include "qvMySqlAdmin.h"
#include "qvTestServerStore.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

QString qvAdminTestData(const QString& file);
// The context of the tests: the test MariaDB's settings and host, the small template,
// backups under `backupRoot`.
TqvAdminContext qvAdminTestContext(const QString& backupRoot);
// A generated-looking database name no other test uses ("qv_" and twelve digits).
QString qvUniqueDataName();
// Drops a database and its account when a test leaves them behind.
void qvDropTestSet(const QString& dataName);
// The permission bits of a file or folder (0600, 0700 …); -1 when it does not exist.
int qvFileMode(const QString& path);
// Rows of every table of a database, as text, table by table (for comparing two sets).
QString qvDatabaseContent(const QString& dataName);

// A second MariaDB server of its own (scripts/mariadb, in a folder beside the test database's, on a
// free port), for sets that live on another server; stopped and removed with the object. Starting
// takes a few seconds and gives up after two minutes.
class TqvSecondMariaDb {
public:
  TqvSecondMariaDb();
  ~TqvSecondMariaDb();
  TqvSecondMariaDb(const TqvSecondMariaDb&) = delete;
  TqvSecondMariaDb& operator=(const TqvSecondMariaDb&) = delete;

  bool started() const { return m_settings.loaded; }
  QString error() const { return m_error; }
  // Its administrator account (from the settings file the script wrote).
  const TqvAdminSettings& settings() const { return m_settings; }

private:
  bool script(const QStringList& args, int timeoutMs);
  QString m_folder;
  TqvAdminSettings m_settings;
  QString m_error;
};

// The fixture of the administration tests: the context against the test MariaDB with backups
// under a folder of its own, a settings store of its own, and at the end every set the test made
// or registered (the work set excepted) dropped with its account.
class TqvAdminFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh set name, dropped at the end.
  QString newName();
  // The administration and the backups over `ctx` as it stands now (tests adjust ctx first).
  void startAdmin();
  bool databaseExists(const QString& name);
  bool accountExists(const QString& name);

  QTemporaryDir root;
  TqvAdminContext ctx;
  TqvTestServerStore store;
  QStringList made;
  std::unique_ptr<TqvAccountSetAdmin> admin;
  std::unique_ptr<TqvBackup> backup;
};
