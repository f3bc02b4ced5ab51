/*
 * Holds the shell's menu as a table and answers questions about it: which export an entry needs,
 * whether its library is present, and which entry serves a type. The table is plain data, so
 * building it loads no library. Availability is looked up on disk at each call and not stored in
 * the entries. Routing searches whatever list the caller passes, in list order, so the order of
 * entries with the same type matters.
 */
#include "qvModuleMenu.h"

#include "qvCallDLL.h"

#include <QFileInfo>

// The names must match the exported symbols letter for letter, since the library is searched for
// them at run time.
const char* qvExportName(TqvModuleExport exportKind) {
  switch (exportKind) {
    case TqvModuleExport::Bill: return "GetBillInts";
    case TqvModuleExport::Comm: return "GetCommInts";
    case TqvModuleExport::Report: return "GetReportInts";
  }
  // Reached only by a value outside the enumeration.
  return "";
}

// Builds a new list at each call. A pointer into the result is good only as long as the caller
// keeps that list.
QList<TqvMenuEntry> qvModuleMenuEntries() {
  using E = TqvModuleExport;
  using K = TqvWindowKind;
  namespace T = qvBillType;
  const QString basic = QStringLiteral("基础资料");
  const QString vouchers = QStringLiteral("凭证");
  const QString production = QStringLiteral("生产");
  const QString cost = QStringLiteral("成本");
  const QString books = QStringLiteral("账簿报表");
  const QString system = QStringLiteral("系统");
  const QString calvetta = QStringLiteral("Calvetta.dll");
  const QString kolmeta = QStringLiteral("Kolmeta.dll");
  const QString pemrica = QStringLiteral("Pemrica.dll");
  const QString lissara = QStringLiteral("Lissara.dll");
  const QString sorvanta = QStringLiteral("Sorvanta.dll");
  // The fields follow TqvMenuEntry's order: group, caption, module, export, type, window kind. A
  // type with both an editor and a list has two entries that differ in kind, as the voucher does.
  // The balance sheet and the profit statement stand among the books but use the Bill export and
  // open as Edit, unlike the Pemrica reports. An empty module marks a window of the shell itself.
  return {
      {basic, QStringLiteral("公司信息"), QString(), E::Bill, T::Company, K::Edit},
      {basic, QStringLiteral("会计科目"), calvetta, E::Comm, T::VoucherAccount, K::List},
      {basic, QStringLiteral("现金流量项目"), calvetta, E::Comm, T::CashFlowItem, K::List},
      {basic, QStringLiteral("常用摘要"), calvetta, E::Comm, T::VoucherNote, K::List},
      {basic, QStringLiteral("科目期初余额"), calvetta, E::Comm, T::AccountOpening, K::List},
      {basic, QStringLiteral("现金流量期初"), calvetta, E::Comm, T::CashFlowOpening, K::List},
      {basic, QStringLiteral("多栏式明细账定义"), calvetta, E::Comm, T::MultiColumnLedger, K::List},
      // The common module's records the documents are made of.
      {basic, QStringLiteral("计量单位"), sorvanta, E::Comm, T::Unit, K::List},
      {basic, QStringLiteral("商品"), sorvanta, E::Comm, T::Product, K::List},
      {basic, QStringLiteral("客户"), sorvanta, E::Comm, T::Customer, K::List},
      {basic, QStringLiteral("供应商"), sorvanta, E::Comm, T::Supplier, K::List},
      {basic, QStringLiteral("职员"), sorvanta, E::Comm, T::Employee, K::List},
      {basic, QStringLiteral("部门"), sorvanta, E::Comm, T::Dept, K::List},
      {basic, QStringLiteral("仓库"), sorvanta, E::Comm, T::Storehouse, K::List},
      {basic, QStringLiteral("项目"), sorvanta, E::Comm, T::Item, K::List},
      {basic, QStringLiteral("会员"), sorvanta, E::Comm, T::Vip, K::List},

      {vouchers, QStringLiteral("凭证录入"), kolmeta, E::Bill, T::Voucher, K::Edit},
      {vouchers, QStringLiteral("凭证列表"), kolmeta, E::Bill, T::Voucher, K::List},
      {vouchers, QStringLiteral("凭证过帐"), kolmeta, E::Bill, T::VoucherPost, K::Edit},
      {vouchers, QStringLiteral("期末结帐"), kolmeta, E::Bill, T::VoucherCloseAcc, K::Edit},
      {vouchers, QStringLiteral("结转损益"), kolmeta, E::Bill, T::VoucherGainLoss, K::Edit},
      {vouchers, QStringLiteral("凭证模板"), QStringLiteral("Jomvira.dll"), E::Bill, T::VoucherModel, K::List},

      {production, QStringLiteral("生产任务单"), QStringLiteral("Fenlowa.dll"), E::Bill, T::Protask, K::Edit},
      {production, QStringLiteral("生产任务单列表"), QStringLiteral("Fenlowa.dll"), E::Bill, T::Protask, K::List},
      {production, QStringLiteral("生产领料单"), QStringLiteral("Hextora.dll"), E::Bill, T::Outpicking, K::Edit},
      {production, QStringLiteral("生产领料单列表"), QStringLiteral("Hextora.dll"), E::Bill, T::Outpicking, K::List},
      {production, QStringLiteral("完工入库单"), QStringLiteral("Garrina.dll"), E::Bill, T::Infinish, K::Edit},
      {production, QStringLiteral("完工入库单列表"), QStringLiteral("Garrina.dll"), E::Bill, T::Infinish, K::List},

      {cost, QStringLiteral("成本调价单"), QStringLiteral("Dusmera.dll"), E::Bill, T::ADCost, K::Edit},
      {cost, QStringLiteral("成本调价单列表"), QStringLiteral("Dusmera.dll"), E::Bill, T::ADCost, K::List},

      {books, QStringLiteral("总分类账"), pemrica, E::Report, T::ReportGeneralLedger, K::Report},
      {books, QStringLiteral("明细分类账"), pemrica, E::Report, T::ReportDetailLedger, K::Report},
      {books, QStringLiteral("科目余额表"), pemrica, E::Report, T::ReportAccountBalance, K::Report},
      {books, QStringLiteral("核算项目分类总账"), pemrica, E::Report, T::ReportItemSummaryLedger, K::Report},
      {books, QStringLiteral("核算项目明细账"), pemrica, E::Report, T::ReportItemDetailLedger, K::Report},
      {books, QStringLiteral("多栏式明细账"), pemrica, E::Report, T::ReportMultiColumnLedger, K::Report},
      {books, QStringLiteral("现金流量表"), pemrica, E::Report, T::ReportCashFlowStatement, K::Report},
      {books, QStringLiteral("现金流量明细表"), pemrica, E::Report, T::ReportCashFlowDetail, K::Report},
      {books, QStringLiteral("资产负债表"), lissara, E::Bill, T::ReportAssetLia, K::Edit},
      {books, QStringLiteral("利润表"), lissara, E::Bill, T::ReportProfit, K::Edit},

      {system, QStringLiteral("系统参数"), QString(), E::Bill, T::SysPara, K::Edit},
  };
}

