#pragma once
// For the tests of the upkeep windows linked from the module's core: an edit window shown without
// its own modal loop, and the list window's rows by code.
#include "SorvantaEditForm.h"
#include "SorvantaListForm.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"

#include <QStringList>

#include <memory>

// The edit window of the list type for a new record (id -1) or the record, shown.
inline std::unique_ptr<TFSorvantaEditForm> ShowSorvantaEdit(int type, int id = -1) {
  auto form = std::make_unique<TFSorvantaEditForm>(*SorvantaList(type));
  form->IsAddEditDisplay = id == -1 ? 1 : 2;
  form->comID = id;
  form->show();
  return form;
}

// The codes of the rows the list window shows, in order.
inline QStringList SorvantaShownNos(const TFSorvantaListForm& window) {
  QStringList nos;
  const TqvGridDataController* data = window.cxGTV->DataController();
  for (int r = 0; r < data->RecordCount(); ++r) nos << data->Value(r, QStringLiteral("FNo")).toString();
  return nos;
}

// Focuses the list window's row of the code.
inline void FocusSorvantaRow(TFSorvantaListForm& window, const QString& no) {
  const int row = int(SorvantaShownNos(window).indexOf(no));
  if (row >= 0) window.cxGTV->SetFocusedRecordIndex(row);
}
