// The voucher list: search, buttons and messages to the shell, delete / check / uncheck against
// another workstation, batch actions, posting from the list, renumbering, export and print.
#include "UnitBillVoucherInts.h"
#include "controls/qvGridDataController.h"
#include "qvCallDLL.h"
#include "qvFBaseForm_VoucherBillList.h"
#include "qvPostingFixture.h"
#include "qvPrintedPdf.h"
#include "qvXlsxCells.h"
#include "qvSettings.h"
#include "printing/qvDefaultBillTemplates.h"
#include "printing/qvReportsPath.h"
#include "qvTextLog.h"
#include "qvVoucherListActions.h"
#include "qvDialogScript.h"
#include "windows/qvSaveFileDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace fixture;

namespace {
// A day inside 2026.1, the period these tests post in. A voucher dated 2026-02-01 is refused as
// not belonging to it.
const QDate Jan(2026, 1, 10);
}

// Tests store their vouchers first and then call Open(), because the list shows what was stored
// when it last read. Focus() comes before a button or action that works on one voucher, since
// these take the voucher under the cursor.
class VoucherList : public TqvPostingSuite {
protected:
  void SetUp() override {
    TqvPostingSuite::SetUp();
    // Open() takes both of its handles from this shell, so it has to exist before a test opens the
    // list.
    m_shell = std::make_unique<TqvRecordingShell>();
    m_shell->show();
  }
  void TearDown() override {
    // The list was built on a handle of the shell and goes first, before the base class clears up
    // what it stands on.
    m_list.reset();
    TqvPostingSuite::TearDown();
  }
  // Opens the list over every date.
  TFBaseForm_VoucherBillList* Open() {
    // May be called again within a test, as the posting table does: the assignment destroys the
    // previous list once the new one is built.
    m_list = std::make_unique<TFBaseForm_VoucherBillList>(nullptr, m_shell->SheelHandle());
    m_list->FMainHandle = m_shell->MainHandle();
    m_list->show();
    // Left alone, the list covers just the open month, and Focus() would not find the February
    // voucher of the posting table.
    m_list->cxComboBox1->SetItemIndex(4);
    m_list->btn_FindClick();
    return m_list.get();
  }
  // Puts the cursor on the first row of the voucher.
  void Focus(int id) {
    TqvGridDataController* rows = m_list->GTVList->DataController();
    // A row is a voucher line, not a voucher: one with two lines takes two rows carrying the same
    // FID, and the search stops at the first.
    for (int r = 0; r < rows->RecordCount(); ++r)
      if (rows->Value(r, "FID").toInt() == id) {
        m_list->GTVList->SetFocusedRecordIndex(r);
        return;
      }
    // FAIL leaves this helper but not the calling test, which runs on with the cursor where it
    // was. Later failures in that test may be mere consequences of this one.
    FAIL() << "voucher " << id << " not listed";
  }
  // Gives each voucher once however many lines it shows: two vouchers of two lines are four rows
  // but two ids, in list order.
  QList<int> Shown() const { return m_list->CollectShownVoucherIDs(); }
  std::unique_ptr<TFBaseForm_VoucherBillList> m_list;
};

