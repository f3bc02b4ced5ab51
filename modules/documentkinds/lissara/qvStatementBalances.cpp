/*
 * Answers the account lookups of statement formulas from one year's balances. The first valid
 * lookup loads accounts and balances into memory, and later ones reuse them. Each lookup turns an
 * account number or range into a list of accounts, then adds up an amount per account, chosen by
 * statement kind, formula kind and column. No value means the lookup could not be answered,
 * whereas zero means nothing was found to add.
 */
#include "qvStatementBalances.h"

#include "qvAccountDirection.h"
#include "qvDBHelpers.h"
#include "qvQuery.h"

#include <QSet>

namespace {

// The balance-sheet kinds: the amount a balance of the account's own direction shows.
std::optional<TqvDecimal> sheetAmount(const QString& kind, int dc, const TqvDecimal& x) {
  if (kind == QLatin1String("C") || kind == QLatin1String("Y")) return x;
  // A negative balance shows on one side only: -50 gives 0 for direction 1 and 50 for direction
  // -1. A positive 50 stays 50 for both.
  if (kind == QLatin1String("JC") || kind == QLatin1String("JY")) {
    if (x.isNegative() && dc == 1) return TqvDecimal();
    if (x.isNegative() && dc == -1) return -x;
    return x;
  }
  // The reverse of the case above: -50 gives 50 for direction 1 and 0 for direction -1.
  if (kind == QLatin1String("DC") || kind == QLatin1String("DY")) {
    if (x.isNegative() && dc == 1) return -x;
    if (x.isNegative() && dc == -1) return TqvDecimal();
    return x;
  }
  // Acct relies on this empty result to recognise kinds that do not belong on a balance sheet.
  return std::nullopt;
}

}  // namespace

TqvStatementBalances::TqvStatementBalances(TqvStatementKind kind, TqvStatementPeriod period, TqvQuery* query)
    : m_kind(kind), m_period(period), m_query(query) {}

bool TqvStatementBalances::Load() {
  if (m_loadState != 0) return m_loadState > 0;
  // Marked as failed before any work, so each early return below leaves that state and later
  // lookups do not query again.
  m_loadState = -1;
  if (!m_query) return false;
  // The direction as posting counts it (1 or -1), which signed the balances read below.
  if (OpenQuery(m_query, QStringLiteral("SELECT A.FID, A.FNo, %1 AS FDC, A.FParentID FROM t_voucheraccount A")
                             .arg(AccountDirectionSql(QStringLiteral("A")))) < 0)
    return false;
  for (m_query->First(); !m_query->Eof(); m_query->Next()) {
    Account a;
    a.id = m_query->FieldByName(QStringLiteral("FID")).AsInteger();
    a.no = m_query->FieldByName(QStringLiteral("FNo")).AsString();
    a.dc = m_query->FieldByName(QStringLiteral("FDC")).AsInteger();
    a.parentId = m_query->FieldByName(QStringLiteral("FParentID")).AsInteger();
    // Stores the index the account is about to get, so it must come before the push_back.
    m_accountById.insert(a.id, m_accounts.size());
    m_accounts.push_back(a);
  }
  // All periods of the year are read, because the profit statement's year column adds up several
  // of them.
  if (OpenQuery(m_query,
                QStringLiteral("SELECT FPeriod, FAccountID, FBeginAmount, FDebitAmount, FCreditAmount, FEndAmount "
                               "FROM t_voucherbalance WHERE FYear = :year"),
                {{QStringLiteral("year"), m_period.year}}) < 0)
    return false;
  for (m_query->First(); !m_query->Eof(); m_query->Next()) {
    Row r;
    r.begin = m_query->FieldByName(QStringLiteral("FBeginAmount")).AsDecimal();
    r.debit = m_query->FieldByName(QStringLiteral("FDebitAmount")).AsDecimal();
    r.credit = m_query->FieldByName(QStringLiteral("FCreditAmount")).AsDecimal();
    r.end = m_query->FieldByName(QStringLiteral("FEndAmount")).AsDecimal();
    m_rows.insert({m_query->FieldByName(QStringLiteral("FPeriod")).AsInteger(),
                   m_query->FieldByName(QStringLiteral("FAccountID")).AsInteger()},
                  r);
  }
  m_query->Close();
  m_loadState = 1;
  return true;
}

// Without a colon the number must match exactly. A range compares numbers as text and also takes
// in accounts below its upper end: "1001:1009" covers "1009.01", which as text sorts after "1009".
// The pointers refer into m_accounts.
std::vector<const TqvStatementBalances::Account*> TqvStatementBalances::Matching(const QString& account) const {
  std::vector<const Account*> result;
  const qsizetype colon = account.indexOf(QLatin1Char(':'));
  if (colon < 0) {
    for (const Account& a : m_accounts)
      if (a.no == account) result.push_back(&a);
    return result;
  }
  const QString from = account.left(colon), to = account.mid(colon + 1);
  const QString belowTo = to + QLatin1Char('.');
  QSet<int> covered;
  for (const Account& a : m_accounts)
    if ((a.no >= from && a.no <= to) || a.no.startsWith(belowTo)) covered.insert(a.id);
  // An account is dropped when one of its ancestors is also covered, so 1001.01 is not added on
  // top of 1001.
  for (const Account& a : m_accounts) {
    if (!covered.contains(a.id)) continue;
    bool ancestorCovered = false;
    int parent = a.parentId;
    // The limit of 64 steps ends the walk should the parent links form a loop; an unknown parent
    // ends it as well.
    for (int depth = 0; parent != 0 && depth < 64 && !ancestorCovered; ++depth) {
      ancestorCovered = covered.contains(parent);
      const auto it = m_accountById.constFind(parent);
      parent = it == m_accountById.constEnd() ? 0 : m_accounts[*it].parentId;
    }
    if (!ancestorCovered) result.push_back(&a);
  }
  return result;
}

std::optional<TqvDecimal> TqvStatementBalances::Acct(const QString& account, const QString& kind,
                                                     TqvAmountColumn column) {
  const bool profitKind = kind == QLatin1String("SL") || kind == QLatin1String("SY");
  // Kinds are checked before loading, so a kind foreign to this statement costs no query. The zero
  // amount passed here only probes whether the kind is known.
  if (m_kind == TqvStatementKind::Profit ? !profitKind : !sheetAmount(kind, 1, TqvDecimal()).has_value())
    return std::nullopt;
  if (!Load()) return std::nullopt;

  TqvDecimal total;
  for (const Account* a : Matching(account)) {
    if (m_kind == TqvStatementKind::Profit) {
      // For March the year column adds periods 1 to 3, the other column period 3 alone.
      const int first = column == TqvAmountColumn::Year ? 1 : m_period.month;
      for (int p = first; p <= m_period.month; ++p) {
        const auto it = m_rows.constFind({p, a->id});
        if (it == m_rows.constEnd()) continue;
        // Direction 1 adds debits and -1 adds credits; an account with another direction adds
        // nothing.
        if (a->dc == 1) total += it->debit;
        if (a->dc == -1) total += it->credit;
      }
    } else {
      const bool opening = column == TqvAmountColumn::Year;
      // The year column takes the begin amount of the opening month, the other column the end
      // amount of the chosen month.
      const auto it = m_rows.constFind({opening ? m_period.openingMonth : m_period.month, a->id});
      if (it == m_rows.constEnd()) continue;
      // The dereference depends on the kind check at the top having refused unknown kinds.
      total += *sheetAmount(kind, a->dc, opening ? it->begin : it->end);
    }
  }
  return total;
}
