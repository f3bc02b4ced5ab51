// Saving, checking and unchecking a voucher in the entry window: the refusals and their order,
// what is written (header, lines, sides, red amounts), the line and balance rules, one
// transaction for everything, and the check that follows a save under the workflow switches.
#include "qvVoucherFixture.h"
#include "qvMessageDlg.h"

#include <functional>
#include <utility>

namespace {
// An entry window whose voucher another workstation changes right after this window's own state
// tests, before its transaction starts.
class TChangedMeanwhile : public TFBaseForm_VoucherBillBase_BillNo_Voucher {
public:
  using TFBaseForm_VoucherBillBase_BillNo_Voucher::TFBaseForm_VoucherBillBase_BillNo_Voucher;
  // A statement with :id for the voucher, run once; empty means that nothing happens.
  QString change;

protected:
  // Reached when saving. The change is made first, so the window's earlier tests saw the old row
  // and only a test inside the transaction can notice the new one.
  bool CheckBeforeTransaction() override {
    changeElsewhere();
    return TFBaseForm_VoucherBillBase_BillNo_Voucher::CheckBeforeTransaction();
  }
  // Serves the check, which gets its change only after the base tests have passed. The base result
  // is returned as it is, so the window itself behaves as usual.
  bool CheckBeforeSave() override {
    const bool ok = TFBaseForm_VoucherBillBase_BillNo_Voucher::CheckBeforeSave();
    if (ok && !IsVoucherChecked()) changeElsewhere();  // the check frame's last step before its transaction
    return ok;
  }

private:
  void changeElsewhere() {
    if (change.isEmpty()) return;
    TqvQuery q(qvDMBase->UniConnection1);
    ExecQuery(&q, change, {{QStringLiteral("id"), FBillID}});
    // Cleared after use: both overrides call this, and the change must happen only once per test.
    change.clear();
  }
};

// An entry window whose voucher another workstation saves right before this window's save begins
// its transaction.
class TSavedElsewhere : public TFBaseForm_VoucherBillBase_BillNo_Voucher {
public:
  using TFBaseForm_VoucherBillBase_BillNo_Voucher::TFBaseForm_VoucherBillBase_BillNo_Voucher;
  // Called once, just before the save's transaction; it may be left empty.
  std::function<void()> beforeTransaction;

protected:
  bool CheckBeforeTransaction() override {
    // std::exchange empties the member before the call, so the function cannot run a second time
    // if the save comes through here again.
    if (beforeTransaction) std::exchange(beforeTransaction, {})();
    return TFBaseForm_VoucherBillBase_BillNo_Voucher::CheckBeforeTransaction();
  }
};
}  // namespace

class VoucherSave : public TqvVoucherSuite {
protected:
  // A new January voucher: stationery paid in cash.
  TFBaseForm_VoucherBillBase_BillNo_Voucher* NewVoucher(const char* debit = "100", const char* credit = "100") {
    auto* form = OpenEntry();
    // Code 5602.01.01 is stored as account 903 (Stationery) and 6099 as 906 (Income). The typed
    // texts are the debit and then the credit.
    TypeLine(0, QStringLiteral("5602.01.01"), debit);
    TypeLine(1, QStringLiteral("6099"), "", credit);
    return form;
  }
  int Vouchers() const { return SqlCount(QStringLiteral("SELECT COUNT(*) FROM t_VoucherForm")); }
};

