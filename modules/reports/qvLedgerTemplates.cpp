/*
 * Turns a static table of ledger layouts into report templates and saves each as a .grf file.
 * qvWriteLedgerTemplates walks the list, and qvMakeLedgerTemplate builds the page from one entry:
 * header boxes, detail grid, an optional footer of totals and a page number. Boxes and columns
 * refer to data by name only, as [#name#] or as the column's name, so a name changed here must
 * also change where the report's data is made.
 */
#include "qvLedgerTemplates.h"

#include <QDir>

namespace {

TqvReportControl box(const QString& name, const QString& text, double left, double top, double width, double size, bool bold,
                     TqvAlign align) {
  TqvReportControl c;
  c.name = name;
  c.kind = QStringLiteral("MemoBox");
  c.text = text;
  c.left = left;
  c.top = top;
  c.width = width;
  // The height follows from the font size, so callers must leave room for it: 0.9 above size 12,
  // otherwise 0.55.
  c.height = size > 12 ? 0.9 : 0.55;
  c.fontSize = size;
  c.bold = bold;
  c.align = align;
  return c;
}

}  // namespace

const QList<TqvLedgerTemplate>& qvLedgerTemplates() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The columns hold plain pointers to string literals, which live as long. Field spellings
  // vary in case between reports (Fdate, FDate) and are passed on unchanged.
  static const QList<TqvLedgerTemplate> tables{
      {QStringLiteral("总分类账"),
       {{"FAccountNo", "科目代码", 2.4, 't'}, {"FAccountName", "科目名称", 4.0, 't'}, {"Fdate", "期间", 1.6, 'c'},
        {"FNote", "摘要", 2.2, 't'}, {"FDebitAmount", "借方", 2.8, 'm'}, {"FCreditAmount", "贷方", 2.8, 'm'},
        {"FDC", "方向", 1.0, 'c'}, {"FEndAmount", "余额", 2.8, 'm'}},
       QString(), {}, true},
      {QStringLiteral("明细分类账"),
       {{"FDate", "日期", 2.2, 'c'}, {"Fnumber", "凭证字号", 2.4, 't'}, {"FNote", "摘要", 4.0, 't'},
        {"FOtherAccountName", "对方科目", 3.6, 't'}, {"FDebitAmount", "借方", 2.8, 'm'}, {"FCreditAmount", "贷方", 2.8, 'm'},
        {"FDC", "方向", 1.0, 'c'}, {"FEndAmount", "余额", 2.8, 'm'}},
       QStringLiteral("[#FActName#]"), {}, true},
      {QStringLiteral("科目余额表"),
       {{"FAccountNo", "科目代码", 2.4, 't'}, {"FAccountName", "科目名称", 4.0, 't'},
        {"FDBeginAmount", "借方", 2.4, 'm', "期初余额"}, {"FCBeginAmount", "贷方", 2.4, 'm', "期初余额"},
        {"FDPeriodAmount", "借方", 2.4, 'm', "本期发生额"}, {"FCPeriodAmount", "贷方", 2.4, 'm', "本期发生额"},
        {"FDYearAmount", "借方", 2.4, 'm', "本年累计发生额"}, {"FCYearAmount", "贷方", 2.4, 'm', "本年累计发生额"},
        {"FDEndAmount", "借方", 2.4, 'm', "期末余额"}, {"FCEndAmount", "贷方", 2.4, 'm', "期末余额"}},
       QString(),
       {{QStringLiteral("期初借方"), QStringLiteral("pDBeginAmount")}, {QStringLiteral("期初贷方"), QStringLiteral("pCBeginAmount")},
        {QStringLiteral("本期借方"), QStringLiteral("pDPeriodAmount")}, {QStringLiteral("本期贷方"), QStringLiteral("pCPeriodAmount")},
        {QStringLiteral("本年借方"), QStringLiteral("pDYearAmount")}, {QStringLiteral("本年贷方"), QStringLiteral("pCYearAmount")},
        {QStringLiteral("期末借方"), QStringLiteral("pDEndAmount")}, {QStringLiteral("期末贷方"), QStringLiteral("pCEndAmount")}},
       true},
      {QStringLiteral("核算项目分类总账"),
       {{"FAccountNo", "科目代码", 2.2, 't'}, {"FAccountName", "科目名称", 3.2, 't'}, {"Fdate", "期间", 1.4, 'c'},
        {"FSDC", "方向", 0.9, 'c', "期初余额"}, {"FBeginAmount", "金额", 2.4, 'm', "期初余额"},
        {"FDebitAmount", "借方", 2.4, 'm', "本期发生额"}, {"FCreditAmount", "贷方", 2.4, 'm', "本期发生额"},
        {"FYearDebitAmount", "借方", 2.4, 'm', "本年累计"}, {"FYearCreditAmount", "贷方", 2.4, 'm', "本年累计"},
        {"FEDC", "方向", 0.9, 'c', "期末余额"}, {"FEndAmount", "金额", 2.4, 'm', "期末余额"}},
       QStringLiteral("[#FItemName#]"), {}, true},
      {QStringLiteral("核算项目明细账"),
       {{"Fperiod", "期间", 1.4, 'c'}, {"Fdate", "日期", 2.2, 'c'}, {"Fnumber", "凭证字号", 2.2, 't'}, {"FNote", "摘要", 4.0, 't'},
        {"FDebitAmount", "借方", 2.8, 'm'}, {"FCreditAmount", "贷方", 2.8, 'm'}, {"FDC", "方向", 1.0, 'c'},
        {"FEndAmount", "余额", 2.8, 'm'}},
       QStringLiteral("[#FItemName#]"), {}, true},
      {QStringLiteral("多栏式明细账"),
       {{"FDate", "日期", 2.2, 'c'}, {"Fnumber", "凭证字号", 2.2, 't'}, {"FNote", "摘要", 3.6, 't'}, {"FDebitAmount", "借方", 2.6, 'm'},
        {"FCreditAmount", "贷方", 2.6, 'm'}, {"FDC", "方向", 1.0, 'c'}, {"FEndAmount", "余额", 2.6, 'm'}},
       QString(), {}, true},
      {QStringLiteral("现金流量表"), {{"FName", "项目", 9.0, 't'}, {"FSID", "行次", 1.4, 'c'}, {"FAmount", "金额", 3.6, 'm'}}, QString(), {}, false},
      {QStringLiteral("现金流量明细表"),
       {{"Fdate", "日期", 2.0, 'c'}, {"Fperiod", "期间", 1.4, 'c'}, {"Fnumber", "凭证字号", 2.0, 't'}, {"Fnote", "摘要", 3.2, 't'},
        {"FaccountNo", "科目代码", 2.0, 't'}, {"FAccountName", "科目名称", 3.6, 't'}, {"FDebitAmount", "借方", 2.4, 'm'},
        {"FCreditAmount", "贷方", 2.4, 'm'}, {"Famount", "流量金额", 2.4, 'm'}, {"FcashName", "主表项目", 3.0, 't'},
        {"FsubcaseName", "附表项目", 3.0, 't'}},
       QString(), {}, true},
  };
  return tables;
}

