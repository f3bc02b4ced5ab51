// An account whose direction an old set left empty (NULL) or 0 is a debit account in every
// report, as posting counts it: the same small book is built with the bank account 1002 and the
// receivable 1122 empty, 0 and debit (1) in turn, posted and closed by the voucher module's own
// routines, and each report shows the same figures, on the debit side, ending where the balance
// rows posting wrote end.
#include "qvAccountBalanceReport.h"
#include "qvCashFlowStatement.h"
#include "qvDetailLedgerReport.h"
#include "qvGeneralLedgerReport.h"
#include "qvItemSummaryLedger.h"
#include "qvLedgerGoldenBook.h"
#include "qvMultiColumnLedger.h"

#include <functional>

using namespace ledgerkit;

namespace {

constexpr int C01 = 1;

// The book, 1002 (bank) and 1122 (customers) with the given FDC, opened January 2013:
//   opening 2012-12  1002: 500
//   V1 2013-01-05 posted    1002 debit 300      / 6001 credit 300
//   V2 2013-01-20 posted    1122 C01 debit 120  / 1002 credit 120
//   January closed
//   V3 2013-02-05 posted    1002 debit 40       / 6001 credit 40
//   V4 2013-02-18 unposted  1002 debit 25       / 1122 C01 credit 25
//   V5 2013-03-10 unposted  6001 debit 10       / 1002 credit 10
// Multi-column definition "银行多栏" on 1002 with the column 1002 (debit side).
void BuildBook(const char* direction) {
  EmptyBooks();
  for (const char* t : {"t_vouchermulform", "t_vouchermullist"}) SqlExec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
  TqvBookBuilder b(*qvDMBase->UniConnection1);
  b.Account(QStringLiteral("1002"), QStringLiteral("银行存款"));
  b.Account(QStringLiteral("1122"), QStringLiteral("应收账款"));
  b.Account(QStringLiteral("6001"), QStringLiteral("主营业务收入"), 0, 5, -1);
  Flags(QStringLiteral("1002"), QStringLiteral("FIsBank=1"));
  Flags(QStringLiteral("1122"), QStringLiteral("FDetailID=1,FIsCustomer=1"));
  SqlExec(QStringLiteral("UPDATE t_voucheraccount SET FDC=%1 WHERE FNo IN ('1002','1122')").arg(QLatin1String(direction)));
  b.Customer(QStringLiteral("客户甲"), {C01, QStringLiteral("C01")});
  SqlExec(QStringLiteral("INSERT INTO t_vouchermulform (FID,FAccountID,FName,FItemType) VALUES (1,%1,'银行多栏',0)").arg(AccountId("1002")));
  SqlExec(QStringLiteral("INSERT INTO t_vouchermullist (FID,FFormID,FItemID,FName,FDC) VALUES (1,1,%1,'银行',1)").arg(AccountId("1002")));

  SetPeriods(QStringLiteral("2013-01-01"), QStringLiteral("2013-01-01"));
  Balance(2012, 12, QStringLiteral("1002"), "500", "0", "0", "500");
  Balance(2013, 1, QStringLiteral("1002"), "500", "0", "0", "500");
  PostAll({Voucher(QStringLiteral("2013-01-05"), 1, false, {{"1002", "300", "0"}, {"6001", "0", "300"}}),
           Voucher(QStringLiteral("2013-01-20"), 2, false, {{"1122", "120", "0", C01}, {"1002", "0", "120"}})});
  Close(2013, 1);
  PostAll({Voucher(QStringLiteral("2013-02-05"), 1, false, {{"1002", "40", "0"}, {"6001", "0", "40"}})});
  Voucher(QStringLiteral("2013-02-18"), 2, false, {{"1002", "25", "0"}, {"1122", "0", "25", C01}});
  Voucher(QStringLiteral("2013-03-10"), 1, false, {{"6001", "10", "0"}, {"1002", "0", "10"}});
  ASSERT_TRUE(qvReadReportDates());
}

// The rows of a select, the named columns joined with "|"; amounts in their short form.
QStringList Shown(const TqvSqlFragment& select, const QStringList& columns) {
  TqvQuery q(qvDMBase->UniConnection1);
  EXPECT_GE(OpenQuery(&q, select.text, select.binds), 0) << select.text.toStdString();
  static const QRegularExpression decimal(QStringLiteral("^-?\\d+\\.\\d+$"));
  QStringList out;
  for (q.First(); !q.Eof(); q.Next()) {
    QStringList cells;
    for (const QString& c : columns) {
      const QString cell = q.FieldByName(c).AsString();
      cells << (decimal.match(cell).hasMatch() ? TqvDecimal::fromString(cell).toShortString() : cell);
    }
    out << cells.join(QLatin1Char('|'));
  }
  return out;
}

class AccountDirection : public TqvDatabaseSuite {
protected:
  // The check on the book of each direction: empty, 0, and the debit account they must equal.
  static void ForEachDirection(const std::function<void()>& check) {
    for (const char* direction : {"NULL", "0", "1"}) {
      SCOPED_TRACE(std::string("FDC ") + direction);
      BuildBook(direction);
      check();
    }
  }
  static TqvReportPeriods Periods(int s, int e) { return TqvReportPeriods::From(s, e, GVoucherAccDate, GVoucherStartDate); }
};

// Posting's own rows, the figures the reports must end on.
TEST_F(AccountDirection, PostingWritesDebitBalances) {
  ForEachDirection([] {
    EXPECT_EQ(Rows(QStringLiteral("SELECT a.FNo,b.FPeriod,b.FBeginAmount,b.FDebitAmount,b.FCreditAmount,b.FEndAmount FROM t_voucherbalance b "
                                  "JOIN t_voucheraccount a ON a.FID=b.FAccountID WHERE b.FYear=2013 AND a.FNo<>'6001' ORDER BY a.FNo,b.FPeriod")),
              (QStringList{"1002|1|500|300|120|680", "1002|2|680|40|0|720", "1122|1|0|120|0|120", "1122|2|120|0|0|120"}));
  });
}

// Opening and closing on the debit side: from the balance rows, from the lines of the open period
// before a later range, and with the item row of the receivable.
TEST_F(AccountDirection, BalanceSheet) {
  auto conditions = [](int s, int e, bool unposted) {
    TqvAccountBalanceConditions c;
    c.startPeriod = s;
    c.endPeriod = e;
    c.unposted = unposted;
    c.codeFrom = QStringLiteral("1002");
    c.codeTo = QStringLiteral("1122");
    return c;
  };
  struct Case {
    const char* what;
    TqvAccountBalanceConditions c;
    QStringList rows;  // begin, period, year and end: debit|credit each
  } cases[] = {
      {"posted, January closed",
       conditions(201301, 201302, false),
       {"1002|银行存款|500|0|340|120|340|120|720|0", "1122|应收账款|0|0|120|0|120|0|120|0", "1122|  [C01]客户甲|0|0|120|0|120|0|120|0"}},
      {"with unposted vouchers",
       conditions(201301, 201303, true),
       {"1002|银行存款|500|0|365|130|365|130|735|0", "1122|应收账款|0|0|120|25|120|25|95|0", "1122|  [C01]客户甲|0|0|120|25|120|25|95|0"}},
      {"after the open period",
       conditions(201303, 201303, true),
       {"1002|银行存款|745|0|0|10|365|130|735|0", "1122|应收账款|95|0|0|0|120|25|95|0", "1122|  [C01]客户甲|95|0|0|0|120|25|95|0"}},
  };
  ForEachDirection([&] {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      TqvReportRunner runner;
      const TqvReportResult r = qvBuildAccountBalance(runner, k.c, Periods(k.c.startPeriod, k.c.endPeriod), GVoucherStartDate.year());
      EXPECT_EQ(Shown(r.select, {"FAccountNo", "FAccountName", "FDBeginAmount", "FCBeginAmount", "FDPeriodAmount", "FCPeriodAmount",
                                 "FDYearAmount", "FCYearAmount", "FDEndAmount", "FCEndAmount"}),
                k.rows);
    }
  });
}

