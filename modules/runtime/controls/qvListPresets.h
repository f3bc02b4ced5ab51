#pragma once
// The column and footer presets of every list window (document lists, base-data lists, batch
// and price-history windows, source-document pickers), chosen by list or bill type and kept as
// data: five comma lists for the columns (fields, captions, widths, visible flags, editor kinds)
// and two for the footer (column names, summary kinds 1 sum / 2 count).
#include <QList>
#include <QString>

class TqvGridView;

struct TqvListPreset {
  QList<int> Types;
  QString Fields;
  QString Captions;
  QString Widths;
  QString Visibles;
  QString Kinds;
  QString FooterColumns;
  QString FooterKinds;
};

const QList<TqvListPreset>& ListPresets();
// The preset of the type, nullptr when it has none.
const TqvListPreset* FindListPreset(int type);

// Builds the view's columns from the type's preset; a type without one leaves the view as it is.
// Answers 0.
int SetListColumns(TqvGridView* view, int type);
// Adds the type's footer summaries (none for a type without a footer). For 3040 it builds the
// columns instead, named after the view and the field, without a footer. Answers 0.
int SetListSummary(TqvGridView* view, int type);
