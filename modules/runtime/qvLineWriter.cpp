#include "qvLineWriter.h"

#include "qvDBHelpers.h"
#include "qvInsertBatch.h"

#include <QList>
#include <stdexcept>

bool WriteFormLines(TqvQuery& lines, const TqvFormLines& form, const QList<int>& rows, const TqvLineFill& fill,
                    bool* changed) {
  if (changed) *changed = true;
  if (!qvIsPlainIdentifier(form.table) || !qvIsPlainIdentifier(form.formColumn)) throw std::runtime_error("line table");
  const QString key = QStringLiteral("FID");
  lines.Close();
  // The stored lines in the order the windows show them: by number, then by key for a number
  // written twice or not at all (sets written by other programs). Row n takes the n-th of them,
  // whatever its stored number, so a set numbered 1..n keeps every key and a line that does not
  // change is not written. The form's key is written into the text: the rows of a plain statement
  // are kept as the bytes the server sent and a value is made when it is read (qvResultRows.h),
  // where the driver converts every value of every line of a prepared one.
  lines.SetSQL(QStringLiteral("select * from `%1` where `%2` = %3 order by FSID, FID")
                   .arg(form.table, form.formColumn, QString::number(form.formID)));
  lines.Open();
  lines.SetUpdateTableWhole(form.table, {key});
  const int stored = lines.RecordCount();
  const int newLines = qMax(0, int(rows.size()) - stored);
  TqvQuery tool(lines.Connection());
  int nextKey = newLines > 0 ? GetNextIDs(form.table, key, newLines, &tool) : 0;
  if (newLines > 0 && nextKey <= 0) throw std::runtime_error("no line key");

  TqvInsertBatch added(lines.Connection(), form.table);
  bool wrote = newLines > 0;
  QList<int> written;
  written.reserve(rows.size());
  for (int sid = 1; sid <= rows.size(); ++sid) {
    const bool isStored = sid <= stored;
    int id = 0;
    if (isStored) {
      lines.SetRecNo(sid);
      id = lines.FieldByName(key).AsInteger();
      lines.Edit();
    } else {
      id = nextKey++;
      lines.Append();
    }
    lines.SetFieldValue(key, id);
    lines.SetFieldValue(QStringLiteral("FSID"), sid);
    lines.SetFieldValue(form.formColumn, form.formID);
    if (!fill(rows.at(sid - 1), lines)) {
      lines.Cancel();
      lines.Close();
      return false;
    }
    if (isStored) {
      lines.Post();
      wrote = wrote || lines.PostWrote();
    } else {
      lines.PostInto(added);
    }
    written << id;
  }
  added.Flush();
  lines.Close();
  // Every other line of the form goes, by its key: those past the rows written, and any line
  // the read did not see.
  if (form.dropOthers) {
    QString sql = QStringLiteral("delete from `%1` where `%2` = :form").arg(form.table, form.formColumn);
    sql += QStringLiteral(" and not (%1)").arg(qvIdsIn(qvQuotedName(key), written));
    if (!ExecQuery(&tool, sql, {{QStringLiteral("form"), form.formID}})) throw std::runtime_error("stale lines");
    wrote = wrote || tool.RowsAffected() != 0;
  }
  if (changed) *changed = wrote;
  return true;
}