TEST_F(VoucherList, SearchButtonsAndMessagesToTheShell) {
  const int quoted = StoreVoucher(Jan, 1, {{Cash, "5", ""}, {Bank, "", "5"}});
  const int checked = StoreVoucher(Jan, 2, {{Stationery, "7", ""}, {Cash, "", "7"}}, 1);
  // The literal FFormID=1 relies on the first stored voucher getting id 1. The double quotes let
  // the apostrophe stand in the SQL string unescaped.
  SqlExec("UPDATE t_VoucherList SET FNote=\"O'Brien 报销\" WHERE FFormID=1 AND FSID=1");
  Open();
  EXPECT_EQ(Shown(), (QList<int>{quoted, checked}));
  EXPECT_EQ(m_list->GTVList->DataController()->Value(0, "FAccountName").toString(), "库存现金");

  // Differs in case from the stored O'Brien and contains a quote, and has to match all the same.
  m_list->edt_Find->SetText("o'brien");
  m_list->btn_FindClick();
  EXPECT_EQ(Shown(), QList<int>{quoted});
  // Taken as plain text this matches no line. Read as SQL, its OR 1=1 would list both vouchers.
  m_list->edt_Find->SetText("' OR 1=1 -- ");
  m_list->btn_FindClick();
  EXPECT_TRUE(Shown().isEmpty());
  m_list->edt_Find->SetText("文具");  // the account's full name
  m_list->btn_FindClick();
  EXPECT_EQ(Shown(), QList<int>{checked});
  m_list->edt_Find->SetText("");
  // The filter acts without a click on find, and it also picks up the search text emptied just
  // above. With 文具 still in force the unchecked voucher could not appear.
  m_list->cbbCheck->SetItemIndex(2);
  EXPECT_EQ(Shown(), QList<int>{quoted});
  // The checked voucher has to be listed again before Focus(checked) below can find it.
  m_list->cbbCheck->SetItemIndex(0);

  Focus(quoted);
  EXPECT_TRUE(m_list->advBtn_Edit->isEnabled());
  EXPECT_FALSE(m_list->advBtn_UnCheck->isEnabled());
  emit m_list->GTVList->CellDblClick(m_list->GTVList->FocusedRecordIndex(), nullptr);
  Focus(checked);
  EXPECT_FALSE(m_list->advBtn_Edit->isEnabled());
  EXPECT_TRUE(m_list->advBtn_Display->isEnabled());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(m_list->GTVList->Table(), &enter);
  m_list->advBtn_Add->click();
  m_list->advBtn_Close->click();
  // Messages that are posted rather than sent reach the shell only when events are processed, so
  // this comes before the comparison.
  QApplication::processEvents();
  QList<QList<qintptr>> got;
  for (const auto& m : m_shell->Messages()) got << QList<qintptr>{qintptr(m.msg), m.wParam, m.lParam};
  // Double-click on the unchecked voucher gives 1036 with its id, Enter on the checked one 1040
  // with its id. The two entries ending in 0 come from the add and close buttons, which concern no
  // voucher.
  EXPECT_EQ(got, (QList<QList<qintptr>>{{1036, 3027, quoted}, {1040, 3027, checked}, {1041, 3027, 0}, {1035, 3027, 0}}));
}

