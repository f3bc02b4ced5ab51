#pragma once
// Test helpers of the ledger suites: statements on the shared connection, an emptied chart and
// voucher book, vouchers written as rows, balance rows, and tables read back as text.
#include "qvBookBuilder.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvReportRunner.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <ostream>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ledgerkit {

inline void Exec(const QString& sql, const TqvParams& params = {}) {
  ASSERT_TRUE(ExecQuery(qvDMBase->qryTool, sql, params)) << sql.toStdString();
}

inline QVariant Value(const QString& sql, const TqvParams& params = {}) {
  if (OpenQuery(qvDMBase->qryTool, sql, params) < 1) return {};
  return qvDMBase->qryTool->FieldValue(0, 0);
}

// Every row of the select, its fields joined with "|", numbers without trailing zeros.
inline QStringList Rows(const QString& sql, const TqvParams& params = {}) {
  QStringList out;
  TqvQuery q(qvDMBase->UniConnection1);
  EXPECT_GE(OpenQuery(&q, sql, params), 0) << sql.toStdString();
  for (int r = 0; r < q.RecordCount(); ++r) {
    QStringList fields;
    for (int f = 0; f < q.FieldCount(); ++f) {
      const QVariant v = q.FieldValue(r, f);
      // Decimals arrive as text: shown without trailing zeros.
      static const QRegularExpression decimal(QStringLiteral("^-?(0|[1-9]\\d*)\\.\\d+$"));
      const QString text = v.toString();
      fields << (decimal.match(text).hasMatch() ? TqvDecimal::fromString(text).toShortString() : text);
    }
    out << fields.join(QLatin1Char('|'));
  }
  return out;
}

// An empty chart, no vouchers, no balances, no items.
inline void EmptyBooks() {
  for (const char* t : {"t_voucheraccount", "t_voucherbalance", "t_VoucherBalanceItem", "t_VoucherForm", "t_VoucherList", "t_comClient",
                        "t_comclientgroup", "t_comsuppliergroup", "t_comDepartment", "t_comEmployee", "t_comfieldname"})
    Exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
}

inline void SetPeriods(const QString& start, const QString& open) {
  Exec(QStringLiteral("UPDATE t_comParameters SET FDatetimeValue=:d WHERE FName='FVoucherStartDate'"), {{QStringLiteral("d"), start}});
  Exec(QStringLiteral("UPDATE t_comParameters SET FDatetimeValue=:d WHERE FName='FVoucherAccDate'"), {{QStringLiteral("d"), open}});
}

// Sets account flags by code: "FIsCash=1,FDetailID=1".
inline void Flags(const QString& no, const QString& assignments) {
  Exec(QStringLiteral("UPDATE t_voucheraccount SET %1 WHERE FNo=:no").arg(assignments), {{QStringLiteral("no"), no}});
}

inline int AccountId(const QString& no) {
  return Value(QStringLiteral("SELECT FID FROM t_voucheraccount WHERE FNo=:no"), {{QStringLiteral("no"), no}}).toInt();
}

struct Line {
  QString account;  // code
  const char* debit;
  const char* credit;
  int customer = 0, supplier = 0, dept = 0;
  const char* note = "";
};

// A checked voucher of type 1 ("记"), posted or not; answers its id.
inline int Voucher(const QString& date, int number, bool posted, const QList<Line>& lines) {
  const int id = Value(QStringLiteral("SELECT IFNULL(MAX(FID),0)+1 FROM t_VoucherForm")).toInt();
  const QDate d = QDate::fromString(date, Qt::ISODate);
  Exec(QStringLiteral("INSERT INTO t_VoucherForm (FID,FDate,FYear,FPeriod,FVoucherTypeID,FNumber,FIsChecked,FIsPost,FIsCloseAcc) "
                      "VALUES (:id,:d,:y,:m,1,:n,1,:p,0)"),
       {{QStringLiteral("id"), id}, {QStringLiteral("d"), d}, {QStringLiteral("y"), d.year()}, {QStringLiteral("m"), d.month()},
        {QStringLiteral("n"), number}, {QStringLiteral("p"), posted ? 1 : 0}});
  int sid = 0;
  for (const Line& l : lines) {
    const int lineId = Value(QStringLiteral("SELECT IFNULL(MAX(FID),0)+1 FROM t_VoucherList")).toInt();
    Exec(QStringLiteral("INSERT INTO t_VoucherList (FID,FFormID,FSID,FNote,FAccountID,FDC,FDebitAmount,FCreditAmount,FCustomerID,"
                        "FSupplierID,FDeptID,FEmployeeID) VALUES (:id,:f,:s,:note,:a,:dc,:d,:c,:cu,:su,:de,0)"),
         {{QStringLiteral("id"), lineId}, {QStringLiteral("f"), id}, {QStringLiteral("s"), ++sid},
          {QStringLiteral("note"), QString::fromUtf8(l.note)}, {QStringLiteral("a"), AccountId(l.account)},
          {QStringLiteral("dc"), QString::fromLatin1(l.credit) == QLatin1String("0") ? 1 : -1},
          {QStringLiteral("d"), QString::fromLatin1(l.debit)}, {QStringLiteral("c"), QString::fromLatin1(l.credit)},
          {QStringLiteral("cu"), l.customer}, {QStringLiteral("su"), l.supplier}, {QStringLiteral("de"), l.dept}});
  }
  return id;
}

