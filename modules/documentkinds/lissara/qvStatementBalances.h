#pragma once
// The account balances a statement's ACCT terms take, from t_voucherbalance and
// t_voucheraccount. The accounts and the balance rows of the statement's year are read once, on
// the first term of a computation; a failed read makes every term contribute nothing.
//
// An account argument is a number (FNo) or a range from:to. A range covers the accounts whose
// number lies between from and to (text order) or begins with to + "."; of these only the
// accounts with no covered ancestor count, since a parent's row already holds its descendants.
#include "qvStatementFormula.h"

#include <QHash>
#include <QPair>

#include <vector>

class TqvQuery;

enum class TqvStatementKind {
  Profit,        // SL, SY: the debit of a debit account, the credit of a credit account
  BalanceSheet,  // C, Y, JC, JY, DC, DY: the balance with the kinds' sign rules
};

struct TqvStatementPeriod {
  int year = 0;
  int month = 1;
  // The balance sheet's year column reads the opening (FBeginAmount) of this period of the year:
  // 1, or the set's first month when the books start later in that year.
  int openingMonth = 1;
};

class TqvStatementBalances : public TqvBalanceSource {
public:
  TqvStatementBalances(TqvStatementKind kind, TqvStatementPeriod period, TqvQuery* query);

  std::optional<TqvDecimal> Acct(const QString& account, const QString& kind, TqvAmountColumn column) override;

  // Whether the balances could be read (reads them when not yet tried).
  bool Load();

private:
  struct Account {
    int id = 0;
    QString no;
    int dc = 0;
    int parentId = 0;
  };
  struct Row {
    TqvDecimal begin, debit, credit, end;
  };

  std::vector<const Account*> Matching(const QString& account) const;

  TqvStatementKind m_kind;
  TqvStatementPeriod m_period;
  TqvQuery* m_query;
  int m_loadState = 0;  // 0 not tried, 1 read, -1 failed
  std::vector<Account> m_accounts;
  QHash<int, size_t> m_accountById;
  QHash<QPair<int, int>, Row> m_rows;  // (period, account id)
};
