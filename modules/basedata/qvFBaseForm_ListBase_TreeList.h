#pragma once
// The list of the base-data kinds filed in categories: cash-flow items (2033, categories in
// t_VoucherCashGroup) and summary texts (2034, t_VoucherNoteGroup). A category tree on the left
// narrows the list to the chosen category and every category below it; the tree's own actions
// add, edit and delete categories. The search covers the whole list until a category is chosen
// again. Maintenance window (mode 21) and picker (22, 23) alike.
#include "qvFBaseForm_ListBase_Comm.h"

class QPushButton;
class QTreeWidget;

class TFBaseForm_ListBase_TreeList : public TFBaseForm_ListBase_Comm {
  Q_OBJECT
public:
  static constexpr int IdRole = Qt::UserRole + 1;
  static constexpr int ImageRole = Qt::UserRole + 2;
  static constexpr int SelectedImageRole = Qt::UserRole + 3;

  explicit TFBaseForm_ListBase_TreeList(QWidget* owner = nullptr);
  TFBaseForm_ListBase_TreeList(QWidget* owner, HWND parentHandle);
  ~TFBaseForm_ListBase_TreeList() override;

  QString FormTreeTable;
  QString FormTreeName;
  QString FormTreeSQL;

  QWidget* pnl_Tree;
  QTreeWidget* cxDBTreeListTree;
  TqvQuery* qryTree;
  QPushButton* btn_AddGroup;
  QAction* actAddGroup;
  QAction* acteditGroup;
  QAction* actDelGroup;

  // The category chosen in the tree, 0 when none.
  int CurrentCategoryID() const;
  // Selects the category of that id; false when the tree has none.
  bool SelectCategory(int id);

  void LoadCategoryTree();
  // Reads the tree again and selects the category saved last (afterAdd) or the current one.
  void ReloadCategoryTree(bool afterAdd);

  void actFindExecute() override;
  void actRefreshExecute() override;
  void actAddGroupExecute();
  void acteditGroupExecute();
  void actDelGroupExecute();

protected:
  void showEvent(QShowEvent* event) override;
  bool OpenRecordDialog(int mode, int id) override;
  bool RowShown(int row) const override;

private:
  void build();
  void setTreeFields();
  void cxDBTreeListTreeChange();
  // "现金流量" or "摘要".
  QString kindWord() const;
  // The tree query's row of the current category; false when there is none.
  bool locateCurrent();
  // Why the category cannot be deleted (records filed in it or opening amounts on it, categories
  // below it), or empty. With lock (inside the delete's transaction) the rows read stay locked.
  QString deleteRefusal(int id, bool lock);
  void refuse(const QString& text);
  QString m_categoryNo;
  bool m_findActive = false;
  bool m_shown = false;
};
