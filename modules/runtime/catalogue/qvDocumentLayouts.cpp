/*
 * Describes five document kinds as constant data: their header boxes, save order, line columns and
 * the statements that read them back. The pieces several kinds share, such as pick-list
 * statements, join fragments and column lists, come first, and each layout is put together from
 * them. Data goes round by name: a header statement must return a column under the name of the box
 * that shows it, and the header column that saves the box refers to that same name, so a rename
 * has to be made in all of these places. The shared pieces must stay above the layouts, because
 * objects in one source file are initialised from top to bottom and the layouts copy from them
 * while being built. Code in other source files must not read a layout's contents during its own
 * static initialisation, since the order between files is not fixed; taking its address is fine.
 */
#include "qvDocumentLayouts.h"

#include "qvBillType.h"

namespace {
using B = TqvBoxEditor;
using N = TqvNamedRecord;
using C = TqvNumberClass;
using S = TqvHeaderSource;
using L = TqvLineSource;
namespace T = qvBillType;

// Fills the storehouse box of Infinish and Outpicking. The list shows FName, while FNo decides the
// order and FName settles ties. There is no filter on active records here, unlike the client
// statements written inside the layouts, which require FIsActive = 1. The list does not limit what
// may be typed: both boxes have creates set to Storehouse, so the save turns the name into a
// record id and writes it to FStorehouseID.
const QString kStorehouses = QStringLiteral("select FNo,FName,FCode from t_comstorehouse  order by   FNo ,FName asc ");
// Fills the department box of Protask, Infinish and Outpicking, so a change to the columns or the
// order reaches all three. The box is required in Infinish and Outpicking but optional in Protask,
// where a blank name is saved as FDeptID 0. In Infinish and Outpicking the same box also limits
// the source-document picker, through pickerFilterBox, so what is chosen from this list affects
// which documents can be picked afterwards.
const QString kDepartments = QStringLiteral("select FNo,FName,FCode from t_comdepartment order by  FNo ,FName asc ");
// Fills the FManager box of the same three layouts. The box holds the employee's name, not the id:
// the save resolves the name to a record and writes FManagerID, and on loading commonJoins follows
// FManagerID back to the employee, whose FName commonNames returns as FManager. The name is
// therefore what ties the box to its record, and FName has to stay in this statement even if the
// other columns change.
const QString kEmployees = QStringLiteral("select FNo,FName,FCode from t_comEmployee order by FNo,FName");


// The pictures of the purchase help every production document shows.
const QList<TqvHelpPicture> kHelp{{QStringLiteral("进货单表头.png"), QStringLiteral("  供应商资料类帮助  ")},
                                  {QStringLiteral("进货单表体.png"), QStringLiteral("  商品明细类帮助  ")},
                                  {QStringLiteral("进货单选择商品.png"), QStringLiteral("  选择商品帮助  ")},
                                  {QStringLiteral("查看历史进货价格.png"), QStringLiteral(" 查看历史价格 ")}};

// The joins of the header queries: storehouse, employee, department, biller and checker.
QString commonJoins(bool storehouse) {
  // The parentheses around the choice are needed: + binds tighter than ?:, so without them a true
  // flag would return the storehouse join alone and lose all the others. The text starts with a
  // space and ends without one, so it can follow the alias T1 directly, but whatever comes after
  // must begin with its own space, as " where" and " left join" do. Left joins keep the header row
  // when an id is 0 or matches nothing, as for a document not yet checked; an inner join would
  // make such a document unreadable. t_comUser is joined twice because biller and checker may be
  // different users.
  return (storehouse ? QStringLiteral(" left join t_comstorehouse S on S.FID = T1.FStorehouseID") : QString()) +
         QStringLiteral(" left join t_comEmployee E on E.FID = T1.FManagerID left join t_comdepartment D on D.FID = "
                        "T1.FDeptID left join t_comUser U on U.FID = T1.FBillerID left join t_comUser K on K.FID = "
                        "T1.FCheckerID");
}
// Gives the select-list part that belongs to commonJoins. Both must be called with the same flag:
// with true here and false there, the statement would name the alias S without joining it and the
// database would reject it. Protask passes false to both, as its header has no storehouse;
// Infinish and Outpicking pass true. The text begins with a comma and has none at its end, so it
// goes after an existing column, and the next part must bring its own comma, as ",C.FNo" and
// ",NULL as FCashName" do.
QString commonNames(bool storehouse) {
  // With true this adds 13 columns, three each for storehouse, employee, department and biller
  // plus the checker's name; with false it adds 10. FStorehouseName, FManager and FDeptName are
  // also the names of header boxes, so changing one of these aliases leaves its box without a
  // value when a document is loaded. FManager is the employee's name, while the id comes
  // separately as T1.FManagerID. A row that a left join did not find gives NULL in its columns.
  return (storehouse ? QStringLiteral(",S.FNo as FStorehouseNo,S.FName as FStorehouseName,S.FCode as FStorehouseCode")
                     : QString()) +
         QStringLiteral(",E.FNo as FManagerNo,E.FName as FManager,E.FCode as FManagerCode,D.FNo as FDeptNo,D.FName as "
                        "FDeptName,D.FCode as FDeptCode,U.FNo as FBillerNo,U.FName as FBillerName,U.FCode as "
                        "FBillerCode,K.FName as FCheckName");
}

// The two columns that headerColumns puts in front of every list it builds. Neither reads a box:
// FID comes from the document's id, which for a new document is the next key, and FTypeID from the
// bill-type row. For that reason the entries leave the box name empty. A layout that goes through
// headerColumns must not list these two again, or the save would be told to write the same column
// twice.
const QList<TqvHeaderColumn> kHeaderStart{{"FID", S::Id}, {"FTypeID", S::TypeRow}};
// Joins the fixed start, the middle and the end in that order, which is the order the save writes.
// The split between middle and end has no meaning beyond position, and nothing removes duplicates,
// so callers have to keep each column to one entry. For Outpicking the result is 2 + 3 + 9 = 14
// entries: the start, its three record ids, then five bill columns, three defined columns and
// FBillerDate. For ADCost it is 2 + 8 + 1 = 11.
QList<TqvHeaderColumn> headerColumns(QList<TqvHeaderColumn> middle, QList<TqvHeaderColumn> end) {
  return kHeaderStart + middle + end;
}
// Biller, checked mark, number, date and remark, written in this order by every kind.
const QList<TqvHeaderColumn> kBillColumns{{"FBillerID", S::NewBiller},
                                          {"FIsChecked", S::Unchecked},
                                          {"FBillNo", S::BillNo},
                                          {"FBillDate", S::BillDate},
                                          {"FNote", S::Text, "FNote"}};
// Each entry saves the trimmed text of the box that has the column's own name, and the header
// statements using this list select the same three columns, so the text comes back on loading.
// Infinish, Outpicking and ADCost append the list whole, but Protask takes entries 0 to 2 one at a
// time, as it does entries 0 to 4 of kBillColumns. Both lists must therefore keep their order and
// at least that length, since an index past the end is invalid; an entry added here would reach
// the other three layouts but not Protask.
const QList<TqvHeaderColumn> kDefinedColumns{{"FFormDefined1", S::Text, "FFormDefined1"},
                                             {"FFormDefined2", S::Text, "FFormDefined2"},
                                             {"FFormDefined3", S::Text, "FFormDefined3"}};
// The source document's number and type of a picked line.
const QList<TqvLineField> kSourceFields{
    {.column = "FFromBillNo", .caption = "来源单号", .save = L::Text, .readOnly = true},
    {.column = "FFromBillTypeID", .caption = "FFromBillTypeID", .save = L::Integer, .hidden = true}};
// The header columns the receipt and the picking share, before their own.
const QString kStockHeader = QStringLiteral(
    "select distinct T1.FID,T1.FTypeID,T1.FBillDate,T1.FBillno,T1.FManagerID,T1.FDeptID,T1.FBillerID,T1.FCheckerID,"
    "T1.FIsChecked,T1.FBillerDate,T1.FCheckerDate,T1.FFormDefined1,T1.FFormDefined2,T1.FFormDefined3,T1.FNote");
}  // namespace

