/*
 * Takes a voucher from entry through saving, checking and unchecking, and on to the next new one.
 * Each of the three frames tests its refusals twice: before the transaction, so the user gets an
 * early answer, and again inside it on locked rows, where the answer holds until the commit.
 * Inside, the open month is locked before the voucher's row, in every frame. FBillID (0 for a new
 * voucher), FBillStatusID and the FLoadedRows digest tie the steps together, and a frame changes
 * them only after its commit. Upper layers supply the header and line writing through virtual
 * steps that Save calls in a fixed order.
 */
#include "qvFBaseForm_VoucherBillBase_BillNo.h"

#include "controls/qvGridDataController.h"
#include "controls/qvGridHelpers.h"
#include "values/qvVariantHelpers.h"
#include "printing/qvFBaseForm_BillReport.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvLineWriter.h"
#include "qvMessageDlg.h"
#include "qvSysLog.h"
#include "qvTextLog.h"
#include "qvUpdateData.h"
#include "qvVoucherPostFun.h"
#include "windows/qvHelp.h"

#include <functional>

namespace {
// Returns false, as warn does, so that a refusing test can show its text and end its caller in one
// return statement.
bool info(const QString& text) {
  MessageDlg(text, mtInformation, mbOK);
  return false;
}
bool warn(const QString& text) {
  MessageDlg(text, mtWarning, mbOK);
  return false;
}
}  // namespace

// The hidden number and date editors still matter: MakeHiddenBillNo fills them and LogDocumentName
// reads the number for the log lines. The base constructor has already created the toolbar actions
// connected here.
TFBaseForm_VoucherBillBase_BillNo::TFBaseForm_VoucherBillBase_BillNo(QWidget* owner, HWND parentHandle)
    : TFBaseForm_VoucherBillBase(owner, parentHandle) {
  lbl_FAccountBalance = new QLabel(QStringLiteral("本期余额"), this);
  lbl_FAccountBalance->setObjectName(QStringLiteral("lbl_FAccountBalance"));
  lbl_FAccountAmount = new QLabel(QStringLiteral("本期发生额"), this);
  lbl_FAccountAmount->setObjectName(QStringLiteral("lbl_FAccountAmount"));
  CaptionLayout()->addWidget(lbl_FAccountAmount);
  CaptionLayout()->addWidget(lbl_FAccountBalance);
  edt_FBillNo = new TqvTextEdit(this);
  edt_FBillNo->setObjectName(QStringLiteral("edt_FBillNo"));
  edt_FBillNo->hide();
  edt_FBillDate = new TqvDateEdit(this);
  edt_FBillDate->setObjectName(QStringLiteral("edt_FBillDate"));
  edt_FBillDate->hide();
  actInsert = new QAction(this);
  actInsert->setObjectName(QStringLiteral("actInsert"));
  actHelp = new QAction(QStringLiteral("帮助"), this);
  actHelp->setObjectName(QStringLiteral("actHelp"));
  connect(actHelp, &QAction::triggered, this, [this] { ShowVideoHelp(FBillCaption, this); });

  connect(actSave, &QAction::triggered, this, [this] { Save(); });
  connect(actSaveAndInsert, &QAction::triggered, this, [this] { SaveAndInsert(); });
  connect(actChecked, &QAction::triggered, this, [this] { Check(); });
  connect(actUnChecked, &QAction::triggered, this, [this] { UnCheck(); });
  connect(act_Add, &QAction::triggered, this, [this] { AddNew(); });
  // The new-voucher fields are set before actFormShow, which makes a number only at status 1.
  // InitType stays true until StartNewVoucher ends.
  connect(actInsert, &QAction::triggered, this, [this] {
    // With 新增 hidden no new voucher may be started, so after SaveAndInsert the saved one simply
    // stays on screen.
    if (!act_Add->isVisible()) return;
    InitType = true;
    FParamTypeID = 0;
    FParamValue.clear();
    FBillID = 0;
    FBillStatusID = 1;
    actFormShow();
    StartNewVoucher(F_Line);
  });
}

void TFBaseForm_VoucherBillBase_BillNo::SetCursorFocus() {
  setFocus();
  activateWindow();
}

// Ctrl+F1 and Alt+F1 fall through to the base handler; Shift+F1 counts as plain F1.
bool TFBaseForm_VoucherBillBase_BillNo::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // F1 is this layer's video help; the 帮助 button keeps the help pages.
  if (key == Qt::Key_F1 && !(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
    actHelp->trigger();
    return true;
  }
  return TFBaseForm_VoucherBillBase::FormKeyDown(key, modifiers);
}

