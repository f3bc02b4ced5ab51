#pragma once
// Shared by the voucher entry's own source files, included by no other: the accounting item kinds
// with their line columns, the names of the account and amount columns, and the information
// message that answers false.
#include "qvBillType.h"
#include "qvMessageDlg.h"

#include <QString>

namespace qvVoucherEntry {
// What the window knows per accounting item kind, in the panel's order.
struct TqvItemKind {
  const char* key;      // "Supplier" → R_FSupplierID, R_FSupplierNo, R_FSupplierName, R_FIsSupplier
  const char* caption;  // panel label
  const char* missing;  // message when a line lacks it
  int listType;         // Sorvanta's list
  const char* table;
  const char* filter;
};
inline constexpr TqvItemKind kItemKinds[] = {
    {"Supplier", "供应商：", "供应商不能为空", qvBillType::Supplier, "t_comClient", " AND FType=2"},
    {"Customer", "客户：", "客户不能为空", qvBillType::Customer, "t_comClient", " AND FType=1"},
    {"Dept", "部门：", "部门不能为空", qvBillType::Dept, "t_comDepartment", ""},
    {"Employee", "职员：", "职员不能为空", qvBillType::Employee, "t_comEmployee", ""},
};
inline QString itemColumn(int kind, const char* part) {
  return QStringLiteral("R_F") + QLatin1String(kItemKinds[kind].key) + QLatin1String(part);
}
inline QString flagColumn(int kind) { return QStringLiteral("R_FIs") + QLatin1String(kItemKinds[kind].key); }
inline constexpr const char* kAccount = "R_FAccountName";
inline constexpr const char* kDebit = "R_FDebitAmount";
inline constexpr const char* kCredit = "R_FCreditAmount";
inline bool info(const QString& text) {
  MessageDlg(text, mtInformation, mbOK);
  return false;
}
}  // namespace qvVoucherEntry