namespace qvDocumentLayout {

// Here the header itself names a product: the FProductName entry writes FProductID and, from the
// FUnitName box, FUnitID. The picker takes one row because the header has room for one source
// document. The four source columns are written only when FFromBillNo is filled, so saving with
// that box blank leaves them out. A new task thus writes 25 columns from 24 entries with a source,
// or 21 without. FFinishNumber is read but has no header column and no line save, so saving a task
// does not write it. FCashName is NULL because a task has no cash account.
const TqvDocumentLayout Protask{
    .headerTable = "t_ProTaskForm",
    .lineTable = "t_ProTaskList",
    .caption = "生产任务单",
    .boxes =
        {
            {.column = "FClientName", .caption = "客户(必填)：",
             .listStatement = "select FNo,FName,FCode from t_comClient where Ftype = 1 and FIsActive = 1 order by "
                              "FIsSystem desc, FNo ,FName asc ",
             .pickType = T::Customer, .creates = N::Customer, .required = true},
            {.column = "FProDate", .caption = "生产日期：", .editor = B::Date},
            {.column = "FDeptName", .caption = "生产部门：", .listStatement = kDepartments, .pickType = T::Dept,
             .enterTarget = "FManager", .enterPicksWhenEmpty = true, .creates = N::Department},
            {.column = "FManager", .caption = "经办人：", .listStatement = kEmployees, .pickType = T::Employee,
             .enterTarget = "FProductName", .enterPicksWhenEmpty = true, .creates = N::Employee},
            {.column = "FProductName", .caption = "产品名称(必填)：", .pickType = T::Product,
             .enterTarget = "FUnitName", .enterPicksWhenEmpty = true, .creates = N::Product, .required = true},
            {.column = "FUnitName", .caption = "单位：", .enterTarget = "FUnitName"},
            {.column = "FBatchNo", .caption = "批次：", .editor = B::Text},
            {.column = "FFromBillNo", .caption = "来源单号：", .editor = B::Text, .readOnly = true},
            {.column = "Fnumber", .caption = "生产数量：", .editor = B::Number, .number = C::Quantity},
            {.column = "Fprice", .caption = "加工单价：", .editor = B::Number, .number = C::Price},
            {.column = "Famount", .caption = "加工金额：", .editor = B::Number, .number = C::Amount},
            {.column = "FFinishNumber", .caption = "已完成数量：", .editor = B::Number, .number = C::Quantity,
             .readOnly = true},
            {.column = "FNote", .caption = "说  明：", .editor = B::Memo},
            {.column = "FFromBillID", .editor = B::Hidden},
            {.column = "FFromListID", .editor = B::Hidden},
            {.column = "FFromBillTypeID", .editor = B::Hidden},
        },
    .headerColumns = headerColumns(
        {{"FClientID", S::Record, "FClientName"},
         {"FDeptID", S::Record, "FDeptName"},
         {"FManagerID", S::Record, "FManager"},
         kBillColumns[0], kBillColumns[1], kBillColumns[2], kBillColumns[3], kBillColumns[4],
         {"FProDate", S::DateOrNull, "FProDate"},
         {"Fnumber", S::Number, "Fnumber"},
         {"Fprice", S::Number, "Fprice"},
         {"Famount", S::Number, "Famount"},
         kDefinedColumns[0], kDefinedColumns[1], kDefinedColumns[2],
         {"FBatchNo", S::Text, "FBatchNo"},
         {"FProductID", S::ProductUnit, "FProductName"},
         {"FBillerDate", S::NewTime}},
        {{"FFromBillNo", S::Text, "FFromBillNo", true},
         {"FFromBillID", S::Integer, "FFromBillID", true},
         {"FFromListID", S::Integer, "FFromListID", true},
         {"FFromBillTypeID", S::Integer, "FFromBillTypeID", true}}),
    .lineFields =
        {
            {.column = "FSingleNumber", .caption = "单耗量", .number = C::Quantity, .save = L::Number},
            {.column = "FNumber", .caption = "总耗量", .number = C::Quantity, .save = L::Number, .required = true},
            {.column = "FPrice", .caption = "成本单价", .number = C::Price, .save = L::Number},
            {.column = "FAmount", .caption = "成本金额", .number = C::Amount, .save = L::Number},
            {.column = "FNote", .caption = "备注"},
            {.column = "FFinishNumber", .caption = "已完成数量", .number = C::Quantity, .readOnly = true},
            {.column = "FFromBillNo", .caption = "来源单号", .hidden = true},
            {.column = "FFromListID", .caption = "FFromListID", .hidden = true},
        },
    .productCaptions = {"材料编码", "村料名称"},
    .pickButton = "选择销售订单",
    .pickerKind = T::PickSaleOrderForTask,
    .pickerSingle = true,
    .pickerFilterBox = "FClientName",
    .help = kHelp,
    .headerStatement =
        "select distinct T1.FID,T1.FTypeID,T1.FBillDate,T1.FProDate,T1.FBillno,T1.FBatchNo,T1.FClientID,"
        "T1.FManagerID,T1.FDeptID,T1.FFinishNumber,T1.FBillerID,T1.FCheckerID,T1.FIsChecked,T1.FBillerDate,"
        "T1.FCheckerDate,T1.FFormDefined1,T1.FFormDefined2,T1.FFormDefined3,T1.FNote,T1.Fnumber,T1.Fprice,T1.Famount,"
        "T1.FFromBillTypeID,T1.FFromBillID,T1.FFromBillNo,T1.FFromListID,C.FNo as FClientNo,C.FName as FClientName,"
        "C.FCode as TFClientCode" + commonNames(false) +
        ",P.FName as FProductName,N.FName as FUnitName,NULL as FCashName from t_ProTaskForm T1 left join t_comClient C "
        "on C.FID = T1.FClientID" + commonJoins(false) +
        " left join t_comProducts P on P.FID = T1.FProductID left join t_comUnit N on N.FID = T1.FUnitID where "
        "T1.FID = %1",
    .lineStatement =
        "select T1.FSID,T1.FFormID,T1.FProductID,T1.FUnitID,T1.FBatchNo1,T1.FKFDate,T1.FKFPeriod,T1.FPeriodDate, "
        "T1.FListDefined1,T1.FListDefined2,T1.FListDefined3,T1.FNumber,T1.FSingleNumber,T1.FPrice,T1.FAmount,"
        "T1.FFinishNumber,T1.FNote,T2.FNO as FProductNo,T2.FName as FProductName,T2.FProductDefined1,"
        "T2.FProductDefined2,T2.FProductDefined3,T4.FName as FStdUnitName,T3.FName as FUnitName from t_ProTasklist T1 "
        "inner join t_comProducts T2 on T1.FproductID = T2.FID  left join t_comUnit T3 on T1.FUnitID = T3.FID   left "
        "join t_comUnit T4 on T2.FStdUnitID = T4.FID  where FFormID = %1 order by FSID",
};

// Processing charges and cost are kept apart: FPrice and FAmount of a line are the processing
// side, FCostPrice and FCostAmount the cost side, and the bottom bar deals with the amount
// payable. FAmount in the header is read-only for the user yet still saved, since readOnly affects
// only the editor. FClientName is a supplier here and optional; a blank one is saved as 0, and the
// left join still returns the document. The source number, type and id are stored per line, so one
// receipt can gather lines from several picked documents.
const TqvDocumentLayout Infinish{
    .boxes =
        {
            {.column = "FStorehouseName", .caption = "仓库(必填)：", .listStatement = kStorehouses,
             .enterTarget = "FClientName", .creates = N::Storehouse, .required = true},
            {.column = "FDeptName", .caption = "部门(必填)：", .listStatement = kDepartments,
             .pickType = T::Dept, .enterTarget = "FManager", .enterPicksWhenEmpty = true,
             .creates = N::Department, .required = true},
            {.column = "FClientName", .caption = "加工单位：",
             .listStatement = "select FNo,FName,FCode from t_comClient where Ftype = 2 and FIsActive = 1 order by "
                              "FIsSystem desc, FNo ,FName asc ",
             .pickType = T::Supplier, .creates = N::Supplier},
            {.column = "FManager", .caption = "经办人：", .listStatement = kEmployees, .pickType = T::Employee,
             .enterPicksWhenEmpty = true, .creates = N::Employee},
            {.column = "FNote", .caption = "说  明：", .editor = B::Memo},
            {.column = "FDiscountAmount", .caption = "抹零金额：", .editor = B::Number, .number = C::Amount,
             .inBottomBar = true},
            {.column = "FAmount", .caption = "应付金额：", .editor = B::Number, .number = C::Amount, .readOnly = true,
             .inBottomBar = true},
            {.column = "FPayAmount", .caption = "付款金额：", .editor = B::Number, .number = C::Amount,
             .inBottomBar = true},
            {.column = "FCashName", .caption = "结算帐户：", .listStatement = "select FNo,FName,FCode from t_comCash",
             .creates = N::CashAccount, .inBottomBar = true},
        },
    .headerColumns = headerColumns({{"FStorehouseID", S::Record, "FStorehouseName"},
                                    {"FClientID", S::Record, "FClientName"},
                                    {"FDeptID", S::Record, "FDeptName"},
                                    {"FManagerID", S::Record, "FManager"}},
                                   kBillColumns + kDefinedColumns +
                                       QList<TqvHeaderColumn>{{"FBillerDate", S::NewTime},
                                                              {"FAmount", S::Number, "FAmount"},
                                                              {"FDiscountAmount", S::Number, "FDiscountAmount"},
                                                              {"FPayAmount", S::Number, "FPayAmount"},
                                                              {"FCashID", S::Record, "FCashName"}}),
    .lineFields =
        {
            {.column = "FNumber", .caption = "数量", .number = C::Quantity, .save = L::Number, .required = true},
            {.column = "FPrice", .caption = "加工单价", .number = C::Price, .save = L::Number},
            {.column = "FAmount", .caption = "加工金额", .number = C::Amount, .save = L::Number},
            {.column = "FCostPrice", .caption = "成本单价", .number = C::Price, .save = L::Number},
            {.column = "FCostAmount", .caption = "成本金额", .number = C::Amount, .save = L::Number},
            {.column = "FNote", .caption = "备注"},
            kSourceFields[0],
            kSourceFields[1],
            {.column = "FFromBillID", .caption = "FFromBillID", .save = L::Integer, .hidden = true},
        },
    .productCaptions = {"产品编码", "产品名称"},
    .pickButton = "选择生产单",
    .pickerKind = T::PickProtaskForFinish,
    .pickerFilterBox = "FDeptName",
    .help = kHelp,
    .headerStatement =
        kStockHeader + ",T1.FAmount,T1.FDiscountAmount,T1.FPayAmount" + commonNames(true) +
        ",C.FNo as FClientNo,C.FName as FClientName,C.FCode as FClientCode,H.FName as FCashName from t_infinishform T1" +
        commonJoins(true) +
        " left join t_comclient C on C.FID = T1.FClientID left join t_comCash H on H.FID = T1.FCashID where T1.FID = %1",
    .lineStatement =
        "select T1.FSID,T1.FFormID,T1.FProductID,T1.FUnitID,T1.FBatchNo1,T1.FKFDate,T1.FKFPeriod,T1.FPeriodDate, "
        "T1.FListDefined1,T1.FListDefined2,T1.FListDefined3,T1.FNumber,T1.FPrice,T1.FAmount,T1.FNote,T2.FNO as "
        "FProductNo,T2.FName as FProductName,T2.FProductDefined1,T2.FProductDefined2,T2.FProductDefined3,T4.FName as "
        "FStdUnitName,T3.FName as FUnitName, T1.FCostPrice,T1.FCostAmount,T1.FFromBillNo,T1.FFromBillID,"
        "T1.FFromBillTypeID  from t_infinishlist T1 inner join t_comProducts T2 on T1.FproductID = T2.FID  left join "
        "t_comUnit T3 on T1.FUnitID = T3.FID   left join t_comUnit T4 on T2.FStdUnitID = T4.FID  where FFormID = %1 "
        "order by FSID",
};

// The cost object is shown by name but saved as an id: FCostMaterialName goes through CostObject
// into FCostMaterialID, and the line statement joins t_comProducts a second time as T5 to get the
// name back. That join is a left join so that a line without a cost object still loads, whereas
// the inner join on T2 drops a line whose product is gone. FPrice and FAmount cannot be edited but
// are saved. Lines keep the source's FFromListID, where Infinish keeps FFromBillID. No box sits in
// the bottom bar, so it is hidden.
const TqvDocumentLayout Outpicking{
    .boxes =
        {
            {.column = "FStorehouseName", .caption = "仓库(必填)：", .listStatement = kStorehouses,
             .pickType = T::Storehouse, .enterTarget = "FDeptName", .enterPicksWhenEmpty = true,
             .creates = N::Storehouse, .required = true},
            {.column = "FDeptName", .caption = "生产部门(必填)：", .listStatement = kDepartments,
             .pickType = T::Dept, .enterTarget = "FManager", .enterPicksWhenEmpty = true,
             .creates = N::Department, .required = true},
            {.column = "FManager", .caption = "领料人：", .listStatement = kEmployees, .pickType = T::Employee,
             .enterTarget = "FNote", .enterPicksWhenEmpty = true, .creates = N::Employee},
            {.column = "FNote", .caption = "说  明：", .editor = B::Memo},
        },
    .headerColumns = headerColumns({{"FStorehouseID", S::Record, "FStorehouseName"},
                                    {"FDeptID", S::Record, "FDeptName"},
                                    {"FManagerID", S::Record, "FManager"}},
                                   kBillColumns + kDefinedColumns + QList<TqvHeaderColumn>{{"FBillerDate", S::NewTime}}),
    .lineFields =
        {
            {.column = "FCostMaterialName", .caption = "成本对象 ", .save = L::CostObject,
             .saveColumn = "FCostMaterialID"},
            {.column = "FNumber", .caption = "数量", .number = C::Quantity, .save = L::Number, .required = true},
            {.column = "FPrice", .caption = "成本单价", .number = C::Price, .save = L::Number, .readOnly = true},
            {.column = "FAmount", .caption = "成本金额", .number = C::Amount, .save = L::Number, .readOnly = true},
            {.column = "FNote", .caption = "备注"},
            kSourceFields[0],
            kSourceFields[1],
            {.column = "FFromListID", .caption = "FFromListID", .save = L::Integer, .hidden = true},
        },
    .productCaptions = {"材料编码", "村料名称"},
    .pickButton = "选择生产单",
    .pickerKind = T::PickProtaskForPicking,
    .pickerFilterBox = "FDeptName",
    .help = kHelp,
    .headerStatement =
        kStockHeader + commonNames(true) + ",NULL as FCashName from t_outpickingform T1" +
        commonJoins(true) + " where T1.FID = %1",
    .lineStatement =
        "select T1.FSID,T1.FFormID,T1.FProductID,T1.FUnitID,T1.FBatchNo1,T1.FKFDate,T1.FKFPeriod,T1.FPeriodDate,"
        "T1.FFromBillNo,T1.FFromListID,T1.FFromBillTypeID, T1.FListDefined1,T1.FListDefined2,T1.FListDefined3,"
        "T1.FNumber,T1.FPrice,T1.FAmount,T1.FNote,T2.FNO as FProductNo,T2.FName as FProductName,T2.FProductDefined1,"
        "T2.FProductDefined2,T2.FProductDefined3,T4.FName as FStdUnitName,T3.FName as FUnitName,T5.FName as "
        "FCostMaterialName from t_outpickinglist T1 inner join t_comProducts T2 on T1.FproductID = T2.FID  left join "
        "t_comUnit T3 on T1.FUnitID = T3.FID   left join t_comUnit T4 on T2.FStdUnitID = T4.FID  left  join "
        "t_comProducts T5 on T1.FCostMaterialID = T5.FID  where FFormID = %1 order by FSID",
    .hidesBottomBar = true,
};

// Voucher templates: which account each line of a generated voucher posts to, on which side and
// from which amount of the document. The window saves header and lines through its own steps.
const TqvDocumentLayout VoucherModel{
    .headerTable = "t_VoucherModelForm",
    .lineTable = "t_VoucherModelList",
    .caption = "凭证模板",
    .boxes =
        {
            {.column = "FModelNo", .caption = "模板编号：", .editor = B::Text, .required = true},
            {.column = "FModelName", .caption = "模板名称：", .editor = B::Text, .required = true},
            {.column = "FVoucherGroup", .caption = "凭证字：", .listStatement = "select FName from t_VoucherType",
             .required = true},
        },
    .lineFields =
        {
            {.column = "FAccountNo", .caption = "科目代码", .picks = true},
            {.column = "FAccountName", .caption = "科目名称", .readOnly = true, .picks = true},
            {.column = "FCR", .caption = "借贷方向", .save = L::Text, .required = true, .items = {"借", "贷"}},
            {.column = "FAmountFromFieldCNName", .caption = "金额来源", .save = L::Text, .required = true},
            {.column = "FNote", .caption = "摘要"},
            {.column = "FFormula", .caption = "公式", .hidden = true},
            {.column = "FCurrencyType", .caption = "货币", .hidden = true, .items = {"人民币", "外币"}},
            {.column = "FAccountID", .caption = "FAccountID", .save = L::Integer, .hidden = true},
        },
    .hiddenColumns = {"FProductNo", "FProductName", "FUnitName", "FBatchNo1", "FKFDate", "FKFPeriod", "FPeriodDate",
                      "FNumber", "FPrice", "FAmount", "FProductDefined1", "FProductDefined2", "FProductDefined3",
                      "FListDefined1", "FListDefined2", "FListDefined3"},
    .headerStatement = "select FID, FTypeID, FBillTypeID, FBillerName, FBillDate, FIsDefault, FModelNo, FModelName, "
                       "FVoucherGroup, '' as FCashName, '' as FFormDefined1, '' as FFormDefined2, '' as FFormDefined3, "
                       "'' as FBillNo from t_VoucherModelForm where FID = %1",
    .lineStatement = "select T1.FID as FId, T1.FSID, T1.FFormID, T1.FNote, T1.FFormula, T1.FAccountID, T1.FCR, "
                     "T1.FAmountFromFieldCNName, T1.FAmountFromFieldName, T2.FFullName as FAccountName, T2.FNo as "
                     "FAccountNo from t_VoucherModelList T1 left join t_voucheraccount T2 on T2.FID = T1.FAccountID "
                     "where T1.FFormID = %1 order by T1.FSID",
    .hidesBottomBar = true,
};

// The cost adjustment: the stock before the adjustment and the new value per line, each line in
// a storehouse typed or picked by name. The values are saved as they stand, unrounded. Its help
// shows three of the purchase pictures, the product pick first.
const TqvDocumentLayout ADCost{
    .boxes = {{.column = "FNote", .caption = "说明：", .editor = B::Memo}},
    .headerColumns = headerColumns(kBillColumns + kDefinedColumns, {{"FBillerDate", S::NewTime}}),
    .lineFields =
        {
            {.column = "FStorehouseName", .caption = "仓库", .save = L::NamedRecord, .required = true,
             .saveColumn = "FStorehouseID", .creates = N::Storehouse},
            {.column = "FNumber", .caption = "数量", .save = L::Number, .readOnly = true},
            {.column = "FAdjustPriceBefore", .caption = "调前单价", .save = L::Number, .readOnly = true},
            {.column = "FAdjustAmountBefore", .caption = "调前金额", .save = L::Number, .readOnly = true},
            {.column = "FAdjustAmount", .caption = "调价金额", .save = L::Number, .required = true},
            {.column = "FPrice", .caption = "单价", .save = L::Number},
            {.column = "FAmount", .caption = "金额", .save = L::Number},
        },
    .help = {{QStringLiteral("进货单选择商品.png"), QStringLiteral("  选择商品帮助  ")},
             {QStringLiteral("进货单表体.png"), QStringLiteral("  商品明细类帮助  ")},
             {QStringLiteral("进货单表头.png"), QStringLiteral("  供应商资料类帮助  ")}},
    .headerStatement =
        "select distinct T1.FID,T1.FTypeID,T1.FBillDate,T1.FBillNo,T1.FBillerID,T1.FCheckerID,T1.FIsChecked,"
        "T1.FBillerDate,T1.FCheckerDate,T1.FNote,T1.FFormDefined1,T1.FFormDefined2,T1.FFormDefined3,T1.FFormDefined4,"
        "T1.FFormDefined5,T6.FNo as FBillerNo,T6.FName as FBillerName,T6.FCode as FBillerCode,T7.FName as FCheckName,"
        "null as FCashName from t_costadjustform T1 left join t_comUser T6 on T1.FBillerID = T6.FID "
        "left join t_comUser T7 on T1.FCheckerID = T7.FID where T1.FID = %1",
    .lineStatement =
        "select T1.FSID,T1.FFormID,T1.FProductID,T1.FUnitID,T1.FBatchNo1,T1.FNumber,T1.FPrice,T1.FAmount,T1.FNote,"
        "T1.FKFDate,T1.FKFPeriod,T1.FPeriodDate,T1.FListDefined1,T1.FListDefined2,T1.FListDefined3,T1.FAdjustAmount,"
        "T1.FAdjustPriceBefore,T1.FAdjustAmountBefore,T2.FProductDefined1,T2.FProductDefined2,T2.FProductDefined3,"
        "T2.FNo as FProductNo,T2.FName as FProductName,T4.FName as FStdUnitName,T3.FName as FUnitName,"
        "T5.FName as FStorehouseName from t_costadjustList T1 inner join t_comProducts T2 on T1.FproductID = T2.FID "
        "left join t_comUnit T3 on T1.FUnitID = T3.FID left join t_comUnit T4 on T2.FStdUnitID = T4.FID "
        "left join t_comStorehouse T5 on T1.FStorehouseID = T5.FID where FFormID = %1 order by FSID",
};

}  // namespace qvDocumentLayout
