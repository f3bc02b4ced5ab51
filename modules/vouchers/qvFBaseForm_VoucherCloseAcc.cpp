/*
 * Builds the period closing window and runs its actions. The number-gap button goes straight to
 * CheckVoucherNumberGaps, while the other button closes or reopens the period, depending on which
 * radio button is checked when it is pressed. The two radio handlers only keep that button's text
 * and the gap check in step with the choice. The period caption is read again on each show and
 * after each attempt, so it doesn't keep showing an old period.
 */
#include "qvFBaseForm_VoucherCloseAcc.h"

#include "qvDMBase.h"
#include "qvFBaseForm_VoucherPost.h"
#include "qvMessageDlg.h"
#include "qvVoucherPeriodClose.h"
#include "qvVoucherPostTexts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr quint32 kPeriodChangedMessage = 1059;
}

TFBaseForm_VoucherCloseAcc::TFBaseForm_VoucherCloseAcc(QWidget* owner, HWND parentHandle) : TFBaseForm(owner, parentHandle) {
  setWindowTitle(QStringLiteral("期末结帐"));
  // Two boxes of their natural size at the top left, however large the tab is.
  auto* checkBox = new QGroupBox(QStringLiteral("断号检查"), this);
  auto* checkLayout = new QVBoxLayout(checkBox);
  auto* checkText = new QLabel(QStringLiteral("结帐前检查本期凭证号是否连续。"), checkBox);
  checkText->setWordWrap(true);
  checkLayout->addWidget(checkText);
  btn_CheckNo = new QPushButton(QStringLiteral("断号检查"), checkBox);
  btn_CheckNo->setObjectName(QStringLiteral("btn_CheckNo"));
  checkLayout->addWidget(btn_CheckNo, 0, Qt::AlignLeft);

  auto* closeBox = new QGroupBox(QStringLiteral("期末结帐"), this);
  auto* closeLayout = new QVBoxLayout(closeBox);
  auto* closeText = new QLabel(QStringLiteral("本期凭证全部审核并过帐后方可结帐;反结帐回到上一期间。"), closeBox);
  closeText->setWordWrap(true);
  closeLayout->addWidget(closeText);
  lbl_VoucherPeriod = new QLabel(closeBox);
  lbl_VoucherPeriod->setObjectName(QStringLiteral("lbl_VoucherPeriod"));
  closeLayout->addWidget(lbl_VoucherPeriod);
  // Both radio buttons have closeBox as parent, so Qt treats them as one exclusive pair and
  // btn_CloseAccClick needs to test chk_Acc alone.
  chk_Acc = new QRadioButton(QStringLiteral("结帐"), closeBox);
  chk_Acc->setObjectName(QStringLiteral("chk_Acc"));
  chk_Acc->setChecked(true);
  chk_UnAcc = new QRadioButton(QStringLiteral("反结帐"), closeBox);
  chk_UnAcc->setObjectName(QStringLiteral("chk_UnAcc"));
  auto* choices = new QHBoxLayout;
  choices->addWidget(chk_Acc);
  choices->addWidget(chk_UnAcc);
  choices->addStretch();
  closeLayout->addLayout(choices);
  btn_CloseAcc = new QPushButton(QStringLiteral("期末结帐"), closeBox);
  btn_CloseAcc->setObjectName(QStringLiteral("btn_CloseAcc"));
  closeLayout->addWidget(btn_CloseAcc, 0, Qt::AlignLeft);

  auto* boxes = new QHBoxLayout;
  for (QGroupBox* box : {checkBox, closeBox}) {
    box->setFixedWidth(300);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
    boxes->addWidget(box, 0, Qt::AlignTop);
  }
  boxes->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(boxes);
  layout->addStretch(1);
  connect(btn_CheckNo, &QPushButton::clicked, this, [] { CheckVoucherNumberGaps(); });
  // The clicked signal fires for the user's click but not for setChecked, so code that changes the
  // choice must call the matching handler itself.
  connect(chk_Acc, &QRadioButton::clicked, this, [this] { chk_AccClick(); });
  connect(chk_UnAcc, &QRadioButton::clicked, this, [this] { chk_UnAccClick(); });
  connect(btn_CloseAcc, &QPushButton::clicked, this, [this] { btn_CloseAccClick(); });
}

void TFBaseForm_VoucherCloseAcc::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  lbl_VoucherPeriod->setText(VoucherPeriodCaption());
}

void TFBaseForm_VoucherCloseAcc::chk_AccClick() {
  btn_CheckNo->setEnabled(true);
  btn_CloseAcc->setText(QStringLiteral("期末结帐"));
}

void TFBaseForm_VoucherCloseAcc::chk_UnAccClick() {
  btn_CheckNo->setEnabled(false);
  btn_CloseAcc->setText(QStringLiteral("反结帐"));
}

// When CloseAccountPeriod or ReopenAccountPeriod returns false, no success message appears here
// and the radio choice stays as it was. The caption and the message to the main window follow in
// either case.
void TFBaseForm_VoucherCloseAcc::btn_CloseAccClick() {
  if (chk_Acc->isChecked()) {
    if (CloseAccountPeriod()) MessageDlg(QStringLiteral("期末结帐成功"), mtInformation, mbOK);
  } else if (ReopenAccountPeriod()) {
    MessageDlg(QStringLiteral("反结帐成功"), mtInformation, mbOK);
    // The reopened month is worked on and closed again next: the window turns back to closing,
    // with its number-gap check.
    chk_Acc->setChecked(true);
    chk_AccClick();
  }
  lbl_VoucherPeriod->setText(VoucherPeriodCaption());
  // PostMessage only queues the message, so this handler finishes without waiting for the main
  // window to act on it.
  PostMessage(qvDMBase->FMainFormHandle, kPeriodChangedMessage, 0, 0);
}
