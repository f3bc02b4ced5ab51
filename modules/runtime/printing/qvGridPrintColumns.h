#pragma once
// The printed columns of a list window: the columns its grid shows, in their order, with their
// captions and relative widths, numbers right-aligned in the grid's formats with the footer's sums,
// dates as dates. A list printed through a template that makes its columns itself takes these
// instead of one column per field of its statement.
#include "qvReportTemplate.h"

#include <QList>

class TqvGridView;

// Screen pixels on paper: a 100-pixel column prints 2 cm wide (before the page shrinks it to fit).
constexpr double kqvPrintCmPerPixel = 0.02;

QList<TqvReportColumn> GridPrintColumns(const TqvGridView* view);

// Puts the columns into a template that makes its columns itself (a list's default template),
// fitted to its page; a template designed with columns of its own keeps them. True when applied.
bool ApplyGridPrintColumns(TqvReportTemplate& t, const QList<TqvReportColumn>& columns);
