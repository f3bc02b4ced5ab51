/*
 * Runs the profit and loss transfer as a two-step dialog, opened from a small window that shows
 * the current period. Each show of the dialog goes back to step one and reloads the table of
 * source accounts with their target accounts. Step one checks that every row has a target; step
 * two takes a date and a note and calls MakeTransferVoucher. The table's items are the working
 * state: the combo box writes its result into them, and of the targets only the flagged row's id
 * is passed on.
 */
#include "qvFBaseForm_VoucherGainLoss.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvFBaseForm_VoucherPost.h"
#include "qvMessageDlg.h"
#include "qvVoucherPostFun.h"
#include "qvVoucherTransfer.h"
#include "values/qvDateUtils.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

TFBaseForm_VoucherGainLoss_Progress::TFBaseForm_VoucherGainLoss_Progress(QWidget* owner) : TFBaseForm(owner) {
  setWindowTitle(QStringLiteral("结帐损益"));
  auto* layout = new QVBoxLayout(this);
  pages = new QStackedWidget(this);
  pnl_One = new QWidget(pages);
  pnl_One->setObjectName(QStringLiteral("pnl_One"));
  auto* one = new QVBoxLayout(pnl_One);
  one->addWidget(new QLabel(QStringLiteral("除[以前年度损益调整]科目对应[利润分配]科目外,其它损益类科目对应[本年利润]科目"), pnl_One));
  GTVList = new QTableWidget(0, ColumnCount, pnl_One);
  GTVList->setObjectName(QStringLiteral("GTVList"));
  GTVList->setHorizontalHeaderLabels({QStringLiteral("行号"), QStringLiteral("科目代码"), QStringLiteral("科目名称"),
                                      QStringLiteral("结帐科目代码"), QStringLiteral("结转科目名称"), QStringLiteral("损益"),
                                      QString(), QStringLiteral("是否是年度损益调整"), QString()});
  // The hidden columns carry the ids and the flag as text. Later steps read them back from the
  // items, so they must be filled even though nobody sees them.
  for (int c : {R_FGassLossID, R_FProfitID, R_FIsProfitAssign, R_FID}) GTVList->setColumnHidden(c, true);
  GTVList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GTVList->setProperty("qvWantsEnter", true);
  one->addWidget(GTVList);
  // Stays hidden until LoadTransferData finds a flagged row and puts it into that row's cell. It
  // is editable, so a code can be typed as well as picked.
  cbb_ProfitAssignAccount = new QComboBox(this);
  cbb_ProfitAssignAccount->setObjectName(QStringLiteral("cbb_ProfitAssignAccount"));
  cbb_ProfitAssignAccount->setEditable(true);
  cbb_ProfitAssignAccount->hide();
  pnl_Two = new QWidget(pages);
  pnl_Two->setObjectName(QStringLiteral("pnl_Two"));
  auto* two = new QVBoxLayout(pnl_Two);
  edt_VoucherDate = new TqvDateEdit(pnl_Two);
  edt_VoucherDate->setObjectName(QStringLiteral("edt_VoucherDate"));
  edt_FNote = new TqvTextEdit(pnl_Two);
  edt_FNote->setObjectName(QStringLiteral("edt_FNote"));
  edt_FNote->SetText(QStringLiteral("结转本期损益"));
  two->addWidget(new QLabel(QStringLiteral("凭证日期："), pnl_Two));
  two->addWidget(edt_VoucherDate);
  two->addWidget(new QLabel(QStringLiteral("凭证摘要："), pnl_Two));
  two->addWidget(edt_FNote);
  two->addWidget(new QLabel(QStringLiteral("结转损益前,请将本期所有凭证审核并过帐。"), pnl_Two));
  two->addStretch();
  pages->addWidget(pnl_One);
  pages->addWidget(pnl_Two);
  layout->addWidget(pages);
  auto* buttons = new QHBoxLayout;
  RzBitBtn2 = new QPushButton(QStringLiteral("上一步"), this);
  RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
  RzBitBtn1 = new QPushButton(QStringLiteral("下一步"), this);
  RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
  btnCancel = new QPushButton(QStringLiteral("退出"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addStretch();
  buttons->addWidget(RzBitBtn2);
  buttons->addWidget(RzBitBtn1);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  connect(RzBitBtn1, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
  connect(RzBitBtn2, &QPushButton::clicked, this, [this] { RzBitBtn2Click(); });
  // Leaving also ends with mrOk, so the dialog's result doesn't tell whether a voucher was made.
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrOk); });
  // A typed code is looked up on Enter or when the field loses focus, a picked one through
  // activated below. Neither signal fires when code sets the text.
  connect(cbb_ProfitAssignAccount->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { cbb_ProfitAssignAccountPropertiesEditValueChanged(); });
  connect(cbb_ProfitAssignAccount, &QComboBox::activated, this, [this] { cbb_ProfitAssignAccountPropertiesEditValueChanged(); });
  resize(640, 420);
}

