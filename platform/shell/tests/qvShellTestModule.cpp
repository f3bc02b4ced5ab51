// A module library for the shell's tests, built beside them and never shipped. It exports both
// GetBillInts and GetReportInts, behaves like the reference services (one window per type and
// kind, created as a child of SheelHandle; 1020 asks when the window holds unsaved changes) and
// writes every call it gets into a log the tests read.
#include "qvBillInterfact.h"
#include "qvFBaseForm.h"
#include "qvMessageDlg.h"
#include "qvReportVoucherInterfact.h"
#include "qvServiceExport.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <stdexcept>

namespace {

// The numbers are part of the interface to the tests: they go into the window's key and object
// name, and ShellTestWindow casts a plain int back to a Kind. Reordering the values would make
// tests look up the wrong window. A list of type 3049 is named fake_3049_1.
enum Kind { EditKind, ListKind, ReportKind };

class TFakeWindow : public TFBaseForm {
public:
  TFakeWindow(HWND sheel, int type, Kind kind) : TFBaseForm(nullptr, sheel) {
    setObjectName(QStringLiteral("fake_%1_%2").arg(type).arg(int(kind)));
  }
  // Copied from g_refuse by the Close command just before it closes the window, so a mark set
  // after the window opened still counts.
  bool refuse = false;
  bool dirty = false;
  HWND main = NullHWND;

protected:
  bool CloseQuery() override { return !refuse; }
};

QStringList g_calls;
// Keyed by type and kind, so one type can have an edit, a list and a report window at once. The
// QPointer turns null when a window is destroyed from outside, for instance together with its
// parent, so a stale entry reads as no window.
QHash<QPair<int, int>, QPointer<TFakeWindow>> g_windows;
// Marks go by type alone and do not depend on a window being open: marking 3049 affects its edit
// and its list window alike, and lasts until the test takes it back.
QSet<int> g_dirty, g_refuse;
quint32 g_mainHandle = 0;
// A type whose open command throws, to show that the shell catches what a module lets escape.
constexpr int kThrowingType = 3666;

void log(const QString& line) { g_calls << line; }

// Null both for a key never inserted and for a window destroyed since.
TFakeWindow* window(int type, Kind kind) { return g_windows.value({type, int(kind)}); }

// Opening a type and kind already open makes no second window and still answers 0, but records the
// main handle of the latest call.
qint32 openWindow(int type, Kind kind, HWND main, HWND sheel) {
  // Thrown before anything is stored, so a failed open leaves the window table and the recorded
  // handle as they were; the caller has already logged the call.
  if (type == kThrowingType) throw std::runtime_error("模块故障");
  g_mainHandle = HandleValue(main);
  if (window(type, kind)) return 0;
  auto* w = new TFakeWindow(sheel, type, kind);
  w->main = main;
  g_windows.insert({type, int(kind)}, w);
  w->show();
  return 0;
}

// Answers the commands other than Open. For Close, 0 means the window is gone or was not there,
// and 1 means it stays. Only BillEdit passes ask as true, so lists and reports close without the
// question. An unknown command answers 0.
qint32 command(qint32 cmd, int type, Kind kind, bool ask) {
  TFakeWindow* w = window(type, kind);
  switch (cmd) {
    case qvCmd::IsOpen: return w ? 1 : 0;
    // The mark alone is not enough: a marked type with no open window answers 0.
    case qvCmd::HasUnsaved: return w && g_dirty.contains(type) ? 1 : 0;
    case qvCmd::Close:
      if (!w) return 0;
      // Any answer but yes returns 1 before the refuse mark is looked at, leaving the window and
      // its entry in place.
      if (ask && g_dirty.contains(type) &&
          MessageDlg(QStringLiteral("数据未保存,是否确认要关闭吗?"), mtConfirmation, mbYesNo, mbNo) != mrYes)
        return 1;
      w->refuse = g_refuse.contains(type);
      if (!w->kwClose()) return 1;
      // Removed here rather than left to the QPointer, so IsOpen answers 0 at once even if the
      // closed window object still exists.
      g_windows.remove({type, int(kind)});
      return 0;
  }
  return 0;
}

class TFakeBillService : public TqvServiceObject<IBillInterface> {
public:
  qint32 BillEdit(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID, qint32 OperationTypeID,
                  qint32 BillID, qint32, const QString& ParamValue, qint32) override {
    log(QStringLiteral("BillEdit %1 %2 op=%3 id=%4 param=%5").arg(CmdIndex).arg(BillTypeID).arg(OperationTypeID).arg(BillID).arg(ParamValue));
    if (CmdIndex == qvCmd::Open) return openWindow(BillTypeID, EditKind, MainHandle, SheelHandle);
    return command(CmdIndex, BillTypeID, EditKind, true);
  }
  qint32 BillDisplay(qint32 BillID, qint32 BillTypeID, qint32 OperationTypeID, const QString&, qint32, const QString&) override {
    log(QStringLiteral("BillDisplay %1 op=%2 id=%3").arg(BillTypeID).arg(OperationTypeID).arg(BillID));
    return 0;
  }
  qint32 BillList(qint32 FormType, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID) override {
    log(QStringLiteral("BillList %1 %2").arg(FormType).arg(BillTypeID));
    // FormType carries the same command codes as CmdIndex does in BillEdit.
    if (FormType == qvCmd::Open) return openWindow(BillTypeID, ListKind, MainHandle, SheelHandle);
    return command(FormType, BillTypeID, ListKind, false);
  }
  qint32 BillDetailList(qint32 FormType, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID, const QString& InFilter) override {
    log(QStringLiteral("BillDetailList %1 %2 filter=%3").arg(FormType).arg(BillTypeID).arg(InFilter));
    // Opens whatever FormType says, and shares the list slot with BillList: if either has a window
    // of this type open, the other adds none.
    return openWindow(BillTypeID, ListKind, MainHandle, SheelHandle);
  }
  qint32 BillCursorFocus(HWND, HWND, qint32 BillTypeID, const QString& BillGridTypeID) override {
    log(QStringLiteral("BillCursorFocus %1 %2").arg(BillTypeID).arg(BillGridTypeID));
    return 0;
  }
};

class TFakeReportService : public TqvServiceObject<IReportVoucherInterface> {
public:
  qint32 ReportList(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID, bool IsPenetrate,
                    const QString& FilterSQL, const QString&) override {
    log(QStringLiteral("ReportList %1 %2 penetrate=%3 filter=%4").arg(CmdIndex).arg(BillTypeID).arg(int(IsPenetrate)).arg(FilterSQL));
    if (CmdIndex == qvCmd::Open) return openWindow(BillTypeID, ReportKind, MainHandle, SheelHandle);
    // Answered here because marks know no kind: a mark meant for a document of the same type
    // number would otherwise make the report claim unsaved changes.
    if (CmdIndex == qvCmd::HasUnsaved) return 0;
    return command(CmdIndex, BillTypeID, ReportKind, false);
  }
  qint32 ReportLoadData(qint32 BillTypeID, bool IsPenetrate, const QString& FilterSQL, const QString&) override {
    log(QStringLiteral("ReportLoadData %1 penetrate=%2 filter=%3").arg(BillTypeID).arg(int(IsPenetrate)).arg(FilterSQL));
    return 0;
  }
  qint32 ReportCursorFocus(HWND, HWND, qint32 BillTypeID) override {
    log(QStringLiteral("ReportCursorFocus %1").arg(BillTypeID));
    return 0;
  }
};

}  // namespace

