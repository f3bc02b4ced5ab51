// The print data set of each document type against a fresh account set with a few documents:
// the rows and column names the templates bind to, signs of returns, gift lines, the voucher's
// account names, a receipt without lines and the two halves of other receipts and issues.
#include "catalogue/qvBillKinds.h"
#include "printing/qvDefaultBillTemplates.h"
#include "catalogue/qvPrintDataSets.h"
#include "qvTestDatabase.h"
#include "qvGolden.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

namespace {

// Checks the SQL built for printing a document by running it on a seeded account set and comparing
// columns and values. A test passes a document type and an id to the fixture, which builds the
// statement, opens it and hands back the query; the result is then checked field by field or
// dumped as text against a golden file. The tests only read, so they can share one seeding. Most
// seeded master records have id 901, so a test that must tell two sources apart relies on their
// differing texts.
const char* const kSeed = R"SQL(
INSERT INTO t_comUnit (FID,FNo,FName,FCode) VALUES (901,'U9','箱','X');
INSERT INTO t_comProducts (FID,FNo,FName,FCode,FgroupID,FStdUnitID,FUnitID,FProductDefined1) VALUES
  (901,'P001','螺丝','LS',1,1,901,'M6');
INSERT INTO t_comClient (FID,FNo,FName,FCode,FContact,FPhone,FTel) VALUES (901,'C001','华东贸易','HDMY','张三','0571-1','138');
INSERT INTO t_comEmployee (FID,FNo,FName,FCode,FTel) VALUES (901,'E001','李四','LS','139');
INSERT INTO t_comStorehouse (FID,FNo,FName,FCode) VALUES (901,'S01','主仓','ZC');
INSERT INTO t_comUser (FID,FNo,FName,FCode) VALUES (901,'U901','王五','WW');
INSERT INTO t_comDepartment (FID,FNo,FName,FCode) VALUES (901,'D01','销售部','XSB');
INSERT INTO t_VoucherAccount (FID,FNo,FName,FCode,FFullName) VALUES (901,'1122','应收账款','YSZK','应收账款');
INSERT INTO t_PurForm (FID,FTypeID,FBillNo,FBillDate,FBillerID,FIsChecked,FNote,FBillTypeID,FClientID,FStorehouseID,
  FReceiveEmpID,FAmount,FDiscountAmount,FDiscountRate,FPayAmount) VALUES
  (11,3,'JHD202603-00001','2026-03-01',901,0,'退回',2,901,901,901,100,5,95,30);
INSERT INTO t_purList (FID,FSID,FFormID,FProductID,FUnitID,FNumber,FPrice,FAmount,FIsPresent,FDiscountRate,FDiscountPrice,
  FDiscountAmount,FTaxRate,FTaxPrice,FTaxAmount,FTotalAmount) VALUES
  (1,1,11,901,901,2,50,100,0,95,47.5,5,13,56.5,13,113),
  (2,2,11,901,901,1,50,50,1,100,50,0,13,56.5,6.5,56.5),
  (3,3,11,999,901,1,1,1,0,100,1,0,0,1,0,1);
INSERT INTO t_SaleOutForm (FID,FTypeID,FBillNo,FBillDate,FBillerID,FBillTypeID,FClientID,FAmount,FDiscountAmount,
  FDiscountRate,FReceiveAmount,FClientContact) VALUES (21,4,'XSTH202603-00001','2026-03-02',901,2,901,30,0,100,30,'赵六');
INSERT INTO t_SaleOutList (FID,FSID,FFormID,FProductID,FUnitID,FNumber,FPrice,FAmount,FIsPresent,FTotalAmount) VALUES
  (1,1,21,901,901,3,10,30,0,30);
INSERT INTO t_PurOrderForm (FID,FTypeID,FBillNo,FBillDate,FBillerID,FClientID,FAmount) VALUES
  (31,1,'CGDD202603-00001','2026-03-03',901,901,0);
INSERT INTO t_receivepayform (FID,FTypeID,FBillNo,FBillDate,FBillerID,FBillTypeID,FClientID,FAmount,FCashID) VALUES
  (41,20,'SK202603-00001','2026-03-04',901,1,901,500,0);
INSERT INTO t_OtherOutInForm (FID,FTypeID,FBillNo,FBillDate,FBillerID,FCheckerID,FBillTypeID,FItemTypeID,FItemID,
  FStorehouseID,FAmount) VALUES
  (51,9,'QTCK202603-00001','2026-03-05',901,901,2,1,901,901,20),
  (52,9,'QTCK202603-00002','2026-03-05',901,0,2,2,901,901,20),
  (53,9,'QTCK202603-00003','2026-03-05',901,0,2,4,901,901,20);
INSERT INTO T_OtherOutInList (FID,FSID,FFormID,FProductID,FUnitID,FNumber,FPrice,FAmount,FIsPresent) VALUES
  (1,1,51,901,901,2,10,20,0),(2,1,52,901,901,2,10,20,0),(3,1,53,901,901,2,10,20,0);
INSERT INTO t_assemblyform (FID,FTypeID,FBillNo,FBillDate,FBillerID,FBillTypeID,FStorehouseID,FProductID,FUnitID,FNumber)
  VALUES (71,12,'ZZD202603-00001','2026-03-06',901,1,901,901,901,1);
INSERT INTO T_assemblyList (FID,FSID,FFormID,FProductID,FUnitID,FStorehouseID,FNumber,FPrice,FAmount,FIsPresent) VALUES
  (1,1,71,901,901,901,4,2.5,10,0);
INSERT INTO t_VoucherForm (FID,FDate,FYear,FPeriod,FVoucherTypeID,FNumber,FNote,FSID,FListCount,FBillerID) VALUES
  (61,'2026-03-31',2026,3,1,7,'收货款',1,2,901);
INSERT INTO t_VoucherList (FID,FFormID,FSID,FNote,FAccountID,FDC,FDebitAmount,FCreditAmount,FCustomerID,FSupplierID,FDeptID,
  FEmployeeID) VALUES
  (1,61,1,'收货款',901,1,200,0,901,0,901,NULL),
  (2,61,2,'收货款',901,-1,0,200,0,0,0,0);
)SQL";


