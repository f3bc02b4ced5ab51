/*
 * Applies a document's effects or takes them back as one sequence of steps, each of which can stop
 * it: judge the locked header row, test stock, flag products for cost recalculation, run the
 * effect chain, write the mark. Both public entry points are thin calls of update, which passes
 * the first refusal out through errorCode. A failure late in the sequence leaves the earlier
 * writes pending in the caller's transaction, so false has to end in a rollback. AppliedStoreMoves
 * judges the same stored marks from a read without the lock, and the text functions turn the codes
 * into messages.
 */
#include "qvUpdateData.h"

#include "catalogue/qvBillKinds.h"
#include "qvBillState.h"
#include "qvCostFlags.h"
#include "qvDMBase.h"
#include "qvEffectInterpreter.h"
#include "qvEffectSql.h"
#include "qvBatchStock.h"
#include "qvShortageTexts.h"
#include "qvStockTests.h"

namespace {
// errorCode also carries the chain's step codes and the refusals from 20 up, so a new value here
// must differ from both to stay distinguishable.
constexpr int kMarkFailed = 7;
constexpr int kNoTable = 8;
constexpr int kCostFlagsFailed = 9;

bool setMark(const QString& table, int billId, bool checked) {
  // An identifier cannot be bound as a parameter, so the name is spliced into the SQL text;
  // anything but a plain identifier stops here and update reports 7.
  if (!qvIsPlainIdentifier(table)) return false;
  // Without qvDMBase the checker is stored as user id 0.
  if (checked)
    return qvEffectSql::Exec(QStringLiteral("UPDATE `%1` SET FIsChecked = 1, FCheckerID = :user, FCheckerDate = now() WHERE FID = :id")
                                 .arg(table),
                             {{QStringLiteral("user"), qvDMBase ? qvDMBase->FUserID : 0}, {QStringLiteral("id"), billId}});
  return qvEffectSql::Exec(QStringLiteral("UPDATE `%1` SET FIsChecked = 0, FCheckerID = NULL, FCheckerDate = NULL WHERE FID = :id")
                               .arg(table),
                           {{QStringLiteral("id"), billId}});
}

// The header's marks under the lock; the refusal's code, 0 when the step may go on. `skip` is
// set for an uncheck of a document that was never applied; `billDate` gets the bill date the same
// read found.
int guardCode(bool check, const QString& table, int billId, TqvNotChecked notChecked, bool& skip, std::optional<QDate>& billDate) {
  using namespace qvUpdateRefusal;
  skip = false;
  TqvStoredFlags stored;
  try {
    stored = ReadStoredFlags(table, billId, true, &billDate);
  } catch (...) {
    // Caught here so that a failed read gets its own code; in update's catch it would leave the
    // entry value, which is 0 for a check.
    return Unreadable;
  }
  if (!stored.found) return RowGone;
  if (check) {
    // Tested before the voucher, so a document with both marks is reported as Checked (21), not
    // VoucherMade (23).
    if (stored.checked) return Checked;
    if (stored.voucher) return VoucherMade;
    return 0;
  }
  // Voucher and closed period come before the checked mark, so they refuse even a document that
  // was never applied: an unchecked one in a closed period gives 24 under Skip as well as under
  // Refuse.
  if (stored.voucher) return VoucherMade;
  if (stored.closed) return PeriodClosed;
  if (!stored.checked) {
    if (notChecked == TqvNotChecked::Refuse) return NotChecked;
    skip = true;
  }
  return 0;
}

// With negative stock allowed and asked about: whether the stock under the lock falls short only as
// far as the user agreed to; the refusal's code, 0 when it does.
int consentCode(int billType, int billId, const QString& table, QStringList* shortProducts, TqvStockConsent& consent) {
  using namespace qvUpdateRefusal;
  bool takesOut = false, asks = false;
  GetBillOutFlags(billType, takesOut, asks);
  // A kind that asks nothing has no agreement to compare with and passes untested.
  if (!asks) return 0;
  QStringList names;
  if (!FindShortStoredStock(billType, billId, table, names, &consent.found)) return StockUnreadable;
  // With 5 agreed for a product in a storehouse, a shortfall of 5 found now passes and one of 6 is
  // refused. consent.found is filled either way.
  if (ShortfallsAgreed(consent.found, consent.agreed)) return 0;
  if (shortProducts) *shortProducts = names;
  return StockShortUnagreed;
}

// The stock tests that decide, under the header's lock: the refusal's code, 0 when the step may go
// on. Negative stock forbidden refuses; allowed but asked about, a check given the user's consent
// refuses a shortfall beyond it.
int stockCode(bool check, int billType, int billId, const QString& table, TqvNotChecked notChecked, QStringList* shortProducts,
              TqvStockConsent* consent) {
  using namespace qvUpdateRefusal;
  if (!qvDMBase) return 0;
  // With negative stock allowed, an uncheck and a check without consent pass here, and the batch
  // test below is not reached.
  if (!qvDMBase->FNoNegativeStock)
    return check && consent && qvDMBase->FAskNegativeStock ? consentCode(billType, billId, table, shortProducts, *consent) : 0;
  const TqvBillKind& kind = BillKind(billType);
  // An uncheck under Skip, as in a save or delete, gets direction 0 and so no batch test; under
  // Refuse the kind's own direction applies.
  const int direction = check ? kind.effects.batchTestOnCheck
                              : (notChecked == TqvNotChecked::Refuse ? kind.effects.batchTestOnUnCheck : 0);
  if (direction != 0) {
    // An empty name after a successful read means no batch is short. This test precedes the
    // balances, so a document short in both reports BatchShort with a single name.
    QString name;
    if (!FindShortBatch(kind.headerTable, kind.lineTable, billId, direction, TqvBatchRead::Locked, name)) return BatchUnreadable;
    if (!name.isEmpty()) {
      if (shortProducts) *shortProducts = {name};
      return BatchShort;
    }
  }
  // Storehouse balances are tested for a check only; an uncheck has just the batch test above.
  if (check && kind.takesOut) {
    QStringList names;
    if (!FindShortStoredStock(billType, billId, table, names)) return StockUnreadable;
    if (!names.isEmpty()) {
      if (shortProducts) *shortProducts = names;
      return StockShort;
    }
  }
  return 0;
}

bool update(bool check, int billType, int billId, const QString& headerTable, int& errorCode, TqvNotChecked notChecked,
            QStringList* shortProducts, TqvStockConsent* consent) {
  // Cleared first, so names from an earlier try cannot be shown with a later failure.
  if (shortProducts) shortProducts->clear();
  errorCode = check ? 0 : -1;
  try {
    if (!check && billId == 0) return true;  // nothing was ever applied
    const TqvEffectFacts& effects = BillKind(billType).effects;
    // Returns before the header table is looked at, so such a kind passes even with an empty table
    // name.
    if (effects.skipsCheck) return true;
    TqvEffectRun run{billType, billId, headerTable.trimmed(), 0};
    // Without a header there is nothing to lock: nothing runs.
    if (run.headerTable.isEmpty()) {
      errorCode = check ? kNoTable : kMarkFailed;
      return false;
    }
    bool skip = false;
    std::optional<QDate> billDate;
    if (const int refused = guardCode(check, run.headerTable, billId, notChecked, skip, billDate)) {
      errorCode = refused;
      return false;
    }
    // True without touching cost flags, chain or mark.
    if (skip) return true;
    if (const int refused = stockCode(check, billType, billId, run.headerTable, notChecked, shortProducts, consent)) {
      errorCode = refused;
      return false;
    }
    // The flags are dated by the locked read when it was of the kind's own header table.
    if (run.headerTable.compare(BillKind(billType).headerTable.trimmed(), Qt::CaseInsensitive) != 0) billDate.reset();
    // Placed before the chain, so a failed flag write returns 9 while no effect has been applied
    // yet.
    if (!SetCostCalcFlag(billType, billId, billDate)) {
      errorCode = kCostFlagsFailed;
      return false;
    }
    if (!RunEffectChain(check ? effects.check : effects.uncheck, run, errorCode)) return false;
    if (!setMark(run.headerTable, billId, check)) {
      errorCode = kMarkFailed;
      return false;
    }
    return true;
  } catch (...) {
    // errorCode keeps whatever it held when the exception came, which can still be the 0 of a
    // check; success must be read from the return value, not from the code.
    return false;
  }
}
}  // namespace

