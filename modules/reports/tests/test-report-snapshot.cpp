// A report reads the books in one state: a posting or a voucher another workstation commits while a
// build runs is in none of the report's figures or in all of them, never in some; and a voucher
// save does not wait for a build.
#include "qvAccountBalanceReport.h"
#include "qvCashFlowDetail.h"
#include "qvCashFlowStatement.h"
#include "qvCommitSuite.h"
#include "qvDetailLedgerReport.h"
#include "qvGeneralLedgerReport.h"
#include "qvItemDetailLedger.h"
#include "qvItemSummaryLedger.h"
#include "qvLedgerGoldenBook.h"
#include "qvLockWait.h"
#include "qvMultiColumnLedger.h"
#include "qvOpenMonth.h"
#include "qvReadSnapshot.h"
#include "qvVoucherNumber.h"
#include "qvVoucherWrites.h"
#include "qvWindowDriver.h"

#include <QElapsedTimer>

#include <functional>

using namespace ledgerkit;

namespace {

class ReportSnapshot : public TqvCommitSuite {
protected:
  void SetUp() override {
    TqvCommitSuite::SetUp();
    static bool built = false;
    if (!built && !HasFailure()) {
      BuildGoldenBookWithReportDefinitions();
      built = true;
    }
    ASSERT_TRUE(qvReadReportDates());
  }
  void TearDown() override { TqvReportRunner::SetRecorder({}); }

