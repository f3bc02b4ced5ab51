#include "qvResultRows.h"

#include "qvClientLibrary.h"
#include "qvRawRows.h"

#include <QSqlDriver>
#include <QSqlRecord>
#include <QSqlResult>

#include <mysql.h>

#include <charconv>
#include <cstring>

namespace {

// The client library's stored result behind a plain-text query of the MariaDB driver whose values
// the reader makes as the driver does, else null. Under a low precision policy the driver makes its
// numbers through a double (a DECIMAL of 12345678901234567 becomes 12345678901234568), which the
// reader would not: such a result is the driver's alone, as is every result while another client
// library than the one built against runs.
MYSQL_RES* clientResult(const QSqlQuery& q, bool plainText) {
  if (!plainText || !q.driver() || q.driver()->dbmsType() != QSqlDriver::MySqlServer || !q.result()) return nullptr;
  if (q.numericalPrecisionPolicy() != QSql::HighPrecision || !qvRunningBuiltClientLibrary()) return nullptr;
  const QVariant handle = q.result()->handle();
  // The driver names the type by its structure's tag or by its typedef, depending on its headers.
  if (qstrcmp(handle.typeName(), "st_mysql_res*") != 0 && qstrcmp(handle.typeName(), "MYSQL_RES*") != 0) return nullptr;
  MYSQL_RES* result = *static_cast<MYSQL_RES* const*>(handle.constData());
  return result && result->data ? result : nullptr;  // rows read one by one would not stay
}

template <class T>
bool parseWhole(const char* text, unsigned long length, T& value) {
  const auto [end, error] = std::from_chars(text, text + length, value);
  return error == std::errc() && end == text + length;
}

// A number the reader has checked to read whole.
template <class T>
QVariant number(const char* text, unsigned long length) {
  T value{};
  parseWhole(text, length, value);
  return QVariant::fromValue(value);
}

// A column's last few texts with the bytes they were made from: a repeat is a shared copy. The
// bytes must stay where they are while the texts are kept.
class RecentTexts {
public:
  bool Find(const char* text, unsigned long length, QVariant& into) const {
    for (const Kept& k : m_kept)
      if (k.bytes && k.length == length && std::memcmp(k.bytes, text, length) == 0) {
        into = k.value;
        return true;
      }
    return false;
  }
  void Keep(const char* text, unsigned long length, const QVariant& value) {
    m_kept[m_next] = {text, length, value};
    m_next = (m_next + 1) % Count;
  }

private:
  static constexpr int Count = 4;
  struct Kept {
    const char* bytes = nullptr;  // null until filled
    unsigned long length = 0;
    QVariant value;
  };
  Kept m_kept[Count];
  int m_next = 0;
};

// A column's last few texts, for the driver's values: a repeat is a shared copy.
class RecentDriverTexts {
public:
  void Store(QVariant value, QVariant& into) {
    if (value.typeId() == QMetaType::QString && !value.isNull()) {
      const QString& text = *static_cast<const QString*>(value.constData());
      for (const QVariant& seen : m_values)
        if (!seen.isNull() && *static_cast<const QString*>(seen.constData()) == text) {
          into = seen;
          return;
        }
      m_values[m_next] = value;
      m_next = (m_next + 1) % Count;
    }
    into = std::move(value);
  }

private:
  static constexpr int Count = 4;
  QVariant m_values[Count];  // null until filled: never matches
  int m_next = 0;
};

// The driver's own conversion for every value.
void readThroughDriver(QSqlQuery& q, int fields, QVector<QVector<QVariant>>& rows) {
  QVector<RecentDriverTexts> recent(fields);
  while (q.next()) {
    QVector<QVariant> row(fields);
    for (int i = 0; i < fields; ++i) recent[i].Store(q.value(i), row[i]);
    rows.push_back(std::move(row));
  }
}

}  // namespace

// Reads a plain-text MariaDB result into TqvResultRows.
class TqvResultReader {
public:
  using Conversion = TqvResultRows::Conversion;

