#include "qvModuleMenu.h"

#include "qvCallDLL.h"

#include <QFileInfo>

const char* qvExportName(TqvModuleExport exportKind) {
  switch (exportKind) {
    case TqvModuleExport::Bill: return "GetBillInts";
    case TqvModuleExport::Comm: return "GetCommInts";
    case TqvModuleExport::Report: return "GetReportInts";
  }
  return "";
}

QList<TqvMenuEntry> qvModuleMenuEntries() {
  using E = TqvModuleExport;
  using K = TqvWindowKind;
  const QString basic = QStringLiteral("基础资料");
  const QString vouchers = QStringLiteral("凭证");
  const QString production = QStringLiteral("生产");
  const QString cost = QStringLiteral("成本");
  const QString books = QStringLiteral("账簿报表");
  const QString calvetta = QStringLiteral("Calvetta.dll");
  const QString kolmeta = QStringLiteral("Kolmeta.dll");
  const QString pemrica = QStringLiteral("Pemrica.dll");
  const QString lissara = QStringLiteral("Lissara.dll");
  return {
      {basic, QStringLiteral("公司信息"), QString(), E::Bill, kqvCompanyType, K::Edit},
      {basic, QStringLiteral("会计科目"), calvetta, E::Comm, 2030, K::List},
      {basic, QStringLiteral("现金流量项目"), calvetta, E::Comm, 2033, K::List},
      {basic, QStringLiteral("常用摘要"), calvetta, E::Comm, 2034, K::List},
      {basic, QStringLiteral("科目期初余额"), calvetta, E::Comm, 2035, K::List},
      {basic, QStringLiteral("现金流量期初"), calvetta, E::Comm, 2036, K::List},
      {basic, QStringLiteral("多栏式明细账定义"), calvetta, E::Comm, 2037, K::List},

      {vouchers, QStringLiteral("凭证录入"), kolmeta, E::Bill, 3027, K::Edit},
      {vouchers, QStringLiteral("凭证列表"), kolmeta, E::Bill, 3027, K::List},
      {vouchers, QStringLiteral("凭证过帐"), kolmeta, E::Bill, 3044, K::Edit},
      {vouchers, QStringLiteral("期末结帐"), kolmeta, E::Bill, 3045, K::Edit},
      {vouchers, QStringLiteral("结转损益"), kolmeta, E::Bill, 3046, K::Edit},
      {vouchers, QStringLiteral("凭证模板"), QStringLiteral("Jomvira.dll"), E::Bill, kqvVoucherTemplateType, K::List},

      {production, QStringLiteral("生产任务单"), QStringLiteral("Fenlowa.dll"), E::Bill, 3049, K::Edit},
      {production, QStringLiteral("生产任务单列表"), QStringLiteral("Fenlowa.dll"), E::Bill, 3049, K::List},
      {production, QStringLiteral("生产领料单"), QStringLiteral("Hextora.dll"), E::Bill, 3089, K::Edit},
      {production, QStringLiteral("生产领料单列表"), QStringLiteral("Hextora.dll"), E::Bill, 3089, K::List},
      {production, QStringLiteral("完工入库单"), QStringLiteral("Garrina.dll"), E::Bill, 3090, K::Edit},
      {production, QStringLiteral("完工入库单列表"), QStringLiteral("Garrina.dll"), E::Bill, 3090, K::List},

      {cost, QStringLiteral("成本调价单"), QStringLiteral("Dusmera.dll"), E::Bill, 3043, K::Edit},
      {cost, QStringLiteral("成本调价单列表"), QStringLiteral("Dusmera.dll"), E::Bill, 3043, K::List},

      {books, QStringLiteral("总分类账"), pemrica, E::Report, 4035, K::Report},
      {books, QStringLiteral("明细分类账"), pemrica, E::Report, 4036, K::Report},
      {books, QStringLiteral("科目余额表"), pemrica, E::Report, 4037, K::Report},
      {books, QStringLiteral("核算项目分类总账"), pemrica, E::Report, 4040, K::Report},
      {books, QStringLiteral("核算项目明细账"), pemrica, E::Report, 4041, K::Report},
      {books, QStringLiteral("多栏式明细账"), pemrica, E::Report, 4042, K::Report},
      {books, QStringLiteral("现金流量表"), pemrica, E::Report, 4043, K::Report},
      {books, QStringLiteral("现金流量明细表"), pemrica, E::Report, 4044, K::Report},
      {books, QStringLiteral("资产负债表"), lissara, E::Bill, 4038, K::Edit},
      {books, QStringLiteral("利润表"), lissara, E::Bill, 4039, K::Edit},
  };
}

QString qvModuleProblem(const QString& module) {
  const QString path = qvModuleLibraryPath(module);
  if (!QFileInfo::exists(path))
    return QStringLiteral("模块 %1 尚未安装: 程序目录中没有 %2").arg(module, QFileInfo(path).fileName());
  return QString();
}

QString qvMenuEntryProblem(const TqvMenuEntry& entry) {
  return entry.module.isEmpty() ? QString() : qvModuleProblem(entry.module);
}

const TqvMenuEntry* qvRouteFor(const QList<TqvMenuEntry>& entries, int type, TqvWindowKind kind) {
  for (const TqvMenuEntry& e : entries)
    if (e.type == type && e.kind == kind) return &e;
  for (const TqvMenuEntry& e : entries)
    if (e.type == type) return &e;
  return nullptr;
}
