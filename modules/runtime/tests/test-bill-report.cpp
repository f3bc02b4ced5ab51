// The document and list print window against an account set: template choice, the company
// panel, blank rows in quor.ini, the restore question, print and preview, exports.
#include "catalogue/qvBillKinds.h"
#include "printing/qvDefaultBillTemplates.h"
#include "qvDialogScript.h"
#include "printing/qvFBaseForm_BillReport.h"
#include "printing/qvFBaseForm_BillReport_Designer.h"
#include "qvReportDesigner.h"
#include <QTableWidget>
#include "qvPrintViewer.h"
#include "qvRecordingShell.h"
#include "printing/qvReportsPath.h"
#include "qvSettings.h"
#include "qvTestDatabase.h"
#include "windows/qvSaveFileDialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// The line amounts of bill 11, 100 and 50.5, add up to its header amount of 150.5, which the
// preview test compares with the column sum. Bills 11 and 12 are the two rows the list tests
// expect, and bill 21 serves the retail test.
const char* const kSeed = R"SQL(
INSERT INTO t_comUnit (FID,FNo,FName,FCode) VALUES (901,'U9','箱','X');
INSERT INTO t_comProducts (FID,FNo,FName,FCode,FgroupID,FStdUnitID,FUnitID) VALUES (901,'P001','螺丝','LS',1,1,901),
  (902,'P002','螺母','LM',1,1,901);
INSERT INTO t_comClient (FID,FNo,FName,FCode) VALUES (901,'C001','华东贸易','HDMY');
INSERT INTO t_comUser (FID,FNo,FName,FCode) VALUES (901,'U901','王五','WW');
INSERT INTO t_PurForm (FID,FTypeID,FBillNo,FBillDate,FBillerID,FBillTypeID,FClientID,FAmount) VALUES
  (11,3,'JHD202603-00001','2026-03-01',901,1,901,150.5),
  (12,3,'JHD202603-00002','2026-03-02',901,1,901,20);
INSERT INTO t_purList (FID,FSID,FFormID,FProductID,FUnitID,FNumber,FPrice,FAmount,FIsPresent) VALUES
  (1,1,11,901,901,2,50,100,0),(2,2,11,902,901,1,50.5,50.5,0),(3,1,12,901,901,1,20,20,0);
INSERT INTO t_SaleOutForm (FID,FTypeID,FBillNo,FBillDate,FBillerID,FBillTypeID,FClientID,FAmount) VALUES
  (21,5,'LSD202603-00001','2026-03-02',901,1,901,30);
INSERT INTO t_SaleOutList (FID,FSID,FFormID,FProductID,FUnitID,FNumber,FPrice,FAmount,FIsPresent) VALUES
  (1,1,21,901,901,3,10,30,0);
)SQL";

// A template and its backup have the same file name and differ only in the folder, Bill or
// BillBak, so one name serves both helpers.
QString billPath(const QString& file) { return qvReportsPath(QStringLiteral("Bill/") + file); }
QString backupPath(const QString& file) { return qvReportsPath(QStringLiteral("BillBak/") + file); }

// A failed ASSERT in here leaves only this helper; the calling test records the failure and goes
// on.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Runs ShowBillReport and, once its viewer has started, calls `whileOpen` on the window and
// closes it with "退出". A window that fails to prepare closes itself.
void showReport(TqvRecordingShell& shell, int billType, int billID, int mode, bool list, const QString& sql,
                int style, const std::function<void(TFBaseForm_BillReport&)>& whileOpen = {},
                const QList<TqvReportColumn>& columns = {}) {
  // ShowBillReport doesn't return while the window is open, so a timer running in its event loop
  // has to do the work. `called` is set before the callback, which may open a nested loop of its
  // own in which the timer fires again; the callback would otherwise run twice.
  bool called = false;
  QTimer poll;
  QElapsedTimer clock;
  clock.start();
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* form = qobject_cast<TFBaseForm_BillReport*>(w);
      if (!form || !form->isVisible()) continue;
      if (!called && form->GRPrintViewerMain->Running()) {
        called = true;
        if (whileOpen) whileOpen(*form);
        form->act_Close->trigger();
      } else if (clock.elapsed() > 20000) {
        // Without this limit a window that never starts its viewer would hang the whole run. The
        // 20 seconds also include the time spent inside the callback.
        ADD_FAILURE() << "the print window stayed open";
        form->act_Close->trigger();
      }
    }
  });
  poll.start(10);
  ShowBillReport({.MainHandle = shell.MainHandle(),
                  .BillTypeID = billType,
                  .BillID = billID,
                  .PrintOrPreview = mode,
                  .BillList = list,
                  .SQL = sql,
                  .PrintStyle = style,
                  .Columns = columns});
  // Only preview mode is held to having started a viewer. In print mode the callers look at the
  // print hook or the messages instead.
  if (mode == 2 && whileOpen) { EXPECT_TRUE(called) << "the preview never started"; }
}