  TqvResultReader(QSqlQuery& q, MYSQL_RES* result, int fields) : q(q), result(result), rows(std::make_shared<TqvResultRows>()) {
    rows->m_fields = fields;
    rows->m_conversion.fill(Conversion::Undecided, fields);
    rows->m_null.resize(fields);
    nullKnown.fill(false, fields);
  }

  std::shared_ptr<const TqvResultRows> Read() {
    while (q.next()) {
      const MYSQL_ROW raw = result->current_row;
      const unsigned long* lengths = raw ? mysql_fetch_lengths(result) : nullptr;
      qint64 size = 0;
      for (int i = 0; i < rows->m_fields; ++i) size += qint64(sizeof(quint32)) + (lengths && raw[i] ? qint64(lengths[i]) : 0);
      char* at = room(size);
      const int row = rows->RowCount() - 1;
      // Without the library's row (never seen), every value comes from the driver.
      for (int i = 0; i < rows->m_fields; ++i) at = lengths ? put(row, i, raw[i], lengths[i], at) : keep(row, i, at);
    }
    return rows;
  }

private:
  static constexpr qint64 BlockSize = 4 << 20;

  // Room for a row of `size` bytes at the end of the last block (a new block when it does not fit).
  char* room(qint64 size) {
    if (rows->m_blocks.isEmpty() || used + size > rows->m_blocks.last().size()) {
      rows->m_blocks.append(QByteArray(std::max(BlockSize, size), Qt::Uninitialized));
      used = 0;
    }
    rows->m_rowStart.append((qint64(rows->m_blocks.size() - 1) << 32) | used);
    char* at = rows->m_blocks.last().data() + used;
    used += size;
    return at;
  }

  static char* putLength(char* at, quint32 length) {
    std::memcpy(at, &length, sizeof length);
    return at + sizeof length;
  }

  char* put(int row, int field, const char* text, unsigned long length, char* at) {
    Conversion& conversion = rows->m_conversion[field];
    if (!text) {
      if (!nullKnown[field]) {
        rows->m_null[field] = q.value(field);
        nullKnown[field] = true;
      }
      return putLength(at, TqvResultRows::Null);
    }
    if (conversion == Conversion::Undecided) conversion = decide(field, text, length);
    if (conversion == Conversion::Kept || !readable(conversion, text, length)) return keep(row, field, at);
    at = putLength(at, quint32(length));
    std::memcpy(at, text, length);
    return at + length;
  }

  char* keep(int row, int field, char* at) {
    rows->m_kept.insert(qint64(row) * rows->m_fields + field, q.value(field));
    return putLength(at, TqvResultRows::KeptValue);
  }

  // The conversion that gives the driver's value of this text, or Kept when none does.
  Conversion decide(int field, const char* text, unsigned long length) {
    const QVariant driver = q.value(field);
    switch (driver.typeId()) {
      case QMetaType::Int: return same<int>(text, length, driver) ? Conversion::Int : Conversion::Kept;
      case QMetaType::LongLong: return same<qlonglong>(text, length, driver) ? Conversion::LongLong : Conversion::Kept;
      case QMetaType::UInt: return same<uint>(text, length, driver) ? Conversion::UInt : Conversion::Kept;
      case QMetaType::ULongLong: return same<qulonglong>(text, length, driver) ? Conversion::ULongLong : Conversion::Kept;
      case QMetaType::QString:
        return QString::fromUtf8(text, qsizetype(length)) == driver.toString() ? Conversion::Text : Conversion::Kept;
      default: return Conversion::Kept;
    }
  }

  template <class T>
  static bool same(const char* text, unsigned long length, const QVariant& driver) {
    T value{};
    return parseWhole(text, length, value) && driver.value<T>() == value;
  }

  static bool readable(Conversion conversion, const char* text, unsigned long length) {
    if (length >= TqvResultRows::KeptValue) return false;
    switch (conversion) {
      case Conversion::Int: return readsAs<int>(text, length);
      case Conversion::LongLong: return readsAs<qlonglong>(text, length);
      case Conversion::UInt: return readsAs<uint>(text, length);
      case Conversion::ULongLong: return readsAs<qulonglong>(text, length);
      default: return true;
    }
  }

