/*
 * Edits a report's template through spin boxes, check boxes and four tables, with a preview of the
 * same report beside them. Reload copies the template into the widgets, and applyToReport rebuilds
 * the template from them after an edit, then notifies the report's listeners and emits Modified.
 * Both directions rely on the same column positions in the tables and the same band order. The
 * m_loading flag keeps the widget signals raised by filling from writing a half-filled form back.
 * Post has to be called to take in a cell that is still being typed.
 */
#include "qvReportDesigner.h"

#include "qvPrintViewer.h"
#include "qvReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Column layouts of the edit tables.
const QStringList kControlHeaders{"区域", "名称", "类型", "文字", "左", "上", "宽", "高", "字号", "粗体", "对齐"};
const QStringList kColumnHeaders{"名称", "字段", "标题", "宽度", "对齐", "格式", "合计", "显示", "分组"};
constexpr int kFieldColumn = 1;
// The field a column's 字段 cell names; its text is the field's caption.
constexpr int kFieldRole = Qt::UserRole;

QTableWidget* makeTable(const QStringList& headers, const QString& objectName) {
  auto* t = new QTableWidget(0, int(headers.size()));
  t->setObjectName(objectName);
  t->setHorizontalHeaderLabels(headers);
  t->horizontalHeader()->setStretchLastSection(true);
  t->setProperty("qvWantsEnter", true);
  return t;
}

// A cell without an item reads as empty text, so callers need no null check for rows that were
// inserted but not filled.
QString cell(const QTableWidget* t, int row, int col) {
  const QTableWidgetItem* item = t->item(row, col);
  return item ? item->text().trimmed() : QString();
}

// Text is read with a decimal point whatever the system's locale, so "2.5" gives 2.5 while "2,5"
// or a blank cell gives the fallback.
double number(const QTableWidget* t, int row, int col, double fallback) {
  bool ok = false;
  const double v = cell(t, row, col).toDouble(&ok);
  return ok ? v : fallback;
}

// Anything but the three accepted spellings is false, a blank cell included; a caller that wants
// blank to mean true has to test for it separately.
bool flag(const QTableWidget* t, int row, int col) {
  const QString s = cell(t, row, col);
  return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
         s == QStringLiteral("是");
}

void put(QTableWidget* t, int row, int col, const QString& text) { t->setItem(row, col, new QTableWidgetItem(text)); }

// Two decimals also bound what is stored: a template value of 1.234 becomes 1.23 in the box, and
// the next apply writes 1.23 back. Values outside the range are clamped in the same way.
QDoubleSpinBox* spin(double max, const QString& objectName) {
  auto* s = new QDoubleSpinBox;
  s->setObjectName(objectName);
  s->setDecimals(2);
  s->setRange(0, max);
  s->setSingleStep(0.1);
  s->setSuffix(QStringLiteral(" cm"));
  return s;
}

// The numbers are positions in the band arrays of Reload and applyToReport: 0 header, 1 report
// footer, 2 page footer. The text goes into the band cell and is compared again when the cell is
// read back, so both uses must go through this function.
QString bandName(int band) {
  switch (band) {
    case 1: return QStringLiteral("报表尾");
    case 2: return QStringLiteral("页脚");
    default: return QStringLiteral("报表头");
  }
}

// Edits a column's 字段 cell with a list of the report's fields by caption.
class FieldDelegate : public QStyledItemDelegate {
public:
  explicit FieldDelegate(TqvReportDesigner* designer) : QStyledItemDelegate(designer), m_designer(designer) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("cmbField"));
    // The caption is what the user sees, while the field name travels as item data; two fields
    // with the same caption therefore stay distinct choices.
    for (const QString& field : m_designer->Fields()) box->addItem(m_designer->FieldCaption(field), field);
    return box;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* box = static_cast<QComboBox*>(editor);
    // A field that is not in the list is found at -1, which leaves the box without a selection;
    // setModelData then leaves the cell as it was.
    box->setCurrentIndex(box->findData(index.data(kFieldRole).toString()));
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* box = static_cast<QComboBox*>(editor);
    if (box->currentIndex() < 0) return;
    const QString field = box->currentData().toString();
    // One change: the caption and the field together.
    model->setItemData(index, {{Qt::DisplayRole, m_designer->FieldCaption(field)},
                               {Qt::ToolTipRole, field},
                               {kFieldRole, field}});
  }

