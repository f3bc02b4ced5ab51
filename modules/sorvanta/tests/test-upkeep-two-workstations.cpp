// The upkeep of the common module's records at two workstations that really commit: a code the
// second committed or is still writing while the first saves, a record the second changes while
// the first edits it, and a reference the second commits while the first deletes.
#include "SorvantaTestKit.h"
#include "SorvantaUpkeepKit.h"
#include "controls/qvEditors.h"
#include "qvBillType.h"
#include "qvCommitSuite.h"
#include "qvDialogScript.h"
#include "qvTestSql.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QTest>
#include <QTimer>

namespace {

namespace T = qvBillType;

const QString kSaveFailed = QStringLiteral("保存数据失败,请重试!");
const QString kTaken = QStringLiteral("编号已经存在,不能保存");
const QString kChanged = QStringLiteral("数据已被其他用户修改或删除");

class SorvantaTwoWorkstations : public TqvCommitSuite {
protected:
  void SetUp() override {
    TqvCommitSuite::SetUp();
    // The first workstation gives up at once on a lock the second holds.
    SetLockWait(*DM()->UniConnection1, 1);
  }
  static void second(const QString& sql) { AtSecond([&] { SqlExec(sql); }); }
  static int committed(const QString& sql) { return Committed(sql).toInt(); }
  TqvDialogScript dialogs;
};

TEST_F(SorvantaTwoWorkstations, ACodeTheOtherWorkstationTakesMeanwhileIsRefused) {
  // Committed after the window was filled.
  auto f = ShowSorvantaEdit(T::Product);
  TSorvantaEditView{f.get()}.Fill(QStringLiteral("TW1"), QStringLiteral("甲商品"), QStringLiteral("个"));
  second("insert into t_comProducts (FID, FNo, FName) values (7101, 'TW1', '乙商品')");
  TSorvantaEditView{f.get()}.Save();
  EXPECT_EQ(dialogs.Texts(), QStringList{kTaken});
  EXPECT_EQ(committed("select count(*) from t_comProducts where FNo = 'TW1'"), 1);

  // Still being written: the save waits, gives up and stores nothing; once the other rolled back
  // the same save goes through.
  f->edt_FNo->setText(QStringLiteral("TW2"));
  dialogs.Clear();
  {
    TqvTransaction held(*SecondWorkstation()->UniConnection1);
    second("insert into t_comProducts (FID, FNo, FName) values (7102, 'TW2', '丙商品')");
    TSorvantaEditView{f.get()}.Save();
    EXPECT_EQ(dialogs.Texts(), QStringList{kSaveFailed});
    EXPECT_EQ(committed("select count(*) from t_comProducts where FNo = 'TW2'"), 0);
  }
  dialogs.Clear();
  TSorvantaEditView{f.get()}.Save();
  EXPECT_EQ(dialogs.Texts(), QStringList());
  EXPECT_EQ(committed("select count(*) from t_comProducts P join t_comProductUnit PU on PU.FProductID = P.FID"
                      " where P.FNo = 'TW2' and P.FName = '甲商品'"),
            1);
}

TEST_F(SorvantaTwoWorkstations, AnEditOfARecordTheOtherChangedOrDeletedIsRefused) {
  SqlExec("insert into t_comDepartment (FID, FNo, FName) values (7201, 'TD1', '一车间'), (7202, 'TD2', '二车间')");
  struct Case {
    int id;
    const char* meanwhile;
  };
  const Case cases[] = {{7201, "update t_comDepartment set FNo = 'TD9' where FID = 7201"},
                        {7202, "delete from t_comDepartment where FID = 7202"}};
  for (const Case& c : cases) {
    auto f = ShowSorvantaEdit(T::Dept, c.id);
    f->edt_FName->setText(QStringLiteral("改名车间"));
    second(QString::fromUtf8(c.meanwhile));
    dialogs.Clear();
    TSorvantaEditView{f.get()}.Save();
    EXPECT_EQ(dialogs.Texts(), QStringList{kChanged}) << c.meanwhile;
    EXPECT_EQ(committed("select count(*) from t_comDepartment where FName = '改名车间'"), 0) << c.meanwhile;
  }
}

TEST_F(SorvantaTwoWorkstations, ARecordUsedMeanwhileIsNotDeleted) {
  SqlExec("insert into t_comStorehouse (FID, FNo, FName) values (7301, 'TS1', '三号仓')");
  TFSorvantaListForm window(*SorvantaList(T::Storehouse));
  window.show();
  FocusSorvantaRow(window, QStringLiteral("TS1"));
  // The second stores stock in it while the first is asked whether to delete.
  QStringList texts;
  SetDialogHandler([&](const TqvDialogRequest& r) {
    texts << r.text;
    if (!r.text.startsWith(QStringLiteral("您确定删除"))) return ModalResultOf(r.defaultButton);
    second("insert into t_Balance (FStorehouseID, FProductID) values (7301, 7301)");
    return int(mrYes);
  });
  window.actDelete->trigger();
  EXPECT_EQ(texts, (QStringList{QStringLiteral("您确定删除当前选中的数据吗?"),
                                QStringLiteral("无法删除已发生业务的数据：仓库库存中已使用")}));
  EXPECT_EQ(committed("select count(*) from t_comStorehouse where FID = 7301"), 1);
}

// Enter in the find box runs the find; coming back to the window (activated) re-reads what the
// second workstation committed meanwhile, keeping the find and the focused record.
TEST_F(SorvantaTwoWorkstations, TheListFollowsTheOtherWorkstationWhenTheUserComesBack) {
  SqlExec("insert into t_comDepartment (FID, FNo, FName) values (7401, 'TL1', '甲车间'), (7402, 'TL2', '乙车间'),"
          " (7403, 'TL3', '丙车间'), (7404, 'XL4', '丁车间')");
  TFSorvantaListForm window(*SorvantaList(T::Dept));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.edt_Find->setFocus();
  QTest::keyClicks(window.edt_Find, QStringLiteral("tl"));
  EXPECT_TRUE(SorvantaShownNos(window).contains(QStringLiteral("XL4")));
  QTest::keyClick(window.edt_Find, Qt::Key_Return);
  EXPECT_EQ(SorvantaShownNos(window), (QStringList{"TL1", "TL2", "TL3"}));
  EXPECT_EQ(window.focusWidget(), window.edt_Find);
  FocusSorvantaRow(window, QStringLiteral("TL3"));

  second("insert into t_comDepartment (FID, FNo, FName) values (7400, 'TL0', '新车间'), (7405, 'XL5', '戊车间')");
  second("update t_comDepartment set FName = '丙车间改' where FID = 7403");
  QApplication::processEvents();
  EXPECT_EQ(SorvantaShownNos(window), (QStringList{"TL1", "TL2", "TL3"}));  // nothing asked for it yet
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&window, &activate);
  QApplication::processEvents();
  EXPECT_EQ(SorvantaShownNos(window), (QStringList{"TL0", "TL1", "TL2", "TL3"}));
  const int focused = window.cxGTV->FocusedRecordIndex();
  EXPECT_EQ(window.cxGTV->DataController()->Value(focused, QStringLiteral("FName")).toString(), QStringLiteral("丙车间改"));

