// Voucher generation from documents, end to end on the gain/loss tables with fixture templates:
// refusals, document and line states with the result window's texts, numbering, amounts, the
// marks on the documents, recovery after a failed run and a second workstation at work.
#include "qvBillCreateVoucher.h"
#include "qvDBHelpers.h"
#include "qvDialogScript.h"
#include "qvDMBase.h"
#include "qvFBaseForm_CreateVoucher_Result.h"
#include "qvTestDatabase.h"
#include "qvTestSql.h"
#include "qvWindowDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QPlainTextEdit>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {
// OpenQuery gives a row count, so 0 still means that the table exists; a negative result means
// that it could not be read. Either table being present counts as left over.
bool workTablesLeft() {
  return OpenQuery(ToolQuery(), QStringLiteral("select 1 from tmpTID")) >= 0 ||
         OpenQuery(ToolQuery(), QStringLiteral("select 1 from TmpVoucher")) >= 0;
}

// Notes what the result window says when it shows; the driver closes it.
struct ResultWindowReader {
  // Has to be created before the run, because the window appears while CreateVoucherMain is
  // working. The callback keeps a pointer to this object, so the reader must also outlive the run.
  ResultWindowReader() {
    WhenShown<TFBaseForm_CreateVoucher_Result>(
        [this](TFBaseForm_CreateVoucher_Result* w) { texts << w->RzMemo1->toPlainText(); });
  }
  // One entry for each window shown; a size of 1 therefore also proves that no second window came
  // up.
  QStringList texts;
};

// A document of type 3021 with its lines' amounts; checked unless told otherwise.
void addDocument(int id, const char* date, const QString& headerAmount, const QStringList& lineAmounts,
                 int checked = 1, int vouchered = 0, int biller = 1) {
  // Amounts are passed as text and inserted without quotes, so 12.34 reaches the column as an
  // exact decimal literal and never goes through a double. A null date becomes the SQL word null,
  // likewise unquoted.
  SqlExec(QStringLiteral("insert into t_LossGainForm (FID, FTypeID, FBillNo, FBillDate, FBillerID, FIsChecked, "
                         "FIsCreateVoucher, FAmount, FBillTypeID) values (%1, 15, 'BYD-%1', %2, %3, %4, %5, %6, 1)")
              .arg(id)
              .arg(date ? QStringLiteral("'%1'").arg(QString::fromLatin1(date)) : QStringLiteral("null"))
              .arg(biller)
              .arg(checked)
              .arg(vouchered)
              .arg(headerAmount));
  int sid = 0;
  for (const QString& amount : lineAmounts) {
    ++sid;
    // The line ID is built from the document ID: the three lines of 811 become 8111, 8112 and
    // 8113. This stays unique for up to ten lines; an eleventh would be 8121, which is the first
    // line of 812.
    SqlExec(QStringLiteral("insert into t_LossGainList (FID, FSID, FFormID, FProductID, FUnitID, FAmount) values (%1, "
                           "%2, %3, 1, 1, %4)")
                .arg(id * 10 + sid)
                .arg(sid)
                .arg(id)
                .arg(amount));
  }
}

// Builds the exact text of the result window: the created count, an empty line, 47 dashes, the
// refused count and then the sections.
QString resultText(int created, int refused, const QStringList& sections) {
  QStringList lines{QStringLiteral("成功生成凭证:%1条").arg(created), QString(), QString(47, QLatin1Char('-')),
                    QStringLiteral("传送凭证失败:%1条").arg(refused)};
  // The opening bracket is added here and the caller supplies the rest: "BYD-813] 未审核" becomes "
  // 单据编号[BYD-813] 未审核". Each section is followed by an empty entry, so the joined text ends with a
  // line break.
  for (const QString& s : sections) lines << QStringLiteral("    单据编号[") + s << QString();
  return lines.join(QLatin1Char('\n'));
}

// A model of 0 leaves the choice to the bill type's default template. The answer is true whenever
// the run was carried through, even if each document was refused; false means that the run itself
// was turned down or failed.
bool run(TBillCreateVoucher& creator, const QString& ids, int model = 0, int billType = 3021) {
  TqvVoucherRun r;
  r.billTypeID = billType;
  r.voucherModelID = model;
  r.billIDs = ids;
  r.formTableName = QStringLiteral("t_LossGainForm");
  r.listTableName = QStringLiteral("t_LossGainList");
  return creator.CreateVoucherMain(r);
}
}  // namespace

