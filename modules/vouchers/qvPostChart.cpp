#include "qvPostChart.h"

#include "qvDBHelpers.h"

#include <QSet>

bool TqvPostChart::Load(TqvConnection& connection) {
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

bool TqvPostChart::Ancestors(int account, QList<int>& chain) const {
  chain.clear();
  QSet<int> seen;
  for (int a = account; a != 0; a = m_accounts.value(a).parent) {
    if (seen.contains(a)) return false;
    seen.insert(a);
    chain.append(a);
  }
  return true;
}

QList<int> TqvPostChart::CycleAccounts() const {
  QList<int> cyclic, chain;
  for (auto it = m_accounts.cbegin(); it != m_accounts.cend(); ++it)
    if (!Ancestors(it.key(), chain)) cyclic.append(it.key());
  return cyclic;
}
