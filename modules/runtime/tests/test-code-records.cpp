// Find-or-add of code-table records and products from typed names.
#include "qvCodeRecords.h"
#include "qvDBHelpers.h"
#include "qvInputCodeLink.h"
#include "qvTestDatabase.h"
#include "qvTestSql.h"

#include <gtest/gtest.h>

#include <QVector>

#include <latch>
#include <thread>

namespace {
// Stands in for the input-code rule: the code must come from the name through the installed rule.
QString markedCode(const QString& name) { return QStringLiteral("IM[") + name + QLatin1Char(']'); }
}  // namespace

// Fixture that puts markedCode in place as the input-code rule around each test, so an expected
// FCode such as IM[打] proves that the stored code was worked out from the name by the installed
// rule and not copied from elsewhere.
class CodeRecordsTest : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    SetInputCodeRule(&markedCode);
  }
  // Passing null takes the marker rule out again; the built-in rule then applies, the one that
  // turns 中国 into ZG in NewRecordsGetTheInputCodeOfTheirName.
  void TearDown() override { SetInputCodeRule(nullptr); }

  // Gives one string per row with the columns joined by a bar, so a column without text shows as
  // nothing between two bars. Expected values elsewhere are written in that form, such as
  // 1|0|1.000000.
  static QStringList Rows(const QString& sql) { return SqlRows(sql, {}, DM()->UniConnection1); }
};

TEST_F(CodeRecordsTest, UnitFoundOrAddedOnce) {
  // Both names are cleared first: 箱 must then have 9041 as its only row, and 打 must be missing so
  // that the later call has to add it.
  SqlExec(QStringLiteral("delete from t_comUnit where FName in ('箱', '打')"));
  SqlExec(QStringLiteral("insert into t_comUnit (FID, FNo, FName, FCode) values (9041, 'X', '箱', 'X')"));
  const int before = SqlCount(QStringLiteral("select count(*) from t_comUnit"));
  EXPECT_EQ(GetOrAddCodeID({.table = QStringLiteral("t_comUnit"), .keyColumn = QStringLiteral("FName"),
                            .value = QStringLiteral("箱")}),
            9041);
  EXPECT_EQ(SqlCount(QStringLiteral("select count(*) from t_comUnit")), before);

  // Read before the call, because a new record takes the largest FID plus one. Row 9041 is already
  // in the table, so the new id is at least 9042.
  const int largest = SqlCount(QStringLiteral("select max(FID) from t_comUnit"));
  const int added = GetOrAddCodeID({.table = QStringLiteral("t_comUnit"), .keyColumn = QStringLiteral("FName"),
                                    .value = QStringLiteral("打")});
  EXPECT_EQ(added, largest + 1);
  // The added row has no FNo, since the lookup gives none, and its FCode is the marked form of the
  // name.
  EXPECT_EQ(Rows(QStringLiteral("select FID, FNo, FName, FCode from t_comUnit where FName = '打'")),
            QStringList({QString::number(largest + 1) + QStringLiteral("||打|IM[打]")}));
  // The same request again must find the row just stored and answer its id, which leaves the count
  // one higher than at the start.
  EXPECT_EQ(GetOrAddCodeID({.table = QStringLiteral("t_comUnit"), .keyColumn = QStringLiteral("FName"),
                            .value = QStringLiteral("打")}),
            added);
  EXPECT_EQ(SqlCount(QStringLiteral("select count(*) from t_comUnit")), before + 1);
}

// Table, key column and value are blanked in turn, and text made only of spaces counts as blank
// too. Each call must answer 0 and leave the unit count as it was.
TEST_F(CodeRecordsTest, BlankArgumentsAnswerZero) {
  const int before = SqlCount(QStringLiteral("select count(*) from t_comUnit"));
  const TqvCodeLookup blanks[] = {
      {.table = QStringLiteral(" "), .keyColumn = QStringLiteral("FName"), .value = QStringLiteral("个")},
      {.table = QStringLiteral("t_comUnit"), .keyColumn = QString(), .value = QStringLiteral("个")},
      {.table = QStringLiteral("t_comUnit"), .keyColumn = QStringLiteral("FName"), .value = QStringLiteral("   ")},
  };
  for (const TqvCodeLookup& lookup : blanks) EXPECT_EQ(GetOrAddCodeID(lookup), 0);
  EXPECT_EQ(SqlCount(QStringLiteral("select count(*) from t_comUnit")), before);
}

