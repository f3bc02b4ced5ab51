// Right keys, operation suffixes and the list and operation checks for users with and without
// their grants.
#include "qvDialogScript.h"
#include "qvRights.h"
#include "qvTestDatabase.h"
#include "qvTestSql.h"

#include <gtest/gtest.h>

#include <QSet>

// Checks rights in two stages: first the plain mapping from a type number to its key and from an
// operation to its suffix, then the checks that look those names up in the database for a given
// user. The fixture seeds users and grants once for the suite and turns checking on before each
// test, so a test only has to set DM()->FUserID before it asks. HasRight answers without a word,
// while HasListRight shows a message when it refuses. The last test walks the mapping the other
// way and looks for each key and suffix among the grantable rights.
TEST(RightNames, KeysOfListsBillsAndReports) {
  struct Case {
    int type;
    const char* key;
  } cases[] = {
      {2000, "Com.User"},        {2003, "Com.Product"},       {2013, "Com.Product"},     {2010, "Com.company"},
      {2025, "Com.syspara"},     {3002, "Bill.InPurchase"},   {3015, "Bill.InPurchase"}, {3041, "Bill.Receive"},
      {3042, "Bill.Pay"},        {3026, "Bill.DisAssembly"},  {3049, "Bill.Protask"},    {3090, "Bill.Infinish"},
      {4009, "Report.Receivelist"}, {4033, "Report.cashList"}, {4051, "Report.InfinishTotal"},
      // Types without a key.
      {3027, ""}, {3047, ""}, {2030, ""}, {2037, ""}, {4035, ""}, {4044, ""}, {2002, ""}, {4046, ""}, {0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetRightName(c.type), QString::fromLatin1(c.key)) << c.type;
  // 83 types share 76 distinct keys (returns and paired receipts reuse their forward key).
  int keyedTypes = 0;
  QSet<QString> keys;
  // The set folds shared keys: 2003 and 2013 both give Com.Product, which adds two to keyedTypes
  // but one to keys. A new type that reuses a key moves the first total only; a new key moves
  // both.
  for (int type = 0; type < 10000; ++type)
    if (!GetRightName(type).isEmpty()) {
      ++keyedTypes;
      keys.insert(GetRightName(type));
    }
  EXPECT_EQ(keyedTypes, 83);
  EXPECT_EQ(keys.size(), 76);
}

TEST(RightNames, OperationSuffixes) {
  // The index is the operation number. Operations 0, 2, 9 and 12 have an empty suffix, so their
  // check falls on the bare key.
  const char* expected[] = {"", ".Add", "", ".Check", ".UnCheck", ".Edit", ".Display", ".Del", ".Print", "",
                            ".ExportOut", ".ExportIn", ""};
  for (int op = 0; op <= 12; ++op) EXPECT_EQ(GetRightSuffix(op), QString::fromLatin1(expected[op])) << op;
  EXPECT_EQ(GetRightSuffix(21), QString());
  QString suffix = QStringLiteral("kept");
  // This overload writes only when the operation has a suffix: 2 leaves "kept" standing, 7
  // replaces it with ".Del". The key overload below differs and clears a stale value.
  GetRightSuffix(2, suffix);
  EXPECT_EQ(suffix, QStringLiteral("kept"));
  GetRightSuffix(7, suffix);
  EXPECT_EQ(suffix, QStringLiteral(".Del"));
  QString key = QStringLiteral("stale");
  EXPECT_EQ(GetRightName(3027, key), QString());
  EXPECT_TRUE(key.isEmpty());
}

class RightsTest : public TqvDatabaseSuite {
protected:
  // User 801 checks list rights and holds Com.Product and Bill.Protask.Check; user 802 has right
  // type 0 and no grants.
  static void SetUpTestSuite() {
    TqvDatabaseSuite::SetUpTestSuite();
    if (!DM()) return;
    SqlExec(QStringLiteral("insert into t_comUser (FID, FNo, FName, FRightType) values (801, 'u1', '检查员', 1), "
                           "(802, 'u2', '普通员', 0), (803, 'u3', '未知类型', 2), (804, 'u4', '负类型', -3)"));
    // The grants are copied from rows t_comRight already holds. If either value were absent there,
    // the insert would add fewer rows without an error, and the granted cases below would fail.
    SqlExec(QStringLiteral("insert into t_comUserRight (FUserID, FRightID) "
                           "select 801, FID from t_comRight where Fvalue in ('Com.Product', 'Bill.Protask.Check')"));
  }
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    DM()->FUseCheck = true;
    DM()->FCheckUserRight = 1;
  }
  // The switches and the user live in the shared DM(), so they are put back for tests that expect
  // no checking.
  void TearDown() override {
    DM()->FUseCheck = false;
    DM()->FCheckUserRight = 0;
    DM()->FUserID = 1;
  }
};

