#pragma once
// The condition dialog of the accounting-item detail ledger: periods or dates, the one account,
// the item kind and code range and the unposted switch; opened directly or by a drill-down from
// the item summary ledger. It stays open when the account is missing.
#include "qvFBaseForm_ReportVoucherBase_ItemSteps.h"
#include "qvItemDetailLedger.h"

class QComboBox;
class QDateEdit;
class QRadioButton;

class TFBaseForm_ReportVoucherBase_VoucherItemList : public TFBaseForm_ReportVoucherBase_ItemSteps {
  Q_OBJECT

public:
  explicit TFBaseForm_ReportVoucherBase_VoucherItemList(QWidget* owner = nullptr);

  QRadioButton* cb_Month;
  QRadioButton* cb_date;
  QWidget* pnl_date;
  QDateEdit* edt_dateStart;
  QDateEdit* edt_dateEnd;
  QLineEdit* Fno_Start;
  QComboBox* cb_item;
  QLineEdit* FnoItem_start;
  QLineEdit* FnoItem_end;
  QCheckBox* cb_NoNulll;
  QCheckBox* cb_uncheck;

  TqvItemDetailConditions Conditions() const;
  void SetDefault() override;
  void GetFilterSQL(const QStringList& items) override;

protected:
  bool Build() override;
  bool ReadsDatesOnSearch() const override { return false; }
  bool StaysOpenOnFailure() const override { return true; }
  TqvSqlFragment BuildItemRows(int itemId) override;
  QString ConditionCaption() const override;

private:
  TqvItemDetailConditions m_built;
  TqvItemDetailAccount m_account;
};
