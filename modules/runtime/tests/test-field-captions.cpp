// The field-caption window: captions and columns kept in work tables until OK, the write-back
// rules, the buttons, the base-data page, report types, blank captions and a failing save.
#include "controls/qvGridColumn.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvDialogScript.h"
#include "qvDMBase.h"
#include "qvTestDatabase.h"
#include "qvTestSql.h"
#include "windows/qvFBaseForm_SetDefined.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {
// One text per row: "field sid setName show" ordered as stored by FSID.
QString stored(int type) {
  TqvQuery q(qvDMBase->UniConnection1);
  q.SetSQL(QStringLiteral("select FFieldName, FSID, IfNull(FSetName,'~') as FSetName, IfNull(FIsShow,-9) as FIsShow "
                          "from t_comFieldName where FBillTypeID = %1 and FFormOrListID = 1 order by FSID, FID")
               .arg(type));
  q.Open();
  QStringList rows;
  // The four-argument arg() fills all places in one pass, so a caption that itself contains "%1"
  // is not filled in again.
  for (q.First(); !q.Eof(); q.Next())
    rows << QStringLiteral("%1 %2 %3 %4")
                .arg(q.FieldByName(QStringLiteral("FFieldName")).AsString(),
                     q.FieldByName(QStringLiteral("FSID")).AsString(),
                     q.FieldByName(QStringLiteral("FSetName")).AsString(),
                     q.FieldByName(QStringLiteral("FIsShow")).AsString());
  return rows.join(QStringLiteral(" | "));
}

// Joins one column's values in record order, so a single comparison checks the values and the row
// order together. Four blank cells give ",,,".
QString gridColumn(TFBaseForm_SetDefined& w, const char* column) {
  QStringList values;
  for (int r = 0; r < w.cxGTV->DataController()->RecordCount(); ++r)
    values << w.cxGTV->DataController()->Value(r, QString::fromLatin1(column)).toString();
  return values.join(QLatin1Char(','));
}

QString setNameOf(int type, const char* field) {
  TqvQuery q(qvDMBase->UniConnection1);
  q.SetSQL(QStringLiteral("select IfNull(FSetName,'~') from t_comFieldName where FBillTypeID = %1 and FFieldName = '%2'")
               .arg(type)
               .arg(QString::fromLatin1(field)));
  q.Open();
  return q.IsEmpty() ? QStringLiteral("<none>") : q.FieldValue(0, 0).toString();
}
}  // namespace

// The fixture rebuilds the catalogue for each test, opens the window for one type and records the
// message boxes. GoogleTest makes a new fixture object per test, so the dialog count starts afresh
// as well.
class FieldCaptionsTest : public TqvDatabaseSuite {
protected:
  // Each test starts from the same catalogue: 3021 and 3022 with header rows and a few line
  // columns at positions with gaps, report 4001 with two columns, the base-data fields.
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    SqlExec(QStringLiteral("delete from t_comFieldName"));
    // One counter runs over all types, so every FID is unique and follows the insertion order,
    // which stored() uses to break ties.
    int id = 0;
    // Writes only the default side of a row: default caption, system position, system flag and
    // default visibility. The user's side (FSetName, FSID, FIsShow) stays null, which is the state
    // before a first save. The formOrList value is 0 for header and base-data fields and 1 for
    // columns.
    auto row = [&](int type, const char* name, int formOrList, const char* field, const char* caption, int sid,
                   int system, int shown) {
      SqlExec(QStringLiteral("insert into t_comFieldName (FID, FBillTypeID, FBillTypeName, FFormOrListID, FFieldName, "
                             "FDefaultName, FSystemSID, FIsSystem, FDefaultIsShow) values (%1, %2, '%3', %4, '%5', '%6', "
                             "%7, %8, %9)")
                  .arg(++id).arg(type).arg(QString::fromUtf8(name)).arg(formOrList)
                  .arg(QString::fromLatin1(field), QString::fromUtf8(caption))
                  .arg(sid).arg(system).arg(shown));
    };
    for (auto [type, name] : {std::pair{3021, "报溢单"}, std::pair{3022, "报损单"}}) {
      // The byte arrays made here are temporaries, but they live until the whole call has ended,
      // so passing their constData() to row is valid. Storing the pointer for later use would not
      // be.
      for (int i = 1; i <= 3; ++i)
        row(type, name, 0, QStringLiteral("FFormDefined%1").arg(i).toLatin1().constData(),
            QStringLiteral("自定义%1").arg(i).toUtf8().constData(), 0, 0, 1);
      // Product name and quantity are system columns, the other two are not. The custom product
      // column is hidden by default, which lets the tests tell "restored to default" from "all
      // shown".
      row(type, name, 1, "R_FProductName", "商品名称", 30, 1, 1);
      row(type, name, 1, "R_FNumber", "数量", 60, 1, 1);
      row(type, name, 1, "R_FProductDefined1", "商品自定义1", 130, 0, 0);
      row(type, name, 1, "R_FNote", "备注", 190, 0, 1);
    }
    row(4001, "销售报表", 1, "R_A", "甲", 10, 0, 1);
    row(4001, "销售报表", 1, "R_B", "乙", 20, 0, 1);
    // Customers (2004) and suppliers (2005) use the same field names, so a save that went by field
    // name alone would hit both.
    for (int i = 1; i <= 3; ++i) {
      row(2003, "商品", 0, QStringLiteral("FProductDefined%1").arg(i).toLatin1().constData(),
          QStringLiteral("商品自定义%1").arg(i).toUtf8().constData(), 0, 0, 1);
      row(2004, "客户", 0, QStringLiteral("FClientUserDefined%1").arg(i).toLatin1().constData(),
          QStringLiteral("客户自定义%1").arg(i).toUtf8().constData(), 0, 0, 1);
      row(2005, "供应商", 0, QStringLiteral("FClientUserDefined%1").arg(i).toLatin1().constData(),
          QStringLiteral("供应商自定义%1").arg(i).toUtf8().constData(), 0, 0, 1);
    }
  }

  // The type has to be set before show(), so that the window appears for it. Type 0 opens the
  // window with the tree of documents and the base-data fields; a test then picks a document with
  // SelectBillType.
  std::unique_ptr<TFBaseForm_SetDefined> open(int type) {
    auto w = std::make_unique<TFBaseForm_SetDefined>();
    w->FBillTypeID = type;
    w->show();
    return w;
  }

  TqvDialogScript dialogs;
};

