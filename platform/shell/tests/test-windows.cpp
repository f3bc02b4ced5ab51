// The shell's window area and its side of the module windows' messages, driven through a test
// module that logs every command it gets.
#include "qvCallDLL.h"
#include "qvCompanyForm.h"
#include "qvDialogScript.h"
#include "qvGBK.h"
#include "qvShellMain.h"
#include "qvTestDatabase.h"
#include "qvWindowDriver.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

const QString Fake = QStringLiteral("ShellTestModule.dll");

QList<TqvMenuEntry> TestMenu() {
  using E = TqvModuleExport;
  using K = TqvWindowKind;
  const QString g = QStringLiteral("测试");
  return {
      {g, QStringLiteral("公司信息"), QString(), E::Bill, qvBillType::Company, K::Edit},
      {g, QStringLiteral("生产任务单"), Fake, E::Bill, 3049, K::Edit},
      {g, QStringLiteral("生产任务单列表"), Fake, E::Bill, 3049, K::List},
      {g, QStringLiteral("凭证录入"), Fake, E::Bill, 3027, K::Edit},
      {g, QStringLiteral("明细分类账"), Fake, E::Report, 4036, K::Report},
      {g, QStringLiteral("凭证模板"), Fake, E::Bill, qvBillType::VoucherModel, K::List},
      {g, QStringLiteral("出错的窗口"), Fake, E::Bill, 3666, K::Edit},
      {g, QStringLiteral("完工入库单"), QStringLiteral("AbsentModule.dll"), E::Bill, 3090, K::Edit},
      {g, QStringLiteral("科目初始数据"), QStringLiteral("Calvetta.dll"), E::Comm, 2035, K::List},
      {g, QStringLiteral("商品"), QStringLiteral("Sorvanta.dll"), E::Comm, qvBillType::Product, K::List},
  };
}

