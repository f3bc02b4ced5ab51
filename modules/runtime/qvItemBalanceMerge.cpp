/*
 * Merges rows of t_VoucherBalanceItem that repeat for one account, customer, supplier, department,
 * employee and month, and recalculates that combination's following months.
 * MergeRepeatedItemBalances drives TqvItemMerge: it stops if the done parameter is set, otherwise
 * lists the repeated combinations, merges them one by one and sets the parameter last. Each
 * month's end balance becomes the next month's beginning, so months are handled in ascending
 * order. A failed read or write throws EDatabaseError and leaves the parameter unset by this run.
 * No transaction is opened here, so undoing the writes made before a throw is up to the caller.
 */
#include "qvItemBalanceMerge.h"

#include "qvAccountDirection.h"
#include "qvDBHelpers.h"
#include "qvDecimal.h"
#include "qvTextLog.h"

#include <QHash>
#include <QList>

#include <array>

const QString kItemBalanceMergedParam = QStringLiteral("FItemBalanceMerged");

namespace {

// Months counted from year 0, so that consecutive months differ by one.
int monthIndex(int year, int month) { return year * 12 + month - 1; }
// The SQL form of monthIndex; both must give the same number, because months from the database are
// compared with months calculated here. Year 2024, period 3 gives 24290, and 24290 / 12 = 2024
// with 24290 % 12 + 1 = 3 leads back.
const char* const kMonthIndex = "FYear*12+FPeriod-1";

// The amounts of a row: FBeginAmount, FDebitAmount, FCreditAmount, FEndAmount and the same
// four of the foreign-currency set.
constexpr int kAmounts = 8;
// The order is shared by the enum below, the amounts array, the select list in readRows and the
// parameters v0 to v7. Moving a name without the others would put amounts in the wrong columns.
const char* const kAmountColumns[kAmounts] = {"FBeginAmount",    "FDebitAmount",    "FCreditAmount",    "FEndAmount",
                                              "FBeginAmountFor", "FDebitAmountFor", "FCreditAmountFor", "FEndAmountFor"};
// Positions of the first four amounts within TqvAmounts.
enum { Begin, Debit, Credit, End };
using TqvAmounts = std::array<TqvDecimal, kAmounts>;

// A zero stands for both 0 and NULL in the table, as the queries fold them with IFNULL.
struct TqvItemCombination {
  int account = 0, customer = 0, supplier = 0, dept = 0, employee = 0;
  int firstRepeat = 0;  // the first month in which it repeats
};

// One stored balance row; month is an index as monthIndex counts it, not a calendar month.
struct TqvItemRow {
  int id = 0;
  int month = 0;
  TqvAmounts amounts;
};

QString columnList(const QString& prefix = QString()) {
  QStringList columns;
  for (const char* c : kAmountColumns) columns << prefix + QLatin1String(c);
  return columns.join(QLatin1Char(','));
}

// Done, Repeated, ReadOpeningPeriod, Merge and MarkDone are meant to run in that order. Merge
// needs the opening month: while m_opening is still 0, every real month would count as later than
// the openings and entered amounts would be replaced by voucher sums.
class TqvItemMerge {
public:
  TqvItemMerge(TqvConnection& connection, int openMonth) : m_connection(connection), m_open(openMonth) {}

  bool Done() {
    TqvQuery q(&m_connection);
    if (OpenQuery(&q, QStringLiteral("SELECT IFNULL(FBoolValue,0) FROM t_comParameters WHERE FName=:n"),
                  {{QStringLiteral("n"), kItemBalanceMergedParam}}) < 0)
      throw EDatabaseError(QStringLiteral("核算项目余额合并: 读取参数失败"));
    // A parameter that does not exist yet means the merge has not been done.
    return !q.IsEmpty() && q.FieldValue(0, 0).toInt() == 1;
  }

  // The inner query finds the months in which a combination has more than one row, the outer one
  // keeps the earliest of them. A combination repeated in months 24290 and 24293 thus comes back
  // once, with firstRepeat 24290, and Merge covers the later month on its way.
  QList<TqvItemCombination> Repeated() {
    TqvQuery q(&m_connection);
    if (OpenQuery(&q, QStringLiteral("SELECT A, CU, SU, DE, EM, MIN(K) FROM (SELECT FAccountID A, IFNULL(FCustomerID,0) CU, "
                                     "IFNULL(FSupplierID,0) SU, IFNULL(FDeptID,0) DE, IFNULL(FEmployeeID,0) EM, %1 K "
                                     "FROM t_VoucherBalanceItem GROUP BY A, CU, SU, DE, EM, K HAVING COUNT(*)>1) R "
                                     "GROUP BY A, CU, SU, DE, EM ORDER BY A, CU, SU, DE, EM")
                               .arg(QLatin1String(kMonthIndex))) < 0)
      throw EDatabaseError(QStringLiteral("核算项目余额合并: 读取重复行失败"));
    QList<TqvItemCombination> found;
    for (int r = 0; r < q.RecordCount(); ++r)
      found << TqvItemCombination{q.FieldValue(r, 0).toInt(), q.FieldValue(r, 1).toInt(), q.FieldValue(r, 2).toInt(),
                                  q.FieldValue(r, 3).toInt(), q.FieldValue(r, 4).toInt(), q.FieldValue(r, 5).toInt()};
    return found;
  }

