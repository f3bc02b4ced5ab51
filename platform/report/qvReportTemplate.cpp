/*
 * Holds a report template in memory and carries it to and from JSON: page, parameters, three bands
 * and the detail grid. LoadFromFile parses the file and leaves the checks to LoadFromJson, and
 * SaveToFile writes what ToJson builds, so a key added to one side needs its counterpart on the
 * other. A failed load leaves an empty template, not the earlier one. The editing methods find
 * parameters, controls, columns and groups by name without regard to case. The pointers and
 * references they return point into the template's own lists and hold only until those lists
 * change.
 */
#include "qvReportTemplate.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

// LoadFromJson refuses a file with another format name or a version outside 1 to kVersion, so
// changing this text would shut out templates already saved.
const char* const kFormat = "quorvel-report";
constexpr int kVersion = 1;

// Bold and colour are written only when they differ from plain black text. The colour goes out as
// #rrggbb, which controlFromJson gives back to QColor.
QJsonObject controlToJson(const TqvReportControl& c) {
  QJsonObject o;
  o["name"] = c.name;
  o["kind"] = c.kind;
  o["text"] = c.text;
  o["left"] = c.left;
  o["top"] = c.top;
  o["width"] = c.width;
  o["height"] = c.height;
  o["fontSize"] = c.fontSize;
  if (c.bold) o["bold"] = true;
  o["align"] = qvAlignName(c.align);
  if (c.color != QColor(Qt::black)) o["color"] = c.color.name();
  return o;
}

// Missing keys fall back to a StaticBox of 2 × 0.6 with font size 10; a missing colour leaves the
// one a new control starts with.
TqvReportControl controlFromJson(const QJsonObject& o) {
  TqvReportControl c;
  c.name = o["name"].toString();
  c.kind = o["kind"].toString(QStringLiteral("StaticBox"));
  c.text = o["text"].toString();
  c.left = o["left"].toDouble();
  c.top = o["top"].toDouble();
  c.width = o["width"].toDouble(2);
  c.height = o["height"].toDouble(0.6);
  c.fontSize = o["fontSize"].toDouble(10);
  c.bold = o["bold"].toBool();
  c.align = qvAlignFromName(o["align"].toString());
  if (o.contains("color")) c.color = QColor(o["color"].toString());
  return c;
}

QJsonObject bandToJson(const TqvReportBand& b) {
  QJsonObject o;
  o["present"] = b.present;
  o["height"] = b.height;
  QJsonArray controls;
  for (const auto& c : b.controls) controls.append(controlToJson(c));
  o["controls"] = controls;
  return o;
}

TqvReportBand bandFromJson(const QJsonValue& v) {
  TqvReportBand b;
  if (!v.isObject()) {
    b.present = false;  // a band the file does not have
    return b;
  }
  const QJsonObject o = v.toObject();
  // A band that is in the file but has no "present" key counts as present, unlike one missing
  // altogether.
  b.present = o["present"].toBool(true);
  b.height = o["height"].toDouble();
  for (const auto& c : o["controls"].toArray()) b.controls.append(controlFromJson(c.toObject()));
  return b;
}

}  // namespace

QString qvAlignName(TqvAlign align) {
  switch (align) {
    case TqvAlign::Center: return QStringLiteral("center");
    case TqvAlign::Right: return QStringLiteral("right");
    default: return QStringLiteral("left");
  }
}

// Reads back what qvAlignName writes; an empty or unknown name means left.
TqvAlign qvAlignFromName(const QString& name) {
  if (name.compare(QLatin1String("center"), Qt::CaseInsensitive) == 0) return TqvAlign::Center;
  if (name.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0) return TqvAlign::Right;
  return TqvAlign::Left;
}

TqvReportControl* TqvReportBand::ControlByName(const QString& name) {
  for (auto& c : controls)
    if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

// The first match wins, so of two columns whose names differ only in case the later one is not
// reached by name.
int TqvDetailGrid::ColumnIndex(const QString& name) const {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TqvReportColumn* TqvDetailGrid::ColumnByName(const QString& name) {
  const int i = ColumnIndex(name);
  return i < 0 ? nullptr : &columns[i];
}

TqvColumnGroup* TqvDetailGrid::GroupByName(const QString& name) {
  for (auto& g : groups)
    if (g.name.compare(name, Qt::CaseInsensitive) == 0) return &g;
  return nullptr;
}

// A hidden column does not count, so a grid whose only summed columns are hidden has no sums.
bool TqvDetailGrid::HasSums() const {
  for (const auto& c : columns)
    if (c.visible && c.sum) return true;
  return false;
}

bool TqvDetailGrid::ShowsGroups() const {
  for (const auto& c : columns)
    if (c.visible && !c.group.isEmpty()) return true;
  return false;
}

void TqvReportTemplate::Clear() { *this = TqvReportTemplate(); }

// "error" may be null here and in the other methods that take it; the return value alone tells of
// failure.
bool TqvReportTemplate::LoadFromFile(const QString& path, QString* error) {
  QFile file(path);
  // Checking for a plain file first turns away a directory before it is opened.
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("cannot open %1").arg(path);
    Clear();
    return false;
  }
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
  if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
    if (error) *error = QStringLiteral("not a report template: %1").arg(parseError.errorString());
    Clear();
    return false;
  }
  return LoadFromJson(doc.object(), error);
}

