// Cash-flow openings: the statement layout from the categories and items, the totals after an
// edit, the check of main against supplementary table, and the save of item and category rows.
#include "qvBaseDataTestKit.h"
#include "controls/qvGridColumn.h"
#include "controls/qvGridView.h"
#include "qvCashFlowOpenings.h"
#include "qvCommTemplates.h"
#include "qvDialogScript.h"
#include "qvFBaseForm_ListBaseInit_VoucherCashBal.h"
#include "qvTestDatabase.h"

#include <QAction>
#include <QTableView>
#include <QHeaderView>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// The row functions are tested first on rows built in memory, then the window that shows and
// stores such rows in the database. Sources become an ordered list of rows through the layout
// function, an amount is entered in one row, and the totals are recomputed in place from that row.
// Tests address rows by their code and not by position, because positions change with the level
// shown and with added items. The window tests take the same path through SetAmount and then read
// the saved table.
TqvDecimal dec(const char* text) { return TqvDecimal::fromString(QString::fromLatin1(text)); }

// One text per row: key, line number, name, whether it takes an amount, and code. A heading has
// neither line number nor code.
QStringList describe(const QVector<TqvCashRow>& rows) {
  QStringList out;
  for (const TqvCashRow& r : rows)
    out << QStringLiteral("%1|%2|%3|%4|%5").arg(r.Key).arg(r.Line, r.Name, r.IsSave ? "yes" : "no", r.No);
  return out;
}

TEST(CashFlowLayout, TheWorkedExample) {
  const QVector<TqvCashSource> sources = {{"01.02.01", "F", 6, true, {}}, {"01", "A", 1, false, {}},
                                          {"01.01", "B", 2, false, {}},   {"01.01.01", "C", 3, true, {}},
                                          {"01.01.02", "D", 4, true, {}}, {"01.02", "E", 5, false, {}}};
  const QStringList rows = describe(CashFlowLayout(sources, 3)).mid(0, 7);
  EXPECT_EQ(rows, (QStringList{"1||一、A|no|", "2|1|        C|yes|01.01.01", "3|2|        D|yes|01.01.02",
                               "4|3|        B小计|yes|01.01", "5|4|        F|yes|01.02.01", "6|5|        E小计|yes|01.02",
                               "7|6|        A净额|yes|01"}));
}

// Rows of a whole statement with one item under each line that takes amounts.
QVector<TqvCashRow> statement() {
  QVector<TqvCashSource> s;
  int id = 0;
  // The code doubles as the name, and ids run on in the order of adding.
  auto add = [&](const char* code, bool item) { s << TqvCashSource{code, code, ++id, item, {}}; };
  for (const char* section : {"01", "02", "03", "04"}) {
    add(section, false);
    for (const char* group : {".01", ".02"}) {
      add(QByteArray(section).append(group).constData(), false);
      add(QByteArray(section).append(group).append(".01").constData(), true);
    }
  }
  // Categories and items can be added in any order since the layout sorts by code.
  for (const char* code : {"06", "07", "05.01", "05.02", "05.03"}) add(code, false);
  for (const char* code : {"06.01", "05.01.01", "05.02.01", "05.03.01", "05.03.02", "05.03.03", "05.03.04"}) add(code, true);
  return CashFlowLayout(s, 3);
}

// Headings are passed over, and -1 means that no row has the code. enter() and amounts() use the
// result as an index directly, so they must be given codes that the rows contain.
int at(const QVector<TqvCashRow>& rows, const QString& no) {
  for (int i = 0; i < rows.size(); ++i)
    if (rows[i].IsSave && rows[i].No == no) return i;
  return -1;
}

// Setting the amount alone leaves the subtotals as they were; CashFlowTotals needs the index of
// the edited row to bring them up to date.
void enter(QVector<TqvCashRow>& rows, const char* no, const char* amount) {
  const int i = at(rows, no);
  rows[i].Amount = dec(amount);
  CashFlowTotals(rows, i);
}

// Amounts come in the order of the codes asked for, not in statement order.
QString amounts(const QVector<TqvCashRow>& rows, const QStringList& nos) {
  QStringList out;
  for (const QString& no : nos) out << rows[at(rows, no)].Amount.toString(2);
  return out.join(' ');
}

