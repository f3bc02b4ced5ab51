// The administration windows against the test MariaDB and a data.db made by the server's start-up:
// new set, delete with and without backup, backup and restore, automatic backup, connection check,
// repair button. Dialogs are answered by script; windows are driven by their named widgets.
#include "qvAccountSetDialogs.h"
#include "qvAccountSetNames.h"
#include "qvAdminTestKit.h"
#include "qvBackupDialogs.h"
#include "qvDialogScript.h"
#include "qvFBaseFormDataBase.h"
#include "qvOnlineUsers.h"
#include "qvPreparedXa.h"
#include "qvServerApp.h"
#include "qvRecordingShell.h"
#include "qvServerContext.h"
#include "qvServerHelp.h"
#include "qvServerListener.h"
#include "qvServerTestKit.h"
#include "qvToolConsole.h"
#include "qvTestServerStore.h"
#include "qvWindowDriver.h"
#include "qvWorkSetSetup.h"

#include <QAction>
#include <QGroupBox>
#include <QStandardItemModel>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScreen>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>
#include <QTest>
#include <QTimeEdit>

#include <QScopeGuard>

#include <atomic>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace qvAdminText;

namespace {

// A moment far ahead whose account-set number no other test uses.
QDateTime uniqueMoment() {
  // bounded(n) leaves n out, so the years run from 2700 to 2799 and the months from 1 to 12. Days
  // stop at 28, which makes the date valid in every month, February too.
  auto* r = QRandomGenerator::global();
  return QDateTime(QDate(2700 + r->bounded(100), 1 + r->bounded(12), 1 + r->bounded(28)),
                   QTime(r->bounded(24), r->bounded(60)));
}

// Gives the window tests a clock that steps by itself, an environment built from real
// administration and backup objects, and a shell that records the messages windows send. The tests
// open a window, answer its boxes through a TqvDialogScript and then ask the store and MySQL what
// really happened.
class AdminWindows : public TqvAdminFixture {
protected:
  // The base set-up comes first, as it fills ctx. The clock goes in before startAdmin(), so that
  // the administration starts with it; a test that changes ctx later calls startAdmin() again.
  void SetUp() override {
    TqvAdminFixture::SetUp();
    const QDateTime start = uniqueMoment();
    // The counter is shared by copies of the clock. Several tests copy ctx for a second
    // administration, and both then step the same minute instead of handing out one number twice.
    auto minutes = std::make_shared<int>(0);
    // Every reading of the clock is a minute later: each new set gets a number of its own.
    ctx.clock = [start, minutes] { return start.addSecs(60 * (*minutes)++); };
    startAdmin();
  }

  // The pointers are borrowed: an environment taken before another startAdmin() may point to the
  // former administration. Tests replace single members of the result to put a window into another
  // situation. signedIn stays unset here, so only the test that fills it sees the question about
  // workstations.
  TqvServerAdminEnv Env() {
    TqvServerAdminEnv env;
    env.admin = admin.get();
    env.backup = backup.get();
    env.mainHandle = shell.MainHandle();
    return env;
  }
  // A set made by the administration itself (the window's own creation is tested on its own).
  TqvServerListRow MakeSet(const QString& name) {
    const QString dataName = qvNewDataName(ctx.clock());
    // Noted before the creation, so the name is on record even when the creation stops halfway.
    made << dataName;
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. After a
    // failure the caller gets a row with an empty DataName, unless the set was registered all the
    // same.
    const TqvAdminResult r = admin->createAccountSet(dataName, name, QStringLiteral("测试"));
    EXPECT_TRUE(r.ok) << r.detail.toStdString();
    return store.serverByDataName(dataName).value_or(TqvServerListRow{});
  }
  // Runs the waiting events first, so that a posted message is counted as well. A test that
  // expects a message takes the count before the action and looks for one more afterwards, which
  // keeps it independent of earlier messages.
  int Reloads() {
    QCoreApplication::processEvents();
    return int(shell.MessagesOf(qvMsgReloadAutoBack).size());
  }
  // Looks the widget up by its object name. A renamed or missing widget is reported under the name
  // that was searched for.
  template <class T>
  static T* Child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static void Click(QWidget* w, const char* name) { Child<QPushButton>(w, name)->click(); }
  static void SetText(QWidget* w, const char* name, const QString& text) { Child<QLineEdit>(w, name)->setText(text); }

  // Writes a backup file of the content into the test's folder and restores it through the
  // restore dialog (the caller's dialog script answers its boxes); the number the dialog gave the
  // new set.
  QString RestoreThroughDialog(const QString& fileName, const QByteArray& content) {
    const QString file = QDir(root.path()).filePath(fileName);
    QFile f(file);
    // The empty answer tells the caller that the file could not be written whole; the callers
    // assert that the number is not empty before they look at anything else.
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size()) return QString();
    f.close();
    // The hook is static, so it stays in force for restore dialogs opened after this function
    // returns, and one test relies on that. It therefore holds the path by value and not by
    // reference to a local.
    TFBaseForm_RestoreDatabase::ChooseFile = [file](QWidget*) { return file; };
    TFBaseForm_RestoreDatabase dialog(nullptr, Env());
    dialog.show();
    dialog.btn_File->click();
    // Read after the file is chosen and before OK: this is the number the restore works under, and
    // it is on record before a database can exist.
    const QString number = dialog.edt_DataName->text();
    made << number;
    dialog.btn_OK->click();
    return number;
  }

  TqvRecordingShell shell;
};

}  // namespace

// Each case gives the two fields, the message they must bring and the widget that must get the
// focus. With both blank the number's message comes, which fixes the order of the two checks.
TEST_F(AdminWindows, NewSetDialogRefusesBadInputBeforeMySql) {
  // Settings that reach no database: a refusal that came after a connection attempt would say so.
  TqvAdminContext offline = ctx;
  offline.settings.port = ClosedTcpPort();
  TqvAccountSetAdmin offlineAdmin(offline, store);
  TqvServerAdminEnv env = Env();
  env.admin = &offlineAdmin;
  struct Case {
    const char* what;
    QString number, name;
    QString message;
    const char* focus;
  } cases[] = {
      {"blank number", QStringLiteral("  "), QStringLiteral("华东公司"), NoDataName, "edt_DataName"},
      {"blank name", QStringLiteral("qv_270001010101"), QStringLiteral("   "), NoDataCNName, "edt_DataCNName"},
      {"both blank", QString(), QString(), NoDataName, "edt_DataName"},
  };
  // Dialog and script are new for each case, so a count of one means that this single press of OK
  // brought exactly one box.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TqvDialogScript dialogs;
    TFBaseForm_CreateDatabase dialog(nullptr, env);
    dialog.show();
    EXPECT_TRUE(dialog.edt_DataName->isReadOnly());
    EXPECT_TRUE(qvIsAccountSetDataName(dialog.edt_DataName->text()));
    // The field is read-only for the operator, but setText still writes to it. That is the way to
    // get a blank number past a dialog that proposes a valid one.
    dialog.edt_DataName->setText(c.number);
    dialog.edt_DataCNName->setText(c.name);
    dialog.btn_OK->click();
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.LastText(), c.message);
    EXPECT_EQ(dialogs.Shown().at(0).type, mtWarning);
    // A window's focusWidget() is the child that has the focus or would get it, so the check does
    // not depend on the test window being active. Without such a child the comparison is made with
    // an empty name and fails readably.
    EXPECT_EQ(dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString(), QString::fromLatin1(c.focus));
    EXPECT_TRUE(dialog.isVisible());  // the dialog stays
  }
  // With all fields given, the same settings reach the connection step and say so.
  TqvDialogScript dialogs;
  TFBaseForm_CreateDatabase dialog(nullptr, env);
  dialog.show();
  dialog.edt_DataCNName->setText(QStringLiteral("华东公司"));
  dialog.btn_OK->click();
  // Only the beginning is compared, as the rest is the client library's own wording. This is the
  // counterpart to the cases above: the same unreachable settings do give a connection error once
  // the fields are filled.
  EXPECT_TRUE(dialogs.LastText().startsWith(NoConnection + QStringLiteral("\n原因：Can't connect"))) << dialogs.LastText().toStdString();
  EXPECT_EQ(dialogs.Shown().last().type, mtError);
  EXPECT_TRUE(store.allServers().isEmpty());
}

