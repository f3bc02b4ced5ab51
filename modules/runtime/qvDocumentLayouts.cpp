#include "qvDocumentLayouts.h"

namespace qvDocumentLayout {

// Voucher templates: which accounts a generated voucher posts to, on which side, from which amount.
const TqvDocumentLayout VoucherModel{
    QStringLiteral("t_VoucherModelForm"),
    QStringLiteral("t_VoucherModelList"),
    QStringLiteral("R_FAccountNo"),
    {{QStringLiteral("edt_FModelNo"), QStringLiteral("模板编号："), true, false},
     {QStringLiteral("edt_FModelName"), QStringLiteral("模板名称："), true, false},
     {QStringLiteral("edt_FVoucherGroup"), QStringLiteral("凭证字："), true, true}},
    {{QStringLiteral("R_FAccountNo"), QStringLiteral("科目代码"), true, true, false, TqvEditorKind::Button, {}},
     {QStringLiteral("R_FAccountName"), QStringLiteral("科目名称"), true, false, false, TqvEditorKind::Button, {}},
     {QStringLiteral("R_FCR"), QStringLiteral("借贷方向"), true, true, true, TqvEditorKind::Combo,
      {QStringLiteral("借"), QStringLiteral("贷")}},
     {QStringLiteral("R_FAmountFromFieldCNName"), QStringLiteral("金额来源"), true, true, true, TqvEditorKind::Combo, {}},
     {QStringLiteral("R_FNote"), QStringLiteral("摘要"), true, true, false, TqvEditorKind::Text, {}},
     {QStringLiteral("R_FFormula"), QStringLiteral("公式"), false, true, false, TqvEditorKind::Text, {}},
     {QStringLiteral("R_FCurrencyType"), QStringLiteral("货币"), false, true, false, TqvEditorKind::Combo,
      {QStringLiteral("人民币"), QStringLiteral("外币")}},
     {QStringLiteral("R_FAccountID"), QStringLiteral("FAccountID"), false, true, false, TqvEditorKind::Text, {}}},
    {QStringLiteral("advBtn_Check"), QStringLiteral("advBtn_UnCheck"), QStringLiteral("advBtn_Print"),
     QStringLiteral("advBtn_Preview"), QStringLiteral("advBtn_BillList"), QStringLiteral("advbtn_Voucher")},
    {QStringLiteral("公式：需要对金额进行加减乘除时使用，不使用时默认为空     "),
     QStringLiteral("公式的规则：应付账款/1.17*0.15 那么公式设为：X/1.17*0.15    ")}};

}  // namespace qvDocumentLayout
