#pragma once
// The base of the item ledgers' dialogs: the item list the report window steps through, the rows
// of the current item for the window, and every item's rows built once per search for continuous
// output. A report says how it builds an item's rows, its caption and its drill-down prefix.
#include "qvFBaseForm_ReportVoucherBase.h"
#include "qvQuery.h"
#include "qvSqlFragment.h"

class TFBaseForm_ReportVoucherBase_ItemSteps : public TFBaseForm_ReportVoucherBase {
  Q_OBJECT

public:
  explicit TFBaseForm_ReportVoucherBase_ItemSteps(QWidget* owner = nullptr);

  TqvQuery qryitem;
  bool GMorePrint = false;  // every item's rows are built for this search

  TqvQuery* NavigationQuery() override { return &qryitem; }
  void SetBalace(bool allPrint) override;
  void GetMorePrint() override;

protected:
  // Builds the rows of the item (0: of every listed item) and answers the final select.
  virtual TqvSqlFragment BuildItemRows(int itemId) = 0;
  virtual QString ConditionCaption() const = 0;
  virtual QString DrillPrefix(const QString& itemNo) const { Q_UNUSED(itemNo); return {}; }
  // After a new item list: the current item's rows and the window's navigation.
  void ShowFirstItem();

private:
  TqvSqlFragment m_allSelect;
};
