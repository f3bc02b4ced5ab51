// The accounting-item detail ledger on the small item book: openings in period and date mode and
// after the open period, running balances, day, period and year totals, the drill-down from the
// summary ledger and the missing account.
#include "qvDialogScript.h"
#include "qvFBaseForm_ReportVoucherBase_VoucherItemList.h"
#include "qvFBaseForm_ReportVoucherList.h"
#include "qvItemDetailLedger.h"
#include "qvItemLedgerFixture.h"
#include "qvRecordingShell.h"
#include "qvReportKinds.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Collects the items of an account, builds their detail ledger and compares it as text, first
// directly and later through the window a drill-down opens. The direct comparison joins these
// columns with '|' in this order, so a change here means rewriting the expected rows. The direct
// tests take their conditions from conditions(), while the drill passes a filter string that the
// window carries into its dialog.
const QStringList columns{"FItemName", "Fperiod", "Fdate", "Ftype", "Fnumber", "FNote", "FDebitAmount", "FCreditAmount", "FDC", "FEndAmount"};

class ItemDetailLedger : public TqvItemLedgerSuite {};

// The dates are the same for every case: the open year begins in January 2013 and the books in
// November 2012. A range in 201212 thus lies before the open period and one in 201302 after it.
TqvItemDetailConditions conditions(const char* account, int start, int end) {
  TqvItemDetailConditions c;
  c.accountNo = QString::fromLatin1(account);
  c.range.startPeriod = start;
  c.range.endPeriod = end;
  c.accDate = QDate(2013, 1, 1);
  c.voucherStartDate = QDate(2012, 11, 1);
  return c;
}

TEST_F(ItemDetailLedger, FiguresPerConditionSet) {
  TqvItemDetailConditions cash = conditions("1009", 201301, 201301);
  // With kind 2 the 12th gets a day total, row type 32, of 60 debit and 25 credit after its two
  // lines. The cases on 1122 keep the default kind and show no such row.
  cash.kind = 2;
  // February opens with 650, the balance January closes with. Its year total of 150 debit and 30
  // credit still includes January's 150.
  TqvItemDetailConditions afterOpen = conditions("1122", 201302, 201302);
  afterOpen.unposted = true;
  // The periods are 0 because the dates decide. The sale of 100 on the 8th lies before the start,
  // so it moves the opening from 500 to 600. The period total is then 50, while the year total
  // remains 150.
  TqvItemDetailConditions byDate = conditions("1122", 0, 0);
  byDate.range.byDate = true;
  byDate.range.startDate = QDate(2013, 1, 10);
  byDate.range.endDate = QDate(2013, 1, 31);
  byDate.itemFrom = byDate.itemTo = QStringLiteral("C01");
  // In the fourth column 11 is the opening, 21 a voucher line, and 32, 42 and 43 the day, period
  // and year totals. A balance is the previous one plus debit less credit: C02 goes from 0 to -40,
  // still marked 借, and a debit of 40 brings it back to 0, marked 平. A period without lines, such
  // as 2012.12 for C02, gets no totals.
  struct Case {
    const char* what;
    TqvItemDetailConditions c;
    QStringList items;
    QStringList rows;
  } cases[] = {
      {"across the year end, the year totals restarting",
       conditions("1122", 201212, 201301),
       {"C02", "C01"},
       {"[C01]-客户甲|2012.12||11||期初余额|0|0|借|700", "[C01]-客户甲|2012.12|2012-12-10|21|记  -  1|收款|0|200|借|500",
        "[C01]-客户甲|2012.12||42||本期合计|0|200|借|500", "[C01]-客户甲|2012.12||43||本年累计|800|300|借|500",
        "[C01]-客户甲|2013.1|2013-01-08|21|记  -  1|销售|100|0|借|600", "[C01]-客户甲|2013.1|2013-01-15|21|记  -  2|服务|50|0|借|650",
        "[C01]-客户甲|2013.1||42||本期合计|150|0|借|650", "[C01]-客户甲|2013.1||43||本年累计|150|0|借|650",
        "[C02]-客户乙|2012.12||11||期初余额|0|0|平|0", "[C02]-客户乙|2013.1|2013-01-15|21|记  -  3|收款|0|40|借|-40",
        "[C02]-客户乙|2013.1|2013-01-20|21|记  -  4|销售|40|0|平|0", "[C02]-客户乙|2013.1||42||本期合计|40|40|平|0",
        "[C02]-客户乙|2013.1||43||本年累计|40|40|平|0"}},
      {"a cash account: two lines on one day and their day total",
       cash,
       {"D01"},
       {"[D01]-财务部|2013.1||11||期初余额|0|0|借|10", "[D01]-财务部|2013.1|2013-01-12|21|记  -  6|借支|60|0|借|70",
        "[D01]-财务部|2013.1|2013-01-12|21|记  -  6|报销|0|25|借|45", "[D01]-财务部|2013.1||32||本日合计|60|25|借|45",
        "[D01]-财务部|2013.1||42||本期合计|60|25|借|45", "[D01]-财务部|2013.1||43||本年累计|60|25|借|45"}},
      {"after the open period: its opening plus the months between, with unposted",
       afterOpen,
       {"C01"},
       {"[C01]-客户甲|2013.2||11||期初余额|0|0|借|650", "[C01]-客户甲|2013.2|2013-02-03|21|记  -  1|收款|0|30|借|620",
        "[C01]-客户甲|2013.2||42||本期合计|0|30|借|620", "[C01]-客户甲|2013.2||43||本年累计|150|30|借|620"}},
      {"after the open period, posted only: no items", conditions("1122", 201302, 201302), {}, {}},
      {"by dates from the 10th: the lines before it are in the opening",
       byDate,
       {"C01"},
       {"[C01]-客户甲|2013.1||11||期初余额|0|0|借|600", "[C01]-客户甲|2013.1|2013-01-15|21|记  -  2|服务|50|0|借|650",
        "[C01]-客户甲|2013.1||42||本期合计|50|0|借|650", "[C01]-客户甲|2013.1||43||本年累计|150|0|借|650"}},
      {"an account without items", conditions("1001", 201301, 201301), {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TqvReportRunner runner;
    TqvItemDetailLedger ledger(runner);
    TqvQuery items(DM()->UniConnection1);
    TqvItemDetailAccount account;
    // This must precede Build, which takes the account filled in here. An account without items is
    // no error: both the codes and the rows come out empty.
    ledger.CollectItems(c.c, &items, &account);
    QStringList codes;
    for (items.First(); !items.Eof(); items.Next()) codes << items.FieldByName(QStringLiteral("FNo")).AsString();
    // The codes are compared in the order of the items query, which differs from the ledger's: C02
    // comes first here, but the rows begin with C01.
    EXPECT_EQ(codes, c.items);
    EXPECT_EQ(Rows(ledger.Build(c.c, account, 0), columns), c.rows);
  }
}

TEST_F(ItemDetailLedger, MissingAccountKeepsTheDialogOpen) {
  // The script is set up before the dialog so that it is in place when the confirm raises its
  // message.
  TqvDialogScript script;
  TFBaseForm_ReportVoucherBase_VoucherItemList dialog;
  dialog.show();
  dialog.btnConfirm->click();
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("请选择科目代码!")});
  EXPECT_TRUE(dialog.isVisible());
}

