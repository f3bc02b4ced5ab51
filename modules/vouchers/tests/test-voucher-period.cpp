// The open month between two workstations that both commit: a save, a check and an uncheck hold
// the month shared inside their own transactions and refuse a date before it there; closing holds
// it exclusive and counts the month's vouchers under a lock, so it waits for a save that is still
// writing and then sees that save's voucher.
#include "qvLockWait.h"
#include "qvMessageDlg.h"
#include "qvPostingFixture.h"
#include "qvVoucherPeriodClose.h"
#include "qvWindowDriver.h"

#include <functional>
#include <gtest/gtest.h>

using namespace fixture;

namespace {
const QString kBusy = QStringLiteral("另一工作站正在过帐或结帐,请稍后再试");

// An entry window the test can step into: `beforeTransaction` runs after the window's own tests
// and questions, where a save may wait on the cash-flow window for minutes, before its
// transaction; `insideTransaction` runs once header, lines and cash-flow rows are written,
// before the commit.
class TSteppedEntry : public TFBaseForm_VoucherBillBase_BillNo_Voucher {
public:
  using TFBaseForm_VoucherBillBase_BillNo_Voucher::TFBaseForm_VoucherBillBase_BillNo_Voucher;
  std::function<void()> beforeTransaction;
  std::function<void()> insideTransaction;

protected:
  bool CheckBeforeSave() override {
    const bool ok = TFBaseForm_VoucherBillBase_BillNo_Voucher::CheckBeforeSave();
    if (ok && beforeTransaction) std::exchange(beforeTransaction, nullptr)();
    return ok;
  }
  bool AfterSaveData(int FormID) override {
    const bool ok = TFBaseForm_VoucherBillBase_BillNo_Voucher::AfterSaveData(FormID);
    if (ok && insideTransaction) std::exchange(insideTransaction, nullptr)();
    return ok;
  }
};
}  // namespace

class VoucherPeriod : public TqvPostingSuite {
protected:
  void TearDown() override {
    SetLockWait(*DM()->UniConnection1, 50);
    SetLockWait(*SecondWorkstation()->UniConnection1, 50);
    TqvPostingSuite::TearDown();
  }
  // January 77.00: stationery, typed into a new voucher (against other income: no cash line, so
  // no question about cash-flow items).
  TSteppedEntry* NewVoucher() {
    auto* form = OpenEntry<TSteppedEntry>();
    TypeLine(0, QStringLiteral("5602.01.01"), "77.00");
    TypeLine(1, QStringLiteral("6099"), "", "77.00");
    return form;
  }
  // Closes January at the second workstation; the reason when it does not.
  static QString CloseJanuaryElsewhere() {
    QString failure;
    if (AtSecond([&] { return CloseAccountPeriodData(*qvDMBase->UniConnection1, 2026, 1, &failure); })) return QString();
    return failure.isEmpty() ? QStringLiteral("?") : failure;
  }
  static QString CommittedOpenMonth() {
    return Committed("SELECT DATE_FORMAT(FDatetimeValue,'%Y-%m-%d') FROM t_comParameters WHERE FName='FVoucherAccDate'").toString();
  }
};

// The wide case: the month is closed while the window is still before its transaction.
TEST_F(VoucherPeriod, ASaveIntoAMonthClosedMeanwhileIsRefusedInsideItsTransaction) {
  auto* form = NewVoucher();
  const QString proposed = form->edt_FNumber->Text();
  form->beforeTransaction = [] { EXPECT_EQ(CloseJanuaryElsewhere(), QString()); };
  TqvDialogScript dialogs;
  EXPECT_FALSE(form->Save());
  EXPECT_EQ(dialogs.Texts(), QStringList{"该凭证的日期小于结帐日期,不能进行保存"});
  EXPECT_EQ(CommittedOpenMonth(), "2026-02-01");
  EXPECT_EQ(Committed("SELECT COUNT(*) FROM t_VoucherForm").toInt(), 0);
  EXPECT_EQ(Committed("SELECT COUNT(*) FROM t_VoucherList").toInt(), 0);
  EXPECT_TRUE(form->FSave);
  EXPECT_EQ(form->FBillID, 0);
  EXPECT_EQ(form->edt_FNumber->Text(), proposed);
}

