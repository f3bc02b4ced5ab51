#include "qvLedgerRows.h"

#include "qvQuery.h"

#include <QStringList>

std::vector<TqvLedgerRow> qvReadLedgerRows(TqvReportRunner& runner, const QString& table, const TqvSqlFragment& where,
                                           const QString& orderBy, const QStringList& extra) {
  TqvQuery q(runner.Query()->Connection());
  const QString more = extra.isEmpty() ? QString() : QLatin1Char(',') + extra.join(QLatin1Char(','));
  runner.Open(&q, TqvSqlFragment(QStringLiteral("select FID,Ftype,FDate,FDebitAmount,FCreditAmount,FEndAmount%2 from %1 where 1=1")
                                     .arg(runner.Table(table), more)) +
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
    for (int e = 0; e < extra.size(); ++e) r.extra.push_back(TqvDecimal::fromVariant(q.FieldValue(i, 6 + e)));
    rows.push_back(std::move(r));
  }
  return rows;
}

void qvWriteBackLedgerRows(TqvReportRunner& runner, const QString& table, const std::vector<TqvLedgerRow>& rows,
                           const QStringList& extra) {
  QString extraColumns, extraSet;
  for (const QString& e : extra) {
    extraColumns += QStringLiteral(", %1 decimal(28,6)").arg(e);
    extraSet += QStringLiteral(",t.%1=w.%1").arg(e);
  }
  runner.CreateTable(QStringLiteral("tmp_ledger_walk"),
                     QStringLiteral("FID bigint NOT NULL PRIMARY KEY, FDate date, FDebitAmount decimal(28,6), "
                                    "FCreditAmount decimal(28,6), FEndAmount decimal(28,6), FDC varchar(10)") + extraColumns,
                     TqvWorkEngine::Disk);
  const QString walk = runner.Table(QStringLiteral("tmp_ledger_walk"));
  constexpr size_t Batch = 400;
  for (size_t from = 0; from < rows.size(); from += Batch) {
    QStringList values;
    TqvParams binds;
    for (size_t i = from; i < std::min(rows.size(), from + Batch); ++i) {
      const TqvLedgerRow& r = rows[i];
      const QString n = QString::number(i - from);
      QString more;
      for (int e = 0; e < extra.size(); ++e) {
        const QString marker = QStringLiteral("x%1_%2").arg(e).arg(n);
        more += QStringLiteral(",:") + marker;
        binds << qMakePair(marker, QVariant(size_t(e) < r.extra.size() ? r.extra[size_t(e)].toString() : QStringLiteral("0")));
      }
      values << QStringLiteral("(%1,:d%2,:a%2,:b%2,:c%2,:w%2%3)").arg(r.id).arg(n).arg(more);
      binds << qMakePair(QStringLiteral("d") + n, QVariant(r.date)) << qMakePair(QStringLiteral("a") + n, QVariant(r.debit.toString()))
            << qMakePair(QStringLiteral("b") + n, QVariant(r.credit.toString()))
            << qMakePair(QStringLiteral("c") + n, QVariant(r.end.toString())) << qMakePair(QStringLiteral("w") + n, QVariant(r.dc));
    }
    runner.Exec({QStringLiteral("insert into %1 (FID,FDate,FDebitAmount,FCreditAmount,FEndAmount,FDC%2) values ")
                         .arg(walk, extra.isEmpty() ? QString() : QLatin1Char(',') + extra.join(QLatin1Char(','))) +
                     values.join(QLatin1Char(',')),
                 binds});
  }
  runner.Exec(QStringLiteral("update %1 t join %2 w on w.FID=t.FID set t.FDate=w.FDate,t.FDebitAmount=w.FDebitAmount,"
                             "t.FCreditAmount=w.FCreditAmount,t.FEndAmount=w.FEndAmount,t.FDC=w.FDC%3")
                  .arg(runner.Table(table), walk, extraSet));
}
