// The upkeep of the common module's records on one workstation: a product added with its units
// through the list and its edit window, the edit window's refusals, an edit of a record changed or
// deleted since it was loaded, the units of a product in use, the guarded delete naming what uses
// a record, the references' statements, the service's list windows and comAdd.
#include "SorvantaReferences.h"
#include "SorvantaService.h"
#include "SorvantaTestKit.h"
#include "SorvantaUpkeepKit.h"
#include "controls/qvEditors.h"
#include "controls/qvGridColumn.h"
#include "controls/qvGridView.h"
#include "qvBillInterfact.h"
#include "qvBillKinds.h"
#include "qvBillType.h"
#include "qvDialogScript.h"
#include "qvGolden.h"
#include "qvRollbackSuite.h"
#include "qvServiceExport.h"
#include "qvTestSql.h"
#include "qvWindowDriver.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace {

namespace T = qvBillType;

// Fixture for the upkeep tests: windows are driven as a user would, then the stored rows are read
// back with SQL. Rows a test needs beforehand are written straight to the tables, so a failure
// points at the window under test and not at the setup.
class SorvantaUpkeep : public TqvRollbackSuite {
protected:
  // Dereferences the look-up's result unchecked, so the type must be one the module has a list
  // for.
  static const TSorvantaList& list(int type) { return *SorvantaList(type); }
  // Writes a product with its base unit row, past the window and its checks, and returns its FID.
  // No input code is set, so a find can reach such a product by code or name only. The default
  // unit 1 is the one the tests read back as 个.
  static int product(const char* no, const char* name, int unit = 1) {
    // IfNull lets an empty table start at 1; without it max would be null and the id would come
    // out as 0.
    const int id = SqlValue("select IfNull(max(FID), 0) + 1 from t_comProducts").toInt();
    SqlExec("insert into t_comProducts (FID, FNo, FName, FStdUnitID) values (:id, :no, :name, :u)",
            {{"id", id}, {"no", no}, {"name", QString::fromUtf8(name)}, {"u", unit}});
    // The base unit is the row with FSID 1 and ratio 1, and it names the same unit as FStdUnitID
    // above. Both have to agree, since the tests read the unit through either.
    SqlExec("insert into t_comProductUnit (FProductID, FUnitID, FSID, FRatio) values (:id, :u, 1, 1)", {{"id", id}, {"u", unit}});
    return id;
  }
  // Collects the text of each dialog until Clear, so a test that has already caused one clears it
  // before the step it checks. An empty list then means the step raised no message.
  TqvDialogScript dialogs;
};

