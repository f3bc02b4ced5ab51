/*
 * Gathers the conditions of the cash flow detail list and runs its build. The helpers lay out rows
 * of exclusive choices and code pairs on the base dialog's condition page. The item code editors
 * depend on the kind chosen in cb_item and are enabled only while one is selected. On confirm, the
 * base class's Search calls Build, which reads everything through Conditions and hands the
 * resulting select to the window.
 */
#include "qvFBaseForm_ReportVoucherBase_VoucherCFList.h"

#include "qvBillType.h"
#include "qvLedgerEditors.h"
#include "qvLedgerItemKinds.h"
#include "qvReportDialogs.h"

#include <array>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// Created without an owner, so the caller decides how long the dialog lives.
TFBaseForm_ReportVoucherBase* qvCreateCashFlowDetailDialog() { return new TFBaseForm_ReportVoucherBase_VoucherCFList(); }

namespace {

// A captioned row of three exclusive choices.
std::array<QRadioButton*, 3> choices(QWidget* page, QGridLayout* grid, int row, const char* caption,
                                     std::array<std::pair<const char*, const char*>, 3> names) {
  auto* line = new QHBoxLayout;
  line->addWidget(new QLabel(QString::fromUtf8(caption), page));
  // Both choice rows put their radio buttons on the same page, and Qt would treat sibling buttons
  // as one exclusive set. A group per row lets each row keep its own selection.
  auto* group = new QButtonGroup(page);
  std::array<QRadioButton*, 3> out{};
  for (size_t i = 0; i < names.size(); ++i) {
    out[i] = new QRadioButton(QString::fromUtf8(names[i].second), page);
    out[i]->setObjectName(QString::fromLatin1(names[i].first));
    group->addButton(out[i]);
    line->addWidget(out[i]);
  }
  grid->addLayout(line, row, 0, 1, 4);
  return out;
}

QLineEdit* codeEdit(QWidget* page, const char* name, int listType, const QString& filter, const QString& library) {
  auto* e = new QLineEdit(page);
  e->setObjectName(QString::fromLatin1(name));
  QAction* pick = e->addAction(QStringLiteral("…"), QLineEdit::TrailingPosition);
  // The editor is the connection's context, so the handler goes away with it; the filter and
  // library are captured by value because they are used long after this function returns.
  QObject::connect(pick, &QAction::triggered, e, [e, listType, filter, library] {
    TFBaseForm_ReportVoucherBase::PickInto(e, listType, filter, library);
  });
  return e;
}

void pairRow(QWidget* page, QGridLayout* grid, int row, const char* caption, QLineEdit* from, QLineEdit* to) {
  grid->addWidget(new QLabel(QString::fromUtf8(caption), page), row, 0);
  grid->addWidget(from, row, 1);
  grid->addWidget(new QLabel(QStringLiteral("至："), page), row, 2);
  grid->addWidget(to, row, 3);
  // Makes the pair part of the dialog's range check and of the hint reset in ClearEditors.
  TFBaseForm_ReportVoucherBase::LinkCodeRange(from, to);
}

}  // namespace

