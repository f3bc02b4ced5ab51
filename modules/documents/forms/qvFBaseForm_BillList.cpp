/*
 * Builds and runs a list window for the document type in FBillTypeID: toolbar, search panel and
 * read-only grid. The first show runs InitList, which sets up columns, buttons and rights and
 * loads the rows. OpenList turns the search settings into a statement and keeps it in
 * FormTableSQL, FormTableParams and m_filter; refresh, printing and the single-record reload all
 * work from that stored state, not from what the search controls show at the moment. Records are
 * opened and created by sending messages to FMainHandle. Button visibility doubles as permission,
 * since shortcut keys reach the same handlers as the buttons.
 */
#include "qvFBaseForm_BillList.h"

#include "printing/qvGridPrintColumns.h"
#include "qvBillType.h"
#include "controls/qvGridDataController.h"
#include "controls/qvFindPanel.h"
#include "windows/qvRereadOnActivate.h"
#include "windows/qvSaveFileDialog.h"
#include "controls/qvGridExport.h"
#include "controls/qvGridHelpers.h"
#include "windows/qvHelp.h"
#include "controls/qvListColumns.h"
#include "qvBillCreateVoucher.h"
#include "catalogue/qvBillKinds.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvMessageDlg.h"
#include "qvRights.h"
#include "qvSysLog.h"
#include "windows/qvWaitCursor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Message numbers for the window behind FMainHandle. In each, the first parameter is a bill type;
// the second is the record's FID (a voucher ID when showing a voucher), or 0 for new and close.
constexpr quint32 kNewRecord = 1041, kEditRecord = 1036, kDisplayRecord = 1040, kCloseMe = 1035;

// The parent widget owns the returned button and deletes it; the layout only positions it, so
// callers may keep the plain pointer.
QPushButton* toolButton(QWidget* parent, QHBoxLayout* bar, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  bar->addWidget(b);
  return b;
}

QFrame* separator(QWidget* parent, QHBoxLayout* bar, const char* name) {
  auto* f = new QFrame(parent);
  f->setObjectName(QLatin1String(name));
  f->setFrameShape(QFrame::VLine);
  f->setFixedWidth(6);
  bar->addWidget(f);
  return f;
}

// Also false when there is no data module, so code that runs after a true result may dereference
// qvDMBase.
bool useCheck() { return qvDMBase && qvDMBase->FUseCheck; }
// Null for kinds without a list query; callers must test the result before using it.
const TqvBillListQuery* listQueryOf(int type) { return BillKind(type).listQuery; }
}  // namespace

