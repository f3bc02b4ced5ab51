// The numbered document built from its kind's described layout: the header boxes and columns it
// builds, the header save in the layout's order with its look-ups and creations, the document's
// own line columns, and a header failure rolling the whole save back.
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvDMBase.h"
#include "qvDialogScript.h"
#include "qvDocumentSuite.h"
#include "qvDocumentTestKit.h"
#include "qvFBaseForm_BillBase_BillNo.h"
#include "qvRecordingShell.h"
#include "qvTextLog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QToolButton>

using namespace qvTestKit;

// Each test opens a window for a kind number, enters header text by field name and usually line
// cells by column name, then triggers the save action and compares the database rows with exact
// strings. The window carries the state between these steps: its FBillID identifies the saved
// record for the queries and for opening it again. Cells are written straight into the grid, so
// the tests call SetModified before the save. The shell and the scripted dialogs belong to the
// fixture and so outlive the windows, which are locals of the test bodies.
class DescribedDocumentTest : public TqvDocumentSuite {
protected:
  // A department of that name cannot be added: its creation fails the save.
  static void SetUpTestSuite() {
    TqvDocumentSuite::SetUpTestSuite();
    // Without a data module there is no connection to install the trigger on, so the set-up stops
    // before dereferencing it.
    if (!DM()) return;
    TqvQuery q(DM()->UniConnection1);
    // The refusal comes from the database at the insert itself, so the form's own save code runs
    // unchanged up to that point. Other department names, such as 一车间, still go in.
    q.SetSQL(QStringLiteral("create trigger qv_refuse_dept before insert on t_comdepartment for each row begin if "
                            "new.FName = '拒收部门' then signal sqlstate '45000' set message_text = 'refused'; end if; end"));
    q.ExecSQL();
  }

  void SetUp() override {
    TqvDocumentSuite::SetUp();
    // These switches sit on the shared data module, so they are set again before each test. With
    // FSaveCheck off, a saved document is expected to stay unchecked (FIsChecked 0).
    DM()->FUseCheck = true;
    DM()->FSaveCheck = false;
    DM()->FNoNegativeStock = false;
    DM()->FAskNegativeStock = false;
  }

  // Kind, status and id are assigned before show(), so they are in place when the window is shown.
  // Without an id the status is 1 for a new document; with one, as in open(3090, w->FBillID), it
  // is 2. The caller owns the window.
  std::unique_ptr<TFBaseForm_BillBase_BillNo> open(int billType, int billID = 0) {
    auto w = std::make_unique<TFBaseForm_BillBase_BillNo>();
    w->FBillTypeID = billType;
    w->FBillStatusID = billID ? 2 : 1;
    w->FBillID = billID;
    w->FMainHandle = shell.MainHandle();
    w->show();
    return w;
  }

  static void put(TFBaseForm_BillBase_BillNo& w, int row, const QString& column, const QVariant& value) {
    // The column's position is looked up by name on each call, and the result is dereferenced
    // unchecked, so the name must exist in that kind's layout.
    w.FDC->SetValues(row, w.LineColumn(column)->Index(), value);
  }

  TqvRecordingShell shell;
  TqvDialogScript dialogs;
};

TEST_F(DescribedDocumentTest, BuildsTheHeaderBoxesGridAndButtonOfItsKind) {
  auto w = open(3089);
  EXPECT_EQ(w->FFormTableName, QStringLiteral("t_outpickingform"));
  EXPECT_EQ(w->FBillTypeNo, QStringLiteral("LLD"));
  // ASSERT rather than EXPECT: the next line dereferences the label.
  ASSERT_NE(w->findChild<QLabel*>(QStringLiteral("lbl_FDeptName")), nullptr);
  EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lbl_FDeptName"))->text(), QStringLiteral("生产部门(必填)："));
  // The mask tests the lowest tag bit alone; other bits may be set without failing this.
  EXPECT_EQ(ControlTag(w->HeaderBox(QStringLiteral("FStorehouseName"))) & 1, 1);
  ASSERT_NE(w->btn_PickSource, nullptr);
  EXPECT_EQ(w->btn_PickSource->text(), QStringLiteral("选择生产单"));
  EXPECT_EQ(w->R_FProductName->Caption(), QStringLiteral("村料名称"));
  // The trailing space is part of the expected caption, as the comparison is exact.
  EXPECT_EQ(w->LineColumn(QStringLiteral("FCostMaterialName"))->Caption(), QStringLiteral("成本对象 "));
  EXPECT_FALSE(w->LineColumn(QStringLiteral("FAmount"))->Editable());
  EXPECT_FALSE(w->LineColumn(QStringLiteral("FFromListID"))->Visible());
  // isHidden reads the box's own state, whereas isVisible would also depend on its parents.
  EXPECT_TRUE(w->edt_FCashName->isHidden());
  // The storehouse list is filled from the layout's statement.
  auto* store = qobject_cast<TqvComboBox*>(w->HeaderBox(QStringLiteral("FStorehouseName")));
  EXPECT_FALSE(store->Items().isEmpty());
}

