/*
 * Defines the default print templates of the cash-flow item list and the two opening-data windows
 * as column lists over the general list template, and writes them to disk. qvWriteCommTemplates
 * pairs a list type with the function that makes its template and takes the target file from the
 * type's bill-kind record. It stops at the first failure.
 */
#include "qvCommTemplates.h"

#include "catalogue/qvBillKinds.h"
#include "qvBillType.h"
#include "printing/qvDefaultBillTemplates.h"

#include <QDir>

namespace {

struct Col {
  const char* field;
  const char* caption;
  double width;
};

// The default list template with the given columns.
TqvReportTemplate listTemplate(std::initializer_list<Col> cols) {
  TqvReportTemplate t = qvDefaultListTemplate();
  // With automatic columns off and the inherited ones cleared, the printed grid has exactly the
  // given columns in the given order.
  t.grid.autoColumns = false;
  t.grid.columns.clear();
  for (const Col& c : cols) {
    TqvReportColumn col;
    col.name = QString::fromLatin1(c.field);
    col.caption = QString::fromUtf8(c.caption);
    col.width = c.width;
    t.grid.columns.append(col);
  }
  return t;
}

}  // namespace

TqvReportTemplate qvDefaultCashItemTemplate() {
  return listTemplate({{"FNo", "现金流量编码", 4.0}, {"FName", "现金流名称", 9.0}, {"FCode", "助记码", 3.5},
                       {"FGroupName", "所属类别", 8.0}});
}

TqvReportTemplate qvDefaultAccountOpeningsTemplate() {
  return listTemplate({{"FSID", "序号", 1.5}, {"FNo", "编码", 3.0}, {"Fname", "名称", 6.0},
                       {"FDebitAmountFor", "本年累计借方", 3.5}, {"FCreditAmountFor", "本年累计贷方", 3.5},
                       {"FDC", "方向", 1.5}, {"FEndAmountFor", "期初余额", 3.5}});
}

TqvReportTemplate qvDefaultCashOpeningsTemplate() {
  return listTemplate({{"FSID", "行次", 1.5}, {"FName", "项目", 14.0}, {"FAmount", "金额", 4.0}});
}

int qvWriteCommTemplates(const QString& reportsFolder, bool refresh) {
  const QDir reports(reportsFolder);
  const struct {
    int type;
    TqvReportTemplate (*make)();
  } defaults[] = {{qvBillType::CashFlowItem, qvDefaultCashItemTemplate},
                  {qvBillType::AccountOpening, qvDefaultAccountOpeningsTemplate},
                  {qvBillType::CashFlowOpening, qvDefaultCashOpeningsTemplate}};
  int written = 0;
  for (const auto& d : defaults) {
    const TqvRecordListTemplate& file = BillKind(d.type).recordListTemplate;
    // A type without a known template file ends the run with -1; templates written in earlier
    // rounds stay on disk.
    if (!file.known()) return -1;
    const int n = qvWriteDefaultTemplate(reports.filePath(file.folder + file.file),
                                         reports.filePath(QStringLiteral("ComBak/") + file.file), d.make(), refresh);
    // A negative result must not reach the sum, where it would lower the count instead of
    // reporting the failure.
    if (n < 0) return -1;
    written += n;
  }
  return written;
}
