// Printing the base-data lists: the cash-flow list from its default template with the caption,
// company parameters and the footer mark, a list type without template, a corrupt template
// restored from its backup, hidden columns, and print mode that never shows the window.
#include "qvBaseDataTestKit.h"
#include "upkeep/qvComReport.h"
#include "qvCommTemplates.h"
#include "qvDialogScript.h"
#include "upkeep/qvFBaseForm_ComReport.h"
#include "qvPrintViewer.h"
#include "qvRecordingShell.h"
#include "printing/qvReportsPath.h"
#include "qvSettings.h"
#include "qvTestDatabase.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

namespace {

// What a preview showed: its parameters, footer texts and columns, read while it was open.
struct Shown {
  bool started = false;
  bool visible = false;
  QString title, company, address;
  QStringList footer;
  QStringList hiddenColumns;
  int rows = 0;
};

// Each test runs the real print entry point over the same cash-flow query. Most go through show(),
// which reads the preview from a timer. The dialog script records the message texts and supplies
// the queued answers, so a test can tell a failed load from a preview that ran.
class ListPrinting : public TqvDatabaseSuite {
protected:
  static void SetUpTestSuite() {
    TqvDatabaseSuite::SetUpTestSuite();
    // The folder is emptied once for the whole suite, so the templates found later are those
    // written on the next line or by a test itself. The tests share it from then on; the one that
    // damages a template uses type 2036, which no other test here prints.
    QDir(qvReportsFolder()).removeRecursively();
    ASSERT_GT(qvWriteCommTemplates(qvReportsFolder(), false), 0);
  }
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    // The company values come back in the caption checks, where address and telephone are joined
    // into one line. The inserted item makes sure the list has a row, so comparing row counts is
    // never 0 with 0.
    SeedOnce({"update t_comCompany set FName = '测试公司', FAddress = '北京路1号', FTel = '010-1234'",
              "insert into t_VoucherCash (FID, FNo, FName, FCode, FGroupID) values (9101, '01.01.90', '销售收款', 'XSSK', 3)"});
    // The switch is off on purpose: the first test expects the footer mark all the same.
    qvDMBase->FPrintFooterMark = false;
    list.SetConnection(qvDMBase->UniConnection1);
    // The left join keeps an item whose group is missing; such a row has a null FGroupName but
    // still counts.
    list.SetSQL(QStringLiteral("select T1.FID, T1.FNo, T1.FName, T1.FCode, T4.FName as FGroupName from t_VoucherCash T1"
                               " left join t_VoucherCashGroup T4 on T1.FGroupID = T4.FID order by T1.FNo"));
    list.Open();
  }

  // Shows the list's print window; while a preview runs, reads it and exports its first page.
  Shown show(int type, int mode, const QStringList* hidden = nullptr, const QString& pdf = QString()) {
    Shown shown;
    // The timer has to run before ShowComReport is called, because a preview holds that call until
    // its window closes. The lambda works inside that wait and fills the locals by reference.
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<TFBaseForm_ComReport*>(w);
        if (!form || !form->isVisible() || shown.started) continue;
        if (!form->GRPrintViewerMain->Running()) {
          // The 20 seconds count from the start of show(). A window whose preview has not started
          // by then is closed, so the test fails on started instead of hanging.
          if (clock.elapsed() > 20000) form->act_Close->trigger();
          continue;
        }
        // Set before the reads and the export, so a tick that arrives while they run skips this
        // window and nothing is appended twice.
        shown.started = true;
        // isVisible() stays true for a window of opacity 0, so the opacity decides whether a user
        // could see it.
        shown.visible = form->windowOpacity() > 0;
        TqvReport* r = form->GridppReportMain;
        // Substitute resolves the placeholders with the parameters of the running report, which
        // gives the text as printed, not as written in the template.
        shown.title = r->Substitute(QStringLiteral("[#Title#]"));
        shown.company = r->Substitute(QStringLiteral("[#CompanyName#]"));
        shown.address = r->Substitute(QStringLiteral("[#CompanyAddr#]"));
        for (const TqvReportControl& c : r->Template().pageFooter.controls) shown.footer << c.text;
        for (const TqvReportColumn& c : r->Template().grid.columns)
          if (!c.visible) shown.hiddenColumns << c.name;
        shown.rows = r->Data().RowCount();
        if (!pdf.isEmpty()) r->ExportPdf(pdf);
        // Closing the form is what lets ShowComReport return to show().
        form->act_Close->trigger();
      }
    });
    poll.start(10);
    ShowComReport(shell.MainHandle(), type, mode, QStringLiteral("现金流量信息"), &list, hidden);
    return shown;
  }

  TqvQuery list;
  TqvRecordingShell shell;
  TqvDialogScript script;
};

