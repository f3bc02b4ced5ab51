/*
 * Holds the column and footer layouts of the list windows as constant data and hands out the one
 * that belongs to a bill type. The field, caption, width and visible lists of a preset run in
 * parallel: position n in all four describes the same column. The kinds list may be empty or stop
 * early, and the two footer lists pair up with each other. FindListPreset goes through the
 * bill-kind record, so a preset reaches callers by that route only when a record refers to it.
 * Nothing here compares list lengths, so a column must be added, moved or removed in every
 * parallel list together.
 */
#include "qvListPresets.h"

#include "qvBillKinds.h"

// Hidden key columns are 10 wide; a caption equal to its field marks a hidden column.
namespace qvListPreset {
// The seven strings are assigned by position in the order the struct declares them, so swapping
// two still compiles. Reading down the second column gives field FNo, caption 用户编码, width 100 and
// flag 1; the footer counts FName because its kind is 2. The extern declaration in the included
// header gives these const objects external linkage, which a const at namespace scope would
// otherwise not have.
const TqvListPreset User{
     "FID,FNo,FName,FRightType",
     "FID,用户编码,用户名称,权限类型",
     "10,100,150,90",
     "0,1,1,1",
     "",
     "FName",
     "2"};

// The captions are Chinese text in plain string literals, which QString decodes as UTF-8, so they
// read correctly only while the compiled bytes are UTF-8. A comma separates entries, so no caption
// may contain one.
const TqvListPreset Unit{
     "FID,FNo,FName",
     "FID,单位编码,单位名称",
     "10,100,150",
     "0,1,1",
     "",
     "FName",
     "2"};

// The longest preset, with 28 entries in each column list. The single 4 in the kinds is entry 25
// and so falls on FIsBatchNo, which is also the column with width 60; inserting a column before it
// means inserting an entry before the 4 as well. The footer counts FNo and sums FStdStockNumber,
// the stock in the basic unit, not FStockNumber beside it.
const TqvListPreset Product{
     "FID,FGroupName,FNo,FName,FProductDefined1,FStdUnitName,FRatio,FUnitName,FInitStock,FStdStockNumber,FStockNumber,FMinNumber,FInitPrice,FLastInPrice,FLastOutPrice,FPosPrice,FPrePrice1,FPrePrice2,FPrePrice3,FAtaSalePosPrice,FAtaSalePosVIPPrice,FCountMethodName,FBarCode,FEffectiveDate,FIsBatchNo,FNote,FProductDefined2,FProductDefined3",
     "FID,类别,商品编码,商品名称,规格型号,基本单位,换算比率,单位,期初库存,基本单位库存,库存数量,最低库存,期初单价,最近进价,最近售价,零售价,预设售价1,预设售价2,预设售价3,特价零售价,特价会员价,计价方法,条形码,保质期(天),批次管理,备注,自定义2,自定义3",
     "10,100,100,150,90,100,90,100,90,90,90,90,90,90,90,90,90,90,90,90,90,100,90,90,60,150,90,90",
     "0,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",
     "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,4,1,1,1",
     "FNo,FStdStockNumber",
     "2,1"};

// The footer pairs by position: FNo takes the 2 and is counted, FUnPayAmount takes the 1 and is
// summed. The opening balance FinitAmount gets no total. Several fields begin with a lower-case
// letter after the F, such as Ftel and FpostCode, and are spelled differently in other presets.
const TqvListPreset Customer{
     "FID,FGroupName,FNo,FName,FContact,Ftel,FPhone,Ffax,FAddress,FpostCode,Femail,FQQ,FinitAmount,FUnPayAmount,FNote,FClientUserDefined1,FClientUserDefined2,FClientUserDefined3",
     "FID,类别,客户编码,客户名称,联系人,电话,手机,传真,地址,邮编,电子邮件,QQ,期初欠款,欠款金额,备注,自定义1,自定义2,自定义3",
     "10,100,100,150,90,90,90,90,200,90,90,90,90,90,150,90,90,90",
     "0,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",
     "",
     "FNo,FUnPayAmount",
     "2,1"};

// Differs from Customer only in the captions of the code and name columns. The fields are the
// same, down to the FClientUserDefined ones, so a column added to one usually has to be weighed
// for the other.
const TqvListPreset Supplier{
     "FID,FGroupName,FNo,FName,FContact,Ftel,FPhone,Ffax,FAddress,FpostCode,Femail,FQQ,FinitAmount,FUnPayAmount,FNote,FClientUserDefined1,FClientUserDefined2,FClientUserDefined3",
     "FID,类别,供应商编码,供应商名称,联系人,电话,手机,传真,地址,邮编,电子邮件,QQ,期初欠款,欠款金额,备注,自定义1,自定义2,自定义3",
     "10,100,100,150,90,90,90,90,200,90,90,90,90,90,150,90,90,90",
     "0,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",
     "",
     "FNo,FUnPayAmount",
     "2,1"};

// FName carries the row count here, whereas Customer and Supplier count on FNo; the result is one
// count either way. The address is the widest column at 200.
const TqvListPreset Employee{
     "FID,FNo,FName,FSex,FDutyName,FTel,FHomePhone,FQQ,FEmail,FPosDateTime,FBirthday,FIDCard,FAddress,FPostCode,FBankName,FBankNo",
     "FID,职员编码,职员姓名,性别,职务,电话,家庭电话,QQ,电子邮件,入职日期,生日,身份证号,地址,邮编,开户银行,银行账号",
     "10,100,150,90,100,90,90,90,90,90,90,90,200,90,100,90",
     "0,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",
     "",
     "FName",
     "2"};

const TqvListPreset Storehouse{
     "FID,FNo,FName,FNote",
     "FID,仓库编码,仓库名称,备注",
     "10,100,150,150",
     "0,1,1,1",
     "",
     "FName",
     "2"};

// FIsSystem has a caption of its own and is still hidden by its 0 flag. The caption rule above
// therefore works in one direction only: a caption equal to the field means hidden, but a real
// caption does not mean visible.
const TqvListPreset Item{
     "FID,FNo,FName,FIsSystem",
     "FID,项目编码,项目名称,系统项目",
     "10,100,150,60",
     "0,1,1,0",
     "",
     "FName",
     "2"};

// Three key columns are hidden, so the visible part starts at entry 4. The 4 in the kinds is entry
// 15, FIsBatchNo. The total runs over FStdNumber, the quantity in the basic unit, while
// FStockNumber next to it is shown without one.
const TqvListPreset StockBalance{
     "FID,FProductID,FStorehouseID,FStorehouseNo,FStorehouseName,FGroupName,FNo,FName,FProductDefined1,FStdUnitName,FRatio,FUnitName,FStdNumber,FStockNumber,FIsBatchNo,FProductDefined2,FProductDefined3",
     "FID,FProductID,FStorehouseID,仓库编码,仓库名称,类别,商品编码,商品名称,规格型号,基本单位,换算比率,单位,基本单位数量,库存数量,批次管理,自定义2,自定义3",
     "10,10,10,90,100,100,100,150,90,100,90,100,90,90,60,90,90",
     "0,0,0,1,1,1,1,1,1,1,1,1,1,1,1,1,1",
     "1,1,1,1,1,1,1,1,1,1,1,1,1,1,4,1,1",
     "FStorehouseNo,FStdNumber",
     "2,1"};

// The code in FNo is hidden although it has a caption and a width of 100, so the first visible
// column is the recipient's name.
const TqvListPreset ExpressAddress{
     "FID,FNo,FName,FTel,FPhone,FCompany,FCity,FAddr,FReceiveCode",
     "FID,编码,收货人,电话,手机,单位,城市,送货地址,收件邮编",
     "10,100,150,90,90,90,90,150,90",
     "0,0,1,1,1,1,1,1,1",
     "",
     "FName",
     "2"};

// The kinds are written out in full, with the 4 as entry 4 on FIsDefaultTemp. FCode stays in the
// lists as a hidden last column, so its value is still among the fields.
const TqvListPreset ExpressTemplate{
     "FID,FNo,FName,FIsDefaultTemp,FCode",
     "FID,模板编码,模板名称,默认模板,助记码",
     "10,100,150,60,90",
     "0,1,1,1,0",
     "1,1,1,4,1",
     "FName",
     "2"};

const TqvListPreset Dept{
     "FID,FNo,FName,FNote",
     "FID,部门编码,部门名称,备注",
     "10,100,150,150",
     "0,1,1,1",
     "",
     "FName",
     "2"};

// The kinds start with two empty entries, which still count as positions: the 4 is entry 8 and
// lands on FIsDefault. Dropping the leading commas would shift it to FAccName's side of the list.
// The footer counts the accounts and sums the opening and the current balance separately.
const TqvListPreset Cash{
     "FID,FNo,FName,FAccName,FAccNo,FIniBalance,FBalance,FIsDefault,FNote",
     "FID,账户编码,账户名称,户名,账号,期初余额,当前余额,默认账户,备注",
     "10,100,150,100,90,90,90,60,150",
     "0,0,1,1,1,1,1,1,1",
     ",,1,1,1,1,1,4,1",
     "FName,FIniBalance,FBalance",
     "2,1,1"};

// FScore and Famount, entries 5 and 6, are hidden here; Vip shows the fields of the same names.
const TqvListPreset VipGroup{
     "FID,FNo,FName,FDiscountRate,FScore,Famount,FNote",
     "FID,类别编码,会员类别,折扣率(%),积分,消费金额,备注",
     "10,100,150,90,90,90,150",
     "0,1,1,1,0,0,1",
     "",
     "FName",
     "2"};

// FGroupID is the hidden key and FGroupName the text shown for it. FBeginDate is 80 wide, the
// width that FBillDate has in the document lists, while the other two dates here take 90.
const TqvListPreset Vip{
     "FID,FGroupID,FNo,FName,FGroupName,Fphone,Famount,FScore,FBirthday,FBeginDate,FLastPosDate,FNote",
     "FID,FGroupID,会员编号,会员姓名,类别,手机,消费金额,积分,生日,开始日期,最近消费,备注",
     "10,10,100,150,100,90,90,90,90,80,90,150",
     "0,0,1,1,1,1,1,1,1,1,1,1",
     "",
     "FName",
     "2"};

const TqvListPreset ExpressCompany{
     "FID,FNo,FName,FUrl,FUser,FApp_Key",
     "FID,编码,名称,地址,用户,应用密钥",
     "10,100,150,90,90,90",
     "0,0,1,0,0,1",
     "",
     "FName",
     "2"};

// Both footer strings are empty, so no column is counted or summed. The plain captions for price
// and amount sit on FDiscountPrice and FDiscountAmount, so those are the values the user reads
// under them.
const TqvListPreset PriceHistory{
     "FID,FBillDate,FBillNo,FProductNo,FProductName,FUnitName,FNumber,FDiscountPrice,FDiscountAmount",
     "FID,单据日期,单据编号,商品条形码,商品名称,单位,数量,单价,金额",
     "10,80,120,90,150,100,90,90,90",
     "0,1,1,1,1,1,1,1,1",
     "",
     "",
     ""};

// FKFPeriod is hidden although it has a caption, leaving the production date and the expiry date
// visible. The footer has the quantity sum alone, with no row count.
const TqvListPreset BatchStock{
     "FID,FProductID,FStorehouseID,FStorehouseName,FBatchNo1,FNumber,FKFDate,FKFPeriod,FPeriodDate",
     "FID,FProductID,FStorehouseID,仓库名称,批次,数量,生产日期,保质期(天),有效期至",
     "10,10,10,100,90,90,90,90,90",
     "0,0,0,1,1,1,1,0,1",
     "",
     "FNumber",
     "1"};

// Adds the document columns to those of BatchStock and shows FKFPeriod, which is hidden there.
// Four hidden keys come first, so the flags begin with four zeros.
const TqvListPreset BatchHistory{
     "FID,FBillID,FStorehouseID,FProductID,FBillTypeName,FBillDate,FBillNo,FStorehouseName,FBatchNo1,FNumber,FKFDate,FKFPeriod,FPeriodDate",
     "FID,FBillID,FStorehouseID,FProductID,单据类型,单据日期,单据编号,仓库名称,批次,数量,生产日期,保质期(天),有效期至",
     "10,10,10,10,100,80,120,100,90,90,90,90,90",
     "0,0,0,0,1,1,1,1,1,1,1,1,1",
     "",
     "FNumber",
     "1"};

// The kinds begin with one empty entry for FID, followed by five ones. The footer counts rows on
// FBillDate and gives no sum for FAmount.
const TqvListPreset CashAdjust{
     "FID,FBillDate,FOutCashName,FInCashName,FAmount,FNote",
     "FID,单据日期,转出账户,转入账户,金额,备注",
     "10,80,100,100,90,150",
     "0,1,1,1,1,1",
     ",1,1,1,1,1",
     "FBillDate",
     "2"};

const TqvListPreset CashFlowItem{
     "FID,FNo,FName",
     "FID,现金流量编码,现金流名称",
     "10,100,150",
     "0,1,1",
     "",
     "FName",
     "2"};

const TqvListPreset VoucherNote{
     "FID,FNo,FName",
     "FID,摘要编码,摘要名称",
     "10,100,150",
     "0,1,1",
     "",
     "FName",
     "2"};

// Same three-column shape as CashFlowItem and VoucherNote, but FNo is captioned as an account
// code.
const TqvListPreset MultiColumnLedger{
     "FID,FNo,FName",
     "FID,会计科目代码,多栏账名称",
     "10,100,150",
     "0,1,1",
     "",
     "FName",
     "2"};

// The usual order of a document list: key, date, number, partner, amounts, people, check state,
// note and the three defined fields. Of the defined fields FFormDefined1 is shown and the other
// two are hidden. FCashName, entry 9, is hidden as well, while InPurchase shows it.
const TqvListPreset PurOrder{
     "FID,FBillDate,FBillNo,FClientName,FDeliverDate,FAmount,FDiscountAmount,FPayAmount,FCashName,FPurEmpName,FReceiveEmpName,FReceiveEmpTel,FBillerName,FIsChecked,FChecker,FNote,FFormDefined1,FFormDefined2,FFormDefined3",
     "FID,单据日期,单据编号,供应商名称,交期,金额,优惠金额,付款金额,结算账户,采购员,收货人,收货人电话,制单人,审核状态,审核人,备注,自定义1,自定义2,自定义3",
     "10,80,120,150,80,90,90,90,100,100,100,90,100,60,90,150,90,90,90",
     "0,1,1,1,1,1,1,1,0,1,1,1,1,1,1,1,1,0,0",
     "",
     "FBillDate,FAmount,FDiscountAmount,FPayAmount",
     "2,1,1,1"};

// Eleven commas stand before the 4, so it belongs to entry 12, FIsInReceive. The list simply ends
// there and the remaining eight columns have no kind. A column inserted ahead of FIsInReceive
// needs one more comma. The footer has five pairs, the first a count and the other four sums,
// freight included.
const TqvListPreset InPurchase{
     "FID,FBillTypeID,FBillDate,FBillNo,FClientName,FStorehouseName,FAmount,FDiscountAmount,FPayAmount,FCashName,FFreightAmount,FIsInReceive,FReceiveEmpName,FBillerName,FIsChecked,FChecker,FNote,FFormDefined1,FFormDefined2,FFormDefined3",
     "FID,FBillTypeID,单据日期,单据编号,供应商名称,仓库名称,金额,优惠金额,付款金额,结算账户,运费,运费计入,收货人,制单人,审核状态,审核人,备注,自定义1,自定义2,自定义3",
     "10,10,80,120,150,100,90,90,90,100,90,60,100,100,60,90,150,90,90,90",
     "0,0,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,0,0",
     ",,,,,,,,,,,4",
     "FBillDate,FAmount,FDiscountAmount,FPayAmount,FFreightAmount",
     "2,1,1,1,1"};

// Matches PurOrder in its opening columns but takes the money from FReceiveAmount instead of
// FPayAmount, in the column list and in the footer alike. Renaming that field in one place leaves
// the footer pointing at a column that is not in the list.
const TqvListPreset SaleOrder{
     "FID,FBillDate,FBillNo,FClientName,FDeliverDate,FAmount,FDiscountAmount,FReceiveAmount,FCashName,FSaleEmpName,FAddr,FClientContact,FClientPhone,FBillerName,FIsChecked,FChecker,FNote,FFormDefined1,FFormDefined2,FFormDefined3",
     "FID,单据日期,单据编号,客户名称,交期,金额,优惠金额,收款金额,结算账户,业务员,送货地址,联系人,联系电话,制单人,审核状态,审核人,备注,自定义1,自定义2,自定义3",
     "10,80,120,150,80,90,90,90,100,100,150,90,90,100,60,90,150,90,90,90",
     "0,1,1,1,1,1,1,1,0,1,1,1,1,1,1,1,1,1,0,0",
     "",
     "FBillDate,FAmount,FDiscountAmount,FReceiveAmount",
     "2,1,1,1"};

// FCashName, entry 10, and all three defined fields are hidden, so of the 23 columns only 17
// appear. The two hidden keys at the front account for the rest.
const TqvListPreset SaleOut{
     "FID,FBillTypeID,FBillDate,FBillNo,FClientName,FStorehouseName,FAmount,FDiscountAmount,FReceiveAmount,FCashName,FSaleEmpName,FAddr,FClientContact,FClientPhone,FExpressName,FExpressNo,FBillerName,FIsChecked,FChecker,FNote,FFormDefined1,FFormDefined2,FFormDefined3",
     "FID,FBillTypeID,单据日期,单据编号,客户名称,仓库名称,金额,优惠金额,收款金额,结算账户,业务员,送货地址,联系人,联系电话,物流公司,快递单号,制单人,审核状态,审核人,备注,自定义1,自定义2,自定义3",
     "10,10,80,120,150,100,90,90,90,100,100,150,90,90,100,90,100,60,90,150,90,90,90",
     "0,0,1,1,1,1,1,1,1,0,1,1,1,1,1,1,1,1,1,1,0,0,0",
     "",
     "FBillDate,FAmount,FDiscountAmount,FReceiveAmount",
     "2,1,1,1"};

// FVIPNo and FCashName are hidden despite their captions. The quantity and the amount are both
// totalled, beside the row count on FBillDate.
const TqvListPreset SalePos{
     "FID,FBillDate,FBillNo,FBillerName,FVIPNo,FPosNumber,FAmount,FCashName,FNote",
     "FID,单据日期,单据编号,制单人,会员编号,数量,金额,结算账户,备注",
     "10,80,120,100,90,90,90,100,150",
     "0,1,1,1,0,1,1,0,1",
     "",
     "FBillDate,FPosNumber,FAmount",
     "2,1,1"};

// Two partners appear side by side, the consignor in FSupplierName and the buyer in FCustomerName.
// The footer keeps what is received, what is to be paid and what has been paid as separate sums.
const TqvListPreset SaleFor{
     "FID,FBillDate,FBillNo,FSupplierName,FCustomerName,FAmount,FDiscountAmount,FReceiveAmount,FPayTobeAmount,FPayAmount,FCashName,FSaleEmpName,FBillerName,FIsChecked,FChecker,FNote,FFormDefined1,FFormDefined2,FFormDefined3",
     "FID,单据日期,单据编号,代售商,客户名称,金额,优惠金额,收款金额,应付代售款,付款金额,结算账户,业务员,制单人,审核状态,审核人,备注,自定义1,自定义2,自定义3",
     "10,80,120,100,100,90,90,90,90,90,100,100,100,60,90,150,90,90,90",
     "0,1,1,1,1,1,1,1,1,1,0,1,1,1,1,1,1,0,0",
     "",
     "FBillDate,FAmount,FDiscountAmount,FReceiveAmount,FPayTobeAmount,FPayAmount",
     "2,1,1,1,1,1"};

// FCode is hidden, as it is in SupplierPay, which has the same fields and differs in two captions.
const TqvListPreset CustomerReceive{
     "FID,FNo,FName,FCode,FContact,FTel,FUnPayAmount",
     "FID,客户编码,客户名称,助记码,联系人,电话,欠款金额",
     "10,100,150,90,90,90,90",
     "0,1,1,0,1,1,1",
     "",
     "FNo,FUnPayAmount",
     "2,1"};

const TqvListPreset SupplierPay{
     "FID,FNo,FName,FCode,FContact,FTel,FUnPayAmount",
     "FID,供应商编码,供应商名称,助记码,联系人,电话,欠款金额",
     "10,100,150,90,90,90,90",
     "0,1,1,0,1,1,1",
     "",
     "FNo,FUnPayAmount",
     "2,1"};

// FCashName, entry 6, is hidden and so are the three defined fields, which makes four zeros
// besides the one for FID.
const TqvListPreset Fee{
     "FID,FBillDate,FBillNo,FClientName,FAmount,FCashName,FBillerName,FIsChecked,FChecker,FNote,FFormDefined1,FFormDefined2,FFormDefined3",
     "FID,单据日期,单据编号,供应商名称,金额,结算账户,制单人,审核状态,审核人,备注,自定义1,自定义2,自定义3",
     "10,80,120,150,90,100,100,60,90,150,90,90,90",
     "0,1,1,1,1,0,1,1,1,1,0,0,0",
     "",
     "FBillDate,FAmount",
     "2,1"};

// No amount column exists in this list and the footer is empty, so there is not even a row count.
const TqvListPreset Inventory{
     "FID,FBillDate,FBillNo,FStorehouseName,FBillerName,FIsChecked,FChecker,FNote,FFormDefined1,FFormDefined2,FFormDefined3",
     "FID,单据日期,单据编号,仓库名称,制单人,审核状态,审核人,备注,自定义1,自定义2,自定义3",
     "10,80,120,100,100,60,90,150,90,90,90",
     "0,1,1,1,1,1,1,1,0,0,0",
     "",
     "",
     ""};

// The payment and the receipt details show the same columns.
const TqvListPreset CashDetail{
     "FID,FBillTypeID,FBillDate,FBillNo,FBillTypeName,FAmount,FCashName,FNote",
     "FID,FBillTypeID,单据日期,单据编号,单据类型,金额,结算账户,备注",
     "10,10,80,120,100,90,100,150",
     "0,0,1,1,1,1,0,1",
     "",
     "FBillDate,FAmount",
     "2,1"};

// Money in and money out are separate columns with separate sums; the footer works out no
// difference between them.
const TqvListPreset Account{
     "FID,FBillTypeID,FBillDate,FBillNo,FBillTypeName,FClientName,FItemName,FInAmount,FOutAmount,FCashName,FNote",
     "FID,FBillTypeID,单据日期,单据编号,单据类型,客户名称,往来单位,收入金额,支出金额,结算账户,备注",
     "10,10,80,120,100,150,100,90,90,100,150",
     "0,0,1,1,1,1,1,1,1,0,1",
     "",
     "FBillDate,FInAmount,FOutAmount",
     "2,1,1"};

const TqvListPreset Return{
     "FID,FBillDate,FBillNo,FClientName,FBeginDate,FEndDate,FAmount,FCashName,FBillerName,FIsChecked,FChecker,FNote,FFormDefined1,FFormDefined2,FFormDefined3",
     "FID,单据日期,单据编号,供应商名称,开始日期,结束日期,金额,结算账户,制单人,审核状态,审核人,备注,自定义1,自定义2,自定义3",
     "10,80,120,150,80,80,90,100,100,60,90,150,90,90,90",
     "0,1,1,1,1,1,0,1,1,1,1,1,0,0,0",
     "",
     "FBillDate,FAmount",
     "2,1"};

// Two storehouses stand where other document lists have a partner. Both are 100 wide, and both
// names differ from the single FStorehouseName used elsewhere.
const TqvListPreset Transfer{
     "FID,FBillDate,FBillNo,FOutStorehouseName,FInStorehouseName,FAmount,FHandleEmpName,FReceiveEmpName,FBillerName,FIsChecked,FChecker,FNote,FFormDefined1,FFormDefined2,FFormDefined3",
     "FID,单据日期,单据编号,调出仓库,调入仓库,金额,经办人,收货人,制单人,审核状态,审核人,备注,自定义1,自定义2,自定义3",
     "10,80,120,100,100,90,100,100,100,60,90,150,90,90,90",
     "0,1,1,1,1,1,1,1,1,1,1,1,0,0,0",
     "",
     "FBillDate,FAmount",
     "2,1"};

// FItemTypeName stands directly before FItemName and tells what sort of partner the name belongs
// to. The footer sums FTobeAmount, FDiscountAmount and FAmount, each on its own.
const TqvListPreset OtherInOut{
     "FID,FBillTypeID,FBillDate,FBillNo,FItemTypeName,FItemName,FStorehouseName,FTobeAmount,FDiscountAmount,FAmount,FCashName,FReceiveEmpName,FClientContact,FClientPhone,FBillerName,FIsChecked,FChecker,FNote,FFormDefined1,FFormDefined2,FFormDefined3",
     "FID,FBillTypeID,单据日期,单据编号,往来类型,往来单位,仓库名称,应收金额,优惠金额,金额,结算账户,收货人,联系人,联系电话,制单人,审核状态,审核人,备注,自定义1,自定义2,自定义3",
     "10,10,80,120,100,100,100,90,90,90,100,100,90,90,100,60,90,150,90,90,90",
     "0,0,1,1,1,1,1,1,1,1,0,1,1,1,1,1,1,1,1,0,0",
     "",
     "FBillDate,FTobeAmount,FDiscountAmount,FAmount",
     "2,1,1,1"};

const TqvListPreset LossGain{
     "FID,FBillTypeID,FBillDate,FBillNo,FStorehouseName,FAmount,FHandleEmpName,FBillerName,FIsChecked,FChecker,FNote,FFormDefined1,FFormDefined2,FFormDefined3",
     "FID,FBillTypeID,单据日期,单据编号,仓库名称,金额,经办人,制单人,审核状态,审核人,备注,自定义1,自定义2,自定义3",
     "10,10,80,120,100,90,100,100,60,90,150,90,90,90",
     "0,0,1,1,1,1,1,1,1,1,1,0,0,0",
     "",
     "",
     ""};

// The product, unit and quantity are columns of the document row itself, so the footer can sum
// FNumber together with FFeeAmount.
const TqvListPreset AssemblyKinds{
     "FID,FBillTypeID,FBillDate,FBillNo,FProductName,FUnitName,FStorehouseName,FNumber,FFeeAmount,FBillerName,FIsChecked,FChecker,FNote,FFormDefined1,FFormDefined2,FFormDefined3",
     "FID,FBillTypeID,单据日期,单据编号,商品名称,单位,仓库名称,数量,费用金额,制单人,审核状态,审核人,备注,自定义1,自定义2,自定义3",
     "10,10,80,120,150,100,100,90,90,100,60,90,150,90,90,90",
     "0,0,1,1,1,1,1,1,1,1,1,1,1,0,0,0",
     "",
     "FBillDate,FNumber,FFeeAmount",
     "2,1,1"};

// The kinds put a 4 on entries 2 and 3, FIsChecked and FIsPost, and then end. FSID is a second
// hidden key in the middle of the list, at entry 12, so flags and widths need their 0 and 10 there
// and not only at the front. The debit and credit columns have no footer sums.
const TqvListPreset Voucher{
     "FID,FIsChecked,FIsPost,FDate,FYearPeriod,FVoucherNumber,FNoteName,FAccountNo,FAccountName,FDebitAmount,FCreditAmount,FSID,FBillerName,FCheckerName,FPostName,FAttachmentNumber",
     "FID,审核状态,过帐状态,日期,期间,凭证字号,摘要,科目代码,科目名称,借方,贷方,FSID,制单人,审核人,过帐人,附件数",
     "10,60,60,80,90,90,150,90,150,90,90,10,100,100,100,90",
     "0,1,1,1,1,1,1,1,1,1,1,0,1,1,1,1",
     ",4,4",
     "",
     ""};

const TqvListPreset PayList{
     "FID,FBillTypeID,FBillDate,FBillNo,FClientName,FAmount,FCashName,FNote",
     "FID,FBillTypeID,单据日期,单据编号,供应商名称,金额,结算账户,备注",
     "10,10,80,120,150,90,100,150",
     "0,0,1,1,1,1,1,1",
     "",
     "FBillDate,FAmount",
     "2,1"};

// Same layout as PayList; the partner caption names a customer instead of a supplier.
const TqvListPreset ReceiveList{
     "FID,FBillTypeID,FBillDate,FBillNo,FClientName,FAmount,FCashName,FNote",
     "FID,FBillTypeID,单据日期,单据编号,客户名称,金额,结算账户,备注",
     "10,10,80,120,150,90,100,150",
     "0,0,1,1,1,1,1,1",
     "",
     "FBillDate,FAmount",
     "2,1"};

const TqvListPreset OtherTobePayList{
     "FID,FBillTypeID,FBillDate,FBillNo,FClientName,FTobeAmount,FNote",
     "FID,FBillTypeID,单据日期,单据编号,供应商名称,应收金额,备注",
     "10,10,80,120,150,90,150",
     "0,0,1,1,1,1,1",
     "",
     "FBillDate,FTobeAmount",
     "2,1"};

const TqvListPreset OtherTobeReceiveList{
     "FID,FBillTypeID,FBillDate,FBillNo,FClientName,FTobeAmount,FNote",
     "FID,FBillTypeID,单据日期,单据编号,客户名称,应收金额,备注",
     "10,10,80,120,150,90,150",
     "0,0,1,1,1,1,1",
     "",
     "FBillDate,FTobeAmount",
     "2,1"};

// The checker's name is read from FCheckerName, whereas most purchase and sales lists use FChecker
// and the production ones FCheckName. Moving a line from one preset to another therefore needs the
// field name checked. All three defined fields are visible, which the trade lists avoid.
const TqvListPreset Receive{
     "FID,FBillTypeID,FBillDate,FBillNo,FClientName,FAmount,FCashName,FBillerName,FIsChecked,FCheckerName,FNote,FFormDefined1,FFormDefined2,FFormDefined3",
     "FID,FBillTypeID,单据日期,单据编号,客户名称,金额,结算账户,制单人,审核状态,审核人,备注,自定义1,自定义2,自定义3",
     "10,10,80,120,150,90,100,100,60,100,150,90,90,90",
     "0,0,1,1,1,1,1,1,1,1,1,1,1,1",
     "",
     "",
     ""};

const TqvListPreset Pay{
     "FID,FBillTypeID,FBillDate,FBillNo,FClientName,FAmount,FCashName,FBillerName,FIsChecked,FCheckerName,FNote,FFormDefined1,FFormDefined2,FFormDefined3",
     "FID,FBillTypeID,单据日期,单据编号,供应商名称,金额,结算账户,制单人,审核状态,审核人,备注,自定义1,自定义2,自定义3",
     "10,10,80,120,150,90,100,100,60,100,150,90,90,90",
     "0,0,1,1,1,1,1,1,1,1,1,1,1,1",
     "",
     "",
     ""};

// The number comes before the date, so the widths 120 and 80 are swapped against the other
// document lists. The hidden keys FListID, FProductID and FUnitID are scattered at entries 5, 6
// and 9.
const TqvListPreset ADCost{
     "FID,FBillNo,FBillDate,FBillerName,FListID,FProductID,FProductNo,FProductName,FUnitID,FUnitName,FAdjustPriceBefore,FAdjustAmountBefore,FAdjustAmount,FPrice,FAmount,FIsChecked,FCheckerName,FNote",
     "FID,单据编号,单据日期,制单人,FListID,FProductID,商品编码,商品名称,FUnitID,单位,调前单价,调前金额,调整金额,单价,金额,审核状态,审核人,备注",
     "10,120,80,100,10,10,90,150,10,100,90,90,90,90,90,60,100,150",
     "0,1,1,1,0,0,1,1,0,1,1,1,1,1,1,1,1,1",
     "",
     "",
     ""};

// The key is spelled FId in this preset. Five commas lead to the 4, which makes it entry 6,
// FIsDefault.
const TqvListPreset VoucherModel{
     "FId,FBillTypeID,FModelNo,FModelName,FVoucherGroup,FIsDefault,FBillerName",
     "FId,FBillTypeID,模板编号,模板名称,凭证字,是否默认,制单人 ",
     "10,10,150,150,150,100,100",
     "0,0,1,1,1,1,1",
     ",,,,,4",
     "",
     ""};

// The department comes from FDeptName here but from FDepartName in PickProtask, so the two lists
// do not share that field name.
const TqvListPreset Protask{
     "FID,FBillTypeID,FBillDate,FBillNo,FProductName,FUnitName,FNumber,FBillerName,FIsChecked,FCheckName,FDeptName,FManagerName,FNote,FFormDefined1,FFormDefined2,FFormDefined3",
     "FID,FBillTypeID,单据日期,单据编号,生产商品,单位,数量,制单人,审核状态,审核人,部门,经办人,说明,自定义1,自定义2,自定义3",
     "10,10,80,120,150,100,90,100,60,100,100,100,150,90,90,90",
     "0,0,1,1,1,1,1,1,1,1,1,1,1,0,0,0",
     "",
     "FBillDate,FNumber",
     "2,1"};

// A picker shows one row per order line: FListID, FProductID and FUnitID travel along hidden at
// entries 7, 8 and 11 beside the document's FID. Ordered, received and open quantities are all
// shown, but only FNumber and FAmount are summed.
const TqvListPreset PickPurOrder{
     "FID,FBillDate,FBillNo,FClientName,FDeliverDate,FBillerName,FListID,FProductID,FProductNo,FProductName,FUnitID,FUnitName,FNumber,FFinishNumber,FUnFinishNumber,FPrice,FAmount,FNote",
     "FID,单据日期,单据编号,供应商名称,交期,制单人,FListID,FProductID,商品编码,商品名称,FUnitID,单位,数量,已进货数量,未进货数量,单价,金额,说明",
     "10,80,120,150,80,100,10,10,90,150,10,100,90,90,90,90,90,150",
     "0,1,1,1,1,1,0,0,1,1,0,1,1,1,1,1,1,1",
     "",
     "FBillDate,FNumber,FAmount",
     "2,1,1"};

// The open quantity is spelled FUnFInishNumber, with a capital I, unlike in PickPurOrder. The
// other sales-order pickers and PickProtask use this spelling too.
const TqvListPreset PickSaleOrder{
     "FID,FBillDate,FBillNo,FClientName,FDeliverDate,FBillerName,FListID,FProductID,FProductNo,FProductName,FUnitID,FUnitName,FNumber,FFinishNumber,FUnFInishNumber,FPrice,FAmount,FNote",
     "FID,单据日期,单据编号,客户名称,交期,制单人,FListID,FProductID,商品编码,商品名称,FUnitID,单位,数量,已出货数量,未出货数量,单价,金额,说明",
     "10,80,120,150,80,100,10,10,90,150,10,100,90,90,90,90,90,150",
     "0,1,1,1,1,1,0,0,1,1,0,1,1,1,1,1,1,1",
     "",
     "FBillDate,FNumber,FAmount",
     "2,1,1"};

// FNumber is hidden though it has a caption, and it has no footer sum either.
const TqvListPreset PickPurchase{
     "FID,FBillDate,FBillNo,FBillerName,FNumber,FAmount,FNote",
     "FID,单据日期,单据编号,制单人,数量,金额,说明",
     "10,80,120,100,90,90,150",
     "0,1,1,1,0,1,1",
     "",
     "FBillDate,FAmount",
     "2,1"};

// The captions split what has been received into three parts: on the delivery, on the order and on
// receipt documents, beside the amount due and the amount still open. The list has no footer.
const TqvListPreset PickReceiveSource{
     "FID,FBillNo,FBillDate,FBillerName,FAmount,FUnFinishAmount,FReceiveAmount,FOrderAmount,FFinishAmount,FListID,FProductID,FProductNo,FProductName,FUnitID,FUnitName,FNumber,FNote",
     "FID,单据编号,单据日期,制单人,应收金额,未收金额,出库单收款,订单收款,收款单收款,FListID,FProductID,商品编码,商品名称,FUnitID,单位,数量,说明",
     "10,120,80,100,90,90,90,90,90,10,10,90,150,10,100,90,150",
     "0,1,1,1,1,1,1,1,1,0,0,1,1,0,1,1,1",
     "",
     "",
     ""};

const TqvListPreset PickPaySource{
     "FID,FBillNo,FBillDate,FBillerName,FAmount,FUnFinishAmount,FPayAmount,FOrderAmount,FFinishAmount,FListID,FProductID,FProductNo,FProductName,FUnitID,FUnitName,FNumber,FNote",
     "FID,单据编号,单据日期,制单人,应付金额,未付金额,进货单付款,订单付款,付款单付款,FListID,FProductID,商品编码,商品名称,FUnitID,单位,数量,说明",
     "10,120,80,100,90,90,90,90,90,10,10,90,150,10,100,90,150",
     "0,1,1,1,1,1,1,1,1,0,0,1,1,0,1,1,1",
     "",
     "",
     ""};

// Same fields as PickSaleOrder with captions that speak of purchased quantities. Unlike
// PickSaleOrderForTask it has no footer.
const TqvListPreset PickSaleOrderForPurchase{
     "FID,FBillDate,FBillNo,FClientName,FDeliverDate,FBillerName,FListID,FProductID,FProductNo,FProductName,FUnitID,FUnitName,FNumber,FFinishNumber,FUnFInishNumber,FPrice,FAmount,FNote",
     "FID,单据日期,单据编号,客户名称,交期,制单人,FListID,FProductID,商品编码,商品名称,FUnitID,单位,数量,已采购数量,未采购数量,单价,金额,说明",
     "10,80,120,150,80,100,10,10,90,150,10,100,90,90,90,90,90,150",
     "0,1,1,1,1,1,0,0,1,1,0,1,1,1,1,1,1,1",
     "",
     "",
     ""};

const TqvListPreset PickSaleOrderForTask{
     "FID,FBillDate,FBillNo,FClientName,FDeliverDate,FBillerName,FListID,FProductID,FProductNo,FProductName,FUnitID,FUnitName,FNumber,FFinishNumber,FUnFInishNumber,FPrice,FAmount,FNote",
     "FID,单据日期,单据编号,客户名称,交期,制单人,FListID,FProductID,商品编码,商品名称,FUnitID,单位,数量,已生产数量,未生产数量,单价,金额,说明",
     "10,80,120,150,80,100,10,10,90,150,10,100,90,90,90,90,90,150",
     "0,1,1,1,1,1,0,0,1,1,0,1,1,1,1,1,1,1",
     "",
     "FBillDate,FNumber,FAmount",
     "2,1,1"};

const TqvListPreset PickProtask{
     "FID,FBillDate,FBillNo,FDepartName,FBillerName,FListID,FProductID,FProductNo,FProductName,FUnitID,FUnitName,FNumber,FFinishNumber,FUnFInishNumber,FPrice,FAmount,FNote",
     "FID,单据日期,单据编号,生产部门,制单人,FListID,FProductID,商品编码,商品名称,FUnitID,单位,数量,已完成数量,未完成数,单价,金额,说明",
     "10,80,120,100,100,10,10,90,150,10,100,90,90,90,90,90,150",
     "0,1,1,1,1,0,0,1,1,0,1,1,1,1,1,1,1",
     "",
     "FBillDate,FNumber,FAmount",
     "2,1,1"};

// The seven sender columns, FSendName to FSendPhone, are entries 17 to 23 and hidden; FFromNo
// after them is visible again, so the flags end in a 1. The footer sums FReceiveAmount, while
// FAmount beside it gets no total. FWeigth is spelled this way as a field name.
const TqvListPreset Express{
     "FID,FDate,FExpressNo,FExpressName,FReceiveName,FReceiveCity,FReceiveCompany,FReceiveAddr,FReceiveCode,FReceiveTel,FReceivePhone,FNote,FWeigth,FAmount,FReceiveAmount,FBillerName,FSendName,FSendCity,FSendCompany,FSendAddr,FSendCode,FSendTel,FSendPhone,FFromNo",
     "FID,日期,快递单号,物流公司,收件人,收件城市,收件单位,收件地址,收件邮编,收件电话,收件手机,备注,重量,金额,收款金额,制单人,寄件人,寄件城市,寄件单位,寄件地址,寄件邮编,寄件电话,寄件手机,来源单号",
     "10,80,90,100,100,90,90,90,90,90,90,150,90,90,90,100,100,90,90,90,90,90,90,90",
     "0,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,0,0,0,0,0,0,0,1",
     "",
     "FDate,FReceiveAmount",
     "2,1"};

const TqvListPreset Outpicking{
     "FID,FBillTypeID,FBillDate,FBillNo,FDeptName,FManagerName,FBillerName,FIsChecked,FCheckName,FNote,FFormDefined1,FFormDefined2,FFormDefined3",
     "FID,FBillTypeID,单据日期,单据编号,部门,领料人,制单人,审核状态,审核人,说明,自定义1,自定义2,自定义3",
     "10,10,80,120,100,100,100,60,100,150,90,90,90",
     "0,0,1,1,1,1,1,1,1,1,0,0,0",
     "",
     "",
     ""};

// Shares its shape with Outpicking but adds the partner in FClientName after the department.
// FManagerName is captioned as the handler here and as the person drawing material there.
const TqvListPreset Infinish{
     "FID,FBillTypeID,FBillDate,FBillNo,FDeptName,FClientName,FManagerName,FBillerName,FIsChecked,FCheckName,FNote,FFormDefined1,FFormDefined2,FFormDefined3",
     "FID,FBillTypeID,单据日期,单据编号,部门,加工单位,经办人,制单人,审核状态,审核人,说明,自定义1,自定义2,自定义3",
     "10,10,80,120,100,150,100,100,60,100,150,90,90,90",
     "0,0,1,1,1,1,1,1,1,1,1,0,0,0",
     "",
     "",
     ""};
}  // namespace qvListPreset

// The pointer comes straight from the record, so the caller has nothing to delete, and it has to
// be tested for nullptr before a list is read. The presets are built from QStrings during
// start-up, so a static initialiser in another file may store the address but must not count on
// the strings being filled yet.
const TqvListPreset* FindListPreset(int type) { return BillKind(type).listPreset; }
