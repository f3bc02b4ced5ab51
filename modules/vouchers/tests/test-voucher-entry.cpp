// The entry window's lines and header: blank rows, tool states, print style, shortcuts, accounts
// by typed code and by pick, the item panel, one-sided and red amounts, "=", row moves, the
// balance label and the number proposal.
#include "qvVoucherFixture.h"
#include "qvHelpPages.h"
#include "qvMessageDlg.h"
#include "qvSettings.h"
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QTimer>
#include <QUrl>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QInputMethodEvent>

class VoucherEntry : public TqvVoucherSuite {
protected:
  void Key(QObject* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &event);
  }
};

TEST_F(VoucherEntry, BlankRowsAndLoadedLines) {
  auto* form = OpenEntry();
  EXPECT_EQ(Lines()->RecordCount(), 7);
  EXPECT_EQ(form->ToolState(), 1);
  EXPECT_FALSE(form->actSave->isEnabled());
  EXPECT_FALSE(form->act_Next->isEnabled());
  TqvDialogScript dialogs;
  form->act_Add->trigger();
  EXPECT_EQ(Lines()->RecordCount(), 20);
  EXPECT_EQ(dialogs.Count(), 0);
  TearDown();

  QList<TqvVoucherLineSeed> nine;
  for (int i = 0; i < 8; ++i) nine << TqvVoucherLineSeed{fixture::Stationery, "1", ""};
  nine << TqvVoucherLineSeed{fixture::Income, "", "8"};
  const int big = StoreVoucher({2026, 1, 5}, 1, nine);
  const int small = StoreVoucher({2026, 1, 6}, 2, {{fixture::Stationery, "5", ""}, {fixture::Cash, "", "3"}, {fixture::Cash, "", "2"}});
  OpenEntry(big);
  EXPECT_EQ(Lines()->RecordCount(), 9);
  EXPECT_EQ(m_form->ToolState(), 2);
  EXPECT_EQ(m_form->edt_FNumber->Text(), QStringLiteral("1"));
  EXPECT_EQ(m_form->lbl_FPeriod->text(), QStringLiteral("2026 年 第 1 期"));
  m_form->ForceLoadData(small);
  EXPECT_EQ(Lines()->RecordCount(), 7);
  EXPECT_EQ(Cell(2, "R_FAccountName").toString(), QStringLiteral("1001 - 库存现金"));
  EXPECT_TRUE(Cell(3, "R_FAccountName").isNull());
  EXPECT_EQ(Cell(0, "R_FAccountName").toString(), QStringLiteral("5602.01.01 - 管理费用_办公费_文具"));
}

TEST_F(VoucherEntry, ToolStatesFollowTheVoucher) {
  // States 2 to 4 are reached by save, check and uncheck (the save suite); here new, changed, checked.
  auto* form = OpenEntry();
  auto expectState = [form](int state, bool save, bool check, bool uncheck, bool print, bool editable) {
    EXPECT_EQ(form->ToolState(), state);
    EXPECT_EQ(form->actSave->isEnabled(), save) << state;
    EXPECT_EQ(form->actChecked->isEnabled(), check) << state;
    EXPECT_EQ(form->actUnChecked->isEnabled(), uncheck) << state;
    EXPECT_EQ(form->actPrint->isEnabled(), print) << state;
    EXPECT_EQ(form->GTVList->Editing(), editable) << state;
  };
  expectState(1, false, false, false, false, true);
  auto* model = form->GTVList->Table()->model();
  ASSERT_TRUE(model->setData(model->index(0, Column("R_FNoteName")->Index()), QStringLiteral("摘要"), Qt::EditRole));
  expectState(5, true, false, false, false, true);
  EXPECT_TRUE(form->FSave);

  // A checked voucher opens read-only whatever was asked.
  const int id = StoreVoucher({2026, 1, 5}, 1, {{fixture::Stationery, "5", ""}, {fixture::Cash, "", "5"}}, 1);
  form->FBillStatusID = 2;
  form->ForceLoadData(id);
  expectState(3, false, false, true, true, false);
  EXPECT_EQ(form->FBillStatusID, 3);
  EXPECT_FALSE(form->FSave);
  EXPECT_TRUE(form->edt_FNumber->isReadOnly());
}

