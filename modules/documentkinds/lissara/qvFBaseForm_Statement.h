#pragma once
// The statement window shared by the profit statement and the balance sheet: a row template from
// the account set, a month list, values computed from the account balances with the statement
// formulas, the formulas shown in place of the values, export to a spreadsheet file, and "退出"
// asking the shell to close it. The two statements differ only by their descriptor.
#include "qvFBaseForm.h"
#include "qvStatementBalances.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class TqvGridColumn;
class TqvGridDataController;
class TqvGridView;
class TqvQuery;

struct TqvStatementColumn {
  QString name;     // grid column, "R_" + template column
  QString caption;
  bool visible;
};

// A value column and the formula column that feeds it.
struct TqvStatementValue {
  QString formulaColumn;
  QString valueColumn;
  TqvAmountColumn amount;
};

struct TqvStatementDescriptor {
  QString caption;        // window caption, layout name and export file stem
  QString templateTable;  // read in FSID order
  TqvStatementKind kind;
  std::vector<TqvStatementColumn> columns;  // in visible order, hidden ones after
  std::vector<TqvStatementValue> values;    // in the order they are computed
};

class TFBaseForm_Statement : public TFBaseForm {
  Q_OBJECT

public:
  TFBaseForm_Statement(const TqvStatementDescriptor& descriptor, QWidget* owner);
  TFBaseForm_Statement(const TqvStatementDescriptor& descriptor, QWidget* owner, HWND parentHandle);
  ~TFBaseForm_Statement() override;

  // Rows a statement shows at least.
  static constexpr int MinimumRows = 34;

  int FAccYear = 0;
  int FAccMonth = 0;
  QString FBillCaption;
  QString FSQLList;
  TqvGridDataController* FDC = nullptr;
  int FBillTypeID = 0;
  int FBillStatusID = 0;
  int FBillID = 0;
  int FParamTypeID = 0;
  HWND FMainHandle = NullHWND;
  QString FParamValue;
  bool FSave = false;  // never set: nothing in a statement is unsaved
  // Where "导出Excel" writes; the user's documents folder unless set.
  QString FExportFolder;

  // Components, by their names.
  QLabel* lblCaption;
  QComboBox* cxComboBox1;
  QPushButton* btn_OK;
  QPushButton* btn_SaveFormula;
  QAction* act_DefineFormula;
  QAction* act_Preview;
  QAction* act_Print;
  QAction* act_ExportExcel;
  QAction* act_Close;
  TqvGridView* GTVList;

  void InitStatement();
  void FillPeriodList();
  virtual void LoadTemplateRows();
  void ComputeStatement();

  void btn_OKClick();
  void cxComboBox1PropertiesChange();
  void act_DefineFormulaExecute();
  void act_ExportExcelExecute();
  void act_CloseExecute();

  // The export file of this statement in the export folder.
  QString ExportFileName() const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void build();
  // Reads FAccYear and FAccMonth from a "yyyy-MM" entry; false when it is none.
  bool readPeriod(const QString& entry);
  // The month the balance sheet's year column reads the opening of.
  int openingMonth() const;

  const TqvStatementDescriptor& m_descriptor;
  TqvQuery* m_query;
  QDate m_startDate;
  bool m_initialised = false;
};