// The whole way of a new product: the list's insert action, the edit window, the stored rows, and
// the same figures read back from the grid, first as values and then as displayed text.
TEST_F(SorvantaUpkeep, AProductIsAddedWithItsUnitsThroughTheListAndFoundThere) {
  TFSorvantaListForm window(list(T::Product));
  window.show();
  EXPECT_EQ(window.lblCaption->text(), QStringLiteral("商品信息"));
  EXPECT_EQ(SorvantaShownNos(window), QStringList());
  bool cleared = false;
  // Has to be registered before actInsert is triggered. It has run by the time the trigger
  // returns, because cleared is read on the next line; cleared starts false, so a window that did
  // not show fails the test too.
  WhenShown<TFSorvantaEditForm>([&](TFSorvantaEditForm* f) {
    const TSorvantaEditView v{f};
    v.Fill(QStringLiteral("A01"), QStringLiteral("无缝钢管"), QStringLiteral("米"));  // 米 is a new unit
    // The input code was not typed: the window derives it from the name, one pinyin initial for
    // each character (wu feng gang guan gives WFGG).
    EXPECT_EQ(v.edit("FCode")->text(), QStringLiteral("WFGG"));
    v.box("FSecondUnit")->setEditText(QStringLiteral("捆"));
    f->edt_FSecondRatio->SetValue(TqvDecimal(10));
    v.edit("FProductDefined1")->setText(QStringLiteral("DN50"));
    v.box("FCountMethodName")->setCurrentText(QStringLiteral("先进先出"));
    f->edt_FBaseBarCode->setText(QStringLiteral("6900001"));
    f->edt_FBasePrices[0]->SetValue(TqvDecimal::fromString(QStringLiteral("12.5")));
    // Slot 0 is stored in FPosPrice and slots 1 to 3 in FPrePrice1 to FPrePrice3, so this 11 comes
    // back below as FPrePrice2. Slot 1 stays untouched.
    f->edt_FBasePrices[2]->SetValue(TqvDecimal(11));
    f->edt_FBaseAtaSalePosPrice->SetValue(TqvDecimal(10));
    f->edt_FSecondAtaSalePosPrice->SetValue(TqvDecimal(95));
    v.Save();  // saves and starts the next record
    // Checked inside the handler, while the window is open. After an add it must stay visible with
    // its fields emptied, unlike after an edit, where it closes.
    cleared = f->isVisible() && v.edit("FNo")->text().isEmpty() && v.box("FBaseUnit")->currentText().isEmpty();
  });
  window.actInsert->trigger();
  EXPECT_TRUE(cleared);
  EXPECT_EQ(dialogs.Texts(), QStringList());
  // No where clause is needed: the list was empty at the start and one product has been added. The
  // 2 is the number stored for 先进先出, which was chosen by name.
  EXPECT_EQ(SqlText("select concat_ws('|', P.FNo, P.FName, P.FCode, P.FProductDefined1, P.FcountMethodID, U.FName, P.FIsActive)"
                    " from t_comProducts P join t_comUnit U on U.FID = P.FStdUnitID"),
            QStringLiteral("A01|无缝钢管|WFGG|DN50|2|米|1"));
  // Adding 0e0 turns the decimal into a floating-point number, so the ratio prints as 10 without
  // the trailing zeros of the column's scale.
  EXPECT_EQ(SqlText("select group_concat(concat_ws(' ', PU.FSID, U.FName, PU.FRatio + 0e0) order by PU.FSID separator '|')"
                    " from t_comProductUnit PU join t_comUnit U on U.FID = PU.FUnitID"),
            QStringLiteral("1 米 1|2 捆 10"));
  // The second unit had no bar code typed and shows two spaces in a row: the code is stored as
  // empty text, not null. concat_ws skips nulls, so a null would leave a single space.
  EXPECT_EQ(SqlText("select group_concat(concat_ws(' ', PU.FSID, PU.FBarCode, PU.FPosPrice + 0e0, PU.FPrePrice2 + 0e0,"
                    " PU.FAtaSalePosPrice + 0e0) order by PU.FSID separator '|') from t_comProductUnit PU"),
            QStringLiteral("1 6900001 12.5 11 10|2  0 0 95"));
  EXPECT_EQ(SorvantaShownNos(window), QStringList({"A01"}));

  product("B02", "螺母");
  // B02 was written past the window, so the list has to be read again before it can show the row.
  window.actRefresh->trigger();
  // The unit column shows a product's second unit, else its base unit; the footer counts the rows.
  const TqvGridDataController* shown = window.cxGTV->DataController();
  // Asserted rather than expected, because the checks that follow address A01 as row 0 and B02 as
  // row 1.
  ASSERT_EQ(SorvantaShownNos(window), QStringList({"A01", "B02"}));
  EXPECT_EQ(shown->Value(0, QStringLiteral("FUnitName")).toString(), QStringLiteral("捆"));
  EXPECT_EQ(shown->Value(1, QStringLiteral("FUnitName")).toString(), QStringLiteral("个"));
  EXPECT_EQ(shown->Value(0, QStringLiteral("FStdUnitName")).toString(), QStringLiteral("米"));
  // The ratio is the second unit's; the bar code and prices are the base unit's.
  // The stock is the current stock in base units, and counted in the list's unit (25 米 are 2.5
  // 捆 of 10 米).
  SqlExec("update t_comProducts set FCurStock = case FNo when 'A01' then 25 else 7 end");
  window.actRefresh->trigger();
  // A null is shown as ~, so a stock that is missing cannot pass for a stock of zero.
  const auto stock = [&](int row, const char* column) {
    const QVariant v = shown->Value(row, QString::fromLatin1(column));
    return v.isNull() ? QStringLiteral("~") : TqvDecimal::fromVariant(v).toShortString();
  };
  // B02 has no second unit, so its list unit is the base unit and both columns show 7.
  EXPECT_EQ(QStringList({stock(0, "FStdStockNumber"), stock(0, "FStockNumber"), stock(1, "FStdStockNumber"),
                         stock(1, "FStockNumber")}),
            QStringList({"25", "2.5", "7", "7"}));
  const auto shownRow = [&](int row) {
    QStringList values{shown->Value(row, QStringLiteral("FBarCode")).toString()};
    for (const char* column : {"FRatio", "FPosPrice", "FPrePrice2", "FAtaSalePosPrice"})
      values << TqvDecimal::fromVariant(shown->Value(row, QString::fromLatin1(column))).toShortString();
    return values;
  };
  // The first 10 is the ratio of 捆 to 米, the last 10 the special price of 米. The 95 typed for 捆
  // must not appear here.
  EXPECT_EQ(shownRow(0), QStringList({"6900001", "10", "12.5", "11", "10"}));
  // Without a second unit the ratio falls back to the base unit's 1, and prices that were not set
  // read as 0.
  EXPECT_EQ(shownRow(1), QStringList({"", "1", "0", "0", "0"}));
  // As the company's decimals show them (2 without a company row), the ratio as far as it goes.
  const auto cellText = [&](int row, const char* column) {
    // Goes through the table's model to get the text a user sees. The data controller used above
    // gives the unformatted value, so it cannot show whether the decimals are applied.
    QTableView* table = window.cxGTV->Table();
    const int item = window.cxGTV->ColumnByName(QString::fromLatin1(column))->Index();
    return table->model()->data(table->model()->index(row, item)).toString();
  };
  // The price 12.5 is padded to 12.50, while the ratio stays 10 and is not padded to 10.00.
  EXPECT_EQ(QStringList({cellText(0, "FRatio"), cellText(0, "FPosPrice"), cellText(0, "FAtaSalePosPrice"),
                         cellText(1, "FRatio"), cellText(1, "FPrePrice2")}),
            QStringList({"10", "12.50", "10.00", "1", "0.00"}));
  EXPECT_EQ(window.cxGTV->FooterTextOf(window.cxGTV->ColumnByName(QStringLiteral("FNo"))), QStringLiteral("合计: 2 行"));
  // Matches the beginning of the input code WFGG in the other case.
  window.edt_Find->setText(QStringLiteral("wfg"));
  window.actFind->trigger();
  EXPECT_EQ(SorvantaShownNos(window), QStringList({"A01"}));
  // B02 has no input code, so this match comes from the name. It also shows that a find replaces
  // the one before it: B02 was hidden by the previous text.
  window.edt_Find->setText(QStringLiteral("螺"));
  window.actFind->trigger();
  EXPECT_EQ(SorvantaShownNos(window), QStringList({"B02"}));
}

