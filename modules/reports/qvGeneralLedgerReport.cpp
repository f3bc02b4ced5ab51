/*
 * Builds the general ledger with SQL on work tables and hands back the select that reads the
 * finished rows. It first picks the accounts that have a balance row in the range, then sums their
 * balances per period with running year totals, and turns the shown periods into opening, period
 * and year rows in tmp_table. On request the same is done per item combination and rolled up
 * through the customer and supplier group trees. The steps share the table names held as members,
 * and later steps read tables that earlier ones filled, so their order is fixed.
 */
#include "qvGeneralLedgerReport.h"

#include "qvAccountDirection.h"
#include "qvLargeTempTables.h"
#include "qvUnpostedBalances.h"

#include <QStringList>

namespace {

// The in-memory size the item sums' groupings and window sorts may take before they spill to disk.
constexpr qint64 LargeTempTables = 256LL * 1024 * 1024;
// Year 2023 and period 7 become 202307, so periods compare as plain numbers across a year end
// (202312 < 202401). The text names the alias B, so a statement that uses it must call its balance
// table B.
const QString PeriodOf = QStringLiteral("(B.FYear*100+B.FPeriod)");
// The three rows of a shown period, and their figures from a period's sums x.
const QString Kinds = QStringLiteral("(select 1 Ftype,'期初余额' FNote union all select 2,'本期合计' union all select 3,'本年累计')");
// Expects a kinds row k and a period row x. For a period with d = 50 and yd = 170 the opening gets
// 0, the period's total 50 and the year's total 170.
const QString KindDebit = QStringLiteral("case k.Ftype when 1 then 0 when 2 then x.d else x.yd end");
const QString KindCredit = QStringLiteral("case k.Ftype when 1 then 0 when 2 then x.c else x.yc end");
// Both total rows show the same closing balance e. The opening reads x.o, a column that the item
// and group tables have and tmp_gl_sums lacks, so this expression can't be used on the account
// sums.
const QString KindEnd = QStringLiteral("case k.Ftype when 1 then x.o else x.e end");

// State of one build. Run and the row methods fill the table names step by step and rely on them:
// balances, items and acount are needed by PeriodSums, sums by ItemRows, and itemRows by
// GroupRows.
class Build {
public:
  // Conditions and periods are held by reference, so they must outlive the object.
  Build(TqvReportRunner& r, const TqvGeneralLedgerConditions& c, const TqvReportPeriods& p) : r(r), c(c), p(p) {}

