// The report service, window and condition dialogs offscreen, on the golden book, with scripted
// dialogs and a recording shell.
#include "UnitReportVoucherInts.h"
#include "printing/qvReportsPath.h"
#include "qvDialogScript.h"
#include "qvDisplayViewer.h"
#include "qvFBaseForm_ReportVoucherBase_AccountBalance.h"
#include "qvFBaseForm_ReportVoucherBase_VoucherList.h"
#include "qvFBaseForm_ReportVoucherBase_VoucherTotal.h"
#include "qvFBaseForm_ReportVoucherList.h"
#include "qvLedgerGoldenBook.h"
#include "qvLedgerTemplates.h"
#include "qvRecordingShell.h"
#include "qvReport.h"
#include "qvReportSupport.h"
#include "qvSettings.h"
#include "qvTestDatabase.h"
#include "qvTextLog.h"
#include "qvWindowDriver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace ledgerkit;

namespace {

QString Drill(const char* no, int account, int customer = 0) {
  return QStringLiteral(";FYear=2013;Fperiod=1;FNo=%1;FIsSub=%2;FIsGroup=0;FSubno=;FAccountID=%3;FGroupID=0;FCustomerID=%4;"
                        "FSupplierID=0;FDeptID=0;FEmployeeID=0;FItemLevel=0")
      .arg(QLatin1String(no))
      .arg(customer ? 1 : 0)
      .arg(account)
      .arg(customer);
}

class ReportWindow : public TqvGoldenBookSuite {
protected:
  void SetUp() override {
    TqvGoldenBookSuite::SetUp();
    ASSERT_GT(qvWriteLedgerTemplates(GetReportsPath() + QStringLiteral("ReportVocher")), 0);
    QFile::remove(qvProgramPath(QStringLiteral("quor.ini")));
    SqlExec(QStringLiteral("DELETE FROM t_comfieldname"));
    shell.show();
    service = qvCreateObject<TReportVoucherService>();
    service->_AddRef();
  }
  void TearDown() override {
    for (int type : {4035, 4036, 4037}) service->ReportList(1020, shell.MainHandle(), shell.SheelHandle(), type, false, {}, {});
    service->_Release();
    GTemporary = QStringLiteral(" temporary ");
    GSqlLog = false;
    TqvGoldenBookSuite::TearDown();
  }
  void Open(int type, bool penetrate = false, const QString& filter = {}) {
    service->ReportList(1001, shell.MainHandle(), shell.SheelHandle(), type, penetrate, filter, {});
  }
  static TFBaseForm_ReportVoucherList* Window(int type) { return TReportVoucherService::OpenWindow(type); }
  static QStringList Shown(int type, const char* column) {
    QStringList out;
    const TqvReportData& q = Window(type)->qryReportMain;
    for (int i = 0; i < q.RowCount(); ++i) out << q.Value(i, QString::fromLatin1(column)).toString();
    return out;
  }
  static int Rows(int type) { return Window(type) ? Window(type)->qryReportMain.RowCount() : -1; }
  // The next detail-ledger dialog confirms the account code range.
  static void ConfirmDetailCodes(const char* from, const char* to) {
    WhenShown<TFBaseForm_ReportVoucherBase_VoucherList>([from, to](TFBaseForm_ReportVoucherBase_VoucherList* d) {
      d->Fno_Start->setText(QString::fromLatin1(from));
      d->Fno_End->setText(QString::fromLatin1(to));
      d->btnConfirm->click();
    });
  }