TEST_F(AdminWindows, NewSetThroughTheWindowAndItsRefusals) {
  // This set exists so that its name is taken when the dialog below proposes it again.
  const TqvServerListRow first = MakeSet(QStringLiteral("华东公司"));
  TqvDialogScript dialogs;
  TFBaseForm_DataBase window(nullptr, Env());
  window.show();
  ASSERT_EQ(window.RowCount(), 1);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("帐套管理"));
  EXPECT_EQ(window.act_New->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
  EXPECT_FALSE(window.act_NoDataRestore->isVisible());

  // A name that exists and a number whose database exists are refused; nothing is created.
  QString refusedNumber;
  // The script for a dialog is set up before the action that opens it, because trigger() comes
  // back only when the dialog is gone. What has to be seen of the dialog is therefore checked
  // inside the callback, and what is needed later is copied out of it.
  WhenShown<TFBaseForm_CreateDatabase>([&](TFBaseForm_CreateDatabase* d) {
    refusedNumber = d->edt_DataName->text();
    // The blanks are part of the check: the name is compared after trimming, so they cannot make a
    // taken name look new.
    d->edt_DataCNName->setText(QStringLiteral(" 华东公司 "));
    d->btn_OK->click();
    EXPECT_EQ(dialogs.LastText(), DataCNNameExists);
    EXPECT_EQ(d->focusWidget(), d->edt_DataCNName);
    // The number of a database made outside the list.
    made << d->edt_DataName->text();
    // Made in MySQL without a row in the list, so the refusal of the number has to come from the
    // database server. The name is changed to a free one before the second OK, which leaves the
    // number as the only thing to object to.
    ASSERT_TRUE(admin->createDatabase(d->edt_DataName->text()));
    d->edt_DataCNName->setText(QStringLiteral("华北公司"));
    d->btn_OK->click();
    EXPECT_EQ(dialogs.LastText(), DataNameExists);
    EXPECT_TRUE(d->isVisible());
  });
  window.act_New->trigger();
  EXPECT_EQ(window.RowCount(), 1);
  EXPECT_FALSE(admin->isReady(refusedNumber));  // the outside database stayed empty

  // A good one: database from the template, its row, its own account, the schedule told.
  QString number;
  dialogs.Clear();
  const int reloadsBefore = Reloads();
  WhenShown<TFBaseForm_CreateDatabase>([&](TFBaseForm_CreateDatabase* d) {
    number = d->edt_DataName->text();
    made << number;
    // Typed with blanks on both sides; the list below must show the name without them.
    SetText(d, "edt_DataCNName", QStringLiteral(" 华南公司 "));
    SetText(d, "edt_Note", QStringLiteral("新开的公司"));
    Click(d, "btn_OK");
  });
  window.act_New->trigger();
  EXPECT_EQ(dialogs.Texts(), QStringList{CreateSucceeded});
  ASSERT_EQ(window.RowCount(), 2);
  // The window selects the set it has just created, and the connection check further down acts on
  // that selection.
  ASSERT_TRUE(window.Selected().has_value());
  EXPECT_EQ(window.Selected()->DataName, number);
  EXPECT_EQ(window.qryList->item(1, 0)->text(), QStringLiteral("华南公司"));
  EXPECT_EQ(window.qryList->item(1, 1)->text(), number);
  // A new set comes with an automatic backup at two o'clock. The hour is written without a leading
  // zero, so "02:00:00" would not match.
  EXPECT_EQ(window.qryList->item(1, 5)->text(), QStringLiteral("2:00:00"));
  EXPECT_TRUE(admin->isReady(number));
  const auto row = store.serverByDataName(number);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->Note, QStringLiteral("新开的公司"));
  // The set gets an account named after its number. The password is compared with the
  // administrator's separately, because a registration that carried the administrator's account
  // would pass the connection check just as well.
  EXPECT_EQ(row->UserName, number);
  EXPECT_NE(row->Password, ctx.settings.adminPassword);
  EXPECT_TRUE(admin->checkConnection(*row).connected);
  // One message for the successful creation, counted from before the dialog opened.
  EXPECT_EQ(Reloads(), reloadsBefore + 1);

  // The connection check of a good set, and of one whose account is refused while MySQL answers.
  dialogs.Clear();
  window.act_JoinCheck->trigger();
  EXPECT_EQ(dialogs.Texts(), QStringList{ConnectionOk});
  EXPECT_EQ(dialogs.Shown().at(0).type, mtInformation);
  // An empty answer would mean that the password was not renewed; the next check would then
  // connect and show nothing about a refused account.
  ASSERT_FALSE(admin->renewSetPassword(number).isEmpty());  // the registration keeps the old password
  dialogs.Clear();
  window.act_JoinCheck->trigger();
  ASSERT_EQ(dialogs.Count(), 1);
  // The account name in the message shows that the check signs in as the set itself and not as the
  // administrator.
  EXPECT_TRUE(dialogs.LastText().startsWith(QStringLiteral("连接检测失败：Access denied for user '") + number))
      << dialogs.LastText().toStdString();
  EXPECT_EQ(dialogs.Shown().at(0).type, mtError);
  (void)first;
}

TEST_F(AdminWindows, DeleteWithAndWithoutBackupAndNeverTheWorkSet) {
  const TqvServerListRow a = MakeSet(QStringLiteral("甲公司"));
  const TqvServerListRow b = MakeSet(QStringLiteral("乙公司"));
  // Only a row marked as a system set; no database is made for it, since the window has to refuse
  // before it needs one.
  TqvServerListRow work = admin->registrationRow(kqvWorkDataName, kqvWorkDataCNName, QStringLiteral("系统创建的帐套"), QStringLiteral("x"));
  work.IsSystem = true;
  ASSERT_TRUE(store.insertServer(work));
  const QString folder = QDir(root.path()).filePath(QStringLiteral("删除前"));
  ASSERT_TRUE(QDir().mkpath(folder));

  TFBaseForm_DataBase window(nullptr, Env());
  window.show();
  ASSERT_EQ(window.RowCount(), 3);
  {
    TqvDialogScript dialogs;
    ASSERT_TRUE(window.SelectDataName(kqvWorkDataName));
    window.act_Del->trigger();
    EXPECT_EQ(dialogs.Texts(), QStringList{SystemSet});
    EXPECT_EQ(dialogs.Shown().at(0).type, mtInformation);
    EXPECT_EQ(window.RowCount(), 3);
  }
  {
    // "No" to the question keeps everything.
    TqvDialogScript dialogs;
    // Answers are taken in the order given, one for each question that comes.
    dialogs.Answer(mrNo);
    ASSERT_TRUE(window.SelectDataName(a.DataName));
    window.act_Del->trigger();
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("确定要删除帐套：[甲公司]吗")});
    // Backup wanted, then cancelled: the set stays.
    dialogs.Clear();
    // The first yes confirms the deletion and the second asks for a backup. Cancelling the backup
    // dialog must then stop the deletion as a whole, although it was confirmed.
    dialogs.Answer(mrYes).Answer(mrYes);
    WhenShown<TFBaseForm_BackDatabase>([&](TFBaseForm_BackDatabase* d) { Click(d, "btn_Cancel"); });
    window.act_Del->trigger();
    EXPECT_EQ(dialogs.Texts().last(), QStringLiteral("删除帐套前是否备份：[甲公司]帐套"));
    EXPECT_EQ(window.RowCount(), 3);
    EXPECT_TRUE(databaseExists(a.DataName));
  }
  {
    // Without backup.
    TqvDialogScript dialogs;
    // Yes to the deletion, no to the backup. The message at the end needs no answer of its own.
    dialogs.Answer(mrYes).Answer(mrNo);
    ASSERT_TRUE(window.SelectDataName(a.DataName));
    const int reloads = Reloads();
    window.act_Del->trigger();
    EXPECT_EQ(dialogs.LastText(), DeleteSucceeded);
    EXPECT_FALSE(databaseExists(a.DataName));
    // Database, registration and table row are checked one by one, as each of them lives in a
    // different place and could be left behind alone.
    EXPECT_FALSE(store.serverByDataName(a.DataName).has_value());
    EXPECT_EQ(window.RowCount(), 2);
    EXPECT_EQ(Reloads(), reloads + 1);
  }
  {
    // With backup: the file is made first (a folder typed without its separator), then the set goes.
    TqvDialogScript dialogs;
    dialogs.Answer(mrYes).Answer(mrYes);
    QString target;
    WhenShown<TFBaseForm_BackDatabase>([&](TFBaseForm_BackDatabase* d) {
      SetText(d, "edt_SaveDir", folder);
      Click(d, "btn_OK");
      // Copied out while the dialog still exists; the path is needed after trigger() has returned.
      target = d->TargetPath;
    });
    ASSERT_TRUE(window.SelectDataName(b.DataName));
    window.act_Del->trigger();
    // The boxes in order: delete or not, backup or not, backup done, deletion done. The backup's
    // success before the deletion's is what shows that the file was made first.
    ASSERT_EQ(dialogs.Texts().size(), 4);
    EXPECT_EQ(dialogs.Texts().at(2), BackupSucceeded + QStringLiteral("\n备份文件：") + target);
    EXPECT_EQ(dialogs.Texts().at(3), DeleteSucceeded);
    EXPECT_TRUE(QFileInfo(target).isFile());
    // The folder was typed without a separator at its end. Joined carelessly, the file would lie
    // beside the folder under a name beginning with 删除前B乙公司_; the two checks on folder and file
    // name rule that out.
    EXPECT_EQ(QFileInfo(target).absolutePath(), QDir(folder).absolutePath());
    EXPECT_TRUE(QFileInfo(target).fileName().startsWith(QStringLiteral("B乙公司_")));
    EXPECT_FALSE(databaseExists(b.DataName));
    EXPECT_EQ(window.RowCount(), 1);
  }
  {
    // A set whose database was dropped outside: its row still goes, and the message says that only
    // the registration went.
    const TqvServerListRow c = MakeSet(QStringLiteral("丙公司"));
    qvDropTestSet(c.DataName);
    // The set was made and its database dropped behind the window's back, so the table has to be
    // loaded again before the row can be selected.
    window.LoadList();
    TqvDialogScript dialogs;
    dialogs.Answer(mrYes).Answer(mrNo);
    ASSERT_TRUE(window.SelectDataName(c.DataName));
    window.act_Del->trigger();
    EXPECT_EQ(dialogs.LastText(), DatabaseAlreadyGone);
    EXPECT_EQ(window.RowCount(), 1);
  }
}

