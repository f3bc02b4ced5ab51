/*
 * Lays out the cash-flow openings as a numbered statement, keeps its totals in step with edits,
 * and reads and stores the amounts. ReadCashSources supplies groups and detail items,
 * CashFlowLayout arranges them through Builder, CashFlowTotals recomputes after each edit, and
 * WriteCashOpenings stores the result. The later steps find a row by its code among the rows
 * marked IsSave, so a code may be marked only once.
 */
#include "qvCashFlowOpenings.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"

#include <QHash>
#include <algorithm>

namespace {

const QString kBlanks = QStringLiteral("        ");

int dots(const QString& code) { return int(code.count(QLatin1Char('.'))); }

// Holds a reference to the sources, which must outlive it. The key and line counters run on from
// section to section, so the order of the calls is the order of the statement.
class Builder {
public:
  explicit Builder(const QVector<TqvCashSource>& sources) : m_sources(sources) {}

  void section(const QString& code, const QString& pre, const QString& suf) {
    QVector<const TqvCashSource*> rows;
    for (const TqvCashSource& s : m_sources)
      if (s.Code == code || s.Code.startsWith(code + QLatin1Char('.'))) rows << &s;
    const int n = int(rows.size());
    if (n == 0) return;
    const bool sub = code.contains(QLatin1Char('.'));
    const int own = sub ? 1 : 0;
    int key = m_key, line = m_line;
    // The whole block is reserved at once: n lines, and one key more for the heading without a
    // line number. That fixes the place of the net row before the rows above it are made.
    m_key += n + 1;
    m_line += n;
    const int lastKey = m_key, lastLine = m_line;
    const TqvCashSource* subgroup = nullptr;
    auto subtotal = [&](const TqvCashSource* g) {
      add(*g, ++key, QString::number(++line), kBlanks + g->Name + suf, true);
    };
    for (const TqvCashSource* s : rows) {
      const int level = dots(s->Code);
      if (level == own) {
        if (!suf.isEmpty() || sub) {
          add(*s, ++key, QString(), pre + s->Name, false);
          // Added right after the heading but with the block's last key, so it reaches its place
          // only when rows() sorts. This row carries the code and the amount, the heading neither.
          add(*s, lastKey, QString::number(lastLine), kBlanks + s->Name + QStringLiteral("净额"), true);
        } else {
          add(*s, ++key, QString::number(++line), pre + s->Name, true);
        }
      } else if (level == own + 1) {
        // A group's row stands below its children, so it is held back until the next group begins,
        // and the last one until after the loop.
        if (subgroup) subtotal(subgroup);
        subgroup = s;
      } else {
        add(*s, ++key, QString::number(++line), kBlanks.repeated(qMax(1, level - 1)) + s->Name, true);
      }
    }
    if (subgroup) subtotal(subgroup);
  }

  void spacer(const QString& text) {
    TqvCashRow r;
    r.Key = ++m_key;
    r.Name = text;
    m_rows << r;
  }

  QVector<TqvCashRow> rows() {
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const TqvCashRow& a, const TqvCashRow& b) { return a.Key < b.Key; });
    return m_rows;
  }

private:
  void add(const TqvCashSource& s, int key, const QString& line, const QString& name, bool stored) {
    TqvCashRow r;
    r.Key = key;
    r.Line = line;
    r.CashID = s.CashID;
    r.IsDetail = s.IsDetail;
    r.Level = dots(s.Code);
    r.IsSave = stored;
    r.Name = name;
    if (stored) {
      r.No = s.Code;
      r.Amount = s.Amount;
    }
    m_rows << r;
  }
  const QVector<TqvCashSource>& m_sources;
  QVector<TqvCashRow> m_rows;
  int m_key = 0;
  int m_line = 0;
};

int rowOf(const QVector<TqvCashRow>& rows, const QString& code) {
  for (int i = 0; i < rows.size(); ++i)
    if (rows[i].IsSave && rows[i].No == code) return i;
  return -1;
}

// A code without a stored row counts as zero, and setAmount ignores such a code, so the totals
// also work when the level setting has dropped rows.
TqvDecimal amountOf(const QVector<TqvCashRow>& rows, const QString& code) {
  const int i = rowOf(rows, code);
  return i < 0 ? TqvDecimal() : rows[i].Amount;
}

