#pragma once
// The print window of documents and document lists: loads the template of the bill type and
// print style from Reports/Bill/, fills its parameters with the caption and the company's name,
// address and telephone, binds the print data set and prints at once (never shown) or previews
// with a toolbar for printing, page setup, blank rows, zoom, export and template design.
#include "qvFBaseForm.h"
#include "qvReport.h"

#include <QString>
#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;
class TqvPrintViewer;
class TqvQuery;

// What the print window prints, by name: callers fill the fields they mean, so no two arguments
// can be swapped unnoticed.
struct TqvBillReportArgs {
  HWND MainHandle = NullHWND;
  int BillTypeID = 0;
  int BillID = 0;
  int PrintOrPreview = 2;  // 1 print at once, 2 preview
  bool BillList = false;   // a list (its statement in SQL) instead of one document
  QString SQL;             // the list's statement; empty for a document (the bill type's own)
  int PrintStyle = 1;
  bool ContinuePrint = false;
  bool Reserved = false;  // not read
  QString ReservedText;   // not read
};

class TFBaseForm_BillReport : public TFBaseForm {
  Q_OBJECT
  friend void ShowBillReport(const TqvBillReportArgs& args);

public:
  explicit TFBaseForm_BillReport(QWidget* owner = nullptr);
  ~TFBaseForm_BillReport() override;

  int FBillTypeID = 0;
  int FBillID = 0;
  int FPrintOrPreview = 2;  // 1 print at once, 2 preview

  // Components, by their names.
  TqvReport* GridppReportMain;
  TqvQuery* qryReportMain;
  TqvPrintViewer* GRPrintViewerMain;
  QWidget* pnl_Company;
  QPushButton* cxButton1;
  QPushButton* cxButton2;
  QTimer* Timer1;
  QAction* act_Print;
  QAction* act_PageSet;
  QAction* act_PrintEmtpy;
  QAction* act_ZoomIn;
  QAction* act_ZoomOut;
  QAction* act_ZoomToHeight;
  QAction* act_ZoomToWidth;
  QAction* act_ExportOut;
  QAction* act_ExportExcel;
  QAction* act_exportPDF;
  QAction* act_ExportIMG;
  QAction* act_TemplateSet;
  QAction* act_Close;

  // The files the three exports write (the program folder, the caption and the kind's extension).
  QString ExportFileName(int kind) const;

protected:
  void showEvent(QShowEvent* event) override;

private slots:
  void FormShow();
  void act_PrintExecute();
  void act_PageSetExecute();
  void act_PrintEmtpyExecute();
  void act_ZoomInExecute();
  void act_ZoomOutExecute();
  void act_ZoomToHeightExecute();
  void act_ZoomToWidthExecute();
  void act_TemplateSetExecute();
  void act_ExportOutExecute();
  void act_ExportExcelExecute();
  void act_exportPDFExecute();
  void act_ExportIMGExecute();
  void act_CloseExecute();
  void cxButton1Click();
  void cxButton2Click();
  void Timer1Timer();
  void GRPrintViewerMainCloseButtonClick();

private:
  bool PrepareReport();
  void ReadBlankRowSetting();
  void SetReportCaption();
  void LoadCompanyInfo(bool refresh);
  int LoadTemplate();
  void AddFooterMark();
  bool OpenReportData();
  bool loadTemplateFile();
  QString companyAddrText() const;
  void exportAs(int kind);

  bool FAppendBlankRow = false;
  HWND FMainHandle = NullHWND;
  QString FTemplaceDirFileName;
  QString FTemplaceFileName;
  QString CompanyName;
  QString CompanyTel;
  QString CompanyAddr;
  QString FSQL;
  bool FBillList = false;
  int FPrintStyle = 1;
  bool FContinuePrint = false;

  std::unique_ptr<TqvQuery> m_query;
  bool m_shown = false;
};

// Opens the print window modally for a document or a list, prints or previews, and frees the
// window.
void ShowBillReport(const TqvBillReportArgs& args);
