/*
 * Drives a posting run from a single-shot timer so that the window can handle events between
 * slices of work. The owner fills FVoucherIDs and FPostSome before showing; showEvent resets the
 * counters and arms the timer, and each tick passes chunks to FPostSome until its time is up, then
 * rearms it. The modal result is the only outcome reported to the owner.
 */
#include "qvFBaseForm_VoucherPost_Progress.h"

#include "qvMessageDlg.h"

#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QVBoxLayout>

TFBaseForm_VoucherPost_Progress::TFBaseForm_VoucherPost_Progress(QWidget* owner) : TFBaseForm(owner) {
  setWindowTitle(QStringLiteral("凭证过帐"));
  auto* layout = new QVBoxLayout(this);
  lbl1 = new QLabel(this);
  lbl1->setObjectName(QStringLiteral("lbl1"));
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  mmo1 = new QPlainTextEdit(this);
  mmo1->setObjectName(QStringLiteral("mmo1"));
  mmo1->setReadOnly(true);
  RzBitBtn1 = new QPushButton(QStringLiteral("中止"), this);
  RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
  btnCancel = new QPushButton(QStringLiteral("退出"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(RzBitBtn1);
  buttons->addWidget(btnCancel);
  layout->addWidget(lbl1);
  layout->addWidget(pb1);
  layout->addWidget(mmo1);
  layout->addLayout(buttons);
  tmr1 = new QTimer(this);
  tmr1->setInterval(100);
  tmr1->setSingleShot(true);
  connect(tmr1, &QTimer::timeout, this, [this] { tick(); });
  connect(RzBitBtn1, &QPushButton::clicked, this, [this] { Stop(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrOk); });
}

void TFBaseForm_VoucherPost_Progress::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  pb1->setRange(0, int(FVoucherIDs.size()));
  pb1->setValue(0);
  // FCount is the last valid index, not the number of vouchers: 45 vouchers give 44, and an empty
  // list gives -1, which tick() closes with OK at once.
  FCount = int(FVoucherIDs.size()) - 1;
  FCurrentIndex = 0;
  lbl1->setText(QStringLiteral("正在过帐... (0/") + QString::number(FVoucherIDs.size()) + QLatin1Char(')'));
  mmo1->setPlainText(QStringLiteral("待过帐凭证") + QString::number(FVoucherIDs.size()) + QStringLiteral("张 "));
  if (!FNote.isEmpty()) mmo1->appendPlainText(FNote);
  btnCancel->setEnabled(false);
  tmr1->start(100);
}

void TFBaseForm_VoucherPost_Progress::Stop() {
  tmr1->stop();
  done(mrCancel);
}

void TFBaseForm_VoucherPost_Progress::showProgress() {
  pb1->setValue(FCurrentIndex + 1);
  lbl1->setText(QStringLiteral("正在过帐... (") + QString::number(FCurrentIndex + 1) + QLatin1Char('/') +
                QString::number(FCount + 1) + QLatin1Char(')'));
}

void TFBaseForm_VoucherPost_Progress::tick() {
  tmr1->stop();
  if (FCount < 0) {
    done(mrOk);
    return;
  }
  const QDeadlineTimer slice(FSliceMs);
  for (;;) {
    // The chunk is capped by what remains, so at() stays in range. With 45 vouchers and FChunk at
    // 20 the chunks are 20, 20 and 5, the last from 44 + 1 - 40.
    const int chunk = FSliceMs > 0 ? qMax(1, qMin(FChunk, FCount + 1 - FCurrentIndex)) : 1;
    QList<int> ids;
    for (int i = 0; i < chunk; ++i) ids << FVoucherIDs.at(FCurrentIndex + i);
    if (FPostSome && !FPostSome(ids)) {
      done(mrCancel);
      return;
    }
    // Points at the last voucher of the chunk while the progress is shown, so index 19 displays as
    // 20; the increment below turns it into the count handled and the next start.
    FCurrentIndex += chunk - 1;
    showProgress();
    if (FCurrentIndex >= FCount) {
      btnCancel->setEnabled(true);
      done(mrOk);
      return;
    }
    ++FCurrentIndex;
    if (slice.hasExpired()) break;
  }
  if (FAfterTick) FAfterTick(FCurrentIndex);
  // The hook may have called Stop(), and rearming the timer then would go on posting behind a
  // closed window.
  if (isVisible() && result() == 0) tmr1->start(0);
}
