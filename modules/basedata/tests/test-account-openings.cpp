// Account openings: the roll-up in memory, the save of all rows with the carry in one guarded
// transaction, the period guard, the questions about unsaved edits and the trial balance.
#include "qvAccountOpenings.h"
#include "qvBaseDataTestKit.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvDialogScript.h"
#include "qvFBaseForm_ListBaseInit_VocherBalanceResult.h"
#include "qvFBaseForm_ListBaseInit_VoucherBalance.h"
#include "qvTestDatabase.h"

#include <QAction>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace {

// Amounts are parsed from text into decimals, so 120.01 or 999.99 is compared exactly, without
// binary rounding.
TqvDecimal dec(const char* text) { return TqvDecimal::fromString(QString::fromLatin1(text)); }

// Builds a row for the in-memory sums. Level is the number of dots in the code, so "1" gets 0 and
// "1.01.01" gets 2, while the seeded chart accounts count FLevel from 1. DC is not set here.
TqvOpeningRow row(const char* no, bool detail, const char* debit = "0", const char* credit = "0", const char* end = "0") {
  TqvOpeningRow r;
  r.No = QString::fromLatin1(no);
  r.Level = int(r.No.count(QLatin1Char('.')));
  r.Detail = detail;
  r.Debit = dec(debit);
  r.Credit = dec(credit);
  r.End = dec(end);
  return r;
}

// The parent rows start at 9 in each column, which is not the sum of their children, so a parent
// that was left alone can be told from one that was computed.
TEST(AccountOpeningSums, ParentsAreThePlainSumsOfTheirDirectChildren) {
  QVector<TqvOpeningRow> rows = {row("1", false, "9", "9", "9"),      row("1.01", false, "9", "9", "9"),
                                 row("1.01.01", true, "0", "5", "7"), row("1.01.02", true, "20", "0", "-3"),
                                 row("1.02", true, "0.01", "1", "1"), row("2", true, "4", "4", "4")};
  // The edited leaf is record 2. The answer names the changed parents from the nearest upwards:
  // record 1 becomes 100 + 20 = 120, then record 0 becomes 120 + 0.01 = 120.01.
  rows[2].Debit = dec("100");
  EXPECT_EQ(RollUpOpeningColumn(rows, 2, TqvOpeningColumn::Debit), (QVector<int>{1, 0}));
  EXPECT_EQ(rows[1].Debit, dec("120"));
  EXPECT_EQ(rows[0].Debit, dec("120.01"));
  EXPECT_EQ(rows[1].Credit, dec("9")) << "only the edited column rolls up";

  // Works on all three columns, and a lower parent must be summed before the one above it. The
  // credit of 1.01 becomes 5 + 0 = 5, then that of 1 becomes 5 + 1 = 6; with the old 9 it would be
  // 10. The end amounts give 7 - 3 = 4 and 4 + 1 = 5.
  RecomputeOpeningParents(rows);
  EXPECT_EQ(rows[1].Credit, dec("5"));
  EXPECT_EQ(rows[1].End, dec("4"));
  EXPECT_EQ(rows[0].Credit, dec("6"));
  EXPECT_EQ(rows[0].End, dec("5"));
  EXPECT_EQ(rows[5].End, dec("4")) << "a leaf keeps its own amounts";

  struct Case { int dc; const char* expected; };
  // The begin amount is worked back from the end amount by taking off the turnover in the
  // account's direction: for debit 50 - 10 + 30 = 70, for credit 50 + 10 - 30 = 30.
  for (const Case& c : {Case{1, "70"}, Case{-1, "30"}})
    EXPECT_EQ(OpeningBeginAmount(c.dc, dec("10"), dec("30"), dec("50")), dec(c.expected)) << c.dc;
}

