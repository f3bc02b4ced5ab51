#include "qvDetailLedgerReport.h"

#include "qvAccountDirection.h"
#include "qvLedgerOpening.h"
#include "qvLedgerRows.h"
#include "qvQuery.h"
#include "qvUnpostedCopy.h"

#include <QHash>

#include <algorithm>

namespace {

const QString RowColumns = QStringLiteral(
    "FID int(11) NOT NULL AUTO_INCREMENT PRIMARY KEY, FAccountID int NOT NULL, FAccountNo varchar(200), FAccountName varchar(200), "
    "FDC int DEFAULT 1, FisDay int DEFAULT 0, FDetail int DEFAULT 1, FDetailID int DEFAULT 0, FIsSub int DEFAULT 0, "
    "FIsGroup int DEFAULT 0, FGroupLevel int DEFAULT 0, FGroupID int DEFAULT 0, FGroupKind int DEFAULT 0, FGroupNo varchar(400), "
    "FSubno varchar(400), FSubName varchar(400), FIsCustomer int DEFAULT 0, FIsSupplier int DEFAULT 0, FIsDept int DEFAULT 0, "
    "FIsEmployee int DEFAULT 0, FCustomerID int DEFAULT 0, FSupplierID int DEFAULT 0, FDeptID int DEFAULT 0, FEmployeeID int DEFAULT 0, "
    "FActName varchar(400), FActInitDate date");
const QString AccountAttributes = QStringLiteral(
    "FAccountNo,FAccountName,FDC,FisDay,FDetail,FDetailID,FIsCustomer,FIsSupplier,FIsDept,FIsEmployee");
// The rows' FDC is the direction as posting counts it (1 or -1); every later statement reads it there.
const QString AccountAttributesFrom =
    QStringLiteral("A.FNo,A.FName,") + AccountDirectionSql(QStringLiteral("A")) +
    QStringLiteral(",case when ifnull(A.FIsBank,0)=1 or ifnull(A.FIsCash,0)=1 then 1 else 0 end,ifnull(A.FDetail,0),"
                   "ifnull(A.FDetailID,0),ifnull(A.FIsCustomer,0),ifnull(A.FIsSupplier,0),ifnull(A.FIsDept,0),ifnull(A.FIsEmployee,0)");

QString periodRange(int s, int e) { return QStringLiteral(" and VF.FYear*100+VF.FPeriod between %1 and %2").arg(s).arg(e); }

// The kind whose groups a group row of the kind stands for: suppliers for suppliers, customers for any other.
const TqvItemKind& groupedKind(int kind) {
  return ItemKind(kind == qvItemKind::Supplier ? qvItemKind::Supplier : qvItemKind::Customer);
}

// The kinds of ledger rows: an account with its descendants, an item combination, a group.
enum class RowKind { Account, Item, Group };

// How the lines of the ledger rows a of a kind are found in a source (VL the line, VF its voucher,
// VT the voucher's type, LA the line's account): account rows take the account and its
// descendants, item rows their item combination, group rows the customers (suppliers) of the
// group and its subgroups.
QString rowLines(RowKind kind, const QString& rows, const TqvVoucherSource& source) {
  const QString voucher =
      QStringLiteral(" join %1 VF on VF.FID=VL.FFormID left join t_VoucherType VT on VT.FID=VF.FVoucherTypeID").arg(source.forms);
  switch (kind) {
    case RowKind::Account:
      return QStringLiteral("from %1 a join t_voucheraccount LA on %2 join %3 VL on VL.FAccountID=LA.FID%4 where a.FIsSub=0")
          .arg(rows, qvCodeOrBelow(QStringLiteral("LA.FNo"), "a.FAccountNo"), source.lines, voucher);
    case RowKind::Item:
      return QStringLiteral("from %1 a join %2 VL on VL.FAccountID=a.FAccountID and ifnull(VL.FCustomerID,0)=a.FCustomerID and "
                            "ifnull(VL.FSupplierID,0)=a.FSupplierID and ifnull(VL.FDeptID,0)=a.FDeptID and "
                            "ifnull(VL.FEmployeeID,0)=a.FEmployeeID%3 where a.FIsSub=1 and a.FIsGroup=0")
          .arg(rows, source.lines, voucher);
    case RowKind::Group:
      return QStringLiteral("from %1 a join %2 VL on VL.FAccountID=a.FAccountID join t_comClient GC on GC.FID=case a.FGroupKind when 2 "
                            "then VL.FSupplierID else VL.FCustomerID end join (select FID,FNo,1 FKind from t_comclientgroup union all "
                            "select FID,FNo,2 from t_comsuppliergroup) GG on GG.FID=GC.FGroupID and GG.FKind=case a.FGroupKind when 2 "
                            "then 2 else 1 end%3 where a.FIsGroup=1 and %4")
          .arg(rows, source.lines, voucher, qvCodeOrBelow(QStringLiteral("GG.FNo"), "a.FGroupNo"));
  }
  return {};
}

// The build's copy of the unposted lines made with the row list (qvBuildDetailLedgerRows): the
// ledger built in the same read reads it, so that its rows and its figures are of one state.
QString rowsCopyName(const QString& rowsName) { return rowsName + QStringLiteral("_unposted"); }

}  // namespace

