// Saving, checking and unchecking a numbered document, and its quick stock sufficiency test. Every
// write runs in one transaction guard on the shared connection: any failing step (a false, a
// key of 0, a failed statement, an exception) rolls the whole back and shows one message.
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridHelpers.h"
#include "controls/qvGridView.h"
#include "values/qvVariantHelpers.h"
#include "qvBatchTests.h"
#include "catalogue/qvBillKinds.h"
#include "qvBillState.h"
#include "qvBillToolStates.h"
#include "qvCodeRecords.h"
#include "qvConnection.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvFBaseForm_BillBase_BillNo.h"
#include "qvGuardedRun.h"
#include "qvLineWriter.h"
#include "qvMessageDlg.h"
#include "qvShortageQuestion.h"
#include "qvShortageTexts.h"
#include "qvStockTests.h"
#include "qvSysLog.h"
#include "qvTextLog.h"
#include "qvUpdateData.h"

#include <exception>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace {
bool useCheck() { return qvDMBase && qvDMBase->FUseCheck; }
bool saveCheck() { return qvDMBase && qvDMBase->FSaveCheck; }

// The cell writes of a pass over every line, announced to the grid once when the pass ends rather
// than cell by cell.
class TqvGridPass {
public:
  explicit TqvGridPass(TqvGridDataController* dc) : m_dc(dc) { m_dc->BeginUpdate(); }
  ~TqvGridPass() { m_dc->EndUpdate(); }
  TqvGridPass(const TqvGridPass&) = delete;
  TqvGridPass& operator=(const TqvGridPass&) = delete;

private:
  TqvGridDataController* m_dc;
};

}  // namespace

// ---- save ----

void TFBaseForm_BillBase_BillNo::actSaveExecute() { saveDocument(); }

void TFBaseForm_BillBase_BillNo::actSaveAndInsertExecute() {
  edt_FBillerName->setFocus();
  FSaveIsFinish = false;
  // Ctrl+S saves also while the save buttons are off (a new document not yet changed).
  actSaveExecute();
  if (FSaveIsFinish) actInsertExecute();
}