// The same for a check and an uncheck: the month moved on by the second workstation after the
// window's own tests. A check refuses the date there; an uncheck tests no date.
TEST_F(VoucherPeriod, ACheckSeesTheMonthMovedMeanwhileAnUncheckDoesNotAsk) {
  const int id = StoreVoucher(QDate(2026, 1, 5), 1, {{Stationery, "5.00", ""}, {Cash, "", "5.00"}});
  auto* form = OpenEntry<TSteppedEntry>(id);
  form->beforeTransaction = [] {
    AtSecond([] {
      TqvQuery q(qvDMBase->UniConnection1);
      ASSERT_TRUE(ExecQuery(&q, QStringLiteral("UPDATE t_comParameters SET FDatetimeValue='2026-02-01' WHERE FName='FVoucherAccDate'")));
    });
  };
  TqvDialogScript dialogs;
  EXPECT_FALSE(form->Check());
  EXPECT_EQ(dialogs.Texts(), QStringList{"该凭证的日期小于结帐日期,不能进行审核"});
  EXPECT_EQ(Committed(QStringLiteral("SELECT IFNULL(FIsChecked,0) FROM t_VoucherForm WHERE FID=%1").arg(id)).toInt(), 0);

  SqlExec(QStringLiteral("UPDATE t_VoucherForm SET FIsChecked=1 WHERE FID=%1").arg(id));
  form->ForceLoadData(id);
  EXPECT_TRUE(form->UnCheck()) << dialogs.LastText().toStdString();
  EXPECT_EQ(Committed(QStringLiteral("SELECT IFNULL(FIsChecked,0) FROM t_VoucherForm WHERE FID=%1").arg(id)).toInt(), 0);
}

// The narrow case: closing starts while a save is writing into the month. It waits for the save's
// hold on the month in a window that says so (here: until the user cancels, as the save cannot
// end meanwhile on this one thread), and once the save has committed it finds the voucher
// unchecked and refuses, instead of closing the month over it.
TEST_F(VoucherPeriod, ClosingWaitsForASaveHoldingTheMonthAndThenRefusesItsVoucher) {
  auto* form = NewVoucher();
  QString closing = QStringLiteral("not run");
  QString waiting;
  form->insideTransaction = [&] {
    EXPECT_TRUE(WhileShown<TqvLockWaitDialog>([&] { closing = CloseJanuaryElsewhere(); },
                                              [&](TqvLockWaitDialog* w) {
                                                waiting = w->Text();
                                                w->CancelButton()->click();
                                              }));
  };
  TqvDialogScript dialogs;
  ASSERT_TRUE(form->Save()) << dialogs.Texts().join('|').toStdString();
  EXPECT_EQ(waiting, QStringLiteral("正在等待另一工作站保存或审核本期凭证结束……"));
  EXPECT_EQ(closing, QStringLiteral("等待另一工作站时已取消"));
  EXPECT_EQ(CommittedOpenMonth(), "2026-01-01");
  EXPECT_EQ(Committed("SELECT CONCAT(FYear,'.',FPeriod,' ',FIsChecked,FIsPost,IFNULL(FIsCloseAcc,0),' ',FDebitAmount) "
                      "FROM t_VoucherForm").toString(),
            "2026.1 000 77.000000");

  EXPECT_EQ(CloseJanuaryElsewhere(), "本期有未审核的凭证,不能结帐");
  EXPECT_EQ(CommittedOpenMonth(), "2026-01-01");
  EXPECT_EQ(Committed("SELECT COUNT(*) FROM t_voucherbalance WHERE FPeriod=2").toInt(), 0);
}

