// The bill-kind catalogue: every type answers through its one record what the separate tables
// (tables and captions, stock-out flags, rights, print captions and templates, print data sets,
// default templates, list presets) answered before they were merged; the letter codes match the
// template's bill types.
#include "catalogue/qvBillKinds.h"
#include "printing/qvDefaultBillTemplates.h"
#include "catalogue/qvListPresets.h"
#include "catalogue/qvPrintDataSets.h"
#include "qvRights.h"
#include "qvTestDatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {
// Long answers (statements, templates, presets) are compared by a short digest.
QString digest(const QString& text) {
  // An empty answer stays empty instead of becoming the digest of no bytes, so the table can write
  // "" for a type that has no statement, template or preset.
  if (text.isEmpty()) return QString();
  // SHA-1 gives 40 hex digits, of which the first ten are kept. A mismatch tells that the answer
  // changed, not where.
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(10));
}

// One row of expected answers for one bill type. The rows of kExpected fill the members by
// position, so swapping two text members here would still compile and compare the wrong columns.
// The texts may hold Chinese and are read as UTF-8; the digests are plain hex.
struct Expected {
  int type;
  // An empty table name does not mean an unused type: 3041 names no tables but has a right,
  // captions and print data. 3007 has a header table and no lines.
  const char* header;
  const char* lines;
  // Kept apart from the print caption because the two can differ: 3021 is 盘盈单 here and prints as
  // 报溢单.
  const char* caption;
  // The two flags are independent: 3003 asks on shortage without taking stock out, while 3004 does
  // both.
  bool takesOut;
  bool asksOnShortage;
  // Several types can share one right, as 3002 and 3015 do with Bill.InPurchase.
  const char* right;
  const char* document;      // print caption of one document
  const char* listCaption;   // print caption of the list
  // Often equal to the list caption, but not for 3014, where the caption is 收支明细 and the template
  // 收支明细列表.
  const char* listTemplate;  // template name of the list
  // Types on the same tables need not share a statement: 3019 and 3020 have one digest, 3002 and
  // 3015 have two.
  const char* printData;     // digest of the print statement for bill id 12345
  const char* template_;     // digest of the default templates of styles 0 to 3
  // Equal digests mark types whose presets have the same content, such as 3012, 3013, 3033 and
  // 3035.
  const char* preset;        // digest of the list preset
};

