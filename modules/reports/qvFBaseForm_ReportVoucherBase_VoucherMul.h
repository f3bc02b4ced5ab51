#pragma once
// The multi-column ledger's condition dialog: the definition (by name, or picked and refreshed
// through "设计"), the unposted switch and, for item columns, the item code range. It builds the
// rows and sets the report's amount columns under "借方" and "贷方".
#include "qvFBaseForm_ReportVoucherBase.h"
#include "qvMultiColumnLedger.h"

#include <memory>

class QComboBox;
class TqvQuery;
class TqvReportTemplate;

class TFBaseForm_ReportVoucherBase_VoucherMul : public TFBaseForm_ReportVoucherBase {
  Q_OBJECT

public:
  explicit TFBaseForm_ReportVoucherBase_VoucherMul(QWidget* owner = nullptr);
  ~TFBaseForm_ReportVoucherBase_VoucherMul() override;

  QComboBox* edt_Mul;
  QPushButton* btn_defined;
  QCheckBox* cb_uncheck;
  QLineEdit* cb_item;
  QLineEdit* FnoItem_start;
  QLineEdit* FnoItem_end;

  // Fills the names of the definitions again, keeping the text.
  void RefreshDefinitions();
  void SetDefault() override;
  TqvMultiColumnConditions Conditions() const;
  // Replaces the amount columns of an earlier build with the definition's.
  static void SetColumns(TqvReportTemplate& layout, const TqvMultiDefinition& d);

protected:
  bool Build() override;
  bool ReadsDatesOnSearch() const override { return false; }
  bool StaysOpenOnFailure() const override { return true; }

private:
  void showKind();
  std::unique_ptr<TqvQuery> qryMul;  // the definitions the list shows and typing narrows
};