  // January's general ledger of the posted balances, with item rows.
  static QStringList GeneralLedger() {
    TqvGeneralLedgerConditions c;
    c.startPeriod = c.endPeriod = 201301;
    c.codeFrom = QStringLiteral("1001");
    c.codeTo = QStringLiteral("6602");
    c.itemDetail = true;
    TqvReportRunner runner;
    int itemLevel = 0;
    const TqvReportResult r =
        qvBuildGeneralLedger(runner, c, TqvReportPeriods::From(201301, 201301, GVoucherAccDate, GVoucherStartDate), itemLevel);
    return Rows(r.select.text, r.select.binds);
  }
  // January's general ledger with the unposted vouchers.
  static QStringList UnpostedGeneralLedger() {
    TqvGeneralLedgerConditions c;
    c.startPeriod = c.endPeriod = 201301;
    c.codeFrom = QStringLiteral("1001");
    c.codeTo = QStringLiteral("6602");
    c.unposted = true;
    TqvReportRunner runner;
    int itemLevel = 0;
    const TqvReportResult r =
        qvBuildGeneralLedger(runner, c, TqvReportPeriods::From(201301, 201301, GVoucherAccDate, GVoucherStartDate), itemLevel);
    return Rows(r.select.text, r.select.binds);
  }
  static QStringList DetailLedger() { return DetailLedgerOf(false); }
  static QStringList UnpostedDetailLedger() { return DetailLedgerOf(true); }
  static QStringList UnpostedSplitDetailLedger() { return DetailLedgerOf(true, true); }
  // January's detail ledger of the receivables (a line split by its opposite lines when split).
  static QStringList DetailLedgerOf(bool unposted, bool split = false) {
    TqvDetailLedgerConditions c;
    c.startPeriod = c.endPeriod = 201301;
    c.codeFrom = c.codeTo = QStringLiteral("1122");
    c.levelTo = 3;
    c.unposted = unposted;
    c.splitOpposite = split;
    return JanuaryDetailLedger(c);
  }
  // January's detail ledger of the conditions: its rows, then their lines.
  static QStringList JanuaryDetailLedger(const TqvDetailLedgerConditions& c) {
    TqvReportRunner runner;
    qvBuildDetailLedgerRows(runner, c);
    const TqvReportResult r = qvBuildDetailLedger(runner, c, TqvReportPeriods::From(201301, 201301, GVoucherAccDate, GVoucherStartDate), 0);
    return Rows(r.select.text, r.select.binds);
  }
  static QStringList ItemDetailLedger() { return ItemDetailLedgerOf(false); }
  static QStringList UnpostedItemDetailLedger() { return ItemDetailLedgerOf(true); }
  // January's item detail ledger of the account's customers (the receivables' by default).
  static QStringList ItemDetailLedgerOf(bool unposted, const QString& accountNo = QStringLiteral("1122")) {
    TqvItemDetailConditions c;
    c.accountNo = accountNo;
    c.unposted = unposted;
    c.range.startPeriod = c.range.endPeriod = 201301;
    c.accDate = GVoucherAccDate;
    c.voucherStartDate = GVoucherStartDate;
    TqvReportRunner runner;
    TqvItemDetailLedger ledger(runner);
    TqvQuery items(qvDMBase->UniConnection1);
    TqvItemDetailAccount account;
    ledger.CollectItems(c, &items, &account);
    const TqvSqlFragment select = ledger.Build(c, account, 0);
    return Rows(select.text, select.binds);
  }
  static QStringList ItemSummaryLedger() { return ItemSummaryLedgerOf(false); }
  static QStringList UnpostedItemSummaryLedger() { return ItemSummaryLedgerOf(true); }
  // January's item summary ledger of the customers (on the accounts of the range; every account
  // when empty): the item list, then every listed item's rows.
  static QStringList ItemSummaryLedgerOf(bool unposted, const QString& accountFrom = QString(), const QString& accountTo = QString()) {
    TqvItemLedgerConditions c;
    c.accountFrom = accountFrom;
    c.accountTo = accountTo;
    c.unposted = unposted;
    c.startPeriod = c.endPeriod = 201301;
    c.accDate = GVoucherAccDate;
    TqvReportRunner runner;
    TqvItemSummaryLedger ledger(runner);
    TqvQuery items(qvDMBase->UniConnection1);
    ledger.CollectItems(c, &items);
    const TqvSqlFragment select = ledger.Build(c, 0);
    return Rows(select.text, select.binds);
  }
  // January's multi-column ledger of the receivables by customer, with the unposted vouchers.
  static QStringList UnpostedMultiColumnLedger() {
    TqvMultiColumnConditions c;
    c.definition = QStringLiteral("应收多栏");
    c.startPeriod = c.endPeriod = 201301;
    c.unposted = true;
    c.accDate = GVoucherAccDate;
    c.voucherStartDate = GVoucherStartDate;
    TqvReportRunner runner;
    TqvMultiColumnLedger ledger(runner);
    const TqvMultiDefinition d = ledger.Definition(c.definition);
    const TqvSqlFragment select = ledger.Build(c, d);
    return Rows(select.text, select.binds);
  }
  // January's cash-flow statement and cash-flow detail, with the unposted vouchers.
  static QStringList UnpostedCashFlowStatement() {
    TqvCashFlowConditions c;
    c.range.startPeriod = c.range.endPeriod = 201301;
    c.unposted = true;
    c.voucherStartDate = GVoucherStartDate;
    TqvReportRunner runner;
    const TqvSqlFragment select = qvBuildCashFlowStatement(runner, c);
    return Rows(select.text, select.binds);
  }
  static QStringList UnpostedCashFlowDetail() {
    TqvCashFlowDetailConditions c;
    c.range.startPeriod = c.range.endPeriod = 201301;
    c.unposted = true;
    TqvReportRunner runner;
    const TqvSqlFragment select = qvBuildCashFlowDetail(runner, c);
    return Rows(select.text, select.binds);
  }
  static QStringList AccountBalance() { return AccountBalanceOf(false); }
  static QStringList UnpostedAccountBalance() { return AccountBalanceOf(true); }
  // January's balance sheet, with item rows, and its totals.
  static QStringList AccountBalanceOf(bool unposted) {
    TqvAccountBalanceConditions c;
    c.startPeriod = c.endPeriod = 201301;
    c.depth = 3;
    c.unposted = unposted;
    TqvReportRunner runner;
    const TqvReportResult r =
        qvBuildAccountBalance(runner, c, TqvReportPeriods::From(201301, 201301, GVoucherAccDate, GVoucherStartDate), GVoucherStartDate.year());
    QStringList rows = Rows(r.select.text, r.select.binds);
    for (const auto& [name, value] : r.parameters) rows << name + QLatin1Char('=') + value;
    return rows;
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
      {"detail ledger", DetailLedger, Act::Post},
      {"detail ledger with unposted vouchers", UnpostedDetailLedger, Act::Store},
      {"detail ledger split by opposite lines, with unposted vouchers", UnpostedSplitDetailLedger, Act::Store},
      {"item detail ledger", ItemDetailLedger, Act::Post},
      {"item detail ledger with unposted vouchers", UnpostedItemDetailLedger, Act::Store},
      {"item summary ledger", ItemSummaryLedger, Act::Post},
      {"item summary ledger with unposted vouchers", UnpostedItemSummaryLedger, Act::Store},
      {"multi-column ledger with unposted vouchers", UnpostedMultiColumnLedger, Act::Store},
      {"cash-flow statement with unposted vouchers", UnpostedCashFlowStatement, Act::Store, "1001"},
      {"cash-flow detail with unposted vouchers", UnpostedCashFlowDetail, Act::Store, "1001"},
      {"general ledger with items", GeneralLedger, Act::Post},
      {"general ledger with unposted vouchers", UnpostedGeneralLedger, Act::Store},
      {"account balance sheet", AccountBalance, Act::Post},
      {"account balance sheet with unposted vouchers", UnpostedAccountBalance, Act::Store},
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
      EXPECT_TRUE(during == before || during == after) << "before:\n"
                                                       << before.join(QLatin1Char('\n')).toStdString() << "\nduring:\n"
                                                       << during.join(QLatin1Char('\n')).toStdString() << "\nafter:\n"
                                                       << after.join(QLatin1Char('\n')).toStdString();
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
      {"cash-flow statement", UnpostedCashFlowStatement},
      {"cash-flow detail", UnpostedCashFlowDetail},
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
        EXPECT_TRUE(during == before || during == after) << "before:\n"
                                                         << before.join(QLatin1Char('\n')).toStdString() << "\nduring:\n"
                                                         << during.join(QLatin1Char('\n')).toStdString() << "\nafter:\n"
                                                         << after.join(QLatin1Char('\n')).toStdString();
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
  auto movedLedger = [&](bool items) {
    TqvDetailLedgerConditions c;
    c.startPeriod = c.endPeriod = 201301;
    c.codeFrom = QStringLiteral("1221");
    c.codeTo = QStringLiteral("1221.99");
    c.levelTo = 3;
    c.unposted = true;
    c.onlyWithMovement = true;
    c.itemDetail = items;
    return JanuaryDetailLedger(c);
  };
  struct Report {
    const char* name;
    std::function<QStringList()> build;
  } reports[] = {
      {"detail ledger of the accounts with movement", [&] { return movedLedger(false); }},
      {"detail ledger of the accounts with movement, with item rows", [&] { return movedLedger(true); }},
      {"item detail ledger", [] { return ItemDetailLedgerOf(true, QStringLiteral("1221.01")); }},
      {"item summary ledger", [] { return ItemSummaryLedgerOf(true, QStringLiteral("1221"), QStringLiteral("1221.99")); }},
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
      EXPECT_TRUE(during == before || during == after) << "before:\n"
                                                       << before.join(QLatin1Char('\n')).toStdString() << "\nduring:\n"
                                                       << during.join(QLatin1Char('\n')).toStdString() << "\nafter:\n"
                                                       << after.join(QLatin1Char('\n')).toStdString();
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
      {"detail ledger", DetailLedger},
      {"item detail ledger", ItemDetailLedger},
      {"general ledger with unposted vouchers", UnpostedGeneralLedger},
      {"account balance sheet with unposted vouchers", UnpostedAccountBalance},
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