// A balance row (begin, debit, credit, end) of the account, and optionally of an item combination.
inline void Balance(int year, int month, const QString& no, const char* begin, const char* debit, const char* credit, const char* end) {
  Exec(QStringLiteral("INSERT INTO t_voucherbalance (FYear,FPeriod,FAccountID,FBeginAmount,FDebitAmount,FCreditAmount,FEndAmount) "
                      "VALUES (:y,:m,:a,:b,:d,:c,:e)"),
       {{QStringLiteral("y"), year}, {QStringLiteral("m"), month}, {QStringLiteral("a"), AccountId(no)}, {QStringLiteral("b"), begin},
        {QStringLiteral("d"), debit}, {QStringLiteral("c"), credit}, {QStringLiteral("e"), end}});
}

inline void ItemBalance(int year, int month, const QString& no, int customer, int supplier, int dept, const char* begin,
                        const char* debit, const char* credit, const char* end) {
  const int id = Value(QStringLiteral("SELECT IFNULL(MAX(FID),0)+1 FROM t_VoucherBalanceItem")).toInt();
  Exec(QStringLiteral("INSERT INTO t_VoucherBalanceItem (FID,FYear,FPeriod,FAccountID,FCustomerID,FSupplierID,FDeptID,FEmployeeID,"
                      "FBeginAmount,FDebitAmount,FCreditAmount,FEndAmount) VALUES (:id,:y,:m,:a,:cu,:su,:de,0,:b,:d,:c,:e)"),
       {{QStringLiteral("id"), id}, {QStringLiteral("y"), year}, {QStringLiteral("m"), month}, {QStringLiteral("a"), AccountId(no)},
        {QStringLiteral("cu"), customer}, {QStringLiteral("su"), supplier}, {QStringLiteral("de"), dept},
        {QStringLiteral("b"), begin}, {QStringLiteral("d"), debit}, {QStringLiteral("c"), credit}, {QStringLiteral("e"), end}});
}

}  // namespace ledgerkit

namespace ledgerkit {

// The select's rows as CSV lines (fields joined with ","), compared with golden/<name>.csv. With
// QV_WRITE_GOLDEN set the file is written instead (then checked by hand against golden/book.txt).
// columns: the fields kept, by position (all when empty).
inline void ExpectGolden(const QString& name, const TqvSqlFragment& select, const QList<int>& columns = {}) {
  QStringList rows = Rows(select.text, select.binds);
  if (!columns.isEmpty())
    for (QString& row : rows) {
      const QStringList fields = row.split(QLatin1Char('|'));
      QStringList kept;
      for (int c : columns) kept << fields.value(c);
      row = kept.join(QLatin1Char('|'));
    }
  const QString csv = rows.join(QLatin1Char('\n')).replace(QLatin1Char('|'), QLatin1Char(',')) + QLatin1Char('\n');
  const QString path = QStringLiteral(QV_REPORTS_GOLDEN_DIR "/") + name + QStringLiteral(".csv");
  QFile file(path);
  if (qEnvironmentVariableIsSet("QV_WRITE_GOLDEN")) {
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(csv.toUtf8());
    return;
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  EXPECT_EQ(csv, QString::fromUtf8(file.readAll())) << name.toStdString();
}

}  // namespace ledgerkit
