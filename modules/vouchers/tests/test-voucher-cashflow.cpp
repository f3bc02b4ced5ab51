// Cash-flow assignment: the window in entry mode (the entry's work copy, stored with the voucher)
// and in list mode (stored at once in one transaction), its validation, read-only for a checked
// voucher, and the entry's check before saving.
#include "qvFBaseForm_CashFlow.h"
#include "qvMessageDlg.h"
#include "qvVoucherFixture.h"
#include "qvWindowDriver.h"
#include "values/qvVariantHelpers.h"
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QKeyEvent>
#include <QTableView>
#include <QTest>

#include <functional>

namespace {
// Item cells hold the text "number - name", so these strings serve both as input and as expected
// cell or list text. In the stored rows they come back as ids: kCashItem is 101, kCashItem2 is 104
// and kSubItem is 125.
const QString kCashItem = QStringLiteral("01.01.01 - 销售商品、提供劳务收到的现金");
const QString kCashItem2 = QStringLiteral("01.02.01 - 购买商品、接受劳务支付的现金");
const QString kSubItem = QStringLiteral("05.01.01 - 净利润");

// Writes one part of the split straight into the list's data, without going through the cell
// editors. Rows count from 0 and missing ones are appended first. A call on an existing row
// overwrites all four cells, so leaving out sub also clears an earlier sub item.
void SetPart(TFBaseForm_CashFlow* w, int row, const QString& counterpart, const QString& item, const char* amount,
             const QString& sub = QString()) {
  TqvGridDataController* list = w->GTVList->DataController();
  while (list->RecordCount() <= row) list->AppendRecord();
  list->SetValue(row, QStringLiteral("RL_FAccountName"), counterpart);
  list->SetValue(row, QStringLiteral("RL_FCashItemName"), item);
  list->SetValue(row, QStringLiteral("RL_FSubCashItemName"), sub);
  list->SetValue(row, QStringLiteral("RL_FAmount"), QVariant::fromValue(TqvDecimal::fromString(QLatin1String(amount))));
}
}  // namespace

class VoucherCashFlow : public TqvVoucherSuite {
protected:
  // Cash received 500: income 300 and the customer account 200.
  TFBaseForm_VoucherBillBase_BillNo_Voucher* CashVoucher() {
    auto* form = OpenEntry();
    TypeLine(0, QStringLiteral("1001"), "500");
    // The amount stands in the last argument, after an empty one, to land on the side opposite the
    // cash: 500 = 300 + 200.
    TypeLine(1, QStringLiteral("6099"), "", "300");
    TypeLine(2, QStringLiteral("5602.01.01"), "", "200");
    return form;
  }
  // Flattens the table into one string, each row as FSID:cash account:counterpart:item:sub
  // item:amount. There is no filter by voucher, so rows of a second voucher would show up too. An
  // empty table gives an empty string, a row with a NULL in any of these columns drops out, and
  // ROUND hides the cents.
  QString Stored() const {
    return SqlValue(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(FSID,':',FFormAccountID,':',FListAccountID,':',FCashItemID,':',"
                                   "FSubCashItemID,':',ROUND(FAmount)) ORDER BY FFormAccountID, FSID) FROM t_vouchercashflowbal"))
        .toString();
  }
};

