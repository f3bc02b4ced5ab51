/*
 * Shows an item ledger either for the list's current item or for all items at once, keeping the
 * select of the all-items build for reuse until ShowFirstItem starts a new search.
 */
#include "qvFBaseForm_ReportVoucherBase_ItemSteps.h"

#include "qvDMBase.h"
#include "qvFBaseForm_ReportVoucherList.h"
#include "qvReportSupport.h"

TFBaseForm_ReportVoucherBase_ItemSteps::TFBaseForm_ReportVoucherBase_ItemSteps(QWidget* owner)
    : TFBaseForm_ReportVoucherBase(owner), qryitem(qvDMBase ? qvDMBase->UniConnection1 : nullptr) {}

void TFBaseForm_ReportVoucherBase_ItemSteps::ShowFirstItem() {
  // Reset before anything else, or continuous output would reuse the select built for the previous
  // item list.
  GMorePrint = false;
  SetBalace(false);
  if (Window) Window->SetNavigater();
}

void TFBaseForm_ReportVoucherBase_ItemSteps::SetBalace(bool allPrint) {
  TqvSqlFragment select;
  // A repeated request for all items loads the kept select without building again.
  if (allPrint && GMorePrint) {
    select = m_allSelect;
  } else {
    // No item: the empty result (every item of an empty list).
    const int item = (allPrint || qryitem.IsEmpty()) ? 0 : qryitem.FieldByName(QStringLiteral("FItemID")).AsInteger();
    select = BuildItemRows(item);
  }
  if (!Window) return;
  const QString itemNo = qryitem.IsEmpty() ? QString() : qryitem.FieldByName(QStringLiteral("FNo")).AsString();
  Window->GReportStr = DrillPrefix(itemNo);
  SetReportCondition(Window->GridppReportMain, ConditionCaption());
  if (allPrint) {
    Window->LoadDatalist(select.text, select.binds);
    m_allSelect = select;
    GMorePrint = true;
  } else {
    Window->LoadData(select.text, select.binds);
  }
}

void TFBaseForm_ReportVoucherBase_ItemSteps::GetMorePrint() {
  // With an empty list and nothing built yet there is nothing to output, so no build starts.
  if (GMorePrint || !qryitem.IsEmpty()) SetBalace(true);
}
