#pragma once
// Fills a tree widget from the rows of an open query: one node per row, hung under the row whose
// id is its parent id (a missing parent or a cycle puts the node at the top, BuildIdForest).
#include <QString>

class QTreeWidget;
class TqvQuery;

// Each node shows the text field and keeps the row's id in idRole; its hint is its text. The
// tree's signals are blocked while it is rebuilt; nothing is selected.
void FillIdTree(QTreeWidget* tree, const TqvQuery& query, const QString& idField, const QString& parentField,
                const QString& textField, int idRole);

class QStandardItemModel;
// The same for the drop-down tree of a lookup editor: the model gets one item per row.
void FillIdChoices(QStandardItemModel* model, const TqvQuery& query, const QString& idField, const QString& parentField,
                   const QString& textField, int idRole);
