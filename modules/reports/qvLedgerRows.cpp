#include "qvLedgerRows.h"

#include "qvQuery.h"

#include <QStringList>

std::vector<TqvLedgerRow> qvReadLedgerRows(TqvReportRunner& runner, const QString& table, const TqvSqlFragment& where,
                                           const QString& orderBy) {
  TqvQuery q(runner.Query()->Connection());
  runner.Open(&q, TqvSqlFragment(QStringLiteral("select FID,Ftype,FDate,FDebitAmount,FCreditAmount,FEndAmount from %1 where 1=1")
                                     .arg(runner.Table(table))) +
                      where + TqvSqlFragment(QStringLiteral(" order by ") + orderBy));
  std::vector<TqvLedgerRow> rows;
  rows.reserve(size_t(q.RecordCount()));
  for (int i = 0; i < q.RecordCount(); ++i) {
    TqvLedgerRow r;
    r.id = q.FieldValue(i, 0).toLongLong();
    r.kind = q.FieldValue(i, 1).toInt();
    r.date = q.FieldValue(i, 2).toDate();
    r.debit = TqvDecimal::fromVariant(q.FieldValue(i, 3));
    r.credit = TqvDecimal::fromVariant(q.FieldValue(i, 4));
    r.end = TqvDecimal::fromVariant(q.FieldValue(i, 5));
    rows.push_back(std::move(r));
  }
  return rows;
}

void qvWriteBackLedgerRows(TqvReportRunner& runner, const QString& table, const std::vector<TqvLedgerRow>& rows) {
  runner.CreateTable(QStringLiteral("tmp_ledger_walk"),
                     QStringLiteral("FID bigint NOT NULL PRIMARY KEY, FDate date, FDebitAmount decimal(28,6), "
                                    "FCreditAmount decimal(28,6), FEndAmount decimal(28,6), FDC varchar(10)"),
                     TqvWorkEngine::Disk);
  const QString walk = runner.Table(QStringLiteral("tmp_ledger_walk"));
  constexpr size_t Batch = 400;
  for (size_t from = 0; from < rows.size(); from += Batch) {
    QStringList values;
    TqvParams binds;
    for (size_t i = from; i < std::min(rows.size(), from + Batch); ++i) {
      const TqvLedgerRow& r = rows[i];
      const QString n = QString::number(i - from);
      values << QStringLiteral("(%1,:d%2,:a%2,:b%2,:c%2,:w%2)").arg(r.id).arg(n);
      binds << qMakePair(QStringLiteral("d") + n, QVariant(r.date)) << qMakePair(QStringLiteral("a") + n, QVariant(r.debit.toString()))
            << qMakePair(QStringLiteral("b") + n, QVariant(r.credit.toString()))
            << qMakePair(QStringLiteral("c") + n, QVariant(r.end.toString())) << qMakePair(QStringLiteral("w") + n, QVariant(r.dc));
    }
    runner.Exec({QStringLiteral("insert into %1 (FID,FDate,FDebitAmount,FCreditAmount,FEndAmount,FDC) values ").arg(walk) +
                     values.join(QLatin1Char(',')),
                 binds});
  }
  runner.Exec(QStringLiteral("update %1 t join %2 w on w.FID=t.FID set t.FDate=w.FDate,t.FDebitAmount=w.FDebitAmount,"
                             "t.FCreditAmount=w.FCreditAmount,t.FEndAmount=w.FEndAmount,t.FDC=w.FDC")
                  .arg(runner.Table(table), walk));
}
