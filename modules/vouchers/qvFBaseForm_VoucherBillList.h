#pragma once
// The voucher list (凭证管理, the list window of bill type 3027): vouchers line by line for a date
// range and a search text, and every action on stored vouchers. New vouchers and edits open in
// the entry window through the shell (1041, 1036, 1040).
#include "qvBillType.h"
#include "controls/qvEditors.h"
#include "controls/qvGridView.h"
#include "printing/qvFBaseForm_BillReport.h"
#include "qvFBaseForm.h"
#include "qvQuery.h"
#include "qvWindows.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <memory>

class TFBaseForm_VoucherBillList : public TFBaseForm {
  Q_OBJECT
  Q_PROPERTY(bool FSave MEMBER FSave)
public:
  TFBaseForm_VoucherBillList(QWidget* owner, HWND parentHandle);
  ~TFBaseForm_VoucherBillList() override;
  HWND FMainHandle = NullHWND;
  int FBillTypeID = qvBillType::Voucher;
  bool FSave = false;
  QString FormTableSQL;
  TqvParams FormTableParams;  // the values FormTableSQL was last opened with
  QString FormFindText;
  int iSelectFID = -1;
  int ListBookMark = -1;

  QPushButton *advBtn_Add, *advBtn_AddRed, *advBtn_Edit, *advBtn_Display, *advBtn_Del, *advBtn_Check, *advBtn_UnCheck,
      *AdvBtn_Post, *advBtn_Print, *advBtn_Preview, *advBtn_ExportOut, *advBtn_Refresh, *advBtn_CashFlow, *advbtn_Video,
      *advbtn_Help, *advBtn_Close;
  QAction *actBatchCheck, *actBatchUnCheck, *actPost, *actPostAll, *actUnPost, *actUnPostAll, *actRenumber;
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
  void InitVoucherList();
  void btn_FindClick();
  void cxComboBox1Change();
  void Refresh();
  void SetToolButtonsState();
  // The focused voucher's id, 0 when no row is focused.
  int FocusedVoucherID() const;
  QList<int> CollectShownVoucherIDs() const;

  void AddClick();
  void EditClick();
  void DisplayClick();
  void CloseClick();
  void DeleteClick();
  void CheckClick();
  void UnCheckClick();
  void BatchCheckClick();
  void BatchUnCheckClick();
  void PostClick();
  void UnPostClick();
  void PostAllClick();
  void UnPostAllClick();
  void RenumberClick();
  void CashFlowClick();
  // 导出 with the file already chosen.
  bool ExportTo(const QString& fileName);
  void ExportClick();
  // 打印 (1) and 预览 (2): the list report with FormTableSQL as its data.
  // The list's statement and the values it was last opened with: the print shows the window's rows.
  TqvBillReportArgs ListReportArgs(int printOrPreview) const;
  void PrintClick(int printOrPreview);

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildVoucherListSQL();
  void openList();
  // The values of the statement's markers from the dates and the search text as they stand.
  TqvParams ListParams() const;
  void postOne(int mode);
  void postShown(int mode);
  // 修改 for an unchecked voucher, 查看 for a checked one.
  void openFocused();
  void runOnFocused(QPushButton* button, QString (*action)(TqvConnection&, int));
  QString focusedNumber() const;
  bool m_initialised = false;
};