// Returns -1 for a file that can't be opened, so a missing export differs from a PDF without
// pages. Latin-1 maps each byte to one character, which keeps the binary parts from upsetting the
// search.
int pdfPages(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QString text = QString::fromLatin1(f.readAll());
  int n = 0;
  // The character after "Page" must not be an s, so the "/Type /Pages" tree node isn't counted as
  // a page.
  auto it = QRegularExpression("/Type\\s*/Page[^s]").globalMatch(text);
  while (it.hasNext()) it.next(), ++n;
  return n;
}

// Turns the PDF's first page into a PNG beside it and answers the dark pixels it holds.
int inkOnFirstPage(const QString& pdf) {
  // -1 means that pdftoppm isn't installed, and the caller then skips the check. A conversion that
  // fails gives 0 instead, which fails it.
  if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) return -1;
  const QString stem = pdf + "-page";
  if (QProcess::execute("pdftoppm", {"-png", "-r", "50", "-f", "1", "-l", "1", "-singlefile", pdf, stem}) != 0) return 0;
  QImage image(stem + ".png");
  int dark = 0;
  // An image that didn't load has height 0, so the loop doesn't run and the answer is 0 dark
  // pixels.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
  return dark;
}

}  // namespace

TEST(BillReportCatalog, TemplateNamesByTypeStyleAndList) {
  struct Case {
    int type;
    bool list;
    int style;
    const char* name;
    const char* caption;
  };
  // Styles 1, 2 and 3 add (标准), (中) and (小); 0 and 4 give the bare name. A list ignores the style,
  // as 3027 with style 2 shows. An empty name means there is nothing to print for that
  // combination: 3005 has no list template, and 3009 has neither form.
  const Case cases[] = {
      {3002, false, 1, "进货单(标准)", "进货单"},     {3015, false, 3, "采购退货单(小)", "采购退货单"},
      {3016, false, 2, "销售退货单(中)", "销售退货单"}, {3002, false, 0, "进货单", "进货单"},
      {3002, false, 4, "进货单", "进货单"},            {3015, true, 1, "进货单列表", "进货单列表"},
      {3014, true, 1, "收支明细列表", "收支明细"},     {3027, false, 1, "记帐凭证(标准)", "记帐凭证"},
      {3027, true, 2, "凭证管理列表", "凭证管理"},     {3005, true, 1, "", ""},
      {3007, false, 1, "", ""},                         {3009, false, 1, "", ""},
      {3009, true, 1, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BillKind(c.type).TemplateName(c.list, c.style), QString::fromUtf8(c.name)) << c.type;
    EXPECT_EQ(BillKind(c.type).ReportCaption(c.list), QString::fromUtf8(c.caption)) << c.type;
  }
}

TEST(BillReportCatalog, EveryPrintedKindHasADefaultTemplateAndItsBackup) {
  const QString folder = QDir(qvProgramFolder()).filePath("defaults-check");
  // The folder is removed first because the call with false writes only what is missing. Files
  // from an earlier run would make the first count 0.
  QDir(folder).removeRecursively();
  ASSERT_GT(qvWriteDefaultBillTemplates(folder, false), 0);
  EXPECT_EQ(qvWriteDefaultBillTemplates(folder, false), 0);  // nothing missing the second time
  // Which templates a kind needs is read from the catalogue itself: four document styles if it has
  // a print document, one list template if it has a list caption. A new kind is therefore covered
  // without a change here.
  for (const TqvBillKind& e : BillKinds()) {
    QStringList names;
    if (!e.printDocument.isEmpty())
      for (int style : {0, 1, 2, 3}) names << BillKind(e.type).TemplateName(false, style);
    if (!e.printListCaption.isEmpty()) names << e.ListTemplateName();
    for (const QString& name : names) {
      TqvReportTemplate t;
      EXPECT_TRUE(t.LoadFromFile(folder + "/Bill/" + name + ".grf")) << name.toStdString();
      EXPECT_TRUE(QFile::exists(folder + "/BillBak/" + name + ".grf")) << name.toStdString();
      // The print window sets the width of StaticBoxAddr and fills the three parameters below, so
      // a default template has to contain them.
      EXPECT_NE(t.ControlByName("StaticBoxAddr"), nullptr) << name.toStdString();
      for (const char* p : {"Title", "CompanyName", "CompanyAddr"}) EXPECT_TRUE(t.HasParameter(p));
      double width = 0;
      for (const auto& c : t.grid.columns) width += c.width;
      // The small allowance absorbs floating-point error from adding up the column widths.
      EXPECT_LE(width, t.page.PrintableWidth() + 1e-6) << name.toStdString();
    }
  }
}