// One document of each further family, one line each (the sales order's line is a gift).
const char* const kFamilies = R"SQL(
INSERT INTO t_comItem (FID,FNo,FName,FCode) VALUES (901,'I01','运费','YF');
INSERT INTO t_comVIP (FID,FNo,FName,FCode) VALUES (901,'V01','金卡会员','JKHY');
INSERT INTO t_SaleOrderForm (FID,FTypeID,FBillNo,FBillDate,FBillerID,FClientID,FSaleEmpID,FSettlementID,FAmount) VALUES
  (81,2,'XSDD-81','2026-04-01',901,901,901,901,0);
INSERT INTO t_SaleOrderList (FID,FSID,FFormID,FProductID,FUnitID,FNumber,FPrice,FAmount,FIsPresent,FDiscountAmount,FTaxAmount,
  FTotalAmount) VALUES (1,1,81,901,901,5,8,40,1,0,5.2,45.2);
INSERT INTO t_SaleOutForm (FID,FTypeID,FBillNo,FBillDate,FBillerID,FBillTypeID,FStorehouseID,FVIPID,FAmount,FPosReceiveAmount,
  FPosReturnAmount) VALUES (82,5,'LSD-82','2026-04-02',901,1,901,901,18,20,2);
INSERT INTO t_SaleOutList (FID,FSID,FFormID,FProductID,FUnitID,FNumber,FPrice,FAmount,FIsPresent) VALUES (2,1,82,901,901,2,9,18,0);
INSERT INTO t_SaleForForm (FID,FTypeID,FBillNo,FBillDate,FBillerID,FSupplierID,FCustomerID,FSaleEmpID,FAmount) VALUES
  (83,6,'DSD-83','2026-04-03',901,901,901,901,12);
INSERT INTO t_SaleForList (FID,FSID,FFormID,FProductID,FUnitID,FNumber,FPrice,FAmount,FIsPresent,FInPrice,FInAmount) VALUES
  (1,1,83,901,901,1,12,12,0,10,10);
