// Signing in through the real server core to a real account set with its own account, and the
// online-user session the server's grid shows.
#include "qvCallDLL.h"
#include "qvDialogScript.h"
#include "qvOnlineSession.h"
#include "qvServerFixture.h"
#include "qvShellMain.h"
#include "qvSignInForm.h"
#include "qvSysParamsForm.h"
#include "qvTestDatabase.h"
#include "qvWindowDriver.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QLibrary>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>

namespace {

const QString Fake = QStringLiteral("ShellTestModule.dll");
constexpr int kFakeType = 3049;

// A menu of one window of the shell's test module and the system parameters.
QList<TqvMenuEntry> ReloginMenu() {
  return {{QStringLiteral("生产"), QStringLiteral("生产任务单"), Fake, TqvModuleExport::Bill, kFakeType, TqvWindowKind::Edit},
          {QStringLiteral("系统"), QStringLiteral("系统参数"), QString(), TqvModuleExport::Bill, qvBillType::SysPara, TqvWindowKind::Edit}};
}

// Marks a window of the test module as holding unsaved work, in the copy the shell loads.
void SetFakeDirty(int type, bool dirty) {
  QLibrary lib(qvModuleLibraryPath(Fake));
  ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
  auto set = reinterpret_cast<void (*)(int, int)>(lib.resolve("ShellTestSetDirty"));
  ASSERT_NE(set, nullptr);
  set(type, dirty ? 1 : 0);
}

class ShellSignIn : public ServerFixture {
public:
  static void SetUpTestSuite() {
    try {
      s_db = std::make_unique<TqvTestDatabase>(QStringLiteral("qvshell"));
      s_account = QStringLiteral("qvsh%1").arg(QCoreApplication::applicationPid());
      for (int i = 0; i < 20; ++i) s_password += QChar(QLatin1Char('a' + QRandomGenerator::global()->bounded(26)));
      QString grantName = s_db->name();
      grantName.replace(QLatin1String("_"), QLatin1String("\\_"));
      // The set's own account, limited to its database, as the server's administration makes it.
      Run(QString(), QStringLiteral("DROP USER IF EXISTS '%1'@'%'; CREATE USER '%1'@'%' IDENTIFIED BY '%2'; "
                                    "GRANT ALL PRIVILEGES ON `%3`.* TO '%1'@'%'")
                         .arg(s_account, s_password, grantName));
      // The set's switches, dates and a second user.
      Run(s_db->name(), QStringLiteral(
          "UPDATE t_comParameters SET FBoolValue = 1 WHERE FName IN ('FUseCheck', 'FPriceIncludeTax', 'FSalePriceVariationHint'); "
          "UPDATE t_comParameters SET FBoolValue = 0 WHERE FName = 'FAskNegativeStock'; "
          "UPDATE t_comParameters SET FFloatValue = 17 WHERE FName = 'FTaxRate'; "
          "UPDATE t_comParameters SET FDatetimeValue = '2026-03-01' WHERE FName = 'FAccCloseDate'; "
          "UPDATE t_comParameters SET FDatetimeValue = '2026-02-01' WHERE FName = 'FVoucherAccDate'; "
          "INSERT INTO t_comUser(FID, FNo, FName, FCode, FRightType, FIsSystem, FIsActive) VALUES "
          "(2, 'u2', '李会计', 'LKJ', 1, 0, 1), (3, 'u3', '离职员工', 'LZYG', 0, 0, 0)"));
    } catch (const std::exception& e) {
      s_error = QString::fromUtf8(e.what());
      s_db.reset();
    }
  }
  static void TearDownTestSuite() {
    if (s_db) Run(QString(), QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(s_account));
    s_db.reset();
  }

protected:
  void SetUp() override {
    ASSERT_TRUE(s_db) << s_error.toStdString();
    ServerFixture::SetUp();
    settings.serverHost = QStringLiteral("127.0.0.1");
    settings.serverPort = Port;
    settings.protocolKey = Key;
    settings.loaded = true;
    qvDMBase = &dm;
  }
  void TearDown() override {
    qvDMBase = nullptr;
    ServerFixture::TearDown();
  }