// Each case fills a new window, saves once, and compares both the message and the table's row
// count, so a refusal that still wrote a row would fail.
TEST_F(SorvantaUpkeep, TheEditWindowRefusesWhatCannotBeStored) {
  struct Case {
    int type;
    const char* no;
    const char* name;
    const char* unit;
    const char* second;
    const char* ratio;
    const char* message;  // "" when stored
  };
  // The code P2 can recur because each pass starts afresh. The member cases mark the range: 150
  // and -5 are refused, while 100 itself is accepted.
  const Case cases[] = {
      {T::Customer, "", "新客户", "", "", "", "编号不能为空"},
      {T::Customer, "  ", "新客户", "", "", "", "编号不能为空"},
      {T::Customer, "K2", " ", "", "", "", "名称不能为空"},
      {T::Customer, "k1", "新客户", "", "", "", "编号已经存在,不能保存"},  // compared as the server compares codes
      {T::Customer, "S1", "新客户", "", "", "", ""},                     // a supplier's code: another list
      {T::Product, "P1", "新商品", "个", "", "", "编号已经存在,不能保存"},
      {T::Product, "P2", "新商品", "", "", "", "基本单位不能为空"},
      {T::Product, "P2", "新商品", "个", "个", "2", "辅助单位不能与基本单位相同"},
      {T::Product, "P2", "新商品", "个", "箱", "0", "换算率必须大于0"},
      // A member's discount rate (the ratio column) is a percentage.
      {T::Vip, "V1", "会员甲", "", "", "150", "折扣率(%)应在 0 到 100 之间"},
      {T::Vip, "V1", "会员甲", "", "", "-5", "折扣率(%)应在 0 到 100 之间"},
      {T::Vip, "V1", "会员甲", "", "", "100", ""},
      {T::Product, "P2", "新商品", "个", "箱", "12", ""},  // last: the product is read below
  };
  for (const Case& c : cases) {
    // Must come first in the pass: the same FIDs 71 and 72 are inserted each time and would
    // collide with those of the previous pass. It is not called after the loop, so the rows of the
    // last case are still there to read.
    RestartCase();
    // Customers and suppliers share this table and are told apart by FType. A code has to be
    // unique within its type, which is why a new customer may take S1 but not k1.
    SqlExec("insert into t_comClient (FID, FNo, FName, FType) values (71, 'K1', '老客户', 1), (72, 'S1', '老供应商', 2)");
    product("P1", "旧商品");
    dialogs.Clear();
    const QString table = list(c.type).table;
    // Counts the whole table, both client types included: for the customer with code S1 it goes
    // from 2 to 3.
    const int before = SqlCount(QStringLiteral("select count(*) from %1").arg(table));
    auto f = ShowSorvantaEdit(c.type);
    const TSorvantaEditView v{f.get()};
    v.Fill(QString::fromUtf8(c.no), QString::fromUtf8(c.name), QString::fromUtf8(c.unit));
    // Windows without units have a null edt_FSecondUnit. For those the ratio text goes to the
    // discount rate if the window has one; a customer window has neither, and the text is ignored.
    if (f->edt_FSecondUnit) {
      f->edt_FSecondUnit->setEditText(QString::fromUtf8(c.second));
      // An empty ratio leaves the field as the window set it, whereas "0" is really entered. That
      // difference lets the zero-ratio case reach its own message.
      if (*c.ratio) f->edt_FSecondRatio->SetValue(TqvDecimal::fromString(QString::fromUtf8(c.ratio)));
    } else if (auto* rate = f->findChild<TqvCurrencyEdit*>(QStringLiteral("edt_FDiscountRate")); rate && *c.ratio) {
      rate->SetValue(TqvDecimal::fromString(QString::fromUtf8(c.ratio)));
    }
    v.Save();
    const bool stored = !*c.message;
    EXPECT_EQ(dialogs.Texts(), stored ? QStringList() : QStringList{QString::fromUtf8(c.message)}) << c.no << c.name;
    EXPECT_EQ(SqlCount(QStringLiteral("select count(*) from %1").arg(table)), before + (stored ? 1 : 0)) << c.no << c.name;
  }
  // The new customer is a customer, the new product counts in boxes of 12.
  EXPECT_EQ(SqlText("select group_concat(concat_ws(' ', PU.FSID, U.FName, PU.FRatio + 0e0) order by PU.FSID separator '|')"
                    " from t_comProductUnit PU join t_comUnit U on U.FID = PU.FUnitID join t_comProducts P on P.FID = PU.FProductID"
                    " where P.FNo = 'P2'"),
            QStringLiteral("1 个 1|2 箱 12"));
}

// The window compares the stored record with what it loaded before it writes. The check is wider
// than the field being edited: the first case changes the name elsewhere while the window changes
// only the code.
TEST_F(SorvantaUpkeep, AnEditIsStoredOnlyOverTheRecordTheWindowLoaded) {
  SqlExec("insert into t_comEmployee (FID, FNo, FName, FCode) values (81, 'E1', '王五', 'WW'), (82, 'E2', '赵六', 'ZL')");
  // Renamed meanwhile, deleted meanwhile: refused, nothing written.
  struct Case {
    int id;
    const char* meanwhile;
  };
  const Case cases[] = {{81, "update t_comEmployee set FName = '王五一' where FID = 81"},
                        {82, "delete from t_comEmployee where FID = 82"}};
  for (const Case& c : cases) {
    auto f = ShowSorvantaEdit(T::Employee, c.id);
    // E9 occurs nowhere else, so finding it in the table would prove that the refused save wrote
    // something.
    f->edt_FNo->setText(QStringLiteral("E9"));
    // Has to run between the loading of the window and its save; any earlier and the window would
    // load the changed record and find no conflict.
    SqlExec(c.meanwhile);
    dialogs.Clear();
    TSorvantaEditView{f.get()}.Save();
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("数据已被其他用户修改或删除")}) << c.meanwhile;
    EXPECT_EQ(SqlCount("select count(*) from t_comEmployee where FNo = 'E9'"), 0) << c.meanwhile;
  }
  // An edit of the record as loaded is stored; the input code follows the new name.
  auto f = ShowSorvantaEdit(T::Employee, 81);
  // The loop does not restart the case, so employee 81 still carries the name from its first pass,
  // and a newly opened window loads that name.
  EXPECT_EQ(f->edt_FName->text(), QStringLiteral("王五一"));
  f->edt_FName->setText(QStringLiteral("孙七"));
  f->findChild<QLineEdit*>(QStringLiteral("edt_FDutyName"))->setText(QStringLiteral("车间主任"));
  dialogs.Clear();
  TSorvantaEditView{f.get()}.Save();
  EXPECT_EQ(dialogs.Texts(), QStringList());
  // Saving an existing record closes the window; there is no next record to start.
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(SqlText("select concat_ws('|', FNo, FName, FCode, FDutyName) from t_comEmployee where FID = 81"),
            QStringLiteral("E1|孙七|SQ|车间主任"));
}

