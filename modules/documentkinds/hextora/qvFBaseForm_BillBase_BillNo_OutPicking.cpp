/*
 * Fits the numbered document window to material picking. Both constructors end in the same setup,
 * which fixes the document type, builds the layout and keeps the storehouse box. Edits of
 * quantity, price and amount all run through one production rule, told apart by the cell code.
 * Source keys come in through TakeSources, which has the task lines queried, the rows written and
 * then the header defaults filled.
 */
#include "qvFBaseForm_BillBase_BillNo_OutPicking.h"

#include "qvBillType.h"
#include "controls/qvEditors.h"
#include "qvConnection.h"
#include "qvDMBase.h"
#include "qvSqlText.h"

TFBaseForm_BillBase_BillNo_OutPicking::TFBaseForm_BillBase_BillNo_OutPicking(QWidget* owner)
    : TFBaseForm_BillBase_BillNo(owner) {
  bindStorehouse();
}

TFBaseForm_BillBase_BillNo_OutPicking::TFBaseForm_BillBase_BillNo_OutPicking(QWidget* owner, HWND parentHandle)
    : TFBaseForm_BillBase_BillNo(owner, parentHandle) {
  bindStorehouse();
}

// The type is set before the layout is built, and the box is looked up after it. The cast leaves
// FCbbStorehouse null if the header has no combo box of that name.
void TFBaseForm_BillBase_BillNo_OutPicking::bindStorehouse() {
  FBillTypeID = qvBillType::Outpicking;
  BuildLayout();
  // The stock check compares with the stock of the storehouse the materials leave.
  FCbbStorehouse = qobject_cast<TqvComboBox*>(HeaderBox(QStringLiteral("FStorehouseName")));
}

void TFBaseForm_BillBase_BillNo_OutPicking::R_FNumberPropertiesValidate(int r, QVariant& v) {
  RunProductionRule(TqvLineCell::N, r, v);
}

void TFBaseForm_BillBase_BillNo_OutPicking::R_FPricePropertiesValidate(int r, QVariant& v) {
  RunProductionRule(TqvLineCell::P, r, v);
}

void TFBaseForm_BillBase_BillNo_OutPicking::R_FAmountPropertiesValidate(int r, QVariant& v) {
  RunProductionRule(TqvLineCell::A, r, v);
}

bool TFBaseForm_BillBase_BillNo_OutPicking::FillFromTaskLines(const QString& lineIDs) {
  const QList<int> ids = KeyList(lineIDs);
  // Both early returns come before anything is written, so a false result leaves the window as it
  // was.
  if (ids.isEmpty()) return false;
  TqvQuery q(qvDMBase->UniConnection1);
  // The quantity is what is still to be picked, with null counted as 0: 20 needed and 5 finished
  // give 15, and at price 2 an amount of 30. A line needs its product and its task to appear; a
  // missing unit, department, manager or task product only leaves that name null.
  q.SetSQL(QStringLiteral(
               "select T5.FTypeID as FFromBillTypeID,T1.FID,T1.FSID,T1.FFormID,T1.FproductID,T1.FUnitID,"
               "IfNull(T1.FNumber,0) - IfNull(T1.FFinishNumber,0) as FNumber,T1.FPrice,(IfNull(T1.FNumber,0) - "
               "IfNull(T1.FFinishNumber,0)) * T1.FPrice as FAmount,T1.FNote,T1.FListDefined1,T1.FListDefined2,"
               "T1.FListDefined3,T1.FBatchNo1,T1.FKFDate,T1.FKFPeriod,T1.FPeriodDate, T2.FNo as FProductNo, T2.FName "
               "as FProductName, T2.FProductDefined1,T2.FProductDefined2,T2.FProductDefined3, T3.FName as "
               "FUnitName,T5.FBillNo,T6.FName as FdepartName, T7.FName as FReceiveEmpName ,T9.FName as FProductNamef "
               "from t_ProTasklist T1 inner join t_comProducts T2 on T1.FproductID = T2.FID inner join t_ProTaskForm "
               "T5 on T5.FID = T1.FFormID left join t_comProducts T9 on T9.FID = T5.FproductID left join t_comUnit T3 "
               "on T1.FUnitID = T3.FID left join t_comdepartment T6 on T5.FDeptID = T6.FID left join t_comEmployee T7 "
               "on T5.FManagerID = T7.FID where %1 order by T5.FBillNo,FSID")
               .arg(qvIdsIn(QStringLiteral("T1.FID"), ids)));
  q.Open();
  if (q.IsEmpty()) return false;
  // Each pair names the line column first and the query column second. FFromListID keeps the task
  // line's own id, and the cost object is the task's product (T9), not the picked material (T2).
  WriteSourceRows(q, PickedLineFields() + TqvFieldMap{{"FFromListID", "FID"},
                                                    {"FCostMaterialName", "FProductNamef"},
                                                    {"FListDefined1", "FListDefined1"},
                                                    {"FListDefined2", "FListDefined2"},
                                                    {"FListDefined3", "FListDefined3"},
                                                    {"FBatchNo1", "FBatchNo1"},
                                                    {"FKFDate", "FKFDate"},
                                                    {"FKFPeriod", "FKFPeriod"},
                                                    {"FPeriodDate", "FPeriodDate"}});
  DefaultHeaderFrom(q, {{"FManager", "FReceiveEmpName"}, {"FDeptName", "FdepartName"}});
  return true;
}

void TFBaseForm_BillBase_BillNo_OutPicking::TakeSources(const QString& keys) { FillFromTaskLines(keys); }
