#pragma once
// Which template a document or list prints with, and under which caption: one row per bill type
// that prints. Document templates take the print style's suffix; list templates take none.
#include <QList>
#include <QString>

struct TqvBillReportEntry {
  int billType = 0;
  QString document;      // caption and template name of one document; empty: none
  QString listCaption;   // caption of the list; empty: none
  QString listTemplate;  // template name of the list when it differs from the caption
  QString ListTemplateName() const { return listTemplate.isEmpty() ? listCaption : listTemplate; }
};

const QList<TqvBillReportEntry>& qvBillReportEntries();
// The entry of the type, or nullptr.
const TqvBillReportEntry* qvBillReportEntry(int billType);
// "(标准)", "(中)", "(小)" for styles 1, 2, 3; empty for any other.
QString qvPrintStyleSuffix(int printStyle);
// The window caption; empty when the type has none.
QString qvBillReportCaption(int billType, bool list);
// The template's name without folder or extension; empty when the type has none.
QString qvBillTemplateName(int billType, bool list, int printStyle);