TEST_F(VoucherSave, WritesHeaderAndLines) {
  auto* form = NewVoucher();
  TypeLine(2, QStringLiteral("1001"), "20");
  TypeLine(3, QStringLiteral("6099"), "", "20");
  // A red line is typed with a positive amount plus this flag, and is stored on the same side with
  // the sign turned: 20 becomes −20.
  Lines()->SetValue(2, QStringLiteral("R_FNegative"), true);
  Lines()->SetValue(3, QStringLiteral("R_FNegative"), true);
  TqvDialogScript dialogs;
  ASSERT_TRUE(form->Save()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  // Only the question about the cash line without a cash-flow item (answered Yes, its default).
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.LastText().startsWith(QStringLiteral("以下现金类科目的分录没有指定现金流量项目"))) << dialogs.LastText().toStdString();
  // The tool state is 2 after a save, 3 after a check and 4 after an uncheck.
  EXPECT_EQ(form->ToolState(), 2);
  EXPECT_FALSE(form->FSave);
  const int id = form->FBillID;
  ASSERT_GT(id, 0);
  TqvQuery q(DM()->UniConnection1);
  // OpenQuery returns the number of rows, so this also proves that the voucher is there once.
  ASSERT_EQ(OpenQuery(&q, QStringLiteral("SELECT * FROM t_VoucherForm WHERE FID=:id"), {{QStringLiteral("id"), id}}), 1);
  EXPECT_EQ(q.FieldByName(QStringLiteral("FVoucherTypeID")).AsInteger(), 1);
  EXPECT_EQ(q.FieldByName(QStringLiteral("FApproveID")).AsInteger(), -1);
  EXPECT_EQ(q.FieldByName(QStringLiteral("FBillerID")).AsInteger(), 1);
  EXPECT_EQ(q.FieldByName(QStringLiteral("FIsChecked")).AsInteger(), 0);
  // The test typed neither date nor number: the new voucher proposed the last day of the open
  // month and, in an empty month, number 1.
  EXPECT_EQ(q.FieldByName(QStringLiteral("FDate")).AsDate(), QDate(2026, 1, 31));
  EXPECT_EQ(q.FieldByName(QStringLiteral("FPeriod")).AsInteger(), 1);
  EXPECT_EQ(q.FieldByName(QStringLiteral("FNumber")).AsInteger(), 1);
  // The window shows the sequence number the voucher was stored with.
  EXPECT_GT(q.FieldByName(QStringLiteral("FSID")).AsInteger(), 0);
  EXPECT_EQ(int(form->edt_FSID->Value()), q.FieldByName(QStringLiteral("FSID")).AsInteger());
  // Red lines reduce the header's totals: 100 − 20 = 80 on both sides.
  EXPECT_EQ(q.FieldByName(QStringLiteral("FDebitAmount")).AsDecimal(), TqvDecimal(80));
  EXPECT_EQ(q.FieldByName(QStringLiteral("FCreditAmount")).AsDecimal(), TqvDecimal(80));
  ASSERT_EQ(OpenQuery(&q, QStringLiteral("SELECT FSID, FAccountID, FDC, FDebitAmount, FCreditAmount FROM t_VoucherList"
                                         " WHERE FFormID=:id ORDER BY FSID"),
                      {{QStringLiteral("id"), id}}),
            4);
  struct Row {
    int account, dc;
    int debit, credit;
  };
  // FDC is 1 for a debit line and −1 for a credit line. The red lines keep their side, so a
  // negative debit is not turned into a credit.
  const Row expected[] = {{fixture::Stationery, 1, 100, 0}, {fixture::Income, -1, 0, 100}, {fixture::Cash, 1, -20, 0},
                          {fixture::Income, -1, 0, -20}};
  for (int i = 0; i < 4; ++i, q.Next()) {
    EXPECT_EQ(q.FieldByName(QStringLiteral("FSID")).AsInteger(), i + 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("FAccountID")).AsInteger(), expected[i].account);
    EXPECT_EQ(q.FieldByName(QStringLiteral("FDC")).AsInteger(), expected[i].dc);
    EXPECT_EQ(q.FieldByName(QStringLiteral("FDebitAmount")).AsDecimal(), TqvDecimal(expected[i].debit));
    EXPECT_EQ(q.FieldByName(QStringLiteral("FCreditAmount")).AsDecimal(), TqvDecimal(expected[i].credit));
  }
}

TEST_F(VoucherSave, ReducingFiveLinesToThreeDeletesTheRest) {
  const int id = StoreVoucher({2026, 1, 10}, 1,
                              {{fixture::Stationery, "10", ""}, {fixture::Stationery, "20", ""}, {fixture::Stationery, "30", ""},
                               {fixture::Income, "", "40"}, {fixture::Income, "", "20"}});
  auto* form = OpenEntry(id);
  ASSERT_EQ(form->FBillStatusID, 2);
  ASSERT_EQ(Cell(4, "R_FAccountID").toInt(), fixture::Income);
  // The higher index goes first, so that index 1 still means the second line. What remains
  // balances: 10 + 30 against 40.
  Lines()->DeleteRecord(4);
  Lines()->DeleteRecord(1);
  TqvDialogScript dialogs;
  ASSERT_TRUE(form->Save()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(SqlCount(QStringLiteral("SELECT COUNT(*) FROM t_VoucherList WHERE FFormID=:id"), {{QStringLiteral("id"), id}}), 3);
  // One side of a line is zero, so the sum of both is its amount. The numbers must close up to 1,
  // 2, 3 after the second and fifth lines went.
  EXPECT_EQ(SqlValue(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(FSID,':',FAccountID,':',FDebitAmount+FCreditAmount+0) ORDER BY FSID)"
                                    " FROM t_VoucherList WHERE FFormID=:id"), {{QStringLiteral("id"), id}}).toString(),
            QStringLiteral("1:903:10.000000,2:903:30.000000,3:906:40.000000"));
}

