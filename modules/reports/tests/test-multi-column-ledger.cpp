// The multi-column ledger on the small item book: account and customer columns, openings before
// and after the open period, the report's amount columns and the dialog's refusals.
#include "qvDialogScript.h"
#include "qvFBaseForm_ReportVoucherBase_VoucherMul.h"
#include "qvItemLedgerFixture.h"
#include "qvMultiColumnLedger.h"
#include "qvReportTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Checks the ledger's figures and the dialog that chooses its definition. A definition is looked
// up by name, yields the amount columns, and is then passed to Build together with the conditions,
// or to SetColumns to lay out the report. The figure tests compare rows as text, where row types
// 11, 21, 42 and 43 are opening, line, period total and year total. The dialog tests type, pick
// and confirm as a user would.
class MultiColumnLedger : public TqvItemLedgerSuite {};

// Vouchers start in November 2012, which makes 201210 the opening-balance period, and the
// accounting date is January 2013. Definition names are Chinese, so they are read as UTF-8.
TqvMultiColumnConditions conditions(const char* definition, int start, int end, bool unposted) {
  TqvMultiColumnConditions c;
  c.definition = QString::fromUtf8(definition);
  c.startPeriod = start;
  c.endPeriod = end;
  c.unposted = unposted;
  c.accDate = QDate(2013, 1, 1);
  c.voucherStartDate = QDate(2012, 11, 1);
  return c;
}

