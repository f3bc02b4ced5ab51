/*
 * Reads, totals, checks and stores the opening balances of the accounts. A save starts with
 * OpeningsMayChange, which takes the lock on the open month; the stored rows are then read,
 * TakeTypedOpenings merges the user's leaves into them, RecomputeOpeningParents rebuilds the sums
 * and WriteAccountOpenings replaces the period's rows. RollUpOpeningColumn is the lighter path for
 * a single edit in memory. Parents are found through the dotted account code, not through a parent
 * ID.
 */
#include "qvAccountOpenings.h"

#include "qvAccountDirection.h"
#include "values/qvDateUtils.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvMessageDlg.h"
#include "qvOpenMonth.h"
#include "qvSysParam.h"
#include "qvVoucher.h"

#include <QHash>
#include <algorithm>

const QString kOpeningsLockedText = QStringLiteral("启用期间已有过帐凭证或已经结帐,不能修改初始数据!");
const QString kOpeningsSaveFailedText = QStringLiteral("保存初始数据失败,请重试!");

namespace {

// 1001.01.02 gives 1001.01, and a code without a dot gives an empty string.
QString parentCode(const QString& code) {
  const int dot = code.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : code.left(dot);
}

TqvConnection* connection() { return qvDMBase ? qvDMBase->UniConnection1 : nullptr; }

enum class TqvOpeningsPeriod { Open, Locked, Cancelled, Failed };

TqvOpeningsPeriod LockOpeningsPeriod() {
  TqvConnection* c = connection();
  if (!c) return TqvOpeningsPeriod::Failed;
  // The first statement of the transaction: it waits for a posting or closing that holds the month,
  // and the reads below see what that one committed.
  const TqvOpenMonth open = LockOpenMonth(*c, TqvMonthLock::Exclusive);
  // Tested before the failure check, so that a wait the user broke off ends in its own message and
  // not in the exception for Failed.
  if (open.state == TqvOpenMonth::State::Cancelled) return TqvOpeningsPeriod::Cancelled;
  QVariant start;
  if (!open.Locked() || !GetSysParam(QStringLiteral("FVoucherStartDate"), start)) return TqvOpeningsPeriod::Failed;
  const QDate first = start.toDateTime().date();
  // Year and month become one comparable number: with a start in 2024-01, an open month of 2024-02
  // gives 202402 > 202401 and locks the openings. An open month equal to the start goes on to the
  // test for posted vouchers.
  if (open.year * 100 + open.month > first.year() * 100 + first.month()) return TqvOpeningsPeriod::Locked;
  TqvQuery q(c);
  const int posted =
      OpenQuery(&q, QStringLiteral("select 1 from t_VoucherForm where FYear = :y and FPeriod = :m and FIsPost = 1 limit 1"),
                {{QStringLiteral("y"), first.year()}, {QStringLiteral("m"), first.month()}});
  if (posted < 0) return TqvOpeningsPeriod::Failed;
  return posted > 0 ? TqvOpeningsPeriod::Locked : TqvOpeningsPeriod::Open;
}

}  // namespace

// ReadAccountOpenings takes the fields by position, so a column added or moved here must be
// followed there. The left join keeps accounts without a stored balance. FLevel counts the dots by
// length: 1001.01 has 7 characters, 6 without dots, so its level is 1.
QString AccountOpeningsSql() {
  // The direction as posting and closing count it: an empty or 0 FDC is a debit account.
  return QStringLiteral("select ROW_NUMBER() over (order by a.FNo) as FSID, a.FID as FAccountID, a.FNo,"
                        " a.FName as Fname, a.FCode as Fcode,"
                        " case when %1 = 1 then '借' else '贷' end as FDC, ifnull(a.FDetail, 0) as FDetail,"
                        " CHAR_LENGTH(a.FNo) - CHAR_LENGTH(REPLACE(a.FNo, '.', '')) as FLevel,"
                        " b.FDebitAmountFor, b.FCreditAmountFor, b.FEndAmountFor,"
                        " ifnull(a.FDetailID, 0) as FDetailID,"
                        " case when ifnull(a.FDetailID, 0) <> 0 then '√' else '' end as Fbtn"
                        " from t_VoucherAccount a left join t_voucherbalance b on b.FAccountID = a.FID"
                        " and b.FYear = :y and b.FPeriod = :m order by a.FNo")
      .arg(AccountDirectionSql(QStringLiteral("a")));
}

