/*
 * Builds a window filled by one read-only text box with a permanent vertical scroll bar, into
 * which the caller puts the whole result text of a run.
 */
#include "qvFBaseForm_CreateVoucher_Result.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TFBaseForm_CreateVoucher_Result::TFBaseForm_CreateVoucher_Result(QWidget* owner) : TFBaseForm(owner) {
  setObjectName(QStringLiteral("FBaseForm_CreateVoucher_Result"));
  setWindowTitle(QStringLiteral("凭证生成结果"));
  resize(648, 406);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  RzMemo1 = new QPlainTextEdit(this);
  RzMemo1->setObjectName(QStringLiteral("RzMemo1"));
  RzMemo1->setReadOnly(true);
  RzMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RzMemo1->setProperty("qvWantsEnter", true);
  QPalette p = RzMemo1->palette();
  p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
  RzMemo1->setPalette(p);
  layout->addWidget(RzMemo1);
}

// Replaces whatever the box held; the text is taken as plain, so markup characters in it show as
// typed.
void TFBaseForm_CreateVoucher_Result::SetResultText(const QString& text) { RzMemo1->setPlainText(text); }
