#pragma once
// The chart as posting reads it once per run: each account's parent and direction, and the
// words of the voucher types that the result lines show.
#include "qvAccountDirection.h"
#include "qvConnection.h"

#include <QHash>
#include <QList>
#include <QString>

class TqvPostChart {
public:
  // Reads t_voucheraccount and t_VoucherType; false when a read fails.
  bool Load(TqvConnection& connection);
  bool Loaded() const { return m_loaded; }

  // 1 debit-natured, -1 credit-natured; an account missing from the chart counts as debit.
  int Direction(int account) const { return m_accounts.value(account).dc; }
  // The account, its parent, the parent's parent … up to the top-level account (nothing for
  // account 0). False when the chain is broken: it comes back to an account it has passed (a
  // parent cycle) or names a parent that is no account of the chart. Either way the line's
  // amounts cannot reach the top of their branch, so it is not posted.
  bool Ancestors(int account, QList<int>& chain) const;
  // Why the account's chain is broken ("科目上级循环", "科目上级不存在"); empty when it is whole.
  QString ChainFault(int account) const;
  // Every account whose chain is broken.
  QList<int> BrokenAccounts() const;
  QString TypeName(int voucherType) const { return m_typeNames.value(voucherType); }

private:
  enum class Chain { Whole, Cycle, MissingParent };
  Chain walk(int account, QList<int>& chain) const;
  struct Account {
    int parent = 0;
    int dc = 1;
  };
  bool m_loaded = false;
  QHash<int, Account> m_accounts;
  QHash<int, QString> m_typeNames;
};