class CreateVoucherTest : public TqvDatabaseSuite {
protected:
  // Template 10 is the default of 3021: debit cash with the header amount, credit bank with the
  // lines' amounts. Templates 11 to 24 each break one rule on their first line.
  static void SetUpTestSuite() {
    // DM() is tested after the base setup because that is what provides it; without it there is no
    // database to fill.
    TqvDatabaseSuite::SetUpTestSuite();
    if (!DM()) return;
    // Each account demands one kind of party through its last four flags: 9001 an employee, 9002 a
    // department, 9003 a supplier and 9004 a customer.
    SqlExec(QStringLiteral(
        "insert into t_voucheraccount (FID, FNo, FName, FFullName, FLevel, FDetail, FDC, FIsCustomer, FIsSupplier, "
        "FIsDept, FIsEmployee) values (9001, '9001', '职员往来', '职员往来', 1, 1, 1, 0, 0, 0, 1), (9002, '9002', "
        "'部门往来', '部门往来', 1, 1, 1, 0, 0, 1, 0), (9003, '9003', '供应商往来', '供应商往来', 1, 1, 1, 0, 1, 0, 0), "
        "(9004, '9004', '客户往来', '客户往来', 1, 1, 1, 1, 0, 0, 0)"));
    // Templates find these amount fields by caption. The rows serve templates 22, 23, 24 and 30 in
    // that order. No row is added for the caption 无此金额, which is the case template 20 tests.
    SqlExec(QStringLiteral("insert into t_VoucherModelField (FBillTypeID, FAmountFromFieldCNName, FAmountFromFieldName, "
                           "FFromTableName, FListTableName, FFormOrList) values (3021, '恶意', 'FAmount`+1000+`FAmount', "
                           "'t_lossgainform', 't_lossgainList', 1), (3021, '他表', 'FAmount', 't_purform', 't_purList', 1), "
                           "(3021, '第三种', 'FAmount', 't_lossgainform', 't_lossgainList', 3), (3021, '坏列', "
                           "'FNoSuchColumn', 't_lossgainform', 't_lossgainList', 1)"));
    // Just 10 and 40 are defaults, each for its own bill type. The others of 3021 take part only
    // when a run names them.
    SqlExec(QStringLiteral("insert into t_VoucherModelForm (FID, FBillTypeID, FIsDefault) values (10, 3021, 1), "
                           "(11, 3021, 0), (12, 3021, 0), (13, 3021, 0), (14, 3021, 0), (20, 3021, 0), (21, 3021, 0), "
                           "(22, 3021, 0), (23, 3021, 0), (24, 3021, 0), (30, 3021, 0), (40, 3022, 1)"));
    struct Line { int model; int account; const char* side; const char* caption; const char* field; };
    const Line lines[] = {
        {10, 1, "借", "报溢金额", "FAmount"},       {11, 9001, "借", "报溢金额", "FAmount"},
        {12, 9002, "借", "报溢金额", "FAmount"},    {13, 9003, "借", "报溢金额", "FAmount"},
        {14, 9004, "借", "报溢金额", "FAmount"},    {20, 1, "借", "无此金额", "FAmount"},
        {21, 1, "借", "报溢金额", "FAmount"},       {22, 1, "借", "恶意", "FAmount`+1000+`FAmount"},
        {23, 1, "借", "他表", "FAmount"},           {24, 1, "借", "第三种", "FAmount"},
        {30, 1, "借", "坏列", "FNoSuchColumn"},     {40, 1, "借", "报损金额", "FAmount"},
    };
    // Shared by both inserts in the loop, so a template normally uses two IDs: template 10 gets
    // 101 and 102, template 11 gets 103 and 104.
    int id = 100;
    for (const Line& l : lines) {
      // Each first line carries the formula [金额]*2, yet the voucher of 811 is expected at 100 and
      // not 200: the formula does not enter into the amount. The three texts go into one arg()
      // call, so a percent sign inside one of them could not be taken for a placeholder.
      SqlExec(QStringLiteral("insert into t_VoucherModelList (FID, FFormID, FSID, FNote, FAccountID, FCR, "
                             "FAmountFromFieldCNName, FAmountFromFieldName, FFormula) values (%1, %2, 1, '摘要', %3, "
                             "'%4', '%5', '%6', '[金额]*2')")
                  .arg(++id)
                  .arg(l.model)
                  .arg(l.account)
                  .arg(QString::fromUtf8(l.side), QString::fromUtf8(l.caption), QString::fromUtf8(l.field)));
      // Every template of 3021 credits the bank with the lines' amounts.
      if (l.model != 40)
        SqlExec(QStringLiteral("insert into t_VoucherModelList (FID, FFormID, FSID, FAccountID, FCR, "
                               "FAmountFromFieldCNName, FAmountFromFieldName) values (%1, %2, 2, 2, '贷', '商品金额', "
                               "'FAmount')")
                    .arg(++id)
                    .arg(l.model));
    }
  }

