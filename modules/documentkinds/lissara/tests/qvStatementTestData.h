#pragma once
// Seeding for the statements' database tests: balance rows written by the book builder (whose
// Book, AccountId and SetPeriods the tests use).
#include "qvBookBuilder.h"
#include "qvDMBase.h"
#include "qvTestSql.h"

#include <gtest/gtest.h>

#include <QString>

using qvBooks::AccountId;
using qvBooks::Book;
using qvBooks::SetPeriods;

// One balance row; amounts as decimal text.
inline void Balance(int year, int period, const QString& accountNo, const char* begin, const char* debit,
                    const char* credit, const char* end) {
  Book().Balance(year, period, AccountId(accountNo), {begin, debit, credit, end});
}

inline void ClearBalances() { SqlExec(QStringLiteral("DELETE FROM t_voucherbalance")); }
