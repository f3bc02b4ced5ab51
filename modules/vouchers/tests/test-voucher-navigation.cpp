// Stepping through the stored vouchers in year, month and number order, the modes they open in,
// the question about unsaved changes, and the jump dialog.
#include "qvFVoucher_Goto.h"
#include "qvMessageDlg.h"
#include "qvVoucherFixture.h"
#include "qvWindowDriver.h"
#include <functional>

namespace {
// An entry window whose next reached voucher another workstation deletes (and commits) right
// before the window loads it.
class TDeletedMeanwhile : public TFBaseForm_VoucherBillBase_BillNo_Voucher {
public:
  using TFBaseForm_VoucherBillBase_BillNo_Voucher::TFBaseForm_VoucherBillBase_BillNo_Voucher;
  // Ids waiting to be deleted. Each is used up by its first hit, so a voucher is deleted once even
  // if its mode is asked for again.
  QList<int> deleteOnReach;
  // Must be set before an id is listed in deleteOnReach, because calling an empty std::function
  // throws.
  std::function<void(int id)> deleteElsewhere;

protected:
  // The delete has to come before the base call: FBillID already names the reached voucher, and
  // the base then looks for a row that is gone.
  int StoredBillMode() override {
    if (deleteOnReach.removeOne(FBillID)) deleteElsewhere(FBillID);
    return TFBaseForm_VoucherBillBase_BillNo_Voucher::StoredBillMode();
  }
};
}  // namespace

class VoucherNavigation : public TqvVoucherSuite {
protected:
  // Both sides come to 5, so the voucher balances.
  static QList<TqvVoucherLineSeed> TwoLines() { return {{fixture::Stationery, "5", ""}, {fixture::Cash, "", "5"}}; }
  bool Enabled(QAction* a) const { return a->isEnabled(); }
};

// December 2011 has number 7 and January 2012 has 1 and 2, so ordering by number alone would put
// December last instead of first.
TEST_F(VoucherNavigation, StepsByYearMonthAndNumber) {
  const int december = StoreVoucher({2011, 12, 20}, 7, TwoLines());
  const int january = StoreVoucher({2012, 1, 3}, 1, TwoLines());
  const int january2 = StoreVoucher({2012, 1, 9}, 2, TwoLines());
  auto* form = OpenEntry(december);
  form->act_Next->trigger();
  EXPECT_EQ(form->FBillID, january);
  EXPECT_TRUE(Enabled(form->act_Next) && Enabled(form->act_Last) && Enabled(form->act_First));
  form->act_Next->trigger();
  EXPECT_EQ(form->FBillID, january2);
  EXPECT_FALSE(Enabled(form->act_Next));
  EXPECT_FALSE(Enabled(form->act_Last));
  // 下一 on the last loads nothing.
  form->act_Next->trigger();
  EXPECT_EQ(form->FBillID, january2);
  EXPECT_FALSE(Enabled(form->act_Next));
  form->act_First->trigger();
  EXPECT_EQ(form->FBillID, december);
  EXPECT_FALSE(Enabled(form->act_First) || Enabled(form->act_Prior));
  EXPECT_TRUE(Enabled(form->act_Next) && Enabled(form->act_Last));
  form->act_Last->trigger();
  EXPECT_EQ(form->FBillID, january2);
  form->act_Prior->trigger();
  EXPECT_EQ(form->FBillID, january);
  // The number box is compared as well as the id, which shows that the header was loaded along
  // with FBillID.
  EXPECT_EQ(form->edt_FNumber->Text(), QStringLiteral("1"));
}

TEST_F(VoucherNavigation, CheckedAndGeneratedVouchersOpenReadOnly) {
  struct Case {
    int checked;
    int fromBillType;
    int mode;
  };
  // Mode 2 is the editable one and 3 the read-only one. Either checked = 1 or a nonzero source
  // bill type (3001, 99) is enough for 3.
  const Case cases[] = {{0, 0, 2}, {1, 0, 3}, {0, 3001, 3}, {0, 99, 3}};
  const int start = StoreVoucher({2026, 1, 1}, 1, TwoLines());
  int number = 2;
  QList<int> ids;
  // All four share a date and take numbers 2 to 5, so the i-th step forward from number 1 lands on
  // ids[i].
  for (const Case& c : cases) ids << StoreVoucher({2026, 1, 2}, number++, TwoLines(), c.checked, 0, c.fromBillType);
  auto* form = OpenEntry(start);
  for (int i = 0; i < 4; ++i) {
    form->act_Next->trigger();
    ASSERT_EQ(form->FBillID, ids[i]);
    EXPECT_EQ(form->FBillStatusID, cases[i].mode) << i;
    EXPECT_EQ(form->GTVList->Editing(), cases[i].mode == 2) << i;
  }
}

