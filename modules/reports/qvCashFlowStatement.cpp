#include "qvCashFlowStatement.h"

#include "qvAccountDirection.h"
#include "qvQuery.h"
#include "qvReportKinds.h"
#include "qvReportPeriods.h"
#include "qvUnpostedCopy.h"

#include <QStringList>

namespace {

QString name(const char* stem) { return QString::fromLatin1(stem) + QString::number(qvBillType::ReportCashFlowStatement); }

// The statement's parts in order: a section (code, prefix, subtotal word or none) or a caption.
struct TqvCashSection {
  const char* code;  // nullptr: a caption row
  const char* text;  // the prefix, or the caption
  const char* word;  // the subtotal word, nullptr for none
};
const TqvCashSection sections[] = {
    {"01", "一、", "小计"}, {"02", "二、", "小计"}, {"03", "三、", "小计"}, {"04", "四、", "小计"},
    {"06", "五、", nullptr}, {"07", "六、", nullptr}, {nullptr, "补充资料", nullptr}, {nullptr, "现金流量附表项目", nullptr},
    {"05.01", "1、", nullptr}, {"05.02", "2、", nullptr}, {"05.03", "3、", nullptr},
};
const QString indent = QStringLiteral("        ");

}  // namespace

std::vector<TqvCashStatementRow> qvCashStatementLayout(const std::vector<TqvCashTreeRow>& tree, int summaryLevel) {
  std::vector<TqvCashStatementRow> out;
  int rowCounter = 0, lineCounter = 0;
  for (const TqvCashSection& s : sections) {
    if (!s.code) {
      TqvCashStatementRow caption;
      caption.id = ++rowCounter;
      caption.name = QString::fromUtf8(s.text);
      out.push_back(caption);
      continue;
    }
    const QString code = QString::fromLatin1(s.code);
    std::vector<const TqvCashTreeRow*> rows;
    for (const TqvCashTreeRow& t : tree)
      if (t.level < summaryLevel && (t.code == code || t.code.startsWith(code + QLatin1Char('.')))) rows.push_back(&t);
    const int root = code.contains(QLatin1Char('.')) ? 1 : 0;
    const bool sub = root == 1;
    const QString word = s.word ? QString::fromUtf8(s.word) : QString();
    const bool hasNet = s.word || sub;
    const int n = int(rows.size());
    const int base = rowCounter, lineBase = lineCounter;
    rowCounter += n + 1;
    lineCounter += n;
    int nextId = base, nextLine = lineBase;
    auto keep = [](const TqvCashTreeRow& t, TqvCashStatementRow r) {
      r.cashId = t.id;
      r.isDetail = t.isDetail;
      r.level = t.level;
      r.code = t.code;
      return r;
    };
    const TqvCashTreeRow* pending = nullptr;
    const TqvCashTreeRow* rootRow = nullptr;
    auto closeGroup = [&] {
      if (!pending) return;
      TqvCashStatementRow r;
      r.id = ++nextId;
      r.lineNo = QString::number(++nextLine);
      r.emphasised = !sub && s.word;
      r.name = indent + pending->name + word;
      out.push_back(keep(*pending, r));
      pending = nullptr;
    };
    for (const TqvCashTreeRow* t : rows) {
      TqvCashStatementRow r;
      if (t->level == root) {
        rootRow = t;
        r.id = ++nextId;
        r.name = QString::fromUtf8(s.text) + t->name;
        if (hasNet) {
          r.level = t->level;
          out.push_back(r);  // the heading: no line number, no item
        } else {
          r.lineNo = QString::number(++nextLine);
          r.emphasised = true;
          out.push_back(keep(*t, r));
        }
      } else if (t->level == root + 1) {
        closeGroup();
        pending = t;
      } else {
        r.id = ++nextId;
        r.lineNo = QString::number(++nextLine);
        r.name = indent.repeated(qMax(1, t->level - 1)) + t->name;
        out.push_back(keep(*t, r));
      }
    }
    closeGroup();
    if (hasNet && rootRow) {
      TqvCashStatementRow r;
      r.id = base + n + 1;
      r.lineNo = QString::number(lineBase + n);
      r.emphasised = true;
      r.name = indent + rootRow->name + QStringLiteral("净额");
      out.push_back(keep(*rootRow, r));
    }
  }
  return out;
}