  TqvDialogScript dialogs;
};

TEST_F(CreateVoucherTest, TemplateRefusalsLeaveNoWorkTables) {
  // Checked, dated and balanced, so the template is the only thing that can stop the two runs
  // below.
  addDocument(801, "2026-03-02", QStringLiteral("10"), {QStringLiteral("10")});
  TBillCreateVoucher creator;
  // 3022 has one default template with a single line; 3019 has none.
  EXPECT_FALSE(run(creator, QStringLiteral("801"), 0, 3019));
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("您还未设置凭证模板或未设置为默认模板,不能生成凭证！"));
  // Asked after each refusal, since leaving early must clean up just as a completed run does.
  EXPECT_FALSE(workTablesLeft());
  EXPECT_FALSE(run(creator, QStringLiteral("801"), 0, 3022));
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("您的凭证模板不正确,凭证最少需要二行会计科目,不能生成凭证！"));
  EXPECT_FALSE(workTablesLeft());
  // Counts the whole table, so a test placed before this one must not leave vouchers behind.
  EXPECT_EQ(SqlValue(QStringLiteral("select Count(*) from t_VoucherForm")).toInt(), 0);
  EXPECT_EQ(SqlValue(QStringLiteral("select FIsCreateVoucher from t_LossGainForm where FID = 801")).toInt(), 0);
}