  // The month before FVoucherStartDate, where the openings are entered.
  void ReadOpeningPeriod() {
    TqvQuery q(&m_connection);
    if (OpenQuery(&q, QStringLiteral("SELECT FDatetimeValue FROM t_comParameters WHERE FName='FVoucherStartDate'")) != 1 ||
        !q.FieldValue(0, 0).toDate().isValid())
      throw EDatabaseError(QStringLiteral("核算项目余额合并: 未能读取凭证启用期间(FVoucherStartDate)"));
    const QDate start = q.FieldValue(0, 0).toDate();
    // A start date in January 2024 has index 24288, so the openings belong to 24287, which is
    // period 12 of 2023.
    m_opening = monthIndex(start.year(), start.month()) - 1;
  }

  // Walks month by month from the first repeat. Take two rows after the opening month with
  // beginnings 100 and 50, each with debit 30, while the posted lines hold debit 30 once and the
  // direction is 1: the result is beginning 150, debit 30, end 180, and the next month begins with
  // 180.
  void Merge(const TqvItemCombination& c) {
    const QList<TqvItemRow> rows = readRows(c);
    const QHash<int, QPair<TqvDecimal, TqvDecimal>> posted = readPostedLines(c);
    const TqvDecimal direction(readDirection(c.account));
    // Rows dated after the open month are recalculated too, since their beginnings depend on the
    // months before them.
    int last = m_open;
    for (const TqvItemRow& row : rows) last = qMax(last, row.month);
    TqvDecimal previousEnd;
    for (int month = c.firstRepeat; month <= last; ++month) {
      QList<TqvItemRow> inMonth;
      for (const TqvItemRow& row : rows)
        if (row.month == month) inMonth << row;
      // Up to the opening month these sums are the final result, because the amounts there were
      // entered and not derived from vouchers.
      TqvAmounts merged{};
      for (const TqvItemRow& row : inMonth)
        for (int i = 0; i < kAmounts; ++i) merged[i] += row.amounts[i];
      // The first repeated month keeps the sum of its rows' beginnings, as no earlier end has been
      // calculated; later months take over the previous end.
      if (month > m_opening) {
        // Posting and closing gave every repeated row the month's lines: they count once.
        if (month > c.firstRepeat) merged[Begin] = previousEnd;
        merged[Debit] = posted.value(month).first;
        merged[Credit] = posted.value(month).second;
        // Beginning 100, debit 30 and credit 50 give 80 with direction 1, and would give 120 with
        // direction -1.
        merged[End] = merged[Begin] + (merged[Debit] - merged[Credit]) * direction;
      }
      // Set for months without rows as well, so that the balance carries across a gap.
      previousEnd = merged[End];
      if (inMonth.isEmpty()) {
        // A missing row is added only up to the open month and only when it would hold something;
        // with beginning, debit and credit all zero the end is zero too.
        if (month <= m_open && (!merged[Begin].isZero() || !merged[Debit].isZero() || !merged[Credit].isZero()))
          insertRow(c, month, merged);
      } else if (inMonth.size() > 1 || inMonth.first().amounts != merged) {
        // Also reached for a single row whose amounts differ from the calculated ones; a single
        // row that already agrees is neither written nor logged.
        keepOne(c, month, inMonth, merged);
      }
    }
  }

