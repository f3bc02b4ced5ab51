#pragma once
// The result window of posting, the number-gap check and the list's batch posting: one read-only
// memo with the whole result and 退出.
#include "qvFBaseForm.h"

#include <QPlainTextEdit>
#include <QPushButton>

class TFBaseForm_VoucherPost_Info : public TFBaseForm {
  Q_OBJECT
public:
  explicit TFBaseForm_VoucherPost_Info(QWidget* owner = nullptr);
  QString FCaption;  // the caption when shown, unless blank
  QPlainTextEdit* Memo1;
  QPushButton* btnCancel;

protected:
  void showEvent(QShowEvent* event) override;
};

// Shows the lines in a result window, modally, with that caption.
void ShowPostInfo(const QString& caption, const QStringList& lines);