// Only creates and connects widgets. No list statement runs here; that waits for the first show,
// by which time FBillTypeID must hold the type to list.
TFBaseForm_BillList::TFBaseForm_BillList(QWidget* owner, HWND parentHandle)
    : TFBaseForm(owner, parentHandle), qryList(std::make_unique<TqvQuery>(qvDMBase ? qvDMBase->UniConnection1 : nullptr)) {
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  advBtn_Add = toolButton(this, bar, "advBtn_Add", QStringLiteral("  新增  "));
  advBtn_Add->setToolTip(QStringLiteral("新增(Ctrl +N)"));
  advBtn_AddRed = toolButton(this, bar, "advBtn_AddRed", QStringLiteral("新增退货"));
  advBtn_Edit = toolButton(this, bar, "advBtn_Edit", QStringLiteral("修改"));
  advBtn_Edit->setToolTip(QStringLiteral("修改(Ctrl +E)"));
  advBtn_Display = toolButton(this, bar, "advBtn_Display", QStringLiteral("查看"));
  advBtn_Display->setToolTip(QStringLiteral("查看(Ctrl + F)"));
  advBtn_Del = toolButton(this, bar, "advBtn_Del", QStringLiteral("删除"));
  advBtn_Del->setToolTip(QStringLiteral("删除(Ctrl +D)"));
  AdvToolBarSeparator4 = separator(this, bar, "AdvToolBarSeparator4");
  advBtn_Check = toolButton(this, bar, "advBtn_Check", QStringLiteral("审核"));
  advBtn_UnCheck = toolButton(this, bar, "advBtn_UnCheck", QStringLiteral("反审核"));
  AdvToolBarSeparator2 = separator(this, bar, "AdvToolBarSeparator2");
  advBtn_Print = toolButton(this, bar, "advBtn_Print", QStringLiteral("打印"));
  advBtn_Print->setToolTip(QStringLiteral("打印(Ctrl + P)"));
  advBtn_Preview = toolButton(this, bar, "advBtn_Preview", QStringLiteral("预览"));
  advBtn_Preview->setToolTip(QStringLiteral("打印预览(Ctrl + L)"));
  advBtn_ExportOut = toolButton(this, bar, "advBtn_ExportOut", QStringLiteral("导出"));
  advBtn_ExportOut->setToolTip(QStringLiteral("导出(Ctrl + O)"));
  advbtn_Voucher = toolButton(this, bar, "advbtn_Voucher", QStringLiteral("生成凭证"));
  // The voucher button acts only through this menu, so its own clicked signal is not connected. It
  // stays hidden until InitToolButtons finds a kind that asks for it.
  auto* popVoucher = new QMenu(this);
  act_CreateVoucher = popVoucher->addAction(QStringLiteral("生成凭证"));
  act_DisplayVoucher = popVoucher->addAction(QStringLiteral("显示凭证"));
  advbtn_Voucher->setMenu(popVoucher);
  advbtn_Voucher->hide();
  AdvToolBarButton1 = toolButton(this, bar, "AdvToolBarButton1", QStringLiteral("刷新"));
  AdvToolBarButton1->setToolTip(QStringLiteral("刷新(F5)"));
  advbtn_Help = toolButton(this, bar, "advbtn_Help", QStringLiteral("帮助"));
  advbtn_Help->setToolTip(QStringLiteral("查看帮助(F1)"));
  advBtn_Close = toolButton(this, bar, "advBtn_Close", QStringLiteral("退出"));
  advBtn_Close->setToolTip(QStringLiteral("退出(Ctrl + Q)"));
  bar->addStretch();
  layout->addLayout(bar);

  auto* search = new QHBoxLayout;
  // The tie assigns by position, so this order must match the tuple returned by Controls().
  // Swapping two members of the same type would still compile.
  std::tie(lblCaption, cbbCheck, edt_Find, cxComboBox1, dtp_Begin, dtp_End, btn_Find) =
      AddCheckedFindPanel(this, search, QStringLiteral("采购单列表")).Controls();
  layout->addLayout(search);

  GTVList = new TqvGridView(this);
  GTVList->setObjectName(QStringLiteral("GTVList"));
  GTVList->SetEditing(false);
  GTVList->SetFooterVisible(true);
  layout->addWidget(GTVList);

  connect(advBtn_Add, &QPushButton::clicked, this, [this] { actAddExecute(); });
  connect(advBtn_AddRed, &QPushButton::clicked, this, [this] { act_AddRedExecute(); });
  connect(advBtn_Edit, &QPushButton::clicked, this, [this] { actEditExecute(); });
  connect(advBtn_Display, &QPushButton::clicked, this, [this] { actDisplayExecute(); });
  connect(advBtn_Del, &QPushButton::clicked, this, [this] { actDelExecute(); });
  connect(advBtn_Check, &QPushButton::clicked, this, [this] { act_CheckExecute(); });
  connect(advBtn_UnCheck, &QPushButton::clicked, this, [this] { act_UnCheckExecute(); });
  connect(advBtn_Print, &QPushButton::clicked, this, [this] { actPrintExecute(); });
  connect(advBtn_Preview, &QPushButton::clicked, this, [this] { actPreviewExecute(); });
  connect(advBtn_ExportOut, &QPushButton::clicked, this, [this] { actExportOutExecute(); });
  connect(act_CreateVoucher, &QAction::triggered, this, [this] { act_CreateVoucherExecute(); });
  connect(act_DisplayVoucher, &QAction::triggered, this, [this] { act_DisplayVoucherExecute(); });
  connect(AdvToolBarButton1, &QPushButton::clicked, this, [this] { actRefreshExecute(); });
  connect(advbtn_Help, &QPushButton::clicked, this, [this] { actHelpExecute(); });
  connect(advBtn_Close, &QPushButton::clicked, this, [this] { act_CloseExecute(); });
  connect(btn_Find, &QPushButton::clicked, this, [this] { btn_FindClick(); });
  // Changing the check filter searches at once, but not before InitList has begun, so index
  // changes during construction run no query.
  connect(cbbCheck, &QComboBox::currentIndexChanged, this, [this] {
    if (m_initialised) btn_FindClick();
  });
  // A new period choice only adjusts the date editors; the rows change when the user presses the
  // find button.
  connect(cxComboBox1, &QComboBox::currentIndexChanged, this, [this] { cxComboBox1PropertiesChange(); });
  // The buttons follow the focused row.
  connect(GTVList, &TqvGridView::FocusedRecordChanged, this, [this] { UpdateButtonState(); });
  connect(GTVList, &TqvGridView::CellDblClick, this, [this] { GTVListDblClick(); });
  // Key presses go to the inner table while it has focus, so Enter has to be caught there, in
  // eventFilter, rather than in keyPressEvent.
  GTVList->Table()->installEventFilter(this);
  // Buttons are updated explicitly after the refresh because the focused row may keep its index
  // while its FIsChecked value has changed.
  new TqvRereadOnActivate(this, [this] {
    actRefreshExecute();
    UpdateButtonState();
  });
  // Returns in the purchase and sales lists are drawn red.
  GTVList->SetCellColours([this](int record, const TqvGridColumn*) {
    TqvCellColours colours;
    const TqvBillListQuery* q = listQueryOf(FBillTypeID);
    if (q && q->returnsInList) {
      const QVariant kind = GTVList->DataController()->Value(record, QStringLiteral("FBillTypeID"));
      if (!kind.isNull() && kind.toString().trimmed() == QLatin1String("2")) colours.Foreground = QColor(Qt::red);
    }
    return colours;
  });
}