// Two products that differ in one task line: the used one must keep its unit but may be renamed,
// the unused one may change its unit.
TEST_F(SorvantaUpkeep, AProductInUseKeepsItsUnitsAndTakesOtherChanges) {
  const int carton = SqlValue("select IfNull(max(FID), 0) + 1 from t_comUnit").toInt();
  SqlExec("insert into t_comUnit (FID, FNo, FName) values (:id, '09', '盒')", {{"id", carton}});
  const int used = product("U1", "在用商品");
  const int unused = product("U2", "新品");
  // Set past the window to a value other than the default, so the later save shows that the window
  // loads the count method and writes the same one back.
  SqlExec("update t_comProducts set FcountMethodID = 2 where FID = :p", {{"p", used}});
  // This single line makes the product count as used.
  SqlExec("insert into t_ProTasklist (FID, FFormID, FSID, FProductID, FUnitID) values (9001, 9001, 1, :p, 1)", {{"p", used}});

  auto f = ShowSorvantaEdit(T::Product, used);
  EXPECT_EQ(f->edt_FBaseUnit->currentText(), QStringLiteral("个"));
  EXPECT_EQ(f->findChild<QComboBox*>(QStringLiteral("edt_FCountMethodName"))->currentText(), QStringLiteral("先进先出"));
  f->edt_FBaseUnit->setEditText(QStringLiteral("盒"));
  TSorvantaEditView{f.get()}.Save();
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("商品已发生业务,不能修改单位或换算率")});
  // Typing the old unit again is enough for the save to pass, so the refusal depends on whether
  // the unit differs from the stored one, not on the field having been touched.
  f->edt_FBaseUnit->setEditText(QStringLiteral("个"));
  f->edt_FName->setText(QStringLiteral("在用商品二"));
  dialogs.Clear();
  TSorvantaEditView{f.get()}.Save();
  EXPECT_EQ(dialogs.Texts(), QStringList());
  EXPECT_EQ(SqlText("select concat_ws('|', P.FName, P.FcountMethodID, PU.FUnitID) from t_comProducts P"
                    " join t_comProductUnit PU on PU.FProductID = P.FID where P.FID = :p",
                    {{"p", used}}),
            QStringLiteral("在用商品二|2|1"));

  auto g = ShowSorvantaEdit(T::Product, unused);
  g->edt_FBaseUnit->setEditText(QStringLiteral("盒"));
  TSorvantaEditView{g.get()}.Save();
  EXPECT_EQ(dialogs.Texts(), QStringList());
  // The unit is held in two places, FStdUnitID and the unit row, and both have to follow the
  // change. Both %1 marks take the same carton id.
  EXPECT_EQ(SqlText("select concat_ws('|', P.FStdUnitID, PU.FUnitID, PU.FSID) from t_comProducts P"
                    " join t_comProductUnit PU on PU.FProductID = P.FID where P.FID = :p",
                    {{"p", unused}}),
            QStringLiteral("%1|%1|1").arg(carton));
}

// A product's units keep their bar codes and preset prices through the window: stored with a new
// product, shown again, and changed in place on a product in use (its last prices stay).
TEST_F(SorvantaUpkeep, AProductsUnitsKeepTheirBarCodesAndPresetPrices) {
  // A first window stores the product, and a second one, opened after the product has come into
  // use, changes one code and one price.
  auto f = ShowSorvantaEdit(T::Product);
  EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("lbl_FUnitPrePrice2"))->text(), QStringLiteral("售价二"));
  TSorvantaEditView{f.get()}.Fill(QStringLiteral("BC1"), QStringLiteral("矿泉水"), QStringLiteral("瓶"));
  f->edt_FSecondUnit->setEditText(QStringLiteral("箱"));
  f->edt_FSecondRatio->SetValue(TqvDecimal(24));
  // Typed with a space on either side; the row read below holds 6901001 without them, so the
  // window trims the code before storing it.
  f->edt_FBaseBarCode->setText(QStringLiteral(" 6901001 "));
  f->edt_FSecondBarCode->setText(QStringLiteral("6901024"));
  const char* base[] = {"2", "1.8", "1.7", "1.6"};
  const char* box[] = {"45", "42", "40.5", "39"};
  for (int level = 0; level < 4; ++level) {
    f->edt_FBasePrices[level]->SetValue(TqvDecimal::fromString(QString::fromLatin1(base[level])));
    f->edt_FSecondPrices[level]->SetValue(TqvDecimal::fromString(QString::fromLatin1(box[level])));
  }
  TSorvantaEditView{f.get()}.Save();
  EXPECT_EQ(dialogs.Texts(), QStringList());
  // FLastInPrice is read along with the fields the window fills, to show what a save does to a
  // column it does not offer. On a new product it is 0.
  const QString rows = QStringLiteral(
      "select group_concat(concat_ws(' ', PU.FSID, U.FName, PU.FRatio + 0e0, PU.FBarCode, PU.FPosPrice + 0e0,"
      " PU.FPrePrice1 + 0e0, PU.FPrePrice2 + 0e0, PU.FPrePrice3 + 0e0, PU.FLastInPrice + 0e0) order by PU.FSID separator '|')"
      " from t_comProductUnit PU join t_comUnit U on U.FID = PU.FUnitID where PU.FProductID = :p");
  const int id = SqlValue("select FID from t_comProducts where FNo = 'BC1'").toInt();
  EXPECT_EQ(SqlText(rows, {{"p", id}}), QStringLiteral("1 瓶 1 6901001 2 1.8 1.7 1.6 0|2 箱 24 6901024 45 42 40.5 39 0"));

  // In use, with a last purchase price: its codes and prices change, its last price stays.
  SqlExec("insert into t_ProTasklist (FID, FFormID, FSID, FProductID, FUnitID) values (9101, 9101, 1, :p, 1)", {{"p", id}});
  // Gives the save something to lose: if it replaced the unit rows with new ones instead of
  // updating them, this 1.2 would fall back to 0.
  SqlExec("update t_comProductUnit set FLastInPrice = 1.2 where FProductID = :p and FSID = 1", {{"p", id}});
  auto g = ShowSorvantaEdit(T::Product, id);
  EXPECT_EQ(g->edt_FSecondBarCode->text(), QStringLiteral("6901024"));
  EXPECT_EQ(g->edt_FSecondPrices[2]->Value(), TqvDecimal::fromString(QStringLiteral("40.5")));
  g->edt_FBaseBarCode->setText(QStringLiteral("6901002"));
  g->edt_FBasePrices[3]->SetValue(TqvDecimal::fromString(QStringLiteral("1.55")));
  TSorvantaEditView{g.get()}.Save();
  EXPECT_EQ(dialogs.Texts(), QStringList());
  // Only the base code (6901002) and the price of level three (1.6 to 1.55) differ from the first
  // reading; the box's row is the same and the last price 1.2 is kept.
  EXPECT_EQ(SqlText(rows, {{"p", id}}), QStringLiteral("1 瓶 1 6901002 2 1.8 1.7 1.55 1.2|2 箱 24 6901024 45 42 40.5 39 0"));
}

