// The account dialog on a fresh chart: the code rules and their messages, the parent, level and
// full name that follow from the code, descendants that follow an edited account, leaf flags on
// both sides of a move, the item choice and the cash kinds, and a failing move rolled back whole.
#include "qvBaseDataTestKit.h"
#include "controls/qvChoiceEditors.h"
#include "qvDialogScript.h"
#include "controls/qvEditors.h"
#include "qvFBaseForm_ComBase_Account.h"
#include "qvTestDatabase.h"

#include <QAction>
#include <QGroupBox>

namespace {

class AccountDialog : public TqvDatabaseSuite {
protected:
  static std::unique_ptr<TFBaseForm_ComBase_Account> open(int mode, int id) {
    auto d = std::make_unique<TFBaseForm_ComBase_Account>();
    d->IsAddEditDisplay = mode;
    d->comID = id;
    d->show();
    return d;
  }
  // Saves with the code (and name) typed; answers the messages shown.
  QStringList save(TFBaseForm_ComBase_Account& d, const QString& code, const QString& name = QString()) {
    script.Clear();
    d.edt_FNo->SetText(code);
    if (!name.isNull()) d.edt_FName->SetText(name);
    d.act_save->trigger();
    return script.Texts();
  }
  static QString account(const QString& no) {
    return rowsSql(QStringLiteral("select FNo, FFullName, FLevel, FDetail from t_VoucherAccount where FNo = '%1'").arg(no));
  }
  TqvDialogScript script;
};

TEST_F(AccountDialog, AnAccountInUseKeepsItsLevel) {
  const int child = book().Account("9101.01", "引用下级", book().Account("9101", "引用上级"));
  SqlExec(QStringLiteral("insert into t_VoucherList (FID, FAccountID) values (910201, %1)").arg(child));
  auto d = open(2, child);
  EXPECT_TRUE(d->GFRefNumber);
  EXPECT_FALSE(d->gb_Fdc->isEnabled());
  EXPECT_EQ(save(*d, QStringLiteral("9101.01.01")), QStringList{QStringLiteral("已被引用过，不能修改科目级次")});
  EXPECT_EQ(save(*d, QStringLiteral(" 9101.02 ")), QStringList{});
  EXPECT_EQ(account("9101.02"), QStringLiteral("9101.02 引用上级_引用下级 2 1"));
}

// An account with amounts keeps its parent: its balances were rolled up into the ancestors it has,
// and none would move with it. The amounts may have come after the dialog loaded the account.
// Without amounts it moves; a parent that names no account may be corrected.
TEST_F(AccountDialog, AnAccountWithAmountsKeepsItsParent) {
  const int from = book().Account("9151", "原上级");
  const int to = book().Account("9152", "新上级");
  const QString refused = QStringLiteral("已被引用过，不能修改上级科目");
  struct Case { const char* code; const char* before; const char* meanwhile; QString message; };
  const Case cases[] = {
      {"9151.01", "", "insert into t_VoucherList (FID, FAccountID) values (915101, %1)", refused},
      {"9151.02", "", "insert into t_voucherbalance (FYear, FPeriod, FAccountID) values (2013, 1, %1)", refused},
      {"9151.03", "insert into t_VoucherBalanceItem (FYear, FPeriod, FAccountID) values (2012, 12, %1)", "", refused},
      {"9151.04", "", "", QString()},
      {"9151.05", "update t_VoucherAccount set FParentID = 915999 where FID = %1; "
                  "insert into t_VoucherList (FID, FAccountID) values (915105, %1)", "", QString()},
  };
  for (const Case& c : cases) {
    const QString code = QString::fromUtf8(c.code);
    const int id = book().Account(code, QStringLiteral("移动") + code.right(2), from);
    auto run = [id](const char* sql) {
      if (*sql) SqlExec(QString::fromUtf8(sql).replace(QStringLiteral("%1"), QString::number(id)));
    };
    run(c.before);
    auto d = open(2, id);
    run(c.meanwhile);
    const QString moved = QStringLiteral("9152.") + code.right(2);
    EXPECT_EQ(save(*d, moved), c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.code;
    EXPECT_EQ(SqlText(QStringLiteral("select concat(FNo, ' ', FParentID) from t_VoucherAccount where FID = %1").arg(id)),
              c.message.isEmpty() ? QStringLiteral("%1 %2").arg(moved).arg(to) : QStringLiteral("%1 %2").arg(code).arg(from))
        << c.code;
  }
}

TEST_F(AccountDialog, CodeRulesRefuseWithTheirMessages) {
  struct Case { int mode; int id; const char* code; const char* message; };
  const Case cases[] = {
      {1, -1, "9201.01", "上一级科目代码不存在"},
      {1, -1, "1002.", "非法的科目代码"},
      {1, -1, "1001", "科目代码已经存在,不能保存"},
      {2, 2, "1002.01.5", "不能将科目移到它的下级科目之下"},
  };
  for (const Case& c : cases) {
    auto d = open(c.mode, c.id);
    if (c.mode == 1) d->edt_FName->SetText(QStringLiteral("规则测试"));
    EXPECT_EQ(save(*d, QString::fromUtf8(c.code)), QStringList{QString::fromUtf8(c.message)}) << c.code;
    EXPECT_FALSE(d->FResultType);
  }
  EXPECT_EQ(account("1002"), QStringLiteral("1002 银行存款 1 1"));
}

TEST_F(AccountDialog, DescendantsFollowANewCodeAndName) {
  const int top = book().Account("9301", "旧名");
  const int mid = book().Account("9301.01", "乙", top);
  const int leaf = book().Account("9301.01.001", "丙", mid);
  const int neighbour = book().Account("93011", "邻居");
  auto d = open(2, top);
  EXPECT_EQ(save(*d, QStringLiteral("9309"), QStringLiteral("新名")), QStringList{});
  EXPECT_EQ(rowsSql(QStringLiteral("select FNo, FFullName, FLevel, FDetail, FRootID = %1 from t_VoucherAccount"
                                   " where FID in (%1, %2, %3, %4) order by FID")
                        .arg(top)
                        .arg(mid)
                        .arg(leaf)
                        .arg(neighbour)),
            QStringLiteral("9309 新名 1 0 1|9309.01 新名_乙 2 0 1|9309.01.001 新名_乙_丙 3 1 1|93011 邻居 1 1 0"));
}

// A code's "_" is a plain character: only the account's own subtree moves.
TEST_F(AccountDialog, AnUnderscoreInACodeMovesOnlyItsOwnSubtree) {
  const int moved = book().Account("10_1", "下划线");
  book().Account("10_1.01", "下划线下级", moved);
  book().Account("1011.01", "相似下级", book().Account("1011", "相似"));
  auto d = open(2, moved);
  EXPECT_EQ(save(*d, QStringLiteral("10_2")), QStringList{});
  EXPECT_EQ(rowsSql("select FNo from t_VoucherAccount where FNo in ('10_2', '10_2.01', '1011', '1011.01', '10_1.01')"
                    " order by FNo"),
            QStringLiteral("1011|1011.01|10_2|10_2.01"));
}

TEST_F(AccountDialog, LeafFlagsFollowAddsAndMoves) {
  const int parent = book().Account("9401", "加下级");
  auto add = open(1, -1);
  add->edt_FName->SetText(QStringLiteral("第五个"));
  EXPECT_EQ(save(*add, QStringLiteral("9401.05")), QStringList{});
  EXPECT_EQ(account("9401"), QStringLiteral("9401 加下级 1 0"));
  EXPECT_EQ(account("9401.05"), QStringLiteral("9401.05 加下级_第五个 2 1"));
  EXPECT_EQ(SqlText("select FParentID from t_VoucherAccount where FNo = '9401.05'").toInt(), parent);

  const int onlyChild = book().Account("9501.01", "独子", book().Account("9501", "独子上级"));
  book().Account("9502", "新上级");
  auto move = open(2, onlyChild);
  EXPECT_EQ(save(*move, QStringLiteral("9502.01")), QStringList{});
  EXPECT_EQ(account("9501"), QStringLiteral("9501 独子上级 1 1"));
  EXPECT_EQ(account("9502"), QStringLiteral("9502 新上级 1 0"));
  EXPECT_EQ(account("9502.01"), QStringLiteral("9502.01 新上级_独子 2 1"));
}

// The direction is shown as the books count it (an empty or 0 FDC is debit), and a rename keeps
// the stored value, also on an account in use whose direction box is disabled.
TEST_F(AccountDialog, TheDirectionIsShownByTheBooksRuleAndARenameKeepsIt) {
  struct Case {
    const char* fdc;
    bool debitShown;
  } cases[] = {{"null", true}, {"0", true}, {"1", true}, {"-1", false}};
  int n = 0;
  for (const Case& c : cases) {
    for (const bool used : {false, true}) {
      const QString code = QStringLiteral("99%1").arg(++n, 2, 10, QLatin1Char('0'));
      SCOPED_TRACE(QStringLiteral("FDC %1, %2").arg(QString::fromUtf8(c.fdc), used ? "used" : "unused").toStdString());
      const int id = book().Account(code, QStringLiteral("方向") + code);
      SqlExec(QStringLiteral("update t_VoucherAccount set FDC = %1 where FID = %2").arg(QString::fromUtf8(c.fdc)).arg(id));
      if (used)
        SqlExec(QStringLiteral("insert into t_VoucherList (FID, FAccountID, FDebitAmount) values (%1, %2, 5)").arg(960000 + n).arg(id));
      auto d = open(2, id);
      EXPECT_EQ(d->GFRefNumber, used);
      EXPECT_EQ(d->Radio_Debit->isChecked(), c.debitShown);
      EXPECT_EQ(d->Radio_Credit->isChecked(), !c.debitShown);
      EXPECT_EQ(save(*d, code, QStringLiteral("改名") + code), QStringList{});
      EXPECT_EQ(rowsSql(QStringLiteral("select FName, IfNull(FDC, 'null') from t_VoucherAccount where FID = %1").arg(id)),
                QStringLiteral("改名%1 %2").arg(code, QString::fromUtf8(c.fdc)));
    }
  }
}

// A direction changed on an unused account is stored as 1 or -1.
TEST_F(AccountDialog, AChangedDirectionIsStored) {
  const int id = book().Account(QStringLiteral("9690"), QStringLiteral("改方向"));
  SqlExec(QStringLiteral("update t_VoucherAccount set FDC = null where FID = %1").arg(id));
  auto d = open(2, id);
  d->Radio_Credit->click();
  EXPECT_EQ(save(*d, QStringLiteral("9690")), QStringList{});
  EXPECT_EQ(SqlText(QStringLiteral("select FDC from t_VoucherAccount where FID = %1").arg(id)), QStringLiteral("-1"));
  auto again = open(2, id);
  EXPECT_TRUE(again->Radio_Credit->isChecked());
  again->Radio_Debit->click();
  EXPECT_EQ(save(*again, QStringLiteral("9690")), QStringList{});
  EXPECT_EQ(SqlText(QStringLiteral("select FDC from t_VoucherAccount where FID = %1").arg(id)), QStringLiteral("1"));
}

TEST_F(AccountDialog, ASingleItemIsStoredAndShownAgain) {
  auto d = open(1, -1);
  d->cbb_FDetailName->SetText(QStringLiteral("职员"));
  EXPECT_EQ(save(*d, QStringLiteral("9801"), QStringLiteral("职员往来")), QStringList{});
  EXPECT_EQ(rowsSql("select FIsCustomer, FIsSupplier, FIsDept, FIsEmployee, FDetailID from t_VoucherAccount where FNo = '9801'"),
            QStringLiteral("0 0 0 1 1"));
  auto again = open(2, SqlText("select FID from t_VoucherAccount where FNo = '9801'").toInt());
  EXPECT_TRUE(again->radio_Simple->isChecked());
  EXPECT_EQ(again->cbb_FDetailName->Text(), QStringLiteral("职员"));
}

TEST_F(AccountDialog, ACashAccountHasNoDefaultCashFlowItems) {
  auto d = open(1, -1);
  d->edt_FIsCash->click();
  EXPECT_FALSE(d->edt_FCashItemName->isEnabled());
  EXPECT_FALSE(d->edt_FSubCashItemName->isEnabled());
  d->edt_FIsBank->click();
  EXPECT_FALSE(d->edt_FIsCash->isChecked());
  d->edt_FIsBank->click();
  EXPECT_TRUE(d->edt_FCashItemName->isEnabled());
  d->edt_FIsCash->click();
  EXPECT_EQ(save(*d, QStringLiteral("9802"), QStringLiteral("备用金")), QStringList{});
  EXPECT_EQ(rowsSql("select FIsCash, FIsBank, FCashItemID, FSubCashItemID from t_VoucherAccount where FNo = '9802'"),
            QStringLiteral("1 0 0 0"));
}

// The move of the descendants fails: the account's own row stays as it was too.
TEST_F(AccountDialog, AFailingMoveLeavesTheChartUnchanged) {
  const int top = book().Account("9701", "移动失败");
  const int child = book().Account("9701.01", "移动失败下级", top);
  const QString rows = QStringLiteral("select FNo, FName, FFullName from t_VoucherAccount where FID in (%1, %2) order by FID")
                           .arg(top)
                           .arg(child);
  const QString before = rowsSql(rows);
  SqlExec(QStringLiteral("create trigger account_refuse before update on t_VoucherAccount for each row"
                         " begin if OLD.FID = %1 then signal sqlstate '45000' set message_text = 'refused'; end if; end")
              .arg(child));
  auto d = open(2, top);
  const QStringList shown = save(*d, QStringLiteral("9709"), QStringLiteral("改了名"));
  SqlExec("drop trigger account_refuse");
  EXPECT_EQ(shown, QStringList{QStringLiteral("子节点编号更新失败")});
  EXPECT_FALSE(d->FResultType);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(rowsSql(rows), before);
}

// A leaf with amounts of its own gets its first sub-account: the dialog takes the parent's
// direction and items, asks, naming what moves, and on Yes moves the parent's lines, balances,
// openings, item balances, cash-flow assignments and template lines to the new account in the save's
// transaction; the parent keeps its balance rows (its roll-up). No leaves everything as it was; a
// second sub-account asks nothing.
TEST_F(AccountDialog, AnAccountInUseHandsItsAmountsToItsFirstSubAccount) {
  const int parent = book().Account("9601", "在用上级", 0, 5, -1);
  SqlExec(QStringLiteral("update t_VoucherAccount set FDetailID = 1, FIsCustomer = 1 where FID = %1").arg(parent));
  // Openings lie before the first accounting month, the other balance rows after it.
  const QStringList seed = {
      "insert into t_VoucherList (FID, FFormID, FAccountID, FCreditAmount, FCustomerID) values (960101, 9601, %1, 150, 1)",
      "insert into t_voucherbalance (FYear, FPeriod, FAccountID, FEndAmount, FDetail) values (2000, 1, %1, 40, 1),"
      " (2090, 1, %1, 190, 1)",
      "insert into t_VoucherBalanceItem (FYear, FPeriod, FAccountID, FCustomerID, FEndAmount) values (2000, 1, %1, 1, 40)",
      "insert into t_vouchercashflowbal (FVoucherID, FFormAccountID, FListAccountID, FCashItemID, FAmount) values (9601, 1, %1, 1, 150)",
      "insert into t_VoucherModelList (FID, FFormID, FAccountID) values (9601, 9601, %1)",
  };
  for (const QString& sql : seed) SqlExec(sql.arg(parent));
  const QString owned = QStringLiteral(
      "select concat_ws(' ', (select count(*) from t_VoucherList where FAccountID = %1),"
      " (select group_concat(concat(FYear, ':', FEndAmount + 0e0, ':', FDetail) order by FYear) from t_voucherbalance where FAccountID = %1),"
      " (select count(*) from t_VoucherBalanceItem where FAccountID = %1),"
      " (select count(*) from t_vouchercashflowbal where FListAccountID = %1),"
      " (select count(*) from t_VoucherModelList where FAccountID = %1))");
  const QString before = SqlText(owned.arg(parent));
  EXPECT_EQ(before, QStringLiteral("1 2000:40:1,2090:190:1 1 1 1"));

  auto d = open(1, -1);
  d->edt_FName->SetText(QStringLiteral("首个下级"));
  d->edt_FNo->SetText(QStringLiteral("9601.01"));
  // The parent's direction and item are taken: its balances were worked out with them.
  EXPECT_TRUE(d->Radio_Credit->isChecked());
  EXPECT_TRUE(d->radio_Simple->isChecked());
  EXPECT_EQ(d->cbb_FDetailName->Text(), QStringLiteral("客户"));
  const QString question = QStringLiteral(
      "科目“9601 在用上级”已有业务数据：凭证分录 1 条、科目余额、期初余额、核算项目余额、现金流量指定、凭证模板分录。\n"
      "增加下级科目“9601.01”后，这些数据将移到该下级科目名下，上级科目的余额和发生额不变。\n是否继续？");
  script.Clear();
  script.Answer(mrNo);
  d->act_save->trigger();
  EXPECT_EQ(script.Texts(), QStringList{question});
  EXPECT_EQ(SqlCount("select count(*) from t_VoucherAccount where FNo = '9601.01'"), 0);
  EXPECT_EQ(SqlText(owned.arg(parent)), before);
  EXPECT_EQ(account("9601"), QStringLiteral("9601 在用上级 1 1"));

  // With other items than the parent's, the amounts could not move: refused, with the reason.
  d->cbb_FDetailName->SetText(QStringLiteral("无"));
  script.Clear();
  d->act_save->trigger();
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral(
                                "上级科目已有业务数据,将移到新的下级科目名下:新的下级科目须与上级科目的余额方向、辅助核算和所属科目相同")});
  EXPECT_EQ(SqlCount("select count(*) from t_VoucherAccount where FNo = '9601.01'"), 0);

