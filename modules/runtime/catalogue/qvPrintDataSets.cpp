/*
 * Writes the SQL select that feeds the printout of one document, flattening header, lines and
 * look-up names into rows that repeat the header values on each line. A bill type leads through
 * its bill-kind record to a function in qvPrintData, which calls a private builder; the builder
 * collects columns and joins in a TSelect and text() assembles them. Nothing is executed here.
 * Result columns are known by their names, so many header values that share a name with a line
 * column are renamed, as FAmount becomes FFormAmount. Column order follows the order of the
 * builder calls.
 */
#include "qvPrintDataSets.h"

#include "qvBillKinds.h"
#include "qvItemKinds.h"

#include <QStringList>

namespace {

// Builds one select: columns in order, the header as h, the lines as l, look-ups with aliases of
// their own.
class TSelect {
public:
  // linesInner decides what happens to a document without lines. The default left join keeps the
  // header with null line columns, but only as long as no later inner join hangs on a line column;
  // lineCore adds one, so most documents without lines give no row at all.
  TSelect(const QString& header, const QString& lines, qint64 id, bool linesInner = false) : m_id(id) {
    m_from = QStringLiteral("from %1 h %2 join %3 l on l.FFormID=h.FID").arg(header, linesInner ? "inner" : "left", lines);
  }

  // Takes the expression as it stands, so the caller supplies the table alias and any result name.
  TSelect& col(const QString& expr) {
    m_cols << expr;
    return *this;
  }
  TSelect& cols(const QStringList& exprs) {
    m_cols << exprs;
    return *this;
  }
  // Header columns: the same name, or "source as name".
  TSelect& h(const QStringList& names) {
    // The prefix is put in front of the whole string, which is why "FNote as FFormNote" works and
    // becomes "h.FNote as FFormNote". An expression such as a product of two columns has to go
    // through col instead.
    for (const QString& n : names) m_cols << QStringLiteral("h.") + n;
    return *this;
  }
  TSelect& l(const QStringList& names) {
    for (const QString& n : names) m_cols << QStringLiteral("l.") + n;
    return *this;
  }
  // A left join of a look-up table; answers its alias.
  QString join(const QString& table, const QString& keyExpr, bool inner = false) {
    // The counter gives j1, j2 and so on, which lets one table be joined several times, as
    // t_comUser is for biller and checker. Since this returns the alias and not the object, a
    // builder has to leave its call chain to use it. A keyExpr that names another alias needs that
    // alias joined earlier, because the joins are written out in call order.
    const QString alias = QStringLiteral("j%1").arg(++m_aliases);
    m_joins << QStringLiteral("%1 join %2 %3 on %3.FID=%4").arg(inner ? "inner" : "left", table, alias, keyExpr);
    return alias;
  }
  // X followed by No, Name and Code from the referenced record.
  TSelect& triple(const QString& x, const QString& table, const QString& keyExpr) {
    // With x set to "FPurEmp" the result columns are FPurEmpNo, FPurEmpName and FPurEmpCode. The
    // join is a left one, so an unset reference gives nulls instead of losing the row.
    const QString a = join(table, keyExpr);
    m_cols << QStringLiteral("%1.FNo as %2No").arg(a, x) << QStringLiteral("%1.FName as %2Name").arg(a, x)
           << QStringLiteral("%1.FCode as %2Code").arg(a, x);
    return *this;
  }
  TSelect& where(const QString& extra) {
    // The text is always glued on with "and" behind the test on h.FID, so a condition containing
    // "or" has to bring its own brackets.
    m_where += QStringLiteral(" and ") + extra;
    return *this;
  }
  TSelect& unordered() {
    // Needed for the parts of a union, where an "order by" ahead of "union all" would not parse.
    m_ordered = false;
    return *this;
  }

