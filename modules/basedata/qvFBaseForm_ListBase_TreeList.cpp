/*
 * Puts a category tree beside the list and narrows the list to the chosen category.
 * LoadCategoryTree opens the categories that belong to the BillType and fills the tree; a new
 * current item stores its FNo and refreshes the list, and RowShown then decides row by row. Find
 * suspends the category filter until another category is chosen. Adding, editing or deleting a
 * category reloads the tree and selects a suitable item again. qryTree stays open between loads,
 * because the handlers look up the current category in it.
 */
#include "qvFBaseForm_ListBase_TreeList.h"

#include "qvBillType.h"
#include "qvFBaseForm_ComBase_Base.h"
#include "qvFBaseForm_ComBase_Cash.h"
#include "qvFBaseForm_ComBase_Group.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "controls/qvGridView.h"
#include "qvIdTree.h"
#include "qvMessageDlg.h"
#include "upkeep/qvRecordDelete.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>

TFBaseForm_ListBase_TreeList::TFBaseForm_ListBase_TreeList(QWidget* owner) : TFBaseForm_ListBase_Comm(owner) { build(); }

TFBaseForm_ListBase_TreeList::TFBaseForm_ListBase_TreeList(QWidget* owner, HWND parentHandle)
    : TFBaseForm_ListBase_Comm(owner, parentHandle) {
  build();
}

TFBaseForm_ListBase_TreeList::~TFBaseForm_ListBase_TreeList() { delete qryTree; }

void TFBaseForm_ListBase_TreeList::build() {
  setObjectName(QStringLiteral("FBaseForm_ListBase_TreeList"));
  qryTree = new TqvQuery(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  auto action = [this](const char* name, const QString& caption) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    return a;
  };
  actAddGroup = action("actAddGroup", QStringLiteral("增加类别"));
  acteditGroup = action("acteditGroup", QStringLiteral("修改类别"));
  actDelGroup = action("actDelGroup", QStringLiteral("删除类别"));
  connect(actAddGroup, &QAction::triggered, this, &TFBaseForm_ListBase_TreeList::actAddGroupExecute);
  connect(acteditGroup, &QAction::triggered, this, &TFBaseForm_ListBase_TreeList::acteditGroupExecute);
  connect(actDelGroup, &QAction::triggered, this, &TFBaseForm_ListBase_TreeList::actDelGroupExecute);

  // Created without a parent; the splitter adopts it below.
  pnl_Tree = new QWidget;
  pnl_Tree->setObjectName(QStringLiteral("pnl_Tree"));
  cxDBTreeListTree = new QTreeWidget(pnl_Tree);
  cxDBTreeListTree->setObjectName(QStringLiteral("cxDBTreeListTree"));
  cxDBTreeListTree->setHeaderHidden(true);
  cxDBTreeListTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // With this policy the tree's own actions form its context menu, so the three category actions
  // need no separate menu.
  cxDBTreeListTree->setContextMenuPolicy(Qt::ActionsContextMenu);
  cxDBTreeListTree->addActions({actAddGroup, acteditGroup, actDelGroup});
  btn_AddGroup = new QPushButton(actAddGroup->text(), pnl_Tree);
  btn_AddGroup->setObjectName(QStringLiteral("btn_AddGroup"));
  // Keeps the Enter key from pressing this button when the window is a dialog.
  btn_AddGroup->setAutoDefault(false);
  // Goes through the action, so the button and the context menu run the same slot.
  connect(btn_AddGroup, &QPushButton::clicked, actAddGroup, &QAction::trigger);
  auto* treeLayout = new QVBoxLayout(pnl_Tree);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  treeLayout->addWidget(cxDBTreeListTree, 1);
  treeLayout->addWidget(btn_AddGroup);
  connect(cxDBTreeListTree, &QTreeWidget::currentItemChanged, this, &TFBaseForm_ListBase_TreeList::cxDBTreeListTreeChange);

  // The grid moves into a splitter beside the tree.
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName(QStringLiteral("Splitter1"));
  // replaceWidget hands back the layout item of the widget it took out, and the caller has to
  // delete it. This must come before the grid is added to the splitter, since the move would take
  // the grid out of the layout and lose its place.
  if (auto* layout = qobject_cast<QBoxLayout*>(this->layout())) delete layout->replaceWidget(cxGrid1, splitter);
  splitter->addWidget(pnl_Tree);
  splitter->addWidget(cxGrid1);
  // Extra width goes to the grid at index 1, not to the tree.
  splitter->setStretchFactor(1, 1);
}

