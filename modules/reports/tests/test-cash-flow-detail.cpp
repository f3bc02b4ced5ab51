// The cash-flow detail list on the small item book: the voucher selection and the list's
// blanking rules; and every builder of the item and cash-flow reports failing closed.
#include "qvCashFlowDetail.h"
#include "qvCashFlowStatement.h"
#include "qvFBaseForm_ReportVoucherBase_VoucherCFList.h"
#include "qvItemDetailLedger.h"
#include "qvItemLedgerFixture.h"
#include "qvItemSummaryLedger.h"
#include "qvMultiColumnLedger.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Runs the cash-flow detail builder and its condition dialog on the fixture's item book, and also
// makes four other report builders fail for want of a table. A test sets conditions, passes them
// to a fresh runner and compares the rows of the returned select as text, so that order counts as
// well as content. The selection test reduces those rows to voucher ids. The last test renames
// real tables and has to name each one back before it moves on.
class CashFlowDetail : public TqvItemLedgerSuite {
protected:
  using C = TqvCashFlowDetailConditions;
  // A voucher gives a row per line or assignment, so its id repeats. removeDuplicates keeps the
  // first occurrence, which leaves the ids in the order the report first shows them: the three
  // assigned rows of voucher 6 come back as a single "6".
  static QStringList Vouchers(const C& c) {
    TqvReportRunner runner;
    QStringList ids = Rows(qvBuildCashFlowDetail(runner, c), {"FFormID"});
    ids.removeDuplicates();
    return ids;
  }
};
using C = TqvCashFlowDetailConditions;

// A period is the year times 100 plus the month, so equal ends of 201301 select January 2013
// alone. The other conditions keep their defaults, which let in every posted voucher, whatever its
// accounts or assignments.
C january() {
  C c;
  c.range.startPeriod = c.range.endPeriod = 201301;
  return c;
}