  void PrepareStore(TServerDataModule& s) override {
    const QString insert = QStringLiteral(
        "insert into t_ServerList(DataCNName, DataName, ServerName, UserName, Password, Port, IsActive, IsSystem) "
        "values(:cn, :db, :server, :user, :pw, :port, :active, 0)");
    Exec(s, insert, {{":cn", "测试帐套"}, {":db", s_db->name()}, {":server", "127.0.0.1"}, {":user", s_account},
                     {":pw", s_password}, {":port", s_db->settings().port}, {":active", 1}});
    Exec(s, insert, {{":cn", "停用帐套"}, {":db", "qv_202401010101"}, {":server", "127.0.0.1"}, {":user", "qv_old"},
                     {":pw", "x"}, {":port", 3302}, {":active", 0}});
    // A record whose database name is no identifier never reaches a connection.
    Exec(s, insert, {{":cn", "坏帐套"}, {":db", "x`; drop database y"}, {":server", "127.0.0.1"}, {":user", "qv_bad"},
                     {":pw", "x"}, {":port", 3302}, {":active", 1}});
  }

  static void Run(const QString& database, const QString& sql) {
    QString out;
    if (TqvTestDatabase::runClient(s_db->settings(), database, QString(), {QStringLiteral("-e"), sql}, &out) != 0)
      throw std::runtime_error(out.toStdString());
  }

  // Chooses the only set and the user in a sign-in window and signs in.
  static void SignInAs(TFShellSignIn* f, const QString& user) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->Fetching() && f->cboUser->count() > 0; }, 10000));
    f->cboUser->setCurrentIndex(f->cboUser->findText(user));
    f->btnSignIn->click();
  }
  // A shell signed in as the user through the sign-in window, online at the server.
  std::unique_ptr<TFShellMain> SignedInShell(const QString& user) {
    auto shell = std::make_unique<TFShellMain>(dm, ReloginMenu());
    shell->SetClientSettings(settings);
    TFShellSignIn signIn(settings, dm);
    WhenShown<TFShellSignIn>([&](TFShellSignIn* f) { SignInAs(f, user); });
    if (signIn.ShowModal() != mrOk) return nullptr;
    shell->SignedIn(signIn);
    shell->show();
    if (!WaitUntil([&] { return shell->Session()->Online() && Grid().FindUserRow(shell->Session()->SequenceID()) > 0; }, 10000))
      return nullptr;
    return shell;
  }
  // The stored switch, and a setter that the test's end puts back.
  static int StoredSwitch(const char* name) {
    QString out;
    TqvTestDatabase::runClient(s_db->settings(), s_db->name(), QString(),
                               {QStringLiteral("-N"), QStringLiteral("-e"),
                                QStringLiteral("select FBoolValue from t_comParameters where FName = '%1'").arg(QLatin1String(name))},
                               &out);
    return out.trimmed().toInt();
  }
  static void SetSwitch(const char* name, int value) {
    Run(s_db->name(), QStringLiteral("UPDATE t_comParameters SET FBoolValue = %1 WHERE FName = '%2'").arg(value).arg(QLatin1String(name)));
  }

  static std::unique_ptr<TqvTestDatabase> s_db;
  static QString s_account, s_password, s_error;
  TqvClientSettings settings;
  TqvDMBase dm;
};

std::unique_ptr<TqvTestDatabase> ShellSignIn::s_db;
QString ShellSignIn::s_account, ShellSignIn::s_password, ShellSignIn::s_error;

