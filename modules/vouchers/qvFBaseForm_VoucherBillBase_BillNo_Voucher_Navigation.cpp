// Moving between stored vouchers: first, prior, next and last in the order of period and number,
// the jump to a chosen voucher, and loading the voucher reached in the mode it opens in.
#include "qvDBHelpers.h"
#include "qvFBaseForm_VoucherBillBase_BillNo_Voucher.h"
#include "qvFBaseForm_VoucherBillBase_BillNo_Voucher_Private.h"
#include "qvFVoucher_Goto.h"
#include "qvMessageDlg.h"

using namespace qvVoucherEntry;

bool TFBaseForm_VoucherBillBase_BillNo_Voucher::askDropChanges() {
  return !FSave ||
         MessageDlg(QStringLiteral("数据未保存,确认不保存数据吗?"), mtConfirmation, mbYesNo, mbNo) == mrYes;
}

bool TFBaseForm_VoucherBillBase_BillNo_Voucher::LoadReachedVoucher(int id) {
  const int previous = FBillID;
  FBillID = id;
  const int mode = StoredBillMode();
  if (mode == -1) {
    FBillID = previous;
    return false;
  }
  if (mode < 0) {
    FBillID = previous;
    MessageDlg(QStringLiteral("读取凭证失败"), mtWarning, mbOK);
    return true;
  }
  FBillStatusID = mode;
  ForceLoadData(id);
  return true;
}

namespace {
const char* const kKey = "(FYear*10000000+FPeriod*100000+FNumber)";
const char* const kSkipped = "凭证已被其他工作站删除,已跳过";
// How often 第一 and 最后 look again after landing on a voucher deleted meanwhile.
constexpr int kEndTries = 10;
}  // namespace

void TFBaseForm_VoucherBillBase_BillNo_Voucher::GoFirst() { jumpToEnd(false); }
void TFBaseForm_VoucherBillBase_BillNo_Voucher::GoLast() { jumpToEnd(true); }

// 第一 and 最后: the voucher with the smallest (greatest) key; among equal keys the first row. One
// deleted meanwhile is skipped for the next, and the window says so.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::jumpToEnd(bool last) {
  if (!askDropChanges()) return;
  TqvQuery q(&Connection());
  bool skipped = false;
  for (int tries = 0; tries < kEndTries; ++tries) {
    if (OpenQuery(&q, QStringLiteral("SELECT FID FROM t_VoucherForm ORDER BY %1 %2, FID LIMIT 1")
                          .arg(QLatin1String(kKey), last ? QStringLiteral("DESC") : QStringLiteral("ASC"))) <= 0)
      break;
    if (LoadReachedVoucher(q.FieldByName(QStringLiteral("FID")).AsInteger())) break;
    skipped = true;
  }
  act_First->setEnabled(last);
  act_Prior->setEnabled(last);
  act_Next->setEnabled(!last);
  act_Last->setEnabled(!last);
  if (skipped) info(QString::fromUtf8(kSkipped));
}

void TFBaseForm_VoucherBillBase_BillNo_Voucher::GoNext() { step(true); }
void TFBaseForm_VoucherBillBase_BillNo_Voucher::GoPrior() { step(false); }

// 下一 and 上一: the vouchers after (before) the shown one's key, nearest first; one deleted
// meanwhile is skipped for the next, and the window says so.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::step(bool forward) {
  if (FBillID == 0 || !askDropChanges()) return;
  TqvQuery q(&Connection());
  if (OpenQuery(&q, QStringLiteral("SELECT %1 AS K FROM t_VoucherForm WHERE FID=:id").arg(QLatin1String(kKey)),
                {{QStringLiteral("id"), FBillID}}) <= 0)
    return;
  const qint64 current = q.FieldByName(QStringLiteral("K")).AsLargeInt();
  const int count = OpenQuery(&q, QStringLiteral("SELECT FID FROM t_VoucherForm WHERE %1%2:k ORDER BY %1 %3, FID")
                                      .arg(QLatin1String(kKey), forward ? QStringLiteral(">") : QStringLiteral("<"),
                                           forward ? QStringLiteral("ASC") : QStringLiteral("DESC")),
                              {{QStringLiteral("k"), current}});
  if (count < 0) return;
  int ahead = 0;  // the loaded voucher and those beyond it
  int skipped = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    if (LoadReachedVoucher(q.FieldByName(QStringLiteral("FID")).AsInteger())) {
      ahead = count - skipped;
      break;
    }
    ++skipped;
  }
  // The way back is open; the way on only while more than the loaded one lie ahead.
  (forward ? act_First : act_Next)->setEnabled(true);
  (forward ? act_Prior : act_Last)->setEnabled(true);
  (forward ? act_Next : act_First)->setEnabled(ahead > 1);
  (forward ? act_Last : act_Prior)->setEnabled(ahead > 1);
  if (skipped > 0) info(QString::fromUtf8(kSkipped));
}

void TFBaseForm_VoucherBillBase_BillNo_Voucher::GoTo() {
  if (!askDropChanges()) return;
  const QDate d = edt_FDate->Date();
  const int id = ShowVoucherGoto(d.year(), d.month());
  if (id <= 0) return;
  const bool states[] = {act_First->isEnabled(), act_Prior->isEnabled(), act_Next->isEnabled(), act_Last->isEnabled()};
  if (!LoadReachedVoucher(id)) {
    info(QStringLiteral("凭证已被其他工作站删除"));
    return;
  }
  act_First->setEnabled(states[0]);
  act_Prior->setEnabled(states[1]);
  act_Next->setEnabled(states[2]);
  act_Last->setEnabled(states[3]);
}
