/*
 * Builds the header editors in the constructor and hands some of them to the base class's own
 * members, so that inherited code works on the same widgets. FormShow then settles the bill type,
 * table names and statements before the base's FormShow runs, and fills the storehouse combo last.
 * SaveFormData writes the header row only and answers its FID, or -1 when nothing was stored.
 * FBillTypeID, set once in the constructor, steers both the letter code and the stored kind, and
 * FBillID decides between insert and update.
 */
#include "qvFBaseForm_BillBase_BillNo_LossGainTest.h"

#include "controls/qvEditors.h"
#include "catalogue/qvBillKinds.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvTextLog.h"

#include <QGridLayout>
#include <QLabel>

TFBaseForm_BillBase_BillNo_LossGainTest::TFBaseForm_BillBase_BillNo_LossGainTest(int billType, QWidget* owner)
    : TFBaseForm_BillBase_BillNo(owner) {
  FBillTypeID = billType;
  edt_FStorehouseName = new TqvComboBox(HeaderFields);
  addHeaderEditor(edt_FStorehouseName, QStringLiteral("FStorehouseName"), QStringLiteral("仓库："));
  edt_FAmount = new TqvCurrencyEdit(HeaderFields);
  addHeaderEditor(edt_FAmount, QStringLiteral("FAmount"), QStringLiteral("金额："));
  edt_FDiscountAmount = new TqvCurrencyEdit(HeaderFields);
  addHeaderEditor(edt_FDiscountAmount, QStringLiteral("FDiscountAmount"), QStringLiteral("优惠金额："));
  edt_FFreightAmount = new TqvCurrencyEdit(HeaderFields);
  addHeaderEditor(edt_FFreightAmount, QStringLiteral("FFreightAmount"), QStringLiteral("运费："));
  edt_FNote = new TqvMemo(HeaderFields);
  addHeaderEditor(edt_FNote, QStringLiteral("FNote"), QStringLiteral("说明："));
  // These inherited members point to the editors made above, not to copies, so a value set through
  // either name is the same value. They can be set only once the editors exist.
  FAmount = edt_FAmount;
  FDiscountAmount = edt_FDiscountAmount;
  FFreightAmount = edt_FFreightAmount;
  FCbbStorehouse = edt_FStorehouseName;
  FFormDiscountRate = TqvDecimal(100);
}

void TFBaseForm_BillBase_BillNo_LossGainTest::addHeaderEditor(QWidget* editor, const QString& column,
                                                             const QString& caption) {
  // The cast is unchecked: HeaderFields must already have a grid layout when the first editor is
  // added.
  auto* grid = static_cast<QGridLayout*>(HeaderFields->layout());
  // Each editor takes two grid items, its label and itself, so half the count is the next free
  // slot, with three slots to a row. With 4 items the slot is 2: row 0, label in column 4, editor
  // in column 5. With 6 items it is 3, which starts row 1 at columns 0 and 1.
  const int slot = grid->count() / 2;
  auto* label = new QLabel(caption, HeaderFields);
  label->setObjectName(QStringLiteral("lbl_") + column);
  editor->setObjectName(QStringLiteral("edt_") + column);
  grid->addWidget(label, slot / 3, (slot % 3) * 2);
  grid->addWidget(editor, slot / 3, (slot % 3) * 2 + 1);
  AttachEditor(editor);
}

void TFBaseForm_BillBase_BillNo_LossGainTest::FormShow() {
  // Stays true through the base's loading and the refill of the combo, and is dropped only as the
  // last step. An early return added between the two would leave it set.
  InitType = true;
  // Stands in for the loss document under 3022 and for the gain document under any other type.
  FBillTypeNo = BillKind(FBillTypeID == qvBillType::OutLoss ? qvBillType::OutLoss : qvBillType::InGain).letterCode;
  LoadBillType();
  FFormTableName = QStringLiteral("t_LossGainForm");
  FListTableName = QStringLiteral("t_LossGainList");
  // The statements carry FBillID as text, so they are built here, with the table names, before the
  // base's FormShow runs.
  SetBillSQL();
  TFBaseForm_BillBase_BillNo::FormShow();
  QStringList stores;
  TqvQuery* q = ToolQuery();
  // With no storehouses, or when the read fails, the list stays empty and the form still opens.
  if (OpenQuery(q, QStringLiteral("select FName from t_comStorehouse order by FID")) > 0)
    for (q->First(); !q->Eof(); q->Next()) stores << q->FieldByName(QStringLiteral("FName")).AsString();
  // The text is taken before the items are replaced and put back afterwards, so a name already
  // shown survives the refill, even one that is not in the list.
  const QString shown = edt_FStorehouseName->currentText();
  edt_FStorehouseName->SetItems(stores);
  edt_FStorehouseName->SetText(shown);
  InitType = false;
}

