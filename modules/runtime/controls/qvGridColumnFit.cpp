/*
 * Measures the header and the display text of every row in one column, and sets a new width if the
 * widest needs more than the present one.
 */
#include "qvGridColumnFit.h"
#include "qvGridColumn.h"
#include "qvGridView.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

void WidenColumnToContent(TqvGridView* view, TqvGridColumn* column) {
  if (!view || !column) return;
  const QTableView* table = view->Table();
  // Qt's item views keep this margin on both sides of a cell's text.
  const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
  int wanted = view->Header()->sectionSizeHint(column->Index());
  for (int r = 0; r < table->model()->rowCount(); ++r)
    wanted = qMax(wanted, table->fontMetrics().horizontalAdvance(table->model()->index(r, column->Index()).data().toString()) + margins);
  if (view->Header()->sectionSize(column->Index()) < wanted) column->SetWidth(wanted);
}
