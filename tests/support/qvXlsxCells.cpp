/*
 * Reads three XML parts of the zipped workbook as text and picks them apart with regular
 * expressions rather than an XML parser. The shared strings and the style tables are collected
 * into lists first, because a cell in the sheet names its text and its style by position in them.
 * The last loop then resolves each matched cell and files it under its reference.
 */
#include "qvXlsxCells.h"

#include <QList>
#include <QProcess>
#include <QRegularExpression>

namespace {
QString unzipEntry(const QString& zip, const QString& entry) {
  QProcess p;
  p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
  // A program that cannot start or takes over 30 seconds gives an empty string. The patterns find
  // nothing in that, so the caller ends up with an empty map instead of an error.
  if (!p.waitForFinished(30000)) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString unescape(QString s) {
  s.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
  s.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&apos;"), QLatin1String("'"));
  // The ampersand goes last: "&amp;lt;" stands for the text "&lt;", and replacing it earlier would
  // turn that into "<".
  return s.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// Built-in number formats a workbook may name by number alone.
QString builtInFormat(int id) {
  switch (id) {
    case 0: return QString();
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 14: return QStringLiteral("m/d/yy");
    default: return QStringLiteral("builtin %1").arg(id);
  }
}
}  // namespace

QMap<QString, TqvXlsxCell> ReadXlsxCells(const QString& path) {
  QMap<QString, TqvXlsxCell> cells;
  const QString sheet = unzipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml"));
  const QString shared = unzipEntry(path, QStringLiteral("xl/sharedStrings.xml"));
  const QString styles = unzipEntry(path, QStringLiteral("xl/styles.xml"));

  QStringList strings;
  static const QRegularExpression si(QStringLiteral(R"re(<si>(.*?)</si>)re"), QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression t(QStringLiteral(R"re(<t[^>]*>(.*?)</t>)re"), QRegularExpression::DotMatchesEverythingOption);
  for (auto it = si.globalMatch(shared); it.hasNext();) {
    QString text;
    const QString item = it.next().captured(1);
    // An item with mixed formatting holds several <t> runs, which are joined into one string.
    for (auto parts = t.globalMatch(item); parts.hasNext();) text += unescape(parts.next().captured(1));
    strings << text;
  }

  QMap<int, QString> numberFormats;
  static const QRegularExpression numFmt(QStringLiteral(R"re(<numFmt numFmtId="(\d+)" formatCode="([^"]*)")re"));
  for (auto it = numFmt.globalMatch(styles); it.hasNext();) {
    const auto m = it.next();
    numberFormats.insert(m.captured(1).toInt(), unescape(m.captured(2)));
  }
  QList<int> xfFormats;  // the number format of each cell style, by its index
  // Styles are taken from inside cellXfs alone, because cellStyleXfs has xf elements too and these
  // would shift the indexes that cells refer to.
  static const QRegularExpression cellXfs(QStringLiteral(R"re(<cellXfs[^>]*>(.*?)</cellXfs>)re"),
                                          QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression xf(QStringLiteral(R"re(<xf [^>]*numFmtId="(\d+)")re"));
  for (auto it = xf.globalMatch(cellXfs.match(styles).captured(1)); it.hasNext();) xfFormats << it.next().captured(1).toInt();

  static const QRegularExpression cell(QStringLiteral(R"re(<c r="([A-Z]+\d+)"([^>]*?)(?:/>|>(.*?)</c>))re"),
                                       QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression type(QStringLiteral(R"re(t="(\w+)")re"));
  static const QRegularExpression style(QStringLiteral(R"re(s="(\d+)")re"));
  static const QRegularExpression value(QStringLiteral(R"re(<v>(.*?)</v>)re"));
  for (auto it = cell.globalMatch(sheet); it.hasNext();) {
    const auto m = it.next();
    const QString attributes = m.captured(2);
    const QString v = unescape(value.match(m.captured(3)).captured(1));
    const QString kind = type.match(attributes).captured(1);
    TqvXlsxCell c;
    if (kind == QLatin1String("s")) {
      c.kind = TqvXlsxCell::Text;
      c.value = strings.value(v.toInt());
    } else if (kind == QLatin1String("b")) {
      c.kind = TqvXlsxCell::Boolean;
      c.value = v;
    } else if (kind == QLatin1String("str") || kind == QLatin1String("inlineStr")) {
      c.kind = TqvXlsxCell::Text;
      c.value = v;
    } else {
      // A cell without a t attribute is a number, so a styled but empty cell such as <c r="B2"
      // s="3"/> comes out as a Number with an empty value.
      c.kind = TqvXlsxCell::Number;
      c.value = v;
    }
    const auto s = style.match(attributes);
    if (s.hasMatch()) {
      // Two lookups lead to the format: with xfFormats {0, 4, 164}, s="2" gives id 164, whose code
      // comes from numberFormats, while s="1" gives 4 and the built-in "#,##0.00". An index past
      // the list gives id 0, hence an empty format.
      const int id = xfFormats.value(s.captured(1).toInt());
      c.format = numberFormats.contains(id) ? numberFormats.value(id) : builtInFormat(id);
    }
    cells.insert(m.captured(1), c);
  }
  return cells;
}
