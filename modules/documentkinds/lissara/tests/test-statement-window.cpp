// The two statement windows on the account set's own templates, offscreen.
#include "controls/qvGridColumn.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvDialogScript.h"
#include "qvHelpPages.h"
#include "qvRecordingShell.h"
#include "qvStatementForms.h"
#include "qvStatementTestData.h"
#include "qvTestDatabase.h"
#include "qvTextLog.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

namespace {

// Opens the real windows on a small set of books that runs over a year's end. Each test starts
// from the same balances; one that changes the template table has to restore it itself.
class StatementWindows : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    ClearBalances();
    // First month of the books and the current month. The month list runs from one to the other,
    // and the window opens on the last.
    SetPeriods(QStringLiteral("2025-11-01"), QStringLiteral("2026-02-01"));
    // The books open in November 2025: 6,000 cash and 4,000 goods against 10,000 capital.
    for (const auto& [period, year] : {std::pair{11, 2025}, std::pair{12, 2025}, std::pair{1, 2026}, std::pair{2, 2026}}) {
      Balance(year, period, "1001", "6000", "0", "0", "6000");
      Balance(year, period, "1405", "4000", "0", "0", "4000");
      Balance(year, period, "3001", "10000", "0", "0", "10000");
    }
    // 2025 income: 40 in March, 60 in December; February 2026: 25.
    Balance(2025, 3, "5001", "0", "0", "40", "40");
    // The credit of December is 60 and the year so far 100, as 40 came in March. March lies before
    // the books' first month but still belongs to the year's total.
    Balance(2025, 12, "5001", "0", "0", "60", "100");
    Balance(2026, 2, "5001", "0", "0", "25", "25");
    // Written after the loop, so that December 2025 closes at 6500 in place of the loop's 6000.
    // The rows of 2026 still open at 6000, which keeps the two years apart in the checks.
    Balance(2025, 12, "1001", "6000", "500", "0", "6500");
  }

  template <class W>
  std::unique_ptr<W> Open() {
    auto w = std::make_unique<W>();
    // The window sends its close request to this handle, with the bill type as the message's
    // parameter; CloseAsksTheShell relies on both.
    w->FMainHandle = shell.MainHandle();
    w->FBillTypeID = std::is_same_v<W, TFBaseForm_Profit> ? 4039 : 4038;
    w->show();
    return w;
  }
  static QString Cell(TFBaseForm_Statement& w, int row, const char* column) {
    // The stored value, before any number format. Tests count rows from 1 as the formulas do, the
    // data controller from 0.
    return w.FDC->Value(row - 1, QString::fromLatin1(column)).toString();
  }
  // The cell's text as the grid shows it.
  static QString Shown(TFBaseForm_Statement& w, int row, const char* column) {
    QTableView* table = w.GTVList->Table();
    const int item = w.GTVList->ColumnByName(QString::fromLatin1(column))->Index();
    return table->model()->index(row - 1, item).data(Qt::DisplayRole).toString();
  }
  static void Choose(TFBaseForm_Statement& w, const QString& month) {
    // Only selects the month; the figures change after a click on btn_OK. A month that is not in
    // the list gives index -1 and clears the selection.
    w.cxComboBox1->setCurrentIndex(w.cxComboBox1->findText(month));
  }

  TqvRecordingShell shell;
};

TEST_F(StatementWindows, MonthListAndTheOpenMonthComputedOnOpening) {
  auto w = Open<TFBaseForm_Profit>();
  QStringList months;
  for (int i = 0; i < w->cxComboBox1->count(); ++i) months << w->cxComboBox1->itemText(i);
  EXPECT_EQ(months, (QStringList{"2025-11", "2025-12", "2026-01", "2026-02"}));
  EXPECT_EQ(w->cxComboBox1->currentText(), QStringLiteral("2026-02"));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("利润表"));
  EXPECT_EQ(Cell(*w, 1, "R_FName1"), QStringLiteral("一、营业收入"));
  EXPECT_EQ(Cell(*w, 1, "R_FPeriodAmount1"), QStringLiteral("25"));
  EXPECT_EQ(Cell(*w, 1, "R_FYearAmount1"), QStringLiteral("25"));
  EXPECT_EQ(Cell(*w, 13, "R_FPeriodAmount1"), QStringLiteral("25"));  // net profit, a sum of sums

  // The visible order of the profit statement.
  QStringList visible;
  for (TqvGridColumn* c : w->GTVList->VisibleColumns()) visible << c->Caption();
  EXPECT_EQ(visible, (QStringList{"行号", "项目", "行次", "本月数", "本年累计数"}));
  EXPECT_FALSE(w->GTVList->Header()->sectionsMovable());

  // Choosing a month changes nothing until "确定".
  Choose(*w, QStringLiteral("2025-12"));
  EXPECT_EQ(Cell(*w, 1, "R_FPeriodAmount1"), QStringLiteral("25"));
  w->btn_OK->click();
  // 40 from March and 60 from December.
  EXPECT_EQ(Cell(*w, 1, "R_FYearAmount1"), QStringLiteral("100"));  // months 1 to 12 of 2025
  EXPECT_EQ(Cell(*w, 1, "R_FPeriodAmount1"), QStringLiteral("60"));
  EXPECT_EQ(w->FAccYear, 2025);
  EXPECT_EQ(w->FAccMonth, 12);
}