TEST_F(VoucherSave, ResavedLinesKeepTheirKeysAndOnlyChangedOnesAreWritten) {
  // A stored voucher of three lines saved again with its second line changed, and with a line
  // added or one taken away: a line keeps its key under its number, an unchanged one is not
  // written at all (the trigger refuses any write of line 1), a new one gets a key of its own.
  struct Case {
    const char* name;
    bool grow;
    const char* stored;  // number:account:amount, with K1..K3 the keys read before and N a new key
  };
  // Keys follow the line number, not the content. With the second line removed, the income line
  // moves up to number 2 and takes over K2, while K3 disappears. The amounts stay balanced: 10 +
  // 15 + 5 = 30 in the first case and 10 = 10 in the second.
  const Case cases[] = {
      {"a line added", true, "1:K1:903:10.000000,2:K2:903:15.000000,3:K3:906:30.000000,4:N:903:5.000000"},
      {"a line taken away", false, "1:K1:903:10.000000,2:K2:906:10.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int id = StoreVoucher({2026, 1, 10}, 1,
                                {{fixture::Stationery, "10", ""}, {fixture::Stationery, "20", ""}, {fixture::Income, "", "30"}});
    const TqvParams form = {{QStringLiteral("id"), id}};
    const QString keys = SqlText(QStringLiteral("SELECT GROUP_CONCAT(FID ORDER BY FSID) FROM t_VoucherList WHERE FFormID=:id"), form);
    // Read before the save, so that a key above it is certainly a new one.
    const int largestKey = SqlCount(QStringLiteral("SELECT MAX(FID) FROM t_VoucherList"));
    auto* entry = OpenEntry(id);
    if (c.grow) {
      Lines()->SetValue(1, QStringLiteral("R_FDebitAmount"), QVariant::fromValue(TqvDecimal(15)));
      while (Lines()->RecordCount() < 4) Lines()->AppendRecord();
      TypeLine(3, QStringLiteral("5602.01.01"), "5");
    } else {
      Lines()->DeleteRecord(1);
      Lines()->SetValue(1, QStringLiteral("R_FCreditAmount"), QVariant::fromValue(TqvDecimal(10)));
    }
    // Even an update that changes nothing would fire this trigger, so a save that rewrites every
    // line fails here.
    SqlExec("CREATE TRIGGER qv_keep_line BEFORE UPDATE ON t_VoucherList FOR EACH ROW "
            "BEGIN IF OLD.FSID=1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='line 1 rewritten'; END IF; END");
    TqvDialogScript dialogs;
    const bool saved = entry->Save();
    // Dropped before the ASSERT below, which would otherwise leave the trigger in the database
    // when it ends the test.
    SqlExec("DROP TRIGGER qv_keep_line");
    ASSERT_TRUE(saved) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
    QString expected = QString::fromLatin1(c.stored);
    const QStringList before = keys.split(QLatin1Char(','));
    // Puts the real keys in place of K1 to K3. N has to wait until the key of the added line is
    // known.
    for (int k = 0; k < before.size(); ++k) expected.replace(QStringLiteral("K%1").arg(k + 1), before[k]);
    const QString stored = SqlText(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(FSID,':',FID,':',FAccountID,':',FDebitAmount+FCreditAmount+0)"
                                                  " ORDER BY FSID) FROM t_VoucherList WHERE FFormID=:id"),
                                   form);
    if (c.grow) {
      const int added = SqlCount(QStringLiteral("SELECT FID FROM t_VoucherList WHERE FFormID=:id AND FSID=4"), form);
      EXPECT_GT(added, largestKey);
      expected.replace(QStringLiteral("N"), QString::number(added));
    }
    EXPECT_EQ(stored.toStdString(), expected.toStdString());
    TearDown();
    // The loop closes its window through TearDown, which gtest calls once more after the test, so
    // the pointer must not keep naming the closed window.
    m_form = nullptr;
    SqlExec("DELETE FROM t_VoucherForm");
    SqlExec("DELETE FROM t_VoucherList");
  }
}

