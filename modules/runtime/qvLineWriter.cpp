#include "qvLineWriter.h"

#include "qvDBHelpers.h"
#include "qvInsertBatch.h"

#include <QHash>
#include <QStringList>
#include <stdexcept>

bool WriteFormLines(TqvQuery& lines, const TqvFormLines& form, const QList<int>& rows, const TqvLineFill& fill) {
  if (!qvIsPlainIdentifier(form.table) || !qvIsPlainIdentifier(form.formColumn)) throw std::runtime_error("line table");
  const QString key = QStringLiteral("FID");
  lines.Close();
  lines.SetSQL(QStringLiteral("select * from `%1` where `%2` = :form order by FSID, FID").arg(form.table, form.formColumn));
  lines.SetParam(QStringLiteral("form"), form.formID);
  lines.Open();
  lines.SetUpdateTable(form.table, {key});
  QHash<int, int> storedRecord;  // FSID -> record number of its first stored line
  for (lines.First(); !lines.Eof(); lines.Next())
    if (const int sid = lines.FieldByName(QStringLiteral("FSID")).AsInteger(); !storedRecord.contains(sid))
      storedRecord.insert(sid, lines.RecNo());
  int newLines = 0;
  for (int sid = 1; sid <= rows.size(); ++sid)
    if (!storedRecord.contains(sid)) ++newLines;
  TqvQuery tool(lines.Connection());
  int nextKey = newLines > 0 ? GetNextIDs(form.table, key, newLines, &tool) : 0;
  if (newLines > 0 && nextKey <= 0) throw std::runtime_error("no line key");

  TqvInsertBatch added(lines.Connection(), form.table);
  QStringList written;
  for (int sid = 1; sid <= rows.size(); ++sid) {
    const bool stored = storedRecord.contains(sid);
    int id = 0;
    if (stored) {
      lines.SetRecNo(storedRecord.value(sid));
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
    if (stored) lines.Post();
    else lines.PostInto(added);
    written << QString::number(sid);
  }
  added.Flush();
  lines.Close();
  if (form.dropOthers) {
    QString sql = QStringLiteral("delete from `%1` where `%2` = :form").arg(form.table, form.formColumn);
    if (!written.isEmpty()) sql += QStringLiteral(" and FSID NOT IN(") + written.join(QLatin1Char(',')) + QLatin1Char(')');
    if (!ExecQuery(&tool, sql, {{QStringLiteral("form"), form.formID}})) throw std::runtime_error("stale lines");
  }
  return true;
}