TEST_F(ShellSignIn, SignsInWithTheSetsAccountAndKeepsTheWorkstationOnline) {
  TFShellSignIn signIn(settings, dm);
  WhenShown<TFShellSignIn>([&](TFShellSignIn* f) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->Fetching() && f->cboAccountSet->count() > 0; }, 10000));
    // The inactive set is not offered, the malformed one is refused.
    EXPECT_EQ(f->cboAccountSet->count(), 1);
    EXPECT_EQ(f->cboAccountSet->itemText(0), QStringLiteral("测试帐套"));
    EXPECT_TRUE(f->lblStatus->text().contains(QStringLiteral("1 个帐套的连接数据无效"))) << f->lblStatus->text().toStdString();
    emit f->cboAccountSet->activated(0);
    ASSERT_EQ(f->cboUser->count(), 2);  // the inactive user is not offered
    // A user is selected at once: the hint names the selection, not a choice still to make.
    const auto hintNames = [&](const QString& user) {
      const QString hint = f->lblStatus->text();
      EXPECT_FALSE(hint.contains(QStringLiteral("请选择"))) << hint.toStdString();
      EXPECT_TRUE(hint.contains(QStringLiteral("「%1」").arg(user)) && hint.contains(QStringLiteral("「测试帐套」")))
          << hint.toStdString();
      EXPECT_TRUE(hint.contains(QStringLiteral("1 个帐套的连接数据无效"))) << hint.toStdString();
    };
    hintNames(f->cboUser->currentText());
    f->cboUser->setCurrentIndex(f->cboUser->findText(QStringLiteral("李会计")));
    hintNames(QStringLiteral("李会计"));
    f->btnSignIn->click();
  });
  ASSERT_EQ(signIn.ShowModal(), mrOk);

  // The connection is the set's own account, not the administrator's.
  ASSERT_TRUE(dm.UniConnection1->Connected());
  EXPECT_EQ(dm.UniConnection1->DatabaseName(), s_db->name());
  TqvQuery q(dm.UniConnection1);
  q.SetSQL(QStringLiteral("select current_user() as u"));
  q.Open();
  EXPECT_EQ(q.FieldByName(QStringLiteral("u")).AsString(), s_account + QStringLiteral("@%"));

  EXPECT_EQ(dm.FUserID, 2);
  EXPECT_EQ(dm.FUserName, QStringLiteral("李会计"));
  EXPECT_EQ(dm.FCheckUserRight, 1);
  EXPECT_FALSE(dm.FHostName.isEmpty());
  EXPECT_FALSE(dm.FIpAddr.isEmpty());
  EXPECT_TRUE(dm.FUseCheck);
  EXPECT_TRUE(dm.FPriceIncludeTax);
  EXPECT_TRUE(dm.FHideSalePriceHint);
  EXPECT_FALSE(dm.FAskNegativeStock);
  EXPECT_FALSE(dm.FSaveCheck);
  EXPECT_FALSE(dm.FNoNegativeStock);
  EXPECT_DOUBLE_EQ(dm.FTaxRate, 17.0);
  EXPECT_EQ(dm.FCloseDate.date(), QDate(2026, 3, 1));

  TFShellMain shell(dm);
  shell.ShowSignedIn(signIn.ChosenSet().DataCNName);
  shell.show();
  EXPECT_EQ(shell.lblPeriod->text(), QStringLiteral("会计期间: 2026年 第2期"));
  EXPECT_EQ(HandleValue(dm.FMainFormHandle), HandleValue(shell.MainHandle()));
  EXPECT_GT(dm.FMainWidth, 0);
  // An entry is enabled exactly when its module's library is in the program folder; a waiting
  // one names the missing library in its tip.
  for (const TqvMenuEntry& entry : qvModuleMenuEntries()) {
    QAction* action = shell.EntryAction(entry.type, entry.kind);
    ASSERT_NE(action, nullptr) << entry.type;
    const QString problem = qvMenuEntryProblem(entry);
    EXPECT_EQ(action->isEnabled(), problem.isEmpty()) << entry.type;
    if (!problem.isEmpty()) {
      EXPECT_TRUE(action->toolTip().contains(QStringLiteral("lib") + entry.module.section('.', 0, 0) + QStringLiteral(".so")))
          << entry.type;
    }
  }

  shell.AttachSession(std::make_unique<TqvOnlineSession>(settings, qvOnlineIdentityOf(dm, signIn.ChosenServerID(), signIn.ChosenSet().DataName)));
  TqvOnlineSession* session = shell.Session();
  ASSERT_TRUE(WaitUntil([&] { return session->Online() && Grid().FindUserRow(session->SequenceID()) > 0; }, 10000));
  const int seq = session->SequenceID();
  const int row = Grid().FindUserRow(seq);
  EXPECT_EQ(Grid().Cell(row, 0), dm.FIpAddr);
  EXPECT_EQ(Grid().Cell(row, 1), dm.FHostName);
  EXPECT_EQ(Grid().Cell(row, 2), QStringLiteral("QuorvelClient"));
  EXPECT_EQ(Grid().Cell(row, 3), QStringLiteral("李会计"));
  EXPECT_EQ(Grid().Cell(row, 7), QStringLiteral("1"));  // the set's place in reply 122
  EXPECT_EQ(Grid().Cell(row, 8), QStringLiteral("2"));
  ASSERT_TRUE(WaitUntil([&] { return shell.lblServer->text() == QStringLiteral("服务器: 在线"); }));

  // Heartbeats keep it past the server's time-out: 90 s after sign-in, 45 s after a heartbeat.
  TqvServerClock::Advance(45);
  int beats = session->AnsweredBeats();
  session->BeatNow();
  ASSERT_TRUE(WaitUntil([&] { return session->AnsweredBeats() > beats; }));
  TqvServerClock::Advance(45);
  app->MyUser()->RefreshOverTimeUser();
  EXPECT_EQ(Users(), 1);
  EXPECT_EQ(Grid().FindUserRow(seq), row);

  // Without heartbeats the server drops it; the next heartbeat files it again under its number.
  TqvServerClock::Advance(61);
  app->MyUser()->RefreshOverTimeUser();
  EXPECT_EQ(Users(), 0);
  EXPECT_EQ(Grid().FindUserRow(seq), -1);
  session->BeatNow();
  ASSERT_TRUE(WaitUntil([&] { return Users() == 1 && Grid().FindUserRow(seq) > 0; }));

  // Closing the shell signs off: the registry and the grid forget the workstation.
  EXPECT_TRUE(shell.close());
  ASSERT_TRUE(WaitUntil([&] { return Users() == 0 && Grid().FindUserRow(seq) == -1; }));
}

