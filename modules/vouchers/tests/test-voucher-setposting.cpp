// The set-based run against the per-voucher posting on one small book: every balance column,
// the item rows, the flags and the result lines come out the same, posting and unposting, also
// when the run is taken in small chunks; and a statement that fails undoes the whole run.
#include "qvFBaseForm_VoucherPost.h"
#include "qvFBaseForm_VoucherPost_Progress.h"
#include "qvPostingFixture.h"
#include "qvVoucherListActions.h"
#include "qvVoucherPostTexts.h"
#include "qvVoucherSetPosting.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace fixture;

namespace {
const QDate Jan(2026, 1, 12);
constexpr int Employee = 901;

// What a run leaves: both balance tables with every column (item rows without their key), the
// vouchers' posted fields and the result lines.
struct Book {
  QStringList balances, items, flags, lines;
  bool operator==(const Book&) const = default;
};

void PrintTo(const Book& b, std::ostream* os) {
  *os << (QStringList{b.balances.join('\n'), b.items.join('\n'), b.flags.join('\n'), b.lines.join('\n')}.join("\n--\n")).toStdString();
}
}  // namespace

class VoucherSetPosting : public TqvPostingSuite {
protected:
  void TearDown() override {
    SetLockWait(*SecondWorkstation()->UniConnection1, 50);
    TqvPostingSuite::TearDown();
  }
  void SetUp() override {
    TqvPostingSuite::SetUp();
    // Openings of the month, with foreign-currency columns as the opening-balance entry writes
    // them; an item row whose empty item ids are NULL.
    SqlExec("INSERT INTO t_voucherbalance (FYear,FPeriod,FAccountID,FDetail,FBeginAmount,FEndAmount,FCurrencyID,FBeginAmountFor,"
            "FEndAmountFor) VALUES (2026,1,1,1,1000,1000,2,140.85,140.85),(2026,1,906,1,300,300,1,0,0),(2026,1,950,0,7,7,1,0,0)");
    SqlExec("INSERT INTO t_VoucherBalanceItem (FYear,FPeriod,FAccountID,FCustomerID,FSupplierID,FDeptID,FEmployeeID,FBeginAmount,"
            "FEndAmount,FCurrencyID,FBeginAmountFor,FEndAmountFor) VALUES (2026,1,904,901,NULL,901,NULL,500,500,2,70.42,70.42)");
  }

  // The month's vouchers: lines several levels deep, items of all four kinds, a red voucher,
  // foreign-currency lines, an unchecked voucher, one on a parent cycle, one already posted, one
  // of February.
  void StoreBook() {
    m_ids << StoreVoucher(Jan, 1, {{Stationery, "100.01", ""}, {DeepLeaf, "0.05", ""}, {Cash, "", "100.06"}}, 1);
    m_ids << StoreVoucher(Jan, 2, {{CustomerDept, "40.00", ""}, {CustomerDept, "60.00", ""}, {SupplierAcc, "", "70.00"},
                                   {Cash, "", "30.00"}}, 1);
    SetItems(m_ids.last(), 1, Customer, 0, Dept);
    SetItems(m_ids.last(), 2, Customer, 0, Dept);
    SetItems(m_ids.last(), 3, 0, Supplier);
    m_ids << StoreVoucher(Jan, 3, {{Bank, "12345678.99", ""}, {Income, "", "12345678.99"}}, 1);
    SqlExec("UPDATE t_VoucherList SET FCurrencyID=2, FCurrRate=7.1, FDebitAmountFor=IF(FDebitAmount<>0,1738828.03,0), "
            "FCreditAmountFor=IF(FCreditAmount<>0,1738828.03,0) WHERE FFormID=:f", {{"f", m_ids.last()}});
    m_ids << StoreVoucher(Jan, 4, {{Stationery, "-20.00", ""}, {Cash, "", "-20.00"}}, 1);
    m_ids << StoreVoucher(Jan, 5, {{CustomerDept, "0.01", ""}, {DeepLeaf, "2.50", ""}, {Income, "33.33", ""}, {Bank, "", "35.84"}}, 1);
    SqlExec("UPDATE t_VoucherList SET FCustomerID=:c, FEmployeeID=:e WHERE FFormID=:f AND FSID=1",
            {{"c", Customer}, {"e", Employee}, {"f", m_ids.last()}});
    m_ids << StoreVoucher(Jan, 6, {{Stationery, "1.00", ""}, {Cash, "", "1.00"}}, 0);
    m_ids << StoreVoucher(Jan, 7, {{Cycle, "4.00", ""}, {Cash, "", "4.00"}}, 1);
    m_ids << StoreVoucher(Jan, 8, {{Stationery, "9.00", ""}, {Cash, "", "9.00"}}, 1, 1);
    SqlExec("UPDATE t_VoucherForm SET FPostID=1, FPostDate=NOW() WHERE FID=:f", {{"f", m_ids.last()}});
    m_ids << StoreVoucher(QDate(2026, 2, 3), 1, {{Stationery, "8.00", ""}, {Cash, "", "8.00"}}, 1);
    m_ids << StoreVoucher(Jan, 9, {{DeepLeaf, "0.07", ""}, {CustomerDept, "1.11", ""}, {Income, "", "1.18"}}, 1);
    SetItems(m_ids.last(), 2, Customer, 0, Dept);
  }

