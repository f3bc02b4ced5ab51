/*
 * Moves ledger rows between a work table and memory. Reading turns the selected rows into structs
 * that the walker can change in place; writing back sends the results through tmp_ledger_walk and
 * joins them to the original rows by FID. Amounts travel back as integers and the balance word as
 * a code, both converted again in the final UPDATE. The list of extra columns must be the same, in
 * the same order, for the read and the write.
 */
#include "qvLedgerRows.h"

#include "qvQuery.h"

#include <QSqlQuery>

#include <QStringList>

std::vector<TqvLedgerRow> qvReadLedgerRows(TqvReportRunner& runner, const QString& table, const TqvSqlFragment& where,
                                           const QString& orderBy, const QStringList& extra) {
  // A forward-only read: the walk passes over the rows once.
  const QString more = extra.isEmpty() ? QString() : QLatin1Char(',') + extra.join(QLatin1Char(','));
  const TqvSqlFragment sql = TqvSqlFragment(QStringLiteral("select FID,Ftype,FDate,FDebitAmount,FCreditAmount,FEndAmount%2 from %1 where 1=1")
                                                .arg(runner.Table(table), more)) +
                             where + TqvSqlFragment(QStringLiteral(" order by ") + orderBy);
  runner.Note(sql);
  QSqlQuery q(runner.Query()->Connection()->database());
  q.setForwardOnly(true);
  // High precision makes the driver hand decimals over as text, so amounts don't pass through a
  // double and lose digits.
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  bool ok = q.prepare(sql.text);
  for (const auto& [name, value] : sql.binds) q.bindValue(QLatin1Char(':') + name, value);
  // A failed prepare is reported here too, after the binding, with the statement's text.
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
    // The extra columns follow the six fixed ones, hence index 6 onwards; their position in
    // r.extra is all that ties a value to its column name.
    for (int e = 0; e < extra.size(); ++e) r.extra.push_back(TqvDecimal::fromVariant(q.value(6 + e)));
    rows.push_back(std::move(r));
  }
  return rows;
}

namespace {
// An amount as its whole number of millionths: an integer the program computed, so it may stand in
// the statement's text (the column takes it times 0.000001, exactly).
QString millionths(const TqvDecimal& d) {
  // 12.5 becomes "12.500000" and then 12500000; -0.05 becomes "-0.050000" and ends as -50000. The
  // sign is set aside while leading zeros go, and a zero never gets it back.
  QString text = d.toString(TqvDecimal::Scale);
  text.remove(QLatin1Char('.'));
  const bool negative = text.startsWith(QLatin1Char('-'));
  if (negative) text.remove(0, 1);
  while (text.size() > 1 && text.startsWith(QLatin1Char('0'))) text.remove(0, 1);
  return negative && text != QLatin1String("0") ? QLatin1Char('-') + text : text;
}
// The UPDATE below reverses this code, so both must change together. Any word but the two tested,
// even an empty one, counts as "借".
int wordCode(const QString& dc) { return dc == QStringLiteral("平") ? 0 : dc == QStringLiteral("贷") ? -1 : 1; }
}  // namespace

void qvWriteBackLedgerRows(TqvReportRunner& runner, const QString& table, const std::vector<TqvLedgerRow>& rows,
                           const QStringList& extra) {
  QString extraColumns, extraNames, extraSet;
  for (const QString& e : extra) {
    extraColumns += QStringLiteral(", %1 decimal(40,0)").arg(e);
    extraNames += QLatin1Char(',') + e;
    extraSet += QStringLiteral(",t.%1=w.%1*0.000001").arg(e);
  }
  runner.CreateTable(QStringLiteral("tmp_ledger_walk"),
                     QStringLiteral("FID bigint NOT NULL PRIMARY KEY, FDate int, FDebitAmount decimal(40,0), "
                                    "FCreditAmount decimal(40,0), FEndAmount decimal(40,0), FDC int") + extraColumns,
                     TqvWorkEngine::Disk);
  const QString walk = runner.Table(QStringLiteral("tmp_ledger_walk"));
  constexpr size_t Batch = 2000;
  // Batches keep each statement bounded: 4500 rows go in as 2000, 2000 and 500. With no rows
  // nothing is inserted and the UPDATE joins to nothing.
  for (size_t from = 0; from < rows.size(); from += Batch) {
    QStringList values;
    for (size_t i = from; i < std::min(rows.size(), from + Batch); ++i) {
      const TqvLedgerRow& r = rows[i];
      QString more;
      // A row with fewer extras than columns is filled up with zeros, so each value list matches
      // the insert's column list.
      for (int e = 0; e < extra.size(); ++e)
        more += QLatin1Char(',') + millionths(size_t(e) < r.extra.size() ? r.extra[size_t(e)] : TqvDecimal());
      // The date is packed as a number, 2024-03-05 as 20240305, which str_to_date unpacks below.
      values << QStringLiteral("(%1,%2,%3,%4,%5,%6%7)")
                    .arg(r.id)
                    .arg(r.date.year() * 10000 + r.date.month() * 100 + r.date.day())
                    .arg(millionths(r.debit), millionths(r.credit), millionths(r.end))
                    .arg(wordCode(r.dc))
                    .arg(more);
    }
    runner.Exec(QStringLiteral("insert into %1 (FID,FDate,FDebitAmount,FCreditAmount,FEndAmount,FDC%2) values ").arg(walk, extraNames) +
                values.join(QLatin1Char(',')));
  }
  // The %Y%m%d passes through arg() untouched, because QString only replaces a % that is followed
  // by a digit.
  runner.Exec(QStringLiteral("update %1 t join %2 w on w.FID=t.FID set t.FDate=str_to_date(w.FDate,'%Y%m%d'),"
                             "t.FDebitAmount=w.FDebitAmount*0.000001,t.FCreditAmount=w.FCreditAmount*0.000001,"
                             "t.FEndAmount=w.FEndAmount*0.000001,t.FDC=case w.FDC when 0 then '平' when -1 then '贷' else '借' end%3")
                  .arg(runner.Table(table), walk, extraSet));
}
