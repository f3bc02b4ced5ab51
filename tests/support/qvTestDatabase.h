#pragma once
// A fresh account set for one test suite: a new database on the test MariaDB (settings from
// QUORVEL_SETTINGS, written by scripts/test), loaded from db/qvdata.bak with the MariaDB client,
// dropped again at the end. Without a reachable test database the suite fails; it never skips.
#include "qvDMBase.h"
#include "qvAdminSettings.h"

#include <gtest/gtest.h>

#include <QString>
#include <initializer_list>
#include <memory>

class TqvTestDatabase {
public:
  // Creates and loads the database; throws std::runtime_error with the reason when it cannot.
  explicit TqvTestDatabase(const QString& prefix = QStringLiteral("qvt"));
  ~TqvTestDatabase();

  QString name() const { return m_name; }
  const TqvAdminSettings& settings() const { return m_settings; }
  TqvConnectionParams connectionParams() const;

  // The template dump the account sets are made from.
  static QString templatePath();
  // Runs the MariaDB client on a database with stdin from a file; the password reaches it only
  // through a 0600 option file given as its first argument. Answers the exit code; output in *output.
  static int runClient(const TqvAdminSettings& settings, const QString& database, const QString& inputFile,
                       const QStringList& extraArgs = {}, QString* output = nullptr);

private:
  TqvAdminSettings m_settings;
  QString m_name;
};

// A suite with its own account set and the shared data module connected to it; every test of
// the suite shares them. Tests that write should clean up or use their own rows.
class TqvDatabaseSuite : public ::testing::Test {
public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

protected:
  // Fails every test of a suite whose account set could not be made.
  void SetUp() override;
  static TqvTestDatabase* Database() { return s_database.get(); }
  static TqvDMBase* DM() { return s_dm.get(); }
  // Runs the statement texts on the suite's account set the first time a test of the suite asks;
  // later calls do nothing (the rows stay for the whole suite).
  static void SeedOnce(std::initializer_list<const char*> sqlTexts);
  // A second connection to the same account set (for checks from outside a transaction).
  static std::unique_ptr<TqvConnection> OpenSecondConnection();

private:
  static std::unique_ptr<TqvTestDatabase> s_database;
  static std::unique_ptr<TqvDMBase> s_dm;
  static QString s_setupError;
  static bool s_seeded;
};