TEST_F(VoucherCashFlow, SplitIsStoredWithTheVoucher) {
  auto* form = CashVoucher();
  TqvDialogScript dialogs;
  // The callback has to be registered before act_Cash is triggered, because it runs while that
  // call shows the window. An ASSERT that fails inside it leaves the lambda only; the test body
  // goes on.
  WhenShown<TFBaseForm_CashFlow>([&](TFBaseForm_CashFlow* w) {
    ASSERT_EQ(w->GTVForm->DataController()->RecordCount(), 1);
    EXPECT_EQ(TqvDecimal::fromVariant(w->GTVForm->DataController()->Value(0, QStringLiteral("RF_FAmount"))), TqvDecimal(500));
    SetPart(w, 0, QStringLiteral("6099 - 其他收入"), kCashItem, "300", kSubItem);
    // 300 + 100 = 400 against the 500 of the cash line, so OK must be refused.
    SetPart(w, 1, QStringLiteral("5602.01.01 - 文具"), kCashItem2, "100");
    EXPECT_FALSE(w->btnOKClick());
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("现金流量科目金额不等于对方科目金额"));
    SetPart(w, 1, QStringLiteral("5602.01.01 - 文具"), kCashItem2, "200");
    // The sum is now right (300 + 200 + 0 = 500), so only the unknown item can cause the refusal.
    // The message counts rows from 1: index 2 is row 3.
    SetPart(w, 2, QStringLiteral("6099 - 其他收入"), QStringLiteral("99 - 不存在"), "0");
    EXPECT_FALSE(w->btnOKClick());
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("第3行 主表项目不存在,请重新输入"));
    w->GTVList->DataController()->DeleteRecord(2);
    EXPECT_TRUE(w->btnOKClick());
  });
  form->act_Cash->trigger();
  EXPECT_TRUE(form->FSave);
  ASSERT_TRUE(form->Save()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  const QString id = QString::number(form->FBillID);
  // Both parts belong to cash account 1: 300 against 906 with sub item 125, and 200 against 903,
  // where the missing sub item is stored as 0.
  EXPECT_EQ(Stored(), QStringLiteral("0:1:906:101:125:300,1:1:903:104:0:200"));
  // With the filter on one id the distinct count can only be 0 or 1; 1 shows that the rows carry
  // the id the voucher got on saving.
  EXPECT_EQ(SqlCount(QStringLiteral("SELECT COUNT(DISTINCT FVoucherID) FROM t_vouchercashflowbal WHERE FVoucherID=") + id), 1);

  // Reopened, the assignment is loaded again and saved unchanged.
  form->ForceLoadData(form->FBillID);
  // Saving again must replace the rows: parts added a second time would lengthen the string.
  ASSERT_TRUE(form->Save()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Stored(), QStringLiteral("0:1:906:101:125:300,1:1:903:104:0:200"));
}

TEST_F(VoucherCashFlow, MismatchOpensTheWindowAndCancelEndsTheSave) {
  auto* form = CashVoucher();
  // Puts a part of 400 directly into the work copy, under voucher id 0 as the voucher is still
  // unsaved. It differs from the cash line's 500, which the save has to notice.
  SqlExec("INSERT INTO tmp_CashFlowList_Bill (FID,FSID,FVoucherID,FFormAccountID,FListAccountID,FCashItemID,FSubCashItemID,Famount)"
          " VALUES (0,0,0,1,906,101,0,400)");
  TqvDialogScript dialogs;
  bool opened = false;
  // Here it is Save itself that opens the window, after the message about the difference.
  WhenShown<TFBaseForm_CashFlow>([&](TFBaseForm_CashFlow* w) {
    opened = true;
    w->btnCancel->click();
  });
  EXPECT_FALSE(form->Save());
  EXPECT_TRUE(opened);
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("凭证金额与现金流量金额不一致,请重新指定现金流量金额")});
  EXPECT_EQ(SqlCount(QStringLiteral("SELECT COUNT(*) FROM t_VoucherForm")), 0);
}

// With items not required, a voucher that moves cash without any assignment asks, naming the cash
// lines: No goes back to the voucher unsaved, Yes saves it without assignments.
TEST_F(VoucherCashFlow, BankVoucherWithoutAssignmentAsksWhenTheSwitchIsOff) {
  auto* form = OpenEntry();
  TypeLine(0, QStringLiteral("1002"), "80");
  TypeLine(1, QStringLiteral("5602.01.01"), "", "80");
  // The account name is read from the grid, so the expected question follows whatever name the
  // line shows.
  const QString question = QStringLiteral("以下现金类科目的分录没有指定现金流量项目，现金流量表中将不含这些金额：\n第 1 行 ") +
                           VarToTrimStr(form->GTVList->DataController()->Value(0, QStringLiteral("R_FAccountName"))) +
                           QStringLiteral("\n是否仍然保存？");
  TqvDialogScript dialogs;
  dialogs.Answer(mrNo);
  EXPECT_FALSE(form->Save());
  EXPECT_EQ(dialogs.Texts(), QStringList{question});
  EXPECT_EQ(SqlCount(QStringLiteral("SELECT COUNT(*) FROM t_VoucherForm")), 0);
  // Forgets the first question, so that the list compared below holds only what the second save
  // asks.
  dialogs.Clear();
  dialogs.Answer(mrYes);
  EXPECT_TRUE(form->Save());
  EXPECT_EQ(dialogs.Texts(), QStringList{question});
  EXPECT_EQ(SqlCount(QStringLiteral("SELECT COUNT(*) FROM t_VoucherForm")), 1);
  EXPECT_EQ(SqlCount(QStringLiteral("SELECT COUNT(*) FROM t_vouchercashflowbal")), 0);
}

