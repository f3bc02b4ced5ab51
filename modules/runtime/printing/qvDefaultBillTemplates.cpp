/*
 * Builds the default print templates in memory and writes them as a template file and its backup.
 * A document template is assembled from the top down: page, title block, main fields, grid
 * columns, footer fields and page number, with the bill type's print layout supplying fields and
 * columns. The running height of a band is the state its helpers share: each block starts where
 * the last one ended and raises the height. A list template has automatic columns and a table of
 * captions instead of a layout. The backup is what later shows whether a template was designed by
 * the user.
 */
#include "qvDefaultBillTemplates.h"

#include "catalogue/qvBillKinds.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QFileInfo>

namespace {
// Sizes are in centimetres. Styles 2 and 3 are short forms that ignore landscape; any other style,
// 0 and 1 among them, gets A4 with 1.5 margins.
TqvPageSetup pageOf(int printStyle, bool landscape = false) {
  switch (printStyle) {
    case 2: return {24.1, 14.0, 1.0, 1.0, 0.8, 0.8, false};
    case 3: return {21.0, 9.3, 0.8, 0.8, 0.5, 0.5, false};
    default: return {21.0, 29.7, 1.5, 1.5, 1.5, 1.5, landscape};
  }
}

TqvReportControl box(const QString& name, const QString& text, double left, double top, double width, double height,
                     double fontSize, bool bold = false, TqvAlign align = TqvAlign::Left) {
  TqvReportControl c;
  c.name = name;
  c.kind = QStringLiteral("MemoBox");
  c.text = text;
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
  c.fontSize = fontSize;
  c.bold = bold;
  c.align = align;
  return c;
}

// Title, company name and address: the parameters the print window fills.
void addTitleBlock(TqvReportTemplate& t, bool small) {
  // The boxes are sized from the page, so t.page has to be set before this runs.
  const double w = t.page.PrintableWidth();
  t.SetParameter(QStringLiteral("Title"), QString());
  t.SetParameter(QStringLiteral("CompanyName"), QString());
  t.SetParameter(QStringLiteral("CompanyAddr"), QString());
  t.header.present = true;
  t.header.controls.append(box("CompanyNameBox", "[#CompanyName#]", 0, 0, w, small ? 0.5 : 0.6, small ? 10 : 11, true, TqvAlign::Center));
  t.header.controls.append(box("TitleBox", "[#Title#]", 0, small ? 0.5 : 0.6, w, small ? 0.7 : 0.9, small ? 13 : 16, true, TqvAlign::Center));
  const double top = small ? 1.2 : 1.5;
  t.header.controls.append(box("StaticBoxAddr", "[#CompanyAddr#]", 0, top, t.page.PageWidth() - 5.5, 0.5, 8, false, TqvAlign::Left));
  // addInfoRows starts at this height: 2.05 on the A4 page, 1.75 on the small forms.
  t.header.height = top + 0.55;
}

// Appends the fields three to a row below what the band already holds, then grows the band. With
// seven fields at font size 9 and a band height of 2.05, the fifth field (i = 4) lands in the
// second column at top 2.60; the three rows bring the height to 2.05 + 1.65 + 0.1 = 3.80. An empty
// list adds just the 0.1 gap.
void addInfoRows(TqvReportBand& band, const QList<TqvPrintField>& infos, double width, double fontSize, const QString& prefix) {
  const int perRow = 3;
  const double cell = width / perRow, rowH = fontSize > 8.5 ? 0.55 : 0.45;
  const double top0 = band.height;
  for (int i = 0; i < infos.size(); ++i) {
    const double left = (i % perRow) * cell, top = top0 + (i / perRow) * rowH;
    band.controls.append(box(prefix + QString::number(i + 1),
                             QString::fromUtf8(infos[i].label) + QStringLiteral("：") + QString::fromUtf8(infos[i].text),
                             left, top, cell, rowH, fontSize));
  }
  band.height = top0 + ((infos.size() + perRow - 1) / perRow) * rowH + 0.1;
}

void addPageFooter(TqvReportTemplate& t) {
  t.pageFooter.present = true;
  t.pageFooter.height = 0.5;
  t.pageFooter.controls.append(box("PageNumberBox", "第[#PageNumber#]页 共[#PageCount#]页", 0, 0,
                                   t.page.PrintableWidth(), 0.45, 8, false, TqvAlign::Center));
}

}  // namespace

