// The book builder seeds what the suites need in one call per record: ids follow the existing
// rows or are given, products get their unit rows, clients their kind, accounts their tree,
// vouchers their lines on the side of their amounts, balance rows one per month.
#include "qvBookBuilder.h"
#include "qvTestDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {
// Reads the stored rows back with plain SQL, so that the checks do not depend on the builder's own
// view of what it wrote.
class BookBuilder : public TqvDatabaseSuite {
protected:
  // The rows of the statement with the id bound, each a list of its values.
  QList<QVariantList> rows(const QString& sql, int id) {
    // This is the connection the builder writes on, so its rows are visible here even while they
    // are uncommitted.
    QSqlQuery q(DM()->UniConnection1->database());
    q.prepare(sql);
    q.addBindValue(id);
    QList<QVariantList> out;
    // A statement that fails gives an empty list, the same as one without rows; the test then
    // shows it as a mismatch with the expected values.
    if (!q.exec()) return out;
    while (q.next()) {
      QVariantList values;
      for (int i = 0; i < q.record().count(); ++i) values << q.value(i);
      out << values;
    }
    return out;
  }
  // QList::value answers an empty list when there is no first row, so a missing record fails the
  // comparison instead of reading out of bounds.
  QVariantList row(const QString& sql, int id) { return rows(sql, id).value(0); }
};
}  // namespace

TEST_F(BookBuilder, CodeRecordsTakeTheNextIdOrTheGivenOne) {
  TqvBookBuilder book(*DM()->UniConnection1);
  const int box = book.Unit(QStringLiteral("箱"));
  EXPECT_GT(box, 1);  // the template's unit 1 stays
  EXPECT_EQ(book.Unit(QStringLiteral("瓶")), box + 1);
  // The given id, number and code must be stored as they are, instead of the next id in the
  // sequence.
  EXPECT_EQ(book.Unit(QStringLiteral("桶"), {.id = 950, .no = QStringLiteral("U950"), .code = QStringLiteral("T")}), 950);
  EXPECT_EQ(row(QStringLiteral("select FNo, FName, FCode from t_comUnit where FID = ?"), 950),
            (QVariantList{QStringLiteral("U950"), QStringLiteral("桶"), QStringLiteral("T")}));
  // Without a given number the record takes its id as text: a unit with id 2 would get FNo "2".
  EXPECT_EQ(row(QStringLiteral("select FNo from t_comUnit where FID = ?"), box), QVariantList{QString::number(box)});

  const int customer = book.Customer(QStringLiteral("华东贸易"));
  const int supplier = book.Supplier(QStringLiteral("华南工厂"));
  // Customers and suppliers share one table and are told apart by FType, 1 for a customer and 2
  // for a supplier.
  EXPECT_EQ(row(QStringLiteral("select FType from t_comClient where FID = ?"), customer), QVariantList{1});
  EXPECT_EQ(row(QStringLiteral("select FType from t_comClient where FID = ?"), supplier), QVariantList{2});
  // The builder calls run while this list is set up, before the first check; the table name is
  // kept beside each id to build the query and to name the table in a failure.
  for (auto [table, id] : {std::pair{"t_comStorehouse", book.Storehouse(QStringLiteral("北仓"))},
                           std::pair{"t_comEmployee", book.Employee(QStringLiteral("张三"))},
                           std::pair{"t_comDepartment", book.Dept(QStringLiteral("销售部"))},
                           std::pair{"t_comCash", book.Cash(QStringLiteral("工行"))}})
    EXPECT_EQ(row(QStringLiteral("select count(*) from %1 where FID = ?").arg(QLatin1String(table)), id),
              QVariantList{1}) << table;
}

TEST_F(BookBuilder, ProductsCarryTheirUnitRowsWithExactRatios) {
  TqvBookBuilder book(*DM()->UniConnection1);
  const int piece = book.Unit(QStringLiteral("支")), box = book.Unit(QStringLiteral("盒"));
  const int pen = book.Product(QStringLiteral("钢笔"), piece, {.no = QStringLiteral("P-01")});
  book.ProductUnit(pen, box, QStringLiteral("12.5"), QStringLiteral("6900000000001"));
  // The unit passed to Product must end up both as the standard unit and as the product's unit.
  EXPECT_EQ(row(QStringLiteral("select FNo, FStdUnitID, FUnitID from t_comProducts where FID = ?"), pen),
            (QVariantList{QStringLiteral("P-01"), piece, piece}));
  // Product itself writes the row for the base unit, with FSID 1 and ratio 1, and ProductUnit adds
  // the next one. The ratio is passed and compared as text, so "12.5" must read back as
  // "12.500000" with no floating-point step between. The coalesce makes a null bar code equal to
  // an empty one.
  EXPECT_EQ(rows(QStringLiteral("select FUnitID, FSID, cast(FRatio as char), coalesce(FBarCode, '') from t_comProductUnit "
                                "where FProductID = ? order by FSID"),
                 pen),
            (QList<QVariantList>{{piece, 1, QStringLiteral("1.000000"), QString()},
                                 {box, 2, QStringLiteral("12.500000"), QStringLiteral("6900000000001")}}));
}