TFBaseForm_BillList::~TFBaseForm_BillList() = default;

// Qt sends a show event each time the window reappears, so the flag limits the set-up to the first
// one.
void TFBaseForm_BillList::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  if (!m_initialised) InitList();
}

// The order matters: OpenList reads the dates set by SetPeriodDates, captions and the check column
// need the columns from PrepareListColumns, and UpdateButtonState needs loaded rows to find a
// focused one.
void TFBaseForm_BillList::InitList() {
  m_initialised = true;
  SetPeriodDates(2, dtp_Begin, dtp_End);
  InitToolButtons();
  PrepareListColumns();
  OpenList();
  ApplyHeaderCaptions();
  UpdateButtonState();
  ApplyRights();
  InitCheckColumn();
  WriteSysLog(QStringLiteral("打开操作"), title());
}

// Sets visibility from the checking option first, then from the kind's record. A kind without a
// list query keeps the caption given in the constructor, and its return and voucher buttons stay
// hidden.
void TFBaseForm_BillList::InitToolButtons() {
  advBtn_AddRed->hide();
  const bool check = useCheck();
  advBtn_Check->setVisible(check);
  advBtn_UnCheck->setVisible(check);
  advBtn_Display->setVisible(check);
  if (!check) {
    AdvToolBarSeparator4->setFixedWidth(0);
    cbbCheck->hide();
  }
  // Only documents have a list query in their kind's record.
  if (const TqvBillListQuery* q = listQueryOf(FBillTypeID)) {
    lblCaption->setText(q->title);
    edt_Find->setPlaceholderText(q->findHint);
    edt_Find->setToolTip(q->findHint);
    advBtn_AddRed->setVisible(q->addsReturn);
    advbtn_Voucher->setVisible(q->voucherButton);
  }
  setWindowTitle(title());
}