TEST_F(CreateVoucherTest, ReadyDocumentsGetNumberedVouchersAndTheOthersAreListedWithTheirReasons) {
  // 811 and 812 are ready (812 dated earlier); 813 is not checked, 814 has a voucher, 899 does
  // not exist, 816 lies before the open accounting month.
  addDocument(811, "2026-03-10", QStringLiteral("100"), {QStringLiteral("30"), QStringLiteral("30"), QStringLiteral("40")});
  // Comes second in the ID list but is dated five days before 811, so the numbering below can tell
  // date order from list order.
  addDocument(812, "2026-03-05", QStringLiteral("12.34"), {QStringLiteral("12.34")});
  addDocument(813, "2026-03-05", QStringLiteral("5"), {QStringLiteral("5")}, 0);
  addDocument(814, "2026-03-05", QStringLiteral("5"), {QStringLiteral("5")}, 1, 1);
  addDocument(816, "2025-12-31", QStringLiteral("5"), {QStringLiteral("5")});
  ResultWindowReader reader;
  TBillCreateVoucher creator;
  // Four refusals out of six documents still answer true; they are reported in the window and do
  // not stop the two ready ones.
  EXPECT_TRUE(run(creator, QStringLiteral("811,812,813,814,899,816")));
  // 899 has no row to take a document number from, so its section shows an empty pair of brackets.
  const QString expected = resultText(2, 4,
                                      {QStringLiteral("BYD-813] 未审核"), QStringLiteral("BYD-814] 已经生成过凭证"),
                                       QStringLiteral("] 单据不存在或已被删除"),
                                       QStringLiteral("BYD-816] 单据日期的财务期间已经结帐")});
  ASSERT_EQ(reader.texts.size(), 1);
  EXPECT_EQ(reader.texts.at(0).toStdString(), expected.toStdString());
  EXPECT_FALSE(workTablesLeft());

  // Consecutive numbers in bill-date order; the voucher carries the document and its totals.
  TqvQuery v(DM()->UniConnection1);
  // FBillDate is cut down to its day because it is compared with the current date: it records when
  // the voucher was made, whereas FDate carries the document's date.
  v.SetSQL(QStringLiteral("select FID, FDate, FYear, FPeriod, FNumber, FSID, FDebitAmount, FCreditAmount, FBillerID, "
                          "Date(FBillDate) as FMade, FIsBillcreate, FFromBillTypeID, FFromBillID, FFromBillNo, "
                          "FVoucherTypeID, FIsChecked, FIsPost from t_VoucherForm order by FNumber"));
  v.Open();
  ASSERT_EQ(v.RecordCount(), 2);
  // Listed in voucher number order to match the query, so the earlier 812 comes first with number
  // 1.
  struct Expect { int bill; int number; const char* date; const char* amount; } expect[] = {
      {812, 1, "2026-03-05", "12.34"}, {811, 2, "2026-03-10", "100"}};
  v.First();
  for (const Expect& e : expect) {
    EXPECT_EQ(v.FieldByName(QStringLiteral("FFromBillID")).AsInteger(), e.bill);
    EXPECT_EQ(v.FieldByName(QStringLiteral("FNumber")).AsInteger(), e.number);
    // Within this month the sequence number runs along with the voucher number.
    EXPECT_EQ(v.FieldByName(QStringLiteral("FSID")).AsInteger(), e.number);
    EXPECT_EQ(v.FieldByName(QStringLiteral("FDate")).AsDate(), QDate::fromString(QString::fromLatin1(e.date), Qt::ISODate));
    EXPECT_EQ(v.FieldByName(QStringLiteral("FYear")).AsInteger(), 2026);
    // The period is the month of the document's date, here March.
    EXPECT_EQ(v.FieldByName(QStringLiteral("FPeriod")).AsInteger(), 3);
    EXPECT_EQ(v.FieldByName(QStringLiteral("FDebitAmount")).AsDecimal(), TqvDecimal::fromString(QString::fromLatin1(e.amount)));
    EXPECT_EQ(v.FieldByName(QStringLiteral("FCreditAmount")).AsDecimal(), TqvDecimal::fromString(QString::fromLatin1(e.amount)));
    // Today's date is asked of the server, so the test does not depend on the local clock agreeing
    // with it.
    EXPECT_EQ(v.FieldByName(QStringLiteral("FMade")).AsDate(), SqlValue(QStringLiteral("select CurDate()")).toDate());
    EXPECT_EQ(v.FieldByName(QStringLiteral("FBillerID")).AsInteger(), 1);
    EXPECT_EQ(v.FieldByName(QStringLiteral("FIsBillcreate")).AsInteger(), 1);
    EXPECT_EQ(v.FieldByName(QStringLiteral("FFromBillTypeID")).AsInteger(), 3021);
    EXPECT_EQ(v.FieldByName(QStringLiteral("FFromBillNo")).AsString(), QStringLiteral("BYD-%1").arg(e.bill));
    EXPECT_EQ(v.FieldByName(QStringLiteral("FVoucherTypeID")).AsInteger(), 1);
    EXPECT_EQ(v.FieldByName(QStringLiteral("FIsChecked")).AsInteger(), 0);
    EXPECT_EQ(v.FieldByName(QStringLiteral("FIsPost")).AsInteger(), 0);
    // The document is marked with its voucher.
    EXPECT_EQ(SqlValue(QStringLiteral("select Concat(FIsCreateVoucher, '/', FVoucherID) from t_LossGainForm where FID = %1")
                            .arg(e.bill))
                  .toString(),
              QStringLiteral("1/%1").arg(v.FieldByName(QStringLiteral("FID")).AsInteger()));
    v.Next();
  }

  // The lines of 811: a header amount of 100 over three lines is 100 once; debit FDC 1, credit -1.
  TqvQuery l(DM()->UniConnection1);
  // Joined through the header, because voucher lines know their document only by way of FFormID.
  l.SetSQL(QStringLiteral("select l.FSID, l.FNote, l.FAccountID, l.FDC, l.FDebitAmount, l.FCreditAmount, "
                          "l.FDebitAmountFor, l.FCreditAmountFor from t_VoucherList l join t_VoucherForm f on f.FID = "
                          "l.FFormID where f.FFromBillID = 811 order by l.FSID"));
  l.Open();
  ASSERT_EQ(l.RecordCount(), 2);
  // The credit of 100 is the sum of the lines, 30 + 30 + 40, while the debit is the header amount
  // taken once. Joining header and lines carelessly would give a debit of 300.
  struct Line { int account; int dc; const char* debit; const char* credit; } lines[] = {{1, 1, "100", "0"}, {2, -1, "0", "100"}};
  l.First();
  for (const Line& e : lines) {
    // The note is made from the document's type name and number; the template's own note 摘要 does
    // not appear.
    EXPECT_EQ(l.FieldByName(QStringLiteral("FNote")).AsString(), QStringLiteral("报溢单_BYD-811"));
    EXPECT_EQ(l.FieldByName(QStringLiteral("FAccountID")).AsInteger(), e.account);
    EXPECT_EQ(l.FieldByName(QStringLiteral("FDC")).AsInteger(), e.dc);
    EXPECT_EQ(l.FieldByName(QStringLiteral("FDebitAmount")).AsDecimal(), TqvDecimal::fromString(QString::fromLatin1(e.debit)));
    EXPECT_EQ(l.FieldByName(QStringLiteral("FCreditAmount")).AsDecimal(), TqvDecimal::fromString(QString::fromLatin1(e.credit)));
    // The second pair of amount columns must repeat the first pair exactly.
    EXPECT_EQ(l.FieldByName(QStringLiteral("FDebitAmountFor")).AsDecimal(), TqvDecimal::fromString(QString::fromLatin1(e.debit)));
    EXPECT_EQ(l.FieldByName(QStringLiteral("FCreditAmountFor")).AsDecimal(), TqvDecimal::fromString(QString::fromLatin1(e.credit)));
    l.Next();
  }

  // A second run for the same documents makes nothing more.
  ResultWindowReader secondReader;
  TBillCreateVoucher again;
  // With nothing left to do the run still answers true and shows its window, now with the reasons
  // alone.
  EXPECT_TRUE(run(again, QStringLiteral("811,812")));
  EXPECT_EQ(again.CreatedCount(), 0);
  EXPECT_EQ(SqlValue(QStringLiteral("select Count(*) from t_VoucherForm")).toInt(), 2);
  ASSERT_EQ(secondReader.texts.size(), 1);
  EXPECT_TRUE(secondReader.texts.at(0).contains(QStringLiteral("    单据编号[BYD-811] 已经生成过凭证")));
}

