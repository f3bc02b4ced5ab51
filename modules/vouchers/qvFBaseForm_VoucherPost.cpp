/*
 * Builds the posting window, whose two buttons start the number-gap check and the posting run of
 * the open month. A posting click creates a TqvSetPosting and hands it to RunSetPosting with a
 * callback that shows the progress window. That window feeds chunks of the chosen vouchers back
 * into the same posting object, and its modal result tells the run whether to go on. The answer
 * then decides between a warning, no window at all, and a result window.
 */
#include "qvFBaseForm_VoucherPost.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvFBaseForm_VoucherPost_Info.h"
#include "qvFBaseForm_VoucherPost_Progress.h"
#include "qvMessageDlg.h"
#include "qvVoucherPostFun.h"
#include "qvVoucherPostTexts.h"
#include "qvVoucherSetPosting.h"

#include <QGridLayout>

QString VoucherPeriodCaption() {
  // PostYear and PostMonth are shared state that LoadPostPeriod refreshes, so it has to run before
  // they are read.
  LoadPostPeriod();
  return QStringLiteral("当前财务期间：") + QString::number(PostYear) + QStringLiteral("年度第") + QString::number(PostMonth) +
         QStringLiteral("期");
}

TFBaseForm_VoucherPost::TFBaseForm_VoucherPost(QWidget* owner, HWND parentHandle) : TFBaseForm(owner, parentHandle) {
  setWindowTitle(QStringLiteral("凭证过帐"));
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("断号检查"), this), 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("检查本期凭证号是否连续,列出缺少的凭证号。"), this), 1, 0);
  btn_SetPeriod = new QPushButton(QStringLiteral("断号检查"), this);
  btn_SetPeriod->setObjectName(QStringLiteral("btn_SetPeriod"));
  layout->addWidget(btn_SetPeriod, 3, 0);
  layout->addWidget(new QLabel(QStringLiteral("凭证过帐"), this), 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("将本期已审核未过帐的凭证记入科目余额。"), this), 1, 1);
  lbl_VoucherPeriod = new QLabel(this);
  lbl_VoucherPeriod->setObjectName(QStringLiteral("lbl_VoucherPeriod"));
  layout->addWidget(lbl_VoucherPeriod, 2, 1);
  RzButton1 = new QPushButton(QStringLiteral("凭证过帐"), this);
  RzButton1->setObjectName(QStringLiteral("RzButton1"));
  layout->addWidget(RzButton1, 3, 1);
  // The two steps stay together in the top left corner of a window that fills the tab.
  layout->setHorizontalSpacing(40);
  // Column 2 and row 4 hold no widgets; giving them the stretch lets them absorb the spare space.
  layout->setColumnStretch(2, 1);
  layout->setRowStretch(4, 1);
  for (QPushButton* button : {btn_SetPeriod, RzButton1}) layout->setAlignment(button, Qt::AlignLeft);
  connect(btn_SetPeriod, &QPushButton::clicked, this, [this] { btn_SetPeriodClick(); });
  connect(RzButton1, &QPushButton::clicked, this, [this] { RzButton1Click(); });
}

void TFBaseForm_VoucherPost::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  // Read again on each show rather than in the constructor, so a window shown again after the
  // month has changed names the current one.
  lbl_VoucherPeriod->setText(VoucherPeriodCaption());
}

void TFBaseForm_VoucherPost::btn_SetPeriodClick() { CheckVoucherNumberGaps(); }

void TFBaseForm_VoucherPost::RzButton1Click() {
  TqvConnection& connection = *qvDMBase->UniConnection1;
  TqvSetPosting posting(connection, 1);
  // The callback returns true only when the progress window closed with OK; a stop or a failed
  // chunk both return false.
  const int answer = RunSetPosting(connection, posting, [&] {
    TFBaseForm_VoucherPost_Progress progress;
    progress.FVoucherIDs = posting.Chosen();
    // The period lock is held until the run ends: other workstations' saves into the month wait.
    progress.FNote = QStringLiteral("过帐期间本期会计期间已锁定,其他工作站保存、审核本期凭证或结帐须等待过帐结束");
    // Captures posting by reference, which holds because ShowModal returns before posting goes out
    // of scope.
    progress.FPostSome = [&posting](const QList<int>& ids) { return posting.Take(ids); };
    if (FSetupProgress) FSetupProgress(&progress);
    return progress.ShowModal() == mrOk;
  });
  const QString failure = PostRunFailureText(answer, 1);
  if (!failure.isEmpty()) {
    MessageDlg(failure, mtWarning, mbOK);
    return;
  }
  if (posting.Chosen().isEmpty()) return;  // nothing to post: nothing happens
  QStringList lines = PostInfoHeader(PostYear, PostMonth);
  // A stopped run lists no per-voucher results, only the line saying that the waiting vouchers
  // were not posted.
  if (answer == PostStopped) lines << QStringLiteral("  中断处理,等待过帐的凭证取消过帐");
  else lines += PostResultLines(posting.Results());
  ShowPostInfo(QStringLiteral("凭证过帐结果"), lines);
}