private:
  TqvReportDesigner* m_designer;
};

}  // namespace

TqvReportDesigner::TqvReportDesigner(QWidget* parent) : QWidget(parent) {
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);

  m_tabs = new QTabWidget;
  splitter->addWidget(m_tabs);
  m_preview = new TqvPrintViewer;
  m_preview->setObjectName(QStringLiteral("qvDesignerPreview"));
  splitter->addWidget(m_preview);
  m_preview->SetCloseButtonVisible(false);
  splitter->setStretchFactor(0, 2);
  splitter->setStretchFactor(1, 3);
  splitter->setSizes({400, 600});

  // Page.
  auto* pagePage = new QWidget;
  auto* form = new QFormLayout(pagePage);
  m_paperWidth = spin(200, QStringLiteral("edtPaperWidth"));
  m_paperHeight = spin(500, QStringLiteral("edtPaperHeight"));
  m_paperWidth->setMinimum(2);  // a page keeps room to print on
  m_paperHeight->setMinimum(2);
  const char* marginNames[4] = {"edtLeftMargin", "edtRightMargin", "edtTopMargin", "edtBottomMargin"};
  for (int i = 0; i < 4; ++i) m_margins[i] = spin(20, QString::fromLatin1(marginNames[i]));
  m_landscape = new QCheckBox(QStringLiteral("横向"));
  m_headerHeight = spin(50, QStringLiteral("edtHeaderHeight"));
  m_footerHeight = spin(50, QStringLiteral("edtFooterHeight"));
  m_pageFooterHeight = spin(20, QStringLiteral("edtPageFooterHeight"));
  m_rowHeight = spin(5, QStringLiteral("edtRowHeight"));
  m_rowHeight->setMinimum(0.2);
  m_fontSize = new QDoubleSpinBox;
  m_fontSize->setRange(4, 72);
  m_blankRows = new QCheckBox(QStringLiteral("末页以空白行填满"));
  form->addRow(QStringLiteral("纸张宽度"), m_paperWidth);
  form->addRow(QStringLiteral("纸张高度"), m_paperHeight);
  form->addRow(QStringLiteral("左边距"), m_margins[0]);
  form->addRow(QStringLiteral("右边距"), m_margins[1]);
  form->addRow(QStringLiteral("上边距"), m_margins[2]);
  form->addRow(QStringLiteral("下边距"), m_margins[3]);
  form->addRow(QString(), m_landscape);
  form->addRow(QStringLiteral("报表头高度"), m_headerHeight);
  form->addRow(QStringLiteral("报表尾高度"), m_footerHeight);
  form->addRow(QStringLiteral("页脚高度"), m_pageFooterHeight);
  form->addRow(QStringLiteral("明细行高"), m_rowHeight);
  form->addRow(QStringLiteral("明细字号"), m_fontSize);
  form->addRow(QString(), m_blankRows);
  m_tabs->addTab(pagePage, QStringLiteral("页面"));

  // The button handlers outlive this call, so they capture the table pointer by value. The table
  // and the buttons end up owned by the page, and the page by the tab widget.
  auto tablePage = [this](QTableWidget* table, const QString& caption) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(table);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("增加"));
    auto* remove = new QPushButton(QStringLiteral("删除"));
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    v->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, [this, table] { addRow(table); });
    connect(remove, &QPushButton::clicked, this, [this, table] { removeRow(table); });
    m_tabs->addTab(page, caption);
  };
  m_columns = makeTable(kColumnHeaders, QStringLiteral("tblColumns"));
  m_groups = makeTable({QStringLiteral("名称"), QStringLiteral("标题")}, QStringLiteral("tblGroups"));
  m_parameters = makeTable({QStringLiteral("参数"), QStringLiteral("值")}, QStringLiteral("tblParameters"));
  m_controls = makeTable(kControlHeaders, QStringLiteral("tblControls"));
  m_columns->setItemDelegateForColumn(kFieldColumn, new FieldDelegate(this));
  tablePage(m_columns, QStringLiteral("明细列"));
  tablePage(m_groups, QStringLiteral("列分组"));
  tablePage(m_controls, QStringLiteral("控件"));
  tablePage(m_parameters, QStringLiteral("参数"));

  // Connected after the widgets are built and given their limits, so construction itself applies
  // nothing. These signals also fire when code sets a value, which is why Reload and addRow raise
  // m_loading around their changes.
  for (QTableWidget* t : {m_columns, m_groups, m_parameters, m_controls})
    connect(t, &QTableWidget::cellChanged, this, [this] { applyToReport(); });
  for (QDoubleSpinBox* s : {m_paperWidth, m_paperHeight, m_margins[0], m_margins[1], m_margins[2], m_margins[3],
                            m_headerHeight, m_footerHeight, m_pageFooterHeight, m_rowHeight, m_fontSize})
    connect(s, &QDoubleSpinBox::valueChanged, this, [this] { applyToReport(); });
  for (QCheckBox* c : {m_landscape, m_blankRows}) connect(c, &QCheckBox::toggled, this, [this] { applyToReport(); });
}