  // Under a dialog it waits for the dialog's end, which activates the window again.
  second("delete from t_comDepartment where FID = 7400");
  QDialog dialog;
  QStringList underDialog;
  QTimer::singleShot(0, &dialog, [&] {
    QApplication::sendEvent(&window, &activate);
    QApplication::processEvents();
    underDialog = SorvantaShownNos(window);
    dialog.accept();
  });
  dialog.exec();
  EXPECT_EQ(underDialog, (QStringList{"TL0", "TL1", "TL2", "TL3"}));
}

// A product window opened before the second workstation changed the count method, the 规格型号
// (through its own window) or the second unit's ratio: a save of a new name is refused and writes
// none of them back.
TEST_F(SorvantaTwoWorkstations, AProductChangedElsewhereIsNotSavedOver) {
  SqlExec("insert into t_comUnit (FID, FNo, FName) values (7401, 'TU1', '并发件'), (7402, 'TU2', '并发箱');"
          "insert into t_comProducts (FID, FNo, FName, FcountMethodID, FProductDefined1) values"
          " (7411, 'TP1', '并发一', 0, '规格甲'), (7412, 'TP2', '并发二', 0, '规格甲'), (7413, 'TP3', '并发三', 0, '规格甲');"
          "insert into t_comProductUnit (FProductID, FUnitID, FSID, FRatio) values (7411, 7401, 1, 1), (7411, 7402, 2, 10),"
          " (7412, 7401, 1, 1), (7412, 7402, 2, 10), (7413, 7401, 1, 1), (7413, 7402, 2, 10)");
  struct Case {
    int id;
    std::function<void()> meanwhile;
  };
  const Case cases[] = {
      {7411, [] { second("update t_comProducts set FcountMethodID = 2 where FID = 7411"); }},
      {7412,
       [] {
         AtSecond([] {
           auto g = ShowSorvantaEdit(T::Product, 7412);
           TSorvantaEditView{g.get()}.edit("FProductDefined1")->setText(QStringLiteral("规格乙"));
           TSorvantaEditView{g.get()}.Save();
         });
       }},
      {7413, [] { second("update t_comProductUnit set FRatio = 12 where FProductID = 7413 and FSID = 2"); }},
  };
  const QString row = QStringLiteral(
      "select concat_ws(' ', P.FName, P.FcountMethodID, P.FProductDefined1, format(PU.FRatio, 0)) from t_comProducts P"
      " join t_comProductUnit PU on PU.FProductID = P.FID and PU.FSID = 2 where P.FID = %1");
  for (const Case& c : cases) {
    auto f = ShowSorvantaEdit(T::Product, c.id);
    const QString loaded = Committed(row.arg(c.id)).toString();
    c.meanwhile();
    const QString stored = Committed(row.arg(c.id)).toString();
    ASSERT_NE(stored, loaded) << c.id;
    f->edt_FName->setText(QStringLiteral("本站改名%1").arg(c.id));
    dialogs.Clear();
    TSorvantaEditView{f.get()}.Save();
    EXPECT_EQ(dialogs.Texts(), QStringList{kChanged}) << c.id;
    EXPECT_EQ(Committed(row.arg(c.id)).toString().toStdString(), stored.toStdString()) << c.id;
  }
}