class AccountOpenings : public TqvDatabaseSuite {
protected:
  // Runs before each test. The chart goes through SeedOnce, while balances, vouchers and the
  // accounting date are reset here because the tests change them. A test that adds accounts of its
  // own has to delete them again.
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    // The tree has three levels: 9100 holds 9100.01 (with two leaves) and the leaf 9100.02; 9200
    // is a leaf and the only credit account here. The start date of January 2013 puts the openings
    // into December 2012.
    SeedOnce({"update t_comParameters set FDatetimeValue = '2013-01-01' where FName in ('FVoucherStartDate', 'FVoucherAccDate')",
              "insert into t_VoucherAccount (FID, FNo, FName, FLevel, FParentID, FDetail, FGroupID, FDC) values"
              " (9100, '9100', '甲', 1, 0, 0, 1, 1), (9101, '9100.01', '甲一', 2, 9100, 0, 1, 1),"
              " (9102, '9100.01.01', '甲一一', 3, 9101, 1, 1, 1), (9103, '9100.01.02', '甲一二', 3, 9101, 1, 1, 1),"
              " (9104, '9100.02', '甲二', 2, 9100, 1, 1, 1), (9200, '9200', '乙', 1, 0, 1, 1, -1)"});
    SqlExec("delete from t_voucherbalance; delete from t_VoucherForm;"
            " update t_comParameters set FDatetimeValue = '2013-01-01' where FName = 'FVoucherAccDate'");
  }
  // The tests read the rows and cells as soon as this returns, so stored balances that the grid is
  // to show must be inserted before the call.
  static std::unique_ptr<TFBaseForm_ListBaseInit_VoucherBalance> open() {
    auto w = std::make_unique<TFBaseForm_ListBaseInit_VoucherBalance>();
    w->BillType = 2035;
    w->show();
    return w;
  }
  // Position of the account in Rows, which is also its record number in the grid and for
  // SetAmount. The callers use the answer unchecked, so the code they pass must exist in the
  // chart; -1 means it does not.
  static int record(const TFBaseForm_ListBaseInit_VoucherBalance& w, const QString& no) {
    for (int r = 0; r < w.Rows.size(); ++r)
      if (w.Rows[r].No == no) return r;
    return -1;
  }
  // The grid's amounts of the account as "debit credit end".
  static QString shown(const TFBaseForm_ListBaseInit_VoucherBalance& w, const QString& no) {
    // Reads the grid's cells and not Rows, so a roll-up that changed only the rows in memory would
    // be noticed.
    const TqvGridDataController* data = w.cxGTV->DataController();
    QStringList cells;
    for (const char* f : {"R_FDebitAmountFor", "R_FCreditAmountFor", "R_FEndAmountFor"})
      cells << TqvDecimal::fromVariant(data->Value(record(w, no), QLatin1String(f))).toString(2);
    return cells.join(' ');
  }
  // The month's rows as text, with both sets of amount columns. The limit on FAccountID keeps
  // other accounts out, and the fixed order makes the text comparable.
  static QString stored(int year, int period) {
    return rowsSql(QStringLiteral("select FAccountID, FDetail, FCurrencyID, FBeginAmount, FDebitAmount, FCreditAmount,"
                                  " FEndAmount, FBeginAmountFor, FDebitAmountFor, FCreditAmountFor, FEndAmountFor"
                                  " from t_voucherbalance where FYear = %1 and FPeriod = %2 and FAccountID >= 9100"
                                  " order by FAccountID")
                       .arg(year)
                       .arg(period));
  }
  // The item column is as wide as its caption and its cells' texts need: none is cut.
  static void expectItemsFit(TqvGridView& grid) {
    const TqvGridColumn* item = grid.ColumnByName(QStringLiteral("FItem"));
    // A failing ASSERT leaves only this helper; the calling test goes on, so its modal window is
    // still closed.
    ASSERT_NE(item, nullptr);
    QTableView* table = grid.Table();
    const int width = grid.Header()->sectionSize(item->Index());
    // The room a cell needs beside its text: the style's focus margin plus one pixel, on both
    // sides. A style margin of 2 gives 2 * (2 + 1) = 6 pixels.
    const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    EXPECT_GE(width, grid.Header()->fontMetrics().horizontalAdvance(item->Caption()) + margins);
    ASSERT_EQ(table->model()->rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
      const QString text = table->model()->index(r, item->Index()).data().toString();
      EXPECT_TRUE(text.startsWith(QStringLiteral("期初余额(")) || text.startsWith(QStringLiteral("本年累计("))) << text.toStdString();
      EXPECT_GE(width, table->fontMetrics().horizontalAdvance(text) + margins) << text.toStdString();
    }
  }
  // Collects the messages of a whole test in the order shown. An answer has to be queued before
  // the action that asks, because the question comes up inside that action.
  TqvDialogScript script;
};

