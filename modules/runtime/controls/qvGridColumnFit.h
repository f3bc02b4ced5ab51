#pragma once
// Widens a grid column to the longest text it shows (names, amounts in their display format), so
// that nothing is cut; never narrows it below its present width or its header's.
class TqvGridColumn;
class TqvGridView;

void WidenColumnToContent(TqvGridView* view, TqvGridColumn* column);
