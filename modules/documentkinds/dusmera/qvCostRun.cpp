/*
 * Runs the engine's statements and builds the conditions they share. Exec and Read go through one
 * helper that turns a failure into ECostError, which qvCostAttempt catches at the outer end and
 * reports as text. The condition builders return an empty string for no restriction, and qvAndAll
 * drops such parts.
 */
#include "qvCostRun.h"

#include "values/qvDecimalFormat.h"
#include "qvDMBase.h"
#include "qvTextLog.h"

#include <QStringList>

// Without a connection the run uses the shared one. Writing and reading have separate queries, so
// Exec does not close a result that Read has open.
TqvCostRun::TqvCostRun(TqvConnection* connection)
    : m_connection(connection ? connection : qvDMBase->UniConnection1),
      m_exec(std::make_unique<TqvQuery>(m_connection)),
      m_read(std::make_unique<TqvQuery>(m_connection)) {}

TqvCostRun::~TqvCostRun() = default;

namespace {
// Runs the statement on the query; a failure ends the run with the server's words and leaves the
// statement (never its values) in the daily log.
void run(TqvQuery& q, const QString& sql, const TqvParams& params, bool reads) {
  try {
    q.Close();
    q.SetSQL(sql);
    for (const auto& p : params) q.SetParam(p.first, p.second);
    if (reads) {
      q.Open();
    } else {
      q.ExecSQL();
      q.Close();
    }
  } catch (const std::exception& e) {
    // The query is closed here too, so that it can be used again after a failure.
    q.Close();
    WriteLogFile(sql);
    throw ECostError(QString::fromUtf8(e.what()));
  }
}
}  // namespace

void TqvCostRun::Exec(const QString& sql, const TqvParams& params) { run(*m_exec, sql, params, false); }

TqvQuery& TqvCostRun::Read(const QString& sql, const TqvParams& params) {
  run(*m_read, sql, params, true);
  return *m_read;
}

void TqvCostRun::CreateWorkTable(const QString& name, const QString& columnsAndOptions) {
  // Replaces only a TEMPORARY table of the name, like a DROP TEMPORARY TABLE before it.
  Exec(QStringLiteral("CREATE OR REPLACE TEMPORARY TABLE %1 %2").arg(name, columnsAndOptions));
}

void TqvCostRun::ReadDecimals() {
  const TqvDecimalFormats f = ReadDecimalFormats();
  numberDecimals = f.numberDecimals;
  priceDecimals = f.priceDecimals;
}

QString TqvCostRun::ProductRestriction(const QString& column, const TqvCostCondition& c) const {
  // In Flagged mode temp_Product decides and the id list is not looked at.
  if (c.mode == TqvCostMode::Flagged)
    return QStringLiteral("exists(select 1 from temp_Product tp where tp.FProductID=%1)").arg(column);
  if (!c.productIds.isEmpty()) return qvIdsIn(column, c.productIds);
  return QString();
}

QString TqvCostRun::StorehouseRestriction(const QString& column, const TqvCostCondition& c) {
  if (c.storehouseIds.isEmpty()) return QString();
  return qvIdsIn(column, c.storehouseIds);
}

// Both end days are included. The dates are appended to params under fixed names, so the caller
// must pass that same list with the statement.
QString TqvCostRun::RangeAndChecked(const TqvCostCondition& c, TqvParams& params, const QString& alias) {
  QStringList parts;
  parts << QStringLiteral("%1.FBillDate>=:rangeStart and %1.FBillDate<=:rangeEnd").arg(alias);
  params << qMakePair(QStringLiteral("rangeStart"), QVariant(c.startDate))
         << qMakePair(QStringLiteral("rangeEnd"), QVariant(c.endDate));
  if (c.checkedOnly) parts << QStringLiteral("%1.FIsChecked=1").arg(alias);
  return parts.join(QStringLiteral(" and "));
}

// Only exceptions derived from std::exception are caught; on success the reason is left empty.
bool qvCostAttempt(const std::function<void()>& f, QString& failure) {
  failure.clear();
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  WriteLogFile(QStringLiteral("成本计算失败：") + failure);
  return false;
}

QString qvDateText(const QString& column) {
  // arg() replaces only % followed by a digit, so %Y, %m and %d reach the server unchanged.
  return QStringLiteral("ifnull(date_format(%1,'%Y-%m-%d'),'')").arg(column);
}

// The result can always follow "where": an empty part and "a=1" give "a=1", and no parts give
// "1=1".
QString qvAndAll(const QStringList& conditions) {
  QStringList kept;
  for (const QString& c : conditions)
    if (!c.isEmpty()) kept << c;
  return kept.isEmpty() ? QStringLiteral("1=1") : kept.join(QStringLiteral(" and "));
}