TEST_F(AdminWindows, DeleteAsksFirstWhenWorkstationsAreSignedInAndRefusesASetOutOfReach) {
  const TqvServerListRow a = MakeSet(QStringLiteral("甲公司"));
  const TqvServerListRow b = MakeSet(QStringLiteral("乙公司"));
  // The online registry: workstations are filed under the set their server id named.
  QMutex lock;
  TqvUser registry(&lock, NullHWND);
  const QVector<TqvServerListRow> rows = store.allServers();
  // Two workstations on the second set and one on the first: the question must say 2, the count
  // for this set, and not 3, the size of the registry.
  registry.UserReg(1, qvServerIdOf(rows, b.DataName), 1, QStringLiteral("10.0.0.1"), QStringLiteral("pc1"), QString(), b.DataName);
  registry.UserReg(2, qvServerIdOf(rows, b.DataName), 2, QStringLiteral("10.0.0.2"), QStringLiteral("pc2"), QString(), b.DataName);
  registry.UserReg(3, qvServerIdOf(rows, a.DataName), 1, QStringLiteral("10.0.0.3"), QStringLiteral("pc3"), QString(), a.DataName);
  TqvServerAdminEnv env = Env();
  // The window learns of workstations only through this function. It takes the mutex the registry
  // was built with before it counts.
  env.signedIn = [&](const QString& dataName) {
    QMutexLocker locked(&lock);
    return registry.UsersOfSet(dataName);
  };
  TFBaseForm_DataBase window(nullptr, env);
  window.show();
  const QString question = QStringLiteral("帐套：[乙公司]现有2个工作站登录在用,删除后这些工作站将不能继续使用该帐套。是否仍要删除?");
  {
    TqvDialogScript dialogs;
    dialogs.Answer(mrNo);
    ASSERT_TRUE(window.SelectDataName(b.DataName));
    window.act_Del->trigger();
    // The warning is the only box: a no ends the deletion before the usual questions are asked.
    EXPECT_EQ(dialogs.Texts(), QStringList{question});
    EXPECT_EQ(dialogs.Shown().at(0).type, mtWarning);
    EXPECT_TRUE(databaseExists(b.DataName));
  }
  {
    TqvDialogScript dialogs;
    // Yes to the warning, yes to the deletion, no to the backup. The warning comes in addition to
    // the usual questions and does not replace them.
    dialogs.Answer(mrYes).Answer(mrYes).Answer(mrNo);
    ASSERT_TRUE(window.SelectDataName(b.DataName));
    window.act_Del->trigger();
    EXPECT_EQ(dialogs.Texts(), QStringList({question, QStringLiteral("确定要删除帐套：[乙公司]吗"),
                                            QStringLiteral("删除帐套前是否备份：[乙公司]帐套"), DeleteSucceeded}));
    EXPECT_FALSE(databaseExists(b.DataName));
  }
  {
    // Nobody signed in: the usual questions only.
    registry.DelUser(3, QStringLiteral("10.0.0.3"), QStringLiteral("pc3"));
    TqvDialogScript dialogs;
    dialogs.Answer(mrNo);
    ASSERT_TRUE(window.SelectDataName(a.DataName));
    window.act_Del->trigger();
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("确定要删除帐套：[甲公司]吗")});
  }
  {
    // A set on a server this server's administrator cannot reach: refused before any question.
    TqvServerListRow far = a;
    far.DataName = qvNewDataName(ctx.clock());
    far.DataCNName = QStringLiteral("远方公司");
    far.ServerName = QStringLiteral("127.0.0.1");
    far.Port = ClosedTcpPort();
    made << far.DataName;
    ASSERT_TRUE(store.insertServer(far));
    window.LoadList();
    TqvDialogScript dialogs;
    ASSERT_TRUE(window.SelectDataName(far.DataName));
    window.act_Del->trigger();
    // No answer was prepared, and the refusal is the only box. The registration has to stay, since
    // the database behind it could not be dropped.
    EXPECT_EQ(dialogs.Texts(), QStringList{ServerOutOfReach(QStringLiteral("远方公司"), QStringLiteral("127.0.0.1"), far.Port,
                                                            QStringLiteral("删除"))});
    EXPECT_TRUE(store.serverByDataName(far.DataName).has_value());
  }
}

TEST_F(AdminWindows, BackupAndRestoreThroughTheDialogs) {
  // The slash in the name is there on purpose, because a file name cannot hold it. The proposed
  // file begins with "B华东_公司_", and the restore, which reads the name only up to the first "_",
  // later proposes "华东".
  const TqvServerListRow set = MakeSet(QStringLiteral("华东/公司"));
  const QString folder = QDir(root.path()).filePath(QStringLiteral("手动备份"));
  ASSERT_TRUE(QDir().mkpath(folder));
  TFBaseForm_DataBase window(nullptr, Env());
  window.show();
  ASSERT_TRUE(window.SelectDataName(set.DataName));

  QString target;
  TqvDialogScript dialogs;
  WhenShown<TFBaseForm_BackDatabase>([&](TFBaseForm_BackDatabase* d) {
    EXPECT_EQ(d->edt_DataName->text(), set.DataName);
    EXPECT_EQ(d->edt_DataCNName->text(), QStringLiteral("华东/公司"));
    // Before the first manual backup the folder is the one the automatic backup writes to.
    EXPECT_FALSE(set.AutobackDir.toString().isEmpty());
    // The check before this one keeps two empty texts from passing as equal.
    EXPECT_EQ(d->edt_SaveDir->text(), set.AutobackDir.toString());
    // "B" + name + "_" + yyyymmddhhnn, the name made fit for one file.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^B华东_公司_\\d{12}$")).match(d->edt_SaveFile->text()).hasMatch())
        << d->edt_SaveFile->text().toStdString();
    // The table is built inside the callback because its last column points to widgets of the open
    // dialog. The cases follow the fields: no folder, no file name, then a folder that does not
    // exist.
    struct Case {
      QString dir, file, message;
      QWidget* focus;
    } cases[] = {
        {QStringLiteral(" "), QStringLiteral("x"), NoFolder, d->edt_SaveDir},
        {folder, QStringLiteral("  "), NoFileName, d->edt_SaveFile},
        {folder + QStringLiteral("/没有"), QStringLiteral("x"), FolderMissing, d->edt_SaveDir},
    };
    // Kept aside, as the cases below overwrite the field; the real backup further down is made
    // under this name.
    const QString proposed = d->edt_SaveFile->text();
    for (const Case& c : cases) {
      d->edt_SaveDir->setText(c.dir);
      d->edt_SaveFile->setText(c.file);
      d->btn_OK->click();
      EXPECT_EQ(dialogs.LastText(), c.message);
      EXPECT_EQ(d->focusWidget(), c.focus);
    }
    // Looked at after the refusals and before the real backup: none of them may leave a file, not
    // even an empty one.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    // The folder from the picker.
    d->edt_SaveDir->clear();
    // A script inside a script: the picker opens over the backup dialog, so its callback has to be
    // in place before the button that opens it is clicked.
    WhenShown<TFBaseForm_BackDatabase_SaveDir>([&](TFBaseForm_BackDatabase_SaveDir* picker) {
      EXPECT_EQ(picker->windowTitle(), QStringLiteral("存放目录"));
      picker->btn_OK->click();  // nothing selected yet
      EXPECT_EQ(dialogs.LastText(), QStringLiteral("请选择存放的目录!"));
      picker->SelectFolder(folder);
      EXPECT_EQ(picker->lbl_Path->text(), folder);
      picker->btn_OK->click();
    });
    d->btn_SaveDir->click();
    // The folder arrives with a separator at its end, unlike the text that was selected.
    EXPECT_EQ(d->edt_SaveDir->text(), folder + QStringLiteral("/"));
    d->edt_SaveFile->setText(proposed);
    d->btn_OK->click();
    target = d->TargetPath;
  });
  window.act_Back->trigger();
  EXPECT_EQ(dialogs.LastText(), BackupSucceeded + QStringLiteral("\n备份文件：") + target);
  ASSERT_TRUE(QFileInfo(target).isFile());
  // Read again from the store, because `set` is a copy from before the backup and still has no
  // backup time.
  const auto backedUp = store.serverByDataName(set.DataName);
  ASSERT_TRUE(backedUp.has_value());
  EXPECT_TRUE(backedUp->BackTime.isValid());
  // Both sides are made absolute, so a separator at the end of the stored folder makes no
  // difference.
  EXPECT_EQ(QDir(backedUp->BackDir).absolutePath(), QDir(folder).absolutePath());
  EXPECT_FALSE(window.qryList->item(0, 3)->text().isEmpty());

  // Restore: the name proposed from the file; an existing name is refused before any database.
  TFBaseForm_RestoreDatabase::ChooseFile = [&](QWidget*) { return target; };
  QString restored;
  dialogs.Clear();
  WhenShown<TFBaseForm_RestoreDatabase>([&](TFBaseForm_RestoreDatabase* d) {
    // Pressed before a file is chosen, which has to be refused on its own, ahead of any look at
    // the name.
    d->btn_OK->click();
    EXPECT_EQ(dialogs.LastText(), NoBackupFile);
    d->btn_File->click();
    EXPECT_EQ(d->edt_SaveDir->text(), target);
    EXPECT_EQ(d->edt_DataCNName->text(), QStringLiteral("华东"));  // up to the first "_" after "B"
    EXPECT_TRUE(qvIsAccountSetDataName(d->edt_DataName->text()));
    made << d->edt_DataName->text();
    // The name of the set that was backed up, and so a taken one. The refusal must come before a
    // database is made, which the check on databaseExists confirms.
    d->edt_DataCNName->setText(QStringLiteral("华东/公司"));
    d->btn_OK->click();
    EXPECT_EQ(dialogs.LastText(), DataCNNameExists);
    EXPECT_EQ(d->focusWidget(), d->edt_DataCNName);
    EXPECT_FALSE(databaseExists(d->edt_DataName->text()));
    d->edt_DataCNName->setText(QStringLiteral("华东公司副本"));
    d->edt_Note->setText(QStringLiteral("恢复的"));
    restored = d->edt_DataName->text();
    d->btn_OK->click();
  });
  // Taken after the script is set up and before the action runs, so the difference belongs to this
  // restore alone.
  const int reloads = Reloads();
  window.act_Restore->trigger();
  EXPECT_EQ(dialogs.LastText(), RestoreSucceeded);
  EXPECT_EQ(Reloads(), reloads + 1);
  ASSERT_EQ(window.RowCount(), 2);
  EXPECT_EQ(window.Selected()->DataName, restored);
  // Compares what the two databases hold. The success box alone would only repeat what the window
  // believes.
  EXPECT_EQ(qvDatabaseContent(restored), qvDatabaseContent(set.DataName));
  const auto row = store.serverByDataName(restored);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->DataCNName, QStringLiteral("华东公司副本"));
  EXPECT_TRUE(admin->checkConnection(*row).connected);

  // A missing file is refused.
  TFBaseForm_RestoreDatabase::ChooseFile = [&](QWidget*) { return target + QStringLiteral(".gone"); };
  dialogs.Clear();
  WhenShown<TFBaseForm_RestoreDatabase>([&](TFBaseForm_RestoreDatabase* d) {
    d->btn_File->click();
    d->btn_OK->click();
    EXPECT_EQ(dialogs.LastText(), BackupFileMissing);
  });
  window.act_Restore->trigger();
  EXPECT_EQ(window.RowCount(), 2);
}

