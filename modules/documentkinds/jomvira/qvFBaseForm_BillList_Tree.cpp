/*
 * Lists voucher templates by bill type and leaves opening them to the shell, reached by window
 * messages to FMainHandle, which the owner has to set. The first show runs FormShow, which
 * prepares columns, tree, full list and rights and then selects the first bill type. After that
 * the grid is reloaded through cxDBTreeListTreeChange, for a new node as well as after a refresh,
 * a deletion or a new default. Row actions ask FocusedTemplateID for their template and do nothing
 * on 0. Buttons and keys share the same handlers.
 */
#include "qvFBaseForm_BillList_Tree.h"

#include "windows/qvCopyData.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridHelpers.h"
#include "controls/qvGridView.h"
#include "controls/qvListColumns.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvExceptionGuard.h"
#include "qvMessageDlg.h"
#include "qvRights.h"
#include "qvSysLog.h"
#include "qvVoucherModelStore.h"
#include "windows/qvWaitCursor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The shell's copy-data command that opens a new template for the bill type in its text.
constexpr int kNewTemplateCommand = 12;

// The alias FId is the name by which the grid code reads the key. The text ends without a
// condition or order, so users append their own, starting with a space.
const QString kTemplateColumns =
    QStringLiteral("select FID as FId, FBillTypeID, FBillerName, FIsDefault, FModelNo, FModelName, FVoucherGroup "
                   "from t_VoucherModelForm");

// The layout only positions the button; the parent widget owns it.
QPushButton* toolButton(QWidget* parent, QHBoxLayout* bar, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  bar->addWidget(b);
  return b;
}
}  // namespace

// The widget pointers have no initial value in the class, so all of them are set here before any
// signal is connected. Without qvDMBase the query is created with no connection.
TFBaseForm_BillList_Tree::TFBaseForm_BillList_Tree(QWidget* owner, HWND parentHandle)
    : TFBaseForm(owner, parentHandle), qryList(std::make_unique<TqvQuery>(qvDMBase ? qvDMBase->UniConnection1 : nullptr)) {
  setWindowTitle(QStringLiteral("凭证模板"));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  advBtn_Add = toolButton(this, bar, "advBtn_Add", QStringLiteral("新增"));
  advBtn_Edit = toolButton(this, bar, "advBtn_Edit", QStringLiteral("修改"));
  advBtn_Display = toolButton(this, bar, "advBtn_Display", QStringLiteral("查看"));
  advBtn_Del = toolButton(this, bar, "advBtn_Del", QStringLiteral("删除"));
  advbtn_SetIsDefault = toolButton(this, bar, "advbtn_SetIsDefault", QStringLiteral("设置为默认"));
  advBtn_Refresh = toolButton(this, bar, "advBtn_Refresh", QStringLiteral("刷新"));
  advBtn_Close = toolButton(this, bar, "advBtn_Close", QStringLiteral("退出"));
  bar->addStretch();
  layout->addLayout(bar);

  auto* split = new QSplitter(this);
  cxDBTreeListTree = new QTreeWidget(split);
  cxDBTreeListTree->setObjectName(QStringLiteral("cxDBTreeListTree"));
  cxDBTreeListTree->setHeaderLabel(QStringLiteral("单据类型"));
  cxDBTreeListTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxPageControl = new QTabWidget(split);
  cxPageControl->setObjectName(QStringLiteral("cxPageControl"));
  GTVList = new TqvGridView(cxPageControl);
  GTVList->setObjectName(QStringLiteral("GTVList"));
  GTVList->SetEditing(false);
  cxPageControl->addTab(GTVList, QStringLiteral("凭证模板"));
  cxPageControl->addTab(new QWidget(cxPageControl), QStringLiteral("生成结果"));
  cxPageControl->setTabVisible(1, false);
  split->setStretchFactor(1, 1);
  layout->addWidget(split, 1);

  // Turns a member function into a slot without arguments. The handler pointer is captured by
  // value because the returned lambda outlives this constructor.
  const auto guarded = [this](void (TFBaseForm_BillList_Tree::*handler)()) {
    return [this, handler] { qvGuard([&] { (this->*handler)(); }); };
  };
  connect(advBtn_Add, &QPushButton::clicked, this, guarded(&TFBaseForm_BillList_Tree::actAddExecute));
  connect(advBtn_Edit, &QPushButton::clicked, this, guarded(&TFBaseForm_BillList_Tree::actEditExecute));
  connect(advBtn_Display, &QPushButton::clicked, this, guarded(&TFBaseForm_BillList_Tree::actDisplayExecute));
  connect(advBtn_Del, &QPushButton::clicked, this, guarded(&TFBaseForm_BillList_Tree::actDelExecute));
  connect(advbtn_SetIsDefault, &QPushButton::clicked, this, guarded(&TFBaseForm_BillList_Tree::advbtn_SetIsDefaultClick));
  connect(advBtn_Refresh, &QPushButton::clicked, this, guarded(&TFBaseForm_BillList_Tree::actRefreshExecute));
  connect(advBtn_Close, &QPushButton::clicked, this, guarded(&TFBaseForm_BillList_Tree::act_CloseExecute));
  connect(cxDBTreeListTree, &QTreeWidget::currentItemChanged, this,
          guarded(&TFBaseForm_BillList_Tree::cxDBTreeListTreeChange));
  // A double click or Enter in the grid runs 修改.
  connect(GTVList, &TqvGridView::CellDblClick, this, guarded(&TFBaseForm_BillList_Tree::actEditExecute));
  // Key presses go to the inner table, not to this window, so Enter has to be caught there by
  // eventFilter.
  GTVList->Table()->installEventFilter(this);
}