TFBaseForm_ReportVoucherBase_VoucherCFList::TFBaseForm_ReportVoucherBase_VoucherCFList(QWidget* owner) : TFBaseForm_ReportVoucherBase(owner) {
  setWindowTitle(QStringLiteral("现金流量明细表"));
  QWidget* page = ConditionPage();
  QGridLayout* grid = ConditionGrid();
  dates = qvDateRangeEditors(this, page, grid, 1);

  // The results come back in the order of the names, so the indexes below must follow any change
  // to this list.
  const auto cash = choices(page, grid, 3, "现金科目：", {{{"xj_bh", "包含"}, {"xj_bbh", "不包含"}, {"xj_bx", "不限"}}});
  xj_bh = cash[0];
  xj_bbh = cash[1];
  xj_bx = cash[2];

  Fno_Start = qvAccountCodeEditor(page, "Fno_Start");
  Fno_End = qvAccountCodeEditor(page, "Fno_End");
  pairRow(page, grid, 4, "科目代码：", Fno_Start, Fno_End);

  cb_item = new QComboBox(page);
  cb_item->setObjectName(QStringLiteral("cb_item"));
  cb_item->addItem(QString());
  for (const TqvItemKind& kind : ItemKinds()) cb_item->addItem(kind.caption);
  grid->addWidget(new QLabel(QStringLiteral("核算类别："), page), 5, 0);
  grid->addWidget(cb_item, 5, 1);
  item_start = qvItemCodeEdit(page, "item_start", cb_item);
  item_end = qvItemCodeEdit(page, "item_end", cb_item);
  // The item editors pick by the kind; after the empty entry, an entry's index is its kind's number.
  for (QLineEdit* e : {item_start, item_end})
    for (QAction* a : e->actions()) {
      // Removes any handler already connected, so that one click does not open two pickers.
      a->disconnect();
      connect(a, &QAction::triggered, this, [this, e] {
        // The kind is looked up at the moment of the click, so the picker follows the current
        // choice; without a kind nothing opens.
        if (const TqvItemKind* kind = FindItemKind(cb_item->currentIndex()))
          PickInto(e, kind->listType, QString(), QStringLiteral("Sorvanta.dll"));
      });
    }
  pairRow(page, grid, 6, "项目代码：", item_start, item_end);
  connect(cb_item, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Index 0 is the empty entry and -1 is what ClearEditors sets; both clear and lock the item
    // codes, so no code stays behind without a kind.
    const bool kind = index > 0;
    for (QLineEdit* e : {item_start, item_end}) {
      if (!kind) e->clear();
      e->setEnabled(kind);
    }
  });

  const auto flow = choices(page, grid, 7, "流量项目：", {{{"ll_yzd", "已指定"}, {"ll_wzd", "未指定"}, {"ll_bx", "不限"}}});
  ll_yzd = flow[0];
  ll_wzd = flow[1];
  ll_bx = flow[2];

  const QString calvetta = QStringLiteral("Calvetta.dll");
  FCashItemID_start = codeEdit(page, "FCashItemID_start", qvBillType::CashFlowItem, QString(), calvetta);
  FCashItemID_end = codeEdit(page, "FCashItemID_end", qvBillType::CashFlowItem, QString(), calvetta);
  pairRow(page, grid, 8, "主表项目：", FCashItemID_start, FCashItemID_end);
  FSubCashItemID_start = codeEdit(page, "FSubCashItemID_start", qvBillType::CashFlowItem, QString(), calvetta);
  FSubCashItemID_end = codeEdit(page, "FSubCashItemID_end", qvBillType::CashFlowItem, QString(), calvetta);
  pairRow(page, grid, 9, "附表项目：", FSubCashItemID_start, FSubCashItemID_end);
  cb_uncheck = qvCheck(page, "cb_uncheck", QStringLiteral("包括未过账凭证"), false);
  grid->addWidget(cb_uncheck, 10, 0, 1, 2);
  // Called in the constructor, this runs this class's SetDefault even if a derived class overrides
  // it. It must come last because it uses the editors made above.
  SetDefault();
}

void TFBaseForm_ReportVoucherBase_VoucherCFList::SetDefault() {
  qvResetDateRange(dates, this);
  // ClearEditors does not touch radio buttons, so both rows are put back to their unrestricted
  // choice here.
  xj_bx->setChecked(true);
  ll_bx->setChecked(true);
  cb_item->setCurrentIndex(0);
  // Needed besides the handler on cb_item: when the index is already 0, as during construction,
  // setCurrentIndex emits nothing and the editors would stay enabled.
  for (QLineEdit* e : {item_start, item_end}) e->setEnabled(false);
}

TqvCashFlowDetailConditions TFBaseForm_ReportVoucherBase_VoucherCFList::Conditions() const {
  using C = TqvCashFlowDetailConditions;
  C c;
  c.range = qvReadDateRange(dates, this);
  c.unposted = cb_uncheck->isChecked();
  // The unrestricted choice is the fallback, so a row with no button checked also gives Any.
  c.cashAccount = xj_bh->isChecked() ? C::With : xj_bbh->isChecked() ? C::Without : C::Any;
  c.assigned = ll_yzd->isChecked() ? C::With : ll_wzd->isChecked() ? C::Without : C::Any;
  c.accountFrom = Fno_Start->text();
  c.accountTo = Fno_End->text();
  c.itemKind = cb_item->currentIndex() - 1;
  c.itemFrom = item_start->text();
  c.itemTo = item_end->text();
  c.mainFrom = FCashItemID_start->text();
  c.mainTo = FCashItemID_end->text();
  c.subFrom = FSubCashItemID_start->text();
  c.subTo = FSubCashItemID_end->text();
  return c;
}

bool TFBaseForm_ReportVoucherBase_VoucherCFList::Build() {
  const TqvCashFlowDetailConditions c = Conditions();
  TqvReportRunner runner;
  // The select is built as an argument, before ShowRows looks for a window, and the runner stays
  // alive until the rows are loaded. The caption describes the date range, not the base dialog's
  // periods.
  ShowRows(qvBuildCashFlowDetail(runner, c), c.range.ConditionText());
  return true;
}