// Each list's edit window, opened before the second workstation changed a column the window writes
// (not its code or name): a save of a new name is refused and the record keeps the second's value.
TEST_F(SorvantaTwoWorkstations, AnEditDoesNotSaveOverAColumnChangedElsewhere) {
  SqlExec("insert into t_comUnit (FID, FNo, FName, FCode) values (7501, 'TU51', '表一单位', 'BYDW'), (7510, 'TU52', '表十单位', 'BSDW');"
          "insert into t_comClient (FID, FNo, FName, FType) values (7502, 'TC52', '表二客户', 1), (7503, 'TC53', '表三供应商', 2);"
          "insert into t_comEmployee (FID, FNo, FName) values (7504, 'TE54', '表四职员');"
          "insert into t_comDepartment (FID, FNo, FName) values (7505, 'TD55', '表五部门');"
          "insert into t_comStorehouse (FID, FNo, FName) values (7506, 'TS56', '表六仓库');"
          "insert into t_comItem (FID, FNo, FName, FCode) values (7507, 'TI57', '表七项目', 'BQXM');"
          "insert into t_comVIP (FID, FNo, FName) values (7508, 'TV58', '表八会员');"
          "insert into t_comProducts (FID, FNo, FName) values (7509, 'TP59', '表九商品');"
          "insert into t_comProductUnit (FProductID, FUnitID, FSID, FRatio) values (7509, 7510, 1, 1)");
  struct Case {
    int type;
    const char* table;
    int id;
    const char* column;
  };
  const Case cases[] = {
      {T::Unit, "t_comUnit", 7501, "FCode"},          {T::Customer, "t_comClient", 7502, "FContact"},
      {T::Supplier, "t_comClient", 7503, "FTel"},     {T::Employee, "t_comEmployee", 7504, "FDutyName"},
      {T::Dept, "t_comDepartment", 7505, "FNote"},    {T::Storehouse, "t_comStorehouse", 7506, "FNote"},
      {T::Item, "t_comItem", 7507, "FCode"},          {T::Vip, "t_comVIP", 7508, "Fphone"},
      {T::Product, "t_comProducts", 7509, "FProductDefined2"},
  };
  for (const Case& c : cases) {
    const QString table = QString::fromLatin1(c.table), column = QString::fromLatin1(c.column);
    auto f = ShowSorvantaEdit(c.type, c.id);
    second(QStringLiteral("update %1 set %2 = '他处改过' where FID = %3").arg(table, column).arg(c.id));
    f->edt_FName->setText(QStringLiteral("本站改名%1").arg(c.id));
    dialogs.Clear();
    TSorvantaEditView{f.get()}.Save();
    EXPECT_EQ(dialogs.Texts(), QStringList{kChanged}) << c.table << " " << c.column;
    const QString stored =
        Committed(QStringLiteral("select concat(FName, ' ', %1) from %2 where FID = %3").arg(column, table).arg(c.id)).toString();
    EXPECT_TRUE(stored.endsWith(QStringLiteral(" 他处改过")) && !stored.startsWith(QStringLiteral("本站")))
        << stored.toStdString();
  }
}
// What checked documents change meanwhile and the window does not write (a customer's amounts, a
// product's stock) neither stops the save nor is set back by it.
TEST_F(SorvantaTwoWorkstations, AColumnTheWindowDoesNotWriteIsNoConflict) {
  SqlExec("insert into t_comUnit (FID, FNo, FName) values (7601, 'TU61', '余额单位');"
          "insert into t_comClient (FID, FNo, FName, FType, FTotalAmount) values (7602, 'TC62', '余额客户', 1, 0);"
          "insert into t_comProducts (FID, FNo, FName, FCurStock) values (7603, 'TP63', '余额商品', 0);"
          "insert into t_comProductUnit (FProductID, FUnitID, FSID, FRatio) values (7603, 7601, 1, 1)");
  struct Case {
    int type;
    int id;
    const char* meanwhile;
    const char* row;
  } cases[] = {
      {T::Customer, 7602, "update t_comClient set FTotalAmount = 50 where FID = 7602",
       "select concat(FName, ' ', format(FTotalAmount, 0)) from t_comClient where FID = 7602"},
      {T::Product, 7603, "update t_comProducts set FCurStock = 7 where FID = 7603",
       "select concat(FName, ' ', format(FCurStock, 0)) from t_comProducts where FID = 7603"},
  };
  for (const Case& c : cases) {
    auto f = ShowSorvantaEdit(c.type, c.id);
    second(QString::fromUtf8(c.meanwhile));
    f->edt_FName->setText(QStringLiteral("本站改名%1").arg(c.id));
    dialogs.Clear();
    TSorvantaEditView{f.get()}.Save();
    EXPECT_EQ(dialogs.Texts(), QStringList()) << c.meanwhile;
    EXPECT_EQ(Committed(QString::fromUtf8(c.row)).toString().toStdString(),
              QStringLiteral("本站改名%1 %2").arg(c.id).arg(c.type == T::Customer ? 50 : 7).toStdString());
  }
}
}  // namespace

