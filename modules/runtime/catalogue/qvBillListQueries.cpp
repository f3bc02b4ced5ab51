/*
 * Builds the SQL text of the document lists and source pickers as constant TqvBillListQuery
 * records. Small helpers return fragments for columns, joins and find fields. Per-kind functions
 * glue them into a half, a statement that starts at its column list without SELECT and ends in a
 * WHERE clause, so further conditions can follow with AND. list() or picker() puts the halves into
 * a record, and wrappers such as paired() and stock() set further members on it. Fragments agree
 * only through table aliases: T1 is the header, T11 a line, P the line's product, U1 the biller.
 * The constants are initialised from top to bottom, so a fragment must stand above its users.
 */
#include "qvBillListQuery.h"

#include "qvBillType.h"

// The statements of the document lists and source-document pickers. Column names are the contract
// with the list presets and the list print templates: keep them as they are.
namespace {
namespace T = qvBillType;

// The source text holds Chinese captions as well as SQL, so literals are decoded as UTF-8 here
// instead of relying on an implicit conversion.
QString S(const char* text) { return QString::fromUtf8(text); }

// The columns every list but the receipts, payments and cost adjustments shows. defined: how many
// header user fields (5, 3 or 0); storedChecked: FIsChecked as stored instead of null as 0.
QString common(int defined = 5, bool storedChecked = false) {
  // U1 and U2 are the biller and checker joined by from(), so a statement using these columns
  // needs those joins. The text ends without a comma; whatever is appended must bring its own.
  QString c = S("T1.FID, T1.FTypeID, T1.FBillDate, T1.FBillNo, T1.FBillerID, T1.FCheckerID, ");
  // With storedChecked a null mark stays null in the result; otherwise null and 0 both come out as
  // 0.
  c += storedChecked ? S("T1.FIsChecked, ") : S("IFNULL(T1.FIsChecked,0) AS FIsChecked, ");
  c += S("T1.FBillerDate, T1.FCheckerDate, T1.FNote, ");
  // Each field brings its trailing comma, so common(0) leaves no gap: FNote is followed directly
  // by the biller columns. common(3) adds FFormDefined1 to FFormDefined3.
  for (int i = 1; i <= defined; ++i) c += S("T1.FFormDefined%1, ").replace(S("%1"), QString::number(i));
  return c + S("U1.FNo AS FBillerNo, U1.FName AS FBillerName, U1.FCode AS FBillerCode, U2.FName AS FCheckName, "
               "U2.FName AS FChecker");
}

// ", A.FNo AS <p>No, A.FName AS <p>Name, A.FCode AS <code>".
QString ref(const char* alias, const char* prefix, const char* code = nullptr) {
  // ref("CL", "FClient", "TFClientCode") gives ", CL.FNo AS FClientNo, CL.FName AS FClientName,
  // CL.FCode AS TFClientCode"; without the third argument the last name is FClientCode. The
  // leading comma means it can never open a column list.
  const QString a = S(alias), p = S(prefix);
  return S(", ") + a + S(".FNo AS ") + p + S("No, ") + a + S(".FName AS ") + p + S("Name, ") + a + S(".FCode AS ") +
         (code ? S(code) : p + S("Code"));
}

// join("t_comCash", "CA", "FCashID") gives " LEFT JOIN t_comCash CA ON CA.FID=T1.FCashID". The
// left join keeps documents that name no such record, with nulls in its columns. T1 is fixed, so
// this joins header columns only, not line columns.
QString join(const char* table, const char* alias, const char* column) {
  return S(" LEFT JOIN ") + S(table) + S(" ") + S(alias) + S(" ON ") + S(alias) + S(".FID=T1.") + S(column);
}

// The header, its lines with their products, the biller and the checker.
QString from(const char* header, const char* lines, const char* lineRecord = "t_comProducts P ON P.FID=T11.FProductID") {
  // lineRecord goes in right after LEFT JOIN, so it must be a whole "table alias ON condition". A
  // document with three lines yields three joined rows. The lists built on this select no T11 or P
  // column, so those rows are equal and a distinct select folds them into one; adding a line
  // column to such a list would show the document several times.
  return S(" FROM ") + S(header) + S(" T1 LEFT JOIN ") + S(lines) + S(" T11 ON T11.FFormID=T1.FID LEFT JOIN ") +
         S(lineRecord) + S(" LEFT JOIN t_comUser U1 ON U1.FID=T1.FBillerID LEFT JOIN t_comUser U2 ON U2.FID=T1.FCheckerID");
}

// find("CL") gives ",CL.FNo,CL.FName,CL.FCode"; phones appends FPhone and FTel. It must follow
// another field because of the leading comma, and the alias must be joined in every half of the
// query that uses it.
QString find(const char* alias, bool phones = false) {
  const QString a = S(alias);
  return S(",") + a + S(".FNo,") + a + S(".FName,") + a + S(".FCode") +
         (phones ? S(",") + a + S(".FPhone,") + a + S(".FTel") : QString());
}

// Opens a find list, so it has no leading comma, unlike the two fragments below. It covers the
// first three header user fields, although common() returns five by default.
const QString kHeaderFind = S("T1.FBillNo,T1.FNote,T1.FFormDefined1,T1.FFormDefined2,T1.FFormDefined3");
const QString kLineFind = S(",T11.FListDefined1,T11.FListDefined2,T11.FListDefined3");
const QString kProductFind = S(",P.FProductDefined1,P.FProductDefined2,P.FProductDefined3,P.FNo,P.FName,P.FCode");
// Fits statements where T11 is the line table and P is t_comProducts. Where P stands for another
// table, as in the fee list, the find list is put together separately.
const QString kLinesFind = kHeaderFind + kLineFind + kProductFind;

const QString kCash = S(", CA.FName AS FCashName");
// Goes with kCash: that text selects CA.FName, so a statement with one and not the other either
// fails or joins for nothing.
const QString kCashJoin = join("t_comCash", "CA", "FCashID");
// Gives a list without a cash join the same FCashName column, null in every row. The cast gives
// the null a character type.
const QString kNoCash = S(", CAST(NULL AS CHAR) AS FCashName");

// halves holds one statement per source of rows. Several halves must return the same columns in
// the same order to be combined, and findColumns must be valid in each of them. Members not set
// here keep the defaults of TqvBillListQuery.
TqvBillListQuery list(const char* title, const char* hint, bool voucher, const char* header, const char* lines,
                      QStringList halves, QString findColumns) {
  TqvBillListQuery q;
  q.title = S(title);
  q.findHint = S(hint);
  q.voucherButton = voucher;
  q.headerTable = S(header);
  q.lineTable = S(lines);
  q.halves = std::move(halves);
  q.findColumns = std::move(findColumns);
  return q;
}

// Purchases with purchase returns (3002/3015), sales outs with sales returns (3004/3016).
TqvBillListQuery withReturns(TqvBillListQuery q, int forward, int back) {
  // The wrappers take the record by value and hand back the changed copy, so they can be nested in
  // one initialiser. This one sets the return flags besides the pair; paired() leaves those flags
  // alone.
  q.addsReturn = true;
  q.returnsInList = true;
  q.pairedTypes[0] = forward;
  q.pairedTypes[1] = back;
  return q;
}

// Both lists of a pair pass the types in the same order, whichever of the two they show: the other
// receipts and the other issues both give OtherInStock, then OtherOutStock.
TqvBillListQuery paired(TqvBillListQuery q, int first, int second) {
  q.pairedTypes[0] = first;
  q.pairedTypes[1] = second;
  return q;
}

// The column carries its alias, because the storehouse can stand on the header (T1) or on the
// lines (T11). The alias must exist in the halves of the record.
TqvBillListQuery stock(TqvBillListQuery q, const char* storehouse) {
  q.stockStorehouse = S(storehouse);
  return q;
}

// An entry names a progress column and the refusal text shown when it blocks a deletion. The third
// value is true where the column stands on the header, as with FFinishAmount of purchases and
// sales outs, and is left out or false where it stands on the lines.
TqvBillListQuery references(TqvBillListQuery q, QList<TqvDeleteReference> refs) {
  q.deleteReferences = std::move(refs);
  return q;
}

// The lines' price history is looked up by this header column.
TqvBillListQuery withHistory(TqvBillListQuery q, const char* clientColumn = "FClientID") {
  // The name is given without an alias, unlike the column passed to stock().
  q.priceHistoryClient = S(clientColumn);
  return q;
}

// Sales outs and till sales share one table and are told apart by FOutTypeID, 1 and 2. The retail
// half leaves out the header user fields.
QString saleOutHalf(bool retail) {
  QString c = retail ? common(0) : common();
  c += S(", T1.FBillTypeID, T1.FClientID, T1.FSaleEmpID, T1.FStorehouseID, T1.FAddr, T1.FExpressID, T1.FExpressNo, "
         "T1.FAmount, T1.FDiscountAmount, T1.FDiscountRate, T1.FReceiveAmount");
  // Retail rows take contact and phone from the customer's present record, while the others show
  // what was stored on the document itself.
  c += retail ? S(", CL.FContact AS FClientContact, CL.FPhone AS FClientPhone, T1.FVIPID, T1.FPosNumber, "
                  "V.FNo AS FVIPNo, V.FName AS FVIPName")
              : S(", T1.FClientContact, T1.FClientPhone");
  c += ref("CL", "FClient", "TFClientCode") + ref("E1", "FSaleEmp") + ref("S", "FStorehouse") +
       S(", EX.FName AS FExpressName") + kCash;
  QString f = from("t_SaleOutForm", "t_SaleOutList") + join("t_comClient", "CL", "FClientID") +
              join("t_comEmployee", "E1", "FSaleEmpID") + join("t_comStorehouse", "S", "FStorehouseID") +
              join("t_comItem", "EX", "FExpressID") + kCashJoin;
  // V is joined only for retail because only that column list names it; the two conditions must
  // change together.
  if (retail) f += join("t_comVIP", "V", "FVIPID");
  return c + f + (retail ? S(" WHERE T1.FOutTypeID=2") : S(" WHERE T1.FOutTypeID=1"));
}

// Other receipts (kind 1) and issues (2): customers (3) or suppliers (2) and employees (1), one half each.
QStringList otherInOutHalves(int kind, int clientType, const char* clientTypeName) {
  // FItemID points to t_comClient or t_comEmployee depending on FItemTypeID, so one join cannot
  // serve both. Each half joins its own table under the same alias CP, which lets these shared
  // columns and find("CP") work in both.
  const QString columns = common(5, true) +
                          S(", T1.FBillTypeID, T1.FItemTypeID, T1.FStorehouseID, T1.FItemID, T1.FReceiveEmpID, T1.FAmount, "
                            "T1.FDiscountAmount, T1.FDiscountRate, T1.FTobeAmount") +
                          ref("CP", "FItem") + ref("S", "FStorehouse") + ref("E2", "FReceiveEmp") + kCash;
  const QString tables = from("t_OtherOutInForm", "t_OtherOutInList") + join("t_comStorehouse", "S", "FStorehouseID") +
                         join("t_comEmployee", "E2", "FReceiveEmpID") + kCashJoin;
  // For kind 1 and clientType 3 the halves end in "FBillTypeID=1 AND T1.FItemTypeID=3" and
  // "FBillTypeID=1 AND T1.FItemTypeID=1". The types differ, so no document appears in both halves;
  // one with another item type appears in neither.
  const QString where = S(" WHERE T1.FBillTypeID=") + QString::number(kind) + S(" AND T1.FItemTypeID=");
  // The halves differ in their last three columns only. Employees have no contact, so a typed null
  // holds that place, and their FTel fills FClientPhone. A column added to one half must be added
  // to the other at the same position.
  return {columns + S(", '") + S(clientTypeName) + S("' AS FItemTypeName, CP.FContact AS FClientContact, CP.FPhone AS FClientPhone") +
              tables + join("t_comClient", "CP", "FItemID") + where + QString::number(clientType),
          columns + S(", '职员' AS FItemTypeName, CAST(NULL AS CHAR) AS FClientContact, CP.FTel AS FClientPhone") + tables +
              join("t_comEmployee", "CP", "FItemID") + where + S("1")};
}

// Kind 1 selects the gains and 2 the losses of the shared table; kind is compared with the stored
// FBillTypeID.
QString lossGainHalf(int kind) {
  return common() + S(", T1.FBillTypeID, T1.FStorehouseID, T1.FHandleEmpID, T1.FAmount") +
         ref("S", "FStorehouse", "TFStorehouseCode") + ref("E1", "FHandleEmp") +
         from("t_LossGainForm", "t_LossGainList") + join("t_comStorehouse", "S", "FStorehouseID") +
         join("t_comEmployee", "E1", "FHandleEmpID") + S(" WHERE T1.FBillTypeID=") + QString::number(kind);
}

// t_comProducts is joined twice: HP is the product on the header, P the one on the line. Mixing
// them up would show or search a component in place of the assembled product. Kind 1 is assembly,
// 2 disassembly.
QString assemblyHalf(int kind) {
  return common() + S(", T1.FBillTypeID, T1.FProductID, T1.FStorehouseID, T1.FUnitID, T1.FNumber, T1.FFeeAmount") +
         ref("HP", "FProduct", "TFProductCode") + ref("S", "FStorehouse") + ref("UN", "FUnit") +
         from("t_AssemblyForm", "t_AssemblyList") + join("t_comProducts", "HP", "FProductID") +
         join("t_comStorehouse", "S", "FStorehouseID") + join("t_comUnit", "UN", "FUnitID") +
         S(" WHERE T1.FBillTypeID=") + QString::number(kind);
}
// Searches number, name and code held on the line itself as well as those of the product record,
// so either text finds the document.
const QString kAssemblyFind = kHeaderFind + kLineFind + S(",T11.FNo,T11.FName,T11.FCode") + kProductFind + find("HP") + find("S");

// Receipts (1) and payments (2): their own column set, no lines.
QString receivePayHalf(int kind) {
  // Two columns change names on the way out: the stored FBillTypeID is returned as FType and the
  // stored FTypeID as FBillTypeID. The WHERE clause works on the stored column, so it compares
  // kind with what the result calls FType.
  return S("T1.FBillTypeID AS FType, T1.FTypeID AS FBillTypeID, T1.FID, T1.FBillDate, T1.FBillNo, T1.FClientID, "
           "T1.FCashID AS FCashId, T1.FTobeAmount, T1.FAmount, T1.FNote, T1.FFromBillTypeID, T1.FFromFormBillID, "
           "IFNULL(T1.FIsChecked,0) AS FIsChecked, T1.FCheckerID, CL.FName AS FClientName, CA.FName AS FCashName, "
           "U2.FName AS FCheckerName, U1.FName AS FBillerName, T1.FFormDefined1, T1.FFormDefined2, T1.FFormDefined3 "
           "FROM t_ReceivePayForm T1 LEFT JOIN t_comUser U1 ON U1.FID=T1.FBillerID "
           "LEFT JOIN t_comUser U2 ON U2.FID=T1.FCheckerID") +
         join("t_comClient", "CL", "FClientID") + kCashJoin + S(" WHERE T1.FBillTypeID=") + QString::number(kind);
}

// The line table is recorded in the query although the half does not join it; finding therefore
// works on the bill number and the client's name only.
TqvBillListQuery receivePay(const char* title, const char* hint, int kind) {
  TqvBillListQuery q = list(title, hint, true, "t_ReceivePayForm", "t_ReceivePayList", {receivePayHalf(kind)},
                            S("T1.FBillNo,CL.FName"));
  // No lines are joined and the other joins go by FID, so a document does not repeat and needs no
  // distinct select.
  q.distinct = false;
  return q;
}

// extra follows a column without a trailing comma, so it must start with one; extraJoins must
// start with a space and supply each alias extra uses. M, D, P, T11, U1 and U2 are already taken.
// These documents show three header user fields, not five.
QString productionHalf(const char* header, const char* lines, const QString& extra, const QString& extraJoins) {
  return common(3) + S(", T1.FBillTypeID") + extra + ref("M", "FManager") + ref("D", "FDept") + from(header, lines) +
         join("t_comEmployee", "M", "FManagerID") + join("t_comdepartment", "D", "FDeptID") + extraJoins +
         S(" WHERE T1.FID>0");
}

// Pickers: the header columns every kind returns.
const QString kPickHeader = S("T1.FID, T1.FBillDate, T1.FBillNo, T1.FBillerID, T1.FCheckerID, T1.FIsChecked, T1.FBillerDate, "
                              "T1.FCheckerDate, T1.FNote, U1.FNo AS FBillerNo, U1.FName AS FBillerName, U1.FCode AS FBillerCode");
// Joins the biller alone, since kPickHeader shows the checker by ID only.
const QString kPickUsers = S(" LEFT JOIN t_comUser U1 ON U1.FID=T1.FBillerID");
// A null mark does not equal 1, so unchecked documents drop out without the IFNULL that common()
// uses.
const QString kPickChecked = S(" WHERE T1.FIsChecked=1");

// finished names the line counter to measure against, yet the result always calls it
// FFinishNumber. With FNumber 10 and a counter of 4, FUnFinishNumber is 6; a null counter counts
// as 0 and leaves 10. The note gets its own alias because kPickHeader already returns the header's
// FNote.
QString pickLine(const char* finished, bool moreBatches, const char* note) {
  const QString number = S(finished);
  return S(", T11.FID AS FListID, T11.FProductID AS FproductID, T11.FUnitID, T11.FBatchNo1") +
         (moreBatches ? S(", T11.FBatchNo2, T11.FBatchNo3") : QString()) + S(", T11.FNumber, IFNULL(T11.") + number +
         S(",0) AS FFinishNumber, T11.FPrice, T11.FAmount, T11.FNote AS ") + S(note) + S(", IFNULL(T11.FNumber,0)-IFNULL(T11.") +
         number + S(",0) AS FUnFinishNumber") + ref("P", "FProduct") + ref("UN", "FUnit");
}
// Pass the same counter as to pickLine(), or the rows offered will not match the open quantity
// shown. A line of 10 with 10 done gives 0 and drops out, as does one with 12 done. The expression
// is repeated because standard SQL does not let WHERE use a column alias.
QString pickOpen(const char* finished) {
  return S(" AND IFNULL(T11.FNumber,0)-IFNULL(T11.") + S(finished) + S(",0)>0");
}
// Supplies P and UN, which pickLine() selects. It needs T11, so it must come after the join of the
// line table.
const QString kPickLineJoins = S(" LEFT JOIN t_comProducts P ON P.FID=T11.FProductID LEFT JOIN t_comUnit UN ON UN.FID=T11.FUnitID");

// key and same name result columns, such as FListID and FClientName, while client is an aliased
// source column, such as CL.FID.
TqvBillListQuery picker(const char* caption, const char* header, const char* lines, const QString& half, QString findColumns,
                        const char* key, const char* same, const char* client) {
  TqvBillListQuery q;
  q.title = S(caption);
  q.headerTable = S(header);
  q.lineTable = S(lines);
  q.halves = {half};
  q.distinct = false;
  q.findColumns = std::move(findColumns);
  // Sorts by result names, so a half must return FProductCode, which ref("P", "FProduct")
  // provides, unless its picker replaces the order.
  q.orderBy = S("FBillDate, FBillNo, FProductCode");
  q.keyColumn = S(key);
  q.sameColumn = S(same);
  q.clientColumn = S(client);
  return q;
}

// The inner join to the lines leaves out orders without any. The header total is returned as
// FFormAmount because pickLine() already returns the line's FAmount under that name.
QString saleOrderPick(const char* finished) {
  return kPickHeader +
         S(", T1.FTypeID, T1.FClientID, T1.FDeliverDate, T1.FSaleEmpID, T1.FAddr, T1.FSettlementID, T1.FFinishType, "
           "T1.FAmount AS FFormAmount, T1.FDiscountAmount, T1.FDiscountRate, T1.FReceiveAmount") +
         ref("CL", "FClient", "TFClientCode") + ref("E1", "FSaleEmp") + ref("SE", "FSettlement") + pickLine(finished, true, "FListNote") +
         S(" FROM t_SaleOrderForm T1 JOIN t_SaleOrderList T11 ON T11.FFormID=T1.FID") + kPickLineJoins + kPickUsers +
         join("t_comClient", "CL", "FClientID") + join("t_comEmployee", "E1", "FSaleEmpID") +
         join("t_comItem", "SE", "FSettlementID") + kPickChecked + pickOpen(finished);
}
const QString kSaleOrderPickFind = S("T1.FBillNo") + find("CL") + find("E1") + find("SE") + find("P");

// Sales outs (FTypeID 4) and purchases (3) with their first line and the amount still open.
QString settlementPick(bool sale) {
  // Sales outs keep the amount settled on the document in FReceiveAmount, purchases in FPayAmount.
  // The same name is used in the column list and in the WHERE clause, so the amount shown and the
  // filter stay in step.
  const QString paid = sale ? S("FReceiveAmount") : S("FPayAmount");
  // The open amount is the total less three parts, nulls counting as 0: a total of 1000 with 200
  // paid, 100 in FOrderAmount and 300 in FFinishAmount leaves 400. Fully settled documents give 0
  // and are not offered. FSID=1 stands in the join condition so that a document without such a
  // line still appears; in the WHERE clause it would drop out.
  return kPickHeader + S(", T1.FTypeID, T1.FClientID, T1.FAmount, T1.") + paid +
         S(", T1.FOrderAmount, T1.FFinishAmount, IFNULL(T1.FAmount,0)-IFNULL(T1.") + paid +
         S(",0)-IFNULL(T1.FOrderAmount,0)-IFNULL(T1.FFinishAmount,0) AS FUnFinishAmount") +
         ref("CL", "FClient", "TFClientCode") + (sale ? ref("E1", "FSaleEmp") : QString()) +
         S(", T11.FID AS FListID, T11.FProductID AS FproductID, T11.FUnitID, T11.FBatchNo1, T11.FBatchNo2, T11.FBatchNo3, "
           "T11.FNumber, T11.FNote AS FListNote") +
         ref("P", "FProduct") + ref("UN", "FUnit") +
         (sale ? S(" FROM t_SaleOutForm T1 LEFT JOIN t_SaleOutList T11") : S(" FROM t_PurForm T1 LEFT JOIN t_PurList T11")) +
         S(" ON T11.FFormID=T1.FID AND T11.FSID=1") + kPickLineJoins + kPickUsers + join("t_comClient", "CL", "FClientID") +
         (sale ? join("t_comEmployee", "E1", "FSaleEmpID") : QString()) + kPickChecked +
         (sale ? S(" AND T1.FTypeID=4") : S(" AND T1.FTypeID=3")) + S(" AND T1.FBillTypeID=1 AND IFNULL(T1.FAmount,0)-IFNULL(T1.") +
         paid + S(",0)-IFNULL(T1.FOrderAmount,0)-IFNULL(T1.FFinishAmount,0)>0");
}

// Uses D, M and U1, so taskPickJoins() must follow in the same statement, after the FROM clause
// that defines T1.
QString taskPickHead() {
  return kPickHeader + S(", T1.FDeptID, T1.FManagerID, D.FNo AS FdepartNo, D.FName AS FdepartName, D.FCode AS FdepartCode") +
         ref("M", "FManager");
}
QString taskPickJoins() {
  return kPickUsers + join("t_comdepartment", "D", "FDeptID") + join("t_comEmployee", "M", "FManagerID");
}
// P is the line's product in PickTaskLines and the task's own product in PickTasks; both
// statements join it under this alias.
const QString kTaskPickFind = S("T1.FBillNo") + find("D") + find("M") + find("P");
}  // namespace

