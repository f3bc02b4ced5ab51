/*
 * Takes a quantity and a bar code in a small modal strip and hands the product and unit found in
 * t_comProductUnit to the virtual AddBarCodeProduct, which the base leaves empty and
 * TFBarCode_AdCost forwards to its document. FBaseForm_Rect and FBaseForm_Height must be set
 * before the window is shown, because showEvent places it from them. The event filter turns Enter
 * in the code box into LookUpBarCode, which clears the box for the next scan.
 */
#include "qvFBarCode.h"

#include "controls/qvEditors.h"
#include "qvDBHelpers.h"
#include "qvFBaseForm_BillBase_BillNo.h"
#include "qvMessageDlg.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TFBarCode::TFBarCode(QWidget* owner) : TFBaseForm(owner) {
  // A borderless strip over the document's lower left corner: no frame, and no caption of its own
  // for the window list either.
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setWindowTitle(QString());
  resize(246, 117);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("数量："), this), 0, 0);
  edt_Number = new TqvCurrencyEdit(this);
  edt_Number->setObjectName(QStringLiteral("edt_Number"));
  grid->addWidget(edt_Number, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("条码："), this), 1, 0);
  edt_BarCode = new QLineEdit(this);
  edt_BarCode->setObjectName(QStringLiteral("edt_BarCode"));
  grid->addWidget(edt_BarCode, 1, 1);
  btnCancel = new QToolButton(this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setText(QStringLiteral("退出"));
  btnCancel->setToolTip(QStringLiteral("快捷键(Esc)"));
  grid->addWidget(btnCancel, 2, 1);
  connect(btnCancel, &QToolButton::clicked, this, &QDialog::reject);
  edt_BarCode->installEventFilter(this);
  edt_Number->installEventFilter(this);
  // The scanner ends a code with Enter: the code is looked up, not the focus moved on.
  edt_BarCode->setProperty("qvWantsEnter", true);
}

void TFBarCode::showEvent(QShowEvent* event) {
  // Bottom edges are aligned: with the document's top at 100, its height 700 and this strip 117
  // high, the strip starts at y = 683.
  move(FBaseForm_Rect.left(), FBaseForm_Rect.top() + FBaseForm_Height - height());
  // The quantity goes back to 1 when the window is shown, not after a scan: a 5 typed here also
  // applies to the codes that follow.
  edt_Number->SetValue(TqvDecimal(1));
  edt_BarCode->clear();
  edt_BarCode->setFocus();
  TFBaseForm::showEvent(event);
}

bool TFBarCode::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == edt_BarCode && key == Qt::Key_Up) {
      edt_Number->setFocus();
      return true;
    }
    if (watched == edt_Number && key == Qt::Key_Down) {
      edt_BarCode->setFocus();
      return true;
    }
    if (watched == edt_BarCode && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
      LookUpBarCode();
      return true;
    }
  }
  return TFBaseForm::eventFilter(watched, event);
}

void TFBarCode::LookUpBarCode() {
  const QString code = edt_BarCode->text().trimmed();
  if (code.isEmpty()) return;
  TqvQuery* q = ToolQuery();
  // The statement has no order, so if a code stands on several rows, whichever comes first is
  // used.
  if (OpenQuery(q, QStringLiteral("select FProductID,FUnitID from t_comProductUnit where FBarCode=:code"),
                {{QStringLiteral("code"), code}}) <= 0) {
    MessageDlg(QStringLiteral("输入条码错误，不能找到相应的商品条码"), mtInformation, mbOK);
  } else {
    AddBarCodeProduct(q->FieldByName(QStringLiteral("FProductID")).AsInteger(), q->FieldByName(QStringLiteral("FUnitID")).AsInteger(),
                      edt_Number->Value());
  }
  edt_BarCode->clear();
  edt_BarCode->setFocus();
}

TFBarCode_AdCost::TFBarCode_AdCost(TFBaseForm_BillBase_BillNo* document, QWidget* owner) : TFBarCode(owner), m_document(document) {}

// Without a document the scan is dropped silently.
void TFBarCode_AdCost::AddBarCodeProduct(int productId, int unitId, const TqvDecimal& number) {
  if (m_document) m_document->BarCodeAddProducts(productId, unitId, number);
}