namespace {
// A bar code the second workstation gave another product after the first filled its window is
// refused naming that product; one it is still writing makes the save wait and give up.
TEST_F(SorvantaTwoWorkstations, ABarCodeTheOtherWorkstationTakesMeanwhileIsRefused) {
  SqlExec("insert into t_comUnit (FID, FNo, FName) values (7701, 'TU71', '码单位');"
          "insert into t_comProducts (FID, FNo, FName) values (7711, 'TB1', '码一'), (7712, 'TB2', '码二');"
          "insert into t_comProductUnit (FProductID, FUnitID, FSID, FRatio) values (7711, 7701, 1, 1), (7712, 7701, 1, 1)");
  auto f = ShowSorvantaEdit(T::Product, 7711);
  f->edt_FBaseBarCode->setText(QStringLiteral("6977001"));
  second("update t_comProductUnit set FBarCode = '6977001' where FProductID = 7712");
  TSorvantaEditView{f.get()}.Save();
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("条形码“6977001”已被商品[TB2]码二(码单位)使用,不能保存")});
  EXPECT_EQ(committed("select count(*) from t_comProductUnit where FBarCode = '6977001'"), 1);

  f->edt_FBaseBarCode->setText(QStringLiteral("6977002"));
  dialogs.Clear();
  {
    TqvTransaction held(*SecondWorkstation()->UniConnection1);
    second("update t_comProductUnit set FBarCode = '6977002' where FProductID = 7712");
    TSorvantaEditView{f.get()}.Save();
    EXPECT_EQ(dialogs.Texts(), QStringList{kSaveFailed});
  }
  dialogs.Clear();
  TSorvantaEditView{f.get()}.Save();
  EXPECT_EQ(dialogs.Texts(), QStringList());
  EXPECT_EQ(Committed("select FBarCode from t_comProductUnit where FProductID = 7711").toString(), QStringLiteral("6977002"));
}