bool TFBaseForm_BillBase_BillNo::saveDocument() {
  edt_FBillerName->setFocus();
  FSaveIsFinish = false;
  if (!CheckBill()) return false;
  if (useCheck() && IsBillChecked()) {
    MessageDlg(QStringLiteral("该单据已经被审核过了,不能进行保存,请先反审核操作"), mtInformation, mbOK);
    ReloadStoredState();
    return false;
  }
  const bool numbered = FBillTypeID != qvBillType::VoucherModel;
  if (numbered) {
    if (!ConfirmBillDate()) return false;
    if (BillDateClosed(FFormTableName, QDateTime(edt_FBillDate->Date(), QTime()), false)) {
      MessageDlg(QStringLiteral("单据日期不能小于最后一次结帐日期。"), mtError, mbOK);
      return false;
    }
    if (!CheckBillNo(edt_FBillNo->text().trimmed())) return false;
  }
  if (!CheckProductUnits(cxGrid1, GTVList, R_ProductName->Index(), R_FUnitName->Index())) return false;
  if (!checkLineTextLengths()) return false;
  const bool takesEffect = !useCheck() || saveCheck();
  if (takesEffect && !CheckStock()) return false;
  CalcBillTotal();
  SpreadFreight();
  if (!CheckBeforeSave()) return false;

  const int oldBillID = FBillID;
  const bool applies = FBillTypeID == qvBillType::SalePos || takesEffect;
  TqvStoredFlags written;
  QByteArray writtenRows;
  bool stale = false;  // refused because the stored document changed meanwhile
  bool unagreed = false;  // refused because the stock fell short beyond what the user agreed to
  const auto refusedAsStale = [&](int code) {
    stale = !UpdateRefusalText(code).isEmpty();
    return code;
  };
  const auto attempt = [&] {
    FBillID = oldBillID;
    FMadeBillNo.clear();
    FSaveFailure.clear();
    FProductsLookedUp = false;
    stale = unagreed = false;
    return RunGuarded(
        [&]() -> QString {
          // A stored document is saved only as this window showed it: checked, vouchered or closed
          // meanwhile by another workstation (or deleted), it is refused under its lock.
          if (FBillID != 0) {
            const QByteArray stored = ReadStoredRows(true, &written);
            stale = written != FShownFlags;
            if (written.found && written.checked && !FShownFlags.checked && useCheck())
              return QStringLiteral("该单据已经被审核过了,不能进行保存,请先反审核操作");
            if (stale) return TqvQuery::RowChangedMessage();
            // Nor is one whose header or lines another workstation saved since this window loaded
            // them: writing the window's would undo that save.
            if (stored != FLoadedRows) return TqvQuery::RowChangedMessage();
          }
          int code = 0;
          if (!useCheck() && !UnCheckUpdate(code))
            return UpdateFailureText(QStringLiteral("保存更新数据失败"), refusedAsStale(code));
          const int id = SaveFormData();
          if (id <= 0) return FSaveFailure.isEmpty() ? QStringLiteral("保存表头数据失败") : FSaveFailure;
          if (!SaveListData(id)) return FSaveFailure.isEmpty() ? QStringLiteral("保存明细数据失败") : FSaveFailure;
          code = 0;
          if (!AfterSaveData(id, code)) return QStringLiteral("保存数据失败");
          FBillID = id;
          if (applies) {
            code = 0;
            if (!CheckUpdate(FBillID, code)) {
              unagreed = code == qvUpdateRefusal::StockShortUnagreed;
              if (unagreed) return RolledBackQuietly();
              return IsStockRefusal(code) ? stockRefusalText(code)
                                          : UpdateFailureText(QStringLiteral("保存更新数据失败"), refusedAsStale(code));
            }
          }
          // What the window shows from now on: the marks and rows as this transaction leaves them
          // (stored lines it left as they were are those read under the lock above).
          writtenRows = oldBillID != 0 && !FLinesChanged ? ReadStoredHeader(&written) : ReadStoredRows(true, &written);
          return {};
        },
        QStringLiteral("保存数据失败"));
  };
  bool saved = attempt();
  while (!saved && unagreed && agreeToFurtherShortfall()) saved = attempt();
  if (!saved) {
    FBillID = oldBillID;
    if (stale) ReloadStoredState();
    return false;
  }
  FSaveIsFinish = true;
  FShownFlags = written;
  FLoadedRows = writtenRows;
  // A document stored for the first time is no longer new.
  if (FBillStatusID == 1) FBillStatusID = 2;
  // The window shows the stored number; saving again keeps it.
  if (!FMadeBillNo.isEmpty()) edt_FBillNo->setText(FMadeBillNo);
  FInitBillNo = edt_FBillNo->text();
  SetModified();
  SetToolState(qvToolState::Saved);
  if (useCheck() && saveCheck()) SetToolState(qvToolState::Checked);
  // The lists are read again when the save moved stock or may have added a product; otherwise
  // they hold what they held and the stock line is only redrawn.
  if (applies || FProductsLookedUp)
    ReloadStock();
  else
    ShowStockBalance();
  WriteSysLog(QStringLiteral("保存操作 - 单据号:") + edt_FBillNo->text(), FBillCaption);
  return true;
}

bool TFBaseForm_BillBase_BillNo::checkLineTextLengths() {
  if (!BillKind(FBillTypeID).lineColumns.productIds) return true;
  // The save finds a line's product and unit by these texts and adds what it does not find; cut
  // to its column, a text would not be found again and be added anew on every save.
  struct Text {
    TqvGridColumn* column;
    const char* table;
    const char* field;
    const char* caption;
  };
  const Text texts[] = {{R_FProductName, "t_comProducts", "FName", "商品名称"},
                        {R_FProductNo, "t_comProducts", "FNo", "商品编码"},
                        {R_FUnitName, "t_comUnit", "FName", "单位名称"}};
  for (const Text& t : texts) {
    const int length = TextColumnLength(QString::fromLatin1(t.table), QString::fromLatin1(t.field));
    if (length <= 0) continue;
    for (int r = 0; r < FDC->RecordCount(); ++r) {
      // A text of no more UTF-16 units than the column's characters fits: counted only when longer.
      const QString text = FDC->Values(r, t.column->Index()).toString();
      if (text.size() <= length || !hasProduct(r) || text.toUcs4().size() <= length) continue;
      MessageDlg(QStringLiteral("第[%1]行的%2超过%3个字符,请修改").arg(r + 1).arg(QString::fromUtf8(t.caption)).arg(length),
                 mtWarning, mbOK);
      return false;
    }
  }
  return true;
}

