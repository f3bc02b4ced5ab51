// The running-balance walk, the periods and the statement pieces, without a database.
#include "qvLedgerWalker.h"
#include "qvReportPeriods.h"
#include "qvSqlFragment.h"

#include <gtest/gtest.h>

namespace {

using namespace qvLedgerKind;

TqvLedgerRow row(int kind, const char* date, const char* debit = "0", const char* credit = "0", const char* end = "0") {
  TqvLedgerRow r;
  r.kind = kind;
  r.date = QDate::fromString(QString::fromLatin1(date), Qt::ISODate);
  r.debit = TqvDecimal::fromString(QString::fromLatin1(debit));
  r.credit = TqvDecimal::fromString(QString::fromLatin1(credit));
  r.end = TqvDecimal::fromString(QString::fromLatin1(end));
  return r;
}

QStringList show(const std::vector<TqvLedgerRow>& rows) {
  QStringList out;
  for (const TqvLedgerRow& r : rows)
    out << QStringLiteral("%1 %2 %3/%4/%5 %6")
               .arg(r.kind)
               .arg(r.date.toString(Qt::ISODate), r.debit.toShortString(), r.credit.toShortString(), r.end.toShortString(), r.dc);
  return out;
}

// A cash account opening at 1000: debit 200 and credit 50 on 3 March, debit 100 on 20 March.
TEST(LedgerWalker, CashAccountDayAndPeriodTotals) {
  std::vector<TqvLedgerRow> rows{row(Opening, "2013-03-03", "0", "0", "1000"), row(Line, "2013-03-03", "200"),
                                 row(Line, "2013-03-03", "0", "50"), row(DayTotal, "2013-03-03"),
                                 row(Line, "2013-03-20", "100"), row(DayTotal, "2013-03-20"),
                                 row(PeriodTotal, "2013-03-20"), row(YearTotal, "2013-03-20", "300", "50")};
  qvWalkLedger(rows, {1, qvPeriod(2013, 3), {}});
  EXPECT_EQ(show(rows), (QStringList{"11 2013-03-01 0/0/1000 借", "21 2013-03-03 200/0/1200 借", "21 2013-03-03 0/50/1150 借",
                                     "32 2013-03-03 200/50/1150 借", "21 2013-03-20 100/0/1250 借", "32 2013-03-20 100/0/1250 借",
                                     "42 2013-03-31 300/50/1250 借", "43 2013-03-31 300/50/1250 借"}));
}

// A credit-side account: credits raise the balance, debits lower it; zero shows "平" except on the
// first opening row.
TEST(LedgerWalker, CreditSideAndZeroBalances) {
  std::vector<TqvLedgerRow> rows{row(Opening, "2013-01-05", "0", "0", "0"), row(Line, "2013-01-05", "0", "80"),
                                 row(Line, "2013-01-09", "80"), row(PeriodTotal, "2013-01-09"), row(YearTotal, "2013-01-09", "80", "80")};
  qvWalkLedger(rows, {-1, qvPeriod(2013, 1), {}});
  EXPECT_EQ(show(rows), (QStringList{"11 2013-01-01 0/0/0 贷", "21 2013-01-05 0/80/80 贷", "21 2013-01-09 80/0/0 平",
                                     "42 2013-01-31 80/80/0 平", "43 2013-01-31 80/80/0 平"}));
}

// Across the year end: the new year opens with the balance, the year total starts again; a month
// without lines has empty totals; the first year total keeps its preset (months before the range).
TEST(LedgerWalker, YearEndAndEmptyMonths) {
  std::vector<TqvLedgerRow> rows{row(Opening, "2012-11-02", "0", "0", "100"), row(Line, "2012-11-02", "10"),
                                 row(PeriodTotal, "2012-11-02"), row(YearTotal, "2012-11-02", "70", "5"),
                                 row(PeriodTotal, "2012-12-31"), row(YearTotal, "2012-12-31"),
                                 row(Opening, "2013-01-15"), row(Line, "2013-01-15", "0", "30"),
                                 row(PeriodTotal, "2013-01-15"), row(YearTotal, "2013-01-15", "9", "9")};
  qvWalkLedger(rows, {1, qvPeriod(2012, 11), {}});
  EXPECT_EQ(show(rows), (QStringList{"11 2012-11-01 0/0/100 借", "21 2012-11-02 10/0/110 借", "42 2012-11-30 10/0/110 借",
                                     "43 2012-11-30 70/5/110 借", "42 2012-12-31 0/0/110 借", "43 2012-12-31 70/5/110 借",
                                     "11 2013-01-01 0/0/110 借", "21 2013-01-15 0/30/80 借", "42 2013-01-31 0/30/80 借",
                                     "43 2013-01-31 0/30/80 借"}));
}

TEST(ReportPeriods, DerivedPeriodsAndConditionText) {
  const auto p = TqvReportPeriods::From(qvPeriod(2013, 1), qvPeriod(2013, 3), QDate(2013, 1, 1), QDate(2012, 11, 1));
  EXPECT_EQ(p.A, 201301);
  EXPECT_EQ(p.L, 201212);
  EXPECT_EQ(p.O, 201210);
  EXPECT_EQ(p.P, 201212);
  EXPECT_EQ(p.J, 201301);
  struct Case {
    int s, e;
    const char* text;
  } cases[] = {{201301, 201303, "2013年第1期至第3期"}, {201211, 201302, "2012年第11期 至 2013年第2期"}, {201302, 201302, "2013年第2期"}};
  for (const Case& c : cases) EXPECT_EQ(qvReportConditionText(c.s, c.e), QString::fromUtf8(c.text));
  EXPECT_EQ(qvPeriodAdd(201301, -1), 201212);
  EXPECT_EQ(qvPeriodAdd(201212, 1), 201301);
}

// Codes travel as parameters, never in the text; joined pieces keep distinct markers.
TEST(SqlFragment, CodesAreBoundAndMarkersDistinct) {
  const TqvSqlFragment f = qvCodeRange(QStringLiteral("FNo"), QStringLiteral(" 1001' or 1=1 "), QStringLiteral("1002"));
  EXPECT_FALSE(f.text.contains(QLatin1String("1001")));
  ASSERT_EQ(f.binds.size(), 2);
  EXPECT_NE(f.binds[0].first, f.binds[1].first);
  EXPECT_EQ(f.binds[0].second.toString(), QStringLiteral("1001' or 1=1"));
  EXPECT_TRUE(qvCodeRange(QStringLiteral("FNo"), QStringLiteral(" "), QString()).IsEmpty());
}

}  // namespace