TEST_F(VoucherList, DeleteFreesTheSourceAndRefusesAVoucherCheckedMeanwhile) {
  const int made = StoreVoucher(Jan, 1, {{Cash, "5", ""}, {Bank, "", "5"}}, 0, 0, 3002);
  // Voucher and source point at each other: FFromBillID 77 here, FVoucherID in row 77 of
  // t_PurForm. Deleting the voucher has to empty the source's side, or the source would go on
  // pointing at a voucher that is gone.
  SqlExec(QStringLiteral("UPDATE t_VoucherForm SET FFromBillID=77 WHERE FID=%1").arg(made));
  SqlExec(QStringLiteral("INSERT INTO t_PurForm (FID,FIsCreateVoucher,FVoucherID) VALUES (77,1,%1)").arg(made));
  SqlExec(QStringLiteral("INSERT INTO t_vouchercashflowbal (FVoucherID) VALUES (%1)").arg(made));
  const int other = StoreVoucher(Jan, 2, {{Cash, "5", ""}, {Bank, "", "5"}});
  Open();
  TqvDialogScript script;
  // The answer is queued before the click, because the question is asked and answered while the
  // click is still running.
  script.Answer(mrYes);
  Focus(made);
  m_list->advBtn_Del->click();
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_VoucherForm WHERE FID=" + QString::number(made)), 0);
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_VoucherList WHERE FFormID=" + QString::number(made)), 0);
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_vouchercashflowbal"), 0);
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_PurForm WHERE FID=77 AND FIsCreateVoucher IS NULL AND FVoucherID IS NULL"), 1);
  SqlExec("DELETE FROM t_PurForm WHERE FID=77");

  // Another workstation checks the voucher the list still shows unchecked.
  auto second = OpenSecondConnection();
  // The update bypasses the list, whose rows and buttons keep their old state. The refusal
  // therefore has to come from looking at the stored voucher at the moment of deleting.
  TqvQuery q(second.get());
  ASSERT_TRUE(ExecQuery(&q, QStringLiteral("UPDATE t_VoucherForm SET FIsChecked=1 WHERE FID=%1").arg(other)));
  Focus(other);
  script.Clear();
  script.Answer(mrYes);
  m_list->advBtn_Del->click();
  // The question still comes first, and the refusal follows the Yes.
  EXPECT_EQ(script.Texts(), (QStringList{"确定要删除所选单据?", "本单凭证已被审核、过帐或结帐,不能删除"}));
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_VoucherForm WHERE FID=" + QString::number(other)), 1);
  // …and posts it: the list's uncheck refuses.
  ASSERT_TRUE(ExecQuery(&q, QStringLiteral("UPDATE t_VoucherForm SET FIsPost=1 WHERE FID=%1").arg(other)));
  // Called directly rather than through a button, so the refusal is the returned text and no
  // dialog is involved.
  EXPECT_EQ(UncheckListVoucher(*DM()->UniConnection1, other), "本单凭证已经过帐,不能进行反审核");
}

TEST_F(VoucherList, BatchUncheckSkipsPostedAndClosed) {
  const int plain = StoreVoucher(Jan, 1, {{Cash, "1", ""}, {Bank, "", "1"}}, 1);
  const int posted = StoreVoucher(Jan, 2, {{Cash, "1", ""}, {Bank, "", "1"}}, 1, 1);
  // After the lines come checked, posted, a number left at 0 here, and closed. This voucher is
  // thus checked and closed but not posted.
  const int closed = StoreVoucher(Jan, 3, {{Cash, "1", ""}, {Bank, "", "1"}}, 1, 0, 0, 1);
  const int open = StoreVoucher(Jan, 4, {{Cash, "1", ""}, {Bank, "", "1"}});
  Open();
  TqvDialogScript script;
  script.Answer(mrYes);
  m_list->actBatchUnCheck->trigger();
  // The plain voucher loses its check and the open one never had any, which leaves the posted and
  // the closed one.
  EXPECT_EQ(SqlValue("SELECT GROUP_CONCAT(FID ORDER BY FID) FROM t_VoucherForm WHERE FIsChecked=1").toString(),
            QStringLiteral("%1,%2").arg(posted).arg(closed));
  script.Answer(mrYes);
  m_list->actBatchCheck->trigger();
  // Four vouchers are checked by now, yet two carry checker 1: the batch stamps those it checks
  // itself and leaves the posted and the closed one as they were.
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_VoucherForm WHERE FIsChecked=1 AND FCheckerID=1"), 2);
  EXPECT_EQ(SqlCount(QStringLiteral("SELECT COUNT(*) FROM t_VoucherForm WHERE FIsChecked=1 AND FID IN (%1,%2)").arg(plain).arg(open)), 2);
}