void TFBaseForm_BillBase_BillNo::CalcBillTotal() {
  if (!BillKind(FBillTypeID).lineColumns.spreadsDiscount) return;
  const TqvDecimal discount = FDiscountAmount ? FDiscountAmount->Value() : TqvDecimal();
  const TqvDecimal hundred(100);
  std::optional<TqvGridPass> pass(std::in_place, FDC);
  if (!R_FDiscountRate->Visible()) {
    for (int r = 0; r < FDC->RecordCount(); ++r) {
      if (!hasProduct(r) || !cellDecimal(r, R_FDiscountRate).isZero()) continue;
      FDC->SetValues(r, R_FDiscountRate->Index(), QVariant::fromValue(FFormDiscountRate));
      if (FFormDiscountRate != hundred) {
        const TqvDecimal dp = cellDecimal(r, R_FPrice) * FFormDiscountRate / hundred;
        FDC->SetValues(r, R_FDiscountPrice->Index(), QVariant::fromValue(dp));
        FDC->SetValues(r, R_FDiscountAmount->Index(), QVariant::fromValue(cellDecimal(r, R_FNumber) * dp));
      } else {
        FDC->SetValues(r, R_FDiscountPrice->Index(), FDC->Values(r, R_FPrice->Index()));
        FDC->SetValues(r, R_FDiscountAmount->Index(), FDC->Values(r, R_FAmount->Index()));
      }
    }
  }
  TqvDecimal total;
  for (int r = 0; r < FDC->RecordCount(); ++r)
    if (hasProduct(r) && !isGift(r)) total += cellDecimal(r, R_FDiscountAmount);
  for (int r = 0; r < FDC->RecordCount(); ++r) {
    const QVariant dp = FDC->Values(r, R_DiscountPrice->Index());
    const QVariant da = FDC->Values(r, R_DiscountAmount->Index());
    if (discount.isZero() || isGift(r)) {
      FDC->SetValues(r, R_FTobeDiscountPrice->Index(), dp);
      FDC->SetValues(r, R_FTobeDiscountAmount->Index(), da);
      continue;
    }
    if (total.isZero()) return;
    if (VarIsBlank(da)) continue;
    // Lowered in proportion to the discounted amounts, unrounded.
    const TqvDecimal p = cellDecimal(r, R_DiscountPrice);
    const TqvDecimal a = cellDecimal(r, R_DiscountAmount);
    FDC->SetValues(r, R_FTobeDiscountPrice->Index(), QVariant::fromValue(p - p * discount / total));
    FDC->SetValues(r, R_FTobeDiscountAmount->Index(), QVariant::fromValue(a - a * discount / total));
  }
  pass.reset();
  GTVList->PostEditor();
}

void TFBaseForm_BillBase_BillNo::SpreadFreight() {
  if (!FFreightAmount || !BillKind(FBillTypeID).lineColumns.spreadsFreight) return;
  const TqvDecimal freight = FFreightAmount->Value();
  if (freight.isZero()) return;
  TqvDecimal total;
  for (int r = 0; r < FDC->RecordCount(); ++r)
    if (hasProduct(r) && !isGift(r)) total += cellDecimal(r, R_FTobeDiscountAmount);
  if (total.isZero()) return;
  for (int r = 0; r < FDC->RecordCount(); ++r) {
    if (isGift(r) || VarIsBlank(FDC->Values(r, R_FTobeDiscountAmount->Index()))) continue;
    const TqvDecimal a = cellDecimal(r, R_FTobeDiscountAmount);
    const TqvDecimal raised = a / total * freight + a;
    FDC->SetValues(r, R_FTobeDiscountAmount->Index(), QVariant::fromValue(raised));
    const TqvDecimal n = cellDecimal(r, R_FNumber);
    if (!n.isZero()) FDC->SetValues(r, R_FTobeDiscountPrice->Index(), QVariant::fromValue(raised / n));
  }
}