// The counterpart cell opens its list as the item cells open their editors: by a double click, F2
// or a typed key.
TEST_F(VoucherCashFlow, TheCounterpartCellOpensItsListLikeTheOtherPickers) {
  auto* form = CashVoucher();
  QStringList opened;
  WhenShown<TFBaseForm_CashFlow>([&](TFBaseForm_CashFlow* w) {
    QComboBox* box = nullptr;
    // Keeps the editor the grid has just created. The cast gives null for an editor that is not a
    // combo box, which the check below counts as not opened.
    QObject::connect(w->GTVList, &TqvGridView::InitEdit, w, [&](TqvGridColumn*, QWidget* editor) {
      box = qobject_cast<QComboBox*>(editor);
    });
    QTableView* table = w->GTVList->Table();
    TqvGridColumn* counterpart = w->GTVList->ColumnByName(QStringLiteral("RL_FAccountName"));
    const std::pair<const char*, std::function<void(const QModelIndex&)>> ways[] = {
        {"double click", [&](const QModelIndex& at) {  // as the window system delivers it
           const QPoint centre = table->visualRect(at).center();
           QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre);
           QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, centre);
           // The list is examined after this last release, so one that opens on the double click
           // and closes again on the release would not count.
           QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, centre);
         }},
        {"F2", [&](const QModelIndex&) { QTest::keyClick(table, Qt::Key_F2); }},
        {"typed key", [&](const QModelIndex&) { QTest::keyClick(table, Qt::Key_A); }},
    };
    for (const auto& [way, open] : ways) {
      w->GTVList->HideEditor();
      // Without the reset, a box left from the previous way could pass for one opened by this way.
      box = nullptr;
      w->GTVList->SetFocusedCell(0, counterpart);
      table->setFocus();
      open(table->currentIndex());
      // Lets queued events run, so a list that opens only after the key or mouse event has
      // returned is seen as well.
      QApplication::processEvents();
      if (box && box->view()->isVisible()) {
        // The expected count of 2 matches the voucher's two lines other than cash, 6099 and
        // 5602.01.01.
        opened << QString::fromLatin1(way) + QStringLiteral(": ") + QString::number(box->count());
        box->hidePopup();
      }
    }
    w->reject();
  });
  form->act_Cash->trigger();
  EXPECT_EQ(opened, (QStringList{"double click: 2", "F2: 2", "typed key: 2"}));
}

TEST_F(VoucherCashFlow, BankAccountsAreComparedLikeCash) {
  auto* form = OpenEntry();
  TypeLine(0, QStringLiteral("1002"), "80");
  TypeLine(1, QStringLiteral("5602.01.01"), "", "80");
  // The work copy holds 50 for the bank line's 80, so the save must object just as it does for a
  // cash account.
  SqlExec("INSERT INTO tmp_CashFlowList_Bill (FID,FSID,FVoucherID,FFormAccountID,FListAccountID,FCashItemID,FSubCashItemID,Famount)"
          " VALUES (0,0,0,2,903,101,0,50)");
  TqvDialogScript dialogs;
  WhenShown<TFBaseForm_CashFlow>([](TFBaseForm_CashFlow* w) { w->btnCancel->click(); });
  EXPECT_FALSE(form->Save());
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("凭证金额与现金流量金额不一致,请重新指定现金流量金额")});
}