void qvBuildDetailLedgerRows(TqvReportRunner& r, const TqvDetailLedgerConditions& c, const QString& rowsName) {
  const QString rows = r.Table(rowsName);
  r.CreateTable(rowsName, RowColumns, TqvWorkEngine::Disk);
  TqvSqlFragment accounts = TqvSqlFragment(QStringLiteral(" where A.FLevel>=%1 and A.FLevel<=%2").arg(c.levelFrom).arg(c.levelTo)) +
                            qvCodeRange(QStringLiteral("A.FNo"), c.codeFrom, c.codeTo);
  if (c.detailOnly) accounts += TqvSqlFragment(QStringLiteral(" and A.FDetail=1 "));
  // The unposted lines are copied before the rows are chosen by them: a voucher saved meanwhile is
  // then in the rows and in the figures (the ledger reads this copy), or in neither. The copy
  // holds those of the accounts that may get a row and their descendants (the vouchers whole when
  // a line is split by its opposite lines), from the first period on.
  QList<TqvVoucherSource> sources{TqvVoucherSource()};
  if (c.unposted) {
    const TqvSqlFragment below =
        c.splitOpposite ? TqvSqlFragment()
                        : TqvSqlFragment(QStringLiteral("select distinct LA.FID from (select A.FNo from t_voucheraccount A")) + accounts +
                              TqvSqlFragment(QStringLiteral(") a join t_voucheraccount LA on ") + qvCodeOrBelow(QStringLiteral("LA.FNo"), "a.FNo"));
    sources = qvVoucherSources(r, qvCopyUnpostedLines(r, rowsCopyName(rowsName), c.endPeriod, 0, {}, below, true));
  }
  if (c.onlyWithMovement) {
    QStringList moved;
    for (const TqvVoucherSource& source : sources)
      moved << QStringLiteral("exists (select 1 from %1 VL join %2 VF on VF.FID=VL.FFormID join t_voucheraccount LA on "
                              "LA.FID=VL.FAccountID where %3%4%5)")
                   .arg(source.lines, source.forms, qvCodeOrBelow(QStringLiteral("LA.FNo"), "A.FNo"), periodRange(c.startPeriod, c.endPeriod),
                        source.Posted());
    accounts += TqvSqlFragment(QStringLiteral(" and (%1)").arg(moved.join(QStringLiteral(" or "))));
  }
  r.Exec(TqvSqlFragment(QStringLiteral("insert into %1 (FAccountID,%2) select A.FID,%3 from t_voucheraccount A")
                            .arg(rows, AccountAttributes, AccountAttributesFrom)) +
         accounts);
  if (!c.itemDetail) return;

  // Item rows: the item combinations booked on the accounts that carry items.
  const TqvItemKind* kind = FindItemKind(c.itemKind);
  const bool single = kind != nullptr;
  QString itemFilter = QStringLiteral(" and (ifnull(VL.FCustomerID,0)<>0 or ifnull(VL.FSupplierID,0)<>0 or ifnull(VL.FDeptID,0)<>0 or "
                                      "ifnull(VL.FEmployeeID,0)<>0)");
  TqvSqlFragment restriction;
  if (single) {
    const bool grouped = !kind->groupTable.isEmpty();
    itemFilter = QStringLiteral(" and a.%1=1 and ifnull(VL.%2,0)<>0").arg(kind->accountFlag, kind->lineColumn);
    restriction = TqvSqlFragment(QStringLiteral(" and exists (select 1 from %1 I%2 where I.FID=VL.%3")
                                     .arg(kind->table,
                                          grouped ? QStringLiteral(" left join %1 IG on IG.FID=I.FGroupID").arg(kind->groupTable) : QString(),
                                          kind->lineColumn)) +
                  qvCodeRange(QStringLiteral("I.FNo"), c.itemFrom, c.itemTo);
    if (grouped)
      restriction += TqvSqlFragment(QStringLiteral(" and ifnull(IG.FLevel,0)<=%1").arg(c.itemLevel));
    restriction += TqvSqlFragment(QStringLiteral(")"));
  }
  r.CreateTable(QStringLiteral("tmp_dl_items"),
                QStringLiteral("FAccountID int, FCustomerID int, FSupplierID int, FDeptID int, FEmployeeID int, "
                               "UNIQUE KEY (FAccountID,FCustomerID,FSupplierID,FDeptID,FEmployeeID)"),
                TqvWorkEngine::Disk);
  for (const TqvVoucherSource& source : sources)
    r.Exec(TqvSqlFragment(QStringLiteral("insert ignore into %1 select distinct VL.FAccountID,ifnull(VL.FCustomerID,0),ifnull(VL.FSupplierID,0),"
                                         "ifnull(VL.FDeptID,0),ifnull(VL.FEmployeeID,0) from %6 VL join %7 VF on VF.FID=VL.FFormID join %2 a "
                                         "on a.FAccountID=VL.FAccountID and a.FIsSub=0 and a.FDetailID>0 where 1=1%3%4%5")
                              .arg(r.Table(QStringLiteral("tmp_dl_items")), rows, periodRange(c.startPeriod, c.endPeriod), source.Posted(),
                                   itemFilter, source.lines, source.forms)) +
           restriction);
  r.Exec(QStringLiteral("insert into %1 (FAccountID,FIsSub,FCustomerID,FSupplierID,FDeptID,FEmployeeID) select FAccountID,1,FCustomerID,"
                        "FSupplierID,FDeptID,FEmployeeID from %2")
             .arg(rows, r.Table(QStringLiteral("tmp_dl_items"))));
  if (single) r.Exec(QStringLiteral("delete from %1 where FIsSub<>1").arg(rows));

  if (c.allItemLevels && single && !kind->groupTable.isEmpty()) {
    // Group rows: the groups of the items' customers (suppliers) and their parents, by level.
    const QString groups = kind->groupTable;
    r.CreateTable(QStringLiteral("tmp_dl_groups"),
                  QStringLiteral("FAccountID int NOT NULL, FGroupID int NOT NULL, FGroupLevel int NOT NULL, PRIMARY KEY (FAccountID,FGroupID)"));
    const QString g = r.Table(QStringLiteral("tmp_dl_groups"));
    r.Exec(QStringLiteral("insert ignore into %1 select i.FAccountID,G.FID,ifnull(G.FLevel,0) from %2 i join t_comClient C on C.FID=i.%3 "
                          "join %4 G on G.FID=C.FGroupID where i.FIsSub=1")
               .arg(g, rows, kind->lineColumn, groups));
    const int deepest = r.Value(QStringLiteral("select ifnull(max(FGroupLevel),0) from %1").arg(g)).toInt();
    r.CreateTable(QStringLiteral("tmp_dl_groups1"), QStringLiteral("FAccountID int, FGroupID int, FGroupLevel int"));
    const QString g1 = r.Table(QStringLiteral("tmp_dl_groups1"));
    for (int level = deepest; level >= 2; --level) {
      r.Exec(QStringLiteral("delete from %1").arg(g1));
      r.Exec(QStringLiteral("insert into %1 select t.FAccountID,G.FParentID,%3 from %2 t join %4 G on G.FID=t.FGroupID "
                            "where t.FGroupLevel=%5 and ifnull(G.FParentID,0)>0")
                 .arg(g1, g)
                 .arg(level - 1)
                 .arg(groups)
                 .arg(level));
      r.Exec(QStringLiteral("insert into %1 select * from %2 on duplicate key update FGroupLevel=values(FGroupLevel)").arg(g, g1));
    }
    r.Exec(QStringLiteral("insert into %1 (FAccountID,FGroupID,FGroupLevel,FGroupKind,FGroupNo,FIsSub,FIsGroup) select t.FAccountID,"
                          "t.FGroupID,t.FGroupLevel,%3,G.FNo,1,1 from %2 t join %4 G on G.FID=t.FGroupID")
               .arg(rows, g)
               .arg(c.itemKind)
               .arg(groups));
  }
  // The accounts' columns through a copy: an update joined to t_voucheraccount itself would hold
  // the account rows it reads until the build ends.
  r.CreateTable(QStringLiteral("tmp_dl_accinfo"),
                QStringLiteral("FID int NOT NULL PRIMARY KEY, FNo varchar(200), FName varchar(200), FDC int, FisDay int, FDetail int, "
                               "FDetailID int, FIsCustomer int, FIsSupplier int, FIsDept int, FIsEmployee int"));
  const QString info = r.Table(QStringLiteral("tmp_dl_accinfo"));
  r.Exec(QStringLiteral("insert into %1 select A.FID,A.FNo,A.FName,%3,case when ifnull(A.FIsBank,0)=1 or ifnull(A.FIsCash,0)=1 then 1 "
                        "else 0 end,ifnull(A.FDetail,0),ifnull(A.FDetailID,0),ifnull(A.FIsCustomer,0),ifnull(A.FIsSupplier,0),"
                        "ifnull(A.FIsDept,0),ifnull(A.FIsEmployee,0) from t_voucheraccount A where A.FID in (select FAccountID from %2 "
                        "where FIsSub=1)")
             .arg(info, rows, AccountDirectionSql(QStringLiteral("A"))));
  r.Exec(QStringLiteral("update %1 i join %2 A on A.FID=i.FAccountID set i.FAccountNo=A.FNo,i.FAccountName=A.FName,i.FDC=A.FDC,"
                        "i.FisDay=A.FisDay,i.FDetail=A.FDetail,i.FDetailID=A.FDetailID,i.FIsCustomer=A.FIsCustomer,"
                        "i.FIsSupplier=A.FIsSupplier,i.FIsDept=A.FIsDept,i.FIsEmployee=A.FIsEmployee where i.FIsSub=1")
             .arg(rows, info));
}

