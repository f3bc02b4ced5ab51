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

  // The conditions in the editors.
  TqvDetailLedgerConditions Conditions() const;

protected:
  bool Build() override;

private:
  void getCbAccItem();
  void itemKindChanged();
  int itemKind() const;
  // Builds the ledger of a row (0: of all rows) of a row list with the conditions.
  TqvReportResult buildLedger(const TqvDetailLedgerConditions& c, const QString& rowsTable, int rowId);

  // What the window shows and steps through: the row list's table, the conditions it was built
  // with and whether it came from a drill-down (that row only).
  QString m_rowsTable = kqvDetailRows;
  TqvDetailLedgerConditions m_built;
  bool GFilter = false;
  TqvLedgerRowKey m_drilled;
  // How the next build makes its list: a confirm asks for the conditions, a drill-down for its
  // row; a refresh keeps the list's kind. Set back after every build, shown or failed.
  bool m_nextFilter = false;
  TqvLedgerRowKey m_nextDrilled;
  bool GMorePrint = false;
  TqvSqlFragment m_allRows;  // the select of the all-rows result, once built
};
