/*
 * Turns a grid's visible columns into report columns and puts them into a template that makes its
 * own. GridPrintColumns only reads the view; ApplyGridPrintColumns changes the template and clears
 * autoColumns, so a second call leaves it alone.
 */
#include "printing/qvGridPrintColumns.h"

#include "controls/qvGridColumn.h"
#include "controls/qvGridExport.h"
#include "controls/qvGridView.h"
#include "qvReportFormat.h"

QList<TqvReportColumn> GridPrintColumns(const TqvGridView* view) {
  QList<TqvReportColumn> columns;
  if (!view) return columns;
  // Gathered first so each column can be tested against it; footers of other kinds print no sum.
  QList<const TqvGridColumn*> summed;
  for (int i = 0; i < view->FooterSummaryCount(); ++i)
    if (view->FooterSummaryItem(i).Kind == TqvSummaryKind::Sum) summed << view->FooterSummaryItem(i).Column.data();
  for (const TqvGridColumn* g : view->VisibleColumns()) {
    TqvReportColumn c;
    // A column without a field goes by its object name, which the amount test below then reads.
    c.name = g->FieldName().isEmpty() ? g->Name() : g->FieldName();
    c.caption = g->Caption();
    c.width = g->Width() * kqvPrintCmPerPixel;
    switch (GridColumnKind(view, g)) {
      case TqvGridCellKind::Number: {
        c.align = TqvAlign::Right;
        c.format = NumberPatternOf(g->DisplayFormat());
        // Without a format of its own an amount prints to the cent, any other number whole.
        if (c.format.isEmpty())
          c.format = c.name.contains(QLatin1String("Amount"), Qt::CaseInsensitive) ? QStringLiteral("#,##0.00")
                                                                                     : QStringLiteral("#,##0.######");
        c.sum = summed.contains(g);
        break;
      }
      case TqvGridCellKind::Date: c.format = QStringLiteral("yyyy-MM-dd"); break;
      case TqvGridCellKind::Check:
        c.align = TqvAlign::Center;
        c.format = kqvCheckMarkFormat;  // the box's tick, not the flag's 0 or 1
        break;
      case TqvGridCellKind::Text: break;
    }
    columns.append(c);
  }
  return columns;
}

bool ApplyGridPrintColumns(TqvReportTemplate& t, const QList<TqvReportColumn>& columns) {
  // An empty list is refused, since it would leave the grid with no columns at all.
  if (columns.isEmpty() || !t.hasDetailGrid || !t.grid.autoColumns) return false;
  t.grid.columns = columns;
  t.grid.autoColumns = false;
  t.FitGridToPage();
  return true;
}
