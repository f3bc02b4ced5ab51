#pragma once
// The batch picker of a document line: the batches of one product that hold stock (negative stock
// included), in one storehouse or all, oldest production date first; the picked batch row's id
// goes back to the line.
#include "controls/qvGridView.h"
#include "qvFBaseForm.h"
#include "qvQuery.h"

#include <QLabel>
#include <QPushButton>
#include <memory>

class TFBaseForm_ProductBatchNo : public TFBaseForm {
  Q_OBJECT
  friend bool SelectProductBatchNo(int productId, int storehouseId, int& batchId);

public:
  explicit TFBaseForm_ProductBatchNo(QWidget* owner = nullptr);
  ~TFBaseForm_ProductBatchNo() override;

  QLabel *lbl_FNo, *lbl_FName;
  TqvGridView* GTVList;
  QPushButton *btn_OK, *RzButton7;
  std::unique_ptr<TqvQuery> qryList;

  void btn_OKClick();
  void RzButton7Click();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void InitBatchForm();
  void LoadBatches();

  int FProductID = 0;
  int FStorehouseID = 0;  // 0: every storehouse
  bool bRet = false;
  int FID = 0;
  bool m_shown = false;
};

// Shows the picker modally for the product and storehouse (0 all); true with the batch row's
// id when the user picked one, else false and 0.
bool SelectProductBatchNo(int productId, int storehouseId, int& batchId);