void setAmount(QVector<TqvCashRow>& rows, const QString& code, const TqvDecimal& value) {
  if (const int i = rowOf(rows, code); i >= 0) rows[i].Amount = value;
}

TqvConnection* connection() { return qvDMBase ? qvDMBase->UniConnection1 : nullptr; }

}  // namespace

QVector<TqvCashRow> CashFlowLayout(const QVector<TqvCashSource>& all, int levelSetting) {
  QVector<TqvCashSource> sources;
  // A setting of 2 keeps codes with at most one dot. Sources dropped here get no row, so a later
  // save leaves their stored amounts alone.
  for (const TqvCashSource& s : all)
    if (dots(s.Code) <= levelSetting - 1) sources << s;
  std::stable_sort(sources.begin(), sources.end(), [](const TqvCashSource& a, const TqvCashSource& b) { return a.Code < b.Code; });
  Builder b(sources);
  const QString subtotal = QStringLiteral("小计");
  b.section(QStringLiteral("01"), QStringLiteral("一、"), subtotal);
  b.section(QStringLiteral("02"), QStringLiteral("二、"), subtotal);
  b.section(QStringLiteral("03"), QStringLiteral("三、"), subtotal);
  b.section(QStringLiteral("04"), QStringLiteral("四、"), subtotal);
  b.section(QStringLiteral("06"), QStringLiteral("五、"), QString());
  b.section(QStringLiteral("07"), QStringLiteral("六、"), QString());
  b.spacer(QStringLiteral("补充资料"));
  b.spacer(QStringLiteral("现金流量附表项目"));
  b.section(QStringLiteral("05.01"), QStringLiteral("1、"), QString());
  b.section(QStringLiteral("05.02"), QStringLiteral("2、"), QString());
  b.section(QStringLiteral("05.03"), QStringLiteral("3、"), QString());
  return b.rows();
}

// First climbs from the edited row, setting each ancestor to the sum of its direct children, then
// corrects the places where the statement subtracts. An edit of a row that is not stored, such as
// a heading, changes nothing.
void CashFlowTotals(QVector<TqvCashRow>& rows, int edited) {
  if (edited < 0 || edited >= rows.size() || !rows[edited].IsSave) return;
  const QString editedCode = rows[edited].No;
  QString code = editedCode;
  int level = rows[edited].Level;
  while (level > 0) {
    const QString parent = code.left(code.lastIndexOf(QLatin1Char('.')));
    const int p = rowOf(rows, parent);
    if (p < 0) break;
    TqvDecimal sum;
    for (const TqvCashRow& r : rows)
      if (r.IsSave && r.Level == level && r.No.startsWith(parent + QLatin1Char('.'))) sum += r.Amount;
    rows[p].Amount = sum;
    level = rows[p].Level;
    code = parent;
  }
  const QString top = code;
  // The climb has left a plain sum in the top row, which is replaced by the first group less the
  // second: 500 in 01.01 and 300 in 01.02 turn 800 into 200.
  if (top < QLatin1String("05")) {
    setAmount(rows, top, amountOf(rows, top + QStringLiteral(".01")) - amountOf(rows, top + QStringLiteral(".02")));
  } else if (editedCode.startsWith(QLatin1String("05.03"))) {
    // Items 01 and 03 add, the others subtract: 900, 700, 50 and 30 give 05.03 = 220 instead of
    // the plain sum, and 06.01 gets the subtracted 730.
    TqvDecimal balance, subtracted;
    for (const TqvCashRow& r : rows) {
      if (!r.IsSave || r.No < QLatin1String("05.03.01") || r.No > QLatin1String("05.03.04")) continue;
      if (r.No == QLatin1String("05.03.01") || r.No == QLatin1String("05.03.03")) {
        balance += r.Amount;
      } else {
        balance -= r.Amount;
        subtracted += r.Amount;
      }
    }
    setAmount(rows, QStringLiteral("05.03"), balance);
    setAmount(rows, QStringLiteral("06.01"), subtracted);
  }
  // Neither of these parts enters the net increase, so 06 and 07 stay as they are.
  if (editedCode.startsWith(QLatin1String("05.01")) || editedCode.startsWith(QLatin1String("05.02"))) return;
  // Runs after the corrections above because it needs the final 01 to 04 and 06.01. With 200 and
  // -50 as the only amounts, 06 becomes 150, and with 730 in 06.01, 07 becomes 880. An edit of
  // 06.01 has rolled up into 06 by now, and this overwrites it.
  TqvDecimal net;
  for (const TqvCashRow& r : rows)
    if (r.IsSave && r.Level == 0 && r.No < QLatin1String("05")) net += r.Amount;
  setAmount(rows, QStringLiteral("06"), net);
  setAmount(rows, QStringLiteral("07"), net + amountOf(rows, QStringLiteral("06.01")));
}

