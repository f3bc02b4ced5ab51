#include "qvAutoBackState.h"

namespace {
QString moment(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm")); }
}  // namespace

QString qvAutoBackResultText(const std::optional<TqvAutoBackResult>& result) {
  if (!result) return QStringLiteral("上次自动备份：尚无");
  return QStringLiteral("上次自动备份：") + moment(result->RunTime) +
         (result->Succeeded ? QStringLiteral(" 成功") : QStringLiteral(" 失败：") + result->Message);
}

QString qvAutoBackStateText(const QVector<TqvServerListRow>& rows, const QVector<TqvAutoBackResult>& results) {
  QStringList failed;
  QString firstFailure;
  QDateTime latestSuccess;
  for (const TqvAutoBackResult& r : results) {
    const TqvServerListRow* row = nullptr;
    for (const TqvServerListRow& candidate : rows)
      if (candidate.DataName == r.DataName) row = &candidate;
    if (!row) continue;
    if (r.Succeeded) {
      if (!latestSuccess.isValid() || r.RunTime > latestSuccess) latestSuccess = r.RunTime;
    } else {
      if (failed.isEmpty()) firstFailure = row->DataCNName + QLatin1Char(' ') + moment(r.RunTime) + QLatin1Char(' ') + r.Message;
      failed << r.DataName;
    }
  }
  if (!failed.isEmpty()) {
    QString text = QStringLiteral("自动备份失败：") + firstFailure;
    if (failed.size() > 1) text += QStringLiteral(" 等%1个帐套").arg(failed.size());
    return text;
  }
  if (latestSuccess.isValid()) return QStringLiteral("自动备份成功：") + moment(latestSuccess);
  return QString();
}