  template <class T>
  static bool readsAs(const char* text, unsigned long length) {
    T value{};
    return parseWhole(text, length, value);
  }

  QSqlQuery& q;
  MYSQL_RES* result;
  std::shared_ptr<TqvResultRows> rows;
  qint64 used = 0;
  QVector<bool> nullKnown;  // per field: its NULL value taken from the driver
};

const char* TqvResultRows::cell(int row, int field, quint32& length) const {
  const qint64 start = m_rowStart[row];
  const char* at = m_blocks[int(start >> 32)].constData() + (start & 0xFFFFFFFF);
  for (int i = 0;; ++i) {
    std::memcpy(&length, at, sizeof length);
    at += sizeof length;
    if (i == field) return at;
    if (length < KeptValue) at += length;
  }
}

QVariant TqvResultRows::make(int row, int field, const char* bytes, quint32 length) const {
  if (length == Null) return m_null[field];
  if (length == KeptValue) return m_kept.value(qint64(row) * m_fields + field);
  switch (m_conversion[field]) {
    case Conversion::Int: return number<int>(bytes, length);
    case Conversion::LongLong: return number<qlonglong>(bytes, length);
    case Conversion::UInt: return number<uint>(bytes, length);
    case Conversion::ULongLong: return number<qulonglong>(bytes, length);
    default: return QString::fromUtf8(bytes, qsizetype(length));
  }
}

QVariant TqvResultRows::Value(int row, int field) const {
  if (row < 0 || row >= RowCount() || field < 0 || field >= m_fields) return {};
  quint32 length = 0;
  const char* bytes = cell(row, field, length);
  return make(row, field, bytes, length);
}

QVector<QVariant> TqvResultRows::Row(int row) const {
  QVector<QVariant> values;
  values.reserve(m_fields);
  for (int f = 0; f < m_fields; ++f) values.append(Value(row, f));
  return values;
}

void TqvResultRows::FillEmptyRows(QVector<QVector<QVariant>>& into) const {
  QVector<RecentTexts> recent(m_fields);
  for (int row = 0; row < RowCount() && row < into.size(); ++row) {
    if (!into[row].isEmpty()) continue;
    QVector<QVariant> values;
    values.reserve(m_fields);
    const qint64 start = m_rowStart[row];
    const char* at = m_blocks[int(start >> 32)].constData() + (start & 0xFFFFFFFF);
    for (int f = 0; f < m_fields; ++f) {
      quint32 length = 0;
      std::memcpy(&length, at, sizeof length);
      at += sizeof length;
      QVariant value;
      if (length < KeptValue && m_conversion[f] == Conversion::Text) {
        if (!recent[f].Find(at, length, value)) {
          value = QString::fromUtf8(at, qsizetype(length));
          recent[f].Keep(at, length, value);
        }
      } else {
        value = make(row, f, at, length);
      }
      if (length < KeptValue) at += length;
      values.append(std::move(value));
    }
    into[row] = std::move(values);
  }
}

std::shared_ptr<const TqvResultRows> qvReadResultRows(QSqlQuery& q, bool plainText, QVector<QVector<QVariant>>& rows) {
  const int fields = q.record().count();
  MYSQL_RES* result = clientResult(q, plainText);
  if (!result || fields == 0) {
    readThroughDriver(q, fields, rows);
    return nullptr;
  }
  std::shared_ptr<const TqvResultRows> read = TqvResultReader(q, result, fields).Read();
  rows.resize(rows.size() + read->RowCount());
  return read;
}

bool qvReadRawRows(QSqlQuery& q, const std::function<void(const char* const* cells, const unsigned long* lengths)>& row) {
  MYSQL_RES* result = clientResult(q, true);
  if (!result) return false;
  mysql_data_seek(result, 0);
  while (const MYSQL_ROW raw = mysql_fetch_row(result)) row(raw, mysql_fetch_lengths(result));
  return true;
}
