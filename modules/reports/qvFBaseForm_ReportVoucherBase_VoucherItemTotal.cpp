/*
 * Produces a summary ledger for each item in a code range, limited to a range of accounts. Build
 * stores the editors' values in m_built, collects the matching items into qryitem and shows the
 * first. BuildItemRows is then given one item id at a time and combines it with m_built, so the
 * items of one search share the same conditions even if the editors change meanwhile.
 */
#include "qvFBaseForm_ReportVoucherBase_VoucherItemTotal.h"

#include "qvItemLedgerEditors.h"
#include "qvLedgerEditors.h"
#include "qvReportDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

TFBaseForm_ReportVoucherBase* qvCreateItemSummaryDialog() { return new TFBaseForm_ReportVoucherBase_VoucherItemTotal(); }

TFBaseForm_ReportVoucherBase_VoucherItemTotal::TFBaseForm_ReportVoucherBase_VoucherItemTotal(QWidget* owner)
    : TFBaseForm_ReportVoucherBase_ItemSteps(owner) {
  setWindowTitle(QStringLiteral("核算项目分类汇总"));
  QGridLayout* grid = ConditionGrid();
  cb_item = qvItemKindCombo(ConditionPage());
  grid->addWidget(new QLabel(QStringLiteral("项目类别："), ConditionPage()), 1, 0);
  grid->addWidget(cb_item, 1, 1);
  // The item code editors take cb_item as an argument, so the combo must already exist here.
  FnoItem_start = qvItemCodeEdit(ConditionPage(), "FnoItem_start", cb_item);
  FnoItem_end = qvItemCodeEdit(ConditionPage(), "FnoItem_end", cb_item);
  LinkCodeRange(FnoItem_start, FnoItem_end);
  grid->addWidget(new QLabel(QStringLiteral("项目代码："), ConditionPage()), 2, 0);
  grid->addWidget(FnoItem_start, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("至："), ConditionPage()), 2, 2);
  grid->addWidget(FnoItem_end, 2, 3);
  Fno_Start = qvAccountCodeEditor(ConditionPage(), "Fno_Start");
  Fno_End = qvAccountCodeEditor(ConditionPage(), "Fno_End");
  LinkCodeRange(Fno_Start, Fno_End);
  grid->addWidget(new QLabel(QStringLiteral("科目代码："), ConditionPage()), 3, 0);
  grid->addWidget(Fno_Start, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("至："), ConditionPage()), 3, 2);
  grid->addWidget(Fno_End, 3, 3);
  cb_uncheck = new QCheckBox(QStringLiteral("包括未过账凭证"), ConditionPage());
  cb_uncheck->setObjectName(QStringLiteral("cb_uncheck"));
  cb_NoNulll = new QCheckBox(QStringLiteral("科目无发额不显示"), ConditionPage());
  cb_NoNulll->setObjectName(QStringLiteral("cb_NoNulll"));
  grid->addWidget(cb_uncheck, 4, 0, 1, 2);
  grid->addWidget(cb_NoNulll, 4, 2, 1, 2);
  // Runs last because it dereferences the combo and both check boxes.
  SetDefault();
}

// Resets the kind and the two switches; the item and account code editors are not touched here.
void TFBaseForm_ReportVoucherBase_VoucherItemTotal::SetDefault() {
  cb_item->setCurrentIndex(0);
  cb_uncheck->setChecked(false);
  cb_NoNulll->setChecked(true);
}

TqvItemLedgerConditions TFBaseForm_ReportVoucherBase_VoucherItemTotal::Conditions() const {
  TqvItemLedgerConditions c;
  // With no selection the combo's index is -1; qMax turns that into 0, so the kind is not
  // negative.
  c.kind = qMax(0, cb_item->currentIndex());
  c.itemFrom = FnoItem_start->text();
  c.itemTo = FnoItem_end->text();
  c.accountFrom = Fno_Start->text();
  c.accountTo = Fno_End->text();
  c.unposted = cb_uncheck->isChecked();
  c.noNull = cb_NoNulll->isChecked();
  c.startPeriod = StartPeriod();
  c.endPeriod = EndPeriod();
  c.accDate = GVoucherAccDate;
  return c;
}

bool TFBaseForm_ReportVoucherBase_VoucherItemTotal::Build() {
  // Has to be stored before the items are collected, since the list and the later rows of each
  // item are both made from it.
  m_built = Conditions();
  TqvReportRunner runner;
  TqvItemSummaryLedger(runner).CollectItems(m_built, &qryitem);
  ShowFirstItem();
  return true;
}

TqvSqlFragment TFBaseForm_ReportVoucherBase_VoucherItemTotal::BuildItemRows(int itemId) {
  // The runner lives only for this call; the returned fragment is what goes back to the caller.
  TqvReportRunner runner;
  return TqvItemSummaryLedger(runner).Build(m_built, itemId);
}

QString TFBaseForm_ReportVoucherBase_VoucherItemTotal::ConditionCaption() const {
  // Uses the stored periods, so the caption keeps matching the rows after the period editors are
  // changed.
  return QStringLiteral("期间:") + qvReportConditionText(m_built.startPeriod, m_built.endPeriod);
}

QString TFBaseForm_ReportVoucherBase_VoucherItemTotal::DrillPrefix(const QString& itemNo) const {
  // Built from the last search's conditions, so a drill-down from a shown row follows what that
  // row was made with and not later edits.
  return TqvItemSummaryLedger::DrillPrefix(m_built, itemNo);
}