void TFBaseForm_VoucherGainLoss_Progress::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  FStepID = 1;
  pages->setCurrentWidget(pnl_One);
  RzBitBtn1->setText(QStringLiteral("下一步"));
  RzBitBtn2->setEnabled(false);
  LoadTransferData();
}

// Writes id, code and name together so the three cells can't disagree. The table owns its items
// and deletes the ones replaced here. An id of 0 with empty texts means that the row has no
// target.
void TFBaseForm_VoucherGainLoss_Progress::setTarget(int row, int id, const QString& no, const QString& name) {
  GTVList->setItem(row, R_FProfitID, new QTableWidgetItem(QString::number(id)));
  GTVList->setItem(row, R_FProfitNo, new QTableWidgetItem(no));
  GTVList->setItem(row, R_FProfitName, new QTableWidgetItem(name));
}

// Returns the first row whose flag is "1", or -1 when there is none. Each row needs its flag item
// before this runs, since the item is used without a null check.
int TFBaseForm_VoucherGainLoss_Progress::flaggedRow() const {
  for (int row = 0; row < GTVList->rowCount(); ++row)
    if (GTVList->item(row, R_FIsProfitAssign)->text() == QLatin1String("1")) return row;
  return -1;
}

void TFBaseForm_VoucherGainLoss_Progress::LoadTransferData() {
  TqvQuery q(qvDMBase->UniConnection1);
  // Leaves both strings untouched when the id is 0 or the account isn't found.
  const auto account = [&q](int id, QString& no, QString& name) {
    if (id > 0 && OpenQuery(&q, QStringLiteral("SELECT FNo, FName FROM t_voucheraccount WHERE FID=:id"), {{QStringLiteral("id"), id}}) > 0) {
      no = q.FieldByName(QStringLiteral("FNo")).AsString();
      name = q.FieldByName(QStringLiteral("FName")).AsString();
    }
  };
  FProfitID = ParamAccountID(QStringLiteral("FProfitAccount"));
  FProfitAssignID = ParamAccountID(QStringLiteral("FProfitAssignAccount"));
  account(FProfitID, FProFitNo, FProfitName);
  // The warning doesn't stop the loading. With FProfitID at 0, the unflagged rows get a target id
  // of 0, and the check in RzBitBtn1Click then holds the user on step one.
  if (FProfitID == 0 || FProfitAssignID == 0)
    MessageDlg(QStringLiteral("系统参数中的本年利润科目或利润分配科目未设置或不存在,不能结转损益"), mtWarning, mbOK);
  cbb_ProfitAssignAccount->clear();
  // Offers only the detail accounts under the profit distribution root, in code order; the first
  // of them becomes the default target.
  if (OpenQuery(&q, QStringLiteral("SELECT FID, FNo, FName FROM t_voucheraccount WHERE FRootID=:r AND FDetail=1 ORDER BY FNo"),
                {{QStringLiteral("r"), FProfitAssignID}}) > 0)
    for (q.First(); !q.Eof(); q.Next()) cbb_ProfitAssignAccount->addItem(q.FieldByName(QStringLiteral("FNo")).AsString());
  QString firstAssignNo = cbb_ProfitAssignAccount->count() > 0 ? cbb_ProfitAssignAccount->itemText(0) : QString();
  // Has to run before PostYear and PostMonth are read for the default date. For 2024 and 2 the
  // date starts from 1 February and becomes 29 February 2024.
  LoadPostPeriod();
  edt_VoucherDate->SetDate(MonthLastDay(QDate(PostYear, PostMonth, 1)));
  GTVList->setRowCount(0);
  // The rows are the accounts whose code begins with 5, whatever their level. A failed query
  // leaves the table empty.
  if (OpenQuery(&q, QStringLiteral("SELECT FID, FNo, FName FROM t_voucheraccount WHERE FNo LIKE '5%' ORDER BY FNo")) < 0) return;
  for (q.First(); !q.Eof(); q.Next()) {
    const int row = GTVList->rowCount();
    GTVList->insertRow(row);
    const QString no = q.FieldByName(QStringLiteral("FNo")).AsString();
    // Only an exact match of the code sets the flag; a longer code that merely begins with it gets
    // the ordinary profit account.
    const bool flagged = no == kPriorYearAdjustmentNo;
    GTVList->setItem(row, R_FSID, new QTableWidgetItem(QString::number(row + 1)));
    GTVList->setItem(row, R_FGassLossID, new QTableWidgetItem(q.FieldByName(QStringLiteral("FID")).AsString()));
    GTVList->setItem(row, R_FGassLossNo, new QTableWidgetItem(no));
    GTVList->setItem(row, R_FGassLossName, new QTableWidgetItem(q.FieldByName(QStringLiteral("FName")).AsString()));
    GTVList->setItem(row, R_FIsProfitAssign, new QTableWidgetItem(flagged ? QStringLiteral("1") : QStringLiteral("0")));
    GTVList->setItem(row, R_FID, new QTableWidgetItem(QString::number(row + 1)));
    // Both branches create the target items, which RzBitBtn1Click reads without a null check. The
    // flagged row starts without a target until the combo box supplies one.
    if (!flagged) setTarget(row, FProfitID, FProFitNo, FProfitName);
    else setTarget(row, 0, QString(), QString());
  }
  const int flagged = flaggedRow();
  if (flagged >= 0) {
    // The combo box covers the cell's item but doesn't replace it: the item below still holds the
    // code that step one checks.
    GTVList->setCellWidget(flagged, R_FProfitNo, cbb_ProfitAssignAccount);
    cbb_ProfitAssignAccount->show();
    cbb_ProfitAssignAccount->setEditText(firstAssignNo);
    // setEditText doesn't trigger the lookup, so it is called here to turn the default code into
    // an id and a name.
    if (!firstAssignNo.isEmpty()) cbb_ProfitAssignAccountPropertiesEditValueChanged();
  }
}