TEST(CashFlowTotals, SubtotalsNetsAndTheStatementTotals) {
  QVector<TqvCashRow> rows = statement();
  // The second group of a section is subtracted from the first: 01 is 100 - 30 = 70 and 02 is 0 -
  // 5 = -5. Row 06 adds the sections to 65, and 07 equals it while 06.01 is still 0.
  enter(rows, "01.01.01", "100");
  enter(rows, "01.02.01", "30");
  enter(rows, "02.02.01", "5");
  EXPECT_EQ(amounts(rows, {"01.01", "01.02", "01", "02", "06", "07"}), "100.00 30.00 70.00 -5.00 65.00 65.00");

  // The four items enter 05.03 with alternating signs, 50 - 20 + 7 - 2 = 35. The second and fourth
  // also make up 06.01, 20 + 2 = 22, which lifts 07 to 65 + 22 = 87.
  enter(rows, "05.03.01", "50");
  enter(rows, "05.03.02", "20");
  enter(rows, "05.03.03", "7");
  enter(rows, "05.03.04", "2");
  EXPECT_EQ(amounts(rows, {"05.03", "06.01", "06", "07"}), "35.00 22.00 65.00 87.00");

  enter(rows, "05.01.01", "9");
  enter(rows, "05.02.01", "9");
  EXPECT_EQ(amounts(rows, {"05.01", "06", "07"}), "9.00 65.00 87.00") << "the supplementary sections leave 06 and 07";

  // A statement without 06.01 and 05.03: the totals of missing rows are skipped, nothing else is written.
  QVector<TqvCashRow> partial;
  for (const TqvCashRow& r : rows)
    if (r.No != QLatin1String("06.01") && r.No != QLatin1String("05.03")) partial << r;
  // This edit feeds both missing totals. After the next one 01 is 200 - 30 = 170 and 06 is 170 - 5
  // = 165; 07 drops from 87 to the same 165, as no 06.01 is left to add.
  enter(partial, "05.03.02", "1");
  enter(partial, "01.01.01", "200");
  EXPECT_EQ(amounts(partial, {"01", "06", "07"}), "170.00 165.00 165.00");
}

TEST(CashFlowCheck, MainAgainstSupplementaryTableExactly) {
  struct Case { const char* supplementary; QString message; };
  const Case cases[] = {{"500", QString()},
                        {"499.99", "主表:经营活动产生的现金流量不等于附表:\n\r经营活动产生的现金流量"}};
  for (const Case& c : cases) {
    // Amounts are assigned without recomputing totals, so the check sees exactly these values: 01
    // against 05.01 and 06 against 05.03. A difference of 0.01 is already reported, and an empty
    // message means agreement.
    QVector<TqvCashRow> rows = statement();
    rows[at(rows, "01")].Amount = dec("500");
    rows[at(rows, "05.01")].Amount = dec(c.supplementary);
    rows[at(rows, "06")].Amount = dec("800");
    rows[at(rows, "05.03")].Amount = dec("800");
    EXPECT_EQ(CashFlowCheck(rows), c.message) << c.supplementary;
  }
  QVector<TqvCashRow> rows = statement();
  // Rows 01 and 05.01 are untouched and agree, so the second comparison is the one that reports.
  rows[at(rows, "06")].Amount = dec("1");
  EXPECT_EQ(CashFlowCheck(rows), "主表:现金及现金等价物增加额不等于附表:\n\r现金及现金等价物增加额");
}

TEST(OpeningTemplates, BothOpeningWindowsShipATemplateWithItsBackup) {
  QTemporaryDir dir;
  EXPECT_EQ(qvWriteCommTemplates(dir.path(), true), 6);
  for (const char* file : {"commVoucher/科目初始数据.grf", "commVoucher/现金流量初始数据.grf", "ComBak/科目初始数据.grf",
                           "ComBak/现金流量初始数据.grf"})
    EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromUtf8(file)))) << file;
}

class CashOpenings : public TqvDatabaseSuite {
protected:
  // Only ids from 9000 on are removed: the tests rely on the items with lower ids, such as 101 and
  // 104.
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    SqlExec("delete from T_VoucherInitCashBal; delete from t_VoucherCash where FID >= 9000");
  }
  // BillType is set before show so that it is in place when the window appears.
  static std::unique_ptr<TFBaseForm_ListBaseInit_VoucherCashBal> open() {
    auto w = std::make_unique<TFBaseForm_ListBaseInit_VoucherCashBal>();
    w->BillType = 2036;
    w->show();
    return w;
  }
  // Holds the answers given in advance to the window's questions and collects the message texts.
  TqvDialogScript script;
};