// The answers of the tables the catalogue replaced, taken from them before the change.
const Expected kExpected[] = {
    {2000, "", "", "", false, false, "Com.User", "", "", "", "", "", "fc60b4b49d"},
    {2001, "", "", "", false, false, "Com.Unit", "", "", "", "", "", "612e4ac2fd"},
    {2003, "", "", "", false, false, "Com.Product", "", "", "", "", "", "f438017c74"},
    {2004, "", "", "", false, false, "Com.Customer", "", "", "", "", "", "70e0ffc2d1"},
    {2005, "", "", "", false, false, "Com.Supplier", "", "", "", "", "", "9035d2f6fb"},
    {2006, "", "", "", false, false, "Com.Employee", "", "", "", "", "", "4ec44f7ab2"},
    {2007, "", "", "", false, false, "Com.Storehouse", "", "", "", "", "", "b955c7b11b"},
    {2008, "", "", "", false, false, "Com.Item", "", "", "", "", "", "14741141a7"},
    {2009, "", "", "", false, false, "Com.Stockbalance", "", "", "", "", "", "7339001354"},
    {2010, "", "", "", false, false, "Com.company", "", "", "", "", "", ""},
    {2011, "", "", "", false, false, "", "", "", "", "", "", "8d4e3c231e"},
    {2012, "", "", "", false, false, "", "", "", "", "", "", "8e1084b22c"},
    {2013, "", "", "", false, false, "Com.Product", "", "", "", "", "", "f438017c74"},
    {2014, "", "", "", false, false, "Com.Dept", "", "", "", "", "", "cf75bea1c3"},
    {2015, "", "", "", false, false, "Com.Cash", "", "", "", "", "", "af71372cf3"},
    {2016, "", "", "", false, false, "Com.VipGroup", "", "", "", "", "", "754dbed2b6"},
    {2017, "", "", "", false, false, "Com.Vip", "", "", "", "", "", "27c6b2d313"},
    {2018, "", "", "", false, false, "", "", "", "", "", "", "1e28d5e9a0"},
    {2019, "", "", "", false, false, "Com.initbalance", "", "", "", "", "", ""},
    {2020, "", "", "", false, false, "", "", "", "", "", "", "82b7ee4ed8"},
    {2021, "", "", "", false, false, "", "", "", "", "", "", "5e4e80822b"},
    {2022, "", "", "", false, false, "", "", "", "", "", "", "3c709197ac"},
    {2024, "", "", "", false, false, "Com.cashAdjust", "", "", "", "", "", "57786ac2fd"},
    {2025, "", "", "", false, false, "Com.syspara", "", "", "", "", "", ""},
    {2033, "", "", "", false, false, "", "", "", "", "", "", "5e8620db7d"},
    {2034, "", "", "", false, false, "", "", "", "", "", "", "9238dae9d9"},
    {2037, "", "", "", false, false, "", "", "", "", "", "", "06dc1af19a"},
    {3001, "t_purorderform", "t_purorderList", "采购订单", false, false, "Bill.PurOrder", "采购订单", "采购订单列表", "采购订单列表", "736240ed57", "234b588887", "bdd5651d86"},
    {3002, "t_purform", "t_purList", "进货单", false, false, "Bill.InPurchase", "进货单", "进货单列表", "进货单列表", "550f7008b5", "713ba60f52", "715b1494d4"},
    {3003, "t_saleorderform", "t_saleorderList", "销售订单", false, true, "Bill.SaleOrder", "销售订单", "销售订单列表", "销售订单列表", "4fbc02bd42", "b7faed336c", "62663cc658"},
    {3004, "t_saleoutform", "t_saleoutList", "出货单", true, true, "Bill.SaleOut", "出货单", "出货单列表", "出货单列表", "d7ca2874de", "df6a410c87", "1abeea81ce"},
    {3005, "t_saleoutform", "t_saleoutList", "零售单", true, true, "Bill.SalePos", "零售单", "", "", "eaf961e717", "6e2977d328", "78b13d40a2"},
    {3006, "t_saleforform", "t_saleforList", "代售单", false, false, "Bill.SaleFor", "代售单", "代售单列表", "代售单列表", "3e3fc6ce65", "9957a88575", "9d812d835e"},
    {3007, "t_receivepayform", "", "收款单", false, false, "Bill.Receive", "", "客户欠款明细", "客户欠款明细", "", "", "71e4a20963"},
    {3008, "t_receivepayform", "", "付款单", false, false, "Bill.Pay", "", "供应商欠款明细", "供应商欠款明细", "", "", "37f7205fd0"},
    {3010, "t_feeform", "t_feeList", "费用单", false, false, "Bill.Fee", "费用单", "费用单列表", "费用单列表", "0d52d6bdb4", "ce0639bcd8", "4c5ce19f67"},
    {3011, "t_inventoryform", "t_inventoryList", "盘点单", false, false, "Bill.Inventory", "盘点单", "盘点单列表", "盘点单列表", "7217bbe6c4", "0533bc5f35", "011f144ca5"},
    {3012, "t_receivepayform", "", "付款单", false, false, "Bill.Pay", "", "付款明细列表", "付款明细列表", "", "", "3ade62a1d7"},
    {3013, "t_receivepayform", "", "收款单", false, false, "Bill.Receive", "", "收款明细列表", "收款明细列表", "", "", "3ade62a1d7"},
    {3014, "t_account", "", "收支单", false, false, "Bill.Account", "", "收支明细", "收支明细列表", "", "", "34c739dfa6"},
    {3015, "t_purform", "t_purList", "进货单", true, true, "Bill.InPurchase", "采购退货单", "进货单列表", "进货单列表", "4d160c5f3f", "713ba60f52", "715b1494d4"},
    {3016, "t_saleoutform", "t_saleoutList", "出货单", false, false, "Bill.SaleOut", "销售退货单", "出货单列表", "出货单列表", "c53e8dc10b", "df6a410c87", "1abeea81ce"},
    {3017, "t_returnform", "t_returnList", "返利单", false, false, "Bill.Return", "返利单", "返利单列表", "返利单列表", "e6fb926ac8", "84d8c19698", "bcd7b763ae"},
    {3018, "t_transferform", "t_transferList", "调拨单", true, true, "Bill.Transfer", "调拨单", "调拨单列表", "调拨单列表", "1f0f6f7237", "9b760f72cf", "18daf74450"},
    {3019, "t_otheroutinform", "t_otheroutinList", "其它入库单", false, false, "Bill.OtherInStock", "其它入库单", "其它入库单列表", "其它入库单列表", "e420799ce8", "6877c6a206", "4bcf2124a0"},
    {3020, "t_otheroutinform", "t_otheroutinList", "其它出库单", true, true, "Bill.OtherOutStock", "其它出库单", "其它出库单列表", "其它出库单列表", "e420799ce8", "6877c6a206", "4bcf2124a0"},
    {3021, "t_lossgainform", "t_lossgainList", "盘盈单", false, false, "Bill.InGain", "报溢单", "报溢单列表", "报溢单列表", "a51b211743", "fa710c2a44", "2d5b1c9f70"},
    {3022, "t_lossgainform", "t_lossgainList", "盘亏单", true, true, "Bill.OutLoss", "报损单", "报损单列表", "报损单列表", "a51b211743", "fa710c2a44", "2d5b1c9f70"},
    {3025, "t_assemblyform", "t_assemblyList", "组装单", true, true, "Bill.Assembly", "组装单", "组装单列表", "组装单列表", "6c419772df", "2b00ef3c43", "179a03dcbc"},
    {3026, "t_assemblyform", "t_assemblyList", "拆卸单", true, true, "Bill.DisAssembly", "拆卸单", "拆卸单列表", "拆卸单列表", "6c419772df", "2b00ef3c43", "179a03dcbc"},
    {3027, "", "", "", false, false, "", "记帐凭证", "凭证管理", "凭证管理列表", "2e64323dbe", "a0ad1365ec", "871fa04345"},
    {3030, "", "", "", false, false, "Bill.period", "", "", "", "", "", ""},
    {3032, "", "", "", false, false, "Bill.OtherTobePay", "", "供应商欠款明细", "供应商欠款明细", "", "", "37f7205fd0"},
    {3033, "", "", "", false, false, "", "", "", "", "", "", "3ade62a1d7"},
    {3034, "", "", "", false, false, "Bill.OtherTobeReceive", "", "客户欠款明细", "客户欠款明细", "", "", "71e4a20963"},
    {3035, "", "", "", false, false, "", "", "", "", "", "", "3ade62a1d7"},
    {3036, "", "", "", false, false, "", "", "付款单列表", "付款单列表", "", "", "fff65ec0f8"},
    {3037, "", "", "", false, false, "", "", "收款单列表", "收款单列表", "", "", "250d79b70c"},
    {3038, "", "", "", false, false, "", "", "其它应付款单列表", "其它应付款单列表", "", "", "f8ba85db30"},
    {3039, "", "", "", false, false, "", "", "其它应收款单列表", "其它应收款单列表", "", "", "a6d62d6da4"},
    {3041, "", "", "", false, false, "Bill.Receive", "销售收款单", "收款单列表", "收款单列表", "c7c5f2cfc6", "92971aef9f", "08fd195f8f"},
    {3042, "", "", "", false, false, "Bill.Pay", "采购付款单", "付款单列表", "付款单列表", "c7c5f2cfc6", "96d3ac5c27", "5e224dbdd6"},
    {3043, "t_costadjustform", "t_costadjustList", "成本调价单", false, false, "Bill.ADCost", "成本调价单", "成本调价单列表", "成本调价单列表", "e8d4872e25", "9173454141", "fb153779f2"},
    {3047, "", "", "", false, false, "", "", "", "", "", "", "fe4d6364e1"},
    {3049, "", "", "", false, false, "Bill.Protask", "生产任务单", "生产任务单列表", "生产任务单列表", "27a7057758", "b5ed5834f5", "db7e69d5b6"},
    {3050, "", "", "", false, false, "", "", "", "", "", "", "6ea58f2e17"},
    {3051, "", "", "", false, false, "", "", "", "", "", "", "7168ccfa8c"},
    {3052, "", "", "", false, false, "", "", "", "", "", "", "f3f19244d6"},
    {3053, "", "", "", false, false, "", "", "", "", "", "", "ebd22f59e9"},
    {3054, "", "", "", false, false, "", "", "", "", "", "", "592555c762"},
    {3055, "", "", "", false, false, "", "", "", "", "", "", "d2139da332"},
    {3056, "", "", "", false, false, "", "", "", "", "", "", "33cd26ac1b"},
    {3057, "", "", "", false, false, "", "", "", "", "", "", "855fb06f50"},
    {3058, "", "", "", false, false, "", "", "", "", "", "", "855fb06f50"},
    {3086, "", "", "", false, false, "", "", "", "", "", "", "cae107ce15"},
    {3089, "t_outpickingform", "t_outpickinglist", "生产领料单", true, true, "Bill.Outpicking", "生产领料单", "生产领料单列表", "生产领料单列表", "26feaa7e6d", "70d98e1800", "150ee92d6b"},
    {3090, "t_infinishform", "t_infinishlist", "完工入库单", false, false, "Bill.Infinish", "完工入库单", "完工入库单列表", "完工入库单列表", "f1b447acf5", "9516036646", "a7e5da9c95"},
    {4001, "", "", "", false, false, "Report.SaleTotal", "", "", "", "", "", ""},
    {4002, "", "", "", false, false, "Report.CustomerSaleTotal", "", "", "", "", "", ""},
    {4003, "", "", "", false, false, "Report.SupplierPurTotal", "", "", "", "", "", ""},
    {4004, "", "", "", false, false, "Report.SupplierPurList", "", "", "", "", "", ""},
    {4005, "", "", "", false, false, "Report.CustomerSaleList", "", "", "", "", "", ""},
    {4006, "", "", "", false, false, "Report.PayTotal", "", "", "", "", "", ""},
    {4007, "", "", "", false, false, "Report.ReceiveTotal", "", "", "", "", "", ""},
    {4008, "", "", "", false, false, "Report.PayList", "", "", "", "", "", ""},
    {4009, "", "", "", false, false, "Report.Receivelist", "", "", "", "", "", ""},
    {4010, "", "", "", false, false, "Report.PInOutTotal", "", "", "", "", "", ""},
    {4011, "", "", "", false, false, "Report.PInOutList", "", "", "", "", "", ""},
    {4012, "", "", "", false, false, "Report.SaleTop", "", "", "", "", "", ""},
    {4013, "", "", "", false, false, "Report.SaleCompare", "", "", "", "", "", ""},
    {4014, "", "", "", false, false, "Report.SaleOrderTotal", "", "", "", "", "", ""},
    {4015, "", "", "", false, false, "Report.PurOrderTotal", "", "", "", "", "", ""},
    {4016, "", "", "", false, false, "Report.PurOrderList", "", "", "", "", "", ""},
    {4017, "", "", "", false, false, "Report.SaleOrderList", "", "", "", "", "", ""},
    {4018, "", "", "", false, false, "Report.SaleProfitTotal", "", "", "", "", "", ""},
    {4019, "", "", "", false, false, "Report.StockWarn", "", "", "", "", "", ""},
    {4020, "", "", "", false, false, "Report.PurOrderWarn", "", "", "", "", "", ""},
    {4021, "", "", "", false, false, "Report.SaleOrderWarn", "", "", "", "", "", ""},
    {4026, "", "", "", false, false, "Report.SysLog", "", "", "", "", "", ""},
    {4030, "", "", "", false, false, "Report.PosTotal", "", "", "", "", "", ""},
    {4031, "", "", "", false, false, "Report.PosList", "", "", "", "", "", ""},
    {4032, "", "", "", false, false, "Report.PInOutFormList", "", "", "", "", "", ""},
    {4033, "", "", "", false, false, "Report.cashList", "", "", "", "", "", ""},
    {4034, "", "", "", false, false, "Report.PeriodWarn", "", "", "", "", "", ""},
    {4045, "", "", "", false, false, "Report.PickoutList", "", "", "", "", "", ""},
    {4047, "", "", "", false, false, "Report.PickoutTotal", "", "", "", "", "", ""},
    {4048, "", "", "", false, false, "Report.ProtaskList", "", "", "", "", "", ""},
    {4049, "", "", "", false, false, "Report.ProtaskTotal", "", "", "", "", "", ""},
    {4050, "", "", "", false, false, "Report.InfinishList", "", "", "", "", "", ""},
    {4051, "", "", "", false, false, "Report.InfinishTotal", "", "", "", "", "", ""},
};

