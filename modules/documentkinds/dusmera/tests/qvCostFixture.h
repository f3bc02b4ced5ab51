/*
 * Sets up stock cost situations for tests and reads the results back. A test makes products and
 * openings, stores checked documents, then marks a recalculation as pending through the marker or
 * a flag. Reading the stock with Stock runs what is pending, and CostOf with LineOf then shows the
 * price written into a line. The closing date is held both in DM() and in a parameter row, so
 * CostSuite resets the first itself and leaves the second to the rollback.
 */
#pragma once
// Small books for the stock cost engine: products by cost method, openings, checked documents,
// the closing date and the recalculation marker, all inside the test's rolled-back guard.
#include "qvCosting.h"
#include "qvDocumentTestKit.h"
#include "qvRollbackSuite.h"

#include <gtest/gtest.h>

#include <ostream>

// Stays in the global namespace beside TqvDecimal: GoogleTest finds PrintTo by argument-dependent
// lookup, and inside qvCostTest a failed comparison would not use it.
inline void PrintTo(const TqvDecimal& d, std::ostream* os) { *os << d.toShortString().toStdString(); }

namespace qvCostTest {
using namespace qvTestKit;

constexpr int kStore = 2;
constexpr int kOtherStore = 3;

inline TqvDecimal D(const char* text) { return TqvDecimal::fromString(QString::fromLatin1(text)); }

// A product of the weighted average (method 1) or first-in-first-out (2).
inline int Product(const QString& name, int method, bool batches = false, const QList<Unit>& units = {{1, 1}}) {
  const int id = AddProduct(name, batches, units);
  Exec(QStringLiteral("update t_comProducts set FcountMethodID=:m, FIsBatchNo=:b where FID=:id"),
       {{QStringLiteral("m"), method}, {QStringLiteral("b"), batches ? 1 : 0}, {QStringLiteral("id"), id}});
  return id;
}

inline void Opening(int store, int product, const char* number, const char* price) {
  const TqvDecimal n = D(number), p = D(price);
  // The row stores the amount beside number and price, so the three agree: 10 at 5 is stored with
  // 50.
  InsertRow(QStringLiteral("t_initbalance"), {{QStringLiteral("FID"), NextId(QStringLiteral("t_initbalance"))},
                                              {QStringLiteral("FStorehouseID"), store},
                                              {QStringLiteral("FProductID"), product},
                                              {QStringLiteral("FNumber"), QVariant::fromValue(n)},
                                              {QStringLiteral("FPrice"), QVariant::fromValue(p)},
                                              {QStringLiteral("FAmount"), QVariant::fromValue(n * p)}});
}

// A checked document of the kind dated `date` in the storehouse.
inline int Checked(int kind, const QDate& date, const QList<QVariantMap>& lines, QVariantMap header = {}) {
  // Date and checked state overwrite what the caller's header holds, while the storehouse is only
  // a default.
  header.insert(QStringLiteral("FBillDate"), date);
  header.insert(QStringLiteral("FIsChecked"), 1);
  if (!header.contains(QStringLiteral("FStorehouseID"))) header.insert(QStringLiteral("FStorehouseID"), kStore);
  return StoreDocument(kind, header, lines);
}

inline QVariantMap With(QVariantMap line, const QVariantMap& more) {
  // A key already in the line is replaced, so this can also override a value the line builder set.
  for (auto it = more.cbegin(); it != more.cend(); ++it) line.insert(it.key(), it.value());
  return line;
}

inline void SetMarker(bool on) {
  // An update only, so the parameter row has to exist already. A finished run leaves null there,
  // which is neither of these two dates.
  Exec(QStringLiteral("update t_comParameters set FDatetimeValue=:v where FName='FAccFirstDate'"),
       {{QStringLiteral("v"), on ? QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0))) : QVariant(QDateTime(QDate(2026, 1, 1), QTime(0, 0)))}});
}

inline void Flag(int product, const QDate& date) {
  // The period is year times 100 plus month: 5 March 2026 gives 202603.
  Exec(QStringLiteral("insert into t_billcalflag(FProductID,FTypeID,FPeriod,FLastDate) values (:p,0,:period,:d)"),
       {{QStringLiteral("p"), product}, {QStringLiteral("period"), date.year() * 100 + date.month()}, {QStringLiteral("d"), date}});
}

inline TqvStockAtDate Stock(int store, int product, const QDate& date, const QString& batch = QString(), const QString& kf = QString()) {
  TqvStockAtDate s;
  // A failed query marks the test as failed but does not stop it; the caller then goes on with
  // whatever s holds.
  EXPECT_TRUE(GetStockAtDate(store, product, date, batch, kf, s));
  return s;
}

// A line's stored cost price.
inline TqvDecimal CostOf(const QString& lineTable, int lineId, const QString& column = QStringLiteral("FCostPrice")) {
  return Number(QStringLiteral("select %1 from %2 where FID=%3").arg(column, lineTable).arg(lineId));
}
// Lines count from 1 within their document, so the second line of a document is sid 2.
inline int LineOf(const QString& lineTable, int formId, int sid = 1) {
  return Value(QStringLiteral("select FID from %1 where FFormID=%2 and FSID=%3").arg(lineTable).arg(formId).arg(sid)).toInt();
}

class CostSuite : public TqvRollbackSuite {
protected:
  void SetUp() override {
    TqvRollbackSuite::SetUp();
    DM()->FCloseDate = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
  }
  void TearDown() override {
    // The rollback covers the database only; this date lives in memory and would reach the next
    // test.
    DM()->FCloseDate = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    TqvRollbackSuite::TearDown();
  }
  // The stock cost engine's closing date and the stored parameter move together.
  void CloseBefore(const QDate& firstOpenDay) {
    // The argument is the first day still open: 1 June leaves May as the last closed month.
    DM()->FCloseDate = QDateTime(firstOpenDay, QTime(0, 0));
    Exec(QStringLiteral("update t_comParameters set FDatetimeValue=:d where FName='FAccCloseDate'"),
         {{QStringLiteral("d"), QDateTime(firstOpenDay, QTime(0, 0))}});
  }
};
}  // namespace qvCostTest