TEST_F(VoucherList, PostingMessagesAsTabled) {
  // The date and the three flags are the state the voucher is stored in, unpost picks the action
  // to trigger, and message is the single dialog text expected from it.
  struct Case {
    const char* name;
    QDate date;
    int checked, posted, closed;
    bool unpost;
    QString message;
  };
  const Case cases[] = {
      {"post", Jan, 1, 0, 0, false, "记 - 1 过帐成功"},
      {"post unchecked", Jan, 0, 0, 0, false, "记 - 1 未审核,不能进行过帐"},
      {"post another month", QDate(2026, 2, 1), 1, 0, 0, false, "记 - 1 不是本期的凭证,不能进行过帐"},
      {"post posted", Jan, 1, 1, 0, false, "记 - 1 已过帐,不能重复过帐"},
      {"unpost", Jan, 1, 1, 0, true, "记 - 1 反过帐成功"},
      {"unpost not posted", Jan, 1, 0, 0, true, "记 - 1 已未过帐,不能进行反过帐"},
      {"unpost closed", Jan, 1, 1, 1, true, "记 - 1 已经结帐,不能进行反过帐"},
      {"unpost unchecked", Jan, 0, 1, 0, true, "记 - 1 未审核,不能进行反过帐"},
  };
  for (const Case& c : cases) {
    // Clearing the vouchers lets each case store its own as number 1. The balances are not
    // cleared, so the check after the loop sees what the cases add up to.
    SqlExec("DELETE FROM t_VoucherForm");
    SqlExec("DELETE FROM t_VoucherList");
    const int id = StoreVoucher(c.date, 1, {{Stationery, "3", ""}, {Cash, "", "3"}}, c.checked, c.posted, 0, c.closed);
    Open();
    Focus(id);
    TqvDialogScript script;
    (c.unpost ? m_list->actUnPost : m_list->actPost)->trigger();
    EXPECT_EQ(script.Texts(), QStringList{c.message}) << c.name;
  }
  // The two successes belong to different vouchers but cancel out: "post" adds its 3, and "unpost"
  // takes 3 off for a voucher that was merely stored as posted. The six refusals must move
  // nothing.
  EXPECT_EQ(Balance(901), "0.00/0.00/0.00");  // posted and unposted again
}

TEST_F(VoucherList, PostAllPostsOnlyTheOpenMonth) {
  // Checked and unposted, but of an earlier month: it must be neither posted nor mentioned in the
  // result.
  StoreVoucher(QDate(2025, 12, 20), 1, {{Cash, "1", ""}, {Bank, "", "1"}}, 1);
  StoreVoucher(Jan, 1, {{Cash, "2", ""}, {Bank, "", "2"}}, 1);
  StoreVoucher(Jan, 2, {{Cash, "3", ""}, {Bank, "", "3"}}, 0);
  Open();
  TqvInfoCatcher info;
  m_list->actPostAll->trigger();
  ASSERT_EQ(info.texts.size(), 1);
  EXPECT_EQ(info.texts[0], (QStringList{"    期间 2026.1", QString(40, '-'), " ", "没有审核的凭证共 1 张,不能过账", "", "记 - 2  单据未审核",
                                        "", "", "", QString(40, '-'), "成功过账的凭证共 1 张", "", "记 - 1  成功过帐", "", "", ""}));
  EXPECT_EQ(SqlCount("SELECT COUNT(*) FROM t_VoucherForm WHERE FIsPost=1"), 1);
  // Just the January voucher of 2 counts. The 1 from December or the unchecked 3 would show up in
  // the debit and in the end amount.
  EXPECT_EQ(Balance(Cash), "2.00/0.00/2.00");

  TqvDialogScript script;
  script.Answer(mrYes);
  m_list->actUnPostAll->trigger();
  ASSERT_EQ(info.texts.size(), 2);
  // Skips the three heading entries: period, rule and blank.
  EXPECT_EQ(info.texts[1].mid(3, 3), (QStringList{"成功反过账的凭证共 1 张", "", "记 - 1   成功反过帐"}));
  EXPECT_EQ(info.captions, (QStringList{"凭证过帐结果", "凭证反过帐结果"}));
  EXPECT_EQ(Balance(Cash), "0.00/0.00/0.00");
}