void qvBuildDetailLedgerRow(TqvReportRunner& r, const TqvLedgerRowKey& k, const QString& rowsName) {
  const QString rows = r.Table(rowsName);
  r.CreateTable(rowsName, RowColumns, TqvWorkEngine::Disk);
  // The ledger of this row copies the unposted lines itself, not those of an earlier list.
  r.DropTable(rowsCopyName(rowsName));
  r.Exec(TqvSqlFragment(QStringLiteral("insert into %1 (FAccountID,%2,FIsSub,FIsGroup,FGroupID,FGroupKind,FGroupNo,FCustomerID,FSupplierID,"
                                       "FDeptID,FEmployeeID) select A.FID,%3,%4,%5,%6,%7,")
                            .arg(rows, AccountAttributes, AccountAttributesFrom)
                            .arg(k.isSub ? 1 : 0)
                            .arg(k.isGroup ? 1 : 0)
                            .arg(k.groupId)
                            .arg(k.groupKind)) +
         qvBind(k.groupNo) +
         TqvSqlFragment(QStringLiteral(",%1,%2,%3,%4 from t_voucheraccount A where A.FID=%5")
                            .arg(k.customerId)
                            .arg(k.supplierId)
                            .arg(k.deptId)
                            .arg(k.employeeId)
                            .arg(k.accountId)));
}