  TqvRecordingShell shell;
  TReportVoucherService* service = nullptr;
  TqvDialogScript dialogs;
};

// The service's cases: a drilled open builds without a dialog, a second open changes nothing, a
// reload rebuilds, other types do nothing, a close forgets the window.
TEST_F(ReportWindow, ServiceCommands) {
  Open(4036, true, Drill("1001", AccountId(QStringLiteral("1001"))));
  ASSERT_NE(Window(4036), nullptr);
  EXPECT_EQ(dialogs.Count(), 0);
  EXPECT_TRUE(Shown(4036, "FActName").contains(QStringLiteral("[1001]库存现金")));
  TFBaseForm_ReportVoucherList* first = Window(4036);
  Open(4036, true, Drill("1002", AccountId(QStringLiteral("1002"))));
  EXPECT_EQ(Window(4036), first);
  EXPECT_TRUE(Shown(4036, "FActName").contains(QStringLiteral("[1001]库存现金")));
  service->ReportLoadData(4036, true, Drill("1002", AccountId(QStringLiteral("1002"))), {});
  EXPECT_TRUE(Shown(4036, "FActName").contains(QStringLiteral("[1002]银行存款")));
  EXPECT_EQ(service->ReportList(1010, shell.MainHandle(), shell.SheelHandle(), 4036, false, {}, {}), 1);
  EXPECT_EQ(service->ReportLoadData(4035, true, Drill("1002", 2), {}), 0);
  EXPECT_EQ(Window(4035), nullptr);
  service->ReportCursorFocus(shell.MainHandle(), shell.SheelHandle(), 4041);
  service->ReportCursorFocus(shell.MainHandle(), shell.SheelHandle(), 4036);
  service->ReportList(1001, shell.MainHandle(), shell.SheelHandle(), 4038, false, {}, {});
  EXPECT_EQ(service->ReportList(1010, shell.MainHandle(), shell.SheelHandle(), 4038, false, {}, {}), 0);
  EXPECT_EQ(service->ReportList(1020, shell.MainHandle(), shell.SheelHandle(), 4036, false, {}, {}), 0);
  EXPECT_EQ(service->ReportList(1010, shell.MainHandle(), shell.SheelHandle(), 4036, false, {}, {}), 0);
}

TEST_F(ReportWindow, MissingTemplateShowsTheMessageAndNoData) {
  QFile::remove(GetReportsPath() + QStringLiteral("ReportVocher/总分类账.grf"));
  Open(4035);
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("打开套打模板发生错误,请检查"));
  EXPECT_EQ(Rows(4035), 0);
}

// Cancelling the first dialog asks the shell to close the report; a later cancel keeps the data.
TEST_F(ReportWindow, CancelledDialogs) {
  WhenShown<TFBaseForm_ReportVoucherBase_AccountBalance>([](TFBaseForm_ReportVoucherBase_AccountBalance* d) { d->reject(); });
  Open(4037);
  QCoreApplication::processEvents();
  ASSERT_EQ(shell.MessagesOf(qvMsg::CloseWindow).size(), 1);
  EXPECT_EQ(shell.MessagesOf(qvMsg::CloseWindow).first().wParam, 4037);
  service->ReportList(1020, shell.MainHandle(), shell.SheelHandle(), 4037, false, {}, {});
  shell.Clear();

  WhenShown<TFBaseForm_ReportVoucherBase_AccountBalance>([](auto* d) { d->btnConfirm->click(); });
  Open(4037);
  const int rows = Rows(4037);
  EXPECT_GT(rows, 0);
  WhenShown<TFBaseForm_ReportVoucherBase_AccountBalance>([](auto* d) { d->reject(); });
  Window(4037)->actFind->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(Rows(4037), rows);
  EXPECT_TRUE(shell.MessagesOf(qvMsg::CloseWindow).isEmpty());
}