TEST_F(ShellSignIn, AWorkstationFollowsItsSetsPlaceAndSaysWhenTheSetIsDeleted) {
  TFShellMain shell(dm);
  shell.ShowSignedIn(QStringLiteral("测试帐套"));
  shell.show();
  TqvOnlineIdentity who;
  who.userID = 2;
  who.hostIP = QStringLiteral("10.1.1.1");
  who.hostName = QStringLiteral("pc-gone");
  who.dataName = s_db->name();
  who.serverID = 5;  // a place the set no longer has
  TqvDialogScript dialogs;
  shell.AttachSession(std::make_unique<TqvOnlineSession>(settings, who));
  auto filedUnder = [&] {
    QMutexLocker lock(&app->Context().ServerLock);
    return app->MyUser()->Users().isEmpty() ? -1 : app->MyUser()->Users().at(0).ServerID;
  };
  // Registered again under the set's place in reply 22, the server id the server counts by.
  ASSERT_TRUE(WaitUntil([&] { return filedUnder() == 1; }, 10000));
  ASSERT_TRUE(WaitUntil([&] { return shell.lblServer->text() == QStringLiteral("服务器: 在线"); }));
  EXPECT_EQ(dialogs.Count(), 0);

  // The set is deleted on the server: the workstation says so once and opens nothing more.
  Exec(*ServerFixture::dm, QStringLiteral("delete from t_ServerList where DataName = :db"), {{QStringLiteral(":db"), s_db->name()}});
  shell.Session()->BeatNow();
  ASSERT_TRUE(WaitUntil([&] { return dialogs.Count() == 1; }, 10000));
  EXPECT_TRUE(dialogs.LastText().contains(QStringLiteral("[测试帐套]已在服务器上被删除"))) << dialogs.LastText().toStdString();
  EXPECT_TRUE(shell.lblAccountSet->text().contains(QStringLiteral("已被删除")));
  ASSERT_TRUE(WaitUntil([&] { return shell.lblServer->text() == QStringLiteral("服务器: 帐套已被删除"); }));
  for (const TqvMenuEntry& entry : qvModuleMenuEntries()) EXPECT_FALSE(shell.EntryAction(entry.type, entry.kind)->isEnabled());
  const int beats = shell.Session()->AnsweredBeats();
  shell.Session()->BeatNow();
  ASSERT_TRUE(WaitUntil([&] { return shell.Session()->AnsweredBeats() > beats; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs.Count(), 1);

  // Dropped by the server's time-out, it never registers again: the place it had names no set, or
  // another set, now.
  TqvServerClock::Advance(61);
  app->MyUser()->RefreshOverTimeUser();
  ASSERT_EQ(Users(), 0);
  for (int i = 0; i < 2; ++i) {
    const int answered = shell.Session()->AnsweredBeats();
    shell.Session()->BeatNow();
    ASSERT_TRUE(WaitUntil([&] { return shell.Session()->AnsweredBeats() > answered; }));
  }
  EXPECT_EQ(Users(), 0);
  EXPECT_EQ(dialogs.Count(), 1);
}

TEST_F(ShellSignIn, AServerThatDoesNotAnswerNeverBlocksTheWindow) {
  // Accepts connections and never answers.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  TqvClientSettings mute = settings;
  mute.serverPort = silent.serverPort();

  TFShellMain shell(dm);
  shell.show();
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(20);
  TqvOnlineIdentity who;
  who.userID = 1;
  who.hostIP = QStringLiteral("127.0.0.1");
  who.hostName = QStringLiteral("pc-1");
  shell.AttachSession(std::make_unique<TqvOnlineSession>(mute, who));
  ASSERT_TRUE(WaitUntil([&] { return shell.lblServer->text().contains(QStringLiteral("服务器: 未应答")); }, 10000))
      << shell.lblServer->text().toStdString();
  // The window went on with its events while the session waited for the server (3 s).
  EXPECT_GT(ticks, 50);
  EXPECT_FALSE(shell.Session()->Online());

  // A server that is not there: the sign-in window asks again quietly for its retry time, then
  // says so, once, and stays usable.
  TqvClientSettings gone = settings;
  gone.serverPort = ClosedTcpPort();
  TqvDialogScript dialogs;
  TFShellSignIn signIn(gone, dm);
  constexpr int retryMs = 1500;
  signIn.SetRetryTime(retryMs);
  QElapsedTimer clock;
  clock.start();
  WhenShown<TFShellSignIn>([&](TFShellSignIn* f) {
    QTest::qWait(retryMs / 3 - int(clock.elapsed()));
    ASSERT_LT(clock.elapsed(), retryMs);
    EXPECT_TRUE(f->Fetching());
    EXPECT_EQ(dialogs.Count(), 0);
    EXPECT_TRUE(f->lblStatus->text().startsWith(QStringLiteral("正在连接服务器"))) << f->lblStatus->text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->Fetching(); }, 10000));
    EXPECT_GE(clock.elapsed(), retryMs);
    EXPECT_TRUE(f->lblStatus->text().startsWith(QStringLiteral("无法连接服务器"))) << f->lblStatus->text().toStdString();
    EXPECT_EQ(f->cboAccountSet->count(), 0);
    EXPECT_FALSE(f->btnSignIn->isEnabled());
    EXPECT_TRUE(f->btnRefresh->isEnabled());
    f->btnCancel->click();
  });
  EXPECT_EQ(signIn.ShowModal(), int(QDialog::Rejected));
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.LastText().startsWith(QStringLiteral("无法连接服务器"))) << dialogs.LastText().toStdString();
}

