// Picking base data through the real common module "Sorvanta", loaded from the program's own
// folder: the right check before loading, single and multiple picks, cancel, and the read-only
// display of one record. The picker is driven as a user would: rows selected, OK pressed. The
// module's own behaviour (search, every list) is tested with its core in modules/sorvanta.
#include "SorvantaTestKit.h"
#include "loading/qvCallComm.h"
#include "qvDMBase.h"
#include "qvDialogScript.h"
#include "qvQuery.h"
#include "qvTestDatabase.h"
#include "qvTestModuleFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

namespace {

const QString kSorvanta = QStringLiteral("Sorvanta.dll");

bool PickWith(int listType, int mode, const std::function<void(const TSorvantaPickerView&)>& act, bool* picked) {
  return SorvantaPickWith([&] { *picked = PickFromCommonModule(listType, mode, QString(), kSorvanta); }, act);
}

class CommonPick : public TSorvantaSuite {
protected:
  void SetUp() override {
    TSorvantaSuite::SetUp();
    DM()->FSelectCount = 5;
    DM()->FSelectIDs = QStringLiteral("9");
    DM()->FSelectNo = QStringLiteral("old");
    DM()->FSelectName = QStringLiteral("old");
  }
};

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
  const bool sorvantaWasMapped = qvLibraryMapped(QStringLiteral("libSorvanta.so"));
  bool picked = true;
  EXPECT_FALSE(PickWith(2003, qvPickSeveral, [](const TSorvantaPickerView& p) { p.Cancel(); }, &picked));
  EXPECT_FALSE(picked);
  EXPECT_TRUE(DM()->FSelectIDs.isEmpty());
  EXPECT_TRUE(DM()->FSelectNo.isEmpty());
  EXPECT_TRUE(DM()->FSelectName.isEmpty());
  if (!sorvantaWasMapped) {
    EXPECT_FALSE(qvLibraryMapped(QStringLiteral("libSorvanta.so")));
  }
  // No load is even tried: a missing library would have said so.
  EXPECT_FALSE(PickFromCommonModule(2006, qvPickOne, QString(), QStringLiteral("NoSuchModule.dll")));
  ShowCommonRecord(2007, 1, QStringLiteral("NoSuchModule.dll"));
  EXPECT_EQ(dialogs.Texts(), (QStringList{"您未被授权", "您未被授权", "您未被授权"}));

  // The granted list opens; a list type without a right key is never refused.
  ASSERT_TRUE(PickWith(2004, qvPickOne, [](const TSorvantaPickerView& p) { p.Ok(); }, &picked));
  EXPECT_TRUE(picked);
  EXPECT_EQ(DM()->FSelectNo, QStringLiteral("C001"));
  dialogs.Clear();
  EXPECT_FALSE(PickFromCommonModule(2030, qvPickOne, QString(), QStringLiteral("NoSuchModule.dll")));
  EXPECT_EQ(dialogs.Texts(), (QStringList{"不存在的DLL文件"}));
}

TEST_F(CommonPick, OneProduct) {
  bool picked = false;
  ASSERT_TRUE(PickWith(2003, qvPickOne, [](const TSorvantaPickerView& p) {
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
  ASSERT_TRUE(PickWith(2003, qvPickSeveral, [](const TSorvantaPickerView& p) {
    p.Select({"P003", "P001"});
    p.Ok();
  }, &picked));
  EXPECT_TRUE(picked);
  EXPECT_EQ(DM()->FSelectIDs, QStringLiteral("101,103"));
  EXPECT_EQ(DM()->FSelectNo, QStringLiteral("P001,P003"));
  EXPECT_EQ(DM()->FSelectName, QStringLiteral("可口可乐,雪碧"));
  EXPECT_EQ(DM()->FSelectCount, 2);
}

TEST_F(CommonPick, CancelPicksNothing) {
  bool picked = true;
  ASSERT_TRUE(PickWith(2004, qvPickOne, [](const TSorvantaPickerView& p) {
    p.Select({"C001"});
    p.Cancel();
  }, &picked));
  EXPECT_FALSE(picked);
  EXPECT_TRUE(DM()->FSelectIDs.isEmpty());
  EXPECT_TRUE(DM()->FSelectNo.isEmpty());
  EXPECT_TRUE(DM()->FSelectName.isEmpty());
  EXPECT_EQ(DM()->FSelectCount, 5);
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