TEST(BillReportCatalog, RefreshingDefaultsLeavesDesignedTemplates) {
  const QString folder = QDir(qvProgramFolder()).filePath("defaults-refresh");
  QDir(folder).removeRecursively();
  ASSERT_GT(qvWriteDefaultBillTemplates(folder, true), 0);
  const QString designed = folder + "/Bill/进货单(标准).grf", designedBak = folder + "/BillBak/进货单(标准).grf";
  const QString old = folder + "/Bill/出货单(标准).grf", oldBak = folder + "/BillBak/出货单(标准).grf";
  // Only the copy in Bill is changed, so it no longer equals its backup. That difference is what
  // marks a template as designed, and the refresh must leave it alone.
  TqvReportTemplate t = qvDefaultBillTemplate(3002, 1);
  t.grid.columns.first().caption = "行";
  ASSERT_TRUE(t.SaveToFile(designed));
  // An earlier default, never designed: template and backup alike.
  TqvReportTemplate earlier = qvDefaultBillTemplate(3004, 1);
  // The changed margin goes into both the template and its backup. As the two agree, the pair
  // counts as undesigned and is replaced by the current default.
  earlier.page.topMargin = 3;
  ASSERT_TRUE(earlier.SaveToFile(old));
  ASSERT_TRUE(earlier.SaveToFile(oldBak));
  QFile::remove(folder + "/Bill/出货单(中).grf");

  EXPECT_EQ(qvWriteDefaultBillTemplates(folder, true), 3);  // 出货单(标准) twice, 出货单(中) once
  TqvReportTemplate check;
  ASSERT_TRUE(check.LoadFromFile(designed));
  EXPECT_EQ(check.grid.columns.first().caption, "行");
  ASSERT_TRUE(check.LoadFromFile(designedBak));
  // The backup of the designed template still holds the default caption, so the user's change
  // didn't spread to it.
  EXPECT_EQ(check.grid.columns.first().caption, "序号");
  ASSERT_TRUE(check.LoadFromFile(old));
  // 1.5 is the current default margin, so the 3 saved above was overwritten.
  EXPECT_DOUBLE_EQ(check.page.topMargin, 1.5);
  EXPECT_TRUE(QFile::exists(folder + "/Bill/出货单(中).grf"));
}

// The default document templates print a line's quantity and price as stored, whatever number
// of decimals the company uses, and its amount to the cent.
TEST(BillReportCatalog, DefaultTemplatesPrintQuantitiesAndPricesWhole) {
  TqvReport report;
  report.Template() = qvDefaultBillTemplate(3002, 1);
  const QStringList fields{"FNumber", "FPrice", "FAmount"};
  // ASSERT is needed because the pointers are dereferenced below.
  for (const QString& f : fields) ASSERT_NE(report.ColumnByName(f), nullptr) << f.toStdString();
  TqvReportData d(fields, {});
  // The values carry six decimals, so the trailing zeros have to be dropped by the report's own
  // formatting.
  d.AppendRow({"1.255000", "3.141600", "3.940000"});
  d.AppendRow({"2.000000", "0.500000", "1.000000"});
  report.BindData(d);
  EXPECT_EQ(report.CellText(0, *report.ColumnByName("FNumber")), "1.255");
  EXPECT_EQ(report.CellText(0, *report.ColumnByName("FPrice")), "3.1416");
  EXPECT_EQ(report.CellText(0, *report.ColumnByName("FAmount")), "3.94");
  // A whole quantity loses its decimals altogether, 2.000000 to 2, while a price keeps at least
  // two, 0.500000 to 0.50.
  EXPECT_EQ(report.CellText(1, *report.ColumnByName("FNumber")), "2");
  EXPECT_EQ(report.CellText(1, *report.ColumnByName("FPrice")), "0.50");
}

// Fixture for the print window tests. Each test starts from newly written default templates, no
// quor.ini and a company without telephone and address, so a test may break templates or toggle
// settings without affecting the next one.
class BillReport : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    SeedOnce({kSeed});
    QDir(qvReportsFolder()).removeRecursively();
    ASSERT_GT(qvWriteDefaultBillTemplates(qvReportsFolder(), true), 0);
    // The blank row switch is kept in this file and would carry over from an earlier test.
    QFile::remove(qvProgramPath("quor.ini"));
    setCompany("示例公司", "", "");
    if (DM()) DM()->FPrintFooterMark = false;
  }
  // The hook is static and outlives the test, so it is cleared here even if a test ended early
  // with its own still set.
  void TearDown() override { TqvReport::SetPrintHook({}); }

  // The update has no where clause and so sets the company row whatever its id. An empty `tel` or
  // `addr` is what makes the company panel appear.
  void setCompany(const QString& name, const QString& tel, const QString& addr) {
    if (!DM()) return;
    TqvQuery q(DM()->UniConnection1);
    q.SetSQL("update t_comCompany set FName=:n, FTel=:t, FAddress=:a");
    q.SetParam("n", name);
    q.SetParam("t", tel);
    q.SetParam("a", addr);
    q.ExecSQL();
  }

  // Print mode: what the printer was asked for.
  struct Printed {
    int calls = 0;
    bool dialog = false;
    TqvReportTemplate report;
    int rows = 0;
  };
  // Runs the window in print mode with a hook in place of the printer and returns what the hook
  // saw. `calls` stays 0 when the window gave up before printing.
  Printed printOnce(int billType, int billID, int style) {
    Printed printed;
    TqvReport::SetPrintHook([&](TqvReport& r, bool dialog) {
      ++printed.calls;
      printed.dialog = dialog;
      // The template and row count are copied out during the call, because the report belongs to a
      // window that is gone by the time the test looks at them.
      printed.report = r.Template();
      printed.rows = r.Data().RowCount();
      return true;
    });
    showReport(shell, billType, billID, 1, false, QString(), style);
    // The hook refers to the local `printed`, so it has to be removed before this method returns.
    TqvReport::SetPrintHook({});
    return printed;
  }

  TqvRecordingShell shell;
};

