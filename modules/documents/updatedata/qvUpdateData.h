#pragma once
// Checking and unchecking a document: runs the bill kind's chain of effect steps (qvEffectChains)
// and marks or unmarks the header row. Both run inside the caller's transaction on
// qvDMBase->UniConnection1, never start, commit or roll back one, show nothing and raise nothing:
// false with errorCode naming the failing step, and the caller rolls back and shows the code.
//
// Before any effect both lock the header row (read FOR UPDATE) and test its stored marks, so that
// two workstations (or a window and a stale list) can never apply or take back a document twice:
// the lock holds until the caller's transaction ends, and the second caller then reads the first
// one's committed marks. No chain statement reads its own header's marks, so the locked read fits
// every chain; the mark itself is still written last.
//
// Codes: checking starts at 0, unchecking at -1; a step that fails writes its code (a step
// without one leaves the entry value); 7 marking or unmarking; 8 no header table on check; 9 the
// cost-recalculation flags could not be written. The guard's refusals have codes of their own,
// whose texts UpdateRefusalText gives.
//
// With negative stock forbidden (FNoNegativeStock), the stock tests that decide run here, under the
// header's lock and before any effect (qvStockTests.h, qvBatchStock.h): a check of a kind that takes stock out
// refuses when a storehouse balance is less than what the check takes from it, and a check (or an
// uncheck the user asked for) of a kind with a batch stock test refuses a batch it would overdraw.
// The balances and batch rows read stay locked until the caller's transaction ends, so a second
// workstation's check of the same stock reads what the first one left.
#include "qvStockEffects.h"
#include "qvStockTests.h"

#include <QString>
#include <QStringList>

namespace qvUpdateRefusal {
constexpr int RowGone = 20;       // "数据已被其他用户修改或删除"
constexpr int Checked = 21;       // "该单据已经审核过了,不能重复审核"
constexpr int NotChecked = 22;    // "该单据未审核,不能进行反审核"
constexpr int VoucherMade = 23;   // the voucher refusal of the state tests
constexpr int PeriodClosed = 24;  // the closed-period refusal of the state tests
constexpr int Unreadable = 25;    // the marks could not be read (a lock wait gave up)
constexpr int StockShort = 26;        // a storehouse balance is less than the check takes out
constexpr int BatchShort = 27;        // a batch row is less than the step takes out
constexpr int StockUnreadable = 28;   // the balances could not be read
constexpr int BatchUnreadable = 29;   // the batch rows could not be read
constexpr int StockShortUnagreed = 30;  // negative stock allowed, but short beyond what the user agreed to
}  // namespace qvUpdateRefusal

// With negative stock allowed and the question on (FAskNegativeStock), what the user agreed to
// when asked before the transaction. A check given it tests the stock under the lock as well and
// refuses with StockShortUnagreed when another workstation took stock meanwhile, so that the
// balance would fall further than the user saw: `found` then holds the shortfalls under the lock,
// to be asked about again (and agreed to for the next try).
struct TqvStockConsent {
  TqvStockShortfalls agreed;
  TqvStockShortfalls found;
};

// What an uncheck does with a document whose stored mark says it is not checked.
enum class TqvNotChecked {
  Skip,    // nothing was applied, nothing is taken back: true at once (save, delete)
  Refuse,  // the user asked to uncheck it: NotChecked
};

// Refuses a document that is gone, checked or has a voucher; flags the products for cost
// recalculation, answers true at once for a kind that skips checks (voucher template), runs the
// check chain, then sets FIsChecked 1, FCheckerID and FCheckerDate (the server's now()) on the
// header row of the (trimmed) table. On a stock refusal, shortProducts (when given) receives the
// short products' names: ascending for StockShort, the first short line's for BatchShort.
bool UpdateDataOnCheck(int billType, int billId, const QString& headerTable, int& errorCode,
                       QStringList* shortProducts = nullptr, TqvStockConsent* consent = nullptr);
// Answers true at once for bill id 0; refuses a document that is gone, has a voucher or lies in a
// closed period; treats an unchecked one as notChecked says; otherwise the same with the uncheck
// chain, clearing the checked mark.
bool UpdateDataOnUnCheck(int billType, int billId, const QString& headerTable, int& errorCode,
                         TqvNotChecked notChecked = TqvNotChecked::Skip, QStringList* shortProducts = nullptr);

// What the stored document's applied effects hold in t_Balance, per storehouse and product in base
// units (a negative quantity was issued): what saving it again first gives back. Empty for a
// document that is not stored or whose stored mark says nothing was applied. False when a read
// failed. Reads without locking, as the stock test before a save does.
bool AppliedStoreMoves(int billType, int billId, const QString& headerTable, TqvStoreMoves& moves);

// The text of a guard's refusal code; empty for the code of an effect step. The stock refusals
// name no product here: a caller that shows them builds its text from shortProducts.
QString UpdateRefusalText(int errorCode);
// Whether the code is one of the stock refusals (the stored document itself did not change).
bool IsStockRefusal(int errorCode);
// What a failed check, uncheck or save shows: the refusal's text, or the caller's text followed by
// the step's code ("审核更新数据失败" + "4").
QString UpdateFailureText(const QString& failure, int errorCode);