INSERT INTO t_FeeForm (FID,FTypeID,FBillNo,FBillDate,FBillerID,FClientID,FAmount) VALUES (84,7,'FYD-84','2026-04-04',901,901,60);
INSERT INTO t_FeeList (FID,FSID,FFormID,FItemID,FNumber,FPrice,FAmount,FNote) VALUES (1,1,84,901,1,60,60,'四月');
INSERT INTO t_InventoryForm (FID,FTypeID,FBillNo,FBillDate,FBillerID,FStorehouseID) VALUES (85,8,'PDD-85','2026-04-05',901,901);
INSERT INTO t_InventoryList (FID,FSID,FFormID,FProductID,FUnitID,FBalanceNumber,FCurNumber,FInGainNumber,FOutLossNumber,FPrice,
  FAmount) VALUES (1,1,85,901,901,10,12,2,0,5,10);
INSERT INTO t_ReturnForm (FID,FTypeID,FBillNo,FBillDate,FBillerID,FClientID,FBeginDate,FEndDate,FDateTypeID,FAmount) VALUES
  (86,10,'FLD-86','2026-04-06',901,901,'2026-01-01','2026-03-31',1,3);
INSERT INTO t_ReturnList (FID,FSID,FFormID,FProductID,FUnitID,FIsSelected,FNumber,FPrice,FAmount) VALUES (1,1,86,901,901,1,30,0.1,3);
INSERT INTO t_TransferForm (FID,FTypeID,FBillNo,FBillDate,FBillerID,FCheckerID,FOutStorehouseID,FInStorehouseID,FHandleEmpID,
  FAmount) VALUES (87,11,'DBD-87','2026-04-07',901,901,901,0,901,7);
INSERT INTO t_TransferList (FID,FSID,FFormID,FProductID,FUnitID,FNumber,FPrice,FAmount,FIsPresent) VALUES (1,1,87,901,901,1,7,7,1);
INSERT INTO t_LossGainForm (FID,FTypeID,FBillNo,FBillDate,FBillerID,FBillTypeID,FStorehouseID,FHandleEmpID,FAmount) VALUES
  (88,13,'BYD-88','2026-04-08',901,1,901,901,4);
INSERT INTO T_LossGainList (FID,FSID,FFormID,FProductID,FUnitID,FNumber,FPrice,FAmount,FIsPresent) VALUES (1,1,88,901,901,2,2,4,0);
INSERT INTO t_protaskform (FID,FTypeID,FBillNo,FBillDate,FBillerID,FBillTypeID,FDeptID,FManagerID,FNumber,FPrice,FAmount,FBatchNo,
  FProductID,FUnitID) VALUES (89,14,'SCRW-89','2026-04-09',901,1,901,901,100,1.5,150,'B2604',901,901);
INSERT INTO t_protasklist (FID,FSID,FFormID,FProductID,FUnitID,FBatchNo1,FNumber,FSingleNumber,FPrice,FAmount) VALUES
  (1,1,89,901,901,'L1',200,2,0.5,100);
INSERT INTO t_outpickingform (FID,FTypeID,FBillNo,FBillDate,FBillerID,FBillTypeID,FStorehouseID,FDeptID,FManagerID) VALUES
  (90,15,'SCLL-90','2026-04-10',901,1,901,901,901);
INSERT INTO t_outpickinglist (FID,FSID,FFormID,FProductID,FUnitID,FNumber,FPrice,FAmount,FCostMaterialID,FFromBillTypeID,FFromListID,
  FFromBillNo) VALUES (1,1,90,901,901,200,0.5,100,901,3049,1,'SCRW-89');
INSERT INTO t_infinishform (FID,FTypeID,FBillNo,FBillDate,FBillerID,FBillTypeID,FStorehouseID,FClientID,FDeptID,FManagerID,FAmount)
  VALUES (91,16,'WGRK-91','2026-04-11',901,1,901,901,901,901,150);
