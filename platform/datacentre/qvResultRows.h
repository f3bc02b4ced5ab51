#pragma once
// Reading every remaining row of an executed select for a dataset.
//
// Qt's MySQL driver makes a string of every value before it converts it, and a dataset that keeps a
// variant per value touches most of a gigabyte for a report of a million rows, of which a window
// shows forty. A plain-text result of the MariaDB driver is therefore kept as the bytes the client
// library received (TqvResultRows), and a value is made when it is read: exactly the value the
// driver gives, because each column's first value is read both ways and the column is converted
// here only when the two agree (integers and texts). Any other column, and a value the conversion
// here cannot read, is taken from the driver while reading and kept as it gave it. A query whose
// numerical precision policy is not the high one, or a client library at run time other than the
// one built against (qvClientLibrary.h), is read through the driver alone.
#include <QHash>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

#include <memory>

class TqvResultRows {
public:
  int RowCount() const { return int(m_rowStart.size()); }
  QVariant Value(int row, int field) const;
  QVector<QVariant> Row(int row) const;
  // Every row, made at once (repeated texts of a column share one copy), for `into`'s rows that
  // are still empty.
  void FillEmptyRows(QVector<QVector<QVariant>>& into) const;

private:
  friend class TqvResultReader;
  enum class Conversion : quint8 { Undecided, Kept, Int, LongLong, UInt, ULongLong, Text };
  static constexpr quint32 Null = 0xFFFFFFFF;  // a cell's length: NULL
  static constexpr quint32 KeptValue = 0xFFFFFFFE;  // a cell's length: the driver's value is kept

  const char* cell(int row, int field, quint32& length) const;
  QVariant make(int row, int field, const char* bytes, quint32 length) const;

  int m_fields = 0;
  QVector<Conversion> m_conversion;  // per field
  QVector<QVariant> m_null;          // per field: the driver's value of NULL
  QVector<QByteArray> m_blocks;      // the rows' cells: length, then bytes, field after field
  QVector<qint64> m_rowStart;        // per row: block index * BlockSpan + offset
  QHash<qint64, QVariant> m_kept;    // row * fields + field -> the driver's value
};

// Reads the rows into `rows`, which must be empty. A plain-text MariaDB result answers its
// TqvResultRows and gives `rows` as many empty rows (row i to be made from its row i on demand); any
// other result is read through the driver into `rows` and answers null.
std::shared_ptr<const TqvResultRows> qvReadResultRows(QSqlQuery& q, bool plainText, QVector<QVector<QVariant>>& rows);
