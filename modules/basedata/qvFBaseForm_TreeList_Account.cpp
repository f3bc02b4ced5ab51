/*
 * Pairs each tree with a query of its own and lets the query's current row follow the tree's
 * current node, so that the actions read the account from the query. The first show reads all five
 * pages but sets node images only on the one displayed; another page is read again and gets its
 * images when it is first switched to. A successful add, edit or delete ends in RefreshPage, which
 * rebuilds the shown tree and then looks for the account to select.
 */
#include "qvFBaseForm_TreeList_Account.h"

#include "qvAccountDelete.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "upkeep/qvFBaseForm_ComBase.h"
#include "qvFBaseForm_ComBase_Account.h"
#include "qvIdTree.h"
#include "upkeep/qvListToolbar.h"
#include "qvMessageDlg.h"
#include "upkeep/qvRecordDelete.h"
#include "windows/qvWaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The order is fixed by OpenClassQuery, which reads class page + 1: index 2 (3.权益) shows class 3.
const char* const kPageCaptions[] = {"1.资产", "2.负债", "3.权益", "4.成本", "5.损益"};

bool hasPara(const QString& filter) { return filter.contains(QStringLiteral("PARA")); }

}  // namespace

TFBaseForm_TreeList_Account::TFBaseForm_TreeList_Account(QWidget* owner) : TFBaseForm_TreeList(owner) { build(); }

TFBaseForm_TreeList_Account::TFBaseForm_TreeList_Account(QWidget* owner, HWND parentHandle)
    : TFBaseForm_TreeList(owner, parentHandle) {
  build();
}

TFBaseForm_TreeList_Account::~TFBaseForm_TreeList_Account() {
  // The queries get no owner in build, so they are freed here; the trees go with the tab widget.
  for (TqvQuery* q : qry_Acc) delete q;
}

void TFBaseForm_TreeList_Account::build() {
  setObjectName(QStringLiteral("FBaseForm_TreeList_Account"));
  setWindowTitle(QStringLiteral("会计科目"));
  RzPageControl1 = new QTabWidget(Body);
  RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
  for (int page = 0; page < kPages; ++page) {
    qry_Acc[page] = new TqvQuery(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
    auto* tree = new QTreeWidget;
    tree->setObjectName(QStringLiteral("cxTree_%1").arg(page + 1));
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setProperty("qvWantsEnter", true);
    cxTree[page] = tree;
    RzPageControl1->addTab(tree, QString::fromUtf8(kPageCaptions[page]));
    connect(tree, &QTreeWidget::currentItemChanged, this, [this, page] { syncQueryToNode(page); });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this, page] { treeDblClick(page); });
    tree->installEventFilter(this);
  }
  auto* layout = new QVBoxLayout(Body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(RzPageControl1);
  // Connected after the tabs are in: adding the first one emits currentChanged, which would run
  // RefreshPage during construction.
  connect(RzPageControl1, &QTabWidget::currentChanged, this, &TFBaseForm_TreeList_Account::RzPageControl1PageChange);

  connect(actSelected, &QAction::triggered, this, &TFBaseForm_TreeList_Account::actSelectedExecute);
  connect(actInsert, &QAction::triggered, this, &TFBaseForm_TreeList_Account::actInsertExecute);
  connect(actEdit, &QAction::triggered, this, &TFBaseForm_TreeList_Account::actEditExecute);
  connect(actDelete, &QAction::triggered, this, &TFBaseForm_TreeList_Account::actDeleteExecute);
  connect(actRefresh, &QAction::triggered, this, &TFBaseForm_TreeList_Account::actRefreshExecute);
}

void TFBaseForm_TreeList_Account::showEvent(QShowEvent* event) {
  TFBaseForm_TreeList::showEvent(event);
  // Loading waits for the first show because it depends on OperationTypeID, BillType and
  // FormFilterValue, which are not constructor arguments; showing the window again reloads
  // nothing.
  if (m_shown) return;
  m_shown = true;
  FormShow();
}

void TFBaseForm_TreeList_Account::FormShow() {
  FormTableName = QStringLiteral("t_VoucherAccount");
  SetToolButtons();
  LoadAllPages();
}

int TFBaseForm_TreeList_Account::ShownPage() const { return qMax(0, RzPageControl1->currentIndex()); }