// Answers the exports' save dialog with the proposed name in the program folder and records
// what was proposed.
struct TqvSaveAnswers {
  QStringList proposed;
  TqvSaveAnswers() {
    // The handler holds `this`, so the object must live until the last export is done; the
    // destructor takes the handler away again. Keeping only the file name of the proposal sends
    // the export to the program folder and leaves the user's documents alone.
    SetSaveFileHandler([this](const QString& path, const QString&) {
      proposed << path;
      return qvProgramPath(QFileInfo(path).fileName());
    });
  }
  ~TqvSaveAnswers() { SetSaveFileHandler({}); }
};

// The save dialog starts in the user's documents folder, or in his home folder while he has none
// (the dialog would otherwise open in the program's working folder).
TEST(ExportSaveDialog, StartsInTheDocumentsFolderOrTheHomeFolder) {
  QTemporaryDir home;
  const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", home.path().toUtf8());
  // Qt looks for the user's folder settings under XDG_CONFIG_HOME before it falls back on HOME.
  // With the variable left set, the real documents folder could be found instead of the temporary
  // one.
  qunsetenv("XDG_CONFIG_HOME");
  QString proposed;
  SetSaveFileHandler([&](const QString& path, const QString&) {
    proposed = path;
    // An empty answer is a cancelled dialog, so no file name comes back and only the proposal
    // matters.
    return QString();
  });
  EXPECT_TRUE(AskSaveFileName(nullptr, "凭证.xlsx", "(*.xlsx)", ".xlsx").isEmpty());
  EXPECT_EQ(proposed, QDir(home.path()).filePath("凭证.xlsx"));
  // Creating the folder between two otherwise equal calls shows that the choice is made at each
  // call and not remembered.
  ASSERT_TRUE(QDir(home.path()).mkpath("Documents"));
  AskSaveFileName(nullptr, "凭证.xlsx", "(*.xlsx)", ".xlsx");
  EXPECT_EQ(proposed, QDir(home.path()).filePath("Documents/凭证.xlsx"));
  SetSaveFileHandler({});
  // The environment belongs to the whole process, so later tests would otherwise run with a home
  // folder that has been deleted.
  qputenv("HOME", oldHome);
  if (!oldConfig.isEmpty()) qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST_F(BillReport, PreviewOfADocumentRendersItsPages) {
  TqvDialogScript dialogs;
  TqvSaveAnswers saves;
  QString pdf;
  // Mode 2 is the preview. The checks run inside the callback because the form and its report
  // exist only while the window is open.
  showReport(shell, 3002, 11, 2, false, QString(), 1, [&](TFBaseForm_BillReport& form) {
    EXPECT_EQ(form.windowTitle(), "进货单");
    EXPECT_EQ(form.GridppReportMain->Data().RowCount(), 2);
    EXPECT_EQ(form.GridppReportMain->ParameterValue("Title"), "进货单");
    EXPECT_EQ(form.GridppReportMain->ParameterValue("CompanyName"), "示例公司");
    // The labels and the three spaces between them stay in place when the address and telephone
    // are empty.
    EXPECT_EQ(form.GridppReportMain->ParameterValue("CompanyAddr"), "地址:   电话:");
    // On opening, the address box is set to 15.5, whatever the length of its text. The refresh
    // button sizes it by the text instead.
    EXPECT_DOUBLE_EQ(form.GridppReportMain->ControlByName("StaticBoxAddr")->width, 21.0 - 5.5);
    EXPECT_EQ(form.GRPrintViewerMain->PageCount(), 1);
    EXPECT_EQ(form.GridppReportMain->ColumnSum("FAmount"), TqvDecimal::fromString("150.5"));
    form.act_exportPDF->trigger();
    // The name is taken while the form still exists, as the file is examined after the window has
    // closed. Kind 5 is the PDF export and kind 1 the Excel one.
    pdf = qvProgramPath(form.ExportFileName(5));
  });
  // The save dialog proposed the caption in the documents folder, and the message says where the
  // file went.
  ASSERT_EQ(saves.proposed.size(), 1);
  EXPECT_EQ(QFileInfo(saves.proposed.first()).fileName(), "进货单.pdf");
  EXPECT_TRUE(QFileInfo(saves.proposed.first()).dir().exists()) << saves.proposed.first().toStdString();
  EXPECT_EQ(dialogs.Texts(), QStringList({"已导出至：" + QDir::toNativeSeparators(pdf)}));
  EXPECT_EQ(shell.MessagesOf(qvMsg::CoverClient).size(), 1);
  EXPECT_EQ(pdf, qvProgramPath("进货单.pdf"));
  EXPECT_EQ(pdfPages(pdf), 1);
  // A PDF can have a page and still be blank, so the rendered page must hold more than 300 dark
  // pixels at 50 dpi. The check is skipped where the tool is not installed.
  const int ink = inkOnFirstPage(pdf);
  if (ink >= 0) { EXPECT_GT(ink, 300); }
}

TEST_F(BillReport, PreviewOfAListUsesTheListsStatementAndTemplate) {
  TqvDialogScript dialogs;
  TqvSaveAnswers saves;
  QString pdf, xlsx;
  const QString sql = "select FID, FBillNo, FBillDate, FAmount from t_PurForm order by FID";
  showReport(shell, 3015, 0, 2, true, sql, 1, [&](TFBaseForm_BillReport& form) {
    EXPECT_EQ(form.windowTitle(), "进货单列表");
    EXPECT_EQ(form.GridppReportMain->Data().RowCount(), 2);
    QStringList columns;
    for (const auto& c : form.GridppReportMain->Template().grid.columns) columns << c.caption;
    // The captions follow the statement's fields in order. FID is selected too but gets no column.
    EXPECT_EQ(columns, QStringList({"单号", "日期", "金额"}));
    form.act_exportPDF->trigger();
    form.act_ExportExcel->trigger();
    // This repeats the last export kind, here Excel, so the save dialog comes up a third time.
    form.act_ExportOut->trigger();  // the same kind again replaces the file
    pdf = qvProgramPath(form.ExportFileName(5));
    xlsx = qvProgramPath(form.ExportFileName(1));
  });
  EXPECT_EQ(saves.proposed.size(), 3);
  EXPECT_EQ(dialogs.Count(), 3);
  for (const QString& text : dialogs.Texts()) EXPECT_TRUE(text.startsWith("已导出至：")) << text.toStdString();
  EXPECT_EQ(pdfPages(pdf), 1);
  QProcess unzip;
  // An xlsx file is a zip archive that can hold its cell texts in xl/sharedStrings.xml; `-p`
  // writes that entry to standard output without unpacking anything.
  unzip.start("unzip", {"-p", xlsx, "xl/sharedStrings.xml"});
  unzip.waitForFinished();
  const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
  EXPECT_TRUE(strings.contains("JHD202603-00002"));
  EXPECT_TRUE(strings.contains("进货单列表"));
  // Three exports leave two files, because the second Excel export has the same name as the first.
  EXPECT_EQ(QDir(qvProgramFolder()).entryList({"进货单列表*"}, QDir::Files).size(), 2);  // .PDF and .xlsx
}

TEST_F(BillReport, MissingTemplatesAndDataErrorsCloseWithOneMessage) {
  struct Case {
    int type;
    bool list;
    int style;
    QString sql;
    const char* message;
  };
  // Style 0 uses a template of its own, so removing this file leaves the standard one in place for
  // the other cases.
  QFile::remove(billPath("进货单.grf"));
  const Case cases[] = {
      {3009, false, 1, "", "打印文件不存在,请检查"},   // a type outside the table
      {3002, false, 0, "", "打印文件不存在,请检查"},   // style 0 wants 进货单.grf, now deleted
      {3005, true, 1, "select 1", "打印文件不存在,请检查"},
      {3002, true, 1, "select * from no_such_table", "加载数据发生错误,请检查"},
  };
  for (const Case& c : cases) {
    TqvDialogScript dialogs;
    // The hook records a failure if printing is reached, since each of these cases has to stop
    // before that.
    TqvReport::SetPrintHook([](TqvReport&, bool) {
      ADD_FAILURE() << "printed";
      return true;
    });
    showReport(shell, c.type, 11, 1, c.list, c.sql, c.style);
    TqvReport::SetPrintHook({});
    // Comparing the whole list also proves that one failure doesn't bring up a second message.
    EXPECT_EQ(dialogs.Texts(), QStringList({QString::fromUtf8(c.message)})) << c.type;
  }
}

TEST_F(BillReport, ABrokenTemplateIsRestoredFromItsBackupAfterYes) {
  const QString file = "进货单(标准).grf";
  // The file exists but can't be parsed, which leads to the restore question. A file that is
  // absent gives a plain message instead, as the test above shows.
  writeBytes(billPath(file), "this is not a template");
  {
    TqvDialogScript dialogs;
    dialogs.Answer(mrNo);
    // After No nothing is printed and the broken file stays, which the next block relies on.
    EXPECT_EQ(printOnce(3002, 11, 1).calls, 0);
    EXPECT_EQ(dialogs.Texts(), QStringList({"加载打印文件错误，是否恢复系统默认的打印文件?"}));
    EXPECT_EQ(dialogs.Shown().first().defaultButton, mbNo);
    EXPECT_EQ(dialogs.Shown().first().type, mtWarning);
  }
  {
    TqvDialogScript dialogs;
    dialogs.Answer(mrYes);
    const Printed printed = printOnce(3002, 11, 1);
    EXPECT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(printed.calls, 1);
    EXPECT_TRUE(printed.dialog);
    EXPECT_EQ(printed.rows, 2);
    TqvReportTemplate restored;
    // The good template is back on disk and not just in memory, so the next print won't ask again.
    EXPECT_TRUE(restored.LoadFromFile(billPath(file)));
  }
  {
    // The block before has repaired the file, so it is broken once more, this time without a
    // backup. With nothing to restore from, the window gives an error and doesn't ask.
    writeBytes(billPath(file), "broken again");
    QFile::remove(backupPath(file));
    TqvDialogScript dialogs;
    EXPECT_EQ(printOnce(3002, 11, 1).calls, 0);
    EXPECT_EQ(dialogs.Texts(), QStringList({"加载打印文件错误,请检查"}));
  }
}

TEST_F(BillReport, RetailPrintsWithoutDialogOrFooterMark) {
  // The mark is switched on for both prints, so its absence from the retail one is due to the bill
  // type and not to the setting.
  DM()->FPrintFooterMark = true;
  TqvDialogScript dialogs;
  const Printed retail = printOnce(3005, 21, 1);
  ASSERT_EQ(retail.calls, 1);
  EXPECT_FALSE(retail.dialog);
  // The retail address box must keep the width from its template, whereas the purchase preview
  // widens its box to 15.5.
  TqvReportTemplate designed = qvDefaultBillTemplate(3005, 1);
  EXPECT_DOUBLE_EQ(const_cast<TqvReportTemplate&>(retail.report).ControlByName("StaticBoxAddr")->width,
                   designed.ControlByName("StaticBoxAddr")->width);
  EXPECT_EQ(const_cast<TqvReportTemplate&>(retail.report).ControlByName("StaticBoxFooterMark"), nullptr);

  const Printed purchase = printOnce(3002, 11, 1);
  ASSERT_EQ(purchase.calls, 1);
  EXPECT_TRUE(purchase.dialog);
  TqvReportTemplate t = purchase.report;
  const TqvReportControl* mark = t.ControlByName("StaticBoxFooterMark");
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->text, "[Quorvel软件]");
  // At the right edge of the printable width, at least 2 cm and as wide as its text.
  EXPECT_DOUBLE_EQ(mark->left + mark->width, 21.0 - 1.5 - 1.5);
  EXPECT_GE(mark->width, 2.0);
  EXPECT_GE(mark->width, qvReportTextWidth(mark->text, 9, false));
  EXPECT_DOUBLE_EQ(mark->height, 0.4);
  EXPECT_TRUE(t.pageFooter.present);
  EXPECT_TRUE(dialogs.Texts().isEmpty());
}

