#pragma once
// The closing window (期末结帐, bill type 3045): the number-gap check, and closing or reopening
// the open month. Every attempt tells the shell's main window (1059) that the period may have
// changed.
#include "qvBillType.h"
#include "qvFBaseForm.h"
#include "qvWindows.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

class TFBaseForm_VoucherCloseAcc : public TFBaseForm {
  Q_OBJECT
  Q_PROPERTY(bool FSave MEMBER FSave)
public:
  TFBaseForm_VoucherCloseAcc(QWidget* owner, HWND parentHandle);
  HWND FMainHandle = NullHWND;
  int FBillTypeID = qvBillType::VoucherCloseAcc;
  bool FSave = false;

  QPushButton* btn_CheckNo;  // 断号检查
  QLabel* lbl_VoucherPeriod;
  QRadioButton* chk_Acc;     // 结帐
  QRadioButton* chk_UnAcc;   // 反结帐
  QPushButton* btn_CloseAcc;

  void chk_AccClick();
  void chk_UnAccClick();
  void btn_CloseAccClick();

protected:
  void showEvent(QShowEvent* event) override;
};