TEST_F(ShellSignIn, ASignInWindowOpenedBeforeTheServerListensWaitsForItQuietly) {
  // The server is started a moment after the window opened, as when both start together. Its port
  // stays held meanwhile, so that nothing else takes it before the listener is back.
  app->TCPServer()->StopListener();
  const TqvHeldPort held(Port, true);
  ASSERT_TRUE(held.Held());
  TqvDialogScript dialogs;
  TFShellSignIn signIn(settings, dm);
  WhenShown<TFShellSignIn>([&](TFShellSignIn* f) {
    QTest::qWait(400);
    EXPECT_TRUE(f->Fetching());
    ASSERT_TRUE(app->TCPServer()->StartListener(Port));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->Fetching(); }, 10000));
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
    ASSERT_EQ(f->cboAccountSet->count(), 1);
    EXPECT_EQ(f->cboAccountSet->itemText(0), QStringLiteral("测试帐套"));
    // The only set is chosen at once: its users are offered.
    EXPECT_EQ(f->cboUser->count(), 2);
    EXPECT_TRUE(f->btnSignIn->isEnabled());
    f->btnCancel->click();
  });
  EXPECT_EQ(signIn.ShowModal(), int(QDialog::Rejected));
  EXPECT_EQ(dialogs.Count(), 0);
}