TEST_F(VoucherEntry, PrintStyleIsStoredAndMarkedOnReopen) {
  auto* form = OpenEntry();
  form->FPrintStyle2->trigger();
  EXPECT_EQ(form->FBillPrintStyle, 2);
  TearDown();
  OpenEntry();
  EXPECT_EQ(m_form->FBillPrintStyle, 2);
  EXPECT_TRUE(m_form->FPrintStyle2->isChecked());
  EXPECT_FALSE(m_form->FPrintStyle1->isChecked());
  m_form->FPrintStyle1->trigger();
}

TEST_F(VoucherEntry, ShortcutsReachTheShell) {
  auto* form = OpenEntry();
  Key(form, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(m_shell->MessagesOf(qvMsg::OpenList).size(), 1);
  EXPECT_EQ(m_shell->MessagesOf(qvMsg::OpenList).first().wParam, 3027);
  // From inside the grid as well: the form previews the key.
  form->GTVList->Table()->setFocus();
  Key(form->GTVList->Table(), Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
  EXPECT_EQ(m_shell->MessagesOf(qvMsg::OpenList).size(), 2);
  Key(form, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(m_shell->MessagesOf(qvMsg::CloseWindow).isEmpty()) << "posted, not sent";
  QApplication::processEvents();
  ASSERT_EQ(m_shell->MessagesOf(qvMsg::CloseWindow).size(), 1);
  EXPECT_EQ(m_shell->MessagesOf(qvMsg::CloseWindow).first().wParam, 3027);
}

TEST_F(VoucherEntry, AccountByTypedCode) {
  OpenEntry();
  TqvDialogScript dialogs;
  Focus(0, "R_FAccountName");
  Lines()->SetValue(0, QStringLiteral("R_FAccountName"), QStringLiteral("1001"));
  Focus(0, "R_FDebitAmount");  // leaving the cell resolves it
  EXPECT_EQ(Cell(0, "R_FAccountName").toString(), QStringLiteral("1001 - 库存现金"));
  EXPECT_EQ(Cell(0, "R_FAccountID").toInt(), fixture::Cash);
  EXPECT_EQ(dialogs.Count(), 0);

  Focus(1, "R_FAccountName");
  EXPECT_EQ(m_form->GTVList->FocusedRecordIndex(), 0) << "the line above has no amount yet";
  Lines()->SetValue(0, QStringLiteral("R_FDebitAmount"), QVariant::fromValue(TqvDecimal(10)));
  Focus(1, "R_FAccountName");
  Lines()->SetValue(1, QStringLiteral("R_FAccountName"), QStringLiteral("9999"));
  Focus(1, "R_FCreditAmount");
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("科目不存在,请重新输入")});
  EXPECT_EQ(m_form->GTVList->FocusedColumn(), Column("R_FAccountName"));
  EXPECT_EQ(m_form->GTVList->FocusedRecordIndex(), 1);
  EXPECT_TRUE(Cell(1, "R_FAccountID").isNull());
}

TEST_F(VoucherEntry, PickedAccountWithItemsShowsThePanel) {
  auto* form = OpenEntry();
  qApp->setProperty("calvettaPick", QStringList{QString::number(fixture::CustomerDept), QStringLiteral("1239"), QStringLiteral("往来款")});
  Focus(0, "R_FAccountName");
  form->PickAccountToRow(0);
  EXPECT_EQ(qApp->property("calvettaAsked").toInt(), 2030);
  EXPECT_EQ(Cell(0, "R_FAccountID").toInt(), fixture::CustomerDept);
  EXPECT_TRUE(form->FSave);
  EXPECT_TRUE(form->pnl_DetailItem->isVisible());
  EXPECT_TRUE(form->edt_FCustomerName->isVisible());
  EXPECT_TRUE(form->edt_FDeptName->isVisible());
  EXPECT_FALSE(form->edt_FSupplierName->isVisible());
  EXPECT_FALSE(form->edt_FEmployeeName->isVisible());

  // A typed customer code fills the line; an unknown department code is refused and cleared.
  TqvDialogScript dialogs;
  form->edt_FCustomerName->setText(QStringLiteral("C01"));
  emit form->edt_FCustomerName->Exited();
  form->edt_FDeptName->setText(QStringLiteral("D99"));
  emit form->edt_FDeptName->Exited();
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("核算项目编码不存在,请重新输入")});
  EXPECT_EQ(Cell(0, "R_FCustomerID").toInt(), fixture::Customer);
  EXPECT_TRUE(Cell(0, "R_FDeptID").isNull());
  EXPECT_EQ(Cell(0, "R_FAccountName").toString(), QStringLiteral("1239 - 往来款/C01 - 客户甲"));

  // Typed as a user types it: the code, Enter (the focus goes on to the department), then the
  // customer box left for good. The customer stays; nothing is refused.
  dialogs.Clear();
  form->edt_FCustomerName->setFocus();
  form->edt_FCustomerName->clear();
  for (const QChar ch : QStringLiteral("C01")) Key(form->edt_FCustomerName, 0, Qt::NoModifier, QString(ch));
  ASSERT_EQ(form->edt_FCustomerName->text(), QStringLiteral("C01"));
  Key(form->edt_FCustomerName, Qt::Key_Return);
  emit form->edt_FCustomerName->Exited();
  EXPECT_EQ(dialogs.Texts(), QStringList());
  EXPECT_EQ(Cell(0, "R_FCustomerID").toInt(), fixture::Customer);
  EXPECT_EQ(form->edt_FCustomerName->text(), QStringLiteral("客户甲"));

  // F7 in the account cell picks as well; a cancelled pick changes nothing.
  qApp->setProperty("calvettaPick", QStringList{QString::number(fixture::Cash), QStringLiteral("1001"), QStringLiteral("库存现金")});
  Focus(1, "R_FAccountName");
  Focus(0, "R_FAccountName");
  Key(form->GTVList->Table(), Qt::Key_F7);
  EXPECT_EQ(Cell(0, "R_FAccountID").toInt(), fixture::Cash);
  EXPECT_FALSE(form->pnl_DetailItem->isVisible());
  qApp->setProperty("calvettaPick", QStringList{QString::number(fixture::CustomerDept), QStringLiteral("1239"), QStringLiteral("往来款")});
  form->PickAccountToRow(0);
  qApp->setProperty("calvettaPick", QVariant());
  form->PickAccountToRow(0);
  EXPECT_EQ(Cell(0, "R_FAccountID").toInt(), fixture::CustomerDept);
  qApp->setProperty("calvettaPick", QStringList{QStringLiteral("3"), QStringLiteral("003"), QStringLiteral("提现")});
  form->PickNoteToRow(0);
  EXPECT_EQ(qApp->property("calvettaAsked").toInt(), 2034);
  EXPECT_EQ(Cell(0, "R_FNoteName").toString(), QStringLiteral("提现"));
}