  TqvReportResult Run(int& itemLevel) {
    // The code range is kept apart from the levels because the rebuild of unposted balances takes
    // the codes alone; the level limit comes in later, when the accounts are picked.
    const TqvSqlFragment codes = qvCodeRange(QStringLiteral("fno"), c.codeFrom, c.codeTo);
    const TqvSqlFragment accounts = TqvSqlFragment(QStringLiteral(" FLevel>=%1 and FLevel<=%2").arg(c.levelFrom).arg(c.levelTo)) + codes;
    balances = QStringLiteral("t_voucherbalance");
    items = QStringLiteral("t_voucherbalanceItem");
    const TqvUnpostedParts parts = c.itemDetail ? TqvUnpostedParts::AccountsAndItems : TqvUnpostedParts::Accounts;
    // When the rebuild returns false, both names stay on the stored balance tables and the rest of
    // the build runs unchanged. Item balances are asked for only when item rows will read them.
    if (c.unposted && BuildUnpostedBalances(r, parts, codes, {}, qvPeriodFirstDay(p.E), qvPeriodFirstDay(p.A))) {
      balances = r.Table(QStringLiteral("tmp_Balance"));
      items = r.Table(QStringLiteral("tmp_balanceitem"));
    }
    // The leading " and " is five characters long, which mid(5) cuts off below, where the
    // condition opens a where clause. Anything changed at its front must keep that length.
    periodCondition = QStringLiteral(" and %1 between %2 and %3").arg(PeriodOf).arg(p.S).arg(p.E);
    if (c.onlyWithMovement) periodCondition += QStringLiteral(" and (ifnull(B.FDebitAmount,0)<>0 or  ifnull(B.FCreditAmount,0)<>0 ) ");

    table = r.Table(QStringLiteral("tmp_table"));
    acount = r.Table(QStringLiteral("tmp_gl_Acount"));
    // Account, item and group rows share this table and are told apart by FIsSub and FIsGroup: 0/0
    // for an account, 1/0 for an item combination, 1/1 for a group. The inserts name their columns
    // and leave out the ones they have no value for, so a new column needs a default or must allow
    // null.
    r.CreateTable(QStringLiteral("tmp_table"),
                  QStringLiteral("FID int(11) NOT NULL AUTO_INCREMENT primary key, Fno varchar(400), FYear int(11), Fperiod int(11), "
                                 "FDate varchar(20), Ftype int(11) NOT NULL, Fsubtype int(11) DEFAULT 0, FAccountID int DEFAULT 0, "
                                 "FAccountNo varchar(200), FAccountName varchar(200), FDC varchar(10), FNote varchar(50), "
                                 "FDebitAmount decimal(28,6) DEFAULT 0, FCreditAmount decimal(28,6) DEFAULT 0, FEndAmount decimal(28,6) DEFAULT 0, "
                                 "FIsSub int DEFAULT 0, FIsGroup int DEFAULT 0, FSubno varchar(400), FGroupID int DEFAULT 0, FGroupType int DEFAULT 0, "
                                 "FCustomerID int DEFAULT 0, FSupplierID int DEFAULT 0, FDeptID int DEFAULT 0, FEmployeeID int DEFAULT 0"),
                  TqvWorkEngine::Disk);
    // One row per reported account. Fdate is the first day of the account's first period that
    // meets the period condition: when movement is asked for and there are amounts in 202303 and
    // 202306, it is 2023-03-01. An account without such a period gets no row, and the joins on
    // this table then keep it out of the later steps.
    r.CreateTable(QStringLiteral("tmp_gl_Acount"),
                  QStringLiteral("FAccountID int NOT NULL primary key, FAccountNo varchar(200), FAccountName varchar(200), FDC varchar(10), "
                                 "FSide int, Fdate date, FDetailID int DEFAULT 0, FIsCustomer int DEFAULT 0, FIsSupplier int DEFAULT 0, "
                                 "FIsDept int DEFAULT 0, FIsEmployee int DEFAULT 0"));
    // The account's word and side by its direction as posting counts it; the rows read them here.
    r.Exec(TqvSqlFragment(QStringLiteral("insert into %1 select A.FID,A.FNo,A.FName,case when %5=1 then '借' else '贷' end,%5,"
                                         "str_to_date(concat(min(%2),'01'),'%Y%m%d'),ifnull(A.FDetailID,0),ifnull(A.FIsCustomer,0),"
                                         "ifnull(A.FIsSupplier,0),ifnull(A.FIsDept,0),ifnull(A.FIsEmployee,0) from t_voucheraccount A "
                                         "join %3 B on B.FAccountID=A.FID where %4")
                              .arg(acount, PeriodOf, balances, periodCondition.mid(5), AccountDirectionSql(QStringLiteral("A")))) +
           TqvSqlFragment(QStringLiteral(" and A.FID in (select FID from t_voucheraccount where")) + accounts +
           TqvSqlFragment(QStringLiteral(") group by A.FID")));
    // ItemRows looks up closings in the sums made here, and GroupRows reads the item rows, so
    // these calls can't change places.
    AccountRows();
    if (c.itemDetail) ItemRows();
    // Customers and suppliers have group trees to roll up. The kinds 1 and 2 end up in FGroupType,
    // which tells a customer group from a supplier group with the same id.
    if (c.itemDetail && c.allItemLevels) {
      GroupRows(QStringLiteral("FCustomerID"), QStringLiteral("FIsCustomer"), QStringLiteral("t_comclientGroup"), 1, itemLevel);
      GroupRows(QStringLiteral("FSupplierID"), QStringLiteral("FIsSupplier"), QStringLiteral("t_comsuppliergroup"), 2, itemLevel);
    }

    TqvReportResult out;
    // The sort puts an account's own rows of a period first, then its groups, then its item
    // combinations, and within each of them the opening, the period's total and the year's total.
    // FID settles ties by order of insertion. A range over more than one year shows dates such as
    // 2023.12, because a bare period number would be ambiguous there.
    out.select = QStringLiteral(" select Fno,FAccountID,FIsSub,FIsGroup,FSubno,Ftype,FAccountNo,FAccountName,FYear,Fperiod,%1,FNote,"
                                "FDebitAmount,FCreditAmount,FDC,FEndAmount,FGroupID,FGroupType,FCustomerID,FSupplierID,FDeptID,FEmployeeID "
                                "from %2 order by Fno,FYear,Fperiod,FIsSub,FIsGroup desc,FSubno,Ftype,Fsubtype,FID")
                     .arg(qvPeriodYear(p.S) != qvPeriodYear(p.E) ? QStringLiteral(" Fdate  ") : QStringLiteral(" Fperiod as Fdate "), table);
    out.condition = qvReportConditionText(p.S, p.E);
    if (c.unposted) out.drillPrefix += QStringLiteral(";cb_uncheck=1");
    if (c.onlyWithMovement) out.drillPrefix += QStringLiteral(";cb_NoNull=1");
    return out;
  }

private:
  // The balance word of a row: "平" when its balance is 0, else the account's.
  static QString Word(const QString& balance, const QString& accountWord) {
    // A null balance counts as 0, so an opening that found no earlier period also reads "平". The
    // balance is pasted in as SQL text and may itself be a case expression such as KindEnd.
    return QStringLiteral("case when ifnull(%1,0)=0 then '平' else %2 end").arg(balance, accountWord);
  }

