// The book builder seeds what the suites need in one call per record: ids follow the existing
// rows or are given, products get their unit rows, clients their kind, accounts their tree.
#include "qvBookBuilder.h"
#include "qvTestDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {
class BookBuilder : public TqvDatabaseSuite {
protected:
  QVariantList row(const QString& sql, int id) {
    QSqlQuery q(DM()->UniConnection1->database());
    q.prepare(sql);
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return {};
    QVariantList values;
    for (int i = 0; i < q.record().count(); ++i) values << q.value(i);
    return values;
  }
};
}  // namespace

TEST_F(BookBuilder, CodeRecordsTakeTheNextIdOrTheGivenOne) {
  TqvBookBuilder book(*DM()->UniConnection1);
  const int box = book.Unit(QStringLiteral("箱"));
  EXPECT_GT(box, 1);  // the template's unit 1 stays
  EXPECT_EQ(book.Unit(QStringLiteral("瓶")), box + 1);
  EXPECT_EQ(book.Unit(QStringLiteral("桶"), {.id = 950, .no = QStringLiteral("U950"), .code = QStringLiteral("T")}), 950);
  EXPECT_EQ(row(QStringLiteral("select FNo, FName, FCode from t_comUnit where FID = ?"), 950),
            (QVariantList{QStringLiteral("U950"), QStringLiteral("桶"), QStringLiteral("T")}));
  EXPECT_EQ(row(QStringLiteral("select FNo from t_comUnit where FID = ?"), box), QVariantList{QString::number(box)});

  const int customer = book.Customer(QStringLiteral("华东贸易"));
  const int supplier = book.Supplier(QStringLiteral("华南工厂"));
  EXPECT_EQ(row(QStringLiteral("select FType from t_comClient where FID = ?"), customer), QVariantList{1});
  EXPECT_EQ(row(QStringLiteral("select FType from t_comClient where FID = ?"), supplier), QVariantList{2});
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
  EXPECT_EQ(row(QStringLiteral("select FNo, FStdUnitID, FUnitID from t_comProducts where FID = ?"), pen),
            (QVariantList{QStringLiteral("P-01"), piece, piece}));
  QSqlQuery q(DM()->UniConnection1->database());
  q.prepare(QStringLiteral("select FUnitID, FSID, cast(FRatio as char), FBarCode from t_comProductUnit "
                           "where FProductID = ? order by FSID"));
  q.addBindValue(pen);
  ASSERT_TRUE(q.exec());
  QList<QVariantList> rows;
  while (q.next()) rows << QVariantList{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()};
  EXPECT_EQ(rows, (QList<QVariantList>{{piece, 1, QStringLiteral("1.000000"), QString()},
                                       {box, 2, QStringLiteral("12.500000"), QStringLiteral("6900000000001")}}));
}

TEST_F(BookBuilder, AccountsFormATreeUnderTheirParents) {
  TqvBookBuilder book(*DM()->UniConnection1);
  const int bank = book.Account(QStringLiteral("9002"), QStringLiteral("存款"), 0, 1, 1);
  const int icbc = book.Account(QStringLiteral("900201"), QStringLiteral("工行"), bank);
  const int branch = book.Account(QStringLiteral("90020101"), QStringLiteral("城东支行"), icbc);
  const QString sql = QStringLiteral("select FLevel, FParentID, FRootID, FDetail, FFullName, FGroupID, FDC "
                                     "from t_VoucherAccount where FID = ?");
  EXPECT_EQ(row(sql, bank), (QVariantList{1, 0, bank, 0, QStringLiteral("存款"), 1, 1}));
  EXPECT_EQ(row(sql, icbc), (QVariantList{2, bank, bank, 0, QStringLiteral("存款_工行"), 1, 1}));
  EXPECT_EQ(row(sql, branch), (QVariantList{3, icbc, bank, 1, QStringLiteral("存款_工行_城东支行"), 1, 1}));
  const int payable = book.Account(QStringLiteral("9202"), QStringLiteral("应付"), 0, 3, -1);
  EXPECT_EQ(row(QStringLiteral("select FGroupID, FDC from t_VoucherAccount where FID = ?"),
                book.Account(QStringLiteral("920201"), QStringLiteral("货款"), payable)),
            (QVariantList{3, -1}));
  EXPECT_THROW(book.Account(QStringLiteral("1"), QStringLiteral("无上级"), 987654), EDatabaseError);
}