void TFBaseForm_BillList::PrepareListColumns() {
  SetListColumns(GTVList, FBillTypeID);
  SetListSummary(GTVList, FBillTypeID);
  const TqvBillListQuery* q = listQueryOf(FBillTypeID);
  // These columns stay visible only for users whose right type is 2.
  if (q && !q->rightType2Columns.isEmpty() && GetUserRightType() != 2) HideGridColumns(GTVList, q->rightType2Columns);
}

// Composes the statement from the current dates and the stored search text and check choice, then
// loads the grid. The statement is kept in members even if it fails, so a later refresh can try it
// again.
void TFBaseForm_BillList::OpenList() {
  const TqvBillListQuery* q = listQueryOf(FBillTypeID);
  FormTableName = q ? q->headerTable : QString();
  ListTableName = q ? q->lineTable : QString();
  TqvListFilter filter;
  // The enabled state of the date editor serves as the flag for a period condition: choice 4 in
  // cxComboBox1 disables it, and the dates are then passed along with period set to false.
  filter.period = dtp_Begin->isEnabled();
  filter.begin = dtp_Begin->Date();
  filter.end = dtp_End->Date();
  filter.findText = m_findText;
  // With checking off the check combo is hidden, so its stored choice must not filter the rows; 0
  // is passed instead.
  filter.checked = useCheck() ? m_checked : 0;
  // Kept so that ReloadRow applies the conditions the list was opened with, even if the user has
  // changed the search controls since.
  m_filter = filter;
  const TqvListStatement statement = q ? ComposeListStatement(*q, filter) : TqvListStatement{};
  FormTableSQL = statement.sql;
  FormTableParams = statement.params;
  // A failing statement leaves the list empty; OpenQuery has logged it.
  if (OpenQuery(qryList.get(), FormTableSQL, FormTableParams) < 0) qryList->Close();
  GTVList->DataController()->LoadFromDataSet(*qryList);
}

// Shows user-defined columns under their configured captions. A field whose FSetName is null or
// empty takes FDefaultName instead. Columns that the query does not name are left as they are.
void TFBaseForm_BillList::ApplyHeaderCaptions() {
  if (TqvGridColumn* cash = GTVList->ColumnByName(QStringLiteral("FCashName"))) cash->SetVisible(true);
  if (!GTVList->ColumnByName(QStringLiteral("FFormDefined1"))) return;
  TqvQuery q(qvDMBase->UniConnection1);
  // Zero rows and a failed query are treated alike: the columns keep their present captions and
  // visibility.
  if (OpenQuery(&q,
                QStringLiteral("select FFieldName, case when IfNull(FSetName,'') = '' then FDefaultName else FSetName end "
                               "as FCaption from t_comFieldName where FFormOrListID = 0 and FBillTypeID = :type"),
                {{QStringLiteral("type"), FBillTypeID}}) <= 0)
    return;
  for (q.First(); !q.Eof(); q.Next()) {
    if (TqvGridColumn* column = GTVList->ColumnByName(q.FieldByName(QStringLiteral("FFieldName")).AsString())) {
      column->SetVisible(true);
      column->SetCaption(q.FieldByName(QStringLiteral("FCaption")).AsString());
    }
  }
}

// Matches the enabled state to the focused row's FIsChecked. With checking off or no focused row
// it changes nothing, so the buttons keep their previous state.
void TFBaseForm_BillList::UpdateButtonState() {
  const int row = FocusedRow();
  if (!useCheck() || row < 0) return;
  const bool checked = FocusedValue(QStringLiteral("FIsChecked")).toString().trimmed() == QLatin1String("1");
  const auto set = [](QPushButton* b, bool on) {
    // isVisibleTo asks whether the button itself has been hidden, so it gives the right answer
    // even while the window is not on screen; isVisible would be false then.
    if (b->isVisibleTo(b->parentWidget())) b->setEnabled(on);
  };
  set(advBtn_Edit, !checked);
  // A checked row normally cannot be deleted, but retail kinds allow it. For a checked retail row,
  // delete, display and uncheck are enabled while edit and check are disabled.
  const TqvBillListQuery* q = listQueryOf(FBillTypeID);
  set(advBtn_Del, !checked || (q && q->retail));
  set(advBtn_Display, checked);
  set(advBtn_Check, !checked);
  set(advBtn_UnCheck, checked);
}

