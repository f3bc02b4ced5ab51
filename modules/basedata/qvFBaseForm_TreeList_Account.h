#pragma once
// The chart of accounts as five trees, one page per account class. In mode 21 the maintenance
// window (add, edit, delete); in modes 22 and 23 the modal account picker, which takes one leaf
// account, or any account when the caller's filter holds "PARA".
#include "qvFBaseForm_TreeList.h"
#include "qvQuery.h"

#include <array>

class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TFBaseForm_TreeList_Account : public TFBaseForm_TreeList {
  Q_OBJECT
public:
  static constexpr int kPages = 5;
  // Item data roles of the tree nodes.
  static constexpr int IdRole = Qt::UserRole + 1;
  static constexpr int ImageRole = Qt::UserRole + 2;
  static constexpr int SelectedImageRole = Qt::UserRole + 3;
  static constexpr int LoadedTag = 99;

  explicit TFBaseForm_TreeList_Account(QWidget* owner = nullptr);
  TFBaseForm_TreeList_Account(QWidget* owner, HWND parentHandle);
  ~TFBaseForm_TreeList_Account() override;

  QTabWidget* RzPageControl1;
  std::array<QTreeWidget*, kPages> cxTree;
  std::array<TqvQuery*, kPages> qry_Acc;

  // The page shown (0-based) and its current account's row (the query's current row).
  int ShownPage() const;
  TqvQuery* ShownQuery() const { return qry_Acc[ShownPage()]; }
  bool HasCurrentAccount() const;

  void SetToolButtons();
  void LoadAllPages();
  // Reads the shown page again and selects the account added last (afterInsert) or the one that
  // was current.
  void RefreshPage(bool afterInsert = false);

  void actSelectedExecute();
  void actInsertExecute();
  void actEditExecute();
  void actDeleteExecute();
  void actRefreshExecute();

protected:
  void showEvent(QShowEvent* event) override;
  // Enter on a tree (FormKeyDown): the trees keep Enter from the base form's key handling.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void build();
  void FormShow();
  void OpenClassQuery(int page);
  void BuildTree(int page);
  void SetNodeImages(QTreeWidget* tree);
  void RzPageControl1PageChange(int page);
  void treeDblClick(int page);
  void syncQueryToNode(int page);
  bool currentIsLeaf() const;
  bool m_shown = false;
};