TEST_F(VoucherEntry, AmountsRedAndBalancing) {
  auto* form = OpenEntry();
  auto* model = form->GTVList->Table()->model();
  const int debit = Column("R_FDebitAmount")->Index();
  TypeLine(0, QStringLiteral("5602.01.01"), "");
  ASSERT_TRUE(model->setData(model->index(0, debit), QStringLiteral("-50"), Qt::EditRole));
  EXPECT_EQ(TqvDecimal::fromVariant(Cell(0, "R_FDebitAmount")), TqvDecimal(50));
  EXPECT_EQ(form->DebitTotal(), TqvDecimal(50));
  Focus(0, "R_FDebitAmount");
  Key(form->GTVList->Table(), Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-"));
  EXPECT_TRUE(form->LineIsRed(0));
  EXPECT_EQ(form->DebitTotal(), TqvDecimal(-50));
  EXPECT_EQ(form->lbl_DebitTotal->text(), QStringLiteral("-50.00"));
  EXPECT_EQ(form->GTVList->CellColours(0, Column("R_FDebitAmount")).Foreground, QColor(Qt::red));
  Key(form->GTVList->Table(), Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-"));
  EXPECT_FALSE(form->LineIsRed(0));

  // Debits 100 and 30: "=" in the third line's credit gives 130.
  Lines()->SetValue(0, QStringLiteral("R_FDebitAmount"), QVariant::fromValue(TqvDecimal(100)));
  TypeLine(1, QStringLiteral("5602.01.01"), "30");
  TypeLine(2, QStringLiteral("6099"), "");
  Focus(2, "R_FCreditAmount");
  Key(form->GTVList->Table(), Qt::Key_Equal, Qt::NoModifier, QStringLiteral("="));
  EXPECT_EQ(TqvDecimal::fromVariant(Cell(2, "R_FCreditAmount")), TqvDecimal(130));
  // With the 30 red and 20 instead: 80.
  Lines()->SetValue(1, QStringLiteral("R_FDebitAmount"), QVariant::fromValue(TqvDecimal(20)));
  Lines()->SetValue(1, QStringLiteral("R_FNegative"), true);
  Lines()->SetValue(2, QStringLiteral("R_FCreditAmount"), QVariant());
  form->FillBalancingAmount(2, -1);
  EXPECT_EQ(TqvDecimal::fromVariant(Cell(2, "R_FCreditAmount")), TqvDecimal(80));
  EXPECT_EQ(form->CreditTotal(), form->DebitTotal());
  // A line with a debit amount keeps its credit side read-only.
  Focus(1, "R_FDebitAmount");
  EXPECT_FALSE(Column("R_FCreditAmount")->Editable());
  EXPECT_TRUE(Column("R_FDebitAmount")->Editable());
}

TEST_F(VoucherEntry, RowMovesNeedTheLineAboveComplete) {
  auto* form = OpenEntry();
  TqvDialogScript dialogs;
  TypeLine(0, QStringLiteral("2299"), "", "10");  // requires a supplier
  Focus(0, "R_FCreditAmount");
  Focus(1, "R_FNoteName");
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("供应商不能为空")});
  EXPECT_EQ(form->GTVList->FocusedRecordIndex(), 0);
  SetItem(0, "Supplier", fixture::Supplier, "S01");
  dialogs.Clear();
  Focus(1, "R_FNoteName");
  EXPECT_EQ(form->GTVList->FocusedRecordIndex(), 1);
  // Three rows below the last line: back silently.
  Focus(4, "R_FNoteName");
  EXPECT_EQ(form->GTVList->FocusedRecordIndex(), 1);
  EXPECT_EQ(dialogs.Count(), 0);
  // Reaching the last row adds a blank one.
  for (int r = 1; r < 6; ++r) TypeLine(r, QStringLiteral("5602.01.01"), "1");
  Focus(6, "R_FNoteName");
  EXPECT_EQ(form->GTVList->FocusedRecordIndex(), 6);
  EXPECT_EQ(Lines()->RecordCount(), 8);
}

