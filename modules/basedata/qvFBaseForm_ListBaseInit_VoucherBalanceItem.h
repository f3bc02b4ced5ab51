#pragma once
// The item openings of one account (modal): one row per combination of the accounting items the
// account carries, with the year's totals and the balance at the start. A save stores the rows
// in t_VoucherBalanceItem, the account's row as their sum, its ancestors as the sums of their
// children, and carries them into the first accounting period, all in one transaction that first
// locks the open month. Names are typed or picked; a name without a record gets one inside that
// transaction. A combination stands on one row only: two rows of one combination are refused.
#include "qvFBaseForm.h"
#include "qvQuery.h"

#include <QDate>
#include <QPair>
#include <array>

class QToolButton;
class TqvGridColumn;
class TqvGridView;

class TFBaseForm_ListBaseInit_VoucherBalanceItem : public TFBaseForm {
  Q_OBJECT
public:
  explicit TFBaseForm_ListBaseInit_VoucherBalanceItem(QWidget* owner = nullptr);
  ~TFBaseForm_ListBaseInit_VoucherBalanceItem() override;

  int GFAccountID = 0;
  QString GFDC;  // "借" or "贷"
  QDate GFVoucherStartDate;
  bool GFResultType = false;  // a save succeeded while the window was open

  TqvGridView* cxGTV;
  QToolButton* advBtn_Save;
  std::array<TqvQuery*, 4> qryPick;  // customers, suppliers, departments, employees

  bool Modified() const;
  void LoadRows();
  // Every visible name filled and no combination of names on two rows; false after the message
  // of the first fault.
  bool CheckRecord();
  bool SaveRecord();
  void actInsertExecute();
  void actDeleteExecute();
  void actcloseExecute();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void build();
  void setModified(bool on);
  TqvGridColumn* nameColumn(int kind) const;
  bool kindVisible(int kind) const;
  // "第n行与第m行的核算项目重复" for the two rows (from 0), the later row's first name focused.
  void showRepeated(const QPair<int, int>& rows);
  // The id of the kind's record of that name, created when there is none; 0 when that fails.
  int itemID(int kind, const QString& name);
  bool m_shown = false;
};

// Opens the item openings of the account; true when a save succeeded while it was open.
bool ShowItemOpenings(const QString& captionSuffix, int accountID, const QString& dc, const QDate& period);
