/*
 * Looks up a bill type's kind record for the caption and template name of a print; the print style
 * matters to documents alone, so a list request ignores printStyle.
 */
#include "qvBillReportCatalog.h"

#include "qvBillKinds.h"

QString qvPrintStyleSuffix(int printStyle) {
  switch (printStyle) {
    case 1: return QStringLiteral("(标准)");
    case 2: return QStringLiteral("(中)");
    case 3: return QStringLiteral("(小)");
    default: return QString();
  }
}

QString qvBillReportCaption(int billType, bool list) {
  const TqvBillKind& k = BillKind(billType);
  return list ? k.printListCaption : k.printDocument;
}

QString qvBillTemplateName(int billType, bool list, int printStyle) {
  const TqvBillKind& k = BillKind(billType);
  return list ? k.ListTemplateName() : k.DocumentTemplateName(printStyle);
}
