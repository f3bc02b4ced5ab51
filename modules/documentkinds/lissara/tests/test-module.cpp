// The real libLissara.so loaded by full path, directly and through the client shell.
#include "qvBillInterfact.h"
#include "qvModuleLoader.h"
#include "qvRecordingShell.h"
#include "qvShellMain.h"
#include "qvStatementTestData.h"
#include "qvTestDatabase.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>

namespace {

const QString kModule = QStringLiteral("Lissara.dll");

// Searches all descendants of the area, at any depth, and gives the first one with this title, or
// nullptr.
QWidget* WindowTitled(QWidget* area, const QString& title) {
  for (QWidget* w : area->findChildren<QWidget*>())
    if (w->windowTitle() == title) return w;
  return nullptr;
}

class LissaraLibrary : public TqvDatabaseSuite {
protected:
  // Both statements need an accounting month to open on; here the books begin in January 2026 and
  // are still in it.
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    SetPeriods(QStringLiteral("2026-01-01"), QStringLiteral("2026-01-01"));
  }
};

TEST_F(LissaraLibrary, OpensBothStatementsAndCloseDestroysThem) {
  QString error;
  auto service = qvLoadBillService(kModule, &error);
  ASSERT_TRUE(service) << error.toStdString();

  TqvRecordingShell shell;
  shell.show();
  const HWND main = shell.MainHandle(), sheel = shell.SheelHandle();
  for (int type : {4038, 4039}) EXPECT_EQ(service->BillEdit(1001, main, sheel, type, 1, 0, 0, {}, 0), 0);
  // QPointer turns null when the window is destroyed, which lets the end of the test tell a
  // destroyed window from a hidden one.
  QPointer<QWidget> sheet = WindowTitled(shell.ClientArea(), QStringLiteral("资产负债表"));
  QPointer<QWidget> profit = WindowTitled(shell.ClientArea(), QStringLiteral("利润表"));
  ASSERT_TRUE(sheet && profit);
  EXPECT_TRUE(sheet->isVisible() && profit->isVisible());

  for (int type : {4038, 4039}) {
    // 1010 answers 1 while the statement's window is there; after 1021 and 1020 the same question
    // gets 0.
    EXPECT_EQ(service->BillEdit(1010, main, sheel, type, 0, 0, 0, {}, 0), 1);
    EXPECT_EQ(service->BillEdit(1021, main, sheel, type, 0, 0, 0, {}, 0), 0);
    EXPECT_EQ(service->BillEdit(1020, main, sheel, type, 0, 0, 0, {}, 0), 0);
    EXPECT_EQ(service->BillEdit(1010, main, sheel, type, 0, 0, 0, {}, 0), 0);
  }
  // No event loop runs in the test, so windows given to deleteLater would stay alive without this
  // call.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(sheet.isNull());
  EXPECT_TRUE(profit.isNull());
  // Nothing else is served.
  EXPECT_EQ(service->BillEdit(1010, main, sheel, 3049, 0, 0, 0, {}, 0), 0);
  EXPECT_EQ(service->BillList(1001, main, sheel, 4038), 0);
  EXPECT_EQ(service->BillList(1010, main, sheel, 4038), 0);
}

TEST_F(LissaraLibrary, TheShellsMenuEntryOpensAndClosesTheStatement) {
  const QList<TqvMenuEntry> entries = {
      {QStringLiteral("账簿报表"), QStringLiteral("利润表"), kModule, TqvModuleExport::Bill, 4039, TqvWindowKind::Edit}};
  TFShellMain shell(*DM(), entries);
  shell.show();
  QAction* entry = shell.EntryAction(4039, TqvWindowKind::Edit);
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(entry->isEnabled());
  entry->trigger();
  ASSERT_EQ(shell.TabCount(), 1);
  QPointer<QWidget> window = WindowTitled(shell.TabPage(0), QStringLiteral("利润表"));
  ASSERT_TRUE(window);

  // "退出" asks the shell, which closes it through the module.
  ASSERT_TRUE(PostMessage(shell.MainHandle(), qvMsg::CloseWindow, 4039, 0));
  // Delivers the posted message to the shell. processEvents leaves deferred deletions alone, so
  // these are sent separately on the next line.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Both must go: the shell's tab and the module's window in it.
  EXPECT_EQ(shell.TabCount(), 0);
  EXPECT_TRUE(window.isNull());
}

}  // namespace