TEST_F(BillReport, CompanyPanelShowsWhileCompanyDataIsMissing) {
  TqvDialogScript dialogs;
  // With name, telephone and address all filled in, the panel has nothing to ask for and stays
  // hidden.
  setCompany("示例公司", "0571-88886666", "杭州市");
  showReport(shell, 3002, 11, 2, false, QString(), 1,
             [&](TFBaseForm_BillReport& form) { EXPECT_FALSE(form.pnl_Company->isVisible()); });

  setCompany("示例公司", "", "");
  showReport(shell, 3002, 11, 2, false, QString(), 1, [&](TFBaseForm_BillReport& form) {
    EXPECT_TRUE(form.pnl_Company->isVisible());
    form.cxButton1->click();
    // The shell keeps messages over both windows, so a size of 1 also proves that the first window
    // sent none.
    ASSERT_EQ(shell.MessagesOf(qvMsg::EditRecord).size(), 1);
    EXPECT_EQ(shell.MessagesOf(qvMsg::EditRecord).first().wParam, 2010);
    EXPECT_EQ(shell.MessagesOf(qvMsg::EditRecord).first().lParam, 0);
    // The company changes while the window is open. The second button has to read the data again
    // and put it into the report already prepared.
    setCompany("新公司", "0571-1", "杭州市西湖区");
    form.cxButton2->click();
    const QString addr = "地址:杭州市西湖区   电话:0571-1";
    EXPECT_EQ(form.GridppReportMain->ParameterValue("CompanyAddr"), addr);
    EXPECT_EQ(form.GridppReportMain->ParameterValue("CompanyName"), "新公司");
    // A refresh allows a quarter of a unit for each character. This text has 21 characters, so the
    // box becomes 5.25 wide.
    EXPECT_DOUBLE_EQ(form.GridppReportMain->ControlByName("StaticBoxAddr")->width, addr.size() / 4.0);
    EXPECT_TRUE(form.pnl_Company->isVisible());  // a refresh leaves the panel as it was
  });
  EXPECT_TRUE(dialogs.Texts().isEmpty());
}

