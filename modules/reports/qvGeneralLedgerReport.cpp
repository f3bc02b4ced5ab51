#include "qvGeneralLedgerReport.h"

#include "qvDecimal.h"
#include "qvQuery.h"
#include "qvUnpostedBalances.h"

#include <QStringList>

namespace {

const QString PeriodOf = QStringLiteral("(B.FYear*100+B.FPeriod)");

class Build {
public:
  Build(TqvReportRunner& r, const TqvGeneralLedgerConditions& c, const TqvReportPeriods& p) : r(r), c(c), p(p) {}

  TqvReportResult Run(int& itemLevel) {
    const TqvSqlFragment codes = qvCodeRange(QStringLiteral("fno"), c.codeFrom, c.codeTo);
    const TqvSqlFragment accounts = TqvSqlFragment(QStringLiteral(" FLevel>=%1 and FLevel<=%2").arg(c.levelFrom).arg(c.levelTo)) + codes;
    balances = QStringLiteral("t_voucherbalance");
    items = QStringLiteral("t_voucherbalanceItem");
    if (c.unposted && BuildUnpostedBalances(r, codes, {}, qvPeriodFirstDay(p.E), qvPeriodFirstDay(p.A))) {
      balances = r.Table(QStringLiteral("tmp_Balance"));
      items = r.Table(QStringLiteral("tmp_balanceitem"));
    }
    periodCondition = QStringLiteral(" and %1 between %2 and %3").arg(PeriodOf).arg(p.S).arg(p.E);
    if (c.onlyWithMovement) periodCondition += QStringLiteral(" and (ifnull(B.FDebitAmount,0)<>0 or  ifnull(B.FCreditAmount,0)<>0 ) ");

    table = r.Table(QStringLiteral("tmp_table"));
    acount = r.Table(QStringLiteral("tmp_gl_Acount"));
    r.CreateTable(QStringLiteral("tmp_table"),
                  QStringLiteral("FID int(11) NOT NULL AUTO_INCREMENT primary key, Fno varchar(400), FYear int(11), Fperiod int(11), "
                                 "FDate varchar(20), Ftype int(11) NOT NULL, Fsubtype int(11) DEFAULT 0, FAccountID int DEFAULT 0, "
                                 "FAccountNo varchar(200), FAccountName varchar(200), FDC varchar(10), FNote varchar(50), "
                                 "FDebitAmount decimal(28,6) DEFAULT 0, FCreditAmount decimal(28,6) DEFAULT 0, FEndAmount decimal(28,6) DEFAULT 0, "
                                 "FIsSub int DEFAULT 0, FIsGroup int DEFAULT 0, FSubno varchar(400), FGroupID int DEFAULT 0, FGroupType int DEFAULT 0, "
                                 "FCustomerID int DEFAULT 0, FSupplierID int DEFAULT 0, FDeptID int DEFAULT 0, FEmployeeID int DEFAULT 0"),
                  TqvWorkEngine::Disk);
    r.CreateTable(QStringLiteral("tmp_gl_Acount"),
                  QStringLiteral("FAccountID int NOT NULL primary key, FAccountNo varchar(200), FAccountName varchar(200), FDC varchar(10), "
                                 "FSide int, Fdate date, FDetailID int DEFAULT 0, FIsCustomer int DEFAULT 0, FIsSupplier int DEFAULT 0, "
                                 "FIsDept int DEFAULT 0, FIsEmployee int DEFAULT 0"));
    r.Exec(TqvSqlFragment(QStringLiteral("insert into %1 select A.FID,A.FNo,A.FName,case when A.FDC=1 then '借' else '贷' end,A.FDC,"
                                         "str_to_date(concat(min(%2),'01'),'%Y%m%d'),ifnull(A.FDetailID,0),ifnull(A.FIsCustomer,0),"
                                         "ifnull(A.FIsSupplier,0),ifnull(A.FIsDept,0),ifnull(A.FIsEmployee,0) from t_voucheraccount A "
                                         "join %3 B on B.FAccountID=A.FID where %4")
                              .arg(acount, PeriodOf, balances, periodCondition.mid(5))) +
           TqvSqlFragment(QStringLiteral(" and A.FID in (select FID from t_voucheraccount where")) + accounts +
           TqvSqlFragment(QStringLiteral(") group by A.FID")));
    AccountRows();
    if (c.itemDetail) ItemRows();
    Walk();
    if (c.allItemLevels) {
      GroupRows(QStringLiteral("FCustomerID"), QStringLiteral("FIsCustomer"), QStringLiteral("t_comclientGroup"), 1, itemLevel);
      GroupRows(QStringLiteral("FSupplierID"), QStringLiteral("FIsSupplier"), QStringLiteral("t_comsuppliergroup"), 2, itemLevel);
    }
    r.Exec(QStringLiteral("update %1 set FDC='平' where ifnull(FEndAmount,0)=0").arg(table));

    TqvReportResult out;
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
  void AccountRows() {
    const QString dateText = QStringLiteral("concat(B.FYear,'.',B.FPeriod)");
    r.Exec(QStringLiteral("insert into %1 (Fno,FAccountID,FAccountNo,FAccountName,FDC,FNote,FYear,Fperiod,FEndAmount,FDate,Ftype) "
                          "select a.FAccountNo,a.FAccountID,a.FAccountNo,a.FAccountName,a.FDC,'期初余额',B.FYear,B.FPeriod,"
                          "ifnull(B.FBeginAmount,0),%4,1 from %2 a join %3 B on B.FAccountID=a.FAccountID and %5=date_format(a.Fdate,'%Y%m')")
               .arg(table, acount, balances, dateText, PeriodOf));
    r.Exec(QStringLiteral("insert into %1 (Fno,FAccountID,FDC,FNote,FYear,Fperiod,FDebitAmount,FCreditAmount,FEndAmount,FDate,Ftype) "
                          "select a.FAccountNo,a.FAccountID,a.FDC,'本期合计',B.FYear,B.FPeriod,ifnull(B.FDebitAmount,0),"
                          "ifnull(B.FCreditAmount,0),ifnull(B.FEndAmount,0),%4,2 from %2 a join %3 B on B.FAccountID=a.FAccountID where 1=1%5")
               .arg(table, acount, balances, dateText, periodCondition));
    r.Exec(QStringLiteral("insert into %1 (Fno,FAccountID,FDC,FNote,FYear,Fperiod,FDate,Ftype) select Fno,FAccountID,FDC,'本年累计',FYear,"
                          "Fperiod,FDate,3 from %1 where Ftype=2 and FIsSub=0")
               .arg(table));
    // The first year total: the year's months up to the first period, the openings' movements included.
    r.Exec(QStringLiteral("update %1 t join %2 a on a.FAccountID=t.FAccountID join (select B.FAccountID,B.FYear,B.FPeriod,"
                          "(select sum(ifnull(X.FDebitAmount,0)) from %3 X where X.FAccountID=B.FAccountID and X.FYear=B.FYear and "
                          "X.FPeriod<=B.FPeriod) d,(select sum(ifnull(X.FCreditAmount,0)) from %3 X where X.FAccountID=B.FAccountID "
                          "and X.FYear=B.FYear and X.FPeriod<=B.FPeriod) c from %3 B) s on s.FAccountID=t.FAccountID and "
                          "s.FYear*100+s.FPeriod=date_format(a.Fdate,'%Y%m') set t.FDebitAmount=s.d,t.FCreditAmount=s.c "
                          "where t.Ftype=3 and t.FIsSub=0 and t.FYear*100+t.Fperiod=date_format(a.Fdate,'%Y%m')")
               .arg(table, acount, CopyOf(balances)));
  }

  // A temporary table cannot be read twice in one statement: a copy for the correlated sums.
  QString CopyOf(const QString& source) {
    const QString name = source == balances ? QStringLiteral("tmp_gl_bal") : QStringLiteral("tmp_gl_balitem");
    r.CreateTable(name, QStringLiteral("FYear int, FPeriod int, FAccountID int, FCustomerID int default 0, FSupplierID int default 0, "
                                       "FDeptID int default 0, FEmployeeID int default 0, FBeginAmount decimal(28,6), "
                                       "FDebitAmount decimal(28,6), FCreditAmount decimal(28,6), FEndAmount decimal(28,6), "
                                       "KEY (FAccountID,FYear)"),
                  TqvWorkEngine::Disk);
    const bool item = source == items;
    r.Exec(QStringLiteral("insert into %1 (FYear,FPeriod,FAccountID,%3FBeginAmount,FDebitAmount,FCreditAmount,FEndAmount) select "
                          "FYear,FPeriod,FAccountID,%4FBeginAmount,FDebitAmount,FCreditAmount,FEndAmount from %2")
               .arg(r.Table(name), source,
                    item ? QStringLiteral("FCustomerID,FSupplierID,FDeptID,FEmployeeID,") : QString(),
                    item ? QStringLiteral("ifnull(FCustomerID,0),ifnull(FSupplierID,0),ifnull(FDeptID,0),ifnull(FEmployeeID,0),") : QString()));
    return r.Table(name);
  }

  void ItemRows() {
    const QString copy = CopyOf(items);
    const QString key = QStringLiteral("B.FAccountID=i.FAccountID and B.FCustomerID=i.FCustomerID and B.FSupplierID=i.FSupplierID and "
                                       "B.FDeptID=i.FDeptID and B.FEmployeeID=i.FEmployeeID");
    const QString itemList = r.Table(QStringLiteral("tmp_AcountItem"));
    r.CreateTable(QStringLiteral("tmp_AcountItem"),
                  QStringLiteral("FAccountID int NOT NULL, FCustomerID int, FSupplierID int, FDeptID int, FEmployeeID int, FSubno varchar(400), "
                                 "FAccountNo varchar(200), FDC varchar(10), Fdate date, primary key (FAccountID,FCustomerID,FSupplierID,"
                                 "FDeptID,FEmployeeID)"),
                  TqvWorkEngine::Disk);
    const QString title = QStringLiteral(
        "concat_ws('/',if(C.FID is null,null,concat('[',C.FNo,']',C.FName)),if(S.FID is null,null,concat('[',S.FNo,']',S.FName)),"
        "if(D.FID is null,null,concat('[',D.FNo,']',D.FName)),if(E.FID is null,null,concat('[',E.FNo,']',E.FName)))");
    r.Exec(QStringLiteral("insert into %1 select i.FAccountID,i.FCustomerID,i.FSupplierID,i.FDeptID,i.FEmployeeID,%4,a.FAccountNo,a.FDC,i.Fdate "
                          "from (select B.FAccountID,B.FCustomerID,B.FSupplierID,B.FDeptID,B.FEmployeeID,str_to_date(concat(min(%5),'01'),"
                          "'%Y%m%d') Fdate from %2 B where (B.FCustomerID<>0 or B.FSupplierID<>0 or B.FDeptID<>0 or B.FEmployeeID<>0)%6 "
                          "group by B.FAccountID,B.FCustomerID,B.FSupplierID,B.FDeptID,B.FEmployeeID) i join %3 a on a.FAccountID=i.FAccountID "
                          "left join t_comClient C on C.FID=i.FCustomerID and C.FType=1 left join t_comClient S on S.FID=i.FSupplierID "
                          "and S.FType=2 left join t_comDepartment D on D.FID=i.FDeptID left join t_comEmployee E on E.FID=i.FEmployeeID")
               .arg(itemList, copy, acount, title, PeriodOf, periodCondition));
    const QString dateText = QStringLiteral("concat(B.FYear,'.',B.FPeriod)");
    const QString itemColumns = QStringLiteral("FCustomerID,FSupplierID,FDeptID,FEmployeeID");
    const QString itemValues = QStringLiteral("i.FCustomerID,i.FSupplierID,i.FDeptID,i.FEmployeeID");
    // Period rows, openings (the first period's from the balance, later ones set by the walk), year totals.
    r.Exec(QStringLiteral("insert into %1 (Fno,FAccountID,FIsSub,FSubno,%5,FDC,FNote,FYear,Fperiod,FDebitAmount,FCreditAmount,FEndAmount,"
                          "FDate,Ftype) select i.FAccountNo,i.FAccountID,1,i.FSubno,%6,i.FDC,'本期合计',B.FYear,B.FPeriod,ifnull(B.FDebitAmount,0),"
                          "ifnull(B.FCreditAmount,0),ifnull(B.FEndAmount,0),%4,2 from %2 i join %3 B on %7 where 1=1%8")
               .arg(table, itemList, copy, dateText, itemColumns, itemValues, key, periodCondition));
    r.Exec(QStringLiteral("insert into %1 (Fno,FAccountID,FIsSub,FSubno,%5,FAccountName,FDC,FNote,FYear,Fperiod,FEndAmount,FDate,Ftype) "
                          "select i.FAccountNo,i.FAccountID,1,i.FSubno,%6,i.FSubno,i.FDC,'期初余额',B.FYear,B.FPeriod,case when "
                          "B.FYear*100+B.FPeriod=date_format(i.Fdate,'%Y%m') then ifnull(B.FBeginAmount,0) else 0 end,%4,1 "
                          "from %2 i join %3 B on %7 where 1=1%8")
               .arg(table, itemList, copy, dateText, itemColumns, itemValues, key, periodCondition));
    // The account gains an opening in every period with item rows (the first one is dropped by the walk).
    r.Exec(QStringLiteral("insert into %1 (Fno,FAccountID,FAccountName,FDC,FNote,FYear,Fperiod,FDate,Ftype,Fsubtype) select distinct "
                          "a.FAccountNo,a.FAccountID,a.FAccountName,a.FDC,'期初余额',t.FYear,t.Fperiod,t.FDate,1,1 from %1 t join %2 a on "
                          "a.FAccountID=t.FAccountID where t.FIsSub=1 and t.Ftype=2")
               .arg(table, acount));
    r.Exec(QStringLiteral("insert into %1 (Fno,FAccountID,FIsSub,FSubno,%2,FDC,FNote,FYear,Fperiod,FDate,Ftype) select Fno,FAccountID,1,FSubno,%2,"
                          "FDC,'本年累计',FYear,Fperiod,FDate,3 from %1 where Ftype=2 and FIsSub=1")
               .arg(table, itemColumns));
    r.Exec(QStringLiteral("update %1 t join %2 i on i.FAccountID=t.FAccountID and i.FCustomerID=t.FCustomerID and i.FSupplierID=t.FSupplierID "
                          "and i.FDeptID=t.FDeptID and i.FEmployeeID=t.FEmployeeID and t.FYear*100+t.Fperiod=date_format(i.Fdate,'%Y%m') "
                          "set t.FDebitAmount=(select sum(ifnull(B.FDebitAmount,0)) from %3 B where %4 and B.FYear=t.FYear and B.FPeriod<=t.Fperiod),"
                          "t.FCreditAmount=(select sum(ifnull(B.FCreditAmount,0)) from %3 B where %4 and B.FYear=t.FYear and B.FPeriod<=t.Fperiod) "
                          "where t.Ftype=3 and t.FIsSub=1")
               .arg(table, itemList, copy, key));
  }

  // The running pass over every block (an account or an item title) in ledger order.
  void Walk() {
    TqvQuery q(r.Query()->Connection());
    r.Open(&q, QStringLiteral("select FID,Fno,FIsSub,ifnull(FSubno,''),FYear,Ftype,Fsubtype,FDebitAmount,FCreditAmount,FEndAmount from %1 "
                              "order by Fno,FIsSub,FSubno,FYear,Fperiod,Ftype,Fsubtype,FID")
                   .arg(table));
    QString account, title;
    bool started = false;
    int year = 0;
    TqvDecimal yearDebit, yearCredit, last;
    QStringList values, deleted;
    TqvParams binds;
    auto write = [&](qint64 id, const TqvDecimal& d, const TqvDecimal& c, const TqvDecimal& e) {
      const QString n = QString::number(values.size());
      values << QStringLiteral("(%1,:d%2,:c%2,:e%2)").arg(id).arg(n);
      binds << qMakePair(QStringLiteral("d") + n, QVariant(d.toString())) << qMakePair(QStringLiteral("c") + n, QVariant(c.toString()))
            << qMakePair(QStringLiteral("e") + n, QVariant(e.toString()));
    };
    r.CreateTable(QStringLiteral("tmp_gl_walk"), QStringLiteral("FID int NOT NULL PRIMARY KEY, FDebitAmount decimal(28,6), "
                                                                 "FCreditAmount decimal(28,6), FEndAmount decimal(28,6)"),
                  TqvWorkEngine::Disk);
    const QString walk = r.Table(QStringLiteral("tmp_gl_walk"));
    auto flush = [&] {
      if (values.isEmpty()) return;
      r.Exec({QStringLiteral("insert into %1 values ").arg(walk) + values.join(QLatin1Char(',')), binds});
      values.clear();
      binds.clear();
    };
    for (int i = 0; i < q.RecordCount(); ++i) {
      const qint64 id = q.FieldValue(i, 0).toLongLong();
      const QString no = q.FieldValue(i, 1).toString();
      const bool sub = q.FieldValue(i, 2).toInt() == 1;
      const QString subno = q.FieldValue(i, 3).toString();
      const int rowYear = q.FieldValue(i, 4).toInt(), type = q.FieldValue(i, 5).toInt(), subtype = q.FieldValue(i, 6).toInt();
      const TqvDecimal d = TqvDecimal::fromVariant(q.FieldValue(i, 7)), c = TqvDecimal::fromVariant(q.FieldValue(i, 8));
      const TqvDecimal e = TqvDecimal::fromVariant(q.FieldValue(i, 9));
      const bool newBlock = !started || (!sub && no != account) || (sub && subno != title) || (!sub && !title.isEmpty());
      const TqvDecimal previous = last;
      if (newBlock) {
        if (type == 1 && subtype == 1) {
          deleted << QString::number(id);
        } else if (type == 2) {
          year = rowYear;
          last = e;
        } else if (type == 3) {
          yearDebit = d;
          yearCredit = c;
          write(id, d, c, previous);
          account = no;
          title = sub ? subno : QString();
          started = true;
        }
      } else if (type == 1) {
        write(id, TqvDecimal(), TqvDecimal(), previous);
      } else if (type == 2) {
        if (rowYear == year) {
          yearDebit += d;
          yearCredit += c;
        } else {
          yearDebit = d;
          yearCredit = c;
          year = rowYear;
        }
        last = e;
      } else if (type == 3) {
        write(id, yearDebit, yearCredit, previous);
      }
      if (values.size() >= 400) flush();
    }
    flush();
    r.Exec(QStringLiteral("update %1 t join %2 w on w.FID=t.FID set t.FDebitAmount=w.FDebitAmount,t.FCreditAmount=w.FCreditAmount,"
                          "t.FEndAmount=w.FEndAmount")
               .arg(table, walk));
    if (!deleted.isEmpty()) r.Exec(QStringLiteral("delete from %1 where FID in (%2)").arg(table, deleted.join(QLatin1Char(','))));
  }

  // Group rows of the customers (suppliers) of item rows, rolled up through the group tree.
  void GroupRows(const QString& itemColumn, const QString& flag, const QString& groups, int kind, int& itemLevel) {
    const QString actitem = r.Table(QStringLiteral("tmp_actitem"));
    const QString actitem1 = r.Table(QStringLiteral("tmp_actitem1"));
    const QString columns = QStringLiteral(
        "FAccountID int NOT NULL, Fno varchar(400), FYear int(11), Fperiod int(11), FDate varchar(20), Ftype int(11) NOT NULL, "
        "FDC varchar(10), FNote varchar(200), FGroupID int NOT NULL, FGroupLevel int NOT NULL, FDebitAmount decimal(28,6) DEFAULT 0, "
        "FCreditAmount decimal(28,6) DEFAULT 0, FEndAmount decimal(28,6) DEFAULT 0");
    r.CreateTable(QStringLiteral("tmp_actitem"), columns + QStringLiteral(", primary key (FAccountID,FGroupID,FYear,Fperiod,Ftype)"),
                  TqvWorkEngine::Disk);
    r.CreateTable(QStringLiteral("tmp_actitem1"), columns, TqvWorkEngine::Disk);
    r.Exec(QStringLiteral("insert into %1 select t.FAccountID,t.Fno,t.FYear,t.Fperiod,t.FDate,t.Ftype,max(t.FDC),t.FNote,G.FID,ifnull(G.FLevel,0),"
                          "sum(t.FDebitAmount),sum(t.FCreditAmount),sum(t.FEndAmount) from %2 t join %3 a on a.FAccountID=t.FAccountID "
                          "join t_comClient C on C.FID=t.%4 join %5 G on G.FID=C.FGroupID where t.FIsSub=1 and t.FIsGroup=0 and "
                          "a.FDetailID=1 and a.%6=1 group by t.FAccountID,t.Fno,t.FYear,t.Fperiod,t.FDate,t.Ftype,t.FNote,G.FID,G.FLevel")
               .arg(actitem, table, acount, itemColumn, groups, flag));
    const int deepest = r.Value(QStringLiteral("select ifnull(max(FGroupLevel),0) from %1").arg(actitem)).toInt();
    itemLevel = std::max(itemLevel, deepest);
    for (int level = deepest; level >= 2; --level) {
      r.Exec(QStringLiteral("delete from %1").arg(actitem1));
      r.Exec(QStringLiteral("insert into %1 select * from %2 where FGroupLevel=%3").arg(actitem1, actitem).arg(level));
      r.Exec(QStringLiteral("insert into %1 select t.FAccountID,t.Fno,t.FYear,t.Fperiod,t.FDate,t.Ftype,t.FDC,t.FNote,G.FParentID,%4,"
                            "t.FDebitAmount,t.FCreditAmount,t.FEndAmount from %2 t join %3 G on G.FID=t.FGroupID where ifnull(G.FParentID,0)>1 "
                            "on duplicate key update FDebitAmount=%1.FDebitAmount+values(FDebitAmount),FCreditAmount=%1.FCreditAmount+"
                            "values(FCreditAmount),FEndAmount=%1.FEndAmount+values(FEndAmount)")
                 .arg(actitem, actitem1, groups)
                 .arg(level - 1));
    }
    r.Exec(QStringLiteral("insert into %1 (Fno,FAccountID,FYear,Fperiod,FDate,Ftype,FDC,FNote,FDebitAmount,FCreditAmount,FEndAmount,FIsSub,"
                          "FIsGroup,FGroupID,FGroupType,FSubno,FAccountName) select t.Fno,t.FAccountID,t.FYear,t.Fperiod,t.FDate,t.Ftype,t.FDC,"
                          "t.FNote,t.FDebitAmount,t.FCreditAmount,t.FEndAmount,1,1,t.FGroupID,%4,G.FNo,case when t.Ftype=1 then "
                          "concat('[',G.FNo,']',G.FName) else '' end from %2 t join %3 G on G.FID=t.FGroupID")
               .arg(table, actitem, groups)
               .arg(kind));
  }

  TqvReportRunner& r;
  const TqvGeneralLedgerConditions& c;
  const TqvReportPeriods& p;
  QString balances, items, periodCondition, table, acount;
};

}  // namespace

TqvReportResult qvBuildGeneralLedger(TqvReportRunner& runner, const TqvGeneralLedgerConditions& c, const TqvReportPeriods& periods,
                                     int& itemLevel) {
  return Build(runner, c, periods).Run(itemLevel);
}