INSERT INTO t_infinishlist (FID,FSID,FFormID,FProductID,FUnitID,FNumber,FPrice,FAmount,FCostPrice,FCostAmount,FFromBillTypeID,
  FFromBillID,FFromBillNo) VALUES (1,1,91,901,901,100,1.5,150,1.2,120,3049,89,'SCRW-89');
INSERT INTO t_costadjustform (FID,FTypeID,FBillNo,FBillDate,FBillerID,FBillTypeID) VALUES (92,17,'CBTJ-92','2026-04-12',901,1);
INSERT INTO t_costadjustList (FID,FSID,FFormID,FProductID,FUnitID,FStorehouseID,FNumber,FAdjustPriceBefore,FAdjustAmountBefore,
  FAdjustAmount,FAmount,FPrice) VALUES (1,1,92,901,901,901,10,5,50,5,55,5.5);
)SQL";

// Turns a value into text that is the same on every machine. Null becomes the word NULL, so a
// golden file tells it from an empty string, and dates get fixed formats that do not follow the
// locale.
QString shown(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QStringLiteral("NULL");
  // A date with a time is written in full, so a time part that appears where none was expected
  // shows up as a difference.
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
  return v.toString();
}

// The rows as text: the column names, then one line per row, tab-separated.
QString dump(const TqvQuery& q) {
  // The names go first, so a renamed, added or moved column changes the golden text even when the
  // result has no rows.
  QString out = q.FieldNames().join('\t') + '\n';
  for (int r = 0; r < q.RecordCount(); ++r) {
    QStringList cells;
    // Cells are fetched by row and column index, in the same column order as the names in the
    // heading line.
    for (int f = 0; f < q.FieldCount(); ++f) cells << shown(q.FieldValue(r, f));
    out += cells.join('\t') + '\n';
  }
  return out;
}

}  // namespace

class PrintData : public TqvDatabaseSuite {
protected:
  // The base class has to set up first, because the seed needs the account set to be there. This
  // runs before each test, while the seed goes in once: a second insert would repeat the same ids.
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    SeedOnce({kSeed, kFamilies});
  }
  // The query belongs to the fixture and the next call destroys it. A pointer from an earlier call
  // must not be used after that, so tests finish with one document before they open another.
  TqvQuery* open(int billType, qint64 id) {
    m_query = std::make_unique<TqvQuery>(DM()->UniConnection1);
    // The id is already part of the statement text, so no parameter has to be set before opening.
    m_query->SetSQL(qvPrintDataSQL(billType, id));
    m_query->Open();
    return m_query.get();
  }
  std::unique_ptr<TqvQuery> m_query;
};

TEST_F(PrintData, EveryDocumentTypeHasAStatementThatRuns) {
  // These types must have a statement. A new document type that can be printed belongs in this
  // list, or its SQL is not run here.
  const int types[] = {3001, 3002, 3003, 3004, 3005, 3006, 3010, 3011, 3015, 3016, 3017, 3018, 3019, 3020,
                       3021, 3022, 3025, 3026, 3027, 3041, 3042, 3043, 3049, 3089, 3090};
  for (int type : types) {
    ASSERT_TRUE(qvHasPrintDataSQL(type)) << type;
    SCOPED_TRACE(type);
    // No seeded document has this id. Opening still makes the database check every table and
    // column name in the statement, and the result must be empty.
    EXPECT_NO_THROW(open(type, 424242));
    EXPECT_EQ(m_query->RecordCount(), 0);
  }
  // For types without a print statement the question must answer false; callers ask it before they
  // build the SQL. Type 0 stands for a value that is no document type.
  for (int type : {3007, 3009, 3012, 3014, 3047, 0})
    EXPECT_FALSE(qvHasPrintDataSQL(type)) << type;
}

TEST_F(PrintData, TheDocumentIdIsTheOnlyValueInTheText) {
  // The id is long and unusual, so it cannot turn up in the statement by chance.
  const QString sql = qvPrintDataSQL(3002, 1234567);
  EXPECT_TRUE(sql.contains("h.FID=1234567"));
  EXPECT_FALSE(sql.contains(':'));  // nothing to bind
  // Without quotes there is no text literal in the statement, and without a colon there is no
  // parameter. The id is a number, so nothing in the SQL needs escaping.
  EXPECT_FALSE(sql.contains('\''));
}

