#pragma once
// The print window of documents and document lists: loads the template of the bill type and
// print style from Reports/Bill/, fills its parameters with the caption and the company's name,
// address and telephone, binds the print data set and prints at once (never shown) or previews
// with a toolbar for printing, page setup, blank rows, zoom, export and template design.
#include "qvDBHelpers.h"
#include "qvFBaseForm_ReportWindow.h"

#include <QString>
#include <memory>

class QAction;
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
  TqvParams SQLParams;     // the values bound to the list statement's ":name" markers
  int PrintStyle = 1;
  // A list's columns as its window shows them (GridPrintColumns): they take the place of the
  // automatic columns of the list's template.
  QList<TqvReportColumn> Columns;
};

class TFBaseForm_BillReport : public TFBaseForm_ReportWindow {
  Q_OBJECT
  friend void ShowBillReport(const TqvBillReportArgs& args);

public:
  explicit TFBaseForm_BillReport(QWidget* owner = nullptr);
  ~TFBaseForm_BillReport() override;

  int FBillTypeID = 0;
  int FBillID = 0;

  TqvQuery* qryReportMain;
  QAction* act_PrintEmtpy;
  QAction* act_ExportOut;
  QAction* act_ExportExcel;
  QAction* act_exportPDF;
  QAction* act_ExportIMG;

  // The name the save dialog of an export proposes (the caption and the kind's extension, in the
  // user's documents folder): 1 spreadsheet, 5 PDF, 7 image.
  QString ExportFileName(int kind) const;

protected:
  void SetReportCaption() override;
  int LoadTemplate() override;
  bool UsesFooterMark() const override;
  bool BindReportData() override;
  QString BackupFolder() const override { return QStringLiteral("BillBak"); }
  bool PrintShowsDialog() const override;
  void BeforePrepare() override;
  QHash<QString, QString> FieldCaptions() const override;

private:
  void ReadBlankRowSetting();
  void act_PrintEmtpyExecute();
  void exportAs(int kind);

  bool FAppendBlankRow = false;
  QString FSQL;
  TqvParams FSQLParams;
  QList<TqvReportColumn> FColumns;
  bool FBillList = false;
  int FPrintStyle = 1;

  std::unique_ptr<TqvQuery> m_query;
};

// Opens the print window modally for a document or a list, prints or previews, and frees the
// window.
void ShowBillReport(const TqvBillReportArgs& args);
