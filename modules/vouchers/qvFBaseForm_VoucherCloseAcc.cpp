#include "qvFBaseForm_VoucherCloseAcc.h"

#include "qvDMBase.h"
#include "qvFBaseForm_VoucherPost.h"
#include "qvMessageDlg.h"
#include "qvVoucherPeriodClose.h"
#include "qvVoucherPostTexts.h"

#include <QGridLayout>

namespace {
constexpr quint32 kPeriodChangedMessage = 1059;
}

TFBaseForm_VoucherCloseAcc::TFBaseForm_VoucherCloseAcc(QWidget* owner, HWND parentHandle) : TFBaseForm(owner, parentHandle) {
  setWindowTitle(QStringLiteral("期末结帐"));
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("断号检查"), this), 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("结帐前检查本期凭证号是否连续。"), this), 1, 0);
  btn_CheckNo = new QPushButton(QStringLiteral("断号检查"), this);
  btn_CheckNo->setObjectName(QStringLiteral("btn_CheckNo"));
  layout->addWidget(btn_CheckNo, 4, 0);
  layout->addWidget(new QLabel(QStringLiteral("期末结帐"), this), 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("本期凭证全部审核并过帐后方可结帐;反结帐回到上一期间。"), this), 1, 1);
  lbl_VoucherPeriod = new QLabel(this);
  lbl_VoucherPeriod->setObjectName(QStringLiteral("lbl_VoucherPeriod"));
  layout->addWidget(lbl_VoucherPeriod, 2, 1);
  chk_Acc = new QRadioButton(QStringLiteral("结帐"), this);
  chk_Acc->setObjectName(QStringLiteral("chk_Acc"));
  chk_Acc->setChecked(true);
  chk_UnAcc = new QRadioButton(QStringLiteral("反结帐"), this);
  chk_UnAcc->setObjectName(QStringLiteral("chk_UnAcc"));
  layout->addWidget(chk_Acc, 3, 1);
  layout->addWidget(chk_UnAcc, 3, 2);
  btn_CloseAcc = new QPushButton(QStringLiteral("期末结帐"), this);
  btn_CloseAcc->setObjectName(QStringLiteral("btn_CloseAcc"));
  layout->addWidget(btn_CloseAcc, 4, 1);
  connect(btn_CheckNo, &QPushButton::clicked, this, [] { CheckVoucherNumberGaps(); });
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

void TFBaseForm_VoucherCloseAcc::btn_CloseAccClick() {
  if (chk_Acc->isChecked()) {
    if (CloseAccountPeriod()) MessageDlg(QStringLiteral("期末结帐成功"), mtInformation, mbOK);
  } else if (ReopenAccountPeriod()) {
    MessageDlg(QStringLiteral("反结帐成功"), mtInformation, mbOK);
  }
  lbl_VoucherPeriod->setText(VoucherPeriodCaption());
  PostMessage(qvDMBase->FMainFormHandle, kPeriodChangedMessage, 0, 0);
}