TqvSqlFragment qvBuildCashFlowStatement(TqvReportRunner& runner, const TqvCashFlowConditions& c) {
  const QString cf = runner.Table(name("tmp_cf"));
  const QString list = runner.Table(name("tmp_cflist"));
  runner.CreateTable(name("tmp_cf"), QStringLiteral("FID int(11) NOT NULL primary key, FSID varchar(10), FCashID int(11) default 0, "
                                                    "FIsColor int(11) default 0, FIsDetail int(11) default 0, FLevel int(11) default 0, "
                                                    "FName varchar(300) default '', FNo varchar(100) default '', FAmount decimal(28,6) default 0"));
  // Amounts per tree row: groups and items are numbered apart, so the key is the kind and the id.
  runner.CreateTable(name("tmp_cflist"), QStringLiteral("FIsDetail int(11) NOT NULL, FCashID int(11) NOT NULL, FinitAmount decimal(28,6) "
                                                        "default 0, FBeginAmount decimal(28,6) default 0, FAmount decimal(28,6) default 0, "
                                                        "primary key (FIsDetail,FCashID)"));

  // The statement's rows.
  TqvQuery q(runner.Query()->Connection());
  runner.Open(&q, QStringLiteral("select FID,0 FIsDetail,FCode Fno,FName from t_VoucherCashGroup union all select FID,1,FNo,FName from "
                                 "t_VoucherCash order by Fno"));
  std::vector<TqvCashTreeRow> tree;
  for (q.First(); !q.Eof(); q.Next()) {
    TqvCashTreeRow t;
    t.id = q.FieldValue(q.RecNo() - 1, 0).toInt();
    t.isDetail = q.FieldValue(q.RecNo() - 1, 1).toInt() == 1;
    t.code = q.FieldValue(q.RecNo() - 1, 2).toString();
    t.name = q.FieldValue(q.RecNo() - 1, 3).toString();
    t.level = int(t.code.count(QLatin1Char('.')));
    tree.push_back(t);
  }
  const std::vector<TqvCashStatementRow> rows = qvCashStatementLayout(tree, qBound(3, c.summaryLevel, 999));
  constexpr size_t Batch = 200;
  for (size_t from = 0; from < rows.size(); from += Batch) {
    QStringList values;
    TqvParams binds;
    for (size_t i = from; i < std::min(rows.size(), from + Batch); ++i) {
      const TqvCashStatementRow& r = rows[i];
      const QString k = QString::number(i - from);
      values << QStringLiteral("(%1,:s%2,%3,%4,%5,%6,:n%2,:c%2)").arg(r.id).arg(k).arg(r.cashId).arg(r.emphasised ? 1 : 0).arg(r.isDetail ? 1 : 0).arg(r.level);
      binds << qMakePair(QStringLiteral("s") + k, QVariant(r.lineNo)) << qMakePair(QStringLiteral("n") + k, QVariant(r.name))
            << qMakePair(QStringLiteral("c") + k, QVariant(r.code));
    }
    runner.Exec({QStringLiteral("insert into %1 (FID,FSID,FCashID,FIsColor,FIsDetail,FLevel,FName,FNo) values ").arg(cf) + values.join(QLatin1Char(',')), binds});
  }

  // The unposted vouchers up to the range's end with their assignments, copied once: the cash rows
  // read them before the range too.
  QList<TqvVoucherSource> sources{TqvVoucherSource()};
  if (c.unposted) sources = qvVoucherSources(runner, qvCopyUnpostedLinesAndCashFlows(runner, name("tmp_cf_unposted"), c.range.LastPeriod()));
  // The range R and the time before it B; the opening-balance period O; the range's start L.
  const TqvSqlFragment inRange = c.range.Vouchers(QStringLiteral("f"));
  const TqvSqlFragment before = c.range.Before(QStringLiteral("f"));
  const int O = qvPeriodAdd(qvPeriodOf(c.voucherStartDate), -1);
  const QDate L = c.range.byDate ? c.range.startDate : qvPeriodFirstDay(c.range.startPeriod);
  const bool fromOpening = L <= qvPeriodFirstDay(O);
  // A tree row by its code; none (kind 0, id 0) matches no amount.
  struct Key {
    int kind = 0, id = 0;
    QString Where() const { return QStringLiteral("FIsDetail=%1 and FCashID=%2").arg(kind).arg(id); }
  };
  auto rowOf = [&](const char* code) {
    for (const TqvCashTreeRow& t : tree)
      if (t.code == QLatin1String(code)) return Key{t.isDetail ? 1 : 0, t.id};
    return Key{};
  };
  const Key cash = rowOf("05.03.01"), equivalents = rowOf("05.03.03");
  const QString cashAccounts = QStringLiteral("(a.FIsCash=1 or a.FIsBank=1)"), equivalentAccounts = QStringLiteral("a.FIsCAE=1");

  // Opening cash-flow amounts of the items, except those under 05.03.
  runner.Exec(QStringLiteral("insert into %1 (FIsDetail,FCashID,FinitAmount) select 1,b.FCashID,sum(ifnull(b.FAmount,0)) from "
                             "T_VoucherInitCashBal b join t_VoucherCash i on i.FID=b.FCashID where b.FIsDetail=1 and "
                             "left(i.FNo,6)<>'05.03.' group by b.FCashID")
                  .arg(list));
  for (auto [row, accounts] : {std::pair{cash, cashAccounts}, std::pair{equivalents, equivalentAccounts}}) {
    // The balances of the opening-balance period: at its start and at its end.
    runner.Exec(QStringLiteral("insert into %1 (FIsDetail,FCashID,FinitAmount,FBeginAmount) select %2,%3,ifnull(sum(B.FBeginAmount),0),"
                               "ifnull(sum(B.FEndAmount),0) from t_voucherbalance B join t_voucheraccount a on a.FID=B.FAccountID where "
                               "a.FDetail=1 and %4 and B.FYear*100+B.FPeriod=%5 on duplicate key update FinitAmount=values(FinitAmount),"
                               "FBeginAmount=values(FBeginAmount)")
                    .arg(list)
                    .arg(row.kind)
                    .arg(row.id)
                    .arg(accounts)
                    .arg(O));
    // A range from the opening-balance period starts with that period's movement.
    if (fromOpening)
      runner.Exec(QStringLiteral("update %1 set FAmount=FBeginAmount-FinitAmount,FBeginAmount=FinitAmount where %2").arg(list, row.Where()));
  }
  // The assignments of the range, to items.
  for (const TqvVoucherSource& source : sources)
    for (const char* column : {"FCashItemID", "FSubCashItemID"})
      runner.Exec(TqvSqlFragment(QStringLiteral("insert into %1 (FIsDetail,FCashID,FAmount) select 1,s.id,s.amount from (select bal.%2 id,"
                                                "sum(ifnull(bal.FAmount,0)) amount from %4 bal join %3 f on "
                                                "f.FID=bal.FVoucherID where bal.%2>0 and")
                                     .arg(list, QString::fromLatin1(column), source.forms, source.cashFlows)) +
                  inRange + TqvSqlFragment(source.Posted(QStringLiteral("f"))) +
                  TqvSqlFragment(QStringLiteral(" group by bal.%1) s on duplicate key update FAmount=FAmount+s.amount").arg(QString::fromLatin1(column))));
  // The cash rows move with their accounts' lines: in the range, and before it for the start. A
  // line's amount counts by its side (l.FDC) and its account's direction, as posting signed the
  // balance. Added by an insert: an update reading the books in its subquery would lock what it reads.
  for (const TqvVoucherSource& source : sources)
    for (auto [row, accounts] : {std::pair{cash, cashAccounts}, std::pair{equivalents, equivalentAccounts}})
      for (auto [column, range] : {std::pair{"FAmount", inRange}, std::pair{"FBeginAmount", before}})
        runner.Exec(TqvSqlFragment(QStringLiteral("insert into %1 (FIsDetail,FCashID,%2) select %7,%8,s.amount from (select ifnull(sum(("
                                                  "ifnull(l.FDebitAmount,0)+ifnull(l.FCreditAmount,0))*l.FDC*%4),0) amount from %5 l join %6 f "
                                                  "on f.FID=l.FFormID join "
                                                  "t_voucheraccount a on a.FID=l.FAccountID where a.FDetail=1 and %3 and")
                                       .arg(list, QString::fromLatin1(column), accounts, AccountDirectionSql(QStringLiteral("a")),
                                            source.lines, source.forms)
                                       .arg(row.kind)
                                       .arg(row.id)) +
                    range + TqvSqlFragment(source.Posted(QStringLiteral("f"))) +
                    TqvSqlFragment(QStringLiteral(") s on duplicate key update %1=%1+s.amount").arg(QString::fromLatin1(column))));
  if (fromOpening) runner.Exec(QStringLiteral("update %1 set FAmount=FAmount+FinitAmount where FIsDetail=1").arg(list));

  // The statement's amounts: items, then groups, subtotals and net rows from the items below.
  runner.Exec(QStringLiteral("update %1 r join %2 l on l.FIsDetail=1 and l.FCashID=r.FCashID set r.FAmount=l.FAmount where r.FIsDetail=1")
                  .arg(cf, list));
  // The groups' sums through a work table: an update reading the items in its subquery would lock them.
  runner.CreateTable(name("tmp_cfgroups"), QStringLiteral("FID int NOT NULL PRIMARY KEY, FAmount decimal(28,6)"));
  const QString groups = runner.Table(name("tmp_cfgroups"));
  runner.Exec(QStringLiteral("insert into %1 select r.FID,sum(l.FAmount) from %2 r join t_VoucherCash i on left(i.FNo,char_length(r.FNo)+1)="
                             "concat(r.FNo,'.') join %3 l on l.FIsDetail=1 and l.FCashID=i.FID where r.FIsDetail=0 and r.FCashID>0 group by r.FID")
                  .arg(groups, cf, list));
  runner.Exec(QStringLiteral("update %1 r join %2 g on g.FID=r.FID set r.FAmount=g.FAmount").arg(cf, groups));
  auto listValue = [&](const QString& expression, const Key& row) {
    return TqvDecimal::fromVariant(runner.Value(QStringLiteral("select %1 from %2 where %3").arg(expression, list, row.Where())));
  };
  auto setCode = [&](const char* code, const TqvDecimal& amount) {
    runner.Exec(TqvSqlFragment(QStringLiteral("update %1 set FAmount=").arg(cf)) + qvBind(amount.toString()) +
                TqvSqlFragment(QStringLiteral(" where FNo=")) + qvBind(QString::fromLatin1(code)));
  };
  const TqvDecimal cashBegin = listValue(QStringLiteral("FBeginAmount"), cash), equivalentsBegin = listValue(QStringLiteral("FBeginAmount"), equivalents);
  setCode("05.03.01", listValue(QStringLiteral("FAmount+FBeginAmount"), cash));
  setCode("05.03.02", cashBegin);
  setCode("05.03.03", listValue(QStringLiteral("FAmount+FBeginAmount"), equivalents));
  setCode("05.03.04", equivalentsBegin);
  // Its net row reconciles the four balances (they are categories, with no items below to add up):
  // the ends less the starts, as their captions say ("减：", "加：").
  setCode("05.03", listValue(QStringLiteral("FAmount"), cash) + listValue(QStringLiteral("FAmount"), equivalents));
  setCode("06", TqvDecimal::fromVariant(runner.Value(QStringLiteral("select sum(l.FAmount) from %1 r join %2 l on l.FIsDetail=1 and "
                                                                    "l.FCashID=r.FCashID where r.FIsDetail=1 and r.FNo<'05'")
                                                         .arg(cf, list))));
  setCode("06.01", cashBegin + equivalentsBegin);
  // 07: the rows that keep the tree row of 06 or of 06.01.
  const Key net = rowOf("06"), opening = rowOf("06.01");
  setCode("07", TqvDecimal::fromVariant(runner.Value(QStringLiteral("select sum(FAmount) from %1 where FCashID>0 and FNo<>'07' and "
                                                                    "((%2) or (%3))")
                                                         .arg(cf, net.Where(), opening.Where()))));
  // The assignments carry an outflow as a negative amount (cash goes out), which the net rows and
  // 06 add as they are; under the outflow categories of sections 01 to 04 (the second category of
  // each: 01.02 "经营活动现金流出", ..., 04.02 "汇率变动减少的现金") the statement shows what went
  // out as a positive amount.
  runner.Exec(QStringLiteral("update %1 set FAmount=-FAmount where FCashID>0 and FNo regexp '^0[1-4][.]02([.]|$)'").arg(cf));
  return QStringLiteral(" select * from %1 order by FID asc").arg(cf);
}