TEST_F(VoucherSave, LinesNumberedAnyWayKeepExactlyTheLinesShown) {
  // Sets written by other programs may number a voucher's lines twice, not at all (NULL or 0),
  // with gaps or backwards. The window shows every stored line; the user removes the stray one (a
  // debit of 7) and saves: the voucher keeps exactly the lines shown, numbered 1..n, balanced.
  struct Case {
    const char* name;
    QVariantList numbers;  // of the lines in key order: cash paid 30, income 30, the stray 7
  };
  // The stray line shares a number with another line, has none, or comes first or last, so neither
  // its number nor its position identifies it. An empty QVariant stores NULL.
  const Case cases[] = {
      {"a number twice", {1, 2, 2}},   {"the first number twice", {1, 2, 1}}, {"no number", {1, 2, QVariant()}},
      {"number 0", {1, 2, 0}},         {"gaps", {2, 5, 9}},                   {"backwards", {3, 2, 1}},
      {"backwards with gaps", {9, 5, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int id = StoreVoucher({2026, 1, 10}, 1,
                                {{fixture::Stationery, "30", ""}, {fixture::Income, "", "30"}, {fixture::Stationery, "7", ""}});
    const TqvParams form = {{QStringLiteral("id"), id}};
    const QStringList keys = SqlRows(QStringLiteral("SELECT FID FROM t_VoucherList WHERE FFormID=:id ORDER BY FID"), form);
    // Overwrites the numbers in key order, which is the order in which the lines were stored
    // above.
    for (int k = 0; k < keys.size(); ++k)
      SqlExec(QStringLiteral("UPDATE t_VoucherList SET FSID=:sid WHERE FID=:key"),
              {{QStringLiteral("sid"), c.numbers[k]}, {QStringLiteral("key"), keys[k].toInt()}});
    OpenEntry(id);
    QStringList shown;  // account:debit:credit of the lines left in the window
    // Runs from the last row up, because deleting a row moves those after it; prepend then
    // restores the order of the window.
    for (int r = Lines()->RecordCount() - 1; r >= 0; --r) {
      // Rows without an account are empty entry rows, not lines of the voucher.
      if (Cell(r, "R_FAccountID").toInt() == 0) continue;
      const TqvDecimal debit = TqvDecimal::fromVariant(Cell(r, "R_FDebitAmount"));
      // The stray is recognised by its amount, the only thing that is the same in every case.
      if (debit == TqvDecimal(7)) {
        Lines()->DeleteRecord(r);
        continue;
      }
      shown.prepend(QStringLiteral("%1:%2:%3")
                        .arg(Cell(r, "R_FAccountID").toInt())
                        .arg(debit.toShortString(), TqvDecimal::fromVariant(Cell(r, "R_FCreditAmount")).toShortString()));
    }
    ASSERT_EQ(shown.size(), 2);
    TqvDialogScript dialogs;
    ASSERT_TRUE(m_form->Save()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
    QStringList stored;
    for (const QString& line : SqlRows(QStringLiteral("SELECT FSID, FAccountID, FDebitAmount, FCreditAmount FROM t_VoucherList"
                                                      " WHERE FFormID=:id ORDER BY FSID, FID"),
                                       form)) {
      const QStringList cells = line.split(QLatin1Char('|'));
      // stored grows with each row, so its size plus one is the number expected next: 1, then 2.
      EXPECT_EQ(cells[0].toInt(), stored.size() + 1) << line.toStdString();
      stored << QStringLiteral("%1:%2:%3")
                    .arg(cells[1], TqvDecimal::fromString(cells[2]).toShortString(), TqvDecimal::fromString(cells[3]).toShortString());
    }
    // Compares the order as well as the content: the new numbers must follow the order in which
    // the window showed the lines.
    EXPECT_EQ(stored.join(QLatin1Char(',')).toStdString(), shown.join(QLatin1Char(',')).toStdString());
    // The sums are checked on the lines and again on the header, since the two are stored
    // separately and the 7 must be gone from both.
    EXPECT_EQ(SqlText(QStringLiteral("SELECT CONCAT(SUM(FDebitAmount), '/', SUM(FCreditAmount)) FROM t_VoucherList WHERE FFormID=:id"), form).toStdString(),
              "30.000000/30.000000");
    EXPECT_EQ(SqlText(QStringLiteral("SELECT CONCAT(FDebitAmount, '/', FCreditAmount) FROM t_VoucherForm WHERE FID=:id"), form).toStdString(),
              "30.000000/30.000000");
    TearDown();
    m_form = nullptr;
    SqlExec("DELETE FROM t_VoucherForm");
    SqlExec("DELETE FROM t_VoucherList");
  }
}

TEST_F(VoucherSave, LineAndBalanceRules) {
  struct Case {
    const char* debit;
    const char* credit;
    bool saves;
    const char* message;
  };
  // A difference of 0.01 is enough to refuse; there is no tolerance.
  const Case cases[] = {
      {"100", "99.99", false, "凭证分录的借方或贷方金额不平"},
      {"0.30", "0.30", true, nullptr},
  };
  for (const Case& c : cases) {
    auto* form = NewVoucher(c.debit, c.credit);
    TqvDialogScript dialogs;
    EXPECT_EQ(form->Save(), c.saves) << c.credit;
    if (c.message) {
      EXPECT_EQ(dialogs.Texts(), QStringList{QString::fromUtf8(c.message)});
    }
    TearDown();
    m_form = nullptr;
  }
  // Of the two cases only the balanced one left a voucher.
  EXPECT_EQ(Vouchers(), 1);

  // 0.10 + 0.20 against 0.30 is exact.
  auto* form = NewVoucher("0.10", "0.30");
  // In binary floating point 0.10 + 0.20 is not equal to 0.30, so this saves only if the amounts
  // are added as decimals.
  TypeLine(2, QStringLiteral("5602.01.01"), "0.20");
  TqvDialogScript dialogs;
  EXPECT_TRUE(form->Save()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(VoucherSave, ItemMessageNamesTheLineAndTheBalanceFollows) {
  auto* form = NewVoucher("100", "90");
  // Replaces the credit line by one whose account requires items. The 100 against 90 stays
  // unbalanced on purpose, to show that both rules report.
  TypeLine(1, QStringLiteral("1239"), "", "90");  // customer and department items, none given
  SetItem(1, "Customer", fixture::Customer, "C01");
  TqvDialogScript dialogs;
  EXPECT_FALSE(form->Save());
  // A line without its items does not end the tests: the balance is still compared, and its
  // message comes second.
  EXPECT_EQ(dialogs.Texts(), (QStringList{QStringLiteral("第 2 行请输入核算项目"), QStringLiteral("凭证分录的借方或贷方金额不平")}));
  EXPECT_EQ(Vouchers(), 0);
}

TEST_F(VoucherSave, LineWithoutAmountGivesOnlyItsMessage) {
  auto* form = NewVoucher("100", "90");
  // An account without an amount on either side. This ends the tests at once: 100 against 90 does
  // not balance either, but no message says so.
  TypeLine(2, QStringLiteral("1001"), "");
  TqvDialogScript dialogs;
  EXPECT_FALSE(form->Save());
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("第 3 行请输入借方或贷方金额")});
}

TEST_F(VoucherSave, LinesMustBeThere) {
  auto* form = OpenEntry();
  TqvDialogScript dialogs;
  EXPECT_FALSE(form->Save());
  // A single line of 10 is also unbalanced, yet only the number of lines is reported, so that rule
  // comes before the balance.
  TypeLine(0, QStringLiteral("1001"), "10");
  EXPECT_FALSE(form->Save());
  EXPECT_EQ(dialogs.Texts(), (QStringList{QStringLiteral("请输入科目明细,请检查"), QStringLiteral("凭证必须要有二条以上的分录")}));
}

TEST_F(VoucherSave, FailingLineInsertRollsBackEverything) {
  // Fails only for a line with this note, so the insert of the first line still goes through and
  // there is something to roll back.
  SqlExec("CREATE TRIGGER qv_fail_line BEFORE INSERT ON t_VoucherList FOR EACH ROW "
          "BEGIN IF NEW.FNote='boom' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='forced'; END IF; END");
  auto* form = NewVoucher();
  Lines()->SetValue(1, QStringLiteral("R_FNoteName"), QStringLiteral("boom"));
  TqvDialogScript dialogs;
  EXPECT_FALSE(form->Save());
  SqlExec("DROP TRIGGER qv_fail_line");
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("保存明细数据失败")});
  EXPECT_EQ(Vouchers(), 0);
  EXPECT_EQ(SqlCount(QStringLiteral("SELECT COUNT(*) FROM t_VoucherList")), 0);
  // The window must go on treating the voucher as new; with an ID left over, the next save would
  // look for a row that was never stored.
  EXPECT_EQ(form->FBillID, 0);
  EXPECT_EQ(form->edt_FSID->Value(), 0);  // no number of a voucher that was not stored
  // A transaction left open here would take in whatever the connection does next.
  EXPECT_FALSE(DM()->UniConnection1->InTransaction());
}

TEST_F(VoucherSave, TakenNumberBecomesTheMonthsNextSilently) {
  // Vouchers without lines are enough, as only their numbers matter here.
  StoreVoucher({2026, 1, 3}, 4, {});
  StoreVoucher({2026, 1, 4}, 6, {});
  auto* form = NewVoucher();
  form->edt_FNumber->SetText(QStringLiteral("4"));
  TqvDialogScript dialogs;
  ASSERT_TRUE(form->Save());
  EXPECT_EQ(dialogs.Count(), 0);
  // Number 4 is taken, and the next one is the highest plus one, 6 + 1 = 7; the free number 5 is
  // not used. The window shows the number that was stored.
  EXPECT_EQ(form->edt_FNumber->Text(), QStringLiteral("7"));
  EXPECT_EQ(SqlCount(QStringLiteral("SELECT FNumber FROM t_VoucherForm WHERE FID=:id"), {{QStringLiteral("id"), form->FBillID}}), 7);
}

TEST_F(VoucherSave, RefusalsWriteNothing) {
  struct Case {
    int checked, posted, closed;
    QDate date;
    const char* save;
    const char* check;
  };
  // Each case has a single obstacle, so each message can be tied to its cause. The last one has no
  // flag set, only a date in the month before the open one.
  const Case cases[] = {
      {1, 0, 0, {2026, 1, 5}, "该凭证已经被审核过了,不能进行保存,请先反审核操作", "该单据已经审核过了,不能重复审核"},
      {0, 1, 0, {2026, 1, 5}, "该凭证已经被过帐了,不能进行保存", "该凭证已经过帐了,不能进行审核"},
      {0, 0, 1, {2026, 1, 5}, "该凭证已经被结帐了,不能进行保存", "该凭证已经结帐了,不能进行审核"},
      {0, 0, 0, {2025, 12, 5}, "该凭证的日期小于结帐日期,不能进行保存", "该凭证的日期小于结帐日期,不能进行审核"},
  };
  for (const Case& c : cases) {
    SqlExec("DELETE FROM t_VoucherForm");
    SqlExec("DELETE FROM t_VoucherList");
    const int id = StoreVoucher(c.date, 1, {{fixture::Stationery, "10", ""}, {fixture::Income, "", "10"}}, c.checked,
                                c.posted, 0, c.closed);
    auto* form = OpenEntry(id);
    form->FBillStatusID = 2;  // as if opened before another workstation changed it
    // A marker: if any refused save or check wrote the lines after all, this note would be found
    // in the table.
    Lines()->SetValue(0, QStringLiteral("R_FNoteName"), QStringLiteral("changed"));
    TqvDialogScript dialogs;
    EXPECT_FALSE(form->Save());
    EXPECT_FALSE(form->Check());
    EXPECT_EQ(dialogs.Texts(), (QStringList{QString::fromUtf8(c.save), QString::fromUtf8(c.check)}));
    EXPECT_EQ(SqlCount(QStringLiteral("SELECT COUNT(*) FROM t_VoucherList WHERE FNote='changed'")), 0);
    // The flag must be as it was stored, so the case that began as checked still expects 1.
    EXPECT_EQ(SqlCount(QStringLiteral("SELECT FIsChecked FROM t_VoucherForm WHERE FID=:id"), {{QStringLiteral("id"), id}}), c.checked);
    TearDown();
    m_form = nullptr;
  }
}

// An account that got a sub-account since the voucher was typed (its own amounts went to that
// sub-account) takes no lines: the save names it and writes nothing.
TEST_F(VoucherSave, AnAccountThatBecameAParentMeanwhileTakesNoLines) {
  auto* form = NewVoucher();
  // The account stops being a lowest-level one after the line was typed, so only a test made
  // during the save can notice it.
  SqlExec("UPDATE t_VoucherAccount SET FDetail=0 WHERE FID=903");
  TqvDialogScript dialogs;
  EXPECT_FALSE(form->Save());
  // Undone before the comparisons, as the account is shared by the other tests.
  SqlExec("UPDATE t_VoucherAccount SET FDetail=1 WHERE FID=903");
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("凭证中的会计科目5602.01.01已有下级科目,不能进行保存")});
  EXPECT_EQ(Vouchers(), 0);
}

