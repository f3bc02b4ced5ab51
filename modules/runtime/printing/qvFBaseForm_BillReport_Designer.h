#pragma once
// The "模板设计" window: edits a template in the designer with a live preview and saves it over
// the template file. Before the first save of a template it copies the file as it was into the
// backup folder (Reports/BillBak/, or FTempDir), the system default a print window can restore;
// "恢复默认" puts that default back over the template after a confirmation.
#include "qvFBaseForm.h"
#include "qvReportData.h"

#include <QHash>
#include <QString>

class QAction;
class TqvReport;
class TqvReportDesigner;

class TFBaseForm_BillReport_Designer : public TFBaseForm {
  Q_OBJECT
public:
  explicit TFBaseForm_BillReport_Designer(QWidget* owner = nullptr);

  HWND FMainHandle = NullHWND;
  QString FTemplaceDirFileName;  // full path of the template
  QString FTemplaceFileName;     // its file name, also the backup's
  QString FTempDir;              // backup folder under Reports/; empty means "BillBak"

  // Rows shown in the live preview (the print window's data).
  void SetPreviewData(const TqvReportData& data) { m_previewData = data; }
  // The captions the fields show by (the print window's, from the catalogue and its own columns).
  void SetFieldCaptions(const QHash<QString, QString>& captions) { m_fieldCaptions = captions; }

  TqvReportDesigner* GRDesigner1;
  TqvReport* GridppReportMain;
  QAction* act_Post;
  QAction* act_Restore;
  QAction* act_Close;

protected:
  void showEvent(QShowEvent* event) override;

private slots:
  void FormShow();
  void act_PostExecute();
  void act_RestoreExecute();
  void act_CloseExecute();

private:
  QString backupFile();
  TqvReportData m_previewData;
  QHash<QString, QString> m_fieldCaptions;
  bool m_shown = false;
};