bool TqvReportTemplate::LoadFromJson(const QJsonObject& json, QString* error) {
  // Starting from an empty template keeps anything of the previous one from surviving where the
  // JSON lacks a key.
  Clear();
  // A missing version reads as 0 and is refused with the rest.
  if (json["format"].toString() != QLatin1String(kFormat) || json["version"].toInt() < 1 ||
      json["version"].toInt() > kVersion) {
    if (error) *error = QStringLiteral("not a report template of a known version");
    return false;
  }
  const QJsonObject p = json["page"].toObject();
  page.paperWidth = p["paperWidth"].toDouble(21.0);
  page.paperHeight = p["paperHeight"].toDouble(29.7);
  page.leftMargin = p["leftMargin"].toDouble(1.5);
  page.rightMargin = p["rightMargin"].toDouble(1.5);
  page.topMargin = p["topMargin"].toDouble(1.5);
  page.bottomMargin = p["bottomMargin"].toDouble(1.5);
  page.landscape = p["landscape"].toBool();
  // FitGridToPage scales columns by the printable width, so a width of zero or less would leave
  // them with none.
  if (page.paperWidth <= 0 || page.paperHeight <= 0 || page.PrintableWidth() <= 0) {
    if (error) *error = QStringLiteral("page setup leaves no room");
    Clear();
    return false;
  }
  const QJsonObject params = json["parameters"].toObject();
  // A QJsonObject keeps its keys sorted by name, so the order of the parameters comes from a
  // separate array.
  for (const QJsonValue& v : json["parameterOrder"].toArray()) {
    const QString name = v.toString();
    parameters.append({name, params[name].toString()});
  }
  // Parameters missing from the order array follow in key order. The test ignores case, so a key
  // differing only in case from a listed one is not added.
  for (auto it = params.begin(); it != params.end(); ++it)
    if (!HasParameter(it.key())) parameters.append({it.key(), it.value().toString()});
  header = bandFromJson(json["header"]);
  reportFooter = bandFromJson(json["reportFooter"]);
  pageFooter = bandFromJson(json["pageFooter"]);
  // The key alone decides: an empty "grid" object still gives a grid, with the default heights and
  // no columns.
  hasDetailGrid = json.contains("grid");
  if (hasDetailGrid) {
    const QJsonObject g = json["grid"].toObject();
    grid.titleHeight = g["titleHeight"].toDouble(0.7);
    grid.rowHeight = g["rowHeight"].toDouble(0.6);
    grid.fontSize = g["fontSize"].toDouble(9);
    grid.appendBlankRow = g["appendBlankRow"].toBool();
    grid.showSumRow = g["showSumRow"].toBool(true);
    grid.sumCaption = g["sumCaption"].toString(QStringLiteral("合计"));
    grid.autoColumns = g["autoColumns"].toBool();
    const QJsonObject captions = g["captions"].toObject();
    for (auto it = captions.begin(); it != captions.end(); ++it) grid.captions.insert(it.key(), it.value().toString());
    for (const auto& v : g["groups"].toArray()) {
      const QJsonObject o = v.toObject();
      grid.groups.append({o["name"].toString(), o["caption"].toString()});
    }
    for (const auto& v : g["columns"].toArray()) {
      const QJsonObject o = v.toObject();
      TqvReportColumn c;
      c.name = o["name"].toString();
      c.field = o["field"].toString();
      c.caption = o["caption"].toString();
      c.width = o["width"].toDouble(2.5);
      c.align = qvAlignFromName(o["align"].toString());
      c.format = o["format"].toString();
      c.visible = o["visible"].toBool(true);
      c.sum = o["sum"].toBool();
      c.group = o["group"].toString();
      // Columns are looked up by name, so one without a name fails the whole load, and Clear drops
      // what was read before it.
      if (c.name.isEmpty()) {
        if (error) *error = QStringLiteral("a grid column without a name");
        Clear();
        return false;
      }
      grid.columns.append(c);
    }
    if (grid.rowHeight <= 0 || grid.titleHeight <= 0) {
      if (error) *error = QStringLiteral("grid rows without height");
      Clear();
      return false;
    }
  }
  return true;
}