// A drill from the summary ledger opens exactly that item, account and period with its switches.
TEST_F(ItemDetailLedger, DrillFromTheSummaryLedger) {
  WriteTemplates();
  TqvRecordingShell shell;
  shell.show();
  // The window has no parent to delete it, so the test does that itself at the end.
  auto* w = new TFBaseForm_ReportVoucherList(nullptr, shell.SheelHandle());
  w->BillType = qvBillType::ReportItemDetailLedger;
  w->FMainHandle = shell.MainHandle();
  w->IsPenetrate = true;
  // The filter names the account by its key and the dialog shows its code: FAccountID=6 becomes
  // 1122. This and the fields above are set before show(), which starts the window with them.
  w->FilterSQL = QStringLiteral("cb_item=0;cb_NoNulll=False;cb_uncheck=TRUE;FNo=C01;FYear=2013;Fperiod=1;FAccountID=6");
  w->show();
  QApplication::processEvents();
  auto* d = qobject_cast<TFBaseForm_ReportVoucherBase_VoucherItemList*>(w->Dialog());
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Fno_Start->text(), QStringLiteral("1122"));
  EXPECT_TRUE(d->cb_uncheck->isChecked());
  EXPECT_FALSE(d->cb_NoNulll->isChecked());
  // A new runner yields the same work table name as the one the window used, so the test can look
  // into the table and find C01 as the only item.
  EXPECT_EQ(Rows(QStringLiteral("select FNo from %1 order by FNo").arg(TqvReportRunner().Table("tmp_Item4041")), {"FNo"}), QStringList{"C01"});
  const TqvReportData& rows = w->qryReportMain;
  // The loop and the comparison expect five rows: the opening of 500, the lines of 100 and 50 that
  // raise it to 600 and 650, and the period and year totals, which repeat 650.
  ASSERT_EQ(rows.RowCount(), 5);
  QStringList shown;
  for (int r = 0; r < rows.RowCount(); ++r)
    shown << rows.Value(r, QStringLiteral("Ftype")).toString() + QLatin1Char('|') +
                 TqvDecimal::fromVariant(rows.Value(r, QStringLiteral("FEndAmount"))).toShortString();
  EXPECT_EQ(shown, (QStringList{"11|500", "21|600", "21|650", "42|650", "43|650"}));
  w->close();
  delete w;
}

}  // namespace