bool TFBaseForm_BillBase_BillNo::SaveListData(int formID) {
  FLinesChanged = true;
  const TqvLineColumns& groups = BillKind(FBillTypeID).lineColumns;
  const bool money = BillKind(FBillTypeID).moneyGroup;
  const bool tax = money && groups.tax && qvDMBase && qvDMBase->FPriceIncludeTax;
  const TqvDecimal sign(FReturn);
  try {
    // The lines stored: every one with a product, numbered in grid order.
    QList<int> records;
    for (int r = 0; r < FDC->RecordCount(); ++r)
      if (!VarIsBlank(FDC->Values(r, R_KeyID->Index()))) records << r;
    // The lines' products found together; a name not found is added line by line below.
    QVariantList productNames;
    if (groups.productIds)
      for (int r : std::as_const(records)) productNames << FDC->Values(r, R_FProductName->Index());
    const TqvProductLookup products(productNames);
    // Every line sets the same fields: each is found by its name once.
    std::unordered_map<std::string_view, TqvField> fields;
    const auto fill = [&](int r, TqvQuery& line) {
      const auto cell = [&](TqvGridColumn* c) { return FDC->Values(r, c->Index()); };
      const auto text = [&](TqvGridColumn* c) {
        const QVariant v = cell(c);
        return VarIsBlank(v) ? QVariant() : v;
      };
      const auto set = [&](const char* field, const QVariant& v) {
        auto known = fields.find(field);
        if (known == fields.end()) known = fields.emplace(field, line.FieldByName(QString::fromLatin1(field))).first;
        known->second.SetValue(v);
      };
      const auto rounded = [&](TqvGridColumn* c, int decimals, bool signedValue) {
        const TqvDecimal d = cellDecimal(r, c);
        return QVariant::fromValue((signedValue ? d * sign : d).rounded(decimals));
      };
      if (groups.productIds) {
        int unitID = 0;
        int productID = products.Find(cell(R_FProductName), cell(R_UnitName), unitID);
        if (productID <= 0) {
          FProductsLookedUp = true;
          productID = GetOrAddProduct(cell(R_FProductNo), cell(R_FProductName), cell(R_UnitName), unitID);
        }
        if (productID == kNotTheProductsUnit) {
          FSaveFailure = QStringLiteral("第%1行的单位不是该商品的计量单位").arg(r + 1);
          return false;
        }
        if (productID <= 0) throw std::runtime_error("product");
        set("FProductID", productID);
        set("FUnitID", unitID);
      }
      if (groups.shelfLife) {
        set("FKFDate", text(R_FKFDate));
        set("FKFPeriod", VarToIntDef0(cell(R_FKFPeriod)));
        set("FPeriodDate", text(R_FPeriodDate));
      }
      if (groups.batch) set("FBatchNo1", text(R_FBatchNo1));
      if (groups.moreBatches) {
        set("FBatchNo2", text(R_FBatchNo2));
        set("FBatchNo3", text(R_FBatchNo3));
      }
      if (groups.listDefined) {
        set("FListDefined1", text(R_FListDefined1));
        set("FListDefined2", text(R_FListDefined2));
        set("FListDefined3", text(R_FListDefined3));
      }
      if (money) {
        set("FNumber", rounded(R_FNumber, FNumberDecimalPlaces, true));
        set("FPrice", rounded(R_FPrice, FPriceDecimalPlaces, false));
        set("FAmount", rounded(R_FAmount, FAmountDecimalPlaces, true));
        set("FIsPresent", isGift(r) ? 1 : 0);
        set("FDiscountRate", QVariant::fromValue(cellDecimal(r, R_FDiscountRate)));
        set("FDiscountPrice", rounded(R_FDiscountPrice, FPriceDecimalPlaces, false));
        set("FDiscountAmount", rounded(R_FDiscountAmount, FAmountDecimalPlaces, true));
        set("FTobeDiscountPrice", rounded(R_FTobeDiscountPrice, FPriceDecimalPlaces, false));
        set("FTobeDiscountAmount", rounded(R_FTobeDiscountAmount, FAmountDecimalPlaces, true));
      }
      if (tax) {
        set("FTaxRate", QVariant::fromValue(cellDecimal(r, R_FTaxRate)));
        set("FTaxPrice", rounded(R_FTaxPrice, FPriceDecimalPlaces, false));
        set("FTaxAmount", rounded(R_FTaxAmount, FAmountDecimalPlaces, true));
        set("FTotalAmount", rounded(R_FTotalAmount, FAmountDecimalPlaces, true));
      }
      if (groups.dimensions) {
        set("FWidth", QVariant::fromValue(cellDecimal(r, R_FWidth)));
        set("FHeight", QVariant::fromValue(cellDecimal(r, R_FHeight)));
        set("FLength", QVariant::fromValue(cellDecimal(r, R_FLength)));
        set("FSquare", QVariant::fromValue(cellDecimal(r, R_FSquare)));
      }
      set("FNote", text(R_FNote));
      return SaveListRow(formID, r);
    };
    return WriteFormLines(*qryList, {FListTableName, QStringLiteral("FFormID"), formID, FBillID != 0}, records, fill,
                          &FLinesChanged);
  } catch (const std::exception& e) {
    WriteLogFile(QStringLiteral("[") + FBillCaption + QStringLiteral("] 保存明细失败：") + QString::fromUtf8(e.what()));
  } catch (...) {
    WriteLogFile(QStringLiteral("[") + FBillCaption + QStringLiteral("] 保存明细失败："));
  }
  qryList->Close();
  return false;
}

