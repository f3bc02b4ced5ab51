/*
 * Collects the conditions of the general ledger, builds the report and prepares the extra text for
 * a drill-down from one of its rows. A hidden spin box is the state shared between the two steps:
 * Build stores the item level there and DrillSuffixFor reads it when a row is opened.
 */
#include "qvFBaseForm_ReportVoucherBase_VoucherTotal.h"

#include "qvFBaseForm_ReportVoucherList.h"
#include "qvLedgerEditors.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

TFBaseForm_ReportVoucherBase_VoucherTotal::TFBaseForm_ReportVoucherBase_VoucherTotal(QWidget* owner) : TFBaseForm_ReportVoucherBase(owner) {
  QGridLayout* g = ConditionGrid();
  QWidget* page = ConditionPage();
  qvAddLevelAndCodeRows(this, g, page, &Level_start, &Level_end, &Fno_Start, &Fno_End);
  cb_NoNull = qvCheck(this, "cb_NoNull", QStringLiteral("无发额不显示"), false);
  cb_uncheck = qvCheck(this, "cb_uncheck", QStringLiteral("包括未过账凭证"), false);
  checkItem = qvCheck(this, "checkItem", QStringLiteral("显示核算项目明细"), false);
  cb_allItem = qvCheck(this, "cb_allItem", QStringLiteral("显示核算项目所有级次"), false);
  int row = 3;
  for (QCheckBox* c : {cb_NoNull, cb_uncheck, checkItem, cb_allItem}) g->addWidget(c, row++, 0, 1, 4);
  // Never shown to the user; it only carries the item level from one build to the next and into
  // the drill-down text.
  Item_Level = qvSpin(this, "Item_Level", 0, 999, 0);
  Item_Level->hide();
}

// From level 1 to level 1 selects the top accounts only. The codes and the switches keep what they
// hold.
void TFBaseForm_ReportVoucherBase_VoucherTotal::SetDefault() {
  Level_start->setValue(1);
  Level_end->setValue(1);
}

QString TFBaseForm_ReportVoucherBase_VoucherTotal::DrillSuffixFor(const QVariantMap& row) const {
  // The text starts with a semicolon because DrillDown appends it to its own list. With item level
  // 2, a group row of type 2 gives ";FItemLevel=2;FGroupType=2"; any group type other than 2 is
  // sent as 1.
  QString text = QStringLiteral(";FItemLevel=%1").arg(Item_Level->value());
  // A group row tells the detail ledger whose groups it holds: 1 customers, 2 suppliers.
  auto field = [&row](const char* name) {
    // The map's keys are case-sensitive, so the names are compared one by one. A column the row
    // lacks reads as 0, and such a row is not treated as a group.
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
      if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return it.value().toInt();
    return 0;
  };
  if (field("FIsGroup") == 1) text += QStringLiteral(";FGroupType=%1").arg(field("FGroupType") == 2 ? 2 : 1);
  return text;
}

TqvGeneralLedgerConditions TFBaseForm_ReportVoucherBase_VoucherTotal::Conditions() const {
  TqvGeneralLedgerConditions c;
  c.startPeriod = StartPeriod();
  c.endPeriod = EndPeriod();
  c.levelFrom = Level_start->value();
  c.levelTo = Level_end->value();
  c.codeFrom = Fno_Start->text();
  c.codeTo = Fno_End->text();
  c.onlyWithMovement = cb_NoNull->isChecked();
  c.unposted = cb_uncheck->isChecked();
  c.itemDetail = checkItem->isChecked();
  // All item levels count only together with the item detail; cb_allItem ticked alone has no
  // effect.
  c.allItemLevels = checkItem->isChecked() && cb_allItem->isChecked();
  return c;
}

bool TFBaseForm_ReportVoucherBase_VoucherTotal::Build() {
  const TqvGeneralLedgerConditions c = Conditions();
  TqvReportRunner runner;
  int level = Item_Level->value();
  const TqvReportResult result =
      qvBuildGeneralLedger(runner, c, TqvReportPeriods::From(c.startPeriod, c.endPeriod, GVoucherAccDate, GVoucherStartDate), level);
  // The local level is stored back after the build, so that the next build and the drill-down
  // start from the level this one ended with.
  Item_Level->setValue(level);
  qvShowReportResult(Window, result);
  return true;
}