TEST_F(AccountOpenings, TheWindowShowsTheMonthBeforeTheStartAndRollsUpEdits) {
  // The row of sevens lies in January 2013, the start month itself, and must not appear; the
  // window reads December 2012.
  SqlExec("insert into t_voucherbalance (FYear, FPeriod, FAccountID, FDebitAmountFor, FCreditAmountFor, FEndAmountFor)"
          " values (2012, 12, 9104, 1, 2, 3), (2013, 1, 9104, 7, 7, 7)");
  auto w = open();
  EXPECT_EQ(w->GFVoucherStartDate, QDate(2012, 12, 1));
  EXPECT_EQ(shown(*w, "9100.02"), "1.00 2.00 3.00");
  EXPECT_FALSE(w->Modified());
  w->SetAmount(record(*w, "9100.01"), TqvOpeningColumn::Debit, dec("5"));
  EXPECT_FALSE(w->Modified()) << "a parent's amounts are computed";
  w->SetAmount(record(*w, "9100.01.01"), TqvOpeningColumn::Debit, dec("100"));
  EXPECT_TRUE(w->Modified());
  EXPECT_EQ(shown(*w, "9100.01"), "100.00 0.00 0.00");
  // The debit is 100 + 1 from 9100.02. Credit and end stay at 0.00 although 9100.02 holds 2 and 3:
  // an edit rolls up its own column only, and loading shows a parent as stored, here without a
  // row.
  EXPECT_EQ(shown(*w, "9100"), "101.00 0.00 0.00");
  EXPECT_EQ(w->cxGTV->DataController()->Value(record(*w, "9100"), "R_FSID").toInt(), record(*w, "9100") + 1);

  // The quote is taken out of the search text before the search runs, and the box shows the text
  // without it. Accounts whose name does not match are hidden, not removed, so record numbers stay
  // valid.
  w->edt_Find->setText(QStringLiteral("甲'一"));
  w->actFind->trigger();
  EXPECT_EQ(w->edt_Find->text(), QStringLiteral("甲一"));
  EXPECT_TRUE(w->cxGTV->Table()->isRowHidden(record(*w, "9200")));
  EXPECT_FALSE(w->cxGTV->Table()->isRowHidden(record(*w, "9100.01.02")));
}