TEST_F(CodeRecordsTest, ClientsAreKeptApartByTheExtraColumnsAndCondition) {
  // The apostrophe checks that the name survives both the search and the insert: a badly quoted
  // value would break the statement or come back changed in the rows read below.
  const QString name = QStringLiteral("华东贸易 O'Neil");
  SqlExec(QStringLiteral("delete from t_comClient where FName like '华东贸易%'"));
  // The type goes in twice: extraColumns and extraValues store it in a new row, while
  // extraCondition narrows the search to it. Without the condition, client(2) would find the type
  // 1 row of the same name and answer the customer's id.
  auto client = [&](int type) {
    return GetOrAddCodeID({.table = QStringLiteral("t_comClient"), .keyColumn = QStringLiteral("FName"), .value = name,
                           .extraColumns = QStringLiteral(",Ftype"), .extraValues = QStringLiteral(",%1").arg(type),
                           .extraCondition = QStringLiteral(" and FType = %1").arg(type)});
  };
  const int customer = client(1);
  const int supplier = client(2);
  ASSERT_GT(customer, 0);
  ASSERT_GT(supplier, 0);
  EXPECT_NE(customer, supplier);
  EXPECT_EQ(client(1), customer);
  EXPECT_EQ(Rows(QStringLiteral("select FType, FName, FCode from t_comClient where FName like '华东贸易%' order by FType")),
            QStringList({QStringLiteral("1|") + name + QStringLiteral("|IM[") + name + QLatin1Char(']'),
                         QStringLiteral("2|") + name + QStringLiteral("|IM[") + name + QLatin1Char(']')}));
}

// A database error while adding comes back as 0 and not as an exception. The unit 斤 must not be in
// the table beforehand, since a row found by name would answer its own id.
TEST_F(CodeRecordsTest, FailedInsertAnswersZeroAndStoresNothing) {
  const int before = SqlCount(QStringLiteral("select count(*) from t_comUnit"));
  EXPECT_EQ(GetOrAddCodeID({.table = QStringLiteral("t_comUnit"), .keyColumn = QStringLiteral("FName"),
                            .value = QStringLiteral("斤"), .extraColumns = QStringLiteral(",FNoSuchColumn"),
                            .extraValues = QStringLiteral(",1")}),
            0);
  EXPECT_EQ(SqlCount(QStringLiteral("select count(*) from t_comUnit")), before);
  EXPECT_EQ(GetOrAddCodeID({.table = QStringLiteral("no_such_table"), .keyColumn = QStringLiteral("FName"),
                            .value = QStringLiteral("斤")}),
            0);
}

TEST_F(CodeRecordsTest, NewProductWithAndWithoutUnit) {
  SqlExec(QStringLiteral("delete from t_comProducts where FName like '测试商品%'"));
  SqlExec(QStringLiteral("delete from t_comUnit where FName = '测试支'"));
  // A value no call would answer, so the check below can tell an untouched unitId from one set to
  // 0.
  int unitId = -5;
  EXPECT_EQ(GetOrAddProduct(QVariant(), QStringLiteral("   "), QStringLiteral("个"), unitId), 0);
  EXPECT_EQ(GetOrAddProduct(QStringLiteral("P1"), QVariant(), QVariant(), unitId), 0);
  EXPECT_EQ(unitId, -5) << "a blank name leaves the unit untouched";

  // A unit name of spaces counts as no unit. Unlike the blank product name above, this call
  // succeeds and therefore does set unitId, from -5 to 0.
  const int bare = GetOrAddProduct(QStringLiteral("P-01"), QStringLiteral("测试商品甲"), QStringLiteral("  "), unitId);
  ASSERT_GT(bare, 0);
  EXPECT_EQ(unitId, 0);
  EXPECT_EQ(Rows(QStringLiteral("select FgroupID, FNo, FName, FStdUnitID, FCode from t_comProducts where FID = %1").arg(bare)),
            QStringList({QStringLiteral("2|P-01|测试商品甲|0|IM[测试商品甲]")}));
  // Even a product without a unit gets its base row in t_comProductUnit: FSID 1, unit 0, ratio 1.
  EXPECT_EQ(Rows(QStringLiteral("select FSID, FUnitID, FRatio from t_comProductUnit where FProductID = %1").arg(bare)),
            QStringList({QStringLiteral("1|0|1.000000")}));

  const int withUnit = GetOrAddProduct(QVariant(), QStringLiteral("测试商品乙"), QStringLiteral(" 测试支 "), unitId);
  ASSERT_GT(withUnit, bare);
  // The lookup uses the name without the surrounding spaces, so it also checks the trimming. If no
  // row exists, value(0) gives an empty string, which the next assertion catches before it is
  // turned into a number.
  const QString unitRow = Rows(QStringLiteral("select FID from t_comUnit where FName = '测试支'")).value(0);
  ASSERT_FALSE(unitRow.isEmpty()) << "the unit is added by name";
  EXPECT_EQ(unitId, unitRow.toInt());
  // One unit id must agree in three places: the unitId answered, FStdUnitID of the product, and
  // the base row in t_comProductUnit.
  EXPECT_EQ(Rows(QStringLiteral("select FStdUnitID from t_comProducts where FID = %1").arg(withUnit)), QStringList({unitRow}));
  EXPECT_EQ(Rows(QStringLiteral("select FSID, FUnitID from t_comProductUnit where FProductID = %1").arg(withUnit)),
            QStringList({QStringLiteral("1|") + unitRow}));
}