void TFBaseForm_BillList::ApplyRights() {
  const TqvBillListQuery* q = listQueryOf(FBillTypeID);
  if (q && q->retail) {
    advBtn_Edit->hide();
    advBtn_Display->show();
    for (QPushButton* b : {advBtn_Check, advBtn_UnCheck, advBtn_Print, advBtn_Preview, advBtn_ExportOut}) b->hide();
    AdvToolBarSeparator4->setFixedWidth(0);
    AdvToolBarSeparator2->setFixedWidth(0);
  }
  // useCheck() must come first, as it ensures that qvDMBase is not null before the rights option
  // is read.
  if (!useCheck() || qvDMBase->FCheckUserRight == 0) return;
  FRightPre = GetRightName(FBillTypeID);
  // Pairs each button with the operation number given to HasRight, for example 5 for edit and 3
  // for check. Hiding a button here also blocks its shortcut in handlers that call gate().
  const std::pair<QPushButton*, int> rights[] = {{advBtn_Add, 1},   {advBtn_Edit, 5},    {advBtn_Display, 6},
                                                 {advBtn_Del, 7},   {advBtn_Check, 3},   {advBtn_UnCheck, 4},
                                                 {advBtn_Print, 8}, {advBtn_ExportOut, 10}};
  for (const auto& [button, operation] : rights) button->setVisible(HasRight(FBillTypeID, operation));
  // Preview has no operation number of its own and follows the print right.
  advBtn_Preview->setVisible(advBtn_Print->isVisibleTo(this));
}

// With checking off, both the check mark and the checker's name are hidden. The 1 is the same
// value that UpdateButtonState and GTVListDblClick take to mean checked.
void TFBaseForm_BillList::InitCheckColumn() {
  if (useCheck()) SetCheckBoxColumn(GTVList, QStringLiteral("FIsChecked"), 1);
  else HideGridColumns(GTVList, QStringLiteral("FIsChecked,FCheckName"));
}

// Copies the search text and check choice into members before opening the list, so text typed
// later has no effect until the next search. The dates are read directly by OpenList.
void TFBaseForm_BillList::btn_FindClick() {
  m_findText = edt_Find->Text().trimmed();
  m_checked = cbbCheck->ItemIndex();
  OpenList();
  UpdateButtonState();
}

void TFBaseForm_BillList::cxComboBox1PropertiesChange() {
  const int choice = cxComboBox1->ItemIndex();
  dtp_Begin->setEnabled(choice != 4);  // 全部: no period condition
  dtp_End->setEnabled(choice != 4);
  SetPeriodDates(choice, dtp_Begin, dtp_End);
}

// Runs the stored statement again and puts the focus back on the same record, found by FID rather
// than by position, because rows may have been added, removed or reordered.
void TFBaseForm_BillList::actRefreshExecute() {
  TqvWaitCursor wait;
  // Both values must be read before LoadFromDataSet replaces the rows.
  const QVariant focusedId = FocusedValue(QStringLiteral("FID"));
  const int before = FocusedRow();
  // The statement is run again unchanged; a failure keeps what the list shows.
  if (!FormTableSQL.isEmpty() && OpenQuery(qryList.get(), FormTableSQL, FormTableParams) >= 0) {
    TqvGridDataController* rows = GTVList->DataController();
    rows->LoadFromDataSet(*qryList);
    int target = -1;
    // A null FID means nothing was focused, so the search is skipped. If a document has several
    // rows, the first one with its FID gets the focus.
    for (int r = 0; r < rows->RecordCount() && !focusedId.isNull(); ++r)
      if (rows->Value(r, QStringLiteral("FID")) == focusedId) {
        target = r;
        break;
      }
    // If the record is gone, the old position is clamped to the new range: index 7 with 5 rows
    // left becomes 4, and -1 becomes 0. An empty list gets no focus.
    if (target < 0 && rows->RecordCount() > 0) target = qBound(0, before, rows->RecordCount() - 1);
    if (target >= 0) GTVList->SetFocusedRecordIndex(target);
  }
}

