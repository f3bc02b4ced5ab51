/*
 * Shows one table's records in a searchable grid, either as a window for adding, editing,
 * deleting, printing and exporting them or as a picker that returns the chosen rows. The first
 * show sets captions, toolbar and columns, then opens the query built from listQuery. qryList
 * holds the rows and the grid is loaded from it, so a search sets a filter on qryList and reloads
 * the grid. Actions take their row from the grid's focus or selection; edit and delete then locate
 * it in qryList by FID. A re-read passes through applyFind, which keeps the current search in
 * force.
 */
#include "upkeep/qvFBaseForm_ListBase.h"
#include "controls/qvFindPanel.h"
#include "windows/qvRereadOnActivate.h"
#include "windows/qvSaveFileDialog.h"
#include "windows/qvWaitCursor.h"

#include "qvBillType.h"
#include "catalogue/qvBillKinds.h"
#include "upkeep/qvComReport.h"
#include "upkeep/qvCommListQuery.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "upkeep/qvFBaseForm_ComBase.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridExport.h"
#include "controls/qvGridHelpers.h"
#include "controls/qvGridView.h"
#include "windows/qvHelp.h"
#include "controls/qvGridColumn.h"
#include "controls/qvListColumns.h"
#include "upkeep/qvListToolbar.h"
#include "qvMessageDlg.h"
#include "qvRights.h"
#include "qvSysLog.h"
#include "values/qvVariantHelpers.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Columns hidden from users of right type 1, by list type.
QString restrictedColumns(int listType) {
  switch (listType) {
    case qvBillType::Product: return QStringLiteral("FLastInPrice,FInitPrice");
    case qvBillType::Employee: return QStringLiteral("FBankName,FBankNo");
    case qvBillType::ProductPick: return QStringLiteral("FLastInPrice,FLastOutPrice,FInitPrice,FPrePrice1,FPrePrice2,FPrePrice3");
    default: return QString();
  }
}

// The search compares the typed text as it stands: "%" and "_" are plain characters.
bool rowMatches(const TqvQuery& q, int row, const QString& text) {
  // A column the list's query does not have is skipped, so one search serves lists with different
  // columns. If none of the three exists, no row matches.
  for (const char* column : {"FCode", "FNo", "FName"}) {
    const int f = q.FieldIndex(QLatin1String(column));
    if (f >= 0 && q.FieldValue(row, f).toString().contains(text, Qt::CaseInsensitive)) return true;
  }
  return false;
}

}  // namespace

// Both constructors leave the set-up to build; what depends on BillType and OperationTypeID waits
// for the first show.
TFBaseForm_ListBase::TFBaseForm_ListBase(QWidget* owner) : TqvCommListForm(owner) { build(); }

TFBaseForm_ListBase::TFBaseForm_ListBase(QWidget* owner, HWND parentHandle) : TqvCommListForm(owner, parentHandle) {
  build();
}

// The two queries are deleted by hand, while the widgets and actions made in build go with their
// Qt parents.
TFBaseForm_ListBase::~TFBaseForm_ListBase() {
  delete qryList;
  delete qryTool;
}