TEST_F(CreateVoucherTest, LinesThatCannotFormAVoucherRefuseTheirWholeDocument) {
  // A case may list two reasons although it has one document: the sections then number two, while
  // the refused count stays at 1.
  struct Case {
    int model;
    int biller;
    QStringList lineAmounts;
    QStringList reasons;  // one section each; the document counts once
  } cases[] = {
      // A debit line without an amount leaves the credit side alone: the sides differ as well.
      {11, 0, {QStringLiteral("100")}, {"] 科目需要设置职员"}},  // no biller to name
      {12, 1, {QStringLiteral("100")}, {"] 科目需要设置部门"}},  // no column names a department
      {13, 1, {QStringLiteral("100")}, {"] 科目需要设置供应商"}},
      {14, 1, {QStringLiteral("100")}, {"] 科目需要设置客户"}},
      {20, 1, {QStringLiteral("100")}, {"] 借方或贷方没有金额", "] 借贷不相等"}},  // amount field unknown to the bill type
      {22, 1, {QStringLiteral("100")}, {"] 借方或贷方没有金额", "] 借贷不相等"}},  // a field name that is not a plain name
      {23, 1, {QStringLiteral("100")}, {"] 借方或贷方没有金额", "] 借贷不相等"}},  // another document's table
      {24, 1, {QStringLiteral("100")}, {"] 借方或贷方没有金额", "] 借贷不相等"}},  // neither a header nor a line field
      {21, 1, {QStringLiteral("60"), QStringLiteral("30")}, {"] 借贷不相等"}},
  };
  // Cases use documents 821 to 829, clear of the other tests' IDs and of 840 below.
  int id = 820;
  for (const Case& c : cases) {
    ++id;
    // The header amount is 100 each time. With template 21 the debit is therefore 100 against a
    // credit of 60 + 30 = 90, which leaves imbalance as the sole reason.
    addDocument(id, "2026-05-02", QStringLiteral("100"), c.lineAmounts, 1, 0, c.biller);
    ResultWindowReader reader;
    TBillCreateVoucher creator;
    // The template is named explicitly, as none of these is a default. A refused document does not
    // make the run fail.
    EXPECT_TRUE(run(creator, QString::number(id), c.model)) << c.model;
    ASSERT_EQ(reader.texts.size(), 1) << c.model;
    QStringList sections;
    // Puts the document number before the bracket that opens each reason, giving for example
    // "BYD-821] 科目需要设置职员".
    for (const QString& reason : c.reasons) sections << QStringLiteral("BYD-%1").arg(id) + reason;
    EXPECT_EQ(reader.texts.at(0).toStdString(), resultText(0, 1, sections).toStdString()) << c.model;
    // A refused document must stay unmarked, or later runs would report it as already having a
    // voucher.
    EXPECT_EQ(SqlValue(QStringLiteral("select IfNull(FIsCreateVoucher,0) from t_LossGainForm where FID = %1").arg(id)).toInt(), 0);
  }
  // With the biller on the document the employee line passes.
  addDocument(840, "2026-05-03", QStringLiteral("100"), {QStringLiteral("100")});
  ResultWindowReader reader;
  TBillCreateVoucher creator;
  // The same template 11 that refused 821; the difference is the biller, 1 by default here and 0
  // there.
  EXPECT_TRUE(run(creator, QStringLiteral("840"), 11));
  EXPECT_EQ(creator.CreatedCount(), 1);
  // The employee on the debit line is the document's biller.
  EXPECT_EQ(SqlValue(QStringLiteral("select l.FEmployeeID from t_VoucherList l join t_VoucherForm f on f.FID = l.FFormID "
                                     "where f.FFromBillID = 840 and l.FSID = 1"))
                .toInt(),
            1);
  // The nine refused documents are dated in May as well, so a count of 1 shows that none of them
  // left a voucher behind.
  EXPECT_EQ(SqlValue(QStringLiteral("select Count(*) from t_VoucherForm where FDate between '2026-05-01' and '2026-05-31'"))
                .toInt(),
            1);
}