TEST_F(StatementWindows, BalanceSheetTotalsAndTheYearsOpening) {
  auto w = Open<TFBaseForm_AssetLia>();
  EXPECT_EQ(Cell(*w, 2, "R_FName1"), QStringLiteral("  货币资金"));
  EXPECT_EQ(Cell(*w, 2, "R_FPeriodAmount1"), QStringLiteral("6000"));
  EXPECT_EQ(Cell(*w, 10, "R_FPeriodAmount1"), QStringLiteral("4000"));
  // 6000 cash and 4000 goods.
  EXPECT_EQ(Cell(*w, 12, "R_FPeriodAmount1"), QStringLiteral("10000"));  // 流动资产合计
  EXPECT_EQ(Cell(*w, 29, "R_FPeriodAmount1"), QStringLiteral("10000"));  // 资产总计
  EXPECT_EQ(Cell(*w, 21, "R_FPeriodAmount2"), QStringLiteral("10000"));
  EXPECT_EQ(Cell(*w, 25, "R_FPeriodAmount2"), QStringLiteral("10000"));
  // Row 19 (负债合计) reads row 25 below it; row 29 reads both.
  EXPECT_EQ(Cell(*w, 29, "R_FPeriodAmount2"), QStringLiteral("10000"));
  // 2026 opens in January: 年初数 reads January's opening.
  EXPECT_EQ(Cell(*w, 2, "R_FYearAmount1"), QStringLiteral("6000"));

  // 2025: the opening of November 2025, the books' first month, and period 12.
  Choose(*w, QStringLiteral("2025-12"));
  w->btn_OK->click();
  // November's opening. The books hold no row for January 2025, so reading period 1 would not give
  // 6000.
  EXPECT_EQ(Cell(*w, 2, "R_FYearAmount1"), QStringLiteral("6000"));
  EXPECT_EQ(Cell(*w, 2, "R_FPeriodAmount1"), QStringLiteral("6500"));
  // The changed cash reaches the grand total through the subtotals: 6500 + 4000.
  EXPECT_EQ(Cell(*w, 29, "R_FPeriodAmount1"), QStringLiteral("10500"));
}

TEST_F(StatementWindows, AmountsShowInTheMoneyFormat) {
  // Drops the suite's rows, so that the totals below come from these three rows alone.
  ClearBalances();
  Balance(2026, 2, "1001", "0", "1234567.5", "0", "1234567.5");
  Balance(2026, 2, "1405", "0", "0", "1250.25", "-1250.25");
  Balance(2026, 2, "5001", "0", "0", "0.5", "0.5");
  {
    auto w = Open<TFBaseForm_AssetLia>();
    EXPECT_EQ(Cell(*w, 2, "R_FPeriodAmount1"), QStringLiteral("1234567.5"));  // the value stays exact
    EXPECT_EQ(Shown(*w, 2, "R_FPeriodAmount1"), QStringLiteral("1,234,567.50"));
    EXPECT_EQ(Shown(*w, 10, "R_FPeriodAmount1"), QStringLiteral("-1,250.25"));
    // 1234567.5 - 1250.25, a total of one positive and one negative amount.
    EXPECT_EQ(Shown(*w, 12, "R_FPeriodAmount1"), QStringLiteral("1,233,317.25"));
    EXPECT_EQ(Shown(*w, 2, "R_FYearAmount1"), QString());  // nothing opened the year: empty, not 0.00
    // The alignment role may hold a vertical flag as well, so only the right-align bit is
    // compared.
    EXPECT_EQ(w->GTVList->Table()->model()->index(1, w->GTVList->ColumnByName(QStringLiteral("R_FPeriodAmount1"))->Index())
                  .data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              int(Qt::AlignRight));
  }
  auto w = Open<TFBaseForm_Profit>();
  EXPECT_EQ(Shown(*w, 1, "R_FPeriodAmount1"), QStringLiteral("0.50"));
  EXPECT_EQ(Shown(*w, 1, "R_FName1"), QStringLiteral("一、营业收入"));  // text columns as they stand
}