TqvReportTemplate qvDefaultBillTemplate(int billType, int printStyle) {
  const TqvPrintLayout* layout = BillKind(billType).printLayout;
  return qvDefaultBillTemplate(layout ? *layout : qvPrintLayout::Plain, printStyle);
}

TqvReportTemplate qvDefaultBillTemplate(const TqvPrintLayout& layout, int printStyle) {
  TqvReportTemplate t;
  // Both short forms share the smaller fonts and row heights.
  const bool small = printStyle == 2 || printStyle == 3;
  t.page = pageOf(printStyle);
  addTitleBlock(t, small);
  const double width = t.page.PrintableWidth();
  // Runs after addTitleBlock, because it reads the header height set there.
  addInfoRows(t.header, layout.header, width, small ? 8 : 9, QStringLiteral("HeaderField"));

  const QList<TqvPrintColumn>& cols = layout.lines;
  double total = 0;
  for (const TqvPrintColumn& c : cols) total += c.width;
  // Layout widths are relative. Columns of 2, 4 and 4 on a printable width of 18 give a scale of
  // 1.8 and become 3.6, 7.2 and 7.2. A layout with columns needs widths that add up to more than
  // zero.
  const double scale = width / total;  // the grid fills the printable width
  for (const TqvPrintColumn& c : cols) {
    TqvReportColumn col;
    col.name = QString::fromLatin1(c.field);
    col.caption = QString::fromUtf8(c.caption);
    col.width = c.width * scale;
    switch (c.kind) {
      case 'c': col.align = TqvAlign::Center; break;
      // Quantities and prices carry up to six decimals (the company chooses how many): they print
      // whole, never cut to two places; amounts are kept to the cent.
      case 'q': col.align = TqvAlign::Right; col.format = QStringLiteral("#,##0.######"); col.sum = true; break;
      // Prices get no sum, unlike quantities and amounts, since a total of unit prices means
      // nothing.
      case 'p': col.align = TqvAlign::Right; col.format = QStringLiteral("#,##0.00####"); break;
      case 'm': col.align = TqvAlign::Right; col.format = QStringLiteral("#,##0.00"); col.sum = true; break;
      default: break;
    }
    // Placed after the switch so that the date format holds whatever the column's kind; the
    // alignment chosen there stays.
    if (col.name == QLatin1String("FFromBillDate")) col.format = QStringLiteral("yyyy-MM-dd");
    t.grid.columns.append(col);
  }
  t.grid.fontSize = small ? 8 : 9;
  t.grid.rowHeight = small ? 0.5 : 0.6;
  t.grid.titleHeight = small ? 0.55 : 0.65;
  t.reportFooter.present = true;
  // Set before addInfoRows, which takes it as the starting height and so leaves a small gap above
  // the first row.
  t.reportFooter.height = 0.1;
  addInfoRows(t.reportFooter, layout.footer, width, small ? 8 : 9, QStringLiteral("FooterField"));
  addPageFooter(t);
  return t;
}