// Tests only that the file exists; the library is not loaded, so one that is present may still
// fail when it is first used. The result is not remembered, so a library copied in later is found
// by the next call.
QString qvModuleProblem(const QString& module) {
  const QString path = qvModuleLibraryPath(module);
  // The message gives the file name from the resolved path next to the module name, because the
  // two need not be the same.
  if (!QFileInfo::exists(path))
    return QStringLiteral("模块 %1 尚未安装: 程序目录中没有 %2").arg(module, QFileInfo(path).fileName());
  return QString();
}

// The shell's own windows are answered before the path lookup, as an empty name has no library to
// look for.
QString qvMenuEntryProblem(const TqvMenuEntry& entry) {
  return entry.module.isEmpty() ? QString() : qvModuleProblem(entry.module);
}

// Returns a pointer into entries, so the list must outlive it and must not be changed while it is
// in use.
const TqvMenuEntry* qvRouteFor(const QList<TqvMenuEntry>& entries, int type, TqvWindowKind kind) {
  // The exact kind is searched through the whole list before any other kind is accepted; in a
  // single pass, an earlier entry of the same type could hide the right one. Voucher with List
  // thus finds the list entry although the editor comes first.
  for (const TqvMenuEntry& e : entries)
    if (e.type == type && e.kind == kind) return &e;
  // VoucherPost has only an Edit entry, so asking for its List ends here with that entry. Its kind
  // then differs from the one asked for, and the caller has to keep the wanted kind itself.
  for (const TqvMenuEntry& e : entries)
    if (e.type == type) return &e;
  return nullptr;
}