  // One row per account (item combination), year and period up to E of the range's years, with the
  // period's amounts, the year's debits and credits up to the period and whether the period is
  // shown (in the range, and with movement when asked). indexed: keyed by account and period for
  // lookups (the item sums are only read whole).
  void PeriodSums(const QString& name, const QString& source, const QStringList& keys, const QString& restriction, bool indexed) {
    const QString sums = r.Table(name);
    // The insert below names no columns, so this list must keep the order of its select: the keys,
    // year, period, b, d, c, e, then the two running sums and the flag.
    r.CreateTable(name, keys.join(QStringLiteral(" int, ")) +
                            QStringLiteral(" int, FYear int, FPeriod int, b decimal(28,6), d decimal(28,6), c decimal(28,6), "
                                           "e decimal(28,6), yd decimal(28,6), yc decimal(28,6), shown int") +
                            (indexed ? QStringLiteral(", KEY (FAccountID,FYear,FPeriod)") : QString()),
                  TqvWorkEngine::Disk);
    QStringList from, grouped;
    for (const QString& k : keys) {
      // Null item ids become 0, so that they fall into one group and match in the later joins by
      // equality, where null would match nothing. The account id needs no such guard, as the inner
      // join on it drops nulls.
      const QString value = k == QLatin1String("FAccountID") ? QStringLiteral("B.FAccountID") : QStringLiteral("ifnull(B.%1,0)").arg(k);
      from << value + QLatin1Char(' ') + k;
      grouped << value;
    }
    // The year in the partition restarts the running sums with each new year. Debits of 10, 20 and
    // 5 in periods 1 to 3 give yd 10, 30 and 35.
    const QString partition = QStringLiteral("partition by x.%1,x.FYear order by x.FPeriod").arg(keys.join(QStringLiteral(",x.")));
    // Periods before S are summed but not shown. For S = 202303 the rows of January and February
    // 2023 get shown 0, yet their amounts are part of March's year totals; leaving them out of the
    // source would start those totals at March.
    QString shown = QStringLiteral("x.FYear*100+x.FPeriod>=%1").arg(p.S);
    if (c.onlyWithMovement) shown += QStringLiteral(" and (x.d<>0 or x.c<>0)");
    // The inner select reduces the balance rows to one per key and period before the window sums
    // run over them. QString::arg fills the lowest number still open, so the order of the chained
    // calls matters: %7, %8 and %9 must be filled before the last call sets %10 and %11.
    r.Exec(QStringLiteral("insert into %1 select x.*,sum(x.d) over (%2),sum(x.c) over (%2),case when %3 then 1 else 0 end from (select %4,"
                          "B.FYear,B.FPeriod,sum(ifnull(B.FBeginAmount,0)) b,sum(ifnull(B.FDebitAmount,0)) d,sum(ifnull(B.FCreditAmount,0)) c,"
                          "sum(ifnull(B.FEndAmount,0)) e from %5 B join %6 a on a.FAccountID=B.FAccountID where B.FYear>=%7 and "
                          "%8<=%9%10 group by %11,B.FYear,B.FPeriod) x")
               .arg(sums, partition, shown, from.join(QLatin1Char(',')), source, acount)
               .arg(qvPeriodYear(p.S))
               .arg(PeriodOf)
               .arg(p.E)
               .arg(restriction, grouped.join(QLatin1Char(','))));
  }

