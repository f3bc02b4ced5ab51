/*
 * Collects the conditions of the account balance sheet and starts its build. The constructor adds
 * the editors below the period row of the base dialog, Conditions copies their state into a plain
 * structure, and Build passes that structure with the derived periods to the report builder. Build
 * is reached through the base class's Search, which has read the system dates again just before.
 */
#include "qvFBaseForm_ReportVoucherBase_AccountBalance.h"

#include "qvFBaseForm_ReportVoucherList.h"
#include "qvLedgerEditors.h"
#include "qvMessageDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

TFBaseForm_ReportVoucherBase_AccountBalance::TFBaseForm_ReportVoucherBase_AccountBalance(QWidget* owner)
    : TFBaseForm_ReportVoucherBase(owner) {
  QGridLayout* g = ConditionGrid();
  Fno_Start = qvAccountCodeEditor(this, "Fno_Start");
  Fno_End = qvAccountCodeEditor(this, "Fno_End");
  // Linking puts the pair under the base class's order check, so Search refuses a start code above
  // the end code before Build runs.
  LinkCodeRange(Fno_Start, Fno_End);
  g->addWidget(new QLabel(QStringLiteral("科目代码："), ConditionPage()), 1, 0);
  g->addWidget(Fno_Start, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("至："), ConditionPage()), 1, 2);
  g->addWidget(Fno_End, 1, 3);
  Level_start = qvSpin(this, "Level_start", 1, 5, 1);
  g->addWidget(new QLabel(QStringLiteral("科目级别："), ConditionPage()), 2, 0);
  g->addWidget(Level_start, 2, 1);
  int row = 3;
  // Each entry carries the address of a member pointer, so the loop both creates the check box and
  // stores it in its member. The boxes take grid rows 3 to 8, in the order listed.
  for (auto [box, name, caption] :
       {std::tuple{&check_ShowItemDetail, "check_ShowItemDetail", "显示核算项目明细"},
        std::tuple{&chk_ShowNoPostVoucher, "chk_ShowNoPostVoucher", "包括未过账凭证"},
        std::tuple{&chk_ShowPeriodNoOccurAccount, "chk_ShowPeriodNoOccurAccount", "包括本期没有发生额的科目"},
        std::tuple{&chk_ShowNEROBalanceAccount, "chk_ShowNEROBalanceAccount", "包括余额为零的科目"},
        std::tuple{&chk_ShowYearNoOccurAccount, "chk_ShowYearNoOccurAccount", "包括本年没有发生额的科目"},
        std::tuple{&chk_ShowNoBusinessOccurAccount, "chk_ShowNoBusinessOccurAccount", "包括没有业务发生的科目(期初、本年累计)"}}) {
    *box = qvCheck(this, name, QString::fromUtf8(caption), true);
    g->addWidget(*box, row++, 0, 1, 4);
  }
}

// Reads the editors only and changes nothing, so it can be called at any time; an empty code bound
// is passed on as an empty string.
TqvAccountBalanceConditions TFBaseForm_ReportVoucherBase_AccountBalance::Conditions() const {
  TqvAccountBalanceConditions c;
  c.startPeriod = StartPeriod();
  c.endPeriod = EndPeriod();
  c.codeFrom = Fno_Start->text();
  c.codeTo = Fno_End->text();
  c.depth = Level_start->value();
  c.itemDetail = check_ShowItemDetail->isChecked();
  c.unposted = chk_ShowNoPostVoucher->isChecked();
  c.keepNoPeriodMovement = chk_ShowPeriodNoOccurAccount->isChecked();
  c.keepZeroBalance = chk_ShowNEROBalanceAccount->isChecked();
  c.keepNoYearMovement = chk_ShowYearNoOccurAccount->isChecked();
  c.keepNoOpening = chk_ShowNoBusinessOccurAccount->isChecked();
  return c;
}

bool TFBaseForm_ReportVoucherBase_AccountBalance::Build() {
  // Returning false makes Search report a refusal, so the confirm button leaves the dialog open
  // with the focus on the start month.
  if (EndPeriod() < StartPeriod()) {
    MessageDlg(QStringLiteral("会计期间的开始期间小于结束期间，请重新输入"), mtInformation, mbOK);
    month_start->setFocus();
    return false;
  }
  const TqvAccountBalanceConditions c = Conditions();
  TqvReportRunner runner;
  // The periods are worked out from the chosen range and both global dates, so these must be
  // current when Build runs.
  const TqvReportResult result = qvBuildAccountBalance(
      runner, c, TqvReportPeriods::From(c.startPeriod, c.endPeriod, GVoucherAccDate, GVoucherStartDate), GVoucherStartDate.year());
  qvShowReportResult(Window, result);
  return true;
}