  static Book Read(const QStringList& lines) {
    const auto rows = [](const char* sql) {
      TqvQuery q(DM()->UniConnection1);
      QStringList out;
      if (OpenQuery(&q, QLatin1String(sql)) < 0) ADD_FAILURE() << sql;
      for (q.First(); !q.Eof(); q.Next()) {
        QStringList values;
        for (int f = 0; f < q.FieldCount(); ++f) {
          const QVariant v = q.FieldValue(q.RecNo() - 1, f);
          values << (v.isNull() ? QStringLiteral("null") : v.toString());
        }
        out << values.join('|');
      }
      return out;
    };
    return {rows("SELECT FYear,FPeriod,FAccountID,FDetail,FBeginAmount,FDebitAmount,FCreditAmount,FEndAmount,FCurrencyID,"
                 "FBeginAmountFor,FDebitAmountFor,FCreditAmountFor,FEndAmountFor FROM t_voucherbalance ORDER BY 1,2,3"),
            rows("SELECT FYear,FPeriod,FAccountID,FCustomerID,FSupplierID,FDeptID,FEmployeeID,FBeginAmount,FDebitAmount,"
                 "FCreditAmount,FEndAmount,FCurrencyID,FBeginAmountFor,FDebitAmountFor,FCreditAmountFor,FEndAmountFor FROM "
                 "t_VoucherBalanceItem ORDER BY 1,2,3,4,5,6,7"),
            rows("SELECT FID, IFNULL(FIsPost,0), IFNULL(FPostID,0), FPostDate IS NULL FROM t_VoucherForm ORDER BY FID"), lines};
  }