TEST_F(VoucherEntry, BalanceLabel) {
  // Cash (debit-natured) and 2299 (credit-natured) both begin January at 1000 and have checked
  // lines of 200 debit and 50 credit; an unchecked voucher does not count.
  SqlExec("INSERT INTO t_VoucherBalance (FYear,FPeriod,FAccountID,FBeginAmount,FEndAmount) VALUES "
          "(2026,1,1,1000,1000),(2026,1,905,1000,1000)");
  StoreVoucher({2026, 1, 3}, 1, {{fixture::Cash, "200", ""}, {fixture::Income, "", "200"}}, 1);
  StoreVoucher({2026, 1, 4}, 2, {{fixture::Income, "50", ""}, {fixture::Cash, "", "50"}}, 1);
  StoreVoucher({2026, 1, 5}, 3, {{fixture::SupplierAcc, "200", ""}, {fixture::Stationery, "", "200"}}, 1);
  StoreVoucher({2026, 1, 6}, 4, {{fixture::Stationery, "50", ""}, {fixture::SupplierAcc, "", "50"}}, 1);
  StoreVoucher({2026, 1, 7}, 5, {{fixture::Cash, "999", ""}, {fixture::Income, "", "999"}});
  auto* form = OpenEntry();
  TypeLine(0, QStringLiteral("1001"), "1");
  TypeLine(1, QStringLiteral("2299"), "", "1");
  Focus(0, "R_FDebitAmount");
  EXPECT_EQ(form->lbl_FAccountBalance->text(), QStringLiteral("1001 余额(1150)"));
  EXPECT_EQ(form->lbl_FAccountAmount->text(), QStringLiteral("本期借方发生额(200)"));
  Focus(0, "R_FCreditAmount");
  EXPECT_EQ(form->lbl_FAccountAmount->text(), QStringLiteral("本期贷方发生额(50)"));
  Focus(1, "R_FCreditAmount");
  EXPECT_EQ(form->lbl_FAccountBalance->text(), QStringLiteral("2299 余额(850)"));
  Focus(1, "R_FNoteName");
  EXPECT_TRUE(form->lbl_FAccountBalance->text().isEmpty());

  // Posting moves the balance rows, and the label counts nothing twice.
  SqlExec("UPDATE t_VoucherForm SET FIsPost=1 WHERE FIsChecked=1");
  SqlExec("UPDATE t_VoucherBalance SET FDebitAmount=200, FCreditAmount=50, FEndAmount=1150 WHERE FAccountID=1");
  Focus(0, "R_FDebitAmount");
  EXPECT_EQ(form->lbl_FAccountBalance->text(), QStringLiteral("1001 余额(1150)"));

  // An empty or 0 direction counts as debit, as posting counts it.
  for (const char* direction : {"NULL", "0"}) {
    SqlExec(QStringLiteral("UPDATE t_VoucherAccount SET FDC=%1 WHERE FID=1").arg(QLatin1String(direction)));
    Focus(0, "R_FNoteName");
    Focus(0, "R_FDebitAmount");
    EXPECT_EQ(form->lbl_FAccountBalance->text(), QStringLiteral("1001 余额(1150)")) << direction;
  }
}