// Keys are left out where LoadFromJson would fill in the same value: "visible" is written only
// when false because it reads as true when missing. A default changed there changes the meaning of
// files already saved.
QJsonObject TqvReportTemplate::ToJson() const {
  QJsonObject json;
  json["format"] = QLatin1String(kFormat);
  json["version"] = kVersion;
  QJsonObject p;
  p["paperWidth"] = page.paperWidth;
  p["paperHeight"] = page.paperHeight;
  p["leftMargin"] = page.leftMargin;
  p["rightMargin"] = page.rightMargin;
  p["topMargin"] = page.topMargin;
  p["bottomMargin"] = page.bottomMargin;
  p["landscape"] = page.landscape;
  json["page"] = p;
  QJsonObject params;
  QJsonArray order;
  for (const auto& param : parameters) {
    params[param.name] = param.value;
    order.append(param.name);
  }
  json["parameters"] = params;
  json["parameterOrder"] = order;
  json["header"] = bandToJson(header);
  // A footer that is switched off but still has controls is written, so they are there when it is
  // switched on again; only an absent, empty one is left out.
  if (reportFooter.present || !reportFooter.controls.isEmpty()) json["reportFooter"] = bandToJson(reportFooter);
  if (pageFooter.present || !pageFooter.controls.isEmpty()) json["pageFooter"] = bandToJson(pageFooter);
  if (hasDetailGrid) {
    QJsonObject g;
    g["titleHeight"] = grid.titleHeight;
    g["rowHeight"] = grid.rowHeight;
    g["fontSize"] = grid.fontSize;
    g["appendBlankRow"] = grid.appendBlankRow;
    g["showSumRow"] = grid.showSumRow;
    g["sumCaption"] = grid.sumCaption;
    if (grid.autoColumns) g["autoColumns"] = true;
    if (!grid.captions.isEmpty()) {
      QJsonObject captions;
      for (auto it = grid.captions.begin(); it != grid.captions.end(); ++it) captions[it.key()] = it.value();
      g["captions"] = captions;
    }
    QJsonArray groups;
    for (const auto& gr : grid.groups) groups.append(QJsonObject{{"name", gr.name}, {"caption", gr.caption}});
    g["groups"] = groups;
    QJsonArray columns;
    for (const auto& c : grid.columns) {
      QJsonObject o;
      o["name"] = c.name;
      if (!c.field.isEmpty()) o["field"] = c.field;
      o["caption"] = c.caption;
      o["width"] = c.width;
      o["align"] = qvAlignName(c.align);
      if (!c.format.isEmpty()) o["format"] = c.format;
      if (!c.visible) o["visible"] = false;
      if (c.sum) o["sum"] = true;
      if (!c.group.isEmpty()) o["group"] = c.group;
      columns.append(o);
    }
    g["columns"] = columns;
    json["grid"] = g;
  }
  return json;
}