TFBaseForm_BillList_Tree::~TFBaseForm_BillList_Tree() = default;

void TFBaseForm_BillList_Tree::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  // Qt sends a show event each time the window appears, but the setup may run only once. The flag
  // is set before FormShow, so a failed setup is not repeated either.
  if (!m_shown) {
    m_shown = true;
    qvGuard([this] { FormShow(); });
  }
}

void TFBaseForm_BillList_Tree::FormShow() {
  // The columns are defined before OpenTemplateList loads rows into them.
  SetListColumns(GTVList, FBillTypeID);
  SetListSummary(GTVList, FBillTypeID);
  SetCheckBoxColumn(GTVList, QStringLiteral("FIsDefault"), 1);
  LoadBillTypeTree();
  OpenTemplateList();
  // Without rights checking all buttons stay visible. With it, a button's visibility also records
  // the right, and the handlers for add, edit, display and delete read it, because keys and double
  // clicks reach them without the button.
  if (qvDMBase && qvDMBase->FCheckUserRight != 0) {
    FRightPre = GetRightName(FBillTypeID);
    advBtn_Add->setVisible(HasRight(FBillTypeID, 1));
    advBtn_Edit->setVisible(HasRight(FBillTypeID, 5));
    advBtn_Display->setVisible(HasRight(FBillTypeID, 6));
    advBtn_Del->setVisible(HasRight(FBillTypeID, 7));
  }
  WriteSysLog(QStringLiteral("打开操作"), QStringLiteral("凭证模板"));
  // With an empty tree the grid keeps the full list loaded above. Otherwise the direct call fills
  // the grid even if the first node was already current and no signal comes.
  if (cxDBTreeListTree->topLevelItemCount() > 0) {
    cxDBTreeListTree->setCurrentItem(cxDBTreeListTree->topLevelItem(0));
    cxDBTreeListTreeChange();
  }
}

