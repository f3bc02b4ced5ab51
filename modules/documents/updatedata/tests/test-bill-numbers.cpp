// Bill numbers: proposal, locked draw, redraw while taken, the cap, and two connections drawing at
// once. Cases on the shared connection run inside a transaction rolled back at their end.
#include "qvBillNumbers.h"
#include "qvDocumentTestKit.h"
#include "qvTestDatabase.h"

#include <gtest/gtest.h>

#include <QSet>
#include <atomic>
#include <latch>
#include <thread>
#include <vector>

using namespace qvTestKit;

namespace {
class BillNumberTest : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    QString ym;
    ASSERT_TRUE(GetServerDate(ym).isValid());
    yearMonth = ym;
  }
  static int counter(const QString& code) {
    return Value("SELECT C.FCurNo FROM T_BillCode C JOIN T_BillType T ON T.FID = C.FBillTypeID "
                 "WHERE T.FBillTypeNo = :code AND C.FYearMonth = :ym",
                 {{"code", code}, {"ym", yearMonth}})
        .toInt();
  }
  static inline QString yearMonth;
};

TEST_F(BillNumberTest, ServerDateGivesTheYearMonthOfTheServerClock) {
  QString ym;
  const QDate date = GetServerDate(ym);
  EXPECT_EQ(ym, Value("SELECT DATE_FORMAT(now(),'%Y%m')").toString());
  EXPECT_EQ(date.toString("yyyyMM"), ym);
}

TEST_F(BillNumberTest, FirstDrawOfAMonthStartsAtOneAndTheNextFollows) {
  TqvTransaction guard(*DM()->UniConnection1);
  EXPECT_EQ(ProposeBillNo("JHD"), "JHD" + yearMonth + "00001");
  EXPECT_EQ(counter("JHD"), 0);  // a proposal writes nothing
  QString number;
  ASSERT_TRUE(DrawBillNo("JHD", "t_PurForm", number));
  EXPECT_EQ(number, "JHD" + yearMonth + "00001");
  EXPECT_EQ(counter("JHD"), 1);
  ASSERT_TRUE(DrawBillNo("JHD", " t_PurForm ", number));
  EXPECT_EQ(number, "JHD" + yearMonth + "00002");

  Exec("UPDATE T_BillCode SET FCurNo = 41 WHERE FYearMonth = :ym AND FBillTypeID = (SELECT FID FROM T_BillType WHERE FBillTypeNo = 'JHD')",
       {{"ym", yearMonth}});
  EXPECT_EQ(ProposeBillNo("JHD"), "JHD" + yearMonth + "00042");
  ASSERT_TRUE(DrawBillNo("JHD", "t_PurForm", number));
  EXPECT_EQ(number, "JHD" + yearMonth + "00042");
  EXPECT_EQ(counter("JHD"), 42);

  // A counter past five digits keeps all of them.
  Exec("UPDATE T_BillCode SET FCurNo = 99999 WHERE FYearMonth = :ym AND FBillTypeID = (SELECT FID FROM T_BillType WHERE FBillTypeNo = 'JHD')",
       {{"ym", yearMonth}});
  ASSERT_TRUE(DrawBillNo("JHD", "t_PurForm", number));
  EXPECT_EQ(number, "JHD" + yearMonth + "100000");
}

TEST_F(BillNumberTest, TakenNumbersAreSkippedUpToTheCap) {
  TqvTransaction guard(*DM()->UniConnection1);
  StoreDocument(3004, {{"FBillNo", "CHD" + yearMonth + "00001"}});
  StoreDocument(3004, {{"FBillNo", "CHD" + yearMonth + "00002"}});
  QString number;
  ASSERT_TRUE(DrawBillNo("CHD", "t_SaleOutForm", number));
  EXPECT_EQ(number, "CHD" + yearMonth + "00003");
  EXPECT_EQ(counter("CHD"), 3);

  // Every number the cap allows is taken: no number, and the caller's save fails.
  Exec("INSERT INTO t_SaleOutForm (FID, FBillNo) SELECT 800000 + seq, CONCAT('CHD', :ym, LPAD(seq, 5, '0')) "
       "FROM seq_4_to_1010",
       {{"ym", yearMonth}});
  EXPECT_FALSE(DrawBillNo("CHD", "t_SaleOutForm", number));
  EXPECT_TRUE(number.isEmpty());
}