// Updates the rows of one document without re-reading the whole list. It runs the list's own
// statement narrowed to that FID, so the row also disappears if it no longer meets the search
// conditions.
void TFBaseForm_BillList::ReloadRow(int id) {
  const TqvBillListQuery* q = listQueryOf(FBillTypeID);
  if (!q || id == 0 || FormTableSQL.isEmpty()) return;
  // A copy, so that rowId does not remain in m_filter and narrow later reloads.
  TqvListFilter filter = m_filter;
  filter.rowId = id;
  const TqvListStatement statement = ComposeListStatement(*q, filter);
  // A separate query leaves the data set in qryList untouched.
  TqvQuery fresh(qvDMBase->UniConnection1);
  if (OpenQuery(&fresh, statement.sql, statement.params) < 0) return;
  TqvGridDataController* rows = GTVList->DataController();
  QList<int> shown;
  for (int r = 0; r < rows->RecordCount(); ++r)
    if (rows->Value(r, QStringLiteral("FID")).toInt() == id) shown << r;
  // Equal counts allow overwriting in place, pairing the i-th shown row with the i-th fresh one,
  // which relies on both having the same order. Any difference needs a full refresh: 0 shown and 1
  // fresh for a new document, 2 and 3 after a line was added, 1 and 0 when it no longer matches.
  if (shown.size() == fresh.RecordCount()) {
    for (int i = 0; i < shown.size(); ++i) rows->LoadRecordFromDataSet(shown[i], fresh, i);
  } else {
    actRefreshExecute();
  }
  UpdateButtonState();
}

void TFBaseForm_BillList::SetCursorFocus() {
  setFocus();
  actRefreshExecute();
  UpdateButtonState();
}

// Turns any index outside the loaded rows into -1, so callers need only test for a negative value.
int TFBaseForm_BillList::FocusedRow() const {
  const int row = GTVList->FocusedRecordIndex();
  return row >= 0 && row < GTVList->DataController()->RecordCount() ? row : -1;
}

// Without a focused row the result is an invalid QVariant, which reads as null, as an empty string
// and as 0 through toInt().
QVariant TFBaseForm_BillList::FocusedValue(const QString& column) const {
  const int row = FocusedRow();
  return row < 0 ? QVariant() : GTVList->DataController()->Value(row, column);
}

// Gives the type under which a row must be opened, since one list can hold two types. The row's
// FBillTypeID column holds 1 or 2, an index into pairedTypes: with the pair 3002 and 3015, a row
// with 2 opens as 3015. Other values, or a kind without a pair, give the list's own type.
int TFBaseForm_BillList::RowBillType(int row) const {
  const TqvBillListQuery* q = listQueryOf(FBillTypeID);
  if (row < 0 || !q || q->pairedTypes[0] == 0) return FBillTypeID;
  const int kind = GTVList->DataController()->Value(row, QStringLiteral("FBillTypeID")).toInt();
  return kind == 1 || kind == 2 ? q->pairedTypes[kind - 1] : FBillTypeID;
}

// Differs from RowBillType in two ways: it applies only to lists that contain returns, and any
// value other than 2 maps to the first type of the pair instead of the list's own type.
int TFBaseForm_BillList::UpdateBillType(int row) const {
  const TqvBillListQuery* q = listQueryOf(FBillTypeID);
  if (row < 0 || !q || !q->returnsInList) return FBillTypeID;
  const bool isReturn = GTVList->DataController()->Value(row, QStringLiteral("FBillTypeID")).toInt() == 2;
  return q->pairedTypes[isReturn ? 1 : 0];
}