// Only codes without a dot are summed, because a parent already holds its children's amounts and
// they would count twice. The ifnull calls give zeros when the period has no rows.
QString TrialBalanceSql() {
  return QStringLiteral("select ifnull(sum(case when %1 = 1 then b.FEndAmountFor end), 0),"
                        " ifnull(sum(case when %1 = 1 then 0 else b.FEndAmountFor end), 0),"
                        " ifnull(sum(b.FDebitAmountFor), 0), ifnull(sum(b.FCreditAmountFor), 0)"
                        " from t_VoucherAccount a join t_voucherbalance b on b.FAccountID = a.FID"
                        " and b.FYear = :y and b.FPeriod = :m where LOCATE('.', a.FNo) = 0")
      .arg(AccountDirectionSql(QStringLiteral("a")));
}

TqvDecimal& OpeningValue(TqvOpeningRow& row, TqvOpeningColumn column) {
  switch (column) {
    case TqvOpeningColumn::Debit: return row.Debit;
    case TqvOpeningColumn::Credit: return row.Credit;
    case TqvOpeningColumn::End: break;
  }
  return row.End;
}

// Climbs from the edited row to the top. With 1001, 1001.01 and 1001.01.01, an edit of the last
// first sums the level 2 rows under 1001.01, then the level 1 rows under 1001, and answers those
// two indexes in that order. The climb ends early at a parent that is not among the rows, and an
// index out of range changes nothing.
QVector<int> RollUpOpeningColumn(QVector<TqvOpeningRow>& rows, int edited, TqvOpeningColumn column) {
  QVector<int> changed;
  if (edited < 0 || edited >= rows.size()) return changed;
  QHash<QString, int> byCode;
  for (int i = 0; i < rows.size(); ++i) byCode.insert(rows[i].No, i);
  QString code = rows[edited].No;
  int level = rows[edited].Level;
  while (level > 0) {
    const QString parent = parentCode(code);
    const int p = byCode.value(parent, -1);
    if (p < 0) break;
    const QString prefix = parent + QLatin1Char('.');
    TqvDecimal sum;
    // The sum is built afresh, so repeated edits cannot drift. Deeper rows are left out because
    // their own parent already contains them, and the dot in the prefix keeps 1001.10.01 out of
    // 1001.1.
    for (TqvOpeningRow& row : rows)
      if (row.Level == level && row.No.startsWith(prefix)) sum += OpeningValue(row, column);
    OpeningValue(rows[p], column) = sum;
    changed << p;
    level = rows[p].Level;
    code = parent;
  }
  return changed;
}

void RecomputeOpeningParents(QVector<TqvOpeningRow>& rows) {
  QHash<QString, int> byCode;
  for (int i = 0; i < rows.size(); ++i) byCode.insert(rows[i].No, i);
  QVector<int> parentOf(rows.size(), -1);
  for (int i = 0; i < rows.size(); ++i) {
    // Only the direct parent counts: one dot less and present in the chart.
    const int p = rows[i].Level > 0 ? byCode.value(parentCode(rows[i].No), -1) : -1;
    if (p >= 0 && rows[p].Level == rows[i].Level - 1) parentOf[i] = p;
  }
  // All parents are cleared before anything is added, otherwise their old amounts would be counted
  // on top of the children's. An account without children here keeps its amounts.
  for (int i = 0; i < rows.size(); ++i)
    if (const int p = parentOf[i]; p >= 0) rows[p].Debit = rows[p].Credit = rows[p].End = TqvDecimal();
  QVector<int> order(rows.size());
  for (int i = 0; i < rows.size(); ++i) order[i] = i;
  // Deepest level first: a level 1 account must have received its level 2 children before it is
  // itself added to level 0.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rows[a].Level > rows[b].Level; });
  for (int i : order) {
    const int p = parentOf[i];
    if (p < 0) continue;
    rows[p].Debit += rows[i].Debit;
    rows[p].Credit += rows[i].Credit;
    rows[p].End += rows[i].End;
  }
}