TEST_F(DescribedDocumentTest, SavesHeaderAndLinesThroughTheLayoutAndLoadsThemBack) {
  const int product = AddProduct(QStringLiteral("成品甲"), false);
  auto w = open(3090);
  // This test adds none of the next four names itself. The save must turn each into an id, which
  // the joins below prove.
  w->SetHeaderText(QStringLiteral("FStorehouseName"), QStringLiteral("新仓库"));
  w->SetHeaderText(QStringLiteral("FDeptName"), QStringLiteral("一车间"));
  w->SetHeaderText(QStringLiteral("FClientName"), QStringLiteral("新加工厂"));
  w->SetHeaderText(QStringLiteral("FManager"), QStringLiteral("新经办"));
  // The surrounding spaces are expected to be gone from the stored note.
  w->SetHeaderText(QStringLiteral("FNote"), QStringLiteral("  备注 "));
  w->SetHeaderText(QStringLiteral("FDiscountAmount"), QStringLiteral("5"));
  w->SetHeaderText(QStringLiteral("FAmount"), QStringLiteral("25"));
  w->SetHeaderText(QStringLiteral("FCashName"), QString());
  put(*w, 0, QStringLiteral("FProductName"), QStringLiteral("成品甲"));
  put(*w, 0, QStringLiteral("FUnitName"), QStringLiteral("个"));
  put(*w, 0, QStringLiteral("FNumber"), QVariant::fromValue(TqvDecimal::fromString("3.123456789")));
  put(*w, 0, QStringLiteral("FPrice"), QVariant::fromValue(TqvDecimal::fromString("10")));
  put(*w, 0, QStringLiteral("FAmount"), QVariant::fromValue(TqvDecimal::fromString("31.23456")));
  put(*w, 0, QStringLiteral("FFromBillID"), QStringLiteral("12"));
  // Text that is not wholly a number is expected to be stored as 0, not as its leading 7.
  put(*w, 0, QStringLiteral("FFromBillTypeID"), QStringLiteral("7 or 1=1"));
  put(*w, 0, QStringLiteral("FFromBillNo"), QStringLiteral(" RWD-1 "));
  w->SetModified();
  w->actSave->trigger();
  ASSERT_TRUE(w->FSaveIsFinish) << dialogs.Texts().join('|').toStdString();

  const QVariantMap id{{"id", w->FBillID}};
  // concat_ws skips nulls, so a null column would shorten the string and fail the match. Adding
  // 0e0 turns a decimal into a double, so 25.00 reads as 25. The inner joins return no row if a
  // looked-up id is missing.
  EXPECT_EQ(Rows(QStringLiteral("select concat_ws('|', f.FTypeID = :type, s.FName, c.FName, c.Ftype, d.FName, e.FName, "
                                "f.FNote, f.FAmount + 0e0, f.FDiscountAmount + 0e0, f.FPayAmount + 0e0, f.FCashID, "
                                "f.FIsChecked, f.FBillerID = :user, f.FBillerDate is not null) from t_infinishform f "
                                "join t_comStorehouse s on s.FID = f.FStorehouseID join t_comClient c on c.FID = "
                                "f.FClientID join t_comdepartment d on d.FID = f.FDeptID join t_comEmployee e on e.FID "
                                "= f.FManagerID where f.FID = :id"),
                 {{"id", w->FBillID}, {"type", TypeRowOf(3090)}, {"user", DM()->FUserID}}),
            QStringList({"1|新仓库|新加工厂|2|一车间|新经办|备注|25|5|0|0|0|1|1"}));
  // Read from the window so the expected quantity follows its setting: with 2 places, 3.123456789
  // becomes 3.12.
  const int places = w->FNumberDecimalPlaces;
  EXPECT_EQ(Rows(QStringLiteral("select concat_ws('|', FProductID, FNumber + 0e0, FPrice + 0e0, FAmount + 0e0, FFromBillID, "
                                "FFromBillTypeID, FFromBillNo) from t_infinishlist where FFormID = :id"),
                 id),
            QStringList({QStringLiteral("%1|%2|10|31.23|12|0|RWD-1")
                             .arg(product)
                             .arg(TqvDecimal::fromString("3.123456789").rounded(places).toShortString())}));

  auto again = open(3090, w->FBillID);
  EXPECT_EQ(again->HeaderText(QStringLiteral("FClientName")), QStringLiteral("新加工厂"));
  EXPECT_EQ(again->HeaderNumber(QStringLiteral("FDiscountAmount")), TqvDecimal(5));
  EXPECT_EQ(again->FDC->Values(0, again->LineColumn(QStringLiteral("FFromBillNo"))->Index()).toString(),
            QStringLiteral("RWD-1"));
}

