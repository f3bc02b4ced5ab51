#pragma once
// The voucher template list (bill type 3047): the bill types that can have templates as a tree on
// the left, the templates of the chosen one on the right. New templates, edits and views open in
// the template document through the shell (copy-data 12, 1036, 1040).
#include "qvBillType.h"
#include "qvFBaseForm.h"
#include "qvQuery.h"
#include "qvWindows.h"

#include <memory>

class QPushButton;
class QTabWidget;
class QTreeWidget;
class TqvGridView;

class TFBaseForm_BillList_Tree : public TFBaseForm {
  Q_OBJECT
public:
  TFBaseForm_BillList_Tree(QWidget* owner, HWND parentHandle);
  ~TFBaseForm_BillList_Tree() override;

  int FBillTypeID = qvBillType::VoucherModel;
  HWND FMainHandle = NullHWND;
  QString FRightPre;
  QString FormTableSQL;
  QString FormFindText;

  QPushButton *advBtn_Add, *advBtn_Edit, *advBtn_Display, *advBtn_Del, *advbtn_SetIsDefault, *advBtn_Refresh,
      *advBtn_Close;
  QTreeWidget* cxDBTreeListTree;
  QTabWidget* cxPageControl;
  TqvGridView* GTVList;
  std::unique_ptr<TqvQuery> qryList;

  void FormShow();
  void LoadBillTypeTree();
  void OpenTemplateList();
  // The chosen tree node's bill type; 0 without one.
  int ChosenBillType() const;
  // The focused template's FID; 0 when no row is focused.
  int FocusedTemplateID() const;
  void cxDBTreeListTreeChange();
  void actAddExecute();
  void actEditExecute();
  void actDisplayExecute();
  void actDelExecute();
  void actRefreshExecute();
  void advbtn_SetIsDefaultClick();
  void act_CloseExecute();
  // Focuses the window and refreshes the list.
  Q_INVOKABLE void SetCursorFocus();
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Opens the grid on the statement with the bill type bound (0: all templates).
  void openGrid(const QString& sql, int billType);
  void sendForFocused(quint32 message);
  bool m_shown = false;
};