// The test module's own functions, from the copy the shell loads.
struct FakeModule {
  FakeModule() : lib(qvModuleLibraryPath(Fake)) { EXPECT_TRUE(lib.load()) << lib.errorString().toStdString(); }
  template <class F>
  F fn(const char* name) {
    auto f = reinterpret_cast<F>(lib.resolve(name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  QStringList Calls() { return QString::fromUtf8(fn<const char* (*)()>("ShellTestCalls")()).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
  void Clear() { fn<void (*)()>("ShellTestClearCalls")(); }
  void SetDirty(int type, bool on) { fn<void (*)(int, int)>("ShellTestSetDirty")(type, on); }
  void SetRefuse(int type, bool on) { fn<void (*)(int, int)>("ShellTestSetRefuse")(type, on); }
  quint32 MainHandle() { return fn<quint32 (*)()>("ShellTestMainHandle")(); }
  QWidget* Window(int type, int kind) { return fn<QWidget* (*)(int, int)>("ShellTestWindow")(type, kind); }
  QLibrary lib;
};

class ShellWindows : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    shell = std::make_unique<TFShellMain>(*DM(), TestMenu());
    shell->show();
    fake.Clear();
  }
  void TearDown() override {
    // Whatever a test left open goes without questions.
    TqvDialogScript yes;
    for (int i = 0; i < 8; ++i) yes.Answer(mrYes);
    fake.SetRefuse(3049, false);
    shell->CloseAllWindows();
    shell.reset();
  }
  QAction* Action(int type, TqvWindowKind kind) { return shell->EntryAction(type, kind); }
  void Post(quint32 msg, qintptr type, qintptr id = 0) {
    ASSERT_TRUE(PostMessage(shell->MainHandle(), msg, type, id));
    QCoreApplication::processEvents();
  }
  qintptr CopyData(int type, const QString& text) {
    QByteArray bytes = qvToGBK(text);
    bytes.append('\0');  // sent with its terminating zero
    return SendCopyDataMessage(shell->MainHandle(), NullHWND, type, bytes);
  }

  std::unique_ptr<TFShellMain> shell;
  FakeModule fake;
};

TEST_F(ShellWindows, MenuEntryOpensAChildOfTheClientAreaAndCloseRequestRemovesTheTab) {
  Action(3049, TqvWindowKind::Edit)->trigger();
  ASSERT_EQ(shell->TabCount(), 1);
  EXPECT_EQ(fake.Calls().value(0), QStringLiteral("BillEdit 1001 3049 op=1 id=0 param="));
  QWidget* w = fake.Window(3049, 0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->parentWidget(), shell->TabPage(0));
  EXPECT_TRUE(shell->pgcWindows->isAncestorOf(w));
  EXPECT_EQ(fake.MainHandle(), HandleValue(shell->MainHandle()));
  EXPECT_EQ(HandleValue(DM()->FMainFormHandle), HandleValue(shell->MainHandle()));

  // The same entry again switches to the tab: no second window.
  Action(3049, TqvWindowKind::Edit)->trigger();
  EXPECT_EQ(shell->TabCount(), 1);

  // 1035 (posted) -> 1020; the tab goes once the window is really gone.
  fake.Clear();
  Post(qvMsg::CloseWindow, 3049);
  EXPECT_TRUE(fake.Calls().contains(QStringLiteral("BillEdit 1020 3049 op=0 id=0 param=")));
  EXPECT_EQ(shell->TabCount(), 0);
  EXPECT_EQ(fake.Window(3049, 0), nullptr);
}

TEST_F(ShellWindows, WindowsThatStayOpenKeepTheirTab) {
  Action(3049, TqvWindowKind::Edit)->trigger();
  // A window whose close is refused.
  fake.SetRefuse(3049, true);
  Post(qvMsg::CloseWindow, 3049);
  EXPECT_EQ(shell->TabCount(), 1);
  EXPECT_NE(fake.Window(3049, 0), nullptr);
  fake.SetRefuse(3049, false);

  // Unsaved changes: the module asks, No keeps it.
  fake.SetDirty(3049, true);
  TqvDialogScript dialogs;
  dialogs.Answer(mrNo);
  Post(qvMsg::CloseWindow, 3049);
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("数据未保存,是否确认要关闭吗?"));
  EXPECT_EQ(shell->TabCount(), 1);
  dialogs.Answer(mrYes);
  Post(qvMsg::CloseWindow, 3049);
  EXPECT_EQ(shell->TabCount(), 0);
  fake.SetDirty(3049, false);
}

TEST_F(ShellWindows, RequestsFromWindowsOpenWhatTheyName) {
  struct Case {
    quint32 msg;
    int type;
    int id;
    const char* call;  // what the module gets
  };
  const Case cases[] = {
      {qvMsg::EditRecord, 3049, 7, "BillEdit 1001 3049 op=2 id=7 param="},
      {qvMsg::EditRecord, 3049, 8, "BillDisplay 3049 op=2 id=8"},  // open already: reloaded
      {qvMsg::NewRecord, 3049, 0, "BillDisplay 3049 op=1 id=0"},
      {qvMsg::DisplayRecord, 3027, 5, "BillEdit 1001 3027 op=3 id=5 param="},
      {qvMsg::OpenList, 3049, 0, "BillList 1001 3049"},
  };
  for (const Case& c : cases) {
    fake.Clear();
    SendMessage(shell->MainHandle(), c.msg, c.type, c.id);
    EXPECT_TRUE(fake.Calls().contains(QString::fromUtf8(c.call))) << c.msg << " " << c.type << ": "
                                                                   << fake.Calls().join(" | ").toStdString();
  }
  EXPECT_EQ(shell->TabCount(), 3);  // 3049 document, 3027 voucher, 3049 list
  EXPECT_NE(fake.Window(3049, 1), nullptr);

  // 1039: nothing to cover, answered 0; a type no module serves: a message, nothing opens.
  EXPECT_EQ(SendMessage(shell->MainHandle(), qvMsg::CoverClient, 0, 0), 0);
  TqvDialogScript dialogs;
  SendMessage(shell->MainHandle(), qvMsg::EditRecord, 9999, 1);
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("没有模块提供类型 9999 的窗口"));
  EXPECT_EQ(shell->TabCount(), 3);
}