// The ids stand in report order, not sorted: 11 comes between 4 and 5. Three of the cases split
// the six posted vouchers without overlap: 11 and 12 touch cash but have no assignments, 6 has
// them, and 4, 5 and 7 touch no cash account.
TEST_F(CashFlowDetail, VoucherSelection) {
  struct Case {
    const char* what;
    std::function<void(C&)> set;
    QStringList ids;
  } cases[] = {
      {"everything posted", [](C&) {}, {"4", "11", "5", "6", "7", "12"}},
      {"touching a cash account (also only a cash equivalent) without assignments",
       [](C& c) { c.cashAccount = C::With; c.assigned = C::Without; }, {"11", "12"}},
      {"with assignments", [](C& c) { c.assigned = C::With; }, {"6"}},
      {"not touching a cash account", [](C& c) { c.cashAccount = C::Without; }, {"4", "5", "7"}},
      {"a main item range", [](C& c) { c.mainFrom = QStringLiteral("01.02"); c.mainTo = QStringLiteral("01.02.99"); }, {"6"}},
      {"a supplementary item range without assignments in it", [](C& c) { c.subFrom = QStringLiteral("06"); }, {}},
      {"an account range", [](C& c) { c.accountFrom = c.accountTo = QStringLiteral("1122"); }, {"4", "5", "6", "7"}},
      {"a customer range", [](C& c) { c.itemKind = 0; c.itemFrom = c.itemTo = QStringLiteral("C02"); }, {"6", "7"}},
      {"dates with unposted vouchers",
       [](C& c) {
         // The dates take over although january() has left its period in place: of the posted
         // vouchers only 7 and 12 remain from the 20th on. Voucher 8 is absent from the first case
         // and enters through the unposted switch.
         c.range.byDate = true;
         c.range.startDate = QDate(2013, 1, 20);
         c.range.endDate = QDate(2013, 1, 31);
         c.unposted = true;
       },
       {"7", "12", "8"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A case sets only the fields it is about, so it must start from new conditions; leftovers of
    // the previous case would narrow its selection.
    C c = january();
    k.set(c);
    EXPECT_EQ(Vouchers(c), k.ids);
  }
}

// A line with two assignments: the first row carries the line, the second only its assignment;
// date and number show on the voucher's first line; items follow the account's name.
TEST_F(CashFlowDetail, ListBlanksRepeats) {
  C c = january();
  // This leaves voucher 6 alone. Its line on 1122 has assignments of 30 and 10, which add up to
  // the credit of 40.
  c.assigned = C::With;
  TqvReportRunner runner;
  EXPECT_EQ(Rows(qvBuildCashFlowDetail(runner, c), {"Fdate", "Fperiod", "Fnumber", "Fnote", "FaccountNo", "FAccountName", "FDebitAmount",
                                                     "FCreditAmount", "Famount", "FcashName", "FsubcaseName"}),
            (QStringList{"2013-01-15|2013.1|记  -  3|收款|1001|库存现金|40|0|0||",
                         "|||收款|1122|应收账款/C02 - 客户乙|0|40|30|销售收到的现金|附表项目甲",
                         "||||||0|0|10|购买支付的现金|"}));
}

TEST_F(CashFlowDetail, DialogDefaultsAndItemKind) {
  TFBaseForm_ReportVoucherBase_VoucherCFList dialog;
  EXPECT_TRUE(dialog.xj_bx->isChecked());
  EXPECT_TRUE(dialog.ll_bx->isChecked());
  EXPECT_FALSE(dialog.item_start->isEnabled());
  // With an entry other than the first chosen, a start of C01 is copied to the end and gives a
  // range of one item. Going back to the first entry must clear the start, or a disabled field
  // would still hold a code.
  dialog.cb_item->setCurrentIndex(1);
  dialog.item_start->setText(QStringLiteral("C01"));
  EXPECT_EQ(dialog.item_end->text(), QStringLiteral("C01"));
  dialog.cb_item->setCurrentIndex(0);
  EXPECT_FALSE(dialog.item_start->isEnabled());
  EXPECT_TRUE(dialog.item_start->text().isEmpty());
  // ll_bx is checked from the beginning, so the choice has to move away first; otherwise the check
  // below would pass even if the button did nothing.
  dialog.ll_wzd->setChecked(true);
  dialog.btnDefault->click();
  EXPECT_TRUE(dialog.ll_bx->isChecked());
}

// A source table gone: every builder stops at its first failing statement.
TEST_F(CashFlowDetail, BuildersFailClosed) {
  struct Case {
    const char* table;
    std::function<void(TqvReportRunner&)> build;
  } cases[] = {
      {"t_VoucherBalanceItem",
       [](TqvReportRunner& r) {
         TqvItemLedgerConditions c;
         c.startPeriod = c.endPeriod = 201301;
         TqvQuery items(DM()->UniConnection1);
         TqvItemSummaryLedger(r).CollectItems(c, &items);
       }},
      {"t_VoucherList",
       [](TqvReportRunner& r) {
         TqvItemDetailConditions c;
         c.accountNo = QStringLiteral("1122");
         c.range.startPeriod = c.range.endPeriod = 201301;
         c.accDate = QDate(2013, 1, 1);
         c.voucherStartDate = QDate(2012, 11, 1);
         TqvQuery items(DM()->UniConnection1);
         TqvItemDetailAccount account;
         TqvItemDetailLedger ledger(r);
         // CollectItems fills the account that Build takes, so the order is fixed. The failure may
         // come from either call.
         ledger.CollectItems(c, &items, &account);
         ledger.Build(c, account, 0);
       }},
      {"t_VoucherForm",
       [](TqvReportRunner& r) {
         TqvMultiColumnConditions c;
         c.startPeriod = c.endPeriod = 201301;
         c.accDate = QDate(2013, 1, 1);
         c.voucherStartDate = QDate(2012, 11, 1);
         TqvMultiColumnLedger ledger(r);
         ledger.Build(c, ledger.Definition(QStringLiteral("收入多栏")));
       }},
      {"t_VoucherCashFlowBal", [](TqvReportRunner& r) { qvBuildCashFlowDetail(r, january()); }},
      {"T_VoucherInitCashBal",
       [](TqvReportRunner& r) {
         TqvCashFlowConditions c;
         c.range.startPeriod = c.range.endPeriod = 201301;
         c.voucherStartDate = QDate(2012, 11, 1);
         qvBuildCashFlowStatement(r, c);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.table);
    const QString table = QString::fromLatin1(k.table);
    // The rename hides the table and keeps its rows. MySQL commits implicitly on RENAME TABLE, so
    // a rollback would not bring the name back.
    SqlExec(QStringLiteral("RENAME TABLE %1 TO %1_away").arg(table));
    TqvReportRunner runner;
    // EXPECT_THROW notes a missing or different exception and carries on, so the table gets its
    // name back in those cases too. An ASSERT would leave the test with the table still away.
    EXPECT_THROW(k.build(runner), TqvReportFailure);
    SqlExec(QStringLiteral("RENAME TABLE %1_away TO %1").arg(table));
  }
}

}  // namespace