TEST_F(BillNumberTest, BillTypeDrawsByItsCatalogueRecord) {
  TqvTransaction guard(*DM()->UniConnection1);
  StoreDocument(3021, {{"FBillNo", "BYD" + yearMonth + "00001"}});  // the gain's header table is shared with the loss
  EXPECT_EQ(ProposeBillNoFor(3021), "BYD" + yearMonth + "00001");
  QString number;
  ASSERT_TRUE(DrawBillNoFor(3021, number));
  EXPECT_EQ(number, "BYD" + yearMonth + "00002");
  EXPECT_FALSE(DrawBillNoFor(3028, number));  // income: a letter code but no header table
  EXPECT_TRUE(number.isEmpty());
}

TEST_F(BillNumberTest, UnknownLetterCodeAndBadTable) {
  TqvTransaction guard(*DM()->UniConnection1);
  QString number;
  // Without a T_BillType row the number is the year-month and the counter, under type row 0.
  ASSERT_TRUE(DrawBillNo("NOPE", "t_PurForm", number));
  EXPECT_EQ(number, yearMonth + "00001");
  EXPECT_FALSE(DrawBillNo("JHD", "t_PurForm where 1=1", number));
  EXPECT_TRUE(number.isEmpty());
}

TEST_F(BillNumberTest, TwoConnectionsDrawingAtOnceNeverGetTheSameNumber) {
  // The counter row exists, as after the first save of the month, so no draw has to insert it.
  {
    TqvTransaction guard(*DM()->UniConnection1);
    QString first;
    ASSERT_TRUE(DrawBillNo("PDD", "t_InventoryForm", first));
    guard.commit();
  }
  const TqvConnectionParams params = Database()->connectionParams();
  constexpr int kDraws = 25;
  QStringList drawn[2];
  std::atomic<int> failures{0};
  auto worker = [&](int w) {
    TqvConnection connection(QStringLiteral("draw%1").arg(w));
    connection.Open(params);
    for (int i = 0; i < kDraws; ++i) {
      TqvTransaction guard(connection);
      QString number;
      if (!DrawBillNo("PDD", "t_InventoryForm", number, &connection)) {
        ++failures;
        continue;
      }
      guard.commit();
      drawn[w] << number;
    }
    connection.Close();
  };
  std::thread a(worker, 0), b(worker, 1);
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
  const QStringList all = drawn[0] + drawn[1];
  EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
  EXPECT_EQ(counter("PDD"), 1 + 2 * kDraws);
}

TEST_F(BillNumberTest, ConcurrentFirstDrawsOfAMonthAllSucceedAndNeverDuplicate) {
  // Eight workstations draw the first numbers of a month at once: none finds the counter row, one
  // makes it and the others advance it; none deadlocks, and never the same number twice.
  const TqvConnectionParams params = Database()->connectionParams();
  constexpr int kWorkstations = 8;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    Exec("DELETE FROM T_BillCode WHERE FYearMonth = :ym AND FBillTypeID = (SELECT FID FROM T_BillType WHERE FBillTypeNo = 'BSD')",
         {{"ym", yearMonth}});
    QString numbers[kWorkstations];
    bool ok[kWorkstations] = {};
    std::latch start(kWorkstations);
    auto worker = [&](int w) {
      TqvConnection connection(QStringLiteral("first%1").arg(w));
      connection.Open(params);
      {
        TqvTransaction guard(connection);
        start.arrive_and_wait();
        ok[w] = DrawBillNo("BSD", "t_LossGainForm", numbers[w], &connection);
        try {
          if (ok[w]) guard.commit();
        } catch (const EDatabaseError&) {
          ok[w] = false;
        }
      }
      connection.Close();
    };
    std::vector<std::thread> threads;
    for (int w = 0; w < kWorkstations; ++w) threads.emplace_back(worker, w);
    for (std::thread& t : threads) t.join();
    QSet<QString> distinct;
    for (int w = 0; w < kWorkstations; ++w) {
      EXPECT_TRUE(ok[w]) << "workstation " << w;
      distinct.insert(numbers[w]);
    }
    EXPECT_EQ(distinct.size(), kWorkstations);
    EXPECT_EQ(counter("BSD"), kWorkstations);
  }
}
}  // namespace