// The first start writes one settings row per column; a widened column is stored on close.
TEST_F(ReportWindow, ColumnSettings) {
  Open(4036, true, Drill("1001", AccountId(QStringLiteral("1001"))));
  EXPECT_EQ(Rows(4036) > 0, true);
  EXPECT_EQ(SqlValue(QStringLiteral("SELECT COUNT(*) FROM t_comfieldname WHERE FBillTypeName='明细分类账' AND FBillTypeID=4036")).toInt(), 8);
  EXPECT_EQ(ledgerkit::Rows(QStringLiteral("SELECT FFieldName,FSystemSID,FDefaultWidth FROM t_comfieldname WHERE FBillTypeName='明细分类账' "
                                           "ORDER BY FSystemSID LIMIT 2")),
            (QStringList{"FDate|1|220", "Fnumber|2|240"}));
  QTableView* table = Window(4036)->GRDisplayViewerMain->Table();
  table->horizontalHeader()->resizeSection(2, table->horizontalHeader()->sectionSize(2) * 2);
  QCoreApplication::processEvents();
  service->ReportList(1020, shell.MainHandle(), shell.SheelHandle(), 4036, false, {}, {});
  EXPECT_GT(SqlValue(QStringLiteral("SELECT FSetWidth FROM t_comfieldname WHERE FBillTypeName='明细分类账' AND FFieldName='FNote'")).toInt(), 400);
  EXPECT_EQ(SqlValue(QStringLiteral("SELECT COUNT(*) FROM t_comfieldname WHERE FBillTypeName='明细分类账' AND FSID IS NOT NULL")).toInt(), 8);
}

// With the report log switch the work tables stay as plain tables named per connection and every
// statement goes to log/<report>.txt.
TEST_F(ReportWindow, ReportLogKeepsPlainTables) {
  {
    QSettings ini(qvProgramPath(QStringLiteral("quor.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Report/FReportLog"), 1);
  }
  QFile::remove(LogFilePath(QStringLiteral("总分类账")));
  WhenShown<TFBaseForm_ReportVoucherBase_VoucherTotal>([](auto* d) { d->btnConfirm->click(); });
  Open(4035);
  EXPECT_GT(Rows(4035), 0);
  const QString id = SqlValue(QStringLiteral("SELECT CONNECTION_ID()")).toString();
  EXPECT_EQ(SqlValue(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() AND table_name=:t"),
                     {{QStringLiteral("t"), QStringLiteral("tmp_table_c") + id}})
                .toInt(),
            1);
  // Made plain once the build's read ended, with the rows the report shows.
  EXPECT_EQ(SqlValue(QStringLiteral("SELECT COUNT(*) FROM tmp_table_c%1").arg(id)).toInt(), Rows(4035));
  EXPECT_EQ(SqlValue(QStringLiteral("SELECT @@in_transaction")).toInt(), 0);
  QFile log(LogFilePath(QStringLiteral("总分类账")));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("tmp_gl_Acount_c"));
  SqlExec(QStringLiteral("DROP TABLE IF EXISTS tmp_table_c%1").arg(id));
}

// A general-ledger double click asks for the detail ledger of that row; a detail-ledger line for
// its voucher, a total row for nothing.
TEST_F(ReportWindow, DrillDownTexts) {
  WhenShown<TFBaseForm_ReportVoucherBase_VoucherTotal>([](auto* d) {
    d->Fno_Start->setText(QStringLiteral("1122"));
    d->cb_uncheck->setChecked(true);
    d->btnConfirm->click();
  });
  Open(4035);
  TFBaseForm_ReportVoucherList* w = Window(4035);
  ASSERT_GT(Rows(4035), 0);
  w->DrillDown(w->GridppReportMain->Data().RowValues(1));
  ASSERT_EQ(shell.MessagesOf(qvMsg::CopyData).size(), 1);
  const TqvRecordedMessage m = shell.MessagesOf(qvMsg::CopyData).first();
  EXPECT_EQ(m.wParam, 4036);
  EXPECT_EQ(QString::fromLocal8Bit(m.copyData.left(m.copyData.indexOf('\0'))),
            QStringLiteral("10;cb_uncheck=1;FYear=2013;Fperiod=1;FNo=1122;FIsSub=0;FIsGroup=0;FSubno=;FAccountID=3;FGroupID=0;"
                           "FCustomerID=0;FSupplierID=0;FDeptID=0;FEmployeeID=0;FItemLevel=0"));
  shell.Clear();

  Open(4036, true, Drill("1001", AccountId(QStringLiteral("1001"))));
  TFBaseForm_ReportVoucherList* d = Window(4036);
  const TqvReportData& data = d->GridppReportMain->Data();
  for (int row = 0; row < data.RowCount(); ++row) d->DrillDown(data.RowValues(row));
  ASSERT_EQ(shell.MessagesOf(qvMsg::CopyData).size(), 1);  // the one voucher line of the posted month
  EXPECT_EQ(shell.MessagesOf(qvMsg::CopyData).first().wParam, 3027);
  EXPECT_TRUE(shell.MessagesOf(qvMsg::CopyData).first().copyData.startsWith("10;FFormID="));
}

