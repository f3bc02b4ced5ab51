// A report build holds no lock a voucher write waits for: every report, with every option, built
// while another workstation saves, re-dates, checks, unchecks and deletes a voucher the build has
// read, right before each of the build's statements; each write goes through at once (a lock wait
// of a second fails it). No update or delete of a build names a table of the books: whether it
// locks depends on the server's plan, which this small book may not show.
#include "qvAccountBalanceReport.h"
#include "qvCashFlowDetail.h"
#include "qvCashFlowStatement.h"
#include "qvCommitSuite.h"
#include "qvDetailLedgerReport.h"
#include "qvGeneralLedgerReport.h"
#include "qvItemDetailLedger.h"
#include "qvItemSummaryLedger.h"
#include "qvLedgerGoldenBook.h"
#include "qvMultiColumnLedger.h"
#include "qvVoucherWrites.h"

#include <QRegularExpression>
#include <QSet>

#include <functional>

using namespace ledgerkit;

namespace {

class ReportLocks : public TqvCommitSuite {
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

  // The build's rows; its final select is told to the recorder first, so that a hook at it runs
  // when every statement of the build has run and the read still holds.
  static QStringList Shown(TqvReportRunner& runner, const TqvSqlFragment& select) {
    runner.Note(select);
    return Rows(select.text, select.binds);
  }
  static TqvReportPeriods January() { return TqvReportPeriods::From(201301, 201301, GVoucherAccDate, GVoucherStartDate); }