TEST_F(FieldCaptionsTest, FirstOkNumbersThePositionsAndOkWithoutChangesWritesNothing) {
  auto w = open(3021);
  EXPECT_EQ(gridColumn(*w, "R_FFieldName"), QStringLiteral("R_FProductName,R_FNumber,R_FProductDefined1,R_FNote"));
  // The catalogue positions 30, 60, 130 and 190 only give the order; the window numbers the rows 1
  // to 4.
  EXPECT_EQ(gridColumn(*w, "R_FSID"), QStringLiteral("1,2,3,4"));
  EXPECT_EQ(gridColumn(*w, "R_FIsShow"), QStringLiteral("1,1,0,1"));
  EXPECT_EQ(w->edt_FFormDefined[0]->text(), QStringLiteral("自定义1"));
  // Nothing was typed, yet this OK has something to write: the stored positions and visibilities
  // are still null. The captions stay null, as the "~" marks show.
  w->btnSaveClick();
  EXPECT_EQ(w->result(), int(mrOk));
  EXPECT_EQ(stored(3021), QStringLiteral("R_FProductName 1 ~ 1 | R_FNumber 2 ~ 1 | R_FProductDefined1 3 ~ 0 | R_FNote 4 ~ 1"));

  // Nothing changed, or a caption typed as it stands: Cancel, nothing written.
  auto again = open(3021);
  again->edt_FFormDefined[0]->setText(QStringLiteral("自定义1"));
  again->btnSaveClick();
  EXPECT_EQ(again->result(), int(mrCancel));
  EXPECT_EQ(setNameOf(3021, "FFormDefined1"), QStringLiteral("~"));
  // Neither OK asked or reported anything.
  EXPECT_EQ(dialogs.Count(), 0);
}

TEST_F(FieldCaptionsTest, SavedCaptionsShowAgainAndUnsavedEditsSurviveMovingBetweenTypes) {
  auto w = open(0);
  ASSERT_EQ(w->dbtree->topLevelItemCount(), 2);  // neither base data nor reports
  ASSERT_TRUE(w->SelectBillType(3021));
  w->edt_FFormDefined[0]->setText(QStringLiteral("批号"));
  w->cxGTV->DataController()->SetValue(0, QStringLiteral("R_FSetName"), QStringLiteral("品名"));
  // The other document still shows its default caption: an edit belongs to the type it was made
  // for, although both types share the same edit boxes.
  ASSERT_TRUE(w->SelectBillType(3022));
  EXPECT_EQ(w->edt_FFormDefined[0]->text(), QStringLiteral("自定义1"));
  ASSERT_TRUE(w->SelectBillType(3021));
  EXPECT_EQ(w->edt_FFormDefined[0]->text(), QStringLiteral("批号"));
  EXPECT_EQ(w->cxGTV->DataController()->Value(0, QStringLiteral("R_FSetName")).toString(), QStringLiteral("品名"));
  // Cancel writes nothing.
  w->btnCancel->click();
  EXPECT_EQ(setNameOf(3021, "FFormDefined1"), QStringLiteral("~"));

  auto saving = open(3021);
  // Surrounding spaces are cut on saving, so "批号" is what the table holds and what the next window
  // shows.
  saving->edt_FFormDefined[0]->setText(QStringLiteral(" 批号 "));
  saving->cxGTV->DataController()->SetValue(0, QStringLiteral("R_FSetName"), QStringLiteral("品名"));
  saving->btnSaveClick();
  EXPECT_EQ(saving->result(), int(mrOk));
  EXPECT_EQ(setNameOf(3021, "FFormDefined1"), QStringLiteral("批号"));
  auto shown = open(3021);
  EXPECT_EQ(shown->edt_FFormDefined[0]->text(), QStringLiteral("批号"));
  EXPECT_EQ(shown->cxGTV->DataController()->Value(0, QStringLiteral("R_FSetName")).toString(), QStringLiteral("品名"));
}