void TFBaseForm_VoucherBillBase_BillNo::actFormShow() {
  TFBaseForm_VoucherBillBase::actFormShow();
  // Both values must be set before MakeHiddenBillNo, which builds the number from them.
  NoLength = 5;
  DefNo = QStringLiteral("00001");
  if (FBillStatusID == 1) MakeHiddenBillNo();
}

void TFBaseForm_VoucherBillBase_BillNo::FormShow() {
  GTVListIsNoNull = true;
  TFBaseForm_VoucherBillBase::FormShow();
  InitBillForm();
  log(FBillID != 0 ? QStringLiteral("修改操作 - 单据号:") + LogDocumentName() : QStringLiteral("新建操作"));
}

void TFBaseForm_VoucherBillBase_BillNo::log(const QString& action) { WriteSysLog(action, FBillCaption); }

// Joins prefix, year and month, and a serial. With prefix P in May 2024 and no counter row the
// result is P20240500001; with FCurNo 41 the serial is 42, padded to NoLength. The counter is only
// read, not raised, so the number is not reserved. Date and month come from the database server,
// so workstation clocks play no part.
void TFBaseForm_VoucherBillBase_BillNo::MakeHiddenBillNo() {
  TqvQuery q(&Connection());
  QString yearMonth;
  if (OpenQuery(&q, QStringLiteral("SELECT DATE_FORMAT(now(),'%Y-%m-%d') AS BillDate, "
                                   "DATE_FORMAT(now(),'%Y%m') AS YearMonth")) > 0) {
    edt_FBillDate->SetDate(QDate::fromString(q.FieldByName(QStringLiteral("BillDate")).AsString(), Qt::ISODate));
    yearMonth = q.FieldByName(QStringLiteral("YearMonth")).AsString();
  }
  QString prefix;
  if (OpenQuery(&q, QStringLiteral("SELECT FID, FPreCode FROM t_BillType WHERE FBillTypeNo=:no"),
                {{QStringLiteral("no"), FBillTypeNo}}) > 0) {
    // The counter query below looks up by this ID, so the type must be read first. When the type
    // is not found the previous ID stays in use.
    FBillTableTypeID = q.FieldByName(QStringLiteral("FID")).AsInteger();
    prefix = q.FieldByName(QStringLiteral("FPreCode")).AsString();
  }
  FInitBillNo = prefix + yearMonth + DefNo;
  if (OpenQuery(&q, QStringLiteral("SELECT FCurNo FROM T_BillCode WHERE FBillTypeID=:t AND FYearMonth=:ym"),
                {{QStringLiteral("t"), FBillTableTypeID}, {QStringLiteral("ym"), yearMonth}}) > 0)
    FInitBillNo = prefix + yearMonth + ZeroPad(QString::number(q.FieldByName(QStringLiteral("FCurNo")).AsInteger() + 1), NoLength);
  edt_FBillNo->SetText(FInitBillNo);
  if (qvDMBase) edt_FBillerName->SetText(qvDMBase->FUserName);
}

// Mode 4 is handled before the test for a new voucher, because a voucher not yet stored also has a
// date that may lie in a closed month. It judges the date in the editor, not the stored one.
int TFBaseForm_VoucherBillBase_BillNo::GetVoucherState(int mode) {
  if (mode == 4) {
    if (!LoadPostPeriod()) return -2;
    const QDate d = edt_FDate->Date();
    // Year and month become one comparable number: December 2023 gives 202312, which is below
    // 202401. The day plays no part, so a date anywhere in the posting month passes.
    return d.year() * 100 + d.month() < PostYear * 100 + PostMonth ? 1 : 0;
  }
  if (FBillID == 0) return 0;
  static const char* const flags[] = {"FIsChecked", "FIsPost", "FIsCloseAcc"};
  if (mode < 1 || mode > 3) return 0;
  TqvQuery q(&Connection());
  // The column comes from the fixed list above, which is why mode is range-checked before it is
  // used as an index. A NULL flag counts as not set.
  const int n = OpenQuery(&q, QStringLiteral("SELECT IFNULL(%1,0) AS F FROM %2 WHERE FID=:id")
                                  .arg(QLatin1String(flags[mode - 1]), FFormTableName),
                          {{QStringLiteral("id"), FBillID}});
  if (n < 0) return -2;
  if (n == 0) return -1;
  return q.FieldByName(QStringLiteral("F")).AsInteger() == 1 ? 1 : 0;
}