void TFBaseForm_BillBase_BillNo_LossGainTest::SetBillSQL() {
  // Discount, freight and cash name are constants here, which gives the result those columns
  // without reading them from the table. The left joins keep the header row when its storehouse or
  // biller no longer exists; the name is then empty. The id is fixed at the time of the call, so a
  // changed FBillID needs a new call.
  FSQLForm = QStringLiteral(
                 "select f.FID, f.FTypeID, f.FBillNo, f.FBillDate, f.FAmount, 0 as FDiscountAmount, 0 as "
                 "FFreightAmount, f.FNote, f.FFormDefined1, f.FFormDefined2, f.FFormDefined3, '' as FCashName, IfNull(s.FName,'') as "
                 "FStorehouseName, IfNull(u.FName,'') as FBillerName from t_LossGainForm f left join t_comStorehouse s "
                 "on s.FID = f.FStorehouseID left join t_comUser u on u.FID = f.FBillerID where f.FID = %1")
                 .arg(FBillID);
  // A line whose product or unit row is gone still comes back, with null names, and FSID keeps the
  // lines in their stored order.
  FSQLList = QStringLiteral(
                 "select l.FID, l.FSID, l.FProductID, p.FNo as FProductNo, p.FName as FProductName, un.FName as "
                 "FUnitName, l.FUnitID, l.FNumber, l.FPrice, l.FAmount, l.FIsPresent, l.FDiscountRate, "
                 "l.FDiscountPrice, l.FDiscountAmount, l.FTobeDiscountPrice, l.FTobeDiscountAmount, l.FBatchNo1, "
                 "l.FKFDate, l.FKFPeriod, l.FPeriodDate, l.FNote from t_LossGainList l left join t_comProducts p on "
                 "p.FID = l.FProductID left join t_comUnit un on un.FID = l.FUnitID where l.FFormID = %1 order by "
                 "l.FSID")
                 .arg(FBillID);
}

int TFBaseForm_BillBase_BillNo_LossGainTest::SaveFormData() {
  // An empty result ends the save before anything is written.
  const QString number = MakeBillNo(edt_FBillNo->text().trimmed());
  if (number.isEmpty()) return -1;
  TqvQuery* q = ToolQuery();
  // A name that matches no storehouse, or a failed lookup, is stored as storehouse 0.
  int storehouse = 0;
  if (OpenQuery(q, QStringLiteral("select FID from t_comStorehouse where FName = :name"),
                {{QStringLiteral("name"), edt_FStorehouseName->currentText().trimmed()}}) > 0)
    storehouse = q->FieldByName(QStringLiteral("FID")).AsInteger();
  // A stored document keeps its FID and a new one takes the next. FBillID itself is not changed
  // here; the caller learns the new id from the return value.
  const int id = FBillID != 0 ? FBillID : GetNextID(FFormTableName, QStringLiteral("FID"));
  if (id <= 0) return -1;
  // One set of values serves both statements, so their parameter names must stay the same. The
  // kind is 2 for a loss and 1 for anything else. The discount and freight editors are not among
  // the values.
  const TqvParams values = {{QStringLiteral("id"), id},
                            {QStringLiteral("type"), FBillTableTypeID},
                            {QStringLiteral("no"), number},
                            {QStringLiteral("date"), edt_FBillDate->Date()},
                            {QStringLiteral("biller"), qvDMBase->FUserID},
                            {QStringLiteral("store"), storehouse},
                            {QStringLiteral("amount"), QVariant::fromValue(edt_FAmount->Value())},
                            {QStringLiteral("note"), edt_FNote->toPlainText()},
                            {QStringLiteral("kind"), FBillTypeID == qvBillType::OutLoss ? 2 : 1}};
  // The insert starts the document unchecked, while the update leaves FIsChecked as stored. Both
  // write the current user as biller, so saving an existing document replaces its former one.
  const QString sql =
      FBillID != 0
          ? QStringLiteral("update t_LossGainForm set FTypeID = :type, FBillNo = :no, FBillDate = :date, FStorehouseID "
                           "= :store, FAmount = :amount, FNote = :note, FBillTypeID = :kind, FBillerID = :biller "
                           "where FID = :id")
          : QStringLiteral("insert into t_LossGainForm (FID, FTypeID, FBillNo, FBillDate, FBillerID, FStorehouseID, "
                           "FAmount, FNote, FIsChecked, FBillTypeID) values (:id, :type, :no, :date, :biller, :store, "
                           ":amount, :note, 0, :kind)");
  // The log receives the statement with its parameter names, not their values.
  if (!ExecQuery(q, sql, values)) {
    WriteLogFile(QStringLiteral("[") + FBillCaption + QStringLiteral("] 保存表头失败：") + sql);
    return -1;
  }
  return id;
}