// Columns widen to the longest item name and amount: nothing is cut.
TEST_F(StatementWindows, ColumnsFitTheirTexts) {
  const QString longName = QStringLiteral("一、一个名字很长很长很长很长很长很长很长很长很长的报表项目");
  // The long name must be in the template before the window opens, as the columns get their width
  // from the texts loaded then.
  SqlExec(QStringLiteral("UPDATE T_VoucherProfitTemp SET FName1 = :n WHERE FSID = 1"), {{QStringLiteral("n"), longName}});
  ClearBalances();
  Balance(2026, 2, "5001", "0", "0", "987654321012.5", "987654321012.5");
  auto w = Open<TFBaseForm_Profit>();
  // The window has read its template by now, so the name can be put back before the checks.
  SqlExec(QStringLiteral("UPDATE T_VoucherProfitTemp SET FName1 = '一、营业收入' WHERE FSID = 1"));
  const QFontMetrics metrics = w->GTVList->Table()->fontMetrics();
  for (const auto& [column, text] : {std::pair{"R_FName1", longName}, std::pair{"R_FPeriodAmount1", QStringLiteral("987,654,321,012.50")}}) {
    EXPECT_EQ(Shown(*w, 1, column), text);
    // Measured with the table's own font; the column must be at least as wide as the text it
    // shows.
    const int width = w->GTVList->Header()->sectionSize(w->GTVList->ColumnByName(QString::fromLatin1(column))->Index());
    EXPECT_GE(width, metrics.horizontalAdvance(text)) << column;
  }
}

TEST_F(StatementWindows, TemplateSizeAndEditability) {
  // The copy is taken before the extra rows go in and holds the template as it was. It serves to
  // refill the table, not to replace it, because CREATE TABLE AS SELECT does not copy the keys.
  SqlExec(QStringLiteral("CREATE TABLE keep_profit AS SELECT * FROM T_VoucherProfitTemp"));
  for (int row = 14; row <= 40; ++row)
    SqlExec(QStringLiteral("INSERT INTO T_VoucherProfitTemp (FSID, FName1) VALUES (:s, :n)"),
            {{QStringLiteral("s"), row}, {QStringLiteral("n"), QStringLiteral("行%1").arg(row)}});
  {
    auto w = Open<TFBaseForm_Profit>();
    // The template's 13 rows and the 27 added ones: a longer template makes a longer grid.
    EXPECT_EQ(w->FDC->RecordCount(), 40);
    EXPECT_EQ(Cell(*w, 40, "R_FSID"), QStringLiteral("40"));
    EXPECT_EQ(Cell(*w, 40, "R_FName1"), QStringLiteral("行40"));
    EXPECT_FALSE(w->GTVList->ColumnByName(QStringLiteral("R_FPeriodAmount1"))->Editable());
  }
  SqlExec(QStringLiteral("DELETE FROM T_VoucherProfitTemp"));
  {
    auto w = Open<TFBaseForm_Profit>();
    // A template without rows still gives a grid to type in: numbered empty rows up to the
    // minimum, with the amount columns open for editing, unlike in the filled statement above.
    EXPECT_EQ(w->FDC->RecordCount(), TFBaseForm_Statement::MinimumRows);
    EXPECT_EQ(Cell(*w, 34, "R_FSID"), QStringLiteral("34"));
    EXPECT_TRUE(w->GTVList->ColumnByName(QStringLiteral("R_FPeriodAmount1"))->Editable());
    EXPECT_EQ(Cell(*w, 1, "R_FPeriodAmount1"), QString());
  }
  SqlExec(QStringLiteral("INSERT INTO T_VoucherProfitTemp SELECT * FROM keep_profit"));
  SqlExec(QStringLiteral("DROP TABLE keep_profit"));
}

TEST_F(StatementWindows, CyclesAndDivisionsByZeroLeaveEmptyCells) {
  SqlExec(QStringLiteral("CREATE TABLE keep_profit AS SELECT * FROM T_VoucherProfitTemp"));
  // Row 8 now reads row 11, which reads row 8; row 1's month divides by an empty amount.
  SqlExec(QStringLiteral("UPDATE T_VoucherProfitTemp SET FPeriodFormula1 = 'SUM(C11)' WHERE FSID = 8"));
  // 5051 has no balance rows, so the division is 25 / 0, which gives 0 and shows as empty. Only
  // the month formula changes; the year column of row 1 must still read 25.
  SqlExec(QStringLiteral("UPDATE T_VoucherProfitTemp SET FPeriodFormula1 = "
                         "'ACCT(5001,SL,,0,0,0,)/ACCT(5051,SL,,0,0,0,)' WHERE FSID = 1"));
  {
    auto w = Open<TFBaseForm_Profit>();
    EXPECT_EQ(Cell(*w, 1, "R_FPeriodAmount1"), QString());
    EXPECT_EQ(Cell(*w, 1, "R_FYearAmount1"), QStringLiteral("25"));
    EXPECT_EQ(Cell(*w, 8, "R_FPeriodAmount1"), QString());
    EXPECT_EQ(Cell(*w, 11, "R_FPeriodAmount1"), QString());
    // The cycle lies in the month column only. Each column is computed by itself, so the year
    // column of row 8 keeps its value.
    EXPECT_EQ(Cell(*w, 8, "R_FYearAmount1"), QStringLiteral("25"));
    QFile log(LogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log names the statement, the amount column and the rows of the cycle, so that the faulty
    // template rows can be found.
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("利润表 R_FPeriodAmount1: 公式循环引用, 行 8,11")));
  }
  // Emptied first, since the copy brings back every row, including the two changed ones.
  SqlExec(QStringLiteral("DELETE FROM T_VoucherProfitTemp"));
  SqlExec(QStringLiteral("INSERT INTO T_VoucherProfitTemp SELECT * FROM keep_profit"));
  SqlExec(QStringLiteral("DROP TABLE keep_profit"));
}