namespace qvListQuery {
// t_comEmployee is joined twice, as E1 for the buyer and E2 for the receiver. The deletion check
// reads the same line counter, FFinishNumber, that PickPurOrder uses for the open quantity.
const TqvBillListQuery PurOrder = withHistory(references(list(
    "采购订单列表", "请输入单据编号或供应商名称或采购人或收货人或产品名称", false, "t_PurOrderForm", "t_PurOrderList",
    {common() +
     S(", T1.FClientID, T1.FDeliverDate, T1.FPurEmpID, T1.FReceiveEmpTel, T1.FReceiveEmpID, T1.FSettlementID, T1.FFinishType, "
       "T1.FAmount, T1.FDiscountAmount, T1.FDiscountRate, T1.FPayAmount") +
     ref("CL", "FClient", "TFClientCode") + ref("E1", "FPurEmp") + ref("E2", "FReceiveEmp") + ref("SE", "FSettlement") + kCash +
     from("t_PurOrderForm", "t_PurOrderList") + join("t_comClient", "CL", "FClientID") +
     join("t_comEmployee", "E1", "FPurEmpID") + join("t_comEmployee", "E2", "FReceiveEmpID") +
     join("t_comItem", "SE", "FSettlementID") + kCashJoin + S(" WHERE 1=1")},
    kLinesFind + find("CL", true) + find("E1") + find("E2")),
    {{S("FFinishNumber"), S("该单据已经被进货单引用,不能删除！")}}));

// The half has no type condition, so purchases and their returns come from t_PurForm together.
// That is why a list of incoming goods also names a stock storehouse: the returns in it take goods
// out.
const TqvBillListQuery Purchase = withHistory(references(stock(withReturns(list(
    "进货单列表", "请输入单据编号或供应商名称或仓库或采购人或收货人或产品名称", true, "t_PurForm", "t_PurList",
    {common() +
     S(", T1.FBillTypeID, T1.FClientID, T1.FStorehouseID, T1.FReceiveEmpID, IFNULL(T1.FIsInReceive,0) AS FIsInReceive, "
       "T1.FAmount, T1.FDiscountAmount, T1.FDiscountRate, T1.FFreightAmount, T1.FPayAmount") +
     ref("CL", "FClient", "TFClientCode") + ref("S", "FStorehouse") + ref("E2", "FReceiveEmp") + kCash +
     from("t_PurForm", "t_PurList") + join("t_comClient", "CL", "FClientID") + join("t_comStorehouse", "S", "FStorehouseID") +
     join("t_comEmployee", "E2", "FReceiveEmpID") + kCashJoin + S(" WHERE 1=1")},
    kLinesFind + find("CL", true) + find("S") + find("E2")), T::InPurchase, T::PurReturn), "T1.FStorehouseID"),
    {{S("FFinishAmount"), S("该单据已经被付款单引用,不能删除！"), true}}));

// The three references follow separate line counters, one each for sales outs, purchase orders and
// production tasks, and each has its own refusal text. The last counter is also the one
// PickSaleOrderForTask measures against.
const TqvBillListQuery SaleOrder = withHistory(references(list(
    "销售订单列表", "请输入单据编号或客户名称或业务员或产品名称", false, "t_SaleOrderForm", "t_SaleOrderList",
    {common() +
     S(", T1.FClientID, T1.FDeliverDate, T1.FSaleEmpID, T1.FAddr, T1.FSettlementID, T1.FFinishType, T1.FAmount, "
       "T1.FDiscountAmount, T1.FDiscountRate, T1.FReceiveAmount, CL.FContact AS FClientContact, CL.FPhone AS FClientPhone") +
     ref("CL", "FClient", "TFClientCode") + ref("E1", "FSaleEmp") + ref("SE", "FSettlement") + kCash +
     from("t_SaleOrderForm", "t_SaleOrderList") + join("t_comClient", "CL", "FClientID") +
     join("t_comEmployee", "E1", "FSaleEmpID") + join("t_comItem", "SE", "FSettlementID") + kCashJoin + S(" WHERE 1=1")},
    kLinesFind + find("CL", true) + find("E1")),
    {{S("FFinishNumber"), S("该单据已经被出货单引用,不能删除！")},
     {S("FPurOrderFinishNumber"), S("该单据已经被采购订单引用,不能删除！")},
     {S("FProtaskFinishNumber"), S("该单据已经被生产任务单引用,不能删除！"), false, true}}));

// Searches the contact and phone stored on the document, the ones this list shows, so find("CL")
// is used without the phones of the customer record.
const TqvBillListQuery SaleOut = withHistory(references(stock(withReturns(list(
    "出货单列表", "请输入单据编号或客户名称或仓库或销货人或产品名称", true, "t_SaleOutForm", "t_SaleOutList", {saleOutHalf(false)},
    kHeaderFind + S(",T1.FClientContact,T1.FClientPhone") + kLineFind + kProductFind + find("CL") + find("E1") + find("S")), T::SaleOut, T::SaleReturn), "T1.FStorehouseID"),
    {{S("FFinishAmount"), S("该单据已经被收款单引用,不能删除！"), true}}));

// The lambda lets further members be set before the constant is fixed. The find list leaves out
// the user fields, as the retail half does.
const TqvBillListQuery SalePos = [] {
  TqvBillListQuery q = list(
    "零售单列表", "请输入单据编号或VIP名称或仓库或制单人或产品名称", true, "t_SaleOutForm", "t_SaleOutList", {saleOutHalf(true)},
    S("T1.FBillNo,T1.FNote") + find("CL") + find("E1") + find("S") + find("P"));
  q.retail = true;
  q.stockStorehouse = S("T1.FStorehouseID");
  return q;
}();

// Supplier and customer both come from t_comClient, under the aliases SU and CU. The price history
// follows the customer, so FCustomerID is set in place of the FClientID that withHistory()
// assumes.
const TqvBillListQuery SaleFor = [] {
  TqvBillListQuery q = list(
    "代售单列表", "请输入单据编号或代售商或客户名称或销货人或产品名称", true, "t_SaleForForm", "t_SaleForList",
    {common() +
     S(", T1.FSupplierID, T1.FCustomerID, T1.FSaleEmpID, T1.FPayAmount, T1.FPayTobeAmount, T1.FAmount, T1.FDiscountAmount, "
       "T1.FDiscountRate, T1.FReceiveAmount") +
     ref("SU", "FSupplier", "TFSupplierCode") + ref("E1", "FSaleEmp") + ref("CU", "FCustomer") + kCash +
     from("t_SaleForForm", "t_SaleForList") + join("t_comClient", "SU", "FSupplierID") +
     join("t_comEmployee", "E1", "FSaleEmpID") + join("t_comClient", "CU", "FCustomerID") + kCashJoin + S(" WHERE 1=1")},
    kLinesFind + find("SU") + find("E1") + find("CU"));
  // Both names are columns returned by the half above; renaming one there means renaming it here
  // too.
  q.rightType2Columns = S("FPayTobeAmount,FPayAmount");
  q.priceHistoryClient = S("FCustomerID");
  return q;
}();

// P is the fee item from t_comItem here, not a product. That is why the find list uses find("P")
// and not kProductFind, whose user fields belong to products.
const TqvBillListQuery Fee = list(
    "费用单列表", "请输入单据编号或单据日期或费用金额或供应商名称或费用项目", false, "t_FeeForm", "t_FeeList",
    {common() + S(", T1.FClientID, T1.FAmount") + ref("CL", "FClient", "TFClientCode") + kCash +
     from("t_FeeForm", "t_FeeList", "t_comItem P ON P.FID=T11.FItemID") + join("t_comClient", "CL", "FClientID") + kCashJoin +
     S(" WHERE 1=1")},
    kHeaderFind + S(",T1.FAmount,T1.FBillDate") + kLineFind + find("CL") + find("P"));

const TqvBillListQuery Inventory = list(
    "盘点单列表", "请输入单据编号或仓库名称或产品名称", true, "t_InventoryForm", "t_InventoryList",
    {common() + S(", T1.FStorehouseID") + ref("S", "FStorehouse") + from("t_InventoryForm", "t_InventoryList") +
     join("t_comStorehouse", "S", "FStorehouseID") + S(" WHERE 1=1")},
    kLinesFind + find("S"));

const TqvBillListQuery Rebate = [] {
  // Rebates join no cash account, so kNoCash keeps the FCashName column in the result.
  TqvBillListQuery q = list(
    "返利单列表", "请输入单据编号或供应商名称或产品名称", false, "t_ReturnForm", "t_ReturnList",
    {common() + S(", T1.FClientID, T1.FAmount, T1.FBeginDate, T1.FEndDate") + ref("CL", "FClient", "TFClientCode") + kNoCash +
     from("t_ReturnForm", "t_ReturnList") + join("t_comClient", "CL", "FClientID") + S(" WHERE 1=1")},
    kLinesFind + find("CL"));
  q.rebatePeriodTest = true;
  return q;
}();

// A transfer names two storehouses. Goods leave the one in FOutStorehouseID, so that is the one
// given to stock(); the receiving one is only shown and searched.
const TqvBillListQuery Transfer = stock(list(
    "调拨单列表", "请输入单据编号或调入仓库或调出仓库或经办人或收货人或产品名称", false, "t_TransferForm", "t_TransferList",
    {common(5, true) +
     S(", T1.FOutStorehouseID, T1.FInStorehouseID, T1.FHandleEmpID, T1.FReceiveEmpID, T1.FAmount, T1.FDiscountAmount, "
       "T1.FDiscountRate, T1.FReceiveAmount") +
     ref("SO", "FOutStorehouse") + ref("SI", "FInStorehouse") + ref("E1", "FHandleEmp") + ref("E2", "FReceiveEmp") +
     from("t_TransferForm", "t_TransferList") + join("t_comStorehouse", "SO", "FOutStorehouseID") +
     join("t_comStorehouse", "SI", "FInStorehouseID") + join("t_comEmployee", "E1", "FHandleEmpID") +
     join("t_comEmployee", "E2", "FReceiveEmpID") + S(" WHERE 1=1")},
    kLinesFind + find("SO") + find("SI") + find("E1") + find("E2")), "T1.FOutStorehouseID");

// Receipts pair customers (item type 3) with employees, while the issues below pair suppliers (2)
// with employees.
const TqvBillListQuery OtherIn = paired(list("其它入库单列表", "请输入单据编号或客户或仓库或收货人或产品名称", true, "t_OtherOutInForm",
                                      "t_OtherOutInList", otherInOutHalves(1, 3, "客户"),
                                      kLinesFind + find("CP") + find("S") + find("E2")), T::OtherInStock, T::OtherOutStock);
const TqvBillListQuery OtherOut = stock(paired(list("其它出库单列表", "请输入单据编号或供应商或仓库或收货人或产品名称", true, "t_OtherOutInForm",
                                       "t_OtherOutInList", otherInOutHalves(2, 2, "供应商"),
                                       kLinesFind + find("CP") + find("S") + find("E2")), T::OtherInStock, T::OtherOutStock), "T1.FStorehouseID");

const TqvBillListQuery Gain = paired(list("报溢单列表", "请输入单据编号经办人或仓库或产品名称", true, "t_LossGainForm", "t_LossGainList",
                                   {lossGainHalf(1)}, kLinesFind + find("S") + find("E1")), T::InGain, T::OutLoss);
// Losses take goods out and so name a stock storehouse; the gains above, from the same tables, do
// not.
const TqvBillListQuery Loss = stock(paired(list("报损单列表", "请输入单据编号经办人或仓库或产品名称", true, "t_LossGainForm", "t_LossGainList",
                                   {lossGainHalf(2)}, kLinesFind + find("S") + find("E1")), T::InGain, T::OutLoss), "T1.FStorehouseID");

// The storehouse is taken from the lines (T11), since an assembly uses up the components listed
// there.
const TqvBillListQuery Assembly = stock(paired(list("组装单列表", "请输入单据编号或仓库或产品名称", false, "t_AssemblyForm", "t_AssemblyList",
                                       {assemblyHalf(1)}, kAssemblyFind), T::Assembly, T::DisAssembly), "T11.FStorehouseID");
const TqvBillListQuery Disassembly = [] {
  TqvBillListQuery q = paired(list("拆卸单列表", "请输入单据编号或仓库或产品名称", false, "t_AssemblyForm",
                                          "t_AssemblyList", {assemblyHalf(2)}, kAssemblyFind), T::Assembly, T::DisAssembly);
  // Here the header's product is the one taken apart, so the storehouse comes from T1, and
  // headerProductLeaves marks that the goods leaving stand on the header and not on the lines.
  q.stockStorehouse = S("T1.FStorehouseID");
  q.headerProductLeaves = true;
  return q;
}();

const TqvBillListQuery Receive = paired(receivePay("销售收款单列表", "请输入单据编号或客户", 1), T::Receive, T::Pay);
const TqvBillListQuery Pay = [] {
  TqvBillListQuery q = paired(receivePay("采购付款单列表", "请输入单据编号或供应商", 2), T::Receive, T::Pay);
  q.keepsRebatePayments = true;
  return q;
}();

// T11 is held to the line with FSID=1, so the product and amounts shown are that line's. T12 then
// repeats the row once per line for the find only: three lines give three equal rows, which
// distinct folds into one. Selecting any T12 or P2 column would undo this.
const TqvBillListQuery CostAdjust = list(
    "成本调价单列表", "请输入单据编号或产品名称", false, "t_CostAdjustForm", "t_CostAdjustList",
    {S("T1.FBillTypeID AS FType, T1.FTypeID AS FBillTypeID, T1.FID, T1.FBillDate, T1.FBillNo, T1.FNote, "
       "IFNULL(T1.FIsChecked,0) AS FIsChecked, T1.FCheckerID, U2.FName AS FCheckerName, U1.FName AS FBillerName, "
       "T11.FID AS FListID, T11.FProductID, T11.FUnitID, P.FNo AS FProductNo, P.FName AS FProductName, "
       "SH.FName AS FStorehouseName, UN.FName AS FunitName, T11.FAdjustAmount, T11.FAdjustPriceBefore, "
       "T11.FAdjustAmountBefore, T11.FPrice, T11.FAmount "
       "FROM t_CostAdjustForm T1 LEFT JOIN t_CostAdjustList T11 ON T11.FFormID=T1.FID AND T11.FSID=1 "
       "LEFT JOIN t_comProducts P ON P.FID=T11.FProductID LEFT JOIN t_comStorehouse SH ON SH.FID=T11.FStorehouseID "
       "LEFT JOIN t_comUnit UN ON UN.FID=T11.FUnitID LEFT JOIN t_comUser U1 ON U1.FID=T1.FBillerID "
       "LEFT JOIN t_comUser U2 ON U2.FID=T1.FCheckerID "
       // Every line with its product, for the find: a product on any line finds the document, which
       // the distinct rows still show once.
       "LEFT JOIN t_CostAdjustList T12 ON T12.FFormID=T1.FID LEFT JOIN t_comProducts P2 ON P2.FID=T12.FProductID WHERE 1=1")},
    kHeaderFind + S(",T12.FListDefined1,T12.FListDefined2,T12.FListDefined3,P2.FProductDefined1,P2.FProductDefined2,"
                    "P2.FProductDefined3,P2.FNo,P2.FName,P2.FCode"));

// Both references read a column called FFinishNumber, but in different tables: the first on the
// task's lines, for materials picked, the second on its header, for finished goods received.
// PickTaskLines and PickTasks measure against the same two counters.
const TqvBillListQuery Protask = references(list(
    "生产任务单列表", "请输入单据编号或客户名称或经办人或产品名称", false, "t_ProTaskForm", "t_ProTaskList",
    {productionHalf("t_ProTaskForm", "t_ProTaskList",
                    S(", T1.FProductID, T1.FManagerID, T1.FDeptID, T1.FUnitID, T1.FNumber") + ref("HP", "FProduct", "TFProductCode") +
                        ref("UN", "FUnit"),
                    join("t_comProducts", "HP", "FProductID") + join("t_comUnit", "UN", "FUnitID"))},
    kLinesFind + find("HP") + find("M") + find("D")),
    {{S("FFinishNumber"), S("该单据已经被生产领料单引用,不能删除！"), false, true},
     {S("FFinishNumber"), S("该单据已经被完工入库单引用,不能删除！"), true, true}});

const TqvBillListQuery Picking = stock(list(
    "生产领料单列表", "请输入单据编号或部门或领料人或产品名称", false, "t_OutPickingForm", "t_OutPickingList",
    {productionHalf("t_OutPickingForm", "t_OutPickingList", S(", T1.FManagerID, T1.FDeptID"), QString())},
    kLinesFind + find("M") + find("D")), "T1.FStorehouseID");

// CL is added through both extra arguments, the columns and the join. Finished goods come in, so
// no stock storehouse is named, unlike for the picking list above.
const TqvBillListQuery Finished = list(
    "完工入库单列表", "请输入单据编号或部门或领料人或产品名称", false, "t_InFinishForm", "t_InFinishList",
    {productionHalf("t_InFinishForm", "t_InFinishList", S(", T1.FManagerID, T1.FDeptID") + ref("CL", "FClient"),
                    join("t_comClient", "CL", "FClientID"))},
    kLinesFind + find("M") + find("D") + find("CL"));

// A row is an order line, so the key is FListID; the order's FID repeats for each open line.
const TqvBillListQuery PickPurOrder = picker(
    "采购订单选择", "t_PurOrderForm", "t_PurOrderList",
    kPickHeader +
        S(", T1.FTypeID, T1.FClientID, T1.FDeliverDate, T1.FPurEmpID, T1.FReceiveEmpTel, T1.FReceiveEmpID, T1.FSettlementID, "
          "T1.FFinishType, T1.FAmount AS FFormAmount, T1.FDiscountAmount, T1.FDiscountRate, T1.FPayAmount") +
        ref("CL", "FClient", "TFClientCode") + ref("E1", "FPurEmp") + ref("E2", "FReceiveEmp") + ref("SE", "FSettlement") +
        pickLine("FFinishNumber", true, "FListNote") +
        S(" FROM t_PurOrderForm T1 JOIN t_PurOrderList T11 ON T11.FFormID=T1.FID") + kPickLineJoins + kPickUsers +
        join("t_comClient", "CL", "FClientID") + join("t_comEmployee", "E1", "FPurEmpID") +
        join("t_comEmployee", "E2", "FReceiveEmpID") + join("t_comItem", "SE", "FSettlementID") + kPickChecked +
        pickOpen("FFinishNumber"),
    S("T1.FBillNo") + find("CL") + find("E1") + find("E2") + find("P"), "FListID", "FClientName", "CL.FID");

const TqvBillListQuery PickSaleOrder = picker("销售订单选择", "t_SaleOrderForm", "t_SaleOrderList",
                                              saleOrderPick("FFinishNumber"), kSaleOrderPickFind, "FListID",
                                              "FClientName", "CL.FID");
// Differs from PickSaleOrder in the counter alone. A line of 10 with 10 shipped and 3 given to
// tasks is gone from that picker but is offered here with 7 open.
const TqvBillListQuery PickSaleOrderForTask = picker("销售订单选择", "t_SaleOrderForm", "t_SaleOrderList",
                                                     saleOrderPick("FProtaskFinishNumber"), kSaleOrderPickFind,
                                                     "FListID", "FClientName", "CL.FID");

// A row stands for a whole document, so the key is FID, although the columns of its first line are
// shown too.
const TqvBillListQuery PickSaleOut = picker("出货单选择", "t_SaleOutForm", "t_SaleOutList", settlementPick(true), QString(),
                                            "FID", "", "CL.FID");
const TqvBillListQuery PickPurchase = picker("进货单选择", "t_PurForm", "t_PurList", settlementPick(false), QString(), "FID",
                                             "", "CL.FID");

// Offers the task's lines still open for picking. Task lines pass false for moreBatches, so
// FBatchNo1 is the only batch column returned.
const TqvBillListQuery PickTaskLines = picker(
    "生产任务单选择", "t_ProTaskForm", "t_ProTaskList",
    taskPickHead() + pickLine("FFinishNumber", false, "FListNote") +
        S(" FROM t_ProTaskForm T1 JOIN t_ProTaskList T11 ON T11.FFormID=T1.FID") + kPickLineJoins + taskPickJoins() +
        kPickChecked + pickOpen("FFinishNumber"),
    kTaskPickFind, "FListID", "FDepartName", "D.FID");

// Offers the tasks themselves, measured by the header's own quantity: 50 ordered and 20 finished
// leaves 30. No lines are joined, so the task's FID is returned as FListID as well, which lets the
// key column keep the name used by the line pickers.
const TqvBillListQuery PickTasks = [] {
  TqvBillListQuery q = picker(
      "生产任务单选择", "t_ProTaskForm", "",
      taskPickHead() +
          S(", T1.FID AS FListID, T1.FProductID AS FproductID, T1.FUnitID, T1.FBatchNo, T1.FNumber, "
            "IFNULL(T1.FFinishNumber,0) AS FFinishNumber, T1.FPrice, T1.FAmount, "
            "IFNULL(T1.FNumber,0)-IFNULL(T1.FFinishNumber,0) AS FUnFinishNumber") +
          ref("P", "FProduct") + ref("UN", "FUnit") +
          S(" FROM t_ProTaskForm T1 LEFT JOIN t_comProducts P ON P.FID=T1.FProductID LEFT JOIN t_comUnit UN ON UN.FID=T1.FUnitID") +
          taskPickJoins() + kPickChecked + S(" AND IFNULL(T1.FNumber,0)-IFNULL(T1.FFinishNumber,0)>0"),
      kTaskPickFind, "FListID", "FDepartName", "D.FID");
  // Replaces the order set by picker(): a task is a single row, so there are no lines of one
  // document to sort by product.
  q.orderBy = S("FBillDate, FBillNo");
  return q;
}();
}  // namespace qvListQuery
