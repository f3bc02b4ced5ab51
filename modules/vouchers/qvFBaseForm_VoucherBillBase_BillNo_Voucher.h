#pragma once
// The voucher entry window (记帐凭证, bill type 3027): header and line queries, period and number
// of a new voucher, line editing (summary, account by code or pick, accounting items, one-sided
// and red amounts, "=", balance labels), the line, balance and cash-flow checks, the writing of
// header, lines and cash-flow rows, and the navigation between stored vouchers. The opening and
// loading are in qvFBaseForm_VoucherBillBase_BillNo_Voucher.cpp; the lines, accounts and items
// (_Lines.cpp), the save (_Save.cpp) and the navigation (_Navigation.cpp) live in their own files.
#include "qvFBaseForm_VoucherBillBase_BillNo.h"
#include "qvVoucherRules.h"
#include <QFrame>
#include <QHash>
#include <QModelIndex>

class TFBaseForm_VoucherBillBase_BillNo_Voucher : public TFBaseForm_VoucherBillBase_BillNo {
  Q_OBJECT
public:
  TFBaseForm_VoucherBillBase_BillNo_Voucher(QWidget* owner, HWND parentHandle);
  ~TFBaseForm_VoucherBillBase_BillNo_Voucher() override;

  int Balance_iCol = -1;
  int Balance_iDC = -2;
  int Balance_AccountID = -1;
  bool FVoucherCashItemNoNull = false;
  bool FVoucherSubCashItemNoNull = false;

  // Item panel: supplier, customer, department, employee.
  QFrame* pnl_DetailItem;
  TqvButtonEdit* edt_FSupplierName;
  TqvButtonEdit* edt_FCustomerName;
  TqvButtonEdit* edt_FDeptName;
  TqvButtonEdit* edt_FEmployeeName;
  QLabel* lbl_DebitTotal;
  QLabel* lbl_CreditTotal;
  QAction* act_Video;

  // Footer totals (red lines negative).
  TqvDecimal DebitTotal() const;
  TqvDecimal CreditTotal() const;
  bool LineIsRed(int row) const;
  // The number a voucher dated `date` is proposed (also sets FCurYear, FCurMonth).
  int GetNextVoucherNumber();
  void LoadOpenPeriod();
  // Resolves the account cell of the row from its typed code; false (message shown) when no
  // account has that code.
  bool ResolveLineAccount(int row);
  void PickAccountToRow(int row);
  void PickNoteToRow(int row);
  void PickItemToRow(int row, int kind);
  // "-" and "=" in an amount cell (side 1 debit, -1 credit).
  void ToggleRed(int row);
  void FillBalancingAmount(int row, int side);
  void ShowAccountBalance(int row, int side);
  bool NeedsCashFlowCheck();
  bool EditCashFlow();
  // Navigation (第一, 上一, 下一, 最后) and the jump.
  void GoFirst();
  void GoPrior();
  void GoNext();
  void GoLast();
  void GoTo();
  // Loads a stored voucher in the mode it opens in (checked or generated: read-only). False, the
  // window unchanged, when the voucher is gone; a state that cannot be read is shown and counts
  // as handled.
  bool LoadReachedVoucher(int id);

  enum ItemKind { Supplier = 0, Customer = 1, Dept = 2, Employee = 3 };

protected:
  bool AfterLoadForm() override;
  // The lines and the cash-flow assignments.
  QList<TqvDocumentPart> StoredParts() const override;
  void SetBillSQL() override;
  void InitBillForm() override;
  void BeforeLoadData() override;
  int StoredBillMode() override;
  bool CheckBeforeSave() override;
  bool CheckBeforeTransaction() override;
  bool BeforeSaveData() override;
  QString LockReferencedRecords() override;
  int SaveFormData() override;
  bool SaveListRow(int FormID, int row) override;
  bool AfterSaveData(int FormID) override;
  QString LogDocumentName() const override;
  void FormShow() override;
  void actFormShow() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildColumns();
  void buildItemPanel();
  // The one place where leaving a cell and moving between rows is handled.
  void cellChanged(const QModelIndex& now, const QModelIndex& previous);
  bool rowChanged(int from, int to);
  void applyAmountSides(int row);
  void placeItemPanel(int row);
  void validateItemCode(int kind);
  // Enter in an item editor: the picker when empty, else the next item or the debit cell.
  void itemEditorEnter(int kind);
  QString accountCellText(int row);
  void setLineAccount(int row, int accountId);
  void clearLineAccount(int row);
  QList<TqvVoucherLineAmounts> lineAmounts() const;
  TqvDecimal amountOf(int row, const QString& column) const;
  void refreshTotals();
  void proposeNumberForDate();
  bool askDropChanges();
  void step(bool forward);
  void jumpToEnd(bool last);
  bool isCashOrBank(int account);
  // A voucher that moves cash with no cash-flow assignment at all, where items are not required:
  // asks whether to save all the same, naming the cash lines.
  bool confirmUnassignedCash();
  // A line's amount as the cash-flow assignment sees it: the debit, else the credit negated,
  // negated again for a red line.
  TqvDecimal cashFlowAmount(int row) const;
  bool hasAccountText(int row) const;
  QVariant cell(int row, const QString& column) const;
  void setCell(int row, const QString& column, const QVariant& value);
  TqvButtonEdit* itemEditor(int kind) const;
  // The four line columns share the grid's width: a wider window widens them in proportion, a
  // narrower one never takes them below their own widths (designed, or dragged by the user).
  void keepLineColumnWidths();
  void fitLineColumns();
  bool m_inCellChange = false;
  QHash<QString, int> m_lineWidths;    // the widths the columns take at least
  QHash<QString, int> m_fittedWidths;  // the widths the fit set last
};