TEST_F(CreateVoucherTest, AFailedRunWritesNothingAndTheNextRunWorks) {
  // The document itself is in order, and the same one is used for the success at the end. That
  // shows the failures left it usable.
  addDocument(851, "2026-06-02", QStringLiteral("7"), {QStringLiteral("7")});
  // A template naming a column the table lacks fails the build of the lines.
  TBillCreateVoucher failing;
  // Template 30 gets past the template checks and breaks later, when SQL is run on the missing
  // column, so this failure happens in the middle of the work.
  EXPECT_FALSE(run(failing, QStringLiteral("851"), 30));
  // Temporary tables live as long as the connection, so the failing run has to drop them itself.
  EXPECT_FALSE(workTablesLeft());
  EXPECT_EQ(SqlValue(QStringLiteral("select Count(*) from t_VoucherForm where FFromBillID = 851")).toInt(), 0);
  EXPECT_EQ(SqlValue(QStringLiteral("select IfNull(FIsCreateVoucher,0) from t_LossGainForm where FID = 851")).toInt(), 0);

  // A header table whose states cannot be read stops the run instead of calling documents missing.
  TqvVoucherRun wrongTable;
  wrongTable.billTypeID = 3021;
  wrongTable.billIDs = QStringLiteral("851");
  wrongTable.formTableName = QStringLiteral("t_comUnit");
  wrongTable.listTableName = QStringLiteral("t_LossGainList");
  // Uses the creator that has just failed, so a failed run must not spoil the object for the next
  // call.
  EXPECT_FALSE(failing.CreateVoucherMain(wrongTable));
  EXPECT_FALSE(workTablesLeft());

  // Work tables left behind on the connection (an interrupted run) do not block a run either.
  SqlExec(QStringLiteral("CREATE TEMPORARY TABLE tmpTID (x int)"));
  // Both leftovers have columns that do not fit the run. They have to be dropped and made anew;
  // merely reusing a table that exists would fail.
  SqlExec(QStringLiteral("CREATE TEMPORARY TABLE TmpVoucher (y int)"));
  ResultWindowReader reader;
  TBillCreateVoucher creator;
  EXPECT_TRUE(run(creator, QStringLiteral("851")));
  EXPECT_EQ(creator.CreatedCount(), 1);
  EXPECT_EQ(SqlValue(QStringLiteral("select Count(*) from t_VoucherForm where FFromBillID = 851")).toInt(), 1);
  // The leftovers must be gone as well, not just the tables made by this run.
  EXPECT_FALSE(workTablesLeft());
}

