#pragma once
// The grid window of one list of records (the base-data module's and the common module's lists,
// each a descendant that names its list and record dialog). In mode 21 a child window of the
// shell where records are deleted, printed and exported; in modes 22 and 23 the modal picker whose
// OK writes the selected rows' ids, codes, names and count into the pick results.
#include "upkeep/qvCommListForm.h"
#include "qvQuery.h"

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class TqvGridView;
struct TqvCommListQuery;

class TFBaseForm_ListBase : public TqvCommListForm {
  Q_OBJECT
public:
  explicit TFBaseForm_ListBase(QWidget* owner = nullptr);
  TFBaseForm_ListBase(QWidget* owner, HWND parentHandle);
  ~TFBaseForm_ListBase() override;

  QAction* actFind;
  QWidget* pnl_Form;
  QLabel* lblCaption;
  QLabel* lblFind;
  QLineEdit* edt_Find;
  QPushButton* btn_Find;
  QWidget* cxGrid1;
  TqvGridView* cxGTV;
  TqvQuery* qryList;
  TqvQuery* qryTool;

  // Sets the table and the statement of the list type and opens the list; the record count.
  virtual int OpenListQuery();

  void SetCursorFocus() override;

  // Grid records selected, in the order the grid reports them.
  QList<int> SelectedRecords() const;

  void actSelectedExecute();
  // New and edit: the operation log, then the list type's record dialog; a save refreshes.
  void actInsertExecute();
  void actEditExecute();
  void actDeleteExecute();
  virtual void actFindExecute();
  virtual void actRefreshExecute();
  void actPrintExecute(int printOrPreview);
  void actExportOutExecute();

  void FormKeyPress(QObject* sender, QChar& key) override;

protected:
  QString FormTableSQL;
  QString FormTableName;
  QString FormFindText;

  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

  // The record dialog of the list type for a new record (mode 1, id -1) or the given one
  // (mode 2); true when it saved. By default the list has none.
  virtual bool OpenRecordDialog(int mode, int id);
  // Whether the grid shows the list row (the search; a descendant adds its own narrowing).
  virtual bool RowShown(int row) const;
  // Shows the query's rows that pass RowShown in the grid.
  void applyFind();
  // The list of the window's type (its statement, table and references); nullptr for none.
  virtual const TqvCommListQuery* listQuery() const;
  // Whether the print, preview and export buttons show: by default when the type has a print
  // template.
  virtual bool ShowsPrintTools() const;
  // The caller's condition fragment (FormFilterValue) the list takes into its statement; by
  // default none.
  virtual QString AcceptedFilter() const;

private:
  void build();
  void FormShow();
  void SetListCaptions();
  void SetListToolbar();
  void ApplyListPresets();
  void ApplyRestrictedColumns();
  void reloadGrid();
  void gridDblClick();
  QString currentRecordLogText() const;
  bool m_shown = false;
};
