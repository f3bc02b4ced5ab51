/*
 * Answers whether a document may still be changed, from the marks in its header row and from the
 * stock closing date. The yes/no mark tests go through readFlag and refuseByFlag on the shared
 * tool query, while ReadStoredFlags opens a query of its own and throws on failure, so it can lock
 * the row inside a caller's transaction. BillDateClosed compares dates instead and refreshes the
 * closing date held in qvDMBase as it goes.
 */
#include "qvBillState.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvMessageDlg.h"
#include "qvSysParam.h"

namespace {
// NoColumn and Unreadable stay apart because they lead to opposite answers: a table without the
// mark lets the document pass, a failed read refuses it.
enum class FlagState { NoColumn, Off, On, Unreadable };

// Whether the header table has the flag column, and whether the document has the flag set.
FlagState readFlag(const QString& table, const char* column, int billId) {
  // The table name goes into the SQL text, where it cannot be bound, so only a plain identifier is
  // accepted.
  if (!qvDMBase || !qvIsPlainIdentifier(table)) return FlagState::Unreadable;
  TqvQuery* q = ToolQuery();
  const QString flag = QString::fromLatin1(column);
  const int described = HasColumn(table, flag, q);
  if (described < 0) return FlagState::Unreadable;
  if (described == 0) return FlagState::NoColumn;
  // The row count is the answer: the mark is part of the condition, so a null or 0 mark and a
  // missing document both give no row and read as Off.
  const int n = OpenQuery(q, QStringLiteral("select FID from `%1` where IfNull(%2, 0) = 1 and FID = :id").arg(table, flag),
                          {{QStringLiteral("id"), billId}});
  if (n < 0) {
    // A column remembered from before a restore of an older set may be gone: asked again next time.
    if (q->Connection()) q->Connection()->ForgetColumns();
    return FlagState::Unreadable;
  }
  return n > 0 ? FlagState::On : FlagState::Off;
}

bool refuseByFlag(const QString& table, const char* column, int billId, bool showMessage, const QString& message) {
  switch (readFlag(table, column, billId)) {
    case FlagState::NoColumn:
    case FlagState::Off:
      return false;
    case FlagState::On:
      if (showMessage) MessageDlg(message, mtWarning, mbOK);
      return true;
    case FlagState::Unreadable:
      if (showMessage) MessageDlg(BillStateUnreadableMessage(), mtWarning, mbOK);
      return true;
  }
  // Reached only by a value outside the enumeration, which refuses like an unreadable state.
  return true;
}
}  // namespace

QString BillCloseDateUnreadableMessage() { return QStringLiteral("读取库存结帐日期失败，不允许保存或审核单据。"); }

QString BillStateUnreadableMessage() { return QStringLiteral("读取单据状态失败，不允许进行审核或反审核单据。"); }

QString BillClosedMessage() { return QStringLiteral("本期已结帐，不允许进行审核或反审核单据。"); }

QString BillVoucherMessage() { return QStringLiteral("本单已经生成过凭证,不允许进行审核或反审核单据,请先删除凭证"); }

bool BillIsClosed(const QString& headerTable, int billId, bool showMessage) {
  return refuseByFlag(headerTable, "FIsCloseAcc", billId, showMessage, BillClosedMessage());
}

bool BillHasVoucher(const QString& headerTable, int billId, bool showMessage) {
  return refuseByFlag(headerTable, "FIsCreateVoucher", billId, showMessage, BillVoucherMessage());
}

TqvStoredFlags ReadStoredFlags(const QString& headerTable, int billId, bool lock, std::optional<QDate>* billDate) {
  const QString table = headerTable.trimmed();
  if (!qvDMBase || !qvIsPlainIdentifier(table)) throw EDatabaseError(QStringLiteral("no header table: ") + headerTable);
  // Every column, so that a table lacking one of the marks is read in the same statement.
  TqvQuery q(qvDMBase->UniConnection1);
  q.SetSQL(QStringLiteral("select * from `%1` where FID = :id%2").arg(table, lock ? QStringLiteral(" for update") : QString()));
  q.SetParam(QStringLiteral("id"), billId);
  q.Open();
  // Three outcomes for the caller: nothing when the table has no FBillDate, an invalid date when
  // the row is missing, otherwise the column's value.
  if (billDate) {
    *billDate = std::nullopt;
    if (q.FieldIndex(QStringLiteral("FBillDate")) >= 0)
      *billDate = q.IsEmpty() ? QDate() : q.FieldByName(QStringLiteral("FBillDate")).AsDate();
  }
  return StoredFlagsOf(q);
}

TqvStoredFlags StoredFlagsOf(const TqvQuery& header) {
  TqvStoredFlags flags;
  if (header.RecordCount() == 0) return flags;
  flags.found = true;
  const auto on = [&](const char* column) {
    const int field = header.FieldIndex(QString::fromLatin1(column));
    // Only 1 counts as set; null converts to 0 and so reads as off, as it does in readFlag.
    return field >= 0 && header.FieldValue(0, field).toInt() == 1;
  };
  flags.checked = on("FIsChecked");
  flags.voucher = on("FIsCreateVoucher");
  flags.closed = on("FIsCloseAcc");
  return flags;
}

bool BillDateClosed(const QString& headerTable, bool showMessage, const QDateTime& billDate) {
  if (!qvDMBase) return false;
  // Only a table known to lack the column is let through at once; a failing describe goes on to
  // the date comparison.
  if (qvIsPlainIdentifier(headerTable) && HasColumn(headerTable, QStringLiteral("FIsCloseAcc")) == 0) return false;
  // A closing date that cannot be read refuses: passing every bill would let dates into a
  // closed period.
  QVariant closeDate;
  const TqvParamRead read = ReadSysParam(QStringLiteral("FAccCloseDate"), closeDate);
  if (read == TqvParamRead::Found) {
    // Only a value that arrives as a date-time is accepted; any other type becomes an invalid one
    // and refuses below.
    const QDateTime stored = closeDate.typeId() == QMetaType::QDateTime ? closeDate.toDateTime() : QDateTime();
    if (!stored.isValid()) {
      if (showMessage) MessageDlg(BillCloseDateUnreadableMessage(), mtError, mbOK);
      return true;
    }
    qvDMBase->FCloseDate = stored;
  }
  // When the parameter is merely absent, the date already held in qvDMBase decides; a failed read
  // refuses even if a date is held.
  if (read == TqvParamRead::Failed || !qvDMBase->FCloseDate.isValid()) {
    if (showMessage) MessageDlg(BillCloseDateUnreadableMessage(), mtError, mbOK);
    return true;
  }
  // Time of day counts in the comparison: with closing at the 1st, 00:00, a bill of the 1st passes
  // and one of the day before is refused.
  if (billDate.isValid() && billDate >= qvDMBase->FCloseDate) return false;
  if (showMessage) MessageDlg(QStringLiteral("本期已结帐，不允许审核单据。"), mtError, mbOK);
  return true;
}

bool BillDateClosed(const QString& headerTable, const QDateTime& billDate, bool showMessage) {
  return BillDateClosed(headerTable, showMessage, billDate);
}

bool OtherBillHasClient(int billId) {
  if (!qvDMBase) return false;
  TqvQuery* q = ToolQuery();
  const int n = OpenQuery(q, QStringLiteral("select IfNull(FItemTypeID, 0) as FItemTypeID from t_OtherOutInForm where FID = :id"),
                          {{QStringLiteral("id"), billId}});
  // A null type was turned into 0 by the query, so it answers true; a missing row and a failed
  // query both answer false.
  return n > 0 && q->FieldByName(QStringLiteral("FItemTypeID")).AsInteger() != 1;
}