// While another workstation holds the month (a posting run or a closing under way), a save and a
// check give up after their lock wait with a message that says so, and write nothing.
TEST_F(VoucherPeriod, SaveAndCheckGiveUpWhileAnotherWorkstationHoldsTheMonth) {
  const int id = StoreVoucher(QDate(2026, 1, 5), 1, {{Stationery, "5.00", ""}, {Income, "", "5.00"}});
  auto* form = OpenEntry(id);
  SetLockWait(*DM()->UniConnection1, 1);
  TqvDialogScript dialogs;
  {
    TqvTransaction held(*SecondWorkstation()->UniConnection1);
    ASSERT_TRUE(AtSecond([] { return LockPostPeriod(*qvDMBase->UniConnection1).Locked(); }));
    EXPECT_FALSE(form->Check());
    Lines()->SetValue(0, QStringLiteral("R_FDebitAmount"), QVariant::fromValue(TqvDecimal(6)));
    Lines()->SetValue(1, QStringLiteral("R_FCreditAmount"), QVariant::fromValue(TqvDecimal(6)));
    form->FSave = true;
    EXPECT_FALSE(form->Save());
    held.rollback();
  }
  EXPECT_EQ(dialogs.Texts(), QStringList({kBusy, kBusy}));
  EXPECT_EQ(Committed(QStringLiteral("SELECT CONCAT(IFNULL(FIsChecked,0),' ',FDebitAmount) FROM t_VoucherForm WHERE FID=%1").arg(id))
                .toString(),
            "0 0.000000");
  EXPECT_TRUE(form->Save()) << dialogs.LastText().toStdString();
  EXPECT_TRUE(form->Check()) << dialogs.LastText().toStdString();
}

// The accounts and cash-flow items a save's lines name are locked inside its transaction: one that
// another workstation deleted after the window loaded it refuses the save, and while the save is
// writing, a delete of one of them waits for it (here: gives up after its short lock wait).
TEST_F(VoucherPeriod, ASaveKeepsTheAccountsItsLinesNameFromADeleteMeanwhile) {
  const auto addPostage = [] {
    SqlExec("INSERT INTO t_voucheraccount (FID,FNo,FName,FFullName,FLevel,FParentID,FRootID,FDetail,FGroupID,FDC,FDetailID)"
            " VALUES (907,'5602.01.02','邮费','管理费用_办公费_邮费',3,902,901,1,5,1,0)");
  };
  const auto deletePostage = [] {
    return AtSecond([] {
      TqvQuery q(qvDMBase->UniConnection1);
      return ExecQuery(&q, QStringLiteral("DELETE FROM t_voucheraccount WHERE FID=907"));
    });
  };
  addPostage();
  auto* form = OpenEntry<TSteppedEntry>();
  TypeLine(0, QStringLiteral("5602.01.02"), "12.00");
  TypeLine(1, QStringLiteral("6099"), "", "12.00");
  form->beforeTransaction = [&] { EXPECT_TRUE(deletePostage()); };
  TqvDialogScript dialogs;
  EXPECT_FALSE(form->Save());
  EXPECT_EQ(dialogs.Texts(), QStringList{"凭证中的会计科目已被其他用户删除,不能进行保存"});
  EXPECT_EQ(Committed("SELECT COUNT(*) FROM t_VoucherForm").toInt(), 0);
  EXPECT_EQ(Committed("SELECT COUNT(*) FROM t_VoucherList").toInt(), 0);

  addPostage();
  bool deleted = true;
  form->insideTransaction = [&] {
    SetLockWait(*SecondWorkstation()->UniConnection1, 1);
    deleted = deletePostage();
  };
  dialogs.Clear();
  EXPECT_TRUE(form->Save()) << dialogs.Texts().join('|').toStdString();
  EXPECT_FALSE(deleted);
  EXPECT_EQ(Committed("SELECT COUNT(*) FROM t_VoucherList L JOIN t_voucheraccount A ON A.FID=L.FAccountID WHERE A.FNo='5602.01.02'")
                .toInt(),
            1);
  SqlExec("DELETE FROM t_VoucherList");
  SqlExec("DELETE FROM t_voucheraccount WHERE FID=907");
}