TEST_F(VoucherCashFlow, CheckedVoucherShowsTheAssignmentReadOnly) {
  const int id = StoreVoucher({2026, 1, 5}, 1, {{fixture::Cash, "500", ""}, {fixture::Income, "", "500"}}, 1);
  SqlExec("INSERT INTO t_vouchercashflowbal (FSID,FVoucherID,FFormAccountID,FListAccountID,FCashItemID,FSubCashItemID,FAmount)"
          " VALUES (0,:id,1,906,101,0,500)",
          {{QStringLiteral("id"), id}});
  auto* form = OpenEntry(id);
  // The read-only checks below mean something only if the voucher really opened as a checked one.
  ASSERT_EQ(form->FBillStatusID, 3);
  bool readOnly = false;
  int parts = 0;
  WhenShown<TFBaseForm_CashFlow>([&](TFBaseForm_CashFlow* w) {
    readOnly = !w->btnOK->isEnabled() && !w->btnDel->isEnabled() && !w->GTVList->Editing();
    // The list holds one empty row after the stored parts, so 2 records mean 1 part.
    parts = w->GTVList->DataController()->RecordCount() - 1;
    // The stored item's name shows whole.
    EXPECT_EQ(w->GTVList->DataController()->Value(0, QStringLiteral("RL_FCashItemName")).toString(), kCashItem);
    const int item = w->GTVList->ColumnByName(QStringLiteral("RL_FCashItemName"))->Index();
    EXPECT_GE(w->GTVList->Header()->sectionSize(item), w->GTVList->Table()->fontMetrics().horizontalAdvance(kCashItem));
    // Called directly, past the disabled button, OK must still refuse.
    EXPECT_FALSE(w->btnOKClick());
  });
  EXPECT_FALSE(form->EditCashFlow());
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(parts, 1);
}

TEST_F(VoucherCashFlow, ListModeStoresInOneTransaction) {
  const int id = StoreVoucher({2026, 1, 5}, 1, {{fixture::Cash, "500", ""}, {fixture::Income, "", "500"}});
  SqlExec("INSERT INTO t_vouchercashflowbal (FSID,FVoucherID,FFormAccountID,FListAccountID,FCashItemID,FSubCashItemID,FAmount)"
          " VALUES (0,:id,1,906,101,0,500)",
          {{QStringLiteral("id"), id}});
  // Replaces the stored part with two and returns what OK returned. The amount goes with a fixed
  // 100, so "400" balances the voucher's 500. EditStoredAssignment must report the same result as
  // the button.
  auto run = [&](const char* amount) {
    bool saved = false;
    WhenShown<TFBaseForm_CashFlow>([&](TFBaseForm_CashFlow* shown) {
      ASSERT_EQ(shown->GTVForm->DataController()->RecordCount(), 1);
      SetPart(shown, 0, QStringLiteral("6099 - 其他收入"), kCashItem2, amount);
      SetPart(shown, 1, QStringLiteral("6099 - 其他收入"), kCashItem, "100");
      saved = shown->btnOKClick();
    });
    EXPECT_EQ(TFBaseForm_CashFlow::EditStoredAssignment(nullptr, id, false), saved);
    return saved;
  };
  // The trigger fails only the second part (item 101, FSID 1), not the first (item 104, FSID 0).
  // The failure thus strikes partway through the storing, and only a rollback of the whole can
  // leave the old row of 500 as it was.
  SqlExec("CREATE TRIGGER qv_fail_cash BEFORE INSERT ON t_vouchercashflowbal FOR EACH ROW "
          "BEGIN IF NEW.FCashItemID=101 AND NEW.FSID=1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='forced'; END IF; END");
  TqvDialogScript dialogs;
  EXPECT_FALSE(run("400"));
  SqlExec("DROP TRIGGER qv_fail_cash");
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("保存现金流量数据失败")});
  EXPECT_EQ(Stored(), QStringLiteral("0:1:906:101:0:500"));
  // The same input succeeds once the trigger is gone, and the two new parts take the place of the
  // old row.
  EXPECT_TRUE(run("400"));
  EXPECT_EQ(Stored(), QStringLiteral("0:1:906:104:0:400,1:1:906:101:0:100"));
}