void TqvReportDesigner::SetReport(TqvReport* report) {
  m_report = report;
  // The preview needs the report before Reload, which starts it at the end.
  m_preview->SetReport(report);
  Reload();
}

void TqvReportDesigner::SetFieldCaptions(const QHash<QString, QString>& captions) {
  m_fieldCaptions = captions;
  // The cells must be rewritten with the new captions: fieldAt trusts the held field only while
  // the cell's text equals its current caption, and an old caption would be taken for typed text.
  if (m_report) Reload();
}

// The fields of the data come first, in their order, followed by fields that columns are bound to
// but the data lacks. A template opened without rows thus still offers its own fields. Names are
// compared case-sensitively here.
QStringList TqvReportDesigner::Fields() const {
  QStringList fields;
  if (!m_report) return fields;
  for (const QString& f : m_report->Data().Fields())
    if (!fields.contains(f)) fields << f;
  for (const auto& c : m_report->Template().grid.columns)
    if (!fields.contains(c.BoundField())) fields << c.BoundField();
  return fields;
}

// The item is completed before it enters the table, so the cell changes once, with caption and
// field already in agreement.
void TqvReportDesigner::putField(int row, const QString& field) {
  auto* item = new QTableWidgetItem(field.isEmpty() ? QString() : FieldCaption(field));
  item->setData(kFieldRole, field);
  item->setToolTip(field);
  m_columns->setItem(row, kFieldColumn, item);
}

// The field the row's cell names: the one it holds while its text is that field's caption; a text
// typed over it, the field of that caption, else the text itself as a field's name.
QString TqvReportDesigner::fieldAt(int row) const {
  const QString text = cell(m_columns, row, kFieldColumn);
  const QTableWidgetItem* item = m_columns->item(row, kFieldColumn);
  const QString held = item ? item->data(kFieldRole).toString() : QString();
  // Checked before the search so that a shared caption cannot switch the field: if A and B are
  // both captioned "Total" and the cell holds B, the search below would answer A.
  if (!held.isEmpty() && text == FieldCaption(held)) return held;
  for (const QString& field : Fields())
    if (FieldCaption(field) == text) return field;
  return text;
}