TEST_F(VoucherEntry, NewVoucherAfterARefusedSaveKeepsTheChanges) {
  auto* form = OpenEntry();
  TypeLine(0, QStringLiteral("1001"), "10");  // one line only: the save is refused
  TqvDialogScript dialogs;
  dialogs.Answer(mrYes);
  form->act_Add->trigger();
  EXPECT_EQ(dialogs.Texts(), (QStringList{QStringLiteral("数据未保存,是否保存?"), QStringLiteral("凭证必须要有二条以上的分录")}));
  EXPECT_EQ(dialogs.Shown().first().defaultButton, mbYes);
  EXPECT_EQ(Cell(0, "R_FAccountID").toInt(), fixture::Cash);
  EXPECT_TRUE(form->FSave);
  // Answered No, the new voucher starts and the changes are gone.
  dialogs.Answer(mrNo);
  form->act_Add->trigger();
  EXPECT_TRUE(Cell(0, "R_FAccountID").isNull());
  EXPECT_FALSE(form->FSave);
  EXPECT_EQ(form->ToolState(), 1);
}

TEST_F(VoucherEntry, SaveAndNewStartsAFreshVoucher) {
  auto* form = OpenEntry();
  TypeLine(0, QStringLiteral("5602.01.01"), "10");
  TypeLine(1, QStringLiteral("6099"), "", "10");
  TqvDialogScript dialogs;
  Key(form, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(dialogs.Count(), 0);
  EXPECT_EQ(SqlCount(QStringLiteral("SELECT COUNT(*) FROM t_VoucherForm")), 1);
  EXPECT_EQ(form->FBillID, 0);
  EXPECT_EQ(Lines()->RecordCount(), 7);
  EXPECT_EQ(form->edt_FNumber->Text(), QStringLiteral("2"));
  EXPECT_EQ(form->ToolState(), 1);
}

TEST_F(VoucherEntry, NumberProposal) {
  for (int n : {1, 2, 3, 5}) StoreVoucher({2026, 3, n}, n, {});
  SqlExec("UPDATE t_comParameters SET FDatetimeValue='2026-03-01' WHERE FName='FVoucherAccDate'");
  auto* form = OpenEntry();
  EXPECT_EQ(form->edt_FDate->Date(), QDate(2026, 3, 31));
  EXPECT_EQ(form->edt_FNumber->Text(), QStringLiteral("6"));
  SqlExec("UPDATE t_comParameters SET FBoolValue=1 WHERE FName='FVoucherNewVchUseNumber'");
  form->act_Add->trigger();
  EXPECT_EQ(form->edt_FNumber->Text(), QStringLiteral("4"));
  // A date in another month proposes that month's number and period.
  StoreVoucher({2026, 4, 1}, 1, {});
  form->edt_FDate->SetDate(QDate(2026, 4, 10));
  EXPECT_EQ(form->edt_FNumber->Text(), QStringLiteral("2"));
  EXPECT_EQ(form->lbl_FPeriod->text(), QStringLiteral("2026 年 第 4 期"));
  form->edt_FDate->SetDate(QDate(2026, 5, 10));
  EXPECT_EQ(form->edt_FNumber->Text(), QStringLiteral("1"));
  SqlExec("UPDATE t_comParameters SET FBoolValue=1 WHERE FName='FVoucherFFormNumberReadOnly'");
  TqvDialogScript dialogs;
  dialogs.Answer(mrNo);
  form->act_Add->trigger();
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("数据未保存,是否保存?")});
  EXPECT_FALSE(form->edt_FNumber->isEnabled());
}

