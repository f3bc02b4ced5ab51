#include "qvVoucherMovements.h"

#include "qvDecimal.h"
#include "qvQuery.h"

#include <QHash>
#include <QStringList>

void qvBuildVoucherMovements(TqvReportRunner& runner, const QString& table, int fromPeriod, int toPeriod, bool unposted,
                             const TqvSqlFragment& lineCondition) {
  TqvQuery q(runner.Query()->Connection());
  QHash<int, int> parent;
  runner.Open(&q, QStringLiteral("select FID,ifnull(FParentID,0) from t_voucheraccount"));
  for (int i = 0; i < q.RecordCount(); ++i) parent.insert(q.FieldValue(i, 0).toInt(), q.FieldValue(i, 1).toInt());

  runner.Open(&q, TqvSqlFragment(QStringLiteral("select VL.FAccountID,sum(ifnull(VL.FDebitAmount,0)),sum(ifnull(VL.FCreditAmount,0)) "
                                                "from t_VoucherList VL join t_VoucherForm VF on VF.FID=VL.FFormID "
                                                "where VF.FYear*100+VF.FPeriod between %1 and %2%3")
                                     .arg(fromPeriod)
                                     .arg(toPeriod)
                                     .arg(unposted ? QString() : QStringLiteral(" and ifnull(VF.FIsPost,0)=1"))) +
                      lineCondition + TqvSqlFragment(QStringLiteral(" group by VL.FAccountID")));
  struct Sums {
    TqvDecimal debit, credit;
  };
  QHash<int, Sums> sums;
  for (int i = 0; i < q.RecordCount(); ++i) {
    const TqvDecimal d = TqvDecimal::fromVariant(q.FieldValue(i, 1)), c = TqvDecimal::fromVariant(q.FieldValue(i, 2));
    int account = q.FieldValue(i, 0).toInt();
    for (int steps = 0; account > 0; ++steps) {
      if (steps > parent.size()) throw TqvReportFailure(QStringLiteral("科目上级循环: %1").arg(account));
      Sums& s = sums[account];
      s.debit += d;
      s.credit += c;
      account = parent.value(account);
    }
  }

  runner.CreateTable(table, QStringLiteral("FAccountID int NOT NULL PRIMARY KEY, FDebitAmount decimal(28,6), FCreditAmount decimal(28,6)"));
  QStringList values;
  TqvParams binds;
  auto flush = [&] {
    if (values.isEmpty()) return;
    runner.Exec({QStringLiteral("insert into %1 (FAccountID,FDebitAmount,FCreditAmount) values ").arg(runner.Table(table)) +
                     values.join(QLatin1Char(',')),
                 binds});
    values.clear();
    binds.clear();
  };
  for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
    const QString n = QString::number(values.size());
    values << QStringLiteral("(%1,:d%2,:c%2)").arg(it.key()).arg(n);
    binds << qMakePair(QStringLiteral("d") + n, QVariant(it->debit.toString())) << qMakePair(QStringLiteral("c") + n, QVariant(it->credit.toString()));
    if (values.size() >= 400) flush();
  }
  flush();
}
