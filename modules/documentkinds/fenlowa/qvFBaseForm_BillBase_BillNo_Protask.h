#pragma once
// The production task: the described numbered document of its kind with the task's hooks: the
// production quantity scaling the materials, the four material-line rules, the copy of the newest
// earlier bill of materials of the product and the fill from a sales-order line.
#include "qvFBaseForm_BillBase_BillNo.h"

#include <functional>

class TFBaseForm_BillBase_BillNo_Protask : public TFBaseForm_BillBase_BillNo {
  Q_OBJECT

public:
  explicit TFBaseForm_BillBase_BillNo_Protask(QWidget* owner = nullptr);
  TFBaseForm_BillBase_BillNo_Protask(QWidget* owner, HWND parentHandle);

  void InitBillForm() override;
  void GTVListValidate(TqvGridColumn* column, int record, QVariant& value, QString& errorText, bool& error) override;
  void R_FNumberPropertiesValidate(int record, QVariant& value) override;
  void R_FPricePropertiesValidate(int record, QVariant& value) override;
  void R_FAmountPropertiesValidate(int record, QVariant& value) override;
  void R_FSingleNumberPropertiesValidate(int record, QVariant& value);
  // A material entered by name or code: the base fills the line, then the consumption per unit
  // of that line opens for editing.
  void R_FProductNamePropertiesEditValueChanged(int record, const QString& text) override;
  void R_FProductNoPropertiesEditValueChanged(int record, const QString& text) override;

  TqvDecimal ProductionQuantity() const { return HeaderNumber(QStringLiteral("Fnumber")); }
  // The header's quantity or price typed: the processing amount, and for a quantity every
  // material line with a consumption per unit, in one grid update.
  void ProductionQuantityChanged();
  void ProcessingPriceChanged();
  // Replaces the lines by those of the newest task of the header product (by bill number),
  // scaled to the production quantity; false, and the lines kept, when there is none.
  bool CopyBillOfMaterials();
  // The header product settled by the user (chosen from the list, picked, Enter, the box left):
  // a product other than the one the lines were last filled for copies its bill of materials.
  void ProductSettled();
  int PickHeaderBox(const TqvHeaderBox& box) override;
  // Fills the header from a sales-order line (customer, unfinished quantity, product, batch,
  // unit, source), then copies the bill of materials; false when the line is not found.
  bool FillFromSalesOrderLine(int orderLineID);
  // The unit box entered: a known product offers only its own units, to be chosen from the list;
  // an unknown one every unit and free text.
  void UnitBoxEntered();
  // A settled product known to the books shows its first unit (the base unit) in the unit box.
  void ShowProductUnit();
  void TakeSources(const QString& keys) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The product whose bill of materials the lines were last given (or that was loaded).
  QString FMaterialsOf;
  void connectHeader();
  void editConsumptionPerUnit(int record);
  void runTaskRule(int record, QVariant& value, const std::function<TqvCellWrites()>& rule);
};