bool TFBaseForm_TreeList_Account::HasCurrentAccount() const {
  const QTreeWidget* tree = cxTree[ShownPage()];
  return tree->currentItem() && !ShownQuery()->IsEmpty();
}

bool TFBaseForm_TreeList_Account::currentIsLeaf() const {
  return HasCurrentAccount() && ShownQuery()->FieldByName(QStringLiteral("FDetail")).AsInteger() == 1;
}

void TFBaseForm_TreeList_Account::SetToolButtons() { Toolbar->Apply(OperationTypeID, BillType, true); }

void TFBaseForm_TreeList_Account::OpenClassQuery(int page) {
  // An account whose group is missing has no class and appears on no page, in spite of the left
  // join. FCNo is the node text and has the form RefreshPage searches for; the order by FNo
  // becomes the order of siblings in the tree.
  OpenQuery(qry_Acc[page],
            QStringLiteral("select T1.FNo, T1.FName, concat(T1.FNo, ' - ', T1.FName) as FCNo, T1.FID, T1.FParentID,"
                           " ifnull(T1.FDetail, 0) as FDetail, T1.FRefNumber"
                           " from t_VoucherAccount T1 left join t_VoucherAccountgroup T2 on T1.FGroupID = T2.FGroupID"
                           " where T2.FGroupClassID = :cls order by T1.FNo"),
            {{QStringLiteral("cls"), page + 1}});
}

void TFBaseForm_TreeList_Account::BuildTree(int page) {
  QTreeWidget* tree = cxTree[page];
  TqvQuery* q = qry_Acc[page];
  FillIdTree(tree, *q, QStringLiteral("FID"), QStringLiteral("FParentID"), QStringLiteral("FCNo"), IdRole);
  // FillIdTree's own blocker has ended by now. Signals stay off while the first node is chosen, so
  // the query is moved by the direct call below instead.
  const QSignalBlocker block(tree);
  const int n = q->Active() ? q->RecordCount() : 0;
  if (n > 0) {
    tree->setCurrentItem(tree->topLevelItem(0));
    syncQueryToNode(page);
  }
}

void TFBaseForm_TreeList_Account::SetNodeImages(QTreeWidget* tree) {
  QList<QTreeWidgetItem*> pending;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) pending << tree->topLevelItem(i);
  while (!pending.isEmpty()) {
    QTreeWidgetItem* item = pending.takeLast();
    const bool branch = item->childCount() > 0;
    item->setData(0, ImageRole, branch ? 176 : 25);
    item->setData(0, SelectedImageRole, branch ? 175 : 24);
    for (int i = 0; i < item->childCount(); ++i) pending << item->child(i);
  }
}

void TFBaseForm_TreeList_Account::LoadAllPages() {
  for (int page = 0; page < kPages; ++page) {
    OpenClassQuery(page);
    BuildTree(page);
  }
  const int shown = hasPara(FormFilterValue) ? 2 : 0;
  {
    // Unblocked, a switch to page 2 would call RzPageControl1PageChange and read the page a second
    // time.
    const QSignalBlocker block(RzPageControl1);
    RzPageControl1->setCurrentIndex(shown);
  }
  RzPageControl1->widget(shown)->setProperty("Tag", LoadedTag);
  SetNodeImages(cxTree[shown]);
}

void TFBaseForm_TreeList_Account::RzPageControl1PageChange(int page) {
  // A page not yet tagged yields 0 here, not 99; a negative index means no tab is current.
  if (page < 0 || RzPageControl1->widget(page)->property("Tag").toInt() == LoadedTag) return;
  RefreshPage();
  RzPageControl1->widget(page)->setProperty("Tag", LoadedTag);
}

void TFBaseForm_TreeList_Account::syncQueryToNode(int page) {
  QTreeWidgetItem* item = cxTree[page]->currentItem();
  if (!item) return;
  qry_Acc[page]->Locate({QStringLiteral("FID")}, {item->data(0, IdRole)});
}