TEST_F(VoucherList, RenumberingClosesTheGapsOfUncheckedVouchers) {
  QList<int> ids;
  // Checked vouchers 2 and 7 keep their numbers, and the unchecked ones fill the lowest free
  // numbers around them: 1 stays, 4 becomes 3, 5 becomes 4. Two numbers change, hence the [2] in
  // the message.
  for (auto [n, checked] : QList<QPair<int, int>>{{1, 0}, {2, 1}, {4, 0}, {5, 0}, {7, 1}})
    ids << StoreVoucher(Jan, n, {{Cash, "1", ""}, {Bank, "", "1"}}, checked);
  // The only voucher of its month. It keeps its 9, which shows that the run leaves February alone;
  // otherwise it would become 1.
  StoreVoucher(QDate(2026, 2, 1), 9, {{Cash, "1", ""}, {Bank, "", "1"}});
  Open();
  TqvDialogScript script;
  script.Answer(mrYes);
  m_list->actRenumber->trigger();
  EXPECT_EQ(script.LastText(), "凭证整理完成,共整理凭证[2]张");
  EXPECT_EQ(SqlValue("SELECT GROUP_CONCAT(FNumber ORDER BY FID) FROM t_VoucherForm").toString(), "1,2,3,4,7,9");
}

TEST_F(VoucherList, ExportPrintAndTheService) {
  StoreVoucher(Jan, 1, {{Cash, "28.25", ""}, {Bank, "", "28.25"}});
  StoreVoucher(QDate(2026, 10, 5), 1, {{Cash, "3", ""}, {Bank, "", "3"}});
  Open();
  // 导出 asks where through the save dialog, proposing the list's caption, and says where it wrote.
  QTemporaryDir dir;
  const QString file = dir.filePath("凭证.xlsx");
  QString proposed;
  // The handler returns a path without an extension, while the file is expected as 凭证.xlsx, so the
  // export has to add the ending itself.
  SetSaveFileHandler([&](const QString& path, const QString&) {
    proposed = path;
    return dir.filePath("凭证");
  });
  TqvDialogScript exported;
  QTest::mouseClick(m_list->advBtn_ExportOut, Qt::LeftButton);
  // The handler refers to locals of this test and must not outlive them.
  SetSaveFileHandler({});
  EXPECT_EQ(QFileInfo(proposed).fileName(), m_list->windowTitle() + ".xlsx");
  EXPECT_EQ(exported.Texts(), QStringList{"已导出至：" + QDir::toNativeSeparators(file)});
  // Captions head the columns; amounts are numbers a sum adds up, the date a date, the check
  // state true or false.
  const QMap<QString, TqvXlsxCell> cells = ReadXlsxCells(file);
  // Finds the column letter by the caption in row 1. The key length of 2 restricts it to columns A
  // to Z. An unknown caption is reported and gives "?", whose lookups yield an empty cell instead
  // of a crash.
  auto column = [&](const QString& caption) {
    for (auto it = cells.begin(); it != cells.end(); ++it)
      if (it.key().endsWith(QLatin1String("1")) && it.key().size() == 2 && it.value().value == caption)
        return it.key().left(1);
    ADD_FAILURE() << "no column " << caption.toStdString();
    return QString("?");
  };
  // Called for the failure that column() reports when a caption is missing; the letters are not
  // needed here.
  for (const char* caption : {"审核状态", "日期", "凭证字号", "摘要", "科目名称", "借方", "贷方"}) column(caption);
  for (auto it = cells.begin(); it != cells.end(); ++it)
    if (it.key().size() == 2 && it.key().endsWith(QLatin1String("1"))) {
      // A heading such as FAccountName would mean that a field without a caption was exported
      // under its raw name.
      EXPECT_FALSE(it.value().value.contains(QRegularExpression("^F[A-Za-z]"))) << it.value().value.toStdString();
    }
  // Row 1 holds the captions, rows 2 and 3 the January voucher's debit and credit lines. Row 4,
  // read further down, is the first line of the October voucher.
  const TqvXlsxCell debit = cells.value(column("借方") + "2"), credit = cells.value(column("贷方") + "3");
  EXPECT_EQ(debit.kind, TqvXlsxCell::Number);
  EXPECT_EQ(debit.value, "28.25");
  EXPECT_EQ(credit.kind, TqvXlsxCell::Number);
  EXPECT_EQ(credit.value, "28.25");
  const TqvXlsxCell date = cells.value(column("日期") + "2");
  EXPECT_EQ(date.kind, TqvXlsxCell::Number);
  // Spreadsheets store a date as a count of days: 2026-01-01 is 46023, and nine days later is
  // 46032. The format checked next makes it read as a date.
  EXPECT_EQ(date.value, "46032");  // 2026-01-10
  EXPECT_EQ(date.format, "yyyy-mm-dd");
  EXPECT_EQ(cells.value(column("审核状态") + "2").kind, TqvXlsxCell::Boolean);
  EXPECT_EQ(cells.value(column("凭证字号") + "2").kind, TqvXlsxCell::Text);
  // The year and its period are a text: October is "2026.10", not the number 2026.1.
  EXPECT_EQ(cells.value(column("期间") + "4").kind, TqvXlsxCell::Text);
  EXPECT_EQ(cells.value(column("期间") + "4").value, "2026.10");
  const TqvBillReportArgs args = m_list->ListReportArgs(1);
  EXPECT_TRUE(args.BillList);
  EXPECT_EQ(args.BillTypeID, 3027);
  EXPECT_EQ(args.SQL, m_list->FormTableSQL);
  // The count of list windows below should see none but those the service opens.
  m_list.reset();

  auto service = TqvInterfaceRef<IBillInterface>(qvCreateObject<TVoucherService>());
  EXPECT_EQ(service->BillList(1001, m_shell->MainHandle(), m_shell->SheelHandle(), 3027), 0);
  // Asking a second time must not open a second window, which the count below confirms.
  EXPECT_EQ(service->BillList(1001, m_shell->MainHandle(), m_shell->SheelHandle(), 3027), 0);
  EXPECT_EQ(m_shell->ClientArea()->findChildren<TFBaseForm_VoucherBillList*>().size(), 1);
  // The same call answers 1 while the list is open and 0 after the 1020 call, which has to pass
  // without a dialog.
  EXPECT_EQ(service->BillList(1010, m_shell->MainHandle(), m_shell->SheelHandle(), 3027), 1);
  TqvDialogScript script;
  EXPECT_EQ(service->BillList(1020, m_shell->MainHandle(), m_shell->SheelHandle(), 3027), 0);
  EXPECT_EQ(script.Count(), 0);
  EXPECT_EQ(service->BillList(1010, m_shell->MainHandle(), m_shell->SheelHandle(), 3027), 0);
}