// False also covers a deleted row and a failed read; callers that must tell these apart use
// GetVoucherState.
bool TFBaseForm_VoucherBillBase_BillNo::IsVoucherChecked() { return GetVoucherState(1) == 1; }

namespace {
// Indexed by the Frame value, so the order must match the enum: Save, Check, UnCheck.
const char* const kRefused[] = {"不能进行保存", "不能进行审核", "不能进行反审核"};
// A stored voucher whose row is gone: deleted at another workstation since this window loaded it.
QString deletedText(int frame) { return QStringLiteral("该凭证已被其他用户删除,") + QString::fromUtf8(kRefused[frame]); }
}  // namespace

// The refusals before a frame's transaction. Every state that cannot be read refuses as well.
bool TFBaseForm_VoucherBillBase_BillNo::refuseByState(Frame frame) {
  const bool save = frame == Frame::Save;
  const int checked = GetVoucherState(1);
  if (checked == -1) return info(deletedText(int(frame)));
  if (frame == Frame::UnCheck) {
    if (checked != 1) return info(QStringLiteral("该单据未审核,不能进行反审核"));
    // Compared with 0 rather than 1, so that a vanished row (-1) and a failed read (-2) refuse as
    // well.
    if (GetVoucherState(2) != 0) return info(QStringLiteral("该凭证已经过帐了,不能进行反审核"));
    if (GetVoucherState(3) != 0) return info(QStringLiteral("该凭证已经结帐了,不能进行反审核"));
    return true;
  }
  if (checked == 1)
    return info(save ? QStringLiteral("该凭证已经被审核过了,不能进行保存,请先反审核操作")
                     : QStringLiteral("该单据已经审核过了,不能重复审核"));
  if (GetVoucherState(2) != 0)
    return info(save ? QStringLiteral("该凭证已经被过帐了,不能进行保存") : QStringLiteral("该凭证已经过帐了,不能进行审核"));
  if (GetVoucherState(3) != 0)
    return info(save ? QStringLiteral("该凭证已经被结帐了,不能进行保存") : QStringLiteral("该凭证已经结帐了,不能进行审核"));
  // Only save and check get this far; an uncheck has returned above without a date test.
  const int beforeOpen = GetVoucherState(4);
  if (beforeOpen == -2)
    return warn(save ? QStringLiteral("未能读取当前会计期间(FVoucherAccDate),不能进行保存")
                     : QStringLiteral("未能读取当前会计期间(FVoucherAccDate),不能进行审核"));
  if (beforeOpen == 1)
    return info(save ? QStringLiteral("该凭证的日期小于结帐日期,不能进行保存")
                     : QStringLiteral("该凭证的日期小于结帐日期,不能进行审核"));
  return true;
}

// Fills month for the later steps, so it must run first. The lock can fail without an exception,
// which becomes a warning.
TFBaseForm_VoucherBillBase_BillNo::Refusal TFBaseForm_VoucherBillBase_BillNo::lockMonth(Frame frame, TqvOpenMonth& month) {
  month = LockOpenMonth(Connection(), TqvMonthLock::Shared);
  if (!month.Locked()) return {month.Refusal(QString::fromUtf8(kRefused[int(frame)])), true};
  // A save is judged by the date about to be written. A check changes no date, so
  // lockedStateRefusal tests the stored one instead.
  if (frame == Frame::Save && month.Before(edt_FDate->Date())) return {QStringLiteral("该凭证的日期小于结帐日期,不能进行保存")};
  return {};
}