namespace {

struct RowInfo {
  int id = 0;
  int side = 1;
  bool isSub = false, isGroup = false;
  int accountId = 0;
  QString accountNo;
  int customer = 0, supplier = 0, dept = 0, employee = 0, groupKind = 0, groupId = 0;
  QString groupNo;
};

TqvLedgerMatch matchOf(TqvReportRunner& r, const RowInfo& row) {
  TqvLedgerMatch m;
  m.side = row.side;
  if (!row.isSub) {
    // The account and its descendants as a list of ids, so the lines are found by their index.
    TqvQuery q(r.Query()->Connection());
    r.Open(&q, TqvSqlFragment(QStringLiteral("select FID from t_voucheraccount where ")) + qvCodeOrBelow(QStringLiteral("FNo"), row.accountNo));
    QList<int> ids;
    for (int i = 0; i < q.RecordCount(); ++i) ids << q.FieldValue(i, 0).toInt();
    m.balanceWhere = TqvSqlFragment(QStringLiteral(" and B.FAccountID=%1").arg(row.accountId));
    m.lineWhere = TqvSqlFragment(QStringLiteral(" and ") + qvIdsIn(QStringLiteral("VL.FAccountID"), ids));
    return m;
  }
  m.balanceTable = QStringLiteral("t_VoucherBalanceItem");
  if (!row.isGroup) {
    const QString items = QStringLiteral(" and %1.FAccountID=%2 and ifnull(%1.FCustomerID,0)=%3 and ifnull(%1.FSupplierID,0)=%4 and "
                                         "ifnull(%1.FDeptID,0)=%5 and ifnull(%1.FEmployeeID,0)=%6");
    auto fill = [&](const char* alias) {
      return items.arg(QLatin1String(alias)).arg(row.accountId).arg(row.customer).arg(row.supplier).arg(row.dept).arg(row.employee);
    };
    m.balanceWhere = fill("B");
    m.lineWhere = fill("VL");
    return m;
  }
  const TqvItemKind& grouped = groupedKind(row.groupKind);
  auto inGroup = [&](const char* alias) {
    return TqvSqlFragment(QStringLiteral(" and %1.FAccountID=%2 and %1.%3 in (select GC.FID from t_comClient GC join %4 GG on "
                                         "GG.FID=GC.FGroupID where ")
                              .arg(QLatin1String(alias))
                              .arg(row.accountId)
                              .arg(grouped.lineColumn, grouped.groupTable)) +
           qvCodeOrBelow(QStringLiteral("GG.FNo"), row.groupNo) + TqvSqlFragment(QStringLiteral(")"));
  };
  m.balanceWhere = inGroup("B");
  m.lineWhere = inGroup("VL");
  return m;
}

// "[code]name" of a group and its ancestors below the top group (id 1), joined with "-".
QString groupPath(TqvReportRunner& r, const QString& table, int groupId) {
  QStringList names;
  TqvQuery q(r.Query()->Connection());
  QSet<int> seen;
  for (int id = groupId; id > 0 && id != 1 && !seen.contains(id);) {
    seen.insert(id);
    if (r.Open(&q, QStringLiteral("select FName,ifnull(FParentID,0) from %1 where FID=%2").arg(table).arg(id)) < 1) break;
    names.prepend(q.FieldValue(0, 0).toString());
    id = q.FieldValue(0, 1).toInt();
  }
  return names.join(QLatin1Char('-'));
}

QString title(TqvReportRunner& r, const RowInfo& row, bool itemDetail) {
  TqvQuery q(r.Query()->Connection());
  r.Open(&q, QStringLiteral("select FNo,FName,ifnull(FIsCustomer,0),ifnull(FIsSupplier,0) from t_voucheraccount where FID=%1").arg(row.accountId));
  if (q.IsEmpty()) return {};
  const QString base = QStringLiteral("[%1]%2").arg(q.FieldValue(0, 0).toString(), q.FieldValue(0, 1).toString());
  if (!row.isSub) return base;
  const bool partners = q.FieldValue(0, 2).toInt() == 1 || q.FieldValue(0, 3).toInt() == 1;
  QStringList parts;
  auto record = [&](const TqvItemKind& kind, int id, QString* no, QString* name, int* group) {
    if (id <= 0 || r.Open(&q, QStringLiteral("select FNo,FName,%1 from %2 where FID=%3")
                                  .arg(kind.groupTable.isEmpty() ? QStringLiteral("0") : QStringLiteral("ifnull(FGroupID,0)"), kind.table)
                                  .arg(id)) < 1)
      return false;
    *no = q.FieldValue(0, 0).toString();
    *name = q.FieldValue(0, 1).toString();
    if (group) *group = q.FieldValue(0, 2).toInt();
    return true;
  };
  QString no, name;
  int group = 0;
  if (!row.isGroup) {
    if (record(ItemKind(qvItemKind::Dept), row.dept, &no, &name, nullptr)) parts << QStringLiteral("[%1]-%2").arg(no, name);
    if (record(ItemKind(qvItemKind::Employee), row.employee, &no, &name, nullptr)) parts << QStringLiteral("[%1]-%2").arg(no, name);
  }
  if (itemDetail && partners) {
    if (row.isGroup) {
      parts << QStringLiteral("[%1]%2").arg(row.groupNo, groupPath(r, groupedKind(row.groupKind).groupTable, row.groupId));
    } else {
      for (auto [id, kind] : {std::pair{row.customer, qvItemKind::Customer}, std::pair{row.supplier, qvItemKind::Supplier}}) {
        if (!record(ItemKind(kind), id, &no, &name, &group)) continue;
        parts << QStringLiteral("[%1]%2-%3").arg(no, groupPath(r, ItemKind(kind).groupTable, group), name);
      }
    }
  }
  return base + QLatin1Char('(') + parts.join(QLatin1Char('/')) + QLatin1Char(')');
}

// The build of a detail ledger in its steps, each on the work tables the ones before filled.
class DetailLedgerBuild {
public:
  DetailLedgerBuild(TqvReportRunner& r, const TqvDetailLedgerConditions& c, const TqvReportPeriods& p, int rowId, const QString& rowsName)
      : r(r),
        c(c),
        p(p),
        rowId(rowId),
        rowsName(rowsName),
        resultName(rowId == 0 ? QStringLiteral("alltmp_table_VocherList") : QStringLiteral("tmp_table_VocherList")),
        result(r.Table(resultName)),
        listName(rowId == 0 ? QStringLiteral("tmp_dl_allList") : QStringLiteral("tmp_dl_actList")),
        list(r.Table(listName)),
        oppositeName(rowId == 0 ? QStringLiteral("tmp_dl_allopposite") : QStringLiteral("tmp_dl_opposite")),
        opposite(r.Table(oppositeName)) {}