// The list opens on the open month (January here, whatever the calendar says) and 打印 prints
// the rows it shows, through the print dialog: its dates and its search text reach the print.
TEST_F(VoucherList, OpensOnTheOpenMonthAndPrintsTheRowsItShows) {
  ASSERT_GE(qvWriteDefaultBillTemplates(qvReportsFolder(), true), 0);
  const int first = StoreVoucher(Jan, 1, {{Cash, "12.5", ""}, {Bank, "", "12.5"}}, /*checked=*/1);
  const int second = StoreVoucher(Jan.addDays(5), 2, {{Stationery, "7", ""}, {Cash, "", "7"}});
  const int february = StoreVoucher(QDate(2026, 2, 3), 1, {{Cash, "99", ""}, {Bank, "", "99"}});
  for (const auto& [id, stem] : {std::pair{first, "摘1"}, std::pair{second, "摘2"}, std::pair{february, "摘3"}})
    SqlExec("UPDATE t_VoucherList SET FNote=CONCAT(:stem, FSID) WHERE FFormID=:id",
            {{"stem", QString::fromUtf8(stem)}, {"id", id}});
  // Built by hand because Open() would switch to every date and hide the range the list starts
  // with.
  m_list = std::make_unique<TFBaseForm_VoucherBillList>(nullptr, m_shell->SheelHandle());
  m_list->FMainHandle = m_shell->MainHandle();
  m_list->show();
  EXPECT_EQ(m_list->dtp_Begin->Date(), QDate(2026, 1, 1));
  EXPECT_EQ(m_list->dtp_End->Date(), QDate(2026, 1, 31));

  // Notes are looked for in a fixed order, so the result tells which lines were printed but not in
  // what order. The February notes are among them so that a line outside the range would be
  // noticed.
  auto printedNotes = [&](const QString& name) {
    const QString pdf = QDir(qvProgramFolder()).filePath(name + ".pdf");
    PrintDialogToPdf(pdf);
    m_list->advBtn_Print->click();
    QStringList notes;
    for (const char* note : {"摘11", "摘12", "摘21", "摘22", "摘31", "摘32"})
      if (ReadPdf(pdf).text.contains(note)) notes << note;
    return notes;
  };
  auto shownNotes = [&] {
    QStringList notes;
    TqvGridDataController* rows = m_list->GTVList->DataController();
    for (int r = 0; r < rows->RecordCount(); ++r) notes << rows->Value(r, "FNoteName").toString();
    return notes;
  };
  EXPECT_EQ(shownNotes(), QStringList({"摘11", "摘12", "摘21", "摘22"}));
  EXPECT_EQ(printedNotes("january"), shownNotes());
  // The check boxes print as the window shows them: a tick on each line of the checked voucher,
  // nothing on the others (not the flags' 1 and 0).
  const QString january = ReadPdf(QDir(qvProgramFolder()).filePath("january.pdf")).text;
  EXPECT_EQ(january.count(QStringLiteral("√")), 2) << january.toStdString();
  for (const QString& line : january.split('\n'))
    if (line.contains("摘2")) {
      EXPECT_FALSE(line.trimmed().startsWith('0')) << line.toStdString();
    }

  m_list->edt_Find->SetText("文具");  // one line of the second voucher
  m_list->btn_FindClick();
  // The search picks lines, not whole vouchers: the cash line of the same voucher drops out, and
  // the print has to follow.
  EXPECT_EQ(shownNotes(), QStringList({"摘21"}));
  EXPECT_EQ(printedNotes("searched"), shownNotes());
}

