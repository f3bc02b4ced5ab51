// Window messages, copy-data and the exception guard.
#include "qvDialogScript.h"
#include "qvExceptionGuard.h"
#include "qvFBaseForm.h"
#include "qvRecordingShell.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <stdexcept>

TEST(WindowMessages, PostedArrivesAfterSenderReturnedSentBefore) {
  TqvRecordingShell shell;
  // Set to a count that cannot occur, so a handler that never ran would fail the check.
  int recordedWhileHandlerRan = -1;
  // A module window's handler: posts 1035, sends 1036, then returns.
  auto handler = [&] {
    PostMessage(shell.MainHandle(), qvMsg::CloseWindow, 3049, 0);
    SendMessage(shell.MainHandle(), qvMsg::EditRecord, 3049, 17);
    // Counted before the handler returns: the sent 1036 is already recorded, while the 1035 posted
    // ahead of it still waits in the event queue.
    recordedWhileHandlerRan = int(shell.Messages().size());
  };
  handler();
  EXPECT_EQ(recordedWhileHandlerRan, 1);
  ASSERT_EQ(shell.Messages().size(), 1);
  EXPECT_EQ(shell.Messages()[0].msg, 1036u);
  EXPECT_EQ(shell.Messages()[0].wParam, 3049);
  EXPECT_EQ(shell.Messages()[0].lParam, 17);
  // Only this turn of the event loop delivers the posted message, so it ends up second although it
  // was issued first.
  QCoreApplication::processEvents();
  ASSERT_EQ(shell.Messages().size(), 2);
  EXPECT_EQ(shell.Messages()[1].msg, 1035u);
  EXPECT_EQ(shell.Messages()[1].wParam, 3049);
}

TEST(WindowMessages, SentMessageAnswersReceiversResultUnknownHandleAnswersZero) {
  TqvRecordingShell shell;
  shell.SetResult(42);
  EXPECT_EQ(SendMessage(shell.MainHandle(), qvMsg::OpenList, 2003, 0), 42);
  // The handle outlives its object, which is destroyed at the end of the inner block. Sending to
  // it must answer 0, posting must report false, and looking up its owner must give null.
  HWND dead;
  {
    QObject gone;
    dead = qvWindowHandle(&gone);
  }
  EXPECT_EQ(SendMessage(dead, qvMsg::OpenList, 2003, 0), 0);
  EXPECT_FALSE(PostMessage(dead, qvMsg::CloseWindow, 0, 0));
  EXPECT_EQ(qvHandleOwner(dead), nullptr);
}

TEST(WindowMessages, CopyDataArrivesWholeWithItsType) {
  TqvRecordingShell shell;
  QObject sender;
  QByteArray text = QByteArray("10;FDateTypeID=1;FBeginDate=2026-01-01;src_FClientName=") +
                    QByteArray("\xb9\xab\xcb\xbe", 4);  // GBK bytes of a Chinese name
  // The terminator is appended explicitly so that it counts in the size. The checks below then
  // show that the payload arrives with its last zero byte, and that the name's bytes, which are
  // not valid UTF-8, were not converted on the way.
  text.append('\0');
  SendCopyDataMessage(shell.MainHandle(), qvWindowHandle(&sender), 4004, text);
  ASSERT_EQ(shell.MessagesOf(qvMsg::CopyData).size(), 1);
  const TqvRecordedMessage m = shell.MessagesOf(qvMsg::CopyData).first();
  EXPECT_EQ(m.wParam, 4004);
  EXPECT_EQ(m.copyData, text);
  EXPECT_EQ(m.copyData.size(), text.size());
  EXPECT_EQ(m.copyData.back(), '\0');
}

TEST(ExceptionGuard, ExceptionInEventHandlerBecomesShownMessage) {
  // Has to exist before the click, since it records the message that the guard shows.
  TqvDialogScript dialogs;
  TFBaseForm form(nullptr);
  auto* button = new QPushButton(QStringLiteral("保存"), &form);
  // Qt does not support exceptions passing through its event dispatch, so this one has to be
  // caught between the handler and the event loop.
  QObject::connect(button, &QPushButton::clicked, [] { throw std::runtime_error("保存更新数据失败"); });
  form.show();
  // The click is handled before this call returns, so the recorded dialog can be checked at once.
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("保存更新数据失败"));
  EXPECT_EQ(dialogs.Shown().first().type, mtError);
  EXPECT_EQ(dialogs.Shown().first().caption, QStringLiteral("错误"));
  // The application goes on: the next click is handled too.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(dialogs.Count(), 2);
}

TEST(ExceptionGuard, GuardCallAnswersFallbackAtLibraryBoundary) {
  TqvDialogScript dialogs;
  // The explicit return type is needed: a lambda that only throws would deduce void and could not
  // share a result type with the fallback -1.
  const int result = qvGuardCall(-1, []() -> int { throw std::logic_error("boom"); });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("boom"));
  // Without an exception the callable's own 7 comes back, not the fallback 0.
  EXPECT_EQ(qvGuardCall(0, [] { return 7; }), 7);
}

TEST(MessageDialog, ScriptedAnswersAndDefaults) {
  TqvDialogScript dialogs;
  // One scripted answer serves one dialog; the three later calls run without any.
  dialogs.Answer(mrNo);
  EXPECT_EQ(MessageDlg(QStringLiteral("数据未保存,是否确认要关闭吗?"), mtConfirmation, mbYesNo, mbNo), mrNo);
  // Unanswered: the default button.
  EXPECT_EQ(MessageDlg(QStringLiteral("确认删除?"), mtConfirmation, mbYesNo, mbNo), mrNo);
  EXPECT_EQ(MessageDlg(QStringLiteral("保存成功"), mtInformation, mbOK), mrOk);
  // With no default button named, an unanswered Yes/No question comes back as Yes.
  EXPECT_EQ(MessageDlg(QStringLiteral("继续?"), mtConfirmation, mbYesNo), mrYes);
  // Answered and unanswered dialogs are both recorded, in the order shown, so index 0 below is the
  // first question.
  ASSERT_EQ(dialogs.Count(), 4);
  EXPECT_EQ(dialogs.Shown()[0].caption, QStringLiteral("确认"));
  EXPECT_EQ(dialogs.Shown()[0].defaultButton, mbNo);
  EXPECT_EQ(ButtonCaption(mbYes), QStringLiteral("(&Y)是"));
  EXPECT_EQ(ButtonCaption(mbCancel), QStringLiteral("放弃"));
}