void TFBaseForm_ListBase_TreeList::showEvent(QShowEvent* event) {
  TFBaseForm_ListBase::showEvent(event);
  // The tree is loaded at the first show and not in build, since its query depends on BillType,
  // which the constructors do not receive. A later show must not reload it and move the selection.
  if (m_shown) return;
  m_shown = true;
  LoadCategoryTree();
}

QString TFBaseForm_ListBase_TreeList::kindWord() const {
  return BillType == qvBillType::CashFlowItem ? QStringLiteral("现金流量") : QStringLiteral("摘要");
}

void TFBaseForm_ListBase_TreeList::setTreeFields() {
  if (BillType == qvBillType::CashFlowItem) {
    FormTreeTable = QStringLiteral("t_VoucherCashGroup");
    // A group with code "10" and name "Sales" is shown as "10 - Sales"; with an empty or null code
    // the name stands alone.
    FormTreeName = QStringLiteral("case when ifnull(FCode, '') = '' then FName else concat(FCode, ' - ', FName) end");
    FormTreeSQL = QStringLiteral("select FID, FNo, %1 as FName, FParentID, FIsSystem, FIsDisplay, FRefNumber"
                                 " from t_VoucherCashGroup where FIsDisplay <> 0 order by FNo")
                      .arg(FormTreeName);
  } else {
    FormTreeTable = QStringLiteral("t_VoucherNoteGroup");
    FormTreeName = QStringLiteral("FName");
    FormTreeSQL = QStringLiteral("select FID, FNo, FName, FParentID, FRefNumber from t_VoucherNoteGroup order by FNo");
  }
}

void TFBaseForm_ListBase_TreeList::LoadCategoryTree() {
  setTreeFields();
  OpenQuery(qryTree, FormTreeSQL);
  FillIdTree(cxDBTreeListTree, *qryTree, QStringLiteral("FID"), QStringLiteral("FParentID"), QStringLiteral("FName"),
             IdRole);
  // Walks all levels with a list of open nodes instead of recursion, setting both image numbers on
  // each node. Just the top level is expanded.
  QList<QTreeWidgetItem*> pending;
  for (int i = 0; i < cxDBTreeListTree->topLevelItemCount(); ++i) {
    cxDBTreeListTree->topLevelItem(i)->setExpanded(true);
    pending << cxDBTreeListTree->topLevelItem(i);
  }
  while (!pending.isEmpty()) {
    QTreeWidgetItem* item = pending.takeLast();
    item->setData(0, ImageRole, 176);
    item->setData(0, SelectedImageRole, 175);
    for (int i = 0; i < item->childCount(); ++i) pending << item->child(i);
  }
  // Making an item current triggers cxDBTreeListTreeChange, which filters the list. Callers that
  // want another category select it after this method returns.
  if (cxDBTreeListTree->topLevelItemCount() > 0) cxDBTreeListTree->setCurrentItem(cxDBTreeListTree->topLevelItem(0));
}

void TFBaseForm_ListBase_TreeList::ReloadCategoryTree(bool afterAdd) {
  // Read before the load, which moves the current item to the first category. If the key is not
  // found afterwards, that first category stays selected.
  const int key = afterAdd ? LastSavedID : CurrentCategoryID();
  LoadCategoryTree();
  SelectCategory(key);
}

int TFBaseForm_ListBase_TreeList::CurrentCategoryID() const {
  const QTreeWidgetItem* item = cxDBTreeListTree->currentItem();
  // 0 stands for no selection.
  return item ? item->data(0, IdRole).toInt() : 0;
}

// Searches level by level. Without a match the current item stays as it is and the result is
// false.
bool TFBaseForm_ListBase_TreeList::SelectCategory(int id) {
  QList<QTreeWidgetItem*> pending;
  for (int i = 0; i < cxDBTreeListTree->topLevelItemCount(); ++i) pending << cxDBTreeListTree->topLevelItem(i);
  while (!pending.isEmpty()) {
    QTreeWidgetItem* item = pending.takeFirst();
    if (item->data(0, IdRole).toInt() == id) {
      cxDBTreeListTree->setCurrentItem(item);
      return true;
    }
    for (int i = 0; i < item->childCount(); ++i) pending << item->child(i);
  }
  return false;
}