TEST_F(ListPrinting, CashFlowItemsPrintFromTheirTemplateWithCompanyAndMark) {
  const QString pdf = qvProgramPath(QStringLiteral("cash-items.pdf"));
  const Shown shown = show(2033, 2, nullptr, pdf);
  // Without a preview the last message text is the best hint why, so it goes into the failure
  // output.
  ASSERT_TRUE(shown.started) << script.LastText().toStdString();
  EXPECT_TRUE(script.Texts().isEmpty());
  EXPECT_EQ(shown.title, QStringLiteral("现金流量信息"));
  EXPECT_EQ(shown.company, QStringLiteral("测试公司"));
  EXPECT_EQ(shown.address, QStringLiteral("地址:北京路1号   电话:010-1234"));
  EXPECT_TRUE(shown.footer.contains(QStringLiteral("[Quorvel软件]"))) << "the mark does not depend on the switch";
  EXPECT_EQ(shown.rows, list.RecordCount());
  EXPECT_EQ(shell.MessagesOf(qvMsg::CoverClient).size(), 1);
  ASSERT_TRUE(QFile::exists(pdf));
  // The look at the page needs pdftoppm; on a machine without it the test ends with the check that
  // the PDF exists.
  if (!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
    // The name has no suffix, because pdftoppm adds ".png" itself and, with -singlefile, no page
    // number.
    const QString png = qvProgramPath(QStringLiteral("cash-items"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-singlefile"),
                                 pdf, png}),
              0);
    QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // Counts pixels darker than mid-grey. The limit of 500 is more than a few stray specks can
    // reach, while the result does not hang on fonts or exact layout.
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 500) << "the page is blank";
  }
}

TEST_F(ListPrinting, AListWithoutTemplateSaysSo) {
  const Shown shown = show(2034, 2);
  EXPECT_FALSE(shown.started);
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("打印文件不存在,请检查")});
}

// A corrupt cash-flow openings template loads from commVoucher/ and is restored from ComBak/.
TEST_F(ListPrinting, ACorruptTemplateIsRestoredFromItsBackup) {
  const QString target = qvReportsPath(QStringLiteral("commVoucher/现金流量初始数据.grf"));
  const QString backup = qvReportsPath(QStringLiteral("ComBak/现金流量初始数据.grf"));
  // The backup is a real template, so what is copied over the damaged file can be loaded.
  ASSERT_TRUE(qvDefaultCashItemTemplate().SaveToFile(backup));
  // WriteOnly truncates the file, so nothing of an earlier template remains behind the junk text.
  QFile corrupt(target);
  ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
  corrupt.write("not a template");
  corrupt.close();
  // The answer is queued first, because the question comes up while show() is still waiting.
  script.Answer(mrYes);
  const Shown shown = show(2036, 2);
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("加载打印文件错误，是否恢复系统默认的打印文件?")});
  EXPECT_TRUE(shown.started);
  // Loading the target again proves that the file on disk was replaced, not just that the preview
  // found a usable template elsewhere.
  TqvReportTemplate restored;
  EXPECT_TRUE(restored.LoadFromFile(target));
}

TEST_F(ListPrinting, HiddenFieldsHideTheirColumnsAndUnknownNamesAreIgnored) {
  const QStringList hidden = {QStringLiteral("FCode"), QStringLiteral("FNoSuchColumn")};
  const Shown shown = show(2033, 2, &hidden);
  ASSERT_TRUE(shown.started);
  // The exact comparison also proves that the other columns stay visible and that the unknown name
  // hides nothing.
  EXPECT_EQ(shown.hiddenColumns, QStringList{QStringLiteral("FCode")});
}

TEST_F(ListPrinting, PrintModeNeverShowsTheWindow) {
  int printed = 0;
  bool everVisible = false;
  // The hook is static, so it catches the report that ShowComReport creates internally. It looks
  // at the windows at the moment of printing.
  TqvReport::SetPrintHook([&](TqvReport& r, bool) {
    ++printed;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TFBaseForm_ComReport*>(w) && w->isVisible() && w->windowOpacity() > 0) everVisible = true;
    EXPECT_EQ(r.Data().RowCount(), list.RecordCount());
    return true;
  });
  // Mode 1 prints without a preview to poll, so the entry point is called directly instead of
  // through show().
  ShowComReport(shell.MainHandle(), 2033, 1, QStringLiteral("现金流量信息"), &list, nullptr);
  // The hook holds references to locals of this test and has to be removed before they go out of
  // scope.
  TqvReport::SetPrintHook({});
  EXPECT_EQ(printed, 1);
  EXPECT_FALSE(everVisible);
  EXPECT_TRUE(script.Texts().isEmpty());
}

}  // namespace