TFBaseForm_VoucherBillBase_BillNo::Refusal TFBaseForm_VoucherBillBase_BillNo::lockedStateRefusal(Frame frame,
                                                                                                const TqvOpenMonth& month) {
  // A new voucher has no row to lock or to have been changed elsewhere.
  if (FBillID == 0) return {};
  TqvQuery q(&Connection());
  // FOR UPDATE keeps the row from being changed by others until this transaction ends, so the
  // flags tested here are still true when the frame writes.
  q.SetSQL(QStringLiteral("SELECT IFNULL(FIsChecked,0) AS C, IFNULL(FIsPost,0) AS P, IFNULL(FIsCloseAcc,0) AS A, FDate "
                          "FROM %1 WHERE FID=:id FOR UPDATE").arg(FFormTableName));
  q.SetParam(QStringLiteral("id"), FBillID);
  q.Open();
  const bool save = frame == Frame::Save;
  if (q.IsEmpty()) return {deletedText(int(frame))};
  const bool checked = q.FieldByName(QStringLiteral("C")).AsInteger() == 1;
  const bool posted = q.FieldByName(QStringLiteral("P")).AsInteger() == 1;
  const bool closed = q.FieldByName(QStringLiteral("A")).AsInteger() == 1;
  if (frame == Frame::UnCheck) {
    if (!checked) return {QStringLiteral("该单据未审核,不能进行反审核")};
    if (posted) return {QStringLiteral("该凭证已经过帐了,不能进行反审核")};
    if (closed) return {QStringLiteral("该凭证已经结帐了,不能进行反审核")};
    return {};
  }
  if (checked)
    return {save ? QStringLiteral("该凭证已经被审核过了,不能进行保存,请先反审核操作") : QStringLiteral("该单据已经审核过了,不能重复审核")};
  if (posted) return {save ? QStringLiteral("该凭证已经被过帐了,不能进行保存") : QStringLiteral("该凭证已经过帐了,不能进行审核")};
  if (closed) return {save ? QStringLiteral("该凭证已经被结帐了,不能进行保存") : QStringLiteral("该凭证已经结帐了,不能进行审核")};
  if (!save && month.Before(q.FieldByName(QStringLiteral("FDate")).AsDate()))
    return {QStringLiteral("该凭证的日期小于结帐日期,不能进行审核")};
  return {};
}

bool TFBaseForm_VoucherBillBase_BillNo::refuse(const Refusal& refusal) {
  return refusal.warning ? warn(refusal.text) : info(refusal.text);
}

// Runs the checks, then the write steps in one transaction, and takes over the new ID and digest
// only after the commit. On a refusal the window keeps its former state, so a new voucher is still
// new at the next attempt.
bool TFBaseForm_VoucherBillBase_BillNo::Save() {
  FSaveIsFinish = false;
  // Posted before the checks, so that they and the line writer see the cell still being edited.
  GTVList->PostEditor();
  if (!CheckBill() || !refuseByState(Frame::Save) || !CheckBeforeSave() || !CheckBeforeTransaction()) {
    FCanSaveType = false;
    return false;
  }
  // Steps inside the transaction may put another number into these editors; a rollback undoes the
  // rows but not the editors, so the typed values are kept to be put back.
  const QString typedNumber = edt_FNumber->Text();
  const double typedSid = edt_FSID->Value();
  int id = -1;
  QByteArray writtenRows;
  Refusal refusal;
  try {
    TqvTransaction guard(Connection());
    TqvOpenMonth month;
    // A failed write: a warning with its text.
    const auto failed = [](bool done, const char* text) { return done ? Refusal{} : Refusal{QString::fromUtf8(text), true}; };
    // The steps in order, each answering its refusal; the first one refused ends the save. One
    // lock order for every writer of the month: the period, the numbering, the voucher's row.
    const std::function<Refusal()> steps[] = {
        [&] { return lockMonth(Frame::Save, month); },
        [&] { return failed(BeforeSaveData(), "保存数据失败"); },
        [&] { return lockedStateRefusal(Frame::Save, month); },
        // A stored voucher another workstation saved since this window loaded it: writing the
        // window's header, lines and assignments would undo that save.
        [&] { return Refusal{FBillID != 0 && ReadStoredRows(FBillID, true) != FLoadedRows ? TqvQuery::RowChangedMessage() : QString()}; },
        [&] { return Refusal{LockReferencedRecords()}; },
        [&] {
          // The ID leaves through the captured variable, since the line and cash flow steps after
          // it need it. Zero or less, including the base class's -1, counts as a failed write.
          id = SaveFormData();
          return failed(id > 0, "保存表头数据失败");
        },
        [&] { return failed(SaveListData(id), "保存明细数据失败"); },
        [&] { return failed(AfterSaveData(id), "保存现金流量数据失败"); },
    };
    // Stops at the first step that answers a text, so no later step writes after a refusal.
    for (const auto& step : steps)
      if (refusal = step(); !refusal.text.isEmpty()) break;
    if (refusal.text.isEmpty()) {
      // What the window shows from now on: the rows as this transaction leaves them.
      writtenRows = ReadStoredRows(id, true);
      // The digest is read before this commit, while the rows are still locked; read afterwards,
      // it could already contain another workstation's save and hide it from the next comparison.
      guard.commit();
    } else {
      guard.rollback();
    }
  } catch (const std::exception&) {
    // A refusal already found keeps its own text; the general one serves only when a step threw.
    if (refusal.text.isEmpty()) refusal = {QStringLiteral("保存数据失败"), true};
  }
  if (!refusal.text.isEmpty()) {
    edt_FNumber->SetText(typedNumber);
    edt_FSID->SetValue(typedSid);
    return refuse(refusal);
  }
  FBillID = id;
  // Without this the next save from this window would take its own rows for another workstation's
  // change and refuse.
  FLoadedRows = writtenRows;
  FBillStatusID = 2;
  FSaveIsFinish = true;
  SetToolState(2);
  // The automatic check runs in its own transaction after the save has committed. If it is
  // refused, the voucher stays saved and unchecked and Save still returns true.
  if (qvDMBase->FUseCheck && qvDMBase->FSaveCheck && Check()) SetToolState(3);
  log(QStringLiteral("保存操作 - 单据号:") + LogDocumentName());
  return true;
}