TEST_F(CreateVoucherTest, ASecondWorkstationMarkingTheSameDocumentFirstLeavesOneVoucherAndDistinctNumbers) {
  addDocument(861, "2026-07-01", QStringLiteral("50"), {QStringLiteral("50")});
  addDocument(862, "2026-07-02", QStringLiteral("60"), {QStringLiteral("60")});
  // Fetched before the thread starts, so the thread does not have to touch the suite's database
  // object.
  const TqvConnectionParams params = Database()->connectionParams();
  // Set once the other side has made its changes but not yet committed them. Both flags are atomic
  // because two threads use them.
  std::atomic<bool> holding{false};
  std::atomic<bool> failed{false};
  // The other workstation writes voucher 5000 number 41 for 861 and commits a little later.
  std::thread other([&] {
    try {
      // A connection of its own is what makes this a second workstation: its transaction and row
      // locks are separate from those of the run.
      TqvConnection c(QStringLiteral("otherWorkstation"));
      c.Open(params);
      {
        TqvTransaction t(c);
        // Marks the document only if it is checked and has no voucher yet. The row stays locked
        // until the commit, so a run that wants to mark 861 has to wait for the outcome.
        SqlExec(QStringLiteral("update t_LossGainForm set FIsCreateVoucher = 1, FVoucherID = 5000 where FID = 861 and "
                                  "FIsChecked = 1 and IfNull(FIsCreateVoucher,0) = 0"),
                {}, &c);
        SqlExec(QStringLiteral("insert into t_VoucherForm (FID, FDate, FYear, FPeriod, FNumber, FSID, FFromBillID) values "
                                  "(5000, '2026-07-01', 2026, 7, 41, 41, 861)"),
                {}, &c);
        // Comes after both writes; any earlier and the run could reach 861 before it was locked.
        holding = true;
        // Keeps the transaction open long enough for the run to begin while 861 is marked but not
        // yet committed.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        t.commit();
      }
      c.Close();
    } catch (...) {
      // An exception leaving a thread function would end the whole program, so it is turned into a
      // flag. Setting holding too lets the waiting loop finish instead of spinning forever.
      failed = true;
      holding = true;
    }
  });
  while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ResultWindowReader reader;
  TBillCreateVoucher creator;
  // The answer is kept and tested later: an assertion that returned before join() would destroy a
  // running thread object and terminate the program.
  const bool answered = run(creator, QStringLiteral("861,862"));
  other.join();
  ASSERT_FALSE(failed);
  EXPECT_TRUE(answered);
  EXPECT_EQ(creator.CreatedCount(), 1);
  EXPECT_EQ(SqlValue(QStringLiteral("select Count(*) from t_VoucherForm where FFromBillID = 861")).toInt(), 1);
  // The mark of the first workstation stands; the run has not replaced it with a voucher of its
  // own.
  EXPECT_EQ(SqlValue(QStringLiteral("select FVoucherID from t_LossGainForm where FID = 861")).toInt(), 5000);
  // The other side took number 41 for July, so 862 gets 41 + 1 = 42. The number must therefore be
  // worked out after that commit has become visible.
  EXPECT_EQ(SqlValue(QStringLiteral("select FNumber from t_VoucherForm where FFromBillID = 862")).toInt(), 42);
  EXPECT_NE(SqlValue(QStringLiteral("select FID from t_VoucherForm where FFromBillID = 862")).toInt(), 5000);
  ASSERT_EQ(reader.texts.size(), 1);
  // Losing the race is reported just like a document that had its voucher from the start.
  EXPECT_EQ(reader.texts.at(0).toStdString(), resultText(1, 1, {QStringLiteral("BYD-861] 已经生成过凭证")}).toStdString());
}