TEST_F(CodeRecordsTest, ExistingProductAnswersItsBaseOrNamedUnitAndRefusesAnother) {
  SqlExec(QStringLiteral("delete from t_comProducts where FID = 9301"));
  SqlExec(QStringLiteral("delete from t_comProductUnit where FProductID = 9301"));
  SqlExec(QStringLiteral("delete from t_comUnit where FID in (9311, 9312, 9313)"));
  // Product 9301 gets 9311 as its base unit and 9312 as a second one of ratio 24. Unit 9313 exists
  // but is not tied to the product, which separates "unknown unit" from "known, but not this
  // product's".
  SqlExec(QStringLiteral("insert into t_comUnit (FID, FName) values (9311, '测试瓶'), (9312, '测试箱'), (9313, '测试托')"));
  SqlExec(QStringLiteral("insert into t_comProducts (FID, FName, FStdUnitID) values (9301, '测试饮料', 9311)"));
  SqlExec(QStringLiteral("insert into t_comProductUnit (FProductID, FUnitID, FSID, FRatio) values (9301, 9311, 1, 1), "
                         "(9301, 9312, 2, 24)"));
  const int products = Rows(QStringLiteral("select count(*) from t_comProducts")).value(0).toInt();
  struct Case {
    QVariant unitName;
    int expectedProduct;
    int expectedUnit;
  } cases[] = {
      {QVariant(), 9301, 9311}, {QStringLiteral(""), 9301, 9311}, {QStringLiteral("测试瓶"), 9301, 9311},
      {QStringLiteral("测试箱"), 9301, 9312}, {QStringLiteral(" 测试箱 "), 9301, 9312},
      // A unit the product does not have, known or not: refused, the unit untouched.
      {QStringLiteral("测试托"), kNotTheProductsUnit, -7}, {QStringLiteral("测试没有的单位"), kNotTheProductsUnit, -7},
  };
  for (const Case& c : cases) {
    // Reset for each case, so a refused unit must leave exactly -7 and cannot pass on a value left
    // by the case before.
    int unitId = -7;
    EXPECT_EQ(GetOrAddProduct(QStringLiteral("ignored"), QStringLiteral("测试饮料"), c.unitName, unitId), c.expectedProduct)
        << c.unitName.toString().toStdString();
    EXPECT_EQ(unitId, c.expectedUnit) << c.unitName.toString().toStdString();
  }
  EXPECT_EQ(Rows(QStringLiteral("select count(*) from t_comProducts")).value(0).toInt(), products);

  EXPECT_TRUE(ProductHasUnits(QStringLiteral(" 测试饮料 "), QStringLiteral("测试瓶"), QStringLiteral("测试箱")));
  EXPECT_FALSE(ProductHasUnits(QStringLiteral("测试饮料"), QStringLiteral("测试瓶"), QStringLiteral("测试托")));
  // A unit the product has still fails when given twice: the two names must be different units.
  EXPECT_FALSE(ProductHasUnits(QStringLiteral("测试饮料"), QStringLiteral("测试瓶"), QStringLiteral("测试瓶")));
  EXPECT_FALSE(ProductHasUnits(QStringLiteral("没有的商品"), QStringLiteral("测试瓶"), QStringLiteral("测试箱")));
}

