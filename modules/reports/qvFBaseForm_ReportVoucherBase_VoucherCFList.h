#pragma once
// The cash-flow detail list's condition dialog: periods or dates, the cash-account and
// assignment choices, and the account, item and cash-flow item code ranges.
#include "qvCashFlowDetail.h"
#include "qvFBaseForm_ReportVoucherBase.h"
#include "qvItemLedgerEditors.h"

class QComboBox;
class QRadioButton;

class TFBaseForm_ReportVoucherBase_VoucherCFList : public TFBaseForm_ReportVoucherBase {
  Q_OBJECT

public:
  explicit TFBaseForm_ReportVoucherBase_VoucherCFList(QWidget* owner = nullptr);

  TqvDateRange dates;
  QRadioButton* xj_bh;
  QRadioButton* xj_bbh;
  QRadioButton* xj_bx;
  QLineEdit* Fno_Start;
  QLineEdit* Fno_End;
  QComboBox* cb_item;
  QLineEdit* item_start;
  QLineEdit* item_end;
  QRadioButton* ll_yzd;
  QRadioButton* ll_wzd;
  QRadioButton* ll_bx;
  QLineEdit* FCashItemID_start;
  QLineEdit* FCashItemID_end;
  QLineEdit* FSubCashItemID_start;
  QLineEdit* FSubCashItemID_end;
  QCheckBox* cb_uncheck;

  void SetDefault() override;
  TqvCashFlowDetailConditions Conditions() const;

protected:
  bool Build() override;
};
