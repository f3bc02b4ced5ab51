#include "qvDocumentRows.h"

#include "qvQuery.h"
#include "qvSqlText.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <algorithm>

namespace {
// A value as text that tells its type and null apart, so that equal texts mean equal values.
QByteArray valueText(const QVariant& v) {
  if (v.isNull()) return QByteArrayLiteral("\x01");
  QByteArray text = QByteArray::number(v.typeId()) + ':';
  if (v.typeId() == QMetaType::QDateTime) return text + v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
  if (v.typeId() == QMetaType::QByteArray) return text + v.toByteArray().toHex();
  return text + v.toString().toUtf8();
}

// The rows of one table as sorted texts, each with its columns' names.
QByteArrayList rowTexts(TqvConnection& connection, const QString& table, const QString& column, int id, bool lock) {
  if (!qvIsPlainIdentifier(table) || !qvIsPlainIdentifier(column))
    throw EDatabaseError(QStringLiteral("not a plain identifier: ") + table + QLatin1Char('.') + column);
  TqvQuery q(&connection);
  q.SetSQL(QStringLiteral("select * from %1 where %2 = :id%3")
               .arg(qvQuotedName(table), qvQuotedName(column), lock ? QStringLiteral(" for update") : QString()));
  q.SetParam(QStringLiteral("id"), id);
  q.Open();
  const QStringList names = q.FieldNames();
  QByteArrayList rows;
  for (int r = 0; r < q.RecordCount(); ++r) {
    QByteArray row;
    for (int f = 0; f < names.size(); ++f) row += names[f].toUtf8() + '=' + valueText(q.FieldValue(r, f)) + '\x1f';
    rows << row;
  }
  q.Close();
  std::sort(rows.begin(), rows.end());
  return rows;
}
}  // namespace

QByteArray ReadDocumentDigest(TqvConnection& connection, const QString& headerTable, const QList<TqvDocumentPart>& parts,
                              int id, bool lock) {
  const QByteArrayList header = rowTexts(connection, headerTable, QStringLiteral("FID"), id, lock);
  if (header.isEmpty()) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(header.join('\x1e'));
  for (const TqvDocumentPart& part : parts) {
    hash.addData(QByteArrayLiteral("\x1d"));
    hash.addData(part.table.toUtf8());
    hash.addData(QByteArrayLiteral("\x1d"));
    hash.addData(rowTexts(connection, part.table, part.documentColumn, id, lock).join('\x1e'));
  }
  return hash.result();
}
