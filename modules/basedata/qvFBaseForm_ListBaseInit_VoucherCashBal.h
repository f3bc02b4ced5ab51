#pragma once
// The cash-flow openings window (2036): the categories and items as the rows of a cash-flow
// statement down to the chosen level, amounts typed on items, subtotals and totals following at
// once, the check of the main table against the supplementary one, and one set of amounts stored
// in T_VoucherInitCashBal in one transaction.
#include "qvCashFlowOpenings.h"
#include "qvFBaseForm_ListBaseInit.h"

class QSpinBox;
class TqvGridView;

class TFBaseForm_ListBaseInit_VoucherCashBal : public TFBaseForm_ListBaseInit {
  Q_OBJECT
public:
  explicit TFBaseForm_ListBaseInit_VoucherCashBal(QWidget* owner = nullptr);
  TFBaseForm_ListBaseInit_VoucherCashBal(QWidget* owner, HWND parentHandle);

  QSpinBox* sp_Level;  // "项目汇总级次：" 3 to 10
  TqvGridView* cxGTV;
  QVector<TqvCashRow> Rows;  // the grid's rows, record for record

  void LoadData() override;
  // An amount typed on an item row: the totals follow and the save button marks the change.
  void SetAmount(int record, const TqvDecimal& value);
  bool SaveRecord() override;

  void actsaveExecute();
  void actchekExecute();
  void actRefreshExecute();

private:
  void build();
  bool askToSave();
  void showRows();
};
