// Picking base data through the real common module "Sorvanta", loaded from the program folder:
// single and multiple picks, the search, cancel, the list of every list type, and the read-only
// display of one record. The picker is driven as a user would: rows selected, OK pressed.
#include "qvBookBuilder.h"
#include "qvCallComm.h"
#include "qvDMBase.h"
#include "qvDialogScript.h"
#include "qvQuery.h"
#include "qvTestDatabase.h"
#include "qvTestModuleFiles.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const QString kSorvanta = QStringLiteral("Sorvanta.dll");

// The picker as the test sees it.
struct Picker {
  QWidget* form = nullptr;
  QTableView* grid() const { return form->findChild<QTableView*>(QStringLiteral("grd_List")); }
  QLineEdit* search() const { return form->findChild<QLineEdit*>(QStringLiteral("edt_Search")); }
  QAction* action(const char* name) const { return form->findChild<QAction*>(QLatin1String(name)); }

  // The codes of the rows shown, in order.
  QStringList ShownNos() const {
    QStringList nos;
    QAbstractItemModel* model = grid()->model();
    for (int row = 0; row < model->rowCount(); ++row) nos << model->index(row, 1).data().toString();
    return nos;
  }
  void Select(const QStringList& nos) const {
    grid()->clearSelection();
    QAbstractItemModel* model = grid()->model();
    for (int row = 0; row < model->rowCount(); ++row)
      if (nos.contains(model->index(row, 1).data().toString()))
        grid()->selectionModel()->select(model->index(row, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  void Ok() const { action("actOK")->trigger(); }
  void Cancel() const { action("actCancel")->trigger(); }
};

// Runs `act` on the picker once it shows inside the pick's modal loop; answers whether it showed.
bool PickWith(int listType, int mode, const std::function<void(const Picker&)>& act, bool* picked) {
  bool shown = false;
  QTimer timer;
  QDeadlineTimer deadline(10000);
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("FSorvantaPicker") && w->isVisible()) {
        timer.stop();
        shown = true;
        act(Picker{w});
        return;
      }
    }
    if (deadline.hasExpired()) timer.stop();
  });
  timer.start();
  *picked = PickFromCommonModule(listType, mode, QString(), kSorvanta);
  return shown;
}

class CommonPick : public TqvDatabaseSuite {
protected:
  static void SetUpTestSuite() {
    TqvDatabaseSuite::SetUpTestSuite();
    qvLinkIntoProgramFolder(qvBuiltFile(QStringLiteral("bin/libSorvanta.so")), QStringLiteral("libSorvanta.so"));
    if (!qvDMBase) return;
    TqvQuery q(qvDMBase->UniConnection1);
    q.SetSQL(QStringLiteral(
        "insert into t_comProducts (FID, FNo, FName, FCode) values"
        " (101, 'P001', '可口可乐', 'KKKL'), (102, 'P002', '百事可乐', 'BSKL'), (103, 'P003', '雪碧', 'XB'),"
        " (104, 'P004', 'Cola Zero', 'COLAZERO');"
        "insert into t_comItem (FID, FNo, FName, FCode) values (501, 'I01', '现金', 'XJ');"
        "insert into t_comVIP (FID, FNo, FName, FCode) values (601, 'V001', '李四', 'LS')"));
    q.ExecSQL();
    TqvBookBuilder book(*qvDMBase->UniConnection1);
    book.Customer(QStringLiteral("北京华联"), {.id = 201, .no = QStringLiteral("C001"), .code = QStringLiteral("BJHL")});
    book.Supplier(QStringLiteral("上海供货商"), {.id = 202, .no = QStringLiteral("S001"), .code = QStringLiteral("SHGHS")});
    book.Employee(QStringLiteral("张三"), {.id = 301, .no = QStringLiteral("E01"), .code = QStringLiteral("ZS")});
    book.Dept(QStringLiteral("销售部"), {.id = 401, .no = QStringLiteral("D01"), .code = QStringLiteral("XSB")});
    book.Unit(QStringLiteral("箱"), {.id = 2, .no = QStringLiteral("02"), .code = QStringLiteral("X")});
  }

  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    DM()->FSelectCount = 5;
    DM()->FSelectIDs = QStringLiteral("9");
    DM()->FSelectNo = QStringLiteral("old");
    DM()->FSelectName = QStringLiteral("old");
  }
};

bool libraryMapped(const QString& fileName) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(fileName.toUtf8());
}

