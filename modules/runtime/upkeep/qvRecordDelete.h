#pragma once
// Deleting a record that rows of other tables may refer to. The delete tests the
// references before its question and again inside its transaction, where the record's own row is
// locked first and the rows read are locked too: a reference another workstation committed
// meanwhile is seen, one it is still writing is waited for, and none slips in before the commit.
#include <QList>
#include <QString>

#include <functional>

struct TqvReference {
  QString Table;      // a table, or a join, of the program's own text
  QString Column;     // the column that holds the id
  QString Condition;  // a further condition of the program's own (" and ..."), or empty
  QString What;       // what the rows are, named in the refusal ("出货单明细"); empty: not named
};

// Whether a row of any of the references names the id. With lock (inside the caller's
// transaction) the rows read are locked in share mode until it ends. A read that fails counts as
// a reference: a record whose use cannot be ruled out stays.
bool RecordReferenced(const QList<TqvReference>& references, int id, bool lock);
// The first reference whose rows name the id (or whose read failed), nullptr when none.
const TqvReference* FindReference(const QList<TqvReference>& references, int id, bool lock);

// Deletes the record of the table (the program's own name) in one transaction: its row is locked
// FOR UPDATE, then refusal() runs (with locks) and stops the delete with the text it answers, then
// remove() runs the statements (false stops it). Answers empty when the record went; otherwise
// kRecordGoneText when it was deleted meanwhile, the refusal, or `failed` (a failed statement or a
// lock waited for in vain), with everything rolled back.
QString DeleteLockedRecord(const QString& table, int id, const std::function<QString()>& refusal,
                           const std::function<bool()>& remove, const QString& failed);

// The message of a record that another workstation deleted or changed meanwhile.
extern const QString kRecordGoneText;
