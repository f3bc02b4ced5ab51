/*
 * Sets up grids from comma-separated presets and checks and fills their rows. The preset functions
 * build columns, footers and visibility by matching list entries by position or by name. The row
 * functions go through the view's data controller, where item 0 is the line number. CheckGridRows
 * and CheckProductUnits both use nextSameValue to find rows that may hold equal values, confirm
 * them with VarSameValue, then show a message and put the cursor on the offending cell. Messages
 * count rows from 1, the code from 0.
 */
#include "qvGridHelpers.h"

#include "qvCodeRecords.h"
#include "values/qvDecimalFormat.h"
#include "qvGridDataController.h"
#include "qvMessageDlg.h"
#include "qvQuery.h"
#include "values/qvVariantHelpers.h"

#include <QHash>
#include <QStringList>
#include <stdexcept>

namespace {
QStringList commaList(const QString& text) { return text.split(QLatin1Char(',')); }

// The lists run in parallel: entry i of each describes column i. Their lengths and the widths are
// checked before the old columns are cleared, so a preset refused for them leaves the view as it
// was and no update open. Blank fields or captions leave the view unchanged too.
void buildColumns(TqvGridView* view, const QString& fields, const QString& captions, const QString& widths,
                  const QString& visibles, const QString& kinds, bool prefixWithView) {
  if (fields.trimmed().isEmpty() || captions.trimmed().isEmpty()) return;
  const QStringList f = commaList(fields), c = commaList(captions), w = commaList(widths),
                    v = commaList(visibles);
  // Splitting an empty text gives one empty entry, so a blank list is made truly empty here. That
  // also spares reading the decimal formats below.
  const QStringList k = kinds.trimmed().isEmpty() ? QStringList() : commaList(kinds);
  if (w.size() < f.size() || v.size() < f.size())
    throw std::invalid_argument("column preset: fewer widths or visible flags than fields");
  // Fewer kinds than fields is allowed: the columns beyond them stay as created. More would index
  // past the last column.
  if (k.size() > f.size()) throw std::invalid_argument("column preset: more editor kinds than fields");
  QVector<int> widthOf(f.size());
  for (int i = 0; i < f.size(); ++i) {
    bool ok = false;
    widthOf[i] = w[i].trimmed().toInt(&ok);
    if (!ok) throw std::invalid_argument("column preset: a width is not a number");
  }
  view->BeginUpdate();
  view->ClearColumns();
  for (int i = 0; i < f.size(); ++i) {
    const QString field = f[i].trimmed();
    // With the prefix, field FCode in a view named grdList becomes column grdList_FCode, while the
    // field name stays FCode for loading data.
    TqvGridColumn* col = view->CreateColumn(prefixWithView ? view->objectName() + QLatin1Char('_') + field : field);
    col->SetFieldName(field);
    // Missing captions are not refused: value() gives an empty text past the end of the list.
    col->SetCaption(c.value(i));
    col->SetWidth(widthOf[i]);
    col->SetVisible(v[i].trimmed() == QLatin1String("1"));
    col->SetHeaderAlignment(Qt::AlignCenter);
  }
  const TqvDecimalFormats formats = k.isEmpty() ? TqvDecimalFormats() : ReadDecimalFormats();
  for (int j = 0; j < k.size(); ++j) {
    const QString kind = k[j].trimmed();
    if (kind.isEmpty()) continue;
    TqvGridColumn* col = view->Column(j);
    // Quantity and Price take decimals and pattern from ReadDecimalFormats, while Money is fixed
    // at two decimals. A number that matches no case leaves the column's editor as created.
    switch (kind.toInt()) {
      case qvPresetEditor::Button:
        col->SetEditorKind(TqvEditorKind::Button);
        break;
      case qvPresetEditor::Quantity:
        col->SetEditorKind(TqvEditorKind::Currency);
        col->SetValueType(TqvValueType::Currency);
        SetColumnFormat(col, formats.numberDecimals, formats.numberFormat);
        break;
      case qvPresetEditor::Price:
        col->SetEditorKind(TqvEditorKind::Currency);
        col->SetValueType(TqvValueType::Currency);
        SetColumnFormat(col, formats.priceDecimals, formats.priceFormat);
        break;
      case qvPresetEditor::CheckBox:
        col->SetEditorKind(TqvEditorKind::CheckBox);
        col->SetCheckValues(QStringLiteral("1"), QStringLiteral("0"));
        break;
      case qvPresetEditor::Date:
        col->SetEditorKind(TqvEditorKind::Date);
        break;
      case qvPresetEditor::Combo:
        col->SetEditorKind(TqvEditorKind::Combo);
        break;
      case qvPresetEditor::Money:
        col->SetEditorKind(TqvEditorKind::Currency);
        col->SetValueType(TqvValueType::Currency);
        SetColumnFormat(col, 2, QString::fromUtf8(kSumFormat));
        break;
      default:
        break;
    }
  }
  view->EndUpdate();
}

// Holds the one replaceable units check, created empty on first use and shared by
// SetProductUnitsCheck and ProductHasBothUnits.
TqvProductUnitsCheck& unitsCheck() {
  static TqvProductUnitsCheck check;
  return check;
}

// The cell is focused before ShowEditor, which is given no cell of its own. grid may be null; view
// may not.
void focusCell(QWidget* grid, TqvGridView* view, int row, TqvGridColumn* column) {
  if (grid) grid->setFocus();
  view->setFocus();
  view->SetFocusedCell(row, column);
  view->ShowEditor();
}

// Prices and amounts that a gift line may leave blank or zero even when their columns are
// required. The names must match exactly, including case.
bool isGiftSkipped(const QString& name) {
  return name == QLatin1String("R_FPrice") || name == QLatin1String("R_FDiscountPrice") ||
         name == QLatin1String("R_FAmount") || name == QLatin1String("R_FDiscountAmount");
}
}  // namespace