TEST_F(PrintData, PurchaseReturnIsNegativeAndGiftLinesHaveNoAmounts) {
  // The golden file covers both lines at once: the ordinary one, 2 at 50 with 5 off and 13 tax,
  // and the gift line, whose stored amounts must not be printed.
  ExpectGolden("print-3015.tsv", dump(*open(3015, 11)));
  // The same document as a purchase keeps the stored signs.
  TqvQuery* q = open(3002, 11);
  // The document has three stored lines. The third names product 999, which is not in the seed, so
  // joining the products drops it.
  ASSERT_EQ(q->RecordCount(), 2);  // the line without a product is left out
  // Reads the first line, with quantity 2; the gift line after it has quantity 1.
  EXPECT_EQ(q->FieldByName("FNumber").AsDecimal(), TqvDecimal(2));
  // Names with the FForm prefix come from the document's header, which keeps them apart from the
  // line's columns of the same name.
  EXPECT_EQ(q->FieldByName("FFormAmount").AsDecimal(), TqvDecimal(100));
  EXPECT_EQ(q->FieldByName("FFormDiscountRate").AsDecimal(), TqvDecimal(95));
}

TEST_F(PrintData, SalesReturnSignsAmountsButNotQuantities) {
  TqvQuery* q = open(3016, 21);
  ASSERT_EQ(q->RecordCount(), 1);
  // The quantity stays at the stored 3 while the amounts turn to -30. This differs from the
  // purchase return, so the two must not be made to share one sign rule.
  EXPECT_EQ(q->FieldByName("FNumber").AsDecimal(), TqvDecimal(3));
  EXPECT_EQ(q->FieldByName("FAmount").AsDecimal(), TqvDecimal(-30));
  EXPECT_EQ(q->FieldByName("FTotalAmount").AsDecimal(), TqvDecimal(-30));
  EXPECT_EQ(q->FieldByName("FFormReceiveAmount").AsDecimal(), TqvDecimal(-30));
  // An index of -1 means that the result has no such column. Templates bind by name, so adding the
  // missing F here would leave them without their column.
  EXPECT_EQ(q->FieldIndex("FFormDiscountRate"), -1);  // the sale-out name has one F
  // A rate is no amount and keeps its sign, so 100 is not turned into -100.
  EXPECT_EQ(q->FieldByName("FormDiscountRate").AsDecimal(), TqvDecimal(100));
  // The client's own record says 张三, which shows that the value was taken from the document and
  // not from the client.
  EXPECT_EQ(q->FieldByName("FClientContact").AsString(), "赵六");  // the header's own contact
  // The same stored document opened as a sale gives +30. The sign follows from the type asked for,
  // not from anything saved in the document.
  EXPECT_EQ(open(3004, 21)->FieldByName("FAmount").AsDecimal(), TqvDecimal(30));
}

TEST_F(PrintData, DocumentsWithoutLines) {
  // The seed stores a header for this order but no lines, and its statement returns a row only
  // where a line exists.
  EXPECT_EQ(open(3001, 31)->RecordCount(), 0);  // a purchase order prints nothing
  // Receipt 41 has no lines either, but its amount of 500 still has to be printed, so its header
  // must survive the join.
  ExpectGolden("print-3041.tsv", dump(*open(3041, 41)));  // a receipt still prints its header once
}

TEST_F(PrintData, OtherIssueTakesItsCounterpartByKind) {
  // Documents 51, 52 and 53 all point to item 901, an id that both an employee and a client have.
  // Only the kind on the header decides: 1 takes the employee, 2 the client.
  ExpectGolden("print-3020-employee.tsv", dump(*open(3020, 51)));
  TqvQuery* q = open(3020, 52);
  ASSERT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->FieldByName("FItemName").AsString(), "华东贸易");
  EXPECT_EQ(q->FieldByName("FItemContact").AsString(), "张三");
  // The client has two numbers, FPhone 0571-1 and FTel 138; this column takes the first.
  EXPECT_EQ(q->FieldByName("FItemPhone").AsString(), "0571-1");
  EXPECT_EQ(open(3019, 53)->RecordCount(), 0);  // any other kind prints nothing
}

