// The accounting-item summary ledger on the small item book: figures, item lists, stepping,
// continuous output, the drill-down text and failures.
#include "qvDialogScript.h"
#include "qvFBaseForm_ReportVoucherBase_VoucherItemTotal.h"
#include "qvFBaseForm_ReportVoucherList.h"
#include "qvItemLedgerFixture.h"
#include "qvItemSummaryLedger.h"
#include "windows/qvCopyData.h"
#include "qvRecordingShell.h"
#include "qvReportKinds.h"
#include "qvWindowDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Runs the ledger on the fixture's book, first directly and then through the report window.
// CollectItems fills a query with the items that meet the conditions and returns their number;
// Build takes an item id, or 0 for every item, and its rows are compared as text joined by bars in
// the order of these columns. The window test goes the same way through dialog, step action and
// drill-down, and its later steps rely on the item and rows the earlier ones left.
const QStringList columns{"FItemName", "FAccountNo", "FAccountName", "Fdate", "FSDC", "FBeginAmount", "FDebitAmount", "FCreditAmount",
                          "FYearDebitAmount", "FYearCreditAmount", "FEDC", "FEndAmount", "FDC"};

class ItemSummaryLedger : public TqvItemLedgerSuite {};

// The accounting date stays at January 2013, so a range from 201211 begins before it and one to
// 201302 runs past it. Item kind, code ranges and the unposted switch keep their defaults unless a
// test sets them.
TqvItemLedgerConditions conditions(int start, int end) {
  TqvItemLedgerConditions c;
  c.startPeriod = start;
  c.endPeriod = end;
  c.accDate = QDate(2013, 1, 1);
  return c;
}