TEST_F(BillReport, BlankRowSwitchLandsInQuorIni) {
  TqvDialogScript dialogs;
  const QString ini = qvProgramPath("quor.ini");
  showReport(shell, 3002, 11, 2, false, QString(), 1, [&](TFBaseForm_BillReport& form) {
    // The label names what the next click will do, not the present state: 打印空白行 is shown while
    // blank rows are off.
    EXPECT_EQ(form.act_PrintEmtpy->text(), "打印空白行");
    EXPECT_FALSE(form.GridppReportMain->Template().grid.appendBlankRow);
    // The number of blank rows depends on the space left on the page, so the test compares it with
    // this earlier count and not with a fixed number.
    const int before = form.GridppReportMain->Paginate().last().blankRows;
    form.act_PrintEmtpy->trigger();
    EXPECT_EQ(form.act_PrintEmtpy->text(), "不打印空白行");
    EXPECT_TRUE(form.GridppReportMain->Template().grid.appendBlankRow);
    EXPECT_GT(form.GridppReportMain->Paginate().last().blankRows, before);
    // The switch is written at the click, while the window is still open, and not when it closes.
    EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value("Main/AppendBlankRow").toString(), "1");
  });
  // The next print window of any kind reads the switch.
  showReport(shell, 3015, 0, 2, true, "select FBillNo from t_PurForm", 1, [&](TFBaseForm_BillReport& form) {
    EXPECT_EQ(form.act_PrintEmtpy->text(), "不打印空白行");
    EXPECT_TRUE(form.GridppReportMain->Template().grid.appendBlankRow);
    form.act_PrintEmtpy->trigger();
  });
  // Switching off stores "0" and doesn't remove the key.
  EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value("Main/AppendBlankRow").toString(), "0");
  EXPECT_TRUE(dialogs.Texts().isEmpty());
}