// After a drill into the detail ledger, a general-ledger build leaves its refresh and steps intact.
TEST_F(ReportWindow, DetailLedgerKeepsItsRowsAcrossOtherReports) {
  ConfirmDetailCodes("1001", "1002");
  Open(4036);
  TFBaseForm_ReportVoucherList* d = Window(4036);
  ASSERT_TRUE(d->act_after->isEnabled());
  WhenShown<TFBaseForm_ReportVoucherBase_VoucherTotal>([](auto* t) { t->btnConfirm->click(); });
  Open(4035);
  d->actRefresh->trigger();
  EXPECT_TRUE(Shown(4036, "FActName").contains(QStringLiteral("[1001]库存现金")));
  d->act_after->trigger();
  EXPECT_TRUE(Shown(4036, "FActName").contains(QStringLiteral("[1002]银行存款")));
  EXPECT_FALSE(d->act_after->isEnabled());
  EXPECT_TRUE(d->act_first->isEnabled());
}

// A statement that fails shows the message and keeps the window's rows, for each builder.
TEST_F(ReportWindow, FailingBuildKeepsThePreviousRows) {
  for (int type : {4035, 4036, 4037}) {
    if (type == 4036)
      Open(4036, true, Drill("1001", AccountId(QStringLiteral("1001"))));
    else if (type == 4035)
      WhenShown<TFBaseForm_ReportVoucherBase_VoucherTotal>([](auto* t) { t->btnConfirm->click(); });
    else
      WhenShown<TFBaseForm_ReportVoucherBase_AccountBalance>([](auto* t) { t->btnConfirm->click(); });
    if (type != 4036) Open(type);
    const int rows = Rows(type);
    ASSERT_GT(rows, 0) << type;
    dialogs.Clear();
    SqlExec(QStringLiteral("RENAME TABLE t_voucheraccount TO t_voucheraccount_off"));
    Window(type)->actRefresh->trigger();
    SqlExec(QStringLiteral("RENAME TABLE t_voucheraccount_off TO t_voucheraccount"));
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("报表数据生成失败,请重试!")) << type;
    EXPECT_EQ(Rows(type), rows) << type;
  }
}

