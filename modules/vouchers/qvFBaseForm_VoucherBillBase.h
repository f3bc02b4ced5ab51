#pragma once
// The bottom layer of the voucher entry window: toolbar and tool states, keyboard, print styles,
// a header of editors above an unbound line grid filled by hand from qryForm and qryList, the
// generic check chain and loading (ForceLoadData). The upper layers fill the virtual steps.
#include "qvFBaseForm.h"
#include "controls/qvEditors.h"
#include "controls/qvGridView.h"
#include "qvDocumentRows.h"
#include "qvQuery.h"
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

class TqvGridDataController;

class TFBaseForm_VoucherBillBase : public TFBaseForm {
  Q_OBJECT
  // The service reads it generically on every window kind.
  Q_PROPERTY(bool FSave MEMBER FSave)
public:
  TFBaseForm_VoucherBillBase(QWidget* owner, HWND parentHandle);
  ~TFBaseForm_VoucherBillBase() override;

  int F_Line = 7;
  QString FAmountDisplayFormat = QStringLiteral(",0.00;-,0.00");
  bool InitType = false;
  QString FFormTableName;
  QString FListTableName;
  QString FSQLForm;
  QString FSQLList;
  TqvGridColumn* R_KeyID = nullptr;
  TqvGridDataController* FDC = nullptr;
  QString FBillCaption;
  int FBillPrintStyle = 0;
  bool FCanSaveType = false;
  bool GTVListIsNoNull = true;
  QString FOldValue;
  QString FBillTypeNo;
  int FBillID = 0;
  int FBillStatusID = 1;  // 1 new, 2 edit, 3 view only
  int FBillTypeID = 0;
  int FBillTableTypeID = 0;
  HWND FMainHandle = NullHWND;
  bool FSave = false;
  int FParamTypeID = 0;
  QString FParamValue;

  // Reloads the form for the voucher whose FBillID, FBillTypeID and FBillStatusID the caller set.
  void ForceLoadData(int BillID);
  int ToolState() const { return m_toolState; }
  // The form's key-down handler (Ctrl+Q, F1, Ctrl+N, Ctrl+S, Ctrl+P, Ctrl+L, Ctrl+A); true when used.
  virtual bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  // Key preview: the control shortcuts reach the form before the control that has the focus.
  void FormKeyPress(QObject* sender, QChar& key) override;

  // Toolbar.
  QToolBar* ToolBar;
  QAction* act_Add;
  QAction* actSave;
  QAction* actSaveAndInsert;
  QAction* actChecked;
  QAction* actUnChecked;
  QAction* actPrint;
  QAction* actPreview;
  QAction* act_First;
  QAction* act_Prior;
  QAction* act_Next;
  QAction* act_Last;
  QAction* act_compute;
  QAction* act_Cash;
  QAction* act_Goto;
  QAction* act_BillList;
  QAction* act_Help;
  QAction* act_Close;
  // Grid pop-up menu.
  QAction* actAddRecord;
  QAction* actDeleteRecord;
  QAction* actClearRecord;
  // Print styles.
  QMenu* PopPrint;
  QAction* FPrintStyle1;
  QAction* FPrintStyle2;
  QAction* FPrintStyle3;
  // Header and footer.
  QLabel* lblBillCaption;
  TqvComboBox* edt_VoucherTypeName;
  TqvTextEdit* edt_FNumber;
  TqvDateTimePicker* edt_FDate;
  QLabel* lbl_FPeriod;
  TqvSpinEdit* edt_FAttachmentNumber;
  TqvSpinEdit* edt_FSID;
  TqvTextEdit* edt_FBillerName;
  TqvTextEdit* edt_FCheckerName;
  TqvTextEdit* edt_FPostName;
  TqvGridView* GTVList;
  TqvQuery* qryForm;
  TqvQuery* qryList;

protected:
  virtual bool CheckFormFields();
  virtual bool CheckListData();
  virtual void LoadFormData();
  virtual bool AfterLoadForm() { return true; }
  virtual void LoadListData();
  virtual void SetBillSQL() {}
  virtual void InitBillForm() {}
  virtual void BeforeLoadData() {}
  // The mode a stored voucher opens in: 2 editable, 3 read-only, -1 when it is not found, -2
  // when it cannot be read.
  virtual int StoredBillMode();
  // The show handler (first show) and the show action; upper layers extend both.
  virtual void FormShow();
  virtual void actFormShow();
  virtual void PrintBill(int mode) {}

  void ClearEditors();
  void SetModified();
  bool CheckBill();
  void SetToolState(int state);
  void ApplyBillStatus();
  void ApplyReadOnlyState();
  void EditEnter(QWidget* editor);
  void EditExit(QWidget* editor);
  void FocusGridCell(int row, TqvGridColumn* column, bool edit);
  TqvGridColumn* Col(const QString& name) const;
  QHBoxLayout* CaptionLayout() const { return m_captionLayout; }
  QHBoxLayout* FooterLayout() const { return m_footerLayout; }
  // The connection every statement runs on.
  TqvConnection& Connection() const;
  // The tables whose rows the save rewrites with the header (qvDocumentRows.h): the lines.
  virtual QList<TqvDocumentPart> StoredParts() const;
  // The digest of the stored voucher's header and the rows of StoredParts; with lock read FOR
  // UPDATE inside the caller's transaction. Throws EDatabaseError when the read fails.
  QByteArray ReadStoredRows(int billID, bool lock) const;
  // The digest of the rows the window shows: read just before it loads them, kept by its own
  // writes; a save refuses a voucher another workstation wrote meanwhile.
  QByteArray FLoadedRows;

  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void choosePrintStyle(int style);
  void readPrintStyle();
  void setEditorsReadOnly(bool readOnly);
  void addBlankRow();
  QAction* addTool(const QString& name, const QString& caption, const QString& hint = QString());
  QVBoxLayout* m_layout;
  QHBoxLayout* m_captionLayout;
  QHBoxLayout* m_footerLayout;
  int m_toolState = 1;
  bool m_shown = false;
};
