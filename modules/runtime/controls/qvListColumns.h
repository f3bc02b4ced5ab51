#pragma once
// A list window's columns and footer built from its type's list preset (catalogue/qvListPresets.h).
class TqvGridView;

// Builds the view's columns from the type's preset; a type without one leaves the view as it is.
// Answers 0.
int SetListColumns(TqvGridView* view, int type);
// Adds the type's footer summaries (none for a type without a footer). For the voucher lines (3040) it builds the
// columns instead, named after the view and the field, without a footer. Answers 0.
int SetListSummary(TqvGridView* view, int type);
