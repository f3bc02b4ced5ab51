// The one module service over its three deviation policies, through test modules loaded by full
// path the way the shell loads a module.
#include "qvBillInterfact.h"
#include "qvCallDLL.h"
#include "qvDialogScript.h"
#include "qvRecordingShell.h"
#include "service/qvBillService.h"

#include <QLibrary>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives each test module through the interface it exports, and looks inside it through extra
// ServiceTest functions that report its windows and live objects. A Policy row holds what differs
// between the modules, and every test runs once per row, working out its expectations from that
// row. SetUp loads the library, takes its service object and shows a recording shell; the tests
// then send commands through Edit, BillDisplay and BillList and read the result with State and
// Window. Kind 0 is the edit window and kind 1 the list. TearDown must leave no window open, since
// the next test may meet the same loaded module.
struct Policy {
  const char* library;
  int type;          // the type BillEdit serves (kind 0)
  int secondType;    // kind 1: the list's own type, or the second statement
  bool foreignList;  // BillList opens the list of any type
  bool displays;
  int displayStatusForEdit;  // status BillDisplay sets for a stored record opened with operation 3
};

// The statement module serves two edit types, 4038 and 4039, and has no list. Its final 0 is not
// compared with anything, because the display test returns early when displays is false.
const Policy kPolicies[] = {
    {"ServiceTestReference", 3049, 3049, true, true, 2},
    {"ServiceTestOwnTypes", 3043, 3043, false, true, 3},
    {"ServiceTestStatement", 4038, 4039, false, false, 0},
};

