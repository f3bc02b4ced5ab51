/*
 * Caches the account tree and the voucher type names in hashes, so that later lookups need no
 * queries. Load must succeed first; after that walk() climbs from an account through its parents,
 * and the public chain methods are different views of its verdict.
 */
#include "qvPostChart.h"

#include "qvDBHelpers.h"

#include <QSet>

bool TqvPostChart::Load(TqvConnection& connection) {
  // Stays false until both reads succeed, so a failure halfway leaves Loaded() false even though
  // the accounts may already be filled.
  m_loaded = false;
  m_accounts.clear();
  m_typeNames.clear();
  TqvQuery q(&connection);
  if (OpenQuery(&q, QStringLiteral("SELECT A.FID, IFNULL(A.FParentID,0) AS P, %1 AS D FROM t_voucheraccount A")
                        .arg(AccountDirectionSql(QStringLiteral("A")))) < 0)
    return false;
  for (q.First(); !q.Eof(); q.Next())
    m_accounts.insert(q.FieldByName(QStringLiteral("FID")).AsInteger(),
                      {q.FieldByName(QStringLiteral("P")).AsInteger(), q.FieldByName(QStringLiteral("D")).AsInteger()});
  if (OpenQuery(&q, QStringLiteral("SELECT FID, FName FROM t_VoucherType")) < 0) return false;
  for (q.First(); !q.Eof(); q.Next())
    m_typeNames.insert(q.FieldByName(QStringLiteral("FID")).AsInteger(), q.FieldByName(QStringLiteral("FName")).AsString());
  m_loaded = true;
  return true;
}

TqvPostChart::Chain TqvPostChart::walk(int account, QList<int>& chain) const {
  chain.clear();
  QSet<int> seen;
  for (int a = account; a != 0;) {
    // With 5 under 7 and 7 under 5, the walk collects 5 and 7, meets 5 again and stops; without
    // this test it would loop forever.
    if (seen.contains(a)) return Chain::Cycle;
    seen.insert(a);
    chain.append(a);
    const auto it = m_accounts.constFind(a);
    // Only the starting account can be absent here, because each parent is checked below before
    // the loop moves on to it.
    if (it == m_accounts.cend()) return Chain::Whole;  // a line's own account missing: posted as it stands
    a = it->parent;
    if (a != 0 && !m_accounts.contains(a)) return Chain::MissingParent;
  }
  return Chain::Whole;
}

bool TqvPostChart::Ancestors(int account, QList<int>& chain) const { return walk(account, chain) == Chain::Whole; }

QString TqvPostChart::ChainFault(int account) const {
  QList<int> chain;
  switch (walk(account, chain)) {
    case Chain::Cycle: return QStringLiteral("科目上级循环");
    case Chain::MissingParent: return QStringLiteral("科目上级不存在");
    case Chain::Whole: break;
  }
  return QString();
}

QList<int> TqvPostChart::BrokenAccounts() const {
  QList<int> broken, chain;
  // Accounts beneath a broken one are listed too, since their own chains run through it. The order
  // follows the hash and is unspecified.
  for (auto it = m_accounts.cbegin(); it != m_accounts.cend(); ++it)
    if (!Ancestors(it.key(), chain)) broken.append(it.key());
  return broken;
}