// 系统 → 重新登录: a window whose unsaved work the user keeps stops it; otherwise the windows close,
// the workstation leaves the online list, and the sign-in window signs in another user with the
// switches as stored now.
TEST_F(ShellSignIn, ReloginClosesTheWindowsLeavesTheOnlineListAndReadsTheSwitchesAgain) {
  TqvDialogScript dialogs;
  std::unique_ptr<TFShellMain> shell = SignedInShell(QStringLiteral("系统管理员"));
  ASSERT_TRUE(shell);
  EXPECT_EQ(dm.FUserID, 1);
  EXPECT_FALSE(dm.FPrintFooterMark);
  const int firstSeq = shell->Session()->SequenceID();
  shell->EntryAction(kFakeType, TqvWindowKind::Edit)->trigger();
  ASSERT_EQ(shell->TabCount(), 1);
  SetFakeDirty(kFakeType, true);
  SetSwitch("FPrintFooterMark", 1);

  // No to the unsaved window's question: nothing closes, nobody signs off, no sign-in window.
  bool signInShown = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<TFShellSignIn*>(w); f && f->isVisible()) {
        signInShown = true;
        f->reject();
      }
  });
  watch.start(20);
  dialogs.Answer(mrNo);
  ASSERT_NE(shell->actRelogin, nullptr);
  EXPECT_EQ(shell->actRelogin->text(), QStringLiteral("重新登录"));
  shell->actRelogin->trigger();
  QTest::qWait(100);
  watch.stop();
  EXPECT_FALSE(signInShown);
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("数据未保存,是否确认要关闭吗?")});
  EXPECT_EQ(shell->TabCount(), 1);
  EXPECT_TRUE(shell->isVisible());
  EXPECT_EQ(shell->Session()->SequenceID(), firstSeq);
  EXPECT_GT(Grid().FindUserRow(firstSeq), 0);
  EXPECT_FALSE(dm.FPrintFooterMark);

  // Yes: the window closes and the workstation is off the list before the sign-in window shows.
  dialogs.Clear();
  dialogs.Answer(mrYes);
  bool offBeforeSignIn = false;
  WhenShown<TFShellSignIn>([&](TFShellSignIn* f) {
    offBeforeSignIn = shell->TabCount() == 0 && WaitUntil([&] { return Users() == 0 && Grid().FindUserRow(firstSeq) == -1; });
    EXPECT_EQ(shell->lblAccountSet->text(), QStringLiteral("帐套: 未登录"));
    SignInAs(f, QStringLiteral("李会计"));
  });
  shell->actRelogin->trigger();
  SetFakeDirty(kFakeType, false);
  SetSwitch("FPrintFooterMark", 0);
  EXPECT_TRUE(offBeforeSignIn);
  EXPECT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(shell->isVisible());
  EXPECT_EQ(dm.FUserID, 2);
  EXPECT_EQ(dm.FCheckUserRight, 1);
  EXPECT_TRUE(dm.FPrintFooterMark);
  EXPECT_EQ(shell->lblUser->text(), QStringLiteral("用户: 李会计"));
  EXPECT_EQ(shell->lblAccountSet->text(), QStringLiteral("帐套: 测试帐套"));
  ASSERT_NE(shell->Session(), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return shell->Session()->Online() && Grid().FindUserRow(shell->Session()->SequenceID()) > 0; }, 10000));
  const int row = Grid().FindUserRow(shell->Session()->SequenceID());
  EXPECT_EQ(Grid().Cell(row, 3), QStringLiteral("李会计"));
  EXPECT_EQ(Users(), 1);

  // The sign-in window starts from the set and the user signed in before; a sign-in cancelled
  // there ends the shell, already off the list.
  QString offered;
  WhenShown<TFShellSignIn>([&](TFShellSignIn* f) {
    if (QTest::qWaitFor([&] { return !f->Fetching() && f->cboUser->count() > 0; }, 10000))
      offered = f->cboAccountSet->currentText() + QLatin1Char('/') + f->cboUser->currentText();
    f->btnCancel->click();
  });
  shell->actRelogin->trigger();
  EXPECT_EQ(offered, QStringLiteral("测试帐套/李会计"));
  EXPECT_FALSE(shell->isVisible());
  EXPECT_EQ(shell->Session(), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Users() == 0; }));
}