  // Header core; the defined fields are left out for retail.
  TSelect& headerCore(bool defined = true) {
    // FNote is renamed because lineCore selects the line's own FNote under the plain name.
    h({"FID", "FTypeID", "FBillDate", "FBillNo", "FBillerID", "FCheckerID", "FIsChecked", "FBillerDate",
       "FCheckerDate", "FNote as FFormNote"});
    if (defined) h({"FFormDefined1", "FFormDefined2", "FFormDefined3"});
    return *this;
  }
  // Line core with the product (inner join), its standard unit and the line's unit.
  TSelect& lineCore(bool defined = true, const QString& productID = QStringLiteral("FproductID")) {
    // productID only sets how the column is spelled in the result; the join below uses
    // l.FproductID whatever is passed.
    l({"FSID", "FFormID", productID, "FUnitID", "FNote"});
    if (defined) l({"FListDefined1", "FListDefined2", "FListDefined3"});
    // The inner join drops rows whose product is missing, including the all-null line of a
    // document without lines. The standard unit hangs on the product's alias, so the product has
    // to be joined first; the line's unit comes from l.FUnitID and may be a different one.
    const QString p = join(QStringLiteral("t_comProducts"), QStringLiteral("l.FproductID"), true);
    const QString su = join(QStringLiteral("t_comUnit"), p + QStringLiteral(".FStdUnitID"));
    const QString u = join(QStringLiteral("t_comUnit"), QStringLiteral("l.FUnitID"));
    m_cols << p + ".FProductDefined1" << p + ".FProductDefined2" << p + ".FProductDefined3"
           << p + ".FNo as FProductNo" << p + ".FName as FProductName" << su + ".FName as FStdUnitName"
           << u + ".FName as FUnitName";
    return *this;
  }
  TSelect& batches3() { return l({"FBatchNo1", "FBatchNo2", "FBatchNo3", "FKFDate", "FKFPeriod", "FPeriodDate"}); }
  // For line tables read with a single batch number, as the production documents and the cost
  // adjustment are.
  TSelect& batch1() { return l({"FBatchNo1", "FKFDate", "FKFPeriod", "FPeriodDate"}); }
  TSelect& sizes() { return l({"FWidth", "FHeight", "FLength", "FSquare"}); }

  TSelect& client6() {
    // Contact and phone come from the client's record. A document that keeps its own copies in the
    // header must not use this, or both names would appear twice.
    const QString c = join(QStringLiteral("t_comClient"), QStringLiteral("h.FClientID"));
    m_cols << c + ".FNo as FClientNo" << c + ".FName as FClientName" << c + ".FCode as TFClientCode"
           << c + ".FContact as FClientContact" << c + ".FPhone as FClientPhone" << c + ".Ftel as FClientTel";
    return *this;
  }
  TSelect& clientNoNameCode(const QString& codeName = QStringLiteral("TFClientCode")) {
    // The code's result name is a parameter because rebate wants FClientCode where the others take
    // the default.
    const QString c = join(QStringLiteral("t_comClient"), QStringLiteral("h.FClientID"));
    m_cols << c + ".FNo as FClientNo" << c + ".FName as FClientName" << c + ".FCode as " + codeName;
    return *this;
  }
  // biller-a / biller-b: the biller's number, name (FBillName or FBillerName) and code.
  TSelect& biller(const QString& nameColumn) {
    // The caller chooses the name column, as some documents deliver it as FBillName and others as
    // FBillerName; number and code have fixed names.
    const QString u = join(QStringLiteral("t_comUser"), QStringLiteral("h.FBillerID"));
    m_cols << u + ".FNo as FBillerNo" << u + ".FName as " + nameColumn << u + ".FCode as FBillerCode";
    return *this;
  }
  // biller-c: name and code, and the user's number under FBillNo after the document's own.
  TSelect& billerC() {
    const QString u = join(QStringLiteral("t_comUser"), QStringLiteral("h.FBillerID"));
    m_cols << u + ".FName as FBillName" << u + ".FCode as FBillCode" << u + ".FNo as FBillNo";
    return *this;
  }
  TSelect& checker() {
    const QString u = join(QStringLiteral("t_comUser"), QStringLiteral("h.FCheckerID"));
    // Gives the name alone. The join is a left one, so a document not yet checked still prints,
    // with a null here.
    m_cols << u + ".FName as FCheckName";
    return *this;
  }

