// The bill-kind catalogue, the stock-out flags and the period-closed, voucher-made and
// closing-date tests with their messages.
#include "catalogue/qvBillKinds.h"
#include "qvBillState.h"
#include "qvDBHelpers.h"
#include "qvDialogScript.h"
#include "qvTestDatabase.h"
#include "qvTestSql.h"

#include <gtest/gtest.h>

namespace {
// One expected catalogue entry: the bill type code and the header table, line table and caption
// that GetBillTableName must give for it. An empty `lines` stands for a kind that has no line
// table.
struct KindRow {
  int type;
  const char* header;
  const char* lines;
  const char* caption;
};
// Neither a table nor a caption identifies a type: 3002 and 3015 share t_purform and the caption
// 进货单, and 3007 and 3013 share t_receivepayform and 收款单. A new kind added here is checked both for
// its names and for its tables being present in the account set.
const KindRow kCatalogue[] = {
    {3001, "t_purorderform", "t_purorderList", "采购订单"},
    {3002, "t_purform", "t_purList", "进货单"},
    {3015, "t_purform", "t_purList", "进货单"},
    {3003, "t_saleorderform", "t_saleorderList", "销售订单"},
    {3004, "t_saleoutform", "t_saleoutList", "出货单"},
    {3016, "t_saleoutform", "t_saleoutList", "出货单"},
    {3005, "t_saleoutform", "t_saleoutList", "零售单"},
    {3006, "t_saleforform", "t_saleforList", "代售单"},
    {3007, "t_receivepayform", "", "收款单"},
    {3013, "t_receivepayform", "", "收款单"},
    {3008, "t_receivepayform", "", "付款单"},
    {3012, "t_receivepayform", "", "付款单"},
    {3010, "t_feeform", "t_feeList", "费用单"},
    {3011, "t_inventoryform", "t_inventoryList", "盘点单"},
    {3014, "t_account", "", "收支单"},
    {3017, "t_returnform", "t_returnList", "返利单"},
    {3018, "t_transferform", "t_transferList", "调拨单"},
    {3019, "t_otheroutinform", "t_otheroutinList", "其它入库单"},
    {3020, "t_otheroutinform", "t_otheroutinList", "其它出库单"},
    {3021, "t_lossgainform", "t_lossgainList", "盘盈单"},
    {3022, "t_lossgainform", "t_lossgainList", "盘亏单"},
    {3025, "t_assemblyform", "t_assemblyList", "组装单"},
    {3026, "t_assemblyform", "t_assemblyList", "拆卸单"},
    {3043, "t_costadjustform", "t_costadjustList", "成本调价单"},
    {3089, "t_outpickingform", "t_outpickinglist", "生产领料单"},
    {3090, "t_infinishform", "t_infinishlist", "完工入库单"},
};
}  // namespace

// The outputs start as "stale", so a lookup that leaves one of them unwritten fails the comparison
// instead of passing on an empty string.
TEST(BillKinds, CatalogueOfEveryBillType) {
  for (const KindRow& k : kCatalogue) {
    QString header = QStringLiteral("stale"), lines = QStringLiteral("stale"), caption = QStringLiteral("stale");
    EXPECT_TRUE(GetBillTableName(k.type, header, lines, caption));
    EXPECT_EQ(header, QString::fromLatin1(k.header)) << k.type;
    EXPECT_EQ(lines, QString::fromLatin1(k.lines)) << k.type;
    EXPECT_EQ(caption, QString::fromUtf8(k.caption)) << k.type;
    // The overload that returns a struct has to agree with the one that fills references, as
    // callers may use either.
    EXPECT_EQ(GetBillTableName(k.type).headerTable, header);
  }
  // A type outside the catalogue still returns true; what marks it is the three emptied strings,
  // or known() being false on the struct. Callers therefore can't tell an unknown type from the
  // boolean result.
  for (int type : {3027, 3047, 3049, 99, 3009, 3041, 0, -1}) {
    QString header = QStringLiteral("stale"), lines = QStringLiteral("stale"), caption = QStringLiteral("stale");
    EXPECT_TRUE(GetBillTableName(type, header, lines, caption)) << type;
    EXPECT_TRUE(header.isEmpty() && lines.isEmpty() && caption.isEmpty()) << type;
    EXPECT_FALSE(GetBillTableName(type).known());
  }
}