  void MarkDone() {
    // Inserts the parameter, or sets it to 1 again when a unique key already holds the name.
    TqvQuery q(&m_connection);
    if (!ExecQuery(&q, QStringLiteral("INSERT INTO t_comParameters (FName,FTypeID,FBoolValue,FDatetimeValue,FNote) VALUES "
                                      "(:n,2,1,NOW(),'核算项目余额的重复行已合并') ON DUPLICATE KEY UPDATE FBoolValue=1, "
                                      "FDatetimeValue=NOW()"),
                   {{QStringLiteral("n"), kItemBalanceMergedParam}}))
      throw EDatabaseError(QStringLiteral("核算项目余额合并: 写入参数失败"));
  }

private:
  static TqvParams itemParams(const TqvItemCombination& c) {
    return {{QStringLiteral("a"), c.account},
            {QStringLiteral("cu"), c.customer},
            {QStringLiteral("su"), c.supplier},
            {QStringLiteral("de"), c.dept},
            {QStringLiteral("em"), c.employee},
            {QStringLiteral("k"), c.firstRepeat}};
  }
  // The alias is passed with its dot, as in "L.", or empty for a statement on one table. The
  // placeholders are those that itemParams fills, so the two have to change together.
  static QString sameItems(const QString& alias) {
    return QStringLiteral("%1FAccountID=:a AND IFNULL(%1FCustomerID,0)=:cu AND IFNULL(%1FSupplierID,0)=:su AND "
                          "IFNULL(%1FDeptID,0)=:de AND IFNULL(%1FEmployeeID,0)=:em")
        .arg(alias);
  }

  // Reads the combination's rows from its first repeated month on. The order by FID within a month
  // matters: keepOne keeps the first row it is given.
  QList<TqvItemRow> readRows(const TqvItemCombination& c) {
    TqvQuery q(&m_connection);
    if (OpenQuery(&q, QStringLiteral("SELECT FID, %1 K, %2 FROM t_VoucherBalanceItem WHERE %3 AND %1>=:k ORDER BY K, FID")
                          .arg(QLatin1String(kMonthIndex), columnList(), sameItems(QString())),
                  itemParams(c)) < 0)
      throw EDatabaseError(QStringLiteral("核算项目余额合并: 读取余额行失败"));
    QList<TqvItemRow> rows;
    for (int r = 0; r < q.RecordCount(); ++r) {
      TqvItemRow row{q.FieldValue(r, 0).toInt(), q.FieldValue(r, 1).toInt(), {}};
      // The amounts start at cell 2, after FID and the month.
      for (int i = 0; i < kAmounts; ++i) row.amounts[i] = TqvDecimal::fromVariant(q.FieldValue(r, 2 + i));
      rows << row;
    }
    return rows;
  }

  // Debit and credit of the combination's lines in posted vouchers, per month.
  QHash<int, QPair<TqvDecimal, TqvDecimal>> readPostedLines(const TqvItemCombination& c) {
    TqvQuery q(&m_connection);
    if (OpenQuery(&q, QStringLiteral("SELECT F.FYear*12+F.FPeriod-1 K, SUM(IFNULL(L.FDebitAmount,0)), SUM(IFNULL(L.FCreditAmount,0)) "
                                     "FROM t_VoucherList L JOIN t_VoucherForm F ON F.FID=L.FFormID WHERE IFNULL(F.FIsPost,0)=1 "
                                     "AND %1 AND F.FYear*12+F.FPeriod-1>=:k GROUP BY K")
                          .arg(sameItems(QStringLiteral("L."))),
                  itemParams(c)) < 0)
      throw EDatabaseError(QStringLiteral("核算项目余额合并: 读取凭证分录失败"));
    QHash<int, QPair<TqvDecimal, TqvDecimal>> sums;
    for (int r = 0; r < q.RecordCount(); ++r)
      sums.insert(q.FieldValue(r, 0).toInt(),
                  {TqvDecimal::fromVariant(q.FieldValue(r, 1)), TqvDecimal::fromVariant(q.FieldValue(r, 2))});
    return sums;
  }

  // As posting counts it; an account missing from the chart counts as debit.
  int readDirection(int account) {
    TqvQuery q(&m_connection);
    const int n = OpenQuery(&q, QStringLiteral("SELECT %1 FROM t_voucheraccount A WHERE A.FID=:a")
                                    .arg(AccountDirectionSql(QStringLiteral("A"))),
                            {{QStringLiteral("a"), account}});
    // A failed read throws instead of falling back to debit, which would calculate a credit
    // account's end balances with the wrong sign.
    if (n < 0) throw EDatabaseError(QStringLiteral("核算项目余额合并: 读取科目失败"));
    return n == 0 ? 1 : q.FieldValue(0, 0).toInt();
  }

  // Splits the month index back into year and period and passes the amounts as text, so that they
  // do not go through a floating-point number.
  TqvParams rowParams(const TqvItemCombination& c, int month, const TqvAmounts& amounts) {
    TqvParams params = itemParams(c);
    params << qMakePair(QStringLiteral("y"), QVariant(month / 12)) << qMakePair(QStringLiteral("m"), QVariant(month % 12 + 1));
    for (int i = 0; i < kAmounts; ++i) params << qMakePair(QStringLiteral("v%1").arg(i), QVariant(amounts[i].toString()));
    return params;
  }

