/*
 * Puts the header editors and the line grid together in the constructor, then lets FormShow
 * prepare the letter code, table names and statements before the base's FormShow takes over.
 * Editors and grid columns are named after result columns of the two statements, as edt_FAmount
 * after FAmount and R_FNumber after FNumber, so a renamed column has to change in both places.
 * Saving is not overridden here.
 */
#include "qvFBaseForm_BillBase_LossGainTest.h"

#include "controls/qvEditors.h"
#include "catalogue/qvBillKinds.h"
#include "controls/qvGridView.h"

#include <QGridLayout>
#include <QLabel>

TFBaseForm_BillBase_LossGainTest::TFBaseForm_BillBase_LossGainTest(int billType, QWidget* owner)
    : TFBaseForm_BillBase(owner) {
  FBillTypeID = billType;
  edt_FBillNo = new TqvTextEdit(HeaderFields);
  edt_FBillNo->Tag = 1;
  AddHeaderEditor(edt_FBillNo, QStringLiteral("FBillNo"), QStringLiteral("单据编号(必填)："));
  edt_FBillDate = new TqvDateEdit(HeaderFields);
  AddHeaderEditor(edt_FBillDate, QStringLiteral("FBillDate"), QStringLiteral("日期："));
  edt_FStorehouseName = new TqvButtonEdit(HeaderFields);
  AddHeaderEditor(edt_FStorehouseName, QStringLiteral("FStorehouseName"), QStringLiteral("仓库："));
  edt_FAmount = new TqvCurrencyEdit(HeaderFields);
  AddHeaderEditor(edt_FAmount, QStringLiteral("FAmount"), QStringLiteral("金额："));
  edt_FNote = new TqvMemo(HeaderFields);
  AddHeaderEditor(edt_FNote, QStringLiteral("FNote"), QStringLiteral("说明："));
  edt_FBillerName = new TqvTextEdit(HeaderFields);
  edt_FBillerName->Tag = 8;
  AddHeaderEditor(edt_FBillerName, QStringLiteral("FBillerName"), QStringLiteral("制单人："));

  // Makes one grid column and returns it for the matching field. The columns are created in the
  // order of the calls below.
  auto column = [this](const char* name, const QString& caption, TqvValueType type) {
    TqvGridColumn* c = GTVList->CreateColumn(QString::fromLatin1(name));
    c->SetCaption(caption);
    c->SetValueType(type);
    return c;
  };
  R_FProductNo = column("R_FProductNo", QStringLiteral("商品编码"), TqvValueType::String);
  R_FProductName = column("R_FProductName", QStringLiteral("商品名称"), TqvValueType::String);
  R_FUnitName = column("R_FUnitName", QStringLiteral("单位"), TqvValueType::String);
  R_FNumber = column("R_FNumber", QStringLiteral("数量"), TqvValueType::Currency);
  R_FPrice = column("R_FPrice", QStringLiteral("单价"), TqvValueType::Currency);
  R_FAmount = column("R_FAmount", QStringLiteral("金额"), TqvValueType::Currency);
  R_FNote = column("R_FNote", QStringLiteral("备注"), TqvValueType::String);
  // The base's key, quantity and price columns are other names for columns made above, so these
  // assignments must follow their creation; earlier they would copy pointers not yet set.
  R_KeyID = R_FProductName;
  R_Number = R_FNumber;
  R_Price = R_FPrice;
}

// Can also be called by a test after construction; the editor then takes the next free place
// behind those already there.
void TFBaseForm_BillBase_LossGainTest::AddHeaderEditor(QWidget* editor, const QString& column, const QString& caption) {
  auto* grid = static_cast<QGridLayout*>(HeaderFields->layout());
  // Label and editor count as two items, and a row holds three pairs. With 10 items the slot is 5,
  // which is row 1, with the label in column 4 and the editor in column 5.
  const int slot = grid->count() / 2;
  auto* label = new QLabel(caption, HeaderFields);
  label->setObjectName(QStringLiteral("lbl_") + column);
  // An editor made under another parent is moved to the header panel first, so the panel owns it
  // from here on.
  editor->setParent(HeaderFields);
  editor->setObjectName(QStringLiteral("edt_") + column);
  grid->addWidget(label, slot / 3, (slot % 3) * 2);
  grid->addWidget(editor, slot / 3, (slot % 3) * 2 + 1);
  AttachEditor(editor);
}

void TFBaseForm_BillBase_LossGainTest::FormShow() {
  // Stands in for the loss document under 3022 and for the gain document under any other type.
  FBillTypeNo = BillKind(FBillTypeID == qvBillType::OutLoss ? qvBillType::OutLoss : qvBillType::InGain).letterCode;
  LoadBillType();
  FFormTableName = QStringLiteral("t_LossGainForm");
  FListTableName = QStringLiteral("t_LossGainList");
  // Must come after FBillID is known, because the id is written into the statement text, and it is
  // done before the base's FormShow runs.
  SetBillSQL();
  TFBaseForm_BillBase::FormShow();
}

void TFBaseForm_BillBase_LossGainTest::SetBillSQL() {
  // The left joins keep the document readable when its storehouse or biller row is missing; IfNull
  // then gives an empty name.
  FSQLForm = QStringLiteral(
                 "select f.FID, f.FTypeID, f.FBillNo, f.FBillDate, f.FAmount, f.FNote, f.FFormDefined1, "
                 "f.FFormDefined2, f.FFormDefined3, IfNull(s.FName,'') as FStorehouseName, IfNull(u.FName,'') as "
                 "FBillerName from t_LossGainForm f left join t_comStorehouse s on s.FID = f.FStorehouseID left join "
                 "t_comUser u on u.FID = f.FBillerID where f.FID = %1")
                 .arg(FBillID);
  // Lines come in FSID order. A line without a matching product or unit row is kept, and its names
  // are null.
  FSQLList = QStringLiteral(
                 "select l.FID, l.FSID, p.FNo as FProductNo, p.FName as FProductName, un.FName as FUnitName, "
                 "l.FNumber, l.FPrice, l.FAmount, l.FNote from t_LossGainList l left join t_comProducts p on "
                 "p.FID = l.FProductID left join t_comUnit un on un.FID = l.FUnitID where l.FFormID = %1 order by "
                 "l.FSID")
                 .arg(FBillID);
}
