// Copy-data to the shell, help pages, the reports folder and the progress window.
#include "windows/qvCopyData.h"
#include "qvDialogScript.h"
#include "windows/qvForm_Info.h"
#include "windows/qvHelp.h"
#include "qvRecordingShell.h"
#include "printing/qvReportsPath.h"
#include "qvSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>

// Recorders take the place of the outside world: a recording shell keeps the messages sent to it,
// a dialog script keeps the message texts, and a replaceable opener catches the help pages. Each
// test calls a helper and then reads what the recorder holds. The help test also writes a real
// page under the program folder, because ShowHelp finds a topic by its file.
TEST(SendCopyData, DeliversCommandNumberTypeAndTextWithItsTerminatingZero) {
  TqvRecordingShell shell;
  SendCopyData(shell.MainHandle(), 3047, QStringLiteral("3043"), 12);
  // Sent, not posted: it has arrived when the call returns.
  ASSERT_EQ(shell.MessagesOf(qvMsg::CopyData).size(), 1);
  TqvRecordedMessage m = shell.MessagesOf(qvMsg::CopyData).first();
  EXPECT_EQ(m.wParam, 3047);
  // The type's digits come first, then the text, then one zero byte: "12", "3043" and the zero
  // make 2 + 4 + 1 = 7 bytes. The explicit length makes the literal's own zero part of the
  // expected bytes.
  EXPECT_EQ(m.copyData, QByteArray("123043", 7));
  EXPECT_EQ(m.copyData.size(), 7);

  // A report request with Chinese parameters travels as GBK.
  shell.Clear();
  const QString text = QStringLiteral(";FDateTypeID=自定义;FBeginDate=2026-12-01;FEndDate=2026-12-31;src_FClientID=5;"
                                      "src_FClientName=公司'A");
  SendCopyData(shell.MainHandle(), 4004, text, 10);
  ASSERT_EQ(shell.MessagesOf(qvMsg::CopyData).size(), 1);
  m = shell.MessagesOf(qvMsg::CopyData).first();
  EXPECT_EQ(m.wParam, 4004);
  EXPECT_TRUE(m.copyData.startsWith("10;FDateTypeID="));
  EXPECT_TRUE(m.copyData.contains(QByteArray("\xd7\xd4\xb6\xa8\xd2\xe5", 6)));  // 自定义 in GBK
  // Two bytes for each Chinese character plus the apostrophe and the A make six; the apostrophe
  // travels unescaped.
  EXPECT_TRUE(m.copyData.contains(QByteArray("\xb9\xab\xcb\xbe'A", 6)));       // 公司'A
  EXPECT_EQ(m.copyData.back(), '\0');
  // Exactly one zero, and by the check above it is the last byte.
  EXPECT_EQ(m.copyData.count('\0'), 1);
}

TEST(ShowHelp, OpensTheTopicsPageOrSaysThereIsNone) {
  QList<QUrl> opened;
  SetHelpOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  QDir().mkpath(qvProgramPath(QStringLiteral("Help")));
  {
    // The surrounding block closes the file, so its content is written out before ShowHelp looks
    // for the page.
    QFile page(qvProgramPath(QStringLiteral("Help/采购订单.htm")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
  }
  TqvDialogScript dialogs;
  // The spaces around the topic must be trimmed for the file to be found.
  ShowHelp(QStringLiteral(" 采购订单 "));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].toLocalFile(), qvProgramPath(QStringLiteral("Help/采购订单.htm")));
  EXPECT_EQ(dialogs.Count(), 0);

  ShowHelp(QStringLiteral("没有这一页"));
  ShowHelp(QStringLiteral("../采购订单"));  // never a page outside Help/
  EXPECT_EQ(opened.size(), 1);
  EXPECT_EQ(dialogs.Texts(), (QStringList{QStringLiteral("没有找到对应的帮助文档"),
                                          QStringLiteral("没有找到对应的帮助文档")}));

  // A viewer that cannot open the page counts as not found.
  SetHelpOpener([](const QUrl&) { return false; });
  ShowHelp(QStringLiteral("采购订单"));
  // Two messages from the missing topics above and one from the opener that returned false.
  EXPECT_EQ(dialogs.Count(), 3);
  // The refusing opener would otherwise stay in force after this test.
  SetHelpOpener({});
}

TEST(WindowHelpers, ReportsFolderAndProgressWindow) {
  EXPECT_EQ(GetReportsPath(), QDir(qvProgramFolder()).filePath(QStringLiteral("Reports/")));
  EXPECT_TRUE(GetReportsPath().endsWith(QLatin1Char('/')));

  TForm_Info info;
  EXPECT_TRUE(info.isVisible());
  EXPECT_EQ(info.windowTitle(), QStringLiteral("正在获取参数......"));
  EXPECT_EQ(info.size(), QSize(302, 20));
  EXPECT_TRUE(info.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(info.ProgressBar1->objectName(), QStringLiteral("ProgressBar1"));
  EXPECT_EQ(info.palette().color(QPalette::Window), QColor(Qt::white));
  info.setWindowTitle(QStringLiteral("正在生成凭证"));
  info.ProgressBar1->setMaximum(10);
  // The bar accepts a value only within its range, here 0 to 10.
  info.ProgressBar1->setValue(4);
  EXPECT_EQ(info.ProgressBar1->value(), 4);
  info.close();
  EXPECT_FALSE(info.isVisible());
}