void TFBaseForm_TreeList_Account::RefreshPage(bool afterInsert) {
  const int page = ShownPage();
  TqvQuery* q = qry_Acc[page];
  // Read before the query is reopened, because BuildTree moves it to the first root.
  const int id = afterInsert ? LastSavedID
                             : (HasCurrentAccount() ? q->FieldByName(QStringLiteral("FID")).AsInteger() : 0);
  OpenClassQuery(page);
  BuildTree(page);
  QTreeWidget* tree = cxTree[page];
  SetNodeImages(tree);
  TqvQuery look(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  // Number and name come fresh from the table, so a renamed account is found under its new text.
  // When the account is gone or belongs to another page, the first root chosen by BuildTree stays
  // selected.
  if (OpenQuery(&look, QStringLiteral("select Fno, Fname from t_VoucherAccount where FID = :id"),
                {{QStringLiteral("id"), id}}) <= 0)
    return;
  const QString text = look.FieldByName(QStringLiteral("Fno")).AsString() + QStringLiteral(" - ") +
                       look.FieldByName(QStringLiteral("Fname")).AsString();
  const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  // Signals are on here, so changing the node also moves the query through syncQueryToNode.
  if (!found.isEmpty()) tree->setCurrentItem(found.last());
}

void TFBaseForm_TreeList_Account::actSelectedExecute() {
  if (!HasCurrentAccount() || !qvDMBase) return;
  TqvQuery* q = ShownQuery();
  // Without PARA a branch account is ignored and the picker stays open.
  if (q->FieldByName(QStringLiteral("FDetail")).AsInteger() != 1 && !hasPara(FormFilterValue)) return;
  qvDMBase->FSelectIDs = q->FieldByName(QStringLiteral("FID")).AsString();
  qvDMBase->FSelectNo = q->FieldByName(QStringLiteral("FNo")).AsString();
  qvDMBase->FSelectName = q->FieldByName(QStringLiteral("FName")).AsString();
  done(mrOk);
}

void TFBaseForm_TreeList_Account::actInsertExecute() {
  if (EditAccount(1, -1)) RefreshPage(true);
}

void TFBaseForm_TreeList_Account::actEditExecute() {
  if (!HasCurrentAccount()) return;
  if (EditAccount(2, ShownQuery()->FieldByName(QStringLiteral("FID")).AsInteger())) RefreshPage();
}

void TFBaseForm_TreeList_Account::actDeleteExecute() {
  if (!HasCurrentAccount()) return;
  TqvQuery* q = ShownQuery();
  const int id = q->FieldByName(QStringLiteral("FID")).AsInteger();
  // Both refusals come before the question, so nobody is asked to confirm a delete already known
  // to be refused.
  if (AccountReferenced(id)) {
    MessageDlg(kAccountInUseText, mtWarning, mbOK);
    return;
  }
  if (q->FieldByName(QStringLiteral("FDetail")).AsInteger() == 0 || AccountHasChildren(id)) {
    MessageDlg(kAccountHasChildrenText, mtWarning, mbOK);
    return;
  }
  TqvWaitCursor wait;
  if (MessageDlg(QStringLiteral("您确定删除当前选中的数据吗?"), mtConfirmation, mbYesNo) != mrYes) return;
  if (FormTableName.trimmed().isEmpty()) return;
  // The guards are tested again inside the delete's transaction.
  if (const QString refusal = DeleteAccount(id, windowTitle()); !refusal.isEmpty()) {
    MessageDlg(refusal, mtWarning, mbOK);
    if (refusal == kRecordGoneText) RefreshPage();
    return;
  }
  // The query has not been reopened since the delete; stepping to a neighbour gives RefreshPage an
  // id to select. With the deleted account in row 5 that is row 4, in row 1 it is row 2.
  if (q->RecNo() > 1) q->Prior();
  else q->Next();
  RefreshPage();
}

void TFBaseForm_TreeList_Account::actRefreshExecute() { RefreshPage(); }

void TFBaseForm_TreeList_Account::treeDblClick(int page) {
  TqvWaitCursor wait;
  // Outside the picker a double click on a branch opens no dialog; the tree only expands or
  // collapses it by itself.
  if (IsPicker()) actSelectedExecute();
  else if (page == ShownPage() && currentIsLeaf()) actEditExecute();
}

bool TFBaseForm_TreeList_Account::eventFilter(QObject* watched, QEvent* event) {
  // The filter sits on all five trees, but only the shown one is answered. Enter on a leaf ends
  // here; branches and other keys go on to the base class.
  if (event->type() == QEvent::KeyPress && watched == cxTree[ShownPage()]) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && currentIsLeaf()) {
      if (OperationTypeID == 21) actEditExecute();
      else if (QTreeWidgetItem* item = cxTree[ShownPage()]->currentItem()) item->setExpanded(true);
      return true;
    }
  }
  return TFBaseForm_TreeList::eventFilter(watched, event);
}