// A bar code is looked up among every product's units: one another unit holds is refused naming
// it, as are codes and prices that cannot be stored; nothing is written.
TEST_F(SorvantaUpkeep, ABarCodeAnotherUnitHoldsAndPricesThatCannotBeStoredAreRefused) {
  const int held = product("H1", "可乐");
  SqlExec("update t_comProductUnit set FBarCode = 'AB690' where FProductID = :p", {{"p", held}});
  const int other = product("H2", "雪碧");
  struct Case {
    const char* baseCode;
    const char* secondUnit;
    const char* secondCode;
    const char* secondPrice;
    const char* basePrice;
    const char* message;  // "" when stored
  } cases[] = {
      {"AB690", "", "", "0", "0", "条形码“AB690”已被商品[H1]可乐(个)使用,不能保存"},
      {"ab690", "", "", "0", "0", "条形码“ab690”已被商品[H1]可乐(个)使用,不能保存"},  // as the look-up compares
      {"", "箱", "AB690", "0", "0", "条形码“AB690”已被商品[H1]可乐(个)使用,不能保存"},
      {"X1", "箱", "x1", "0", "0", "基本单位与辅助单位的条形码不能相同"},
      {"X1", "", "X2", "0", "0", "没有辅助单位,不能录入辅助单位的条形码或售价"},
      {"X1", "", "", "3", "0", "没有辅助单位,不能录入辅助单位的条形码或售价"},
      {"X1", "", "", "0", "-1", "售价不能小于0"},
      {"X1", "箱", "X2", "3", "1", ""},
  };
  // The passes share one product and do not restart the case. That works because a refused save
  // writes nothing, so the next pass finds the product unchanged; the case that is stored must
  // therefore stay last.
  for (const Case& c : cases) {
    dialogs.Clear();
    auto f = ShowSorvantaEdit(T::Product, other);
    f->edt_FBaseBarCode->setText(QString::fromUtf8(c.baseCode));
    f->edt_FSecondUnit->setEditText(QString::fromUtf8(c.secondUnit));
    // A ratio is entered only along with a second unit, so the cases without one are refused for
    // their code or price alone.
    if (*c.secondUnit) f->edt_FSecondRatio->SetValue(TqvDecimal(6));
    f->edt_FSecondBarCode->setText(QString::fromUtf8(c.secondCode));
    // The second unit's price goes to slot 1 (FPrePrice1) and the base unit's to slot 0
    // (FPosPrice). The stored case thus reads back as 0 and 1 for the base unit, 3 and 0 for the
    // box.
    f->edt_FSecondPrices[1]->SetValue(TqvDecimal::fromString(QString::fromLatin1(c.secondPrice)));
    f->edt_FBasePrices[0]->SetValue(TqvDecimal::fromString(QString::fromLatin1(c.basePrice)));
    TSorvantaEditView{f.get()}.Save();
    const bool stored = !*c.message;
    EXPECT_EQ(dialogs.Texts(), stored ? QStringList() : QStringList{QString::fromUtf8(c.message)}) << c.baseCode << c.secondCode;
    EXPECT_EQ(SqlText("select group_concat(concat_ws(' ', FSID, FBarCode, FPrePrice1 + 0e0, FPosPrice + 0e0) order by FSID"
                      " separator '|') from t_comProductUnit where FProductID = :p",
                      {{"p", other}}),
              stored ? QStringLiteral("1 X1 0 1|2 X2 3 0") : QStringLiteral("1  0 0"))
        << c.baseCode << c.secondCode;
  }
  // The product that held the code first must still have it after all the attempts.
  EXPECT_EQ(SqlText("select FBarCode from t_comProductUnit where FProductID = :p", {{"p", held}}), QStringLiteral("AB690"));
}

