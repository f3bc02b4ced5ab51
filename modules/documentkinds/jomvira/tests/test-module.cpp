// The real libJomvira.so loaded by full path: its two windows for 3047 only, the reload of the
// open template and the focus of the list.
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvBillInterfact.h"
#include "qvModuleLoader.h"
#include "qvDialogScript.h"
#include "qvDocumentTestKit.h"
#include "qvRecordingShell.h"
#include "qvTestDatabase.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>

namespace {

// Asks for the title and a GTVList descendant together, so another widget with the same title does
// not match. Null when there is none.
QWidget* WindowTitled(QWidget* area, const QString& title) {
  for (QWidget* w : area->findChildren<QWidget*>())
    if (w->windowTitle() == title && w->findChild<QWidget*>(QStringLiteral("GTVList"))) return w;
  return nullptr;
}

// Recognises the document by its number field at any depth, whatever the window's title. Null is a
// valid answer and is used below to show that no document opened.
QWidget* TemplateWindow(QWidget* area) {
  for (QWidget* w : area->findChildren<QWidget*>())
    if (w->findChild<QLineEdit*>(QStringLiteral("edt_FModelNo"))) return w;
  return nullptr;
}

class JomviraLibrary : public TqvDatabaseSuite {};

TEST_F(JomviraLibrary, ServesTheTemplateDocumentAndListForItsOwnTypeOnly) {
  // The table is emptied first because the rows use fixed FIDs and the grid counts below are
  // exact: one template for 3002, one for 3004.
  qvTestKit::Exec(QStringLiteral("delete from t_VoucherModelForm"));
  qvTestKit::Exec(QStringLiteral("insert into t_VoucherModelForm (FID, FBillTypeID, FModelNo, FModelName, FVoucherGroup) "
                                 "values (81, 3002, 'M1', '模板一', '记'), (82, 3004, 'M2', '模板二', '收')"));
  QString error;
  auto service = qvLoadBillService(QStringLiteral("Jomvira.dll"), &error);
  ASSERT_TRUE(service) << error.toStdString();

  TqvRecordingShell shell;
  shell.show();
  TqvDialogScript dialogs;
  const HWND main = shell.MainHandle(), sheel = shell.SheelHandle();
  // Nothing for another type.
  EXPECT_EQ(service->BillList(1001, main, sheel, 3048), 0);
  // A successful open returns 0 as well, so these results prove little alone. The 1010 queries and
  // the search for a document window show that nothing was opened for 3048.
  EXPECT_EQ(service->BillEdit(1001, main, sheel, 3048, 1, 0, 0, QStringLiteral("3002"), 0), 0);
  EXPECT_EQ(service->BillEdit(1010, main, sheel, 3048, 0, 0, 0, {}, 0), 0);
  EXPECT_EQ(service->BillList(1010, main, sheel, 3048), 0);
  EXPECT_EQ(TemplateWindow(shell.ClientArea()), nullptr);

  // The list, and a new template for 3002 as the shell opens it after copy-data 12.
  EXPECT_EQ(service->BillList(1001, main, sheel, 3047), 0);
  // QPointer turns null when its widget is destroyed, which is how the end of the test sees that
  // both windows are gone.
  QPointer<QWidget> list = WindowTitled(shell.ClientArea(), QStringLiteral("凭证模板"));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->findChild<QTreeWidget*>(QStringLiteral("cxDBTreeListTree"))->topLevelItemCount(), 20);
  EXPECT_EQ(service->BillEdit(1001, main, sheel, 3047, 1, 0, 0, QStringLiteral("3002"), 0), 0);
  QPointer<QWidget> doc = TemplateWindow(shell.ClientArea());
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->findChild<QLabel*>(QStringLiteral("lblBillCaption"))->text(), QStringLiteral("[进货单]凭证模板制作"));
  // Request 1010 answers whether the window is open: 1 here, 0 for 3048 above.
  EXPECT_EQ(service->BillEdit(1010, main, sheel, 3047, 0, 0, 0, {}, 0), 1);
  EXPECT_EQ(service->BillList(1010, main, sheel, 3047), 1);

  // BillDisplay shows a stored template in the open window.
  EXPECT_EQ(service->BillDisplay(82, 3047, 2, {}, 0, {}), 0);
  // doc still points at the window opened for the new template, so reading M2 from it shows that
  // the window was reloaded in place. The caption follows to the bill type of template 82.
  EXPECT_EQ(doc->findChild<QLineEdit*>(QStringLiteral("edt_FModelNo"))->text(), QStringLiteral("M2"));
  EXPECT_EQ(doc->findChild<QLabel*>(QStringLiteral("lblBillCaption"))->text(), QStringLiteral("[出货单]凭证模板制作"));

  // "BillList" focus refreshes the list.
  auto* tree = list->findChild<QTreeWidget*>(QStringLiteral("cxDBTreeListTree"));
  // The counts below rely on the first node being 3002: it shows template 81 alone, then 81 and
  // 83. Template 82 belongs to 3004 and is not counted.
  tree->setCurrentItem(tree->topLevelItem(0));
  qvTestKit::Exec(QStringLiteral("insert into t_VoucherModelForm (FID, FBillTypeID, FModelNo) values (83, 3002, 'M3')"));
  // The grid is the library's own object of the same class.
  auto* grid = static_cast<TqvGridView*>(list->findChild<QWidget*>(QStringLiteral("GTVList")));
  const auto shownRows = [&] { return grid->DataController()->RecordCount(); };
  // Still one row after the insert, so the second row seen later can only come from the focus
  // request.
  EXPECT_EQ(shownRows(), 1);
  EXPECT_EQ(service->BillCursorFocus(main, sheel, 3047, QStringLiteral("BillList")), 0);
  EXPECT_EQ(shownRows(), 2);

  // The answer is queued before the close call, because a question would be raised while that call
  // is still running.
  dialogs.Answer(mrYes);
  EXPECT_EQ(service->BillEdit(1020, main, sheel, 3047, 0, 0, 0, {}, 0), 0);
  EXPECT_EQ(service->BillList(1020, main, sheel, 3047), 0);
  // No event loop runs in the test, so deferred deletions have to be delivered by hand before the
  // pointers are checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(doc.isNull());
  EXPECT_TRUE(list.isNull());
}

}  // namespace