TEST_F(PrintData, VoucherLinesNameTheAccountAndItsItems) {
  // The debit line names a client and a department and has NULL for the employee, while the credit
  // line holds 0 for all its items. Both ways of saying "none" must leave the line in the result,
  // with the names empty.
  ExpectGolden("print-3027.tsv", dump(*open(3027, 61)));
}

TEST_F(PrintData, AssemblyKeepsTheDocumentNumberUnderFBillNo) {
  TqvQuery* q = open(3025, 71);
  ASSERT_EQ(q->RecordCount(), 1);
  // In this type the biller's columns start with FBill too, so the biller's number U901 would fall
  // on the same name. The document number has to win.
  EXPECT_EQ(q->FieldByName("FBillNo").AsString(), "ZZD202603-00001");
  // Despite the shared prefix this is the name of the user who wrote the document.
  EXPECT_EQ(q->FieldByName("FBillName").AsString(), "王五");
  EXPECT_EQ(q->FieldByName("FStorehouseName").AsString(), "主仓");
  // The product being assembled comes from the header and carries the FForm prefix, apart from the
  // products on the lines.
  EXPECT_EQ(q->FieldByName("FFormProductName").AsString(), "螺丝");
}

// Every default document template binds only to columns its print data set has: grid columns
// by field, header and footer texts by their "[#Name#]" fields.
TEST_F(PrintData, DefaultTemplatesBindToTheDataSetsColumns) {
  // Captures the name between the marks: "[#FBillNo#]" gives FBillNo. A name cannot contain "#" or
  // "]", so two fields in one text are found separately.
  static const QRegularExpression token("\\[#([^#\\]]+)#\\]");
  for (const TqvBillKind& entry : BillKinds()) {
    // Kinds without a printed document have no templates to check.
    if (entry.printDocument.isEmpty()) continue;
    SCOPED_TRACE(entry.type);
    // Stops the test at the first kind that prints but has no statement, since the query below
    // could not be built for it.
    ASSERT_TRUE(qvHasPrintDataSQL(entry.type));
    // Only the column names matter here, and an empty result has them as well, so id 0 will do
    // without a stored document.
    const QStringList fields = open(entry.type, 0)->FieldNames();
    auto known = [&](const QString& name) {
      // Data set names are compared without regard to case. The five extra names are no columns of
      // the query, so they are accepted separately, in exactly this spelling.
      return fields.contains(name, Qt::CaseInsensitive) ||
             QStringList({"Title", "CompanyName", "CompanyAddr", "PageNumber", "PageCount"}).contains(name);
    };
    for (int style : {0, 1, 2, 3}) {
      const TqvReportTemplate t = qvDefaultBillTemplate(entry.type, style);
      // A column bound to an unknown name would print without data, so each one is checked for
      // each style.
      for (const auto& c : t.grid.columns) EXPECT_TRUE(known(c.BoundField())) << c.BoundField().toStdString();
      for (const TqvReportBand* band : {&t.header, &t.reportFooter, &t.pageFooter})
        for (const auto& control : band->controls) {
          // One text may hold several fields among fixed words, so every match in it is checked,
          // not just the first.
          auto it = token.globalMatch(control.text);
          while (it.hasNext()) {
            const QString name = it.next().captured(1);
            EXPECT_TRUE(known(name)) << name.toStdString();
          }
        }
    }
  }
}