// Lets a handler refuse an action whose button is hidden, which matters because shortcuts and
// double clicks do not pass through the button. With checking off it always allows the action.
bool TFBaseForm_BillList::gate(const QPushButton* button) const {
  return !useCheck() || button->isVisibleTo(const_cast<TFBaseForm_BillList*>(this));
}

// Checked rows open for viewing, others for editing. Enter in the table comes here too.
void TFBaseForm_BillList::GTVListDblClick() {
  if (FocusedRow() < 0) return;
  if (useCheck() && FocusedValue(QStringLiteral("FIsChecked")).toString().trimmed() == QLatin1String("1")) actDisplayExecute();
  else actEditExecute();
}

void TFBaseForm_BillList::actAddExecute() {
  if (gate(advBtn_Add)) SendMessage(FMainHandle, kNewRecord, FBillTypeID, 0);
}

void TFBaseForm_BillList::act_AddRedExecute() {
  // The return button has no entry in the rights table, so it depends on whether the add button is
  // shown. This is tested directly instead of through gate(), so it holds with checking off as
  // well.
  if (!advBtn_Add->isVisibleTo(this)) return;
  // From the forward list only: 3002 asks for 3015, 3004 for 3016.
  const TqvBillListQuery* q = listQueryOf(FBillTypeID);
  if (q && q->returnsInList && FBillTypeID == q->pairedTypes[0]) SendMessage(FMainHandle, kNewRecord, q->pairedTypes[1], 0);
}

void TFBaseForm_BillList::actEditExecute() {
  if (!gate(advBtn_Edit) || FocusedRow() < 0) return;
  SendMessage(FMainHandle, kEditRecord, RowBillType(FocusedRow()), FocusedValue(QStringLiteral("FID")).toInt());
}

void TFBaseForm_BillList::actDisplayExecute() {
  if (!gate(advBtn_Display) || FocusedRow() < 0) return;
  SendMessage(FMainHandle, kDisplayRecord, RowBillType(FocusedRow()), FocusedValue(QStringLiteral("FID")).toInt());
}

// The report receives the stored statement with its parameters and the grid's columns, so it
// covers the conditions of the last search.
TqvBillReportArgs TFBaseForm_BillList::ListReportArgs(int printOrPreview) const {
  return {.MainHandle = FMainHandle, .BillTypeID = FBillTypeID, .PrintOrPreview = printOrPreview, .BillList = true,
          .SQL = FormTableSQL, .SQLParams = FormTableParams, .PrintStyle = 1, .Columns = GridPrintColumns(GTVList)};
}

// 1 prints; any other value previews. Each has its own button to pass the gate and its own log
// entry.
void TFBaseForm_BillList::printList(int printOrPreview) {
  if (!gate(printOrPreview == 1 ? advBtn_Print : advBtn_Preview)) return;
  ShowBillReport(ListReportArgs(printOrPreview));
  WriteSysLog(printOrPreview == 1 ? QStringLiteral("打印操作") : QStringLiteral("预览操作"), title());
}

// Writes the file without showing any dialog and logs only a successful export; telling the user
// is left to the caller.
bool TFBaseForm_BillList::ExportTo(const QString& fileName) {
  if (!ExportGridToXlsx(GTVList, fileName)) return false;
  WriteSysLog(QStringLiteral("导出操作"), title());
  return true;
}

void TFBaseForm_BillList::actExportOutExecute() {
  if (!gate(advBtn_ExportOut)) return;
  const QString file = AskSaveFileName(this, title() + QStringLiteral(".xlsx"),
                                       QStringLiteral("Microsoft Office Excel文件(*.xlsx)"), QStringLiteral(".xlsx"));
  // An empty name means the dialog was cancelled, which ends the export without a message.
  if (file.isEmpty()) return;
  if (!ExportTo(file)) MessageDlg(QStringLiteral("导出失败"), mtWarning, mbOK);
  else SayExportedTo(file);
}