// Every figure against the book: code and name only on an account's first row, the year-to-date
// from the opening period's movements on, restarting in January, balance words and sides.
TEST_F(ItemSummaryLedger, FiguresPerConditionSet) {
  // The first row opens at 200, takes 500 debit and ends at 700; its year-to-date debit of 800
  // includes 300 from before November. The last column follows the account, not the balance: it is
  // 1 for 1122 even at a zero balance and -1 for 2203.
  struct Case {
    const char* what;
    TqvItemLedgerConditions c;
    int items;
    QStringList rows;
  };
  // With accountTo left unset, 2203 stays in and 1122 drops out.
  TqvItemLedgerConditions accountRange = conditions(201212, 201212);
  accountRange.accountFrom = QStringLiteral("2203");
  TqvItemLedgerConditions noItems = conditions(201211, 201301);
  noItems.itemFrom = QStringLiteral("C05");
  noItems.itemTo = QStringLiteral("C09");
  TqvItemLedgerConditions suppliers = conditions(201211, 201301);
  suppliers.kind = 1;
  // Pairs with the posted-only case over the same months: only the unposted vouchers bring in C03
  // and the February rows, such as the 30 credit that takes C01 from 650 to 620.
  TqvItemLedgerConditions unposted = conditions(201301, 201302);
  unposted.unposted = true;
  const Case cases[] = {
      {"across the year end",
       conditions(201211, 201301),
       2,
       {"客户 - [C01]客户甲|1122|应收账款|2012.11|借|200|500|0|800|100|借|700|1",
        "客户 - [C01]客户甲|||2012.12|借|700|0|200|800|300|借|500|1",
        "客户 - [C01]客户甲|||2013.1|借|500|150|0|150|0|借|650|1",
        "客户 - [C01]客户甲|2203|预收账款|2012.12|平|0|0|80|0|80|贷|80|-1",
        "客户 - [C01]客户甲|||2013.1|贷|80|0|0|0|0|贷|80|-1",
        "客户 - [C02]客户乙|1122|应收账款|2013.1|平|0|40|40|40|40|平|0|1"}},
      {"with unposted vouchers, items only they carry",
       unposted,
       3,
       {"客户 - [C01]客户甲|1122|应收账款|2013.1|借|500|150|0|150|0|借|650|1",
        "客户 - [C01]客户甲|||2013.2|借|650|0|30|150|30|借|620|1",
        "客户 - [C01]客户甲|2203|预收账款|2013.1|贷|80|0|0|0|0|贷|80|-1",
        "客户 - [C01]客户甲|||2013.2|贷|80|0|0|0|0|贷|80|-1",
        "客户 - [C02]客户乙|1122|应收账款|2013.1|平|0|40|40|40|40|平|0|1",
        "客户 - [C03]客户丙|1122|应收账款|2013.1|平|0|70|0|70|0|借|70|1",
        "客户 - [C03]客户丙|||2013.2|借|70|0|0|70|0|借|70|1"}},
      {"posted only over the same range",
       conditions(201301, 201302),
       2,
       {"客户 - [C01]客户甲|1122|应收账款|2013.1|借|500|150|0|150|0|借|650|1",
        "客户 - [C01]客户甲|2203|预收账款|2013.1|贷|80|0|0|0|0|贷|80|-1",
        "客户 - [C02]客户乙|1122|应收账款|2013.1|平|0|40|40|40|40|平|0|1"}},
      {"account range", accountRange, 1, {"客户 - [C01]客户甲|2203|预收账款|2012.12|平|0|0|80|0|80|贷|80|-1"}},
      {"item range without items", noItems, 0, {}},
      {"a kind without balances", suppliers, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TqvReportRunner runner;
    TqvItemSummaryLedger ledger(runner);
    TqvQuery items(DM()->UniConnection1);
    EXPECT_EQ(ledger.CollectItems(c.c, &items), c.items);
    EXPECT_EQ(Rows(ledger.Build(c.c, 0), columns), c.rows);
  }
}

// The item list runs by group level, then code; one item's build holds only its rows.
TEST_F(ItemSummaryLedger, ItemsByGroupLevelAndOneItemsRows) {
  TqvReportRunner runner;
  TqvItemSummaryLedger ledger(runner);
  TqvQuery items(DM()->UniConnection1);
  const TqvItemLedgerConditions c = conditions(201211, 201301);
  ASSERT_EQ(ledger.CollectItems(c, &items), 2);
  // This query sorts for itself, so it proves the stored levels, not the order in which the ledger
  // hands out items; the window test sees that order, with C02 before C01.
  EXPECT_EQ(Rows(QStringLiteral("select FNo,FGroupLevel from %1 order by FGroupLevel,FNo").arg(runner.Table("tmp_Item4040")), {"FNo", "FGroupLevel"}),
            (QStringList{"C02|1", "C01|2"}));
  EXPECT_EQ(Rows(ledger.Build(c, book::C02), {"FItemName", "Fdate", "FEndAmount"}), (QStringList{"客户 - [C02]客户乙|2013.1|0"}));
  EXPECT_EQ(TqvItemSummaryLedger::DrillPrefix(c, QStringLiteral("C01")), QStringLiteral("cb_item=0;cb_NoNulll=True;cb_uncheck=False;FNo=C01"));
}

// Through the window: the dialog's build shows the first item, the window steps to the next,
// continuous output holds every item, a double click asks for the detail ledger, a failing build
// keeps the rows and an empty search empties the report.
TEST_F(ItemSummaryLedger, WindowStepsDrillsAndFailsClosed) {
  WriteTemplates();
  TqvRecordingShell shell;
  shell.show();
  // Registered before the window is shown, because the window brings up its conditions dialog by
  // itself and waits for this answer.
  WhenShown<TFBaseForm_ReportVoucherBase_VoucherItemTotal>([](TFBaseForm_ReportVoucherBase_VoucherItemTotal* d) {
    d->year_start->setValue(2012);
    d->month_start->setValue(11);
    d->year_end->setValue(2013);
    d->month_end->setValue(1);
    d->btnConfirm->click();
  });
  auto* w = new TFBaseForm_ReportVoucherList(nullptr, shell.SheelHandle());
  // Report kind and message target are set before show, which already leads to the dialog and the
  // first build.
  w->BillType = qvBillType::ReportItemSummaryLedger;
  w->FMainHandle = shell.MainHandle();
  w->show();
  QApplication::processEvents();
  ASSERT_TRUE(w->Dialog());
  EXPECT_EQ(w->qryReportMain.RowCount(), 1);  // C02, the item of the first group level
  EXPECT_TRUE(w->act_after->isEnabled());
  w->act_after->trigger();
  // C01 has three months on 1122 and two on 2203.
  EXPECT_EQ(w->qryReportMain.RowCount(), 5);
  EXPECT_EQ(w->GReportStr, QStringLiteral("cb_item=0;cb_NoNulll=True;cb_uncheck=False;FNo=C01"));

  w->setRecordNavigater(5);
  // One row of C02 plus five of C01.
  EXPECT_EQ(w->qryReportList.RecordCount(), 6);

  // The row's values are appended to C01's prefix in the order given here.
  w->DrillDown({{"FYear", 2013}, {"Fperiod", 1}, {"FAccountID", book::Receivable}});
  const auto sent = shell.MessagesOf(qvMsg::CopyData);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].wParam, qvBillType::ReportItemDetailLedger);
  EXPECT_EQ(sent[0].copyData,
            CopyDataBytes(10, QStringLiteral("cb_item=0;cb_NoNulll=True;cb_uncheck=False;FNo=C01;FYear=2013;Fperiod=1;FAccountID=6")));

  {
    TqvDialogScript script;
    // Taking the balance table away makes the next build fail; it is put back at once because the
    // refresh below needs it.
    SqlExec("RENAME TABLE t_VoucherBalanceItem TO t_VoucherBalanceItem_away");
    w->act_first->trigger();
    SqlExec("RENAME TABLE t_VoucherBalanceItem_away TO t_VoucherBalanceItem");
    EXPECT_EQ(script.Texts(), QStringList{qvReportFailedMessage()});
    EXPECT_EQ(w->qryReportMain.RowCount(), 5);
  }

  // The window keeps its dialog, so only the item range changes and the periods entered earlier
  // still apply.
  auto* d = static_cast<TFBaseForm_ReportVoucherBase_VoucherItemTotal*>(w->Dialog());
  d->FnoItem_start->setText(QStringLiteral("C05"));
  d->FnoItem_end->setText(QStringLiteral("C09"));
  w->actRefresh->trigger();
  EXPECT_EQ(w->qryReportMain.RowCount(), 0);
  w->close();
  delete w;
}

}  // namespace