// A saved system parameter offers the re-login at once; yes signs in again and the switch holds.
TEST_F(ShellSignIn, SavingTheSystemParametersOffersToSignInAgain) {
  TqvDialogScript dialogs;
  std::unique_ptr<TFShellMain> shell = SignedInShell(QStringLiteral("系统管理员"));
  ASSERT_TRUE(shell);
  ASSERT_EQ(StoredSwitch("FNoPriceChangeMark"), 0);
  ASSERT_EQ(StoredSwitch("FPrintFooterMark"), 0);
  const QString question = QStringLiteral("系统参数已保存，重新登录后生效。是否现在重新登录?");
  struct Case {
    const char* switchName;
    int answer;
    bool signsIn;
  };
  for (const Case c : {Case{"FNoPriceChangeMark", mrNo, false}, Case{"FPrintFooterMark", mrYes, true}}) {
    dialogs.Clear();
    dialogs.Answer(c.answer);
    const int seq = shell->Session()->SequenceID();
    bool signInShown = false;
    WhenShown<TFShellSysParams>([&](TFShellSysParams* w) {
      EXPECT_EQ(w->lbl_Note->text(), QStringLiteral("修改后的系统参数在重新登录后生效(系统 → 重新登录)。"));
      // The accounting dates are shown, not edited, and look it.
      for (const char* date : {"FVoucherStartDate", "FVoucherAccDate", "FAccFirstDate", "FAccCloseDate"}) {
        auto* line = qobject_cast<QLineEdit*>(w->Editor(QString::fromLatin1(date)));
        ASSERT_NE(line, nullptr) << date;
        EXPECT_TRUE(line->isReadOnly()) << date;
        EXPECT_EQ(line->palette().color(QPalette::Base), line->palette().color(QPalette::Window)) << date;
      }
      qobject_cast<QCheckBox*>(w->Editor(QString::fromLatin1(c.switchName)))->click();
      if (c.signsIn)
        WhenShown<TFShellSignIn>([&](TFShellSignIn* f) {
          signInShown = true;
          SignInAs(f, QStringLiteral("系统管理员"));
        });
      w->btnSave->click();
    });
    shell->EntryAction(qvBillType::SysPara, TqvWindowKind::Edit)->trigger();
    EXPECT_EQ(dialogs.Texts(), QStringList{question}) << c.switchName;
    EXPECT_EQ(StoredSwitch(c.switchName), 1) << c.switchName;
    EXPECT_EQ(signInShown, c.signsIn) << c.switchName;
    EXPECT_EQ(shell->Session()->SequenceID() != seq, c.signsIn) << c.switchName;
    // Without the re-login the session keeps the switches it signed in with; with it, every
    // switch stored (the one saved before too).
    EXPECT_EQ(dm.FNoPriceChangeMark, c.signsIn) << c.switchName;
    EXPECT_EQ(dm.FPrintFooterMark, c.signsIn) << c.switchName;
  }
  SetSwitch("FNoPriceChangeMark", 0);
  SetSwitch("FPrintFooterMark", 0);
  EXPECT_TRUE(shell->close());
}

}  // namespace
