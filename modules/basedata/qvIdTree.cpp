/*
 * Turns flat query rows into a hierarchy in two passes: readForest collects ids, texts and parent
 * indexes by row number, then each fill function creates one item per row and hangs it under its
 * parent. The lists share the row index, which ties an item to its parent. Siblings keep the order
 * of the rows.
 */
#include "qvIdTree.h"

#include "qvIdForest.h"
#include "qvQuery.h"

#include <QStandardItemModel>
#include <QTreeWidget>

namespace {

// The rows' ids and texts and, for each row, the index of its parent row (-1 for a root); false
// when a field is missing.
bool readForest(const TqvQuery& q, const QString& idField, const QString& parentField, const QString& textField,
                QVector<int>& ids, QStringList& texts, QVector<int>& parents) {
  const int fid = q.FieldIndex(idField);
  const int fparent = q.FieldIndex(parentField);
  const int ftext = q.FieldIndex(textField);
  // The callers clear their target first, so a missing field leaves it empty.
  if (fid < 0 || fparent < 0 || ftext < 0) return false;
  const int n = q.Active() ? q.RecordCount() : 0;
  QVector<TqvIdLink> links;
  links.reserve(n);
  for (int row = 0; row < n; ++row) {
    // A null parent id reads as 0, which makes the row a root unless some row has the id 0.
    links.append({q.FieldValue(row, fid).toInt(), q.FieldValue(row, fparent).toInt()});
    ids << links.last().ID;
    texts << q.FieldValue(row, ftext).toString();
  }
  parents = BuildIdForest(links);
  return true;
}

}  // namespace

void FillIdTree(QTreeWidget* tree, const TqvQuery& q, const QString& idField, const QString& parentField,
                const QString& textField, int idRole) {
  const QSignalBlocker block(tree);
  tree->clear();
  QVector<int> ids, parents;
  QStringList texts;
  if (!readForest(q, idField, parentField, textField, ids, texts, parents)) return;
  QVector<QTreeWidgetItem*> items(ids.size(), nullptr);
  for (int row = 0; row < ids.size(); ++row) {
    items[row] = new QTreeWidgetItem({texts[row]});
    items[row]->setData(0, idRole, ids[row]);
    items[row]->setToolTip(0, texts[row]);
  }
  // Parents before children does not hold for every order, so attach once all items exist.
  for (int row = 0; row < ids.size(); ++row) {
    if (parents[row] < 0) tree->addTopLevelItem(items[row]);
    else items[parents[row]]->addChild(items[row]);
  }
}

void FillIdChoices(QStandardItemModel* model, const TqvQuery& q, const QString& idField, const QString& parentField,
                   const QString& textField, int idRole) {
  // Clearing also drops the model's headers and columns. Unlike in FillIdTree, the signals are not
  // blocked.
  model->clear();
  QVector<int> ids, parents;
  QStringList texts;
  if (!readForest(q, idField, parentField, textField, ids, texts, parents)) return;
  QVector<QStandardItem*> items(ids.size(), nullptr);
  for (int row = 0; row < ids.size(); ++row) {
    items[row] = new QStandardItem(texts[row]);
    items[row]->setData(ids[row], idRole);
  }
  // Row 0 may hang under row 3, so all items must exist by now. Each is attached exactly once,
  // which hands it to the model.
  for (int row = 0; row < ids.size(); ++row) {
    if (parents[row] < 0) model->appendRow(items[row]);
    else items[parents[row]]->appendRow(items[row]);
  }
}
