// The real document modules in the shell's tabs: a document window left for another tab and
// chosen again keeps what was typed, its save button and the shell's question about it.
#include "qvDialogScript.h"
#include "qvShellMain.h"
#include "qvTestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {
struct DocumentModule {
  const char* library;
  int type;
};
const DocumentModule kModules[] = {
    {"Fenlowa.dll", 3049}, {"Garrina.dll", 3090}, {"Hextora.dll", 3089}, {"Dusmera.dll", 3043}, {"Jomvira.dll", 3047}};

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
    QAction* open = shell.EntryAction(m.type, TqvWindowKind::Edit);
    ASSERT_TRUE(open && open->isEnabled()) << (open ? open->toolTip().toStdString() : std::string());
    open->trigger();
    const TqvWindowRoute route{QString::fromLatin1(m.library), TqvModuleExport::Bill, m.type, TqvWindowKind::Edit};
    const int tab = shell.FindTab(route);
    ASSERT_GE(tab, 0);
    QWidget* page = shell.TabPage(tab);
    auto* defined = page->findChild<QLineEdit*>(QStringLiteral("edt_FFormDefined1"));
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
    shell.pgcWindows->setCurrentWidget(page);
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
}  // namespace
