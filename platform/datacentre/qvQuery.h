#pragma once
// The dataset every module uses on the shared connection: SQL text, parameters bound by name
// (":name" in the text), Open for result sets and ExecSQL for statements. Open fetches the whole
// result into memory, so RecordCount is known right after Open and the cursor moves freely (a
// plain-text result is kept as received and its values made as they are read: qvResultRows.h). A text
// with parameters runs as a prepared statement; inside a transaction guard the connection keeps it
// for the next run of the same text (TqvStatementCache).
//
// A local filter (qvFilterExpr.h) hides fetched rows without sending SQL; RecordCount, the
// cursor, FieldValue and Locate then see only the rows that pass.
//
// Rows can be edited in place: Append or Edit, set field values, Post or Cancel, Delete. With an
// update table (SetUpdateTable) Post and Delete write through to that table by its key columns,
// every value bound as a parameter; without one the change stays in the fetched rows. An edit is
// written only while the row still holds the values this dataset read (no lost update).
#include "qvConnection.h"
#include "qvDecimal.h"
#include "qvFilterExpr.h"
#include "qvResultRows.h"

#include <QBitArray>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSqlQuery>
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

  // Writes the value into the current record; the dataset must be in edit or insert state
  // (throws EDatabaseError otherwise, and for a field taken from a const dataset).
  void SetValue(const QVariant& value) const;

private:
  friend class TqvQuery;
  TqvField(const TqvQuery* query, TqvQuery* writable, int index) : m_query(query), m_writable(writable), m_index(index) {}
  const TqvQuery* m_query;
  TqvQuery* m_writable = nullptr;
  int m_index;
};

enum TqvDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

class TqvQuery {
public:
  explicit TqvQuery(TqvConnection* connection = nullptr) : m_connection(connection) {}
  virtual ~TqvQuery() = default;

  void SetConnection(TqvConnection* connection) { m_connection = connection; }
  TqvConnection* Connection() const { return m_connection; }

  // SQL text; changing it closes the dataset and clears the parameters.
  QString SQL() const { return m_sql; }
  void SetSQL(const QString& sql);

  // Parameters named in the text as ":name"; unset ones are bound as NULL.
  void SetParam(const QString& name, const QVariant& value);
  QStringList ParamNames() const;

  // Runs the text and keeps its first result set; throws EDatabaseError on failure.
  void Open();
  // Runs the text (several statements separated by ";" when no parameter is used) and throws
  // EDatabaseError when any of its statements fails.
  void ExecSQL();
  // Runs one statement whose parameters are "?" marks, bound to the values in order (for a
  // statement the program builds with many values, such as a multi-row INSERT); it becomes the
  // dataset's text. Throws EDatabaseError like ExecSQL.
  void ExecPositional(const QString& text, const QVariantList& values);
  // Runs the same text with the same parameters again, keeping the filter; the cursor returns to
  // the same record number when there still is one.
  void Refresh();
  void Close();
  bool Active() const { return m_active; }

  int RowsAffected() const { return m_rowsAffected; }
  // The insert id the server sent for the last ExecSQL: a key the INSERT made, or the value a
  // statement gave to LAST_INSERT_ID(expr); 0 when it sent none.
  qint64 LastInsertId() const { return m_lastInsertId; }

  // Cursor, over the rows that pass the filter. Moving while a row is being edited posts it first.
  int RecordCount() const { return int(m_view.size()); }
  bool IsEmpty() const { return m_view.isEmpty(); }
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
  // Throws EDatabaseError naming the field when it is absent. The field of a non-const dataset
  // can also be written (TqvField::SetValue).
  TqvField FieldByName(const QString& name) const;
  TqvField FieldByName(const QString& name);
  // The value of a visible row (0-based) and field.
  QVariant FieldValue(int row, int field) const;
  // Every visible row, in order, with every value made.
  QVector<QVector<QVariant>> VisibleRows() const;

  // Moves to the first visible record whose fields equal the values (case-insensitive text
  // compare when caseInsensitive); answers whether one was found; the cursor stays put otherwise.
  bool Locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive = false);

  // Local filter. SetFilter parses the text at once and throws EDatabaseError when it is
  // malformed or, on an open dataset with filtering on, names a field the dataset lacks. The
  // filter and its switch survive Open; applying one moves to the first visible row.
  QString Filter() const { return m_filterText; }
  void SetFilter(const QString& text);
  bool Filtered() const { return m_filtered; }
  void SetFiltered(bool on);
  // Text comparisons and LIKE of the filter ignore case when set (off by default).
  void SetFilterCaseInsensitive(bool on);

  // Editing (qvQueryEditing.cpp). The table and key columns are the program's own names (checked
  // to be plain identifiers); the key identifies a row by the values it had when it was fetched or
  // posted.
  void SetUpdateTable(const QString& table, const QStringList& keyFields);
  // The same for a dataset opened as "select * from <table> …": its own fields are then the table's
  // columns, and the server is not asked for them.
  void SetUpdateTableWhole(const QString& table, const QStringList& keyFields);
  TqvDataSetState State() const;
  // Adds an empty row at the end and makes it current (posting a pending edit first).
  void Append();
  // Starts editing the current row; throws EDatabaseError when there is none.
  void Edit();
  // Sets a field of the row being edited or inserted.
  void SetFieldValue(const QString& name, const QVariant& value);
  // Writes the pending row: INSERT of the fields set since Append, or UPDATE of the fields
  // changed since Edit where the key equals the row's previous key and every other column of the
  // update table still holds the value read (NULL-safe, DECIMAL exactly; a column this edit writes
  // may instead already hold the new value). Not compared: FLOAT/DOUBLE, BIT and TIMESTAMP
  // columns, zero dates, fields of other tables, and what this dataset wrote itself since it read
  // the row (the server may have rounded it or filled in defaults). Throws EDatabaseError when
  // the statement fails or does not write exactly one row (RowChangedMessage: another workstation
  // changed or deleted the row), and then stays in edit or insert state. A row that no longer
  // passes the filter leaves the visible rows; the cursor then stands on the row that followed it.
  void Post();
  // Whether the last Post sent a write (an edit that changed no field sends none).
  bool PostWrote() const { return m_postWrote; }
  // Post of an appended row into `batch` (which writes the update table): its INSERT goes with
  // the batch's other rows when batch.Flush runs. The row stays as a posted one. A row being
  // edited posts as Post does.
  void PostInto(class TqvInsertBatch& batch);
  // Forgets the pending change (an appended row disappears).
  void Cancel();
  // Deletes the current row (DELETE by key with an update table); the cursor then stands on the
  // row that followed it. Throws EDatabaseError when the statement fails or does not delete
  // exactly one row (RowChangedMessage).
  void Delete();

  // "数据已被其他用户修改或删除"
  static QString RowChangedMessage();