TEST_F(VoucherSave, VanishedVoucherAndMissingPeriodRefuse) {
  const int id = StoreVoucher({2026, 1, 5}, 1, {{fixture::Stationery, "10", ""}, {fixture::Income, "", "10"}});
  auto* form = OpenEntry(id);
  // Removes the header behind the open window, which still holds the ID.
  SqlExec("DELETE FROM t_VoucherForm WHERE FID=:id", {{QStringLiteral("id"), id}});
  TqvDialogScript dialogs;
  EXPECT_FALSE(form->Save());
  EXPECT_FALSE(form->Check());
  EXPECT_FALSE(form->UnCheck());
  EXPECT_EQ(dialogs.Texts(), (QStringList{QStringLiteral("该凭证已被其他用户删除,不能进行保存"), QStringLiteral("该凭证已被其他用户删除,不能进行审核"),
                                          QStringLiteral("该凭证已被其他用户删除,不能进行反审核")}));
  // The save must not bring the deleted voucher back by inserting it again.
  EXPECT_EQ(SqlCount(QStringLiteral("SELECT COUNT(*) FROM t_VoucherForm")), 0);

  SqlExec("DELETE FROM t_comParameters WHERE FName='FVoucherAccDate'");
  // The same window is pointed at another stored voucher, so that the absent period is the only
  // obstacle left.
  form->FBillID = StoreVoucher({2026, 1, 5}, 2, {{fixture::Stationery, "10", ""}, {fixture::Income, "", "10"}});
  dialogs.Clear();
  EXPECT_FALSE(form->Save());
  EXPECT_FALSE(form->Check());
  // Restored before the ASSERT below, which could otherwise end the test with no period in the
  // database.
  SqlExec("INSERT INTO t_comParameters (FName,FTypeID,FDatetimeValue,FNote) VALUES ('FVoucherAccDate',5,'2026-01-01','当前会计期间的第一天')");
  ASSERT_EQ(dialogs.Count(), 2);
  EXPECT_TRUE(dialogs.Texts()[0].contains(QStringLiteral("不能进行保存")) && dialogs.Texts()[0].contains(QStringLiteral("会计期间")));
  EXPECT_TRUE(dialogs.Texts()[1].contains(QStringLiteral("不能进行审核")));
  EXPECT_EQ(SqlCount(QStringLiteral("SELECT FIsChecked FROM t_VoucherForm")), 0);
}