TEST_F(BillReport, TemplateDesignSavedWithOkPreparesTheReportAgain) {
  TqvDialogScript dialogs;
  showReport(shell, 3002, 11, 2, false, QString(), 1, [&](TFBaseForm_BillReport& form) {
    // The designer blocks inside act_TemplateSet->trigger(), so the work on it has to be queued
    // beforehand. The timer then fires in the designer's own event loop.
    QTimer::singleShot(0, [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* designer = qobject_cast<TFBaseForm_BillReport_Designer*>(w); designer && designer->isVisible()) {
          EXPECT_EQ(designer->GridppReportMain->Data().RowCount(), 2);  // the live preview shows the document
          // Row 2, column 2 is the caption cell of the third report column, which the check after
          // the designer closes finds as FProductName.
          designer->GRDesigner1->ColumnTable()->item(2, 2)->setText("品名");
          designer->act_Post->trigger();
        }
    });
    form.act_TemplateSet->trigger();
    EXPECT_EQ(form.GridppReportMain->ColumnByName("FProductName")->caption, "品名");
    // Saving makes the window load the template again, so the viewer has to be running and the
    // data bound once more without reopening the window.
    EXPECT_TRUE(form.GRPrintViewerMain->Running());
    EXPECT_EQ(form.GridppReportMain->Data().RowCount(), 2);
  });
  EXPECT_EQ(dialogs.Texts(), QStringList({"修改保存成功"}));
  EXPECT_TRUE(QFile::exists(backupPath("进货单(标准).grf")));
}

// The designer opened from a list's print window names the fields as the list does: the 字段 cells
// and the automatic columns' captions are the list's captions (the window's own where it renamed a
// column), a field without one keeps its name; a field picked by its caption from the cell's list
// is saved as the field it names.
TEST_F(BillReport, TheDesignerNamesTheFieldsByTheirCaptions) {
  TqvDialogScript dialogs;
  // The statement selects constants and needs no seeded rows. FOwnField is a name the list has no
  // caption for, which covers the fallback to the field's own name.
  const QString sql = "select 1 as FID, '2026-01-05' as FDate, '收到货款' as FNoteName, '1002' as FAccountNo, "
                      "'银行存款' as FAccountName, 1234.5 as FDebitAmount, 'x' as FOwnField";
  // The print window itself, given no columns of the list's, heads the automatic ones so too.
  showReport(shell, qvBillType::Voucher, 0, 2, true, sql, 1, [](TFBaseForm_BillReport& form) {
    EXPECT_EQ(form.GridppReportMain->ColumnByName("FNoteName")->caption.toStdString(), "摘要");
    EXPECT_EQ(form.GridppReportMain->ColumnByName("FOwnField")->caption.toStdString(), "FOwnField");
  });
  // Passed as a column of the calling window, this caption has to win over the list's own one for
  // FAccountName.
  TqvReportColumn renamed;
  renamed.name = "FAccountName";
  renamed.caption = "科目全称";
  auto inDesigner = [](TFBaseForm_BillReport_Designer& designer) {
    QTableWidget* table = designer.GRDesigner1->ColumnTable();
    // Finds a table row by the report column's name, held in cell 0, or gives -1. The rows are
    // looked up this way because their order comes from the template.
    auto rowOf = [&](const QString& name) {
      for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0)->text() == name) return r;
      return -1;
    };
    // 字段 shows the field by the list's caption, 标题 prints the template's own where it has one.
    const struct {
      const char* name;
      const char* field;
      const char* caption;
    } cases[] = {{"FNoteName", "摘要", "摘要"},           {"FDate", "日期", "日期"},
                 {"FAccountNo", "科目代码", "科目代码"},   {"FAccountName", "科目全称", "会计科目"},
                 {"FDebitAmount", "借方", "借方金额"},     {"FOwnField", "FOwnField", "FOwnField"}};
    for (const auto& c : cases) {
      const int row = rowOf(c.name);
      // A failed ASSERT in a lambda leaves only the lambda, so the caller still posts and closes
      // the designer and the test doesn't hang.
      ASSERT_GE(row, 0) << c.name;
      EXPECT_EQ(table->item(row, 1)->text().toStdString(), c.field) << c.name;
      EXPECT_EQ(table->item(row, 2)->text().toStdString(), c.caption) << c.name;
      EXPECT_EQ(designer.GridppReportMain->ColumnByName(c.name)->caption.toStdString(), c.caption) << c.name;
    }
    // 字段 of 科目全称 becomes 科目代码, picked from the cell's list.
    const int row = rowOf("FAccountName");
    table->setCurrentCell(row, 1);
    // The combo box exists only while the cell is being edited, so the editor is opened before the
    // box is looked up.
    table->editItem(table->item(row, 1));
    auto* box = table->findChild<QComboBox*>("cmbField");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), "科目全称");
    // Each entry shows a caption and carries the field name as its data, which is how a pick by
    // caption ends up as a field.
    EXPECT_EQ(box->itemData(box->findText("摘要")).toString(), "FNoteName");
    box->setCurrentIndex(box->findText("科目代码"));
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits the pick queued
    EXPECT_EQ(table->item(row, 1)->text(), "科目代码");
    // Only the binding changes. The column keeps the name FAccountName, so it is still found by
    // that name in the saved file.
    EXPECT_EQ(designer.GridppReportMain->ColumnByName("FAccountName")->BoundField(), "FAccountNo");
  };
  showReport(
      shell, qvBillType::Voucher, 0, 2, true, sql, 1,
      [&](TFBaseForm_BillReport& form) {
        QTimer::singleShot(0, [&] {
          for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* designer = qobject_cast<TFBaseForm_BillReport_Designer*>(w); designer && designer->isVisible()) {
              inDesigner(*designer);
              designer->act_Post->trigger();
            }
        });
        form.act_TemplateSet->trigger();
      },
      {renamed});
  EXPECT_EQ(dialogs.Texts(), QStringList({"修改保存成功"}));
  TqvReportTemplate saved;
  // The template is loaded from disk to show that the field name was saved, and not the caption
  // that was picked.
  ASSERT_TRUE(saved.LoadFromFile(billPath(BillKind(qvBillType::Voucher).ListTemplateName() + ".grf")));
  ASSERT_NE(saved.grid.ColumnByName("FAccountName"), nullptr);
  EXPECT_EQ(saved.grid.ColumnByName("FAccountName")->field, "FAccountNo");
  ASSERT_NE(saved.grid.ColumnByName("FNoteName"), nullptr);
  EXPECT_EQ(saved.grid.ColumnByName("FNoteName")->caption, "摘要");
}

