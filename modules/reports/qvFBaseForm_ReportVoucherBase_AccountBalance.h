/*
 * Search in the base class calls Build, which takes the editor values through Conditions and hands
 * them to the balance builder; the period range itself comes from the base dialog.
 */
#pragma once
// The account balance sheet's condition dialog: code range, depth and the six switches.
#include "qvAccountBalanceReport.h"
#include "qvFBaseForm_ReportVoucherBase.h"

class TFBaseForm_ReportVoucherBase_AccountBalance : public TFBaseForm_ReportVoucherBase {
  Q_OBJECT

public:
  explicit TFBaseForm_ReportVoucherBase_AccountBalance(QWidget* owner = nullptr);

  QLineEdit* Fno_Start;
  QLineEdit* Fno_End;
  QSpinBox* Level_start;
  QCheckBox* check_ShowItemDetail;
  QCheckBox* chk_ShowNoPostVoucher;
  QCheckBox* chk_ShowPeriodNoOccurAccount;
  QCheckBox* chk_ShowNEROBalanceAccount;
  QCheckBox* chk_ShowYearNoOccurAccount;
  QCheckBox* chk_ShowNoBusinessOccurAccount;

  TqvAccountBalanceConditions Conditions() const;

protected:
  bool Build() override;
};