// The irregular names the templates rely on, and names a kind must not have.
TEST_F(PrintData, IrregularColumnNamesPerKind) {
  struct Case {
    int type;
    QStringList present;
    QStringList absent;
  };
  // Similar types differ in their names, and a wrong guess is easy: the biller's name is FBillName
  // in 3010 but FBillerName in 3018, and 3006 has TFSupplierCode where 3017 has a plain
  // FClientCode.
  const Case cases[] = {
      {3001, {"FPayAmount", "FCheckerNo", "FCheckerName", "FPurEmpNo", "FSettlementCode", "FFinishNumber"}, {"FCheckName"}},
      {3004, {"FormDiscountRate", "FExpressName", "FClientTel", "FClientContact"}, {"FFormDiscountRate"}},
      {3005, {"FVIPNo", "FVIPName", "FPosNumber", "FormDiscountRate"}, {"FFormDefined1", "FListDefined1", "FTaxAmount"}},
      {3006, {"TFSupplierCode", "FCustomerCode", "FFormPayTobeAmount", "FInAmount"}, {"FSupplierCode"}},
      {3010, {"FItemNo", "FItemName", "FItemCode", "FBillName"}, {"FProductNo", "FUnitName"}},
      {3011, {"FBalanceNumber", "FOutLossNumber", "FStorehouseCode"}, {}},
      {3017, {"FClientCode", "FProductID", "FIsSelected"}, {"TFClientCode"}},
      {3018, {"FOutStorehouseNo", "FInStorehouseName", "FHandleEmpCode", "FBillerName", "FCheckName"}, {"FBillName"}},
      {3021, {"FFormDiscountAmount", "FHandleEmpName", "FBillerName"}, {"FTaxAmount"}},
      {3026, {"FFormStorehouseNo", "FFormProductName", "FFormUnitCode", "FFormBatchNo1", "FFormKFDate", "FBillCode",
              "FStorehouseName"}, {"FBillerNo"}},
      {3049, {"FFormBatchNo", "FFormPrice", "FDeptCode", "FManagerName", "FSingleNumber"}, {"FBatchNo2"}},
      {3089, {"FstorehouseNo", "FstorehouseName", "FstorehouseCode", "FCostMaterialName", "FFromListID"}, {"FBatchNo2"}},
      {3090, {"FClientNo", "FClientCode", "FCostPrice", "FCostAmount", "FFromBillID"}, {"TFClientCode"}},
      {3042, {"FCashName", "FFromUnFinishAmount", "FFromBillDate"}, {"FProductNo"}},
      {3043, {"FAdjustPriceBefore", "FAdjustAmountBefore", "FStorehouseName", "FUnitName"}, {"FStdUnitName", "FBatchNo2"}},
      {3027, {"FYearPeriod", "FAccountName", "FNoteName", "FFormSID", "FVoucherTypeName", "FPostName"}, {"FBillNo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const QStringList fields = open(c.type, 0)->FieldNames();
    // Spelling counts here, as in the lower-case "s" of FstorehouseNo in type 3089; a change of
    // case alone makes the test fail.
    for (const QString& name : c.present) EXPECT_TRUE(fields.contains(name)) << name.toStdString();  // exact spelling
    // Absent names are compared without regard to case, so a variant in other letters counts as
    // present. Whole names are compared, so TFSupplierCode does not count as FSupplierCode.
    for (const QString& name : c.absent) EXPECT_FALSE(fields.contains(name, Qt::CaseInsensitive)) << name.toStdString();
  }
}

TEST_F(PrintData, OneDocumentOfEachFurtherFamily) {
  // Pairs each type with its document id from the second seed, 81 to 92. A new family needs a
  // seeded document with one line, an entry here and a new golden text.
  const QPair<int, int> documents[] = {{3003, 81}, {3005, 82}, {3006, 83}, {3010, 84}, {3011, 85}, {3017, 86},
                                       {3018, 87}, {3021, 88}, {3049, 89}, {3089, 90}, {3090, 91}, {3043, 92}};
  QString all;
  for (const auto& [type, id] : documents) {
    TqvQuery* q = open(type, id);
    // With one line stored for each document, a second row would mean that a join multiplies
    // lines, and none that a join drops them. A failure does not stop the loop, so the dump still
    // covers the other types.
    EXPECT_EQ(q->RecordCount(), 1) << type;
    // The heading line with the type number shows which document a difference in the shared golden
    // file belongs to.
    all += QStringLiteral("## %1\n").arg(type) + dump(*q);
  }
  // The order of the pairs above is part of this text, so moving an entry changes the comparison
  // even if no statement did.
  ExpectGolden("print-families.tsv", all);
}
