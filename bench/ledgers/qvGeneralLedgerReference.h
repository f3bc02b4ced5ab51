#pragma once
// An independent computation of the general ledger's figures, for the benchmark: one grouped
// pre-aggregation per account, item combination, year and period (the posted balances, and, when
// unposted vouchers count, the open month rebuilt from all its voucher lines with the accounts'
// parents), joined once with itself for the year's running sums. The openings, the accounts'
// openings in later periods with item rows and the customer and supplier group rows follow in C++
// as the rows are read.
#include "qvDecimal.h"
#include "qvReportData.h"

#include <QHash>
#include <QHashFunctions>
#include <QSqlDatabase>
#include <QString>

class TqvQuery;

struct TqvLedgerFigure {
  TqvDecimal debit, credit, end;
  QString word;  // 借, 贷 or 平
  bool operator==(const TqvLedgerFigure& o) const { return debit == o.debit && credit == o.credit && end == o.end && word == o.word; }
};

// A row: 'A' account (later: an opening in a later period with item rows), 'I' item combination
// (a..d the customer, supplier, department and employee), 'G' group (a the kind, 1 customers and 2
// suppliers, b the group).
struct TqvLedgerFigureKey {
  char kind = 'A';
  int account = 0, a = 0, b = 0, c = 0, d = 0, year = 0, period = 0, type = 0, later = 0;
  bool operator==(const TqvLedgerFigureKey& o) const {
    return kind == o.kind && account == o.account && a == o.a && b == o.b && c == o.c && d == o.d && year == o.year &&
           period == o.period && type == o.type && later == o.later;
  }
  QString ToString() const;
};
inline size_t qHash(const TqvLedgerFigureKey& k, size_t seed = 0) {
  return qHashMulti(seed, k.kind, k.account, k.a, k.b, k.c, k.d, k.year, k.period, k.type, k.later);
}
using TqvLedgerFigures = QHash<TqvLedgerFigureKey, TqvLedgerFigure>;

struct TqvGeneralReferenceRange {
  int S = 0, E = 0, A = 0;  // start, end and open period
  bool unposted = false;
  bool items = false;  // item rows and the customer and supplier group rows
};

// All accounts of levels 1 to 9; throws std::runtime_error when a statement fails. With unposted
// vouchers the range must end in the open period.
TqvLedgerFigures qvGeneralLedgerReference(const QSqlDatabase& db, const TqvGeneralReferenceRange& range);
// The same figures as the module's final select shows them; a key met twice is counted in *repeated.
TqvLedgerFigures qvGeneralLedgerShown(const TqvReportData& rows, int* repeated);