TEST_F(AdminWindows, DiagnosticModeShowsEachToolRunInAWindowThatStaysOpen) {
  const TqvServerListRow set = MakeSet(QStringLiteral("诊断公司"));
  const QString folder = QDir(root.path()).filePath(QStringLiteral("诊断"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString adminPassword = ctx.settings.adminPassword;
  // contains() is true for an empty text, so with an empty password expectNoSecret would fail on
  // each output, whatever it showed.
  ASSERT_FALSE(adminPassword.isEmpty());
  // Alt+O as the operator presses it, in the dialog that has the focus.
  auto pressAltO = [](QWidget* dialog) {
    // The key goes to the widget with the focus, and there is one only in an active window. ASSERT
    // leaves just this lambda, so the callers check afterwards that the mode is on.
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
    QTest::keyClick(focus, Qt::Key_O, Qt::AltModifier);
  };
  // Looks for the password itself and also for the word, in any case: a command line that passed
  // it as an option would be caught even if the value were masked.
  auto expectNoSecret = [&](const QString& text) {
    EXPECT_FALSE(text.contains(adminPassword)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("password"), Qt::CaseInsensitive)) << text.toStdString();
  };

  QString target;
  // A QPointer turns null when its window is deleted. The same pointer can so show first that the
  // window outlives the dialog and later that closing it really ends it.
  QPointer<TqvToolConsole> backupConsole;
  {
    TqvDialogScript dialogs;
    TFBaseForm_BackDatabase dialog(nullptr, Env(), set);
    EXPECT_FALSE(dialog.Diagnostic->IsOn());
    pressAltO(&dialog);
    ASSERT_TRUE(dialog.Diagnostic->IsOn());
    EXPECT_TRUE(dialog.lbl_Diagnostic->isVisible());
    // A refusal runs no tool and opens no window.
    dialog.edt_SaveDir->clear();
    dialog.btn_OK->click();
    EXPECT_EQ(dialogs.LastText(), NoFolder);
    EXPECT_EQ(dialog.Diagnostic->LastConsole(), nullptr);

    dialog.edt_SaveDir->setText(folder);
    dialog.btn_OK->click();
    // Copied before the block ends and takes the dialog with it.
    target = dialog.TargetPath;
    ASSERT_TRUE(QFileInfo(target).isFile());
    // The success names the file it wrote.
    EXPECT_EQ(dialogs.LastText(), BackupSucceeded + QStringLiteral("\n备份文件：") + target);
    backupConsole = dialog.Diagnostic->LastConsole();
  }
  ASSERT_TRUE(backupConsole);
  EXPECT_TRUE(backupConsole->isVisible()) << "the window outlives its dialog";
  EXPECT_TRUE(backupConsole->Ended());
  const QString backupText = backupConsole->Text();
  EXPECT_TRUE(backupText.startsWith(QStringLiteral("命令："))) << backupText.toStdString();
  EXPECT_TRUE(backupText.contains(QStringLiteral("--defaults-extra-file=")));
  // The options decide what a backup contains: -R adds stored routines, --triggers the triggers,
  // and --single-transaction reads InnoDB tables from one snapshot while others go on working. One
  // that went missing from the command would show here.
  EXPECT_TRUE(backupText.contains(QStringLiteral(" -R --triggers --single-transaction ") + set.DataName + QStringLiteral(" > ")))
      << backupText.toStdString();
  EXPECT_TRUE(backupText.endsWith(QStringLiteral("退出代码：0\n"))) << backupText.toStdString();
  expectNoSecret(backupText);

  // Restore: a file that fails shows the tool's own output and its exit code …
  QByteArray sql = "SELECT '诊断输出' AS probe;\nINSERT INTO missing VALUES (1);\n";
  const QString failing = QDir(root.path()).filePath(QStringLiteral("B坏文件_202501010101.qdb"));
  QFile f(failing);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The first statement prints a text and the second fails, as its table does not exist. The
  // window must therefore show ordinary output and an error from the same run.
  f.write(sql);
  f.close();
  QPointer<TqvToolConsole> failedConsole, restoreConsole;
  QString restored;
  {
    TqvDialogScript dialogs;
    TFBaseForm_RestoreDatabase dialog(nullptr, Env());
    pressAltO(&dialog);
    ASSERT_TRUE(dialog.Diagnostic->IsOn());
    TFBaseForm_RestoreDatabase::ChooseFile = [&](QWidget*) { return failing; };
    dialog.btn_File->click();
    made << dialog.edt_DataName->text();
    dialog.btn_OK->click();
    EXPECT_TRUE(dialogs.LastText().startsWith(RestoreFailed)) << dialogs.LastText().toStdString();
    failedConsole = dialog.Diagnostic->LastConsole();
    ASSERT_TRUE(failedConsole);
    // … and the real backup loads in a window of its own.
    TFBaseForm_RestoreDatabase::ChooseFile = [&](QWidget*) { return target; };
    // The same dialog is used again after a failure. The number is read anew after the second
    // choice, so that the right set is looked up later even if the dialog proposes another one.
    dialog.btn_File->click();
    restored = dialog.edt_DataName->text();
    made << restored;
    dialog.edt_DataCNName->setText(QStringLiteral("诊断公司副本"));
    dialog.btn_OK->click();
    EXPECT_EQ(dialogs.LastText(), RestoreSucceeded);
    restoreConsole = dialog.Diagnostic->LastConsole();
  }
  // The static hook refers to locals of this test and is taken back while they still exist.
  TFBaseForm_RestoreDatabase::ChooseFile = nullptr;
  ASSERT_TRUE(failedConsole);
  ASSERT_TRUE(restoreConsole);
  EXPECT_NE(failedConsole, restoreConsole);
  const QString failedText = failedConsole->Text();
  // A backup file is input the client would otherwise obey: --sandbox switches off client commands
  // that reach the file system, and --local-infile=0 keeps statements from loading local files.
  EXPECT_TRUE(failedText.contains(QStringLiteral("--sandbox --batch --local-infile=0"))) << failedText.toStdString();
  EXPECT_TRUE(failedText.contains(QStringLiteral("< ") + failing)) << failedText.toStdString();
  EXPECT_TRUE(failedText.contains(QStringLiteral("诊断输出"))) << failedText.toStdString();
  // ERROR 1146 is the server's answer for a table that does not exist, which is the failure the
  // file was written to cause.
  EXPECT_TRUE(failedText.contains(QStringLiteral("ERROR 1146"))) << failedText.toStdString();
  EXPECT_TRUE(failedText.endsWith(QStringLiteral("退出代码：1\n"))) << failedText.toStdString();
  const QString restoreText = restoreConsole->Text();
  EXPECT_TRUE(restoreText.contains(QStringLiteral("< ") + target)) << restoreText.toStdString();
  EXPECT_TRUE(restoreText.endsWith(QStringLiteral("退出代码：0\n"))) << restoreText.toStdString();
  const auto row = store.serverByDataName(restored);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(qvDatabaseContent(restored), qvDatabaseContent(set.DataName));
  for (const QString& text : {failedText, restoreText}) {
    expectNoSecret(text);
    // The restored set has an account of its own, so its password must stay out of the windows as
    // well as the administrator's.
    EXPECT_FALSE(text.contains(row->Password)) << text.toStdString();
  }
  // Every window stays until the operator closes it.
  EXPECT_TRUE(failedConsole->isVisible());
  EXPECT_TRUE(backupConsole->isVisible());
  for (TqvToolConsole* console : {backupConsole.data(), failedConsole.data(), restoreConsole.data()})
    console->btn_Close->click();
  // The windows are deleted through a posted event. It is delivered by hand here, since otherwise
  // the pointers would still be set when they are checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(backupConsole);
  EXPECT_FALSE(restoreConsole);
}

TEST_F(AdminWindows, DiagnosticWindowsStayUsableUnderTheModalWindowsAndOpenApart) {
  const TqvServerListRow set = MakeSet(QStringLiteral("窗口公司"));
  const QString folder = QDir(root.path()).filePath(QStringLiteral("窗口"));
  ASSERT_TRUE(QDir().mkpath(folder));
  TqvDialogScript dialogs;
  QPointer<TqvToolConsole> consoles[2];
  // Set as the last step of the callback. If the window never opened, no check inside would run,
  // and without this flag the test would pass.
  bool checked = false;
  WhenShown<TFBaseForm_DataBase>([&](TFBaseForm_DataBase* w) {
    ASSERT_TRUE(w->SelectDataName(set.DataName));
    // Two backups in diagnostic mode, each from its own modal backup dialog over 帐套管理.
    for (int run = 0; run < 2; ++run) {
      // `run` is captured by value, so each script keeps its own index while the rest is shared by
      // reference.
      WhenShown<TFBaseForm_BackDatabase>([&, run](TFBaseForm_BackDatabase* d) {
        d->Diagnostic->SwitchOn();  // Alt+O (its key press is tested above)
        d->edt_SaveDir->setText(folder);
        d->edt_SaveFile->setText(QStringLiteral("窗口%1").arg(run));
        d->btn_OK->click();
        consoles[run] = d->Diagnostic->LastConsole();
      });
      w->act_Back->trigger();
    }
    ASSERT_TRUE(consoles[0] && consoles[1]);
    ASSERT_TRUE(w->isVisible());
    // Apart from each other, inside the screen, not piled at its corner.
    const QRect area = w->screen()->availableGeometry();
    // Both windows are still open here although the dialogs that started them are gone, so their
    // places can be compared.
    for (TqvToolConsole* c : {consoles[0].data(), consoles[1].data()}) {
      EXPECT_TRUE(c->isVisible());
      EXPECT_NE(c->pos(), area.topLeft());
      EXPECT_TRUE(area.contains(c->frameGeometry())) << c->x() << "," << c->y();
    }
    EXPECT_NE(consoles[0]->pos(), consoles[1]->pos());
    // While 帐套管理 is modal, a click through the window system scrolls one window's output …
    consoles[1]->showOutput(QByteArray("一行输出\n").repeated(400));
    // 400 lines are far more than the window shows, which gives the bar a range to move in. It is
    // set to 0 first, so a value above 0 can only come from the click.
    QScrollBar* bar = consoles[1]->txt_Output->verticalScrollBar();
    bar->setValue(0);
    QCoreApplication::processEvents();
    // A point in the groove near the lower end, below the slider and above the space for an arrow
    // button. With a bar 16 wide and 300 high it is (8, 252), and a click there moves the text by
    // a page.
    const QPoint page = bar->mapTo(consoles[1].data(), QPoint(bar->width() / 2, bar->height() - 3 * bar->width()));
    // Sent to the native window, the click passes the same modality check as a real one. Sent
    // straight to the widget, it would not show whether the modal window blocks it.
    QTest::mouseClick(consoles[1]->windowHandle(), Qt::LeftButton, Qt::NoModifier, page);
    EXPECT_GT(bar->value(), 0);
    // … and closes the other by its button.
    QPushButton* close = consoles[0]->btn_Close;
    QTest::mouseClick(consoles[0]->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      close->mapTo(consoles[0].data(), close->rect().center()));
    // Delivers the deletion that the close button asked for, so that the pointer is null at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(consoles[0]);
    checked = true;
  });
  TFBaseForm_DataBase window(nullptr, Env());
  // Runs the window's own event loop; the script above works inside this call, which is what makes
  // the window modal during the checks.
  window.ShowModal();
  EXPECT_TRUE(checked);
  // One success box for each backup and no other, so neither run met a refusal.
  EXPECT_EQ(dialogs.Texts().size(), 2);
  // The window of a run outlives 帐套管理 too, and closes when the operator wants.
  ASSERT_TRUE(consoles[1]);
  EXPECT_TRUE(consoles[1]->isVisible());
  consoles[1]->btn_Close->click();
}

TEST_F(AdminWindows, AutomaticBackupDialogSetsAndStops) {
  const TqvServerListRow set = MakeSet(QStringLiteral("自动公司"));
  const QString folder = QDir(root.path()).filePath(QStringLiteral("自动"));
  ASSERT_TRUE(QDir().mkpath(folder));
  TFBaseForm_DataBase window(nullptr, Env());
  window.show();
  ASSERT_TRUE(window.SelectDataName(set.DataName));
  TqvDialogScript dialogs;
  // Not const: it is taken again before the second action, which must bring a message of its own.
  int reloads = Reloads();
  WhenShown<TFBaseForm_AutoBackDatabase>([&](TFBaseForm_AutoBackDatabase* d) {
    EXPECT_EQ(d->txt_LastAutoBack->toPlainText(), QStringLiteral("上次自动备份：尚无"));
    EXPECT_EQ(d->edt_Prefix->text(), QStringLiteral("B自动公司"));
    EXPECT_EQ(d->edt_backDay->value(), 1);
    EXPECT_EQ(d->edt_BackTime->time(), QTime(2, 0));
    EXPECT_EQ(d->edt_SaveDir->text(), set.AutobackDir.toString());
    // The stop button follows the stored state: a new set has its automatic backup switched on, so
    // there is something to stop.
    EXPECT_TRUE(d->btn_AutoBak->isEnabled());
    d->edt_SaveDir->setText(QStringLiteral("  "));
    d->btn_OK->click();
    EXPECT_EQ(dialogs.LastText(), NoFolder);
    d->edt_SaveDir->setText(folder + QStringLiteral("/没有"));
    d->btn_OK->click();
    EXPECT_EQ(dialogs.LastText(), FolderMissing);
    // The blanks around the folder are removed before it is checked and stored; the row below must
    // hold the bare path.
    d->edt_SaveDir->setText(QStringLiteral(" ") + folder + QStringLiteral(" "));
    d->edt_backDay->setValue(3);
    d->edt_BackTime->setTime(QTime(3, 30));
    d->btn_OK->click();
  });
  window.act_AutoBack->trigger();
  // OK was pressed three times, but the two refused presses tell the schedule nothing.
  EXPECT_EQ(Reloads(), reloads + 1);
  auto row = store.serverByDataName(set.DataName);
  ASSERT_TRUE(row.has_value());
  EXPECT_TRUE(row->IsAutoBak);
  EXPECT_EQ(row->AutoBackDay.toInt(), 3);
  EXPECT_EQ(row->AutoBackTime.toString(), QStringLiteral("3:30:00"));
  EXPECT_EQ(row->AutobackDir.toString(), folder);
  EXPECT_EQ(window.qryList->item(0, 4)->text(), QStringLiteral("3"));
  EXPECT_EQ(window.qryList->item(0, 5)->text(), QStringLiteral("3:30:00"));

  // The last automatic backup failed: the window says when and why, and a long reason (the tool's
  // error lines, a path without blanks) takes the room it needs below the boxes, never theirs.
  const QString longReason = QStringLiteral("mysqldump: Got error: 1045: Access denied for user 'root'@'localhost' when trying to connect; ") +
                             QStringLiteral("/var/lib/quorvel/") + QString(200, QLatin1Char('x')) + QStringLiteral("/B自动公司_202503020200.qdb.part ") +
                             QStringLiteral("无法写入。").repeated(20);
  // Stored directly, as the result of a run that failed. The reason holds words with blanks, a run
  // of 200 characters without one and repeated CJK text, so it tries both ways of wrapping against
  // the layout.
  ASSERT_TRUE(store.setAutoBackResult({set.DataName, QDateTime(QDate(2025, 3, 2), QTime(2, 0)), false, longReason, 2}));
  reloads = Reloads();
  WhenShown<TFBaseForm_AutoBackDatabase>([&](TFBaseForm_AutoBackDatabase* d) {
    EXPECT_EQ(d->txt_LastAutoBack->toPlainText(), QStringLiteral("上次自动备份：2025-03-02 02:00 失败：") + longReason);
    // Lets the layout settle first; sizes read before that would not be the ones on the screen.
    QCoreApplication::processEvents();
    for (QWidget* box : {static_cast<QWidget*>(d->edt_SaveDir), static_cast<QWidget*>(d->edt_Prefix)}) {
      EXPECT_GE(box->width(), 250) << box->objectName().toStdString();
      EXPECT_GE(box->height(), box->sizeHint().height()) << box->objectName().toStdString();
    }
    EXPECT_GE(d->btn_SaveDir->width(), d->btn_SaveDir->minimumSizeHint().width());
    // The whole reason is there to read (it scrolls), in a window inside the screen.
    EXPECT_TRUE(d->txt_LastAutoBack->isVisible());
    EXPECT_GE(d->txt_LastAutoBack->width(), 250);
    // Three lines is the least that leaves a scrolling text readable. The window may not grow
    // beyond the screen to show the whole reason instead, as the next check demands.
    EXPECT_GE(d->txt_LastAutoBack->height(), 3 * d->txt_LastAutoBack->fontMetrics().lineSpacing());
    EXPECT_TRUE(d->screen()->availableGeometry().contains(d->frameGeometry())) << d->width() << "x" << d->height();
    d->btn_AutoBak->click();
  });
  window.act_AutoBack->trigger();
  EXPECT_EQ(Reloads(), reloads + 1);
  row = store.serverByDataName(set.DataName);
  EXPECT_FALSE(row->IsAutoBak);
  // Switching off empties the three fields instead of leaving old values. The defaults the dialog
  // shows next are therefore its own and not read from the row.
  EXPECT_TRUE(row->AutoBackDay.isNull() && row->AutoBackTime.isNull() && row->AutobackDir.isNull());
  // Switched off: the stop button is disabled and the defaults show, the default backup folder
  // too (as the manual backup offers it); OK switches it on again with them.
  const QString defaultFolder = qvDefaultBackupFolder(ctx.backupRoot);
  // Without this, an empty default would match an empty field and the comparison in the dialog
  // would show nothing.
  ASSERT_FALSE(defaultFolder.isEmpty());
  WhenShown<TFBaseForm_AutoBackDatabase>([&](TFBaseForm_AutoBackDatabase* d) {
    EXPECT_FALSE(d->btn_AutoBak->isEnabled());
    EXPECT_EQ(d->edt_backDay->value(), 1);
    EXPECT_EQ(d->edt_BackTime->time(), QTime(2, 0));
    EXPECT_EQ(d->edt_SaveDir->text(), defaultFolder);
    d->btn_OK->click();
  });
  window.act_AutoBack->trigger();
  row = store.serverByDataName(set.DataName);
  EXPECT_TRUE(row->IsAutoBak);
  EXPECT_EQ(row->AutobackDir.toString(), defaultFolder);
}

TEST_F(AdminWindows, PropertiesSelectionAndRepair) {
  TqvDialogScript dialogs;
  {
    // An empty list after a failed first run: the repair button shows, and every action that
    // needs a set says so.
    ASSERT_TRUE(store.setErrorType(1));
    TFBaseForm_DataBase window(nullptr, Env());
    window.show();
    EXPECT_TRUE(window.act_NoDataRestore->isVisible());
    // These are the actions that work on the selected set. The script is cleared before each one,
    // so each must bring its own single box.
    for (QAction* a : {window.act_Del, window.act_Back, window.act_AutoBack, window.act_Property, window.act_JoinCheck}) {
      dialogs.Clear();
      a->trigger();
      EXPECT_EQ(dialogs.Texts(), QStringList{NoSet}) << a->objectName().toStdString();
    }
  }
  {
    // MySQL answers: the repair registers a complete qvWorkQuor, and fails without one.
    TqvWorkSetSetup setup(*admin);
    TqvServerAdminEnv env = Env();
    // The repair reaches the work set only through this function. It registers a database that is
    // already there and hands back the reason when it cannot.
    env.registerWorkSet = [&](QString* why) { return setup.registerExisting(why); };
    // The work set's name is fixed, unlike the numbers of other sets, so a database left over from
    // elsewhere could make the first attempt succeed.
    qvDropTestSet(kqvWorkDataName);
    TFBaseForm_DataBase window(nullptr, env);
    window.show();
    dialogs.Clear();
    window.act_NoDataRestore->trigger();
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("修复失败,请咨询Quorvel软件公司")});
    ASSERT_TRUE(admin->createDatabase(kqvWorkDataName));
    // The database is filled from the template by hand, with the administrator's account. The
    // repair itself creates nothing, it only registers what it finds complete.
    ASSERT_TRUE(admin->loadFile(kqvWorkDataName, ctx.templateFile(), ctx.settings.adminAccount(), 60000));
    dialogs.Clear();
    window.act_NoDataRestore->trigger();
    EXPECT_EQ(dialogs.Count(), 0);
    EXPECT_EQ(window.RowCount(), 1);
    const auto work = store.serverByDataName(kqvWorkDataName);
    ASSERT_TRUE(work.has_value());
    EXPECT_TRUE(work->IsSystem);
    // The registration must hold an account that can really sign in, not just a row with the right
    // name.
    EXPECT_TRUE(admin->checkConnection(*work).connected);
    // Registered: a second repair has nothing to do.
    dialogs.Clear();
    window.act_NoDataRestore->trigger();
    EXPECT_EQ(dialogs.Count(), 0);
    // Row and database are both taken away, so the rest of the test begins with an empty list and
    // the fixed name is free again.
    ASSERT_TRUE(store.deleteServer(kqvWorkDataName));
    qvDropTestSet(kqvWorkDataName);
  }
  const TqvServerListRow a = MakeSet(QStringLiteral("甲公司"));
  const TqvServerListRow b = MakeSet(QStringLiteral("乙公司"));
  TFBaseForm_DataBase window(nullptr, Env());
  window.show();
  EXPECT_FALSE(window.act_NoDataRestore->isVisible());
  ASSERT_TRUE(window.SelectDataName(b.DataName));
  dialogs.Clear();
  WhenShown<TFBaseForm_PropertyDatabase>([&](TFBaseForm_PropertyDatabase* d) {
    EXPECT_EQ(d->edt_DataName->text(), b.DataName);
    // A name of blanks counts as no name.
    d->edt_DataCNName->setText(QStringLiteral(" "));
    d->btn_OK->click();
    EXPECT_EQ(dialogs.LastText(), NoDataCNName);
    // Two sets never share a name.
    d->edt_DataCNName->setText(QStringLiteral("甲公司"));
    d->btn_OK->click();
    EXPECT_EQ(dialogs.LastText(), DataCNNameExists);
    // The three fields are typed with blanks around them, and the stored row must hold each
    // without.
    d->edt_DataCNName->setText(QStringLiteral(" 乙公司（新） "));
    d->edt_ServerName->setText(QStringLiteral(" 127.0.0.1 "));
    d->edt_Note->setText(QStringLiteral(" 改过 "));
    d->btn_OK->click();
  });
  window.act_Property->trigger();
  const auto row = store.serverByDataName(b.DataName);
  EXPECT_EQ(row->DataCNName, QStringLiteral("乙公司（新）"));
  EXPECT_EQ(row->ServerName, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(row->Note, QStringLiteral("改过"));
  // The table is brought up to date in place: the changed set is still in the second row.
  EXPECT_EQ(window.qryList->item(1, 0)->text(), QStringLiteral("乙公司（新）"));

  // A set whose own account is refused, with the MySQL service gone as well, offers the repair;
  // its script is missing here.
  TqvAdminContext offline = ctx;
  offline.settings.port = ClosedTcpPort();
  TqvAccountSetAdmin offlineAdmin(offline, store);
  TqvServerAdminEnv env = Env();
  env.admin = &offlineAdmin;
  // Dropped through the working administration, so MySQL still answers on the set's own port and
  // refuses the account, while the administration given to the window finds nothing on its port.
  // Only both together bring the question.
  ASSERT_TRUE(admin->dropSetAccount(a.DataName));
  TFBaseForm_DataBase broken(nullptr, env);
  broken.show();
  ASSERT_TRUE(broken.SelectDataName(a.DataName));
  dialogs.Clear();
  // A no must end it there: the question stays the only box.
  dialogs.Answer(mrNo);
  broken.act_JoinCheck->trigger();
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("连接检测存在异常,是否进行异常修复")});
  dialogs.Clear();
  dialogs.Answer(mrYes);
  QStringList opened;
  // Notes the path instead of starting a script on the machine that runs the tests.
  SetRepairScriptOpener([&](const QString& path) { opened << path; return true; });
  broken.act_JoinCheck->trigger();
  // The path of the script does not come from the test, so the message about a missing one is
  // checked only where it is absent.
  if (!QFileInfo::exists(RepairScriptPath())) {
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("无法修改异常,请联系Quorvel软件"));
    EXPECT_TRUE(opened.isEmpty());
  }
  // The opener holds `opened` by reference and is taken back before that list ends.
  SetRepairScriptOpener({});
}

