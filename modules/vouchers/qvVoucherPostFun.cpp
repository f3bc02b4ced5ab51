/*
 * Keeps the open month in two globals, both 0 until a first successful load; a failed load leaves
 * the earlier month standing.
 */
#include "qvVoucherPostFun.h"

#include "qvSysParam.h"

int PostYear = 0;
int PostMonth = 0;

bool LoadPostPeriod() {
  QVariant value;
  if (ReadSysParam(QStringLiteral("FVoucherAccDate"), value) != TqvParamRead::Found) return false;
  const QDate date = value.toDateTime().date();
  if (!date.isValid() || value.toDateTime() == qvZeroDateTime()) return false;
  PostYear = date.year();
  PostMonth = date.month();
  return true;
}
