// The cash-flow statement: its layout from a small tree, and its amounts on the small item book
// against the cash and cash-equivalent balances.
#include "qvCashFlowStatement.h"
#include "qvItemLedgerFixture.h"

namespace {

TqvCashTreeRow node(int id, bool item, const char* code, const char* name) {
  TqvCashTreeRow t;
  t.id = id;
  t.isDetail = item;
  t.code = QString::fromLatin1(code);
  t.name = QString::fromUtf8(name);
  t.level = int(t.code.count(QLatin1Char('.')));
  return t;
}

// Sections with heading, groups closed by subtotals, a net row at the section's reserved end;
// single-row sections 06 and 07; captions; a sub-section; items below the summary level left out.
TEST(CashFlowLayout, SectionsSubtotalsNetRowsAndCaptions) {
  const std::vector<TqvCashTreeRow> tree{
      node(1, false, "01", "经营活动"),   node(2, false, "01.01", "流入"),      node(101, true, "01.01.01", "收入甲"),
      node(102, true, "01.01.02", "收入乙"), node(103, true, "01.01.02.01", "四级"), node(3, false, "01.02", "流出"),
      node(104, true, "01.02.01", "支出甲"), node(7, false, "05.03", "现金净变动"), node(8, false, "05.03.01", "现金期末"),
      node(4, false, "06", "净增加"),      node(5, false, "06.01", "加：期初"),  node(6, false, "07", "期末"),
  };
  QStringList shown;
  for (const TqvCashStatementRow& r : qvCashStatementLayout(tree, 3))
    shown << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(r.id).arg(r.lineNo).arg(r.cashId).arg(r.emphasised ? 1 : 0).arg(r.name, r.code);
  const QString i = QStringLiteral("        ");
  EXPECT_EQ(shown, (QStringList{"1||0|0|一、经营活动|",
                                "2|1|101|0|" + i + "收入甲|01.01.01",
                                "3|2|102|0|" + i + "收入乙|01.01.02",
                                "4|3|2|1|" + i + "流入小计|01.01",
                                "5|4|104|0|" + i + "支出甲|01.02.01",
                                "6|5|3|1|" + i + "流出小计|01.02",
                                "7|6|1|1|" + i + "经营活动净额|01",
                                "11|7|4|1|五、净增加|06",
                                "12|8|5|0|" + i + "加：期初|06.01",
                                "14|9|6|1|六、期末|07",
                                "16||0|0|补充资料|",
                                "17||0|0|现金流量附表项目|",
                                "20||0|0|3、现金净变动|",
                                "21|10|8|0|" + i + "现金期末|05.03.01",
                                "22|11|7|1|" + i + "现金净变动净额|05.03"}));
}

class CashFlowStatement : public TqvItemLedgerSuite {
protected:
  // The amount of the built statement's last row that `where` picks.
  QString LastAmount(const QString& statement, const TqvSqlFragment& where) {
    return Rows(TqvSqlFragment(QStringLiteral("select FAmount from %1 where").arg(statement)) + where +
                    TqvSqlFragment(QStringLiteral(" order by FID desc limit 1")),
                {"FAmount"})
        .value(0);
  }
  // The statement built for `c`: the amounts of the rows `where` picks, in order.
  QStringList BuiltAmounts(const TqvCashFlowConditions& c, const QList<TqvSqlFragment>& rows) {
    TqvReportRunner runner;
    qvBuildCashFlowStatement(runner, c);
    QStringList amounts;
    for (const TqvSqlFragment& where : rows) amounts << LastAmount(runner.Table("tmp_cf4043"), where);
    return amounts;
  }
  static TqvSqlFragment ByCode(const char* code) { return TqvSqlFragment(QStringLiteral(" FNo=")) + qvBind(QString::fromLatin1(code)); }
};

TqvCashFlowConditions range(int start, int end, bool unposted) {
  TqvCashFlowConditions c;
  c.range.startPeriod = start;
  c.range.endPeriod = end;
  c.unposted = unposted;
  c.voucherStartDate = QDate(2012, 11, 1);
  return c;
}

// 05.03.01/02 are the cash and bank balances at the range's end and start, 05.03.03/04 those of the
// cash equivalent; 06 the items' net, 07 = 06 + 06.01. A range from the opening-balance period
// adds the opening cash-flow amounts and keeps the months before the books' start in the cash rows.
TEST_F(CashFlowStatement, AmountsAgainstTheBalances) {
  struct Case {
    const char* what;
    TqvCashFlowConditions c;
    QStringList amounts;  // 01.01 subtotal, 01 net, 05.03.01..04, 06, 06.01, 07
  } cases[] = {
      {"posted only", range(201301, 201301, false), {"30", "40", "1365", "1290", "25", "5", "40", "1295", "1335"}},
      {"posted only over January and February", range(201301, 201302, false), {"30", "40", "1365", "1290", "25", "5", "40", "1295", "1335"}},
      {"with unposted vouchers", range(201301, 201302, true), {"30", "40", "1395", "1290", "25", "5", "40", "1295", "1335"}},
      {"from the opening-balance period", range(201210, 201301, false), {"37", "47", "1365", "900", "25", "0", "47", "900", "947"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TqvReportRunner runner;
    const TqvSqlFragment select = qvBuildCashFlowStatement(runner, k.c);
    const QString cf = runner.Table("tmp_cf4043");
    QStringList amounts;
    for (const char* code : {"01.01", "01", "05.03.01", "05.03.02", "05.03.03", "05.03.04", "06", "06.01", "07"})
      amounts << LastAmount(cf, ByCode(code));
    EXPECT_EQ(amounts, k.amounts);
    EXPECT_GT(Rows(select, {"FID"}).size(), 20);
  }
}

// Groups and items are numbered apart: an item whose id is the id of the cash group 05.03.01 keeps
// its own assignments and opening amount, and the cash rows keep theirs.
class CashFlowKeys : public CashFlowStatement {};

TEST_F(CashFlowKeys, AGroupAndAnItemWithOneIdKeepTheirOwnAmounts) {
  TqvQuery q(DM()->UniConnection1);
  ASSERT_EQ(OpenQuery(&q, QStringLiteral("select FID from t_VoucherCashGroup where FCode='05.03.01'")), 1);
  const QString cashGroup = q.FieldValue(0, 0).toString();
  SqlExec(QStringLiteral("INSERT INTO t_VoucherCash (FID,FNo,FName) VALUES (%1,'01.01.04','同号项目')").arg(cashGroup));
  SqlExec(QStringLiteral("INSERT INTO t_vouchercashflowbal (FID,FSID,FVoucherID,FFormAccountID,FListAccountID,FCashItemID,FSubCashItemID,"
                         "FAmount) VALUES (3,1,4,6,6,%1,0,9)")
              .arg(cashGroup));
  SqlExec(QStringLiteral("INSERT INTO T_VoucherInitCashBal (FCashTypeID,FCashID,FIsDetail,FAmount) VALUES (3,%1,1,4)").arg(cashGroup));
  struct Case {
    const char* what;
    TqvCashFlowConditions c;
    QStringList amounts;  // the item, 01.01 subtotal, 05.03.01, 05.03.02, 06, 07
  } cases[] = {
      {"posted only", range(201301, 201301, false), {"9", "39", "1365", "1290", "49", "1344"}},
      {"from the opening-balance period", range(201210, 201301, false), {"13", "50", "1365", "900", "60", "960"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(BuiltAmounts(k.c, {ByCode("01.01.04"), ByCode("01.01"), ByCode("05.03.01"), ByCode("05.03.02"), ByCode("06"), ByCode("07")}),
              k.amounts);
  }
}

// An outflow (a negative assignment, cash went out) shows as a positive amount under the outflow
// category, and the section's net row still adds the signed amounts; the net row of "现金及现金等价物
// 净变动情况" is the ends less the starts of its four balances.
class CashFlowSigns : public CashFlowStatement {};

TEST_F(CashFlowSigns, OutflowsShowPositiveAndTheCashNetRowReconcilesTheBalances) {
  // V11 pays 25 out of petty cash, assigned to the outflow item 9002 (01.02.01, which already holds
  // V6's 10).
  SqlExec(QStringLiteral("INSERT INTO t_vouchercashflowbal (FID,FSID,FVoucherID,FFormAccountID,FListAccountID,FCashItemID,FSubCashItemID,"
                         "FAmount) VALUES (3,1,11,8101,55,9002,0,-25)"));
  struct Case {
    const char* what;
    TqvCashFlowConditions c;
    QStringList amounts;  // 01.01 subtotal, the item 9002, 01.02 subtotal, 01 net, 05.03 net, 06
  } cases[] = {
      {"posted only", range(201301, 201301, false), {"30", "15", "15", "15", "95", "15"}},
      {"from the opening-balance period", range(201210, 201301, false), {"37", "15", "15", "22", "490", "22"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The item by its id: the template has an item coded 01.02.01 too.
    EXPECT_EQ(BuiltAmounts(k.c, {ByCode("01.01"), TqvSqlFragment(QStringLiteral(" FIsDetail=1 and FCashID=9002")), ByCode("01.02"),
                                 ByCode("01"), ByCode("05.03"), ByCode("06")}),
              k.amounts);
  }
}

}  // namespace