// A template a user broke in the designer comes back with 恢复默认 once the question is answered
// Yes: the file is its system default again and the preview shows it; No leaves the design.
TEST_F(BillReport, RestoringTheDefaultInTheDesignerAsksFirst) {
  const QString file = billPath("进货单(标准).grf");
  TqvReportTemplate broken = qvDefaultBillTemplate(3002, 1);
  // The changed caption lets the test tell the two templates apart in the preview: 坏了 is the
  // broken one, 序号 the default.
  broken.grid.columns.first().caption = "坏了";
  broken.grid.columns.removeLast();
  ASSERT_TRUE(broken.SaveToFile(file));
  // An unreadable file gives an empty array, so a template that has vanished won't match the bytes
  // saved earlier.
  auto readBytes = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray designed = readBytes(file);
  // Opens the preview and its designer, presses restore with the given answer, and returns the
  // messages shown together with the first column's caption as the preview has it afterwards.
  auto restoreIn = [&](int answer) {
    TqvDialogScript dialogs;
    dialogs.Answer(answer);
    QString firstCaption;
    showReport(shell, 3002, 11, 2, false, QString(), 1, [&](TFBaseForm_BillReport& form) {
      QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* designer = qobject_cast<TFBaseForm_BillReport_Designer*>(w); designer && designer->isVisible()) {
            designer->act_Restore->trigger();
            // If the designer is still open after the restore, it has to be closed here; otherwise
            // its event loop would never end and the trigger below would not return.
            if (designer->isVisible()) designer->act_Close->trigger();
          }
      });
      form.act_TemplateSet->trigger();
      // Read after the designer has closed, so it shows what the print window itself now uses.
      firstCaption = form.GridppReportMain->Template().grid.columns.first().caption;
    });
    return std::pair{dialogs.Texts(), firstCaption};
  };
  const auto [refused, keptCaption] = restoreIn(mrNo);
  EXPECT_EQ(refused, QStringList({"确定要放弃当前模板的全部设计,恢复为系统默认的打印模板吗?"}));
  // Comparing bytes proves that No didn't even rewrite the file with equal content in another
  // form.
  EXPECT_EQ(readBytes(file), designed);
  EXPECT_EQ(keptCaption, "坏了");

  const auto [restored, shownCaption] = restoreIn(mrYes);
  EXPECT_EQ(restored, QStringList({"确定要放弃当前模板的全部设计,恢复为系统默认的打印模板吗?", "已恢复为系统默认的打印模板"}));
  // A restored template equals its backup byte for byte, so a later refresh of the defaults treats
  // it as undesigned again.
  EXPECT_EQ(readBytes(file), readBytes(backupPath("进货单(标准).grf")));
  EXPECT_EQ(shownCaption, "序号");
}
