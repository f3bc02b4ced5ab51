/*
 * Turns stored backup results into one line of text. The per-set text formats a single optional
 * result; the status text walks the results once, joins them to their rows by DataName and gathers
 * the failures and the latest success, which is shown only when no failure was found.
 */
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
  const TqvAutoBackResult* latest = nullptr;
  const TqvServerListRow* latestRow = nullptr;
  for (const TqvAutoBackResult& r : results) {
    const TqvServerListRow* row = nullptr;
    for (const TqvServerListRow& candidate : rows)
      if (candidate.DataName == r.DataName) row = &candidate;
    // A set no longer registered, or no longer backed up automatically, has nothing to report.
    if (!row || !row->IsAutoBak) continue;
    if (r.Succeeded) {
      // Strictly later, so of two successes with the same RunTime the first in `results` stays.
      if (!latest || r.RunTime > latest->RunTime) {
        latest = &r;
        latestRow = row;
      }
    } else {
      // The failure named is the first in the order of `results`, not the newest; later ones only
      // raise the count.
      if (failed.isEmpty()) firstFailure = row->DataCNName + QLatin1Char(' ') + moment(r.RunTime) + QLatin1Char(' ') + r.Message;
      failed << r.DataName;
    }
  }
  if (!failed.isEmpty()) {
    QString text = QStringLiteral("自动备份失败：") + firstFailure;
    // The count includes the named set: three failures read 等3个帐套.
    if (failed.size() > 1) text += QStringLiteral(" 等%1个帐套").arg(failed.size());
    return text;
  }
  if (latest)
    return QStringLiteral("自动备份成功：") + latestRow->DataCNName + QLatin1Char(' ') + moment(latest->RunTime) +
           QLatin1Char(' ') + latest->Message;
  return QString();
}
