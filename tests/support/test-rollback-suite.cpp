// The rollback suite: what a test writes is gone when the next test starts, and RestartCase
// rolls back within a test.
#include "qvRollbackSuite.h"
#include "qvTestSql.h"

#include <gtest/gtest.h>

class RollbackSuite : public TqvRollbackSuite {
protected:
  static int departments() { return SqlCount(QStringLiteral("SELECT COUNT(*) FROM t_comDepartment WHERE FID = 9101")); }
};

// Both tests write the same row; run in either order, each starts without it.
TEST_F(RollbackSuite, ARowOfOneTestIsGoneInTheNext) {
  EXPECT_EQ(departments(), 0);
  SqlExec(QStringLiteral("INSERT INTO t_comDepartment (FID, FNo, FName) VALUES (9101, '9101', '试验部')"));
  EXPECT_EQ(departments(), 1);
  auto second = OpenSecondConnection();
  EXPECT_EQ(SqlCount(QStringLiteral("SELECT COUNT(*) FROM t_comDepartment WHERE FID = 9101"), {}, second.get()), 0)
      << "the row is committed";
}

TEST_F(RollbackSuite, RestartCaseRollsBackWhatTheTestWroteSoFar) {
  EXPECT_EQ(departments(), 0);
  SqlExec(QStringLiteral("INSERT INTO t_comDepartment (FID, FNo, FName) VALUES (9101, '9101', '试验部')"));
  RestartCase();
  EXPECT_EQ(departments(), 0);
  SqlExec(QStringLiteral("INSERT INTO t_comDepartment (FID, FNo, FName) VALUES (9101, '9101', '试验部')"));
  EXPECT_EQ(departments(), 1);
}
