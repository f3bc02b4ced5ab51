/*
 * Builds a detail ledger by first writing a list of ledger rows to a table, then building the
 * ledger of the row the list stands on. Conditions reads the editors; Build makes the list from
 * them, or from one drilled row that GetFilterSQL left in m_nextDrilled. What is shown is kept
 * apart from what comes next: m_built, m_rowsTable, GFilter and m_drilled change only after the
 * new ledger has been shown. SetBalace and GetMorePrint work from that shown state, so stepping
 * and continuous output ignore unsaved edits.
 */
#include "qvFBaseForm_ReportVoucherBase_VoucherList.h"

#include "qvDMBase.h"
#include "qvFBaseForm_ReportVoucherList.h"
#include "qvLedgerEditors.h"
#include "qvReport.h"
#include "qvReportSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

TFBaseForm_ReportVoucherBase_VoucherList::TFBaseForm_ReportVoucherBase_VoucherList(QWidget* owner) : TFBaseForm_ReportVoucherBase(owner) {
  // Build opens its new row list on the connection it takes from qryact, so it is set here first.
  if (qvDMBase) qryact.SetConnection(qvDMBase->UniConnection1);
  QGridLayout* g = ConditionGrid();
  QWidget* page = ConditionPage();
  qvAddLevelAndCodeRows(this, g, page, &Level_start, &Level_end, &Fno_Start, &Fno_End);
  cb_uncheck = qvCheck(this, "cb_uncheck", QStringLiteral("包括未过账凭证"), false);
  cb_NoNulll = qvCheck(this, "cb_NoNulll", QStringLiteral("无发额不显示"), false);
  cb_FDetail = qvCheck(this, "cb_FDetail", QStringLiteral("只显示明细科目"), false);
  cb_mulAct = qvCheck(this, "cb_mulAct", QStringLiteral("按对方科目多条显示"), false);
  cb_mulAct->setToolTip(QStringLiteral("按对方科目多条显示:此功能针对多借多贷凭证不适用"));
  checkItem = qvCheck(this, "checkItem", QStringLiteral("显示核算项目明细"), false);
  cb_Allitem = qvCheck(this, "cb_Allitem", QStringLiteral("显示核算项目所有级次"), false);
  // The six check boxes take rows 3 to 8, which puts the kind on row 9, the item codes on 10 and
  // the item level on 11.
  int row = 3;
  for (QCheckBox* c : {cb_uncheck, cb_NoNulll, cb_FDetail, cb_mulAct, checkItem, cb_Allitem}) g->addWidget(c, row++, 0, 1, 4);
  cb_item = new QComboBox(this);
  cb_item->setObjectName(QStringLiteral("cb_item"));
  g->addWidget(new QLabel(QStringLiteral("项目类别："), page), row, 0);
  g->addWidget(cb_item, row++, 1, 1, 3);
  FnoItem_start = new QLineEdit(this);
  FnoItem_start->setObjectName(QStringLiteral("FnoItem_start"));
  FnoItem_end = new QLineEdit(this);
  FnoItem_end->setObjectName(QStringLiteral("FnoItem_end"));
  LinkCodeRange(FnoItem_start, FnoItem_end);
  for (QLineEdit* e : {FnoItem_start, FnoItem_end}) {
    QAction* pick = e->addAction(QIcon(), QLineEdit::TrailingPosition);
    pick->setText(QStringLiteral("..."));
    // The editor pointer is captured by value because the loop variable is gone when the click
    // comes. The kind is looked up at that moment, and nothing opens when none is found.
    connect(pick, &QAction::triggered, this, [this, e] {
      if (const TqvItemKind* kind = FindItemKind(itemKind())) PickInto(e, kind->listType, QString(), QStringLiteral("Sorvanta.dll"));
    });
  }
  g->addWidget(new QLabel(QStringLiteral("项目代码："), page), row, 0);
  g->addWidget(FnoItem_start, row, 1);
  g->addWidget(new QLabel(QStringLiteral("至："), page), row, 2);
  g->addWidget(FnoItem_end, row++, 3);
  LevelItem = qvSpin(this, "LevelItem", 1, 999, 2);
  g->addWidget(new QLabel(QStringLiteral("项目级别："), page), row, 0);
  g->addWidget(LevelItem, row, 1);

  for (QWidget* w : {static_cast<QWidget*>(cb_item), static_cast<QWidget*>(cb_Allitem), static_cast<QWidget*>(FnoItem_start),
                     static_cast<QWidget*>(FnoItem_end), static_cast<QWidget*>(LevelItem)})
    w->setEnabled(false);
  // itemKindChanged is called directly because setting index 0 sends no signal if it is already 0,
  // and switching off does not touch the index at all.
  connect(checkItem, &QCheckBox::toggled, this, [this](bool on) {
    cb_item->setEnabled(on);
    LevelItem->setEnabled(on);
    if (on) cb_item->setCurrentIndex(0);
    itemKindChanged();
  });
  connect(cb_item, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { itemKindChanged(); });
  for (QSpinBox* s : {Level_start, Level_end})
    connect(s, qOverload<int>(&QSpinBox::valueChanged), this, [this] { getCbAccItem(); });
  for (QLineEdit* e : {Fno_Start, Fno_End}) connect(e, &QLineEdit::textChanged, this, [this] { getCbAccItem(); });
  connect(cb_FDetail, &QCheckBox::toggled, this, [this] { getCbAccItem(); });
  // A confirm by the user ends a drill-down's row list.
  disconnect(btnConfirm, nullptr, nullptr, nullptr);
  connect(btnConfirm, &QPushButton::clicked, this, [this] {
    // Cleared before Search so that Build lists rows by the conditions. The dialog closes only
    // when Search succeeds.
    m_nextFilter = false;
    if (Search()) accept();
  });
  getCbAccItem();
}