TEST_F(AccountOpenings, TheSaveStoresBothSetsDeletesZeroRowsAndCarries) {
  SqlExec("insert into t_voucherbalance (FYear, FPeriod, FAccountID, FEndAmountFor) values (2012, 12, 9104, 8)");
  auto w = open();
  // The same three amounts go to a debit and a credit account, so the saved begin amounts differ:
  // 50 - 10 + 30 = 70 for 9102 and 50 + 10 - 30 = 30 for 9200.
  w->SetAmount(record(*w, "9100.01.01"), TqvOpeningColumn::Debit, dec("10"));
  w->SetAmount(record(*w, "9100.01.01"), TqvOpeningColumn::Credit, dec("30"));
  w->SetAmount(record(*w, "9100.01.01"), TqvOpeningColumn::End, dec("50"));
  w->SetAmount(record(*w, "9200"), TqvOpeningColumn::Debit, dec("10"));
  w->SetAmount(record(*w, "9200"), TqvOpeningColumn::Credit, dec("30"));
  w->SetAmount(record(*w, "9200"), TqvOpeningColumn::End, dec("50"));
  // This was the account's only amount, so its row is now all zero: the save deletes it in
  // December, and the carry creates none in January.
  w->SetAmount(record(*w, "9100.02"), TqvOpeningColumn::End, dec("0"));
  QKeyEvent ctrlO(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier);
  // sendEvent returns after the key has been handled, so the save and its message are complete
  // before the next check.
  QApplication::sendEvent(w.get(), &ctrlO);
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("科目期初余额已保存")});
  EXPECT_FALSE(w->Modified());
  const QString expected =
      "9100 0 1 70.000000 10.000000 30.000000 50.000000 70.000000 10.000000 30.000000 50.000000|"
      "9101 0 1 70.000000 10.000000 30.000000 50.000000 70.000000 10.000000 30.000000 50.000000|"
      "9102 1 1 70.000000 10.000000 30.000000 50.000000 70.000000 10.000000 30.000000 50.000000|"
      "9200 1 1 30.000000 10.000000 30.000000 50.000000 30.000000 10.000000 30.000000 50.000000";
  EXPECT_EQ(stored(2012, 12), expected);
  // The carried month opens and closes at December's end amount of 50, with no turnover.
  EXPECT_EQ(rowsSql("select FAccountID, FBeginAmount, FDebitAmount, FCreditAmount, FEndAmount from t_voucherbalance"
                    " where FYear = 2013 and FPeriod = 1 and FAccountID in (9102, 9104)"),
            "9102 50.000000 0.000000 0.000000 50.000000");
}

TEST_F(AccountOpenings, AGuardedOrFailingSaveChangesNothingAndKeepsTheEdits) {
  // The January row equals what a carry would give, so both months have content that an incomplete
  // rollback would alter.
  SqlExec("insert into t_voucherbalance (FYear, FPeriod, FAccountID, FEndAmountFor, FEndAmount) values"
          " (2012, 12, 9104, 8, 8), (2013, 1, 9104, 8, 8)");
  const QString before = stored(2012, 12) + "/" + stored(2013, 1);
  auto w = open();
  w->SetAmount(record(*w, "9100.01.01"), TqvOpeningColumn::End, dec("100"));

  // First guard: a posted voucher in the start month locks the openings.
  SqlExec("insert into t_VoucherForm (FID, FYear, FPeriod, FIsPost) values (1, 2013, 1, 1)");
  EXPECT_FALSE(w->SaveRecord());
  // Second guard, tested alone with the voucher gone: the accounting month has moved past the
  // start month.
  SqlExec("delete from t_VoucherForm; update t_comParameters set FDatetimeValue = '2013-02-01' where FName = 'FVoucherAccDate'");
  EXPECT_FALSE(w->SaveRecord());
  SqlExec("update t_comParameters set FDatetimeValue = '2013-01-01' where FName = 'FVoucherAccDate'");
  // The trigger refuses only rows of 2013, so the December rows are written before the carry
  // fails. The edited account has no January row yet, so the carry must insert one and meets the
  // trigger. December has to be rolled back with it.
  SqlExec("create trigger carry_refuse before insert on t_voucherbalance for each row"
          " begin if NEW.FYear = 2013 then signal sqlstate '45000' set message_text = 'refused'; end if; end");
  EXPECT_FALSE(w->SaveRecord());
  SqlExec("drop trigger carry_refuse");
  EXPECT_EQ(script.Texts(), (QStringList{kOpeningsLockedText, kOpeningsLockedText, kOpeningsSaveFailedText}));
  EXPECT_EQ(stored(2012, 12) + "/" + stored(2013, 1), before);
  EXPECT_TRUE(w->Modified());
  EXPECT_EQ(shown(*w, "9100.01.01"), "0.00 0.00 100.00");
}

