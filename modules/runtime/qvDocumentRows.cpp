#include "qvDocumentRows.h"

#include "qvBillState.h"
#include "qvQuery.h"
#include "qvSqlText.h"

#include <QCryptographicHash>
#include <QDateTime>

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

// The rows of one table as sorted texts, each with its columns' names. The id is written into the
// statement rather than bound: the rows of a plain statement are kept as the bytes the server sent
// and made into values one by one (qvResultRows.h), not converted through a double each as the
// driver does for every number of a prepared one.
QByteArrayList rowTexts(TqvConnection& connection, const QString& table, const QString& column, int id, bool lock,
                        TqvStoredFlags* flags = nullptr) {
  if (!qvIsPlainIdentifier(table) || !qvIsPlainIdentifier(column))
    throw EDatabaseError(QStringLiteral("not a plain identifier: ") + table + QLatin1Char('.') + column);
  TqvQuery q(&connection);
  q.SetSQL(QStringLiteral("select * from %1 where %2 = %3%4")
               .arg(qvQuotedName(table), qvQuotedName(column), QString::number(id), lock ? QStringLiteral(" for update") : QString()));
  q.Open();
  if (flags) *flags = StoredFlagsOf(q);
  QByteArrayList names;
  for (const QString& name : q.FieldNames()) names << name.toUtf8() + '=';
  QByteArrayList rows;
  rows.reserve(q.RecordCount());
  for (const QVector<QVariant>& values : q.VisibleRows()) {
    QByteArray row;
    row.reserve(rows.isEmpty() ? 256 : rows.first().size() + 64);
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
}  // namespace

QByteArray ReadDocumentDigest(TqvConnection& connection, const QString& headerTable, const QList<TqvDocumentPart>& parts,
                              int id, bool lock, TqvStoredFlags* flags) {
  const QByteArrayList header = rowTexts(connection, headerTable, QStringLiteral("FID"), id, lock, flags);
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
