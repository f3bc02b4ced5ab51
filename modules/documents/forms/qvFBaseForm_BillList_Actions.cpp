// Checking, unchecking and deleting the focused document of the list, each in one transaction
// guard: a refused test changes nothing, a failed step rolls the whole document back.
#include "controls/qvGridDataController.h"
#include "qvBatchTests.h"
#include "catalogue/qvBillKinds.h"
#include "qvBillState.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvFBaseForm_BillList.h"
#include "qvGuardedRun.h"
#include "qvEffectSql.h"
#include "qvMessageDlg.h"
#include "qvRebates.h"
#include "qvShortageQuestion.h"
#include "qvShortageTexts.h"
#include "qvStockTests.h"
#include "qvSysLog.h"
#include "qvUpdateData.h"
#include "windows/qvWaitCursor.h"


namespace {
bool useCheck() { return qvDMBase && qvDMBase->FUseCheck; }

void inform(const QString& text) { MessageDlg(text, mtInformation, mbOK); }

// What a stock refusal of the effects shows in the list.
QString stockRefusalText(int errorCode, const QStringList& shortProducts, bool headerProductLeaves) {
  if (errorCode == qvUpdateRefusal::BatchShort) return BatchShortText(shortProducts.value(0));
  if (errorCode == qvUpdateRefusal::StockShort) return ListStockShortText(shortProducts, headerProductLeaves);
  return UpdateRefusalText(errorCode);
}
}  // namespace

bool TFBaseForm_BillList::CheckRebatePeriod() {
  const TqvBillListQuery* q = BillKind(FBillTypeID).listQuery;
  if (!q || !q->rebatePeriodTest) return true;
  const int id = FocusedValue(QStringLiteral("FID")).toInt();
  TqvQuery* tool = ToolQuery();
  // Purchases of the rebate's supplier and period, of its selected products, that another rebate
  // already counted. A failed read refuses.
  const int found = OpenQuery(
      tool,
      QStringLiteral("select 1 from t_ReturnForm R join t_ReturnList RL on RL.FFormID = R.FID and IfNull(RL.FIsSelected,0) = 1 "
                     "join t_PurForm T1 on T1.FClientID = R.FClientID and T1.FBillDate >= R.FBeginDate and "
                     "T1.FBillDate <= R.FEndDate join t_PurList T11 on T11.FFormID = T1.FID and T11.FProductID = RL.FProductID "
                     "where R.FID = :id and IfNull(T11.FIsPresent,0) = 0 and IfNull(T11.FReturnFromFormID,0) <> 0 and "
                     "IfNull(T11.FReturnFromFormID,0) <> R.FID limit 1"),
      {{QStringLiteral("id"), id}});
  if (found == 0) return true;
  if (found > 0) inform(QStringLiteral("您要返利的期间已经存在被其它返利单计算过了返利，不能重复计算返利"));
  else MessageDlg(QStringLiteral("读取返利期间失败,不能继续执行"), mtWarning, mbOK);
  return false;
}

bool TFBaseForm_BillList::KeptAsRebatePayment() {
  const TqvBillListQuery* q = BillKind(FBillTypeID).listQuery;
  if (!q || !q->keepsRebatePayments) return false;
  bool rebate = false;
  if (!IsRebatePayment(FocusedValue(QStringLiteral("FID")).toInt(), rebate)) {
    MessageDlg(BillStateUnreadableMessage(), mtWarning, mbOK);
    return true;
  }
  if (rebate) inform(QStringLiteral("该付款单由返利单生成,不能单独审核、反审核或删除,请对返利单进行反审核"));
  return rebate;
}