void TFBaseForm_BillList_Tree::LoadBillTypeTree() {
  // Keeps clearing and filling from reporting a changed current item, which would reload the grid
  // in the middle of the rebuild.
  const QSignalBlocker block(cxDBTreeListTree);
  cxDBTreeListTree->clear();
  TqvQuery* q = ToolQuery();
  if (OpenQuery(q, QStringLiteral("select FID, FBillTypeID, FBillName from t_BillType where FIsVoucherModel = 1 "
                                  "order by FID")) <= 0)
    return;
  for (q->First(); !q->Eof(); q->Next()) {
    auto* node = new QTreeWidgetItem(cxDBTreeListTree, {q->FieldByName(QStringLiteral("FBillName")).AsString()});
    // The bill type travels with the node under this role; ChosenBillType reads it back.
    node->setData(0, Qt::UserRole, q->FieldByName(QStringLiteral("FBillTypeID")).AsInteger());
  }
  cxDBTreeListTree->expandAll();
}

// With billType 0 no parameter is bound, which suits a statement without :type, such as the one
// from OpenTemplateList. A failed query leaves the rows already shown.
void TFBaseForm_BillList_Tree::openGrid(const QString& sql, int billType) {
  if (OpenQuery(qryList.get(), sql, billType != 0 ? TqvParams{{QStringLiteral("type"), billType}} : TqvParams{}) < 0)
    return;
  GTVList->DataController()->LoadFromDataSet(*qryList);
}

void TFBaseForm_BillList_Tree::OpenTemplateList() {
  // FormFindText is placed between table name and order as it stands, so it must be empty or a
  // where clause that begins with a space.
  FormTableSQL = kTemplateColumns + FormFindText + QStringLiteral(" order by FModelNo");
  openGrid(FormTableSQL, 0);
}

int TFBaseForm_BillList_Tree::ChosenBillType() const {
  const QTreeWidgetItem* node = cxDBTreeListTree->currentItem();
  return node ? node->data(0, Qt::UserRole).toInt() : 0;
}

int TFBaseForm_BillList_Tree::FocusedTemplateID() const {
  const int row = GTVList->FocusedRecordIndex();
  // The index is checked against the loaded rows, so an empty grid gives 0.
  if (row < 0 || row >= GTVList->DataController()->RecordCount()) return 0;
  return GTVList->DataController()->Value(row, QStringLiteral("FId")).toInt();
}

void TFBaseForm_BillList_Tree::cxDBTreeListTreeChange() {
  GTVList->BeginUpdate();
  openGrid(kTemplateColumns + QStringLiteral(" where FBillTypeID = :type"), ChosenBillType());
  GTVList->EndUpdate();
}

void TFBaseForm_BillList_Tree::actAddExecute() {
  // A hidden button blocks the action only while FUseCheck is on; with it off, Ctrl+N works even
  // though the button is hidden. The edit, display and delete handlers follow the same rule.
  if (!advBtn_Add->isVisible() && qvDMBase && qvDMBase->FUseCheck) return;
  const int type = ChosenBillType();
  if (type == 0) return;
  SendCopyData(FMainHandle, FBillTypeID, QString::number(type), kNewTemplateCommand);
}

void TFBaseForm_BillList_Tree::sendForFocused(quint32 message) {
  const int id = FocusedTemplateID();
  // Passes the list's own bill type and the template's key; the message number alone tells the
  // shell whether to edit or to view.
  if (id > 0) SendMessage(FMainHandle, message, FBillTypeID, id);
}

void TFBaseForm_BillList_Tree::actEditExecute() {
  if (advBtn_Edit->isVisible() || !qvDMBase || !qvDMBase->FUseCheck) sendForFocused(qvMsg::EditRecord);
}

void TFBaseForm_BillList_Tree::actDisplayExecute() {
  if (advBtn_Display->isVisible() || !qvDMBase || !qvDMBase->FUseCheck) sendForFocused(qvMsg::DisplayRecord);
}