// The summary keeps what was typed, even the start of a common summary ("收" of "收到货款"); only
// an entry picked from the drop-down replaces it.
TEST_F(VoucherEntry, ATypedSummaryStaysAsTypedUnlessAnEntryIsPicked) {
  auto* form = OpenEntry();
  form->show();
  QApplication::setActiveWindow(form);
  TqvDialogScript dialogs;
  struct Case {
    const char* typed;
    const char* picked;  // an entry chosen from the drop-down after typing, or empty
    const char* kept;
  };
  const Case cases[] = {{"收款", "", "收款"}, {"收", "", "收"}, {"收", "收到货款", "收到货款"}};
  for (const Case& c : cases) {
    Lines()->SetValue(0, QStringLiteral("R_FNoteName"), QVariant());
    Focus(0, "R_FAccountName");
    Focus(0, "R_FNoteName");
    QApplication::processEvents();
    QObject* target = form->GTVList->Table();  // the first key opens the editor
    for (const QChar ch : QString::fromUtf8(c.typed)) {
      Key(target, 0, Qt::NoModifier, QString(ch));
      QApplication::processEvents();
      target = QApplication::focusWidget();
    }
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(combo, nullptr) << c.typed;
    if (*c.picked) {
      const int index = combo->findText(QString::fromUtf8(c.picked));
      ASSERT_GE(index, 0) << c.picked;
      combo->setCurrentIndex(index);
      emit combo->activated(index);
    }
    Key(combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Cell(0, "R_FNoteName").toString(), QString::fromUtf8(c.kept)) << c.typed << " " << c.picked;
  }
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join('|').toStdString();
}

