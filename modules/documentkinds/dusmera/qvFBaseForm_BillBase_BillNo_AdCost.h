#pragma once
// The cost adjustment document (3043): per line the stock of a product in a storehouse on the day
// before the bill date with its value, and the new value the user gives it by an adjustment, a
// price or an amount. Its header, queries and save come from the layout in its bill-kind record;
// checking it flags its products for the next cost recalculation.
#include "qvCosting.h"
#include "qvFBaseForm_BillBase_BillNo.h"

#include <memory>

class TFBaseForm_BillBase_BillNo_AdCost : public TFBaseForm_BillBase_BillNo {
  Q_OBJECT
public:
  explicit TFBaseForm_BillBase_BillNo_AdCost(QWidget* owner = nullptr, HWND parentHandle = NullHWND);

  TqvGridColumn* R_FStorehouseName;
  TqvGridColumn* R_FAdjustPriceBefore;
  TqvGridColumn* R_FAdjustAmountBefore;
  TqvGridColumn* R_FAdjustAmount;
  std::unique_ptr<TqvQuery> qryStorehouse;
  // How the stock queries of the lines wait for another workstation's recalculation.
  TqvCostOptions FCostOptions;
  // The last cost failure shown; cleared by a recalculation that succeeds.
  QString FShownCostFailure;

  void FormShow() override;
  void actFormShowExecute() override;
  void InitBillForm() override;
  void btn_BarCodeClick() override;
  // Enter in the note moves into the lines.
  bool edt_FNoteKeyPress(QKeyEvent* event);

  // The stock and value before the adjustment of one line; a line with an adjustment gets its
  // amount and price anew. A cost computation that fails is shown ("成本计算失败：" + reason),
  // the same reason once, and leaves the line as it was.
  void RefreshRowCost(int row);
  // Every line with a product and storehouse (the bill date changed), after one pending
  // recalculation for them all.
  void RefreshAllRows();
  void LoadStorehouseList();
  // Whether the bar-code window may open now.
  bool BarCodeAllowed() const;

  void R_FAdjustAmountPropertiesValidate(int record, QVariant& value);
  void R_FPricePropertiesValidate(int record, QVariant& value) override;
  void R_FAmountPropertiesValidate(int record, QVariant& value) override;

  void R_FProductNamePropertiesEditValueChanged(int record, const QString& text) override;
  void R_FProductNoPropertiesEditValueChanged(int record, const QString& text) override;
  void GTVListEditValueChanged(int record, TqvGridColumn* column) override;
  void GTVListValidate(TqvGridColumn* column, int record, QVariant& value, QString& errorText, bool& error) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildAdCostForm();
  // The product and storehouse of a line, found by the names typed; false when either is missing.
  bool costKeys(int row, int& store, int& product) const;
  bool runPendingCost();
  void refreshLine(int row, int store, int product);
  void showCostFailure(const QString& failure);
  TqvDecimal cell(int row, TqvGridColumn* column) const;
  void put(int row, TqvGridColumn* column, const TqvDecimal& value);
};
