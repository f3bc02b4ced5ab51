// Every list of the common module prints through its window's 打印: its default template is in
// Reports/Com/, and the PDF the print dialog writes shows every column and the list's records.
// The product list's export is a spreadsheet whose prices and stock add up.
#include "SorvantaListForm.h"
#include "SorvantaLists.h"
#include "qvBillType.h"
#include "qvDialogScript.h"
#include "qvPrintedPdf.h"
#include "qvDMBase.h"
#include "qvRollbackSuite.h"
#include "qvSettings.h"
#include "qvTestSql.h"
#include "qvXlsxCells.h"
#include "printing/qvReportsPath.h"
#include "printing/qvCommListTemplates.h"
#include "windows/qvSaveFileDialog.h"

#include <gtest/gtest.h>

#include <QToolButton>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
namespace T = qvBillType;

class SorvantaListPrinting : public TqvRollbackSuite {
protected:
  void SetUp() override {
    TqvRollbackSuite::SetUp();
    QDir(qvReportsFolder()).removeRecursively();
    ASSERT_GT(qvWriteCommListTemplates(qvReportsFolder(), true), 0);
  }
  // A record of the list with the code and name given.
  static void addRecord(const TSorvantaList& list, const QString& no, const QString& name) {
    const QString type = list.clientType ? QStringLiteral(", FType") : QString();
    const QString typeValue = list.clientType ? QStringLiteral(", %1").arg(list.clientType) : QString();
    SqlExec(QStringLiteral("insert into %1 (FID, FNo, FName%2) select ifnull(max(FID), 0) + 1, :no, :name%3 from %1")
                .arg(list.table, type, typeValue),
            {{"no", no}, {"name", name}});
  }
  TqvDialogScript dialogs;
};

// The caption whole, or wrapped onto two lines of its head cell (a narrow column of a wide list).
bool showsCaption(const QString& lines, const QString& caption) {
  QString text = lines;
  text.remove(QRegularExpression("\\s"));
  if (text.contains(caption)) return true;
  for (int k = 1; k < caption.size(); ++k)
    if (lines.contains(caption.left(k)) && lines.contains(caption.mid(k))) return true;
  return false;
}

}  // namespace

TEST_F(SorvantaListPrinting, EveryListPrintsEveryColumnAndItsRecords) {
  for (int type : {T::Unit, T::Product, T::Customer, T::Supplier, T::Employee, T::Storehouse, T::Item, T::Dept, T::Vip}) {
    const TSorvantaList& list = *SorvantaList(type);
    const QString name = list.caption;
    addRecord(list, "PR01", "印一" + name);
    addRecord(list, "PR02", "印二" + name);
    if (type == T::Product) SqlExec("update t_comProducts set FIsBatchNo = 1 where FNo = 'PR01'");
    TFSorvantaListForm window(list);
    window.show();
    const QString pdf = QDir(qvProgramFolder()).filePath(name + ".pdf");
    PrintDialogToPdf(pdf);
    window.Toolbar->advBtn_Print->click();
    EXPECT_EQ(dialogs.Texts(), QStringList()) << name.toStdString();

    const TqvPrintedPdf printed = ReadPdf(pdf);
    ASSERT_EQ(printed.PageCount(), 1) << name.toStdString();
    QString text = printed.text;
    text.remove(QRegularExpression("\\s"));
    // A flag prints as the window's check box: a tick where it is set, nothing where it is not.
    if (type == T::Product) {
      EXPECT_EQ(text.count(QStringLiteral("√")), 1) << printed.text.toStdString();
    }
    // The records, and the footer's mark whole (a box narrower than its text cut it).
    for (const QString& shown : {QString("PR01"), "印一" + name, QString("PR02"), "印二" + name, QString("[Quorvel软件]")})
      EXPECT_TRUE(text.contains(shown)) << name.toStdString() << ": " << shown.toStdString();
    const TqvReportTemplate t = qvDefaultCommListTemplate(type);
    ASSERT_FALSE(t.grid.columns.isEmpty()) << name.toStdString();
    double width = 0;
    for (const auto& c : t.grid.columns) {
      EXPECT_TRUE(showsCaption(printed.text, c.caption)) << name.toStdString() << ": " << c.caption.toStdString();
      width += c.width;
    }
    EXPECT_LE(width, t.page.PrintableWidth() + 1e-6) << name.toStdString();
    dialogs.Clear();
  }
}

