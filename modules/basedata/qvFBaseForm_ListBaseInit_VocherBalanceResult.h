#pragma once
// The trial balance of the stored account openings: balances of debit against credit accounts
// and the year's debit against credit totals, over the top-level accounts, compared exactly.
#include "qvAccountOpenings.h"
#include "qvFBaseForm.h"

class QLabel;
class TqvGridView;

class TFBaseForm_ListBaseInit_VocherBalanceResult : public TFBaseForm {
  Q_OBJECT
public:
  explicit TFBaseForm_ListBaseInit_VocherBalanceResult(QWidget* owner = nullptr);

  QDate GFVoucherStartDate;
  TqvGridView* cxGTV;
  QLabel* lblResult;

protected:
  void showEvent(QShowEvent* event) override;
  // A result to read and close: Escape closes it.
  void keyPressEvent(QKeyEvent* event) override;

private:
  void FormShow();
  bool m_shown = false;
};