// Joins the default templates of the four styles into one text before hashing, so a single digest
// covers them all and a change in any style fails the row of that type.
QString templatesDigest(int type) {
  // A type without this caption answers with an empty text, which matches the "" in its row, and
  // no template is built for it.
  if (BillKind(type).ReportCaption(false).isEmpty()) return QString();
  QString all;
  // Compact JSON leaves layout out of the digest, and Qt keeps object keys sorted, so equal
  // templates give equal bytes. The order of the styles is part of the digest and has to stay.
  for (int style : {0, 1, 2, 3})
    all += QString::fromUtf8(QJsonDocument(qvDefaultBillTemplate(type, style).ToJson()).toJson(QJsonDocument::Compact));
  return digest(all);
}

// Hashes the seven texts of a preset with a bar between them, so a piece of text that moves from
// one member to its neighbour changes the digest even when the characters stay the same.
QString presetDigest(const TqvListPreset* p) {
  // No preset gives an empty text. A preset whose members are all blank would still give a digest,
  // that of the bars, so the two cases stay apart.
  if (!p) return QString();
  return digest(QStringList{p->Fields, p->Captions, p->Widths, p->Visibles, p->Kinds, p->FooterColumns, p->FooterKinds}
                    .join(QLatin1Char('|')));
}
}  // namespace