// Rows that went with a lost connection are never previewed or printed as blanks: the window says
// so and outputs nothing; once refreshed on the connection opened again, the preview shows.
TEST_F(ReportWindow, RowsLostWithTheConnectionAreNotOutput) {
  Open(4036, true, Drill("1001", AccountId(QStringLiteral("1001"))));
  TFBaseForm_ReportVoucherList* d = Window(4036);
  ASSERT_NE(d, nullptr);
  ASSERT_GT(Rows(4036), 0);
  // Every preview or print dialog shown is counted and closed.
  int outputs = 0;
  QTimer closeOutputs;
  QObject::connect(&closeOutputs, &QTimer::timeout, [&outputs] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(w);
      if (!dialog || !dialog->isVisible()) continue;
      if (!qobject_cast<QPrintPreviewDialog*>(dialog) && !qobject_cast<QPrintDialog*>(dialog)) continue;
      ++outputs;
      dialog->reject();
    }
  });
  closeOutputs.start(0);

  TqvConnection* connection = DM()->UniConnection1;
  const TqvConnectionParams params = connection->Params();
  connection->Close();
  connection->Open(params);
  dialogs.Clear();
  d->actpriview->trigger();
  d->actprint->trigger();
  EXPECT_EQ(outputs, 0);
  EXPECT_EQ(dialogs.Texts(), QStringList(2, QStringLiteral("报表数据已无法读取(与数据库的连接已断开),请刷新报表或重新登录后再打印")));

  d->actRefresh->trigger();
  ASSERT_GT(Rows(4036), 0);
  dialogs.Clear();
  d->actpriview->trigger();
  EXPECT_EQ(outputs, 1);
  EXPECT_EQ(dialogs.Count(), 0);
}

// A search whose row list is built and whose ledger fails leaves the window with its rows and the
// list it steps through; the next search starts afresh.
TEST_F(ReportWindow, AFailedSearchKeepsTheListTheWindowStepsThrough) {
  ConfirmDetailCodes("1001", "1002");
  Open(4036);
  TFBaseForm_ReportVoucherList* w = Window(4036);
  const QStringList shown = Shown(4036, "FEndAmount");
  dialogs.Clear();
  ConfirmDetailCodes("1122", "6602");
  SqlExec(QStringLiteral("RENAME TABLE t_VoucherType TO t_VoucherType_off"));
  w->actFind->trigger();
  SqlExec(QStringLiteral("RENAME TABLE t_VoucherType_off TO t_VoucherType"));
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("报表数据生成失败,请重试!"));
  EXPECT_EQ(Shown(4036, "FEndAmount"), shown);
  w->act_after->trigger();
  EXPECT_TRUE(Shown(4036, "FActName").contains(QStringLiteral("[1002]银行存款")));
  EXPECT_FALSE(w->act_after->isEnabled());
}

// A drill-down whose build fails shows the report's message, keeps the ledger shown and leaves no
// drill state behind: a refresh rebuilds the row shown, a find shows the dialog.
TEST_F(ReportWindow, AFailedDrillDownKeepsTheShownLedger) {
  Open(4036, true, Drill("1001", AccountId(QStringLiteral("1001"))));
  TFBaseForm_ReportVoucherList* w = Window(4036);
  const int rows = Rows(4036);
  ASSERT_GT(rows, 0);
  dialogs.Clear();
  const int bank = AccountId(QStringLiteral("1002"));
  SqlExec(QStringLiteral("RENAME TABLE t_voucheraccount TO t_voucheraccount_off"));
  service->ReportLoadData(4036, true, Drill("1002", bank), {});
  SqlExec(QStringLiteral("RENAME TABLE t_voucheraccount_off TO t_voucheraccount"));
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("报表数据生成失败,请重试!"));
  EXPECT_EQ(Rows(4036), rows);
  EXPECT_FALSE(w->IsPenetrate);
  w->actRefresh->trigger();
  EXPECT_TRUE(Shown(4036, "FActName").contains(QStringLiteral("[1001]库存现金")));
  EXPECT_FALSE(Shown(4036, "FActName").contains(QStringLiteral("[1002]银行存款")));
  bool asked = false;
  WhenShown<TFBaseForm_ReportVoucherBase_VoucherList>([&asked](TFBaseForm_ReportVoucherBase_VoucherList* d) {
    asked = true;
    d->reject();
  });
  w->actFind->trigger();
  EXPECT_TRUE(asked);
}