TqvReportTemplate qvMakeLedgerTemplate(const TqvLedgerTemplate& table) {
  TqvReportTemplate t;
  // The orientation is set before the width is read, since every header and footer box is placed
  // by that width.
  t.page.landscape = table.landscape;
  const double w = t.page.PrintableWidth();
  QStringList params{QStringLiteral("Title"), QStringLiteral("CompanyName"), QStringLiteral("Condition")};
  // Each total's parameter is declared along with the three common ones, so that its footer box
  // has something to refer to. All start empty.
  for (const auto& total : table.totals) params << total.second;
  for (const QString& p : params) t.SetParameter(p, QString());
  t.header.present = true;
  // The lines are stacked without overlap: the company name ends at 0.55, the title runs from 0.6
  // to 1.5, and the condition from 1.6 to 2.15, inside the header's 2.2.
  t.header.controls << box(QStringLiteral("CompanyNameBox"), QStringLiteral("[#CompanyName#]"), 0, 0, w, 11, true, TqvAlign::Center)
                    << box(QStringLiteral("TitleBox"), QStringLiteral("[#Title#]"), 0, 0.6, w, 16, true, TqvAlign::Center)
                    << box(QStringLiteral("MainCondition"), QStringLiteral("[#Condition#]"), 0, 1.6, w / 2, 9, false, TqvAlign::Left);
  double height = 2.2;
  // The field shares the condition's line, taking the right half that the condition box leaves
  // free, so the header needs no extra height.
  if (!table.headerField.isEmpty()) {
    t.header.controls << box(QStringLiteral("AccountBox"), table.headerField, w / 2, 1.6, w / 2, 9, false, TqvAlign::Right);
  }
  t.header.height = height;
  t.hasDetailGrid = true;
  // A ledger's rows already include its period and year totals, which a sum over the column would
  // count again.
  t.grid.showSumRow = false;
  for (const TqvLedgerColumn& c : table.columns) {
    TqvReportColumn column;
    column.name = QString::fromLatin1(c.field);
    // Captions are Chinese and need UTF-8 decoding, while field names are plain ASCII.
    column.caption = QString::fromUtf8(c.caption);
    column.width = c.width;
    // Any kind other than 'm' and 'c' is aligned left.
    column.align = c.kind == 'm' ? TqvAlign::Right : c.kind == 'c' ? TqvAlign::Center : TqvAlign::Left;
    // The three sections format positive, negative and zero amounts in turn.
    if (c.kind == 'm') column.format = QStringLiteral("#,##0.00;-#,##0.00;#");
    QString group;
    if (c.group) {
      const QString caption = QString::fromUtf8(c.group);
      // A new group's name comes from the number of groups so far, but a group with the same
      // caption takes precedence. In "科目余额表" the first "期初余额" column creates G0, the second
      // proposes G1, finds G0 by caption and joins it, and "本期发生额" then creates G1.
      group = QStringLiteral("G") + QString::number(t.grid.groups.size());
      for (const TqvColumnGroup& g : t.grid.groups)
        if (g.caption == caption) group = g.name;
      if (!t.grid.GroupByName(group)) t.AddColumnGroup(group, caption);
    }
    // The column goes in after its group exists; an empty group name leaves it outside any group.
    t.AddColumn(column, group);
  }
  if (!table.totals.isEmpty()) {
    t.reportFooter.present = true;
    // Four totals fit on a line and the division rounds up: 8 totals give (8+3)/4=2 lines and a
    // height of 1.2.
    t.reportFooter.height = 0.6 * ((table.totals.size() + 3) / 4);
    const double cell = w / 4;
    for (int i = 0; i < table.totals.size(); ++i) {
      const auto& [caption, parameter] = table.totals[i];
      t.reportFooter.controls << box(parameter + QStringLiteral("Box"), caption + QStringLiteral("：[#") + parameter + QStringLiteral("#]"),
                                     cell * (i % 4), 0.6 * (i / 4), cell, 9, false, TqvAlign::Left);
    }
  }
  // Every page numbered, as a ledger of several pages is filed and checked page by page.
  t.InsertPageFooter().controls << box(QStringLiteral("PageNumberBox"), QStringLiteral("第[#PageNumber#]页 共[#PageCount#]页"), 0,
                                       0, w, 8, false, TqvAlign::Center);
  return t;
}

int qvWriteLedgerTemplates(const QString& folder) {
  // mkpath also succeeds when the folder already exists, so the templates can be written again
  // into the same place.
  if (!QDir().mkpath(folder)) return -1;
  int written = 0;
  for (const TqvLedgerTemplate& table : qvLedgerTemplates()) {
    // The first failed save ends the run with -1, and files saved before it stay in the folder. A
    // result other than -1 therefore means the whole list was written.
    if (!qvMakeLedgerTemplate(table).SaveToFile(QDir(folder).filePath(table.name + QStringLiteral(".grf")))) return -1;
    ++written;
  }
  return written;
}
