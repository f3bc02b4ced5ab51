// The main window: status bar, menus, the close box that hides, the exit question, help, the
// drop notification, and the auto-start entry rule.
#include "qvGBK.h"
#include "qvAutoStart.h"
#include "qvDialogScript.h"
#include "qvServerFixture.h"
#include "qvServerHelp.h"
#include "qvSingleInstance.h"
#include "qvWindows.h"
#include "qvAccountSetDialogs.h"
#include "qvFBaseFormDataBase.h"
#include "qvAutoBackService.h"
#include "qvBackup.h"
#include "qvServerDataStore.h"
#include "qvWindowDriver.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QThread>

using MainWindow = ServerFixture;

TEST_F(MainWindow, StartsServingWithoutATrayAndShowsItsState) {
  // The offscreen platform has no tray: the window stays and the listener serves.
  EXPECT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  EXPECT_EQ(window->RzTrayIcon1, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->geometry().topLeft(), QPoint(150, 150));
  EXPECT_EQ(window->size(), QSize(800, 500));
  EXPECT_EQ(window->PanelText(0), QStringLiteral("就绪"));
  EXPECT_EQ(window->PanelText(1), QStringLiteral("服务器名：") + app->HostName());
  EXPECT_EQ(window->PanelText(2), QStringLiteral("服务器IP：") + app->HostIP());
  EXPECT_TRUE(window->PanelText(3).startsWith(QStringLiteral("启动时间：")));
  EXPECT_FALSE(app->HostName().isEmpty());
  EXPECT_EQ(app->Context().DesKey, Key);
  EXPECT_EQ(app->Port(), Port);
  EXPECT_EQ(AskOnce(QStringLiteral("64:a@***@b@***@")).value_or("none"), QStringLiteral("64:1"));
}

