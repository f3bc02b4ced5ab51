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

}  // namespace
