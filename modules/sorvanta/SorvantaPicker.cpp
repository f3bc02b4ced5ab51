/*
 * Shows the records of one list and hands back those the user takes. The rows are read once into a
 * model, a filter in front of it narrows them while the user types, and the table shows the
 * filter, so row numbers of the table must be mapped back before the model is read. Each change of
 * search or selection ends in updateState, which keeps the OK action and the count right. OK, a
 * double click, Enter and a newly added record all end in actOKExecute, the one place that fills
 * the results.
 */
#include "SorvantaPicker.h"

#include "SorvantaEditForm.h"
#include "qvDMBase.h"
#include "qvQuery.h"
#include "qvRights.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The order is shared by the header labels and the items LoadRecords appends; a new column must be
// added in the same place in all of them. columnCount stays last so that it gives the number of
// columns, here 4.
enum Column { colID, colNo, colName, colCode, columnCount };

// Rows whose code, name or input code hold the search text (the hidden id is not searched).
class TSearchFilter : public QSortFilterProxyModel {
public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  // The filter must be invalidated by hand, since the proxy cannot know that its own condition
  // changed.
  void SetText(const QString& text) {
    m_text = text;
    invalidateFilter();
  }

protected:
  // One matching column is enough, and the text may stand anywhere in it: "ab" finds the code
  // "XAB-1". An empty search passes every row.
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override {
    if (m_text.isEmpty()) return true;
    for (int column : {colNo, colName, colCode}) {
      const QString value = sourceModel()->index(sourceRow, column, sourceParent).data().toString();
      if (value.contains(m_text, Qt::CaseInsensitive)) return true;
    }
    return false;
  }

private:
  QString m_text;
};

QToolButton* actionButton(QAction* action, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setDefaultAction(action);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setMinimumWidth(80);
  return button;
}
}  // namespace

TFSorvantaPicker::TFSorvantaPicker(const TSorvantaList& list, bool multiSelect)
    : TFBaseForm(nullptr), m_list(list), m_multiSelect(multiSelect) {
  setObjectName(QStringLiteral("FSorvantaPicker"));
  setWindowTitle(QStringLiteral("选择%1").arg(list.caption));
  resize(640, 460);

  edt_Search = new QLineEdit(this);
  edt_Search->setObjectName(QStringLiteral("edt_Search"));
  edt_Search->setPlaceholderText(QStringLiteral("输入编号、名称或助记码查找"));
  auto* searchLabel = new QLabel(QStringLiteral("查找："), this);

  m_model = new QStandardItemModel(0, columnCount, this);
  m_model->setHorizontalHeaderLabels(
      {QStringLiteral("FID"), QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("助记码")});
  // Owned by the window, as the model is; the table only refers to them.
  m_filter = new TSearchFilter(this);
  m_filter->setSourceModel(m_model);

  grd_List = new QTableView(this);
  grd_List->setObjectName(QStringLiteral("grd_List"));
  grd_List->setModel(m_filter);
  // Hidden but kept in the model, since the ids of the taken records are read from it.
  grd_List->setColumnHidden(colID, true);
  grd_List->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grd_List->setSelectionBehavior(QAbstractItemView::SelectRows);
  grd_List->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  grd_List->verticalHeader()->setVisible(false);
  grd_List->horizontalHeader()->setStretchLastSection(true);
  grd_List->setColumnWidth(colNo, 140);
  grd_List->setColumnWidth(colName, 260);
  grd_List->setProperty("qvWantsEnter", true);
  // Lets eventFilter see Enter before the table handles it.
  grd_List->installEventFilter(this);

  lbl_Count = new QLabel(this);
  lbl_Count->setObjectName(QStringLiteral("lbl_Count"));

  actOK = new QAction(QStringLiteral("确定"), this);
  actOK->setObjectName(QStringLiteral("actOK"));
  actCancel = new QAction(QStringLiteral("取消"), this);
  actCancel->setObjectName(QStringLiteral("actCancel"));
  actCancel->setShortcut(QKeySequence(Qt::Key_Escape));
  addAction(actCancel);
  actAdd = new QAction(QStringLiteral("新增"), this);
  actAdd->setObjectName(QStringLiteral("actAdd"));
  // The action's visibility carries the right to add: the button copies it below and actAddExecute
  // tests it again.
  actAdd->setVisible(HasRight(list.listType, 1));

  auto* top = new QHBoxLayout;
  top->addWidget(searchLabel);
  top->addWidget(edt_Search, 1);
  auto* bottom = new QHBoxLayout;
  QToolButton* addButton = actionButton(actAdd, this);
  addButton->setObjectName(QStringLiteral("btn_Add"));
  // A tool button follows its default action's text and enabled state but not its visibility, so
  // that is set separately.
  addButton->setVisible(actAdd->isVisible());
  bottom->addWidget(addButton);
  bottom->addWidget(lbl_Count, 1);
  bottom->addWidget(actionButton(actOK, this));
  bottom->addWidget(actionButton(actCancel, this));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grd_List, 1);
  layout->addLayout(bottom);

  connect(edt_Search, &QLineEdit::textChanged, this, &TFSorvantaPicker::searchChanged);
  connect(actOK, &QAction::triggered, this, &TFSorvantaPicker::actOKExecute);
  connect(actAdd, &QAction::triggered, this, &TFSorvantaPicker::actAddExecute);
  // Closes without touching the result lists, so a cancelled picker answers empty lists.
  connect(actCancel, &QAction::triggered, this, [this] { done(2); });
  connect(grd_List, &QTableView::doubleClicked, this, [this] { actOKExecute(); });
  // Must come after setModel, which gives the table a new selection model; a connection made
  // earlier would watch the old one.
  connect(grd_List->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateState(); });
  updateState();
}