void SetGridColumns(TqvGridView* view, const QString& fields, const QString& captions, const QString& widths,
                    const QString& visibles, const QString& kinds) {
  buildColumns(view, fields, captions, widths, visibles, kinds, false);
}

void SetGridColumnsEx(TqvGridView* view, const QString& fields, const QString& captions, const QString& widths,
                      const QString& visibles, const QString& kinds) {
  buildColumns(view, fields, captions, widths, visibles, kinds, true);
}

void SetCheckBoxColumn(TqvGridView* view, const QString& field, int mode) {
  if (mode != 1 || !view) return;
  // Names are compared without regard to case here, unlike in HideGridColumns, which wants an
  // exact match.
  for (TqvGridColumn* c : view->Columns())
    if (c->objectName().compare(field, Qt::CaseInsensitive) == 0) {
      c->SetValueType(TqvValueType::Boolean);
      c->SetEditorKind(TqvEditorKind::CheckBox);
      c->SetCheckValues(QStringLiteral("1"), QStringLiteral("0"));
    }
}

void SetGridSummary(TqvGridView* view, const QString& columns, const QString& kinds) {
  const QStringList names = commaList(columns), k = commaList(kinds);
  view->BeginUpdate();
  for (int i = 0; i < names.size(); ++i) {
    TqvGridColumn* c = view->ColumnByName(names[i].trimmed());
    if (!c) {
      // The update is closed before throwing, or the view would stay in its batch. Footers added
      // for earlier names remain.
      view->EndUpdate();
      throw std::invalid_argument("footer preset: no column " + names[i].trimmed().toStdString());
    }
    // A missing or non-numeric kind reads as 0 and adds a footer item of kind None.
    switch (k.value(i).trimmed().toInt()) {
      case 1:
        view->AddFooterSummary(c, TqvSummaryKind::Sum, QString::fromUtf8(kSumFormat));
        break;
      case 2:
        view->AddFooterSummary(c, TqvSummaryKind::Count, QString::fromUtf8(kCountFormat));
        break;
      default:
        view->AddFooterSummary(c, TqvSummaryKind::None, QString());
        break;
    }
  }
  view->EndUpdate();
}

bool HideGridColumns(TqvGridView* view, const QString& columns) {
  if (columns.trimmed().isEmpty()) return false;
  for (const QString& raw : commaList(columns)) {
    const QString name = raw.trimmed();
    if (name.isEmpty()) continue;
    for (TqvGridColumn* c : view->Columns())
      if (c->objectName() == name) c->SetVisible(false);
  }
  // True says that a list was given, not that a column was found; unknown names are passed over.
  return true;
}

