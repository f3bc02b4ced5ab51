#include "qvLedgerRows.h"

#include "qvQuery.h"

#include <QSqlQuery>

#include <QStringList>

std::vector<TqvLedgerRow> qvReadLedgerRows(TqvReportRunner& runner, const QString& table, const TqvSqlFragment& where,
                                           const QString& orderBy) {
  // A forward-only read: the walk passes over the rows once.
  const TqvSqlFragment sql = TqvSqlFragment(QStringLiteral("select FID,Ftype,FDate,FDebitAmount,FCreditAmount,FEndAmount from %1 where 1=1")
                                                .arg(runner.Table(table))) +
                             where + TqvSqlFragment(QStringLiteral(" order by ") + orderBy);
  runner.Note(sql);
  QSqlQuery q(runner.Query()->Connection()->database());
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  bool ok = q.prepare(sql.text);
  for (const auto& [name, value] : sql.binds) q.bindValue(QLatin1Char(':') + name, value);
  if (!ok || !q.exec()) throw TqvReportFailure(sql.text);
  std::vector<TqvLedgerRow> rows;
  while (q.next()) {
    TqvLedgerRow r;
    r.id = q.value(0).toLongLong();
    r.kind = q.value(1).toInt();
    r.date = q.value(2).toDate();
    r.debit = TqvDecimal::fromVariant(q.value(3));
    r.credit = TqvDecimal::fromVariant(q.value(4));
    r.end = TqvDecimal::fromVariant(q.value(5));
    rows.push_back(std::move(r));
  }
  return rows;
}

namespace {
// An amount as its whole number of millionths: an integer the program computed, so it may stand in
// the statement's text (the column takes it times 0.000001, exactly).
QString millionths(const TqvDecimal& d) {
  QString text = d.toString(TqvDecimal::Scale);
  text.remove(QLatin1Char('.'));
  const bool negative = text.startsWith(QLatin1Char('-'));
  if (negative) text.remove(0, 1);
  while (text.size() > 1 && text.startsWith(QLatin1Char('0'))) text.remove(0, 1);
  return negative && text != QLatin1String("0") ? QLatin1Char('-') + text : text;
}
int wordCode(const QString& dc) { return dc == QStringLiteral("平") ? 0 : dc == QStringLiteral("贷") ? -1 : 1; }
}  // namespace

void qvWriteBackLedgerRows(TqvReportRunner& runner, const QString& table, const std::vector<TqvLedgerRow>& rows) {
  runner.CreateTable(QStringLiteral("tmp_ledger_walk"),
                     QStringLiteral("FID bigint NOT NULL PRIMARY KEY, FDate int, FDebitAmount decimal(40,0), "
                                    "FCreditAmount decimal(40,0), FEndAmount decimal(40,0), FDC int"),
                     TqvWorkEngine::Disk);
  const QString walk = runner.Table(QStringLiteral("tmp_ledger_walk"));
  constexpr size_t Batch = 2000;
  for (size_t from = 0; from < rows.size(); from += Batch) {
    QStringList values;
    for (size_t i = from; i < std::min(rows.size(), from + Batch); ++i) {
      const TqvLedgerRow& r = rows[i];
      values << QStringLiteral("(%1,%2,%3,%4,%5,%6)")
                    .arg(r.id)
                    .arg(r.date.year() * 10000 + r.date.month() * 100 + r.date.day())
                    .arg(millionths(r.debit), millionths(r.credit), millionths(r.end))
                    .arg(wordCode(r.dc));
    }
    runner.Exec(QStringLiteral("insert into %1 (FID,FDate,FDebitAmount,FCreditAmount,FEndAmount,FDC) values ").arg(walk) +
                values.join(QLatin1Char(',')));
  }
  runner.Exec(QStringLiteral("update %1 t join %2 w on w.FID=t.FID set t.FDate=str_to_date(w.FDate,'%Y%m%d'),"
                             "t.FDebitAmount=w.FDebitAmount*0.000001,t.FCreditAmount=w.FCreditAmount*0.000001,"
                             "t.FEndAmount=w.FEndAmount*0.000001,t.FDC=case w.FDC when 0 then '平' when -1 then '贷' else '借' end")
                  .arg(runner.Table(table), walk));
}
