#pragma once
// The print window of the lists of records: the list's own open query is the data, the template
// comes from the list type's folder ("Com/" or "commVoucher/", backups in "ComBak/"), columns the
// list hides are hidden in the printout, and the product-name mark is always in the footer.
#include "printing/qvFBaseForm_ReportWindow.h"

#include <QStringList>

class TqvQuery;

class TFBaseForm_ComReport : public TFBaseForm_ReportWindow {
  Q_OBJECT
  friend void ShowComReport(HWND, int, int, const QString&, TqvQuery*, const QStringList*);

public:
  explicit TFBaseForm_ComReport(QWidget* owner = nullptr);

protected:
  void SetReportCaption() override;
  int LoadTemplate() override;
  bool UsesFooterMark() const override { return true; }
  bool BindReportData() override;
  QString BackupFolder() const override { return QStringLiteral("ComBak"); }
  QHash<QString, QString> FieldCaptions() const override;

private:
  int FcomTypeID = 0;
  QString FFormCaption;
  QStringList FFieldList;
  TqvQuery* qryReportMain = nullptr;
};
