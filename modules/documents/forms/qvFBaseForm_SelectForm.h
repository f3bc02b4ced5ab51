#pragma once
// The modal source-document picker: checked documents of a period, or their open lines, that a new
// document is made from. The caller sets the picker kind (3050 to 3058) in FBillTypeID, may
// restrict the rows to one counterparty (FClientID), shows the window modally and reads the keys
// of the selected rows, in selection order and joined by ",", from SqlFilterText (empty: nothing
// picked).
#include "controls/qvEditors.h"
#include "controls/qvGridView.h"
#include "qvBillListStatement.h"
#include "qvFBaseForm.h"
#include "qvQuery.h"
#include "qvWindows.h"

#include <QPushButton>
#include <memory>

class TFBaseForm_SelectForm : public TFBaseForm {
  Q_OBJECT
public:
  explicit TFBaseForm_SelectForm(QWidget* owner = nullptr);
  ~TFBaseForm_SelectForm() override;

  HWND FMainHandle = NullHWND;
  int FBillTypeID = 0;
  int FClientID = 0;
  QString SqlFilterText;
  bool FMultiSelected = false;

  QPushButton *AdvToolButton1, *btnSelected, *btnCancel;
  TqvTextEdit* edt_Find;
  TqvComboBox* cxComboBox1;
  TqvDateEdit* dtp_Begin;
  TqvDateEdit* dtp_End;
  QPushButton* btn_Find;
  TqvGridView* GTVList;
  std::unique_ptr<TqvQuery> qryList;

  // The statement of the kind with its bound values; empty for a kind without one.
  virtual TqvListStatement GetSelectSQL();
  virtual void InitSelectDates();
  virtual void InitSelectColumns();
  virtual void InitSelectKind();

  void btn_FindClick();
  void cxComboBox1PropertiesValidate();
  void actSelectedExecute();
  void actCancelExecute();
  void AdvToolButton1Click();
  // The keys of the selected rows in the order they were selected.
  QList<int> SelectedRows() const;

protected:
  void showEvent(QShowEvent* event) override;
  // Esc and the window's close answer Cancel, as the cancel button does.
  void reject() override { actCancelExecute(); }
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool CheckConsistency();
  void openList();

  bool FCheckConsistencyRecord = false;
  QString FConsistencyColumnName;
  QString FConsistencyCaption;
  QString FKeyColumnName1 = QStringLiteral("FListID");
  QString m_findText;
  QList<int> m_selectionOrder;
  bool m_shown = false;
};
