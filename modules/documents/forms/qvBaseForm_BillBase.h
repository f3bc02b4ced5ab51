#pragma once
// The base of every document entry window: the skeleton (header panel, detail grid GTVList,
// toolbar, row tool strip, bottom bar; built in qvBaseForm_BillBase_Build.cpp), loading a stored document into the editors and the grid
// by name ("edt_" + header column, "R_" + line column), the required-field and line checks, the
// tool states and rights (qvBaseForm_BillBase_States.cpp) and the requests to the shell. A
// document overrides the numbered steps and any handler; every handler is virtual, so an
// override sees every call.
#include "qvBillState.h"
#include "qvFBaseForm.h"
#include "qvQuery.h"

#include <QString>
#include <memory>

class QAction;
class QBoxLayout;
class QLabel;
class QMenu;
class QToolButton;
class QWidget;
class TqvButtonEdit;
class TqvComboBox;
class TqvGridColumn;
class TqvGridDataController;
class TqvGridView;
class TqvTextEdit;

// Header editor Tag bits.
namespace qvEditorTag {
constexpr int Required = 0;  // value 1
constexpr int ReadOnly = 3;  // value 8
}  // namespace qvEditorTag

class TFBaseForm_BillBase : public TFBaseForm {
  Q_OBJECT

public:
  // A top-level window (tests, tools) or a child of the shell's area.
  explicit TFBaseForm_BillBase(QWidget* owner = nullptr);
  TFBaseForm_BillBase(QWidget* owner, HWND parentHandle);
  ~TFBaseForm_BillBase() override;

  // Set by the module's service before the window shows or reloads.
  QString FBillTypeNo;
  int FBillID = 0;
  int FBillStatusID = 1;  // 1 new, 2 edit, 3 view
  int FBillTypeID = 0;
  int FBillTableTypeID = 0;  // t_BillType.FID; a stored document's FTypeID
  HWND FMainHandle = NullHWND;
  bool FSave = false;  // unsaved changes
  int FParamTypeID = 0;
  QString FParamValue;

  // Members the documents use.
  int S_LineEx = 20;  // empty rows of a kind with extendedEmptyRows (retail)
  int FPriceDecimalPlaces = 2;
  int FNumberDecimalPlaces = 2;
  int FAmountDecimalPlaces = 2;
  QString FPriceDisplayFormat;
  QString FNumberDisplayFormat;
  QString FAmountDisplayFormat;
  bool InitType = false;  // the window is filling itself
  QString FRightPre;
  QString FFormTableName;
  QString FListTableName;
  QString FSQLForm;
  QString FSQLList;
  TqvGridColumn* R_KeyID = nullptr;
  TqvGridColumn* R_Number = nullptr;
  TqvGridColumn* R_Price = nullptr;
  TqvGridDataController* FDC = nullptr;
  QString FBillCaption;
  int FBillPrintStyle = 1;
  bool FCanSaveType = false;
  bool GTVListIsNoNull = true;
  QString FOldValue;
  int FReturn = 1;
  // The stored marks of the document as the window shows them (read when it loads the document,
  // kept by its own writes); a save refuses a document whose marks changed meanwhile.
  TqvStoredFlags FShownFlags;
  // The digest of the stored header and lines the window shows (qvDocumentRows.h: read just before
  // it loads them, kept by its own writes); a save refuses a document another workstation wrote
  // meanwhile.
  QByteArray FLoadedRows;

  // Components, by their names.
  QWidget* Panel1;
  QWidget* pnlTop;
  QLabel* lblBillCaption;
  QLabel* lbl_FIsCloseAcc;
  QLabel* lbl_FIsCreateVoucher;
  QLabel* lbl_FFormDefined1;
  QLabel* lbl_FFormDefined2;
  QLabel* lbl_FFormDefined3;
  TqvTextEdit* edt_FFormDefined1;
  TqvTextEdit* edt_FFormDefined2;
  TqvTextEdit* edt_FFormDefined3;
  QWidget* HeaderFields;  // where the documents put their header editors
  QWidget* Panel2;
  QWidget* cxGrid1;
  TqvGridView* GTVList;
  TqvGridColumn* R_FSID;
  TqvGridColumn* R_FID;
  QWidget* pnl_ToolBar;
  QWidget* AdvToolBar1;
  QToolButton* advBtn_Add;
  QToolButton* advBtn_Save;
  QToolButton* advBtn_SaveAndInsert;
  QToolButton* advBtn_Check;
  QToolButton* advBtn_UnCheck;
  QToolButton* advBtn_Print;
  QToolButton* advBtn_Preview;
  QToolButton* advBtn_BillList;
  QToolButton* advbtn_Voucher;
  QToolButton* advbtn_Help;
  QToolButton* advBtn_Close;
  QWidget* pnl_Tool;
  QWidget* pnlTool1;
  QToolButton* advBtnTool_SetField;
  QToolButton* advBtnTool_NewRecord;
  QToolButton* advBtnTool_AddRecord;
  QToolButton* advBtnTool_DeleteRecord;
  QToolButton* advBtnTool_ClearRecord;
  QWidget* RzPanel1;
  QMenu* PopPrint;
  QAction* FPrintStyle1;
  QAction* FPrintStyle2;
  QAction* FPrintStyle3;
  QMenu* popVoucher;
  QMenu* GridPopupMenu;
  QAction* N1;
  QAction* N2;
  QAction* N3;
  QAction* N4;
  // actlstList
  QAction* actSave;
  QAction* actSaveAndInsert;
  QAction* actChecked;
  QAction* actUnChecked;
  QAction* actPrint;
  QAction* actPreview;
  QAction* act_Add;
  QAction* act_Help;
  QAction* act_BillList;
  QAction* act_Close;
  QAction* act_SetField;
  QAction* act_CreateVoucher;
  QAction* act_DisplayVoucher;
  QAction* actAddRecord;
  QAction* actDeleteRecord;
  QAction* actClearRecord;
  QAction* actGridEndAddRecord;
  QAction* actFormShow;
  QAction* actInsert;
  QAction* actEdit;
  QAction* actRefresh;
  QAction* actFieldSet;
  std::unique_ptr<TqvQuery> qryForm;
  std::unique_ptr<TqvQuery> qryList;

