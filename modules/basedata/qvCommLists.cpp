/*
 * Holds one table that ties a base-data list type to its window, picker slot, filter rule and list
 * query. Callers look a type up with FindCommListKind, make the window through the record's
 * function pointer and ask CommFilterAccepted before they hand a filter to the picker. The SQL
 * texts are constants here, and the filter test keeps a caller's own wording out of the cash-flow
 * item query.
 */
#include "qvCommLists.h"

#include "qvFBaseForm_ListBase_Comm.h"
#include "qvFBaseForm_ListBaseInit_VoucherBalance.h"
#include "qvFBaseForm_ListBaseInit_VoucherCashBal.h"
#include "qvFBaseForm_ListBase_TreeList.h"
#include "qvFBaseForm_TreeList_Account.h"
#include "qvBillType.h"

#include <QList>

// Both fragments start with "and" because they follow an existing condition, and they use the
// alias T4 of the category in kCashItems. Renaming that alias there breaks them.
const QString kMainCashItemFilter = QStringLiteral(" and T4.FNo NOT LIKE '000.005%'");
const QString kSubCashItemFilter = QStringLiteral(" and T4.FNo LIKE '000.005%'");

namespace {

// Numbered from 0 without gaps; kCommPickerSlots in the header has to stay one above the largest.
enum PickerSlot { AccountSlot = 0, ItemSlot = 1, MulLedgerSlot = 2 };

template <class Form>
TqvCommListForm* make(QWidget* owner, HWND parent) {
  return parent == NullHWND ? new Form(owner) : new Form(owner, parent);
}

// The condition on T4 also leaves out an item without a category: the left join gives null there,
// and null <> 0 is not true.
const TqvCommListQuery kCashItems = {
    QStringLiteral("现金流量信息"), QStringLiteral("现金流量："), QStringLiteral("t_VoucherCash"),
    QStringLiteral("select T1.FgroupID, T4.FNo as FGroupNo, T4.FName as FGroupName, T1.FID, T1.FNo, T1.FName,"
                   " T1.FCode, T1.FIsActive, T1.FRefNumber"
                   " from t_VoucherCash T1 left join t_VoucherCashGroup T4 on T1.FGroupID = T4.FID"),
    QStringLiteral("T4.FIsDisplay <> 0"), QStringLiteral(" order by T1.FNo, T1.FName"), {}, {},
    // Assigned to voucher lines, given an opening amount, or an account's default item.
    {{QStringLiteral("t_vouchercashflowbal"), QStringLiteral("FCashItemID"), {}},
     {QStringLiteral("t_vouchercashflowbal"), QStringLiteral("FSubCashItemID"), {}},
     {QStringLiteral("T_VoucherInitCashBal"), QStringLiteral("FCashID"), {}},
     {QStringLiteral("t_VoucherAccount"), QStringLiteral("FCashItemID"), {}},
     {QStringLiteral("t_VoucherAccount"), QStringLiteral("FSubCashItemID"), {}}}};
// "1 = 1" holds for every row and gives a later "and" condition something to follow.
const TqvCommListQuery kSummaries = {
    QStringLiteral("摘要信息"), QStringLiteral("摘要："), QStringLiteral("t_VoucherNote"),
    QStringLiteral("select T1.FgroupID, T4.FNo as FGroupNo, T4.FName as FGroupName, T1.FID, T1.FNo, T1.FName,"
                   " T1.FCode, T1.FIsActive, T1.FRefNumber"
                   " from t_VoucherNote T1 left join t_VoucherNoteGroup T4 on T1.FGroupID = T4.FID"),
    QStringLiteral("1 = 1"), QStringLiteral(" order by T1.FNo, T1.FName"), {}, {}, {}};
const TqvCommListQuery kMulLedgers = {
    QStringLiteral("多栏式明细账定义"), QStringLiteral("条件："), QStringLiteral("t_VoucherMulForm"),
    QStringLiteral("select T1.FID, T2.FNo, T1.Fcode, T1.FName"
                   " from t_VoucherMulForm T1 left join t_voucheraccount T2 on T1.FAccountID = T2.FID"),
    QStringLiteral("1 = 1"), QStringLiteral(" order by T2.FNo"), QStringLiteral("t_vouchermullist"),
    QStringLiteral("FFormID"), {}};

const QList<TqvCommListKind>& kinds() {
  using R = TqvPickFilterRule;
  namespace T = qvBillType;
  // Built on the first call and never changed afterwards, so the pointers FindCommListKind hands
  // out stay valid. Entries that end early take the header's defaults: the opening windows get an
  // empty list query and show the print tools.
  static const QList<TqvCommListKind> table = {
      {T::VoucherAccount, make<TFBaseForm_TreeList_Account>, AccountSlot, R::Para, {}, {}, false},
      {T::CashFlowItem, make<TFBaseForm_ListBase_TreeList>, ItemSlot, R::Fragments, {kMainCashItemFilter, kSubCashItemFilter}, kCashItems, true},
      {T::VoucherNote, make<TFBaseForm_ListBase_TreeList>, ItemSlot, R::EmptyOnly, {}, kSummaries, true},
      {T::AccountOpening, make<TFBaseForm_ListBaseInit_VoucherBalance>, -1, R::EmptyOnly},
      {T::CashFlowOpening, make<TFBaseForm_ListBaseInit_VoucherCashBal>, -1, R::EmptyOnly},
      {T::MultiColumnLedger, make<TFBaseForm_ListBase_Comm>, MulLedgerSlot, R::EmptyOnly, {}, kMulLedgers, false},
  };
  return table;
}

}  // namespace

const TqvCommListKind* FindCommListKind(int listType) {
  for (const TqvCommListKind& k : kinds())
    if (k.ListType == listType) return &k;
  return nullptr;
}

bool CommFilterAccepted(const TqvCommListKind& kind, const QString& filter) {
  switch (kind.FilterRule) {
    case TqvPickFilterRule::Para:
      return filter.isEmpty() || filter.contains(QStringLiteral("PARA"));
    // The text must equal a listed fragment as a whole; one extra blank already makes it refused.
    case TqvPickFilterRule::Fragments:
      return filter.isEmpty() || kind.Fragments.contains(filter);
    case TqvPickFilterRule::EmptyOnly:
      return filter.isEmpty();
  }
  // Reached just for a value outside the enumeration, which is refused.
  return false;
}