void TFBaseForm_BillList_Tree::actDelExecute() {
  if (!advBtn_Del->isVisible() && qvDMBase && qvDMBase->FUseCheck) return;
  const int id = FocusedTemplateID();
  if (id <= 0) return;
  // No is the preselected answer, so a stray Enter deletes nothing.
  if (MessageDlg(QStringLiteral("确定要删除所选模板?"), mtWarning, mbYesNo, mbNo) != mrYes) return;
  bool deleted = false;
  {
    // The inner block ends the wait cursor before the failure message can open.
    TqvWaitCursor wait;
    deleted = DeleteVoucherModel(id);
  }
  if (!deleted) MessageDlg(QStringLiteral("删除数据失败,请重试"), mtError, mbOK);
  // Reloads after a failure too, so the grid shows what is really stored.
  cxDBTreeListTreeChange();
}

void TFBaseForm_BillList_Tree::actRefreshExecute() {
  TqvWaitCursor wait;
  // The focused template stays focused when it is still there.
  const int focused = FocusedTemplateID();
  // The key is remembered rather than the row, since a reload can shift rows: template 7 may move
  // from row 3 to row 2 and is still found.
  cxDBTreeListTreeChange();
  TqvGridDataController* rows = GTVList->DataController();
  for (int r = 0; r < rows->RecordCount(); ++r)
    if (focused > 0 && rows->Value(r, QStringLiteral("FId")).toInt() == focused) GTVList->SetFocusedRecordIndex(r);
}

void TFBaseForm_BillList_Tree::advbtn_SetIsDefaultClick() {
  const int row = GTVList->FocusedRecordIndex();
  const int id = FocusedTemplateID();
  if (id <= 0) return;
  // The type comes from the row, not from the tree, because the full list can hold several types.
  // The row index is valid here, as a positive id was just read from it.
  const int type = GTVList->DataController()->Value(row, QStringLiteral("FBillTypeID")).toInt();
  if (!SetDefaultVoucherModel(type, id)) MessageDlg(QStringLiteral("设置默认模板失败"), mtWarning, mbOK);
  // Shows the changed default marks and keeps the focus on this template.
  actRefreshExecute();
}

// Posted, not sent, so this handler returns before the shell acts on the close request.
void TFBaseForm_BillList_Tree::act_CloseExecute() { PostMessage(FMainHandle, qvMsg::CloseWindow, FBillTypeID, 0); }

void TFBaseForm_BillList_Tree::SetCursorFocus() {
  activateWindow();
  setFocus();
  actRefreshExecute();
}

// Returns true when the key belongs to the window, whatever its handler then does. Only Ctrl is
// looked at, so Ctrl+Shift+N also adds, while F5 refreshes only without Ctrl.
bool TFBaseForm_BillList_Tree::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const bool ctrl = modifiers & Qt::ControlModifier;
  void (TFBaseForm_BillList_Tree::*handler)() = nullptr;
  if (ctrl && key == Qt::Key_Q) handler = &TFBaseForm_BillList_Tree::act_CloseExecute;
  else if (!ctrl && key == Qt::Key_F5) handler = &TFBaseForm_BillList_Tree::actRefreshExecute;
  else if (ctrl && key == Qt::Key_N) handler = &TFBaseForm_BillList_Tree::actAddExecute;
  else if (ctrl && key == Qt::Key_E) handler = &TFBaseForm_BillList_Tree::actEditExecute;
  else if (ctrl && key == Qt::Key_D) handler = &TFBaseForm_BillList_Tree::actDelExecute;
  if (!handler) return false;
  qvGuard([&] { (this->*handler)(); });
  return true;
}

void TFBaseForm_BillList_Tree::keyPressEvent(QKeyEvent* event) {
  if (FormKeyDown(event->key(), event->modifiers())) {
    event->accept();
    return;
  }
  TFBaseForm::keyPressEvent(event);
}

bool TFBaseForm_BillList_Tree::eventFilter(QObject* watched, QEvent* event) {
  // Takes both the main Enter key and the one on the number pad. Returning true keeps the key from
  // the table; other keys go on as usual.
  if (watched == GTVList->Table() && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      qvGuard([this] { actEditExecute(); });
      return true;
    }
  }
  return TFBaseForm::eventFilter(watched, event);
}
