#pragma once
// The progress window of a posting run: works through the voucher ids a chunk at
// a time, as many chunks per timer tick as fit in a short time slice, and stays responsive to 中止
// between ticks (the first tick comes after 100 ms, the next ones as soon as the events between them
// are handled). OK when every voucher was handled, Cancel when stopped or when a chunk failed.
#include "qvFBaseForm.h"
#include "qvVoucherSetPosting.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <functional>

class TFBaseForm_VoucherPost_Progress : public TFBaseForm {
  Q_OBJECT
public:
  explicit TFBaseForm_VoucherPost_Progress(QWidget* owner = nullptr);
  QList<int> FVoucherIDs;  // the vouchers to post, in order
  // A line the memo shows below the count while the run goes on (what the run holds up).
  QString FNote;
  int FCount = -1;
  int FCurrentIndex = 0;
  // Handles a chunk of vouchers (the owner's run takes them); false when the run cannot go on.
  std::function<bool(const QList<int>& voucherIds)> FPostSome;
  // How long one tick may go on posting; 0 posts one voucher per tick.
  int FSliceMs = 50;
  // Vouchers per chunk when a tick has a time slice.
  int FChunk = kPostChunk;
  // Called after every tick with the number of vouchers handled so far (tests stop the run here).
  std::function<void(int handled)> FAfterTick;

  QLabel* lbl1;
  QProgressBar* pb1;
  QPlainTextEdit* mmo1;
  QPushButton* RzBitBtn1;  // 中止
  QPushButton* btnCancel;  // 退出
  QTimer* tmr1;

  // 中止: stops the timer and closes with Cancel.
  void Stop();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void tick();
  void showProgress();
};