TEST_F(AccountOpenings, TheTrialBalanceComparesTheStoredTopLevelRowsExactly) {
  // One balanced case, then a difference of 0.01 in the end amounts and one in the year's
  // turnover; either alone makes the result unbalanced.
  struct Case { const char* debitEnd; const char* creditEnd; const char* yearCredit; const char* result; };
  const Case cases[] = {{"1000", "1000", "500", ":平衡!"}, {"1000", "999.99", "500", ":不平衡!"},
                        {"1000", "1000", "500.01", ":不平衡!"}};
  for (const Case& c : cases) {
    SqlExec("delete from t_voucherbalance");
    // In the row of 9200 the year's credit (%3) stands before the end amount (%2). The 77 belongs
    // to a second-level account: if it were counted, the debit side would be 1077 against 1000 and
    // the first case would fail.
    SqlExec(QStringLiteral("insert into t_voucherbalance (FYear, FPeriod, FAccountID, FDebitAmountFor, FCreditAmountFor,"
                           " FEndAmountFor) values (2012, 12, 9100, 500, 0, %1), (2012, 12, 9200, 0, %3, %2),"
                           " (2012, 12, 9101, 77, 0, 77)")
                .arg(c.debitEnd, c.creditEnd, c.yearCredit));
    QString label;
    bool closedByEscape = false;
    // The second function runs while the window is open, so the label is copied out there and
    // compared after the window has closed.
    EXPECT_TRUE(withModal([] { ShowTrialBalance(QDate(2012, 12, 1)); }, [&](QWidget* d) {
      label = d->findChild<QLabel*>(QStringLiteral("lblResult"))->text();
      expectItemsFit(*d->findChild<TqvGridView*>(QStringLiteral("cxGTV")));
      // Escape closes the result, wherever the focus is in it.
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      // The key goes to the table inside the window and not to the window itself, as it would with
      // the focus in the grid.
      QApplication::sendEvent(d->findChild<QTableView*>(), &escape);
      closedByEscape = !d->isVisible();
      // If Escape did not work, the window is closed here, so the test fails at the check below
      // and does not hang in the modal loop.
      if (!closedByEscape) static_cast<QDialog*>(d)->reject();
    }));
    EXPECT_TRUE(closedByEscape);
    EXPECT_EQ(label, QStringLiteral("试算结果") + QString::fromUtf8(c.result)) << c.creditEnd << " " << c.yearCredit;
  }

  // No to the check's question: the edits stay in the grid and the trial balance shows what is
  // stored (balanced), not the typed amount.
  SqlExec("delete from t_voucherbalance");
  SqlExec("insert into t_voucherbalance (FYear, FPeriod, FAccountID, FDebitAmountFor, FCreditAmountFor, FEndAmountFor)"
          " values (2012, 12, 9100, 500, 0, 1000), (2012, 12, 9200, 0, 500, 1000)");
  auto w = open();
  // With this amount the end balances would be 1000 against 1, so a balanced result proves that
  // the stored rows were read.
  w->SetAmount(record(*w, "9200"), TqvOpeningColumn::End, dec("1"));
  script.Answer(mrNo);
  QString label;
  withModal([&] { w->actchek->trigger(); }, [&](QWidget* d) {
    label = d->findChild<QLabel*>(QStringLiteral("lblResult"))->text();
    static_cast<QDialog*>(d)->reject();
  });
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("数据已修改，是否保存?")});
  EXPECT_EQ(label, QStringLiteral("试算结果:平衡!"));
  EXPECT_TRUE(w->Modified());
  EXPECT_EQ(shown(*w, "9200"), "0.00 500.00 1.00");
  EXPECT_EQ(SqlText("select FEndAmountFor from t_voucherbalance where FYear = 2012 and FAccountID = 9200"), "1000.000000");

  // No to the refresh's question drops them.
  script.Answer(mrNo);
  w->actRefresh->trigger();
  EXPECT_FALSE(w->Modified());
  EXPECT_EQ(shown(*w, "9200"), "0.00 500.00 1000.00");
}