class ModuleService : public ::testing::TestWithParam<Policy> {
protected:
  void SetUp() override {
    lib.setFileName(qvModuleLibraryPath(QString::fromLatin1(GetParam().library) + QStringLiteral(".dll")));
    ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
    auto get = reinterpret_cast<TGetBillInts>(lib.resolve("GetBillInts"));
    ASSERT_NE(get, nullptr);
    IBillInterface* raw = nullptr;
    get(&raw);
    ASSERT_NE(raw, nullptr);
    // Adopt takes over the reference that GetBillInts handed out and adds none; the test of two
    // objects relies on this when Live falls to 0.
    service = TqvInterfaceRef<IBillInterface>::Adopt(raw);
    shell.show();
  }
  void TearDown() override {
    // Nothing open survives into the next test.
    TqvDialogScript yes;
    // Cleared before closing, so that Close finds nothing unsaved to ask about.
    for (int kind = 0; kind < 2; ++kind) SetDirty(kind, false);
    // A test may already have released the service, as the one with two objects does.
    if (service) {
      service->BillEdit(qvCmd::Close, Main(), Sheel(), GetParam().type, 0, 0, 0, {}, 0);
      service->BillEdit(qvCmd::Close, Main(), Sheel(), GetParam().secondType, 0, 0, 0, {}, 0);
      service->BillList(qvCmd::Close, Main(), Sheel(), GetParam().secondType);
    }
    service.reset();
    // Closed windows are deleted later by a posted event, and no event loop runs here to deliver
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The cast checks nothing, so F must match the exported function's signature exactly.
  template <class F>
  F Fn(const char* name) {
    auto f = reinterpret_cast<F>(lib.resolve(name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  QString State(int kind) { return QString::fromUtf8(Fn<const char* (*)(int)>("ServiceTestState")(kind)); }
  QWidget* Window(int kind) { return Fn<QWidget* (*)(int)>("ServiceTestWindow")(kind); }
  void SetDirty(int kind, bool on) { Fn<void (*)(int, int)>("ServiceTestSetDirty")(kind, on); }
  int Live() { return Fn<int (*)()>("ServiceTestLive")(); }

  HWND Main() { return shell.MainHandle(); }
  HWND Sheel() { return shell.SheelHandle(); }
  // The fixed 7 is what State reports as ptype, and op is what it reports as status after an open.
  qint32 Edit(qint32 cmd, int type, int op = 1, int id = 0, const QString& param = {}) {
    return service->BillEdit(cmd, Main(), Sheel(), type, op, id, 7, param, 0);
  }
  void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  QLibrary lib;
  TqvInterfaceRef<IBillInterface> service;
  TqvRecordingShell shell;
};

TEST_P(ModuleService, OpenTwiceGivesOneWindowWithTheFirstCallsFields) {
  const Policy p = GetParam();
  EXPECT_EQ(Edit(qvCmd::IsOpen, p.type), 0);
  EXPECT_EQ(Edit(qvCmd::Open, p.type, 2, 55, QStringLiteral("P")), 0);
  QWidget* first = Window(0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(shell.ClientArea()->isAncestorOf(first));
  EXPECT_EQ(State(0), QStringLiteral("type=%1 status=2 main=%2 id=55 ptype=7 param=P loads=0 focus=0")
                          .arg(p.type).arg(HandleValue(Main())));
  // The second open answers 0 like the first but changes nothing: the window is the same and the
  // id stays 55, not 99.
  EXPECT_EQ(Edit(qvCmd::Open, p.type, 1, 99), 0);
  EXPECT_EQ(Window(0), first);
  EXPECT_TRUE(State(0).contains(QStringLiteral(" id=55 ")));
  EXPECT_EQ(Edit(qvCmd::IsOpen, p.type), 1);
  // A type the module does not serve does nothing.
  EXPECT_EQ(Edit(qvCmd::IsOpen, 3090), 0);
  // Open answers 0 here too, so the return value cannot tell a refusal from success; the unchanged
  // window does.
  EXPECT_EQ(Edit(qvCmd::Open, 3090), 0);
  EXPECT_EQ(Window(0), first);
}

TEST_P(ModuleService, CloseAsksOnlyWithUnsavedChanges) {
  const Policy p = GetParam();
  TqvDialogScript dialogs;
  EXPECT_EQ(Edit(qvCmd::HasUnsaved, p.type), 0);  // no window
  EXPECT_EQ(Edit(qvCmd::Close, p.type), 0);    // nothing to close
  Edit(qvCmd::Open, p.type);
  EXPECT_EQ(Edit(qvCmd::HasUnsaved, p.type), 0);
  SetDirty(0, true);
  EXPECT_EQ(Edit(qvCmd::HasUnsaved, p.type), 1);

  dialogs.Answer(mrNo);
  // Close answers 1 when the window stays and 0 when none is left, including when there was none
  // to begin with.
  EXPECT_EQ(Edit(qvCmd::Close, p.type), 1);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("数据未保存,是否确认要关闭吗?"));
  EXPECT_EQ(dialogs.Shown().last().buttons, mbYesNo);
  EXPECT_EQ(dialogs.Shown().last().defaultButton, mbNo);
  EXPECT_EQ(Edit(qvCmd::IsOpen, p.type), 1);

  dialogs.Answer(mrYes);
  // The QPointer turns null only when the window is really destroyed. The module already reports
  // it closed before that, and the deletion follows in Flush.
  QPointer<QWidget> old = Window(0);
  EXPECT_EQ(Edit(qvCmd::Close, p.type), 0);
  EXPECT_EQ(Edit(qvCmd::IsOpen, p.type), 0);
  Flush();
  EXPECT_TRUE(old.isNull());

  // Saved: no question; a later open makes a fresh window.
  Edit(qvCmd::Open, p.type, 1, 3);
  EXPECT_EQ(Edit(qvCmd::Close, p.type), 0);
  // Still the two questions from above, the No and the Yes; closing an unchanged window added
  // none.
  EXPECT_EQ(dialogs.Count(), 2);
  Edit(qvCmd::Open, p.type, 1, 4);
  EXPECT_TRUE(State(0).contains(QStringLiteral(" id=4 ")));
  EXPECT_EQ(Edit(qvCmd::Close, p.type), 0);

  // A window that refuses to close stays, and so does the module's hold on it.
  Edit(qvCmd::Open, p.type, 1, 5, QStringLiteral("拒绝"));
  EXPECT_EQ(Edit(qvCmd::Close, p.type), 1);
  EXPECT_EQ(Edit(qvCmd::IsOpen, p.type), 1);
  ASSERT_NE(Window(0), nullptr);
  // The module did not close this window itself, so it has to notice the destruction instead of
  // keeping a pointer to it.
  delete Window(0);  // a window the shell destroys counts as closed
  EXPECT_EQ(Edit(qvCmd::IsOpen, p.type), 0);
}

TEST_P(ModuleService, DisplayShowsAnotherRecordAndNoKeepsTheChanges) {
  const Policy p = GetParam();
  TqvDialogScript dialogs;
  // No window: nothing opens.
  service->BillDisplay(8, p.type, 3, {}, 0, {});
  EXPECT_EQ(Window(0), nullptr);

  Edit(qvCmd::Open, p.type, 2, 55);
  service->BillDisplay(0, p.type, 3, QStringLiteral("filter"), 11, QStringLiteral("X"));
  if (!p.displays) {
    EXPECT_TRUE(State(0).contains(QStringLiteral("status=2 ")) && State(0).contains(QStringLiteral("loads=0")));
    return;
  }
  // Record 0 gives status 1 although operation 3 was passed; a stored record, such as 8 below,
  // takes the status from the policy.
  EXPECT_TRUE(State(0).startsWith(QStringLiteral("type=%1 status=1 ").arg(p.type)));
  EXPECT_TRUE(State(0).contains(QStringLiteral(" id=0 ptype=11 param=X loads=1")));

  service->BillDisplay(8, p.type, 3, {}, 0, {});
  EXPECT_TRUE(State(0).contains(QStringLiteral("status=%1 ").arg(p.displayStatusForEdit)));
  EXPECT_TRUE(State(0).contains(QStringLiteral(" id=8 ")));

  SetDirty(0, true);
  dialogs.Answer(mrNo);
  // No keeps record 8 on screen with its changes still unsaved, so record 9 is never loaded.
  service->BillDisplay(9, p.type, 2, {}, 0, {});
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("数据未保存,确认不保存数据吗?"));
  EXPECT_TRUE(State(0).contains(QStringLiteral(" id=8 ")));
  EXPECT_EQ(Edit(qvCmd::HasUnsaved, p.type), 1);

  // Another module's type: the reference tests it, the own-types modules do not.
  SetDirty(0, false);
  service->BillDisplay(12, 3090, 2, {}, 0, {});
  // The reference window still shows 8, while the own-types window moves to 12 although 3090 is
  // not its type. The statement module has returned before this point.
  EXPECT_EQ(State(0).contains(QStringLiteral(" id=12 ")), !p.foreignList);
}

TEST_P(ModuleService, FocusAndListsFollowThePolicy) {
  const Policy p = GetParam();
  Edit(qvCmd::Open, p.type);
  service->BillCursorFocus(Main(), Sheel(), p.type, QStringLiteral("billedit"));
  EXPECT_TRUE(State(0).endsWith(QStringLiteral("focus=1")));
  service->BillCursorFocus(Main(), Sheel(), 3090, QStringLiteral("BillEdit"));
  // The first call raised the count to 1. For the foreign type 3090 only the own-types module goes
  // on to 2, as it focuses its edit window without testing the type.
  EXPECT_TRUE(State(0).endsWith(QStringLiteral("focus=%1").arg(p.foreignList || p.type == 4038 ? 1 : 2)));
  service->BillCursorFocus(Main(), Sheel(), p.type, QStringLiteral("Other"));
  EXPECT_FALSE(State(0).endsWith(QStringLiteral("focus=3")));

  const bool hasList = p.type != 4038;
  EXPECT_EQ(service->BillList(qvCmd::Open, Main(), Sheel(), 3090), 0);
  EXPECT_EQ(Window(1) != nullptr, p.foreignList);
  if (p.foreignList) {
    EXPECT_EQ(State(1), QStringLiteral("type=3090 main=%1 focus=0").arg(HandleValue(Main())));
    // Closed first, so that the list opened next is the module's own and State(1) reports
    // secondType.
    EXPECT_EQ(service->BillList(qvCmd::Close, Main(), Sheel(), 3090), 0);
  }
  service->BillList(qvCmd::Open, Main(), Sheel(), p.secondType);
  EXPECT_EQ(service->BillList(qvCmd::IsOpen, Main(), Sheel(), p.secondType), hasList ? 1 : 0);
  if (hasList) {
    // Type 0 belongs to no module, yet the list gains the focus: a list is found by its name, in
    // any letter case, and not by type.
    service->BillCursorFocus(Main(), Sheel(), 0, QStringLiteral("BILLLIST"));
    EXPECT_EQ(State(1), QStringLiteral("type=%1 main=%2 focus=1").arg(p.secondType).arg(HandleValue(Main())));
    EXPECT_EQ(service->BillList(qvCmd::Close, Main(), Sheel(), p.secondType), 0);
    EXPECT_EQ(service->BillList(qvCmd::IsOpen, Main(), Sheel(), p.secondType), 0);
  }
}

TEST_P(ModuleService, TwoExportedObjectsShareTheWindowsAndEachFrees) {
  const Policy p = GetParam();
  auto get = Fn<TGetBillInts>("GetBillInts");
  IBillInterface* raw = nullptr;
  get(&raw);
  auto second = TqvInterfaceRef<IBillInterface>::Adopt(raw);
  // One object is from SetUp and one from here. Both act on the same windows, so what the first
  // opens the second can close.
  EXPECT_EQ(Live(), 2);
  Edit(qvCmd::Open, p.type);
  EXPECT_EQ(second->BillEdit(qvCmd::IsOpen, Main(), Sheel(), p.type, 0, 0, 0, {}, 0), 1);
  EXPECT_EQ(second->BillEdit(qvCmd::Close, Main(), Sheel(), p.type, 0, 0, 0, {}, 0), 0);
  EXPECT_EQ(Edit(qvCmd::IsOpen, p.type), 0);
  second.reset();
  EXPECT_EQ(Live(), 1);
  service.reset();
  EXPECT_EQ(Live(), 0);
}

TEST_P(ModuleService, AnExceptionInShowIsShownAndReachesNoCaller) {
  const Policy p = GetParam();
  TqvDialogScript dialogs;
  // The parameter makes the window throw while it opens. The module has to catch that itself and
  // turn it into a message, or the exception would cross the library boundary into the shell.
  EXPECT_NO_THROW(Edit(qvCmd::Open, p.type, 1, 0, QStringLiteral("抛出")));
  EXPECT_TRUE(dialogs.Texts().join(QString()).contains(QStringLiteral("窗口打不开")));
}

// Dropping the 11 letters of "ServiceTest" leaves Reference, OwnTypes and Statement as test names.
// A library name shorter than that would make substr throw, and the names must stay unique.
INSTANTIATE_TEST_SUITE_P(Policies, ModuleService, ::testing::ValuesIn(kPolicies),
                         [](const auto& info) { return std::string(info.param.library).substr(11); });

}  // namespace
