#pragma once
// The modal window that lists what a voucher generation run did: how many documents got a
// voucher, how many were refused and why.
#include "qvFBaseForm.h"

class QPlainTextEdit;

class TFBaseForm_CreateVoucher_Result : public TFBaseForm {
  Q_OBJECT
public:
  explicit TFBaseForm_CreateVoucher_Result(QWidget* owner = nullptr);
  QPlainTextEdit* RzMemo1;
  void SetResultText(const QString& text);
};