// Moves qryTree to the selected category, so callers can read its fields; they must test the
// result first, since after a failure the query stands on some other row or on none.
bool TFBaseForm_ListBase_TreeList::locateCurrent() {
  const int id = CurrentCategoryID();
  return id != 0 && qryTree->Active() && qryTree->Locate({QStringLiteral("FID")}, {id});
}

void TFBaseForm_ListBase_TreeList::cxDBTreeListTreeChange() {
  // Choosing a category ends the search, so the category filter applies again.
  m_findActive = false;
  // If the category cannot be located the number is empty, and RowShown falls back to the base
  // rule.
  m_categoryNo = locateCurrent() ? qryTree->FieldByName(QStringLiteral("FNo")).AsString() : QString();
  cxGTV->BeginUpdate();
  try {
    // A failed refresh is caught here so that EndUpdate is still reached and the grid does not
    // stay frozen.
    if (qryList->Active()) qryList->Refresh();
  } catch (const EDatabaseError&) {
    // The list keeps what it had.
  }
  // Needed after a failed refresh too: the category has changed even if the rows have not.
  applyFind();
  cxGTV->EndUpdate();
}

bool TFBaseForm_ListBase_TreeList::RowShown(int row) const {
  if (m_findActive || m_categoryNo.isEmpty()) return TFBaseForm_ListBase::RowShown(row);
  const int f = qryList->FieldIndex(QStringLiteral("FGroupNo"));
  // Without a group number in the list there is nothing to compare, so the row stays visible.
  if (f < 0) return true;
  const QString groupNo = qryList->FieldValue(row, f).toString();
  // The added dot limits the match to true descendants: category 1.2 keeps rows of 1.2 and 1.2.3
  // but not of 1.20.
  return groupNo == m_categoryNo || groupNo.startsWith(m_categoryNo + QLatin1Char('.'));
}

void TFBaseForm_ListBase_TreeList::actFindExecute() {
  // Set before the refresh, so that row tests from here on ignore the category and the search
  // covers the whole list.
  m_findActive = true;
  try {
    if (qryList->Active()) qryList->Refresh();
  } catch (const EDatabaseError&) {
    // Searching what the list has.
  }
  TFBaseForm_ListBase::actFindExecute();
}

void TFBaseForm_ListBase_TreeList::actRefreshExecute() {
  TFBaseForm_ListBase::actRefreshExecute();
  // Passing false keeps the current category selected instead of the last saved one.
  ReloadCategoryTree(false);
}

bool TFBaseForm_ListBase_TreeList::OpenRecordDialog(int mode, int id) {
  // Mode 1 adds a record, which starts out in the selected category; for other modes 0 is passed
  // and the id tells which record is meant.
  const int category = mode == 1 ? CurrentCategoryID() : 0;
  if (BillType == qvBillType::CashFlowItem) return EditCashItem(mode, category, false, id);
  if (BillType == qvBillType::VoucherNote) return EditNote(mode, category, false, id);
  return false;
}

void TFBaseForm_ListBase_TreeList::refuse(const QString& text) { MessageDlg(text, mtInformation, mbYes); }

void TFBaseForm_ListBase_TreeList::actAddGroupExecute() {
  // The selected category becomes the parent of the new one; without a selection that is 0.
  const int parent = CurrentCategoryID();
  const bool saved = BillType == qvBillType::CashFlowItem ? EditCashGroup(1, parent) : EditNoteGroup(1, parent);
  if (saved) ReloadCategoryTree(true);
}

void TFBaseForm_ListBase_TreeList::acteditGroupExecute() {
  // Besides requiring a selection, this puts qryTree on the row whose FIsSystem is read below.
  if (!locateCurrent()) return;
  const int id = CurrentCategoryID();
  bool saved = false;
  if (BillType == qvBillType::CashFlowItem) {
    if (qryTree->FieldByName(QStringLiteral("FIsSystem")).AsInteger() == 1)
      return refuse(QStringLiteral("系统默认的现金流量类型,不允许被修改!"));
    saved = EditCashGroup(2, id);
  } else {
    // The query for note groups has no system flag, so the built-in ones are recognised by their
    // ids.
    if (id == 1 || id == 2) return refuse(QStringLiteral("系统默认的摘要类型,不允许被修改!"));
    saved = EditNoteGroup(2, id);
  }
  if (saved) ReloadCategoryTree(false);
}