TEST_F(VoucherSave, CheckAndUncheck) {
  auto* form = NewVoucher();
  TqvDialogScript dialogs;
  ASSERT_TRUE(form->Save());
  ASSERT_TRUE(form->Check());
  // Gives checked flag, checker and whether the check date is empty: 1/1/0 is checked by user 1
  // with a date, 0/-/1 is unchecked with both cleared.
  auto row = [&] {
    return SqlValue(QStringLiteral("SELECT CONCAT(FIsChecked,'/',IFNULL(FCheckerID,'-'),'/',FCheckerDate IS NULL)"
                                   " FROM t_VoucherForm WHERE FID=:id"),
                    {{QStringLiteral("id"), form->FBillID}})
        .toString();
  };
  EXPECT_EQ(row(), QStringLiteral("1/1/0"));
  EXPECT_EQ(form->edt_FCheckerName->text(), QStringLiteral("系统管理员"));
  EXPECT_EQ(form->ToolState(), 3);
  // A checked voucher is locked in the window as well: the grid takes no input and saving is
  // disabled, while unchecking becomes available.
  EXPECT_FALSE(form->GTVList->Editing());
  EXPECT_FALSE(form->actSave->isEnabled());
  EXPECT_TRUE(form->actUnChecked->isEnabled());
  ASSERT_TRUE(form->UnCheck());
  EXPECT_EQ(row(), QStringLiteral("0/-/1"));
  EXPECT_EQ(form->edt_FCheckerName->text(), QString());
  EXPECT_EQ(form->ToolState(), 4);
  EXPECT_TRUE(form->GTVList->Editing());
  EXPECT_EQ(dialogs.Count(), 0);

  // Uncheck has no date test: a checked voucher before the open month can be unchecked.
  SqlExec("UPDATE t_VoucherForm SET FIsChecked=1, FDate='2025-12-31', FYear=2025, FPeriod=12 WHERE FID=:id",
          {{QStringLiteral("id"), form->FBillID}});
  // Checking does test this date and would refuse it, as RefusalsWriteNothing shows.
  EXPECT_TRUE(form->UnCheck());
}

