#pragma once
// Which template a document or list prints with, and under which caption: faces over the bill-kind
// records. Document templates take the print style's suffix; list templates take none.
#include <QString>

// "(标准)", "(中)", "(小)" for styles 1, 2, 3; empty for any other.
QString qvPrintStyleSuffix(int printStyle);
// The window caption; empty when the type has none.
QString qvBillReportCaption(int billType, bool list);
// The template's name without folder or extension; empty when the type has none.
QString qvBillTemplateName(int billType, bool list, int printStyle);