TEST_F(CodeRecordsTest, ProductsLookedUpTogetherAnswerAsGetOrAddProductOrLeaveTheLineToIt) {
  SqlExec(QStringLiteral("delete from t_comProducts where FID in (9401, 9402, 9403, 9404, 9405)"));
  SqlExec(QStringLiteral("delete from t_comProductUnit where FProductID in (9401, 9402, 9403, 9404, 9405)"));
  SqlExec(QStringLiteral("delete from t_comUnit where FID in (9411, 9412)"));
  SqlExec(QStringLiteral("insert into t_comUnit (FID, FName) values (9411, '测试件'), (9412, '测试盒')"));
  // Two products of one name (the first by key answers) and one whose name the server compares
  // without case.
  SqlExec(QStringLiteral("insert into t_comProducts (FID, FName) values (9402, '测试螺丝'), (9401, '测试螺丝'), (9403, 'Test Bolt')"));
  // A name with the characters a text list quotes, and the longest name a product can have.
  const QString quoted = QStringLiteral("测试\"垫片\\2'"), longest = QString(200, QLatin1Char('L'));
  // Bound as parameters, so the quotes and the backslash reach the table unchanged.
  SqlExec(QStringLiteral("insert into t_comProducts (FID, FName) values (9404, :quoted), (9405, :longest)"),
          {{"quoted", quoted}, {"longest", longest}});
  SqlExec(QStringLiteral("insert into t_comProductUnit (FProductID, FUnitID, FSID, FRatio) values (9401, 9411, 1, 1), "
                      "(9401, 9412, 2, 10), (9402, 9412, 1, 1), (9403, 9411, 1, 1), (9404, 9411, 1, 1), (9405, 9412, 1, 1)"));
  // The list holds a repeated name, a blank one, a null one and two spellings the server treats as
  // equal. 未问过的商品 is left out on purpose, to see what Find answers for a name it was never given.
  const QVariantList names = {QStringLiteral("测试螺丝"), QStringLiteral("test bolt"), QStringLiteral("TEST BOLT"),
                              QStringLiteral("没有的商品"), QStringLiteral("  "), QVariant(), QStringLiteral("测试螺丝"),
                              quoted, longest + QLatin1Char('M'), longest};
  // All names are handed over at once, and Find then answers line by line. A 0 from Find means
  // "not settled here", not "no such product": TEST BOLT gets 0 although 9403 matches it.
  const TqvProductLookup lookup(names);
  struct Case {
    QVariant name, unit;
    int product, unitId;  // 0: left to GetOrAddProduct
  } cases[] = {
      {QStringLiteral("测试螺丝"), QVariant(), 9401, 9411},
      {QStringLiteral("测试螺丝"), QStringLiteral(" 测试件 "), 9401, 9411},
      {QStringLiteral("测试螺丝"), QStringLiteral("测试盒"), 0, 0},  // another unit than the base one
      {QStringLiteral("test bolt"), QStringLiteral(""), 9403, 9411},
      {QStringLiteral("TEST BOLT"), QVariant(), 0, 0},  // equal to an earlier name for the server
      {QStringLiteral("没有的商品"), QVariant(), 0, 0},
      {QStringLiteral("  "), QVariant(), 0, 0},
      {QStringLiteral("未问过的商品"), QVariant(), 0, 0},
      {quoted, QVariant(), 9404, 9411},
      {longest + QLatin1Char('M'), QVariant(), 0, 0},  // longer than every name: never cut to match
      {longest, QVariant(), 9405, 9412},
  };
  for (const Case& c : cases) {
    const std::string what = c.name.toString().toStdString() + " / " + c.unit.toString().toStdString();
    int unitId = -1;
    EXPECT_EQ(lookup.Find(c.name, c.unit, unitId), c.product) << what;
    // The comparison with GetOrAddProduct is skipped here because that call would add a product
    // for an unknown name such as 没有的商品.
    if (c.product == 0) {
      EXPECT_EQ(unitId, -1) << what;
      continue;
    }
    EXPECT_EQ(unitId, c.unitId) << what;
    // For a settled line, the single call must give the same product and unit as the lookup. It
    // starts from its own -1, so it cannot pass on the lookup's result.
    int single = -1;
    EXPECT_EQ(GetOrAddProduct(QVariant(), c.name, c.unit, single), c.product) << what;
    EXPECT_EQ(single, c.unitId) << what;
  }
  // What the lookup leaves, GetOrAddProduct finds: the named unit, the server's equal name.
  int unitId = 0;
  EXPECT_EQ(GetOrAddProduct(QVariant(), QStringLiteral("测试螺丝"), QStringLiteral("测试盒"), unitId), 9401);
  EXPECT_EQ(unitId, 9412);
  EXPECT_EQ(GetOrAddProduct(QVariant(), QStringLiteral("TEST BOLT"), QVariant(), unitId), 9403);
}

