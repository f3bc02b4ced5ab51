#pragma once
// The posting window (凭证过帐, bill type 3044): the number-gap check and the posting run of the
// open month. The run is one set-based transaction (TqvSetPosting): what the progress window took
// into it is committed when it finishes and rolled back whole when it is stopped (中止).
#include "qvBillType.h"
#include "qvFBaseForm.h"
#include "qvWindows.h"

#include <QLabel>
#include <QPushButton>
#include <functional>

class TFBaseForm_VoucherPost_Progress;

class TFBaseForm_VoucherPost : public TFBaseForm {
  Q_OBJECT
  Q_PROPERTY(bool FSave MEMBER FSave)
public:
  TFBaseForm_VoucherPost(QWidget* owner, HWND parentHandle);
  HWND FMainHandle = NullHWND;
  int FBillTypeID = qvBillType::VoucherPost;
  bool FSave = false;

  QPushButton* btn_SetPeriod;  // 断号检查
  QLabel* lbl_VoucherPeriod;
  QPushButton* RzButton1;      // 凭证过帐

  // Prepares the run's progress window before it shows (tests set its time slice and tick hook).
  std::function<void(TFBaseForm_VoucherPost_Progress*)> FSetupProgress;

  void btn_SetPeriodClick();
  void RzButton1Click();

protected:
  void showEvent(QShowEvent* event) override;
};

// "当前财务期间：2026年度第1期", after LoadPostPeriod.
QString VoucherPeriodCaption();