  // An account gets one opening here, at its first period, from the begin amount of the balance.
  // Its later periods get total rows only; ItemRows adds further openings where item rows stand
  // below the account.
  void AccountRows() {
    PeriodSums(QStringLiteral("tmp_gl_sums"), balances, {QStringLiteral("FAccountID")}, QString(), true);
    sums = r.Table(QStringLiteral("tmp_gl_sums"));
    const QString dateText = QStringLiteral("concat(x.FYear,'.',x.FPeriod)");
    // The opening of the first period, then per shown period its totals and the year's totals, both
    // with the period's closing balance.
    r.Exec(QStringLiteral("insert into %1 (Fno,FAccountID,FAccountNo,FAccountName,FDC,FNote,FYear,Fperiod,FEndAmount,FDate,Ftype) "
                          "select a.FAccountNo,a.FAccountID,a.FAccountNo,a.FAccountName,%5,'期初余额',x.FYear,x.FPeriod,x.b,%4,1 "
                          "from %2 a join %3 x on x.FAccountID=a.FAccountID and x.FYear*100+x.FPeriod=date_format(a.Fdate,'%Y%m')")
               .arg(table, acount, sums, dateText, Word(QStringLiteral("x.b"), QStringLiteral("a.FDC"))));
    // Kind 1 is left out because the opening was written above. FAccountName is not set, so the
    // name stands on the opening row and stays null on the totals.
    r.Exec(QStringLiteral("insert into %1 (Fno,FAccountID,FDC,FNote,FYear,Fperiod,FDebitAmount,FCreditAmount,FEndAmount,FDate,Ftype) "
                          "select a.FAccountNo,a.FAccountID,%5,k.FNote,x.FYear,x.FPeriod,%6,%7,x.e,%4,k.Ftype from %2 a join %3 x on "
                          "x.FAccountID=a.FAccountID join %8 k where x.shown=1 and k.Ftype>1")
               .arg(table, acount, sums, dateText, Word(QStringLiteral("x.e"), QStringLiteral("a.FDC")), KindDebit, KindCredit, Kinds));
  }

  // Per shown period of each item combination its opening, totals and year's totals, into itemRows.
  void ItemPeriods(const QString& ids) {
    // The groupings and window sorts of a large book's item balances stay in memory (no MEMORY
    // work table is made in this span).
    const TqvLargeTempTables inMemory(r, LargeTempTables);
    // Balance rows that name no item are left out; they would otherwise form a combination of four
    // zeros and appear as an item with an empty title.
    PeriodSums(QStringLiteral("tmp_gl_itemsums"), items, (QStringLiteral("FAccountID,") + ids).split(QLatin1Char(',')),
               QStringLiteral(" and (ifnull(B.FCustomerID,0)<>0 or ifnull(B.FSupplierID,0)<>0 or ifnull(B.FDeptID,0)<>0 or "
                              "ifnull(B.FEmployeeID,0)<>0)"),
               false);
    const QString itemSums = r.Table(QStringLiteral("tmp_gl_itemsums"));
    // Per shown period of a combination its opening: the first one's from the balance, later ones
    // the closing of the shown period before.
    itemRows = r.Table(QStringLiteral("tmp_gl_itemrows"));
    // The columns carry the short names that KindDebit, KindCredit and KindEnd read, as the group
    // table does, so the same expressions serve both.
    r.CreateTable(QStringLiteral("tmp_gl_itemrows"),
                  QStringLiteral("FAccountID int, FCustomerID int, FSupplierID int, FDeptID int, FEmployeeID int, FYear int, FPeriod int, "
                                 "o decimal(28,6), d decimal(28,6), c decimal(28,6), e decimal(28,6), yd decimal(28,6), yc decimal(28,6)"),
                  TqvWorkEngine::Disk);
    // The where clause applies before the window functions, so lag sees shown periods only. With
    // March closing at 80 and April and May hidden, June opens at 80. The first row has no
    // predecessor and takes the begin amount b.
    r.Exec(QStringLiteral("insert into %1 select x.FAccountID,x.FCustomerID,x.FSupplierID,x.FDeptID,x.FEmployeeID,x.FYear,x.FPeriod,case when "
                          "row_number() over (%3)=1 then x.b else lag(x.e) over (%3) end,x.d,x.c,x.e,x.yd,x.yc from %2 x where x.shown=1")
               .arg(itemRows, itemSums,
                    QStringLiteral("partition by x.FAccountID,x.FCustomerID,x.FSupplierID,x.FDeptID,x.FEmployeeID order by x.FYear,x.FPeriod")));
  }