bool TFBaseForm_BillList::CheckListStock() {
  // Nothing agreed to until the question is answered.
  m_stockConsent = {};
  const int type = UpdateBillType(FocusedRow());
  bool issue = false, ask = false;
  GetBillOutFlags(type, issue, ask);
  const bool refuses = issue && qvDMBase->FNoNegativeStock;
  const bool asks = ask && qvDMBase->FAskNegativeStock;
  const TqvBillListQuery* q = BillKind(FBillTypeID).listQuery;
  if ((!refuses && !asks) || !q) return true;
  const auto unreadable = [] {
    MessageDlg(StockUnreadableMessage(), mtWarning, mbOK);
    return false;
  };
  if (!qvIsPlainIdentifier(q->headerTable) || !qvIsPlainIdentifier(q->lineTable)) return unreadable();
  const bool single = q->headerProductLeaves;
  const QString store = q->stockStorehouse.isEmpty() ? QStringLiteral("0") : q->stockStorehouse;
  const QString source = single ? QStringLiteral("T1.FProductID, T1.FUnitID, T1.FNumber from ") + q->headerTable +
                                      QStringLiteral(" T1 where T1.FID = :id")
                                : QStringLiteral("T11.FProductID, T11.FUnitID, T11.FNumber from ") + q->lineTable +
                                      QStringLiteral(" T11 join ") + q->headerTable +
                                      QStringLiteral(" T1 on T1.FID = T11.FFormID where T11.FFormID = :id");
  const bool byStore = !q->stockStorehouse.isEmpty();
  // What leaves, in base units by the stock effects' own rule (an empty ratio moves nothing), per
  // storehouse and product, against the balance there (or of all storehouses together); returns
  // hold negative quantities, so the size counts.
  const QString sql =
      QStringLiteral("select P.FName, N.FStore, N.FNeed, IfNull(B.FStock,0) as FStock from (select S.FStore, S.FProductID, "
                     "sum(abs(") +
      qvEffectSql::BaseQuantity(QStringLiteral("S"), QStringLiteral("FNumber"), QStringLiteral("PU")) +
      QStringLiteral(")) as FNeed from (select ") + store + QStringLiteral(" as FStore, ") + source + QStringLiteral(") S") +
      qvEffectSql::UnitJoin(QStringLiteral("S"), QStringLiteral("FProductID"), QStringLiteral("PU")) +
      QStringLiteral("group by S.FStore, S.FProductID) N left join (select ") +
      (byStore ? QStringLiteral("FStorehouseID, ") : QString()) +
      QStringLiteral("FProductID, sum(FNumber) as FStock from t_Balance group by ") +
      (byStore ? QStringLiteral("FStorehouseID, ") : QString()) +
      QStringLiteral("FProductID) B on B.FProductID = N.FProductID") +
      (byStore ? QStringLiteral(" and B.FStorehouseID = N.FStore") : QString()) +
      QStringLiteral(" left join t_comProducts P on P.FID = N.FProductID where IfNull(B.FStock,0) < N.FNeed order by P.FName");
  TqvQuery* tool = ToolQuery();
  const int shortRows = OpenQuery(tool, sql, {{QStringLiteral("id"), FocusedValue(QStringLiteral("FID")).toInt()}});
  if (shortRows < 0) return unreadable();
  if (shortRows == 0) return true;
  QStringList names;
  TqvStockShortfalls shortfalls;
  for (tool->First(); !tool->Eof(); tool->Next()) {
    names << tool->FieldByName(QStringLiteral("FName")).AsString();
    shortfalls[{names.last(), byStore ? tool->FieldByName(QStringLiteral("FStore")).AsInteger() : 0}] +=
        tool->FieldByName(QStringLiteral("FNeed")).AsDecimal() - tool->FieldByName(QStringLiteral("FStock")).AsDecimal();
  }
  // The disassembly names its one product as it stands; a list of names quotes the ones that
  // would read as two.
  const QString text = ListStockShortText(names, single);
  if (!ShortageLetPass(text, StockShortQuestion(text), refuses, asks)) return false;
  m_stockConsent.agreed = shortfalls;
  return true;
}

bool TFBaseForm_BillList::headerProductLeaves() const {
  const TqvBillListQuery* q = BillKind(FBillTypeID).listQuery;
  return q && q->headerProductLeaves;
}