// Index 0 is the entry for all kinds and -1 means no selection. Other entries are found by
// caption, because the combo holds only the kinds in use: if just the third kind is in use, it
// sits at index 1.
int TFBaseForm_ReportVoucherBase_VoucherList::itemKind() const {
  if (!checkItem->isChecked() || cb_item->currentIndex() <= 0) return qvItemKind::All;
  const TqvItemKind* kind = FindItemKindByCaption(cb_item->currentText());
  return kind ? kind->number : qvItemKind::All;
}

void TFBaseForm_ReportVoucherBase_VoucherList::itemKindChanged() {
  const int kind = itemKind();
  const bool single = kind != qvItemKind::All;
  // All levels only where groups exist: customers and suppliers.
  const bool groups = kind == qvItemKind::Customer || kind == qvItemKind::Supplier;
  cb_Allitem->setEnabled(groups);
  // Conditions reads this box even while it is disabled, so a leftover tick would still count. The
  // codes below are cleared for the same reason.
  if (!groups) cb_Allitem->setChecked(false);
  cb_Allitem->setToolTip(single && !groups ? QStringLiteral("部门和职员没有分组,不能显示所有级次") : QString());
  FnoItem_start->setEnabled(single);
  FnoItem_end->setEnabled(single);
  if (!single) {
    FnoItem_start->clear();
    FnoItem_end->clear();
  }
}

// Refills the combo with the kinds used by accounts inside the chosen levels and codes. The query
// returns one maximum per kind, and 1 means at least one account carries it: 0, 1, 0, 1 adds the
// second and fourth kinds. Signals are blocked so the half-filled list triggers nothing, which is
// why itemKindChanged is called by hand at the end.
void TFBaseForm_ReportVoucherBase_VoucherList::getCbAccItem() {
  const QString current = cb_item->currentText();
  const bool was = InitType;
  cb_item->blockSignals(true);
  cb_item->clear();
  cb_item->addItem(QStringLiteral("所有类别多核算"));
  TqvSqlFragment where = TqvSqlFragment(QStringLiteral(" where FLevel>=%1 and FLevel<=%2").arg(Level_start->value()).arg(Level_end->value())) +
                         qvCodeRange(QStringLiteral("FNo"), Fno_Start->text(), Fno_End->text());
  if (cb_FDetail->isChecked()) where += TqvSqlFragment(QStringLiteral(" and FDetail=1"));
  if (qvDMBase) {
    TqvQuery q(qvDMBase->UniConnection1);
    QStringList carried;
    for (const TqvItemKind& k : ItemKinds()) carried << QStringLiteral("max(ifnull(%1,0))").arg(k.accountFlag);
    const TqvSqlFragment sql =
        TqvSqlFragment(QStringLiteral("select %1 from t_voucheraccount").arg(carried.join(QLatin1Char(',')))) + where;
    if (OpenQuery(&q, sql.text, sql.binds) > 0)
      for (int k = 0; k < ItemKinds().size(); ++k)
        if (q.FieldValue(0, k).toInt() == 1) cb_item->addItem(ItemKinds().at(k).caption);
  }
  const int at = cb_item->findText(current);
  // The earlier choice is restored by caption; if it is no longer listed, the first entry is
  // taken.
  cb_item->setCurrentIndex(at > 0 ? at : 0);
  cb_item->blockSignals(false);
  InitType = was;
  itemKindChanged();
}

