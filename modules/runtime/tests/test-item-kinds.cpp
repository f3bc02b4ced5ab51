// The item-kind catalogue: each accounting item kind answers through its one record what the
// separate tables of the base-data windows, the ledgers, the voucher entry and the common module
// answered before they were merged.
#include "catalogue/qvBillKinds.h"
#include "catalogue/qvItemKinds.h"

#include <gtest/gtest.h>

namespace {

struct Expected {
  int number;
  const char* caption;
  const char* table;
  int clientType;
  const char* typeCondition;  // with the alias c
  const char* groupTable;
  const char* lineColumn;
  const char* accountFlag;
  const char* key;
  int listType;
};

const Expected kExpected[] = {
    {1, "客户", "t_comClient", 1, " and c.FType=1", "t_comclientgroup", "FCustomerID", "FIsCustomer", "Customer", qvBillType::Customer},
    {2, "供应商", "t_comClient", 2, " and c.FType=2", "t_comsuppliergroup", "FSupplierID", "FIsSupplier", "Supplier", qvBillType::Supplier},
    {3, "部门", "t_comDepartment", 0, "", "", "FDeptID", "FIsDept", "Dept", qvBillType::Dept},
    {4, "职员", "t_comEmployee", 0, "", "", "FEmployeeID", "FIsEmployee", "Employee", qvBillType::Employee},
};

TEST(ItemKinds, EveryKindAnswersThroughItsRecordInNumberOrder) {
  ASSERT_EQ(ItemKinds().size(), 4);
  for (int i = 0; i < 4; ++i) {
    const Expected& e = kExpected[i];
    const TqvItemKind& k = ItemKind(e.number);
    EXPECT_EQ(&ItemKinds().at(i), &k) << e.number;
    EXPECT_EQ(FindItemKind(e.number), &k);
    EXPECT_EQ(FindItemKindByCaption(QString::fromUtf8(e.caption)), &k);
    EXPECT_TRUE(k.known());
    EXPECT_EQ(k.caption, QString::fromUtf8(e.caption));
    EXPECT_EQ(k.table.toStdString(), e.table);
    EXPECT_EQ(k.clientType, e.clientType);
    EXPECT_EQ(k.TypeCondition(QStringLiteral("c")).toStdString(), e.typeCondition);
    EXPECT_EQ(k.TypeCondition().toStdString(), QString::fromLatin1(e.typeCondition).remove(QStringLiteral("c.")).toStdString());
    EXPECT_EQ(k.groupTable.toStdString(), e.groupTable);
    EXPECT_EQ(k.lineColumn.toStdString(), e.lineColumn);
    EXPECT_EQ(k.accountFlag.toStdString(), e.accountFlag);
    EXPECT_EQ(k.key.toStdString(), e.key);
    EXPECT_EQ(k.listType, e.listType);
    // The common module's list of the kind keeps its items in the kind's table.
    EXPECT_EQ(BillKind(k.listType).recordTable, k.table) << e.number;
  }
}

TEST(ItemKinds, ANumberOrCaptionOutsideTheCatalogueKnowsNothing) {
  for (const char* caption : {"客户 ", "", "无", "Customer"}) EXPECT_EQ(FindItemKindByCaption(QString::fromUtf8(caption)), nullptr) << caption;
  for (int number : {0, -1, 5, qvBillType::Customer}) {
    EXPECT_EQ(FindItemKind(number), nullptr) << number;
    const TqvItemKind& k = ItemKind(number);
    EXPECT_FALSE(k.known());
    EXPECT_TRUE(k.caption.isEmpty());
    EXPECT_TRUE(k.table.isEmpty());
    EXPECT_TRUE(k.TypeCondition().isEmpty());
    EXPECT_EQ(k.listType, 0);
  }
}

}  // namespace