// Posted, the balance rows as posting wrote them; with unposted vouchers, the months rebuilt from
// them (with the item rows of the receivable).
TEST_F(AccountDirection, GeneralLedger) {
  auto conditions = [](int e, bool unposted) {
    TqvGeneralLedgerConditions c;
    c.startPeriod = 201301;
    c.endPeriod = e;
    c.codeFrom = QStringLiteral("1002");
    c.codeTo = QStringLiteral("1122");
    c.unposted = unposted;
    c.itemDetail = unposted;
    return c;
  };
  struct Case {
    const char* what;
    TqvGeneralLedgerConditions c;
    QStringList rows;
  } cases[] = {
      {"posted",
       conditions(201302, false),
       {"1002||1|期初余额|0|0|借|500", "1002||1|本期合计|300|120|借|680", "1002||1|本年累计|300|120|借|680",
        "1002||2|本期合计|40|0|借|720", "1002||2|本年累计|340|120|借|720",
        "1122||1|期初余额|0|0|平|0", "1122||1|本期合计|120|0|借|120", "1122||1|本年累计|120|0|借|120",
        "1122||2|本期合计|0|0|借|120", "1122||2|本年累计|120|0|借|120"}},
      {"with unposted vouchers and items",
       conditions(201303, true),
       {"1002||1|期初余额|0|0|借|500", "1002||1|本期合计|300|120|借|680", "1002||1|本年累计|300|120|借|680",
        "1002||2|本期合计|65|0|借|745", "1002||2|本年累计|365|120|借|745",
        "1002||3|本期合计|0|10|借|735", "1002||3|本年累计|365|130|借|735",
        "1122||1|期初余额|0|0|平|0", "1122||1|本期合计|120|0|借|120", "1122||1|本年累计|120|0|借|120",
        "1122|[C01]客户甲|1|期初余额|0|0|平|0", "1122|[C01]客户甲|1|本期合计|120|0|借|120", "1122|[C01]客户甲|1|本年累计|120|0|借|120",
        "1122||2|期初余额|0|0|借|120", "1122||2|本期合计|0|25|借|95", "1122||2|本年累计|120|25|借|95",
        "1122|[C01]客户甲|2|期初余额|0|0|借|120", "1122|[C01]客户甲|2|本期合计|0|25|借|95", "1122|[C01]客户甲|2|本年累计|120|25|借|95",
        "1122||3|期初余额|0|0|借|95", "1122||3|本期合计|0|0|借|95", "1122||3|本年累计|120|25|借|95",
        "1122|[C01]客户甲|3|期初余额|0|0|借|95", "1122|[C01]客户甲|3|本期合计|0|0|借|95", "1122|[C01]客户甲|3|本年累计|120|25|借|95"}},
  };
  ForEachDirection([&] {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      TqvReportRunner runner;
      int itemLevel = 0;
      const TqvReportResult r = qvBuildGeneralLedger(runner, k.c, Periods(k.c.startPeriod, k.c.endPeriod), itemLevel);
      EXPECT_EQ(Shown(r.select, {"Fno", "FSubno", "Fperiod", "FNote", "FDebitAmount", "FCreditAmount", "FDC", "FEndAmount"}), k.rows);
    }
  });
}