void InitGridRows(TqvGridView* view, int flagColumn, int rowCount) {
  TqvGridDataController* dc = view->DataController();
  dc->BeginUpdate();
  // Cutting to zero first drops the old records; going straight to rowCount would keep the values
  // of the rows that remain.
  dc->SetRecordCount(0);
  dc->SetRecordCount(rowCount);
  for (int r = 0; r < rowCount; ++r) {
    dc->SetValues(r, flagColumn, 0);
    // Line numbers start at 1 in item 0.
    dc->SetValues(r, 0, r + 1);
  }
  dc->EndUpdate();
  // Columns tagged read-only lose both editing and the cell cursor. Nothing is switched back on
  // here for columns without the tag.
  for (TqvGridColumn* c : view->Columns())
    if (TagHasBit(c->Tag, qvColumnTag::ReadOnly)) {
      c->SetEditable(false);
      c->SetFocusable(false);
    }
}

void ClearGridChecks(TqvGridView* view, int row) {
  TqvGridDataController* dc = view->DataController();
  for (TqvGridColumn* c : view->Columns()) {
    // The value type decides, not the editor: SetCheckBoxColumn makes a column Boolean, while the
    // check box kind of a column preset sets just the editor and the check values.
    if (c->ValueType() != TqvValueType::Boolean) continue;
    // Row -1 stands for every record.
    if (row == -1) {
      for (int r = 0; r < dc->RecordCount(); ++r) dc->SetValues(r, c->Index(), false);
    } else {
      dc->SetValues(row, c->Index(), false);
    }
  }
}

void SetColumnFormat(TqvGridColumn* column, int decimals, const QString& format) {
  column->SetDisplayFormat(format);
  column->SetDecimalPlaces(decimals);
}

void RenumberGridRows(TqvGridView* view) {
  TqvGridDataController* dc = view->DataController();
  dc->BeginUpdate();
  // Item 0 is rewritten for every record, which closes gaps and repeats left by inserted, deleted
  // or moved rows.
  for (int r = 0; r < dc->RecordCount(); ++r) dc->SetValues(r, 0, r + 1);
  dc->EndUpdate();
}

namespace {
// Whether the cell is saved as zero: zero at the six decimals of the amount and quantity
// columns (0.0000001 is no quantity); a text that is not a plain decimal goes by its number,
// 0 when it is none.
bool storesAsZero(const QVariant& v) {
  bool ok = false;
  const TqvDecimal d = TqvDecimal::fromVariant(v, &ok);
  return ok ? d.isZero() : VarToFloatDef0(v) == 0.0;
}
}  // namespace

namespace {
// For each row, the nearest row below it whose value in the column may equal its own
// (VarSameValue), or -1, also for a blank value. A column holding only texts or only numbers is
// matched by text or by decimal in one pass; any other mixture makes the next row the candidate
// of every row. Callers confirm each candidate with VarSameValue and follow the chain, so they see
// every equal pair without comparing every row with every later one.
QVector<int> nextSameValue(TqvGridDataController* dc, int column) {
  const int rows = qMax(0, dc->RecordCount());  // a closed dataset counts -1
  QVector<QString> keys(rows);
  QVector<bool> keyed(rows, false);
  bool texts = false, numbers = false, mixed = false;
  for (int r = 0; r < rows && !mixed; ++r) {
    const QVariant v = dc->Values(r, column);
    if (!v.isValid() || v.isNull()) continue;
    if (v.typeId() == QMetaType::QString) {
      texts = true;
      keys[r] = v.toString();
    } else if (qvIsNumberVariant(v)) {
      bool ok = false;
      numbers = true;
      keys[r] = TqvDecimal::fromVariant(v, &ok).toString();
      // A number that does not convert to a decimal has no usable key, so the whole column falls
      // back to comparing neighbours.
      mixed = !ok;
    } else {
      mixed = true;
    }
    keyed[r] = true;
  }
  QVector<int> next(rows, -1);
  if (mixed || (texts && numbers)) {
    // Each row points to the one below, so following the chain visits every later row.
    for (int r = 0; r + 1 < rows; ++r) next[r] = r + 1;
    return next;
  }
  QHash<QString, int> below;
  // Going upwards, below holds the nearest row underneath for each key. Values A, B, A, A give 2,
  // -1, 3, -1.
  for (int r = rows - 1; r >= 0; --r) {
    if (!keyed[r]) continue;
    next[r] = below.value(keys[r], -1);
    below.insert(keys[r], r);
  }
  return next;
}
}  // namespace