TEST_F(BookBuilder, AccountsFormATreeUnderTheirParents) {
  TqvBookBuilder book(*DM()->UniConnection1);
  // The last three arguments are the parent (0 for a root), the group and the side; the two
  // accounts below leave out group and side to take them from their parent.
  const int bank = book.Account(QStringLiteral("9002"), QStringLiteral("存款"), 0, 1, 1);
  const int icbc = book.Account(QStringLiteral("900201"), QStringLiteral("工行"), bank);
  const int branch = book.Account(QStringLiteral("90020101"), QStringLiteral("城东支行"), icbc);
  const QString sql = QStringLiteral("select FLevel, FParentID, FRootID, FDetail, FFullName, FGroupID, FDC "
                                     "from t_VoucherAccount where FID = ?");
  // The rows are read after the whole chain exists: FDetail is 1 just for the lowest account, and
  // an account that has a child shows 0. A root names itself in FRootID, and the full name joins
  // the names from the root down with "_".
  EXPECT_EQ(row(sql, bank), (QVariantList{1, 0, bank, 0, QStringLiteral("存款"), 1, 1}));
  EXPECT_EQ(row(sql, icbc), (QVariantList{2, bank, bank, 0, QStringLiteral("存款_工行"), 1, 1}));
  EXPECT_EQ(row(sql, branch), (QVariantList{3, icbc, bank, 1, QStringLiteral("存款_工行_城东支行"), 1, 1}));
  const int payable = book.Account(QStringLiteral("9202"), QStringLiteral("应付"), 0, 3, -1);
  // The parent has group 3 and side -1, values other than those of the first tree, so a child that
  // took fixed values instead of its parent's would fail here.
  EXPECT_EQ(row(QStringLiteral("select FGroupID, FDC from t_VoucherAccount where FID = ?"),
                book.Account(QStringLiteral("920201"), QStringLiteral("货款"), payable)),
            (QVariantList{3, -1}));
  // A parent id that is not in the table must throw, so that a fixture cannot go on with an
  // account outside the tree.
  EXPECT_THROW(book.Account(QStringLiteral("1"), QStringLiteral("无上级"), 987654), EDatabaseError);
}

TEST_F(BookBuilder, VouchersAndBalancesAreStoredAsAWorkstationLeavesThem) {
  TqvBookBuilder book(*DM()->UniConnection1);
  const int cash = book.Account(QStringLiteral("9101"), QStringLiteral("现金"));
  const int income = book.Account(QStringLiteral("9601"), QStringLiteral("收入"), 0, 5, -1);
  EXPECT_EQ(book.AccountByNo(QStringLiteral("9601")), income);
  // An unknown number answers 0 rather than throwing.
  EXPECT_EQ(book.AccountByNo(QStringLiteral("no such")), 0);

  // A line gives its account, debit and credit as text, and an empty amount is stored as zero. The
  // third line has a negative debit and an explicit "0" credit, to show that neither moves it to
  // the credit side.
  const int id = book.Voucher({.date = QDate(2026, 3, 5), .number = 7, .checked = true, .fromBillType = 3015, .biller = 1},
                              {{cash, "100.25", ""}, {income, "", "100.26", 0, 0, 0, QStringLiteral("销售")}, {cash, "-0.01", "0"}});
  // Year and period come from the date, so 5 March 2026 gives 2026 and 3. FSID repeats the
  // voucher's id, and a checked voucher is still neither posted nor closed.
  EXPECT_EQ(row(QStringLiteral("select FDate, FYear, FPeriod, FNumber, FSID, FIsChecked, FIsPost, FIsCloseAcc, FFromBillTypeID, "
                               "FBillerID from t_VoucherForm where FID = ?"),
                id),
            (QVariantList{QDate(2026, 3, 5), 2026, 3, 7, id, 1, 0, 0, 3015, 1}));
  // The side follows the credit amount: a negative debit stays on the debit side.
  EXPECT_EQ(rows(QStringLiteral("select FSID, FAccountID, FDC, cast(FDebitAmount as char), cast(FCreditAmount as char), FNote "
                                "from t_VoucherList where FFormID = ? order by FSID"),
                 id),
            (QList<QVariantList>{{1, cash, 1, QStringLiteral("100.250000"), QStringLiteral("0.000000"), QString()},
                                 {2, income, -1, QStringLiteral("0.000000"), QStringLiteral("100.260000"), QStringLiteral("销售")},
                                 {3, cash, 1, QStringLiteral("-0.010000"), QStringLiteral("0.000000"), QString()}}));

  // A month's balance row is replaced, not doubled; item rows get their own ids.
  book.Balance(2026, 3, cash, {"1", "2", "0", "3"});
  // Same year, period and account as the call before, with other amounts. The count must stay 1,
  // and the max() calls let the amounts stand beside count(*) without grouping; the empty third
  // amount reads back as zero.
  book.Balance(2026, 3, cash, {"5", "0.5", "", "5.5"});
  EXPECT_EQ(row(QStringLiteral("select count(*), cast(max(FBeginAmount) as char), cast(max(FDebitAmount) as char), "
                               "cast(max(FCreditAmount) as char), cast(max(FEndAmount) as char) from t_voucherbalance "
                               "where FYear = 2026 and FPeriod = 3 and FAccountID = ?"),
                cash),
            (QVariantList{1, QStringLiteral("5.000000"), QStringLiteral("0.500000"), QStringLiteral("0.000000"),
                          QStringLiteral("5.500000")}));
  const int item = book.ItemBalance(2026, 3, income, 11, 12, 13, {"0", "0", "7.25", "7.25"});
  // The same month and account with customer 11 but no supplier or department is another
  // combination, so it gets a row of its own with the next id and leaves the first row's 7.25 as
  // it was.
  EXPECT_EQ(book.ItemBalance(2026, 3, income, 11, 0, 0, {"0", "0", "1", "1"}), item + 1);
  EXPECT_EQ(row(QStringLiteral("select FAccountID, FCustomerID, FSupplierID, FDeptID, cast(FEndAmount as char) "
                               "from t_VoucherBalanceItem where FID = ?"),
                item),
            (QVariantList{income, 11, 12, 13, QStringLiteral("7.250000")}));
}