TEST_F(VoucherSave, SaveWithTheWorkflowSwitchesChecks) {
  // With both switches on, one Save stores the voucher and checks it, and the window ends in the
  // same state as after Check.
  DM()->FUseCheck = true;
  DM()->FSaveCheck = true;
  auto* form = NewVoucher();
  TqvDialogScript dialogs;
  ASSERT_TRUE(form->Save());
  EXPECT_EQ(SqlCount(QStringLiteral("SELECT FIsChecked FROM t_VoucherForm WHERE FID=:id"), {{QStringLiteral("id"), form->FBillID}}), 1);
  EXPECT_EQ(form->ToolState(), 3);
  EXPECT_TRUE(form->actUnChecked->isEnabled());
}

TEST_F(VoucherSave, FailingCheckRollsBackAndSaysSo) {
  auto* form = NewVoucher();
  TqvDialogScript dialogs;
  ASSERT_TRUE(form->Save());
  // Created after the save and limited to updates that set the flag, so that only the check can
  // fail.
  SqlExec("CREATE TRIGGER qv_fail_check BEFORE UPDATE ON t_VoucherForm FOR EACH ROW "
          "BEGIN IF NEW.FIsChecked=1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='forced'; END IF; END");
  EXPECT_FALSE(form->Check());
  SqlExec("DROP TRIGGER qv_fail_check");
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.LastText().startsWith(QStringLiteral("审核更新数据失败")));
  // The window stays as it was after the save, matching the flag in the table, which is still 0.
  EXPECT_EQ(form->ToolState(), 2);
  EXPECT_EQ(SqlCount(QStringLiteral("SELECT FIsChecked FROM t_VoucherForm WHERE FID=:id"), {{QStringLiteral("id"), form->FBillID}}), 0);
}

