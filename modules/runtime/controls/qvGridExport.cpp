/*
 * Writes the visible columns of a grid view to an .xlsx workbook through libxlsxwriter.
 * GridColumnKind decides once per column how its cells are written, and NumberPatternOf turns the
 * column's display format into a spreadsheet pattern. The header row comes first, then the records
 * column by column. The workbook owns its sheet and formats, which live until workbook_close.
 */
#include "qvGridExport.h"

#include "qvDecimal.h"
#include "qvGridColumn.h"
#include "qvGridDataController.h"
#include "qvGridView.h"

#include <QDateTime>
#include <algorithm>
#include <QMap>
#include <QRegularExpression>

#include <xlsxwriter.h>

TqvGridCellKind GridColumnKind(const TqvGridView* view, const TqvGridColumn* c) {
  using CellKind = TqvGridCellKind;
  // The check box test comes first, so such a column exports as true or false even if its value
  // type is numeric.
  if (c->EditorKind() == TqvEditorKind::CheckBox) return CellKind::Check;
  if (c->EditorKind() == TqvEditorKind::Currency || c->IsNumeric()) return CellKind::Number;
  // A column still typed as text counts as numbers when the footer sums it; this is tested before
  // the date kind and so wins over it.
  for (int i = 0; i < view->FooterSummaryCount(); ++i)
    if (view->FooterSummaryItem(i).Column.data() == c && view->FooterSummaryItem(i).Kind == TqvSummaryKind::Sum)
      return CellKind::Number;
  if (c->ValueType() == TqvValueType::DateTime || c->EditorKind() == TqvEditorKind::Date) return CellKind::Date;
  return CellKind::Text;
}

QString NumberPatternOf(const QString& displayFormat) {
  if (displayFormat.isEmpty()) return QString();
  // The sections for positive and negative numbers are converted separately, each getting
  // separators if it has a comma itself.
  QStringList sections = displayFormat.split(QLatin1Char(';'));
  for (QString& s : sections) {
    // "," anywhere in the display format asks for thousands separators; the spreadsheet writes
    // them as "#,##" before the first digit placeholder.
    if (!s.contains(QLatin1Char(','))) continue;
    s.remove(QLatin1Char(','));
    const qsizetype digit = s.indexOf(QRegularExpression(QStringLiteral("[0#]")));
    // In "-,0.00" the comma goes first, leaving "-0.00"; the first digit is at 1, so the insert
    // gives "-#,##0.00".
    if (digit >= 0) s.insert(digit, QStringLiteral("#,##"));
  }
  return sections.join(QLatin1Char(';'));
}

bool ExportGridToXlsx(const TqvGridView* view, const QString& fileName) {
  if (!view || fileName.isEmpty()) return false;
  const QByteArray path = fileName.toUtf8();
  lxw_workbook* book = workbook_new(path.constData());
  if (!book) return false;
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  lxw_format* head = workbook_add_format(book);
  format_set_bold(head);
  lxw_format* dateFormat = workbook_add_format(book);
  format_set_num_format(dateFormat, "yyyy-mm-dd");
  lxw_format* dateTimeFormat = workbook_add_format(book);
  format_set_num_format(dateTimeFormat, "yyyy-mm-dd hh:mm:ss");
  QMap<QString, lxw_format*> numberFormats;
  auto numberFormat = [&](const QString& displayFormat) -> lxw_format* {
    const QString excel = NumberPatternOf(displayFormat);
    if (excel.isEmpty()) return nullptr;
    // Columns with the same pattern share one format object; a null result means the default
    // format.
    if (!numberFormats.contains(excel)) {
      lxw_format* f = workbook_add_format(book);
      format_set_num_format(f, excel.toUtf8().constData());
      numberFormats.insert(excel, f);
    }
    return numberFormats.value(excel);
  };

  const QList<TqvGridColumn*> columns = view->VisibleColumns();
  const TqvGridDataController* data = view->DataController();
  for (int c = 0; c < columns.size(); ++c) {
    worksheet_write_string(sheet, 0, lxw_col_t(c), columns[c]->Caption().toUtf8().constData(), head);
    // Pixels are turned into character widths at about 7 to a character: 80 becomes 11.4, and
    // anything below 56 gets the minimum of 8.
    worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::max(8.0, columns[c]->Width() / 7.0), nullptr);
  }
  for (int c = 0; c < columns.size(); ++c) {
    const TqvGridColumn* column = columns[c];
    using CellKind = TqvGridCellKind;
    const CellKind kind = GridColumnKind(view, column);
    lxw_format* format = kind == CellKind::Number ? numberFormat(column->DisplayFormat()) : nullptr;
    for (int r = 0; r < data->RecordCount(); ++r) {
      const QVariant v = data->Values(r, column->Index());
      // Row 0 holds the captions, so record 0 goes to row 1.
      const lxw_row_t row = lxw_row_t(r + 1);
      if (kind == CellKind::Check) {
        // A stored 1 and a stored true read as "1" and "true" and count as checked. Anything else,
        // null included, is written as false instead of being left empty.
        worksheet_write_boolean(sheet, row, lxw_col_t(c), v.toString() == QLatin1String("1") || v.toString() == QLatin1String("true"), nullptr);
        continue;
      }
      if (v.isNull() || !v.isValid() || v.toString().isEmpty()) continue;
      bool ok = false;
      // ok stays false for columns that are not numbers, and when stays invalid for those that are
      // not dates. A value that does not convert to its column's kind therefore ends up as text.
      const TqvDecimal number = kind == CellKind::Number ? TqvDecimal::fromVariant(v, &ok) : TqvDecimal();
      const QDateTime when = kind == CellKind::Date ? v.toDateTime() : QDateTime();
      if (ok) {
        worksheet_write_number(sheet, row, lxw_col_t(c), number.toDouble(), format);
      } else if (when.isValid()) {
        lxw_datetime dt{when.date().year(), when.date().month(), when.date().day(), when.time().hour(), when.time().minute(),
                        double(when.time().second())};
        // A time of exactly midnight is taken as a date without a time.
        worksheet_write_datetime(sheet, row, lxw_col_t(c), &dt, when.time() == QTime(0, 0) ? dateFormat : dateTimeFormat);
      } else {
        worksheet_write_string(sheet, row, lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
      }
    }
  }
  // The library assembles the file on closing, so a path that cannot be written shows up here.
  return workbook_close(book) == LXW_NO_ERROR;
}