TEST(BillKinds, StockOutFlags) {
  // Direction goes by type and not by table: 3015 is listed while 3002, kept in the same
  // t_purform, is not, and 3020 is listed while 3019 is not.
  const QList<int> takesOut = {3004, 3005, 3015, 3018, 3020, 3022, 3025, 3026, 3089};
  // The range runs one code past each end of the catalogue, 3001 to 3090, and also covers the gaps
  // in it, where both flags must come back false.
  for (int type = 3000; type <= 3091; ++type) {
    // `first` starts as the opposite of the expected value, so the call has to write it. For 3004
    // it goes in false and must come out true; for 3002 it goes in true and must come out false.
    bool first = !takesOut.contains(type), second = false;
    EXPECT_TRUE(GetBillOutFlags(type, first, second));
    EXPECT_EQ(first, takesOut.contains(type)) << type;
    // The two flags differ for 3003 alone, which gives first = false and second = true.
    EXPECT_EQ(second, takesOut.contains(type) || type == 3003) << type;
  }
}

class BillStateTest : public TqvDatabaseSuite {
protected:
  // The value is put into the statement as SQL text, so the caller supplies the quotes for a date
  // or passes a bare null. It is an update, so it changes nothing while the FAccCloseDate row is
  // renamed away.
  static void SetCloseDate(const QString& value) {
    SqlExec(QStringLiteral("update t_comParameters set FDatetimeValue = %1 where FName = 'FAccCloseDate'").arg(value));
  }
};

TEST_F(BillStateTest, EveryCatalogueTableIsInTheAccountSet) {
  for (const KindRow& k : kCatalogue) {
    // `limit 0` makes the server resolve the table name without fetching rows, so the check works
    // on empty tables too.
    for (const char* table : {k.header, k.lines}) {
      if (!*table) continue;
      EXPECT_GE(OpenQuery(DM()->qryTool, QStringLiteral("select * from %1 limit 0").arg(QString::fromLatin1(table))), 0)
          << table;
    }
  }
}

TEST_F(BillStateTest, PeriodClosedAndVoucherMadeFlags) {
  // The fixed ids are cleared first so that rows left by an earlier run can't collide with the
  // inserts.
  SqlExec(QStringLiteral("delete from t_PurForm where FID between 9501 and 9504"));
  // The four rows cover closed only, voucher only, both flags null and both set. Null has to read
  // as not set.
  SqlExec(QStringLiteral("insert into t_PurForm (FID, FIsCloseAcc, FIsCreateVoucher) values "
                         "(9501, 1, 0), (9502, 0, 1), (9503, null, null), (9504, 1, 1)"));
  SqlExec(QStringLiteral("delete from t_ReceivePayForm where FID = 9505"));
  SqlExec(QStringLiteral("insert into t_ReceivePayForm (FID, FIsCreateVoucher) values (9505, 1)"));
  const QString closed = QStringLiteral("本期已结帐，不允许进行审核或反审核单据。");
  const QString voucher = QStringLiteral("本单已经生成过凭证,不允许进行审核或反审核单据,请先删除凭证");
  // Id 9599 has no row and is expected to be neither closed nor vouchered. The mixed spellings
  // t_purform and t_PurForm must both be accepted.
  struct Case {
    const char* table;
    int id;
    bool closed;
    bool voucher;
  } cases[] = {
      {"t_purform", 9501, true, false},    {"t_PurForm", 9502, false, true}, {"t_purform", 9503, false, false},
      {"t_purform", 9504, true, true},     {"t_purform", 9599, false, false},
      // The receipt and payment table has no period flag: never closed, but its voucher counts.
      {"t_receivepayform", 9505, false, true},
  };
  for (const Case& c : cases) {
    const QString table = QString::fromLatin1(c.table);
    // A new script for each case keeps the recorded messages of one case out of the next one's
    // count.
    TqvDialogScript dialogs;
    EXPECT_EQ(BillIsClosed(table, c.id, false), c.closed) << c.table << c.id;
    EXPECT_EQ(BillHasVoucher(table, c.id, false), c.voucher) << c.table << c.id;
    EXPECT_EQ(dialogs.Count(), 0) << "no message unless asked";
    EXPECT_EQ(BillIsClosed(table, c.id, true), c.closed);
    EXPECT_EQ(BillHasVoucher(table, c.id, true), c.voucher);
    // The expected order follows the calls above: the period message comes first, then the voucher
    // message. Row 9504 gives both, row 9503 an empty list.
    QStringList expected;
    if (c.closed) expected << closed;
    if (c.voucher) expected << voucher;
    EXPECT_EQ(dialogs.Texts(), expected) << c.table << c.id;
    for (const TqvDialogRequest& shown : dialogs.Shown()) {
      EXPECT_EQ(shown.type, mtWarning);
      EXPECT_EQ(shown.buttons, int(mbOK));
    }
  }
}