// Rows with a blank key are skipped. The others are checked from the top, required columns before
// duplicates, and the check ends with false after the first row that fails.
bool CheckGridRows(QWidget* grid, TqvGridView* view, int keyColumn) {
  TqvGridDataController* dc = view->DataController();
  // Without this column the index is -1 and no row counts as a gift.
  const int giftColumn = view->ColumnIndex(QStringLiteral("R_FIsPresent"));
  const int rows = dc->RecordCount();
  QList<TqvGridColumn*> required, unique;
  for (TqvGridColumn* c : view->Columns()) {
    if (TagHasBit(c->Tag, qvColumnTag::Required)) required << c;
    if (TagHasBit(c->Tag, qvColumnTag::NoDuplicates)) unique << c;
  }
  // The rows whose value in a column that forbids duplicates may come again further down, before
  // the first row with a blank key: only these are compared with the rows after them.
  QVector<bool> mayRepeat(rows, false);
  if (!unique.isEmpty()) {
    // runEnd[r] is the first row after r with a blank key, or rows if there is none. With 5 rows
    // and a blank key in row 3, rows 0 to 2 get 3 and rows 3 and 4 get 5. Equal values on both
    // sides of such a row are not compared.
    QVector<int> runEnd(rows, rows);
    for (int r = rows - 1, end = rows; r >= 0; --r) {
      runEnd[r] = end;
      if (VarIsBlank(dc->Values(r, keyColumn))) end = r;
    }
    for (TqvGridColumn* c : unique) {
      // The nearest candidate is enough: chains run downwards, so if it lies at or past runEnd,
      // the later ones do too.
      const QVector<int> next = nextSameValue(dc, c->Index());
      for (int r = 0; r < rows; ++r)
        if (next[r] >= 0 && next[r] < runEnd[r]) mayRepeat[r] = true;
    }
  }
  for (int r = 0; r < rows; ++r) {
    if (VarIsBlank(dc->Values(r, keyColumn))) continue;
    const bool gift = giftColumn >= 0 && VarIsTrue(dc->Values(r, giftColumn));
    bool failed = false;
    for (TqvGridColumn* c : required) {
      if (gift && isGiftSkipped(c->objectName())) continue;
      const QVariant v = dc->Values(r, c->Index());
      QString message;
      // A blank is refused even where zero is allowed; the ZeroAllowed bit lifts just the zero
      // test, which applies to numeric columns.
      if (VarIsBlank(v)) {
        message = QStringLiteral("[%1]不能为空：请检查第 %2 行[%1]的值").arg(c->Caption()).arg(r + 1);
      } else if (IsNumericColumn(c) && !TagHasBit(c->Tag, qvColumnTag::ZeroAllowed) && storesAsZero(v)) {
        message = QStringLiteral("[%1]不能为0：请检查第 %2 行[%1]的值").arg(c->Caption()).arg(r + 1);
      }
      if (!message.isEmpty()) {
        MessageDlg(message, mtWarning, mbOK);
        focusCell(grid, view, r, c);
        failed = true;
        break;
      }
    }
    // The rows after this one, up to the first with a blank key, must not repeat its values in
    // the columns that forbid duplicates.
    for (int later = r + 1; mayRepeat[r] && later < rows; ++later) {
      if (VarIsBlank(dc->Values(later, keyColumn))) break;
      for (TqvGridColumn* c : unique) {
        const QVariant mine = dc->Values(r, c->Index());
        // Blank values do not count as repeats of each other.
        if (VarIsBlank(mine) || !VarSameValue(mine, dc->Values(later, c->Index()))) continue;
        MessageDlg(QStringLiteral("字段重复：请检查第 %1 行字段[%2]的值").arg(r + 1).arg(c->Caption()), mtWarning, mbOK);
        focusCell(grid, view, r, c);
        failed = true;
        break;
      }
    }
    if (failed) return false;
  }
  return true;
}

bool ColumnHasValue(TqvGridView* view, int column) {
  TqvGridDataController* dc = view->DataController();
  for (int r = 0; r < dc->RecordCount(); ++r)
    if (!VarIsBlank(dc->Values(r, column))) return true;
  // An empty grid ends up here as well.
  return false;
}