  TqvReportResult Run() {
    Tables();
    Sources();
    Lines();
    Opposites();
    Frames();
    if (c.splitOpposite) SplitByOppositeLines();
    Balances();
    return Select();
  }

private:
  // The rows built (all, or the one row rowId) and the result table.
  void Tables();
  // The sources of the lines: the books, and with the unposted vouchers the copy.
  void Sources();
  QString VoucherOf(const TqvVoucherSource& source) const;
  void Lines();
  void Opposites();
  void Frames();
  // One line on the row's side against several on the other: the row's line becomes one line per
  // opposite line. A voucher with several lines on both sides stays as booked.
  void SplitByOppositeLines();
  void Balances();
  TqvReportResult Select();

  TqvReportRunner& r;
  const TqvDetailLedgerConditions& c;
  const TqvReportPeriods& p;
  const int rowId;
  const QString rowsName, resultName, result, listName, list, oppositeName, opposite;
  const QString sideWord = QStringLiteral("case when a.FDC=-1 then '贷' else '借' end");
  QList<TqvVoucherSource> sources{TqvVoucherSource()};
};

void DetailLedgerBuild::Tables() {
  const QString rows = r.Table(rowsName);
  r.CreateTable(listName, RowColumns, TqvWorkEngine::Disk);
  r.Exec(QStringLiteral("insert into %1 select * from %2%3").arg(list, rows, rowId == 0 ? QString() : QStringLiteral(" where FID=%1").arg(rowId)));
  r.CreateTable(resultName,
                QStringLiteral("FID int(11) NOT NULL AUTO_INCREMENT PRIMARY KEY, FActID int(11), FDate date, Ftype int DEFAULT 21, "
                               "FFormID int DEFAULT 0, FListID int DEFAULT 0, FListSID int DEFAULT 0, FListDC int DEFAULT 1, Fnumber varchar(200), "
                               "FNote varchar(500), FOtherAccountName varchar(200), FDebitAmount decimal(28,6) DEFAULT 0, "
                               "FCreditAmount decimal(28,6) DEFAULT 0, FDC varchar(10), FEndAmount decimal(28,6) DEFAULT 0, "
                               "KEY (FActID,FDate,Ftype), KEY (FFormID)"),
                TqvWorkEngine::Disk);
}

void DetailLedgerBuild::Sources() {
  // The unposted lines copied with the row list in this read, or else those of the periods read
  // (openings from A, year totals from January), copied once: those of the rows' accounts with
  // their vouchers' opposite accounts, or, when a line is split by its opposite lines, the
  // vouchers whole.
  if (c.unposted) {
    const TqvSqlFragment accounts =
        c.splitOpposite ? TqvSqlFragment()
                        : TqvSqlFragment(QStringLiteral("select distinct LA.FID from (select distinct FAccountNo from %1) a join "
                                                        "t_voucheraccount LA on ")
                                             .arg(list)) +
                              qvCodeOrBelow(QStringLiteral("LA.FNo"), "a.FAccountNo");
    sources = qvVoucherSources(r, r.MadeInRead(rowsCopyName(rowsName))
                                      ? r.Table(rowsCopyName(rowsName))
                                      : qvCopyUnpostedLines(r, QStringLiteral("tmp_dl_unposted"), p.E,
                                                            std::min(p.A, qvPeriod(qvPeriodYear(p.S), 1)), {}, accounts, true));
  }
}

// A line VL of a voucher met, read on the books, joins its voucher when the unposted ones are
// read in the copy: there only the posted ones count.
QString DetailLedgerBuild::VoucherOf(const TqvVoucherSource& source) const {
  return source.books && sources.size() > 1 ? QStringLiteral(" join t_VoucherForm VF on VF.FID=VL.FFormID") + source.Posted() : QString();
}

void DetailLedgerBuild::Lines() {
  // The voucher lines of every row, with their line numbers (FListSID): a voucher's lines on one
  // row show in the order they were booked, whatever order a source gives them in.
  for (const TqvVoucherSource& source : sources)
    for (RowKind kind : {RowKind::Account, RowKind::Item, RowKind::Group}) {
      const QString from = rowLines(kind, list, source);
      r.Exec(QStringLiteral("insert into %1 (FActID,FDate,Ftype,FFormID,FListID,FListSID,FListDC,Fnumber,FNote,FDebitAmount,FCreditAmount,"
                            "FDC) select a.FID,VF.FDate,21,VF.FID,VL.FID,ifnull(VL.FSID,0),case when ifnull(VL.FDebitAmount,0)<>0 then 1 "
                            "else -1 end,"
                            "concat(ifnull(VT.FName,''),'  -  ',ifnull(VF.FNumber,'')),VL.FNote,ifnull(VL.FDebitAmount,0),"
                            "ifnull(VL.FCreditAmount,0),")
                 .arg(result) +
             sideWord + QLatin1Char(' ') + from + periodRange(p.S, p.E) + source.Posted());
    }
}

void DetailLedgerBuild::Opposites() {
  // Opposite accounts by one grouped pass over the vouchers met: a debit line shows the voucher's
  // credit line of the lowest account id, a credit line its debit line of the lowest account id.
  r.CreateTable(oppositeName, QStringLiteral("FFormID int NOT NULL PRIMARY KEY, FDebitAccountID int, FCreditAccountID int"),
                TqvWorkEngine::Disk);
  // The copy's lines carry their vouchers' opposites: those of every voucher copied are taken (a
  // voucher not shown joins no line), and the books are read for the other vouchers shown alone.
  const QString copiedForms = sources.size() > 1 ? sources.last().forms : QString();
  for (const TqvVoucherSource& source : sources)
    r.Exec(source.books ? QStringLiteral("insert into %1 select VL.FFormID,min(case when ifnull(VL.FDebitAmount,0)<>0 then VL.FAccountID end),"
                                         "min(case when ifnull(VL.FCreditAmount,0)<>0 then VL.FAccountID end) from %3 VL "
                                         "join (select distinct l.FFormID from %2 l%5) R on R.FFormID=VL.FFormID%4 group by VL.FFormID")
                              .arg(opposite, result, source.lines, VoucherOf(source),
                                   copiedForms.isEmpty()
                                       ? QString()
                                       : QStringLiteral(" left join %1 c on c.FID=l.FFormID where c.FID is null").arg(copiedForms))
                        : QStringLiteral("insert into %1 select FFormID,min(FDebitAccountID),min(FCreditAccountID) from %2 group by FFormID")
                              .arg(opposite, source.lines));
}

void DetailLedgerBuild::Frames() {
  // Frames, from the lines as booked: an opening per row and year, period and year totals per row
  // and month, day totals for cash and bank; a row without lines gets the three dated S.
  r.Exec(QStringLiteral("insert into %1 (FActID,FDate,Ftype,FNote,FDC) select l.FActID,min(l.FDate),11,'期初余额',max(l.FDC) from %1 l "
                        "where l.Ftype=21 group by l.FActID,year(l.FDate)")
             .arg(result));
  r.CreateTable(QStringLiteral("tmp_dl_months"), QStringLiteral("FActID int, FDate date, FDC varchar(10)"), TqvWorkEngine::Disk);
  const QString months = r.Table(QStringLiteral("tmp_dl_months"));
  r.Exec(QStringLiteral("insert into %1 select FActID,max(FDate),max(FDC) from %2 where Ftype=21 group by FActID,year(FDate),month(FDate)")
             .arg(months, result));
  r.Exec(QStringLiteral("insert into %1 (FActID,FDate,Ftype,FNote,FDC) select FActID,FDate,42,'本期合计',FDC from %2").arg(result, months));
  r.Exec(QStringLiteral("insert into %1 (FActID,FDate,Ftype,FNote,FDC) select FActID,FDate,43,'本年累计',FDC from %2").arg(result, months));
  r.Exec(QStringLiteral("insert into %1 (FActID,FDate,Ftype,FNote,FDC) select l.FActID,l.FDate,32,'本日合计',max(l.FDC) from %1 l join %2 a "
                        "on a.FID=l.FActID where a.FisDay=1 and l.Ftype=21 group by l.FActID,l.FDate")
             .arg(result, list));
  r.Exec(QStringLiteral("insert into %1 (FActID,FDate,Ftype,FNote,FDC) select a.FID,'%3',k.Ftype,k.FNote,%4 from %2 a "
                        "join (select 11 Ftype,'期初余额' FNote union all select 42,'本期合计' union all select 43,'本年累计') k "
                        "where not exists (select 1 from %5 m where m.FActID=a.FID)")
             .arg(result, list, qvPeriodFirstDay(p.S).toString(Qt::ISODate), sideWord, months));
}

void DetailLedgerBuild::SplitByOppositeLines() {
  r.CreateTable(QStringLiteral("tmp_dl_split"), QStringLiteral("FID int NOT NULL PRIMARY KEY, FActID int, FFormID int, FListDC int"),
                TqvWorkEngine::Disk);
  const QString split = r.Table(QStringLiteral("tmp_dl_split"));
  r.Exec(QStringLiteral("insert into %1 select max(l.FID),l.FActID,l.FFormID,max(l.FListDC) from %2 l where l.Ftype=21 "
                        "group by l.FActID,l.FFormID having count(*)=1")
             .arg(split, result));
  // The vouchers' lines on each side, counted in every source (a voucher is in one of them) into
  // a work table first: a delete reading the voucher lines in its subqueries would lock them.
  r.CreateTable(QStringLiteral("tmp_dl_split_sides"), QStringLiteral("FFormID int NOT NULL PRIMARY KEY, FDebitLines int, FCreditLines int"),
                TqvWorkEngine::Disk);
  const QString sides = r.Table(QStringLiteral("tmp_dl_split_sides"));
  for (const TqvVoucherSource& source : sources)
    r.Exec(QStringLiteral("insert into %1 select VL.FFormID,sum(ifnull(VL.FDebitAmount,0)<>0),sum(ifnull(VL.FCreditAmount,0)<>0) from %3 VL "
                          "join (select distinct FFormID from %2) s on s.FFormID=VL.FFormID%4 group by VL.FFormID on duplicate key update "
                          "FDebitLines=FDebitLines+values(FDebitLines),FCreditLines=FCreditLines+values(FCreditLines)")
               .arg(sides, split, source.lines, VoucherOf(source)));
  // Kept: one line on the row's side against two or more on the other.
  r.Exec(QStringLiteral("delete s from %1 s left join %2 c on c.FFormID=s.FFormID where ifnull(case when s.FListDC=1 then c.FDebitLines else "
                        "c.FCreditLines end,0)<>1 or ifnull(case when s.FListDC=1 then c.FCreditLines else c.FDebitLines end,0)<2")
             .arg(split, sides));
  for (const TqvVoucherSource& source : sources)
    r.Exec(QStringLiteral("insert into %1 (FActID,FDate,Ftype,FFormID,FListID,FListSID,FListDC,Fnumber,FNote,FDebitAmount,FCreditAmount,"
                          "FDC,FOtherAccountName) select l.FActID,l.FDate,21,l.FFormID,VL.FID,ifnull(VL.FSID,0),l.FListDC,l.Fnumber,VL.FNote,"
                          "case when l.FListDC=1 then VL.FCreditAmount else 0 end,case when l.FListDC=-1 then VL.FDebitAmount else 0 end,"
                          "l.FDC,concat(A.FNo,'  ',A.FName) from %2 s join %1 l on l.FID=s.FID join %3 VL on VL.FFormID=s.FFormID "
                          "and case when s.FListDC=1 then ifnull(VL.FCreditAmount,0) else ifnull(VL.FDebitAmount,0) end<>0%4 "
                          "join t_voucheraccount A on A.FID=VL.FAccountID order by VL.FSID")
               .arg(result, split, source.lines, VoucherOf(source)));
  r.Exec(QStringLiteral("delete l from %1 l join %2 s on s.FID=l.FID").arg(result, split));
}

void DetailLedgerBuild::Balances() {
  using namespace qvLedgerKind;
  // Openings, year presets and the running balances, one row at a time.
  TqvQuery q(r.Query()->Connection());
  r.Open(&q, QStringLiteral("select FID,FDC,FIsSub,FIsGroup,FAccountID,FAccountNo,FCustomerID,FSupplierID,FDeptID,FEmployeeID,FGroupKind,"
                            "FGroupNo,FGroupID from %1 order by FID")
                 .arg(list));
  for (int i = 0; i < q.RecordCount(); ++i) {
    RowInfo row;
    row.id = q.FieldValue(i, 0).toInt();
    row.side = q.FieldValue(i, 1).toInt() == -1 ? -1 : 1;
    row.isSub = q.FieldValue(i, 2).toInt() == 1;
    row.isGroup = q.FieldValue(i, 3).toInt() == 1;
    row.accountId = q.FieldValue(i, 4).toInt();
    row.accountNo = q.FieldValue(i, 5).toString();
    row.customer = q.FieldValue(i, 6).toInt();
    row.supplier = q.FieldValue(i, 7).toInt();
    row.dept = q.FieldValue(i, 8).toInt();
    row.employee = q.FieldValue(i, 9).toInt();
    row.groupKind = q.FieldValue(i, 10).toInt();
    row.groupNo = q.FieldValue(i, 11).toString();
    row.groupId = q.FieldValue(i, 12).toInt();
    const TqvLedgerMatch match = matchOf(r, row);
    std::vector<TqvLedgerRow> ledger = qvReadLedgerRows(r, resultName, TqvSqlFragment(QStringLiteral(" and FActID=%1").arg(row.id)),
                                                        QStringLiteral("FDate,Ftype,FFormID,FListSID,FListID,FID"));
    if (ledger.empty()) continue;
    ledger.front().end = qvOpeningAtStart(r, p, match, sources);
    for (TqvLedgerRow& l : ledger)
      if (l.kind == YearTotal) {
        const TqvDebitCredit preset = qvYearToDatePreset(r, p, match, qvPeriodOf(l.date), sources);
        l.debit = preset.debit;
        l.credit = preset.credit;
        break;
      }
    qvWalkLedger(ledger, {row.side, p.S, {}});
    qvWriteBackLedgerRows(r, resultName, ledger);
    r.Exec(TqvSqlFragment(QStringLiteral("update %1 set FActInitDate='%2',FActName=").arg(list, ledger.front().date.toString(Qt::ISODate))) +
           qvBind(title(r, row, c.itemDetail)) + TqvSqlFragment(QStringLiteral(" where FID=%1").arg(row.id)));
  }
}

TqvReportResult DetailLedgerBuild::Select() {
  TqvReportResult out;
  // The opposite account of a line not split by its opposite lines is joined here, not written back.
  out.select = QStringLiteral("select l.FID,l.FActID,l.FDate,l.Ftype,l.FFormID,l.FListID,l.FListDC,l.Fnumber,l.FNote,"
                              "case when l.Ftype<>21 then l.FOtherAccountName else ifnull(l.FOtherAccountName,concat(OA.FNo,'  ',OA.FName)) "
                              "end as FOtherAccountName,l.FDebitAmount,l.FCreditAmount,l.FDC,l.FEndAmount,a.FActName from %1 l "
                              "join %2 a on a.FID=l.FActID left join %3 o on l.Ftype=21 and o.FFormID=l.FFormID left join t_voucheraccount OA "
                              "on OA.FID=case when l.FListDC=1 then o.FCreditAccountID else o.FDebitAccountID end order by a.FAccountNo asc,"
                              "a.FIsSub asc,a.FIsGroup desc,a.FGroupLevel,a.FGroupNo asc,l.FActID,l.FDate,l.Ftype,l.FFormID,l.FListSID,l.FListID,l.FID")
                   .arg(result, list, opposite);
  out.condition = QStringLiteral("期间:") + qvReportConditionText(p.S, p.E);
  return out;
}

}  // namespace

TqvReportResult qvBuildDetailLedger(TqvReportRunner& r, const TqvDetailLedgerConditions& c, const TqvReportPeriods& p, int rowId,
                                    const QString& rowsName) {
  return DetailLedgerBuild(r, c, p, rowId, rowsName).Run();
}