TEST_F(VoucherNavigation, UnsavedChangesAreAskedAbout) {
  const int first = StoreVoucher({2026, 1, 1}, 1, TwoLines());
  const int second = StoreVoucher({2026, 1, 2}, 2, TwoLines());
  auto* form = OpenEntry(second);
  auto* model = form->GTVList->Table()->model();
  ASSERT_TRUE(model->setData(model->index(0, Column("R_FNoteName")->Index()), QStringLiteral("改过"), Qt::EditRole));
  // Without this flag the step would ask nothing, and the scripted answer would go unused.
  ASSERT_TRUE(form->FSave);
  TqvDialogScript dialogs;
  dialogs.Answer(mrNo);
  form->act_First->trigger();
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("数据未保存,确认不保存数据吗?")});
  // With No as the default, pressing Enter keeps the unsaved edit.
  EXPECT_EQ(dialogs.Shown().first().defaultButton, mbNo);
  EXPECT_EQ(form->FBillID, second);
  EXPECT_EQ(Cell(0, "R_FNoteName").toString(), QStringLiteral("改过"));
  dialogs.Answer(mrYes);
  form->act_First->trigger();
  EXPECT_EQ(form->FBillID, first);
  // Loading the other voucher clears the flag, so the next step does not ask again.
  EXPECT_FALSE(form->FSave);
}

TEST_F(VoucherNavigation, JumpFindsTheVoucherOrStays) {
  const int target = StoreVoucher({2012, 2, 10}, 14, TwoLines());
  auto* form = OpenEntry(StoreVoucher({2012, 2, 1}, 1, TwoLines()));
  TqvDialogScript dialogs;
  bool stayedOpen = false;
  // Registered before the trigger because the dialog runs inside it. Year and period are proposed
  // from the open voucher of February 2012, so only the number is typed: 15 does not exist, 14
  // does.
  WhenShown<TFVoucher_Goto>([&](TFVoucher_Goto* dialog) {
    EXPECT_EQ(int(dialog->edt_Year->Value()), 2012);
    EXPECT_EQ(int(dialog->edt_Period->Value()), 2);
    dialog->edt_FNumber->SetValue(15);
    dialog->btnAddClick();
    // Read between the two attempts, since the successful one closes the dialog.
    stayedOpen = dialog->isVisible();
    dialog->edt_FNumber->SetValue(14);
    dialog->btnAddClick();
  });
  form->act_Goto->trigger();
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("未能找到该凭证")});
  EXPECT_EQ(form->FBillID, target);
  EXPECT_EQ(form->edt_FNumber->Text(), QStringLiteral("14"));

  // 取消 leaves the window as it is.
  WhenShown<TFVoucher_Goto>([](TFVoucher_Goto* dialog) { dialog->btnCancel->click(); });
  form->act_Goto->trigger();
  EXPECT_EQ(form->FBillID, target);
}

// A voucher deleted meanwhile by another workstation is skipped for the next one, and the window
// says so; the jump to one says it is gone and leaves the window as it is.
TEST_F(VoucherNavigation, AVoucherDeletedMeanwhileIsSkippedAndSaidSo) {
  const int first = StoreVoucher({2013, 3, 1}, 1, TwoLines());
  const int second = StoreVoucher({2013, 3, 2}, 2, TwoLines());
  const int third = StoreVoucher({2013, 3, 3}, 3, TwoLines());
  const int fourth = StoreVoucher({2013, 3, 4}, 4, TwoLines());
  // Opens with deleteOnReach still empty, so loading the first voucher does not call the unset
  // deleteElsewhere.
  auto* form = OpenEntry<TDeletedMeanwhile>(first);
  // Within AtSecond, qvDMBase is the second workstation's module, so the delete goes through its
  // connection and not the window's.
  form->deleteElsewhere = [](int id) {
    AtSecond([id] {
      TqvQuery q(qvDMBase->UniConnection1);
      ASSERT_TRUE(ExecQuery(&q, QStringLiteral("DELETE FROM t_VoucherForm WHERE FID=:id"), {{QStringLiteral("id"), id}}));
    });
  };
  TqvDialogScript dialogs;
  form->deleteOnReach = {second};
  form->act_Next->trigger();
  EXPECT_EQ(form->FBillID, third);
  EXPECT_EQ(form->edt_FNumber->Text(), QStringLiteral("3"));
  // The fourth voucher still follows the third, so stepping on remains possible.
  EXPECT_TRUE(Enabled(form->act_Next));
  EXPECT_EQ(dialogs.Texts(), QStringList{"凭证已被其他工作站删除,已跳过"});

  // Nothing follows the fourth, so the window ends on the third, with one more message making two.
  form->deleteOnReach = {fourth};
  form->act_Last->trigger();
  EXPECT_EQ(form->FBillID, third);
  EXPECT_EQ(dialogs.Count(), 2);

  // Number 1 still exists when the dialog looks for it and disappears only as the window loads it,
  // so the message is about a deleted voucher and not one that could not be found.
  form->deleteOnReach = {first};
  WhenShown<TFVoucher_Goto>([](TFVoucher_Goto* dialog) {
    dialog->edt_FNumber->SetValue(1);
    dialog->btnAddClick();
  });
  form->act_Goto->trigger();
  EXPECT_EQ(form->FBillID, third);
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("凭证已被其他工作站删除"));
}