// A customer's price level is a choice of the level names, kept as its number; a supplier has
// none, and a level outside the names stays as it is unless one is chosen.
TEST_F(SorvantaUpkeep, ACustomersPriceLevelIsChosenByName) {
  auto f = ShowSorvantaEdit(T::Customer);
  auto* level = f->findChild<QComboBox*>(QStringLiteral("edt_FPrePriceName"));
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("lbl_FPrePriceName"))->text(), QStringLiteral("售价等级："));
  QStringList names;
  for (int i = 0; i < level->count(); ++i) names << level->itemText(i);
  // The order matters: a name's position is the number stored in FPrePriceID, from 0 for 零售价 to 3
  // for 售价三. Reordering the names would change the level of stored customers.
  EXPECT_EQ(names, (QStringList{"零售价", "售价一", "售价二", "售价三"}));
  EXPECT_EQ(level->currentText(), QStringLiteral("零售价"));
  TSorvantaEditView{f.get()}.Fill(QStringLiteral("LV1"), QStringLiteral("二级客户"));
  level->setCurrentText(QStringLiteral("售价二"));
  TSorvantaEditView{f.get()}.Save();
  EXPECT_EQ(dialogs.Texts(), QStringList());
  const int id = SqlValue("select FID from t_comClient where FNo = 'LV1'").toInt();
  EXPECT_EQ(SqlText("select concat(FType, ' ', FPrePriceID) from t_comClient where FID = :c", {{"c", id}}), QStringLiteral("1 2"));

  auto g = ShowSorvantaEdit(T::Customer, id);
  auto* shown = g->findChild<QComboBox*>(QStringLiteral("edt_FPrePriceName"));
  EXPECT_EQ(shown->currentText(), QStringLiteral("售价二"));
  shown->setCurrentText(QStringLiteral("售价三"));
  TSorvantaEditView{g.get()}.Save();
  EXPECT_EQ(SqlValue("select FPrePriceID from t_comClient where FID = :c", {{"c", id}}).toInt(), 3);

  // 7 lies outside the positions 0 to 3 and can only get in past the window.
  SqlExec("update t_comClient set FPrePriceID = 7 where FID = :c", {{"c", id}});
  auto h = ShowSorvantaEdit(T::Customer, id);
  // No name fits the number, so the box shows no choice. The save below must not take that for a
  // level: writing -1 or 0 would change the customer's prices through a mere renaming.
  EXPECT_EQ(h->findChild<QComboBox*>(QStringLiteral("edt_FPrePriceName"))->currentIndex(), -1);
  h->edt_FName->setText(QStringLiteral("二级客户改"));
  TSorvantaEditView{h.get()}.Save();
  EXPECT_EQ(SqlText("select concat(FName, ' ', FPrePriceID) from t_comClient where FID = :c", {{"c", id}}),
            QStringLiteral("二级客户改 7"));

  EXPECT_EQ(ShowSorvantaEdit(T::Supplier)->findChild<QComboBox*>(QStringLiteral("edt_FPrePriceName")), nullptr);
}

