#pragma once
// The one list window of every document type: the documents of a period found by text, with the
// tools to add, edit, display, check, uncheck, delete, print, preview and export them and to make
// or show their vouchers. What it selects, its title, find hint and tools come from the list query
// of the type's bill-kind record.
#include "controls/qvEditors.h"
#include "controls/qvGridView.h"
#include "printing/qvFBaseForm_BillReport.h"
#include "qvBillListStatement.h"
#include "qvFBaseForm.h"
#include "qvQuery.h"
#include "qvUpdateData.h"
#include "qvWindows.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <memory>

class TFBaseForm_BillList : public TFBaseForm {
  Q_OBJECT
public:
  TFBaseForm_BillList(QWidget* owner, HWND parentHandle);
  ~TFBaseForm_BillList() override;

  QString FRightPre;
  QString FormTableSQL;
  TqvParams FormTableParams;  // the values bound to FormTableSQL
  QString FormTableName;
  QString ListTableName;
  int FBillTypeID = 0;
  HWND FMainHandle = NullHWND;

  QPushButton *advBtn_Add, *advBtn_AddRed, *advBtn_Edit, *advBtn_Display, *advBtn_Del, *advBtn_Check, *advBtn_UnCheck,
      *advBtn_Print, *advBtn_Preview, *advBtn_ExportOut, *advbtn_Voucher, *AdvToolBarButton1, *advbtn_Help, *advBtn_Close;
  QFrame *AdvToolBarSeparator4, *AdvToolBarSeparator2;
  QAction *act_CreateVoucher, *act_DisplayVoucher;
  QLabel* lblCaption;
  TqvComboBox* cbbCheck;
  TqvTextEdit* edt_Find;
  TqvComboBox* cxComboBox1;
  TqvDateEdit* dtp_Begin;
  TqvDateEdit* dtp_End;
  QPushButton* btn_Find;
  TqvGridView* GTVList;
  std::unique_ptr<TqvQuery> qryList;

  Q_INVOKABLE void SetCursorFocus();
  void btn_FindClick();
  void cxComboBox1PropertiesChange();
  void actRefreshExecute();
  void GTVListDblClick();
  void actAddExecute();
  void act_AddRedExecute();
  void actEditExecute();
  void actDisplayExecute();
  void act_CheckExecute();
  void act_UnCheckExecute();
  void actDelExecute();
  void actPrintExecute() { printList(1); }
  void actPreviewExecute() { printList(2); }
  void actExportOutExecute();
  // Export with the file already chosen; false when it could not be written.
  bool ExportTo(const QString& fileName);
  void act_CreateVoucherExecute();
  void act_DisplayVoucherExecute();
  void actHelpExecute();
  void act_CloseExecute();
  void UpdateButtonState();
  // The rows of one document read again (after a refusal because its stored state changed), so
  // that they and the buttons show the stored row; the whole list when the document's rows came
  // and went. A failed read keeps what the list shows.
  void ReloadRow(int id);

  // The print window's arguments for print (1) or preview (2).
  TqvBillReportArgs ListReportArgs(int printOrPreview) const;
  // The bill type a row opens as (the paired lists by the row's FBillTypeID).
  int RowBillType(int row) const;
  // The bill type checking, unchecking and deleting a row run as.
  int UpdateBillType(int row) const;
  int FocusedRow() const;
  QVariant FocusedValue(const QString& column) const;

  bool CheckRebatePeriod();
  bool CheckListStock();
  // The quick answers before a check's or uncheck's transaction (rebate period, stock and batch
  // stock for a check; batch stock for an uncheck), each with its own message; inside the
  // transaction the effects test stock again under their locks.
  virtual bool CheckBeforeUpdate(bool check, int billType, int billId);
  // A payment bill a rebate wrote, in a list that keeps those: refused with a message (also when
  // it cannot be read); true when the operation must stop.
  bool KeptAsRebatePayment();

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The list's documents take their header product out of stock (the disassembly).
  bool headerProductLeaves() const;
  void InitList();
  void InitToolButtons();
  void PrepareListColumns();
  void OpenList();
  void ApplyHeaderCaptions();
  void ApplyRights();
  void InitCheckColumn();
  void printList(int printOrPreview);
  QString title() const { return lblCaption->text(); }
  bool gate(const QPushButton* button) const;
  // With negative stock allowed and asked about: the shortfalls the user agreed to when
  // CheckListStock asked, which the check under the lock holds the stock to (qvUpdateData.h).
  TqvStockConsent m_stockConsent;
  bool m_initialised = false;
  TqvListFilter m_filter;  // the filter the list was opened with
  QString m_findText;  // the find text of the last find, kept for refreshes and later periods
  int m_checked = 0;   // the checked-state choice of the last find
};