// A run whose transaction the server ends (here a lock time-out on a voucher another workstation
// holds) posts nothing: 全部过帐 says so instead of listing vouchers that were rolled back, and
// 过帐 of one voucher says the same, not that it is unchecked.
TEST_F(VoucherList, ARunRolledBackByTheServerSaysSoAndListsNothing) {
  StoreVoucher(Jan, 1, {{Cash, "2", ""}, {Bank, "", "2"}}, 1);
  const int held = StoreVoucher(Jan, 2, {{Cash, "3", ""}, {Bank, "", "3"}}, 1);
  Open();
  // Shortens the wait for a lock, so that the blocked runs below give up soon.
  SetLockWait(*DM()->UniConnection1, 1);
  TqvInfoCatcher info;
  TqvDialogScript script;
  {
    // Has to stay open across both posting attempts, since its end releases the row.
    TqvTransaction other(*SecondWorkstation()->UniConnection1);
    AtSecond([&] {
      TqvQuery q(qvDMBase->UniConnection1);
      // FOR UPDATE keeps the row locked until the transaction ends; a plain read would not hold up
      // the posting. A failing ASSERT leaves just this lambda, not the test.
      ASSERT_EQ(OpenQuery(&q, "SELECT FID FROM t_VoucherForm WHERE FID=:id FOR UPDATE", {{"id", held}}), 1);
    });
    m_list->actPostAll->trigger();
    Focus(held);
    m_list->actPost->trigger();
    other.rollback();
  }
  SetLockWait(*DM()->UniConnection1, 50);
  // Voucher 1 was free to post, but it is rolled back with the run, so no result may name it as
  // posted.
  EXPECT_TRUE(info.texts.isEmpty());
  // One text from posting all and the same one from posting the held voucher alone.
  EXPECT_EQ(script.Texts(), QStringList(2, "凭证过帐失败,本次过帐已全部取消"));
  EXPECT_EQ(Committed("SELECT COUNT(*) FROM t_VoucherForm WHERE FIsPost=1").toInt(), 0);
  EXPECT_EQ(Committed("SELECT COUNT(*) FROM t_voucherbalance").toInt(), 0);
}