// Returns the reason the category must stay, or an empty text if nothing refers to it. The delete
// asks twice: without locks before the question, and with locks inside the transaction. Filed
// records are tested before child categories, so their message comes first when both exist.
QString TFBaseForm_ListBase_TreeList::deleteRefusal(int id, bool lock) {
  const QString kind = kindWord();
  // A cash-flow group can be referred to from two tables, its items and the stored opening
  // amounts; a note group from one.
  const QList<TqvReference> filed =
      BillType == qvBillType::CashFlowItem ? QList<TqvReference>{{QStringLiteral("t_VoucherCash"), QStringLiteral("FGroupID"), {}},
                                             {QStringLiteral("T_VoucherInitCashBal"), QStringLiteral("FCashTypeID"), {}}}
                       : QList<TqvReference>{{QStringLiteral("t_VoucherNote"), QStringLiteral("FGroupID"), {}}};
  if (RecordReferenced(filed, id, lock))
    return QStringLiteral("您需要删除的") + kind + QStringLiteral("类别存在现金流量,不允许被删除!");
  // Child categories sit in the same table and point to their parent through FParentID.
  if (RecordReferenced({{FormTreeTable, QStringLiteral("FParentID"), {}}}, id, lock))
    return QStringLiteral("您需要删除的") + kind + QStringLiteral("类别存在下级类别,不允许被删除!");
  return QString();
}

void TFBaseForm_ListBase_TreeList::actDelGroupExecute() {
  // The table name is inserted into the delete statement as text, because a name cannot be bound
  // as a parameter; hence the test that it is a plain identifier.
  if (!locateCurrent() || !qvDMBase || !qvIsPlainIdentifier(FormTreeTable)) return;
  const int id = CurrentCategoryID();
  const QString kind = kindWord();
  if (id == 1 || id == 2) return refuse(QStringLiteral("系统默认的") + kind + QStringLiteral("类型,不允许被删除!"));
  // A category that still files records counts as referenced: deleting it would orphan them.
  const QString found = qryTree->FieldByName(QStringLiteral("FRefNumber")).AsInteger() > 0
                           ? QStringLiteral("您需要删除的") + kind + QStringLiteral("类别存在现金流量,不允许被删除!")
                           : deleteRefusal(id, false);
  if (!found.isEmpty()) return refuse(found);
  const QString name = qryTree->FieldByName(QStringLiteral("FName")).AsString();
  if (MessageDlg(QStringLiteral("您确定删除(") + name + QStringLiteral(")吗?"), mtConfirmation, mbYesNo) != mrYes) return;
  // The category that takes the focus: the one before, or after when it was the first.
  QTreeWidgetItem* current = cxDBTreeListTree->currentItem();
  // Goes by the rows as displayed, so the item above may be the parent, a sibling or an expanded
  // sibling's last descendant.
  QTreeWidgetItem* next = cxDBTreeListTree->itemAbove(current);
  if (!next) next = cxDBTreeListTree->itemBelow(current);
  // The id is kept instead of the item, because the reload builds new items.
  const int nextID = next ? next->data(0, IdRole).toInt() : 0;
  // Tested again inside the delete's transaction, the category's row and what refers to it locked.
  const QString refusal = DeleteLockedRecord(
      FormTreeTable, id, [&] { return deleteRefusal(id, true); },
      [&] {
        return ExecQuery(qryTool, QStringLiteral("delete from %1 where FID = :id").arg(FormTreeTable),
                         {{QStringLiteral("id"), id}});
      },
      QStringLiteral("删除的") + kind + QStringLiteral("类别数据失败,请重试!"));
  if (!refusal.isEmpty()) refuse(refusal);
  if (refusal.isEmpty() || refusal == kRecordGoneText) {
    // Also reached when the record was already gone: the tree then shows a category that no longer
    // exists. After other refusals the tree is left alone.
    LoadCategoryTree();
    // With nextID 0, or an id that has vanished as well, the first category chosen by the load
    // remains.
    SelectCategory(nextID);
  }
}
