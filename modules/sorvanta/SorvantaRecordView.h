#pragma once
// One record of a list shown read-only: every column of its row, each in a read-only edit named
// "edt_" + the column.
#include "SorvantaLists.h"
#include "qvFBaseForm.h"

class TFSorvantaRecordView : public TFBaseForm {
  Q_OBJECT

public:
  explicit TFSorvantaRecordView(const TSorvantaList& list);

  // Reads the record; false when it does not exist. Throws EDatabaseError when the query fails.
  bool LoadRecord(int recordID);

protected:
  // Closing the window frees it.
  void FormClose(TCloseAction& action) override { action = caFree; }

private:
  TSorvantaList m_list;
};
