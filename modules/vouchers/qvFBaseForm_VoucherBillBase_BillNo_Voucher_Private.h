#pragma once
// Shared by the voucher entry's own source files, included by no other: the accounting item kinds
// in the item panel's order with their line columns, the names of the account and amount columns,
// and the information message that answers false.
#include "qvItemKinds.h"
#include "qvMessageDlg.h"

#include <QString>

namespace qvVoucherEntry {
// The item panel's kinds, by the panel's index (the window's enum ItemKind): their catalogue numbers.
inline constexpr int kPanelKinds[] = {qvItemKind::Supplier, qvItemKind::Customer, qvItemKind::Dept, qvItemKind::Employee};
inline const TqvItemKind& panelKind(int kind) { return ItemKind(kPanelKinds[kind]); }
// "Supplier": R_FSupplierID, R_FSupplierNo, R_FSupplierName and R_FIsSupplier.
inline QString itemColumn(int kind, const char* part) {
  return QStringLiteral("R_F") + panelKind(kind).key + QLatin1String(part);
}
inline QString flagColumn(int kind) { return QStringLiteral("R_FIs") + panelKind(kind).key; }
inline constexpr const char* kAccount = "R_FAccountName";
inline constexpr const char* kDebit = "R_FDebitAmount";
inline constexpr const char* kCredit = "R_FCreditAmount";
inline bool info(const QString& text) {
  MessageDlg(text, mtInformation, mbOK);
  return false;
}
}  // namespace qvVoucherEntry