bool UpdateDataOnCheck(int billType, int billId, const QString& headerTable, int& errorCode, QStringList* shortProducts,
                       TqvStockConsent* consent) {
  // The Refuse passed here has no influence: guardCode and stockCode look at it only for an
  // uncheck.
  return update(true, billType, billId, headerTable, errorCode, TqvNotChecked::Refuse, shortProducts, consent);
}

bool UpdateDataOnUnCheck(int billType, int billId, const QString& headerTable, int& errorCode, TqvNotChecked notChecked,
                         QStringList* shortProducts) {
  return update(false, billType, billId, headerTable, errorCode, notChecked, shortProducts, nullptr);
}

bool AppliedStoreMoves(int billType, int billId, const QString& headerTable, TqvStoreMoves& moves) {
  // Cleared up front, so the early true answers below mean no moves rather than leftovers of an
  // earlier call.
  moves.clear();
  const TqvEffectFacts& effects = BillKind(billType).effects;
  if (billId == 0 || effects.skipsCheck) return true;
  try {
    const TqvStoredFlags stored = ReadStoredFlags(headerTable.trimmed(), billId, false);
    if (!stored.found || !stored.checked) return true;
  } catch (...) {
    return false;
  }
  // Reads the check chain, not the uncheck chain, because the moves wanted are those the check
  // made.
  return ReadChainStoreMoves(effects.check, TqvEffectRun{billType, billId, headerTable.trimmed(), 0}, moves);
}

QString UpdateRefusalText(int errorCode) {
  using namespace qvUpdateRefusal;
  switch (errorCode) {
    case RowGone: return TqvQuery::RowChangedMessage();
    case Checked: return QStringLiteral("该单据已经审核过了,不能重复审核");
    case NotChecked: return QStringLiteral("该单据未审核,不能进行反审核");
    case VoucherMade: return BillVoucherMessage();
    case PeriodClosed: return BillClosedMessage();
    case Unreadable: return BillStateUnreadableMessage();
    case StockShort:
    case StockShortUnagreed: return QStringLiteral("商品库存不足");
    case BatchShort: return QStringLiteral("商品批次库存不足");
    case StockUnreadable: return StockUnreadableMessage();
    case BatchUnreadable: return BatchStockUnreadableMessage();
    // UpdateFailureText relies on this empty text to tell a step's code from a refusal.
    default: return {};
  }
}

bool IsStockRefusal(int errorCode) {
  using namespace qvUpdateRefusal;
  return errorCode == StockShort || errorCode == BatchShort || errorCode == StockUnreadable || errorCode == BatchUnreadable ||
         errorCode == StockShortUnagreed;
}

QString UpdateFailureText(const QString& failure, int errorCode) {
  const QString refusal = UpdateRefusalText(errorCode);
  // Code 9 yields the caller's text with "9" appended, while 21 yields the refusal's sentence
  // alone and drops the caller's text.
  return refusal.isEmpty() ? failure + QString::number(errorCode) : refusal;
}
