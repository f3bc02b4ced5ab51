#include "SorvantaListForm.h"

#include "SorvantaEditForm.h"
#include "SorvantaReferences.h"

namespace {
// The list statement: the table's columns; of a product its base unit and its unit (the second
// of its units, else the base unit) by name.
QString listSelect(const TSorvantaList& list) {
  if (list.isProduct())
    return QStringLiteral("select T1.*, SU.FName as FStdUnitName, IfNull((select U.FName from t_comProductUnit PU"
                          " join t_comUnit U on U.FID = PU.FUnitID where PU.FProductID = T1.FID and PU.FSID = 2"
                          " order by PU.FUnitID limit 1), SU.FName) as FUnitName"
                          " from t_comProducts T1 left join t_comUnit SU on SU.FID = T1.FStdUnitID");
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