  void ItemRows() {
    // Used both to make the key columns of the sums and as part of the column list of the insert
    // into tmp_table, so its order must match the i. columns selected there.
    const QString ids = QStringLiteral("FCustomerID,FSupplierID,FDeptID,FEmployeeID");
    ItemPeriods(ids);
    const QString key = QStringLiteral("x.FAccountID=i.FAccountID and x.FCustomerID=i.FCustomerID and x.FSupplierID=i.FSupplierID and "
                                       "x.FDeptID=i.FDeptID and x.FEmployeeID=i.FEmployeeID");
    const QString itemList = r.Table(QStringLiteral("tmp_AcountItem"));
    r.CreateTable(QStringLiteral("tmp_AcountItem"),
                  QStringLiteral("FAccountID int NOT NULL, FCustomerID int, FSupplierID int, FDeptID int, FEmployeeID int, FSubno varchar(400), "
                                 "FAccountNo varchar(200), FDC varchar(10), Fdate date, primary key (FAccountID,FCustomerID,FSupplierID,"
                                 "FDeptID,FEmployeeID)"),
                  TqvWorkEngine::Disk);
    // concat_ws leaves out null parts: customer C01 North and department D02 Sales give
    // "[C01]North/[D02]Sales", with no empty places for supplier and employee. An id that isn't
    // found in its table adds nothing.
    const QString title = QStringLiteral(
        "concat_ws('/',if(C.FID is null,null,concat('[',C.FNo,']',C.FName)),if(S.FID is null,null,concat('[',S.FNo,']',S.FName)),"
        "if(D.FID is null,null,concat('[',D.FNo,']',D.FName)),if(E.FID is null,null,concat('[',E.FNo,']',E.FName)))");
    // Customers and suppliers lie in one table, told apart by FType 1 and 2. The left joins keep a
    // combination whose item record isn't found; dropping it here would drop its rows from the
    // report, as they are joined to this list.
    r.Exec(QStringLiteral("insert into %1 select i.FAccountID,i.FCustomerID,i.FSupplierID,i.FDeptID,i.FEmployeeID,%4,a.FAccountNo,a.FDC,i.Fdate "
                          "from (select x.FAccountID,x.FCustomerID,x.FSupplierID,x.FDeptID,x.FEmployeeID,str_to_date(concat(min(x.FYear*100+"
                          "x.FPeriod),'01'),'%Y%m%d') Fdate from %2 x group by x.FAccountID,x.FCustomerID,x.FSupplierID,"
                          "x.FDeptID,x.FEmployeeID) i join %3 a on a.FAccountID=i.FAccountID left join t_comClient C on C.FID=i.FCustomerID "
                          "and C.FType=1 left join t_comClient S on S.FID=i.FSupplierID and S.FType=2 left join t_comDepartment D on "
                          "D.FID=i.FDeptID left join t_comEmployee E on E.FID=i.FEmployeeID")
               .arg(itemList, itemRows, acount, title));
    // Per shown period its opening, totals and year's totals. Joined in this order: one key lookup
    // per period, not one per row.
    r.Exec(QStringLiteral("insert into %1 (Fno,FAccountID,FIsSub,FSubno,%2,FAccountName,FDC,FNote,FYear,Fperiod,FDebitAmount,FCreditAmount,"
                          "FEndAmount,FDate,Ftype) select i.FAccountNo,i.FAccountID,1,i.FSubno,%3,case k.Ftype when 1 then i.FSubno end,"
                          "%7,k.FNote,x.FYear,x.FPeriod,%8,concat(x.FYear,'.',x.FPeriod),k.Ftype from %4 x straight_join %5 i on %6 "
                          "straight_join %9 k")
               .arg(table, ids, QStringLiteral("i.FCustomerID,i.FSupplierID,i.FDeptID,i.FEmployeeID"), itemRows, itemList, key,
                    Word(KindEnd, QStringLiteral("i.FDC")), QStringList{KindDebit, KindCredit, KindEnd}.join(QLatin1Char(',')), Kinds));
    // The account gains an opening, the closing of its shown period before, in every later period
    // with item rows: the latest shown period before each such period found in one grouped join.
    r.Exec(QStringLiteral("insert into %1 (Fno,FAccountID,FAccountName,FDC,FNote,FYear,Fperiod,FEndAmount,FDate,Ftype,Fsubtype) select "
                          "a.FAccountNo,a.FAccountID,a.FAccountName,%5,'期初余额',m.FYear,m.FPeriod,x.e,concat(m.FYear,'.',m.FPeriod),1,1 "
                          "from (select m.FAccountID,m.FYear,m.FPeriod,max(s.FYear*100+s.FPeriod) shownBefore from (select distinct "
                          "FAccountID,FYear,FPeriod from %4) m join %2 a on a.FAccountID=m.FAccountID left join %3 s on "
                          "s.FAccountID=m.FAccountID and s.shown=1 and s.FYear*100+s.FPeriod<m.FYear*100+m.FPeriod where "
                          "m.FYear*100+m.FPeriod>date_format(a.Fdate,'%Y%m') group by m.FAccountID,m.FYear,m.FPeriod) m join %2 a on "
                          "a.FAccountID=m.FAccountID left join %3 x on x.FAccountID=m.FAccountID and x.FYear=m.shownBefore div 100 and "
                          "x.FPeriod=m.shownBefore mod 100")
               .arg(table, acount, sums, itemRows, Word(QStringLiteral("x.e"), QStringLiteral("a.FDC"))));
  }

