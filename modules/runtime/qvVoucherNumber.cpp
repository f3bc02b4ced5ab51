/*
 * Finds the number for a voucher inside the caller's transaction. The named lock comes first, then
 * the month's greatest number is read, then a wanted number is checked, so concurrent savers queue
 * at the lock before they touch the month's rows. Nothing is stored here: the caller writes the
 * answer under the same guard.
 */
#include "qvVoucherNumber.h"

#include "qvQuery.h"

namespace {
constexpr int kLockSeconds = 30;
}

bool HoldVoucherNumberLock(TqvConnection& connection) {
  return connection.HoldNamedLock(QStringLiteral("vno"), kLockSeconds);
}

int TakeVoucherNumber(TqvConnection& connection, int year, int month, int wanted, int voucherId) {
  if (!connection.InTransaction()) return 0;
  if (!HoldVoucherNumberLock(connection)) return 0;
  try {
    TqvQuery q(&connection);
    q.SetSQL(QStringLiteral("SELECT IFNULL(MAX(FNumber),0) AS FMax FROM t_VoucherForm "
                            "WHERE FYear=:y AND FPeriod=:m FOR UPDATE"));
    q.SetParam(QStringLiteral("y"), year);
    q.SetParam(QStringLiteral("m"), month);
    q.Open();
    const int greatest = q.FieldByName(QStringLiteral("FMax")).AsInteger();
    if (wanted > 0) {
      q.SetSQL(QStringLiteral("SELECT COUNT(*) AS FCount FROM t_VoucherForm "
                              "WHERE FYear=:y AND FPeriod=:m AND FNumber=:n AND FID<>:id FOR UPDATE"));
      q.SetParam(QStringLiteral("y"), year);
      q.SetParam(QStringLiteral("m"), month);
      q.SetParam(QStringLiteral("n"), wanted);
      q.SetParam(QStringLiteral("id"), voucherId);
      q.Open();
      if (q.FieldByName(QStringLiteral("FCount")).AsInteger() == 0) return wanted;
    }
    // With 7 as the greatest number, a wanted 5 that is taken gives 8; a month without vouchers
    // gives 1 through IFNULL.
    return greatest + 1;
  } catch (const EDatabaseError&) {
    return 0;  // the dataset has failed the guard
  }
}