// F1 opens the video help of the voucher's caption, a media file in Help/, after the wait window;
// without the file it says so and opens nothing.
TEST_F(VoucherEntry, F1OpensTheVideoHelpOfTheCaption) {
  QList<QUrl> opened;
  SetHelpOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  auto* form = OpenEntry();
  ASSERT_FALSE(form->FBillCaption.isEmpty());
  TqvDialogScript dialogs;
  Key(form, Qt::Key_F1);
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("没有找到视频帮助文件")});
  EXPECT_TRUE(opened.isEmpty());

  QDir().mkpath(qvProgramPath(QStringLiteral("Help")));
  QFile video(qvProgramPath(QStringLiteral("Help/") + form->FBillCaption + QStringLiteral(".mp4")));
  ASSERT_TRUE(video.open(QIODevice::WriteOnly));
  video.close();
  // The wait window is a framed panel over the middle of the voucher's window.
  QString waitText;
  QRect waitPlace;
  int waitFrame = 0;
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == QLatin1String("TFBaseForm_VideoWait") && top->isVisible()) {
        waitText = top->property("text").toString();
        waitPlace = top->frameGeometry();
        waitFrame = qobject_cast<QFrame*>(top) ? qobject_cast<QFrame*>(top)->frameWidth() : 0;
      }
  });
  Key(form, Qt::Key_F1);
  EXPECT_EQ(waitText, QStringLiteral("正在打开视频帮助，请稍等......"));
  const QPoint middle = form->window()->frameGeometry().center();
  EXPECT_LE((waitPlace.center() - middle).manhattanLength(), 2) << waitPlace.x() << "," << waitPlace.y();
  EXPECT_GT(waitFrame, 0);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].toLocalFile(), video.fileName());
  EXPECT_EQ(dialogs.Count(), 1);
  // A desktop without a program for the file says so, naming the file it has.
  SetHelpOpener([](const QUrl&) { return false; });
  Key(form, Qt::Key_F1);
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("无法打开视频帮助文件：") + QDir::toNativeSeparators(video.fileName()));
  SetHelpOpener({});
  QFile::remove(video.fileName());
}

// The four line columns share a wide window in proportion to their widths; a narrow one gives
// them back their own widths (and a scroll bar) rather than squeezing them.
TEST_F(VoucherEntry, LineColumnsShareTheWidthOfAWideWindow) {
  auto* form = OpenEntry();
  const char* const names[] = {"R_FNoteName", "R_FAccountName", "R_FDebitAmount", "R_FCreditAmount"};
  const auto widths = [&] {
    QList<int> w;
    for (const char* name : names) w << Column(name)->Width();
    return w;
  };
  // However narrow the window, never below the designed widths; the shares stay as designed.
  m_shell->resize(300, 300);
  QApplication::processEvents();
  const QList<int> narrow = widths();
  const QList<int> designed{200, 300, 80, 80};
  for (int i = 0; i < 4; ++i) EXPECT_GE(narrow[i], designed[i]) << names[i];
  EXPECT_NEAR(double(narrow[1]) / narrow[0], 1.5, 0.02);

  m_shell->resize(1800, 700);
  QApplication::processEvents();
  const QList<int> wide = widths();
  int shown = 0;
  for (TqvGridColumn* c : form->GTVList->VisibleColumns()) shown += c->Width();
  EXPECT_EQ(shown, form->GTVList->Table()->viewport()->width());
  for (int i = 0; i < 4; ++i) EXPECT_GT(wide[i], narrow[i]) << names[i];
  EXPECT_NEAR(double(wide[1]) / wide[0], 1.5, 0.02);
  EXPECT_NEAR(double(wide[2]) / wide[0], 0.4, 0.02);

  // A new voucher keeps the fit; a narrow window again takes them back.
  form->act_Add->trigger();
  QApplication::processEvents();
  EXPECT_EQ(widths(), wide);
  m_shell->resize(300, 300);
  QApplication::processEvents();
  EXPECT_EQ(widths(), narrow);
}