bool TFBaseForm_BillList::CheckBeforeUpdate(bool check, int billType, int billId) {
  int code = 0;
  if (!check) return CheckBatchOnUnCheck(billType, billId, code);
  return CheckRebatePeriod() && CheckListStock() && CheckBatchOnCheck(billType, billId, code);
}

void TFBaseForm_BillList::act_CheckExecute() {
  if (!gate(advBtn_Check) || FocusedRow() < 0 || KeptAsRebatePayment()) return;
  const int id = FocusedValue(QStringLiteral("FID")).toInt();
  const QString number = FocusedValue(QStringLiteral("FBillNo")).toString();
  if (BillDateClosed(FormTableName, QDateTime(FocusedValue(QStringLiteral("FBillDate")).toDate(), QTime()), true)) return;
  const int type = UpdateBillType(FocusedRow());
  if (!CheckBeforeUpdate(true, type, id)) return;
  // The row may be stale: the update refuses, under the header's lock, a document checked or
  // given a voucher meanwhile, and stock another workstation took meanwhile. Stock allowed to go
  // negative but shorter than the user agreed to is asked about again, and the check tried again.
  QStringList shortProducts;
  bool unagreed = false;
  const auto attempt = [&] {
    return RunGuarded(
        [&]() -> QString {
          int error = 0;
          if (UpdateDataOnCheck(type, id, FormTableName, error, &shortProducts, &m_stockConsent)) return QString();
          unagreed = error == qvUpdateRefusal::StockShortUnagreed;
          if (unagreed) return RolledBackQuietly();
          return IsStockRefusal(error) ? stockRefusalText(error, shortProducts, headerProductLeaves())
                                       : UpdateFailureText(QStringLiteral("审核更新数据失败"), error);
        },
        QStringLiteral("审核更新数据失败"));
  };
  const auto agreeAgain = [&] {
    const QString text = stockRefusalText(qvUpdateRefusal::StockShort, shortProducts, headerProductLeaves());
    if (MessageDlg(text + QStringLiteral(",是否允许负库存继续执行?"), mtWarning, mbYesNo, mbNo) != mrYes) return false;
    m_stockConsent.agreed = m_stockConsent.found;
    return true;
  };
  bool done = attempt();
  while (!done && unagreed && agreeAgain()) {
    unagreed = false;
    done = attempt();
  }
  if (!done) {
    // Checked, given a voucher or deleted meanwhile: the row shows what is stored.
    ReloadRow(id);
    return;
  }
  actRefreshExecute();
  UpdateButtonState();
  WriteSysLog(QStringLiteral("审核操作 - 单据号:") + number, title());
}

void TFBaseForm_BillList::act_UnCheckExecute() {
  if (!gate(advBtn_UnCheck) || FocusedRow() < 0 || KeptAsRebatePayment()) return;
  const int id = FocusedValue(QStringLiteral("FID")).toInt();
  const QString number = FocusedValue(QStringLiteral("FBillNo")).toString();
  if (BillIsClosed(FormTableName, id, true)) {
    ReloadRow(id);
    return;
  }
  // A document dated before the stock closing date stays checked as well.
  if (BillDateClosed(FormTableName, QDateTime(FocusedValue(QStringLiteral("FBillDate")).toDate(), QTime()), true)) return;
  const int type = UpdateBillType(FocusedRow());
  if (!CheckBeforeUpdate(false, type, id)) return;
  if (!RunGuarded(
          [&]() -> QString {
            int error = 0;
            QStringList shortProducts;
            if (UpdateDataOnUnCheck(type, id, FormTableName, error, TqvNotChecked::Refuse, &shortProducts)) return QString();
            return IsStockRefusal(error) ? stockRefusalText(error, shortProducts, headerProductLeaves())
                                         : UpdateFailureText(QStringLiteral("反审核更新数据失败"), error);
          },
          QStringLiteral("反审核更新数据失败"))) {
    ReloadRow(id);
    return;
  }
  actRefreshExecute();
  UpdateButtonState();
  WriteSysLog(QStringLiteral("反审核操作 - 单据号:") + number, title());
}