// A caption typed once on the base-data page is written to several rows: the product field itself
// and the line column of the same name with the R_ prefix in each document type.
TEST_F(FieldCaptionsTest, AProductCaptionBecomesTheLineColumnCaptionOfEveryDocument) {
  auto w = open(0);
  auto* product = w->findChild<QLineEdit*>(QStringLiteral("p_FProductDefined1"));
  auto* customer = w->findChild<QLineEdit*>(QStringLiteral("c_FClientUserDefined2"));
  ASSERT_TRUE(product && customer);
  EXPECT_EQ(product->text(), QStringLiteral("商品自定义1"));
  product->setText(QStringLiteral("颜色"));
  customer->setText(QStringLiteral("信用等级"));
  w->btnSaveClick();
  EXPECT_EQ(w->result(), int(mrOk));
  EXPECT_EQ(setNameOf(2003, "FProductDefined1"), QStringLiteral("颜色"));
  EXPECT_EQ(setNameOf(3021, "R_FProductDefined1"), QStringLiteral("颜色"));
  EXPECT_EQ(setNameOf(3022, "R_FProductDefined1"), QStringLiteral("颜色"));
  EXPECT_EQ(setNameOf(2004, "FClientUserDefined2"), QStringLiteral("信用等级"));
  // The supplier field has the same name as the customer field just changed and has to stay as it
  // was.
  EXPECT_EQ(setNameOf(2005, "FClientUserDefined2"), QStringLiteral("~"));
}

TEST_F(FieldCaptionsTest, SystemColumnsStayShownAndDefaultsComeBack) {
  auto w = open(3021);
  TqvGridColumn* show = w->cxGTV->ColumnByName(QStringLiteral("R_FIsShow"));
  w->RzBitBtn2Click();  // 全清
  // Clearing all skips the two system rows, so only the last one changes from its default: 1,1,0,1
  // becomes 1,1,0,0.
  EXPECT_EQ(gridColumn(*w, "R_FIsShow"), QStringLiteral("1,1,0,0"));
  QVariant value = QStringLiteral("0");
  QString error;
  bool failed = false;
  // The handler gets the value by reference and turns the "0" back into "1", so a system column
  // can't be hidden by a click.
  show->OnValidate(0, value, error, failed);  // clicking a system row's box
  EXPECT_EQ(value.toString(), QStringLiteral("1"));
  EXPECT_EQ(w->cxGTV->CellColours(0, show).Background, QColor(228, 228, 228));
  // Whether the column takes the focus depends on the focused record: row 2 is an ordinary column,
  // row 1 a system one.
  w->cxGTV->SetFocusedRecordIndex(2);
  EXPECT_TRUE(show->Focusable());
  w->cxGTV->SetFocusedRecordIndex(1);
  EXPECT_FALSE(show->Focusable());
  EXPECT_FALSE(w->cxGTV->CellColours(2, show).Background.has_value());
  EXPECT_FALSE(w->cxGTV->CellColours(0, w->cxGTV->ColumnByName(QStringLiteral("R_FSetName"))).Background.has_value());
  w->RzBitBtn1Click();  // 全选
  EXPECT_EQ(gridColumn(*w, "R_FIsShow"), QStringLiteral("1,1,1,1"));

  // Reordered, renamed and saved; then "系统默认" restores order, captions and visibility.
  w->cxGTV->SetFocusedRecordIndex(3);
  // The note row changes places with the custom product row above it. The positions are dealt out
  // again as 1 to 4, and the focus follows the moved row from 3 to 2.
  w->RzBitBtn4Click();  // 上移
  EXPECT_EQ(gridColumn(*w, "R_FFieldName"), QStringLiteral("R_FProductName,R_FNumber,R_FNote,R_FProductDefined1"));
  EXPECT_EQ(gridColumn(*w, "R_FSID"), QStringLiteral("1,2,3,4"));
  EXPECT_EQ(w->cxGTV->FocusedRecordIndex(), 2);
  w->cxGTV->SetFocusedRecordIndex(3);
  w->RzBitBtn5Click();  // 下移 on the last row: nothing
  w->cxGTV->DataController()->SetValue(1, QStringLiteral("R_FSetName"), QStringLiteral("件数"));
  w->btnSaveClick();
  // The custom product column is stored as shown, because everything was selected before the rows
  // were moved.
  EXPECT_EQ(stored(3021),
            QStringLiteral("R_FProductName 1 ~ 1 | R_FNumber 2 件数 1 | R_FNote 3 ~ 1 | R_FProductDefined1 4 ~ 1"));

  auto again = open(3021);
  EXPECT_EQ(gridColumn(*again, "R_FFieldName"), QStringLiteral("R_FProductName,R_FNumber,R_FNote,R_FProductDefined1"));
  again->RzBitBtn3Click();  // 系统默认
  EXPECT_EQ(gridColumn(*again, "R_FFieldName"), QStringLiteral("R_FProductName,R_FNumber,R_FProductDefined1,R_FNote"));
  EXPECT_EQ(gridColumn(*again, "R_FSetName"), QStringLiteral(",,,"));
  EXPECT_EQ(gridColumn(*again, "R_FIsShow"), QStringLiteral("1,1,0,1"));
  again->btnSaveClick();
  EXPECT_EQ(again->result(), int(mrOk));
  // After a reset the captions are stored as empty texts and not as null, hence two spaces here
  // instead of the "~" of a first save.
  EXPECT_EQ(stored(3021), QStringLiteral("R_FProductName 1  1 | R_FNumber 2  1 | R_FProductDefined1 3  0 | R_FNote 4  1"));
}

