/*
 * Applies and reverses a rebate through direct SQL on purchase lines, the payment bill and the
 * rebate's own header. CreateRebatePayment stamps each sharing line with the rebate's id and
 * stores the bill's id in FReceiveFormID; the reversal functions rely on these two links.
 * FindRebatePayment therefore has to run before DeleteRebatePayment, which resets the link to 0. A
 * false return can leave earlier statements executed, so the caller must roll its transaction
 * back.
 */
#include "qvRebates.h"

#include "catalogue/qvBillKinds.h"
#include "qvBillNumbers.h"
#include "qvDMBase.h"
#include "qvEffectSql.h"

using namespace qvEffectSql;

namespace {
// The payment bill a rebate writes is a purchase payment, numbered under that kind's letter code.
const QString kPaymentTable = QStringLiteral("t_ReceivePayForm");

// Decimals for the rebate price per unit, taken from the company row with the lowest FID. No row,
// a failed read or NULL gives 2, and other values are held within 0 to 6, so a stored 8 becomes 6.
int priceDecimals() {
  TqvQuery* tool = ToolQuery();
  if (OpenQuery(tool, QStringLiteral("SELECT FPriceDecimal FROM t_comCompany ORDER BY FID LIMIT 1")) != 1) return 2;
  const TqvField f = tool->FieldByName(QStringLiteral("FPriceDecimal"));
  return f.IsNull() ? 2 : qBound(0, f.AsInteger(), 6);
}
}  // namespace

