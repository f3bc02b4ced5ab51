// The base-data list window on fresh summary texts and multi-column ledger definitions: the
// search as a plain substring test, the delete guards, a definition deleted with its columns in
// one transaction, picking one or several rows, and the export read back from the file.
#include "qvBaseDataTestKit.h"
#include "qvDialogScript.h"
#include "qvFBaseForm_ListBase_Comm.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "upkeep/qvListToolbar.h"
#include "qvTestDatabase.h"
#include "windows/qvSaveFileDialog.h"

#include <QAction>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Each test opens the list window on rows it knows, triggers the actions a user would, and
// compares the grid, the message texts and the tables afterwards. selectNos() sets focus and
// selection by code, and shownNos() reads back what the current search leaves. The tables are
// refilled before every test, so deletions in one do not reach the next.
class ListWindow : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    SqlExec("delete from t_VoucherNote; delete from t_vouchermulform; delete from t_vouchermullist");
    // Each row serves a case: S1 holds "ab", S3 a literal percent sign, S4 an underscore in its
    // code, S3 and S4 both "100", and S5 a reference count of 2 that blocks its deletion.
    SqlExec("insert into t_VoucherNote (FID, FNo, FName, FCode, FRefNumber) values"
            " (701, 'S1', 'ab提现', 'TX', 0), (702, 'S2', '其他', 'QT', 0), (703, 'S3', '100%完成', 'WC', 0),"
            " (704, 'S4', '1000', 'X_Y', 0), (705, 'S5', '已引用', 'YYY', 2)");
  }
  // Type and mode are set before show(), so the window already knows them when it appears. The
  // tests use 22 for picking one row and 23 for several; 21 is the plain list.
  static std::unique_ptr<TFBaseForm_ListBase> open(int type, int mode = 21) {
    auto w = std::make_unique<TFBaseForm_ListBase_Comm>();
    w->BillType = type;
    w->OperationTypeID = mode;
    w->show();
    return w;
  }
  // The codes the grid shows, in order.
  static QStringList shownNos(const TFBaseForm_ListBase& w) {
    // The codes come from the grid's data controller, so after a search they are the rows found,
    // not the whole table.
    QStringList nos;
    const TqvGridDataController* data = w.cxGTV->DataController();
    for (int r = 0; r < data->RecordCount(); ++r) nos << data->Value(r, QStringLiteral("FNo")).toString();
    return nos;
  }
  static void selectNos(TFBaseForm_ListBase& w, const QStringList& nos) {
    QTableView* table = w.cxGTV->Table();
    table->clearSelection();
    const TqvGridDataController* data = w.cxGTV->DataController();
    QList<int> rows;
    for (int r = 0; r < data->RecordCount(); ++r)
      if (nos.contains(data->Value(r, QStringLiteral("FNo")).toString())) rows << r;
    // Without a match the selection stays cleared and the focus is left where it was.
    if (rows.isEmpty()) return;
    // The focused row first: moving the focus selects that row alone.
    w.cxGTV->SetFocusedRecordIndex(rows.last());
    // Select adds to the selection instead of replacing it, and Rows extends it to the whole row.
    // The controller's row number serves as the model's row, so both must keep the same order.
    for (int r : rows)
      table->selectionModel()->select(table->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  TqvDialogScript script;
};

TEST_F(ListWindow, FindIsAPlainSubstringTestWithoutApostrophes) {
  auto w = open(2034);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("摘要信息 - 选择"));
  EXPECT_EQ(shownNos(*w).size(), 5);
  struct Case { const char* typed; const char* shown; QStringList nos; };
  // The apostrophe is dropped from "a'b", and the remaining "ab" finds S1. "%" finds S3 alone,
  // where an SQL wildcard would match all five. "x_y" finds X_Y in spite of the case, "100" also
  // finds "1000", and two blanks find everything.
  const Case cases[] = {
      {"a'b", "ab", {"S1"}},
      {"%", "%", {"S3"}},
      {"x_y", "x_y", {"S4"}},
      {"100", "100", {"S3", "S4"}},
      {"  ", "  ", {"S1", "S2", "S3", "S4", "S5"}},
      {"无此", "无此", {}},
  };
  // All cases run in one window, so each search must start from the full list: "100" finds two
  // rows although the search before it left one.
  for (const Case& c : cases) {
    w->edt_Find->setText(QString::fromUtf8(c.typed));
    w->actFind->trigger();
    EXPECT_EQ(w->edt_Find->text(), QString::fromUtf8(c.shown)) << c.typed;
    EXPECT_EQ(shownNos(*w), c.nos) << c.typed;
  }
}

TEST_F(ListWindow, AReferencedRecordIsNotDeleted) {
  auto w = open(2034);
  // S5 is refused without a question, so no answer is queued.
  selectNos(*w, {QStringLiteral("S5")});
  w->actDelete->trigger();
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("无法删除已发生业务的数据")});
  EXPECT_EQ(SqlText("select count(*) from t_VoucherNote where FID = 705"), QStringLiteral("1"));

  selectNos(*w, {QStringLiteral("S2")});
  // The refusal is cleared from the record, so the next comparison sees the confirmation alone.
  script.Clear();
  script.Answer(mrYes);
  w->actDelete->trigger();
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("您确定删除当前选中的数据吗?")});
  EXPECT_EQ(SqlText("select count(*) from t_VoucherNote where FID = 702"), QStringLiteral("0"));
  EXPECT_FALSE(shownNos(*w).contains(QStringLiteral("S2")));
}