TqvReportTemplate qvDefaultListTemplate() {
  TqvReportTemplate t;
  t.page = pageOf(1, true);  // lists are wide: A4 across
  addTitleBlock(t, false);
  t.grid.autoColumns = true;
  t.grid.fontSize = 8;
  t.grid.rowHeight = 0.55;
  // Keys are exact field names: FNumber (quantity) and Fnumber (voucher number) differ only in the
  // case of one letter, so keep the case when editing.
  t.grid.captions = {
      {"FBillNo", "单号"}, {"FBillDate", "日期"}, {"FDate", "日期"}, {"FClientNo", "单位编号"},
      {"FClientName", "往来单位"}, {"FSupplierName", "供应商"}, {"FCustomerName", "客户"},
      {"FStorehouseName", "仓库"}, {"FProductNo", "商品编号"}, {"FProductName", "商品名称"}, {"FUnitName", "单位"},
      {"FNumber", "数量"}, {"FPrice", "单价"}, {"FAmount", "金额"}, {"FDiscountAmount", "折扣金额"},
      {"FTaxAmount", "税额"}, {"FTotalAmount", "价税合计"}, {"FReceiveAmount", "收款金额"}, {"FPayAmount", "付款金额"},
      {"FFinishAmount", "已结金额"}, {"FSaleEmpName", "业务员"}, {"FPurEmpName", "采购员"}, {"FNote", "备注"},
      {"FFormNote", "备注"}, {"FBillerName", "制单人"}, {"FBillName", "制单人"}, {"FCheckerName", "审核人"},
      {"FIsChecked", "已审核"}, {"FVoucherTypeName", "凭证字"}, {"Fnumber", "凭证号"}, {"FDebitAmount", "借方金额"},
      {"FCreditAmount", "贷方金额"}, {"FAccountName", "会计科目"}, {"FCashName", "资金账户"}, {"FItemName", "项目"},
  };
  addPageFooter(t);
  return t;
}

namespace {
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

// Decides for the template and its backup separately, so the answer is 0, 1 or 2 files, or -1. If
// the template exists but its backup is missing, the template is left as it is and the backup
// alone is written from the current default.
int qvWriteDefaultTemplate(const QString& templatePath, const QString& backupPath, const TqvReportTemplate& t,
                           bool refresh) {
  if (!QDir().mkpath(QFileInfo(templatePath).absolutePath()) || !QDir().mkpath(QFileInfo(backupPath).absolutePath()))
    return -1;
  const bool hasTemplate = QFileInfo::exists(templatePath), hasBackup = QFileInfo::exists(backupPath);
  // A template still equal to its system default is refreshed; a designed one is left alone,
  // and so is its backup, the copy from before its first design.
  const bool untouched = hasTemplate && hasBackup && fileBytes(templatePath) == fileBytes(backupPath);
  // These bytes stand for what SaveToFile would write. The two forms have to agree, or each
  // refresh would see a difference and rewrite untouched files.
  const QByteArray current = QJsonDocument(t.ToJson()).toJson(QJsonDocument::Indented);
  // Both decisions are taken from the files as found, before the first write. Comparing again
  // after the template was replaced would make the pair look different and leave the backup
  // behind.
  const bool writeTemplate = !hasTemplate || (refresh && untouched && fileBytes(templatePath) != current);
  const bool writeBackup = !hasBackup || (refresh && untouched && fileBytes(backupPath) != current);
  int written = 0;
  if (writeTemplate) {
    if (!t.SaveToFile(templatePath)) return -1;
    ++written;
  }
  if (writeBackup) {
    if (!t.SaveToFile(backupPath)) return -1;
    ++written;
  }
  return written;
}

int qvWriteDefaultBillTemplates(const QString& reportsFolder, bool refresh) {
  const QDir reports(reportsFolder);
  int written = 0;
  // Writes one template under Bill/ and BillBak/ and adds to the count; a failure adds nothing and
  // answers false, which ends the whole run.
  auto write = [&](const QString& name, const TqvReportTemplate& t) {
    const int n = qvWriteDefaultTemplate(reports.filePath(QStringLiteral("Bill/") + name + QStringLiteral(".grf")),
                                         reports.filePath(QStringLiteral("BillBak/") + name + QStringLiteral(".grf")),
                                         t, refresh);
    written += qMax(n, 0);
    return n >= 0;
  };
  // The two tests are independent, so a kind with both a document and a list yields five
  // templates: four styles and one list. Styles 0 and 1 have the same content and differ at most
  // in the name.
  for (const TqvBillKind& k : BillKinds()) {
    if (!k.printDocument.isEmpty())
      for (int style : {0, 1, 2, 3})
        if (!write(k.DocumentTemplateName(style), qvDefaultBillTemplate(k.type, style))) return -1;
    if (!k.printListCaption.isEmpty() && !write(k.ListTemplateName(), qvDefaultListTemplate())) return -1;
  }
  return written;
}
