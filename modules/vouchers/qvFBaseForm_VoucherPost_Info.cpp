/*
 * Shows a finished result as read-only plain text in a modal window. ShowPostInfo fills the
 * caption and the memo first, then blocks until the user closes the window.
 */
#include "qvFBaseForm_VoucherPost_Info.h"

#include "qvMessageDlg.h"

#include <QVBoxLayout>

TFBaseForm_VoucherPost_Info::TFBaseForm_VoucherPost_Info(QWidget* owner) : TFBaseForm(owner) {
  setWindowTitle(QStringLiteral("凭证过帐结果"));
  auto* layout = new QVBoxLayout(this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setProperty("qvWantsEnter", true);
  btnCancel = new QPushButton(QStringLiteral("退出"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(Memo1);
  layout->addWidget(btnCancel, 0, Qt::AlignRight);
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  resize(460, 420);
}

void TFBaseForm_VoucherPost_Info::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  // Applied at show time because the caller sets FCaption after construction; a blank one leaves
  // the constructor's title.
  if (!FCaption.trimmed().isEmpty()) setWindowTitle(FCaption);
}

void ShowPostInfo(const QString& caption, const QStringList& lines) {
  TFBaseForm_VoucherPost_Info info;
  info.FCaption = caption;
  // Each list entry becomes one memo line, and plain text keeps any markup characters literal.
  info.Memo1->setPlainText(lines.join(QLatin1Char('\n')));
  info.ShowModal();
}
