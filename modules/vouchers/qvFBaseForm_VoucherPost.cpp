#include "qvFBaseForm_VoucherPost.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvFBaseForm_VoucherPost_Info.h"
#include "qvFBaseForm_VoucherPost_Progress.h"
#include "qvMessageDlg.h"
#include "qvVoucherPostFun.h"
#include "qvVoucherPostTexts.h"
#include "qvVoucherPosting.h"

#include <QGridLayout>

QString VoucherPeriodCaption() {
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
  connect(btn_SetPeriod, &QPushButton::clicked, this, [this] { btn_SetPeriodClick(); });
  connect(RzButton1, &QPushButton::clicked, this, [this] { RzButton1Click(); });
}

void TFBaseForm_VoucherPost::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  lbl_VoucherPeriod->setText(VoucherPeriodCaption());
}

void TFBaseForm_VoucherPost::btn_SetPeriodClick() { CheckVoucherNumberGaps(); }

void TFBaseForm_VoucherPost::RzButton1Click() {
  TqvConnection& connection = *qvDMBase->UniConnection1;
  TqvVoucherPosting posting(connection, 1);
  QStringList lines;
  bool stopped = false;
  QString failure;
  try {
    TqvTransaction run(connection);
    const TqvOpenMonth open = LockPostPeriod(connection);
    if (!open.Locked()) {
      run.rollback();
      MessageDlg(open.Refusal(QStringLiteral("不能过帐")), mtWarning, mbOK);
      return;
    }
    TqvQuery q(&connection);
    const int found = OpenQuery(&q, QStringLiteral("SELECT FID FROM t_VoucherForm WHERE IFNULL(FIsPost,0)=0 AND FYear=:y AND "
                                                   "FPeriod=:m ORDER BY FNumber, FID"),
                                {{QStringLiteral("y"), PostYear}, {QStringLiteral("m"), PostMonth}});
    if (found <= 0) {
      run.rollback();  // nothing to post: nothing happens
      if (found < 0) MessageDlg(QStringLiteral("读取本期凭证失败,不能过帐"), mtWarning, mbOK);
      return;
    }
    QStringList ids;
    for (q.First(); !q.Eof(); q.Next()) ids << q.FieldByName(QStringLiteral("FID")).AsString();
    TFBaseForm_VoucherPost_Progress progress;
    progress.FID = ids.join(QLatin1Char(','));
    // The period lock is held until the run ends: other workstations' saves into the month wait.
    progress.FNote = QStringLiteral("过帐期间本期会计期间已锁定,其他工作站保存、审核本期凭证或结帐须等待过帐结束");
    progress.FPostOne = [&posting](int id) { posting.PostVoucher(id); };
    if (FSetupProgress) FSetupProgress(&progress);
    lines = PostInfoHeader(PostYear, PostMonth);
    if (progress.ShowModal() != mrOk) {
      stopped = true;
      run.rollback();
    } else if (!ApplyEndAmounts(connection, PostYear, PostMonth)) {
      run.rollback();
      failure = QStringLiteral("期末余额更新失败");
    } else {
      run.commit();
      lines += PostResultLines(posting.Results());
    }
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!failure.isEmpty()) {
    LogPostingFailure(QStringLiteral("凭证过帐"), failure);
    MessageDlg(PostRunFailureText(PostRunFailed, 1), mtWarning, mbOK);
    return;
  }
  if (stopped) lines << QStringLiteral("  中断处理,等待过帐的凭证取消过帐");
  ShowPostInfo(QStringLiteral("凭证过帐结果"), lines);
}