// With debit 30, credit 10 and end 100, a debit account began at 100 - 30 + 10 = 80 and a credit
// account at 100 - 10 + 30 = 120.
TqvDecimal OpeningBeginAmount(int dc, const TqvDecimal& debit, const TqvDecimal& credit, const TqvDecimal& end) {
  return dc == 1 ? end - debit + credit : end - credit + debit;
}

QDate OpeningPeriod() {
  QVariant start;
  if (!GetSysParam(QStringLiteral("FVoucherStartDate"), start)) return QDate();
  return PrevMonthFirstDay(start.toDateTime().date());
}

// The rollback comes before the message box, so the month's lock is not held while the user reads
// it. After an answer of false the caller must not go on writing, as its transaction has ended.
bool OpeningsMayChange(TqvTransaction& guard) {
  const TqvOpeningsPeriod period = LockOpeningsPeriod();
  if (period == TqvOpeningsPeriod::Failed) throw EDatabaseError(QStringLiteral("openings: period"));
  if (period == TqvOpeningsPeriod::Open) return true;
  guard.rollback();
  MessageDlg(period == TqvOpeningsPeriod::Cancelled ? QStringLiteral("等待另一工作站时已取消,初始数据没有保存") : kOpeningsLockedText,
             mtInformation, mbOK);
  return false;
}

// Compares three states of each leaf. If 100 was loaded and 120 typed, a stored 100 becomes 120, a
// stored 120 is accepted as it is, and a stored 130 is refused. Typed and loaded rows are paired
// by index, so both must be in the same order, while stored rows are found by account. On a
// refusal the rows before it have already been changed in stored, so stored must not be written
// then. Parents in stored keep their old sums until they are recomputed.
const TqvOpeningRow* TakeTypedOpenings(QVector<TqvOpeningRow>& stored, const QVector<TqvOpeningRow>& typed,
                                       const QVector<TqvOpeningRow>& loaded) {
  QHash<int, TqvOpeningRow*> byAccount;
  // The map points into stored, which must not grow or shrink while the map is in use.
  for (TqvOpeningRow& row : stored) byAccount.insert(row.AccountID, &row);
  for (int r = 0; r < typed.size(); ++r) {
    const TqvOpeningRow& from = typed[r];
    if (!from.Editable() || (r < loaded.size() && from.SameAmounts(loaded[r]))) continue;
    TqvOpeningRow* to = byAccount.value(from.AccountID, nullptr);
    // The answer points into typed and is valid only as long as that vector is left unchanged.
    if (!to || !to->Editable()) return &from;
    if (r < loaded.size() && !to->SameAmounts(loaded[r]) && !to->SameAmounts(from)) return &from;
    to->Debit = from.Debit;
    to->Credit = from.Credit;
    to->End = from.End;
  }
  return nullptr;
}

QString OpeningChangedElsewhereText(const TqvOpeningRow& row) {
  return QStringLiteral("%1(科目 %2 %3)").arg(TqvQuery::RowChangedMessage(), row.No, row.Name);
}

bool ReadAccountOpenings(const QDate& period, TqvQuery& q, QVector<TqvOpeningRow>& rows) {
  rows.clear();
  const int n = OpenQuery(&q, AccountOpeningsSql(),
                          {{QStringLiteral("y"), period.year()}, {QStringLiteral("m"), period.month()}});
  if (n < 0) return false;
  rows.reserve(n);
  for (int r = 0; r < n; ++r) {
    TqvOpeningRow row;
    row.AccountID = q.FieldValue(r, 1).toInt();
    row.No = q.FieldValue(r, 2).toString();
    row.Name = q.FieldValue(r, 3).toString();
    row.Code = q.FieldValue(r, 4).toString();
    row.DC = q.FieldValue(r, 5).toString() == QStringLiteral("借") ? 1 : -1;
    row.Detail = q.FieldValue(r, 6).toInt() == 1;
    row.Level = q.FieldValue(r, 7).toInt();
    row.Debit = TqvDecimal::fromVariant(q.FieldValue(r, 8));
    row.Credit = TqvDecimal::fromVariant(q.FieldValue(r, 9));
    row.End = TqvDecimal::fromVariant(q.FieldValue(r, 10));
    row.DetailID = q.FieldValue(r, 11).toInt();
    rows << row;
  }
  return true;
}