TEST_F(CashOpenings, TheWindowStoresItemAndCategoryRowsAndAsksBeforeClosing) {
  auto w = open();
  // Taken before the level is raised; the step to level 4 must add exactly one row.
  const int rowsAtThree = int(w->Rows.size());
  EXPECT_EQ(w->qryList->RecordCount(), rowsAtThree) << "printing reads the rows as shown";
  w->SetAmount(at(w->Rows, "01.01.01"), dec("100"));
  w->SetAmount(at(w->Rows, "01.02.01"), dec("30"));
  w->SetAmount(at(w->Rows, "01"), dec("1")); // a category takes no typing
  EXPECT_TRUE(w->Modified());
  EXPECT_TRUE(w->SaveRecord());
  // An item is stored under FCashID with FIsDetail 1, a category under FCashTypeID with FIsDetail
  // 0, and rows with a zero amount are left out. Category 2 holds 100 - 30 = 70, so the 1 typed
  // into it had no effect.
  EXPECT_EQ(rowsSql("select FCashTypeID, FCashID, FIsDetail, FAmount, FAmountFor from T_VoucherInitCashBal"
                    " order by FCashTypeID, FCashID"),
            "0 101 1 100.000000 100.000000|0 104 1 30.000000 30.000000|2 0 0 70.000000 70.000000|"
            "3 0 0 100.000000 100.000000|4 0 0 30.000000 30.000000|22 0 0 70.000000 70.000000|"
            "24 0 0 70.000000 70.000000");
  // An amount set back to 0 takes the stored rows of the item and of its subtotal away at the next
  // save.
  w->SetAmount(at(w->Rows, "01.02.01"), dec("0"));
  w->SaveRecord();
  EXPECT_EQ(SqlText("select count(*) from T_VoucherInitCashBal where FCashID = 104 or FCashTypeID = 4"), "0");

  // A deeper item shows at level 4 only; an edit asks before the close.
  SqlExec("insert into t_VoucherCash (FID, FNo, FName, FGroupID) values (9001, '05.03.01.01', '库存现金', 18)");
  w->sp_Level->setValue(4);
  w->actRefresh->trigger();
  EXPECT_EQ(w->Rows.size(), rowsAtThree + 1);
  w->SetAmount(at(w->Rows, "05.03.01.01"), dec("5"));
  // The answer must be given before the trigger, since the question comes up while the action
  // runs. No closes without storing the 5.
  script.Answer(mrNo);
  w->actclose->trigger();
  EXPECT_EQ(script.Texts(), QStringList{"数据已修改，是否保存?"});
  EXPECT_EQ(SqlText("select count(*) from T_VoucherInitCashBal where FCashID = 9001"), "0");

  // The closed window object still lives and keeps its rows: 01 stands at 100 against 0 in 05.01.
  w->actchek->trigger();
  EXPECT_EQ(script.LastText(), "主表:经营活动产生的现金流量不等于附表:\n\r经营活动产生的现金流量");
}

// The name column shows the longest item name whole.
TEST_F(CashOpenings, TheNameColumnFitsTheLongestName) {
  const QString longName = QStringLiteral("一个名字很长很长很长很长很长很长很长很长很长很长的现金流量项目");
  // The new item joins the category of item 101 and has to exist before the window opens.
  SqlExec(QStringLiteral("insert into t_VoucherCash (FID, FNo, FName, FGroupID)"
                         " select 9002, '01.01.99', '%1', FGroupID from t_VoucherCash where FID = 101").arg(longName));
  auto w = open();
  // Without the row on the statement the width check would say nothing about the long name.
  ASSERT_GE(at(w->Rows, "01.01.99"), 0);
  QTableView* table = w->cxGTV->Table();
  const int column = w->cxGTV->ColumnByName(QStringLiteral("FName"))->Index();
  // The name is measured in the table's own font, as the column must fit it as drawn.
  EXPECT_GE(w->cxGTV->Header()->sectionSize(column), table->fontMetrics().horizontalAdvance(longName));
}

}  // namespace
