/*
 * Builds a statement window from a descriptor, fills its grid from a template table and computes
 * the amounts from account balances. Construction only creates the widgets; the first show runs
 * the data steps in the order month list, template rows, amounts, since the amounts need both a
 * period and the formulas lying in the grid. From then on the grid is the working store: computing
 * reads formula cells and writes value cells in the same rows. FAccYear and FAccMonth carry the
 * chosen month to the computation, which runs again when the user confirms a month.
 */
#include "qvFBaseForm_Statement.h"

#include "controls/qvGridColumn.h"
#include "controls/qvGridColumnFit.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridExport.h"
#include "controls/qvGridLayout.h"
#include "controls/qvGridView.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvHelpPages.h"
#include "qvMessageDlg.h"
#include "qvQuery.h"
#include "qvSysParam.h"
#include "qvTextLog.h"
#include "values/qvDisplayFormat.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A missing parameter yields the date part of the zero date, so callers get a date in either case.
QDate paramDate(const QString& name) {
  QVariant value;
  if (!GetSysParam(name, value)) return qvZeroDateTime().date();
  return value.toDateTime().date();
}

// Pads to four and two digits, so year 2024 and month 3 give "2024-03", the form readPeriod takes
// apart again.
QString monthEntry(int year, int month) {
  return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

}  // namespace

// The descriptor is kept by reference, so it has to outlive the form.
TFBaseForm_Statement::TFBaseForm_Statement(const TqvStatementDescriptor& descriptor, QWidget* owner)
    : TFBaseForm(owner), m_descriptor(descriptor) {
  build();
}

TFBaseForm_Statement::TFBaseForm_Statement(const TqvStatementDescriptor& descriptor, QWidget* owner,
                                           HWND parentHandle)
    : TFBaseForm(owner, parentHandle), m_descriptor(descriptor) {
  build();
}

// The widgets go with their Qt parent; the query was created without one and is released here.
TFBaseForm_Statement::~TFBaseForm_Statement() { delete m_query; }

void TFBaseForm_Statement::build() {
  m_query = new TqvQuery(qvDMBase ? qvDMBase->qryTool->Connection() : nullptr);
  auto* layout = new QVBoxLayout(this);

  auto* toolbar = new QToolBar(this);
  act_DefineFormula = toolbar->addAction(QStringLiteral("显示公式"));
  act_Preview = toolbar->addAction(QStringLiteral("预览"));
  act_Print = toolbar->addAction(QStringLiteral("打印"));
  act_ExportExcel = toolbar->addAction(QStringLiteral("导出Excel"));
  act_Close = toolbar->addAction(QStringLiteral("退出"));
  act_Preview->setEnabled(false);
  act_Print->setEnabled(false);
  layout->addWidget(toolbar);

  auto* strip = new QHBoxLayout;
  lblCaption = new QLabel(this);
  strip->addWidget(lblCaption);
  strip->addStretch();
  strip->addWidget(new QLabel(QStringLiteral("请选择报表期间："), this));
  cxComboBox1 = new QComboBox(this);
  cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
  strip->addWidget(cxComboBox1);
  btn_OK = new QPushButton(QStringLiteral("确定"), this);
  btn_OK->setObjectName(QStringLiteral("btn_OK"));
  strip->addWidget(btn_OK);
  btn_SaveFormula = new QPushButton(QStringLiteral("保存公式"), this);
  btn_SaveFormula->setVisible(false);
  strip->addWidget(btn_SaveFormula);
  layout->addLayout(strip);

  GTVList = new TqvGridView(this);
  GTVList->setObjectName(QStringLiteral("GTVList"));
  // A statement's layout is fixed: columns stay where they are.
  GTVList->Header()->setSectionsMovable(false);
  layout->addWidget(GTVList);
  for (const TqvStatementColumn& c : m_descriptor.columns) {
    TqvGridColumn* column = GTVList->CreateColumn(c.name);
    column->SetCaption(c.caption);
    column->SetVisible(c.visible);
  }
  // The descriptor has to list R_FSID and each column named in its values, because these lookups
  // are used without a null check.
  GTVList->ColumnByName(QStringLiteral("R_FSID"))->SetFocusable(false);
  for (const TqvStatementValue& v : m_descriptor.values) {
    GTVList->ColumnByName(v.formulaColumn)->SetEditable(false);
    // Amounts show, print and export in the money format the ledgers use.
    TqvGridColumn* value = GTVList->ColumnByName(v.valueColumn);
    value->SetValueType(TqvValueType::Currency);
    value->SetDisplayFormat(DefaultDisplayFormat());
  }
  FDC = GTVList->DataController();

  // Picking a month only records it; the amounts stay as they are until btn_OK recomputes them.
  connect(cxComboBox1, &QComboBox::currentIndexChanged, this, [this] { cxComboBox1PropertiesChange(); });
  connect(btn_OK, &QPushButton::clicked, this, [this] { btn_OKClick(); });
  connect(act_DefineFormula, &QAction::triggered, this, [this] { act_DefineFormulaExecute(); });
  connect(act_ExportExcel, &QAction::triggered, this, [this] { act_ExportExcelExecute(); });
  connect(act_Close, &QAction::triggered, this, [this] { act_CloseExecute(); });
}