  QString text() const {
    // The joins follow in the order they were requested, which the chained look-ups rely on. The
    // id is filled in before m_where is appended, so a percent sign in an extra condition is not
    // taken for a placeholder. Sorting by l.FSID puts the rows in line order.
    QString sql = QStringLiteral("select ") + m_cols.join(QStringLiteral(", ")) + QLatin1Char(' ') + m_from;
    for (const QString& j : m_joins) sql += QLatin1Char(' ') + j;
    sql += QStringLiteral(" where h.FID=%1").arg(m_id) + m_where;
    if (m_ordered) sql += QStringLiteral(" order by l.FSID");
    return sql;
  }

private:
  qint64 m_id;
  QString m_from;
  QStringList m_cols;
  // Order matters, since a later join may refer to the alias of an earlier one.
  QStringList m_joins;
  // Either empty or starting with " and ", so it can be appended directly to the first condition.
  QString m_where;
  int m_aliases = 0;
  bool m_ordered = true;
};

// A line amount: null on gift lines when giftNull, multiplied by sign when signed.
QString amount(const QString& column, bool giftNull, int sign = 0) {
  // A sign of 0 means no multiplication, which differs from 1, where "*(1)" is written out. The
  // brackets keep a negative factor valid SQL: amount("FAmount", true, -1) gives "case when
  // l.FIsPresent=1 then null else l.FAmount*(-1) end as FAmount". A null instead of 0 keeps a gift
  // out of sums and leaves its amount without a value.
  const QString value = sign == 0 ? QStringLiteral("l.") + column : QStringLiteral("l.%1*(%2)").arg(column).arg(sign);
  if (!giftNull) return value + QStringLiteral(" as ") + column;
  return QStringLiteral("case when l.FIsPresent=1 then null else %1 end as %2").arg(value, column);
}

QString signedHeader(const QString& source, const QString& name, int sign) {
  // For FAmount, FFormAmount and -1 this gives "h.FAmount*(-1) as FFormAmount".
  return QStringLiteral("h.%1*(%2) as %3").arg(source).arg(sign).arg(name);
}

// Lines of the purchase and sales orders.
void orderLines(TSelect& s) {
  // The line columns shared by both order types. On gift lines the four amounts turn null, while
  // quantity, price, rate and FIsPresent stay as stored.
  s.lineCore().sizes().l({"FBatchNo1", "FBatchNo2", "FBatchNo3", "FNumber", "FPrice", "FFinishNumber"});
  s.col(amount("FAmount", true)).l({"FDiscountRate", "FDiscountPrice", "FIsPresent"});
  s.col(amount("FDiscountAmount", true)).l({"FTaxRate", "FTaxPrice"});
  s.col(amount("FTaxAmount", true)).col(amount("FTotalAmount", true));
}

QString purchaseOrder(qint64 id) {
  TSelect s("t_PurOrderForm", "t_purOrderList", id);
  // The aliases follow the call order: client j1, purchaser j2, receiver j3, settlement j4, biller
  // j5, checker j6, then product j7, its standard unit j8 and the line unit j9. They are never
  // written out by hand, so look-ups can be added or moved freely.
  s.headerCore().h({"FClientID", "FDeliverDate", "FPurEmpID", "FReceiveEmpTel", "FReceiveEmpID", "FSettlementID",
                    "FFinishType", "FAmount as FFormAmount", "FDiscountAmount as FFormDiscountAmount",
                    "FDiscountRate as FFormDiscountRate", "FPayAmount"});
  s.client6()
      .triple("FPurEmp", "t_comEmployee", "h.FPurEmpID")
      .triple("FReceiveEmp", "t_comEmployee", "h.FReceiveEmpID")
      .triple("FSettlement", "t_comItem", "h.FSettlementID")
      .biller("FBillName");
  // Joined by hand because the number is wanted as well and the name goes out as FCheckerName;
  // checker() would give just the name, as FCheckName.
  const QString c = s.join("t_comUser", "h.FCheckerID");
  s.col(c + ".FNo as FCheckerNo").col(c + ".FName as FCheckerName");
  orderLines(s);
  return s.text();
}

QString saleOrder(qint64 id) {
  TSelect s("t_SaleOrderForm", "t_SaleOrderList", id);
  // The amount received is renamed to FFormReceiveAmount, whereas purchaseOrder passes FPayAmount
  // on unchanged. The checker appears only as an id, since no look-up is joined for it.
  s.headerCore().h({"FClientID", "FDeliverDate", "FSaleEmpID", "FAddr", "FSettlementID", "FFinishType",
                    "FAmount as FFormAmount", "FDiscountAmount as FFormDiscountAmount",
                    "FDiscountRate as FFormDiscountRate", "FReceiveAmount as FFormReceiveAmount"});
  s.client6()
      .triple("FSaleEmp", "t_comEmployee", "h.FSaleEmpID")
      .triple("FSettlement", "t_comItem", "h.FSettlementID")
      .biller("FBillName");
  orderLines(s);
  return s.text();
}

// 3002 purchase, 3015 purchase return: amounts and quantities signed.
QString purchase(qint64 id, int sign) {
  TSelect s("t_PurForm", "t_purList", id);
  s.headerCore().h({"FClientID", "FReceiveEmpID", "FStorehouseID", "FIsInReceive", "FFreightAmount"});
  // The three header amounts take the sign; the freight above and the discount rate are left as
  // stored.
  s.col(signedHeader("FAmount", "FFormAmount", sign))
      .col(signedHeader("FDiscountAmount", "FFormDiscountAmount", sign))
      .h({"FDiscountRate as FFormDiscountRate"})
      .col(signedHeader("FPayAmount", "FFormPayAmount", sign));
  s.client6()
      .triple("FReceiveEmp", "t_comEmployee", "h.FReceiveEmpID")
      .triple("FStorehouse", "t_comStorehouse", "h.FStorehouseID")
      .biller("FBillName");
  s.lineCore().sizes().batches3();
  // giftNull is false for the quantity, so a gift line still shows how many pieces moved. On a
  // return a stored 3 comes out as -3 and its amount of 30 as -30, while the price remains
  // positive, so price times quantity still agrees with the amount.
  s.col(amount("FNumber", false, sign)).l({"FPrice"}).col(amount("FAmount", true, sign));
  s.l({"FDiscountRate", "FDiscountPrice"}).col(amount("FDiscountAmount", true, sign)).l({"FIsPresent", "FTaxRate", "FTaxPrice"});
  s.col(amount("FTaxAmount", true, sign)).col(amount("FTotalAmount", true, sign)).l({"FFromOrderBillNo"});
  return s.text();
}

// 3004 sale out, 3016 sales return: amounts signed, the quantity not.
QString saleOut(qint64 id, int sign) {
  TSelect s("t_SaleOutForm", "t_SaleOutList", id);
  s.headerCore().h({"FClientID", "FSaleEmpID", "FStorehouseID", "FAddr", "FExpressID", "FExpressNo"});
  s.col(signedHeader("FAmount", "FFormAmount", sign))
      .col(signedHeader("FDiscountAmount", "FFormDiscountAmount", sign))
      .h({"FDiscountRate as FormDiscountRate"})
      .col(signedHeader("FReceiveAmount", "FFormReceiveAmount", sign))
      .h({"FClientContact", "FClientPhone"});
  // The client is joined by hand because FClientContact and FClientPhone were just taken from the
  // header, and client6 would add both names a second time from the client's record.
  const QString c = s.join("t_comClient", "h.FClientID");
  s.col(c + ".FNo as FClientNo").col(c + ".FName as FClientName").col(c + ".FCode as TFClientCode").col(c + ".Ftel as FClientTel");
  s.triple("FSaleEmp", "t_comEmployee", "h.FSaleEmpID").triple("FStorehouse", "t_comStorehouse", "h.FStorehouseID");
  const QString e = s.join("t_comItem", "h.FExpressID");
  s.col(e + ".FName as FExpressName").biller("FBillName");
  s.lineCore().sizes().batches3();
  // FNumber is listed plainly here and not through amount, which is what leaves it unsigned on a
  // return.
  s.l({"FNumber", "FPrice", "FFinishNumber", "FDiscountRate", "FDiscountPrice", "FIsPresent"});
  s.col(amount("FAmount", true, sign)).col(amount("FDiscountAmount", true, sign)).l({"FTaxRate", "FTaxPrice"});
  s.col(amount("FTaxAmount", true, sign)).col(amount("FTotalAmount", true, sign)).l({"FFromOrderBillNo"});
  return s.text();
}

QString retail(qint64 id) {
  TSelect s("t_SaleOutForm", "t_SaleOutList", id);
  // Reads the same two tables as saleOut but without the defined fields, the sizes or a sign.
  // Contact and phone are not taken from the header, so client6 can supply them.
  s.headerCore(false).h({"FClientID", "FSaleEmpID", "FStorehouseID", "FAddr", "FExpressID", "FExpressNo",
                         "FAmount as FFormAmount", "FDiscountAmount as FFormDiscountAmount",
                         "FDiscountRate as FormDiscountRate", "FReceiveAmount as FFormReceiveAmount", "FVIPID",
                         "FCashID", "FPosReceiveAmount", "FPosReturnAmount", "FPosNumber"});
  s.client6()
      .triple("FSaleEmp", "t_comEmployee", "h.FSaleEmpID")
      .triple("FStorehouse", "t_comStorehouse", "h.FStorehouseID")
      .biller("FBillName");
  // A left join, so a sale without a member card number keeps its rows with FVIPNo and FVIPName
  // null.
  const QString v = s.join("t_comVIP", "h.FVIPID");
  s.col(v + ".FNo as FVIPNo").col(v + ".FName as FVIPName");
  s.lineCore(false).batches3().l({"FNumber", "FPrice", "FFinishNumber", "FDiscountRate", "FDiscountPrice", "FIsPresent"});
  s.col(amount("FAmount", true)).col(amount("FDiscountAmount", true)).l({"FFromOrderBillNo"});
  return s.text();
}

QString consignment(qint64 id) {
  TSelect s("t_SaleForForm", "t_SaleForList", id);
  s.headerCore().h({"FSupplierID", "FCustomerID", "FSaleEmpID", "FPayAmount as FFormPayAmount",
                    "FPayTobeAmount as FFormPayTobeAmount", "FDiscountAmount as FFormDiscountAmount",
                    "FAmount as FFormAmount", "FDiscountRate as FFormDiscountRate",
                    "FReceiveAmount as FFormReceiveAmount"});
  // Supplier and customer are both rows of t_comClient, told apart by their aliases. The supplier
  // is written out because its code goes out as TFSupplierCode, a name that triple cannot form
  // from the prefix FSupplier.
  const QString sp = s.join("t_comClient", "h.FSupplierID");
  s.col(sp + ".FNo as FSupplierNo").col(sp + ".FName as FSupplierName").col(sp + ".FCode as TFSupplierCode");
  s.triple("FSaleEmp", "t_comEmployee", "h.FSaleEmpID").triple("FCustomer", "t_comClient", "h.FCustomerID").biller("FBillName");
  // FInPrice and FInAmount are read as stored, so a gift line keeps them while its sales amounts
  // below turn null.
  s.lineCore().l({"FBatchNo1", "FBatchNo2", "FBatchNo3", "FNumber", "FPrice", "FIsPresent", "FDiscountRate",
                  "FDiscountPrice", "FInPrice", "FInAmount"});
  s.col(amount("FAmount", true)).col(amount("FDiscountAmount", true));
  return s.text();
}

QString fee(qint64 id) {
  TSelect s("t_FeeForm", "t_FeeList", id);
  s.headerCore().h({"FClientID", "FAmount as FFormAmount"});
  s.clientNoNameCode().biller("FBillName");
  // Fee lines refer to an item and not to a product, so the line columns are listed here instead
  // of calling lineCore.
  s.l({"FListDefined1", "FListDefined2", "FListDefined3", "FSID", "FFormID", "FItemID", "FNumber", "FPrice",
       "FAmount", "FNote"});
  // An inner join on a line column: a line without a matching item disappears, and a fee document
  // without lines gives no row.
  const QString it = s.join("t_comItem", "l.FItemID", true);
  s.col(it + ".FNo as FItemNo").col(it + ".FName as FItemName").col(it + ".FCode as FItemCode");
  return s.text();
}

QString inventory(qint64 id) {
  TSelect s("t_InventoryForm", "t_InventoryList", id);
  s.headerCore().h({"FStorehouseID"});
  s.triple("FStorehouse", "t_comStorehouse", "h.FStorehouseID").biller("FBillName");
  // Book quantity, counted quantity, gain and loss are separate stored columns; none of them is
  // worked out in this select.
  s.lineCore().batches3().l({"FBalanceNumber", "FCurNumber", "FInGainNumber", "FOutLossNumber", "FPrice", "FAmount"});
  return s.text();
}

QString rebate(qint64 id) {
  TSelect s("t_ReturnForm", "t_ReturnList", id);
  s.headerCore().h({"FClientID", "FBeginDate", "FEndDate", "FDateTypeID", "FAmount as FFormAmount"});
  s.clientNoNameCode(QStringLiteral("FClientCode")).biller("FBillName");
  // Passing "FProductID" changes the spelling of that result column only.
  s.lineCore(true, QStringLiteral("FProductID")).l({"FIsSelected", "FNumber", "FPrice", "FAmount"});
  return s.text();
}

QString transfer(qint64 id) {
  TSelect s("t_TransferForm", "t_TransferList", id);
  s.headerCore().h({"FOutStorehouseID", "FInStorehouseID", "FHandleEmpID", "FReceiveEmpID", "FAmount as FFormAmount",
                    "FDiscountAmount as FFormDiscountAmount", "FDiscountRate as FFormDiscountRate",
                    "FReceiveAmount as FFormReceiveAmount"});
  // Two storehouses and two employees each need a prefix of their own, otherwise their No, Name
  // and Code columns would collide.
  s.triple("FOutStorehouse", "t_comStorehouse", "h.FOutStorehouseID")
      .triple("FInStorehouse", "t_comStorehouse", "h.FInStorehouseID")
      .triple("FHandleEmp", "t_comEmployee", "h.FHandleEmpID")
      .triple("FReceiveEmp", "t_comEmployee", "h.FReceiveEmpID")
      .biller("FBillerName")
      .checker();
  // FAmount and FDiscountAmount are taken as stored, gift lines included, although FIsPresent is
  // selected too.
  s.lineCore().batches3().l({"FNumber", "FPrice", "FAmount", "FDiscountRate", "FDiscountPrice", "FDiscountAmount", "FIsPresent"});
  return s.text();
}

// 3019/3020: counterparts of kinds 2 and 3 are clients, of kind 1 employees.
QString otherInOut(qint64 id) {
  // Builds one half of the union. Both halves must give the same number of columns in the same
  // order, because a union matches by position and takes the names from the first half. A column
  // added to one branch therefore needs a counterpart in the other. Each half numbers its aliases
  // from j1 again, which is harmless as they are local to their select.
  auto part = [id](bool clients) {
    TSelect s("t_OtherOutInForm", "T_OtherOutInList", id);
    s.headerCore().h({"FItemTypeID", "FStorehouseID", "FReceiveEmpID", "FAmount as FFormAmount",
                      "FDiscountAmount as FFormDiscountAmount", "FDiscountRate as FFormDiscountRate",
                      "FTobeAmount as FFormTobeAmount"});
    if (clients) {
      const QString c = s.join("t_comClient", "h.FItemID");
      s.cols({c + ".FNo as FItemNo", c + ".FName as FItemName", c + ".FCode as TFItemCode",
              c + ".FContact as FItemContact", c + ".FPhone as FItemPhone", c + ".FTel as FItemTel"});
      s.where(QStringLiteral("h.FItemTypeID in (2,3)"));
    } else {
      const QString e = s.join("t_comEmployee", "h.FItemID");
      // No contact is read for an employee, so a null holds that position. FTel fills both the
      // phone and the telephone column.
      s.cols({e + ".FNo as FItemNo", e + ".FName as FItemName", e + ".FCode as TFItemCode", "null as FItemContact",
              e + ".FTel as FItemPhone", e + ".FTel as FItemTel"});
      s.where(QStringLiteral("h.FItemTypeID=1"));
    }
    s.triple("FStorehouse", "t_comStorehouse", "h.FStorehouseID")
        .triple("FReceiveEmp", "t_comEmployee", "h.FReceiveEmpID")
        .biller("FBillerName")
        .checker();
    s.lineCore().batches3().l({"FNumber", "FPrice", "FDiscountRate", "FDiscountPrice", "FIsPresent"});
    s.col(amount("FAmount", true)).col(amount("FDiscountAmount", true));
    // Without an "order by" the line order of the printout is left to the database.
    return s.unordered().text();
  };
  // The two conditions on FItemTypeID exclude each other, so one document gets its rows from one
  // half at most; a type other than 1, 2 or 3 gives no rows.
  return part(true) + QStringLiteral(" union all ") + part(false);
}

QString lossGain(qint64 id) {
  TSelect s("t_LossGainForm", "T_LossGainList", id);
  // The header discount is a constant 0 here, so the result has the column without reading it from
  // the table.
  s.headerCore().h({"FStorehouseID", "FHandleEmpID", "FAmount as FFormAmount"}).col("0 as FFormDiscountAmount");
  s.triple("FStorehouse", "t_comStorehouse", "h.FStorehouseID")
      .triple("FHandleEmp", "t_comEmployee", "h.FHandleEmpID")
      .biller("FBillerName")
      .checker();
  s.lineCore().batches3().l({"FNumber", "FPrice", "FDiscountRate", "FDiscountPrice", "FIsPresent"});
  s.col(amount("FAmount", true)).col(amount("FDiscountAmount", true));
  return s.text();
}

QString assembly(qint64 id) {
  TSelect s("t_assemblyform", "T_assemblyList", id);
  // The assembled product is in the header and its parts are in the lines. The FForm prefix on
  // quantity, batch and the look-ups below separates the two, since lineCore delivers FProductName
  // and FUnitName for the parts.
  s.headerCore().h({"FBillTypeID", "FStorehouseID", "FProductID", "FUnitID", "FNumber as FFormNumber", "FFeeAmount",
                    "FBatchNo1 as FFormBatchNo1", "FKFDate as FFormKFDate", "FKFPeriod as FFormKFPeriod",
                    "FPeriodDate as FFormPeriodDate"});
  s.triple("FFormStorehouse", "t_comStorehouse", "h.FStorehouseID")
      .triple("FFormProduct", "t_comProducts", "h.FProductID")
      .triple("FFormUnit", "t_comUnit", "h.FUnitID")
      .billerC()
      .checker();
  // Each line has a storehouse of its own, apart from the header's, which goes out with the prefix
  // FFormStorehouse.
  const QString ls = s.join("t_comStorehouse", "l.FStorehouseID");
  s.col(ls + ".FName as FStorehouseName");
  s.lineCore().batches3().l({"FNumber", "FPrice", "FDiscountRate", "FDiscountPrice", "FIsPresent"});
  s.col(amount("FAmount", true)).col(amount("FDiscountAmount", true));
  return s.text();
}

QString productionTask(qint64 id) {
  TSelect s("t_protaskform", "t_protasklist", id);
  s.headerCore().h({"FBillTypeID", "FProductID", "FUnitID", "FNumber as FFormNumber", "FPrice as FFormPrice",
                    "FAmount as FFormAmount", "FBatchNo as FFormBatchNo"});
  // Department and manager are joined on header keys that are not selected themselves, so only
  // their number, name and code reach the result.
  s.triple("FFormProduct", "t_comProducts", "h.FProductID")
      .triple("FFormUnit", "t_comUnit", "h.FUnitID")
      .billerC()
      .checker()
      .triple("FDept", "t_comdepartment", "h.FDeptID")
      .triple("FManager", "t_comEmployee", "h.FManagerID");
  s.lineCore().batch1().l({"FNumber", "FSingleNumber", "FPrice", "FAmount"});
  return s.text();
}

void productionStorehouse(TSelect& s) {
  // The result names are spelled with a small s, Fstorehouse, unlike the FStorehouse of the trade
  // documents.
  const QString st = s.join("t_comstorehouse", "h.FStorehouseID");
  s.cols({st + ".FNo as FstorehouseNo", st + ".FName as FstorehouseName", st + ".FCode as FstorehouseCode"});
}

QString materialPicking(qint64 id) {
  TSelect s("t_outpickingform", "t_outpickinglist", id);
  s.headerCore().h({"FBillTypeID"}).l({"FFromBillTypeID", "FFromListID", "FFromBillNo"});
  s.triple("FDept", "t_comdepartment", "h.FDeptID").triple("FManager", "t_comEmployee", "h.FManagerID");
  productionStorehouse(s);
  s.billerC().checker();
  // A second, separate join of the product table: this one names the product the material is
  // charged to, while lineCore joins the material itself. As a left join it keeps lines without
  // such a product.
  const QString cm = s.join("t_comProducts", "l.FCostMaterialID");
  s.col(cm + ".FName as FCostMaterialName");
  s.lineCore().batch1().l({"FNumber", "FPrice", "FAmount"});
  return s.text();
}

QString finishedReceipt(qint64 id) {
  TSelect s("t_infinishform", "t_infinishlist", id);
  s.headerCore().h({"FBillTypeID"}).l({"FFromBillTypeID", "FFromBillID", "FFromBillNo"});
  s.triple("FDept", "t_comdepartment", "h.FDeptID").triple("FManager", "t_comEmployee", "h.FManagerID");
  productionStorehouse(s);
  // The partner goes through triple, so its code is named FClientCode and not TFClientCode.
  s.triple("FClient", "t_comclient", "h.FClientID").billerC().checker();
  s.lineCore().batch1().l({"FNumber", "FPrice", "FCostPrice", "FCostAmount", "FAmount"});
  return s.text();
}

// 3041/3042: the lines are settled documents; a document without lines still gives its header.
QString receivePay(qint64 id) {
  // Every look-up below is a left join, and lineCore is not used, which is what lets a document
  // without lines keep its single header row.
  TSelect s("t_receivepayform", "t_receivepayList", id);
  s.headerCore().h({"FBillTypeID", "FClientID", "FAmount as FFormAmount", "FCashID"});
  s.triple("FClient", "t_comClient", "h.FClientID").billerC().checker();
  const QString cash = s.join("t_comCash", "h.FCashID");
  s.col(cash + ".FName as FCashName");
  s.l({"FListDefined1", "FListDefined2", "FListDefined3", "FSID", "FFormID", "FNote", "FFromBillID",
       "FFromBillTypeID", "FFromBillNo", "FFromBillDate", "FFromTotalAmount", "FFromFinishAmount", "FAmount"});
  // The total less the amount already settled: 500 and 200 give 300, and a null settled amount
  // leaves 500. The payment in l.FAmount is not deducted. For a document without lines the result
  // is 0, although the other line columns are null.
  s.col("ifnull(l.FFromTotalAmount,0)-ifnull(l.FFromFinishAmount,0) as FFromUnFinishAmount");
  return s.text();
}

QString costAdjust(qint64 id) {
  TSelect s("t_costadjustform", "t_costadjustList", id);
  s.headerCore().h({"FBillTypeID"});
  s.billerC().checker();
  const QString ls = s.join("t_comStorehouse", "l.FStorehouseID");
  s.col(ls + ".FName as FStorehouseName");
  // Listed by hand because only the product's number and name and the line's unit are wanted, not
  // the full set of lineCore.
  s.l({"FListDefined1", "FListDefined2", "FListDefined3", "FSID", "FFormID", "FNote", "FAdjustAmount",
       "FAdjustPriceBefore", "FAdjustAmountBefore", "FNumber", "FPrice", "FAmount"});
  s.batch1();
  // Being an inner join on the line, this leaves an adjustment without lines with no rows.
  const QString p = s.join("t_comProducts", "l.FproductID", true);
  const QString u = s.join("t_comUnit", "l.FUnitID");
  s.cols({p + ".FNo as FProductNo", p + ".FName as FProductName", u + ".FName as FUnitName"});
  return s.text();
}

// The voucher: "number - full name" of the account, then "/number - name" of each item it carries.
QString voucher(qint64 id) {
  // The true makes the lines an inner join, so a voucher without lines gives nothing.
  TSelect s("t_VoucherForm", "t_VoucherList", id, true);
  s.h({"FID", "FDate", "FYear", "Fperiod", "FVoucherTypeID", "Fnumber", "Fnote", "FAttachmentNumber",
       "FSID as FFormSID", "FListCount", "FBillerID", "FBillDate", "FCheckerID", "FIsChecked", "FCheckerDate",
       "FPostID", "FIsPost", "FPostDate", "FApproveID", "FFromBillTypeID", "FFromBillID", "FFromBillNo"});
  const QString vt = s.join("t_VoucherType", "h.FVoucherTypeID");
  // Biller, checker and poster are three joins of the same user table. A voucher not yet posted
  // has no match for the last one and gets a null FPostName.
  const QString bu = s.join("t_comUser", "h.FBillerID");
  const QString cu = s.join("t_comUser", "h.FCheckerID");
  const QString pu = s.join("t_comUser", "h.FPostID");
  s.cols({vt + ".FName as FVoucherTypeName", bu + ".FName as FBillerName", cu + ".FName as FCheckerName",
          pu + ".FName as FPostName"});
  // Year 2024 and period 3 give "2024年第3期".
  s.col("concat(h.FYear,'年第',h.Fperiod,'期') as FYearPeriod");
  const QString a = s.join("t_VoucherAccount", "l.FAccountId");
  // The concat is left open on purpose: the loop adds one argument per item kind and the bracket
  // is closed after it. In MySQL a single null argument makes the whole concat null, hence the
  // ifnull around each part.
  QString name = QStringLiteral("concat(ifnull(%1.FNo,''),' - ',ifnull(%1.FFullName,'')").arg(a);
  // Each kind costs one more join and one more argument. A new kind needs a table with FID, FNo
  // and FName and its own key column in t_VoucherList. An unset or zero key adds an empty string,
  // so account 1122 with client C01 reads "1122 - Receivables/C01 - Client A" and without a client
  // just "1122 - Receivables".
  for (const TqvItemKind& item : ItemKinds()) {
    const QString j = s.join(item.table, QStringLiteral("l.") + item.lineColumn);
    name += QStringLiteral(",case when ifnull(l.%1,0)<>0 then concat('/',ifnull(%2.FNo,''),' - ',ifnull(%2.FName,'')) "
                           "else '' end")
                .arg(item.lineColumn, j);
  }
  s.col(name + QStringLiteral(") as FAccountName"));
  s.l({"FSID", "FNote as FNoteName"});
  // The side that is not used holds 0 and becomes null, so it carries no value instead of a
  // printed zero.
  s.col("case when l.FDebitAmount=0 then null else l.FDebitAmount end as FDebitAmount");
  s.col("case when l.FCreditAmount=0 then null else l.FCreditAmount end as FCreditAmount");
  return s.text();
}

}  // namespace

