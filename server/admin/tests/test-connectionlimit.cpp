// The set accounts' connection limit against the test MariaDB: one set's account that opens
// connections until it is refused leaves room for the other sets' workstations and for the
// administration.
#include "qvAdminTestKit.h"
#include "qvSetConnectionLimit.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <iostream>
#include <memory>
#include <vector>

using namespace qvAdminText;

namespace {

class ConnectionLimit : public TqvAdminFixture {
protected:
  void SetUp() override {
    TqvAdminFixture::SetUp();
    startAdmin();
    ASSERT_TRUE(mysql.open(ctx.settings)) << mysql.lastError().toStdString();
    originalMax = global(QStringLiteral("max_connections"));
  }
  void TearDown() override {
    opened.clear();
    mysql.exec(QStringLiteral("SET GLOBAL max_connections = %1").arg(std::max(originalMax, 300)));
    mysql.close();
    TqvAdminFixture::TearDown();
  }

  QString createSet(const QString& cnName) {
    const QString name = newName();
    const TqvAdminResult r = admin->createAccountSet(name, cnName, QString());
    EXPECT_TRUE(r.ok) << r.message.toStdString() << r.detail.toStdString();
    return name;
  }
  int global(const QString& variable) {
    QSqlQuery q(mysql.database());
    return q.exec(QStringLiteral("SELECT @@GLOBAL.") + variable) && q.next() ? q.value(0).toInt() : -1;
  }
  int limitOf(const QString& account) {
    QSqlQuery q(mysql.database());
    q.prepare(QStringLiteral("SELECT max_user_connections FROM mysql.user WHERE User = ?"));
    q.addBindValue(account);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
  }
  // Connections of the set's own account, opened until the server refuses one or `most` are open;
  // `refusal` gets the refusal's error.
  int openUntilRefused(const QString& dataName, int most, QString* refusal) {
    const auto row = store.serverByDataName(dataName);
    if (!row) return -1;
    int count = 0;
    for (; count < most; ++count) {
      auto c = std::make_unique<TqvMySqlAdmin>();
      if (!c->open(ctx.settings.host, row->Port, row->UserName, row->Password, dataName, 5)) {
        *refusal = c->lastError();
        break;
      }
      opened.push_back(std::move(c));
    }
    return count;
  }

  TqvMySqlAdmin mysql;  // the administrator's, for looking around
  int originalMax = 0;
  std::vector<std::unique_ptr<TqvMySqlAdmin>> opened;
};

TEST_F(ConnectionLimit, OneSetsAccountTakesItsShareAndTheOthersAndTheAdministrationGoOn) {
  const QString flooded = createSet(QStringLiteral("满载公司"));
  const QString working = createSet(QStringLiteral("工作公司"));
  const QString doomed = createSet(QStringLiteral("删除公司"));
  for (const QString& name : {flooded, working, doomed}) EXPECT_EQ(limitOf(name), kqvSetAccountConnections);

  // A set made before the limit, on a server set up as scripts/mariadb did: its account has none,
  // until the server's start gives it the limit and keeps the administration's connections.
  ASSERT_TRUE(mysql.exec(QStringLiteral("ALTER USER '%1'@'%' WITH MAX_USER_CONNECTIONS 0").arg(flooded)));
  ASSERT_TRUE(mysql.exec(QStringLiteral("SET GLOBAL max_connections = 300")));
  admin->limitRegisteredSets();
  EXPECT_EQ(limitOf(flooded), kqvSetAccountConnections);
  QSqlQuery sum(mysql.database());
  ASSERT_TRUE(sum.exec(QStringLiteral("SELECT SUM(max_user_connections) FROM mysql.user WHERE max_user_connections > 0")) &&
              sum.next());
  const int maxConnections = global(QStringLiteral("max_connections"));
  EXPECT_GE(maxConnections, sum.value(0).toInt() + kqvAdminConnections);
  EXPECT_GE(maxConnections, 3 * kqvSetAccountConnections + kqvAdminConnections);
  EXPECT_TRUE(store.log().join('\n').contains(QStringLiteral("max_connections raised to %1").arg(maxConnections)));

  // One set's account opens connections until it is refused: at its limit.
  QString refusal;
  const int floodedHeld = openUntilRefused(flooded, 400, &refusal);
  EXPECT_EQ(floodedHeld, kqvSetAccountConnections) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains(QStringLiteral("max_user_connections"))) << refusal.toStdString();
  // Another set's workstations sign in and work, as many as its own limit.
  QString workingRefusal;
  const int workingHeld = openUntilRefused(working, kqvSetAccountConnections, &workingRefusal);
  EXPECT_EQ(workingHeld, kqvSetAccountConnections) << workingRefusal.toStdString();
  ASSERT_FALSE(opened.empty());
  QSqlQuery read(opened.back()->database());
  EXPECT_TRUE(read.exec(QStringLiteral("SELECT FName FROM t_Demo WHERE FID = 1")) && read.next());
  // With both sets' accounts at their limits, the administration still deletes a set.
  const TqvAdminResult deleted = admin->deleteAccountSet(doomed);
  EXPECT_TRUE(deleted.ok) << deleted.message.toStdString() << deleted.detail.toStdString();
  EXPECT_FALSE(databaseExists(doomed));
  std::cout << "set account limit " << kqvSetAccountConnections << ": one set's account held " << floodedHeld
            << " and was refused (" << refusal.toStdString() << "); another set held " << workingHeld
            << "; max_connections " << maxConnections << "; delete of a third set " << (deleted.ok ? "done" : "failed")
            << "\n";
}

}  // namespace