  d->cbb_FDetailName->SetText(QStringLiteral("客户"));
  script.Clear();
  script.Answer(mrYes);
  d->act_save->trigger();
  EXPECT_EQ(script.Texts(), QStringList{question});
  ASSERT_TRUE(d->FResultType);
  const int sub = SqlText("select FID from t_VoucherAccount where FNo = '9601.01'").toInt();
  EXPECT_EQ(SqlText(owned.arg(sub)), before);
  EXPECT_EQ(SqlText(owned.arg(parent)), QStringLiteral("0 2000:40:0,2090:190:0 0 0 0"));
  EXPECT_EQ(SqlText(QStringLiteral("select concat(FFormAccountID, ' ', FListAccountID) from t_vouchercashflowbal where FVoucherID = 9601")),
            QStringLiteral("1 %1").arg(sub));
  EXPECT_EQ(account("9601"), QStringLiteral("9601 在用上级 1 0"));
  EXPECT_EQ(rowsSql(QStringLiteral("select FDC, FDetailID, FIsCustomer from t_VoucherAccount where FID = %1").arg(sub)),
            QStringLiteral("-1 1 1"));

  // The parent keeps only roll-ups now: a second sub-account takes nothing and asks nothing.
  auto second = open(1, -1);
  EXPECT_EQ(save(*second, QStringLiteral("9601.02"), QStringLiteral("第二个下级")), QStringList{});
  EXPECT_EQ(SqlText(owned.arg(sub)), before);
}

}  // namespace