// Conditions changed in the dialog and then cancelled are not used by the steps.
TEST_F(ReportWindow, StepsUseTheConditionsOfTheLastSearch) {
  ConfirmDetailCodes("1001", "1002");
  Open(4036);
  TFBaseForm_ReportVoucherList* w = Window(4036);
  WhenShown<TFBaseForm_ReportVoucherBase_VoucherList>([](TFBaseForm_ReportVoucherBase_VoucherList* d) {
    d->month_end->setValue(2);
    d->cb_uncheck->setChecked(true);
    d->reject();
  });
  w->actFind->trigger();
  w->act_after->trigger();
  // 1002 in January, posted only: 5600 less 300 and 500; February's unposted 800 is not there.
  EXPECT_TRUE(Shown(4036, "FActName").contains(QStringLiteral("[1002]银行存款")));
  ASSERT_GT(Rows(4036), 0);
  EXPECT_EQ(Shown(4036, "FEndAmount").last().toDouble(), 4800.0);
  EXPECT_FALSE(Shown(4036, "FDebitAmount").contains(QStringLiteral("800.000000")));
}

// A final select that fails shows the message and keeps the rows shown; continuous output keeps
// nothing of an earlier list.
TEST_F(ReportWindow, AFailingFinalSelectKeepsTheRows) {
  Open(4036, true, Drill("1001", AccountId(QStringLiteral("1001"))));
  TFBaseForm_ReportVoucherList* w = Window(4036);
  const int rows = Rows(4036);
  ASSERT_GT(rows, 0);
  struct FailingSelect : TFBaseForm_ReportVoucherBase {
    bool Build() override {
      ShowRows(QStringLiteral("select * from no_such_table"), QString());
      return true;
    }
  } dialog;
  dialog.Window = w;
  dialogs.Clear();
  dialog.Search();
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("报表数据生成失败,请重试!"));
  EXPECT_EQ(Rows(4036), rows);
  EXPECT_EQ(w->GridppReportMain->Data().RowCount(), rows);

  w->LoadDatalist(QStringLiteral("select 1"));
  ASSERT_FALSE(w->qryReportList.IsEmpty());
  EXPECT_THROW(w->LoadDatalist(QStringLiteral("select * from no_such_table")), TqvReportFailure);
  EXPECT_TRUE(w->qryReportList.IsEmpty());
}

// The period editors: the open period by default, no year before the books, no month before the
// openings, never month 0.
TEST_F(ReportWindow, PeriodBounds) {
  struct Case {
    const char* start;
    const char* open;
    int year, month, minYear, minMonth;
  } cases[] = {{"2013-01-01", "2013-03-01", 2013, 3, 2013, 1}, {"2013-05-01", "2013-05-01", 2013, 5, 2013, 4}};
  for (const Case& c : cases) {
    SetPeriods(QString::fromLatin1(c.start), QString::fromLatin1(c.open));
    ASSERT_TRUE(qvReadReportDates());
    TFBaseForm_ReportVoucherBase_AccountBalance d;
    EXPECT_EQ(d.year_start->value(), c.year);
    EXPECT_EQ(d.month_start->value(), c.month);
    EXPECT_EQ(d.month_end->value(), c.month);
    EXPECT_EQ(d.year_start->minimum(), c.minYear);
    d.month_start->setValue(0);
    d.month_end->setValue(1);
    EXPECT_EQ(d.month_start->value(), c.minMonth) << c.start;
    EXPECT_GE(d.month_end->value(), c.minMonth);
    d.year_end->setValue(2014);
    d.year_start->setValue(2015);
    EXPECT_EQ(d.year_end->value(), 2015);
    d.year_end->setValue(2014);
    EXPECT_EQ(d.year_start->value(), 2014);
  }
  SetPeriods(QStringLiteral("2012-11-01"), QStringLiteral("2013-01-01"));
  ASSERT_TRUE(qvReadReportDates());
}