// A definition goes with its columns or not at all.
TEST_F(ListWindow, ADefinitionIsDeletedWithItsColumnsInOneTransaction) {
  // Accounts 1 and 2 appear in the list under their account codes, 1001 and 1002, which is what
  // selectNos() looks for.
  SqlExec("insert into t_vouchermulform (FID, FAccountID, FName) values (801, 1, '现金多栏'), (802, 2, '银行多栏');"
          "insert into t_vouchermullist (FID, FFormID, FItemID, FName) values (1, 801, 1, '甲'), (2, 801, 2, '乙'),"
          " (3, 802, 1, '丙')");
  auto w = open(2037);
  EXPECT_TRUE(w->Toolbar->advBtn_Print->isHidden());
  EXPECT_EQ(shownNos(*w), (QStringList{QStringLiteral("1001"), QStringLiteral("1002")}));

  // The trigger makes any deletion of a column row fail. Definition 802 must then still be there,
  // whichever of the two tables the window deletes from first.
  SqlExec("create trigger mullist_refuse before delete on t_vouchermullist for each row"
          " signal sqlstate '45000' set message_text = 'refused'");
  selectNos(*w, {QStringLiteral("1002")});
  script.Answer(mrYes);
  w->actDelete->trigger();
  // Dropped before the checks, because the second deletion below needs the column table to accept
  // it.
  SqlExec("drop trigger mullist_refuse");
  EXPECT_EQ(script.LastText(), QStringLiteral("删除失败"));
  EXPECT_EQ(SqlText("select count(*) from t_vouchermulform where FID = 802"), QStringLiteral("1"));

  selectNos(*w, {QStringLiteral("1001")});
  script.Answer(mrYes);
  w->actDelete->trigger();
  // Definition 801 takes its columns 1 and 2 along; column 3 belongs to 802 and stays.
  EXPECT_EQ(rowsSql("select FID from t_vouchermulform order by FID"), QStringLiteral("802"));
  EXPECT_EQ(rowsSql("select FID from t_vouchermullist order by FID"), QStringLiteral("3"));
}

TEST_F(ListWindow, PickersWriteTheSelectedRowsAndTheirCount) {
  auto one = open(2034, 22);
  EXPECT_FALSE(one->Toolbar->avdbtn_select->isHidden());
  EXPECT_TRUE(one->Toolbar->advBtn_Del->isHidden());
  // Two rows are asked for, and selectNos() puts the focus on the later one, S3. The single picker
  // must return just that row, ID 703.
  selectNos(*one, {QStringLiteral("S1"), QStringLiteral("S3")});
  one->actSelected->trigger();
  EXPECT_EQ(qvDMBase->FSelectCount, 1);
  EXPECT_EQ(qvDMBase->FSelectIDs, QStringLiteral("703"));

  auto several = open(2034, 23);
  selectNos(*several, {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S4")});
  several->actSelected->trigger();
  EXPECT_EQ(qvDMBase->FSelectCount, 3);
  QStringList ids = qvDMBase->FSelectIDs.split(QLatin1Char(','));
  // The IDs are sorted because the order in which the rows were picked is not part of what is
  // checked.
  ids.sort();
  EXPECT_EQ(ids, (QStringList{QStringLiteral("701"), QStringLiteral("702"), QStringLiteral("704")}));
  EXPECT_EQ(several->result(), int(mrOk));
}

TEST_F(ListWindow, ExportedCellsReadBack) {
  QTemporaryDir dir;
  // The name has no suffix: the export adds ".xlsx", as the expected message shows.
  const QString file = dir.filePath(QStringLiteral("摘要"));
  // The handler stands in for the save dialog and holds a reference to the local file name, so it
  // is reset right after the export.
  SetSaveFileHandler([&](const QString&, const QString&) { return file; });
  auto w = open(2034);
  w->edt_Find->setText(QStringLiteral("%"));
  w->actFind->trigger();
  script.Clear();
  w->actExportOut->trigger();
  SetSaveFileHandler({});
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("已导出至：") + QDir::toNativeSeparators(file + QStringLiteral(".xlsx"))});
  QProcess unzip;
  // An .xlsx file is a zip archive whose text cells are normally kept in xl/sharedStrings.xml; -p
  // writes that member to standard output without unpacking to disk.
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file + QStringLiteral(".xlsx"), QStringLiteral("xl/sharedStrings.xml")});
  ASSERT_TRUE(unzip.waitForFinished(10000));
  const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
  // The two headings and the cells of S3 must be there, since the search for "%" left that row
  // alone.
  for (const char* cell : {"摘要编码", "摘要名称", "S3", "100%完成"}) EXPECT_TRUE(strings.contains(QString::fromUtf8(cell))) << cell;
  EXPECT_FALSE(strings.contains(QStringLiteral("S1"))) << "only the rows found are exported";
}

}  // namespace