TEST_F(FieldCaptionsTest, AReportTypeShowsOnlyItsColumns) {
  auto w = open(4001);
  // isHidden() asks for the widget's own flag, so the answer does not depend on whether its
  // parents are visible.
  EXPECT_TRUE(w->gb_Form->isHidden());
  EXPECT_TRUE(w->dbtree->isHidden());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("报表自定义"));
  EXPECT_EQ(w->pg_defined->tabText(w->pg_defined->indexOf(w->tab_bill)), QStringLiteral("列标题自定义"));
  EXPECT_FALSE(w->pg_defined->isTabVisible(w->pg_defined->indexOf(w->tab_com)));
  EXPECT_EQ(gridColumn(*w, "R_FFieldName"), QStringLiteral("R_A,R_B"));
}

TEST_F(FieldCaptionsTest, ABlankCaptionKeepsTheFocusAndStopsTheSave) {
  auto w = open(3021);
  // A valid caption is typed beside the blank one, so the last check can show that one bad caption
  // holds back the good ones too.
  w->edt_FFormDefined[1]->setText(QStringLiteral("批号"));
  w->edt_FFormDefined[0]->setText(QStringLiteral("  "));
  EXPECT_FALSE(w->validField(w->edt_FFormDefined[0]));
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("表头自定义1不能为空!"));
  // focusWidget() names the child that has the focus within this window, even when the window
  // itself is not the active one.
  EXPECT_EQ(w->focusWidget(), w->edt_FFormDefined[0]);
  w->btnSaveClick();
  // A result of 0 together with a visible window means that the dialog was not ended; OK or Cancel
  // would have set mrOk or mrCancel.
  EXPECT_EQ(w->result(), 0);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(setNameOf(3021, "FFormDefined2"), QStringLiteral("~"));
}

TEST_F(FieldCaptionsTest, AFailingSaveWritesNothingAndKeepsTheWindowOpen) {
  // The trigger makes the server refuse the update of one row only, so the save fails on R_FNote
  // while the other rows would go through.
  SqlExec(QStringLiteral("CREATE TRIGGER qv_refuse_note BEFORE UPDATE ON t_comFieldName FOR EACH ROW "
                         "BEGIN IF NEW.FFieldName = 'R_FNote' THEN SIGNAL SQLSTATE '45000'; END IF; END"));
  auto w = open(3021);
  w->edt_FFormDefined[0]->setText(QStringLiteral("批号"));
  w->btnSaveClick();
  // Dropped right after the save, because it belongs to the table and would refuse R_FNote updates
  // in later tests too.
  SqlExec(QStringLiteral("DROP TRIGGER qv_refuse_note"));
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("保存失败!"));
  EXPECT_EQ(w->result(), 0);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(setNameOf(3021, "FFormDefined1"), QStringLiteral("~"));
  // The other rows' updates were rolled back with the failing one.
  EXPECT_EQ(stored(3021), QStringLiteral("R_FProductName  ~ -9 | R_FNumber  ~ -9 | R_FProductDefined1  ~ -9 | "
                                         "R_FNote  ~ -9"));
}