TEST_F(VoucherSave, ChangesByAnotherWorkstationAreSeenInsideTheTransaction) {
  struct Case {
    const char* change;
    bool save;  // else check
    const char* message;
    // For a deleted voucher there is no row to read, and the count then comes out as 0.
    int checkedAfter;  // what the other workstation left
  };
  // The messages are those of a voucher that was already in this state when the save or check
  // began; the moment of the change makes no difference to the user.
  const Case cases[] = {
      {"UPDATE t_VoucherForm SET FIsChecked=1 WHERE FID=:id", true, "该凭证已经被审核过了,不能进行保存,请先反审核操作", 1},
      {"UPDATE t_VoucherForm SET FIsCloseAcc=1 WHERE FID=:id", true, "该凭证已经被结帐了,不能进行保存", 0},
      {"UPDATE t_VoucherForm SET FIsPost=1 WHERE FID=:id", false, "该凭证已经过帐了,不能进行审核", 0},
      {"UPDATE t_VoucherForm SET FIsPost=1 WHERE FID=:id", true, "该凭证已经被过帐了,不能进行保存", 0},
      {"DELETE FROM t_VoucherForm WHERE FID=:id", true, "该凭证已被其他用户删除,不能进行保存", 0},
      {"DELETE FROM t_VoucherForm WHERE FID=:id", false, "该凭证已被其他用户删除,不能进行审核", 0},
  };
  for (const Case& c : cases) {
    const int id = StoreVoucher({2026, 1, 5}, 1, {{fixture::Stationery, "10", ""}, {fixture::Income, "", "10"}});
    auto* form = OpenEntry<TChangedMeanwhile>(id);
    Lines()->SetValue(0, QStringLiteral("R_FNoteName"), QStringLiteral("changed"));
    // Set only after the window has loaded, so it shows the voucher as it was before the change.
    form->change = QString::fromLatin1(c.change);
    TqvDialogScript dialogs;
    // The note typed above is still unsaved in the check cases, so the count below covers both
    // paths.
    EXPECT_FALSE(c.save ? form->Save() : form->Check());
    EXPECT_EQ(dialogs.Texts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(SqlCount(QStringLiteral("SELECT COUNT(*) FROM t_VoucherList WHERE FNote='changed'")), 0);
    EXPECT_EQ(SqlCount(QStringLiteral("SELECT FIsChecked FROM t_VoucherForm WHERE FID=:id"), {{QStringLiteral("id"), id}}),
              c.checkedAfter);
    // The refusal comes after the transaction has begun, so it has to end it too.
    EXPECT_FALSE(DM()->UniConnection1->InTransaction());
    TearDown();
    m_form = nullptr;
    SqlExec("DELETE FROM t_VoucherForm");
    SqlExec("DELETE FROM t_VoucherList");
  }
}

// The measured case on a voucher: A's window is open on debits 5 and 2 against a credit of 7; B
// saves the second debit as 4, adds a debit of 7 and raises the credit to 16, committing right
// before A's save begins; A's save of its first debit as 6 (credit 8) is refused whole and B's
// voucher stays. A window loaded again saves, checks, unchecks and saves again.
TEST_F(VoucherSave, AStaleWindowDoesNotSaveOverAnotherWorkstationsSave) {
  const int id = StoreVoucher({2026, 1, 5}, 1,
                              {{fixture::Stationery, "5", ""}, {fixture::Stationery, "2", ""}, {fixture::Income, "", "7"}});
  const auto amount = [](const char* text) { return QVariant::fromValue(TqvDecimal::fromString(QLatin1String(text))); };
  const auto stored = [id] {
    // Adding 0e0 turns the decimal into a floating-point number, so that 5.000000 reads as 5 in
    // the comparison.
    return SqlRows(QStringLiteral("SELECT FSID, FAccountID, FDebitAmount + 0e0, FCreditAmount + 0e0 FROM t_VoucherList"
                                  " WHERE FFormID=:id ORDER BY FSID"),
                   {{QStringLiteral("id"), id}}, nullptr, QLatin1Char(' '))
        .join(QLatin1Char('|'));
  };
  auto* a = OpenEntry<TSavedElsewhere>(id);
  // Balanced on its own, 6 + 2 = 8, so A cannot be refused for its amounts.
  Lines()->SetValue(0, QStringLiteral("R_FDebitAmount"), amount("6"));
  Lines()->SetValue(2, QStringLiteral("R_FCreditAmount"), amount("8"));
  a->FSave = true;
  a->beforeTransaction = [&] {
    AtSecond([&] {
      TqvRecordingShell shell;
      shell.show();
      // Built by hand rather than with OpenEntry, which sets m_form; m_form and Lines() must go on
      // meaning A's window.
      auto b = std::make_unique<TFBaseForm_VoucherBillBase_BillNo_Voucher>(nullptr, shell.SheelHandle());
      b->FBillTypeID = 3027;
      b->FBillStatusID = 2;
      b->FMainHandle = shell.MainHandle();
      b->FBillID = id;
      b->show();
      TqvGridDataController* lines = b->GTVList->DataController();
      // B's version balances too: 5 + 4 + 7 = 16.
      lines->SetValue(1, QStringLiteral("R_FDebitAmount"), amount("4"));
      lines->SetValue(2, QStringLiteral("R_FCreditAmount"), amount("16"));
      b->GTVList->SetFocusedCell(3, b->GTVList->ColumnByName(QStringLiteral("R_FAccountName")));
      lines->SetValue(3, QStringLiteral("R_FAccountName"), QStringLiteral("5602.01.01"));
      // The typed code has to be resolved to an account before the line counts as one. A failing
      // ASSERT leaves only this function, so A's save would still run and the comparisons below
      // would report it.
      ASSERT_TRUE(b->ResolveLineAccount(3));
      lines->SetValue(3, QStringLiteral("R_FDebitAmount"), amount("7"));
      b->FSave = true;
      ASSERT_TRUE(b->Save());
      b->FSave = false;
    });
  };
  const QString ofB = QStringLiteral("1 %1 5 0|2 %1 4 0|3 %2 0 16|4 %1 7 0").arg(fixture::Stationery).arg(fixture::Income);
  TqvDialogScript dialogs;
  EXPECT_FALSE(a->Save());
  EXPECT_EQ(dialogs.Texts(), QStringList{"数据已被其他用户修改或删除"});
  EXPECT_FALSE(DM()->UniConnection1->InTransaction());
  EXPECT_EQ(stored(), ofB);
  EXPECT_EQ(SqlValue(QStringLiteral("SELECT FDebitAmount + 0e0 FROM t_VoucherForm WHERE FID=:id"), {{QStringLiteral("id"), id}}).toString(),
            QStringLiteral("16"));

  TearDown();
  m_form = nullptr;
  // A window opened now starts from B's lines, so changing only two amounts balances: 6 + 4 + 7 =
  // 17.
  auto* again = OpenEntry(id);
  Lines()->SetValue(0, QStringLiteral("R_FDebitAmount"), amount("6"));
  Lines()->SetValue(2, QStringLiteral("R_FCreditAmount"), amount("17"));
  again->FSave = true;
  dialogs.Clear();
  ASSERT_TRUE(again->Save()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(again->Check());
  // Check and uncheck both write to the voucher. The window has to keep up with its own writes, or
  // its next save would be refused as if another user had changed the data.
  ASSERT_TRUE(again->UnCheck());
  // Again balanced, 6 + 3 + 7 = 16, and saved from the same window without loading it again.
  Lines()->SetValue(1, QStringLiteral("R_FDebitAmount"), amount("3"));
  Lines()->SetValue(2, QStringLiteral("R_FCreditAmount"), amount("16"));
  again->FSave = true;
  ASSERT_TRUE(again->Save()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(stored(), QStringLiteral("1 %1 6 0|2 %1 3 0|3 %2 0 16|4 %1 7 0").arg(fixture::Stationery).arg(fixture::Income));
}
