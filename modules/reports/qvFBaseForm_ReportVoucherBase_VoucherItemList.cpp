/*
 * Produces a detail ledger for one account, stepped through item by item. Build checks the
 * account, keeps the conditions in m_built and has CollectItems fill the item query and m_account
 * before ShowFirstItem runs. BuildItemRows and ConditionCaption read those stored values and not
 * the editors, so an edit made after a search does not change the ledger being stepped through. A
 * drill-down fills the same editors through GetFilterSQL, and its search then takes the same path.
 */
#include "qvFBaseForm_ReportVoucherBase_VoucherItemList.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvItemLedgerEditors.h"
#include "qvLedgerEditors.h"
#include "qvMessageDlg.h"
#include "qvReportDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

TFBaseForm_ReportVoucherBase* qvCreateItemDetailDialog() { return new TFBaseForm_ReportVoucherBase_VoucherItemList(); }

TFBaseForm_ReportVoucherBase_VoucherItemList::TFBaseForm_ReportVoucherBase_VoucherItemList(QWidget* owner)
    : TFBaseForm_ReportVoucherBase_ItemSteps(owner) {
  setWindowTitle(QStringLiteral("核算项目明细表"));
  QWidget* page = ConditionPage();
  QGridLayout* grid = ConditionGrid();
  const TqvDateRange range = qvDateRangeEditors(this, page, grid, 1);
  // SetDefault and Conditions put these five widgets back into a range by position, in this order.
  // Swapping the two buttons or the two date editors would still compile, because their types
  // match.
  cb_Month = range.byPeriod;
  cb_date = range.byDate;
  pnl_date = range.panel;
  edt_dateStart = range.start;
  edt_dateEnd = range.end;

  Fno_Start = qvAccountCodeEditor(page, "Fno_Start");
  grid->addWidget(new QLabel(QStringLiteral("科目代码："), page), 3, 0);
  grid->addWidget(Fno_Start, 3, 1);
  cb_item = qvItemKindCombo(page);
  grid->addWidget(new QLabel(QStringLiteral("项目类别："), page), 4, 0);
  grid->addWidget(cb_item, 4, 1);
  // Both code editors are given cb_item, so the combo has to be created before them.
  FnoItem_start = qvItemCodeEdit(page, "FnoItem_start", cb_item);
  FnoItem_end = qvItemCodeEdit(page, "FnoItem_end", cb_item);
  LinkCodeRange(FnoItem_start, FnoItem_end);
  grid->addWidget(new QLabel(QStringLiteral("项目代码："), page), 5, 0);
  grid->addWidget(FnoItem_start, 5, 1);
  grid->addWidget(new QLabel(QStringLiteral("至："), page), 5, 2);
  grid->addWidget(FnoItem_end, 5, 3);
  cb_NoNulll = qvCheck(page, "cb_NoNulll", QStringLiteral("科目无发额不显示"), true);
  cb_uncheck = qvCheck(page, "cb_uncheck", QStringLiteral("包括未过账凭证"), false);
  grid->addWidget(cb_NoNulll, 6, 0, 1, 2);
  grid->addWidget(cb_uncheck, 6, 2, 1, 2);
  SetDefault();
}

void TFBaseForm_ReportVoucherBase_VoucherItemList::SetDefault() {
  qvResetDateRange({cb_Month, cb_date, pnl_date, edt_dateStart, edt_dateEnd}, this);
  cb_item->setCurrentIndex(0);
  cb_NoNulll->setChecked(true);
  cb_uncheck->setChecked(false);
}

