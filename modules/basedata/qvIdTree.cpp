#include "qvIdTree.h"

#include "qvIdForest.h"
#include "qvQuery.h"

#include <QStandardItemModel>
#include <QTreeWidget>

void FillIdTree(QTreeWidget* tree, const TqvQuery& q, const QString& idField, const QString& parentField,
                const QString& textField, int idRole) {
  const QSignalBlocker block(tree);
  tree->clear();
  const int n = q.Active() ? q.RecordCount() : 0;
  const int fid = q.FieldIndex(idField);
  const int fparent = q.FieldIndex(parentField);
  const int ftext = q.FieldIndex(textField);
  if (fid < 0 || fparent < 0 || ftext < 0) return;
  QVector<TqvIdLink> links;
  links.reserve(n);
  for (int row = 0; row < n; ++row) links.append({q.FieldValue(row, fid).toInt(), q.FieldValue(row, fparent).toInt()});
  const QVector<int> parents = BuildIdForest(links);
  QVector<QTreeWidgetItem*> items(n, nullptr);
  for (int row = 0; row < n; ++row) {
    auto* item = new QTreeWidgetItem({q.FieldValue(row, ftext).toString()});
    item->setData(0, idRole, links[row].ID);
    item->setToolTip(0, item->text(0));
    items[row] = item;
  }
  // Parents before children does not hold for every order, so attach once all items exist.
  for (int row = 0; row < n; ++row) {
    if (parents[row] < 0) tree->addTopLevelItem(items[row]);
    else items[parents[row]]->addChild(items[row]);
  }
}

void FillIdChoices(QStandardItemModel* model, const TqvQuery& q, const QString& idField, const QString& parentField,
                   const QString& textField, int idRole) {
  model->clear();
  const int n = q.Active() ? q.RecordCount() : 0;
  const int fid = q.FieldIndex(idField);
  const int fparent = q.FieldIndex(parentField);
  const int ftext = q.FieldIndex(textField);
  if (fid < 0 || fparent < 0 || ftext < 0) return;
  QVector<TqvIdLink> links;
  for (int row = 0; row < n; ++row) links.append({q.FieldValue(row, fid).toInt(), q.FieldValue(row, fparent).toInt()});
  const QVector<int> parents = BuildIdForest(links);
  QVector<QStandardItem*> items(n, nullptr);
  for (int row = 0; row < n; ++row) {
    items[row] = new QStandardItem(q.FieldValue(row, ftext).toString());
    items[row]->setData(links[row].ID, idRole);
  }
  for (int row = 0; row < n; ++row) {
    if (parents[row] < 0) model->appendRow(items[row]);
    else items[parents[row]]->appendRow(items[row]);
  }
}