  // The per-voucher posting of `ids` in one transaction, as the posting window ran it before.
  Book PerVoucher(const QList<int>& ids, int mode) {
    TqvVoucherPosting posting(*DM()->UniConnection1, mode);
    EXPECT_GT(PostListVouchers(*DM()->UniConnection1, posting, ids), int(PostNoPeriod));
    return Read(mode == 1 ? PostResultLines(posting.Results()) : UnpostResultLines(posting.Results()));
  }
  // The set-based run, taken two vouchers at a time; all of the month's unposted ones when no
  // ids are given.
  Book SetBased(const QList<int>& ids, int mode) {
    TqvSetPosting posting(*DM()->UniConnection1, mode);
    if (!ids.isEmpty()) posting.ForVouchers(ids);
    const int answer = RunSetPosting(*DM()->UniConnection1, posting, [&] {
      for (int i = 0; i < posting.Chosen().size(); i += 2)
        if (!posting.Take(posting.Chosen().mid(i, 2))) return false;
      return true;
    });
    EXPECT_EQ(answer, PostDone) << posting.LastFailure().toStdString();
    return Read(mode == 1 ? PostResultLines(posting.Results()) : UnpostResultLines(posting.Results()));
  }
  // Back to the stored book before any posting.
  void Reset() {
    SqlExec("DELETE FROM t_voucherbalance WHERE FBeginAmount=0");
    SqlExec("UPDATE t_voucherbalance SET FDebitAmount=0, FCreditAmount=0, FEndAmount=FBeginAmount");
    SqlExec("DELETE FROM t_VoucherBalanceItem WHERE FBeginAmount=0");
    SqlExec("UPDATE t_VoucherBalanceItem SET FDebitAmount=0, FCreditAmount=0, FEndAmount=FBeginAmount");
    SqlExec("UPDATE t_VoucherForm SET FIsPost=0, FPostID=NULL, FPostDate=NULL WHERE FNumber<>8");
    SqlExec("UPDATE t_VoucherForm SET FIsPost=1, FPostID=1, FPostDate=NOW() WHERE FNumber=8");
  }
  QList<int> m_ids;
};

TEST_F(VoucherSetPosting, TheMonthPostsAndUnpostsAsThePerVoucherPostingDoes) {
  StoreBook();
  // The month's unposted vouchers in number order, as the posting window chooses them.
  QList<int> month;
  for (int id : m_ids)
    if (id != m_ids[7] && id != m_ids[8]) month << id;

  const Book perVoucher = PerVoucher(month, 1);
  const Book perVoucherUnposted = PerVoucher(m_ids + m_ids.mid(0, 3), 0);
  Reset();
  const Book setBased = SetBased({}, 1);
  const Book setBasedUnposted = SetBased(m_ids + m_ids.mid(0, 3), 0);
  EXPECT_EQ(setBased, perVoucher);
  EXPECT_EQ(setBasedUnposted, perVoucherUnposted);

  // And against the book itself: the deep branch's root took 0.05 + 2.50 + 0.07 on its opening
  // of 7, the top of 5602 the red voucher's −20, the NULL-item row both lines of voucher 2, the
  // cash row kept its foreign-currency opening, the bank row got none.
  EXPECT_EQ(setBased.lines.mid(0, 7), (QStringList{"没有审核的凭证共 1 张,不能过账", "", "记 - 6  单据未审核", "", "", "", "过帐失败的凭证共 1 张"}));
  EXPECT_TRUE(setBased.lines.contains("记 - 7  过帐失败：科目上级循环"));
  EXPECT_TRUE(setBased.lines.contains("成功过账的凭证共 6 张"));
  EXPECT_TRUE(setBased.balances.contains("2026|1|950|0|7.000000|2.620000|0.000000|9.620000|1|0.000000|0.000000|0.000000|0.000000"));
  EXPECT_TRUE(setBased.balances.contains("2026|1|901|0|0.000000|80.010000|0.000000|80.010000|1|0.000000|0.000000|0.000000|0.000000"));
  EXPECT_TRUE(setBased.balances.contains(
      "2026|1|1|1|1000.000000|0.000000|110.060000|889.940000|2|140.850000|0.000000|0.000000|140.850000"));
  EXPECT_TRUE(setBased.balances.contains(
      "2026|1|906|1|300.000000|33.330000|12345680.170000|12345946.840000|1|0.000000|0.000000|0.000000|0.000000"));
  EXPECT_TRUE(setBased.balances.contains("2026|1|2|0|0.000000|12345678.990000|35.840000|12345643.150000|1|0.000000|0.000000|0.000000|0.000000"));
  EXPECT_TRUE(setBased.items.contains("2026|1|904|901|null|901|null|500.000000|101.110000|0.000000|601.110000|2|70.420000|0.000000|0.000000|70.420000"))
      << setBased.items.join('\n').toStdString();
  EXPECT_TRUE(setBased.items.contains("2026|1|904|901|0|0|901|0.000000|0.010000|0.000000|0.010000|1|0.000000|0.000000|0.000000|0.000000"));
  EXPECT_TRUE(setBased.items.contains("2026|1|905|0|902|0|0|0.000000|0.000000|70.000000|70.000000|1|0.000000|0.000000|0.000000|0.000000"));
  EXPECT_EQ(setBased.balances.filter("|960|").size() + setBased.balances.filter("|961|").size(), 0);
  EXPECT_EQ(setBased.flags.filter(QRegularExpression("\\|1\\|1\\|0$")).size(), 7);  // six posted and the one posted before
  // Unposting took back exactly what was posted and cleared the flags; 8 was posted before it.
  EXPECT_TRUE(setBasedUnposted.lines.contains("成功反过账的凭证共 7 张"));
  EXPECT_EQ(setBasedUnposted.flags.filter(QRegularExpression("\\|0\\|0\\|1$")).size(), int(m_ids.size()));
}