void TqvReportDesigner::Reload() {
  // Without the flag, the first spin box to change would run applyToReport while the tables are
  // still empty, and the template's columns, controls and parameters would be cleared before they
  // were read.
  m_loading = true;
  for (QTableWidget* t : {m_columns, m_groups, m_parameters, m_controls}) t->setRowCount(0);
  if (m_report) {
    const TqvReportTemplate& t = m_report->Template();
    m_paperWidth->setValue(t.page.paperWidth);
    m_paperHeight->setValue(t.page.paperHeight);
    m_margins[0]->setValue(t.page.leftMargin);
    m_margins[1]->setValue(t.page.rightMargin);
    m_margins[2]->setValue(t.page.topMargin);
    m_margins[3]->setValue(t.page.bottomMargin);
    m_landscape->setChecked(t.page.landscape);
    m_headerHeight->setValue(t.header.height);
    // An absent footer is shown with height 0, which applyToReport turns back into absent as long
    // as the band has no controls.
    m_footerHeight->setValue(t.reportFooter.present ? t.reportFooter.height : 0);
    m_pageFooterHeight->setValue(t.pageFooter.present ? t.pageFooter.height : 0);
    m_rowHeight->setValue(t.grid.rowHeight);
    m_fontSize->setValue(t.grid.fontSize);
    m_blankRows->setChecked(t.grid.appendBlankRow);
    for (const auto& p : t.parameters) {
      const int r = m_parameters->rowCount();
      m_parameters->insertRow(r);
      put(m_parameters, r, 0, p.name);
      put(m_parameters, r, 1, p.value);
    }
    const TqvReportBand* bands[3] = {&t.header, &t.reportFooter, &t.pageFooter};
    for (int b = 0; b < 3; ++b)
      for (const auto& c : bands[b]->controls) {
        const int r = m_controls->rowCount();
        m_controls->insertRow(r);
        const QStringList values{bandName(b), c.name, c.kind, c.text, QString::number(c.left), QString::number(c.top),
                                 QString::number(c.width), QString::number(c.height), QString::number(c.fontSize),
                                 c.bold ? "1" : "0", qvAlignName(c.align)};
        for (int i = 0; i < values.size(); ++i) put(m_controls, r, i, values[i]);
      }
    for (const auto& c : t.grid.columns) {
      const int r = m_columns->rowCount();
      m_columns->insertRow(r);
      // The values follow the order of kColumnHeaders. The second is left empty because putField
      // fills that cell afterwards with the caption and the field behind it.
      const QStringList values{c.name, QString(), c.caption, QString::number(c.width), qvAlignName(c.align), c.format,
                               c.sum ? "1" : "0", c.visible ? "1" : "0", c.group};
      for (int i = 0; i < values.size(); ++i) put(m_columns, r, i, values[i]);
      putField(r, c.BoundField());
    }
    for (const auto& g : t.grid.groups) {
      const int r = m_groups->rowCount();
      m_groups->insertRow(r);
      put(m_groups, r, 0, g.name);
      put(m_groups, r, 1, g.caption);
    }
  }
  // Lowered before the preview starts, so that edits from here on reach the template again.
  m_loading = false;
  m_preview->Start();
  // The whole page width in view once the window has its size.
  QTimer::singleShot(0, m_preview, [preview = m_preview] { preview->ZoomToWidth(); });
}

void TqvReportDesigner::Post() {
  // Clearing the current cell makes Qt commit an editor open on it, so text still being typed is
  // in the table before applyToReport reads it.
  for (QTableWidget* t : {m_columns, m_groups, m_parameters, m_controls}) t->setCurrentIndex(QModelIndex());
  applyToReport();
}

