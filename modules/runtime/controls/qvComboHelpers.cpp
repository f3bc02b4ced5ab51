/*
 * Fills and narrows the choices of combo boxes and grid columns from a query's rows. The filter
 * functions share one row scan and work on an already open query, leaving the old list alone when
 * the scan cannot run. FillComboBox reopens its query first, while FillComboItem reads it as it
 * stands. NarrowWhileTyping ties these together, refiltering the column's list on each keystroke
 * and copying it into the open editor.
 */
#include "qvComboHelpers.h"

#include "qvEditors.h"
#include "qvExceptionGuard.h"
#include "qvGridColumn.h"
#include "qvQuery.h"
#include "values/qvVariantHelpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <optional>

namespace {
// The list field's values of the matching rows, or nothing when the query or a field is missing.
std::optional<QStringList> matchingValues(TqvQuery* query, const QString& listField, const QString& searchText,
                                          const QStringList& fields) {
  // Nothing returned means the scan could not run; an empty list means no row matched, and callers
  // do show that.
  if (!query || !query->Active()) return std::nullopt;
  const int listIndex = query->FieldIndex(listField);
  if (listIndex < 0) return std::nullopt;
  QList<int> searched;
  for (const QString& f : fields) {
    if (f.trimmed().isEmpty()) continue;
    const int i = query->FieldIndex(f.trimmed());
    // Blank field names are skipped, but an unknown one fails the whole scan instead of searching
    // fewer columns.
    if (i < 0) return std::nullopt;
    searched << i;
  }
  // Blank text keeps every row. Otherwise a row stays if any searched field contains the text:
  // "ab" keeps Cabin and Table but drops Desk.
  const QString needle = searchText.trimmed().isEmpty() ? QString() : searchText.toUpper();
  QStringList values;
  for (int r = 0; r < query->RecordCount(); ++r) {
    bool keep = needle.isEmpty() || searched.isEmpty();
    for (int i = 0; !keep && i < searched.size(); ++i)
      keep = VarToTrimStr(query->FieldValue(r, searched[i])).contains(needle, Qt::CaseInsensitive);
    if (keep) values << query->FieldValue(r, listIndex).toString();
  }
  return values;
}

void replaceItems(QComboBox* box, const QStringList& items) {
  if (auto* kit = qobject_cast<TqvComboBox*>(box)) {
    kit->SetItems(items);
    return;
  }
  // clear() also wipes the edit text, so it is saved first and put back afterwards.
  const QString typed = box->currentText();
  const QSignalBlocker block(box);
  box->clear();
  box->addItems(items);
  if (box->isEditable()) box->setEditText(typed);
}
}  // namespace

bool FilterComboBox(TqvQuery* query, QComboBox* box, const QString& listField, const QString& searchText,
                    const QString& field1, const QString& field2, const QString& field3) {
  if (!box) return false;
  const auto values = matchingValues(query, listField, searchText, {field1, field2, field3});
  if (!values) return false;
  replaceItems(box, *values);
  if (box->isEditable()) box->setEditText(searchText);
  return true;
}

bool FilterComboItem(TqvQuery* query, TqvGridColumn* item, const QString& listField, const QString& searchText,
                     const QString& field1, const QString& field2, const QString& field3) {
  if (!item) return false;
  const auto values = matchingValues(query, listField, searchText, {field1, field2, field3});
  if (!values) return false;
  item->SetComboItems(*values);
  return true;
}

bool FilterComboItem1(TqvQuery* query, TqvGridColumn* item, const QString& listField, const QString& searchText,
                      const QString& field1) {
  return FilterComboItem(query, item, listField, searchText, field1);
}

bool FillComboBox(QComboBox* box, const QString& listField, TqvQuery* query, const QString& firstItem) {
  if (!box || !query) return false;
  try {
    // Reopening runs the query again, so the list shows current rows.
    query->Close();
    query->Open();
    const int listIndex = query->FieldIndex(listField);
    if (listIndex < 0) return false;
    // With no rows and no first item the box keeps its old list; with a first item it gets that
    // entry alone.
    if (query->RecordCount() == 0 && firstItem.isEmpty()) return false;
    QStringList items;
    if (!firstItem.isEmpty()) items << firstItem;
    for (int r = 0; r < query->RecordCount(); ++r) items << query->FieldValue(r, listIndex).toString();
    replaceItems(box, items);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool FillComboItem(TqvGridColumn* item, const QString& listField, TqvQuery* query, const QString& filterField,
                   const QVariant& filterValue) {
  if (!item) return false;
  // Cleared before the checks, so a failure leaves an empty list, unlike FilterComboItem. The
  // result is also false when no row matches.
  item->SetComboItems({});
  if (!query || !query->Active()) return false;
  const int listIndex = query->FieldIndex(listField);
  const int filterIndex = filterField.isEmpty() ? -1 : query->FieldIndex(filterField);
  if (listIndex < 0 || (!filterField.isEmpty() && filterIndex < 0)) return false;
  QStringList items;
  for (int r = 0; r < query->RecordCount(); ++r)
    if (filterIndex < 0 || VarSameValue(query->FieldValue(r, filterIndex), filterValue))
      items << query->FieldValue(r, listIndex).toString();
  item->SetComboItems(items);
  return !items.isEmpty();
}

// The connection ends with the editor, but it holds plain pointers to the column and query, so
// both must outlive the editor. Each call adds another connection, so call it once per editor.
void NarrowWhileTyping(QComboBox* editor, TqvGridColumn* item, TqvQuery* query, const QString& listField,
                       const QString& field1, const QString& field2, const QString& field3) {
  if (!editor || !item || !query) return;
  // Each edit starts from the whole list, whatever the last one narrowed it to.
  FillComboItem(item, listField, query);
  replaceItems(editor, item->ComboItems());
  QLineEdit* line = editor->lineEdit();
  // An editor that is not editable has no line edit; it gets the full list and no narrowing.
  if (!line) return;
  // What the user types narrows the list; the cell's value put in when the edit opens does not.
  QObject::connect(line, &QLineEdit::textEdited, editor, [=](const QString& text) {
    // textEdited fires only for the user's edits, so putting the typed text back below does not
    // start another round.
    qvGuard([&] {
      if (!FilterComboItem(query, item, listField, text, field1, field2, field3)) return;
      replaceItems(editor, item->ComboItems());  // keeps the typed text, signals blocked
    });
  });
}
