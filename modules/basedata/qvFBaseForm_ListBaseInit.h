#pragma once
// The frame of the opening-data windows (account openings 2035, cash-flow openings 2036): the
// toolbar, the caption line with the find box, the grid panel each window fills, the keys
// (Ctrl+O saves; Ctrl+S is not bound), printing and preview of the grid's query, and the close:
// its own "退出" and the shell's close and exit alike ask before unsaved edits are left. The save
// button's enabled state is the window's flag of unsaved changes.
#include "upkeep/qvCommListForm.h"
#include "qvQuery.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QToolButton;

class TFBaseForm_ListBaseInit : public TqvCommListForm {
  Q_OBJECT
public:
  explicit TFBaseForm_ListBaseInit(QWidget* owner = nullptr);
  TFBaseForm_ListBaseInit(QWidget* owner, HWND parentHandle);
  ~TFBaseForm_ListBaseInit() override;

  QStringList UnVisibleFieldList;  // fields left out of printing

  QAction* actsave;
  QAction* actchek;
  QAction* actFind;
  QWidget* ToolBar;
  QToolButton* advBtn_Print;
  QToolButton* advBtn_Preview;
  QLabel* lblCaption;
  QLabel* lblFind;
  QLineEdit* edt_Find;
  QWidget* pnl_Grid;
  TqvQuery* qryList;
  TqvQuery* qryTool;

  bool LoadMain();
  void LoadInit();
  void InitToolbar();
  // Builds and opens the window's grid.
  virtual void LoadData() {}
  // Stores the grid in one transaction; false (after its message) when nothing was stored.
  virtual bool SaveRecord() { return true; }
  bool Modified() const override;
  void SetCursorFocus() override;
  // Before unsaved edits are left, "数据已修改，是否保存?": Yes saves (a failed save keeps the
  // window), No drops the edits, Cancel keeps the window. True when the window may go.
  bool AskToLeave();

  void actPrintExecute(int printOrPreview);
  // "退出": after AskToLeave, the close request (the shell closes the window on 1035).
  void actcloseExecute();

protected:
  // The shell's close (1020) and the window's close box ask too.
  bool CloseQuery() override { return AskToLeave(); }
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Where a window puts its grid.
  QWidget* GridPanel() const { return pnl_Grid; }

private:
  void build();
  QString captionText() const;
  bool m_shown = false;
};
