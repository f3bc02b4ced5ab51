#pragma once
// The frame of the opening-data windows (account openings 2035, cash-flow openings 2036): the
// toolbar, the caption line with the find box, the grid panel each window fills, the keys
// (Ctrl+O saves; Ctrl+S is not bound), printing and preview of the grid's query, and the close
// request to the shell. The save button's enabled state is the window's flag of unsaved changes.
#include "qvCommListForm.h"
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
  QToolButton* advBtn_Save;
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
  void SetCursorFocus() override;

  void actPrintExecute(int printOrPreview);
  // The close request: the shell closes the window on 1035.
  void RequestClose();

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Where a window puts its grid.
  QWidget* GridPanel() const { return pnl_Grid; }

private:
  void build();
  QString captionText() const;
  bool m_shown = false;
};