TEST_F(VoucherCashFlow, LeavingAnUnbalancedCashAccountGoesBackToIt) {
  auto* form = OpenEntry();
  TypeLine(0, QStringLiteral("1001"), "500");
  TypeLine(1, QStringLiteral("1002"), "", "200");
  TypeLine(2, QStringLiteral("6099"), "", "300");
  TqvDialogScript dialogs;
  // Starts at -1, so a window that never appeared cannot be mistaken for a focus that went back to
  // row 0.
  int focusedAfterLeaving = -1;
  WhenShown<TFBaseForm_CashFlow>([&](TFBaseForm_CashFlow* w) {
    ASSERT_EQ(w->GTVForm->DataController()->RecordCount(), 2);
    SetPart(w, 0, QStringLiteral("6099 - 其他收入"), kCashItem, "100");
    // Only 100 of the first account's 500 is assigned, so this move must be turned back, with one
    // message.
    w->GTVForm->SetFocusedRecordIndex(1);
    focusedAfterLeaving = w->GTVForm->FocusedRecordIndex();
    // Balanced, the move goes through and the second account shows its own (empty) parts.
    SetPart(w, 0, QStringLiteral("6099 - 其他收入"), kCashItem, "500");
    w->GTVForm->SetFocusedRecordIndex(1);
    EXPECT_EQ(w->GTVForm->FocusedRecordIndex(), 1);
    // The one record is the empty row for input; the part of 500 stays with the first account.
    EXPECT_EQ(w->GTVList->DataController()->RecordCount(), 1);
  });
  form->act_Cash->trigger();
  EXPECT_EQ(focusedAfterLeaving, 0);
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("现金流量科目金额不等于对方科目金额")});
  EXPECT_EQ(SqlCount(QStringLiteral("SELECT COUNT(*) FROM tmp_CashFlowList_Bill")), 0) << "cancelled";
}

// Typing into a main-item box narrows its list by input code, number and name, keeping what is
// typed; the next edit starts from the whole list again.
TEST_F(VoucherCashFlow, ItemBoxesNarrowWhileTyping) {
  auto* form = CashVoucher();
  QList<QStringList> lists;
  QString typed;
  WhenShown<TFBaseForm_CashFlow>([&](TFBaseForm_CashFlow* w) {
    QComboBox* box = nullptr;
    QObject::connect(w->GTVList, &TqvGridView::InitEdit, w, [&](TqvGridColumn*, QWidget* editor) {
      box = qobject_cast<QComboBox*>(editor);
    });
    const auto items = [&box] {
      QStringList out;
      for (int i = 0; box && i < box->count(); ++i) out << box->itemText(i);
      return out;
    };
    w->GTVList->SetFocusedCell(0, w->GTVList->ColumnByName(QStringLiteral("RL_FCashItemName")));
    w->GTVList->ShowEditor();
    ASSERT_TRUE(box);
    lists << items();
    // The first text occurs in item names. The second is in neither the number nor the name of the
    // item it finds, so only the input code can match.
    for (const char* text : {"劳务", "sdds"}) {
      box->lineEdit()->clear();
      for (const QChar c : QString::fromUtf8(text)) {  // typed key by key, as a user would
        // The line edit inserts the event's text, so Chinese characters need no key code.
        // sendEvent delivers at once, and the list can be read right after the last character.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box->lineEdit(), &key);
      }
      lists << items();
    }
    typed = box->currentText();
    // Reopening creates the editor anew, and InitEdit points box at it before the list is read
    // again.
    w->GTVList->HideEditor();
    w->GTVList->ShowEditor();
    lists << items();
    w->reject();
  });
  form->act_Cash->trigger();
  // The whole list, the two narrowed ones and the whole list again; the checks below index all
  // four.
  ASSERT_EQ(lists.size(), 4);
  EXPECT_GT(lists[0].size(), 10);
  EXPECT_TRUE(lists[0].contains(kCashItem));
  // Sub items are not offered among the main items.
  EXPECT_FALSE(lists[0].contains(kSubItem));
  EXPECT_EQ(lists[1], (QStringList{kCashItem, kCashItem2}));
  EXPECT_EQ(lists[2], QStringList{"01.01.02 - 收到的税费返还"});
  EXPECT_EQ(typed, "sdds");
  EXPECT_EQ(lists[3], lists[0]);
}
