#pragma once
// Seeding for the statements' database tests: the open period, balance rows written directly,
// accounts looked up by number.
#include "qvDBHelpers.h"
#include "qvDMBase.h"

#include <gtest/gtest.h>

#include <QString>

inline void Exec(const QString& sql, const TqvParams& params = {}) {
  ASSERT_TRUE(ExecQuery(qvDMBase->qryTool, sql, params)) << sql.toStdString();
}

inline int AccountId(const QString& no) {
  EXPECT_EQ(OpenQuery(qvDMBase->qryTool, QStringLiteral("SELECT FID FROM t_voucheraccount WHERE FNo = :no"),
                      {{QStringLiteral("no"), no}}),
            1)
      << no.toStdString();
  return qvDMBase->qryTool->FieldByName(QStringLiteral("FID")).AsInteger();
}

// Sets the books' first month and the open month ("yyyy-MM-dd").
inline void SetPeriods(const QString& start, const QString& open) {
  Exec(QStringLiteral("UPDATE t_comParameters SET FDatetimeValue = :d WHERE FName = 'FVoucherStartDate'"),
       {{QStringLiteral("d"), start}});
  Exec(QStringLiteral("UPDATE t_comParameters SET FDatetimeValue = :d WHERE FName = 'FVoucherAccDate'"),
       {{QStringLiteral("d"), open}});
}

// One balance row; amounts as decimal text.
inline void Balance(int year, int period, const QString& accountNo, const char* begin, const char* debit,
                    const char* credit, const char* end) {
  Exec(QStringLiteral("REPLACE INTO t_voucherbalance (FYear, FPeriod, FAccountID, FBeginAmount, FDebitAmount, "
                      "FCreditAmount, FEndAmount) VALUES (:y, :p, :a, :b, :d, :c, :e)"),
       {{QStringLiteral("y"), year},
        {QStringLiteral("p"), period},
        {QStringLiteral("a"), AccountId(accountNo)},
        {QStringLiteral("b"), QString::fromLatin1(begin)},
        {QStringLiteral("d"), QString::fromLatin1(debit)},
        {QStringLiteral("c"), QString::fromLatin1(credit)},
        {QStringLiteral("e"), QString::fromLatin1(end)}});
}

inline void ClearBalances() { Exec(QStringLiteral("DELETE FROM t_voucherbalance")); }