// Resolves the combo box text to an account and stores it in the flagged row. An empty or unknown
// code clears the target instead of keeping the previous one, so step one can't go on with an
// account that no longer matches the text.
void TFBaseForm_VoucherGainLoss_Progress::cbb_ProfitAssignAccountPropertiesEditValueChanged() {
  const int row = flaggedRow();
  if (row < 0) return;
  const QString code = cbb_ProfitAssignAccount->currentText().trimmed();
  if (code.isEmpty()) {
    setTarget(row, 0, QString(), QString());
    MessageDlg(QStringLiteral("结帐科目代码不能为空,请输入结帐科目代码"), mtWarning, mbOK);
    return;
  }
  TqvQuery q(qvDMBase->UniConnection1);
  if (OpenQuery(&q, QStringLiteral("SELECT FID, FNo, FName FROM t_voucheraccount WHERE FNo=:no"), {{QStringLiteral("no"), code}}) <= 0) {
    setTarget(row, 0, QString(), QString());
    MessageDlg(QStringLiteral("您输入结帐科目代码不存在"), mtWarning, mbOK);
    return;
  }
  // The code is stored as the database returns it, not as it was typed.
  setTarget(row, q.FieldByName(QStringLiteral("FID")).AsInteger(), q.FieldByName(QStringLiteral("FNo")).AsString(),
            q.FieldByName(QStringLiteral("FName")).AsString());
}

