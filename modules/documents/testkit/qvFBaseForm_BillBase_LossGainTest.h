#pragma once
// A test-only document window on the gain and loss tables (t_LossGainForm / t_LossGainList,
// types 3021 and 3022): the entry base form with a few header editors of every kind and a small
// line grid, so tests can drive loading, checks, states and requests as a document would.
#include "qvBaseForm_BillBase.h"

class TqvButtonEdit;
class TqvCurrencyEdit;
class TqvDateEdit;
class TqvMemo;
class TqvTextEdit;

class TFBaseForm_BillBase_LossGainTest : public TFBaseForm_BillBase {
  Q_OBJECT
public:
  // billType 3021 (gain) or 3022 (loss).
  explicit TFBaseForm_BillBase_LossGainTest(int billType, QWidget* owner = nullptr);

  TqvTextEdit* edt_FBillNo;
  TqvDateEdit* edt_FBillDate;
  TqvButtonEdit* edt_FStorehouseName;
  TqvCurrencyEdit* edt_FAmount;
  TqvMemo* edt_FNote;
  TqvTextEdit* edt_FBillerName;
  TqvGridColumn* R_FProductNo;
  TqvGridColumn* R_FProductName;
  TqvGridColumn* R_FUnitName;
  TqvGridColumn* R_FNumber;
  TqvGridColumn* R_FPrice;
  TqvGridColumn* R_FAmount;
  TqvGridColumn* R_FNote;

  // Adds a header editor with its label to the header panel (routed to the enter/exit handlers).
  void AddHeaderEditor(QWidget* editor, const QString& column, const QString& caption);

  void FormShow() override;
  void SetBillSQL() override;
};
