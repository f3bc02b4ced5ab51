#pragma once
// The profit-and-loss transfer (结帐损益, bill type 3046): the window with the open month and its
// button, and the two-page wizard that shows where each profit-and-loss account goes and then
// writes the transfer voucher.
#include "qvBillType.h"
#include "qvFBaseForm.h"
#include "qvWindows.h"
#include "controls/qvEditors.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

class TFBaseForm_VoucherGainLoss_Progress : public TFBaseForm {
  Q_OBJECT
public:
  explicit TFBaseForm_VoucherGainLoss_Progress(QWidget* owner = nullptr);
  // Grid columns, in order.
  enum Column { R_FSID, R_FGassLossNo, R_FGassLossName, R_FProfitNo, R_FProfitName, R_FGassLossID, R_FProfitID,
                R_FIsProfitAssign, R_FID, ColumnCount };
  int FStepID = 1;
  int FProfitID = 0;
  QString FProFitNo, FProfitName;
  int FProfitAssignID = 0;
  int FUseProfitAssignID = 0;

  QPushButton* btnCancel;  // 退出
  QPushButton* RzBitBtn1;  // 下一步 / 完成
  QPushButton* RzBitBtn2;  // 上一步
  QStackedWidget* pages;
  QWidget* pnl_One;
  QWidget* pnl_Two;
  QTableWidget* GTVList;
  QComboBox* cbb_ProfitAssignAccount;
  TqvDateEdit* edt_VoucherDate;
  TqvTextEdit* edt_FNote;

  void LoadTransferData();
  void RzBitBtn1Click();
  void RzBitBtn2Click();
  // A code typed or chosen on the flagged row.
  void cbb_ProfitAssignAccountPropertiesEditValueChanged();

protected:
  void showEvent(QShowEvent* event) override;

private:
  int flaggedRow() const;
  void setTarget(int row, int id, const QString& no, const QString& name);
};

class TFBaseForm_VoucherGainLoss : public TFBaseForm {
  Q_OBJECT
  Q_PROPERTY(bool FSave MEMBER FSave)
public:
  TFBaseForm_VoucherGainLoss(QWidget* owner, HWND parentHandle);
  HWND FMainHandle = NullHWND;
  int FBillTypeID = qvBillType::VoucherGainLoss;
  bool FSave = false;
  QLabel* lbl_VoucherPeriod;
  QPushButton* btn_SetPeriod;  // 结帐损益

  void btn_SetPeriodClick();

protected:
  void showEvent(QShowEvent* event) override;
};
