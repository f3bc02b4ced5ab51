#pragma once
// The bar-code entry window: a quantity and a code; each code entered adds its product in the
// code's unit to the document and clears for the next scan. It sits at the document window's
// lower left edge.
#include "qvFBaseForm.h"
#include "qvDecimal.h"

#include <QRect>

class QLineEdit;
class QToolButton;
class TqvCurrencyEdit;
class TFBaseForm_BillBase_BillNo;

class TFBarCode : public TFBaseForm {
  Q_OBJECT
public:
  explicit TFBarCode(QWidget* owner = nullptr);

  QRect FBaseForm_Rect;  // the document window on the screen
  int FBaseForm_Height = 0;

  TqvCurrencyEdit* edt_Number;
  QLineEdit* edt_BarCode;
  QToolButton* btnCancel;

  // Looks the typed code up among the products' unit codes and adds it, or says it is unknown.
  void LookUpBarCode();
  virtual void AddBarCodeProduct(int productId, int unitId, const TqvDecimal& number) {}

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Adds the scanned products to a cost adjustment document.
class TFBarCode_AdCost : public TFBarCode {
  Q_OBJECT
public:
  TFBarCode_AdCost(TFBaseForm_BillBase_BillNo* document, QWidget* owner = nullptr);
  void AddBarCodeProduct(int productId, int unitId, const TqvDecimal& number) override;

private:
  TFBaseForm_BillBase_BillNo* m_document;
};