  // Group rows of the customers (suppliers) of item rows, rolled up through the group tree: the sums
  // of a group's period are rolled up once and become its three rows at the end.
  void GroupRows(const QString& itemColumn, const QString& flag, const QString& groups, int kind, int& itemLevel) {
    // The groupings of the item rows per group stay in memory too (the work tables here are on disk).
    const TqvLargeTempTables inMemory(r, LargeTempTables);
    const QString actitem = r.Table(QStringLiteral("tmp_actitem"));
    const QString actitem1 = r.Table(QStringLiteral("tmp_actitem1"));
    const QString columns = QStringLiteral(
        "FAccountID int NOT NULL, Fno varchar(400), FDC varchar(10), FYear int(11), FPeriod int(11), FGroupID int NOT NULL, "
        "FGroupLevel int NOT NULL, o decimal(28,6), d decimal(28,6), c decimal(28,6), e decimal(28,6), yd decimal(28,6), "
        "yc decimal(28,6)");
    // The roll-up depends on this primary key: on duplicate key update adds a child's sums to the
    // parent's row through it. Without the key a parent would collect several rows for the same
    // period.
    r.CreateTable(QStringLiteral("tmp_actitem"), columns + QStringLiteral(", primary key (FAccountID,FGroupID,FYear,FPeriod)"),
                  TqvWorkEngine::Disk);
    r.CreateTable(QStringLiteral("tmp_actitem1"), columns, TqvWorkEngine::Disk);
    // The sums of the item rows per account, period and the group of their customer (supplier).
    r.Exec(QStringLiteral("insert into %1 select x.FAccountID,max(a.FAccountNo),max(a.FDC),x.FYear,x.FPeriod,G.FID,ifnull(G.FLevel,0),"
                          "sum(x.o),sum(x.d),sum(x.c),sum(x.e),sum(x.yd),sum(x.yc) from %2 x join %3 a on a.FAccountID=x.FAccountID "
                          "join t_comClient C on C.FID=x.%4 join %5 G on G.FID=C.FGroupID where a.FDetailID=1 and a.%6=1 "
                          "group by x.FAccountID,x.FYear,x.FPeriod,G.FID")
               .arg(actitem, itemRows, acount, itemColumn, groups, flag));
    // Without rows this is 0, so the roll-up loop doesn't run. itemLevel can only rise, so after
    // the customer and supplier passes it holds the highest of both and of the caller's value.
    const int deepest = r.Value(QStringLiteral("select ifnull(max(FGroupLevel),0) from %1").arg(actitem)).toInt();
    itemLevel = std::max(itemLevel, deepest);
    // Deepest level first, so that a group has taken in the level below before it is passed up
    // itself. With a debit of 100 at level 3 and 20 at its level 2 parent, the parent becomes 120
    // in the first turn, and 120 goes on to level 1 in the second.
    for (int level = deepest; level >= 2; --level) {
      r.Exec(QStringLiteral("delete from %1").arg(actitem1));
      // The level is copied out first, so the roll-up insert reads one table and writes the other,
      // and the rows it adds can't enter its own source.
      r.Exec(QStringLiteral("insert into %1 select * from %2 where FGroupLevel=%3").arg(actitem1, actitem).arg(level));
      QStringList added;
      // values() is the amount of the row being added. The target's name in front of the old
      // amount is needed because the select's table has columns of the same names.
      for (const char* sum : {"o", "d", "c", "e", "yd", "yc"}) added << QStringLiteral("%2=%1.%2+values(%2)").arg(actitem, QLatin1String(sum));
      // A group whose parent id is null or not above 1 isn't passed up and stays a top row. A
      // parent that has no row yet gets one with level - 1, which is what brings it into the next
      // turn.
      r.Exec(QStringLiteral("insert into %1 select t.FAccountID,t.Fno,t.FDC,t.FYear,t.FPeriod,G.FParentID,%4,t.o,t.d,t.c,t.e,t.yd,t.yc "
                            "from %2 t join %3 G on G.FID=t.FGroupID where ifnull(G.FParentID,0)>1 on duplicate key update %5")
                 .arg(actitem, actitem1, groups)
                 .arg(level - 1)
                 .arg(added.join(QLatin1Char(','))));
    }
    // The three rows are made after the last roll-up, by joining the kinds to the finished sums,
    // so the tree is climbed once per sum and not once per row. FSubno takes the group's number,
    // which the final sort uses.
    r.Exec(QStringLiteral("insert into %1 (Fno,FAccountID,FYear,Fperiod,FDate,Ftype,FDC,FNote,FDebitAmount,FCreditAmount,FEndAmount,FIsSub,"
                          "FIsGroup,FGroupID,FGroupType,FSubno,FAccountName) select x.Fno,x.FAccountID,x.FYear,x.FPeriod,"
                          "concat(x.FYear,'.',x.FPeriod),k.Ftype,%5,k.FNote,%6,1,1,x.FGroupID,%4,G.FNo,case when k.Ftype=1 then "
                          "concat('[',G.FNo,']',G.FName) else '' end from %2 x join %3 G on G.FID=x.FGroupID join %7 k")
               .arg(table, actitem, groups)
               .arg(kind)
               .arg(Word(KindEnd, QStringLiteral("x.FDC")), QStringList{KindDebit, KindCredit, KindEnd}.join(QLatin1Char(',')), Kinds));
  }

  TqvReportRunner& r;
  const TqvGeneralLedgerConditions& c;
  const TqvReportPeriods& p;
  QString balances, items, periodCondition, table, acount, sums, itemRows;
};

}  // namespace

// itemLevel is input and output at once; it is touched only when item detail and all item levels
// are both on.
TqvReportResult qvBuildGeneralLedger(TqvReportRunner& runner, const TqvGeneralLedgerConditions& c, const TqvReportPeriods& periods,
                                     int& itemLevel) {
  return Build(runner, c, periods).Run(itemLevel);
}
