// The real document modules in the shell's tabs: a document window left for another tab and
// chosen again keeps what was typed, its save button and the shell's question about it.
#include "qvDialogScript.h"
#include "qvGBK.h"
#include "qvShellMain.h"
#include "qvTestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {
struct DocumentModule {
  const char* library;
  int type;
  const char* typedInto;  // a header editor the window shows
  const char* copyData;   // opened by this copy-data text (as the template list does), else by the menu
};
const DocumentModule kModules[] = {{"Fenlowa.dll", 3049, "edt_FFormDefined1", nullptr},
                                   {"Garrina.dll", 3090, "edt_FFormDefined1", nullptr},
                                   {"Hextora.dll", 3089, "edt_FFormDefined1", nullptr},
                                   {"Dusmera.dll", 3043, "edt_FFormDefined1", nullptr},
                                   {"Jomvira.dll", 3047, "edt_FModelName", "123002"}};

QList<TqvMenuEntry> menu() {
  QList<TqvMenuEntry> entries;
  for (const DocumentModule& m : kModules)
    entries << TqvMenuEntry{QStringLiteral("单据"), QString::number(m.type), QString::fromLatin1(m.library),
                            TqvModuleExport::Bill, m.type, TqvWindowKind::Edit};
  // Another tab to switch to.
  entries << TqvMenuEntry{QStringLiteral("单据"), QStringLiteral("列表"), QStringLiteral("Fenlowa.dll"),
                          TqvModuleExport::Bill, 3049, TqvWindowKind::List};
  return entries;
}

class ShellDocumentTabs : public TqvDatabaseSuite {};

TEST_F(ShellDocumentTabs, ADocumentTabChosenAgainKeepsWhatWasTypedAndItsQuestion) {
  TFShellMain shell(*DM(), menu());
  shell.show();
  QApplication::setActiveWindow(&shell);
  for (const DocumentModule& m : kModules) {
    SCOPED_TRACE(m.library);
    if (m.copyData) {
      QByteArray text = qvToGBK(QString::fromLatin1(m.copyData));
      text.append('\0');
      SendCopyDataMessage(shell.MainHandle(), NullHWND, m.type, text);
    } else {
      QAction* open = shell.EntryAction(m.type, TqvWindowKind::Edit);
      ASSERT_TRUE(open && open->isEnabled()) << (open ? open->toolTip().toStdString() : std::string());
      open->trigger();
    }
    // Boxes the window lays out on its first show appear once the event loop runs.
    QCoreApplication::processEvents();
    const TqvWindowRoute route{QString::fromLatin1(m.library), TqvModuleExport::Bill, m.type, TqvWindowKind::Edit};
    const int tab = shell.FindTab(route);
    ASSERT_GE(tab, 0);
    QWidget* page = shell.TabPage(tab);
    auto* defined = page->findChild<QLineEdit*>(QString::fromLatin1(m.typedInto));
    auto* save = page->findChild<QToolButton*>(QStringLiteral("advBtn_Save"));
    auto* number = page->findChild<QLineEdit*>(QStringLiteral("edt_FBillNo"));
    ASSERT_TRUE(defined && save && number);
    const QString proposal = number->text();
    // Typed the way a user types: into the editor, which then loses the focus.
    defined->setFocus();
    QTest::keyClicks(defined, QStringLiteral("B-7"));
    defined->clearFocus();
    ASSERT_TRUE(save->isEnabled());

    shell.EntryAction(3049, TqvWindowKind::List)->trigger();
    EXPECT_FALSE(defined->isVisible());
    shell.pgcWindows->setCurrentIndex(tab);
    EXPECT_TRUE(defined->isVisible());
    EXPECT_EQ(defined->text(), QStringLiteral("B-7"));
    EXPECT_EQ(number->text(), proposal);
    EXPECT_TRUE(save->isEnabled());

    // The shell still knows the window holds unsaved changes: closing asks, No keeps it.
    TqvDialogScript dialogs;
    dialogs.Answer(mrNo);
    EXPECT_FALSE(shell.CloseAllWindows());
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("数据未保存,是否确认要关闭吗?")});
    EXPECT_GE(shell.FindTab(route), 0);
    dialogs.Answer(mrYes);
    EXPECT_TRUE(shell.CloseAllWindows());
    EXPECT_EQ(shell.TabCount(), 0);
  }
}

// A document window covers its tab in a large main window and follows the tab when the main
// window grows: the line grid gets the room, not the window's design size.
TEST_F(ShellDocumentTabs, ADocumentWindowGrowsWithTheTabArea) {
  TFShellMain shell(*DM(), menu());
  shell.resize(1600, 1000);
  shell.show();
  shell.EntryAction(3049, TqvWindowKind::Edit)->trigger();
  QCoreApplication::processEvents();
  const int tab = shell.FindTab({QStringLiteral("Fenlowa.dll"), TqvModuleExport::Bill, 3049, TqvWindowKind::Edit});
  ASSERT_GE(tab, 0);
  QWidget* page = shell.TabPage(tab);
  auto* window = page->findChild<QDialog*>(QString(), Qt::FindDirectChildrenOnly);
  auto* grid = page->findChild<QWidget*>(QStringLiteral("GTVList"));
  ASSERT_TRUE(window && grid);
  EXPECT_GT(page->width(), 1500);
  EXPECT_EQ(window->geometry(), page->rect());
  EXPECT_GT(grid->width(), 1300);
  const int rows = grid->height();
  shell.resize(1800, 1200);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->geometry(), page->rect());
  EXPECT_GT(grid->height(), rows + 150);
  EXPECT_TRUE(shell.CloseAllWindows());
}

// In a main window too short for a document, the tab scrolls: the window keeps the height its
// boxes need (none drawn over another) and its lowest row can be scrolled into sight; made large
// again, the tab needs no scrolling and the window covers it.
TEST_F(ShellDocumentTabs, AShortTabScrollsOverTheWholeDocumentWindow) {
  TFShellMain shell(*DM(), menu());
  shell.resize(900, 400);
  shell.show();
  shell.EntryAction(3090, TqvWindowKind::Edit)->trigger();
  QCoreApplication::processEvents();
  const int tab = shell.FindTab({QStringLiteral("Garrina.dll"), TqvModuleExport::Bill, 3090, TqvWindowKind::Edit});
  ASSERT_GE(tab, 0);
  QWidget* host = shell.TabPage(tab);
  auto* window = host->findChild<QDialog*>(QString(), Qt::FindDirectChildrenOnly);
  auto* scroll = qobject_cast<QScrollArea*>(shell.pgcWindows->widget(tab));
  ASSERT_TRUE(window && scroll);
  EXPECT_GE(window->height(), window->minimumSizeHint().height());
  EXPECT_GT(window->height(), scroll->viewport()->height());
  QScrollBar* bar = scroll->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  EXPECT_EQ(window->mapTo(scroll->viewport(), QPoint(0, window->height())).y(), scroll->viewport()->height());

  shell.resize(1600, 1000);
  QCoreApplication::processEvents();
  EXPECT_EQ(bar->maximum(), 0);
  EXPECT_EQ(window->geometry(), host->rect());
  EXPECT_EQ(host->size(), scroll->viewport()->size());
  EXPECT_TRUE(shell.CloseAllWindows());
}
}  // namespace