bool TFBaseForm_BillBase_BillNo::UnCheckUpdate(int& errorCode, TqvNotChecked notChecked) {
  return UpdateDataOnUnCheck(FBillTypeID, FBillID, FFormTableName, errorCode, notChecked, &FShortProducts);
}

bool TFBaseForm_BillBase_BillNo::CheckUpdate(int billID, int& errorCode) {
  return UpdateDataOnCheck(FBillTypeID, billID, FFormTableName, errorCode, &FShortProducts, &FStockConsent);
}

bool TFBaseForm_BillBase_BillNo::agreeToFurtherShortfall() {
  if (MessageDlg(stockRefusalText(qvUpdateRefusal::StockShort) + QStringLiteral(",是否允许负库存继续执行?"), mtWarning, mbYesNo,
                 mbNo) != mrYes)
    return false;
  FStockConsent.agreed = FStockConsent.found;
  return true;
}

// ---- check and uncheck ----

bool TFBaseForm_BillBase_BillNo::IsBillChecked() {
  if (!useCheck() || FBillID == 0 || !qvIsPlainIdentifier(FFormTableName)) return false;
  TqvQuery* q = ToolQuery();
  return OpenQuery(q, QStringLiteral("select FIsChecked from `%1` where FID = :id").arg(FFormTableName),
                   {{QStringLiteral("id"), FBillID}}) > 0 &&
         q->FieldByName(QStringLiteral("FIsChecked")).AsInteger() == 1;
}

void TFBaseForm_BillBase_BillNo::actCheckedExecute() {
  if (IsBillChecked()) {
    MessageDlg(QStringLiteral("该单据已经审核过了,不能重复审核"), mtInformation, mbOK);
    ReloadStoredState();
    return;
  }
  if (BillDateClosed(FFormTableName, QDateTime(edt_FBillDate->Date(), QTime()), true)) return;
  int code = 0;
  if (!CheckBatchOnCheck(FBillTypeID, FBillID, code)) return;
  if (!CheckBeforeSave() || !CheckStock()) return;
  // Another workstation may have checked it since: the update refuses under the header's lock.
  TqvStoredFlags written;
  QByteArray writtenRows;
  bool unagreed = false;
  const auto attempt = [&] {
    return RunGuarded(
        [&]() -> QString {
          int error = 0;
          unagreed = false;
          if (!CheckUpdate(FBillID, error)) {
            unagreed = error == qvUpdateRefusal::StockShortUnagreed;
            if (unagreed) return RolledBackQuietly();
            return IsStockRefusal(error) ? stockRefusalText(error) : UpdateFailureText(QStringLiteral("审核更新数据失败"), error);
          }
          // The lines stay as the window loaded them: a check writes the header alone.
          writtenRows = ReadStoredHeader(&written);
          return {};
        },
        QStringLiteral("审核更新数据失败"));
  };
  bool done = attempt();
  while (!done && unagreed && agreeToFurtherShortfall()) done = attempt();
  if (!done) {
    // Whatever refused it (another workstation's check, voucher, delete), the stored row decides
    // what the window offers next.
    ReloadStoredState();
    return;
  }
  FShownFlags = written;
  FLoadedRows = writtenRows;
  SetToolState(qvToolState::Checked);
  ReloadStock();
  WriteSysLog(QStringLiteral("审核操作 - 单据号:") + edt_FBillNo->text(), FBillCaption);
}