// Defined first, so that it runs before any pick has loaded the module.
TEST_F(CommonPick, WithoutTheListRightNothingIsLoaded) {
  TqvQuery q(DM()->UniConnection1);
  q.SetSQL(QStringLiteral(
      "insert into t_comUser (FID, FNo, FName, FRightType) values (2, 'u2', '营业员', 1);"
      "insert into t_comUserRight (FUserID, FRightID) select 2, FID from t_comRight where Fvalue = 'Com.Customer'"));
  q.ExecSQL();
  DM()->FUserID = 2;
  DM()->FUseCheck = true;
  DM()->FCheckUserRight = 1;
  struct Restore {
    ~Restore() {
      qvDMBase->FUserID = 1;
      qvDMBase->FUseCheck = false;
      qvDMBase->FCheckUserRight = 0;
    }
  } restore;

  TqvDialogScript dialogs;
  const bool sorvantaWasMapped = libraryMapped(QStringLiteral("libSorvanta.so"));
  bool picked = true;
  EXPECT_FALSE(PickWith(2003, qvPickSeveral, [](const Picker& p) { p.Cancel(); }, &picked));
  EXPECT_FALSE(picked);
  EXPECT_TRUE(DM()->FSelectIDs.isEmpty());
  EXPECT_TRUE(DM()->FSelectNo.isEmpty());
  EXPECT_TRUE(DM()->FSelectName.isEmpty());
  if (!sorvantaWasMapped) {
    EXPECT_FALSE(libraryMapped(QStringLiteral("libSorvanta.so")));
  }
  // No load is even tried: a missing library would have said so.
  EXPECT_FALSE(PickFromCommonModule(2006, qvPickOne, QString(), QStringLiteral("NoSuchModule.dll")));
  ShowCommonRecord(2007, 1, QStringLiteral("NoSuchModule.dll"));
  EXPECT_EQ(dialogs.Texts(), (QStringList{"您未被授权", "您未被授权", "您未被授权"}));

  // The granted list opens; a list type without a right key is never refused.
  ASSERT_TRUE(PickWith(2004, qvPickOne, [](const Picker& p) { p.Ok(); }, &picked));
  EXPECT_TRUE(picked);
  EXPECT_EQ(DM()->FSelectNo, QStringLiteral("C001"));
  dialogs.Clear();
  EXPECT_FALSE(PickFromCommonModule(2030, qvPickOne, QString(), QStringLiteral("NoSuchModule.dll")));
  EXPECT_EQ(dialogs.Texts(), (QStringList{"不存在的DLL文件"}));
}

TEST_F(CommonPick, OneProduct) {
  bool picked = false;
  ASSERT_TRUE(PickWith(2003, qvPickOne, [](const Picker& p) {
    EXPECT_EQ(p.ShownNos(), (QStringList{"P001", "P002", "P003", "P004"}));
    p.Select({"P002"});
    p.Ok();
  }, &picked));
  EXPECT_TRUE(picked);
  EXPECT_EQ(DM()->FSelectIDs, QStringLiteral("102"));
  EXPECT_EQ(DM()->FSelectNo, QStringLiteral("P002"));
  EXPECT_EQ(DM()->FSelectName, QStringLiteral("百事可乐"));
  EXPECT_EQ(DM()->FSelectCount, 1);
}

TEST_F(CommonPick, SeveralProductsJoinedByComma) {
  bool picked = false;
  ASSERT_TRUE(PickWith(2003, qvPickSeveral, [](const Picker& p) {
    p.Select({"P003", "P001"});
    p.Ok();
  }, &picked));
  EXPECT_TRUE(picked);
  EXPECT_EQ(DM()->FSelectIDs, QStringLiteral("101,103"));
  EXPECT_EQ(DM()->FSelectNo, QStringLiteral("P001,P003"));
  EXPECT_EQ(DM()->FSelectName, QStringLiteral("可口可乐,雪碧"));
  EXPECT_EQ(DM()->FSelectCount, 2);
}

TEST_F(CommonPick, SearchNarrowsTheRowsByCodeNameOrInputCode) {
  const struct {
    const char* text;
    QStringList nos;
  } cases[] = {
      {"kl", {"P001", "P002"}},           // input codes, any case
      {"可乐", {"P001", "P002"}},         // names
      {"p003", {"P003"}},                 // codes
      {"cola", {"P004"}},
      {"10", {}},                         // the hidden ids are not searched
      {"x' or '1'='1", {}},               // matched as text, never as SQL
      {"", {"P001", "P002", "P003", "P004"}},
  };
  for (const auto& c : cases) {
    bool picked = true;
    ASSERT_TRUE(PickWith(2013, qvPickSeveral, [&](const Picker& p) {
      p.search()->setText(QString::fromUtf8(c.text));
      EXPECT_EQ(p.ShownNos(), c.nos) << c.text;
      EXPECT_EQ(p.action("actOK")->isEnabled(), false) << "nothing is selected yet in multiple mode";
      p.grid()->selectAll();
      EXPECT_EQ(p.action("actOK")->isEnabled(), !c.nos.isEmpty());
      if (c.nos.isEmpty()) p.Cancel(); else p.Ok();
    }, &picked));
    EXPECT_EQ(picked, !c.nos.isEmpty()) << c.text;
    if (picked) {
      EXPECT_EQ(DM()->FSelectNo, c.nos.join(QLatin1Char(',')));
    }
  }
  TqvQuery check(DM()->UniConnection1);
  check.SetSQL(QStringLiteral("select count(*) as n from t_comProducts"));
  check.Open();
  EXPECT_EQ(check.FieldByName(QStringLiteral("n")).AsInteger(), 4);
}

