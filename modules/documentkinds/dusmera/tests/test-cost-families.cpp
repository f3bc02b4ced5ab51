// The stock families of the cost engine against the bill-kind catalogue: every kind that moves
// stock sits in one family (the tables its record names) and no other kind does; the kinds whose
// checks write batch issue rows name, in their record, the family those rows are issues of.
#include "catalogue/qvBillKinds.h"
#include "qvStockFamilies.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace qvBillType;

namespace {
QList<const TqvStockFamily*> familiesOf(int kind) {
  QList<const TqvStockFamily*> found;
  for (const TqvStockFamily& f : StockFamilies())
    if (f.kinds.contains(kind)) found << &f;
  return found;
}
}  // namespace

TEST(StockFamilies, EveryStockMovingKindSitsInOneFamily) {
  QSet<QString> keys;
  for (const TqvStockFamily& f : StockFamilies()) {
    EXPECT_FALSE(keys.contains(QString::fromLatin1(f.key).toLower())) << f.key;
    keys.insert(QString::fromLatin1(f.key).toLower());
    EXPECT_FALSE(f.kinds.isEmpty()) << f.key;
  }
  for (const TqvBillKind& k : BillKinds()) {
    SCOPED_TRACE(k.name);
    const QList<const TqvStockFamily*> found = familiesOf(k.type);
    // The cost adjustment changes values, not quantities: the monthly average reads it on its own.
    if (!k.stockGroup || k.type == ADCost) {
      EXPECT_TRUE(found.isEmpty());
      continue;
    }
    ASSERT_FALSE(found.isEmpty());
    // One family: the tables of the record (an assembly's header row and its lines are two
    // readings of the same tables).
    for (const TqvStockFamily* f : found) {
      EXPECT_EQ(f->headerTable.toLower(), k.headerTable.toLower()) << f->key;
      if (!f->headerOnly()) { EXPECT_EQ(f->lineTable.toLower(), k.lineTable.toLower()) << f->key; }
    }
  }
}

TEST(StockFamilies, BatchIssuesBelongToTheFamilyTheRecordNames) {
  const struct {
    int kind;
    const char* family;
    int tag;
  } cases[] = {{PurReturn, "t_Pur", 3},         {SaleOut, "t_SaleOut", 2},
               {SalePos, "t_SaleOut", 2},       {SaleFor, "t_SaleFor", 3},
               {OtherOutStock, "t_OtherOutIn", 5}, {DisAssembly, "t_Assembly.header", 7},
               {Assembly, "t_Assembly", 8},     {Transfer, "t_Transfer", 1},
               {Inventory, "t_Inventory", 4},   {OutLoss, "t_LossGain", 6},
               {Outpicking, "t_outpicking", 9}};
  QSet<int> listed;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    listed.insert(c.kind);
    const TqvStockFamily* f = BatchIssueFamily(c.kind);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->key, c.family);
    EXPECT_EQ(f->batchIssueTag, c.tag);
    EXPECT_TRUE(f->kinds.contains(c.kind));
  }
  for (const TqvBillKind& k : BillKinds()) {
    SCOPED_TRACE(k.name);
    // Every kind that takes goods out writes issues of its family; no other kind names one.
    if (k.takesOut) { EXPECT_TRUE(listed.contains(k.type)); }
    if (listed.contains(k.type)) continue;
    EXPECT_TRUE(k.batchIssueFamily.isEmpty());
    EXPECT_EQ(BatchIssueFamily(k.type), nullptr);
  }
  EXPECT_EQ(BatchIssueFamily(0), nullptr);
  EXPECT_EQ(BatchIssueFamily(9999), nullptr);
}
