/*
 * Gathers field captions from a bill kind's catalogue entries and writes them into a report
 * template. Three collectors fill one map through add, which keeps the first caption a field gets,
 * so the order of the calls in qvFieldCaptions is the order of priority. qvApplyFieldCaptions then
 * fills gaps only and leaves captions the template already has.
 */
#include "printing/qvFieldCaptions.h"

#include "catalogue/qvBillKinds.h"
#include "catalogue/qvListPresets.h"
#include "catalogue/qvPrintLayouts.h"

#include <QRegularExpression>

namespace {

using Captions = QHash<QString, QString>;

// A caption equal to the field name is not stored, so a later source can still supply a real one
// for that field.
void add(Captions& captions, const QString& field, const QString& caption) {
  const QString name = field.trimmed(), text = caption.trimmed();
  if (name.isEmpty() || text.isEmpty() || text == name || captions.contains(name)) return;
  captions.insert(name, text);
}

void addListPreset(Captions& captions, const TqvListPreset* preset) {
  if (!preset) return;
  const QStringList fields = preset->Fields.split(QLatin1Char(','));
  const QStringList texts = preset->Captions.split(QLatin1Char(','));
  // With fewer captions than fields, value(i) returns an empty string, which add drops.
  for (int i = 0; i < fields.size(); ++i) add(captions, fields[i], texts.value(i));
}

void addPrintLayout(Captions& captions, const TqvPrintLayout* layout) {
  if (!layout) return;
  for (const TqvPrintColumn& c : layout->lines)
    add(captions, QString::fromUtf8(c.field), QString::fromUtf8(c.caption));
  // The whole text must be one field: "[#FNoteName#]" yields FNoteName, while a text with anything
  // before or after the brackets gives no caption.
  static const QRegularExpression oneField(QStringLiteral(R"(^\[#(\w+)#\]$)"));
  for (const QList<TqvPrintField>* fields : {&layout->header, &layout->footer})
    for (const TqvPrintField& f : *fields) {
      const auto match = oneField.match(QString::fromUtf8(f.text));
      if (match.hasMatch()) add(captions, match.captured(1), QString::fromUtf8(f.label));
    }
}

void addLineColumns(Captions& captions, const TqvFieldCatalogue* catalogue) {
  if (!catalogue) return;
  // The entry grid's columns are the print data's fields with "R_" before them.
  for (const TqvFieldCatalogueRow& row : *catalogue)
    if (row.fieldName.startsWith(QLatin1String("R_"))) add(captions, row.fieldName.mid(2), row.defaultName);
}

}  // namespace

QHash<QString, QString> qvFieldCaptions(int billType, bool list) {
  const TqvBillKind& kind = BillKind(billType);
  Captions captions;
  if (list) addListPreset(captions, kind.listPreset);
  addPrintLayout(captions, kind.printLayout);
  addLineColumns(captions, kind.fieldCatalogue);
  if (!list) addListPreset(captions, kind.listPreset);
  return captions;
}

void qvApplyFieldCaptions(TqvReportTemplate& t, const QHash<QString, QString>& captions) {
  for (auto it = captions.begin(); it != captions.end(); ++it)
    if (!t.grid.captions.contains(it.key())) t.grid.captions.insert(it.key(), it.value());
  // A column whose caption differs from its bound field was named on purpose and is kept.
  for (TqvReportColumn& c : t.grid.columns)
    if (c.caption == c.BoundField() && captions.contains(c.caption)) c.caption = captions.value(c.caption);
}
