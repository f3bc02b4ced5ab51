// A report reads the books in one state: a posting or a voucher another workstation commits while a
// build runs is in none of the report's figures or in all of them, never in some; and a voucher
// save does not wait for a build.
#include "qvCommitSuite.h"
#include "qvJanuaryReports.h"
#include "qvLockWait.h"
#include "qvOpenMonth.h"
#include "qvReadSnapshot.h"
#include "qvVoucherNumber.h"
#include "qvVoucherWrites.h"
#include "qvWindowDriver.h"

#include <QElapsedTimer>

#include <functional>

using namespace ledgerkit;
using namespace ledgerkit::january;

namespace {

class ReportSnapshot : public TqvReportBookSuite {
protected:
  // January's detail ledger of the receivables (a line split by its opposite lines when split).
  static TqvDetailLedgerConditions Receivables(bool unposted, bool split = false) {
    TqvDetailLedgerConditions c = DetailLedger(QStringLiteral("1122"), QStringLiteral("1122"), 3, unposted);
    c.splitOpposite = split;
    return c;
  }
  // January's general ledger of the posted balances, with item rows.
  static TqvGeneralLedgerConditions GeneralLedgerWithItems() {
    TqvGeneralLedgerConditions c = GeneralLedger(false);
    c.itemDetail = true;
    return c;
  }
  // January's item summary ledger of the customers on the accounts of the range.
  static TqvItemLedgerConditions ItemSummaryOf(const QString& accountFrom, const QString& accountTo) {
    TqvItemLedgerConditions c = ItemSummaryLedger(true);
    c.accountFrom = accountFrom;
    c.accountTo = accountTo;
    return c;
  }
  // A build in the read the report was before a write, during it or after it: the rows during are
  // those of before or those of after.
  static ::testing::AssertionResult InOneState(const QStringList& before, const QStringList& during, const QStringList& after) {
    if (during == before || during == after) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "before:\n"
                                         << before.join(QLatin1Char('\n')).toStdString() << "\nduring:\n"
                                         << during.join(QLatin1Char('\n')).toStdString() << "\nafter:\n"
                                         << after.join(QLatin1Char('\n')).toStdString();
  }
};

// Another workstation posts (for the ledger with unposted vouchers: stores a voucher) right before
// the build's first statement, right before its first statement on the voucher lines, or right
// before a later statement: each build shows the books as they were before or after, never a mix.
TEST_F(ReportSnapshot, AWriteCommittedDuringABuildIsInNoneOrAllOfItsFigures) {
  enum class Act { Post, Store };
  struct Report {
    const char* name;
    std::function<QStringList()> build;
    Act act;
    const char* account = "1122";  // the voucher's debit, against sales
  } reports[] = {
      {"detail ledger", Build(Receivables(false)), Act::Post},
      {"detail ledger with unposted vouchers", Build(Receivables(true)), Act::Store},
      {"detail ledger split by opposite lines, with unposted vouchers", Build(Receivables(true, true)), Act::Store},
      {"item detail ledger", Build(ItemDetailLedger(QStringLiteral("1122"), false)), Act::Post},
      {"item detail ledger with unposted vouchers", Build(ItemDetailLedger(QStringLiteral("1122"), true)), Act::Store},
      {"item summary ledger", Build(ItemSummaryLedger(false)), Act::Post},
      {"item summary ledger with unposted vouchers", Build(ItemSummaryLedger(true)), Act::Store},
      {"multi-column ledger with unposted vouchers", Build(MultiColumnLedger(true)), Act::Store},
      {"cash-flow statement with unposted vouchers", Build(CashFlowStatement(true)), Act::Store, "1001"},
      {"cash-flow detail with unposted vouchers", Build(CashFlowDetail(true)), Act::Store, "1001"},
      {"general ledger with items", Build(GeneralLedgerWithItems()), Act::Post},
      {"general ledger with unposted vouchers", Build(GeneralLedger(true)), Act::Store},
      {"account balance sheet", Build(AccountBalance(3, true, false)), Act::Post},
      {"account balance sheet with unposted vouchers", Build(AccountBalance(3, true, true)), Act::Store},
  };
  struct Place {
    const char* name;
    const char* table;  // the statement that names this table, "" for any
    int occurrence;     // for the occurrence-th time
  } places[] = {
      {"before the first statement", "", 1},
      {"at the first statement on the voucher lines", "t_VoucherList", 1},
      {"at the item sums", "t_VoucherBalanceItem", 1},
      {"at the second statement on the voucher lines", "t_VoucherList", 2},
      {"at the third statement on the voucher lines", "t_VoucherList", 3},
  };
  int number = 10;
  for (const Report& report : reports) {
    for (const Place& place : places) {
      SCOPED_TRACE(std::string(report.name) + ", " + place.name);
      const QString date = QStringLiteral("2013-01-27");
      int voucher = 0;
      const bool receivable = QLatin1String(report.account) == QLatin1String("1122");
      // A cash voucher comes with its line's cash-flow assignment.
      auto store = [&] {
        const int id = Voucher(date, ++number, false,
                               {{report.account, "70", "0", receivable ? book::C02 : 0, 0, 0, "赊销"}, {"6001", "0", "70", 0, 0, 0, "赊销"}});
        if (!receivable)
          SqlExec(QStringLiteral("INSERT INTO t_vouchercashflowbal (FID,FSID,FVoucherID,FFormAccountID,FListAccountID,FCashItemID,"
                                 "FSubCashItemID,FAmount) SELECT %1,1,%1,FID,FID,9001,0,70 FROM t_voucheraccount WHERE FNo='1001'")
                      .arg(id));
        return id;
      };
      if (report.act == Act::Post) voucher = store();
      const QStringList before = report.build();
      // The write runs from the build's hook on this same thread: a posting that waits for the
      // build is cancelled in its waiting window and done again once the build has ended.
      bool hooked = false, wroteDuring = false;
      int reads = 0;
      auto write = [&] {
        return AtSecond([&] {
          SetLockWait(*qvDMBase->UniConnection1, 1);
          if (report.act == Act::Store) {
            voucher = store();
            return true;
          }
          bool posted = false;
          WhileShown<TqvLockWaitDialog>(
              [&] { posted = LoadPostPeriod() && TqvVoucherPosting(*qvDMBase->UniConnection1, 1).PostVoucher(voucher) == PostDone; },
              [](TqvLockWaitDialog* w) { w->CancelButton()->click(); });
          return posted;
        });
      };
      TqvReportRunner::SetRecorder([&](const TqvSqlFragment& statement) {
        if (hooked || !statement.text.contains(QLatin1String(place.table), Qt::CaseInsensitive) || ++reads < place.occurrence) return;
        hooked = true;
        wroteDuring = write();
      });
      const QStringList during = report.build();
      TqvReportRunner::SetRecorder({});
      if (!hooked) continue;  // the build reads no such table
      if (!wroteDuring) { ASSERT_TRUE(write()); }
      if (report.act == Act::Post) {
        ASSERT_EQ(Committed(QStringLiteral("SELECT FIsPost FROM t_VoucherForm WHERE FID=%1").arg(voucher)).toInt(), 1);
      }
      const QStringList after = report.build();
      EXPECT_NE(before, after);
      EXPECT_TRUE(InOneState(before, during, after));
    }
  }
}

// The cash-flow reports with the unposted vouchers read the assignments of those vouchers in the
// state of their lines: an unposted cash voucher of 70 assigned to 销售收现 that another workstation
// deletes, or amends to 90, right before any statement of the build is in every figure as it was
// before or in every figure as it is after.
TEST_F(ReportSnapshot, TheCashFlowReportsReadTheAssignmentsInTheStateOfTheirLines) {
  struct Report {
    const char* name;
    std::function<QStringList()> build;
  } reports[] = {
      {"cash-flow statement", Build(CashFlowStatement(true))},
      {"cash-flow detail", Build(CashFlowDetail(true))},
  };
  struct Act {
    const char* name;
    std::function<QString(TqvConnection&, int)> write;
  } acts[] = {
      {"delete", [](TqvConnection& c, int id) { return DeleteListVoucher(c, id); }},
      {"amend to 90", [](TqvConnection& c, int id) { return SaveStoredVoucher(c, id, {.amounts = {"90", "90"}, .cashFlowAmount = "90"}); }},
  };
  const int cashAccount = AccountId(QStringLiteral("1001"));
  auto store = [&] {
    const int id = Book().Voucher({.date = QDate(2013, 1, 27), .number = 80},
                                  {{cashAccount, QStringLiteral("70"), QString(), 0, 0, 0, QStringLiteral("销售")},
                                   {AccountId(QStringLiteral("6001")), QString(), QStringLiteral("70"), 0, 0, 0, QStringLiteral("销售")}});
    SqlExec(QStringLiteral("INSERT INTO t_vouchercashflowbal (FSID,FVoucherID,FFormAccountID,FListAccountID,FCashItemID,FSubCashItemID,"
                           "FAmount) VALUES (1,:v,:a,:a,9001,0,70)"),
            {{"v", id}, {"a", cashAccount}});
    return id;
  };
  for (const Report& report : reports) {
    for (const Act& act : acts) {
      const int counted = store();
      int statements = 0;
      TqvReportRunner::SetRecorder([&](const TqvSqlFragment&) { ++statements; });
      report.build();
      TqvReportRunner::SetRecorder({});
      ASSERT_EQ(DeleteListVoucher(*qvDMBase->UniConnection1, counted), QString());
      for (int position = 1; position <= statements; ++position) {
        SCOPED_TRACE(std::string(report.name) + ", " + act.name + ", at statement " + std::to_string(position));
        const int voucher = store();
        const QStringList before = report.build();
        int seen = 0;
        TqvReportRunner::SetRecorder([&](const TqvSqlFragment&) {
          if (++seen != position) return;
          EXPECT_EQ(AtSecond([&] {
                      SetLockWait(*qvDMBase->UniConnection1, 1);
                      return act.write(*qvDMBase->UniConnection1, voucher);
                    }),
                    QString());
        });
        const QStringList during = report.build();
        TqvReportRunner::SetRecorder({});
        const QStringList after = report.build();
        DeleteListVoucher(*qvDMBase->UniConnection1, voucher);
        EXPECT_NE(before, after);
        EXPECT_TRUE(InOneState(before, during, after));
      }
    }
  }
}

// The rows a build shows (the accounts with movement, the item rows, the item list) come from the
// same state as their figures: a voucher stored at another workstation on an account and an item
// that had no lines gives a row with its figures, or no row and no figures.
TEST_F(ReportSnapshot, ARowListReadsTheStateOfItsFigures) {
  // Other receivables: 1221.01 with a line of customer 甲, 1221.02 without lines.
  if (Book().AccountByNo(QStringLiteral("1221")) == 0) {
    const int parent = Book().Account(QStringLiteral("1221"), QStringLiteral("其他应收款"));
    for (const char* no : {"1221.01", "1221.02"}) {
      Book().Account(QString::fromLatin1(no), QString::fromLatin1(no), parent);
      Flags(QString::fromLatin1(no), QStringLiteral("FDetailID=1,FIsCustomer=1"));
    }
    Voucher(QStringLiteral("2013-01-12"), 60, false, {{"1221.01", "50", "0", book::C01, 0, 0, "借出"}, {"6001", "0", "50", 0, 0, 0, "借出"}});
  }
  // January's detail ledger of the other receivables with the unposted vouchers, the accounts
  // with movement only, with their item rows or not.
  auto movedLedger = [](bool items) {
    TqvDetailLedgerConditions c = DetailLedger(QStringLiteral("1221"), QStringLiteral("1221.99"), 3, true);
    c.onlyWithMovement = true;
    c.itemDetail = items;
    return Build(c);
  };
  struct Report {
    const char* name;
    std::function<QStringList()> build;
  } reports[] = {
      {"detail ledger of the accounts with movement", movedLedger(false)},
      {"detail ledger of the accounts with movement, with item rows", movedLedger(true)},
      {"item detail ledger", Build(ItemDetailLedger(QStringLiteral("1221.01"), true))},
      {"item summary ledger", Build(ItemSummaryOf(QStringLiteral("1221"), QStringLiteral("1221.99")))},
  };
  // Where the second workstation stores its voucher: right before the statement that has one of
  // the texts (the first statement: none).
  struct Place {
    const char* name;
    QStringList texts;
  } places[] = {
      {"before the first statement", {}},
      {"at the row list", {QStringLiteral("select A.FID,"), QStringLiteral("select it.FID,")}},
      {"at the item rows", {QStringLiteral("select distinct VL.FAccountID")}},
      {"at the copy of the unposted lines", {QStringLiteral("ifnull(VF.FIsPost,0)=0")}},
      {"at the lines of the unposted months' balances", {QStringLiteral("FORCE INDEX (idx_Period)")}},
  };
  for (const Report& report : reports) {
    for (const Place& place : places) {
      SCOPED_TRACE(std::string(report.name) + ", " + place.name);
      // 30 more for customer 甲 on 1221.01; customer 乙 on 1221.01 and 1221.02, which had no lines.
      int voucher = 0;
      auto store = [&] {
        return AtSecond([&] {
          voucher = Voucher(QStringLiteral("2013-01-27"), 61, false,
                            {{"1221.01", "30", "0", book::C01, 0, 0, "借出"},
                             {"1221.01", "20", "0", book::C02, 0, 0, "借出"},
                             {"1221.02", "20", "0", book::C02, 0, 0, "借出"},
                             {"6001", "0", "70", 0, 0, 0, "借出"}});
          return voucher > 0;
        });
      };
      const QStringList before = report.build();
      bool hooked = false;
      TqvReportRunner::SetRecorder([&](const TqvSqlFragment& statement) {
        if (hooked) return;
        bool at = place.texts.isEmpty();
        for (const QString& text : place.texts) at = at || statement.text.contains(text);
        if (!at) return;
        hooked = true;
        EXPECT_TRUE(store());
      });
      const QStringList during = report.build();
      TqvReportRunner::SetRecorder({});
      if (!hooked) { ASSERT_TRUE(store()); }
      const QStringList after = report.build();
      SqlExec(QStringLiteral("DELETE FROM t_VoucherList WHERE FFormID=%1").arg(voucher));
      SqlExec(QStringLiteral("DELETE FROM t_VoucherForm WHERE FID=%1").arg(voucher));
      if (!hooked) continue;  // the build runs no such statement
      EXPECT_NE(before, after);
      EXPECT_TRUE(InOneState(before, during, after));
    }
  }
}

// A voucher saved at another workstation while a build holds its read goes through at once: it
// takes the month shared, draws a number over the month's vouchers, rewrites a voucher the build
// has read and its lines. A posting meanwhile waits for the build in a window that says so (here
// until the user cancels: the build cannot end meanwhile on this one thread).
TEST_F(ReportSnapshot, AVoucherSaveDuringABuildGoesThroughAtOnce) {
  const int read = Voucher(QStringLiteral("2013-01-28"), 40, false,
                           {{"1122", "30", "0", book::C01, 0, 0, "赊销"}, {"6001", "0", "30", 0, 0, 0, "赊销"}});
  struct Report {
    const char* name;
    std::function<QStringList()> build;
  } reports[] = {
      {"detail ledger", Build(Receivables(false))},
      {"item detail ledger", Build(ItemDetailLedger(QStringLiteral("1122"), false))},
      {"general ledger with unposted vouchers", Build(GeneralLedger(true))},
      {"account balance sheet with unposted vouchers", Build(AccountBalance(3, true, true))},
  };
  for (const Report& report : reports) {
    SCOPED_TRACE(report.name);
    // Held at its last statement, when it has read all it reads.
    int statements = 0;
    TqvReportRunner::SetRecorder([&](const TqvSqlFragment&) { ++statements; });
    report.build();
    int seen = 0;
    qint64 saveMs = -1;
    bool saved = false;
    QString postRefusal, postWaiting;
    TqvReportRunner::SetRecorder([&](const TqvSqlFragment&) {
      if (++seen != statements) return;
      AtSecond([&] {
        TqvConnection& second = *qvDMBase->UniConnection1;
        SetLockWait(second, 5);
        QElapsedTimer clock;
        clock.start();
        try {
          TqvTransaction save(second);
          const TqvOpenMonth month = LockOpenMonth(second, TqvMonthLock::Shared);
          const int number = TakeVoucherNumber(second, 2013, 1, 0, read);
          TqvQuery q(&second);
          saved = month.Locked() && number > 0 &&
                  OpenQuery(&q, QStringLiteral("SELECT FID FROM t_VoucherForm WHERE FID=:id FOR UPDATE"), {{"id", read}}) == 1 &&
                  ExecQuery(&q, QStringLiteral("UPDATE t_VoucherList SET FNote=concat(FNote,'+') WHERE FFormID=:id"), {{"id", read}}) &&
                  ExecQuery(&q, QStringLiteral("UPDATE t_VoucherForm SET FIsChecked=1-FIsChecked WHERE FID=:id"), {{"id", read}});
          if (saved) save.commit();
        } catch (const EDatabaseError&) {
          saved = false;
        }
        saveMs = clock.elapsed();
        // Posting needs the books exclusive: it waits for the build.
        if (LoadPostPeriod()) {
          TqvVoucherPosting posting(second, 1);
          WhileShown<TqvLockWaitDialog>(
              [&] {
                if (posting.PostVoucher(read) != PostDone) postRefusal = posting.LastFailure();
              },
              [&](TqvLockWaitDialog* w) {
                postWaiting = w->Text();
                w->CancelButton()->click();
              });
        }
      });
    });
    report.build();
    TqvReportRunner::SetRecorder({});
    EXPECT_TRUE(saved);
    EXPECT_GE(saveMs, 0);
    EXPECT_LT(saveMs, 1000);
    EXPECT_EQ(postWaiting, QStringLiteral("正在等待另一工作站生成报表(或过帐、结帐)结束……"));
    EXPECT_EQ(postRefusal, QStringLiteral("等待另一工作站时已取消,不能过帐"));
    EXPECT_EQ(Committed(QStringLiteral("SELECT FIsPost FROM t_VoucherForm WHERE FID=%1").arg(read)).toInt(), 0);
  }
}

// The read ends with its build, also when a statement of it failed; a write cannot begin inside it,
// and a build inside a write's transaction reads in that transaction.
TEST_F(ReportSnapshot, TheReadEndsWithItsBuildAndNestsWithWrites) {
  TqvConnection& connection = *qvDMBase->UniConnection1;
  auto failingBuild = [&connection] {
    TqvReportRunner runner;
    EXPECT_TRUE(qvInReadSnapshot(connection));
    EXPECT_THROW(TqvTransaction write(connection), EDatabaseError);
    runner.Exec(QStringLiteral("select * from no_such_table"));
  };
  EXPECT_THROW(failingBuild(), TqvReportFailure);
  EXPECT_FALSE(qvInReadSnapshot(connection));
  EXPECT_EQ(SqlValue(QStringLiteral("SELECT @@in_transaction")).toInt(), 0);

  TqvTransaction write(connection);
  SqlExec(QStringLiteral("UPDATE t_voucheraccount SET FName='库存现金(改)' WHERE FNo='1001'"));
  {
    TqvReportRunner runner;
    EXPECT_FALSE(qvInReadSnapshot(connection));
    EXPECT_EQ(runner.Value(QStringLiteral("select FName from t_voucheraccount where FNo='1001'")).toString(), QStringLiteral("库存现金(改)"));
  }
  EXPECT_TRUE(connection.InTransaction());
  write.rollback();
  EXPECT_EQ(SqlText(QStringLiteral("SELECT FName FROM t_voucheraccount WHERE FNo='1001'")), QStringLiteral("库存现金"));
}

}  // namespace