// Works in a fixed order: spread over the lines, write the bill, then link it to the rebate.
// paymentBillId stays 0 on every path that returns false.
bool CreateRebatePayment(int rebateId, int& paymentBillId) {
  paymentBillId = 0;
  try {
    const int decimals = priceDecimals();
    TqvQuery* tool = ToolQuery();
    if (OpenQuery(tool, QStringLiteral("SELECT IFNULL(FAmount,0) AS R, FClientID, FBeginDate, FEndDate, FBillDate, "
                                       "IFNULL(FReceiveFormID,0) AS FReceiveFormID, FTypeID FROM t_ReturnForm WHERE FID = :id"),
                  {{QStringLiteral("id"), rebateId}}) != 1)
      return false;
    // The fields are copied into locals because the same query object is reopened further down for
    // the bill type and the existing bill.
    const TqvDecimal amount = tool->FieldByName(QStringLiteral("R")).AsDecimal();
    const QVariant supplier = tool->FieldByName(QStringLiteral("FClientID")).Value();
    const QVariant begin = tool->FieldByName(QStringLiteral("FBeginDate")).Value();
    const QVariant end = tool->FieldByName(QStringLiteral("FEndDate")).Value();
    const QVariant billDate = tool->FieldByName(QStringLiteral("FBillDate")).Value();
    const int existing = tool->FieldByName(QStringLiteral("FReceiveFormID")).AsInteger();
    const QVariant rebateType = tool->FieldByName(QStringLiteral("FTypeID")).Value();

    // The purchase lines that share the rebate: the supplier's, in the period, no gifts, and of
    // the selected products when the rebate selects any.
    auto sharing = [](const QString& l, const QString& h) {
      // Used twice in one statement under different aliases, for the lines updated and for the
      // total they are divided by. Both must select the same lines, or the shares no longer relate
      // to the whole amount. BETWEEN includes both end dates.
      return QStringLiteral("%2.FClientID = :client AND %2.FBillDate BETWEEN :begin AND :end AND IFNULL(%1.FIsPresent,0) = 0 "
                            "AND (NOT EXISTS (SELECT 1 FROM t_returnList S WHERE S.FFormID = :rebate AND S.FIsSelected = 1) "
                            "OR %1.FProductID IN (SELECT S.FProductID FROM t_returnList S WHERE S.FFormID = :rebate AND S.FIsSelected = 1))")
          .arg(l, h);
    };
    // Example: lines of 300 and 100 sharing a rebate of 40 get 30 and 10, and with an FNumber of
    // 20 the first gets a return price of 1.5. The price comes from the unrounded share, not from
    // the rounded FReturnAmount. NULLIF turns a zero total or zero FNumber into NULL, so the
    // results become NULL instead of dividing by zero.
    const QString spread = QStringLiteral(
                               "UPDATE t_PurList L JOIN t_PurForm H ON H.FID = L.FFormID "
                               "JOIN (SELECT SUM(IFNULL(L2.FTobeDiscountAmount,0)) AS T FROM t_PurList L2 "
                               "JOIN t_PurForm H2 ON H2.FID = L2.FFormID WHERE %1) B "
                               "SET L.FIsReturn = 1, L.FReturnFromFormID = :rebate, "
                               "L.FReturnAmount = ROUND(IFNULL(L.FTobeDiscountAmount,0) / NULLIF(B.T,0) * :amount, 2), "
                               "L.FReturnPrice = ROUND(IFNULL(L.FTobeDiscountAmount,0) / NULLIF(B.T,0) * :amount / NULLIF(L.FNumber,0), %3) "
                               "WHERE %2")
                               .arg(sharing(QStringLiteral("L2"), QStringLiteral("H2")),
                                    sharing(QStringLiteral("L"), QStringLiteral("H")), QString::number(decimals));
    const TqvParams spreadParams = {{QStringLiteral("client"), supplier}, {QStringLiteral("begin"), begin},
                                    {QStringLiteral("end"), end},         {QStringLiteral("rebate"), rebateId},
                                    {QStringLiteral("amount"), QVariant::fromValue(amount)}};
    if (!Exec(spread, spreadParams)) return false;

    QString number;
    if (!GetBillNoByCode(BillKind(qvBillType::Pay).letterCode, kPaymentTable, number)) return false;

    // FTypeID of the payment bill is the purchase payment's t_BillType row.
    if (OpenQuery(tool, QStringLiteral("SELECT FID FROM t_BillType WHERE FBillTypeID = :t"),
                  {{QStringLiteral("t"), qvBillType::Pay}}) != 1)
      return false;
    const int paymentType = tool->FieldByName(QStringLiteral("FID")).AsInteger();
    // Without a stored bill id the lookup is skipped and counts as not found, which leads to the
    // insert. Otherwise the row is locked, so it cannot change or vanish before the update below.
    const int found = existing > 0 ? OpenQuery(tool, QStringLiteral("SELECT FID FROM t_ReceivePayForm WHERE FID = :id FOR UPDATE"),
                                               {{QStringLiteral("id"), existing}})
                                   : 0;
    if (found < 0) return false;
    int paymentId = existing;
    QString write;
    // The bill is stored checked: the rebate's check applies its effects, so checking it again
    // would book the rebate twice.
    if (found > 0) {
      write = QStringLiteral("UPDATE t_ReceivePayForm SET FBillTypeID = 2, FTypeID = :type, FFromBillTypeID = :fromType, "
                             "FFromFormBillID = :rebate, FBillerID = :biller, FBillNo = :no, FClientID = :client, "
                             "FBillDate = :date, FAmount = :amount, FNote = :note, FIsChecked = 1, FCheckerID = :biller, "
                             "FCheckerDate = now() WHERE FID = :id");
    } else {
      // A new row always gets the new key, also when FReceiveFormID names a bill that is gone.
      paymentId = GetNextID(kPaymentTable, QStringLiteral("FID"));
      if (paymentId <= 0) return false;
      write = QStringLiteral("INSERT INTO t_ReceivePayForm (FID, FBillTypeID, FTypeID, FFromBillTypeID, FFromFormBillID, "
                             "FBillerID, FBillNo, FClientID, FBillDate, FAmount, FNote, FIsChecked, FCheckerID, FCheckerDate) "
                             "VALUES (:id, 2, :type, :fromType, :rebate, :biller, :no, :client, :date, :amount, :note, 1, "
                             ":biller, now())");
    }
    // One parameter list serves both the update and the insert, so the two statements must keep
    // using the same names. Here :id is the existing bill's key or the newly drawn one.
    const TqvParams values = {{QStringLiteral("id"), paymentId},
                              {QStringLiteral("type"), paymentType},
                              {QStringLiteral("fromType"), rebateType},
                              {QStringLiteral("rebate"), rebateId},
                              {QStringLiteral("biller"), qvDMBase ? qvDMBase->FUserID : 0},
                              {QStringLiteral("no"), number},
                              {QStringLiteral("client"), supplier},
                              {QStringLiteral("date"), billDate},
                              {QStringLiteral("amount"), QVariant::fromValue(amount)},
                              {QStringLiteral("note"), QStringLiteral("返利单生成的付款单,用于抵供应商欠款")}};
    if (!Exec(write, values)) return false;
    // This link is what FindRebatePayment reads later, and what makes a repeated check rewrite the
    // same bill instead of adding another.
    if (!Exec(QStringLiteral("UPDATE t_ReturnForm SET FReceiveFormID = :pay WHERE FID = :rebate"),
              {{QStringLiteral("pay"), paymentId}, {QStringLiteral("rebate"), rebateId}}))
      return false;
    paymentBillId = paymentId;
    return true;
  } catch (...) {
    // Exceptions end here as a plain false, in keeping with the other failures; statements already
    // run are left to the caller's transaction.
    paymentBillId = 0;
    return false;
  }
}