bool TFBaseForm_VoucherBillBase_BillNo::Check() {
  GTVList->PostEditor();
  // A voucher never saved ends here without a message.
  if (FBillID == 0 || !refuseByState(Frame::Check) || !CheckBeforeSave()) return false;
  return runFlagFrame(Frame::Check);
}

bool TFBaseForm_VoucherBillBase_BillNo::UnCheck() {
  // A new voucher reads as state 0 and is therefore refused as not checked.
  if (!refuseByState(Frame::UnCheck)) return false;
  return runFlagFrame(Frame::UnCheck);
}

// The transaction of check and uncheck: the period and the voucher locked and re-read, the update
// routine, the tool state and the log line; a failing update rolls back and shows its code.
bool TFBaseForm_VoucherBillBase_BillNo::runFlagFrame(Frame frame) {
  const bool check = frame == Frame::Check;
  // Shown at the end of the failure message when the update throws before setting a code of its
  // own.
  int code = check ? 0 : -1;
  bool done = false;
  QByteArray writtenRows;
  Refusal refusal;
  try {
    TqvTransaction guard(Connection());
    TqvOpenMonth month;
    refusal = lockMonth(frame, month);
    if (refusal.text.isEmpty()) refusal = lockedStateRefusal(frame, month);
    if (refusal.text.isEmpty() && (check ? CheckUpdate(FBillID, code) : UnCheckUpdate(code))) {
      // The flags belong to the header that the digest covers, so it is read anew after the
      // update; otherwise a save following an uncheck would be refused as changed elsewhere.
      writtenRows = ReadStoredRows(FBillID, true);
      guard.commit();
      done = true;
    } else {
      guard.rollback();
    }
  } catch (const std::exception&) {
    done = false;
  }
  // Tested before done, which is false after a refusal too; the other way round the user would see
  // an update failure instead of the reason.
  if (!refusal.text.isEmpty()) return refuse(refusal);
  if (!done) return warn((check ? QStringLiteral("审核更新数据失败") : QStringLiteral("反审核更新数据失败")) + QString::number(code));
  FLoadedRows = writtenRows;
  SetToolState(check ? 3 : 4);
  showStoredChecker();
  log((check ? QStringLiteral("审核操作 - 单据号:") : QStringLiteral("反审核操作 - 单据号:")) + LogDocumentName());
  return true;
}

void TFBaseForm_VoucherBillBase_BillNo::showStoredChecker() {
  TqvQuery q(&Connection());
  // The LEFT JOIN still returns a row when the voucher names no checker, which empties the box; an
  // inner join would return none and leave the old name standing after an uncheck.
  if (OpenQuery(&q, QStringLiteral("SELECT u.FName FROM %1 v LEFT JOIN t_comUser u ON u.FID=v.FCheckerID WHERE v.FID=:id")
                        .arg(FFormTableName),
                {{QStringLiteral("id"), FBillID}}) > 0)
    edt_FCheckerName->SetText(q.FieldByName(QStringLiteral("FName")).AsString());
}

// Called from a catch block, so nothing may escape: a second exception would skip SaveListData's
// return and replace its message with the general one.
void TFBaseForm_VoucherBillBase_BillNo::LogSaveFailure(const QString& part, const std::exception& error) const {
  try {
    WriteLogFile(QStringLiteral("[") + FBillCaption + QStringLiteral("] ") + part + QStringLiteral("：") +
                 QString::fromUtf8(error.what()));
  } catch (...) {
    // A log that cannot be written does not change the save's outcome.
  }
}