// The balance sheet refuses a range that runs backwards and stays open.
TEST_F(ReportWindow, BackwardRangeIsRefused) {
  TFBaseForm_ReportVoucherBase_AccountBalance d;
  d.year_start->setValue(2013);
  d.month_start->setValue(2);
  d.month_end->setMinimum(1);
  d.blockSignals(true);
  d.month_end->blockSignals(true);
  d.month_end->setValue(1);
  EXPECT_FALSE(d.Search());
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("会计期间的开始期间小于结束期间，请重新输入"));
}

// Codes typed into the detail ledger's dialog: the end follows the start while the user types
// it, a range that runs backwards is refused in the dialog, and the ledger is built for the range
// typed.
TEST_F(ReportWindow, TypedCodeRangeBuildsTheLedgerOfThatRange) {
  bool refusedOpen = false;
  WhenShown<TFBaseForm_ReportVoucherBase_VoucherList>([&](TFBaseForm_ReportVoucherBase_VoucherList* d) {
    QTest::keyClicks(d->Fno_Start, QStringLiteral("1002"));
    EXPECT_EQ(d->Fno_End->text(), QStringLiteral("1002"));
    d->Fno_End->selectAll();
    QTest::keyClicks(d->Fno_End, QStringLiteral("1001"));
    EXPECT_EQ(d->Fno_Start->text(), QStringLiteral("1002"));
    d->btnConfirm->click();
    refusedOpen = d->isVisible();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("开始代码大于结束代码，请重新输入"));
    d->Fno_Start->selectAll();
    QTest::keyClicks(d->Fno_Start, QStringLiteral("1001"));
    EXPECT_EQ(d->Fno_End->text(), QStringLiteral("1001"));
    d->btnConfirm->click();
  });
  Open(4036);
  EXPECT_TRUE(refusedOpen);
  ASSERT_GT(Rows(4036), 0);
  EXPECT_TRUE(Shown(4036, "FActName").contains(QStringLiteral("[1001]库存现金")));
  EXPECT_FALSE(Shown(4036, "FActName").contains(QStringLiteral("[1002]银行存款")));
}

// Which bound follows: one the user has not set, also when he types the end first; one he typed or
// picked stays his; emptied or cleared by "恢复默认(&R)", it follows again.
TEST_F(ReportWindow, CodeRangeBoundsFollowUntilTheUserSetsThem) {
  TFBaseForm_ReportVoucherBase_AccountBalance d;
  d.show();
  QTest::keyClicks(d.Fno_End, QStringLiteral("5001"));
  EXPECT_EQ(d.Fno_Start->text(), QStringLiteral("5001"));
  d.Fno_End->clear();
  EXPECT_EQ(d.Fno_Start->text(), QString());

  QTest::keyClicks(d.Fno_Start, QStringLiteral("10"));
  d.Fno_End->setText(QStringLiteral("2202"));  // as a pick sets it
  QTest::keyClicks(d.Fno_Start, QStringLiteral("01"));
  EXPECT_EQ(d.Fno_End->text(), QStringLiteral("2202"));
  QTest::keyClick(d.Fno_Start, Qt::Key_Backspace);
  EXPECT_EQ(d.Fno_End->text(), QStringLiteral("2202"));

  d.btnDefault->click();
  EXPECT_EQ(d.Fno_Start->text(), QString());
  EXPECT_EQ(d.Fno_End->text(), QString());
  QTest::keyClicks(d.Fno_Start, QStringLiteral("1122"));
  EXPECT_EQ(d.Fno_End->text(), QStringLiteral("1122"));

  // A click into the bound that followed, then typing: the typed code replaces the copied one.
  d.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  d.Fno_Start->setFocus();
  QTest::mouseClick(d.Fno_End, Qt::LeftButton, Qt::NoModifier, QPoint(d.Fno_End->width() - 4, d.Fno_End->height() / 2));
  QApplication::processEvents();
  QTest::keyClicks(d.Fno_End, QStringLiteral("2202"));
  EXPECT_EQ(d.Fno_End->text(), QStringLiteral("2202"));
  EXPECT_EQ(d.Fno_Start->text(), QStringLiteral("1122"));
  // The user's own bound is left as it is: a click places the cursor.
  QTest::mouseClick(d.Fno_End, Qt::LeftButton, Qt::NoModifier, QPoint(d.Fno_End->width() - 4, d.Fno_End->height() / 2));
  QApplication::processEvents();
  QTest::keyClicks(d.Fno_End, QStringLiteral("9"));
  EXPECT_EQ(d.Fno_End->text(), QStringLiteral("22029"));
}