void TFBaseForm_ReportVoucherBase_VoucherList::SetDefault() {
  // A spin box signals only a real change, so with both levels already at 1 these lines would not
  // refresh the kind list.
  Level_start->setValue(1);
  Level_end->setValue(1);
  // The kind list again, on its first entry: clearing the editors emptied the choice.
  getCbAccItem();
}

TqvDetailLedgerConditions TFBaseForm_ReportVoucherBase_VoucherList::Conditions() const {
  TqvDetailLedgerConditions c;
  c.startPeriod = StartPeriod();
  c.endPeriod = EndPeriod();
  c.levelFrom = Level_start->value();
  c.levelTo = Level_end->value();
  c.codeFrom = Fno_Start->text();
  c.codeTo = Fno_End->text();
  c.unposted = cb_uncheck->isChecked();
  c.onlyWithMovement = cb_NoNulll->isChecked();
  c.detailOnly = cb_FDetail->isChecked();
  c.splitOpposite = cb_mulAct->isChecked();
  c.itemDetail = checkItem->isChecked();
  c.itemKind = itemKind();
  c.allItemLevels = cb_Allitem->isChecked();
  c.itemFrom = FnoItem_start->text();
  c.itemTo = FnoItem_end->text();
  c.itemLevel = LevelItem->value();
  return c;
}

void TFBaseForm_ReportVoucherBase_VoucherList::GetFilterSQL(const QStringList& items) {
  QMap<QString, QString> v;
  for (const QString& item : items) {
    // Names are lowered so they match in any case, unlike the values. An entry without a name is
    // dropped and a repeated one keeps its last value.
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    if (eq > 0) v.insert(item.left(eq).trimmed().toLower(), item.mid(eq + 1));
  }
  const int year = v.value(QStringLiteral("fyear")).toInt(), period = v.value(QStringLiteral("fperiod")).toInt();
  if (year > 0 && period >= 1 && period <= 12) {
    // Widen the bounds first so the drilled period is taken as it is.
    for (QSpinBox* y : {year_start, year_end}) y->setValue(year);
    for (QSpinBox* m : {month_start, month_end}) m->setValue(period);
  }
  const QString no = v.value(QStringLiteral("fno"));
  Fno_Start->setText(no);
  Fno_End->setText(no);
  // The level follows from the dots in the code: "1002.01.03" has two, so both levels become 3.
  const int level = int(no.count(QLatin1Char('.'))) + 1;
  Level_start->setValue(level);
  Level_end->setValue(level);
  cb_uncheck->setChecked(v.value(QStringLiteral("cb_uncheck")) == QLatin1String("1"));
  cb_NoNulll->setChecked(v.value(QStringLiteral("cb_nonull")) == QLatin1String("1"));
  const bool isSub = v.value(QStringLiteral("fissub")) == QLatin1String("1");
  const bool isGroup = v.value(QStringLiteral("fisgroup")) == QLatin1String("1");
  // Comes before the group choice, because ticking this box sets the kind back to the first entry.
  checkItem->setChecked(isSub);
  const int groupKind = v.value(QStringLiteral("fgrouptype")) == QLatin1String("2") ? qvItemKind::Supplier : qvItemKind::Customer;
  if (isGroup) {
    getCbAccItem();
    const int at = cb_item->findText(ItemKind(groupKind).caption);
    cb_item->setCurrentIndex(at > 0 ? at : (cb_item->count() > 1 ? 1 : 0));
    // Ticked after the kind is chosen, since itemKindChanged removes the tick for a kind without
    // groups.
    cb_Allitem->setChecked(true);
    // One level below the group: a drilled item level of 1 gives 2.
    LevelItem->setValue(v.value(QStringLiteral("fitemlevel")).toInt() + 1);
  }
  // The row is built by the search that follows, inside its fail-closed path.
  TqvLedgerRowKey& k = m_nextDrilled;
  // Emptied first so nothing remains from an earlier drill-down; ids missing from the input become
  // 0.
  k = {};
  k.accountId = v.value(QStringLiteral("faccountid")).toInt();
  k.customerId = v.value(QStringLiteral("fcustomerid")).toInt();
  k.supplierId = v.value(QStringLiteral("fsupplierid")).toInt();
  k.deptId = v.value(QStringLiteral("fdeptid")).toInt();
  k.employeeId = v.value(QStringLiteral("femployeeid")).toInt();
  k.isSub = isSub;
  k.isGroup = isGroup;
  k.groupId = v.value(QStringLiteral("fgroupid")).toInt();
  k.groupKind = groupKind;
  k.groupNo = v.value(QStringLiteral("fsubno"));
  m_nextFilter = true;
}