TEST_F(MainWindow, MenusAndShortcuts) {
  EXPECT_EQ(window->act_Close->text(), QStringLiteral("退出(&X)"));
  EXPECT_EQ(window->act_Close->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
  EXPECT_EQ(window->act_DataBaseAdmin->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
  EXPECT_EQ(window->act_PortSet->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
  EXPECT_TRUE(window->act_DataBaseAdmin->isEnabled());
  EXPECT_TRUE(window->act_PortSet->isEnabled());
  EXPECT_TRUE(window->act_RemoteAddr->isEnabled());
  EXPECT_FALSE(window->act_CarryOver->isVisible());
  QStringList menus;
  for (QAction* a : window->menuBar()->actions()) menus << a->text();
  EXPECT_EQ(menus, QStringList({"系统(&S)", "帐套管理(&D)", "帮助"}));
}

TEST_F(MainWindow, PortDialogAcceptsOnly100To10000) {
  struct Case {
    QString typed;
    bool accepted;
  } cases[] = {{"99", false}, {"100", true}, {"10000", true}, {"10001", false}, {"", false}, {"12a", false}, {" 2000 ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    TqvDialogScript dialogs;
    QSqlQuery q(dm->Connection());
    const int before = dm->OpenSQLData(q, QStringLiteral("select iPort from t_Port")) > 0 && q.next() ? q.value(0).toInt() : -1;
    q.finish();
    WhenShown<TFBaseForm_Port>([&](TFBaseForm_Port* d) {
      EXPECT_EQ(d->windowTitle(), QStringLiteral("端口设置"));
      EXPECT_EQ(d->edt_Port->text(), QString::number(before));
      d->edt_Port->setText(c.typed);
      d->btn_OK->click();
      EXPECT_EQ(d->isVisible(), !c.accepted);
    });
    window->act_PortSet->trigger();
    EXPECT_EQ(dialogs.LastText(), c.accepted ? QStringLiteral("恭喜您,端口号修改成功\n新的端口号在服务端下次启动时生效。")
                                             : QStringLiteral("您输入的端口号有错误,只允许输入100-10000之间的数字"));
    // A refusal warns, a success informs: neither is a question.
    EXPECT_EQ(dialogs.Shown().last().type, c.accepted ? mtInformation : mtWarning);
    const int after = dm->OpenSQLData(q, QStringLiteral("select iPort from t_Port")) > 0 && q.next() ? q.value(0).toInt() : -1;
    EXPECT_EQ(after, c.accepted ? c.typed.trimmed().toInt() : before);
  }
  // The listener keeps its port until the next start.
  EXPECT_EQ(app->TCPServer()->serverPort(), Port);
}

TEST_F(MainWindow, RemoteAddressDialogWritesTheRowAndTheWindowRereadsIt) {
  TqvDialogScript dialogs;
  WhenShown<TFBaseForm_FRemoteAddr>([&](TFBaseForm_FRemoteAddr* d) {
    EXPECT_FALSE(d->edt_IsActive->isChecked());
    EXPECT_FALSE(d->edt_Addr->isEnabled());
    d->edt_IsActive->setChecked(true);
    EXPECT_TRUE(d->edt_Addr->isEnabled());
    d->edt_Addr->setText(QStringLiteral("   "));
    d->btn_OK->click();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("请输入远程接入地址"));
    d->edt_Addr->setText(QStringLiteral(" vpn.example.com "));
    d->btn_OK->click();
  });
  window->act_RemoteAddr->trigger();
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("恭喜您,远程接入地址设置成功"));
  {
    QMutexLocker lock(&app->Context().ServerLock);
    EXPECT_EQ(app->Context().FIsActiveRemoteAddr, 1);
    EXPECT_EQ(app->Context().FRemoteAddr, QStringLiteral("vpn.example.com"));
  }
  // Switched off again: the address may stay, it is no longer handed out.
  WhenShown<TFBaseForm_FRemoteAddr>([&](TFBaseForm_FRemoteAddr* d) {
    EXPECT_TRUE(d->edt_IsActive->isChecked());
    EXPECT_EQ(d->edt_Addr->text(), QStringLiteral("vpn.example.com"));
    d->edt_IsActive->setChecked(false);
    d->btn_OK->click();
  });
  window->act_RemoteAddr->trigger();
  QMutexLocker lock(&app->Context().ServerLock);
  EXPECT_EQ(app->Context().FIsActiveRemoteAddr, 0);
}

TEST_F(MainWindow, MessageRebuildsTheBackupSchedule) {
  // Nothing backs up automatically yet: the timer stays stopped.
  TqvAutoBackService* service = app->AutoBackService();
  ASSERT_NE(service, nullptr);
  EXPECT_TRUE(service->schedule().isEmpty());
  EXPECT_FALSE(service->isActive());
  Exec(*dm, QStringLiteral("insert into t_ServerList(DataCNName, DataName, IsAutoBak, AutoBackDay, AutoBackTime, "
                           "AutobackDir, AutoBackDateTime, IsActive, IsSystem) values ('甲', 'qv_202501010101', 1, 2, "
                           "'2:00:00', '/nowhere', '2025-03-01 02:10:00', 1, 0)"));
  Exec(*dm, QStringLiteral("insert into t_ServerList(DataCNName, DataName, IsAutoBak, IsActive, IsSystem) "
                           "values ('乙', 'qv_202501010102', 0, 1, 0)"));
  PostMessage(qvWindowHandle(window.get()), TFServerMain::MsgReloadAutoBack, 0, 0);
  EXPECT_TRUE(service->schedule().isEmpty());  // posted: rebuilt by the event loop
  QCoreApplication::processEvents();
  ASSERT_EQ(service->schedule().entries().size(), 1);
  EXPECT_EQ(service->schedule().entries().at(0).dataName, QStringLiteral("qv_202501010101"));
  // Two days after the date of the last run, at the set's time of day, also after a late run.
  EXPECT_EQ(service->schedule().entries().at(0).due, QDateTime(QDate(2025, 3, 3), QTime(2, 0)));
  EXPECT_TRUE(service->isActive());
  EXPECT_EQ(service->interval(), 120000);
  Exec(*dm, QStringLiteral("update t_ServerList set IsAutoBak = 0"));
  PostMessage(qvWindowHandle(window.get()), TFServerMain::MsgReloadAutoBack, 0, 0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(service->schedule().isEmpty());
  EXPECT_FALSE(service->isActive());
}

TEST_F(MainWindow, FailedAutomaticBackupShowsInTheStatusBar) {
  EXPECT_TRUE(window->lbl_AutoBackState->text().isEmpty());
  // A set due at once whose database cannot be reached (the fixture's MySQL port is dead).
  Exec(*dm, QStringLiteral("insert into t_ServerList(DataCNName, DataName, IsAutoBak, AutoBackDay, AutoBackTime, "
                           "AutobackDir, IsActive, IsSystem) values ('丙公司', 'qv_202501010103', 1, 1, '2:00:00', :dir, 1, 0)"),
       {{QStringLiteral(":dir"), home.path()}});
  app->LoadAutoBackList();
  QThread::msleep(20);
  app->AutoBackService()->tick();
  const QString state = window->lbl_AutoBackState->text();
  EXPECT_TRUE(state.startsWith(QStringLiteral("自动备份失败：丙公司 "))) << state.toStdString();
  EXPECT_GT(state.size(), QStringLiteral("自动备份失败：丙公司 2025-01-01 00:00 ").size());
  // At the window's 800 px the status bar holds it all: the panels whole, the state (the tool's
  // long error) cut with "…" and shown whole in its tooltip, nothing beyond the window's edge.
  ASSERT_EQ(window->width(), 800);
  QCoreApplication::processEvents();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(window->PanelShownText(i), window->PanelText(i)) << i;
  TqvStatusLabel* shown = window->lbl_AutoBackState;
  EXPECT_TRUE(shown->ShownText().endsWith(QStringLiteral("…"))) << shown->ShownText().toStdString();
  EXPECT_TRUE(state.startsWith(shown->ShownText().chopped(1)));
  EXPECT_LE(shown->fontMetrics().horizontalAdvance(shown->ShownText()), shown->contentsRect().width());
  EXPECT_GE(shown->width(), 150);
  EXPECT_EQ(shown->toolTip(), state);
  for (QLabel* label : window->statusBar()->findChildren<QLabel*>())
    EXPECT_LE(label->mapTo(window.get(), QPoint(label->width(), 0)).x(), window->width()) << label->objectName().toStdString();
  // Logged although the program folder had no log folder at the start.
  QFile log(home.filePath(QStringLiteral("log/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                          QStringLiteral(".txt")));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("auto backup qv_202501010103 failed: "));
  // Shown again at the next start.
  window->lbl_AutoBackState->clear();
  app->LoadAutoBackList();
  EXPECT_EQ(window->lbl_AutoBackState->text(), state);
  // Not for a set whose automatic backup is off, also when its failure is still stored …
  Exec(*dm, QStringLiteral("update t_ServerList set IsAutoBak = 0"));
  app->LoadAutoBackList();
  EXPECT_TRUE(window->lbl_AutoBackState->text().isEmpty());
  Exec(*dm, QStringLiteral("update t_ServerList set IsAutoBak = 1"));
  app->LoadAutoBackList();
  EXPECT_EQ(window->lbl_AutoBackState->text(), state);
  // … and switching it off forgets the failure.
  ASSERT_TRUE(app->Backup()->stopAutoBackup(QStringLiteral("qv_202501010103")).ok);
  app->LoadAutoBackList();
  EXPECT_TRUE(window->lbl_AutoBackState->text().isEmpty());
  EXPECT_FALSE(app->Store()->autoBackResult(QStringLiteral("qv_202501010103")).has_value());
}

TEST_F(MainWindow, TheSetListIsReadAgainWhenAnAutomaticBackupEnds) {
  // A set due at once; its database is out of reach, so the run fails, but it has run.
  Exec(*dm, QStringLiteral("insert into t_ServerList(DataCNName, DataName, IsAutoBak, AutoBackDay, AutoBackTime, "
                           "AutobackDir, IsActive, IsSystem) values ('丁公司', 'qv_202501010104', 1, 1, '2:00:00', :dir, 1, 0)"),
       {{QStringLiteral(":dir"), home.path()}});
  app->LoadAutoBackList();
  QThread::msleep(20);
  int before = -1, afterRegistering = -1, afterBackup = -1;
  WhenShown<TFBaseForm_DataBase>([&](TFBaseForm_DataBase* list) {
    before = list->RowCount();
    // A set registered while the list is open shows once the backup has ended.
    Exec(*dm, QStringLiteral("insert into t_ServerList(DataCNName, DataName, IsAutoBak, IsActive, IsSystem) "
                             "values ('戊公司', 'qv_202501010105', 0, 1, 0)"));
    afterRegistering = list->RowCount();
    app->AutoBackService()->tick();
    afterBackup = list->RowCount();
    list->reject();
  });
  window->act_DataBaseAdmin->trigger();
  EXPECT_EQ(afterRegistering, before);
  EXPECT_EQ(afterBackup, before + 1);
  EXPECT_TRUE(window->lbl_AutoBackState->text().startsWith(QStringLiteral("自动备份失败：丁公司 ")));
}

TEST_F(MainWindow, CloseBoxKeepsServingAndExitAsksFirst) {
  window->close();
  EXPECT_FALSE(window->isHidden() && !window->isMinimized());  // minimised (no tray), not closed
  EXPECT_TRUE(app->TCPServer()->isListening());
  EXPECT_EQ(AskOnce(QStringLiteral("61:")).value_or("none"), QStringLiteral("161:1"));

  {
    TqvDialogScript dialogs;
    dialogs.Answer(mrNo);
    window->act_Close->trigger();
    // A sequence number taken is no workstation signed in.
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("当前没有工作站登录。\n退出服务端将导致客户端无法使用,确定要退出程序？"));
    EXPECT_EQ(dialogs.Shown().at(0).type, mtConfirmation);
    EXPECT_EQ(terminated, 0);
    EXPECT_TRUE(app->TCPServer()->isListening());
    EXPECT_EQ(AskOnce(QStringLiteral("61:")).value_or("none"), QStringLiteral("161:2"));
    EXPECT_EQ(ReadServerStatus(home.path()).value(QStringLiteral("port")), QString::number(Port));
  }
  {
    // The question says how many workstations the exit cuts off.
    QMutexLocker lock(&app->Context().ServerLock);
    ASSERT_TRUE(app->MyUser()->UserReg(1, 1, 1, QStringLiteral("10.0.0.1"), QStringLiteral("pc1")));
    ASSERT_TRUE(app->MyUser()->UserReg(2, 1, 2, QStringLiteral("10.0.0.2"), QStringLiteral("pc2")));
  }
  {
    TqvDialogScript dialogs;
    dialogs.Answer(mrYes);
    window->act_Close->trigger();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("当前有2个工作站已登录。\n退出服务端将导致客户端无法使用,确定要退出程序？"));
    EXPECT_EQ(terminated, 1);
    EXPECT_FALSE(app->TCPServer()->isListening());
    EXPECT_EQ(app->MyUser(), nullptr);
    // The status file says it: no port, and when it stopped.
    const auto status = ReadServerStatus(home.path());
    EXPECT_EQ(status.value(QStringLiteral("pid")), QString::number(QCoreApplication::applicationPid()));
    EXPECT_EQ(status.value(QStringLiteral("port")), QStringLiteral("0"));
    EXPECT_TRUE(QDateTime::fromString(status.value(QStringLiteral("stopped")), Qt::ISODate).isValid())
        << status.value(QStringLiteral("stopped")).toStdString();
  }
}

TEST_F(MainWindow, HelpTopicsOpenThroughOneRoutine) {
  QList<QUrl> opened;
  SetHelpOpener([&](const QUrl& url) { opened << url; return true; });
  TqvDialogScript dialogs;
  window->act_Help->trigger();  // no page yet
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("没有找到对应的帮助文档"));

  ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Help/ServerHelp")));
  QFile page(home.filePath(QStringLiteral("Help/ServerHelp/服务端管理.htm")));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<html></html>");
  page.close();
  window->act_Help->trigger();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.at(0).toLocalFile(), page.fileName());
  EXPECT_TRUE(ShowHelpTopic(QStringLiteral("  服务端管理 ")));  // the topic is trimmed
  EXPECT_EQ(dialogs.Count(), 1);
  // A topic never names a page outside the help folder.
  EXPECT_FALSE(ShowHelpTopic(QStringLiteral("../ServerHelp/服务端管理")));
  EXPECT_EQ(opened.size(), 2);
  EXPECT_EQ(dialogs.Count(), 2);

  // A page that no program opens is not called missing: the message names the page.
  SetHelpOpener([](const QUrl&) { return false; });
  EXPECT_FALSE(ShowHelpTopic(QStringLiteral("服务端管理")));
  EXPECT_EQ(dialogs.Count(), 3);
  EXPECT_NE(dialogs.LastText(), QStringLiteral("没有找到对应的帮助文档"));
  EXPECT_TRUE(dialogs.LastText().contains(page.fileName())) << dialogs.LastText().toStdString();
  EXPECT_TRUE(dialogs.LastText().contains(QStringLiteral("没有可以打开它的程序")));
  SetHelpOpener({});
}

TEST_F(MainWindow, DropNotificationRemovesTheGridRow) {
  TqvUserRowFields f;
  f.SeqID = 12;
  f.IP = QStringLiteral("10.0.0.12");
  f.Machine = QStringLiteral("财务室电脑");
  Grid().ShowUserRow(f);
  f.SeqID = 13;
  f.IP = QStringLiteral("10.0.0.13");
  Grid().ShowUserRow(f);
  ASSERT_EQ(Grid().rowCount(), 4);
  TUser u;
  u.SeqID = 12;
  u.HostIP = f.IP;  // another IP than row 12: nothing happens
  u.HostName = f.Machine;
  SendCopyDataMessage(qvWindowHandle(window.get()), NullHWND, 0, TqvUser::DropNotification(u) + QByteArray(1, '\0'));
  EXPECT_EQ(Grid().rowCount(), 4);
  u.HostIP = QStringLiteral("10.0.0.12");
  const QByteArray data = TqvUser::DropNotification(u) + QByteArray(1, '\0');
  EXPECT_EQ(data, QByteArray("12@***@10.0.0.12@***@") + qvToGBK(QStringLiteral("财务室电脑")) + QByteArray("@***@\0", 6));
  SendCopyDataMessage(qvWindowHandle(window.get()), NullHWND, 0, data);
  EXPECT_EQ(Grid().rowCount(), 3);
  EXPECT_EQ(Grid().FindUserRow(12), -1);
  EXPECT_EQ(Grid().FindUserRow(13), 1);
}

TEST_F(MainWindow, StartWritesTheAutoStartEntry) {
  EXPECT_EQ(AutoStartEntryPath(), config.filePath(QStringLiteral("autostart/quorvelServer.desktop")));
  EXPECT_EQ(AutoStartProgram(), QCoreApplication::applicationFilePath());
}

TEST(AutoStart, RewrittenOnlyWhenTheProgramNameDiffers) {
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  const QString program = QStringLiteral("/opt/quorvel/bin/QuorvelServer");
  EXPECT_TRUE(RegisterAutoStart(program));
  EXPECT_EQ(AutoStartProgram(), program);
  struct Case {
    QString stored;
    bool rewritten;
  } cases[] = {
      {"/somewhere/else/QuorvelServer", false},  // the folder is not compared
      {"/somewhere/else/quorvelserver", false},  // nor the case of the name
      {"/somewhere/else/OtherProgram", true},
      {"/opt/my programs/QuorvelServer.old", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    // The entry as an earlier installation left it.
    QFile f(AutoStartEntryPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(("[Desktop Entry]\nType=Application\nExec=\"" + c.stored + "\"\n").toUtf8());
    f.close();
    EXPECT_EQ(RegisterAutoStart(program), c.rewritten);
    EXPECT_EQ(AutoStartProgram(), c.rewritten ? program : c.stored);
  }
  // A path with blanks and quotes survives the Exec line.
  const QString odd = QStringLiteral("/opt/Quorvel 软件/b\"in/QuorvelServer");
  QFile::remove(AutoStartEntryPath());
  EXPECT_TRUE(RegisterAutoStart(odd));
  EXPECT_EQ(AutoStartProgram(), odd);
}

TEST(MainWindowSettings, NoKeyNoListener) {
  QTemporaryDir home, config;
  qputenv("QUORVEL_HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  const QString settings = home.filePath(QStringLiteral("quorvel.conf"));
  qputenv("QUORVEL_SETTINGS", settings.toUtf8());
  WriteSettingsFile(settings, QStringLiteral("Kq7Zp2Lm9Xw4Tb"));
  // Readable by others: refused, so no key and no listener, and the operator is told.
  QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  TqvDialogScript dialogs;
  TqvServerApp server;
  TFServerMain w(server);
  ASSERT_TRUE(w.FormShow());
  EXPECT_FALSE(server.TCPServer()->isListening());
  EXPECT_EQ(w.PanelText(0), QStringLiteral("服务未启动"));
  EXPECT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.LastText().contains(QStringLiteral("0600")));
}

TEST(SingleInstance, ASecondStartAsksTheFirstToShowItself) {
  QTemporaryDir folder;
  int shown = 0;
  {
    TqvSingleInstance first(folder.path());
    ASSERT_TRUE(first.TryBecomePrimary());
    QObject::connect(&first, &TqvSingleInstance::ShowRequested, [&] { ++shown; });
    TqvSingleInstance second(folder.path());
    EXPECT_FALSE(second.TryBecomePrimary());
    EXPECT_TRUE(OffMainThread<bool>([&] { return second.AskRunningToShow(3000); }));
    EXPECT_EQ(shown, 1);
    // Another program folder is another server.
    QTemporaryDir other;
    TqvSingleInstance elsewhere(other.path());
    EXPECT_TRUE(elsewhere.TryBecomePrimary());
  }
  // Once the first has ended, the next start runs; nobody answers a lone second start.
  TqvSingleInstance next(folder.path());
  EXPECT_TRUE(next.TryBecomePrimary());
  TqvSingleInstance late(folder.path());
  EXPECT_FALSE(late.TryBecomePrimary());
}