void TFBaseForm_BillBase_BillNo::actUnCheckedExecute() {
  if (!IsBillChecked()) {
    MessageDlg(QStringLiteral("该单据未审核,不能进行反审核"), mtInformation, mbOK);
    ReloadStoredState();
    return;
  }
  if (BillIsClosed(FFormTableName, FBillID, true)) {
    ReloadStoredState();
    return;
  }
  // A document dated before the stock closing date keeps its effects.
  if (BillDateClosed(FFormTableName, QDateTime(edt_FBillDate->Date(), QTime()), true)) return;
  int code = 0;
  if (!CheckBatchOnUnCheck(FBillTypeID, FBillID, code)) return;
  TqvStoredFlags written;
  QByteArray writtenRows;
  const bool done = RunGuarded(
      [&]() -> QString {
        int error = 0;
        if (!UnCheckUpdate(error, TqvNotChecked::Refuse))
          return IsStockRefusal(error) ? stockRefusalText(error) : UpdateFailureText(QStringLiteral("反审核更新数据失败"), error);
        writtenRows = ReadStoredHeader(&written);  // the header alone changed
        return {};
      },
      QStringLiteral("反审核更新数据失败"));
  if (!done) {
    ReloadStoredState();
    return;
  }
  FShownFlags = written;
  FLoadedRows = writtenRows;
  SetToolState(qvToolState::UnChecked);
  ReloadStock();
  WriteSysLog(QStringLiteral("反审核操作 - 单据号:") + edt_FBillNo->text(), FBillCaption);
}

// ---- stock sufficiency ----

// The quick answer before the save's or check's transaction, on the typed lines; inside it the
// effects' own test decides on the locked balances (stockRefusalText).
bool TFBaseForm_BillBase_BillNo::CheckStock() {
  // Nothing agreed to until the question is answered: the check under the lock holds the stock to it.
  FStockConsent = {};
  if (!qvDMBase || (!qvDMBase->FNoNegativeStock && !qvDMBase->FAskNegativeStock)) return true;
  bool takesOut = false;
  bool asks = false;
  GetBillOutFlags(FBillTypeID, takesOut, asks);
  if (!takesOut && !asks) return true;
  const QString headerStore = FCbbStorehouse ? FCbbStorehouse->currentText().trimmed() : QString();
  QList<TqvStockLine> lines;
  const bool single = FBillTypeID == qvBillType::DisAssembly;
  if (single) {
    const auto header = [this](const char* name) {
      for (QWidget* w : findChildren<QWidget*>())
        if (w->objectName().compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0) return w;
      return static_cast<QWidget*>(nullptr);
    };
    const auto textOf = [](QWidget* w) {
      if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().trimmed();
      if (auto* e = qobject_cast<QComboBox*>(w)) return e->currentText().trimmed();
      return QString();
    };
    lines.append({textOf(header("edt_FProductName")), textOf(header("edt_FUnitName")),
                  TqvDecimal::fromString(textOf(header("edt_FNumber"))), headerStore, 0});
  } else {
    TqvGridColumn* storeColumn =
        FBillTypeID == qvBillType::Assembly ? GTVList->ColumnByName(QStringLiteral("R_FStorehouseName")) : nullptr;
    for (int r = 0; r < FDC->RecordCount(); ++r)
      lines.append({VarToTrimStr(FDC->Values(r, R_FProductName->Index())), VarToTrimStr(FDC->Values(r, R_FUnitName->Index())),
                    cellDecimal(r, R_FNumber), storeColumn ? VarToTrimStr(FDC->Values(r, storeColumn->Index())) : headerStore,
                    r + 1});
  }
  TqvStockShortage shortage;
  if (!FindShortTypedStock(lines, FBillTypeID, FBillID, FFormTableName, shortage)) {
    MessageDlg(StockUnreadableMessage(), mtWarning, mbOK);
    return false;
  }
  if (shortage.products.isEmpty()) return true;
  const QString text = single ? ProductStockShortText(shortage.products.first()) : RowsStockShortText(shortage.rows);
  const bool refuses = qvDMBase->FNoNegativeStock && takesOut;
  const bool asked = qvDMBase->FAskNegativeStock && asks;
  if (!ShortageLetPass(text, StockShortQuestion(text), refuses, asked)) return false;
  if (asked) FStockConsent.agreed = shortage.shortfalls;
  return true;
}

QString TFBaseForm_BillBase_BillNo::stockRefusalText(int errorCode) const {
  using namespace qvUpdateRefusal;
  if (errorCode == BatchShort) return BatchShortText(FShortProducts.value(0));
  if (errorCode != StockShort) return UpdateRefusalText(errorCode);
  if (FBillTypeID == qvBillType::DisAssembly) return ProductStockShortText(FShortProducts.value(0));
  // The rows of the short products, as the quick test names them.
  QList<int> rows;
  for (int r = 0; r < FDC->RecordCount(); ++r)
    if (FShortProducts.contains(VarToTrimStr(FDC->Values(r, R_FProductName->Index())))) rows << r + 1;
  return RowsStockShortText(rows);
}
