#pragma once
// The general ledger's condition dialog: account levels and codes and the four switches; the
// hidden item level travels with a drill-down into the detail ledger.
#include "qvFBaseForm_ReportVoucherBase.h"
#include "qvGeneralLedgerReport.h"

class TFBaseForm_ReportVoucherBase_VoucherTotal : public TFBaseForm_ReportVoucherBase {
  Q_OBJECT

public:
  explicit TFBaseForm_ReportVoucherBase_VoucherTotal(QWidget* owner = nullptr);

  QSpinBox* Level_start;
  QSpinBox* Level_end;
  QLineEdit* Fno_Start;
  QLineEdit* Fno_End;
  QCheckBox* cb_NoNull;
  QCheckBox* cb_uncheck;
  QCheckBox* checkItem;
  QCheckBox* cb_allItem;
  QSpinBox* Item_Level;

  void SetDefault() override;
  QString DrillSuffixFor(const QVariantMap& row) const override;
  TqvGeneralLedgerConditions Conditions() const;

protected:
  bool Build() override;
};
