/*
 * Builds the table that pairs a window role and bill type with a factory for the form serving it,
 * and hands it out through one function.
 */
#include "UnitBillVoucherInts.h"

#include "qvBillType.h"
#include "qvFBaseForm_VoucherBillBase_BillNo_Voucher.h"
#include "qvFBaseForm_VoucherBillList.h"
#include "qvFBaseForm_VoucherCloseAcc.h"
#include "qvFBaseForm_VoucherGainLoss.h"
#include "qvFBaseForm_VoucherPost.h"

TqvBillModule& KolmetaModule() {
  // A function-local static is built on the first call and kept, so later callers get the same
  // table.
  static TqvBillModule module(
      {qvOwnTypesPolicy,
       {{TqvWindowRole::Document, {qvBillType::Voucher}, qvMakeFormWindow<TFBaseForm_VoucherBillBase_BillNo_Voucher>},
        {TqvWindowRole::Dialog, {qvBillType::VoucherPost}, qvMakeFormWindow<TFBaseForm_VoucherPost>},
        {TqvWindowRole::Dialog, {qvBillType::VoucherCloseAcc}, qvMakeFormWindow<TFBaseForm_VoucherCloseAcc>},
        {TqvWindowRole::Dialog, {qvBillType::VoucherGainLoss}, qvMakeFormWindow<TFBaseForm_VoucherGainLoss>},
        {TqvWindowRole::List, {qvBillType::Voucher}, qvMakeFormWindow<TFBaseForm_VoucherBillList>}}});
  return module;
}