bool TqvReportTemplate::SaveToFile(const QString& path, QString* error) const {
  QSaveFile file(path);  // written to a temporary file, renamed into place on commit
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  const QByteArray bytes = QJsonDocument(ToJson()).toJson(QJsonDocument::Indented);
  // A short write counts as failure. The message is fetched before cancelling, and the file
  // already at the path keeps its contents.
  if (file.write(bytes) != bytes.size()) {
    if (error) *error = file.errorString();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

bool TqvReportTemplate::HasParameter(const QString& name) const {
  for (const auto& p : parameters)
    if (p.name.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// A missing parameter and one with an empty value both give an empty string; HasParameter tells
// them apart.
QString TqvReportTemplate::ParameterValue(const QString& name) const {
  for (const auto& p : parameters)
    if (p.name.compare(name, Qt::CaseInsensitive) == 0) return p.value;
  return QString();
}

// An existing parameter keeps its place and the spelling of its name; only the value changes.
void TqvReportTemplate::SetParameter(const QString& name, const QString& value) {
  for (auto& p : parameters)
    if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
      p.value = value;
      return;
    }
  parameters.append({name, value});
}

// Searches header, report footer and page footer in that order, so a name used in two bands gives
// the earlier band's control.
TqvReportControl* TqvReportTemplate::ControlByName(const QString& name) {
  for (TqvReportBand* band : {&header, &reportFooter, &pageFooter})
    if (TqvReportControl* c = band->ControlByName(name)) return c;
  return nullptr;
}

// Adding under a name already in the grid replaces that whole column at its place instead of
// making a second one. A group passed in overrides the column's own; an empty one leaves it.
TqvReportColumn& TqvReportTemplate::AddColumn(const TqvReportColumn& column, const QString& group) {
  hasDetailGrid = true;
  TqvReportColumn c = column;
  if (!group.isEmpty()) c.group = group;
  if (const int i = grid.ColumnIndex(c.name); i >= 0) {
    grid.columns[i] = c;
    return grid.columns[i];
  }
  grid.columns.append(c);
  return grid.columns.last();
}

bool TqvReportTemplate::RemoveColumn(const QString& name) {
  const int i = grid.ColumnIndex(name);
  if (i < 0) return false;
  grid.columns.removeAt(i);
  return true;
}

// Each named column is taken out of the grid as it is placed, so what is left keeps its order and
// goes to the end: A, B, C, D arranged by C, A becomes C, A, B, D. Unknown names are skipped.
void TqvReportTemplate::ArrangeColumns(const QStringList& order) {
  QList<TqvReportColumn> arranged;
  for (const QString& name : order) {
    const int i = grid.ColumnIndex(name);
    if (i >= 0) arranged.append(grid.columns.takeAt(i));
  }
  arranged.append(grid.columns);
  grid.columns = arranged;
}

// For a group that exists only the caption is replaced; its place and its columns stay.
TqvColumnGroup& TqvReportTemplate::AddColumnGroup(const QString& name, const QString& caption) {
  hasDetailGrid = true;
  if (TqvColumnGroup* g = grid.GroupByName(name)) {
    g->caption = caption;
    return *g;
  }
  grid.groups.append({name, caption});
  return grid.groups.last();
}

// The result tells whether the group had an entry. Columns naming it are removed or released even
// without one.
bool TqvReportTemplate::RemoveColumnGroup(const QString& name, bool withColumns) {
  bool found = false;
  // Both loops run from the end so that a removal does not shift the entries still to be visited.
  for (int i = int(grid.groups.size()) - 1; i >= 0; --i)
    if (grid.groups[i].name.compare(name, Qt::CaseInsensitive) == 0) {
      grid.groups.removeAt(i);
      found = true;
    }
  for (int i = int(grid.columns.size()) - 1; i >= 0; --i)
    if (grid.columns[i].group.compare(name, Qt::CaseInsensitive) == 0) {
      if (withColumns)
        grid.columns.removeAt(i);
      else
        grid.columns[i].group.clear();
    }
  return found;
}

// In grid order, hidden columns included; an empty name gives the columns that belong to no group.
QStringList TqvReportTemplate::ColumnsOfGroup(const QString& name) const {
  QStringList names;
  for (const auto& c : grid.columns)
    if (c.group.compare(name, Qt::CaseInsensitive) == 0) names << c.name;
  return names;
}

// A footer already present comes back unchanged. One being switched on gets 0.6 only if it has no
// height yet.
TqvReportBand& TqvReportTemplate::InsertPageFooter() {
  if (!pageFooter.present) {
    pageFooter.present = true;
    if (pageFooter.height <= 0) pageFooter.height = 0.6;
  }
  return pageFooter;
}

// Makes the visible columns fit by turning the page first and shrinking only if that is not
// enough. With 18 cm printable upright and 26.7 across, columns of 24 cm just turn the page, while
// 30 cm are also scaled by 0.89.
void TqvReportTemplate::FitGridToPage() {
  double total = 0;
  for (const auto& c : grid.columns)
    if (c.visible) total += c.width;
  // The tiny allowance keeps rounding in the summed widths from turning a page that fits exactly.
  if (total <= page.PrintableWidth() + 1e-9) return;
  if (!page.landscape) {
    // Taken before the page turns, since the loop below needs the old right edge.
    const double before = page.PrintableWidth();
    page.landscape = true;
    const double gained = page.PrintableWidth() - before;
    // Controls that ended at the old right edge, within 0.05 cm, are stretched to the new one:
    // left 12 and width 6 on 18 cm becomes width 14.7 on 26.7. Others stay as they are.
    for (TqvReportBand* band : {&header, &reportFooter, &pageFooter})
      for (auto& c : band->controls)
        if (std::abs(c.left + c.width - before) < 0.05) c.width += gained;
  }
  const double scale = page.PrintableWidth() / total;
  if (scale >= 1.0) return;
  // Hidden columns shrink as well, so they keep their proportion to the others if shown later.
  for (auto& c : grid.columns) c.width *= scale;
  // The font shrinks with the columns but stops at 5: size 9 at a scale of 0.5 gives 5, not 4.5.
  grid.fontSize = std::max(5.0, grid.fontSize * scale);
}