TEST_F(AdminWindows, FailedDumpAndUnsafeFileAreReportedAndStampNothing) {
  const TqvServerListRow set = MakeSet(QStringLiteral("失败公司"));
  const QString folder = QDir(root.path()).filePath(QStringLiteral("失败"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // Each failure gets a copy of ctx, so the fixture's own administration keeps working and can
  // still be used for the checks that follow.
  TqvAdminContext missingTool = ctx;
  missingTool.dumpProgram = QDir(root.path()).filePath(QStringLiteral("no-such-dump"));
  TqvAdminContext wrongPassword = ctx;
  wrongPassword.settings.adminPassword += QStringLiteral("-wrong");
  struct Case {
    const char* what;
    TqvAdminContext context;
  } cases[] = {{"dump tool missing", missingTool}, {"wrong password", wrongPassword}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The backup is built on this administration and declared after it, so it is destroyed first.
    TqvAccountSetAdmin failingAdmin(c.context, store);
    TqvBackup failingBackup(failingAdmin);
    TqvServerAdminEnv env = Env();
    env.admin = &failingAdmin;
    env.backup = &failingBackup;
    TqvDialogScript dialogs;
    TFBaseForm_BackDatabase dialog(nullptr, env, set);
    dialog.show();
    dialog.edt_SaveDir->setText(folder);
    dialog.btn_OK->click();
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_TRUE(dialogs.LastText().startsWith(BackupFailed + QStringLiteral("\n原因："))) << dialogs.LastText().toStdString();
    EXPECT_EQ(dialogs.Shown().last().type, mtError);
    EXPECT_TRUE(dialog.isVisible());
    // The controls are free again after the failure, so the operator can correct the cause and
    // press OK once more in the same dialog.
    EXPECT_TRUE(dialog.btn_OK->isEnabled());
    // A dump that broke off must not leave a part of a file behind, which could later pass for a
    // backup.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    const auto row = store.serverByDataName(set.DataName);
    // Time and folder stay empty: the list would otherwise show a last backup that was never made.
    EXPECT_FALSE(row->BackTime.isValid());
    EXPECT_TRUE(row->BackDir.isEmpty());
  }

  // A file that would switch to another database is refused before any database is made.
  const QString unsafe = QDir(folder).filePath(QStringLiteral("B外来_202501010101.qdb"));
  QFile f(unsafe);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The first statement is an ordinary one. Only a check that reads on beyond it finds the change
  // of database in the second line.
  f.write("CREATE TABLE t_a (a int);\nUSE mysql;\nCREATE TABLE zzzz (a int);\n");
  f.close();
  TFBaseForm_RestoreDatabase::ChooseFile = [&](QWidget*) { return unsafe; };
  TqvDialogScript dialogs;
  TFBaseForm_RestoreDatabase dialog(nullptr, Env());
  dialog.show();
  dialog.btn_File->click();
  EXPECT_EQ(dialog.edt_DataCNName->text(), QStringLiteral("外来"));
  made << dialog.edt_DataName->text();
  dialog.btn_OK->click();
  ASSERT_EQ(dialogs.Count(), 1);
  // The message quotes the statement at which the file was refused, so the operator can find the
  // place.
  EXPECT_TRUE(dialogs.LastText().startsWith(ForeignStatements + QStringLiteral("\n原因：refused at: USE mysql;"))) << dialogs.LastText().toStdString();
  EXPECT_EQ(dialogs.Shown().last().type, mtWarning);
  EXPECT_FALSE(databaseExists(dialog.edt_DataName->text()));
  // Only the set made at the start is registered.
  EXPECT_EQ(store.allServers().size(), 1);

  // A picture chosen as the backup is refused as no backup file before the client tool runs (in
  // diagnostic mode a window would show its run).
  const QString picture = QDir(folder).filePath(QStringLiteral("B截图_202501010102.qdb"));
  QFile png(picture);
  ASSERT_TRUE(png.open(QIODevice::WriteOnly));
  png.write(QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000010000000100806000000"));
  png.write(QByteArray(2048, '\x7f'));
  png.close();
  TFBaseForm_RestoreDatabase::ChooseFile = [&](QWidget*) { return picture; };
  dialogs.Clear();
  TFBaseForm_RestoreDatabase pictureDialog(nullptr, Env());
  pictureDialog.show();
  pictureDialog.Diagnostic->SwitchOn();
  pictureDialog.btn_File->click();
  EXPECT_EQ(pictureDialog.edt_DataCNName->text(), QStringLiteral("截图"));
  made << pictureDialog.edt_DataName->text();
  pictureDialog.btn_OK->click();
  EXPECT_EQ(dialogs.Texts(), QStringList{NotABackupFile});
  EXPECT_EQ(dialogs.Shown().last().type, mtWarning);
  // In diagnostic mode a run of the client opens a window, so having none shows that the file was
  // refused before the tool was started.
  EXPECT_EQ(pictureDialog.Diagnostic->LastConsole(), nullptr);
  EXPECT_EQ(pictureDialog.focusWidget(), pictureDialog.edt_SaveDir);
  EXPECT_FALSE(databaseExists(pictureDialog.edt_DataName->text()));
  EXPECT_EQ(store.allServers().size(), 1);
}

TEST_F(AdminWindows, AFailedRestoreShowsTheToolsReasonAndLogsItOnce) {
  // The client echoes a failing statement whole before its error line: here 300 KB of it.
  QByteArray sql = "CREATE TABLE t_a (a int);\nINSERT INTO missing VALUES (0)";
  // The numbers 0 to 39999 go into one statement on the second line of the file. A value of five
  // digits takes 8 bytes with its comma and brackets, and those 30000 alone make 240 KB.
  for (int i = 1; i < 40000; ++i) sql += ",(" + QByteArray::number(i) + ")";
  sql += ";\nCREATE TABLE zzzz (a int);\n";
  TqvDialogScript dialogs;
  const QString number = RestoreThroughDialog(QStringLiteral("B大文件_202501010101.qdb"), sql);
  ASSERT_FALSE(number.isEmpty());
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.LastText().startsWith(RestoreFailed + QStringLiteral("\n原因：ERROR 1146"))) << dialogs.LastText().toStdString();
  EXPECT_TRUE(dialogs.LastText().contains(QStringLiteral("at line 2"))) << dialogs.LastText().toStdString();
  // A bound far below the 300 KB the client prints: the box must hold the reason without the
  // echoed statement.
  EXPECT_LT(dialogs.LastText().size(), 400);
  // Narrowed first to this restore's number and then to failures, so lines about other work do not
  // count.
  const QStringList failures = store.log().filter(number).filter(QStringLiteral(" failed: "));
  ASSERT_EQ(failures.size(), 1) << failures.join(QLatin1Char('\n')).left(2000).toStdString();
  EXPECT_TRUE(failures.at(0).contains(QStringLiteral("ERROR 1146")));
  // The log keeps the beginning of the statement, enough to recognise it, while the next check
  // limits the length of each line.
  EXPECT_TRUE(failures.at(0).contains(QStringLiteral("statement: INSERT INTO missing VALUES (0),(1),")));
  for (const QString& line : store.log()) EXPECT_LT(line.size(), 2000);
  // The table t_a was created before the error, so a half-filled database did exist and had to be
  // removed.
  EXPECT_FALSE(databaseExists(number));
}

TEST_F(AdminWindows, ARestoreThatLoadsButFailsSaysWhyInItsDialog) {
  // A backup cut between two statements: it loads without an error and has no end marker.
  TqvDialogScript dialogs;
  // Both statements are good, so the client ends without an error. The refusal has to come from
  // the check after loading, which looks for the table zzzz that a complete backup ends with.
  const QString number =
      RestoreThroughDialog(QStringLiteral("B截断_202501010101.qdb"), "CREATE TABLE t_a (a int);\nINSERT INTO t_a VALUES (1);\n");
  ASSERT_FALSE(number.isEmpty());
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.LastText(), RestoreFailed + QStringLiteral("\n原因：载入后没有结束标记(表zzzz)：文件不完整，可能在备份或复制时被截断"));
  EXPECT_FALSE(databaseExists(number));

  // The database server cannot be reached: the dialog names its error.
  // A port nobody listens on while this socket holds it (bound, never listening).
  const int held = ::socket(AF_INET, SOCK_STREAM, 0);
  // The guard also closes the socket when an ASSERT leaves the test early.
  const auto release = qScopeGuard([held] { ::close(held); });
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&address), length), 0);
  // bind was asked for port 0, so the system chose one; its number is known only after this call.
  ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length), 0);
  TqvAdminContext away = ctx;
  away.settings.host = QStringLiteral("127.0.0.1");
  away.settings.port = ntohs(address.sin_port);
  TqvAccountSetAdmin awayAdmin(away, store);
  TqvBackup awayBackup(awayAdmin);
  TqvServerAdminEnv env = Env();
  env.admin = &awayAdmin;
  env.backup = &awayBackup;
  // A script of its own, so its count begins at zero for the second dialog.
  TqvDialogScript unreachable;
  TFBaseForm_RestoreDatabase second(nullptr, env);
  second.show();
  // The file hook set by RestoreThroughDialog is still in force and names the same file. It is
  // never loaded, as the connection fails first.
  second.btn_File->click();
  second.btn_OK->click();
  ASSERT_EQ(unreachable.Count(), 1);
  EXPECT_TRUE(unreachable.LastText().startsWith(NoConnection + QStringLiteral("\n原因：")) &&
              unreachable.LastText().contains(QStringLiteral("Can't connect"))) << unreachable.LastText().toStdString();
}