void SetProductUnitsCheck(TqvProductUnitsCheck check) { unitsCheck() = std::move(check); }

bool ProductHasBothUnits(const QString& product, const QString& unit1, const QString& unit2) {
  // A check that was set replaces ProductHasUnits completely; setting an empty one brings it back.
  if (unitsCheck()) return unitsCheck()(product, unit1, unit2);
  return ProductHasUnits(product, unit1, unit2);
}

// Fails when the same product appears with two different units for which ProductHasBothUnits says
// no. A row without a product is skipped and does not end the comparison, unlike a blank key in
// CheckGridRows.
bool CheckProductUnits(QWidget* grid, TqvGridView* view, int productColumn, int unitColumn) {
  TqvGridDataController* dc = view->DataController();
  const int rows = dc->RecordCount();
  const QVector<int> next = nextSameValue(dc, productColumn);
  for (int r = 0; r < rows; ++r) {
    const QVariant product = dc->Values(r, productColumn);
    if (VarIsBlank(product)) continue;
    // For a product in rows 0, 2 and 5, row 0 meets 2 and 5, and row 2 meets 5, so each pair is
    // tested once.
    for (int later = next[r]; later >= 0; later = next[later]) {
      if (!VarSameValue(product, dc->Values(later, productColumn))) continue;
      const QVariant u1 = dc->Values(r, unitColumn), u2 = dc->Values(later, unitColumn);
      // Units that differ just in surrounding blanks or in type, such as 1 and "1", are the same,
      // and the units check is not asked.
      if (VarSameValue(u1, u2) || VarToTrimStr(u1) == VarToTrimStr(u2)) continue;
      if (ProductHasBothUnits(VarToTrimStr(product), VarToTrimStr(u1), VarToTrimStr(u2))) continue;
      MessageDlg(QStringLiteral("请检查第 %1 行与第 %2 行,您输入了该商品二个不同的单位,该商品还没有设置双单位换算比率")
                     .arg(r + 1)
                     .arg(later + 1),
                 mtWarning, mbOK);
      focusCell(grid, view, r, view->Column(unitColumn));
      return false;
    }
  }
  return true;
}

bool IsNumericColumn(const TqvGridColumn* column) { return column && column->IsNumeric(); }

bool DataSetToGridRow(TqvGridView* view, const QString& prefix, int row, const TqvQuery& dataSet) {
  try {
    if (!view || dataSet.RecNo() <= 0 || row < 0 || row >= view->DataController()->RecordCount()) return false;
    for (int f = 0; f < dataSet.FieldCount(); ++f) {
      // Columns are found by name, not by their FieldName: prefix "R_" and field FPrice fill
      // column R_FPrice. Fields without such a column are passed over.
      const int item = view->ColumnIndex(prefix + dataSet.FieldNames().at(f));
      if (item < 0) continue;
      // RecNo counts from 1 and FieldValue from 0, which is why a RecNo of 0 or less was turned
      // away above.
      const QVariant v = dataSet.FieldValue(dataSet.RecNo() - 1, f);
      // A null field leaves the cell's present value in place instead of clearing it.
      if (v.isNull() || !v.isValid()) continue;
      view->DataController()->SetValues(row, item, v);
    }
    return true;
  } catch (const std::exception&) {
    // Cells written before the exception keep their new values.
    return false;
  }
}

int GridItemIndex(const TqvGridView* view, const QString& name) { return view ? view->ColumnIndex(name) : -1; }
int GridColumnIndex(const TqvGridView* view, const QString& name) { return GridItemIndex(view, name); }
TqvGridColumn* GridColumnByName(const TqvGridView* view, const QString& name) {
  return view ? view->ColumnByName(name) : nullptr;
}

int VisibleColumnIndex(const TqvGridView* view, const QString& name) {
  if (!view) return -1;
  // Counts visible columns alone: with A, B, C in that order and B hidden, C is 1 here but 2 in
  // GridItemIndex. A hidden or unknown column gives -1.
  const QList<TqvGridColumn*> visible = view->VisibleColumns();
  for (int i = 0; i < visible.size(); ++i)
    if (visible[i]->objectName() == name) return i;
  return -1;
}