TEST_F(ShellWindows, CopyDataOpensReportsWithTheirParametersAndNewTemplates) {
  const QString params = QStringLiteral(";FDateTypeID=自定义;FBeginDate=2026-01-01;FEndDate=2026-01-31;FClientName=华东 公司");
  CopyData(4036, QStringLiteral("10") + params);
  EXPECT_TRUE(fake.Calls().contains(QStringLiteral("ReportList 1001 4036 penetrate=1 filter=") + params))
      << fake.Calls().join(" | ").toStdString();
  ASSERT_EQ(shell->TabCount(), 1);
  // Open already: the report is built again for the new filter.
  CopyData(4036, QStringLiteral("10;FAccountNo=1001"));
  EXPECT_TRUE(fake.Calls().contains(QStringLiteral("ReportLoadData 4036 penetrate=1 filter=;FAccountNo=1001")));
  EXPECT_EQ(shell->TabCount(), 1);

  // A list type: the module's detail list gets the parameters.
  CopyData(3049, QStringLiteral("10;FClientID=3"));
  EXPECT_TRUE(fake.Calls().contains(QStringLiteral("BillDetailList 1001 3049 filter=;FClientID=3")));
  EXPECT_NE(fake.Window(3049, 1), nullptr);

  // A ledger's voucher line: the voucher read-only; an id that is no number opens nothing.
  CopyData(3027, QStringLiteral("10;FFormID=12"));
  EXPECT_TRUE(fake.Calls().contains(QStringLiteral("BillEdit 1001 3027 op=3 id=12 param="))) << fake.Calls().join(" | ").toStdString();
  fake.Clear();
  CopyData(3027, QStringLiteral("10;FFormID=12 or 1"));
  EXPECT_FALSE(fake.Calls().join(QLatin1Char(' ')).contains(QStringLiteral("id=12")));

  // 12 + bill type, sent with 3047: a new template for that bill type.
  CopyData(qvBillType::VoucherModel, QStringLiteral("123002"));
  EXPECT_TRUE(fake.Calls().contains(QStringLiteral("BillEdit 1001 3047 op=1 id=0 param=3002")));

  // A report nobody serves, and a command nobody knows: a message each, no crash.
  TqvDialogScript dialogs;
  CopyData(4008, QStringLiteral("10;FClientID=3"));
  CopyData(4036, QStringLiteral("77abc"));
  EXPECT_EQ(dialogs.Texts(), QStringList({QStringLiteral("没有模块提供类型 4008 的窗口"), QStringLiteral("无法识别的窗口请求: 77abc")}));
}

TEST_F(ShellWindows, SwitchingTabsMovesTheFocusThroughTheModule) {
  Action(3049, TqvWindowKind::Edit)->trigger();
  Action(3049, TqvWindowKind::List)->trigger();
  Action(4036, TqvWindowKind::Report)->trigger();
  fake.Clear();
  shell->pgcWindows->setCurrentIndex(0);
  shell->pgcWindows->setCurrentIndex(1);
  shell->pgcWindows->setCurrentIndex(2);
  EXPECT_EQ(fake.Calls(), QStringList({QStringLiteral("BillCursorFocus 3049 BillEdit"), QStringLiteral("BillCursorFocus 3049 BillList"),
                                       QStringLiteral("ReportCursorFocus 4036")}));
}