TEST_F(AdminWindows, NewSetLoadThatTimesOutLeavesNothingAndTheDialogWaitsMeanwhile) {
  TqvAdminContext slow = ctx;
  // The slow template and the limit of 1500 ms work together: loading has to outlast the limit,
  // and the message then names it as 1.5 seconds.
  slow.templatePath = qvAdminTestData(QStringLiteral("template-slow.sql"));
  slow.createTimeoutMs = 1500;
  TqvAccountSetAdmin slowAdmin(slow, store);
  TqvServerAdminEnv env = Env();
  env.admin = &slowAdmin;
  TqvDialogScript dialogs;
  TFBaseForm_CreateDatabase dialog(nullptr, env);
  dialog.show();
  const QString number = dialog.edt_DataName->text();
  made << number;
  dialog.edt_DataCNName->setText(QStringLiteral("慢公司"));
  bool sawBusy = false;
  // 400 ms falls inside the 1500 ms of loading. The callback can run then only if the dialog keeps
  // handling events while it waits; if it blocked, sawBusy would not be set in time.
  QTimer::singleShot(400, [&] {
    // While the template loads: panel shown, controls disabled, no way out.
    sawBusy = dialog.IsBusy();
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("pnl_Create"))->isVisible());
    EXPECT_FALSE(dialog.btn_OK->isEnabled());
    EXPECT_FALSE(dialog.btn_Cancel->isEnabled());
    EXPECT_FALSE(dialog.GroupBox1->isEnabled());
    // reject() is the way of the Esc key and close() that of the window's own button. Both have to
    // be turned away while the load runs.
    dialog.reject();
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
  });
  // Comes back only when loading has ended, so the checks after it see the final state.
  dialog.btn_OK->click();
  EXPECT_TRUE(sawBusy);
  EXPECT_EQ(dialogs.Texts(), QStringList{CreateFailed + QStringLiteral("\n原因：载入未在1.5秒内完成")});
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.btn_OK->isEnabled());
  EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("pnl_Create"))->isVisible());
  // The load broke off midway, so the database existed and had to be dropped again after the time
  // ran out.
  EXPECT_FALSE(databaseExists(number));
  EXPECT_TRUE(store.allServers().isEmpty());
  EXPECT_EQ(Reloads(), 0);
}