  // The numbered steps, in slot order.
  virtual bool CheckFormFields();
  virtual bool CheckFormData();
  virtual bool CheckListData();
  // Focuses the grid on the first line's first column after the row number, its editor open.
  void EditFirstLine();
  virtual void LoadFormData();
  virtual void AfterLoadForm();
  virtual void LoadListData();
  virtual void SetBillSQL();
  virtual void InitBillForm();
  virtual void InitListColumns();
  virtual void SetButtonState(int state);
  virtual void SetFieldCaptions();

  // Operations the documents call.
  bool CheckBill();
  void SetModified();
  void EnableSave();
  void SetToolState(int state);
  void SetBillState();
  // After a refusal because the stored document changed meanwhile (checked, unchecked, given a
  // voucher, closed or deleted at another workstation): its marks and tool state are read again
  // from the stored row, so that the buttons offer what the row allows.
  void ReloadStoredState();
  // The digest of the stored document's header and lines; with lock read FOR UPDATE inside the
  // caller's transaction. `flags`, when given, gets the header's marks from the same read. Throws
  // EDatabaseError when the read fails.
  QByteArray ReadStoredRows(bool lock, TqvStoredFlags* flags = nullptr) const;
  // After a write of the header alone (a check, an uncheck), under its lock: the loaded digest
  // with the stored header's part, the lines' part still that of the lines the window shows.
  QByteArray ReadStoredHeader(TqvStoredFlags* flags) const;
  bool LoadBillType();
  bool ForceLoadData(int billID);
  // Picks one record of the list type from the common module and shows its name in the box;
  // 1 when picked, 0 otherwise.
  int PickComRecord(TqvComboBox* box, int listType, const QString& filter);
  // Shows the name of the record just picked (qvDMBase->FSelectIDs, one positive id) in the box;
  // true when a row was read.
  bool ShowPickedName(TqvComboBox* box, int listType);
  void ShowComRecord(int listType, int recordID);
  int GetClientID(int clientType, TqvComboBox* box);
  void SendClientReport(int clientType, int clientID, int reportType, TqvComboBox* box);
  void EditEnter(QWidget* control);
  void EditExit(QWidget* control);
  void ButtonEditEnter(TqvButtonEdit* control);
  void ButtonEditExit(TqvButtonEdit* control);
  void ButtonEditDblClick(TqvButtonEdit* control);
  // Routes an editor's enter and exit to EditEnter / EditExit (button editors to the button
  // editor handlers and its double click to ButtonEditDblClick).
  void AttachEditor(QWidget* control);
  void ClearEditors();
  void SetReadOnlyState(int mode);
  void SetEditable();
  void SetRightButtons();
  void MarkRequiredLabels();
  void ShowPrintStyle(int style);
  bool SavePrintStyle();

  // Handlers (the form binds them; a document may replace any of them).
  virtual void FormShow();
  virtual bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  virtual void actFormShowExecute();
  virtual void actSaveExecute();
  virtual void actSaveAndInsertExecute();
  virtual void actCheckedExecute();
  virtual void actUnCheckedExecute();
  virtual void act_AddExecute();
  virtual void act_BillListExecute();
  virtual void act_CloseExecute();
  virtual void act_HelpExecute();
  virtual void act_SetFieldExecute();
  virtual void act_CreateVoucherExecute();
  virtual void act_DisplayVoucherExecute();
  virtual void actAddRecordExecute();
  virtual void actGridEndAddRecordExecute();
  virtual void actDeleteRecordExecute();
  virtual void actClearRecordExecute();
  virtual void GTVListEditValueChanged(int record, TqvGridColumn* column);
  virtual void GTVListColumnPosChanged(TqvGridColumn* column);
  virtual void GTVListColumnSizeChanged(TqvGridColumn* column);
  // Every grid column's validation runs here (bound when the window shows).
  virtual void GTVListValidate(TqvGridColumn* column, int record, QVariant& value, QString& errorText, bool& error);
  virtual void FPrintStyleClick(int style);

protected:
  // The opening (FormShow) runs on the first show only: a window shown again (a tab switch) keeps
  // what it holds; reloading is ForceLoadData's.
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The window's keys (FormKeyDown) come first wherever the focus is inside it, also in the grid
  // and its cell editors, which would take some of them for themselves.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // An empty numbered row after the last.
  void appendEmptyRow();

private slots:
  void editorEntered();
  void editorExited();

private:
  bool m_opened = false;
  // The window, panel by panel (qvBaseForm_BillBase_Build.cpp).
  void buildForm();
  void createActions();
  void createMenus();
  void buildToolBar(QBoxLayout* root);
  void buildHeaderPanel(QBoxLayout* root);
  void buildRowToolStrip(QBoxLayout* middle);
  void buildGrid(QBoxLayout* middle);
  void buildBottomPanels(QBoxLayout* root);
  void bindActions();
  void bindGridValidation();
  QToolButton* toolButton(QWidget* parent, const char* name, const QString& caption, QAction* action);
  void applyButton(QToolButton* button, int setting);
};
