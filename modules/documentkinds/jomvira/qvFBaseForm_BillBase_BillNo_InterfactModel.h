#pragma once
// The voucher template document (bill type 3047): for one bill type (FModuleTypeID) the lines a
// generated voucher gets, each an account, a side and an amount source of that bill type's
// documents. The window is the numbered document built from the layout in the type's catalogue
// record (boxes, columns, queries), without bill number, stock, check or printing; its own steps
// are the hooks below.
#include "qvFBaseForm_BillBase_BillNo.h"

class QToolButton;

class TFBaseForm_BillBase_BillNo_InterfactModel : public TFBaseForm_BillBase_BillNo {
  Q_OBJECT

public:
  explicit TFBaseForm_BillBase_BillNo_InterfactModel(QWidget* owner = nullptr);
  TFBaseForm_BillBase_BillNo_InterfactModel(QWidget* owner, HWND parentHandle);

  // The bill type the template serves (the row's FBillTypeID).
  int FModuleTypeID = 0;

  TqvTextEdit* edt_FModelNo = nullptr;
  TqvTextEdit* edt_FModelName = nullptr;
  TqvComboBox* edt_FVoucherGroup = nullptr;
  TqvGridColumn* R_FAccountNo = nullptr;
  TqvGridColumn* R_FAccountName = nullptr;
  TqvGridColumn* R_FCR = nullptr;
  TqvGridColumn* R_FAmountFromFieldCNName = nullptr;
  TqvGridColumn* R_FFormula = nullptr;
  TqvGridColumn* R_FAccountID = nullptr;
  QToolButton* advbtn_SetIsDefault = nullptr;

  // The numbered steps, in slot order.
  void AfterLoadForm() override;
  void InitBillForm() override;
  bool CheckBeforeSave() override;
  int SaveFormData() override;
  bool SaveListRow(int formID, int row) override;

  // Number and name unique within the bill type (both messages, number first).
  bool CheckModelUnique();
  // Every line's account code names an account; false after the first row that does not.
  bool CheckAccountRow();
  // Every line's formula is well formed; false after the first row whose formula is not.
  bool CheckFormulaRows();
  // Picks a leaf account (2030 of the base-data module) into the focused row.
  void PickAccount();
  // Writes the account of that id into the row; false (no change) when there is none.
  bool SetRowAccount(int row, int accountID);

  void FormShow() override;
  void advbtn_SetIsDefaultClick();
  void R_FAccountNoPropertiesValidate(int record, QVariant& value);
  void GTVListValidate(TqvGridColumn* column, int record, QVariant& value, QString& errorText, bool& error) override;

private:
  void buildTemplateForm();
  void bindTemplateWidgets();
  void writeAccount(int row, const QVariant& id, const QString& code, const QString& name);
  // The voucher word of the loaded template; empty for a new one.
  QString FLoadedGroup;
};