// Creates a voucher for the focused document only; its FID is passed as a one-item ID string. The
// list is re-read only on success, as the document's stored values may have changed.
void TFBaseForm_BillList::act_CreateVoucherExecute() {
  if (FocusedRow() < 0) return;
  TBillCreateVoucher creator;
  const TqvVoucherRun run{.billTypeID = FBillTypeID,
                          .voucherModelID = 0,
                          .billIDs = QString::number(FocusedValue(QStringLiteral("FID")).toInt()),
                          .formTableName = FormTableName,
                          .listTableName = ListTableName};
  if (creator.CreateVoucherMain(run)) {
    actRefreshExecute();
    UpdateButtonState();
  }
}

void TFBaseForm_BillList::act_DisplayVoucherExecute() {
  // A table name cannot be bound as a parameter and is joined into the SQL below, so it must first
  // pass as a plain identifier.
  if (FocusedRow() < 0 || !qvIsPlainIdentifier(FormTableName)) return;
  TqvQuery q(qvDMBase->UniConnection1);
  // Not every header table need have FIsCreateVoucher, and selecting on a missing column would
  // fail. If it is absent, the method ends without a message.
  if (OpenQuery(&q, QStringLiteral("select 1 from information_schema.columns where table_schema = database() and "
                                   "table_name = :t and column_name = 'FIsCreateVoucher'"),
                {{QStringLiteral("t"), FormTableName}}) <= 0)
    return;
  const int id = FocusedValue(QStringLiteral("FID")).toInt();
  // The same query object is reused, so the column check's result is gone from here on. A document
  // without a voucher yields no row, and a null flag counts as 0.
  if (OpenQuery(&q, QStringLiteral("select FVoucherID from ") + FormTableName +
                        QStringLiteral(" where FID = :id and IfNull(FIsCreateVoucher,0) = 1"),
                {{QStringLiteral("id"), id}}) <= 0) {
    MessageDlg(QStringLiteral("该单据未生成凭证,不能进行查看"), mtInformation, mbOK);
    return;
  }
  // The voucher opens through the ordinary edit message, with its own type and ID in place of the
  // document's.
  SendMessage(FMainHandle, kEditRecord, qvBillType::Voucher, q.FieldByName(QStringLiteral("FVoucherID")).AsInteger());
}

void TFBaseForm_BillList::actHelpExecute() { ShowHelp(title()); }

// Posted rather than sent, so this handler can return before the main window acts on the request
// to close the form.
void TFBaseForm_BillList::act_CloseExecute() { PostMessage(FMainHandle, kCloseMe, FBillTypeID, 0); }

bool TFBaseForm_BillList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == GTVList->Table() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      GTVListDblClick();
      // Returning true keeps the table from handling Enter as well.
      return true;
    }
  }
  return TFBaseForm::eventFilter(watched, event);
}

// Shortcuts call the same handlers as the buttons. The Ctrl test looks at that one bit, so
// Ctrl+Shift+N also counts as Ctrl+N. Keys not matched here go on to the base class.
void TFBaseForm_BillList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) return actHelpExecute();
  if (event->key() == Qt::Key_F5) return actRefreshExecute();
  if (event->modifiers() & Qt::ControlModifier) {
    switch (event->key()) {
      case Qt::Key_N: return actAddExecute();
      case Qt::Key_E: return actEditExecute();
      case Qt::Key_F: return actDisplayExecute();
      case Qt::Key_D: return actDelExecute();
      case Qt::Key_P: return actPrintExecute();
      case Qt::Key_L: return actPreviewExecute();
      case Qt::Key_O: return actExportOutExecute();
      case Qt::Key_Q: return act_CloseExecute();
      default: break;
    }
  }
  TFBaseForm::keyPressEvent(event);
}