void TFBaseForm_ListBase::build() {
  setObjectName(QStringLiteral("FBaseForm_ListBase"));
  // Without qvDMBase the window is still built, its queries having no connection. The pick and the
  // delete test qvDMBase again before they use it.
  qryList = new TqvQuery(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  qryList->SetFilterCaseInsensitive(true);
  qryTool = new TqvQuery(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  actFind = new QAction(QStringLiteral("查询(&F)"), this);
  actFind->setObjectName(QStringLiteral("actFind"));

  pnl_Form = new QWidget(this);
  pnl_Form->setObjectName(QStringLiteral("pnl_Form"));
  lblCaption = new QLabel(pnl_Form);
  lblCaption->setObjectName(QStringLiteral("lblCaption"));
  lblFind = new QLabel(pnl_Form);
  lblFind->setObjectName(QStringLiteral("lblFind"));
  edt_Find = new QLineEdit(pnl_Form);
  edt_Find->setObjectName(QStringLiteral("edt_Find"));
  btn_Find = new QPushButton(actFind->text(), pnl_Form);
  btn_Find->setObjectName(QStringLiteral("btn_Find"));
  // An auto-default button would take an Enter pressed elsewhere in the dialog, where a picker
  // needs that key to choose the selected rows.
  btn_Find->setAutoDefault(false);
  // The button only triggers the action, so a click and the action run the same search.
  connect(btn_Find, &QPushButton::clicked, actFind, &QAction::trigger);
  RunFindOnEnter(edt_Find, btn_Find);
  auto* strip = new QHBoxLayout(pnl_Form);
  strip->addWidget(lblCaption);
  strip->addStretch();
  strip->addWidget(lblFind);
  strip->addWidget(edt_Find);
  strip->addWidget(btn_Find);

  cxGrid1 = new QWidget(this);
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  cxGTV = new TqvGridView(cxGrid1);
  cxGTV->setObjectName(QStringLiteral("cxGTV"));
  cxGTV->SetEditing(false);
  cxGTV->SetFooterVisible(true);
  // SelectedRecords asks for selected rows, and Qt reports a row there only when all its cells are
  // selected. Selecting by single cells would leave that list empty.
  cxGTV->Table()->setSelectionBehavior(QAbstractItemView::SelectRows);
  auto* gridLayout = new QVBoxLayout(cxGrid1);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->addWidget(cxGTV);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Toolbar->Bar);
  layout->addWidget(pnl_Form);
  layout->addWidget(cxGrid1, 1);

  connect(actSelected, &QAction::triggered, this, &TFBaseForm_ListBase::actSelectedExecute);
  connect(actInsert, &QAction::triggered, this, &TFBaseForm_ListBase::actInsertExecute);
  connect(actEdit, &QAction::triggered, this, &TFBaseForm_ListBase::actEditExecute);
  connect(actDelete, &QAction::triggered, this, &TFBaseForm_ListBase::actDeleteExecute);
  connect(actFind, &QAction::triggered, this, &TFBaseForm_ListBase::actFindExecute);
  connect(actRefresh, &QAction::triggered, this, &TFBaseForm_ListBase::actRefreshExecute);
  connect(actPrint, &QAction::triggered, this, [this] { actPrintExecute(1); });
  connect(actPerview, &QAction::triggered, this, [this] { actPrintExecute(2); });
  connect(actExportOut, &QAction::triggered, this, &TFBaseForm_ListBase::actExportOutExecute);
  connect(actExportIn, &QAction::triggered, this, [this] {
    WriteSysLog(QStringLiteral("导入"), listQuery() ? listQuery()->Title : QString());
    actRefreshExecute();
  });
  connect(actHelp, &QAction::triggered, this, [] { ShowHelp(QStringLiteral("目录")); });
  connect(cxGTV, &TqvGridView::CellDblClick, this, [this] { gridDblClick(); });
  // A picker lives for one pick: its re-read would drop the rows the user selected.
  new TqvRereadOnActivate(this, [this] {
    if (!IsPicker()) actRefreshExecute();
  });
}

// Without a list definition the window opens no query, and deleting, printing and exporting return
// at once; adding and editing merely log an empty title. A concrete list has to supply its own
// definition.
const TqvCommListQuery* TFBaseForm_ListBase::listQuery() const { return nullptr; }

bool TFBaseForm_ListBase::ShowsPrintTools() const { return BillKind(BillType).recordListTemplate.known(); }

// The fragment is pasted between the list's condition and its order as it stands, so a fragment
// that is not empty must bring its own leading " and ".
QString TFBaseForm_ListBase::AcceptedFilter() const { return QString(); }

void TFBaseForm_ListBase::showEvent(QShowEvent* event) {
  TqvCommListForm::showEvent(event);
  // Qt sends a show event again when a hidden window reappears. The flag keeps the set-up, its log
  // entry and the opening of the query to the first show.
  if (m_shown) return;
  m_shown = true;
  FormShow();
}

// BillType and OperationTypeID must be set before this runs, since the toolbar, the columns and
// the hidden columns depend on them. Restricted columns are hidden last, on the columns the
// presets have set up.
void TFBaseForm_ListBase::FormShow() {
  SetListCaptions();
  SetListToolbar();
  ApplyListPresets();
  OpenListQuery();
  ApplyRestrictedColumns();
}

void TFBaseForm_ListBase::SetListCaptions() {
  const TqvCommListQuery* list = listQuery();
  if (!list) return;
  lblCaption->setText(list->Title);
  lblFind->setText(list->FindLabel);
  setWindowTitle(list->Title + QStringLiteral(" - 选择"));
  // Opening a picker is part of another task and is not logged as opening the list.
  if (!IsPicker()) WriteSysLog(QStringLiteral("打开操作"), list->Title + QStringLiteral("列表"));
}

void TFBaseForm_ListBase::SetListToolbar() {
  QTableView* table = cxGTV->Table();
  // Mode 23 picks several rows and mode 22 a single one. Other modes also select a single row but
  // show no picking hint.
  if (OperationTypeID == 23) {
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGTV->setToolTip(QStringLiteral("双击选择，按Ctrl或Shift键可多选"));
  } else {
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGTV->setToolTip(OperationTypeID == 22 ? QStringLiteral("双击选择") : QString());
  }
  // The last argument is the negated answer: true when the list type has no known print template.
  Toolbar->Apply(OperationTypeID, BillType, !ShowsPrintTools());
}

void TFBaseForm_ListBase::ApplyListPresets() {
  SetListColumns(cxGTV, BillType);
  SetListSummary(cxGTV, BillType);
}

// Applies to right type 1 alone. Hiding the columns here also keeps them off paper, because
// actPrintExecute passes on whatever the grid hides.
void TFBaseForm_ListBase::ApplyRestrictedColumns() {
  if (GetUserRightType() != 1) return;
  const QString columns = restrictedColumns(BillType);
  if (!columns.isEmpty()) HideGridColumns(cxGTV, columns);
}

// Returns -1 when there is no list definition, otherwise the result of OpenQuery, taken before the
// search narrows the rows. The table name kept here is the one actDeleteExecute deletes from.
int TFBaseForm_ListBase::OpenListQuery() {
  const TqvCommListQuery* list = listQuery();
  if (!list) return -1;
  FormTableName = list->Table;
  // Only the fragments the list type accepts from its callers reach the statement.
  const QString fragment = AcceptedFilter();
  // " where " is added unconditionally, so a list's condition must not be empty, and its order
  // text must bring its own leading space and keywords.
  FormTableSQL = list->Select + QStringLiteral(" where ") + list->Condition + fragment + list->Order;
  const int count = OpenQuery(qryList, FormTableSQL);
  applyFind();
  return count;
}

void TFBaseForm_ListBase::reloadGrid() {
  cxGTV->DataController()->LoadFromDataSet(*qryList);
  // With rows present one is always focused, so edit and delete have a record to start from.
  if (cxGTV->DataController()->RecordCount() > 0 && cxGTV->FocusedRecordIndex() < 0) cxGTV->SetFocusedRecordIndex(0);
}

// Turns the search into a filter on the FIDs of the matching rows. With FNo values A1, A2 and B1
// and the text "a", the filter names the FIDs of the first two. When every row matches, the filter
// text is empty. Matching in code and filtering by id keeps the typed text out of the filter
// expression.
void TFBaseForm_ListBase::applyFind() {
  if (!qryList->Active()) {
    reloadGrid();
    return;
  }
  // The old filter has to go first: the loop must see all loaded rows, or a new search would only
  // look within the previous result.
  qryList->SetFiltered(false);
  QList<qint64> ids;
  bool all = true;
  const int fid = qryList->FieldIndex(QStringLiteral("FID"));
  for (int row = 0; row < qryList->RecordCount(); ++row) {
    if (RowShown(row)) ids << qryList->FieldValue(row, fid).toLongLong();
    else all = false;
  }
  qryList->SetFilter(all ? QString() : qvIdsIn(QStringLiteral("FID"), ids));
  qryList->SetFiltered(true);
  reloadGrid();
}

// An empty search text shows every row. The text stays in FormFindText until the next search, so a
// refresh applies it again.
bool TFBaseForm_ListBase::RowShown(int row) const {
  return FormFindText.isEmpty() || rowMatches(*qryList, row, FormFindText);
}

// False means that nothing was saved, and the callers then skip the re-read.
bool TFBaseForm_ListBase::OpenRecordDialog(int mode, int id) { return false; }

void TFBaseForm_ListBase::actInsertExecute() {
  const TqvCommListQuery* list = listQuery();
  WriteSysLog(QStringLiteral("新增打开"), list ? list->Title : QString());
  // Mode 1 with id -1 opens an empty record; the list is read again only if a save succeeded.
  if (OpenRecordDialog(1, -1)) actRefreshExecute();
}

void TFBaseForm_ListBase::actEditExecute() {
  // The right is tested here as well as in the shortcut table, because the toolbar and a double
  // click reach this method without that table.
  if (!HasRight(BillType, 2)) return;
  const QList<int> records = SelectedRecords();
  if (records.isEmpty()) return;
  const int record = cxGTV->FocusedRecordIndex() >= 0 ? cxGTV->FocusedRecordIndex() : records.first();
  const QVariant id = cxGTV->DataController()->Value(record, QStringLiteral("FID"));
  // Moves the query to the grid's record, since the log text is read from the query's current row.
  // A record the query no longer holds ends the edit.
  if (!qryList->Locate({QStringLiteral("FID")}, {id})) return;
  TqvWaitCursor wait;
  const TqvCommListQuery* list = listQuery();
  WriteSysLog(QStringLiteral("修改打开") + currentRecordLogText(), list ? list->Title : QString());
  if (OpenRecordDialog(2, id.toInt())) actRefreshExecute();
}

void TFBaseForm_ListBase::actFindExecute() {
  TqvWaitCursor wait;
  cxGTV->BeginUpdate();
  QString text = edt_Find->text();
  // Apostrophes are dropped and the box shows the text without them. Typing "o'b " leaves "ob " in
  // the box and searches for "OB"; the upper case does not affect the result, as the match ignores
  // case.
  text.remove(QLatin1Char('\''));
  edt_Find->setText(text);
  FormFindText = text.trimmed().toUpper();
  applyFind();
  cxGTV->EndUpdate();
}

void TFBaseForm_ListBase::actRefreshExecute() {
  TqvWaitCursor wait;
  const TqvGridDataController* rows = cxGTV->DataController();
  const int current = cxGTV->FocusedRecordIndex();
  // The id is remembered rather than the row number alone, because the re-read may add, remove or
  // reorder rows.
  const QVariant id = current >= 0 ? rows->Value(current, QStringLiteral("FID")) : QVariant();
  try {
    if (qryList->Active()) qryList->Refresh();
  } catch (const EDatabaseError&) {
    // The list keeps what it showed.
  }
  applyFind();
  // The focused record stays focused wherever the re-read put it; gone, its place does.
  const int count = rows->RecordCount();
  // The fallback when the id is not found: with row 4 focused and four rows left it is row 3, and
  // with nothing focused (-1) it is row 0.
  int at = qBound(0, current, count - 1);
  if (!VarIsBlank(id))
    for (int r = 0; r < count; ++r)
      if (VarSameValue(rows->Value(r, QStringLiteral("FID")), id)) {
        at = r;
        break;
      }
  if (count > 0) cxGTV->SetFocusedRecordIndex(at);
}

void TFBaseForm_ListBase::SetCursorFocus() {
  edt_Find->setFocus();
  actRefreshExecute();
}

// Returns row numbers of the grid, empty when nothing is selected. Qt gives them in the order of
// the selection, which need not run from top to bottom.
QList<int> TFBaseForm_ListBase::SelectedRecords() const {
  QList<int> records;
  const QItemSelectionModel* selection = cxGTV->Table()->selectionModel();
  if (!selection) return records;
  for (const QModelIndex& index : selection->selectedRows()) records << index.row();
  // Only mode 23 picks several rows; otherwise the focused row, or the first selected, counts.
  if (OperationTypeID != 23 && records.size() > 1) {
    const int focused = cxGTV->FocusedRecordIndex();
    // With rows 2 and 5 selected, a focus on 5 gives 5, while a focus on 7 gives the first
    // selected row.
    return {records.contains(focused) ? focused : records.first()};
  }
  return records;
}

// Hands the pick over through qvDMBase: rows with FID 3 and 7 give the count 2 and the ids "3,7",
// with numbers and names joined the same way. These fields must be filled before done, which ends
// the dialog and lets the opener go on.
void TFBaseForm_ListBase::actSelectedExecute() {
  const QList<int> records = SelectedRecords();
  if (records.isEmpty() || !qvDMBase) return;
  QString ids, nos, names;
  auto append = [](QString& list, const QVariant& value) {
    const QString text = VarToTrimStr(value);
    list = list.trimmed().isEmpty() ? text : list + QLatin1Char(',') + text;
  };
  const TqvGridDataController* data = cxGTV->DataController();
  for (int record : records) {
    append(ids, data->Value(record, QStringLiteral("FID")));
    append(nos, data->Value(record, QStringLiteral("FNo")));
    append(names, data->Value(record, QStringLiteral("FName")));
  }
  qvDMBase->FSelectCount = int(records.size());
  qvDMBase->FSelectIDs = ids;
  qvDMBase->FSelectNo = nos;
  qvDMBase->FSelectName = names;
  done(mrOk);
}

// Describes the query's current row, so callers must locate the record first.
QString TFBaseForm_ListBase::currentRecordLogText() const { return TFBaseForm_ComBase::RecordLogText(*qryList); }

// Refuses early on what the loaded row and a reference lookup show, asks the user, then repeats
// the lookup under the lock. Another workstation may start using the record while the question is
// open, so the first lookup alone cannot decide.
void TFBaseForm_ListBase::actDeleteExecute() {
  const QList<int> records = SelectedRecords();
  if (records.isEmpty() || !qvDMBase) return;
  const int record = cxGTV->FocusedRecordIndex() >= 0 ? cxGTV->FocusedRecordIndex() : records.first();
  const QVariant id = cxGTV->DataController()->Value(record, QStringLiteral("FID"));
  if (!qryList->Locate({QStringLiteral("FID")}, {id})) return;
  const TqvCommListQuery* list = listQuery();
  if (!list) return;
  const QString inUse = QStringLiteral("无法删除已发生业务的数据");
  // The refusal names what uses the record when its reference says.
  const auto inUseText = [&](bool lock) {
    const TqvReference* used = FindReference(list->References, id.toInt(), lock);
    if (!used) return QString();
    // A reference that names its place, say X, gives "无法删除已发生业务的数据：X中已使用"; one without a name
    // gives the general sentence alone. An empty text means the record is not in use.
    return used->What.isEmpty() ? inUse : inUse + QStringLiteral("：") + used->What + QStringLiteral("中已使用");
  };
  // Lists without this column skip the check; the same holds for FRefNumber below, where any value
  // other than 0 counts as in use.
  if (qryList->FieldIndex(QStringLiteral("FIsSystem")) >= 0 &&
      qryList->FieldByName(QStringLiteral("FIsSystem")).AsInteger() == 1) {
    MessageDlg(QStringLiteral("系统默认的项目,不允许被删除"), mtWarning, mbOK);
    return;
  }
  if (qryList->FieldIndex(QStringLiteral("FRefNumber")) >= 0 &&
      qryList->FieldByName(QStringLiteral("FRefNumber")).AsInteger() != 0) {
    MessageDlg(inUse, mtWarning, mbOK);
    return;
  }
  if (const QString used = inUseText(false); !used.isEmpty()) {
    MessageDlg(used, mtWarning, mbOK);
    return;
  }
  TqvWaitCursor wait;
  if (MessageDlg(QStringLiteral("您确定删除当前选中的数据吗?"), mtConfirmation, mbYesNo) != mrYes) return;
  // A table name cannot be a bound parameter and is put into the statement as text, so only a
  // plain identifier gets through. The id is bound.
  if (FormTableName.trimmed().isEmpty() || !qvIsPlainIdentifier(FormTableName)) return;
  // Taken before the delete, while the query still stands on the record.
  const QString logText = currentRecordLogText();
  const TqvParams params = {{QStringLiteral("id"), id}};
  // Keeps the in-use text found under the lock, so that this refusal can be told from other
  // failures afterwards.
  QString refusedInUse;
  const QString refusal = DeleteLockedRecord(
      FormTableName, id.toInt(),
      [&] {
        refusedInUse = inUseText(true);
        return refusedInUse;
      },
      [&] {
        // The record goes first, then the rows that depend on it, if the list names such a table.
        // A failed statement or a dependent name that is not a plain identifier makes the whole
        // step report failure.
        return ExecQuery(qryTool, QStringLiteral("delete from %1 where FID = :id").arg(FormTableName), params) &&
               (list->DependentTable.isEmpty() ||
                (qvIsPlainIdentifier(list->DependentTable) && qvIsPlainIdentifier(list->DependentKey) &&
                 ExecQuery(qryTool, QStringLiteral("delete from %1 where %2 = :id").arg(list->DependentTable, list->DependentKey),
                           params)));
      },
      QStringLiteral("删除失败"));
  if (!refusal.isEmpty()) {
    // An in-use refusal is an ordinary answer and is only shown; other refusals are logged as
    // failed deletes too.
    if (refusal != refusedInUse) WriteSysLog(QStringLiteral("删除失败") + logText, list->Title);
    MessageDlg(refusal, mtWarning, mbOK);
    // The record no longer exists, so the list is read again to drop it.
    if (refusal == kRecordGoneText) actRefreshExecute();
    return;
  }
  // Moves the focus up one row before the re-read, which then finds that neighbour by its id:
  // after deleting row 5 the focus is on row 4. For row 0 the deleted id is not found and the
  // fallback place 0 applies.
  cxGTV->SetFocusedRecordIndex(qMax(0, record - 1));
  WriteSysLog(QStringLiteral("删除操作") + logText, list->Title);
  actRefreshExecute();
}

void TFBaseForm_ListBase::actPrintExecute(int printOrPreview) {
  const TqvCommListQuery* list = listQuery();
  if (!list || qryList->IsEmpty()) return;
  WriteSysLog(printOrPreview == 1 ? QStringLiteral("打印") : QStringLiteral("预览"), list->Title);
  // What the window hides (the prices and bank data a user without the right may not see) is
  // hidden on paper too.
  QStringList hidden;
  for (int i = 0; i < cxGTV->ColumnCount(); ++i)
    if (const TqvGridColumn* c = cxGTV->Column(i); c && !c->Visible()) hidden << c->FieldName();
  // The query is passed with its search filter still set, so the printout is given the same data
  // as the grid.
  ShowComReport(FMainHandle, BillType, printOrPreview, list->Title, qryList, &hidden);
}

void TFBaseForm_ListBase::actExportOutExecute() {
  const TqvCommListQuery* list = listQuery();
  if (!list || qryList->IsEmpty()) return;
  const QString fileName = AskSaveFileName(this, list->Title + QStringLiteral(".xlsx"),
                                           QStringLiteral("Microsoft Office Excel文件(*.xlsx)"), QStringLiteral(".xlsx"));
  // An empty name means no file was chosen, and nothing is logged.
  if (fileName.isEmpty()) return;
  // Logged before the export runs, so the entry is also there when writing the file fails.
  WriteSysLog(QStringLiteral("导出数据"), list->Title);
  if (!ExportGridToXlsx(cxGTV, fileName)) MessageDlg(QStringLiteral("导出数据失败"), mtInformation, mbOK);
  else SayExportedTo(fileName);
}

void TFBaseForm_ListBase::gridDblClick() {
  if (SelectedRecords().isEmpty()) return;
  TqvWaitCursor wait;
  if (IsPicker()) actSelectedExecute();
  else actEdit->trigger();
}

void TFBaseForm_ListBase::FormKeyPress(QObject* sender, QChar& key) {
  // Enter chooses only when a row is selected; otherwise the key goes on to the base form. Setting
  // the key to 0 marks it as used up.
  if (IsPicker() && key == QChar(13) && !SelectedRecords().isEmpty()) {
    key = QChar(0);
    actSelectedExecute();
    return;
  }
  if (IsPicker() && key == QChar(27)) {
    key = QChar(0);
    // Closes without touching the selection fields of qvDMBase, which keep their earlier values,
    // so only the dialog's result tells whether something was picked.
    reject();
    return;
  }
  TqvCommListForm::FormKeyPress(sender, key);
}

void TFBaseForm_ListBase::keyPressEvent(QKeyEvent* event) {
  struct Shortcut {
    int key;
    Qt::KeyboardModifiers modifiers;
    QAction* action;
    // The number passed to HasRight; 0 means the shortcut needs no right. Ctrl+N, for instance,
    // needs right 1 for this BillType.
    int right;
  };
  const Shortcut shortcuts[] = {
      {Qt::Key_S, Qt::ControlModifier, actSelected, 0}, {Qt::Key_N, Qt::ControlModifier, actInsert, 1},
      {Qt::Key_M, Qt::ControlModifier, actEdit, 2},     {Qt::Key_D, Qt::ControlModifier, actDelete, 7},
      {Qt::Key_P, Qt::ControlModifier, actPrint, 8},    {Qt::Key_L, Qt::ControlModifier, actPerview, 8},
      {Qt::Key_I, Qt::ControlModifier, actExportIn, 11}, {Qt::Key_O, Qt::ControlModifier, actExportOut, 10},
      {Qt::Key_Q, Qt::ControlModifier, actclose, 0},    {Qt::Key_F5, Qt::NoModifier, actRefresh, 0},
      {Qt::Key_F1, Qt::NoModifier, actHelp, 0}};
  for (const Shortcut& s : shortcuts) {
    // Modifiers must match exactly, so Ctrl+Shift+S does not count as Ctrl+S and goes on to the
    // base form.
    if (event->key() != s.key || event->modifiers() != s.modifiers) continue;
    if (s.right == 0 || HasRight(BillType, s.right)) s.action->trigger();
    // A known shortcut ends here even when the user lacks the right, so the key does nothing else.
    return;
  }
  TqvCommListForm::keyPressEvent(event);
}