TEST_F(BillStateTest, UnreadableDocumentIsRefused) {
  TqvDialogScript dialogs;
  // When the flags can't be read the answer is true, so the caller stops just as it would for a
  // closed or vouchered bill.
  EXPECT_TRUE(BillIsClosed(QStringLiteral("t_no_such_form"), 1, true));
  EXPECT_TRUE(BillHasVoucher(QStringLiteral("t_no_such_form"), 1, true));
  // A name carrying more than a table name is refused as well. It is asked silently, which is why
  // only two messages are expected below.
  EXPECT_TRUE(BillIsClosed(QStringLiteral("t_purform where 1=1"), 1, false));
  EXPECT_EQ(dialogs.Texts(), QStringList({BillStateUnreadableMessage(), BillStateUnreadableMessage()}));
}

TEST_F(BillStateTest, ClosingDateBoundary) {
  SetCloseDate(QStringLiteral("'2026-03-01 00:00:00'"));
  // The held date is emptied so that the check after the loop proves the calls themselves read the
  // parameter and stored it.
  DM()->FCloseDate = QDateTime();
  const QString refused = QStringLiteral("本期已结帐，不允许审核单据。");
  // The closing day itself is still open: 2026-03-01 00:00 passes, while 2026-02-28 23:59:59 is
  // refused.
  struct Case {
    const char* table;
    QDateTime date;
    bool refused;
  } cases[] = {
      {"t_purform", QDateTime(QDate(2026, 3, 1), QTime(0, 0)), false},
      {"t_purform", QDateTime(QDate(2026, 3, 1), QTime(15, 30)), false},
      {"t_purform", QDateTime(QDate(2026, 2, 28), QTime(0, 0)), true},
      {"t_purform", QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)), true},
      {"t_saleoutform", QDateTime(QDate(2025, 12, 31), QTime(0, 0)), true},
      {"t_receivepayform", QDateTime(QDate(2020, 1, 1), QTime(0, 0)), false},  // no period flag
  };
  for (const Case& c : cases) {
    TqvDialogScript dialogs;
    const QString table = QString::fromLatin1(c.table);
    // The flag that asks for a message is the second argument here and the third in the next call.
    // Only this call passes true, so a refused case shows exactly one message over both calls.
    EXPECT_EQ(BillDateClosed(table, true, c.date), c.refused) << c.table << c.date.toString().toStdString();
    EXPECT_EQ(BillDateClosed(table, c.date, false), c.refused) << "the other argument order";
    if (c.refused) {
      ASSERT_EQ(dialogs.Count(), 1);
      EXPECT_EQ(dialogs.LastText(), refused);
      EXPECT_EQ(dialogs.Shown().first().type, mtError);
      EXPECT_EQ(dialogs.Shown().first().buttons, int(mbOK));
    } else {
      EXPECT_EQ(dialogs.Count(), 0);
    }
  }
  EXPECT_EQ(DM()->FCloseDate, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));

  // A closing date that is not set reads as 1899-12-30 and refuses nothing.
  SetCloseDate(QStringLiteral("null"));
  // Even a bill from 1990 is later than 1899-12-30, so it passes.
  EXPECT_FALSE(BillDateClosed(QStringLiteral("t_purform"), false, QDateTime(QDate(1990, 1, 1), QTime(0, 0))));
  EXPECT_EQ(DM()->FCloseDate, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));

  // Without the parameter the date already held is used.
  SqlExec(QStringLiteral("update t_comParameters set FName = 'FAccCloseDateAway' where FName = 'FAccCloseDate'"));
  // With the row renamed away the lookup finds nothing and falls back on 2026-06-01: a bill of
  // 05-31 is refused and one of 06-01 passes.
  DM()->FCloseDate = QDateTime(QDate(2026, 6, 1), QTime(0, 0));
  EXPECT_TRUE(BillDateClosed(QStringLiteral("t_purform"), false, QDateTime(QDate(2026, 5, 31), QTime(0, 0))));
  EXPECT_FALSE(BillDateClosed(QStringLiteral("t_purform"), false, QDateTime(QDate(2026, 6, 1), QTime(0, 0))));
  // The name has to go back before SetCloseDate, which finds the row by that name. The other way
  // round, the null would never be stored.
  SqlExec(QStringLiteral("update t_comParameters set FName = 'FAccCloseDate' where FName = 'FAccCloseDateAway'"));
  SetCloseDate(QStringLiteral("null"));
}

