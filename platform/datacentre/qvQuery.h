#pragma once
// The dataset every module uses on the shared connection: SQL text, parameters bound by name
// (":name" in the text), Open for result sets and ExecSQL for statements. Open fetches the whole
// result into memory, so RecordCount is known right after Open and the cursor moves freely.
#include "qvConnection.h"
#include "qvDecimal.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>
#include <QVariant>
#include <QVector>

class TqvQuery;

// A field of the current record, found by name (case-insensitively).
class TqvField {
public:
  TqvField(const TqvQuery* query, int index) : m_query(query), m_index(index) {}

  QString FieldName() const;
  QVariant Value() const;
  bool IsNull() const;
  QString AsString() const;           // null reads as ""
  int AsInteger() const;              // null or non-numeric reads as 0
  qint64 AsLargeInt() const;
  double AsFloat() const;             // for rates and ratios only; money reads with AsDecimal
  TqvDecimal AsDecimal() const;       // exact; null reads as 0
  bool AsBoolean() const;             // null reads as false
  QDateTime AsDateTime() const;       // null reads as an invalid date-time
  QDate AsDate() const;

private:
  const TqvQuery* m_query;
  int m_index;
};

class TqvQuery {
public:
  explicit TqvQuery(TqvConnection* connection = nullptr) : m_connection(connection) {}
  virtual ~TqvQuery() = default;

  void SetConnection(TqvConnection* connection) { m_connection = connection; }
  TqvConnection* Connection() const { return m_connection; }

  // SQL text; changing it closes the dataset and clears the parameters.
  QString SQL() const { return m_sql; }
  void SetSQL(const QString& sql);
  void AddSQL(const QString& line);
  void ClearSQL() { SetSQL(QString()); }

  // Parameters named in the text as ":name"; unset ones are bound as NULL.
  void SetParam(const QString& name, const QVariant& value);
  QVariant Param(const QString& name) const;
  QStringList ParamNames() const;

  // Runs the text and keeps its first result set; throws EDatabaseError on failure.
  void Open();
  // Runs the text (several statements separated by ";" when no parameter is used) and throws
  // EDatabaseError when any of its statements fails.
  void ExecSQL();
  void Close();
  bool Active() const { return m_active; }

  int RowsAffected() const { return m_rowsAffected; }
  QVariant LastInsertId() const { return m_lastInsertId; }

  // Cursor.
  int RecordCount() const { return int(m_rows.size()); }
  bool IsEmpty() const { return m_rows.isEmpty(); }
  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof() const { return m_eof; }
  bool Bof() const { return m_bof; }
  int RecNo() const { return m_current + 1; }  // 1-based, 0 when empty
  void SetRecNo(int recNo);

  // Fields.
  int FieldCount() const { return int(m_fieldNames.size()); }
  QStringList FieldNames() const { return m_fieldNames; }
  int FieldIndex(const QString& name) const;  // -1 when absent
  // Throws EDatabaseError naming the field when it is absent.
  TqvField FieldByName(const QString& name) const;
  QVariant FieldValue(int row, int field) const;

  // Moves to the first record whose fields equal the values (case-insensitive text compare when
  // caseInsensitive); answers whether one was found; the cursor stays put otherwise.
  bool Locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive = false);

protected:
  friend class TqvField;
  QVariant currentValue(int field) const;
  QVector<QVector<QVariant>>& rows() { return m_rows; }
  void setCurrent(int index);

private:
  void requireConnection() const;
  void fetchAll(class QSqlQuery& q);

  TqvConnection* m_connection = nullptr;
  QString m_sql;
  QMap<QString, QVariant> m_params;  // by lower-case name
  bool m_active = false;
  QStringList m_fieldNames;
  QVector<QVector<QVariant>> m_rows;
  int m_current = -1;
  bool m_eof = true;
  bool m_bof = true;
  int m_rowsAffected = 0;
  QVariant m_lastInsertId;
};