TEST_F(CommonPick, TypingAndEnterTakeTheFirstMatch) {
  bool picked = false;
  ASSERT_TRUE(PickWith(2003, qvPickOne, [](const Picker& p) {
    QTest::keyClicks(p.search(), QStringLiteral("xb"));
    p.grid()->setFocus();
    QTest::keyClick(p.grid(), Qt::Key_Return);
  }, &picked));
  EXPECT_TRUE(picked);
  EXPECT_EQ(DM()->FSelectIDs, QStringLiteral("103"));
  EXPECT_EQ(DM()->FSelectName, QStringLiteral("雪碧"));
}

TEST_F(CommonPick, CancelPicksNothing) {
  bool picked = true;
  ASSERT_TRUE(PickWith(2004, qvPickOne, [](const Picker& p) {
    p.Select({"C001"});
    p.Cancel();
  }, &picked));
  EXPECT_FALSE(picked);
  EXPECT_TRUE(DM()->FSelectIDs.isEmpty());
  EXPECT_TRUE(DM()->FSelectNo.isEmpty());
  EXPECT_TRUE(DM()->FSelectName.isEmpty());
  EXPECT_EQ(DM()->FSelectCount, 5);
}

TEST_F(CommonPick, EveryListShowsItsOwnRecords) {
  const struct {
    int listType;
    QStringList nos;
    const char* firstId;
    const char* firstName;
  } cases[] = {
      {2001, {"01", "02"}, "1", "个"},
      {2003, {"P001", "P002", "P003", "P004"}, "101", "可口可乐"},
      {2004, {"C001"}, "201", "北京华联"},          // customers only
      {2005, {"S001"}, "202", "上海供货商"},        // suppliers only
      {2006, {"E01"}, "301", "张三"},
      {2007, {"01"}, "1", "总仓"},
      {2008, {"I01"}, "501", "现金"},
      {2013, {"P001", "P002", "P003", "P004"}, "101", "可口可乐"},
      {2014, {"D01"}, "401", "销售部"},
      {2017, {"V001"}, "601", "李四"},
  };
  for (const auto& c : cases) {
    bool picked = false;
    ASSERT_TRUE(PickWith(c.listType, qvPickOne, [&](const Picker& p) {
      EXPECT_EQ(p.ShownNos(), c.nos) << c.listType;
      p.Ok();  // the first row is selected when the picker opens
    }, &picked)) << c.listType;
    EXPECT_TRUE(picked) << c.listType;
    EXPECT_EQ(DM()->FSelectIDs, QLatin1String(c.firstId)) << c.listType;
    EXPECT_EQ(DM()->FSelectName, QString::fromUtf8(c.firstName)) << c.listType;
  }
}

TEST_F(CommonPick, OtherListsAndModesAreNotServed) {
  const struct {
    int listType;
    int mode;
  } cases[] = {{2030, qvPickOne}, {2000, qvPickOne}, {2003, 21}, {2003, 0}};
  for (const auto& c : cases) {
    TqvDialogScript dialogs;
    bool picked = true;
    EXPECT_FALSE(PickWith(c.listType, c.mode, [](const Picker& p) { p.Cancel(); }, &picked)) << c.listType;
    EXPECT_FALSE(picked);
    EXPECT_EQ(dialogs.Count(), 0);
  }
}

TEST_F(CommonPick, DisplayShowsOneRecordReadOnly) {
  TqvDialogScript dialogs;
  ShowCommonRecord(2004, 201, kSorvanta);
  QWidget* view = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("FSorvantaRecordView") && w->isVisible()) view = w;
  ASSERT_NE(view, nullptr);
  auto* name = view->findChild<QLineEdit*>(QStringLiteral("edt_FName"));
  auto* no = view->findChild<QLineEdit*>(QStringLiteral("edt_FNo"));
  ASSERT_TRUE(name && no);
  EXPECT_EQ(name->text(), QStringLiteral("北京华联"));
  EXPECT_EQ(no->text(), QStringLiteral("C001"));
  EXPECT_TRUE(name->isReadOnly());
  EXPECT_EQ(dialogs.Count(), 0);

  // The next display replaces the window.
  QPointer<QWidget> first = view;
  ShowCommonRecord(2006, 301, kSorvanta);
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());

  // A customer id is no supplier; an unknown id is no record.
  ShowCommonRecord(2005, 201, kSorvanta);
  ShowCommonRecord(2004, 99999, kSorvanta);
  EXPECT_EQ(dialogs.Texts(), (QStringList{"该记录不存在", "该记录不存在"}));
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("FSorvantaRecordView")) w->close();
}

}  // namespace