void TFBaseForm_BillList::actDelExecute() {
  if (!gate(advBtn_Del) || FocusedRow() < 0) return;
  const int id = FocusedValue(QStringLiteral("FID")).toInt();
  const QString number = FocusedValue(QStringLiteral("FBillNo")).toString();
  const TqvBillListQuery* q = BillKind(FBillTypeID).listQuery;
  if (id == 0 || !q || !qvIsPlainIdentifier(FormTableName) || !qvIsPlainIdentifier(ListTableName)) return;
  if (KeptAsRebatePayment()) return;
  bool deletable = true;
  TqvQuery* tool = ToolQuery();
  for (const TqvDeleteReference& ref : q->deleteReferences) {
    if (!qvIsPlainIdentifier(ref.column)) return;
    const QString sql = ref.onHeader ? QStringLiteral("select 1 from ") + FormTableName + QStringLiteral(" where FID = :id and IfNull(") +
                                           ref.column + QStringLiteral(",0) > 0")
                                     : QStringLiteral("select 1 from ") + ListTableName + QStringLiteral(" where FFormID = :id and IfNull(") +
                                           ref.column + QStringLiteral(",0) > 0 limit 1");
    const int found = OpenQuery(tool, sql, {{QStringLiteral("id"), id}});
    if (found < 0) {  // a reference that cannot be read refuses the delete
      MessageDlg(QStringLiteral("删除数据失败"), mtWarning, mbOK);
      return;
    }
    if (found == 0) continue;
    inform(ref.message);
    if (ref.stops) return;
    deletable = false;
  }
  const auto refuse = [&](const QString& text) {
    inform(text);
    ReloadRow(id);
  };
  if (BillIsClosed(FormTableName, id, false)) return refuse(QStringLiteral("该单据已经结帐过,不能删除！"));
  if (BillHasVoucher(FormTableName, id, false)) return refuse(QStringLiteral("该单据已经生成凭证,不能删除！"));
  if (!deletable) return;
  const bool keepsChecked = useCheck() && !q->retail;
  if (keepsChecked && FocusedValue(QStringLiteral("FIsChecked")).toString().trimmed() == QLatin1String("1")) return;
  if (MessageDlg(QStringLiteral("确定要删除所选单据?"), mtWarning, mbYesNo, mbNo) != mrYes) return;
  const int type = UpdateBillType(FocusedRow());
  bool done = false;
  {
    TqvWaitCursor wait;
    done = RunGuarded(
        [&]() -> QString {
          // The row may be stale: the stored document decides, under its lock.
          const TqvStoredFlags stored = ReadStoredFlags(FormTableName, id, true);
          if (!stored.found) return TqvQuery::RowChangedMessage();
          if (stored.closed) return QStringLiteral("该单据已经结帐过,不能删除！");
          if (stored.voucher) return QStringLiteral("该单据已经生成凭证,不能删除！");
          if (keepsChecked && stored.checked) return QStringLiteral("该单据已经审核过了,不能删除");
          // Effects are taken back only where the stored mark says they were applied, as the
          // row's own kind (a purchase return in the purchase list as a return).
          int error = 0;
          if (!UpdateDataOnUnCheck(type, id, FormTableName, error)) return QStringLiteral("删除数据失败");
          const TqvParams key = {{QStringLiteral("id"), id}};
          if (!ExecQuery(tool, QStringLiteral("delete from ") + ListTableName + QStringLiteral(" where FFormID = :id"), key) ||
              !ExecQuery(tool, QStringLiteral("delete from ") + FormTableName + QStringLiteral(" where FID = :id"), key))
            return QStringLiteral("删除数据失败,请重试");
          return QString();
        },
        QStringLiteral("删除数据失败,请重试"));
  }
  if (!done) {
    ReloadRow(id);
    return;
  }
  WriteSysLog(QStringLiteral("删除操作 - 单据号:") + number, title());
  OpenList();
  if (GTVList->DataController()->RecordCount() > 0) GTVList->SetFocusedRecordIndex(0);
  UpdateButtonState();
}
