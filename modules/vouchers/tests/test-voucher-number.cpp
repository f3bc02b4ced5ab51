// Taking a voucher number inside the saving transaction: the typed number when it is free, the
// month's greatest plus one when another voucher has it, and two workstations saving at once
// never store one number twice.
#include "qvVoucherFixture.h"
#include "qvVoucherNumber.h"
#include "qvVoucherPostFun.h"
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <thread>

class VoucherNumber : public TqvVoucherSuite {};

TEST_F(VoucherNumber, TakesTheTypedNumberOrTheMonthsNext) {
  const int a = StoreVoucher({2026, 3, 5}, 1, {});
  StoreVoucher({2026, 3, 9}, 4, {});
  StoreVoucher({2026, 4, 1}, 9, {});
  struct Case {
    int wanted;
    int voucherId;
    int expected;
  };
  const Case cases[] = {
      {2, 0, 2},  // free in March
      {4, 0, 5},  // another voucher of March has 4
      {1, a, 1},  // the voucher keeps its own number
      {0, 0, 5},  // no number asked: the next one
  };
  for (const Case& c : cases) {
    TqvTransaction guard(*DM()->UniConnection1);
    EXPECT_EQ(TakeVoucherNumber(*DM()->UniConnection1, 2026, 3, c.wanted, c.voucherId), c.expected) << c.wanted;
    guard.rollback();
  }
  EXPECT_EQ(TakeVoucherNumber(*DM()->UniConnection1, 2026, 3, 2, 0), 0) << "outside a transaction";
}

TEST_F(VoucherNumber, TwoWorkstationsAtOnceGetTwoNumbers) {
  StoreVoucher({2026, 5, 2}, 3, {});
  const TqvConnectionParams params = Database()->connectionParams();
  std::atomic<int> numbers[2] = {0, 0};
  std::atomic<int> failures = 0;
  auto save = [&](int slot) {
    try {
      TqvConnection connection(QStringLiteral("number-thread-%1").arg(slot));
      connection.Open(params);
      TqvTransaction guard(connection);
      const int n = TakeVoucherNumber(connection, 2026, 5, 3, 0);
      TqvQuery q(&connection);
      q.SetSQL(QStringLiteral("INSERT INTO t_VoucherForm (FID,FDate,FYear,FPeriod,FNumber) VALUES (:id,'2026-05-20',2026,5,:n)"));
      q.SetParam(QStringLiteral("id"), 500 + slot);
      q.SetParam(QStringLiteral("n"), n);
      q.ExecSQL();
      QThread::msleep(300);  // the other saver is waiting meanwhile
      guard.commit();
      numbers[slot] = n;
    } catch (...) {
      ++failures;
    }
  };
  std::thread first(save, 0), second(save, 1);
  first.join();
  second.join();
  EXPECT_EQ(failures, 0);
  EXPECT_NE(numbers[0].load(), numbers[1].load());
  EXPECT_EQ(std::min(numbers[0].load(), numbers[1].load()), 4);
  EXPECT_EQ(std::max(numbers[0].load(), numbers[1].load()), 5);
}

TEST_F(VoucherNumber, PostingPeriodIsReadOrReportedMissing) {
  SqlExec("UPDATE t_comParameters SET FDatetimeValue='2026-04-01' WHERE FName='FVoucherAccDate'");
  ASSERT_TRUE(LoadPostPeriod());
  EXPECT_EQ(PostYear, 2026);
  EXPECT_EQ(PostMonth, 4);
  for (const char* broken : {"UPDATE t_comParameters SET FDatetimeValue=NULL WHERE FName='FVoucherAccDate'",
                             "DELETE FROM t_comParameters WHERE FName='FVoucherAccDate'"}) {
    SqlExec(QLatin1String(broken));
    EXPECT_FALSE(LoadPostPeriod()) << broken;
    EXPECT_EQ(PostYear * 100 + PostMonth, 202604) << "kept";
  }
  SqlExec("INSERT INTO t_comParameters (FName,FTypeID,FDatetimeValue,FNote) VALUES ('FVoucherAccDate',5,'2026-01-01','当前会计期间的第一天')");
}

// The numbering lock is a row of the set's own database: an account of another set can hold the
// server's named locks (the names they had carried every set's database) but reaches nothing of it.
TEST_F(VoucherNumber, TheNumberingLockIsTheAccountSetsOwn) {
  auto other = OpenSecondConnection();
  TqvQuery otherQuery(other.get());
  for (const char* name : {"qv.vno.", "quorvel.cost.", "qv.add.", "qv.delete."}) {
    const QString held = QStringLiteral("SELECT GET_LOCK(CONCAT('%1', DATABASE()), 0) AS got").arg(QLatin1String(name));
    ASSERT_EQ(OpenQuery(&otherQuery, held), 1);
    ASSERT_EQ(otherQuery.FieldValue(0, 0).toInt(), 1) << name;
  }
  // Whether a workstation of the set could take the lock now.
  auto ownLockFree = [&] {
    TqvTransaction guard(*other);
    const bool free = other->HoldNamedLock(QStringLiteral("vno"), 0);
    guard.rollback();
    return free;
  };
  QElapsedTimer timer;
  timer.start();
  {
    TqvTransaction guard(*DM()->UniConnection1);
    EXPECT_EQ(TakeVoucherNumber(*DM()->UniConnection1, 2026, 3, 0, 0), 1);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_FALSE(ownLockFree());
    guard.rollback();
  }
  EXPECT_TRUE(ownLockFree()) << "released with the transaction";
  ASSERT_TRUE(ExecQuery(&otherQuery, "SELECT RELEASE_ALL_LOCKS()"));
}

// A set made before the lock table existed gets it when a workstation connects: a transaction
// cannot read a table made after it began reading, so it must be there before the first save.
TEST_F(VoucherNumber, ASetWithoutTheLockTableGetsItWhenAWorkstationConnects) {
  SqlExec("DROP TABLE t_qvLock");
  auto workstation = OpenSecondConnection();
  TqvTransaction guard(*workstation);
  TqvQuery read(workstation.get());
  ASSERT_EQ(OpenQuery(&read, "SELECT COUNT(*) FROM t_VoucherForm"), 1);
  EXPECT_EQ(TakeVoucherNumber(*workstation, 2026, 7, 0, 0), 1);
  EXPECT_FALSE(workstation->TransactionFailed()) << workstation->FailureText().toStdString();
  guard.rollback();
}