TEST_F(VoucherSetPosting, TheListedVouchersAsThePerVoucherPostingHandlesThem) {
  StoreBook();
  // The list's order, a voucher twice, one of another month, one posted before: only the open
  // month's are handled, each once, and the results list them in number order.
  const QList<int> listed{m_ids[9], m_ids[8], m_ids[0], m_ids[7], m_ids[5], m_ids[0], m_ids[6], m_ids[2]};
  const Book perVoucher = PerVoucher(listed, 1);
  Reset();
  EXPECT_EQ(SetBased(listed, 1), perVoucher);
}

// A line on an account whose parent names no account cannot reach the top of its branch: both
// runs list its voucher as failed with that reason and write nothing for it, and post the others.
TEST_F(VoucherSetPosting, AVoucherOnAnAccountWithoutItsParentFailsInBothRuns) {
  const QList<int> ids{StoreVoucher(Jan, 1, {{Orphan, "5.00", ""}, {Cash, "", "5.00"}}, 1),
                       StoreVoucher(Jan, 2, {{Stationery, "3.00", ""}, {Cash, "", "3.00"}}, 1)};
  const Book perVoucher = PerVoucher(ids, 1);
  Reset();
  EXPECT_EQ(SetBased(ids, 1), perVoucher);
  EXPECT_TRUE(perVoucher.lines.contains("记 - 1  过帐失败：科目上级不存在"));
  EXPECT_TRUE(perVoucher.lines.contains("成功过账的凭证共 1 张"));
  EXPECT_EQ(perVoucher.balances.filter("|962|").size() + perVoucher.balances.filter("|969|").size(), 0);
  EXPECT_TRUE(perVoucher.balances.contains("2026|1|1|1|1000.000000|0.000000|3.000000|997.000000|2|140.850000|0.000000|0.000000|140.850000"));
}

// A statement that fails in the middle of the run (here the item balances' insert) undoes the
// whole run, which says so and lists nothing; the per-voucher posting undid that voucher alone.
TEST_F(VoucherSetPosting, AFailingStatementUndoesTheWholeWindowRun) {
  StoreBook();
  SqlExec("CREATE TRIGGER fail_item BEFORE INSERT ON t_VoucherBalanceItem FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='forced'");
  TqvRecordingShell shell;
  TFBaseForm_VoucherPost window(nullptr, shell.SheelHandle());
  window.show();
  window.FSetupProgress = [](TFBaseForm_VoucherPost_Progress* p) { p->FChunk = 3; };
  TqvInfoCatcher info;
  TqvDialogScript script;
  window.RzButton1->click();
  SqlExec("DROP TRIGGER fail_item");
  EXPECT_TRUE(info.texts.isEmpty());
  EXPECT_EQ(script.Texts(), QStringList{"凭证过帐失败,本次过帐已全部取消"});
  EXPECT_EQ(Committed("SELECT COUNT(*) FROM t_VoucherForm WHERE FIsPost=1").toInt(), 1);  // the one posted before
  EXPECT_EQ(Committed("SELECT COUNT(*) FROM t_voucherbalance WHERE FDebitAmount<>0 OR FCreditAmount<>0").toInt(), 0);

  // Run again, the window posts the month in chunks of three.
  window.RzButton1->click();
  ASSERT_EQ(info.texts.size(), 1);
  EXPECT_TRUE(info.texts[0].contains("成功过账的凭证共 6 张"));
  EXPECT_EQ(Committed("SELECT COUNT(*) FROM t_VoucherForm WHERE FIsPost=1").toInt(), 7);
}