// A voucher that fails for a reason of its own is undone alone, listed with that reason and
// logged; the others of the run are posted.
TEST_F(VoucherList, AVoucherThatFailsForItsOwnReasonIsListedWithItAndLogged) {
  StoreVoucher(Jan, 1, {{Cash, "2", ""}, {Bank, "", "2"}}, 1);
  // Cycle is an account whose chain of parents leads back into itself, the reason given in the
  // result below. The voucher is checked and of the open month, so nothing else stands in its way.
  const int cycle = StoreVoucher(Jan, 2, {{Cycle, "4", ""}, {Cash, "", "4"}}, 1);
  Open();
  TqvInfoCatcher info;
  m_list->actPostAll->trigger();
  ASSERT_EQ(info.texts.size(), 1);
  EXPECT_EQ(info.texts[0], (QStringList{"    期间 2026.1", QString(40, '-'), " ", "过帐失败的凭证共 1 张", "", "记 - 2  过帐失败：科目上级循环",
                                        "", "", "", QString(40, '-'), "成功过账的凭证共 1 张", "", "记 - 1  成功过帐", "", "", ""}));
  EXPECT_EQ(Posted(cycle), 0);
  // The failed voucher credits cash with 4. Had it not been undone, the credit would read 4.00
  // instead of 0.00.
  EXPECT_EQ(Balance(Cash), "2.00/0.00/2.00");
  QFile log(LogFilePath());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("凭证过帐：凭证 FID %1 科目上级循环: 科目 FID").arg(cycle)));

  Focus(cycle);
  TqvDialogScript script;
  m_list->actPost->trigger();
  EXPECT_EQ(script.Texts(), QStringList{"记 - 2 过帐失败：科目上级循环"});
}

// Enter in the find box runs the find; coming back to the list (activated) re-reads what was
// stored meanwhile, the cursor staying on its voucher wherever that moved.
TEST_F(VoucherList, EnterFindsAndComingBackReReadsOnTheSameVoucher) {
  const int first = StoreVoucher(Jan, 1, {{Cash, "5", ""}, {Bank, "", "5"}});
  const int second = StoreVoucher(Jan, 2, {{Stationery, "7", ""}, {Cash, "", "7"}});
  Open();
  m_list->edt_Find->setFocus();
  // Sent as key events carrying the character as text with key code 0, since these characters have
  // no key of their own.
  for (const QChar ch : QStringLiteral("文具")) {
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(m_list->edt_Find, &typed);
  }
  QTest::keyClick(m_list->edt_Find, Qt::Key_Return);
  EXPECT_EQ(Shown(), QList<int>{second});
  m_list->edt_Find->clear();
  QTest::keyClick(m_list->edt_Find, Qt::Key_Return);
  EXPECT_EQ(Shown(), (QList<int>{first, second}));
  Focus(second);

  // Dated before the other two, so it sorts to the top and moves the rows of the second voucher
  // down by two.
  const int earlier = StoreVoucher(QDate(2026, 1, 5), 3, {{Cash, "9", ""}, {Bank, "", "9"}});
  QApplication::processEvents();
  EXPECT_EQ(Shown(), (QList<int>{first, second}));  // nothing asked for it yet
  // Stands in for the user returning to the window, which is what makes the list read again.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(m_list.get(), &activate);
  QApplication::processEvents();
  EXPECT_EQ(Shown(), (QList<int>{earlier, first, second}));
  // The second voucher began at row 2 and now begins at row 4. A cursor kept by row number would
  // have ended up on the first voucher.
  EXPECT_EQ(m_list->FocusedVoucherID(), second);
}