// An empty or 0 direction is a debit account, as posting and closing count it: the grid shows
// "借", the save derives the begin amount as for a debit account, and the trial balance puts the
// balance on the debit side.
TEST_F(AccountOpenings, AnEmptyOrZeroDirectionIsADebitAccount) {
  // "insert ignore" passes over accounts that already exist. Both are leaves at the top level, so
  // they count in the trial balance.
  SqlExec("insert ignore into t_VoucherAccount (FID, FNo, FName, FLevel, FParentID, FDetail, FGroupID, FDC) values"
          " (9300, '9300', '空方向', 1, 0, 1, 1, null), (9301, '9301', '零方向', 1, 0, 1, 1, 0)");
  auto w = open();
  // Null and 0 are already turned into 1 when the rows are loaded, so the begin amount and the
  // grid's text work from 1 or -1.
  for (const char* no : {"9300", "9301", "9100"}) EXPECT_EQ(w->Rows[record(*w, no)].DC, 1) << no;
  EXPECT_EQ(w->qryList->FieldValue(record(*w, "9300"), 5).toString(), QStringLiteral("借"));
  EXPECT_EQ(w->Rows[record(*w, "9200")].DC, -1);
  for (const char* no : {"9300", "9301"}) {
    w->SetAmount(record(*w, no), TqvOpeningColumn::Debit, dec("10"));
    w->SetAmount(record(*w, no), TqvOpeningColumn::Credit, dec("30"));
    w->SetAmount(record(*w, no), TqvOpeningColumn::End, dec("50"));
  }
  // Chosen to balance both parts: the year's debits are 10 + 10 + 40 = 60 against credits of 30 +
  // 30, and the two debit ends of 50 meet the 100 of this credit account.
  w->SetAmount(record(*w, "9200"), TqvOpeningColumn::Debit, dec("40"));
  w->SetAmount(record(*w, "9200"), TqvOpeningColumn::End, dec("100"));
  ASSERT_TRUE(w->SaveRecord());
  EXPECT_EQ(rowsSql("select FAccountID, FBeginAmount from t_voucherbalance where FYear = 2012 and FAccountID in (9300, 9301)"
                    " order by FAccountID"),
            "9300 70.000000|9301 70.000000");
  TqvTrialBalance trial;
  ASSERT_TRUE(ReadTrialBalance(QDate(2012, 12, 1), trial));
  EXPECT_EQ(trial.EndDebit, dec("100"));
  EXPECT_EQ(trial.EndCredit, dec("100"));
  EXPECT_TRUE(trial.Balanced());
  // SetUp does not reset the chart, so the two accounts are removed here to keep them out of other
  // tests.
  SqlExec("delete from t_VoucherAccount where FID in (9300, 9301)");
}

// The name column shows the longest account name whole.
TEST_F(AccountOpenings, TheNameColumnFitsTheLongestName) {
  const QString longName = QStringLiteral("一个名字很长很长很长很长很长很长很长很长的会计科目");
  // The account is added before the window opens, so its name is among those the column width has
  // to allow for.
  SqlExec(QStringLiteral("insert ignore into t_VoucherAccount (FID, FNo, FName, FLevel, FParentID, FDetail, FGroupID, FDC) values"
                         " (9400, '9400', '%1', 1, 0, 1, 1, 1)").arg(longName));
  auto w = open();
  QTableView* table = w->cxGTV->Table();
  const int column = w->cxGTV->ColumnByName(QStringLiteral("R_Fname"))->Index();
  EXPECT_GE(w->cxGTV->Header()->sectionSize(column), table->fontMetrics().horizontalAdvance(longName));
  SqlExec("delete from t_VoucherAccount where FID = 9400");
}

}  // namespace