TEST_F(SorvantaListPrinting, TheProductListExportsNumbersAsNumbersUnderItsCaptions) {
  SqlExec("insert into t_comProducts (FID, FNo, FName, FStdUnitID, FCurStock, FInitPrice) values (9101, 'X01', '钢管', 1, 12.5, 28.25)");
  SqlExec("insert into t_comProductUnit (FProductID, FUnitID, FSID, FRatio, FBarCode, FPosPrice) values (9101, 1, 1, 1, '0069', 30.5)");
  TFSorvantaListForm window(*SorvantaList(T::Product));
  window.show();
  const QString file = QDir(qvProgramFolder()).filePath("商品.xlsx");
  QString proposed;
  SetSaveFileHandler([&](const QString& path, const QString&) {
    proposed = path;
    return file;
  });
  window.actExportOutExecute();
  SetSaveFileHandler({});
  // Asked where, with the list's caption proposed, and told where the file went.
  EXPECT_EQ(QFileInfo(proposed).fileName(), "商品信息.xlsx");
  EXPECT_EQ(dialogs.LastText(), "已导出至：" + QDir::toNativeSeparators(file));
  const QMap<QString, TqvXlsxCell> cells = ReadXlsxCells(file);
  QMap<QString, QString> columnOf;  // caption -> column letters
  for (auto it = cells.begin(); it != cells.end(); ++it)
    if (it.key().mid(it.key().indexOf(QRegularExpression("\\d"))) == "1") columnOf.insert(it.value().value, it.key().chopped(1));
  for (const char* caption : {"商品编码", "商品名称", "基本单位库存", "期初单价", "零售价", "条形码"})
    ASSERT_TRUE(columnOf.contains(QString::fromUtf8(caption))) << caption;
  struct Case {
    const char* caption;
    TqvXlsxCell::Kind kind;
    const char* value;
  } cases[] = {{"商品编码", TqvXlsxCell::Text, "X01"},   {"商品名称", TqvXlsxCell::Text, "钢管"},
               {"基本单位库存", TqvXlsxCell::Number, "12.5"}, {"期初单价", TqvXlsxCell::Number, "28.25"},
               {"零售价", TqvXlsxCell::Number, "30.5"},   {"条形码", TqvXlsxCell::Text, "0069"}};
  for (const Case& c : cases) {
    const TqvXlsxCell cell = cells.value(columnOf.value(QString::fromUtf8(c.caption)) + "2");
    EXPECT_EQ(cell.kind, c.kind) << c.caption;
    EXPECT_EQ(cell.value, QString::fromUtf8(c.value)) << c.caption;
  }
  // Shown in the company's formats.
  EXPECT_FALSE(cells.value(columnOf.value("期初单价") + "2").format.isEmpty());
}

// A user of right type 1 does not see a product's purchase prices in the list, nor on its print.
TEST_F(SorvantaListPrinting, ColumnsTheWindowHidesFromTheUserAreNotPrinted) {
  SqlExec("insert into t_comProducts (FID, FNo, FName, FStdUnitID, FInitPrice) values (9102, 'Y01', '钢板', 1, 77.125)");
  SqlExec("insert into t_comProductUnit (FProductID, FUnitID, FSID, FRatio, FLastInPrice) values (9102, 1, 1, 1, 66.375)");
  SqlExec("insert into t_comUser (FID, FNo, FName, FRightType) values (9801, 'U9801', '限权', 1)");
  const int user = DM()->FUserID;
  DM()->FUserID = 9801;
  TFSorvantaListForm window(*SorvantaList(T::Product));
  window.show();
  const QString pdf = QDir(qvProgramFolder()).filePath("限权商品.pdf");
  PrintDialogToPdf(pdf);
  window.Toolbar->advBtn_Print->click();
  DM()->FUserID = user;
  const QString text = ReadPdf(pdf).text;
  EXPECT_TRUE(text.contains("Y01"));
  for (const char* hidden : {"期初单价", "最近进价", "77.125", "66.375"}) EXPECT_FALSE(text.contains(hidden)) << hidden;
}
