#pragma once
// The middle layer of the voucher entry window: the save, check and uncheck frames with their
// refusals and one transaction guard each, the voucher state tests, the new-voucher actions,
// printing, the video help (F1) and the hidden document number that is shown in no field and
// never stored.
#include "qvFBaseForm_VoucherBillBase.h"
#include "qvOpenMonth.h"
#include <exception>

class TFBaseForm_VoucherBillBase_BillNo : public TFBaseForm_VoucherBillBase {
  Q_OBJECT
public:
  TFBaseForm_VoucherBillBase_BillNo(QWidget* owner, HWND parentHandle);

  bool FSaveIsFinish = false;
  int NoLength = 5;
  QString DefNo = QStringLiteral("00001");
  QString FInitBillNo;
  bool FVoucherNewVchUseNumber = false;
  bool FVoucherFFormNumberReadOnly = false;
  QString FYear;
  QString FMonth;
  QString FCurYear;
  QString FCurMonth;
  QLabel* lbl_FAccountBalance;
  QLabel* lbl_FAccountAmount;
  TqvTextEdit* edt_FBillNo;
  TqvDateEdit* edt_FBillDate;
  QAction* actInsert;
  // The video help of the voucher's caption (F1, on no button).
  QAction* actHelp;

  Q_INVOKABLE void SetCursorFocus();
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
  // Modes 1 checked, 2 posted, 3 closed: 0 for a new voucher, -1 when the row is gone, else the
  // flag; mode 4: 1 when the date lies before the posting period. -2 when the state cannot be read.
  int GetVoucherState(int mode);
  bool IsVoucherChecked();

  // The frames; true when the step reached its commit.
  bool Save();
  bool Check();
  bool UnCheck();
  void SaveAndInsert();
  // 新增: asks to save unsaved changes first; the new voucher starts only when that save finished.
  void AddNew();

protected:
  virtual bool CheckBeforeSave() { return true; }
  virtual int SaveFormData() { return -1; }
  virtual bool SaveListData(int FormID);
  virtual bool SaveListRow(int FormID, int row) { return true; }
  virtual bool CheckBeforeTransaction() { return true; }
  virtual bool AfterSaveData(int FormID) { return true; }
  // Inside the save's transaction, before the header is written (the entry takes its number).
  virtual bool BeforeSaveData() { return true; }
  // Inside the save's transaction, before any line is written: the records the lines name, locked
  // in share mode so that no delete takes them away before the commit. The refusal names one that
  // another workstation deleted meanwhile; empty when all are there.
  virtual QString LockReferencedRecords() { return QString(); }
  virtual bool UnCheckUpdate(int& errorCode);
  virtual bool CheckUpdate(int BillID, int& errorCode);
  // What operation-log lines name the shown voucher by.
  virtual QString LogDocumentName() const { return edt_FBillNo->Text(); }
  // Empties the line grid and editors for a new voucher (rows blank lines).
  virtual void StartNewVoucher(int rows);

  void actFormShow() override;
  void FormShow() override;
  void PrintBill(int mode) override;
  void MakeHiddenBillNo();
  // "[caption] part：error" in the daily text log.
  void LogSaveFailure(const QString& part, const std::exception& error) const;

private:
  enum class Frame { Save, Check, UnCheck };
  struct Refusal {
    QString text;          // empty: the frame may go on
    bool warning = false;  // a failed write, or the period could not be locked; the others are information
  };
  // The first step inside the frame's transaction: the open month locked shared, so that no
  // closing moves it until the commit; a save's date is tested against it.
  Refusal lockMonth(Frame frame, TqvOpenMonth& month);
  // Then the voucher's flags (and, for a check, its stored date) re-read FOR UPDATE: the refusal
  // when another workstation changed them meanwhile.
  Refusal lockedStateRefusal(Frame frame, const TqvOpenMonth& month);
  bool refuse(const Refusal& refusal);
  bool refuseByState(Frame frame);
  bool runFlagFrame(Frame frame);
  // The "审核：" box from the stored row: its checker's name, empty when it names none.
  void showStoredChecker();
  void log(const QString& action);
};