// Works in two halves. The first compares each row with the record and with the older lookup
// functions and notes its number; the second sweeps the numbers around the rows and expects
// nothing from those that were not noted. A type given a record in these ranges but no row here is
// therefore caught as well, if it carries one of the answers checked.
TEST(BillKindCatalogue, EveryTypeAnswersWhatTheSeparateTablesAnswered) {
  QSet<int> listed;
  for (const Expected& e : kExpected) {
    listed.insert(e.type);
    // The same checks run for each row, so the trace adds the bill type to a failure message.
    SCOPED_TRACE(e.type);
    const TqvBillKind* k = FindBillKind(e.type);
    // The checks below dereference k, so the test has to end here when the type is unknown; the
    // rows after it are then not looked at.
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->type, e.type);
    EXPECT_EQ(k->headerTable, QString::fromUtf8(e.header));
    EXPECT_EQ(k->lineTable, QString::fromUtf8(e.lines));
    EXPECT_EQ(k->caption, QString::fromUtf8(e.caption));
    EXPECT_EQ(k->takesOut, e.takesOut);
    EXPECT_EQ(k->asksOnShortage, e.asksOnShortage);
    EXPECT_EQ(k->rightKey, QString::fromUtf8(e.right));
    EXPECT_EQ(k->printDocument, QString::fromUtf8(e.document));
    EXPECT_EQ(k->printListCaption, QString::fromUtf8(e.listCaption));
    EXPECT_EQ(k->ListTemplateName(), QString::fromUtf8(e.listTemplate));
    // The function is called only when the record has one, and a record without one counts as an
    // empty statement. The id must stay the one the digests were taken with.
    EXPECT_EQ(digest(k->printData ? k->printData(12345) : QString()), QString::fromLatin1(e.printData));
    EXPECT_EQ(templatesDigest(e.type), QString::fromLatin1(e.template_));
    EXPECT_EQ(presetDigest(k->listPreset), QString::fromLatin1(e.preset));
    // The faces answer from the same record.
    EXPECT_EQ(GetBillTableName(e.type).headerTable, k->headerTable);
    EXPECT_EQ(GetRightName(e.type), k->rightKey);
    // Whole statements are compared here rather than digests, since both sides are at hand.
    EXPECT_EQ(qvPrintDataSQL(e.type, 12345), k->printData ? k->printData(12345) : QString());
    // The pointers are compared, not the contents: a lookup that answered with an equal copy would
    // fail.
    EXPECT_EQ(FindListPreset(e.type), k->listPreset);
    // With true the name asked for is that of the list, which has to agree with the shorter call.
    EXPECT_EQ(BillKind(e.type).TemplateName(true, 1), k->ListTemplateName());
  }
  // Every other number of the three ranges knows nothing, in the record and through the faces.
  for (int base : {2000, 3000, 4000})
    for (int type = base - 10; type < base + 100; ++type) {
      // For base 3000 the sweep runs from 2990 to 3099: 3010 has a row and is skipped, 3009 has
      // none and is checked.
      if (listed.contains(type)) continue;
      SCOPED_TRACE(type);
      // BillKind answers with a record even for an unknown number, so the reference can be read
      // without a null check, unlike the pointer from FindBillKind.
      const TqvBillKind& k = BillKind(type);
      // One filled member is enough to fail the joined condition; the message gives the type but
      // not the member.
      EXPECT_FALSE(k.hasTables() || k.takesOut || k.asksOnShortage || !k.rightKey.isEmpty() ||
                   !k.printDocument.isEmpty() || !k.printListCaption.isEmpty() || k.printData || k.listPreset);
      EXPECT_TRUE(GetRightName(type).isEmpty());
      EXPECT_FALSE(qvHasPrintDataSQL(type));
      EXPECT_EQ(FindListPreset(type), nullptr);
      EXPECT_TRUE(BillKind(type).TemplateName(false, 1).isEmpty());
    }
}

