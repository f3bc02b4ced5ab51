/*
 * Small helpers between the report dialogs and the report: a switch read from the ini file, the
 * caption that states a report's condition, and typed names resolved to ids. They keep no state of
 * their own. What is shared is the combo's tool tip, which holds the resolved ids and also marks
 * the text as done.
 */
#include "qvReportSupport.h"

#include "qvQuery.h"
#include "qvReport.h"
#include "qvSettings.h"

#include <QComboBox>
#include <QSettings>

bool ReadIniSwitch(const QString& section, const QString& key) {
  QSettings ini(qvProgramPath(QStringLiteral("quor.ini")), QSettings::IniFormat);
  const QVariant v = ini.value(section + QLatin1Char('/') + key);
  if (!v.isValid()) return false;
  const QString text = v.toString().trimmed().toLower();
  return text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("-1");
}

void SetReportCondition(TqvReport* report, const QString& text) {
  if (!report) return;
  TqvReportControl* control = report->ControlByName(QStringLiteral("MainCondition"));
  // The grid starts at the left margin and hidden columns take no room: the first visible column
  // begins at the band's left edge.
  if (control) {
    for (const TqvReportColumn& c : report->Template().grid.columns)
      if (c.visible) {
        control->left = 0;
        break;
      }
  }
  report->SetParameter(QStringLiteral("Condition"), text);
}

// A filled tool tip ends the call at once, so code that changes the combo's text must clear the
// tip to have it resolved again. The filter is lifted because rows it hides could not be matched,
// and it stays off afterwards.
void ComboNamesToIDs(QComboBox* combo, const QString& fieldName, TqvQuery* query) {
  if (!combo || !query || !combo->toolTip().trimmed().isEmpty()) return;
  query->SetFiltered(false);
  const int field = query->FieldIndex(fieldName);
  const int noField = query->FieldIndex(QStringLiteral("FNo"));
  const int idField = query->FieldIndex(QStringLiteral("FID"));
  QStringList ids;
  for (const QString& raw : combo->currentText().trimmed().split(QLatin1Char(','))) {
    const QString name = raw.trimmed();
    if (name.isEmpty()) continue;
    auto matches = [&](int column) {
      for (int row = 0; column >= 0 && row < query->RecordCount(); ++row)
        if (query->FieldValue(row, column).toString().compare(name, Qt::CaseInsensitive) == 0) return row;
      return -1;
    };
    int row = matches(field);
    if (row < 0) row = matches(noField);
    if (row >= 0 && idField >= 0) ids << query->FieldValue(row, idField).toString();
  }
  // A name without a match is left out when others matched; blank text also gives "-1".
  combo->setToolTip(ids.isEmpty() ? QStringLiteral("-1") : ids.join(QLatin1Char(',')));
}