  // The second workstation saves the unposted voucher (its three lines' amounts, its cash-flow row
  // and summaries), re-dates, checks and unchecks it, and deletes it when asked, each at once.
  static void ExpectWritesGoThrough(int voucher, bool andDelete, int position, const QString& statement) {
    AtSecond([&] {
      TqvConnection& second = *qvDMBase->UniConnection1;
      SetLockWait(second, 1);
      const struct {
        const char* what;
        std::function<QString()> write;
      } writes[] = {
          {"save", [&] { return SaveStoredVoucher(second, voucher, {.amounts = {"140", "60", "80"}, .cashFlowAmount = "140", .note = "+"}); }},
          {"re-date", [&] { return SaveStoredVoucher(second, voucher, {.date = QDate(2013, 1, 28)}); }},
          {"check", [&] { return CheckListVoucher(second, voucher); }},
          {"uncheck", [&] { return UncheckListVoucher(second, voucher); }},
          {"delete", [&] { return andDelete ? DeleteListVoucher(second, voucher) : QString(); }},
      };
      for (const auto& w : writes)
        EXPECT_EQ(w.write(), QString()) << w.what << " of voucher " << voucher << " at statement " << position << ": "
                                        << statement.toStdString();
    });
  }
};

using Build = std::function<QStringList()>;

// An update or delete of a build names no table but the build's work tables, in its joins and in
// its subqueries alike: whatever else it reads, it locks until the build ends, on some plans of
// the server and not on others, so that a write meets the lock only on some books.
void ExpectOnlyWorkTables(const QString& statement) {
  static QSet<QString> workTables;
  static const QRegularExpression created(QStringLiteral("^CREATE TEMPORARY TABLE (\\w+)"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression writes(QStringLiteral("^\\s*(update|delete)\\b"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression named(QStringLiteral("\\b(?:from|join|update)\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
  if (const QRegularExpressionMatch m = created.match(statement); m.hasMatch()) workTables.insert(m.captured(1).toLower());
  if (!writes.match(statement).hasMatch()) return;
  for (QRegularExpressionMatchIterator i = named.globalMatch(statement); i.hasNext();) {
    const QString table = i.next().captured(1).toLower();
    EXPECT_TRUE(workTables.contains(table)) << table.toStdString() << " read by: " << statement.toStdString();
  }
}

TqvDetailLedgerConditions detailLedger(bool unposted) {
  TqvDetailLedgerConditions c;
  c.startPeriod = c.endPeriod = 201301;
  c.codeFrom = QStringLiteral("1001");
  c.codeTo = QStringLiteral("6602");
  c.levelTo = 3;
  c.unposted = unposted;
  return c;
}

TqvGeneralLedgerConditions generalLedger(bool unposted) {
  TqvGeneralLedgerConditions c;
  c.startPeriod = c.endPeriod = 201301;
  c.codeFrom = QStringLiteral("1001");
  c.codeTo = QStringLiteral("6602");
  c.levelTo = 3;
  c.unposted = unposted;
  return c;
}

TqvCashFlowDetailConditions cashFlowDetail(bool unposted) {
  TqvCashFlowDetailConditions c;
  c.range.startPeriod = c.range.endPeriod = 201301;
  c.unposted = unposted;
  return c;
}

TEST_F(ReportLocks, VoucherWritesGoThroughAtEveryStatementOfEveryBuild) {
  struct Report {
    QString name;
    Build build;
  };
  QList<Report> reports;
  for (const bool unposted : {false, true}) {
    const QString with = unposted ? QStringLiteral(", with unposted vouchers") : QString();
    auto detail = [&](const QString& name, std::function<void(TqvDetailLedgerConditions&)> set) {
      TqvDetailLedgerConditions c = detailLedger(unposted);
      set(c);
      reports << Report{QStringLiteral("detail ledger") + name + with, [c, this] {
                          TqvReportRunner runner;
                          qvBuildDetailLedgerRows(runner, c);
                          return Shown(runner, qvBuildDetailLedger(runner, c, January(), 0).select);
                        }};
    };
    detail(QString(), [](auto&) {});
    detail(QStringLiteral(" split by opposite lines"), [](auto& c) { c.splitOpposite = true; });
    detail(QStringLiteral(" with item rows, accounts with movement only"), [](auto& c) {
      c.itemDetail = true;
      c.onlyWithMovement = true;
    });
    detail(QStringLiteral(" of the customers with their groups"), [](auto& c) {
      c.itemDetail = true;
      c.itemKind = qvItemKind::Customer;
      c.allItemLevels = true;
    });
    auto general = [&](const QString& name, std::function<void(TqvGeneralLedgerConditions&)> set) {
      TqvGeneralLedgerConditions c = generalLedger(unposted);
      set(c);
      reports << Report{QStringLiteral("general ledger") + name + with, [c, this] {
                          TqvReportRunner runner;
                          int itemLevel = 0;
                          return Shown(runner, qvBuildGeneralLedger(runner, c, January(), itemLevel).select);
                        }};
    };
    general(QString(), [](auto&) {});
    general(QStringLiteral(" with items of every level, accounts with movement only"), [](auto& c) {
      c.itemDetail = true;
      c.allItemLevels = true;
      c.onlyWithMovement = true;
    });
    reports << Report{QStringLiteral("item detail ledger") + with, [unposted, this] {
                        TqvItemDetailConditions c;
                        c.accountNo = QStringLiteral("1122");
                        c.unposted = unposted;
                        c.range.startPeriod = c.range.endPeriod = 201301;
                        c.accDate = GVoucherAccDate;
                        c.voucherStartDate = GVoucherStartDate;
                        TqvReportRunner runner;
                        TqvItemDetailLedger ledger(runner);
                        TqvQuery items(DM()->UniConnection1);
                        TqvItemDetailAccount account;
                        ledger.CollectItems(c, &items, &account);
                        return Shown(runner, ledger.Build(c, account, 0));
                      }};
    reports << Report{QStringLiteral("item summary ledger") + with, [unposted, this] {
                        TqvItemLedgerConditions c;
                        c.unposted = unposted;
                        c.startPeriod = c.endPeriod = 201301;
                        c.accDate = GVoucherAccDate;
                        TqvReportRunner runner;
                        TqvItemSummaryLedger ledger(runner);
                        TqvQuery items(DM()->UniConnection1);
                        ledger.CollectItems(c, &items);
                        return Shown(runner, ledger.Build(c, 0));
                      }};
    reports << Report{QStringLiteral("multi-column ledger") + with, [unposted, this] {
                        TqvMultiColumnConditions c;
                        c.definition = QStringLiteral("应收多栏");
                        c.startPeriod = c.endPeriod = 201301;
                        c.unposted = unposted;
                        c.accDate = GVoucherAccDate;
                        c.voucherStartDate = GVoucherStartDate;
                        TqvReportRunner runner;
                        TqvMultiColumnLedger ledger(runner);
                        return Shown(runner, ledger.Build(c, ledger.Definition(c.definition)));
                      }};
    reports << Report{QStringLiteral("cash-flow statement") + with, [unposted, this] {
                        TqvCashFlowConditions c;
                        c.range.startPeriod = c.range.endPeriod = 201301;
                        c.unposted = unposted;
                        c.voucherStartDate = GVoucherStartDate;
                        TqvReportRunner runner;
                        return Shown(runner, qvBuildCashFlowStatement(runner, c));
                      }};
    reports << Report{QStringLiteral("cash-flow detail") + with, [unposted, this] {
                        TqvReportRunner runner;
                        return Shown(runner, qvBuildCashFlowDetail(runner, cashFlowDetail(unposted)));
                      }};
    reports << Report{QStringLiteral("cash-flow detail of assigned cash vouchers by item, account and customer ranges") + with,
                      [unposted, this] {
                        TqvCashFlowDetailConditions c = cashFlowDetail(unposted);
                        c.assigned = c.cashAccount = TqvCashFlowDetailConditions::With;
                        c.mainFrom = QStringLiteral("01");
                        c.mainTo = QStringLiteral("01.99");
                        c.accountFrom = QStringLiteral("1001");
                        c.accountTo = QStringLiteral("1122");
                        c.itemKind = 0;
                        c.itemFrom = c.itemTo = QStringLiteral("C02");
                        TqvReportRunner runner;
                        return Shown(runner, qvBuildCashFlowDetail(runner, c));
                      }};
    for (const bool items : {false, true})
      reports << Report{QStringLiteral("account balance sheet") + (items ? QStringLiteral(" with item rows") : QString()) + with,
                        [unposted, items, this] {
                          TqvAccountBalanceConditions c;
                          c.startPeriod = c.endPeriod = 201301;
                          c.depth = 3;
                          c.itemDetail = items;
                          c.unposted = unposted;
                          TqvReportRunner runner;
                          return Shown(runner, qvBuildAccountBalance(runner, c, January(), GVoucherStartDate.year()).select);
                        }};
  }

  int number = 100;
  for (const Report& report : reports) {
    SCOPED_TRACE(report.name.toStdString());
    int statements = 0;
    TqvReportRunner::SetRecorder([&](const TqvSqlFragment& statement) {
      ++statements;
      ExpectOnlyWorkTables(statement.text);
    });
    report.build();
    TqvReportRunner::SetRecorder({});
    // One unposted, unchecked voucher for each statement, each read by every statement before its
    // own: cash with its assignment, against a customer's receivable and sales. One more stays
    // untouched, so that the next report's vouchers take keys no voucher had before.
    QList<int> vouchers;
    for (int i = 0; i <= statements + 1; ++i) {
      vouchers << Book().Voucher({.date = QDate(2013, 1, 27), .number = ++number},
                                 {{AccountId(QStringLiteral("1001")), QStringLiteral("70"), QString(), 0, 0, 0, QStringLiteral("收现")},
                                  {AccountId(QStringLiteral("1122")), QString(), QStringLiteral("30"), book::C02, 0, 0, QStringLiteral("收现")},
                                  {AccountId(QStringLiteral("6001")), QString(), QStringLiteral("40"), 0, 0, 0, QStringLiteral("收现")}});
      SqlExec(QStringLiteral("INSERT INTO t_vouchercashflowbal (FSID,FVoucherID,FFormAccountID,FListAccountID,FCashItemID,FSubCashItemID,"
                             "FAmount) VALUES (1,:v,:a,:a,9001,0,70)"),
              {{"v", vouchers.last()}, {"a", AccountId(QStringLiteral("1001"))}});
    }
    vouchers.removeLast();
    int seen = 0;
    TqvReportRunner::SetRecorder([&](const TqvSqlFragment& statement) {
      if (seen >= vouchers.size()) return;
      const int voucher = vouchers[seen++];
      ExpectWritesGoThrough(voucher, true, seen, statement.text);
    });
    report.build();
    TqvReportRunner::SetRecorder({});
    EXPECT_GE(seen, statements);
    for (int i = seen; i < vouchers.size(); ++i) EXPECT_EQ(DeleteListVoucher(*DM()->UniConnection1, vouchers[i]), QString());
  }
}

// The split detail ledger of an account whose one voucher of the month is unposted: its line, one
// against two, is split, and the voucher is saved, re-dated, checked and unchecked at once at every
// statement of the build, and deleted after its last.
TEST_F(ReportLocks, TheSplitDetailLedgerOfOneUnpostedVoucherHoldsNothing) {
  if (Book().AccountByNo(QStringLiteral("1012")) == 0) Book().Account(QStringLiteral("1012"), QStringLiteral("其他货币资金"));
  const int voucher = Book().Voucher({.date = QDate(2013, 1, 27), .number = 99},
                                     {{AccountId(QStringLiteral("1012")), QStringLiteral("70"), QString(), 0, 0, 0, QStringLiteral("转存")},
                                      {AccountId(QStringLiteral("1122")), QString(), QStringLiteral("30"), book::C02, 0, 0, QStringLiteral("转存")},
                                      {AccountId(QStringLiteral("6001")), QString(), QStringLiteral("40"), 0, 0, 0, QStringLiteral("转存")}});
  TqvDetailLedgerConditions c = detailLedger(true);
  c.codeFrom = c.codeTo = QStringLiteral("1012");
  c.splitOpposite = true;
  int seen = 0;
  TqvReportRunner::SetRecorder([&](const TqvSqlFragment& statement) { ExpectWritesGoThrough(voucher, false, ++seen, statement.text); });
  TqvReportRunner runner;
  qvBuildDetailLedgerRows(runner, c);
  const TqvSqlFragment select = qvBuildDetailLedger(runner, c, January(), 0).select;
  TqvReportRunner::SetRecorder({});
  // The line split by its two opposite lines.
  int split = 0;
  for (const QString& row : Rows(select.text, select.binds)) split += row.contains(QStringLiteral("应收账款")) || row.contains(QStringLiteral("主营业务收入"));
  EXPECT_EQ(split, 2);
  ExpectWritesGoThrough(voucher, true, seen + 1, select.text);
}

}  // namespace