// The lists are cleared and rebuilt from the tables, not patched. A property of a column or
// control that has no cell gets its default at the next edit, so a newly added property needs a
// cell both here and in Reload.
void TqvReportDesigner::applyToReport() {
  if (m_loading || !m_report) return;
  TqvReportTemplate& t = m_report->Template();
  t.page.paperWidth = m_paperWidth->value();
  t.page.paperHeight = m_paperHeight->value();
  t.page.leftMargin = m_margins[0]->value();
  t.page.rightMargin = m_margins[1]->value();
  t.page.topMargin = m_margins[2]->value();
  t.page.bottomMargin = m_margins[3]->value();
  t.page.landscape = m_landscape->isChecked();
  t.header.height = m_headerHeight->value();
  t.header.present = true;
  t.reportFooter.height = m_footerHeight->value();
  t.pageFooter.height = m_pageFooterHeight->value();
  t.grid.rowHeight = std::max(0.2, m_rowHeight->value());
  t.grid.fontSize = m_fontSize->value();
  t.grid.appendBlankRow = m_blankRows->isChecked();

  t.parameters.clear();
  for (int r = 0; r < m_parameters->rowCount(); ++r)
    if (!cell(m_parameters, r, 0).isEmpty()) t.parameters.append({cell(m_parameters, r, 0), cell(m_parameters, r, 1)});

  TqvReportBand* bands[3] = {&t.header, &t.reportFooter, &t.pageFooter};
  // All three bands are emptied before the loop because a row may have moved to another band;
  // clearing them one at a time while filling would lose controls.
  for (auto* b : bands) b->controls.clear();
  for (int r = 0; r < m_controls->rowCount(); ++r) {
    TqvReportControl c;
    c.name = cell(m_controls, r, 1);
    c.kind = cell(m_controls, r, 2).isEmpty() ? QStringLiteral("StaticBox") : cell(m_controls, r, 2);
    // Taken from the item directly because cell() trims, and leading or trailing spaces in a
    // control's text are kept.
    c.text = m_controls->item(r, 3) ? m_controls->item(r, 3)->text() : QString();
    c.left = number(m_controls, r, 4, 0);
    c.top = number(m_controls, r, 5, 0);
    // From here the last argument is what a blank or unreadable cell gives: 2 wide, 0.6 high and,
    // below, font size 10.
    c.width = number(m_controls, r, 6, 2);
    c.height = number(m_controls, r, 7, 0.6);
    c.fontSize = number(m_controls, r, 8, 10);
    c.bold = flag(m_controls, r, 9);
    c.align = qvAlignFromName(cell(m_controls, r, 10));
    const QString band = cell(m_controls, r, 0);
    // Text that matches neither footer name falls to the header, so a control with a mistyped band
    // is kept and not dropped.
    bands[band == bandName(1) ? 1 : band == bandName(2) ? 2 : 0]->controls.append(c);
  }
  // Decided after the controls are sorted into bands. A footer of height 0 with one control stays
  // present; with height 0 and no controls it is absent.
  t.reportFooter.present = t.reportFooter.height > 0 || !t.reportFooter.controls.isEmpty();
  t.pageFooter.present = t.pageFooter.height > 0 || !t.pageFooter.controls.isEmpty();

  t.grid.columns.clear();
  for (int r = 0; r < m_columns->rowCount(); ++r) {
    TqvReportColumn c;
    c.name = cell(m_columns, r, 0);
    // A row without a name makes no column, though it stays in the table until it is named or
    // removed.
    if (c.name.isEmpty()) continue;
    c.field = fieldAt(r);
    if (c.field == c.name) c.field.clear();  // a column shows the field of its name unless told
    c.caption = cell(m_columns, r, 2);
    // The fallback and the lower limit act separately: an unreadable width becomes 2.5, while a
    // typed 0 becomes 0.1.
    c.width = std::max(0.1, number(m_columns, r, 3, 2.5));
    c.align = qvAlignFromName(cell(m_columns, r, 4));
    c.format = cell(m_columns, r, 5);
    c.sum = flag(m_columns, r, 6);
    // Blank means visible here, unlike the sum cell above, where blank means no. Hiding a column
    // takes an explicit "0" or other text that flag() does not accept.
    c.visible = cell(m_columns, r, 7).isEmpty() || flag(m_columns, r, 7);
    c.group = cell(m_columns, r, 8);
    t.grid.columns.append(c);
  }
  t.grid.groups.clear();
  for (int r = 0; r < m_groups->rowCount(); ++r)
    if (!cell(m_groups, r, 0).isEmpty()) t.grid.groups.append({cell(m_groups, r, 0), cell(m_groups, r, 1)});
  t.hasDetailGrid = true;

  // Sent once the whole template is rebuilt, so listeners do not see cleared or partly filled
  // lists.
  m_report->NotifyChanged();
  emit Modified();
}

void TqvReportDesigner::addRow(QTableWidget* table) {
  // Each cell written below would otherwise apply a partly filled row. With the flag up, the row
  // is applied once, when complete.
  m_loading = true;
  const int r = table->rowCount();
  table->insertRow(r);
  if (table == m_columns) {
    // With two rows present, r is 2 and the new column is named Column3. New rows in the parameter
    // and group tables stay blank, and applyToReport passes over them until their first cell is
    // filled.
    const QStringList values{QStringLiteral("Column%1").arg(r + 1), QString(), QStringLiteral("新列"), "2.5", "left",
                             QString(), "0", "1", QString()};
    for (int i = 0; i < values.size(); ++i) put(table, r, i, values[i]);
  } else if (table == m_controls) {
    const QStringList values{bandName(0), QStringLiteral("StaticBox%1").arg(r + 1), "StaticBox", QStringLiteral("文字"),
                             "0", "0", "3", "0.6", "10", "0", "left"};
    for (int i = 0; i < values.size(); ++i) put(table, r, i, values[i]);
  }
  // Must come before the call below, which returns at once while the flag is up.
  m_loading = false;
  applyToReport();
}

void TqvReportDesigner::removeRow(QTableWidget* table) {
  const int r = table->currentRow();
  // The current row is -1 when no cell is current, for instance in an empty table.
  if (r < 0) return;
  table->removeRow(r);
  // Removing a row does not raise cellChanged, so the template has to be updated explicitly.
  applyToReport();
}