bool ReadTrialBalance(const QDate& period, TqvTrialBalance& result) {
  TqvQuery q(connection());
  // An aggregate without grouping gives exactly one row, even when nothing matches, so any other
  // count is a failed read.
  if (OpenQuery(&q, TrialBalanceSql(),
                {{QStringLiteral("y"), period.year()}, {QStringLiteral("m"), period.month()}}) != 1)
    return false;
  result.EndDebit = TqvDecimal::fromVariant(q.FieldValue(0, 0));
  result.EndCredit = TqvDecimal::fromVariant(q.FieldValue(0, 1));
  result.YearDebit = TqvDecimal::fromVariant(q.FieldValue(0, 2));
  result.YearCredit = TqvDecimal::fromVariant(q.FieldValue(0, 3));
  return true;
}

// Works in three steps that must stay in this order: delete the period's rows, insert those that
// are not zero, then carry the balances forward from what was just inserted. An exception in a
// later step leaves the earlier ones done, so undoing them falls to the caller's transaction.
void WriteAccountOpenings(const QDate& period, const QVector<TqvOpeningRow>& rows) {
  TqvQuery q(connection());
  const TqvParams when = {{QStringLiteral("y"), period.year()}, {QStringLiteral("m"), period.month()}};
  // The period's rows of the chart's accounts are written anew: a row that became all zero goes.
  if (!ExecQuery(&q,
                 QStringLiteral("delete b from t_voucherbalance b join t_VoucherAccount a on a.FID = b.FAccountID"
                                " where b.FYear = :y and b.FPeriod = :m"),
                 when))
    throw EDatabaseError(QStringLiteral("openings: delete"));
  // Each row binds eight parameters, so a full statement carries 3200. For 950 rows that are not
  // zero the statements hold 400, 400 and 150.
  constexpr int kBatch = 400;
  QStringList values;
  TqvParams params;
  auto flush = [&] {
    // Without this test a statement with an empty values list would be sent when no row is left
    // over.
    if (values.isEmpty()) return;
    if (!ExecQuery(&q,
                   QStringLiteral("insert into t_voucherbalance (FYear, FPeriod, FAccountID, FDetail, FCurrencyID,"
                                  " FBeginAmount, FDebitAmount, FCreditAmount, FEndAmount, FBeginAmountFor,"
                                  " FDebitAmountFor, FCreditAmountFor, FEndAmountFor) values ") +
                       values.join(QLatin1Char(',')),
                   params))
      throw EDatabaseError(QStringLiteral("openings: insert"));
    values.clear();
    params.clear();
  };
  for (const TqvOpeningRow& row : rows) {
    if (row.IsZero()) continue;
    // The index makes parameter names unique within one statement (y0, y1 and so on) and starts
    // again at 0 after each flush.
    const int i = int(values.size());
    auto name = [i](const char* field) { return QStringLiteral("%1%2").arg(QLatin1String(field)).arg(i); };
    // The amounts :%5 to :%8 appear twice, filling the plain columns and the For columns with the
    // same values.
    values << QStringLiteral("(:%1, :%2, :%3, :%4, 1, :%5, :%6, :%7, :%8, :%5, :%6, :%7, :%8)")
                  .arg(name("y"), name("m"), name("a"), name("t"), name("b"), name("d"), name("c"), name("e"));
    const TqvDecimal begin = OpeningBeginAmount(row.DC, row.Debit, row.Credit, row.End);
    params << qMakePair(name("y"), QVariant(period.year())) << qMakePair(name("m"), QVariant(period.month()))
           << qMakePair(name("a"), QVariant(row.AccountID)) << qMakePair(name("t"), QVariant(row.Detail ? 1 : 0))
           << qMakePair(name("b"), QVariant(begin.toString())) << qMakePair(name("d"), QVariant(row.Debit.toString()))
           << qMakePair(name("c"), QVariant(row.Credit.toString())) << qMakePair(name("e"), QVariant(row.End.toString()));
    if (values.size() == kBatch) flush();
  }
  flush();
  if (!CarryAccountBalance(-1, period)) throw EDatabaseError(QStringLiteral("openings: carry"));
}