TEST_F(CreateVoucherTest, TheOpenMonthIsLockedWhileTheVouchersAreWritten) {
  // Remembered so that the last line can put it back; the open month is shared data, and a later
  // one would refuse documents of earlier months.
  const QString openMonth =
      SqlValue(QStringLiteral("select DATE_FORMAT(FDatetimeValue,'%Y-%m-%d') from t_comParameters where FName = 'FVoucherAccDate'")).toString();
  SqlExec(QStringLiteral("update t_comParameters set FDatetimeValue = '2026-08-01' where FName = 'FVoucherAccDate'"));
  addDocument(871, "2026-08-03", QStringLiteral("15"), {QStringLiteral("15")});
  // Dated in September, so it stays valid both before and after August is closed.
  addDocument(872, "2026-09-03", QStringLiteral("16"), {QStringLiteral("16")});
  addDocument(873, "2026-09-04", QStringLiteral("17"), {QStringLiteral("17")});
  auto other = OpenSecondConnection();

  // Another workstation closes August once the run has read the documents' states: the document
  // of August is refused inside the run's transaction, not written into the closed month.
  QTimer::singleShot(0, [&] {
    SqlExec(QStringLiteral("update t_comParameters set FDatetimeValue = '2026-09-01' where FName = 'FVoucherAccDate'"), {}, other.get());
  });
  {
    ResultWindowReader reader;
    TBillCreateVoucher creator;
    EXPECT_TRUE(run(creator, QStringLiteral("871,872")));
    // 872 goes through although 871 is refused in the same transaction: the late refusal drops one
    // document, not the run.
    EXPECT_EQ(creator.CreatedCount(), 1);
    ASSERT_EQ(reader.texts.size(), 1);
    EXPECT_EQ(reader.texts.at(0).toStdString(),
              resultText(1, 1, {QStringLiteral("BYD-871] 单据日期的财务期间已经结帐")}).toStdString());
  }
  EXPECT_EQ(SqlValue(QStringLiteral("select Count(*) from t_VoucherForm where FFromBillID = 871")).toInt(), 0);
  // The refusal must also leave the document unmarked, so that it is not taken for one with a
  // voucher.
  EXPECT_EQ(SqlValue(QStringLiteral("select IfNull(FIsCreateVoucher,0) from t_LossGainForm where FID = 871")).toInt(), 0);
  EXPECT_EQ(SqlValue(QStringLiteral("select Count(*) from t_VoucherForm where FFromBillID = 872")).toInt(), 1);

  // While another workstation holds the month (a closing under way), the run gives up after its
  // lock wait, says so and writes nothing.
  SqlExec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
  {
    // The lock is held by the other connection, because a connection is never blocked by its own
    // row locks.
    TqvTransaction held(*other);
    // Reading the row for update locks it without changing the month; the run needs the same row
    // and waits in vain.
    SqlExec(QStringLiteral("select FName from t_comParameters where FName = 'FVoucherAccDate' for update"), {}, other.get());
    TBillCreateVoucher creator;
    // The timeout of one second set above keeps this short. Here the whole run is given up, unlike
    // the refusal of a single document earlier.
    EXPECT_FALSE(run(creator, QStringLiteral("873")));
    // Releases the lock; nothing was changed that would need a commit.
    held.rollback();
  }
  // Back to 50 seconds, the server's usual default, as the session is used by other tests too.
  SqlExec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 50"));
  // The full list is compared, so the first run must not have opened a message box: its refusal
  // appeared in the result window alone.
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("另一工作站正在过帐或结帐,请稍后再试")});
  EXPECT_EQ(SqlValue(QStringLiteral("select Count(*) from t_VoucherForm where FFromBillID = 873")).toInt(), 0);
  EXPECT_EQ(SqlValue(QStringLiteral("select IfNull(FIsCreateVoucher,0) from t_LossGainForm where FID = 873")).toInt(), 0);
  EXPECT_FALSE(workTablesLeft());
  SqlExec(QStringLiteral("update t_comParameters set FDatetimeValue = '%1' where FName = 'FVoucherAccDate'").arg(openMonth));
}