TEST_F(AdminWindows, ADeleteWaitingForLocksLeavesTheListenerServing) {
  // Two seconds keep the refused deletion short. startAdmin() runs again so that the
  // administration works with this value.
  ctx.dropLockWaitSeconds = 2;
  startAdmin();
  const TqvServerListRow set = MakeSet(QStringLiteral("锁定公司"));
  // Taken before the workstation's change, to be compared after its rollback.
  const QString content = qvDatabaseContent(set.DataName);
  // A workstation holds a row of the set in an open transaction.
  TqvMySqlAdmin workstation;
  // Signs in with the set's own account on its own port, as a workstation would.
  ASSERT_TRUE(workstation.open(ctx.settings.host, set.Port, set.UserName, set.Password, set.DataName, 5));
  ASSERT_TRUE(workstation.exec(QStringLiteral("START TRANSACTION")));
  // The open transaction keeps a metadata lock on the table until it ends, and dropping the table
  // has to wait for that lock.
  ASSERT_TRUE(workstation.exec(QStringLiteral("UPDATE t_Demo SET FName = '锁定' WHERE FID = 1")));
  // The line protocol's listener lives on this (the window's) thread, as in the server.
  const QString key = QStringLiteral("鼎盛钥匙密码强度ab12CD34");
  TqvServerContext context;
  context.DesKey = key;
  TqvServerListener listener(context);
  ASSERT_TRUE(listener.StartListener(0));
  const int port = listener.serverPort();

  TFBaseForm_DataBase window(nullptr, Env());
  window.show();
  ASSERT_TRUE(window.SelectDataName(set.DataName));
  TqvDialogScript dialogs;
  dialogs.Answer(mrYes).Answer(mrNo);
  QElapsedTimer clock;
  // -1 stands for no answer. It is atomic because the asking thread writes it while this thread is
  // busy with the deletion.
  std::atomic<qint64> answeredAt{-1};
  clock.start();
  // A workstation asks while the drop waits.
  std::thread asker([&] {
    // Half a second lets the deletion reach its wait of two seconds before the request goes out.
    // The client blocks until it is answered, so it needs a thread apart from the one that runs
    // the listener.
    QThread::msleep(500);
    TqvLineClient client(key, QStringLiteral("127.0.0.1"), port);
    if (client.Ask(QStringLiteral("63:a@***@b@***@")) == QStringLiteral("163:1")) answeredAt = clock.elapsed();
  });
  window.act_Del->trigger();
  // Read before join(), or the asking thread's remaining time would be counted as well.
  const qint64 deleteTook = clock.elapsed();
  asker.join();
  EXPECT_TRUE(dialogs.LastText().startsWith(SetInUse + QStringLiteral("\n原因：Lock wait timeout"))) << dialogs.LastText().toStdString();
  // The lower bound lies below the two seconds of the setting to leave room for timing. A much
  // quicker refusal would mean that the lock was never waited for.
  EXPECT_GE(deleteTook, 1500) << "the drop did not wait for the lock";
  EXPECT_LT(deleteTook, 20000);
  EXPECT_GT(answeredAt.load(), 0) << "no answer";
  // The answer came while trigger() had not yet returned, so this thread handled the listener's
  // events during the wait.
  EXPECT_LT(answeredAt.load(), deleteTook) << "answered only after the delete";
  // Nothing of the set went.
  ASSERT_TRUE(workstation.exec(QStringLiteral("ROLLBACK")));
  // After the rollback the content must equal the one read at the start: the failed deletion took
  // no table with it.
  EXPECT_EQ(qvDatabaseContent(set.DataName), content);
  EXPECT_EQ(window.RowCount(), 1);
  EXPECT_TRUE(window.isEnabled());

  // Released, the delete goes through.
  workstation.close();
  dialogs.Clear();
  dialogs.Answer(mrYes).Answer(mrNo);
  // Selected again, since the refused deletion may have loaded the list anew.
  ASSERT_TRUE(window.SelectDataName(set.DataName));
  window.act_Del->trigger();
  EXPECT_EQ(dialogs.LastText(), DeleteSucceeded);
  EXPECT_FALSE(databaseExists(set.DataName));
  EXPECT_EQ(window.RowCount(), 0);
}