TEST_F(StatementWindows, FormulasToggleAndExport) {
  auto w = Open<TFBaseForm_AssetLia>();
  TqvGridColumn* value = w->GTVList->ColumnByName(QStringLiteral("R_FPeriodAmount1"));
  TqvGridColumn* formula = w->GTVList->ColumnByName(QStringLiteral("R_FPeriodFormula1"));
  // One action switches both ways: formulas take the place of the amounts, its text changes to
  // match, and export is off while formulas show.
  w->act_DefineFormula->trigger();
  EXPECT_EQ(w->act_DefineFormula->text(), QStringLiteral("隐藏公式"));
  EXPECT_FALSE(value->Visible());
  EXPECT_TRUE(formula->Visible());
  EXPECT_FALSE(w->act_ExportExcel->isEnabled());
  w->act_DefineFormula->trigger();
  EXPECT_EQ(w->act_DefineFormula->text(), QStringLiteral("显示公式"));
  EXPECT_TRUE(value->Visible());
  EXPECT_FALSE(formula->Visible());
  EXPECT_TRUE(w->act_ExportExcel->isEnabled());

  QTemporaryDir dir;
  w->FExportFolder = dir.path();
  QList<QUrl> opened;
  // Catches the request to open the exported file, so that no outside program starts during the
  // test, and records which file was asked for.
  SetHelpOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  const QString file = dir.filePath(QStringLiteral("资产负债表.xlsx"));
  {
    // A file of that name already exists. It is no zip archive, so the unzip checks below hold
    // only if the export replaced it.
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content");
  }
  TqvDialogScript dialogs;
  w->act_ExportExcel->trigger();
  // The opener holds a reference to the local list, so it must be taken out before the test ends.
  SetHelpOpener({});
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
  EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(file)});
  QProcess unzip;
  // An .xlsx file is a zip archive; its texts stand in the shared strings part, its numbers in the
  // sheet part and its number formats in the styles part.
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/sharedStrings.xml")});
  ASSERT_TRUE(unzip.waitForFinished());
  const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
  // The leading blanks of item names are indentation and must survive the export.
  for (const char* text : {"资产", "负债和所有者权益", "  货币资金", "      资产总计"})
    EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
  // The hidden formula columns must not go into the file.
  EXPECT_FALSE(strings.contains(QStringLiteral("ACCT(")));
  // Amounts go as numbers in the money format, so that the spreadsheet can add them.
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
  ASSERT_TRUE(unzip.waitForFinished());
  const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
  for (const char* number : {"<v>6000</v>", "<v>10000</v>"}) EXPECT_TRUE(sheet.contains(QLatin1String(number))) << number;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/styles.xml")});
  ASSERT_TRUE(unzip.waitForFinished());
  EXPECT_TRUE(QString::fromUtf8(unzip.readAllStandardOutput()).contains(QStringLiteral("#,##0.00")));

  // A folder that cannot be made: the reason, and the window stays.
  w->FExportFolder = QStringLiteral("/dev/null/报表");
  w->act_ExportExcel->trigger();
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.LastText().startsWith(QStringLiteral("导出失败：")));
  EXPECT_TRUE(w->isVisible());
}

TEST_F(StatementWindows, CloseAsksTheShell) {
  auto w = Open<TFBaseForm_AssetLia>();
  w->act_Close->trigger();
  // The request is posted, not sent, so it reaches the shell only when events are processed.
  QCoreApplication::processEvents();
  const auto messages = shell.MessagesOf(qvMsg::CloseWindow);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages.first().wParam, 4038);
  // The window does not close itself; it waits for the shell, and the recording shell only notes
  // the message.
  EXPECT_TRUE(w->isVisible());
}

}  // namespace
