#include "qvLargeTempTables.h"

#include <algorithm>

namespace {

QString SetLimits(qint64 tmpTableSize, qint64 maxHeapTableSize) {
  return QStringLiteral("SET SESSION tmp_table_size=%1, max_heap_table_size=%2").arg(tmpTableSize).arg(maxHeapTableSize);
}

qint64 SessionValue(TqvReportRunner& runner, const QString& variable) {
  const QString statement = QStringLiteral("select @@session.") + variable;
  bool ok = false;
  const qint64 value = runner.Value(statement).toLongLong(&ok);
  if (!ok || value <= 0) throw TqvReportFailure(statement);
  return value;
}

}  // namespace

TqvLargeTempTables::TqvLargeTempTables(TqvReportRunner& runner, qint64 bytes)
    : m_runner(runner),
      m_tmpTableSize(SessionValue(runner, QStringLiteral("tmp_table_size"))),
      m_maxHeapTableSize(SessionValue(runner, QStringLiteral("max_heap_table_size"))) {
  runner.Exec(SetLimits(std::max(m_tmpTableSize, bytes), std::max(m_maxHeapTableSize, bytes)));
}

TqvLargeTempTables::~TqvLargeTempTables() {
  try {
    m_runner.Exec(SetLimits(m_tmpTableSize, m_maxHeapTableSize));
  } catch (...) {
    // A failed restore is in the daily log already; it leaves larger limits, never wrong figures,
    // and the build's own failure, when there is one, is the one the caller reports.
  }
}
