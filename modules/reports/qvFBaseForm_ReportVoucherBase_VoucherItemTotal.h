#pragma once
// The condition dialog of the accounting-item summary ledger: the item kind and code range, the
// account code range and the unposted switch. It lists the items, builds the current item's rows
// for the window, which steps through the items, and all items' rows for continuous output.
#include "qvFBaseForm_ReportVoucherBase_ItemSteps.h"
#include "qvItemSummaryLedger.h"

class QComboBox;

class TFBaseForm_ReportVoucherBase_VoucherItemTotal : public TFBaseForm_ReportVoucherBase_ItemSteps {
  Q_OBJECT

public:
  explicit TFBaseForm_ReportVoucherBase_VoucherItemTotal(QWidget* owner = nullptr);

  QComboBox* cb_item;
  QLineEdit* FnoItem_start;
  QLineEdit* FnoItem_end;
  QLineEdit* Fno_Start;
  QLineEdit* Fno_End;
  QCheckBox* cb_uncheck;
  QCheckBox* cb_NoNulll;

  TqvItemLedgerConditions Conditions() const;
  void SetDefault() override;

protected:
  bool Build() override;
  TqvSqlFragment BuildItemRows(int itemId) override;
  QString ConditionCaption() const override;
  QString DrillPrefix(const QString& itemNo) const override;

private:
  TqvItemLedgerConditions m_built;  // the conditions of the last search
};