TEST_F(DescribedDocumentTest, SourceColumnsOnlyWithASourceAndProductUnitLookedUp) {
  AddProduct(QStringLiteral("材料乙"), false);
  // The first pass has no source number, the second has one; the other entries are the same in
  // both.
  for (const QString& source : {QString(), QStringLiteral("XSDD-9")}) {
    auto w = open(3049);
    w->SetHeaderText(QStringLiteral("FClientName"), QStringLiteral("新客户"));
    w->SetHeaderText(QStringLiteral("FProductName"), QStringLiteral("新产品"));
    w->SetHeaderText(QStringLiteral("FUnitName"), QStringLiteral("台"));
    w->SetHeaderText(QStringLiteral("FFromBillNo"), source);
    // Entered in both passes, yet expected as 0 without a source number and as 33 with one.
    w->SetHeaderText(QStringLiteral("FFromListID"), QStringLiteral("33"));
    put(*w, 0, QStringLiteral("FProductName"), QStringLiteral("材料乙"));
    put(*w, 0, QStringLiteral("FNumber"), QVariant::fromValue(TqvDecimal(4)));
    put(*w, 0, QStringLiteral("FSingleNumber"), QVariant::fromValue(TqvDecimal(2)));
    w->SetModified();
    w->actSave->trigger();
    ASSERT_TRUE(w->FSaveIsFinish) << dialogs.Texts().join('|').toStdString();
    // IfNull keeps a place for the empty date, which concat_ws would drop. The double bar in
    // "-||0" shows that the source number is stored as an empty string, since a null would give
    // "-|0".
    EXPECT_EQ(Rows(QStringLiteral("select concat_ws('|', c.Ftype, p.FName, u.FName, IfNull(f.FProDate,'-'), "
                                  "f.FFromBillNo, f.FFromListID) from t_ProTaskForm f join t_comClient c on c.FID = "
                                  "f.FClientID join t_comProducts p on p.FID = f.FProductID join t_comUnit u on u.FID = "
                                  "f.FUnitID where f.FID = :id"),
                   {{"id", w->FBillID}}),
              QStringList({source.isEmpty() ? QStringLiteral("1|新产品|台|-||0")
                                            : QStringLiteral("1|新产品|台|-|XSDD-9|33")}));
    EXPECT_EQ(Rows(QStringLiteral("select concat_ws('|', FNumber + 0e0, FSingleNumber + 0e0) from t_ProTasklist where "
                                  "FFormID = :id"),
                   {{"id", w->FBillID}}),
              QStringList({"4|2"}));
  }
  // Both passes used this client name, so a count of 1 shows that the second save found the row
  // instead of adding another.
  EXPECT_EQ(Value(QStringLiteral("select count(*) from t_comClient where FName = '新客户'")).toInt(), 1);
}

TEST_F(DescribedDocumentTest, AFailedCreationFailsTheHeaderAndRollsBackTheSave) {
  AddProduct(QStringLiteral("材料丙"), false);
  // Baselines taken before the save, so rows already in the tables do not matter.
  const int headers = Value(QStringLiteral("select count(*) from t_outpickingform")).toInt();
  const int stores = Value(QStringLiteral("select count(*) from t_comStorehouse")).toInt();
  auto w = open(3089);
  // If the save creates this storehouse before the department is refused, the final count shows
  // whether that row was taken back too.
  w->SetHeaderText(QStringLiteral("FStorehouseName"), QStringLiteral("回滚仓库"));
  w->SetHeaderText(QStringLiteral("FDeptName"), QStringLiteral("拒收部门"));
  put(*w, 0, QStringLiteral("FProductName"), QStringLiteral("材料丙"));
  put(*w, 0, QStringLiteral("FNumber"), QVariant::fromValue(TqvDecimal(1)));
  w->SetModified();
  w->actSave->trigger();
  EXPECT_FALSE(w->FSaveIsFinish);
  // The whole list is compared, so a second message would fail the test as well.
  EXPECT_EQ(dialogs.Texts(), QStringList({QStringLiteral("保存表头数据失败")}));
  EXPECT_EQ(w->FBillID, 0);
  EXPECT_EQ(Value(QStringLiteral("select count(*) from t_outpickingform")).toInt(), headers);
  EXPECT_EQ(Value(QStringLiteral("select count(*) from t_comStorehouse")).toInt(), stores);
  QFile log(LogFilePath());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // The dialog text is general; the log entry also names the kind of document. What follows the
  // colon is left unchecked.
  EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("[生产领料单] 保存表头失败：")));
}