// The running balance and its word, day totals of the bank account, with unposted vouchers.
TEST_F(AccountDirection, DetailLedger) {
  TqvDetailLedgerConditions c;
  c.startPeriod = 201301;
  c.endPeriod = 201303;
  c.codeFrom = QStringLiteral("1002");
  c.codeTo = QStringLiteral("1122");
  c.unposted = true;
  const QString bank = QStringLiteral("[1002]银行存款|"), receivable = QStringLiteral("[1122]应收账款|");
  const QStringList rows{
      bank + "2013-01-01|11|0|0|借|500",    bank + "2013-01-05|21|300|0|借|800", bank + "2013-01-05|32|300|0|借|800",
      bank + "2013-01-20|21|0|120|借|680",  bank + "2013-01-20|32|0|120|借|680", bank + "2013-01-31|42|300|120|借|680",
      bank + "2013-01-31|43|300|120|借|680", bank + "2013-02-05|21|40|0|借|720",  bank + "2013-02-05|32|40|0|借|720",
      bank + "2013-02-18|21|25|0|借|745",   bank + "2013-02-18|32|25|0|借|745",  bank + "2013-02-28|42|65|0|借|745",
      bank + "2013-02-28|43|365|120|借|745", bank + "2013-03-10|21|0|10|借|735",  bank + "2013-03-10|32|0|10|借|735",
      bank + "2013-03-31|42|0|10|借|735",   bank + "2013-03-31|43|365|130|借|735",
      receivable + "2013-01-01|11|0|0|借|0",      receivable + "2013-01-20|21|120|0|借|120", receivable + "2013-01-31|42|120|0|借|120",
      receivable + "2013-01-31|43|120|0|借|120",  receivable + "2013-02-18|21|0|25|借|95",   receivable + "2013-02-28|42|0|25|借|95",
      receivable + "2013-02-28|43|120|25|借|95"};
  ForEachDirection([&] {
    TqvReportRunner runner;
    qvBuildDetailLedgerRows(runner, c);
    const TqvReportResult r = qvBuildDetailLedger(runner, c, Periods(c.startPeriod, c.endPeriod), 0);
    EXPECT_EQ(Shown(r.select, {"FActName", "FDate", "Ftype", "FDebitAmount", "FCreditAmount", "FDC", "FEndAmount"}), rows);
  });
}

