#include "qvGridExport.h"

#include "qvDecimal.h"
#include "qvGridColumn.h"
#include "qvGridDataController.h"
#include "qvGridView.h"

#include <xlsxwriter.h>

namespace {
bool isNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
      return true;
    default:
      return v.userType() == qMetaTypeId<TqvDecimal>();
  }
}
}  // namespace

bool ExportGridToXlsx(const TqvGridView* view, const QString& fileName) {
  if (!view || fileName.isEmpty()) return false;
  const QByteArray path = fileName.toUtf8();
  lxw_workbook* book = workbook_new(path.constData());
  if (!book) return false;
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  const QList<TqvGridColumn*> columns = view->VisibleColumns();
  const TqvGridDataController* data = view->DataController();
  for (int c = 0; c < columns.size(); ++c)
    worksheet_write_string(sheet, 0, lxw_col_t(c), columns[c]->Caption().toUtf8().constData(), nullptr);
  for (int r = 0; r < data->RecordCount(); ++r) {
    for (int c = 0; c < columns.size(); ++c) {
      const QVariant v = data->Values(r, columns[c]->Index());
      if (v.isNull() || !v.isValid()) continue;
      if (isNumber(v)) {
        const double number = v.userType() == qMetaTypeId<TqvDecimal>() ? v.value<TqvDecimal>().toDouble() : v.toDouble();
        worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), number, nullptr);
      } else {
        worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
      }
    }
  }
  return workbook_close(book) == LXW_NO_ERROR;
}