// Loading waits for the first show because LoadTemplateRows is virtual: called from the
// constructor, it would not reach a derived class's override. Callers can also set the public
// fields between construction and show. Later shows skip the loading, so hiding and showing again
// keeps the computed amounts.
void TFBaseForm_Statement::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  if (m_initialised) return;
  m_initialised = true;
  InitStatement();
}

void TFBaseForm_Statement::InitStatement() {
  FBillCaption = m_descriptor.caption;
  setWindowTitle(FBillCaption);
  lblCaption->setText(FBillCaption);
  FillPeriodList();
  FDC->BeginUpdate();
  FDC->SetRecordCount(0);
  FDC->SetRecordCount(MinimumRows);
  for (int r = 0; r < MinimumRows; ++r) FDC->SetValue(r, QStringLiteral("R_FSID"), r + 1);
  FDC->EndUpdate();
  // Restored before the amounts are computed, so that the widening at the end of ComputeStatement
  // works on the restored widths.
  LoadGridLayout(GTVList, FBillCaption);
  LoadTemplateRows();
  ComputeStatement();
}

// Lists the months from the start date to the open accounting month and selects the last. A start
// of 2023-11 with 2024-02 open gives 2023-11, 2023-12, 2024-01 and 2024-02.
void TFBaseForm_Statement::FillPeriodList() {
  m_startDate = paramDate(QStringLiteral("FVoucherStartDate"));
  const QDate open = paramDate(QStringLiteral("FVoucherAccDate"));
  // Keeps clearing and filling the box from running the change handler on half-built contents; the
  // period is set directly at the end instead.
  const QSignalBlocker quiet(cxComboBox1);
  cxComboBox1->clear();
  int year = m_startDate.year(), month = m_startDate.month();
  // Year times 12 plus month puts months on one scale across years: 2023-12 is 24288 and 2024-01
  // is 24289.
  while (year * 12 + month < open.year() * 12 + open.month()) {
    cxComboBox1->addItem(monthEntry(year, month));
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  // Added outside the loop, so the list has an entry even when the start date is not before the
  // open month.
  cxComboBox1->addItem(monthEntry(open.year(), open.month()));
  cxComboBox1->setCurrentIndex(cxComboBox1->count() - 1);
  FAccYear = open.year();
  FAccMonth = open.month();
}

// Copies template fields into the grid columns named "R_" plus the field name, by row position. A
// failed or empty read leaves the blank numbered rows and the columns' editability as they were.
void TFBaseForm_Statement::LoadTemplateRows() {
  readPeriod(cxComboBox1->currentText());
  if (!qvIsPlainIdentifier(m_descriptor.templateTable)) return;
  FSQLList = QStringLiteral("SELECT * FROM %1 ORDER BY FSID").arg(m_descriptor.templateTable);
  if (OpenQuery(m_query, FSQLList) <= 0) return;
  const QStringList fields = m_query->FieldNames();
  FDC->BeginUpdate();
  int k = 0;
  for (m_query->First(); !m_query->Eof(); m_query->Next(), ++k) {
    // A template longer than the prepared rows grows the grid: with 34 rows present, k = 34
    // appends one numbered 35.
    if (k >= FDC->RecordCount()) FDC->SetValue(FDC->AppendRecord(), QStringLiteral("R_FSID"), k + 1);
    for (int f = 0; f < fields.size(); ++f) {
      const QString column = QStringLiteral("R_") + fields.at(f);
      const QVariant value = m_query->FieldValue(k, f);
      // Fields without a grid column and null values are passed over. R_FSID keeps the running
      // number, so gaps in the template's FSID do not show.
      if (GTVList->ColumnByName(column) && !value.isNull() && column != QLatin1String("R_FSID"))
        FDC->SetValue(k, column, value);
    }
  }
  FDC->EndUpdate();
  m_query->Close();
  // A loaded template fixes captions, line numbers and values.
  for (TqvGridColumn* c : GTVList->Columns()) c->SetEditable(false);
}

// In the year the books start, the opening is that of the starting month; in other years it is
// January's. With a start of 2023-11, 2023 gives 11 and 2024 gives 1.
int TFBaseForm_Statement::openingMonth() const {
  return m_startDate.year() == FAccYear ? m_startDate.month() : 1;
}

// The balances object lives for one run, so each recomputation reads the database afresh, while
// the value columns within a run share what was loaded.
void TFBaseForm_Statement::ComputeStatement() {
  TqvStatementBalances balances(m_descriptor.kind, {FAccYear, FAccMonth, openingMonth()},
                                qvDMBase ? qvDMBase->qryTool : nullptr);
  const int rows = FDC->RecordCount();
  FDC->BeginUpdate();
  for (const TqvStatementValue& v : m_descriptor.values) {
    QStringList formulas;
    // The whole column is collected before computing, with one entry per grid row, so that
    // result.cells can be written back by the same index.
    for (int r = 0; r < rows; ++r) formulas << FDC->Value(r, v.formulaColumn).toString();
    const TqvColumnResult result = qvComputeColumn(formulas, v.amount, balances);
    for (int r = 0; r < rows; ++r) FDC->SetValue(r, v.valueColumn, result.cells[size_t(r)]);
    if (!result.cycleRows.empty()) {
      QStringList cycle;
      for (int row : result.cycleRows) cycle << QString::number(row);
      // Rows in a circular formula are reported in the log only; a log that cannot be written must
      // not stop the statement from showing.
      try {
        WriteLogFile(QStringLiteral("%1 %2: 公式循环引用, 行 %3").arg(FBillCaption, v.valueColumn, cycle.join(QLatin1Char(','))));
      } catch (const EInOutError&) {
      }
    }
  }
  FDC->EndUpdate();
  // Item names and large amounts are wider than the columns' default width.
  for (TqvGridColumn* c : GTVList->VisibleColumns()) WidenColumnToContent(GTVList, c);
}

// On a malformed entry the previous year and month stay in place, since both are assigned only
// after the checks. "2024-13" and "2024-03-01" are refused.
bool TFBaseForm_Statement::readPeriod(const QString& entry) {
  // "yyyy-MM" read as such, whatever the workstation's date format.
  const QStringList parts = entry.split(QLatin1Char('-'));
  bool yearOk = false, monthOk = false;
  const int year = parts.value(0).toInt(&yearOk);
  const int month = parts.value(1).toInt(&monthOk);
  if (parts.size() != 2 || !yearOk || !monthOk || month < 1 || month > 12) return false;
  FAccYear = year;
  FAccMonth = month;
  return true;
}

void TFBaseForm_Statement::cxComboBox1PropertiesChange() { readPeriod(cxComboBox1->currentText()); }

void TFBaseForm_Statement::btn_OKClick() {
  readPeriod(cxComboBox1->currentText());
  ComputeStatement();
}

// The action's own text holds the state: it names what the next click does, so changing the
// caption in build means changing it here too.
void TFBaseForm_Statement::act_DefineFormulaExecute() {
  const bool show = act_DefineFormula->text() == QStringLiteral("显示公式");
  for (const TqvStatementValue& v : m_descriptor.values) {
    TqvGridColumn* value = GTVList->ColumnByName(v.valueColumn);
    TqvGridColumn* formula = GTVList->ColumnByName(v.formulaColumn);
    // The hidden formula column is not widened by ComputeStatement, so it takes over the width of
    // the value column it replaces.
    if (show) formula->SetWidth(value->Width());
    value->SetVisible(!show);
    formula->SetVisible(show);
  }
  act_DefineFormula->setText(show ? QStringLiteral("隐藏公式") : QStringLiteral("显示公式"));
  // Export is possible only while the amounts are showing.
  act_ExportExcel->setEnabled(!show);
}

QString TFBaseForm_Statement::ExportFileName() const {
  const QString folder = FExportFolder.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                             : FExportFolder;
  return QDir(folder).filePath(m_descriptor.caption + QStringLiteral(".xlsx"));
}

// Each step runs only if the one before it succeeded, and the first failure sets the reason shown.
// The old file is removed before writing, so one that cannot be removed is reported as such, and a
// failed write does not bring the old copy back.
void TFBaseForm_Statement::act_ExportExcelExecute() {
  // A disabled action does not trigger by click, but this method is public and can be called
  // directly.
  if (!act_ExportExcel->isEnabled()) return;
  const QString fileName = ExportFileName();
  QString reason;
  if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
    reason = QStringLiteral("无法创建文件夹 %1").arg(QFileInfo(fileName).absolutePath());
  else if (QFile::exists(fileName) && !QFile::remove(fileName))
    reason = QStringLiteral("无法替换文件 %1").arg(fileName);
  else if (!ExportGridToXlsx(GTVList, fileName))
    reason = QStringLiteral("无法写入文件 %1").arg(fileName);
  else if (!qvOpenUrl(QUrl::fromLocalFile(fileName)))
    reason = QStringLiteral("无法打开文件 %1").arg(fileName);
  if (!reason.isEmpty()) MessageDlg(QStringLiteral("导出失败：") + reason, mtError, mbOK);
}

// Posting returns before the shell handles the message, so this handler ends first. FMainHandle
// and FBillTypeID must be set by then, as they tell the shell which window to close.
void TFBaseForm_Statement::act_CloseExecute() {
  PostMessage(FMainHandle, qvMsg::CloseWindow, FBillTypeID, 0);
}
