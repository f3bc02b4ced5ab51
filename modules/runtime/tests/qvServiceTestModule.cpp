/*
 * Builds a module with two window kinds under the policy chosen at compile time and exports its
 * service, along with functions that let a test look inside. A service call passes through the
 * shared module to a recording window, which keeps the fields written to it and counts its loads
 * and focus requests. The state functions ask the same module object, so they see what an earlier
 * service call opened.
 */
#include "qvServiceTestModule.h"

#include "qvServiceExport.h"
#include "service/qvBillService.h"

#include <QByteArray>
#include <stdexcept>

namespace {

// A window with the members the service writes, recording its loads and focus requests.
class TRecordingWindow : public TFBaseForm {
public:
  // qvMakeFormWindow calls the constructor with exactly these two arguments.
  TRecordingWindow(QWidget* owner, HWND parent) : TFBaseForm(owner, parent) {}

  int FBillTypeID = 0;
  int FBillStatusID = 0;
  HWND FMainHandle = NullHWND;
  int FBillID = 0;
  int FParamTypeID = 0;
  QString FParamValue;
  // The adapter looks this member up by name at compile time; under another name the window would
  // still build but count as having nothing unsaved.
  bool FSave = false;
  int loads = 0;
  int focus = 0;

  // A load replaces the edits, so the dirty mark goes too. Opening a window does not call this, so
  // loads stays 0 until the first display.
  bool ForceLoadData(int) {
    ++loads;
    FSave = false;
    return true;
  }
  void SetCursorFocus() { ++focus; }

  QByteArray State() const {
    return QStringLiteral("type=%1 status=%2 main=%3 id=%4 ptype=%5 param=%6 loads=%7 focus=%8")
        .arg(FBillTypeID).arg(FBillStatusID).arg(HandleValue(FMainHandle)).arg(FBillID).arg(FParamTypeID)
        .arg(FParamValue).arg(loads).arg(focus).toUtf8();
  }

protected:
  bool CloseQuery() override { return FParamValue != QStringLiteral("拒绝"); }
  void showEvent(QShowEvent* event) override {
    if (FParamValue == QStringLiteral("抛出")) throw std::runtime_error("窗口打不开");
    TFBaseForm::showEvent(event);
  }
};

// Only the document and statement kinds have the document's members; a list has just two.
class TRecordingList : public TFBaseForm {
public:
  // Without FSave and ForceLoadData the adapter reports a list as having nothing unsaved and
  // ignores a display.
  TRecordingList(QWidget* owner, HWND parent) : TFBaseForm(owner, parent) {}
  int FBillTypeID = 0;
  HWND FMainHandle = NullHWND;
  int focus = 0;
  void SetCursorFocus() { ++focus; }
  QByteArray State() const {
    return QStringLiteral("type=%1 main=%2 focus=%3").arg(FBillTypeID).arg(HandleValue(FMainHandle)).arg(focus).toUtf8();
  }
};

// The static module is made on the first call and lives on, so the services and the test functions
// share its windows.
TqvBillModule& Module() {
  using R = TqvWindowRole;
#if defined(QV_TEST_POLICY_Reference)
  static TqvBillModule module({qvReferencePolicy,
                               {{R::Document, {3049}, qvMakeFormWindow<TRecordingWindow>},
                                {R::List, {}, qvMakeFormWindow<TRecordingList>}}});
#elif defined(QV_TEST_POLICY_OwnTypes)
  static TqvBillModule module({qvOwnTypesPolicy,
                               {{R::Document, {3043}, qvMakeFormWindow<TRecordingWindow>},
                                {R::List, {3043}, qvMakeFormWindow<TRecordingList>}}});
#else
  // Two kinds of one role, so the bill type alone decides: 4038 reaches kind 0 and 4039 kind 1.
  static TqvBillModule module({qvStatementPolicy,
                               {{R::Statement, {4038}, qvMakeFormWindow<TRecordingWindow>},
                                {R::Statement, {4039}, qvMakeFormWindow<TRecordingWindow>}}});
#endif
  return module;
}

class TTestService : public TqvBillService {
public:
  TTestService() : TqvBillService(Module()) {}
};

// Keeps the bytes alive behind the pointer ServiceTestState returns; the next call overwrites
// them.
QByteArray g_state;

}  // namespace

QV_MODULE_EXPORT void GetBillInts(IBillInterface** intf) { qvExportService<TTestService>(intf); }
QV_MODULE_EXPORT int ServiceTestLive() { return Module().LiveServices(); }

QV_MODULE_EXPORT QWidget* ServiceTestWindow(int kind) {
  TqvServiceWindow* w = Module().Window(size_t(kind));
  return w ? w->Form() : nullptr;
}

QV_MODULE_EXPORT const char* ServiceTestState(int kind) {
  QWidget* form = ServiceTestWindow(kind);
  g_state.clear();
  // A null form fails both casts and leaves the text empty.
  if (auto* w = dynamic_cast<TRecordingWindow*>(form)) g_state = w->State();
  if (auto* l = dynamic_cast<TRecordingList*>(form)) g_state = l->State();
  return g_state.constData();
}

QV_MODULE_EXPORT void ServiceTestSetDirty(int kind, int on) {
  // A list window or an empty slot is left alone, as the cast gives null.
  if (auto* w = dynamic_cast<TRecordingWindow*>(ServiceTestWindow(kind))) w->FSave = on != 0;
}