// A unit's code or price, or a customer's level, changed by the second workstation after the first
// loaded the record: a save that would write the first's value back is refused; one that writes
// the same value the second stored is not.
TEST_F(SorvantaTwoWorkstations, ACodePriceOrLevelChangedElsewhereIsNotSavedOver) {
  SqlExec("insert into t_comUnit (FID, FNo, FName) values (7801, 'TU81', '价单位'), (7802, 'TU82', '价箱');"
          "insert into t_comProducts (FID, FNo, FName) values (7811, 'TJ1', '价一'), (7812, 'TJ2', '价二'), (7813, 'TJ3', '价三');"
          "insert into t_comProductUnit (FProductID, FUnitID, FSID, FRatio, FBarCode, FPrePrice1) values"
          " (7811, 7801, 1, 1, 'J1', 5), (7811, 7802, 2, 10, 'J1X', 50), (7812, 7801, 1, 1, 'J2', 5),"
          " (7813, 7801, 1, 1, 'J3', 5);"
          "insert into t_comClient (FID, FNo, FName, FType, FPrePriceID) values (7821, 'TK1', '价客户', 1, 1)");
  struct Case {
    int type;
    int id;
    const char* meanwhile;
    std::function<void(TFSorvantaEditForm*)> edit;  // besides a new name
    const char* row;
    const char* stored;  // the row after the save; refused when it keeps the second's value
  };
  const Case cases[] = {
      {T::Product, 7811, "update t_comProductUnit set FPrePrice1 = 55 where FProductID = 7811 and FSID = 2",
       [](TFSorvantaEditForm* f) { f->edt_FBasePrices[1]->SetValue(TqvDecimal(6)); },
       "select concat_ws(' ', P.FName, group_concat(PU.FPrePrice1 + 0e0 order by PU.FSID)) from t_comProducts P"
       " join t_comProductUnit PU on PU.FProductID = P.FID where P.FID = 7811",
       "价一 5,55"},
      {T::Product, 7812, "update t_comProductUnit set FBarCode = 'J2B' where FProductID = 7812",
       [](TFSorvantaEditForm*) {},
       "select concat_ws(' ', P.FName, PU.FBarCode) from t_comProducts P join t_comProductUnit PU on PU.FProductID = P.FID"
       " where P.FID = 7812",
       "价二 J2B"},
      {T::Product, 7813, "update t_comProductUnit set FPrePrice1 = 8 where FProductID = 7813",
       [](TFSorvantaEditForm* f) { f->edt_FBasePrices[1]->SetValue(TqvDecimal(8)); },
       "select concat_ws(' ', P.FName, PU.FPrePrice1 + 0e0) from t_comProducts P join t_comProductUnit PU"
       " on PU.FProductID = P.FID where P.FID = 7813",
       "本站改名7813 8"},
      {T::Customer, 7821, "update t_comClient set FPrePriceID = 3 where FID = 7821", [](TFSorvantaEditForm*) {},
       "select concat_ws(' ', FName, FPrePriceID) from t_comClient where FID = 7821", "价客户 3"},
  };
  for (const Case& c : cases) {
    auto f = ShowSorvantaEdit(c.type, c.id);
    second(QString::fromUtf8(c.meanwhile));
    f->edt_FName->setText(QStringLiteral("本站改名%1").arg(c.id));
    c.edit(f.get());
    dialogs.Clear();
    TSorvantaEditView{f.get()}.Save();
    const bool refused = !QString::fromUtf8(c.stored).startsWith(QStringLiteral("本站"));
    EXPECT_EQ(dialogs.Texts(), refused ? QStringList{kChanged} : QStringList()) << c.meanwhile;
    EXPECT_EQ(Committed(QString::fromUtf8(c.row)).toString().toStdString(), std::string(c.stored)) << c.meanwhile;
  }
}
}  // namespace