  // Items the combination lacks are stored as 0, which the queries here treat like NULL.
  void insertRow(const TqvItemCombination& c, int month, const TqvAmounts& amounts) {
    TqvQuery q(&m_connection);
    if (!ExecQuery(&q, QStringLiteral("INSERT INTO t_VoucherBalanceItem (FYear,FPeriod,FAccountID,FCustomerID,FSupplierID,FDeptID,"
                                      "FEmployeeID,FCurrencyID,%1) VALUES (:y,:m,:a,:cu,:su,:de,:em,1,:v0,:v1,:v2,:v3,:v4,:v5,:v6,:v7)")
                           .arg(columnList()),
                   rowParams(c, month, amounts)))
      throw EDatabaseError(QStringLiteral("核算项目余额合并: 补回余额行失败"));
    log(c, month, {}, 0, amounts);
  }

  // The row with the lowest FID takes the merged amounts; the others go.
  void keepOne(const TqvItemCombination& c, int month, const QList<TqvItemRow>& rows, const TqvAmounts& amounts) {
    QStringList sets;
    for (int i = 0; i < kAmounts; ++i) sets << QStringLiteral("%1=:v%2").arg(QLatin1String(kAmountColumns[i])).arg(i);
    TqvParams params = rowParams(c, month, amounts);
    params << qMakePair(QStringLiteral("id"), QVariant(rows.first().id));
    TqvQuery q(&m_connection);
    // Exactly one row has to be reported; a kept row that has vanished since readRows stops the
    // merge.
    if (!ExecQuery(&q, QStringLiteral("UPDATE t_VoucherBalanceItem SET %1 WHERE FID=:id").arg(sets.join(QLatin1Char(','))), params) ||
        q.RowsAffected() != 1)
      throw EDatabaseError(QStringLiteral("核算项目余额合并: 更新余额行失败"));
    QList<int> others;
    for (int i = 1; i < rows.size(); ++i) others << rows[i].id;
    // With a single row there is nothing to delete and the statement is left out. Otherwise the
    // number deleted has to equal the number of ids, or the merge stops.
    if (!others.isEmpty() &&
        (!ExecQuery(&q, QStringLiteral("DELETE FROM t_VoucherBalanceItem WHERE ") + qvIdsIn(QStringLiteral("FID"), others)) ||
         q.RowsAffected() != others.size()))
      throw EDatabaseError(QStringLiteral("核算项目余额合并: 删除重复行失败"));
    QStringList ids;
    for (const TqvItemRow& row : rows) ids << QString::number(row.id);
    log(c, month, ids, rows.first().id, amounts);
  }

  // Writes one line per changed month with the resulting amounts. An empty id list means the row
  // was added; otherwise the line names the merged rows and the one kept, so the deleted ids can
  // still be looked up.
  static void log(const TqvItemCombination& c, int month, const QStringList& ids, int kept, const TqvAmounts& a) {
    const QString rows = ids.isEmpty() ? QStringLiteral("补回缺少的行") : QStringLiteral("行%1合并为行%2").arg(ids.join(QLatin1Char(','))).arg(kept);
    const QString text = QStringLiteral("核算项目余额合并: 科目%1 客户%2 供应商%3 部门%4 职员%5 %6年%7月 %8: 期初%9 借方%10 贷方%11 期末%12")
                             .arg(c.account).arg(c.customer).arg(c.supplier).arg(c.dept).arg(c.employee)
                             .arg(month / 12).arg(month % 12 + 1).arg(rows)
                             .arg(a[Begin].toString(2), a[Debit].toString(2), a[Credit].toString(2), a[End].toString(2));
    try {
      WriteLogFile(text);
    } catch (...) {
      // The merge stands whether or not the log could be written.
    }
  }

  TqvConnection& m_connection;
  // The open month's index, the last month for which a missing row is added.
  int m_open;
  int m_opening = 0;
};

}  // namespace

void MergeRepeatedItemBalances(TqvConnection& connection, int openYear, int openMonth) {
  TqvItemMerge merge(connection, monthIndex(openYear, openMonth));
  if (merge.Done()) return;
  const QList<TqvItemCombination> repeated = merge.Repeated();
  // The start date is needed only for merging, so a database without repeated rows passes even if
  // that parameter is missing.
  if (!repeated.isEmpty()) merge.ReadOpeningPeriod();
  for (const TqvItemCombination& c : repeated) merge.Merge(c);
  // Reached also when nothing was repeated, so later calls return after the first check.
  merge.MarkDone();
}
