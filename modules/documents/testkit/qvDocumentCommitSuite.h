#pragma once
// Document tests that commit for real (TqvCommitSuite): both workstations with the same option
// switches (the approval workflow as the test sets it, no stock questions, no rights), a recording
// shell, scripted dialogs, and document lists opened at either workstation. A window or list of
// the second workstation is made, shown and driven inside AtSecond: its queries and the helpers
// it calls follow qvDMBase.
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvCommitSuite.h"
#include "qvDialogScript.h"
#include "qvFBaseForm_BillList.h"
#include "qvRecordingShell.h"

#include <memory>

class TqvDocumentCommitSuite : public TqvCommitSuite {
protected:
  void SetUp() override {
    TqvCommitSuite::SetUp();
    if (!HasFailure()) SetWorkflow(true);
  }

  // The approval workflow of both workstations.
  static void SetWorkflow(bool on) {
    for (TqvDMBase* dm : {DM(), SecondWorkstation()}) {
      dm->FUseCheck = on;
      dm->FSaveCheck = false;
      dm->FNoNegativeStock = false;
      dm->FAskNegativeStock = false;
      dm->FCheckUserRight = 0;
    }
  }

  // The document list of the type at the current workstation, shown, its row of the document
  // focused (a list of a test's own kind when L names one).
  template <class L = TFBaseForm_BillList>
  std::unique_ptr<L> OpenList(int billType, int focusedId) {
    auto list = std::make_unique<L>(nullptr, shell.SheelHandle());
    list->FBillTypeID = billType;
    list->FMainHandle = shell.MainHandle();
    shell.show();
    list->show();
    TqvGridDataController* rows = list->GTVList->DataController();
    for (int r = 0; r < rows->RecordCount(); ++r)
      if (rows->Value(r, QStringLiteral("FID")).toInt() == focusedId) list->GTVList->SetFocusedRecordIndex(r);
    EXPECT_EQ(list->FocusedValue(QStringLiteral("FID")).toInt(), focusedId) << "the document is not listed";
    return list;
  }

  TqvRecordingShell shell;
  TqvDialogScript dialogs;
};