// The run locks what it chose: while it goes on, another workstation cannot uncheck one of its
// vouchers (it gives up after its lock wait, changing nothing), and the run posts it.
TEST_F(VoucherSetPosting, AnotherWorkstationCannotUncheckAChosenVoucherWhileTheRunGoesOn) {
  StoreBook();
  const int later = m_ids[9];
  SetLockWait(*SecondWorkstation()->UniConnection1, 1);
  TqvRecordingShell shell;
  TFBaseForm_VoucherPost window(nullptr, shell.SheelHandle());
  window.show();
  QString uncheck = QStringLiteral("not tried");
  window.FSetupProgress = [&](TFBaseForm_VoucherPost_Progress* p) {
    p->FSliceMs = 0;
    p->FAfterTick = [&](int handled) {
      if (handled != 1) return;
      uncheck = AtSecond([&] {
        return UncheckListVoucher(*qvDMBase->UniConnection1, later);
      });
    };
  };
  TqvInfoCatcher info;
  window.RzButton1->click();
  EXPECT_FALSE(uncheck.isEmpty());
  EXPECT_NE(uncheck, "not tried");
  ASSERT_EQ(info.texts.size(), 1);
  EXPECT_EQ(Committed(QStringLiteral("SELECT CONCAT(FIsChecked,FIsPost) FROM t_VoucherForm WHERE FID=%1").arg(later)).toString(), "11");
}

// The run locks its own month only: on this 10-voucher book, where a table scan looks cheaper
// than the period index, another workstation's list actions on a February voucher go through
// while a January run holds its vouchers: a check after the choice, an uncheck and a delete after
// the lines were taken.
TEST_F(VoucherSetPosting, AnotherMonthsVoucherStaysFreeWhileTheRunGoesOn) {
  StoreBook();
  const int february = m_ids[8];
  SqlExec("UPDATE t_VoucherForm SET FIsChecked=0 WHERE FID=:f", {{"f", february}});
  SetLockWait(*SecondWorkstation()->UniConnection1, 1);
  QStringList februaryActions;
  TqvSetPosting posting(*DM()->UniConnection1, 1);
  const int answer = RunSetPosting(*DM()->UniConnection1, posting, [&] {
    const auto atSecond = [&](QString (*action)(TqvConnection&, int)) {
      februaryActions << AtSecond([&] { return action(*qvDMBase->UniConnection1, february); });
    };
    atSecond(CheckListVoucher);
    if (!TakeAll(posting)) return false;
    atSecond(UncheckListVoucher);
    atSecond(DeleteListVoucher);
    return true;
  });
  EXPECT_EQ(answer, PostDone) << posting.LastFailure().toStdString();
  EXPECT_EQ(februaryActions, QStringList({"", "", ""}));
  EXPECT_EQ(Committed(QStringLiteral("SELECT COUNT(*) FROM t_VoucherForm WHERE FID=%1").arg(february)).toInt(), 0);
  EXPECT_EQ(Committed(QStringLiteral("SELECT COUNT(*) FROM t_VoucherForm WHERE FPeriod=1 AND IFNULL(FIsPost,0)=0 AND FIsChecked=1 "
                                     "AND FNumber<>7")).toInt(),
            0);
}