TEST_F(CodeRecordsTest, NewRecordsGetTheInputCodeOfTheirName) {
  // Takes out the marker rule that SetUp installed, so the code comes from the built-in rule: 中国
  // gives ZG, the initials of its pinyin, zhong guo.
  SetInputCodeRule(nullptr);
  SqlExec(QStringLiteral("delete from t_comClient where FName = '中国'"));
  const int id = GetOrAddCodeID({.table = QStringLiteral("t_comClient"), .keyColumn = QStringLiteral("FName"),
                                 .value = QStringLiteral("中国")});
  ASSERT_GT(id, 0);
  EXPECT_EQ(Rows(QStringLiteral("select FCode from t_comClient where FID = %1").arg(id)), QStringList({QStringLiteral("ZG")}));
}

TEST_F(CodeRecordsTest, NewProductInsideTheCallersTransactionRollsBackWithIt) {
  SqlExec(QStringLiteral("delete from t_comProducts where FName = '测试回滚商品'"));
  {
    // Never committed, so leaving the block rolls the work back. That undoes the new product only
    // if GetOrAddProduct has joined this transaction and not committed on its own.
    TqvTransaction transaction(*DM()->UniConnection1);
    int unitId = -1;
    EXPECT_GT(GetOrAddProduct(QVariant(), QStringLiteral("测试回滚商品"), QVariant(), unitId), 0);
    // Still being in the transaction shows that the call did not end the caller's transaction when
    // it finished its own work.
    EXPECT_TRUE(DM()->UniConnection1->InTransaction());
  }
  EXPECT_EQ(Rows(QStringLiteral("select count(*) from t_comProducts where FName = '测试回滚商品'")),
            QStringList({QStringLiteral("0")}));
}

// Two threads race to add the same 30 names. For each name, one must insert and the other must
// answer that same row, with no error and no second row.
TEST_F(CodeRecordsTest, TwoWorkstationsAddingTheSameNewUnitStoreOneRow) {
  constexpr int kNames = 30;
  QStringList names;
  for (int i = 0; i < kNames; ++i) names << QStringLiteral("并发单位%1").arg(i);
  SqlExec(QStringLiteral("delete from t_comUnit where FName like '并发单位%'"));
  const TqvConnectionParams params = Database()->connectionParams();
  // Counts both threads in, so neither starts adding until the other has its connection open.
  // Otherwise the first could finish its names before the second began, and nothing would collide.
  std::latch start(2);
  // Each workstation adds every name in a save of its own, both at once and in the same order.
  auto workstation = [&](QVector<int>& ids) {
    TqvConnection connection;
    connection.Open(params);
    // Handing this query to GetOrAddCodeID keeps the search and the insert on the thread's own
    // connection, inside the transaction opened for that name.
    TqvQuery q(&connection);
    start.arrive_and_wait();
    for (const QString& name : names) {
      try {
        // One transaction per name, committed before the next begins. If the call throws, the
        // transaction is left uncommitted and goes out of scope before the handler runs.
        TqvTransaction save(connection);
        const int id = GetOrAddCodeID({.table = QStringLiteral("t_comUnit"), .keyColumn = QStringLiteral("FName"), .value = name}, &q);
        save.commit();
        ids << id;
      } catch (const EDatabaseError&) {
        // A failure still takes a place in the list, so entry i belongs to name i in both threads
        // and the lists can be compared position by position.
        ids << -1;
      }
    }
  };
  QVector<int> first, second;
  // std::thread copies its arguments, so std::ref is needed for the ids to land in the caller's
  // vector. Each thread fills its own vector, and both are read only after the joins.
  std::thread a(workstation, std::ref(first));
  std::thread b(workstation, std::ref(second));
  a.join();
  b.join();
  EXPECT_EQ(first, second) << "both workstations answer the one row's id";
  // Needed beside the comparison above, since two lists that failed alike, all 0 or all -1, would
  // also be equal.
  EXPECT_FALSE(first.contains(-1) || first.contains(0));
  EXPECT_EQ(Rows(QStringLiteral("select FName, count(*) from t_comUnit where FName like '并发单位%' "
                                "group by FName having count(*) > 1")),
            QStringList());
  // Together with the check for duplicates, a total of exactly 30 means that each name was stored
  // once and none was lost.
  EXPECT_EQ(SqlCount(QStringLiteral("select count(*) from t_comUnit where FName like '并发单位%'")), kNames);
}
