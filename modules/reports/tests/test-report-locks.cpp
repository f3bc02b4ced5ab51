// A report build holds no lock a voucher write waits for: every report, with every option, built
// while another workstation saves, re-dates, checks, unchecks and deletes a voucher the build has
// read, right before each of the build's statements; each write goes through at once (a lock wait
// of a second fails it). No update or delete of a build names a table of the books: whether it
// locks depends on the server's plan, which this small book may not show.
#include "qvCommitSuite.h"
#include "qvJanuaryReports.h"
#include "qvVoucherWrites.h"

#include <QRegularExpression>
#include <QSet>

#include <functional>

using namespace ledgerkit;
using namespace ledgerkit::january;

namespace {

class ReportLocks : public TqvReportBookSuite {
protected:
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

// The accounts from cash to the fees, up to the third level.
TqvDetailLedgerConditions detailLedger(bool unposted) { return DetailLedger(QStringLiteral("1001"), QStringLiteral("6602"), 3, unposted); }

TEST_F(ReportLocks, VoucherWritesGoThroughAtEveryStatementOfEveryBuild) {
  struct Report {
    QString name;
    std::function<QStringList()> build;
  };
  QList<Report> reports;
  for (const bool unposted : {false, true}) {
    const QString with = unposted ? QStringLiteral(", with unposted vouchers") : QString();
    // Each build's final select is noted, so that a write runs after its last statement too.
    auto detail = [&](const QString& name, std::function<void(TqvDetailLedgerConditions&)> set) {
      TqvDetailLedgerConditions c = detailLedger(unposted);
      set(c);
      reports << Report{QStringLiteral("detail ledger") + name + with, Build(c, true)};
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
      TqvGeneralLedgerConditions c = GeneralLedger(unposted);
      c.levelTo = 3;
      set(c);
      reports << Report{QStringLiteral("general ledger") + name + with, Build(c, true)};
    };
    general(QString(), [](auto&) {});
    general(QStringLiteral(" with items of every level, accounts with movement only"), [](auto& c) {
      c.itemDetail = true;
      c.allItemLevels = true;
      c.onlyWithMovement = true;
    });
    reports << Report{QStringLiteral("item detail ledger") + with, Build(ItemDetailLedger(QStringLiteral("1122"), unposted), true)};
    reports << Report{QStringLiteral("item summary ledger") + with, Build(ItemSummaryLedger(unposted), true)};
    reports << Report{QStringLiteral("multi-column ledger") + with, Build(MultiColumnLedger(unposted), true)};
    reports << Report{QStringLiteral("cash-flow statement") + with, Build(CashFlowStatement(unposted), true)};
    reports << Report{QStringLiteral("cash-flow detail") + with, Build(CashFlowDetail(unposted), true)};
    TqvCashFlowDetailConditions assigned = CashFlowDetail(unposted);
    assigned.assigned = assigned.cashAccount = TqvCashFlowDetailConditions::With;
    assigned.mainFrom = QStringLiteral("01");
    assigned.mainTo = QStringLiteral("01.99");
    assigned.accountFrom = QStringLiteral("1001");
    assigned.accountTo = QStringLiteral("1122");
    assigned.itemKind = 0;
    assigned.itemFrom = assigned.itemTo = QStringLiteral("C02");
    reports << Report{QStringLiteral("cash-flow detail of assigned cash vouchers by item, account and customer ranges") + with,
                      Build(assigned, true)};
    for (const bool items : {false, true})
      reports << Report{QStringLiteral("account balance sheet") + (items ? QStringLiteral(" with item rows") : QString()) + with,
                        Build(AccountBalance(3, items, unposted), true)};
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
  const TqvSqlFragment select = Select(runner, c);
  TqvReportRunner::SetRecorder({});
  // The line split by its two opposite lines.
  int split = 0;
  for (const QString& row : Rows(select.text, select.binds)) split += row.contains(QStringLiteral("应收账款")) || row.contains(QStringLiteral("主营业务收入"));
  EXPECT_EQ(split, 2);
  ExpectWritesGoThrough(voucher, true, seen + 1, select.text);
}

}  // namespace
