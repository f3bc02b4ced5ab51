#include "qvDocumentRows.h"

#include "qvBillState.h"
#include "qvQuery.h"
#include "qvRawRows.h"
#include "qvSqlText.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <charconv>

namespace {
// A value as text that tells its type and null apart, so that equal texts mean equal values.
void appendValueText(QByteArray& out, const QVariant& v) {
  if (v.isNull()) {
    out += '\x01';
    return;
  }
  char type[16];
  const auto written = std::to_chars(type, type + sizeof type, v.typeId());
  out.append(type, written.ptr - type);
  out += ':';
  switch (v.typeId()) {
    case QMetaType::QString: out += static_cast<const QString*>(v.constData())->toUtf8(); break;
    case QMetaType::QDateTime: out += v.toDateTime().toString(Qt::ISODateWithMs).toUtf8(); break;
    case QMetaType::QByteArray: out += v.toByteArray().toHex(); break;
    default: out += v.toString().toUtf8();
  }
}

// The statement reading the rows of `table` whose `column` holds `id`. The id is written into the
// text rather than bound: the rows of a plain statement are kept as the bytes the server sent, not
// converted through the driver as every value of a prepared one is.
QString rowsStatement(const QString& table, const QString& column, int id, bool lock) {
  if (!qvIsPlainIdentifier(table) || !qvIsPlainIdentifier(column))
    throw EDatabaseError(QStringLiteral("not a plain identifier: ") + table + QLatin1Char('.') + column);
  return QStringLiteral("select * from %1 where %2 = %3%4")
      .arg(qvQuotedName(table), qvQuotedName(column), QString::number(id), lock ? QStringLiteral(" for update") : QString());
}

// The header row's text with its columns' names, and its marks.
QByteArrayList headerTexts(TqvConnection& connection, const QString& table, int id, bool lock, TqvStoredFlags* flags) {
  TqvQuery q(&connection);
  q.SetSQL(rowsStatement(table, QStringLiteral("FID"), id, lock));
  q.Open();
  if (flags) *flags = StoredFlagsOf(q);
  QByteArrayList names;
  for (const QString& name : q.FieldNames()) names << name.toUtf8() + '=';
  QByteArrayList rows;
  for (const QVector<QVariant>& values : q.VisibleRows()) {
    QByteArray row;
    for (int f = 0; f < names.size(); ++f) {
      row += names[f];
      appendValueText(row, values.value(f));
      row += '\x1f';
    }
    rows << row;
  }
  q.Close();
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Hashes the rows of a document's part, sorted, after a text naming its columns and their types. A
// line table holds hundreds of rows: each cell is taken as the bytes the server sent (its length,
// then the bytes; a NULL apart), no value made, into one buffer for all rows. Only a result the
// driver alone can read goes through its values. Fails the open guard and throws EDatabaseError
// when the statement fails.
void hashPart(QCryptographicHash& hash, TqvConnection& connection, const QString& table, const QString& column, int id,
              bool lock) {
  const QString sql = rowsStatement(table, column, id, lock);
  if (!connection.Connected()) throw EDatabaseError(QStringLiteral("the dataset has no open connection"));
  connection.CheckStatementAllowed();
  QSqlQuery q(connection.database());
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  if (!q.exec(sql)) {
    const QSqlError error = q.lastError();
    connection.NoteStatementFailure(error);
    throw EDatabaseError(error.text());
  }
  const QSqlRecord record = q.record();
  const int fields = record.count();
  QByteArray columns;
  for (int f = 0; f < fields; ++f)
    columns += record.fieldName(f).toUtf8() + '=' + QByteArray::number(record.field(f).metaType().id()) + '\x1f';
  hash.addData(columns);
  // Every row's text, one after the other; a row is its start and length in the buffer.
  QByteArray bytes;
  QList<std::pair<qsizetype, qsizetype>> rows;
  const bool raw = qvReadRawRows(q, [&](const char* const* cells, const unsigned long* lengths) {
    const qsizetype start = bytes.size();
    char length[24];
    for (int f = 0; f < fields; ++f) {
      if (!cells[f]) {
        bytes += '\x01';
        continue;
      }
      const auto written = std::to_chars(length, length + sizeof length, lengths[f]);
      bytes.append(length, written.ptr - length);
      bytes += ':';
      bytes.append(cells[f], qsizetype(lengths[f]));
    }
    rows.append({start, bytes.size() - start});
  });
  if (!raw) {
    while (q.next()) {
      const qsizetype start = bytes.size();
      for (int f = 0; f < fields; ++f) {
        appendValueText(bytes, q.value(f));
        bytes += '\x1f';
      }
      rows.append({start, bytes.size() - start});
    }
  }
  q.finish();
  const auto text = [&bytes](const std::pair<qsizetype, qsizetype>& row) {
    return QByteArrayView(bytes.constData() + row.first, row.second);
  };
  std::sort(rows.begin(), rows.end(), [&](const auto& x, const auto& y) { return text(x) < text(y); });
  for (const auto& row : std::as_const(rows)) {
    hash.addData(text(row));
    hash.addData(QByteArrayView("\x1e", 1));
  }
}
}  // namespace

namespace {
constexpr qsizetype kPartDigestSize = 32;  // BLAKE2b-256

QByteArray headerDigest(const QByteArrayList& header) {
  // BLAKE2b: as strong as SHA-256 and twice as fast here over a few hundred lines.
  return QCryptographicHash::hash(header.join('\x1e'), QCryptographicHash::Blake2b_256);
}
}  // namespace

QByteArray ReadDocumentDigest(TqvConnection& connection, const QString& headerTable, const QList<TqvDocumentPart>& parts,
                              int id, bool lock, TqvStoredFlags* flags) {
  const QByteArrayList header = headerTexts(connection, headerTable, id, lock, flags);
  if (header.isEmpty()) return {};
  QCryptographicHash hash(QCryptographicHash::Blake2b_256);
  for (const TqvDocumentPart& part : parts) {
    hash.addData(QByteArrayLiteral("\x1d"));
    hash.addData(part.table.toUtf8());
    hash.addData(QByteArrayLiteral("\x1d"));
    hashPart(hash, connection, part.table, part.documentColumn, id, lock);
  }
  return headerDigest(header) + hash.result();
}

QByteArray WithStoredHeader(const QByteArray& digest, TqvConnection& connection, const QString& headerTable, int id, bool lock,
                            TqvStoredFlags* flags) {
  const QByteArrayList header = headerTexts(connection, headerTable, id, lock, flags);
  if (header.isEmpty()) return {};
  if (digest.size() != 2 * kPartDigestSize) return digest;
  return headerDigest(header) + digest.mid(kPartDigestSize);
}
