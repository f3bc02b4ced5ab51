#pragma once
// The modal dialog in which one record of a table is added, edited or viewed. A concrete dialog
// puts its editors on Panel1, names each "edt_" + column with a label "lbl_" + column, marks it
// with the Tag bits of qvRecordTag, sets TableSQL, TableName and CaptionText in its FormShow
// and overrides the steps it needs. Loading, the checks and their messages, the new id, writing
// the row, the operation log and "save and add another" happen here, driven by the editors'
// names, exact classes and tags.
#include "qvFBaseForm.h"
#include "qvQuery.h"
#include "qvRecordSnapshot.h"

#include <QStringList>
#include <memory>

class QAction;
class QLabel;
class QPushButton;

// The Tag bits of the dialog's editors, as values: an editor's Tag is the sum of its bits.
namespace qvRecordTag {
enum : int {
  Required = 1 << 0,   // must not be empty
  Bound = 1 << 1,      // written on save
  Unique = 1 << 2,     // unique in the table
  Locked = 1 << 3,     // read-only
  Protected = 1 << 4,  // masked for users of right type 1
};
}  // namespace qvRecordTag

class TFBaseForm_ComBase : public TFBaseForm {
  Q_OBJECT
public:
  explicit TFBaseForm_ComBase(QWidget* owner = nullptr);
  ~TFBaseForm_ComBase() override;

  QWidget* edt_first = nullptr;
  int NewFID = -1;
  bool InitType = false;
  QString CaptionText;
  QString TableSQL;
  QString TableName;
  std::unique_ptr<QStringList> strList;
  int IsAddEditDisplay = 1;  // 1 add, 2 edit, 3 view
  int comID = -1;
  bool IsInterfaceAdd = false;
  bool FResultType = false;
  // The columns of TableName from which the dialog derives what it writes (a code its descendants
  // follow, a parent): an edit is refused when another workstation changed one of them since the
  // dialog loaded the record, whatever the save writes. Every other column is compared only where
  // the save would write it (see WritesOverChanges).
  QStringList GuardedColumns;

  QWidget* RZDialogButtons1;
  QPushButton* btnSave;
  QPushButton* btnAdd;
  QPushButton* RzBitBtn1;
  QPushButton* btnCancel;
  QWidget* Panel1;
  QAction* act_save;
  QAction* act_add;
  QAction* act_exit;
  QAction* act_clear;
  QAction* act_formshow;
  TqvQuery* qryList;
  TqvQuery* qryTool;

  // The steps, in slot order. A result of 1 stops the save and keeps the dialog open.
  virtual bool IsEntryControlActive();
  virtual void AfterLoadRecord() {}
  virtual void FillChoices() {}
  virtual void SetDialogCaption();
  virtual void AfterShowState() {}
  virtual void SetMaxLengths();
  virtual int ValidateRecord() { return 0; }
  // Writes the row; runs inside the save's transaction (see runSave).
  virtual int StoreRecord();
  // Runs inside the same transaction after the row is written; 1 rolls the save back.
  virtual int AfterStoreRecord() { return 0; }
  // Writes further columns into the open row just before it is posted; false (after the step
  // showed its own message) rolls the save back.
  virtual bool SetExtraFields() { return true; }
  virtual int SaveBefore();

  // "-FNO:" + Fno, else "-FName:" + FName, else "-FID:" + FID, else "".
  static QString RecordLogText(const TqvQuery& query);
  // False when the text holds the apostrophe.
  static bool HasNoIllegalChar(const QString& text);
  // Whether the editor's text may hold the apostrophe all the same (it is stored as a bound
  // value): none by default.
  virtual bool TakesApostrophe(const QWidget*) const { return false; }

  void FormKeyPress(QObject* sender, QChar& key) override;

  // Whether the dialog may close: true when nothing typed differs from what was loaded or last
  // saved (or the dialog only shows the record); otherwise asks "数据未保存,是否确认要关闭吗?"
  // (default No). 退出 and the window's close box ask it; a close by the program does not.
  bool MayDropTypedValues();

protected:
  // The show sequence; a concrete dialog sets its table, query and caption, then calls this.
  virtual void FormShow();
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  void ClearControls();
  // The label of an editor's column, nullptr when there is none.
  QLabel* LabelOf(const QWidget* editor) const;
  // Shows the message of a row write that failed.
  static void ShowSaveFailed();

  // Keeps the query's current row, every column of TableName as read, as what the dialog loaded of
  // the record.
  void KeepLoadedRecord(const TqvQuery& loaded);
  // Called while an edited record is loaded, after its row was kept and before the dialog shows
  // anything: a dialog that also writes rows of other tables keeps them here as it reads them, to
  // compare them in its save. Read before what is shown, a change committed in between makes the
  // save refuse rather than write over it.
  virtual void KeepLoadedParts() {}
  // The edited row as the save's transaction locked it, before anything is written into it: kept
  // whole (StoredRecord), then compared with what the dialog loaded. False when the record was not
  // loaded or another workstation changed a guarded column meanwhile; the caller refuses with
  // kRecordGoneText.
  bool LockedRowAsLoaded(const TqvQuery& locked);
  // The locked row with the save's values set in it (after LockedRowAsLoaded): true when the save
  // would write a column that another workstation changed since the dialog loaded the record; the
  // caller refuses with kRecordGoneText. A column the save works out again under the lock (a leaf
  // flag, a full name) then equals the locked value and counts as unwritten.
  bool WritesOverChanges(const TqvQuery& edited) const;
  const TqvRecordSnapshot& LoadedRecord() const { return m_loaded; }
  const TqvRecordSnapshot& StoredRecord() const { return m_stored; }

private:
  void LockReadOnlyControls();
  void MaskProtectedControls();
  void SetAddButtonCaption();
  void LoadControls();
  bool IsControlEmpty(QWidget* control) const;
  bool IsValueTaken(QWidget* control);
  void writeBoundEditors();
  // Keeps the edited record's row of TableName whole, then the dialog's other parts.
  void keepLoadedRow();
  // SaveBefore, then StoreRecord and AfterStoreRecord in one transaction; true when saved.
  bool runSave();
  void act_saveExecute();
  void act_addExecute();
  // What the editors and grids show, in the order they were made: compared with keepTypedValues'.
  QStringList typedValues() const;
  void keepTypedValues() { m_keptValues = typedValues(); }

  bool m_shown = false;
  int m_pendingID = 0;
  TqvRecordSnapshot m_loaded;
  TqvRecordSnapshot m_stored;
  QStringList m_keptValues;
};

// The id of the record a record dialog saved last (lists select it after an insert).
extern int LastSavedID;

// The editor's column: its name from the fifth character on ("edt_FNo" stands for "FNo").
QString EditorColumn(const QWidget* editor);

// The opener shape of every concrete dialog: a top-level modal dialog in the mode (1 add, 2 edit,
// 3 view) for the record (-1 new); true when a save succeeded while it was open.
template <class Dialog>
bool ShowComDialog(int mode, int id, bool interfaceAdd) {
  Dialog dialog(nullptr);
  dialog.IsAddEditDisplay = mode;
  dialog.comID = id;
  dialog.IsInterfaceAdd = interfaceAdd;
  dialog.ShowModal();
  return dialog.FResultType;
}
