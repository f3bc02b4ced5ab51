#pragma once
// What the print windows of documents and of base-data lists share: the report object and its
// print viewer, the company hint panel with its two buttons, the toolbar (print, page setup,
// zoom, template design, close), the template restore question after a load error, the company
// parameters, the product-name footer mark, and print mode (print at once, never shown). A
// window says where its template and its data come from.
#include "qvFBaseForm.h"
#include "qvReport.h"

#include <QHash>
#include <QString>

class QAction;
class QPushButton;
class QTimer;
class QToolBar;
class QWidget;
class TqvPrintViewer;

class TFBaseForm_ReportWindow : public TFBaseForm {
  Q_OBJECT
public:
  explicit TFBaseForm_ReportWindow(QWidget* owner = nullptr);
  ~TFBaseForm_ReportWindow() override;

  int FPrintOrPreview = 2;  // 1 print at once, 2 preview

  TqvReport* GridppReportMain;
  TqvPrintViewer* GRPrintViewerMain;
  QWidget* pnl_Company;
  QPushButton* cxButton1;
  QPushButton* cxButton2;
  QTimer* Timer1;
  QAction* act_Print;
  QAction* act_PageSet;
  QAction* act_ZoomIn;
  QAction* act_ZoomOut;
  QAction* act_ZoomToHeight;
  QAction* act_ZoomToWidth;
  QAction* act_TemplateSet;
  QAction* act_Close;

protected:
  // The steps a window fills in.
  virtual void SetReportCaption() = 0;
  // 0 loaded, 1 no template file, 2 the file could not be loaded.
  virtual int LoadTemplate() = 0;
  virtual bool UsesFooterMark() const = 0;
  // Binds the report's data; false after the window showed why.
  virtual bool BindReportData() = 0;
  // The folder under Reports/ holding the system-default copies of the templates.
  virtual QString BackupFolder() const = 0;
  // Whether printing asks for the printer first.
  virtual bool PrintShowsDialog() const { return true; }
  // Runs first in PrepareReport (a window reads its settings here).
  virtual void BeforePrepare() {}
  // The captions of the fields the window prints, by field name (qvFieldCaptions): the template's
  // columns without a caption of their own take them, and the designer shows the fields by them.
  virtual QHash<QString, QString> FieldCaptions() const { return {}; }

  // Stop, caption, company, template (with the restore question), field captions, footer mark,
  // data, start.
  bool PrepareReport();
  void LoadCompanyInfo(bool refresh);
  // The shell calls it on every open window after 公司信息 was saved: as 刷新生效 does.
  Q_INVOKABLE void CompanyInfoChanged() { cxButton2Click(); }
  QString companyAddrText() const;
  // "Title", "CompanyName", the address box's width and "CompanyAddr"; the box only when asked.
  void SetCompanyParameters(const QString& title, bool sizeAddrBox);
  void AddFooterMark();
  // Inserts a window's own toolbar action before the template-design button.
  void AddToolbarAction(QAction* action);

  void showEvent(QShowEvent* event) override;

  HWND FMainHandle = NullHWND;
  QString FTemplaceDirFileName;
  QString FTemplaceFileName;
  QString CompanyName;
  QString CompanyTel;
  QString CompanyAddr;
  QToolBar* ToolBar1;

private:
  void FormShow();
  void act_TemplateSetExecute();
  void cxButton2Click();
  bool m_shown = false;
};
