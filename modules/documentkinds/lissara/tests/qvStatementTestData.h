#pragma once
// Seeding for the statements' database tests: the open period, balance rows written by the book
// builder, accounts looked up by number.
#include "qvBookBuilder.h"
#include "qvDMBase.h"
#include "qvTestSql.h"

#include <gtest/gtest.h>

#include <QString>

inline TqvBookBuilder Book() { return TqvBookBuilder(*qvDMBase->UniConnection1); }

inline int AccountId(const QString& no) {
  const int id = Book().AccountByNo(no);
  EXPECT_NE(id, 0) << no.toStdString();
  return id;
}

// Sets the books' first month and the open month ("yyyy-MM-dd").
inline void SetPeriods(const QString& start, const QString& open) {
  SqlExec(QStringLiteral("UPDATE t_comParameters SET FDatetimeValue = :d WHERE FName = 'FVoucherStartDate'"),
          {{QStringLiteral("d"), start}});
  SqlExec(QStringLiteral("UPDATE t_comParameters SET FDatetimeValue = :d WHERE FName = 'FVoucherAccDate'"),
          {{QStringLiteral("d"), open}});
}

// One balance row; amounts as decimal text.
inline void Balance(int year, int period, const QString& accountNo, const char* begin, const char* debit,
                    const char* credit, const char* end) {
  Book().Balance(year, period, AccountId(accountNo), {begin, debit, credit, end});
}

inline void ClearBalances() { SqlExec(QStringLiteral("DELETE FROM t_voucherbalance")); }