// The bank balance at the range's start and end (05.03.02, 05.03.01): the opening row moved by the
// bank's lines before and in the range.
TEST_F(AccountDirection, CashFlowStatement) {
  struct Case {
    const char* what;
    int start, end;
    bool unposted;
    QStringList amounts;  // 05.03.01, 05.03.02
  } cases[] = {{"posted", 201302, 201302, false, {"720", "680"}}, {"with unposted vouchers", 201302, 201303, true, {"735", "680"}}};
  ForEachDirection([&] {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      TqvCashFlowConditions c;
      c.range.startPeriod = k.start;
      c.range.endPeriod = k.end;
      c.unposted = k.unposted;
      c.voucherStartDate = GVoucherStartDate;
      TqvReportRunner runner;
      qvBuildCashFlowStatement(runner, c);
      QStringList amounts;
      for (const char* code : {"05.03.01", "05.03.02"})
        amounts << Shown(TqvSqlFragment(QStringLiteral("select FAmount from %1 where FNo=").arg(runner.Table(QStringLiteral("tmp_cf4043")))) +
                             qvBind(QString::fromLatin1(code)) + TqvSqlFragment(QStringLiteral(" order by FID desc limit 1")),
                         {"FAmount"})
                       .value(0);
      EXPECT_EQ(amounts, k.amounts);
    }
  });
}

// The receivable's side word and sign in the item summary ledger.
TEST_F(AccountDirection, ItemSummaryLedger) {
  TqvItemLedgerConditions c;
  c.startPeriod = 201301;
  c.endPeriod = 201302;
  ForEachDirection([&] {
    c.accDate = GVoucherAccDate;
    TqvReportRunner runner;
    TqvItemSummaryLedger ledger(runner);
    TqvQuery items(qvDMBase->UniConnection1);
    ASSERT_EQ(ledger.CollectItems(c, &items), 1);
    EXPECT_EQ(Shown(ledger.Build(c, 0), {"FItemName", "FAccountNo", "Fdate", "FSDC", "FBeginAmount", "FDebitAmount", "FCreditAmount",
                                         "FYearDebitAmount", "FYearCreditAmount", "FEDC", "FEndAmount", "FDC"}),
              (QStringList{"客户 - [C01]客户甲|1122|2013.1|平|0|120|0|120|0|借|120|1",
                           "客户 - [C01]客户甲||2013.2|借|120|0|0|120|0|借|120|1"}));
  });
}

// The multi-column ledger's opening, of the total and of the column, from the balance rows (day
// totals: 1002 is a bank account).
TEST_F(AccountDirection, MultiColumnLedger) {
  TqvMultiColumnConditions c;
  c.definition = QStringLiteral("银行多栏");
  c.startPeriod = 201302;
  c.endPeriod = 201303;
  c.unposted = true;
  ForEachDirection([&] {
    c.accDate = GVoucherAccDate;
    c.voucherStartDate = GVoucherStartDate;
    TqvReportRunner runner;
    TqvMultiColumnLedger ledger(runner);
    const TqvMultiDefinition d = ledger.Definition(c.definition);
    ASSERT_EQ(d.columns.size(), 1);
    EXPECT_EQ(d.side, 1);
    const QString column = d.columns.front().Name();
    EXPECT_EQ(Shown(ledger.Build(c, d), {"Ftype", "FDate", "FDebitAmount", "FCreditAmount", "FDC", "FEndAmount", column}),
              (QStringList{"11|2013-02-01|0|0|借|680|680", "21|2013-02-05|40|0|借|720|40", "32|2013-02-05|40|0|借|720|40",
                           "21|2013-02-18|25|0|借|745|25", "32|2013-02-18|25|0|借|745|25", "42|2013-02-28|65|0|借|745|65",
                           "43|2013-02-28|365|120|借|745|745", "21|2013-03-10|0|10|借|735|-10", "32|2013-03-10|0|10|借|735|-10",
                           "42|2013-03-31|0|10|借|735|-10", "43|2013-03-31|365|130|借|735|735"}));
  });
}

}  // namespace