// Reports the first mismatch only; an empty answer means both pairs agree. A missing row compares
// as zero.
QString CashFlowCheck(const QVector<TqvCashRow>& rows) {
  if (amountOf(rows, QStringLiteral("01")) != amountOf(rows, QStringLiteral("05.01")))
    return QStringLiteral("主表:经营活动产生的现金流量不等于附表:\n\r经营活动产生的现金流量");
  if (amountOf(rows, QStringLiteral("06")) != amountOf(rows, QStringLiteral("05.03")))
    return QStringLiteral("主表:现金及现金等价物增加额不等于附表:\n\r现金及现金等价物增加额");
  return QString();
}

bool ReadCashSources(QVector<TqvCashSource>& sources) {
  sources.clear();
  TqvQuery q(connection());
  // A balance row belongs to a group when FCashID is 0 and to a detail item when FCashTypeID is 0.
  // The joins test both columns because a group and an item may have the same FID.
  const int n = OpenQuery(&q, QStringLiteral(
                                  "select g.FCode, g.FName, g.FID, 0, b.FAmount from t_VoucherCashGroup g"
                                  " left join T_VoucherInitCashBal b on b.FCashTypeID = g.FID and b.FCashID = 0"
                                  " where ifnull(g.FCode, '') <> ''"
                                  " union all select c.FNo, c.FName, c.FID, 1, b.FAmount from t_VoucherCash c"
                                  " left join T_VoucherInitCashBal b on b.FCashID = c.FID and b.FCashTypeID = 0"));
  if (n < 0) return false;
  for (int r = 0; r < n; ++r)
    sources << TqvCashSource{q.FieldValue(r, 0).toString(), q.FieldValue(r, 1).toString(), q.FieldValue(r, 2).toInt(),
                             q.FieldValue(r, 3).toInt() == 1, TqvDecimal::fromVariant(q.FieldValue(r, 4))};
  return true;
}

// Throws at the first failure with earlier rows already written, so the caller's transaction has
// to undo them.
void WriteCashOpenings(const QVector<TqvCashRow>& rows) {
  TqvQuery q(connection());
  for (const TqvCashRow& r : rows) {
    if (!r.IsSave) continue;
    // The same split as in ReadCashSources: the ID goes into one column and 0 into the other.
    const TqvParams key = {{QStringLiteral("t"), r.IsDetail ? 0 : r.CashID}, {QStringLiteral("c"), r.IsDetail ? r.CashID : 0}};
    bool ok;
    if (r.Amount.isZero()) {
      ok = ExecQuery(&q, QStringLiteral("delete from T_VoucherInitCashBal where FCashTypeID = :t and FCashID = :c"), key);
    } else {
      TqvParams values = key;
      values.append({QStringLiteral("d"), r.IsDetail ? 1 : 0});
      values.append({QStringLiteral("a"), r.Amount.toString()});
      // This replaces an existing amount only through a unique key on the table that covers
      // FCashTypeID and FCashID; without one, each save would add another row.
      ok = ExecQuery(&q,
                     QStringLiteral("insert into T_VoucherInitCashBal (FCashTypeID, FCashID, FIsDetail, FAmount, FAmountFor)"
                                    " values (:t, :c, :d, :a, :a) on duplicate key update FIsDetail = :d, FAmount = :a,"
                                    " FAmountFor = :a"),
                     values);
    }
    if (!ok) throw EDatabaseError(QStringLiteral("cash openings"));
  }
}
