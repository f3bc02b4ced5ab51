/*
 * Keeps a grid's column order and widths in an INI file with one group per column, named by the
 * column's object name. Saving deletes the old file, writes a group for each named column, strips
 * the keys that are not kept and checks the QSettings status after both syncs. Loading sets widths
 * while it reads the groups, collects the stored positions and moves the columns last, all inside
 * one BeginUpdate/EndUpdate pair.
 */
#include "qvGridLayout.h"

#include "qvGridView.h"
#include "qvSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <algorithm>

namespace {
// A file name made from a window caption: separators and control characters become "_", and a
// name that starts with a dot gets a "_" before it, so the file stays in the folder, visible.
QString safeFileName(const QString& name) {
  QString out;
  for (QChar c : name) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
      out += QLatin1Char('_');
    else
      out += c;
  }
  // An empty name becomes "_"; "..\a" is ".._a" after the loop and "_.._a" after this line.
  if (out.isEmpty() || out.startsWith(QLatin1Char('.'))) out.prepend(QLatin1Char('_'));
  return out;
}

const QString kIndex = QStringLiteral("Index");
const QString kWidth = QStringLiteral("Width");
const QString kVisible = QStringLiteral("Visible");
const QString kCaption = QStringLiteral("Caption");
}  // namespace

QString GridLayoutPath(const QString& name) {
  return qvProgramPath(QStringLiteral("KWIniFile/")) + safeFileName(name) + QStringLiteral(".ini");
}

bool SaveGridLayout(TqvGridView* view, const QString& name) {
  if (!view) return false;
  const QString folder = qvProgramPath(QStringLiteral("KWIniFile"));
  if (!QDir().mkpath(folder)) return false;
  const QString path = GridLayoutPath(name);
  // QSettings merges into an existing file, so without the removal the groups of columns that are
  // gone would stay and be created again on loading.
  if (QFile::exists(path) && !QFile::remove(path)) return false;
  {
    QSettings ini(path, QSettings::IniFormat);
    for (TqvGridColumn* c : view->Columns()) {
      // The object name is both the group name and the key for finding the column on loading, so a
      // column without one cannot be stored.
      if (c->objectName().isEmpty()) continue;
      ini.beginGroup(c->objectName());
      ini.setValue(kIndex, c->Position());
      ini.setValue(kWidth, c->Width());
      ini.setValue(kVisible, c->Visible());
      ini.setValue(kCaption, c->Caption());
      ini.endGroup();
    }
    ini.sync();
    if (ini.status() != QSettings::NoError) return false;
    // The layout file holds neither captions nor visibility.
    for (const QString& group : ini.childGroups()) {
      ini.beginGroup(group);
      ini.remove(kCaption);
      ini.remove(kVisible);
      ini.endGroup();
    }
    ini.sync();
    if (ini.status() != QSettings::NoError) return false;
  }
  return QFileInfo(path).isFile();
}

bool LoadGridLayout(TqvGridView* view, const QString& name) {
  if (!view) return false;
  const QString path = GridLayoutPath(name);
  if (!QFile::exists(path)) return true;
  QSettings ini(path, QSettings::IniFormat);
  if (ini.status() != QSettings::NoError) return false;
  struct Placed {
    TqvGridColumn* column;
    int position;
  };
  QList<Placed> placed;
  // The early returns all come before this call, so it is matched by the EndUpdate below.
  view->BeginUpdate();
  for (const QString& group : ini.childGroups()) {
    ini.beginGroup(group);
    TqvGridColumn* c = view->ColumnByName(group);
    if (!c) c = view->CreateColumn(group);
    bool ok = false;
    const int width = ini.value(kWidth).toInt(&ok);
    // A missing or non-numeric width leaves ok false and the column keeps the width it has, as it
    // does for zero or less.
    if (ok && width > 0) c->SetWidth(width);
    const int position = ini.value(kIndex).toInt(&ok);
    if (ok) placed << Placed{c, position};
    ini.endGroup();
  }
  // Columns go to their stored places from the leftmost on, so earlier moves are not undone.
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.position < b.position; });
  for (const Placed& p : placed) p.column->SetPosition(p.position);
  view->EndUpdate();
  return true;
}