namespace qvPrintData {
// These functions give the private builders one common shape, an id in and a statement out, so
// that a bill-kind record can hold any of them as its hook.
QString PurOrder(qint64 id) { return purchaseOrder(id); }
QString Purchase(qint64 id) { return purchase(id, 1); }
// The same select as Purchase with the sign turned: a stored total of 200 is delivered as -200.
QString PurReturn(qint64 id) { return purchase(id, -1); }
QString SaleOrder(qint64 id) { return saleOrder(id); }
QString SaleOut(qint64 id) { return saleOut(id, 1); }
// Turns the amounts only; the quantities stay as they are stored.
QString SaleReturn(qint64 id) { return saleOut(id, -1); }
QString Retail(qint64 id) { return retail(id); }
QString Consignment(qint64 id) { return consignment(id); }
QString Fee(qint64 id) { return fee(id); }
QString Inventory(qint64 id) { return inventory(id); }
QString Rebate(qint64 id) { return rebate(id); }
QString Transfer(qint64 id) { return transfer(id); }
QString OtherInOut(qint64 id) { return otherInOut(id); }
QString LossGain(qint64 id) { return lossGain(id); }
QString Assembly(qint64 id) { return assembly(id); }
QString ProductionTask(qint64 id) { return productionTask(id); }
QString MaterialPicking(qint64 id) { return materialPicking(id); }
QString FinishedReceipt(qint64 id) { return finishedReceipt(id); }
QString ReceivePay(qint64 id) { return receivePay(id); }
QString CostAdjust(qint64 id) { return costAdjust(id); }
QString Voucher(qint64 id) { return voucher(id); }
}  // namespace qvPrintData

// Tests the same hook that qvPrintDataSQL calls, so a true here means that function has a builder
// to run.
bool qvHasPrintDataSQL(int billTypeID) { return BillKind(billTypeID).printData != nullptr; }

// Only the text is produced; running it is up to the caller. A bill type without a hook gives an
// empty string, which must not be sent to the database. An id that does not exist still gives a
// full statement, one that finds no rows.
QString qvPrintDataSQL(int billTypeID, qint64 billID) {
  const TqvPrintDataHook statement = BillKind(billTypeID).printData;
  return statement ? statement(billID) : QString();
}