QV_MODULE_EXPORT void GetBillInts(IBillInterface** intf) { qvExportService<TFakeBillService>(intf); }
QV_MODULE_EXPORT void GetReportInts(IReportVoucherInterface** intf) { qvExportService<TFakeReportService>(intf); }

// The test's side: the calls so far (one per line, UTF-8), the marks, the handle the windows got.
QV_MODULE_EXPORT const char* ShellTestCalls() {
  // Static so that the returned pointer outlives the call. The next call replaces the text, so a
  // caller must copy what it wants to keep.
  static QByteArray text;
  text = g_calls.join(QLatin1Char('\n')).toUtf8();
  return text.constData();
}
QV_MODULE_EXPORT void ShellTestClearCalls() { g_calls.clear(); }
// The casts to void give both branches one type, since insert returns an iterator and remove a
// bool.
QV_MODULE_EXPORT void ShellTestSetDirty(int type, int dirty) { dirty ? void(g_dirty.insert(type)) : void(g_dirty.remove(type)); }
QV_MODULE_EXPORT void ShellTestSetRefuse(int type, int refuse) { refuse ? void(g_refuse.insert(type)) : void(g_refuse.remove(type)); }
QV_MODULE_EXPORT quint32 ShellTestMainHandle() { return g_mainHandle; }
// The window the module holds for a type and kind (0 edit, 1 list, 2 report), or null.
QV_MODULE_EXPORT QWidget* ShellTestWindow(int type, int kind) { return window(type, Kind(kind)); }
