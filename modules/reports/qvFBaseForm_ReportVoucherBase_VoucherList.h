#pragma once
// The detail ledger's condition dialog: account levels and codes, the switches, the item kind
// with its codes and level; the list of ledger rows the window steps through; the drill-down
// reader of the general ledger's rows.
#include "qvDetailLedgerReport.h"
#include "qvFBaseForm_ReportVoucherBase.h"
#include "qvQuery.h"

class QComboBox;

class TFBaseForm_ReportVoucherBase_VoucherList : public TFBaseForm_ReportVoucherBase {
  Q_OBJECT

public:
  explicit TFBaseForm_ReportVoucherBase_VoucherList(QWidget* owner = nullptr);

  QSpinBox* Level_start;
  QSpinBox* Level_end;
  QLineEdit* Fno_Start;
  QLineEdit* Fno_End;
  QCheckBox* cb_uncheck;
  QCheckBox* cb_NoNulll;
  QCheckBox* cb_FDetail;
  QCheckBox* cb_mulAct;
  QCheckBox* checkItem;
  QCheckBox* cb_Allitem;
  QComboBox* cb_item;
  QLineEdit* FnoItem_start;
  QLineEdit* FnoItem_end;
  QSpinBox* LevelItem;

  // The ledger rows (tmp_dl_Acount) in the order they are stepped through.
  TqvQuery qryact;

  void GetFilterSQL(const QStringList& items) override;
  void SetDefault() override;
  TqvQuery* NavigationQuery() override { return &qryact; }
  void SetBalace(bool allPrint) override;
  void GetMorePrint() override;

  TqvDetailLedgerConditions Conditions() const;
  bool Filtered() const { return GFilter; }

protected:
  bool Build() override;

private:
  void getCbAccItem();
  void itemKindChanged();
  int itemKind() const;

  bool GFilter = false;
  bool GMorePrint = false;
  bool m_confirming = false;
  TqvLedgerRowKey m_drilled;
  TqvSqlFragment m_allRows;  // the select of the all-rows result, once built
};
