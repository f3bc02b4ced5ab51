// The module service drives the document entry base form itself: the fields it writes, the
// unsaved mark it reads, the reload of BillDisplay.
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvDialogScript.h"
#include "qvFBaseForm_BillBase_LossGainTest.h"
#include "qvRecordingShell.h"
#include "qvTestDatabase.h"
#include "service/qvBillService.h"

#include <QCoreApplication>

namespace {

// Matches the factory signature that GainModule registers for bill type 3021; the window handle is
// ignored, and each call builds a fresh form for the bill type it receives.
std::unique_ptr<TqvServiceWindow> makeGainWindow(HWND, qint32 billTypeID) {
  return std::make_unique<TqvFormWindow<TFBaseForm_BillBase>>(new TFBaseForm_BillBase_LossGainTest(billTypeID));
}

// The local static is built on the first call and then shared, so the form that the service opens
// is the same one the test finds through FormFor.
TqvBillModule& GainModule() {
  static TqvBillModule module({qvReferencePolicy, {{TqvWindowRole::Document, {3021}, makeGainWindow}}});
  return module;
}

class GainService : public TqvBillService {
public:
  GainService() : TqvBillService(GainModule()) {}
};

class ServiceOnBillBase : public TqvDatabaseSuite {};

TEST_F(ServiceOnBillBase, OpensReadsTheUnsavedMarkAndReloads) {
  TqvRecordingShell shell;
  IBillInterface* service = qvCreateObject<GainService>();
  // This explicit reference is the one handed to Adopt on the next line, which gives the wrapper a
  // count to own.
  service->_AddRef();
  auto ref = TqvInterfaceRef<IBillInterface>::Adopt(service);

  ASSERT_EQ(ref->BillEdit(1001, shell.MainHandle(), shell.SheelHandle(), 3021, 1, 0, 0, {}, 0), 0);
  auto* w = static_cast<TFBaseForm_BillBase*>(GainModule().FormFor(TqvWindowRole::Document, 3021));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->FBillTypeID, 3021);
  EXPECT_EQ(w->FBillStatusID, 1);
  EXPECT_EQ(w->FMainHandle, shell.MainHandle());
  EXPECT_EQ(ref->BillEdit(1021, shell.MainHandle(), shell.SheelHandle(), 3021, 0, 0, 0, {}, 0), 0);

  w->FDC->SetValue(0, QStringLiteral("R_FNote"), QStringLiteral("改过"));
  // The unsaved mark is set by hand, so the check below depends on the mark itself: command 1021
  // answered 0 before it and answers 1 after it.
  w->SetModified();
  EXPECT_EQ(ref->BillEdit(1021, shell.MainHandle(), shell.SheelHandle(), 3021, 0, 0, 0, {}, 0), 1);

  TqvDialogScript dialogs;
  // The answer is queued first because BillDisplay asks its question during the call; yes discards
  // the typed note, which the emptied cell confirms.
  dialogs.Answer(mrYes);
  ref->BillDisplay(0, 3021, 2, {}, 0, {});
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("数据未保存,确认不保存数据吗?"));
  EXPECT_FALSE(w->FSave);
  EXPECT_EQ(w->FBillStatusID, 1);
  EXPECT_TRUE(w->FDC->Value(0, QStringLiteral("R_FNote")).toString().isEmpty());

  ref->BillCursorFocus(shell.MainHandle(), shell.SheelHandle(), 3021, QStringLiteral("billedit"));
  EXPECT_EQ(ref->BillEdit(1020, shell.MainHandle(), shell.SheelHandle(), 3021, 0, 0, 0, {}, 0), 0);
  EXPECT_EQ(ref->BillEdit(1010, shell.MainHandle(), shell.SheelHandle(), 3021, 0, 0, 0, {}, 0), 0);
  // No event loop runs in the test, so deletions posted with deleteLater are carried out here,
  // while the shell still exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
