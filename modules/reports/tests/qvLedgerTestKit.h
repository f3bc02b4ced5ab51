#pragma once
// Test helpers of the ledger suites: an emptied chart and voucher book, vouchers and balance rows
// with accounts named by their code (written by the book builder, whose Book, AccountId and
// SetPeriods the suites use), and tables read back as text.
#include "qvBookBuilder.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvGolden.h"
#include "qvReportRunner.h"
#include "qvShownRows.h"
#include "qvTestSql.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <functional>

#include <ostream>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ledgerkit {

using qvBooks::AccountId;
using qvBooks::Book;
using qvBooks::SetPeriods;

// A row's fields joined with "|", numbers without trailing zeros.
inline QString RowText(int fields, const std::function<QVariant(int)>& value) {
  QStringList texts;
  for (int f = 0; f < fields; ++f) {
    // Decimals arrive as text: shown without trailing zeros.
    static const QRegularExpression decimal(QStringLiteral("^-?(0|[1-9]\\d*)\\.\\d+$"));
    const QString text = value(f).toString();
    texts << (decimal.match(text).hasMatch() ? TqvDecimal::fromString(text).toShortString() : text);
  }
  return texts.join(QLatin1Char('|'));
}

// Every row of the select, as RowText.
inline QStringList Rows(const QString& sql, const TqvParams& params = {}) {
  QStringList out;
  TqvQuery q(qvDMBase->UniConnection1);
  EXPECT_GE(OpenQuery(&q, sql, params), 0) << sql.toStdString();
  for (int r = 0; r < q.RecordCount(); ++r) out << RowText(q.FieldCount(), [&](int f) { return q.FieldValue(r, f); });
  return out;
}

// Every row of a report's final select as the report window shows it (kept on the server, read a
// page at a time), as RowText.
inline QStringList ShownRows(const TqvSqlFragment& select) {
  QStringList out;
  TqvReportData rows;
  try {
    rows = qvOpenShownRows(qvDMBase->UniConnection1, select.text, select.binds);
  } catch (const TqvReportFailure&) {
    ADD_FAILURE() << select.text.toStdString();
    return out;
  }
  for (int r = 0; r < rows.RowCount(); ++r) out << RowText(int(rows.Fields().size()), [&](int f) { return rows.Value(r, f); });
  return out;
}

// An empty chart, no vouchers, no balances, no items.
inline void EmptyBooks() {
  for (const char* t : {"t_voucheraccount", "t_voucherbalance", "t_VoucherBalanceItem", "t_VoucherForm", "t_VoucherList", "t_comClient",
                        "t_comclientgroup", "t_comsuppliergroup", "t_comDepartment", "t_comEmployee", "t_comfieldname"})
    SqlExec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
}

// Sets account flags by code: "FIsCash=1,FDetailID=1".
inline void Flags(const QString& no, const QString& assignments) {
  SqlExec(QStringLiteral("UPDATE t_voucheraccount SET %1 WHERE FNo=:no").arg(assignments), {{QStringLiteral("no"), no}});
}

// A voucher line in the ledgers' notation: the account by its code.
struct Line {
  QString account;
  const char* debit;
  const char* credit;
  int customer = 0, supplier = 0, dept = 0;
  const char* note = "";
};

// A checked voucher, posted or not ("yyyy-MM-dd"); answers its id.
inline int Voucher(const QString& date, int number, bool posted, const QList<Line>& lines) {
  QList<TqvVoucherLineSeed> seeds;
  for (const Line& l : lines)
    seeds << TqvVoucherLineSeed{AccountId(l.account), QString::fromLatin1(l.debit), QString::fromLatin1(l.credit), l.customer,
                                l.supplier, l.dept, QString::fromUtf8(l.note)};
  return Book().Voucher({.date = QDate::fromString(date, Qt::ISODate), .number = number, .checked = true, .posted = posted}, seeds);
}

// A balance row (begin, debit, credit, end) of the account, and of an item combination.
inline void Balance(int year, int month, const QString& no, const char* begin, const char* debit, const char* credit, const char* end) {
  Book().Balance(year, month, AccountId(no), {begin, debit, credit, end});
}
inline void ItemBalance(int year, int month, const QString& no, int customer, int supplier, int dept, const char* begin,
                        const char* debit, const char* credit, const char* end) {
  Book().ItemBalance(year, month, AccountId(no), customer, supplier, dept, {begin, debit, credit, end});
}

}  // namespace ledgerkit

namespace ledgerkit {

// The select's rows as CSV lines (fields joined with ","), compared with the golden file
// <name>.csv (a file rewritten under QUORVEL_UPDATE_GOLDEN is then checked by hand against
// golden/book.txt). columns: the fields kept, by position (all when empty).
inline void ExpectGoldenRows(const QString& name, const TqvSqlFragment& select, const QList<int>& columns = {}) {
  QStringList rows = Rows(select.text, select.binds);
  if (!columns.isEmpty())
    for (QString& row : rows) {
      const QStringList fields = row.split(QLatin1Char('|'));
      QStringList kept;
      for (int c : columns) kept << fields.value(c);
      row = kept.join(QLatin1Char('|'));
    }
  ExpectGolden(name + QStringLiteral(".csv"), rows.join(QLatin1Char('\n')).replace(QLatin1Char('|'), QLatin1Char(',')) + QLatin1Char('\n'));
}

}  // namespace ledgerkit