void TFBaseForm_ReportVoucherBase_VoucherItemList::GetFilterSQL(const QStringList& items) {
  QMap<QString, QString> v;
  for (const QString& item : items) {
    const int eq = item.indexOf(QLatin1Char('='));
    // Only the first equals sign splits, so a value may contain more of them. Entries without a
    // name are dropped, and a repeated name keeps its last value. Names are matched with their
    // case, so "fyear" would not be found as "FYear".
    if (eq > 0) v.insert(item.left(eq).trimmed(), item.mid(eq + 1));
  }
  auto isTrue = [](const QString& s) { return s.trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0; };
  cb_Month->setChecked(true);
  bool ok = false;
  const int year = v.value(QStringLiteral("FYear")).toInt(&ok);
  // The month is parsed only after a valid year, so ok covers both. A missing year or a month of
  // 13 leaves the period and date editors as they were, though period mode is already switched on.
  const int month = ok ? v.value(QStringLiteral("Fperiod")).toInt(&ok) : 0;
  if (ok && month >= 1 && month <= 12) {
    year_start->setValue(year);
    year_end->setValue(year);
    month_start->setValue(month);
    month_end->setValue(month);
    edt_dateStart->setDate(QDate(year, month, 1));
    edt_dateEnd->setDate(qvPeriodLastDay(qvPeriod(year, month)));
  }
  // The same code at both ends narrows the range to one item; a missing FNo empties both editors.
  FnoItem_start->setText(v.value(QStringLiteral("FNo")));
  FnoItem_end->setText(v.value(QStringLiteral("FNo")));
  const int kind = v.value(QStringLiteral("cb_item")).toInt(&ok);
  cb_item->setCurrentIndex(ok && kind >= 0 && kind < cb_item->count() ? kind : 0);
  cb_uncheck->setChecked(isTrue(v.value(QStringLiteral("cb_uncheck"))));
  cb_NoNulll->setChecked(isTrue(v.value(QStringLiteral("cb_NoNulll"))));
  const int accountId = v.value(QStringLiteral("FAccountID")).toInt(&ok);
  TqvQuery q(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  // The query runs only for a numeric account id, and its field is read only when a row came back.
  // Otherwise the account is emptied, and Build then refuses to search.
  Fno_Start->setText(ok && OpenQuery(&q, QStringLiteral("select FNo from t_voucheraccount where FID=:id"), {{QStringLiteral("id"), accountId}}) > 0
                         ? q.FieldByName(QStringLiteral("FNo")).AsString()
                         : QString());
}

TqvItemDetailConditions TFBaseForm_ReportVoucherBase_VoucherItemList::Conditions() const {
  TqvItemDetailConditions c;
  // A combo without a selection reports -1, which is raised to 0, the first kind.
  c.kind = qMax(0, cb_item->currentIndex());
  c.itemFrom = FnoItem_start->text();
  c.itemTo = FnoItem_end->text();
  c.accountNo = Fno_Start->text().trimmed();
  c.unposted = cb_uncheck->isChecked();
  c.range = qvReadDateRange({cb_Month, cb_date, pnl_date, edt_dateStart, edt_dateEnd}, this);
  c.accDate = GVoucherAccDate;
  c.voucherStartDate = GVoucherStartDate;
  return c;
}

bool TFBaseForm_ReportVoucherBase_VoucherItemList::Build() {
  // Checked before anything is stored, so a refused search leaves m_built, the item list and
  // m_account from the previous one untouched.
  if (Fno_Start->text().trimmed().isEmpty()) {
    MessageDlg(QStringLiteral("请选择科目代码!"), mtInformation, mbOK);
    return false;
  }
  qvReadReportDates();
  m_built = Conditions();
  TqvReportRunner runner;
  TqvItemDetailLedger(runner).CollectItems(m_built, &qryitem, &m_account);
  ShowFirstItem();
  return true;
}

TqvSqlFragment TFBaseForm_ReportVoucherBase_VoucherItemList::BuildItemRows(int itemId) {
  TqvReportRunner runner;
  return TqvItemDetailLedger(runner).Build(m_built, m_account, itemId);
}

QString TFBaseForm_ReportVoucherBase_VoucherItemList::ConditionCaption() const {
  return TqvItemDetailLedger::ConditionCaption(m_built, m_account);
}
