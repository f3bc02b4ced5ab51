#pragma once
// A suite for described document windows: the approval workflow on (a save does not take effect),
// negative stock allowed, a recording shell and scripted dialogs; windows shown new or on a
// stored record.
#include "controls/qvGridDataController.h"
#include "qvDMBase.h"
#include "qvDialogScript.h"
#include "qvFBaseForm_BillBase_BillNo.h"
#include "qvRecordingShell.h"
#include "qvRollbackSuite.h"

#include <memory>

// A window whose pick button is answered with `answer` instead of opening the picker; `asked`
// records each question as "kind/customer or department/multiple".
template <class W>
class TqvAnsweredPicks : public W {
public:
  QString answer;
  QStringList asked;
  QString PickSources(int kind, int clientID, bool multiple) override {
    asked << QStringLiteral("%1/%2/%3").arg(kind).arg(clientID).arg(multiple);
    return answer;
  }
};

class TqvDescribedDocumentSuite : public TqvRollbackSuite {
protected:
  void SetUp() override {
    TqvRollbackSuite::SetUp();
    DM()->FUseCheck = true;
    DM()->FSaveCheck = false;
    DM()->FNoNegativeStock = false;
    DM()->FAskNegativeStock = false;
  }

  // A window of the class (of the bill type, when given), new or on the stored record, with the
  // pre-fill parameter.
  template <class W>
  std::unique_ptr<W> Open(int billID = 0, int billType = 0, int paramType = 0, const QString& param = {}) {
    auto w = std::make_unique<W>();
    if (billType) w->FBillTypeID = billType;
    w->FBillStatusID = billID ? 2 : 1;
    w->FBillID = billID;
    w->FParamTypeID = paramType;
    w->FParamValue = param;
    w->FMainHandle = shell.MainHandle();
    w->show();
    return w;
  }
  // Stores a line cell as it is (no line rule runs).
  static void Put(TFBaseForm_BillBase_BillNo& w, int row, const QString& column, const QVariant& value) {
    w.FDC->SetValues(row, w.LineColumn(column)->Index(), value);
  }

  TqvRecordingShell shell;
  TqvDialogScript dialogs;
};
