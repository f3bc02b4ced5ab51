/*
 * Defines the lists the module serves and finds one by its list type. Lists of a whole table name
 * their caption and fields here and take the table from the type's bill-kind record; item kinds
 * take type, caption and client type from their own record instead. The lists are built together
 * at the first lookup and then only read, so callers work from shared constant data.
 */
#include "SorvantaLists.h"

#include "qvBillKinds.h"
#include "qvBillType.h"
#include "qvItemKinds.h"

// The two texts double as the items of the product's choice of method; the average stands first
// there, so a new product starts with it.
const QString kCountMethodAverage = QStringLiteral("加权平均");
const QString kCountMethodFifo = QStringLiteral("先进先出");
// The position is the level's number: 售价二 stands at index 2 and means level 2. Reordering or
// inserting a name would change what stored customers are priced at.
const QStringList kPriceLevelNames = {QStringLiteral("零售价"), QStringLiteral("售价一"), QStringLiteral("售价二"),
                                      QStringLiteral("售价三")};
const QString kPriceLevelColumn = QStringLiteral("FPrePriceName");

namespace {
using E = TSorvantaEditor;

TSorvantaField text(const char* column, const char* caption) {
  return {QLatin1String(column), QString::fromUtf8(caption), E::Text, {}};
}

// Must stay above kCustomerFields, which copies it at start-up: objects of one source file are
// initialised in the order they are defined.
const QList<TSorvantaField> kClientFields = {
    text("FContact", "联系人："), text("FTel", "电话："), text("FPhone", "手机："), text("FAddress", "地址："),
    {QStringLiteral("FIsActive"), QStringLiteral("有效："), E::Check, {}}, text("FNote", "备注：")};

// A customer also has the price level the sale documents price it at.
const QList<TSorvantaField> kCustomerFields =
    QList<TSorvantaField>{{kPriceLevelColumn, QStringLiteral("售价等级："), E::Choice, kPriceLevelNames}} + kClientFields;

// What the documents, the cost engine and the pickers read of a product besides its units.
const QList<TSorvantaField> kProductFields = {
    text("FProductDefined1", "规格型号："),
    text("FProductDefined2", "自定义2："),
    text("FProductDefined3", "自定义3："),
    {QStringLiteral("FCountMethodName"), QStringLiteral("计价方法："), E::Choice, {kCountMethodAverage, kCountMethodFifo}},
    {QStringLiteral("FIsBatchNo"), QStringLiteral("批次管理："), E::Check, {}},
    {QStringLiteral("FEffectiveDate"), QStringLiteral("保质期(天)："), E::Days, {}},
    {QStringLiteral("FIsActive"), QStringLiteral("有效："), E::Check, {}},
    text("FNote", "备注：")};

// A list of a whole table: the table is the type's bill-kind record's.
TSorvantaList tableList(int type, const char* caption, const QList<TSorvantaField>& fields) {
  // The empty condition means every row of the table; client type 0 marks a table without FType.
  return {type, BillKind(type).recordTable, QString(), QString::fromUtf8(caption), 0, fields};
}

// The list of an accounting item kind: its client type and caption are the kind's.
TSorvantaList itemList(int kind, const QList<TSorvantaField>& fields) {
  // A kind with client type 1 gets the condition "FType = 1"; a kind with client type 0 gets none
  // and shows its whole table.
  const TqvItemKind& k = ItemKind(kind);
  const QString condition = k.clientType ? QStringLiteral("FType = %1").arg(k.clientType) : QString();
  return {k.listType, BillKind(k.listType).recordTable, condition, k.caption, k.clientType, fields};
}
}  // namespace

const TSorvantaList* SorvantaList(int listType) {
  namespace T = qvBillType;
  // Built at the first call rather than at program start, and kept until the program ends, so the
  // pointers handed out stay valid.
  static const QList<TSorvantaList> lists = {
      tableList(T::Unit, "计量单位", {}),
      tableList(T::Product, "商品", kProductFields),
      tableList(T::ProductPick, "商品", kProductFields),
      itemList(qvItemKind::Customer, kCustomerFields),
      itemList(qvItemKind::Supplier, kClientFields),
      itemList(qvItemKind::Employee, {text("FSex", "性别："), text("FDutyName", "职务："), text("FTel", "电话：")}),
      tableList(T::Storehouse, "仓库", {text("FNote", "备注：")}),
      tableList(T::Item, "项目", {}),
      itemList(qvItemKind::Dept, {text("FNote", "备注：")}),
      tableList(T::Vip, "会员",
                {text("Fphone", "电话："), {QStringLiteral("FDiscountRate"), QStringLiteral("折扣率(%)："), E::Percent, {}},
                 text("FNote", "备注：")}),
  };
  for (const TSorvantaList& list : lists)
    if (list.listType == listType) return &list;
  return nullptr;
}
