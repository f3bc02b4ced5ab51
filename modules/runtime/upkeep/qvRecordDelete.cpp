/*
 * Tests whether other rows still use a record and deletes it under locks. DeleteLockedRecord takes
 * the table's named lock, then the record's row, and only then calls the caller's refusal and
 * remove, so both run inside its transaction. Returning before the commit leaves the guard to roll
 * back.
 */
#include "upkeep/qvRecordDelete.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"

const QString kRecordGoneText = QStringLiteral("数据已被其他用户修改或删除");

namespace {
// How long a delete waits for another workstation's delete from the same table.
constexpr int kDeleteLockSeconds = 10;
}  // namespace

bool RecordReferenced(const QList<TqvReference>& references, int id, bool lock) {
  // Without a database module the answer is true even for an empty list, where FindReference gives
  // nullptr.
  return !qvDMBase || FindReference(references, id, lock);
}

const TqvReference* FindReference(const QList<TqvReference>& references, int id, bool lock) {
  if (!qvDMBase) return references.isEmpty() ? nullptr : &references.first();
  TqvQuery q(qvDMBase->UniConnection1);
  for (const TqvReference& r : references) {
    const QString sql = QStringLiteral("select 1 from %1 where %2 = :id%3 limit 1").arg(r.Table, r.Column, r.Condition) +
                        (lock ? QStringLiteral(" lock in share mode") : QString());
    // Not equal to zero covers both a row found and a negative result from a failed read. The
    // pointer refers into the caller's list and is valid only as long as that list.
    if (OpenQuery(&q, sql, {{QStringLiteral("id"), id}}) != 0) return &r;
  }
  return nullptr;
}

QString DeleteLockedRecord(const QString& table, int id, const std::function<QString()>& refusal,
                           const std::function<bool()>& remove, const QString& failed) {
  // The table name is put into the statement as text, so only a plain identifier is let through.
  if (!qvDMBase || !qvIsPlainIdentifier(table)) return failed;
  TqvConnection& connection = *qvDMBase->UniConnection1;
  try {
    TqvTransaction guard(connection);
    // Deletes from one table go one at a time: their tests read that table's rows locked and would
    // otherwise wait for each other's locked row.
    const QString name = (QStringLiteral("delete.") + table.toLower()).left(64);
    if (!connection.HoldNamedLock(name, kDeleteLockSeconds)) return failed;
    TqvQuery q(&connection);
    const int found = OpenQuery(&q, QStringLiteral("select FID from %1 where FID = :id for update").arg(table),
                                {{QStringLiteral("id"), id}});
    if (found == 0) return kRecordGoneText;
    if (found < 0) return failed;
    const QString refused = refusal();
    // Checked before the refusal is read: a statement that failed inside refusal() could otherwise
    // pass for "no objection".
    if (guard.failed()) return failed;
    if (!refused.isEmpty()) return refused;
    if (!remove() || guard.failed()) return failed;
    guard.commit();
    return QString();
  } catch (const EDatabaseError&) {
    return failed;
  }
}