TEST_F(MultiColumnLedger, FiguresPerConditionSet) {
  TqvMultiColumnConditions customers = conditions("客户多栏", 201301, 201301, false);
  // The range limits the figures, not the columns: C02's column is still there and stays at 0.
  customers.itemFrom = customers.itemTo = QStringLiteral("C01");
  // Each column is positive on its own side, and the balance is the credit columns less the debit
  // ones: the first opening is 0 - 500 - 10 = -510. Voucher 3 credits 40 to a debit column, which
  // shows as -40 and lifts the balance to -470. On the year row the columns include the opening,
  // so the first is 500 + 150 = 650, while debit and credit hold only the year's movements.
  struct Case {
    const char* what;
    TqvMultiColumnConditions c;
    QStringList columns;
    QStringList rows;
  } cases[] = {
      {"account columns, debit side first; a voucher touching two columns is one row",
       conditions("收入多栏", 201301, 201301, false),
       {"Mul6", "Mul8101", "Mul55"},
       {"11|2013-01-01||0|0|贷|-510|500|10|0", "21|2013-01-08|记  -  1|100|100|贷|-510|100|0|100",
        "21|2013-01-12|记  -  6|60|60|贷|-510|0|35|35", "21|2013-01-15|记  -  2|50|50|贷|-510|50|0|50",
        "21|2013-01-15|记  -  3|0|40|贷|-470|-40|0|0", "21|2013-01-20|记  -  4|40|40|贷|-470|40|0|40",
        "42|2013-01-31||250|290|贷|-470|150|35|225", "43|2013-01-31||250|290|贷|-470|650|45|225"}},
      {"customer columns limited to a code range",
       customers,
       {"Mul8001", "Mul8002"},
       {"11|2013-01-01||0|0|借|500|500|0", "21|2013-01-08|记  -  1|100|0|借|600|100|0", "21|2013-01-15|记  -  2|50|0|借|650|50|0",
        "42|2013-01-31||150|0|借|650|150|0", "43|2013-01-31||150|0|借|650|650|0"}},
      {"no vouchers after the open period: frame rows on the first day, openings carried with unposted lines",
       conditions("收入多栏", 201303, 201303, true),
       {"Mul6", "Mul8101", "Mul55"},
       {"11|2013-03-01||0|0|贷|-440|690|45|295", "42|2013-03-01||0|0|贷|-440|0|0|0", "43|2013-03-01||320|390|贷|-440|690|45|295"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TqvReportRunner runner;
    TqvMultiColumnLedger ledger(runner);
    const TqvMultiDefinition d = ledger.Definition(c.c.definition);
    QStringList names;
    for (const TqvMultiColumn& col : d.columns) names << col.Name();
    // The same names are selected from the built rows below, so this shows first whether the
    // definition supplies them.
    EXPECT_EQ(names, c.columns);
    EXPECT_EQ(Rows(ledger.Build(c.c, d), QStringList{"Ftype", "FDate", "Fnumber", "FDebitAmount", "FCreditAmount", "FDC", "FEndAmount"} + c.columns),
              c.rows);
  }
}

// From the opening-balance period, a report of at most three rows shows the year sums (the movements
// stored with the opening balances) on its period row; a longer one keeps the month's own sums.
TEST_F(MultiColumnLedger, OpeningPeriodStartShowsTheYearSumsOnAShortReport) {
  // The stored movements are 300 debit and 100 credit. With three rows the period row repeats
  // them; with November's 500 it shows 500/0, and only the year row adds up to 800/100.
  struct Case {
    const char* what;
    int end;
    QStringList rows;
  } cases[] = {
      {"no voucher in the range: three rows",
       201210,
       {"11|2012-10-01|0|0|平|0|0|0", "42|2012-10-01|300|100|平|0|0|0", "43|2012-10-01|300|100|平|0|0|0"}},
      {"a voucher in the range: the period row keeps the month",
       201211,
       {"11|2012-10-01|0|0|平|0|0|0", "21|2012-11-05|500|0|借|500|500|0", "42|2012-11-30|500|0|借|500|500|0",
        "43|2012-11-30|800|100|借|500|500|0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TqvReportRunner runner;
    TqvMultiColumnLedger ledger(runner);
    const TqvMultiColumnConditions conds = conditions("客户多栏", 201210, c.end, false);
    EXPECT_EQ(Rows(ledger.Build(conds, ledger.Definition(conds.definition)),
                   {"Ftype", "FDate", "FDebitAmount", "FCreditAmount", "FDC", "FEndAmount", "Mul8001", "Mul8002"}),
              c.rows);
  }
}

// Typing in the definition box keeps the definitions whose code, name or account number holds the
// text; clearing it brings every one back.
TEST_F(MultiColumnLedger, TypingFiltersTheDefinitions) {
  // Written before the dialog is created, so that its definitions are read with this code.
  SqlExec(QStringLiteral("UPDATE t_vouchermulform SET FCode='SRDL' WHERE FID=1"));
  TFBaseForm_ReportVoucherBase_VoucherMul dialog;
  QLineEdit* edit = dialog.edt_Mul->lineEdit();
  auto items = [&dialog] {
    QStringList out;
    for (int i = 0; i < dialog.edt_Mul->count(); ++i) out << dialog.edt_Mul->itemText(i);
    return out;
  };
  // The kind label shows 无 as long as the typed text is not itself the name of a definition, even
  // when a single match is left.
  struct Case {
    const char* typed;
    QStringList items;
    const char* kind;
  } cases[] = {
      {"srd", {"收入多栏"}, "无"},           // the code, in any letter case
      {"1122", {"客户多栏"}, "无"},          // the account number; the text itself names no definition
      {"1", {"客户多栏", "收入多栏"}, "无"},
      {"zz", {}, "无"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    edit->clear();
    // Key presses rather than setText, so the filter runs after each character as it does for a
    // user.
    QTest::keyClicks(edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(items(), c.items);
    // A combo box selects its first entry when an empty list is filled, which would overwrite the
    // typed text; the filter has to keep it.
    EXPECT_EQ(dialog.edt_Mul->currentText(), QString::fromLatin1(c.typed));
    EXPECT_EQ(dialog.cb_item->text(), QString::fromUtf8(c.kind));
  }
  // Two presses remove the "zz" left by the last case, and the empty box lists everything again.
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(items(), (QStringList{"客户多栏", "收入多栏"}));
  dialog.edt_Mul->setCurrentIndex(0);
  EXPECT_EQ(dialog.cb_item->text(), QStringLiteral("客户"));
}

// Debit-side columns under "借方" first, credit-side under "贷方"; a second build leaves none of the first.
TEST_F(MultiColumnLedger, ReportColumnsFollowTheDefinition) {
  TqvReportRunner runner;
  TqvMultiColumnLedger ledger(runner);
  TqvReportTemplate layout;
  TFBaseForm_ReportVoucherBase_VoucherMul::SetColumns(layout, ledger.Definition(QStringLiteral("收入多栏")));
  // Reads the layout at the time of the call, so the same helper serves both builds; a column
  // without a known group gets an empty group caption.
  auto shown = [&layout] {
    QStringList out;
    for (const TqvReportColumn& col : layout.grid.columns)
      out << col.name + QLatin1Char('/') + col.caption + QLatin1Char('/') + (layout.grid.GroupByName(col.group) ? layout.grid.GroupByName(col.group)->caption : QString());
    return out;
  };
  EXPECT_EQ(shown(), (QStringList{"Mul6/应收/借方", "Mul8101/备用金/借方", "Mul55/收入/贷方"}));
  EXPECT_EQ(layout.grid.columns.first().format, QStringLiteral("#,##0.00;-#,##0.00;#"));  // as the ledgers' amounts
  TFBaseForm_ReportVoucherBase_VoucherMul::SetColumns(layout, ledger.Definition(QStringLiteral("客户多栏")));
  EXPECT_EQ(shown(), (QStringList{"Mul8001/客户甲/借方", "Mul8002/客户乙/借方"}));
  // The first definition needed two groups; a 贷方 group left over from it would make this 2.
  EXPECT_EQ(layout.grid.groups.size(), 1);
}

TEST_F(MultiColumnLedger, UnknownOrMissingDefinitionKeepsTheDialogOpen) {
  TFBaseForm_ReportVoucherBase_VoucherMul dialog;
  EXPECT_TRUE(dialog.cb_uncheck->isChecked());
  EXPECT_EQ(dialog.edt_Mul->currentText(), QStringLiteral("客户多栏"));  // the first by account code (1122)
  dialog.show();
  // Created before the clicks so that it answers the message boxes and records their texts in
  // order.
  TqvDialogScript script;
  // An empty name and an unknown one are refused with different messages, and both leave the
  // dialog open for another choice.
  for (const char* name : {"", "没有这个"}) {
    dialog.edt_Mul->setCurrentText(QString::fromUtf8(name));
    dialog.btnConfirm->click();
    EXPECT_TRUE(dialog.isVisible());
  }
  EXPECT_EQ(script.Texts(), (QStringList{"请选择多栏账!", "选择多栏账不存在!"}));
}

}  // namespace
