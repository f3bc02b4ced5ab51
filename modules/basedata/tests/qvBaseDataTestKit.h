#pragma once
// Small helpers of the base-data tests: statements and single values on the suite's account
// set, the chart rows a test builds, and running a modal window with a test's hand on it.
#include "qvDMBase.h"
#include "qvQuery.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

inline void execSql(const QString& sql) {
  TqvQuery q(qvDMBase->UniConnection1);
  q.SetSQL(sql);
  q.ExecSQL();
}

// The first column of the first row as text ("" when there is none).
inline QString scalarSql(const QString& sql) {
  TqvQuery q(qvDMBase->UniConnection1);
  q.SetSQL(sql);
  q.Open();
  return q.IsEmpty() ? QString() : q.FieldValue(0, 0).toString();
}

// The rows of a query, cells joined by " ", rows by "|".
inline QString rowsSql(const QString& sql) {
  TqvQuery q(qvDMBase->UniConnection1);
  q.SetSQL(sql);
  q.Open();
  QStringList rows;
  for (int r = 0; r < q.RecordCount(); ++r) {
    QStringList cells;
    for (int f = 0; f < q.FieldCount(); ++f) cells << q.FieldValue(r, f).toString();
    rows << cells.join(QLatin1Char(' '));
  }
  return rows.join(QLatin1Char('|'));
}

// An account of the chart as the dialog would have stored it, in type 1 (class 1).
inline void addAccount(int id, const QString& no, const QString& name, int parentID = 0, const QString& fullName = {},
                       int detail = 1, int groupID = 1) {
  TqvQuery q(qvDMBase->UniConnection1);
  q.SetSQL(QStringLiteral("insert into t_VoucherAccount (FID, FNo, FName, FFullName, FLevel, FParentID, FRootID, FDetail,"
                          " FGroupID, FDC) values (:id, :no, :name, :full, :level, :parent, :root, :detail, :grp, 1)"));
  q.SetParam(QStringLiteral("id"), id);
  q.SetParam(QStringLiteral("no"), no);
  q.SetParam(QStringLiteral("name"), name);
  q.SetParam(QStringLiteral("full"), fullName.isEmpty() ? name : fullName);
  q.SetParam(QStringLiteral("level"), int(no.count(QLatin1Char('.'))) + 1);
  q.SetParam(QStringLiteral("parent"), parentID);
  q.SetParam(QStringLiteral("root"), parentID == 0 ? id : parentID);
  q.SetParam(QStringLiteral("detail"), detail);
  q.SetParam(QStringLiteral("grp"), groupID);
  q.ExecSQL();
}

// Runs `act` on the first modal window that shows while `open` runs (open starts the modal
// loop); answers whether one showed.
inline bool withModal(const std::function<void()>& open, const std::function<void(QWidget*)>& act) {
  bool shown = false;
  QTimer timer;
  QDeadlineTimer deadline(15000);
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
      timer.stop();
      shown = true;
      act(w);
      return;
    }
    if (deadline.hasExpired()) timer.stop();
  });
  timer.start();
  open();
  return shown;
}

// Readable failures for lists of texts.
inline void PrintTo(const QStringList& list, std::ostream* os) { *os << list.join(QStringLiteral(" | ")).toStdString(); }
inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }
