#pragma once
// Tests that refuse saving, checking, unchecking or deleting a document: its period is closed, a
// voucher was made from it, or its date lies before the stock closing date. They answer true to
// refuse; a message is shown only when showMessage is set. A table without the flag column is
// never refused; a test whose query fails refuses (the document's state is unknown).
#include <QDateTime>
#include <QString>

#include <optional>

class TqvQuery;

// True when the document's FIsCloseAcc is 1: "本期已结帐，不允许进行审核或反审核单据。"
bool BillIsClosed(const QString& headerTable, int billId, bool showMessage);
// True when the document's FIsCreateVoucher is 1:
// "本单已经生成过凭证,不允许进行审核或反审核单据,请先删除凭证"
bool BillHasVoucher(const QString& headerTable, int billId, bool showMessage);

// True when the bill date lies before the stock closing date (the parameter FAccCloseDate, kept
// in qvDMBase->FCloseDate): "本期已结帐，不允许审核单据。". A date on the closing date passes. A
// header table without FIsCloseAcc is never refused; a missing (invalid) bill date is refused.
// Without the parameter the date already held is used; a closing date that cannot be read (the
// query fails, the value is no date, none is held) refuses with BillCloseDateUnreadableMessage.
// Both argument orders are accepted.
bool BillDateClosed(const QString& headerTable, bool showMessage, const QDateTime& billDate);
bool BillDateClosed(const QString& headerTable, const QDateTime& billDate, bool showMessage);

// A document's marks as stored. A column the header table lacks reads as off.
struct TqvStoredFlags {
  bool found = false;    // the header row exists
  bool checked = false;  // FIsChecked 1
  bool voucher = false;  // FIsCreateVoucher 1
  bool closed = false;   // FIsCloseAcc 1
  bool operator==(const TqvStoredFlags&) const = default;
};
// Reads the header row's marks on the shared connection; with lock, FOR UPDATE, so that they hold
// until the caller's transaction ends. A failed read (also a lock wait that gave up) raises
// EDatabaseError and fails the open guard; a table name that is no plain identifier raises too.
// `billDate`, when given, gets the row's FBillDate from the same read (an invalid date when the
// row is gone or the date null), or nothing when the table has no such column.
TqvStoredFlags ReadStoredFlags(const QString& headerTable, int billId, bool lock, std::optional<QDate>* billDate = nullptr);
// The marks of the header row an open dataset holds (its first row; none found when it is empty).
TqvStoredFlags StoredFlagsOf(const TqvQuery& header);

// True when the other receipt or issue (t_OtherOutInForm) of that id books its amount to a
// counterparty: its FItemTypeID (null counting as 0) is not 1. False when there is no such row.
bool OtherBillHasClient(int billId);

// The refusal shown when a state test cannot read the document.
QString BillStateUnreadableMessage();
// "本期已结帐，不允许进行审核或反审核单据。" and "本单已经生成过凭证,不允许进行审核或反审核单据,请先删除凭证"
QString BillClosedMessage();
QString BillVoucherMessage();
// "读取库存结帐日期失败，不允许保存或审核单据。"
QString BillCloseDateUnreadableMessage();