TEST_F(ShellWindows, ClosingTheShellWithAnUnsavedWindowAsksAndNoKeepsEverything) {
  Action(3049, TqvWindowKind::List)->trigger();
  Action(4036, TqvWindowKind::Report)->trigger();
  Action(3049, TqvWindowKind::Edit)->trigger();
  fake.SetDirty(3049, true);
  fake.Clear();
  TqvDialogScript dialogs;
  dialogs.Answer(mrNo);
  EXPECT_FALSE(shell->close());
  EXPECT_EQ(dialogs.Texts(), QStringList({QStringLiteral("数据未保存,是否确认要关闭吗?")}));
  EXPECT_EQ(shell->TabCount(), 3);
  EXPECT_TRUE(shell->isVisible());
  // Every window was asked about unsaved changes; only the unsaved one was asked to close.
  const QStringList calls = fake.Calls();
  EXPECT_EQ(calls.filter(QStringLiteral(" 1021 ")).size(), 1);
  EXPECT_EQ(calls.filter(QStringLiteral("1020")).size(), 1);

  dialogs.Answer(mrYes);
  EXPECT_TRUE(shell->close());
  EXPECT_EQ(shell->TabCount(), 0);
  fake.SetDirty(3049, false);
}

// The base-data module's opening window holds edits too: the shell asks it (1021) with the others,
// closes it first, and its own question answers for it; Cancel keeps the shell and every window.
TEST_F(ShellWindows, ClosingTheShellAsksTheBaseDataOpeningsFirst) {
  Action(3049, TqvWindowKind::List)->trigger();
  Action(2035, TqvWindowKind::List)->trigger();
  ASSERT_EQ(shell->TabCount(), 2);
  QWidget* openings = shell->pgcWindows->findChild<QWidget*>(QStringLiteral("FBaseForm_ListBaseInit_VoucherBalance"));
  ASSERT_NE(openings, nullptr);
  openings->findChild<QAction*>(QStringLiteral("actsave"))->setEnabled(true);  // an edit not saved yet
  TqvDialogScript dialogs;
  dialogs.Answer(mrCancel);
  EXPECT_FALSE(shell->close());
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("数据已修改，是否保存?")});
  EXPECT_EQ(shell->TabCount(), 2) << "the clean list behind it stays too";

  dialogs.Answer(mrNo);
  EXPECT_TRUE(shell->close());
  EXPECT_EQ(shell->TabCount(), 0);
}

TEST_F(ShellWindows, TheBaseDataMenuReachesTheCommonModulesListsAfterTheAccountingLists) {
  QStringList basic;
  for (const TqvMenuEntry& entry : qvModuleMenuEntries())
    if (entry.group == QStringLiteral("基础资料")) basic << entry.caption;
  for (const char* caption : {"计量单位", "商品", "客户", "供应商", "职员", "部门", "仓库", "项目", "会员"})
    EXPECT_GT(basic.indexOf(QString::fromUtf8(caption)), basic.indexOf(QStringLiteral("多栏式明细账定义"))) << caption;

  // The real common module's list in a tab, closed at its own request.
  Action(qvBillType::Product, TqvWindowKind::List)->trigger();
  ASSERT_EQ(shell->TabCount(), 1);
  EXPECT_NE(shell->TabPage(0)->findChild<QWidget*>(QStringLiteral("FSorvantaListForm")), nullptr);
  Post(qvMsg::CloseWindow, qvBillType::Product);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(shell->TabCount(), 0);
}

TEST_F(ShellWindows, PeriodChangeRereadsTheStatusLine) {
  shell->RefreshPeriod();
  EXPECT_EQ(shell->lblPeriod->text(), QStringLiteral("会计期间: 2026年 第1期"));
  TqvQuery q(DM()->UniConnection1);
  q.SetSQL(QStringLiteral("update t_comParameters set FDatetimeValue = '2026-05-01' where FName = 'FVoucherAccDate'"));
  q.ExecSQL();
  Post(qvMsg::PeriodChanged, 0);
  EXPECT_EQ(shell->lblPeriod->text(), QStringLiteral("会计期间: 2026年 第5期"));
  q.SetSQL(QStringLiteral("update t_comParameters set FDatetimeValue = '2026-01-01' where FName = 'FVoucherAccDate'"));
  q.ExecSQL();
}