// Serves as both the next and the finish button, with FStepID deciding which. Step one writes
// nothing to the database; it checks the rows, remembers the flagged target and turns the page.
void TFBaseForm_VoucherGainLoss_Progress::RzBitBtn1Click() {
  if (FStepID == 1) {
    for (int row = 0; row < GTVList->rowCount(); ++row) {
      // A missing id counts as well as a missing code: toInt gives 0 for empty or non-numeric
      // text. The first bad row ends the check and is named counting from 1, so row index 2 is
      // reported as 3.
      if (GTVList->item(row, R_FProfitNo)->text().trimmed().isEmpty() || GTVList->item(row, R_FProfitID)->text().toInt() <= 0) {
        MessageDlg(QStringLiteral("[结帐科目代码]不能为空：请检查第 ") + QString::number(row + 1) + QStringLiteral(" 行[结帐科目代码]的值"),
                   mtWarning, mbOK);
        GTVList->setCurrentCell(row, R_FProfitNo);
        if (GTVList->cellWidget(row, R_FProfitNo)) GTVList->cellWidget(row, R_FProfitNo)->setFocus();
        return;
      }
    }
    const int flagged = flaggedRow();
    // Taken afresh on each pass through step one, so a target changed after going back is the one
    // used. Without a flagged row it is 0.
    FUseProfitAssignID = flagged >= 0 ? GTVList->item(flagged, R_FProfitID)->text().toInt() : 0;
    RzBitBtn1->setText(QStringLiteral("完成"));
    RzBitBtn2->setEnabled(true);
    pages->setCurrentWidget(pnl_Two);
    FStepID = 2;
    return;
  }
  QString message;
  switch (MakeTransferVoucher(*qvDMBase->UniConnection1, edt_VoucherDate->Date(), edt_FNote->Text(), FUseProfitAssignID, &message)) {
    case TqvTransferResult::NothingToTransfer:
      MessageDlg(message, mtWarning, mbOK);
      [[fallthrough]];
    case TqvTransferResult::Done:
      MessageDlg(QStringLiteral("结转损益成功"), mtInformation, mbOK);
      done(mrOk);
      return;
    // A refusal or failure keeps the dialog open on step two, with the date and note as entered,
    // so the user can change them and try again.
    case TqvTransferResult::Refused:
      MessageDlg(message, mtWarning, mbOK);
      return;
    case TqvTransferResult::Failed:
      MessageDlg(QStringLiteral("生成结转损益失败,请重新操作"), mtWarning, mbOK);
      return;
  }
}

// Goes back without reloading, so the targets chosen in step one are kept.
void TFBaseForm_VoucherGainLoss_Progress::RzBitBtn2Click() {
  RzBitBtn1->setText(QStringLiteral("下一步"));
  RzBitBtn2->setEnabled(false);
  pages->setCurrentWidget(pnl_One);
  FStepID = 1;
}

TFBaseForm_VoucherGainLoss::TFBaseForm_VoucherGainLoss(QWidget* owner, HWND parentHandle) : TFBaseForm(owner, parentHandle) {
  setWindowTitle(QStringLiteral("结帐损益"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("结转损益"), this));
  layout->addWidget(new QLabel(QStringLiteral("将本期损益类科目的发生额结转到本年利润,生成一张已审核并过帐的结转凭证。"), this));
  lbl_VoucherPeriod = new QLabel(this);
  lbl_VoucherPeriod->setObjectName(QStringLiteral("lbl_VoucherPeriod"));
  layout->addWidget(lbl_VoucherPeriod);
  btn_SetPeriod = new QPushButton(QStringLiteral("结帐损益"), this);
  btn_SetPeriod->setObjectName(QStringLiteral("btn_SetPeriod"));
  layout->addWidget(btn_SetPeriod);
  layout->addStretch();
  connect(btn_SetPeriod, &QPushButton::clicked, this, [this] { btn_SetPeriodClick(); });
}

void TFBaseForm_VoucherGainLoss::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  // Read on every show, because the period may have moved on while the window was hidden.
  lbl_VoucherPeriod->setText(VoucherPeriodCaption());
}

void TFBaseForm_VoucherGainLoss::btn_SetPeriodClick() {
  // A new dialog for each click, so no choices carry over from an earlier run. The result of
  // ShowModal isn't needed, as the dialog reports the outcome itself.
  TFBaseForm_VoucherGainLoss_Progress wizard;
  wizard.ShowModal();
}
