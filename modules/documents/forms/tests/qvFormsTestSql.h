#pragma once
// Plain statements and single values on the suite's account set, for the fixtures of these tests.
#include "qvDMBase.h"

#include <QString>
#include <QVariant>

// Runs the statement on the shared connection (or the one given); throws EDatabaseError.
inline void exec(const QString& sql, TqvConnection* connection = nullptr) {
  TqvQuery q(connection ? connection : qvDMBase->UniConnection1);
  q.SetSQL(sql);
  q.ExecSQL();
}

// The first column of the first row, null when there is none.
inline QVariant scalar(const QString& sql) {
  TqvQuery q(qvDMBase->UniConnection1);
  q.SetSQL(sql);
  q.Open();
  return q.IsEmpty() ? QVariant() : q.FieldValue(0, 0);
}