TEST_F(ShellWindows, AbsentLibrariesAreDisabledWithTheirReasonAndFailuresAreShown) {
  QAction* absent = Action(3090, TqvWindowKind::Edit);
  ASSERT_NE(absent, nullptr);
  EXPECT_FALSE(absent->isEnabled());
  EXPECT_TRUE(absent->toolTip().contains(QStringLiteral("libAbsentModule.so"))) << absent->toolTip().toStdString();
  EXPECT_TRUE(Action(3049, TqvWindowKind::Edit)->isEnabled());

  // The library appears: the entry enables itself.
  const QString path = qvModuleLibraryPath(QStringLiteral("AbsentModule.dll"));
  ASSERT_TRUE(QFile::copy(qvModuleLibraryPath(Fake), path));
  shell->RefreshMenu();
  EXPECT_TRUE(absent->isEnabled());
  QFile::remove(path);
  shell->RefreshMenu();
  EXPECT_FALSE(absent->isEnabled());

  // An exception out of a module is shown; the shell goes on without an empty tab.
  TqvDialogScript dialogs;
  Action(3666, TqvWindowKind::Edit)->trigger();
  EXPECT_TRUE(dialogs.LastText().contains(QStringLiteral("模块故障"))) << dialogs.LastText().toStdString();
  EXPECT_EQ(shell->TabCount(), 0);
  Action(3049, TqvWindowKind::Edit)->trigger();
  EXPECT_EQ(shell->TabCount(), 1);
}

// An open report window as the shell sees it: a widget that offers CompanyInfoChanged().
class OpenReportWindow : public QWidget {
  Q_OBJECT
public:
  int changes = 0;
  Q_INVOKABLE void CompanyInfoChanged() { ++changes; }
};

TEST_F(ShellWindows, CompanyDataOpensFromTheRequestAndSavesTheRow) {
  OpenReportWindow report;
  report.show();
  TqvDialogScript dialogs;
  WhenShown<TFShellCompany>([](TFShellCompany* form) {
    EXPECT_EQ(form->Editor(QStringLiteral("FName"))->text(), QStringLiteral("示例公司"));
    form->Editor(QStringLiteral("FName"))->setText(QStringLiteral("华东机械有限公司"));
    form->Editor(QStringLiteral("FTel"))->setText(QStringLiteral("021-5555'0001"));
    form->btnSave->click();
  });
  SendMessage(shell->MainHandle(), qvMsg::EditRecord, qvBillType::Company, 0);
  TqvQuery q(DM()->UniConnection1);
  q.SetSQL(QStringLiteral("select count(*) as n, max(FName) as name, max(FTel) as tel from t_comCompany"));
  q.Open();
  EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), 1);
  EXPECT_EQ(q.FieldByName(QStringLiteral("name")).AsString(), QStringLiteral("华东机械有限公司"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("tel")).AsString(), QStringLiteral("021-5555'0001"));
  EXPECT_EQ(shell->TabCount(), 0);
  // The open report took the new data, and the save said so.
  EXPECT_EQ(report.changes, 1);
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("公司信息已保存，已打开的 1 个报表窗口已改用新的公司信息")});

  // Closed without a save: nothing said, nothing refreshed.
  dialogs.Clear();
  WhenShown<TFShellCompany>([](TFShellCompany* form) { form->btnClose->click(); });
  SendMessage(shell->MainHandle(), qvMsg::EditRecord, qvBillType::Company, 0);
  EXPECT_EQ(report.changes, 1);
  EXPECT_EQ(dialogs.Count(), 0);
}

}  // namespace

#include "test-windows.moc"