// Checks the list of records itself, without the expected rows: numbers and names are unique, and
// a lookup by number leads back to the record. Then it tries numbers that have no record.
TEST(BillKindCatalogue, OneRecordPerTypeAndAnEmptyRecordOutside) {
  QSet<int> types;
  QSet<QString> names;
  for (const TqvBillKind& k : BillKinds()) {
    EXPECT_FALSE(types.contains(k.type)) << k.type;
    EXPECT_FALSE(names.contains(QString::fromLatin1(k.name))) << k.name;
    EXPECT_TRUE(k.known());
    // The addresses are compared, so the lookup must answer with the element of the list. A copy
    // would fail, and so would a second record hidden behind an earlier one of the same type.
    EXPECT_EQ(&BillKind(k.type), &k);
    // Entered after the checks above; entered before them, each record would be reported as its
    // own duplicate.
    types.insert(k.type);
    names.insert(QString::fromLatin1(k.name));
  }
  // 3009 and 3031 are gaps between used numbers, 0 and -1 lie below the ranges and 9999 above
  // them.
  for (int type : {0, -1, 3009, 3031, 9999}) {
    EXPECT_EQ(FindBillKind(type), nullptr) << type;
    EXPECT_FALSE(BillKind(type).known()) << type;
    // The empty record carries type 0 and not the number asked for, so the number cannot be read
    // back from it.
    EXPECT_EQ(BillKind(type).type, 0);
  }
  // Ties two of the named constants to their records; the loops above use plain numbers and would
  // not notice a constant with the wrong value.
  EXPECT_EQ(BillKind(qvBillType::PurOrder).headerTable, QStringLiteral("t_purorderform"));
  EXPECT_EQ(QString::fromLatin1(BillKind(qvBillType::Infinish).name), QStringLiteral("Infinish"));
}