TqvReportResult TFBaseForm_ReportVoucherBase_VoucherList::buildLedger(const TqvDetailLedgerConditions& c, const QString& rowsTable, int rowId) {
  TqvReportRunner runner;
  return qvBuildDetailLedger(runner, c, TqvReportPeriods::From(c.startPeriod, c.endPeriod, GVoucherAccDate, GVoucherStartDate), rowId,
                             rowsTable);
}

bool TFBaseForm_ReportVoucherBase_VoucherList::Build() {
  // The destructor runs on every way out, exceptions included. After a failure it puts back the
  // shown list's kind and row, so a later refresh repeats that list; after success the values are
  // already equal.
  struct NextFromShown {
    TFBaseForm_ReportVoucherBase_VoucherList* d;
    ~NextFromShown() {
      d->m_nextFilter = d->GFilter;
      d->m_nextDrilled = d->m_drilled;
    }
  } reset{this};
  // The new list goes into the other table; the window keeps stepping through the list it shows
  // until the new ledger is shown.
  const TqvDetailLedgerConditions c = Conditions();
  const QString rowsTable = m_rowsTable == kqvDetailRows ? QStringLiteral("tmp_dl_Acount2") : kqvDetailRows;
  TqvReportRunner runner;
  if (m_nextFilter)
    qvBuildDetailLedgerRow(runner, m_nextDrilled, rowsTable);
  else
    qvBuildDetailLedgerRows(runner, c, rowsTable);
  TqvQuery rows(qryact.Connection());
  // Within an account, the account's own row comes before its item rows, and group rows come
  // before single ones.
  runner.Open(&rows, QStringLiteral("select * from %1 order by FAccountNo asc,FIsSub asc,FisGroup desc,FGrouplevel,FGroupNo asc")
                         .arg(runner.Table(rowsTable)));
  rows.First();
  // An empty list passes -1, because 0 would ask for the ledger of all rows.
  const TqvReportResult result = buildLedger(c, rowsTable, rows.IsEmpty() ? -1 : rows.FieldByName(QStringLiteral("FID")).AsInteger());
  qvShowReportResult(Window, result);

  // Taken over only now: if a step above throws, these members still describe the ledger in the
  // window.
  m_rowsTable = rowsTable;
  qryact = rows;
  m_built = c;
  GFilter = m_nextFilter;
  m_drilled = m_nextDrilled;
  // The stored all-rows select belongs to the previous list, so it is dropped and the next
  // continuous output builds it again.
  GMorePrint = false;
  m_allRows = {};
  if (Window) Window->SetNavigater();
  return true;
}

// Rebuilds from the stored conditions and table, either for the current row or, with allPrint, for
// all rows. The all-rows select is kept in m_allRows for reuse.
void TFBaseForm_ReportVoucherBase_VoucherList::SetBalace(bool allPrint) {
  const int rowId = allPrint ? 0 : (qryact.IsEmpty() ? -1 : qryact.FieldByName(QStringLiteral("FID")).AsInteger());
  const TqvReportResult result = buildLedger(m_built, m_rowsTable, rowId);
  if (!Window) return;
  if (allPrint) {
    m_allRows = result.select;
    Window->LoadDatalist(result.select.text, result.select.binds);
    return;
  }
  qvShowReportResult(Window, result);
}

// The first call after a build creates the all-rows result; later calls just load the stored
// select again. An empty list does nothing.
void TFBaseForm_ReportVoucherBase_VoucherList::GetMorePrint() {
  if (GMorePrint) {
    if (Window) Window->LoadDatalist(m_allRows.text, m_allRows.binds);
    return;
  }
  if (qryact.IsEmpty()) return;
  SetBalace(true);
  GMorePrint = true;
}
