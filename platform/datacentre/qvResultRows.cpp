#include "qvResultRows.h"

#include <QSqlDriver>
#include <QSqlRecord>
#include <QSqlResult>

#include <mysql.h>

#include <charconv>
#include <cstring>

namespace {

// The client library's stored result behind a plain-text query of the MariaDB driver, else null.
MYSQL_RES* clientResult(const QSqlQuery& q, bool plainText) {
  if (!plainText || !q.driver() || q.driver()->dbmsType() != QSqlDriver::MySqlServer || !q.result()) return nullptr;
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

// How a column's values are made.
enum class Conversion { Undecided, Driver, Int, LongLong, UInt, ULongLong, Text };

template <class T>
bool sameNumber(const char* text, unsigned long length, const QVariant& driver) {
  T value{};
  return parseWhole(text, length, value) && driver.value<T>() == value;
}

// The conversion that gives the driver's value `driver` of this text, or Driver when none does.
Conversion conversionFor(const char* text, unsigned long length, const QVariant& driver) {
  switch (driver.typeId()) {
    case QMetaType::Int: return sameNumber<int>(text, length, driver) ? Conversion::Int : Conversion::Driver;
    case QMetaType::LongLong: return sameNumber<qlonglong>(text, length, driver) ? Conversion::LongLong : Conversion::Driver;
    case QMetaType::UInt: return sameNumber<uint>(text, length, driver) ? Conversion::UInt : Conversion::Driver;
    case QMetaType::ULongLong: return sameNumber<qulonglong>(text, length, driver) ? Conversion::ULongLong : Conversion::Driver;
    case QMetaType::QString: return QString::fromUtf8(text, qsizetype(length)) == driver.toString() ? Conversion::Text : Conversion::Driver;
    default: return Conversion::Driver;
  }
}

// A column's last few texts with the bytes they were made from: a repeat is a shared copy. The
// bytes are the client library's own (a stored result keeps every row until it is freed).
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

struct Column {
  Conversion conversion = Conversion::Undecided;
  bool nullKnown = false;
  QVariant null;  // the driver's value of NULL in this column
  RecentTexts texts;
};

// A text value through the column's recent texts: one copy of a repeated text.
QVariant textValue(Column& c, const char* text, unsigned long length, const QVariant* driver) {
  QVariant value;
  if (c.texts.Find(text, length, value)) return value;
  value = driver ? *driver : QVariant(QString::fromUtf8(text, qsizetype(length)));
  c.texts.Keep(text, length, value);
  return value;
}

template <class T>
QVariant number(QSqlQuery& q, int field, const char* text, unsigned long length) {
  T value{};
  return parseWhole(text, length, value) ? QVariant::fromValue(value) : q.value(field);
}

QVariant fastValue(QSqlQuery& q, int field, Column& c, const char* text, unsigned long length) {
  switch (c.conversion) {
    case Conversion::Int: return number<int>(q, field, text, length);
    case Conversion::LongLong: return number<qlonglong>(q, field, text, length);
    case Conversion::UInt: return number<uint>(q, field, text, length);
    case Conversion::ULongLong: return number<qulonglong>(q, field, text, length);
    case Conversion::Text: return textValue(c, text, length, nullptr);
    case Conversion::Undecided: {
      const QVariant driver = q.value(field);
      c.conversion = conversionFor(text, length, driver);
      return c.conversion == Conversion::Text ? textValue(c, text, length, &driver) : driver;
    }
    case Conversion::Driver: break;
  }
  return q.value(field);
}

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

qsizetype qvReadResultRows(QSqlQuery& q, bool plainText, QVector<QVector<QVariant>>& rows) {
  const qsizetype before = rows.size();
  const int fields = q.record().count();
  MYSQL_RES* result = clientResult(q, plainText);
  if (!result) {
    readThroughDriver(q, fields, rows);
    return rows.size() - before;
  }
  QVector<Column> columns(fields);
  while (q.next()) {
    const MYSQL_ROW raw = result->current_row;
    const unsigned long* lengths = raw ? mysql_fetch_lengths(result) : nullptr;
    QVector<QVariant> row(fields);
    for (int i = 0; i < fields; ++i) {
      Column& c = columns[i];
      if (!lengths) {
        row[i] = q.value(i);
      } else if (!raw[i]) {
        if (!c.nullKnown) {
          c.null = q.value(i);
          c.nullKnown = true;
        }
        row[i] = c.null;
      } else {
        row[i] = fastValue(q, i, c, raw[i], lengths[i]);
      }
    }
    rows.push_back(std::move(row));
  }
  return rows.size() - before;
}