// Every column of a document table in the template that names a product, unit, client,
// storehouse, employee, department, item or member is among the catalogue's record uses (a column
// left out lets a record used there be deleted); each is named once, on a table with a caption.
TEST(BillKindCatalogue, RecordUsesNameEveryRecordColumnOfTheDocumentTables) {
  // Filled from all records before the template is read, because several records can share a
  // table: 3002 and 3015 both use t_purform, and a column may be named by either of them.
  QSet<QString> documentTables;
  QSet<QString> named;  // "table.column", lower case
  QSet<QString> uses;   // with the condition
  for (const TqvBillKind& k : BillKinds())
    for (bool lines : {false, true}) {
      // Lower case here and for the template below, since the catalogue writes names such as
      // t_purorderList with capitals.
      const QString table = k.DocumentTable(lines).toLower();
      if (!table.isEmpty()) documentTables.insert(table);
      for (const TqvRecordColumn& c : lines ? k.recordUses.lines : k.recordUses.header) {
        // Checked inside the loop, so a record without a table passes as long as it lists no
        // columns for it.
        EXPECT_FALSE(table.isEmpty()) << k.name;
        EXPECT_FALSE(k.RecordUseCaption(lines).isEmpty()) << k.name;
        const QString column = table + QLatin1Char('.') + c.column.toLower();
        // A column may come again with another condition; the same column with the same condition
        // is a repeat and fails.
        EXPECT_FALSE(uses.contains(column + c.condition)) << column.toStdString();
        uses.insert(column + c.condition);
        // The condition is left out, so a column used under two conditions counts once. The count
        // at the end of the test relies on this.
        named.insert(column);
      }
    }

  QFile dump(TqvTestDatabase::templatePath());
  // Text mode turns Windows line ends into plain ones, which the table pattern needs for its line
  // break before the closing bracket.
  ASSERT_TRUE(dump.open(QIODevice::ReadOnly | QIODevice::Text));
  const QString text = QString::fromUtf8(dump.readAll());
  // Captures the table name and the text of its columns. The dot also matches line breaks, and the
  // lazy repeat stops at the first line that begins with ") ENGINE"; a greedy one would run on to
  // the last table of the dump.
  const QRegularExpression create(QStringLiteral(R"(CREATE TABLE `(\w+)` \((.*?)\n\) ENGINE)"),
                                  QRegularExpression::DotMatchesEverythingOption);
  // The two literals join into one pattern for the start of a column line: a quoted name that
  // begins with F and ends in one of the listed words. FProductID matches with nothing in between,
  // while a KEY line starts with another word and is passed over. A new sort of record reference
  // needs its ending added here, or its columns go unchecked.
  const QRegularExpression recordColumn(
      QStringLiteral(R"(^\s*`(F\w*(ProductID|UnitID|ClientID|CustomerID|SupplierID|EmpID|ManagerID|StorehouseID|)"
                     R"(DeptID|SettlementID|ExpressID|VIPID|ItemID|MaterialID))` )"),
      QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
  int checked = 0;
  for (auto tables = create.globalMatch(text); tables.hasNext();) {
    const auto t = tables.next();
    const QString table = t.captured(1).toLower();
    // Tables that no record names as a document table are outside this test, so their columns are
    // not counted either.
    if (!documentTables.contains(table)) continue;
    // The count goes up in the loop header, so a column that fails the check below is still
    // counted.
    for (auto columns = recordColumn.globalMatch(t.captured(2)); columns.hasNext(); ++checked) {
      // The pattern ignores case, so the name is lowered before it is looked up among the lowered
      // names of the catalogue.
      const QString column = table + QLatin1Char('.') + columns.next().captured(1).toLower();
      EXPECT_TRUE(named.contains(column)) << column.toStdString();
    }
  }
  // The loop proves that the found columns are named; the equal count proves the other direction.
  // With 40 found and 41 named, one use points to a column that the template lacks or the pattern
  // does not match.
  EXPECT_EQ(checked, named.size());  // and every use names a column of the template
}

// The groups as the save and the cost flags name them.
TEST(BillKindCatalogue, StockAndMoneyGroups) {
  // The groups overlap without one holding the other: 3011, 3043, 3089 and 3090 are in stock
  // alone, 3001 and 3003 in money alone.
  const QSet<int> stock{3002, 3004, 3005, 3006, 3011, 3015, 3016, 3018, 3019,
                        3020, 3021, 3022, 3025, 3026, 3043, 3089, 3090};
  const QSet<int> money{3001, 3002, 3003, 3004, 3005, 3006, 3015, 3016, 3018, 3019, 3020, 3021, 3022, 3025, 3026};
  for (const TqvBillKind& k : BillKinds()) {
    // Compared as equal truth values over all records, so a type outside the set must have the
    // flag off, and a new stock type has to be added to the set above.
    EXPECT_EQ(k.stockGroup, stock.contains(k.type)) << k.type;
    EXPECT_EQ(k.moneyGroup, money.contains(k.type)) << k.type;
  }
}

// Each bill type of the template's t_BillType has its letter code in its record, and no record
// has a code the template lacks.
TEST(BillKindCatalogue, LetterCodesMatchTheTemplate) {
  QFile dump(TqvTestDatabase::templatePath());
  ASSERT_TRUE(dump.open(QIODevice::ReadOnly | QIODevice::Text));
  const QString text = QString::fromUtf8(dump.readAll());
  // The codes are read from the text of the dump, not asked of a database.
  const int start = text.indexOf(QStringLiteral("INSERT INTO `t_BillType`"));
  // Without the statement the position is -1 and the cut below would take unrelated text, so the
  // test ends here.
  ASSERT_GE(start, 0);
  // Cut at the first semicolon after the start, so the row pattern cannot pick up rows of the
  // statements that follow.
  const QString rows = text.mid(start, text.indexOf(QLatin1Char(';'), start) - start);
  // Skips the first number of a row and captures the second as the type and the quoted word as its
  // code: a row that begins (5,3001,'AB', would give 3001 and AB. The quotes may be empty, so a
  // type without a code is read too.
  const QRegularExpression row(QStringLiteral(R"(\(\d+,(\d+),'(\w*)',)"));
  QHash<int, QString> codes;
  for (auto it = row.globalMatch(rows); it.hasNext();) {
    const auto m = it.next();
    // Keyed by type, so if two rows had the same type the later code would be the one compared.
    codes.insert(m.captured(1).toInt(), m.captured(2));
  }
  // Guards the loops below: if the pattern no longer fitted the dump, the map would be empty and
  // the first loop would pass without checking anything.
  ASSERT_GE(codes.size(), 30);
  for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
    // Tells a type without a record apart from a record with the wrong code; the lookup in the
    // next check would answer both with some record.
    ASSERT_NE(FindBillKind(it.key()), nullptr) << it.key();
    // An empty code in the template has to be empty in the record as well.
    EXPECT_EQ(BillKind(it.key()).letterCode, it.value()) << it.key();
  }
  // The other direction. The loop above starts from the template's rows and cannot see a record
  // that has a code while its type is not in the template; records without a code are left out.
  for (const TqvBillKind& k : BillKinds())
    if (!k.letterCode.isEmpty()) { EXPECT_TRUE(codes.contains(k.type)) << k.type; }
}