// Runs inside runFlagFrame's transaction. False leads to a rollback, and errorCode ends the
// message the user sees.
bool TFBaseForm_VoucherBillBase_BillNo::CheckUpdate(int BillID, int& errorCode) {
  return UpdateDataOnCheck(FBillTypeID, BillID, FFormTableName, errorCode);
}

bool TFBaseForm_VoucherBillBase_BillNo::UnCheckUpdate(int& errorCode) {
  return UpdateDataOnUnCheck(FBillTypeID, FBillID, FFormTableName, errorCode);
}

void TFBaseForm_VoucherBillBase_BillNo::SaveAndInsert() {
  // Moves the focus off the field being typed in, so that it is left before Save reads the
  // editors.
  edt_FBillerName->setFocus();
  FSaveIsFinish = false;
  Save();
  // Save's outcome is read from the flag, which is set only after its commit.
  if (FSaveIsFinish) actInsert->trigger();
}

void TFBaseForm_VoucherBillBase_BillNo::AddNew() {
  InitType = true;
  // Answering no drops the changes and goes on; answering yes goes on only if the save succeeds,
  // so a refused save leaves the entry on screen.
  if (FSave && MessageDlg(QStringLiteral("数据未保存,是否保存?"), mtConfirmation, mbYesNo, mbYes) == mrYes && !Save()) {
    InitType = false;
    return;
  }
  // Comes after the question, so a save made there stands even when no new voucher may follow.
  if (!act_Add->isVisible()) {
    InitType = false;
    return;
  }
  FSave = false;
  FBillStatusID = 1;
  FParamTypeID = 0;
  FParamValue.clear();
  FBillID = 0;
  ClearEditors();
  StartNewVoucher(20);
}

// The caller must already have set FBillID to 0 and FBillStatusID to 1. InitType is released last,
// once grid, number and tool state are all in place.
void TFBaseForm_VoucherBillBase_BillNo::StartNewVoucher(int rows) {
  InitGridRows(GTVList, 1, rows);
  ClearGridChecks(GTVList, -1);
  MakeHiddenBillNo();
  InitBillForm();
  // Clears the working rows of the previous voucher, so that they are not taken over into the new
  // one.
  ExecQuery(qryForm, QStringLiteral("DELETE FROM tmp_CashFlowList_Bill"));
  SetToolState(1);
  log(QStringLiteral("新增操作"));
  InitType = false;
}

bool TFBaseForm_VoucherBillBase_BillNo::SaveListData(int FormID) {
  // The table name becomes part of the statement text and cannot be bound as a parameter, so only
  // a plain identifier is let through.
  if (!qvIsPlainIdentifier(FListTableName)) return false;
  // Every line with an account is stored, numbered in grid order.
  const int key = R_KeyID ? R_KeyID->Index() : -1;
  QList<int> rows;
  // Blank lines may lie between filled ones: with accounts in grid rows 0, 1 and 3, rows becomes
  // 0, 1, 3.
  for (int row = 0; row < FDC->RecordCount(); ++row)
    if (!VarIsBlank(FDC->Values(row, key))) rows << row;
  try {
    // FBillID still holds the value from before the save here, so the last argument tells a
    // rewrite of a stored voucher from a first save. Setting FBillID earlier in Save would break
    // that.
    return WriteFormLines(*qryList, {FListTableName, QStringLiteral("FFormID"), FormID, FBillID != 0}, rows,
                          [&](int row, TqvQuery&) { return SaveListRow(FormID, row); });
  } catch (const std::exception& e) {
    LogSaveFailure(QStringLiteral("保存明细失败"), e);
    // The false return becomes Save's refusal for the lines and rolls back the header written
    // before them.
    return false;
  }
}

// The report is given the voucher's ID, not the editors' contents. Mode 1 is logged as printing,
// any other as preview.
void TFBaseForm_VoucherBillBase_BillNo::PrintBill(int mode) {
  ShowBillReport({.MainHandle = FMainHandle, .BillTypeID = FBillTypeID, .BillID = FBillID, .PrintOrPreview = mode, .PrintStyle = FBillPrintStyle});
  log((mode == 1 ? QStringLiteral("打印操作 - 单据号:") : QStringLiteral("预览操作 - 单据号:")) + LogDocumentName());
}
