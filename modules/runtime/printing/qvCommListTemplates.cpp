/*
 * Builds the print template of a common-module list from the list type's preset and writes it to
 * disk. The preset holds four comma-separated strings that run in parallel: the same index gives
 * one column's field, caption, width and shown flag. The template starts as the general list
 * template, whose automatic columns are replaced by these fixed ones. The writer walks the bill
 * kinds and leaves the decision to write or keep a file to qvWriteDefaultTemplate.
 */
#include "printing/qvCommListTemplates.h"

#include "catalogue/qvBillKinds.h"
#include "catalogue/qvListPresets.h"
#include "printing/qvDefaultBillTemplates.h"
#include "printing/qvGridPrintColumns.h"
#include "qvReportFormat.h"

#include <QDir>

namespace {
// A list column's print format by what its field holds.
QString printFormat(const QString& field) {
  // The first match wins, so the flag test comes before the others: FIsChecked gets the check
  // mark, while a name holding both "Price" and "Amount" prints as a price.
  if (field.startsWith(QLatin1String("FIs"))) return kqvCheckMarkFormat;  // a flag: the window's check box
  auto has = [&](const char* part) { return field.contains(QLatin1String(part), Qt::CaseInsensitive); };
  if (has("Date") || has("Birthday")) return QStringLiteral("yyyy-MM-dd");
  if (has("Price")) return QStringLiteral("#,##0.00####");
  if (has("Amount")) return QStringLiteral("#,##0.00");
  if (has("Number") || has("Stock") || has("Ratio") || has("Rate")) return QStringLiteral("#,##0.######");
  return QString();
}
}  // namespace

TqvReportTemplate qvDefaultCommListTemplate(int listType) {
  TqvReportTemplate t = qvDefaultListTemplate();
  t.grid.autoColumns = false;
  t.grid.columns.clear();
  const TqvListPreset* preset = FindListPreset(listType);
  // A list type without a preset gets the page and title with no columns and automatic columns
  // switched off.
  if (!preset) return t;
  const QStringList fields = preset->Fields.split(QLatin1Char(','));
  const QStringList captions = preset->Captions.split(QLatin1Char(','));
  const QStringList widths = preset->Widths.split(QLatin1Char(','));
  const QStringList visibles = preset->Visibles.split(QLatin1Char(','));
  for (int i = 0; i < fields.size(); ++i) {
    // value() answers an empty string past the end, so a field without its own flag counts as
    // hidden.
    if (visibles.value(i) != QLatin1String("1")) continue;
    TqvReportColumn c;
    c.name = fields[i].trimmed();
    c.caption = captions.value(i, c.name).trimmed();
    c.width = widths.value(i).toDouble() * kqvPrintCmPerPixel;
    c.format = printFormat(c.name);
    // Flags are centred and numbers go right; the date format, known by its leading 'y', and plain
    // text keep the default alignment.
    if (c.format == kqvCheckMarkFormat) c.align = TqvAlign::Center;
    else if (!c.format.isEmpty() && !c.format.startsWith(QLatin1Char('y'))) c.align = TqvAlign::Right;
    t.grid.columns.append(c);
  }
  t.grid.showSumRow = false;
  t.FitGridToPage();
  return t;
}

int qvWriteCommListTemplates(const QString& reportsFolder, bool refresh) {
  const QDir reports(reportsFolder);
  int written = 0;
  for (const TqvBillKind& kind : BillKinds()) {
    const TqvRecordListTemplate& file = kind.recordListTemplate;
    if (!file.known() || file.folder != QLatin1String("Com/")) continue;
    const int n = qvWriteDefaultTemplate(reports.filePath(file.folder + file.file),
                                         reports.filePath(QStringLiteral("ComBak/") + file.file),
                                         qvDefaultCommListTemplate(kind.type), refresh);
    // The first failure ends the run; files written before it stay on disk.
    if (n < 0) return -1;
    written += n;
  }
  return written;
}