TEST_F(BillStateTest, ClosingDateThatCannotBeReadRefuses) {
  const QDateTime billDate(QDate(2026, 5, 1), QTime(0, 0));
  // A new account set has no closing date and refuses nothing by date.
  EXPECT_FALSE(BillDateClosed(QStringLiteral("t_purform"), false, billDate));
  // Each case pairs a statement that spoils the parameter with one that undoes it. heldDateValid
  // decides whether DM() holds a usable date when the bill is asked about.
  struct Case {
    const char* name;
    const char* breakIt;
    const char* repair;
    bool heldDateValid;
  } cases[] = {
      {"parameter table unreadable", "rename table t_comParameters to t_comParametersAway",
       "rename table t_comParametersAway to t_comParameters", true},
      {"value of another type", "update t_comParameters set FTypeID = 3 where FName = 'FAccCloseDate'",
       "update t_comParameters set FTypeID = 5 where FName = 'FAccCloseDate'", true},
      {"no parameter and no date held", "update t_comParameters set FName = 'FAccCloseDateAway' where FName = 'FAccCloseDate'",
       "update t_comParameters set FName = 'FAccCloseDate' where FName = 'FAccCloseDateAway'", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In the first two cases the held 1899-12-30 would let the bill through if it were used. The
    // expected refusal shows that a failed read doesn't fall back on the held date, unlike a
    // missing parameter.
    DM()->FCloseDate = c.heldDateValid ? QDateTime(QDate(1899, 12, 30), QTime(0, 0)) : QDateTime();
    SqlExec(QString::fromLatin1(c.breakIt));
    TqvDialogScript dialogs;
    EXPECT_TRUE(BillDateClosed(QStringLiteral("t_purform"), true, billDate));
    EXPECT_EQ(dialogs.Texts(), QStringList({BillCloseDateUnreadableMessage()}));
    // The repair runs inside the loop because the next case starts from an intact parameter table.
    SqlExec(QString::fromLatin1(c.repair));
  }
  DM()->FCloseDate = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
  // The same bill passes again once the repairs are done, so the refusals came from the spoiled
  // parameter and not from the bill's date.
  EXPECT_FALSE(BillDateClosed(QStringLiteral("t_purform"), false, billDate));
}

TEST_F(BillStateTest, OtherBillHasClientByItemType) {
  SqlExec(QStringLiteral("delete from t_OtherOutInForm where FID between 9601 and 9604"));
  // Only item type 1 means no client. A null type counts as having one, while an id without a row,
  // 9699, does not.
  SqlExec(QStringLiteral("insert into t_OtherOutInForm (FID, FItemTypeID) values (9601, 1), (9602, 2), (9603, 3), (9604, null)"));
  EXPECT_FALSE(OtherBillHasClient(9601));
  EXPECT_TRUE(OtherBillHasClient(9602));
  EXPECT_TRUE(OtherBillHasClient(9603));
  EXPECT_TRUE(OtherBillHasClient(9604));
  EXPECT_FALSE(OtherBillHasClient(9699));
}