// Finds the lines by the rebate id stamped on them, not by supplier, period or product, so it
// reaches them even if the rebate's selection has changed since the check.
bool ClearRebateMarks(int rebateId) {
  return Exec(QStringLiteral("UPDATE t_PurList SET FIsReturn = 0, FReturnPrice = 0, FReturnAmount = 0, FReturnFromFormID = 0 "
                             "WHERE FReturnFromFormID = :rebate"),
              {{QStringLiteral("rebate"), rebateId}});
}

// False means only that the read failed. A rebate that does not exist answers true with id 0, just
// like one without a payment bill.
bool FindRebatePayment(int rebateId, int& paymentBillId) {
  paymentBillId = 0;
  TqvQuery* tool = ToolQuery();
  const int n = OpenQuery(tool, QStringLiteral("SELECT IFNULL(FReceiveFormID,0) AS FReceiveFormID FROM t_ReturnForm WHERE FID = :id"),
                          {{QStringLiteral("id"), rebateId}});
  if (n < 0) return false;
  if (n > 0) paymentBillId = tool->FieldByName(QStringLiteral("FReceiveFormID")).AsInteger();
  return true;
}

bool DeleteRebatePayment(int rebateId, int paymentBillId, QString rebateHeaderTable) {
  // A table name cannot be bound as a parameter and goes into the SQL text, so it passes through
  // Names before anything is deleted.
  if (!Names({&rebateHeaderTable})) return false;
  if (!Exec(QStringLiteral("DELETE FROM t_ReceivePayForm WHERE FID = :id"), {{QStringLiteral("id"), paymentBillId}})) return false;
  return Exec(QStringLiteral("UPDATE `%1` SET FReceiveFormID = 0 WHERE FID = :rebate").arg(rebateHeaderTable),
              {{QStringLiteral("rebate"), rebateId}});
}

// FFromBillTypeID holds the key of a t_BillType row, not the kind itself, hence the join to
// compare kinds. A bill that does not exist answers true with rebate false.
bool IsRebatePayment(int paymentBillId, bool& rebate) {
  rebate = false;
  TqvQuery* tool = ToolQuery();
  const int n = OpenQuery(tool, QStringLiteral("SELECT 1 FROM t_ReceivePayForm P JOIN t_BillType T ON T.FID = P.FFromBillTypeID "
                                               "WHERE P.FID = :id AND T.FBillTypeID = :rebateType AND IFNULL(P.FFromFormBillID,0) <> 0"),
                          {{QStringLiteral("id"), paymentBillId}, {QStringLiteral("rebateType"), qvBillType::Return}});
  if (n < 0) return false;
  rebate = n > 0;
  return true;
}