// For each list type one record is used by one row elsewhere and must stay; a second, unused
// record of the same type must then go after the question is answered with yes.
TEST_F(SorvantaUpkeep, ADeleteIsRefusedWhileTheRecordIsUsedAndNamesTheUse) {
  const QString question = QStringLiteral("您确定删除当前选中的数据吗?");
  const QString inUse = QStringLiteral("无法删除已发生业务的数据：%1中已使用");
  struct Case {
    int type;
    const char* record;     // inserts the record, code 'X1'
    const char* reference;  // makes it used; {id} is its FID
    const char* what;
  };
  // Some references need more than the id. The other stock document also carries the counterparty
  // type (2 for a supplier), and the department's column sits under a header whose FItemType is 3,
  // hence two statements.
  const Case cases[] = {
      {T::Unit, "insert into t_comUnit (FID, FNo, FName) values (61, 'X1', '吨')",
       "insert into t_comProductUnit (FProductID, FUnitID, FSID) values (6100, {id}, 2)", "商品单位"},
      {T::Product, "insert into t_comProducts (FID, FNo, FName) values (62, 'X1', '废料')",
       "insert into t_Balance (FStorehouseID, FProductID) values (1, {id})", "仓库库存"},
      {T::Customer, "insert into t_comClient (FID, FNo, FName, FType) values (63, 'X1', '甲客户', 1)",
       "insert into t_VoucherList (FID, FFormID, FCustomerID) values (6300, 6300, {id})", "凭证分录"},
      {T::Supplier, "insert into t_comClient (FID, FNo, FName, FType) values (64, 'X1', '乙供应商', 2)",
       "insert into t_OtherOutInForm (FID, FItemTypeID, FItemID) values (6400, 2, {id})", "其它出入库单"},
      {T::Employee, "insert into t_comEmployee (FID, FNo, FName) values (65, 'X1', '钱八')",
       "insert into t_ProTaskForm (FID, FManagerID) values (6500, {id})", "生产任务单"},
      {T::Dept, "insert into t_comDepartment (FID, FNo, FName) values (66, 'X1', '装配车间')",
       "insert into t_vouchermulform (FID, FItemType) values (6600, 3);"
       " insert into t_vouchermullist (FID, FFormID, FItemID) values (6600, 6600, {id})",
       "多栏账栏目"},
      {T::Storehouse, "insert into t_comStorehouse (FID, FNo, FName) values (67, 'X1', '二号仓')",
       "insert into t_TransferForm (FID, FInStorehouseID) values (6700, {id})", "调拨单"},
      {T::Item, "insert into t_comItem (FID, FNo, FName) values (68, 'X1', '运费')",
       "insert into t_FeeList (FID, FFormID, FItemID) values (6800, 6800, {id})", "费用单明细"},
      {T::Vip, "insert into t_comVIP (FID, FNo, FName) values (69, 'X1', '周九')",
       "insert into t_SaleOutForm (FID, FVIPID) values (6900, {id})", "出货单"},
  };
  for (const Case& c : cases) {
    RestartCase();
    SqlExec(QString::fromUtf8(c.record));
    const QString table = list(c.type).table;
    const int id = SqlValue(QStringLiteral("select FID from %1 where FNo = 'X1'").arg(table)).toInt();
    // The id is filled in before the text is cut at the semicolons, so each statement is run on
    // its own with the real FID.
    for (const QString& statement : QString::fromUtf8(c.reference).replace("{id}", QString::number(id)).split(';'))
      SqlExec(statement);
    TFSorvantaListForm window(list(c.type));
    window.show();
    FocusSorvantaRow(window, QStringLiteral("X1"));
    dialogs.Clear();
    // The use is found before anything is asked, so the refusal is the only dialog. A use that
    // begins while the question is open is covered by ARecordUsedMeanwhileIsNotDeleted.
    window.actDelete->trigger();
    EXPECT_EQ(dialogs.Texts(), QStringList{inUse.arg(QString::fromUtf8(c.what))}) << c.type;
    // A refusal is a warning with 确定, not a question.
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Shown().first().type, mtWarning) << c.type;
    EXPECT_EQ(dialogs.Shown().first().buttons, mbOK) << c.type;

    // Unused, it goes (a product with its unit rows).
    SqlExec(QStringLiteral("update %1 set FNo = 'X2' where FID = %2").arg(table).arg(id));
    // The unused record gets an FID 1000 higher, for example 1061 beside 61, which the reference
    // inserted above does not name.
    SqlExec(QStringLiteral("insert into %1 (FID, FNo, FName) values (%2, 'X3', '未用')").arg(table).arg(id + 1000));
    // The client lists show one FType each, so without the type the new row would be missing from
    // the list and could not be focused.
    if (c.type == T::Supplier) SqlExec("update t_comClient set FType = 2 where FID = :id", {{"id", id + 1000}});
    if (c.type == T::Customer) SqlExec("update t_comClient set FType = 1 where FID = :id", {{"id", id + 1000}});
    if (c.type == T::Product)
      SqlExec("insert into t_comProductUnit (FProductID, FUnitID, FSID) values (:id, 1, 1)", {{"id", id + 1000}});
    window.actRefresh->trigger();
    FocusSorvantaRow(window, QStringLiteral("X3"));
    dialogs.Clear();
    // The answer has to be set before the trigger, since the question is asked and answered while
    // the trigger runs.
    dialogs.Answer(mrYes);
    window.actDelete->trigger();
    EXPECT_EQ(dialogs.Texts(), QStringList{question}) << c.type;
    EXPECT_EQ(SqlCount(QStringLiteral("select count(*) from %1 where FID = %2").arg(table).arg(id + 1000)), 0) << c.type;
    // Checked for each type, but only the product has a unit row to lose here; one left behind
    // would belong to no product.
    EXPECT_EQ(SqlCount(QStringLiteral("select count(*) from t_comProductUnit where FProductID = %1").arg(id + 1000)), 0);
    // The list is not refreshed by the test after the delete, so the window itself must have
    // dropped X3 while keeping the used record.
    EXPECT_TRUE(SorvantaShownNos(window).contains(QStringLiteral("X2"))) << c.type;
    EXPECT_FALSE(SorvantaShownNos(window).contains(QStringLiteral("X3"))) << c.type;
  }
}

// Checking an other receipt or issue books to the client its FItemID names unless the counterparty
// type is 1 (an employee): a document of type null or 0 keeps that client as one of type 2 or 3 does.
TEST_F(SorvantaUpkeep, AClientNamedByAnOtherStockDocumentOfNoCounterpartyTypeStays) {
  const QString inUse = QStringLiteral("无法删除已发生业务的数据：其它出入库单中已使用");
  // The type is SQL text placed in the statement, so that null can be written as well as a number.
  const struct {
    const char* itemType;
    bool used;
  } cases[] = {{"null", true}, {"0", true}, {"3", true}, {"1", false}};
  for (const auto& c : cases) {
    RestartCase();
    SqlExec("insert into t_comClient (FID, FNo, FName, FType) values (71, 'X1', '丙客户', 1)");
    SqlExec(QStringLiteral("insert into t_OtherOutInForm (FID, FItemTypeID, FItemID) values (7100, %1, 71)")
                .arg(QLatin1String(c.itemType)));
    TFSorvantaListForm window(list(T::Customer));
    window.show();
    FocusSorvantaRow(window, QStringLiteral("X1"));
    dialogs.Clear();
    // Yes is scripted for the used cases too, so a customer that survives was kept by the refusal
    // and not by a declined question.
    dialogs.Answer(mrYes);
    window.actDelete->trigger();
    const QString asked = c.used ? inUse : QStringLiteral("您确定删除当前选中的数据吗?");
    // value(0) gives an empty text when no dialog was shown, so that case fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(dialogs.Texts().value(0).toStdString(), asked.toStdString()) << c.itemType;
    EXPECT_EQ(SqlCount("select count(*) from t_comClient where FID = 71"), c.used ? 1 : 0) << c.itemType;
  }
}

// Every table and column a delete looks in, per list type, with the name its refusal gives: a
// reference lost from the list lets a used record be deleted. Table and column names count
// without case, as the server treats them.
TEST(SorvantaReferences, EveryListTypeLooksInTheTablesOfTheGolden) {
  QStringList text;
  for (int type : {T::Unit, T::Product, T::ProductPick, T::Customer, T::Supplier, T::Employee, T::Storehouse, T::Item,
                   T::Dept, T::Vip}) {
    QStringList uses;
    // One line per reference: table, column with its condition, and the name used in the refusal.
    // The name keeps its case because users see it.
    for (const TqvReference& r : SorvantaReferences(type))
      uses << QStringList{r.Table.toLower(), (r.Column + r.Condition).toLower(), r.What}.join(QLatin1Char('\t'));
    // Sorted so that the order of the references in the code does not matter; an entry that is
    // added, lost or changed still shows up.
    uses.sort();
    text << QStringLiteral("[%1]").arg(QLatin1String(BillKind(type).name)) << uses << QString();
  }
  ExpectGolden(QStringLiteral("record-uses.txt"), text.join(QLatin1Char('\n')));
}