TEST_F(AdminWindows, ADeleteInDoubtAsksForEachBranchAndRollsBackOnlyThoseChosen) {
  // The set's own account and another program each leave a prepared branch that wrote, both
  // without a connection: which one is the set's no count tells.
  const TqvServerListRow set = MakeSet(QStringLiteral("存疑公司"));
  // One name serves for the database, the user and the grant, so the other program has nothing in
  // common with the set.
  const QString program = newName();
  TqvMySqlAdmin mysql;
  ASSERT_TRUE(mysql.open(ctx.settings));
  for (const QString& sql : {QStringLiteral("CREATE DATABASE `%1`").arg(program),
                             QStringLiteral("CREATE TABLE `%1`.t_Other (FID int PRIMARY KEY, FName varchar(20)) ENGINE=InnoDB").arg(program),
                             QStringLiteral("INSERT INTO `%1`.t_Other VALUES (1, 'a')").arg(program),
                             QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'Other-4pw'").arg(program),
                             QStringLiteral("GRANT ALL PRIVILEGES ON `%1`.* TO '%1'@'%'").arg(program)})
    ASSERT_TRUE(mysql.exec(sql)) << sql.toStdString() << mysql.lastError().toStdString();
  // Opens a connection, writes inside an XA branch, prepares it and lets the connection go at the
  // end. A prepared branch outlives its connection and keeps its locks until it is committed or
  // rolled back.
  auto prepare = [&](const QString& user, const QString& password, const QString& database, const QString& xa,
                     const QString& statement) {
    TqvMySqlAdmin owner;
    ASSERT_TRUE(owner.open(ctx.settings.host, ctx.settings.port, user, password, database, 5)) << owner.lastError().toStdString();
    for (const QString& sql : {QStringLiteral("XA START ") + xa, statement, QStringLiteral("XA END ") + xa,
                               QStringLiteral("XA PREPARE ") + xa})
      ASSERT_TRUE(owner.exec(sql)) << sql.toStdString() << owner.lastError().toStdString();
  };
  const QString setXid = QStringLiteral("X'6120736574',X'',1");             // 'a set'
  const QString programXid = QStringLiteral("X'622070726F6772616D',X'',1");  // 'b program'
  // Declared before the branches are made, so they are ended even when an ASSERT leaves the test.
  // Left prepared, they would keep their locks and hold up a later drop. For a branch that is
  // already finished the statement just fails, which is ignored.
  const auto cleanUp = qScopeGuard([&] {
    for (const QString& xid : {setXid, programXid}) mysql.exec(QStringLiteral("XA ROLLBACK ") + xid);
  });
  prepare(set.UserName, set.Password, set.DataName, QStringLiteral("'a set'"),
          QStringLiteral("UPDATE t_Demo SET FName = 'xa' WHERE FID = 1"));
  prepare(program, QStringLiteral("Other-4pw"), program, QStringLiteral("'b program'"),
          QStringLiteral("UPDATE t_Other SET FName = 'xa' WHERE FID = 1"));
  // Asks the server anew at each call, so the list is the one of that moment.
  auto prepared = [&] {
    bool ok = false;
    return qvPreparedXa(mysql, &ok);
  };

  TFBaseForm_DataBase window(nullptr, Env());
  window.show();
  ASSERT_TRUE(window.SelectDataName(set.DataName));
  TqvDialogScript dialogs;
  // The refusal names both branches and offers them; declined, nothing is rolled back.
  dialogs.Answer(mrYes).Answer(mrNo).Answer(mrNo);
  window.act_Del->trigger();
  ASSERT_EQ(dialogs.Count(), 3) << dialogs.Texts().join('\n').toStdString();
  const QString offer = dialogs.LastText();
  EXPECT_TRUE(offer.startsWith(XaInDoubt + QStringLiteral("\n") + setXid + QStringLiteral("\n") + programXid))
      << offer.toStdString();
  // The last box is a question and not just an error, as the operator can go on from here.
  EXPECT_EQ(dialogs.Shown().last().buttons, mbYesNo);
  EXPECT_TRUE(prepared().contains(setXid));
  EXPECT_TRUE(prepared().contains(programXid));
  EXPECT_TRUE(databaseExists(set.DataName));
  EXPECT_EQ(window.RowCount(), 1);

  // Accepted, each branch is asked for by its name: the set's is rolled back, the program's is
  // not, and the delete goes through.
  dialogs.Clear();
  // Yes to the deletion, no to the backup, yes to the offer, then yes for the set's branch and no
  // for the program's. The branches are asked for in the order in which the offer lists them.
  dialogs.Answer(mrYes).Answer(mrNo).Answer(mrYes).Answer(mrYes).Answer(mrNo);
  ASSERT_TRUE(window.SelectDataName(set.DataName));
  window.act_Del->trigger();
  const QStringList texts = dialogs.Texts();
  // Five questions and the final success: one question for each branch, not one for both together.
  ASSERT_EQ(texts.size(), 6) << texts.join('\n').toStdString();
  // Each question must name its own branch only, otherwise the operator could not tell which one
  // the answer ends.
  EXPECT_TRUE(texts.at(3).contains(setXid) && !texts.at(3).contains(programXid)) << texts.at(3).toStdString();
  EXPECT_TRUE(texts.at(4).contains(programXid) && !texts.at(4).contains(setXid)) << texts.at(4).toStdString();
  EXPECT_EQ(texts.at(5), DeleteSucceeded);
  EXPECT_FALSE(databaseExists(set.DataName));
  EXPECT_EQ(window.RowCount(), 0);
  EXPECT_FALSE(prepared().contains(setXid));
  // The program's branch is its own to end: it commits.
  TqvMySqlAdmin owner;
  ASSERT_TRUE(owner.open(ctx.settings, program));
  // A branch that had been rolled back could no longer be committed, so this success shows that
  // the program's was left alone.
  EXPECT_TRUE(owner.exec(QStringLiteral("XA COMMIT ") + programXid)) << owner.lastError().toStdString();
  QSqlQuery q(owner.database());
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT FName FROM t_Other WHERE FID = 1")) && q.next());
  // 'xa' is the value written inside the branch; 'a', from the insert at the start, would mean
  // that its work was lost.
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("xa"));
}

TEST_F(AdminWindows, HelpOpensTheAdministrationPage) {
  QList<QUrl> opened;
  // Notes the address instead of starting a browser.
  SetHelpOpener([&](const QUrl& url) { opened << url; return true; });
  ASSERT_TRUE(QDir(store.folder()).mkpath(QStringLiteral("Help/ServerHelp")));
  QFile page(QDir(store.folder()).filePath(QStringLiteral("Help/ServerHelp/帐套管理.htm")));
  // The page is put into the store's folder, which is where the window has to look for it; the
  // text in it does not matter.
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<html></html>");
  page.close();
  TqvDialogScript dialogs;
  TFBaseForm_DataBase window(nullptr, Env());
  // The action works without the window being shown.
  window.act_Help->trigger();
  ASSERT_EQ(opened.size(), 1);
  // Compared as a local file, so the Chinese file name must survive the way into the address and
  // back.
  EXPECT_EQ(opened.at(0).toLocalFile(), page.fileName());
  EXPECT_EQ(dialogs.Count(), 0);
  // The opener refers to the local list and is taken back before that ends.
  SetHelpOpener({});
  // The page travels with the program.
  EXPECT_TRUE(QFileInfo::exists(QStringLiteral(QUORVEL_SOURCE_DIR "/server/help/帐套管理.htm")));
}
