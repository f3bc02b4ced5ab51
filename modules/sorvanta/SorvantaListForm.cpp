#include "SorvantaListForm.h"

#include "SorvantaEditForm.h"
#include "SorvantaReferences.h"
#include "controls/qvGridColumn.h"
#include "controls/qvGridView.h"
#include "values/qvDecimalFormat.h"

namespace {
// The list statement: the table's columns; of a product its base unit, its unit (the second of its
// units, else the base unit) by name with the base units in one of it, and the bar code and prices
// of its base unit's row (one row: the key is product and unit), where the edit window and the
// documents keep them. Its stock is the current stock in base units the checks keep (FCurStock),
// and that stock counted in the list's unit (divided by its ratio, exact to the server's division
// scale; blank for a ratio of 0, which names no count).
QString listSelect(const TSorvantaList& list) {
  if (list.isProduct())
    return QStringLiteral(
        "select T1.FID, T1.FNo, T1.FName, T1.FCode, T1.FgroupID, T1.FStdUnitID, T1.FUnitID, T1.FCurStock, T1.FIsActive,"
        " T1.FIsBatchNo, T1.FEffectiveDate, T1.FcountMethodID, T1.FProductDefined1, T1.FProductDefined2,"
        " T1.FProductDefined3, T1.FInitStock, T1.FMinNumber, T1.FInitPrice, T1.FCurStock as FStdStockNumber,"
        " T1.FCurStock / NullIf(IfNull((select PU.FRatio from t_comProductUnit PU join t_comUnit U on U.FID = PU.FUnitID"
        " where PU.FProductID = T1.FID and PU.FSID = 2 order by PU.FUnitID limit 1), 1), 0) as FStockNumber,"
        " T1.FAtaSalePosVIPPrice, T1.FCountMethodName, T1.FNote, SU.FName as FStdUnitName,"
        " IfNull((select U.FName from t_comProductUnit PU join t_comUnit U on U.FID = PU.FUnitID"
        " where PU.FProductID = T1.FID and PU.FSID = 2 order by PU.FUnitID limit 1), SU.FName) as FUnitName,"
        " IfNull((select PU.FRatio from t_comProductUnit PU join t_comUnit U on U.FID = PU.FUnitID"
        " where PU.FProductID = T1.FID and PU.FSID = 2 order by PU.FUnitID limit 1), 1) as FRatio,"
        " PU1.FBarCode, PU1.FPosPrice, PU1.FPrePrice1, PU1.FPrePrice2, PU1.FPrePrice3, PU1.FLastInPrice,"
        " PU1.FLastOutPrice, PU1.FAtaSalePosPrice"
        " from t_comProducts T1 left join t_comUnit SU on SU.FID = T1.FStdUnitID"
        " left join t_comProductUnit PU1 on PU1.FProductID = T1.FID and PU1.FUnitID = T1.FStdUnitID");
  return QStringLiteral("select T1.* from %1 T1").arg(list.table);
}
}  // namespace

TFSorvantaListForm::TFSorvantaListForm(const TSorvantaList& list) : TFBaseForm_ListBase(nullptr), m_list(list) { setUp(); }

TFSorvantaListForm::TFSorvantaListForm(const TSorvantaList& list, HWND parentHandle)
    : TFBaseForm_ListBase(nullptr, parentHandle), m_list(list) {
  setUp();
}

void TFSorvantaListForm::setUp() {
  const TSorvantaList& list = m_list;
  setObjectName(QStringLiteral("FSorvantaListForm"));
  BillType = list.listType;
  m_query.Title = list.caption + QStringLiteral("信息");
  m_query.FindLabel = QStringLiteral("编号/名称：");
  m_query.Table = list.table;
  m_query.Select = listSelect(list);
  m_query.Condition = list.condition.isEmpty() ? QStringLiteral("1 = 1") : QStringLiteral("T1.") + list.condition;
  m_query.Order = QStringLiteral(" order by T1.FNo, T1.FID");
  if (list.isProduct()) {
    m_query.DependentTable = QStringLiteral("t_comProductUnit");
    m_query.DependentKey = QStringLiteral("FProductID");
  }
  m_query.References = SorvantaReferences(list.listType);
}

bool TFSorvantaListForm::OpenRecordDialog(int mode, int id) { return EditSorvantaRecord(m_list, mode == 1 ? -1 : id, false) != 0; }

void TFSorvantaListForm::showEvent(QShowEvent* event) {
  TFBaseForm_ListBase::showEvent(event);  // its first show builds the columns and reads the rows
  if (m_list.isProduct()) formatProductNumbers();
}

void TFSorvantaListForm::formatProductNumbers() {
  const TqvDecimalFormats formats = ReadDecimalFormats();
  const auto format = [this](const char* column, const QString& displayFormat) {
    if (TqvGridColumn* c = cxGTV->ColumnByName(QString::fromLatin1(column))) {
      c->SetValueType(TqvValueType::Float);
      c->SetDisplayFormat(displayFormat);
    }
  };
  format("FRatio", QStringLiteral(",0.######"));
  for (const char* column : {"FInitStock", "FStdStockNumber", "FStockNumber", "FMinNumber"}) format(column, formats.numberFormat);
  for (const char* column : {"FInitPrice", "FLastInPrice", "FLastOutPrice", "FPosPrice", "FPrePrice1", "FPrePrice2",
                             "FPrePrice3", "FAtaSalePosPrice", "FAtaSalePosVIPPrice"})
    format(column, formats.priceFormat);
}