// A misspelt table or column would make every record of the kind count as used.
TEST_F(SorvantaUpkeep, EveryReferenceStatementReads) {
  for (int type : {T::Unit, T::Product, T::Customer, T::Supplier, T::Employee, T::Storehouse, T::Item, T::Dept, T::Vip}) {
    // Without this an empty list would pass, as there would be no statement to run.
    ASSERT_FALSE(SorvantaReferences(type).isEmpty()) << type;
    // The look-up can run with or without locking, so both variants are executed.
    for (bool lock : {false, true}) {
      // No test row uses this id, so statements that read correctly find nothing. A result names
      // the table and column to look at in the failure message.
      const TqvReference* found = FindReference(SorvantaReferences(type), 999999, lock);
      EXPECT_EQ(found, nullptr) << type << " " << (found ? found->Table.toStdString() + "." + found->Column.toStdString() : "");
    }
  }
}

// The service's answers read differently by command: for IsOpen 1 means open and 0 not open, while
// for Open, Close and comAdd 0 means done and 1 means not done.
TEST_F(SorvantaUpkeep, TheServiceKeepsOneListWindowPerTypeAndAddsThroughComAdd) {
  ICommInterface* raw = nullptr;
  qvExportService<TSorvantaService>(&raw);
  auto service = TqvInterfaceRef<ICommInterface>::Adopt(raw);
  EXPECT_EQ(service->comList(qvCmd::IsOpen, NullHWND, NullHWND, T::Storehouse, 21, 0), 0);
  EXPECT_EQ(service->comList(qvCmd::Open, NullHWND, NullHWND, T::Storehouse, 21, 0), 0);
  // Opening the same type again succeeds but must reuse the window; the count of visible list
  // windows below has to be 1.
  EXPECT_EQ(service->comList(qvCmd::Open, NullHWND, NullHWND, T::Storehouse, 21, 0), 0);
  EXPECT_EQ(service->comList(qvCmd::IsOpen, NullHWND, NullHWND, T::Storehouse, 21, 0), 1);
  // The open state is kept per type: the storehouse list does not count as the department list.
  EXPECT_EQ(service->comList(qvCmd::IsOpen, NullHWND, NullHWND, T::Dept, 21, 0), 0);
  int windows = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("FSorvantaListForm") && w->isVisible()) ++windows;
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(service->comList(qvCmd::Close, NullHWND, NullHWND, T::Storehouse, 21, 0), 0);
  EXPECT_EQ(service->comList(qvCmd::IsOpen, NullHWND, NullHWND, T::Storehouse, 21, 0), 0);
  EXPECT_EQ(service->comList(qvCmd::Open, NullHWND, NullHWND, 2030, 21, 0), 1);  // not a list of this module

  // comAdd: nothing saved answers 1; a saved record becomes the pick result.
  SorvantaWhenEditShown([](const TSorvantaEditView&) {});
  // The handler does nothing, so the edit window ends without a saved record.
  EXPECT_EQ(service->comAdd(0, NullHWND, NullHWND, T::Dept), 1);
  SorvantaWhenEditShown([](const TSorvantaEditView& v) {
    v.Fill(QStringLiteral("D9"), QStringLiteral("质检部"));
    v.Save();
  });
  EXPECT_EQ(service->comAdd(0, NullHWND, NullHWND, T::Dept), 0);
  EXPECT_EQ(DM()->FSelectNo, QStringLiteral("D9"));
  EXPECT_EQ(DM()->FSelectName, QStringLiteral("质检部"));
  EXPECT_EQ(DM()->FSelectIDs, SqlText("select FID from t_comDepartment where FNo = 'D9'"));
}

// Adding from inside the picker ends the pick by itself: the test does not call Ok, yet the
// selection must be the new record.
TEST_F(SorvantaUpkeep, ThePickersAddButtonPicksTheNewRecord) {
  ICommInterface* raw = nullptr;
  qvExportService<TSorvantaService>(&raw);
  auto service = TqvInterfaceRef<ICommInterface>::Adopt(raw);
  SqlExec("insert into t_comClient (FID, FNo, FName, FType) values (91, 'C91', '已有客户', 1)");
  bool picked = false;
  const bool shown = SorvantaPickWith(
      [&] { picked = service->comSelect(qvPickCommand, NullHWND, NullHWND, T::Customer, qvPickSeveral, false, {}, {}) == 0; },
      [](const TSorvantaPickerView& p) {
        p.search()->setText(QStringLiteral("已有"));  // the new record is picked though the search hides it
        // Registered before Add opens the edit window from within the picker; registered
        // afterwards it would come too late to fill it.
        SorvantaWhenEditShown([](const TSorvantaEditView& v) {
          // Opened from the picker, the window offers to save and exit, because one new record is
          // wanted and not a series as from the list.
          EXPECT_EQ(v.form->findChild<QAction*>(QStringLiteral("act_add"))->text(), QStringLiteral("保存并退出(&A)"));
          v.Fill(QStringLiteral("C92"), QStringLiteral("新来客户"));
          v.Save();
        });
        p.Add();
      });
  ASSERT_TRUE(shown);
  EXPECT_TRUE(picked);
  // Although the picker allows several records, the new one alone is selected.
  EXPECT_EQ(DM()->FSelectNo, QStringLiteral("C92"));
  EXPECT_EQ(DM()->FSelectName, QStringLiteral("新来客户"));
  // The type was not typed anywhere: a record added from the customer picker is stored with FType
  // 1, which keeps it out of the supplier list.
  EXPECT_EQ(SqlValue("select FType from t_comClient where FNo = 'C92'").toInt(), 1);
}

}  // namespace