// The right looked up is key plus suffix: type 3049 with operation 3 gives Bill.Protask.Check,
// which 801 holds, while operation 2 gives the bare Bill.Protask, which 801 does not. A type with
// no key passes whatever the operation.
TEST_F(RightsTest, OperationRightsNeedTheGrantOfKeyAndSuffix) {
  struct Case {
    int user;
    int type;
    int operation;
    bool granted;
  } cases[] = {
      {801, 3049, 3, true},   // Bill.Protask.Check
      {801, 3049, 2, false},  // the bare Bill.Protask
      {801, 3049, 4, false},  // Bill.Protask.UnCheck
      {801, 2003, 9, true},   // no suffix: Com.Product itself
      {801, 2013, 0, true},
      {801, 2003, 1, false},
      {802, 2003, 9, false},  // right type 0 still needs grants for operations
      {802, 3027, 3, true},   // vouchers have no key
      {801, 3047, 7, true},
      {9999, 3049, 3, false},
  };
  for (const Case& c : cases) {
    DM()->FUserID = c.user;
    TqvDialogScript dialogs;
    EXPECT_EQ(HasRight(c.type, c.operation), c.granted) << c.user << " " << c.type << " " << c.operation;
    EXPECT_EQ(dialogs.Count(), 0) << "operation checks are silent";
  }
}

TEST_F(RightsTest, ListRightsByUserRightType) {
  struct Case {
    int user;
    int type;
    bool granted;
  } cases[] = {
      {801, 2003, true},    // granted Com.Product
      {801, 2013, true},
      {801, 2004, false},   // Com.Customer not granted
      {801, 3049, false},   // only Bill.Protask.Check, not the list
      {801, 2030, true},    // accounting list without a key
      {802, 2004, true},    // right type 0 passes every list
      {803, 2004, false},   // a right type other than 0 and 1 refuses
      {804, 2004, false},
      {9999, 2003, false},  // missing user row refuses
      {9999, 2034, true},   // ... but a type without a key is never checked
  };
  for (const Case& c : cases) {
    DM()->FUserID = c.user;
    // A new script for each case keeps its count to that case, so a refusal must show exactly one
    // message.
    TqvDialogScript dialogs;
    EXPECT_EQ(HasListRight(c.type), c.granted) << c.user << " " << c.type;
    if (c.granted) {
      EXPECT_EQ(dialogs.Count(), 0);
    } else {
      // Asserted, not just expected, because the lines below read the first shown dialog.
      ASSERT_EQ(dialogs.Count(), 1);
      EXPECT_EQ(dialogs.LastText(), QStringLiteral("您未被授权"));
      EXPECT_EQ(dialogs.Shown().first().type, mtInformation);
      EXPECT_EQ(dialogs.Shown().first().buttons, int(mbOK));
    }
  }
  DM()->FUserID = 801;
  EXPECT_EQ(GetUserRightType(), 1);
  DM()->FUserID = 9999;
  // -1 stands for a user without a row. It is neither 0 nor 1, which agrees with the refusal of
  // 9999 above.
  EXPECT_EQ(GetUserRightType(), -1);
}

TEST_F(RightsTest, ChecksPassWhenSwitchedOff) {
  DM()->FUserID = 9999;
  // User 9999 is refused when both switches are on, so a pass here can only come from a switch.
  // Either one being off is enough.
  for (auto [useCheck, checkRight] : {std::pair{false, 1}, std::pair{true, 0}, std::pair{false, 0}}) {
    DM()->FUseCheck = useCheck;
    DM()->FCheckUserRight = checkRight;
    TqvDialogScript dialogs;
    EXPECT_TRUE(HasListRight(2003));
    EXPECT_TRUE(HasRight(3049, 3));
    EXPECT_EQ(dialogs.Count(), 0);
  }
}

TEST_F(RightsTest, KeyIsBoundAndTrimmed) {
  DM()->FUserID = 801;
  EXPECT_TRUE(HasRightValue(QStringLiteral("  Com.Product ")));
  // A blank value is refused, unlike a type without a key, which HasRight lets pass.
  EXPECT_FALSE(HasRightValue(QStringLiteral("   ")));
  EXPECT_FALSE(HasRightValue(QStringLiteral("x' or '1'='1")));
}

TEST_F(RightsTest, EveryKeyAndSuffixCanBeGranted) {
  QStringList missing;
  for (int type = 2000; type < 5000; ++type) {
    const QString key = GetRightName(type);
    if (key.isEmpty()) continue;
    // Operations 2 and 9 are left out because they share the empty suffix of 0, which already
    // looks up the bare key.
    for (int op : {0, 1, 3, 4, 5, 6, 7, 8, 10, 11}) {
      TqvQuery q(DM()->UniConnection1);
      q.SetSQL(QStringLiteral("select FID from t_comRight where Fvalue = :key"));
      q.SetParam(QStringLiteral("key"), key + GetRightSuffix(op));
      q.Open();
      if (q.IsEmpty()) missing << key + GetRightSuffix(op);
    }
  }
  // Types that share a key report the same missing right more than once.
  missing.removeDuplicates();
  EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
}
