#pragma once
// The cash-flow item assignment window (现金流量项目指定): for each cash or bank account of a
// voucher, its amount split over counterpart accounts with a main and an optional supplementary
// cash-flow item. Entry mode (1) hands the result to the entry form's tmp_CashFlowList_Bill; list
// mode (2) stores the voucher's t_vouchercashflowbal rows in one transaction.
#include "qvFBaseForm.h"
#include "controls/qvGridView.h"
#include "qvDecimal.h"
#include "qvQuery.h"
#include <QMap>
#include <QPushButton>
#include <memory>

class TFBaseForm_CashFlow : public TFBaseForm {
  Q_OBJECT
public:
  explicit TFBaseForm_CashFlow(QWidget* owner = nullptr);

  int FEnterInType = 1;  // 1 from the voucher entry, 2 from the voucher list
  int FVoucherID = 0;
  bool FIsChecked = false;  // read-only
  bool FVoucherSubCashItemNoNull = false;
  int FInittype = 0;
  int FPrevFocusedRecordIndex = -1;

  TqvGridView* GTVForm;
  TqvGridView* GTVList;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnDel;

  // The opening protocol: work tables, the assignment so far, then one row per voucher line with
  // its account and amount (debit, else the credit negated; red lines with their sign).
  struct Line {
    int accountId = 0;
    TqvDecimal amount;
  };
  bool createTmpTable();
  bool FLoadHisData();
  bool FillLines(const QList<Line>& lines);
  // The same from the stored lines of FVoucherID (red lines are stored negative already).
  bool FillStoredLines();

  // List mode in one call: the opening protocol for a stored voucher, shown modally; true when
  // the assignment was stored.
  static bool EditStoredAssignment(QWidget* owner, int voucherId, bool checked);

  // Validates the parts of the focused cash account (message shown, cursor on the failing cell).
  bool CheckAssignRows(int formRow);
  bool SaveAssignRows(int formRow);
  // 保存(&S); false keeps the window open.
  bool btnOKClick();
  void btnDelClick();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void FormShow();
  void LoadAssignRows(int formRow);
  void formRowChanged(int now, int previous);
  void keepEmptyLastRow();
  int cashAccountOf(int formRow) const;
  // The main and supplementary items (FID, FNo, FName, FCode and FText "FNo - FName"): the
  // boxes' lists, narrowed from these while the user types.
  std::unique_ptr<TqvQuery> qryCashItem;
  std::unique_ptr<TqvQuery> qrySubCashItem;
  // code - name texts of the lists, to their ids.
  QMap<QString, int> m_counterparts;
  QMap<QString, int> m_mainItems;
  QMap<QString, int> m_subItems;
  bool m_shown = false;
  bool m_moving = false;
};