TEST_F(ReportWindow, ComboNamesToIdsAndTheDrillDownSplit) {
  TqvQuery q(DM()->UniConnection1);
  ASSERT_GT(OpenQuery(&q, QStringLiteral("SELECT FID,FNo,FName FROM t_comClient")), 0);
  struct Case {
    const char* text;
    const char* hint;
    const char* ids;
  } cases[] = {{"无此人,客户乙", "", "2"}, {"无此人", "", "-1"}, {"C01", "", "1"}, {"客户甲", "9", "9"}};
  for (const Case& c : cases) {
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText(QString::fromUtf8(c.text));
    combo.setToolTip(QString::fromLatin1(c.hint));
    ComboNamesToIDs(&combo, QStringLiteral("FName"), &q);
    EXPECT_EQ(combo.toolTip(), QString::fromLatin1(c.ids)) << c.text;
  }

  struct Recorder : TFBaseForm_ReportVoucherBase {
    QStringList items;
    void GetFilterSQL(const QStringList& list) override { items = list; }
    bool Build() override { return true; }
  } recorder;
  recorder.SetFilterCross(QStringLiteral(";cb_uncheck=1;FYear=2013"));
  EXPECT_EQ(recorder.items, (QStringList{"", "cb_uncheck=1", "FYear=2013"}));
  recorder.SetFilterCross(QStringLiteral("a=1 ;b=2"));
  EXPECT_EQ(recorder.items, (QStringList{"a=1 ", "b=2"}));
}

// The all-levels switch of the detail ledger: only for customers and suppliers.
TEST_F(ReportWindow, AllItemLevelsOnlyForGroupedKinds) {
  TFBaseForm_ReportVoucherBase_VoucherList d;
  d.Level_end->setValue(3);
  d.checkItem->setChecked(true);
  QStringList kinds;
  for (int i = 0; i < d.cb_item->count(); ++i) kinds << d.cb_item->itemText(i);
  EXPECT_EQ(kinds, (QStringList{"所有类别多核算", "客户", "供应商", "部门"}));
  d.cb_item->setCurrentIndex(1);
  EXPECT_TRUE(d.cb_Allitem->isEnabled());
  d.cb_Allitem->setChecked(true);
  d.cb_item->setCurrentIndex(3);
  EXPECT_FALSE(d.cb_Allitem->isEnabled());
  EXPECT_FALSE(d.cb_Allitem->isChecked());
  EXPECT_FALSE(d.cb_Allitem->toolTip().isEmpty());
}

// "恢复默认(&R)" puts the detail ledger's item kind back on its first entry, whatever levels were set.
TEST_F(ReportWindow, DefaultsGiveTheDetailLedgerItsFirstItemKind) {
  for (int level : {1, 3}) {
    TFBaseForm_ReportVoucherBase_VoucherList d;
    d.show();
    d.Level_end->setValue(level);
    d.checkItem->click();
    d.cb_item->setCurrentIndex(1);
    d.btnDefault->click();
    EXPECT_EQ(d.cb_item->currentText(), QStringLiteral("所有类别多核算")) << level;
    EXPECT_FALSE(d.cb_item->isEnabled()) << level;
    d.checkItem->click();
    EXPECT_EQ(d.cb_item->currentText(), QStringLiteral("所有类别多核算")) << level;
    EXPECT_TRUE(d.cb_item->isEnabled()) << level;
  }
}

}  // namespace
