#pragma once
// The account openings window (2035): every account of the chart in code order with the year's
// debit and credit totals up to the start and the balance at the start. Amounts are typed on
// leaves without accounting items and rolled up to the parents in memory; the save stores all
// rows as the month before the first accounting period and carries them into that period, in one
// transaction.
#include "qvAccountOpenings.h"
#include "qvFBaseForm_ListBaseInit.h"

class TqvGridView;
class TqvGridColumn;

class TFBaseForm_ListBaseInit_VoucherBalance : public TFBaseForm_ListBaseInit {
  Q_OBJECT
public:
  explicit TFBaseForm_ListBaseInit_VoucherBalance(QWidget* owner = nullptr);
  TFBaseForm_ListBaseInit_VoucherBalance(QWidget* owner, HWND parentHandle);

  QDate GFVoucherStartDate;  // first day of the opening period
  TqvGridView* cxGTV;
  QVector<TqvOpeningRow> Rows;  // the grid's rows, record for record
  QVector<TqvOpeningRow> Loaded;  // the same rows as they were read: a leaf differing from it was typed here

  void LoadData() override;
  // An amount typed into a row (what the grid's editors do): the row takes it, its ancestors the
  // sums of their children in that column, and the save button marks the change. Ignored on a
  // row whose amounts are computed.
  void SetAmount(int record, TqvOpeningColumn column, const TqvDecimal& value);
  // Stores, inside one transaction that first locks the open month, the stored openings with
  // the amounts of the leaves changed here (see TakeTypedOpenings), and carries them. A leaf
  // changed here and meanwhile at another workstation refuses the save, naming the account.
  bool SaveRecord() override;
  // The item openings of an account that carries items; a save there is shown here at once.
  void OpenItemOpenings(int record);

  void actsaveExecute();
  void actchekExecute();
  void actRefreshExecute();
  void actFindExecute();

private:
  void build();
  // Asks whether to save unsaved edits first (Yes and No): false when the caller must stop (a
  // failed save); No leaves the edits to the caller.
  bool saveFirst();
  void showRow(int record);
  void focusedRecordChanged(int record);
  // The name column as wide as the longest account name shown.
  void widenNames();
  void setModified(bool on);
  TqvGridColumn* amountColumn(TqvOpeningColumn column) const;
};

// Opens the trial balance of the opening period modally; answers true.
bool ShowTrialBalance(const QDate& period);
