/*
 * Prints or previews a list from its own open query. ShowComReport copies the caller's settings
 * into the form and then runs it modally; the form's overrides supply the caption, the template,
 * the field captions and the data. LoadTemplate answers 0 when the template is ready, 1 when there
 * is no file for it and 2 when loading failed.
 */
#include "upkeep/qvComReport.h"

#include "catalogue/qvBillKinds.h"
#include "qvBillType.h"
#include "qvExceptionGuard.h"
#include "upkeep/qvFBaseForm_ComReport.h"
#include "qvMessageDlg.h"
#include "qvQuery.h"
#include "printing/qvFieldCaptions.h"
#include "printing/qvReportsPath.h"

#include <QFileInfo>
#include <memory>

TFBaseForm_ComReport::TFBaseForm_ComReport(QWidget* owner) : TFBaseForm_ReportWindow(owner) {
  setObjectName(QStringLiteral("FBaseForm_ComReport"));
}

void TFBaseForm_ComReport::SetReportCaption() { setWindowTitle(FFormCaption); }

int TFBaseForm_ComReport::LoadTemplate() {
  const TqvRecordListTemplate& listTemplate = BillKind(FcomTypeID).recordListTemplate;
  const QString fileName = listTemplate.file;
  const QString folder = listTemplate.folder.isEmpty() ? QStringLiteral("Com/") : listTemplate.folder;
  const QString path = qvReportsPath(folder + fileName);
  // Both names are stored before the file is checked, so they are known even when the answer is 1.
  FTemplaceDirFileName = path;
  FTemplaceFileName = fileName;
  if (fileName.isEmpty() || !QFileInfo(path).isFile()) return 1;
  try {
    if (!GridppReportMain->LoadFromFile(path)) return 2;
    SetCompanyParameters(FFormCaption, true);
    // The batch lists name the product of the row focused in the list.
    const bool batchList = FcomTypeID == qvBillType::BatchStock || FcomTypeID == qvBillType::BatchHistory;
    // The parameters come from the query's current row, so the query must still stand on the row
    // the user chose. Fields the query lacks are passed over.
    if (batchList && qryReportMain && !qryReportMain->IsEmpty()) {
      for (const char* field : {"FProductName", "FProductNo"})
        if (qryReportMain->FieldIndex(QLatin1String(field)) >= 0)
          GridppReportMain->SetParameter(QLatin1String(field), qryReportMain->FieldByName(QLatin1String(field)).AsString());
    }
    // A reference into the loaded template: hiding columns changes the printout in memory and not
    // the file. It has to follow LoadFromFile, which brings the columns in.
    TqvDetailGrid& grid = GridppReportMain->Template().grid;
    for (const QString& name : FFieldList)
      if (TqvReportColumn* column = grid.ColumnByName(name)) column->visible = false;
  } catch (const std::exception&) {
    return 2;
  }
  return 0;
}

QHash<QString, QString> TFBaseForm_ComReport::FieldCaptions() const { return qvFieldCaptions(FcomTypeID, true); }

bool TFBaseForm_ComReport::BindReportData() {
  if (!qryReportMain || qryReportMain->IsEmpty()) {
    MessageDlg(QStringLiteral("加载数据时发生错误"), mtInformation, mbOK);
    return false;
  }
  GridppReportMain->BindQuery(*qryReportMain);
  return true;
}

void ShowComReport(HWND MainHandle, int ListTypeID, int PrintOrPreview, const QString& Caption, TqvQuery* Query,
                   const QStringList* HiddenFields) {
  qvGuard([&] {
    auto form = std::make_unique<TFBaseForm_ComReport>(nullptr);
    form->FMainHandle = MainHandle;
    form->FcomTypeID = ListTypeID;
    form->FPrintOrPreview = PrintOrPreview;
    form->FFormCaption = Caption;
    form->qryReportMain = Query;
    if (HiddenFields) form->FFieldList = *HiddenFields;
    // The form reads its settings while it runs, so they must be set before this call. The form is
    // destroyed once the call returns, while the query remains the caller's.
    form->ShowModal();
  });
}