void TFSorvantaPicker::LoadRecords() {
  TqvQuery query(qvDMBase->UniConnection1);
  QString sql = QStringLiteral("select FID, FNo, FName, FCode from %1").arg(m_list.table);
  if (!m_list.condition.isEmpty()) sql += QStringLiteral(" where ") + m_list.condition;
  sql += QStringLiteral(" order by FNo, FID");
  query.SetSQL(sql);
  query.Open();
  // Cleared only once the statement has opened, so a failed query leaves the rows already shown.
  // Removing the rows, unlike clearing the model, keeps the header labels.
  m_model->removeRows(0, m_model->rowCount());
  for (query.First(); !query.Eof(); query.Next()) {
    QList<QStandardItem*> row;
    row << new QStandardItem(query.FieldByName(QStringLiteral("FID")).AsString())
        << new QStandardItem(query.FieldByName(QStringLiteral("FNo")).AsString())
        << new QStandardItem(query.FieldByName(QStringLiteral("FName")).AsString())
        << new QStandardItem(query.FieldByName(QStringLiteral("FCode")).AsString());
    m_model->appendRow(row);
  }
  // Puts the search still in the edit onto the new rows and renews the selection and the count.
  searchChanged(edt_Search->text());
}

void TFSorvantaPicker::searchChanged(const QString& text) {
  // Matched here, on the rows already read: the typed text never reaches a statement.
  static_cast<TSearchFilter*>(m_filter)->SetText(text.trimmed());
  grd_List->clearSelection();
  // In single mode the first match is selected, so Enter takes it at once. In multiple mode it
  // only becomes the current row: selecting it would add a record the user did not choose.
  if (m_filter->rowCount() > 0) {
    const QModelIndex first = m_filter->index(0, colNo);
    if (m_multiSelect)
      grd_List->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    else
      grd_List->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // Called directly because the number of rows can change while the selection does not, for
  // instance with nothing selected in multiple mode, and then no selection signal comes.
  updateState();
}

void TFSorvantaPicker::updateState() {
  const int selected = grd_List->selectionModel()->selectedRows().size();
  actOK->setEnabled(selected > 0);
  // The total counts the rows that pass the search, not the whole list.
  lbl_Count->setText(QStringLiteral("共 %1 条，已选 %2 条").arg(m_filter->rowCount()).arg(selected));
}

void TFSorvantaPicker::actOKExecute() {
  QModelIndexList rows = grd_List->selectionModel()->selectedRows();
  // A double click or Enter comes here without passing the action's enabled state, so an empty
  // selection must be caught here; the picker then stays open.
  if (rows.isEmpty()) return;
  // The selection does not promise the order shown: rows picked as 5, then 2, are handed back as
  // 2, 5.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  if (!m_multiSelect) rows = rows.mid(0, 1);
  // The three lists are filled side by side, so one index means the same record in each.
  m_ids.clear();
  m_nos.clear();
  m_names.clear();
  for (const QModelIndex& index : rows) {
    // The selected rows count in the filtered table; with a search active, its row 0 may be row 7
    // of the model.
    const QModelIndex source = m_filter->mapToSource(index);
    m_ids << m_model->item(source.row(), colID)->text();
    m_nos << m_model->item(source.row(), colNo)->text();
    m_names << m_model->item(source.row(), colName)->text();
  }
  done(1);  // modal result OK
}

void TFSorvantaPicker::actAddExecute() {
  if (!actAdd->isVisible()) return;
  const int id = EditSorvantaRecord(m_list, -1, true);
  // Nothing was saved, so the search and the selection stay as they were.
  if (id == 0) return;
  // The new record is shown whatever the search held, and taken alone.
  edt_Search->clear();
  // The rows held were read before the record was saved, so they are read again; with the search
  // empty the filter lets the new one through.
  LoadRecords();
  grd_List->clearSelection();
  for (int row = 0; row < m_filter->rowCount(); ++row) {
    const QModelIndex index = m_filter->index(row, colID);
    // Found by id, the one value the edit window answers. If the record is no longer in the list,
    // the loop ends and the picker stays open with nothing selected.
    if (index.data().toInt() != id) continue;
    grd_List->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    actOKExecute();
    return;
  }
}

bool TFSorvantaPicker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grd_List && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      actOKExecute();
      // The key counts as handled, so the table does not act on it as well.
      return true;
    }
  }
  return TFBaseForm::eventFilter(watched, event);
}