protected:
  friend class TqvField;
  QVariant currentValue(int field) const;
  void setCurrent(int index);

private:
  // Every statement: refused once the server ended the guard's transaction; a failure fails the
  // open guard (TqvConnection::NoteStatementFailure) and throws.
  void requireConnection() const;
  [[noreturn]] void fail(const QSqlError& error) const;
  // A value as it is bound: a TqvDecimal as its exact text.
  static QVariant bindable(const QVariant& v);
  void writeOneRow(const QString& sql, const QVariantList& binds);
  // The prepared statement of the text: the connection's kept one inside a guard, else prepared
  // now into `own` (and kept while a guard is open). Throws, failing the guard, when it does not
  // prepare.
  QSqlQuery& prepared(QSqlQuery& own, const QString& text) const;
  // Binds the values in order to the prepared statement of the text and runs it; throws, failing
  // the guard, when it fails.
  QSqlQuery& execPrepared(QSqlQuery& own, const QString& text, const QVariantList& values);
  // Runs the dataset's text: with parameters bound to a prepared statement, else as plain text
  // (which may hold several statements; plainText tells which). Answers the query that ran;
  // throws, failing the guard, when it fails.
  QSqlQuery& run(QSqlQuery& own, bool& plainText);
  void fetchAll(QSqlQuery& q, bool plainText);
  // A value of m_rows[row], made from the received result when the row is not made yet.
  QVariant cellValue(int row, int field) const;
  void makeRow(int row);  // before the row is edited
  void makeAllRows();     // before rows move or every row is read
  void rebuildView();
  bool rowPasses(const QVector<QVariant>& row) const;
  void checkBrowseMode();
  int currentRowIndex() const;  // index into m_rows, -1 when none
  void setFieldValue(int field, const QVariant& value);
  void endPost(int row);  // back to browsing; a row the filter hides leaves the visible rows
  QStringList tableColumns();
  bool fieldInTable(int field);  // whether the field is a column of the update table
  // The condition that the current row still holds what was read (edit of `row`); appends binds.
  QStringList unchangedSince(int row, const QStringList& written, QVariantList& binds);

  TqvConnection* m_connection = nullptr;
  QString m_sql;
  QMap<QString, QVariant> m_params;  // by lower-case name
  bool m_active = false;
  QStringList m_fieldNames;
  QHash<QString, int> m_fieldIndex;  // by case-folded name; the first of equal names
  QStringList m_fieldTables;          // the table (or its alias) each field was read from
  QVector<int> m_fieldTypes;          // each field's server type
  QVector<QVector<QVariant>> m_rows;  // every fetched or appended row; empty while not made
  std::shared_ptr<const TqvResultRows> m_stored;  // the received result the empty rows are made from
  QVector<QBitArray> m_unread;        // per row: fields whose stored value this dataset did not read
  QVector<int> m_view;                 // indexes into m_rows of the rows that pass the filter
  int m_current = -1;                  // index into m_view
  bool m_eof = true;
  bool m_bof = true;
  int m_rowsAffected = 0;
  qint64 m_lastInsertId = 0;

  QString m_filterText;
  TqvFilterExpr m_filter;
  bool m_filtered = false;
  bool m_filterCaseInsensitive = false;

  QString m_updateTable;
  QStringList m_keyFields;
  QStringList m_tableColumns;         // read once per update table
  bool m_readsTableWhole = false;     // the fields are the update table's columns (SetUpdateTableWhole)
  QVector<bool> m_fieldInTable;       // per field, from the fields and the table's columns
  QVector<int> m_fieldCompare;        // per field of the update table: how an edit compares it
  QHash<QString, int> m_columnCompare;  // by lower-case column name: how an edit compares it
  TqvDataSetState m_editState = dsBrowse;
  bool m_postWrote = false;
  QVector<QVariant> m_editBackup;  // the row before Edit
  QVector<bool> m_modified;        // fields set since Append or Edit
  int m_insertReturn = -1;         // the view position to go back to when an Append is cancelled
};
