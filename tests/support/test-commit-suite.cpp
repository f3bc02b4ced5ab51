// The real-commit kit: the second workstation sees only what the first committed, waits for the
// first's row locks only as long as it is told, and module code called through AtSecond runs on
// its connection.
#include "qvCommitSuite.h"

#include "qvQuery.h"
#include "qvTestSql.h"

#include <QElapsedTimer>

class CommitSuite : public TqvCommitSuite {};

TEST_F(CommitSuite, SecondWorkstationSeesOnlyCommittedRowsAndGivesUpOnAHeldLock) {
  TqvQuery first(DM()->UniConnection1);
  first.SetSQL("INSERT INTO t_comDepartment (FID, FNo, FName) VALUES (9001, '9001', '试验部')");
  {
    TqvTransaction held(*DM()->UniConnection1);
    first.ExecSQL();
    EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_comDepartment WHERE FID=9001", {}, SecondWorkstation()->UniConnection1), 0);
    EXPECT_FALSE(Committed("SELECT FName FROM t_comDepartment WHERE FID=9001").isValid());

    // The first workstation holds the new row's lock: the second gives up after its own wait.
    SetLockWait(*SecondWorkstation()->UniConnection1, 1);
    TqvQuery second(SecondWorkstation()->UniConnection1);
    second.SetSQL("UPDATE t_comDepartment SET FName='乙' WHERE FID=9001 OR FNo='9001'");
    QElapsedTimer waited;
    waited.start();
    try {
      second.ExecSQL();
      ADD_FAILURE() << "the second workstation wrote past the first's lock";
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.text().contains("Lock wait timeout")) << e.text().toStdString();
    }
    EXPECT_LT(waited.elapsed(), 10000);
    held.commit();
  }
  EXPECT_EQ(Committed("SELECT FName FROM t_comDepartment WHERE FID=9001").toString(), QStringLiteral("试验部"));
}

TEST_F(CommitSuite, AtSecondPointsTheSharedModuleAtTheSecondWorkstationForTheCallOnly) {
  TqvDMBase* const first = qvDMBase;
  const QString host = AtSecond([] { return qvDMBase->FHostName; });
  EXPECT_EQ(host, QStringLiteral("testhost2"));
  EXPECT_EQ(qvDMBase, first);
  EXPECT_NE(SecondWorkstation()->UniConnection1->connectionName(), DM()->UniConnection1->connectionName());
}
