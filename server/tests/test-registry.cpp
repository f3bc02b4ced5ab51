// The online-user registry and the grid operations on their own.
#include "qvOnlineUsers.h"
#include "qvServerTestKit.h"
#include "qvUserGrid.h"

#include <QMutex>
#include <QTimer>

#include <gtest/gtest.h>

TEST(Registry, IdentityIsTheExactTriple) {
  QMutex lock;
  TqvUser users(&lock, NullHWND);
  EXPECT_EQ(users.AddUser(), 1);
  EXPECT_EQ(users.AddUser(), 2);
  // Two clients register in interleaved order, each under its own number.
  users.UserReg(2, 1, 20, QStringLiteral("10.0.0.2"), QStringLiteral("b"));
  users.UserReg(1, 1, 10, QStringLiteral("10.0.0.1"), QStringLiteral("a"));
  EXPECT_EQ(users.SetUpdateUserTime(1, QStringLiteral("10.0.0.1"), QStringLiteral("a")), 0);
  EXPECT_EQ(users.SetUpdateUserTime(2, QStringLiteral("10.0.0.2"), QStringLiteral("b")), 0);
  // Every part of the triple counts, case included.
  EXPECT_EQ(users.SetUpdateUserTime(1, QStringLiteral("10.0.0.1"), QStringLiteral("A")), 3);
  EXPECT_EQ(users.SetUpdateUserTime(1, QStringLiteral("10.0.0.2"), QStringLiteral("a")), 3);
  EXPECT_EQ(users.SetUpdateUserTime(2, QStringLiteral("10.0.0.1"), QStringLiteral("a")), 3);
  users.DelUser(1, QStringLiteral("10.0.0.1"), QStringLiteral("A"));
  EXPECT_EQ(users.Users().size(), 2);
  users.DelUser(1, QStringLiteral("10.0.0.1"), QStringLiteral("a"));
  ASSERT_EQ(users.Users().size(), 1);
  EXPECT_EQ(users.Users().at(0).UserID, 20);
  // LoginUser sets the user id and both moments.
  TqvServerClock::Advance(100);
  users.LoginUser(2, 21, QStringLiteral("b"), QStringLiteral("10.0.0.2"));
  EXPECT_EQ(users.Users().at(0).UserID, 21);
  EXPECT_EQ(users.Users().at(0).LoginDate, users.Users().at(0).RefreshDate);
  EXPECT_GE(users.Users().at(0).LoginDate.secsTo(TqvServerClock::Now()), 0);
  // Numbers are never handed out twice.
  EXPECT_EQ(users.AddUser(), 3);
  TqvServerClock::Reset();
}

TEST(Registry, SequenceNumbersStayPositiveAtTheEndOfTheirRange) {
  // Any client may ask for numbers as often as it likes: the last 32-bit number is followed by 1,
  // never by a negative number.
  QMutex lock;
  TqvUser users(&lock, NullHWND);
  users.SequenceID = 2147483646;
  EXPECT_EQ(users.AddUser(), 2147483647);
  EXPECT_EQ(users.AddUser(), 1);
  EXPECT_EQ(users.AddUser(), 2);
}

TEST(Registry, FullRegistryFilesNoNewcomer) {
  QMutex lock;
  TqvUser users(&lock, NullHWND);
  users.MaxUsers = 2;
  EXPECT_TRUE(users.UserReg(1, 1, 0, QStringLiteral("ip"), QStringLiteral("a")));
  EXPECT_TRUE(users.UserReg(2, 1, 0, QStringLiteral("ip"), QStringLiteral("b")));
  EXPECT_FALSE(users.UserReg(3, 1, 0, QStringLiteral("ip"), QStringLiteral("c")));
  EXPECT_EQ(users.SetUpdateUserTime(3, QStringLiteral("ip"), QStringLiteral("c")), 3);
  // One that is filed can still change its ids; a place that frees up takes the next one.
  EXPECT_TRUE(users.UserReg(2, 1, 7, QStringLiteral("ip"), QStringLiteral("b")));
  EXPECT_EQ(users.Users().at(1).UserID, 7);
  users.DelUser(1, QStringLiteral("ip"), QStringLiteral("a"));
  EXPECT_TRUE(users.UserReg(3, 1, 0, QStringLiteral("ip"), QStringLiteral("c")));
  EXPECT_EQ(users.Users().size(), 2);
}

TEST(Registry, TimeOutCheckRunsEveryThirtySeconds) {
  QMutex lock;
  TqvUser users(&lock, NullHWND);
  EXPECT_TRUE(users.FUserTimer->isActive());
  EXPECT_EQ(users.FUserTimer->interval(), 30000);
  // With a user id or without one (0): 59 seconds without a heartbeat are kept, 61 are not.
  users.UserReg(1, 1, 5, QStringLiteral("ip"), QStringLiteral("h"));
  users.UserReg(2, 1, 0, QStringLiteral("ip"), QStringLiteral("h"));
  TqvServerClock::Advance(59);
  users.RefreshOverTimeUser();
  EXPECT_EQ(users.Users().size(), 2);
  TqvServerClock::Advance(2);
  users.RefreshOverTimeUser();
  EXPECT_TRUE(users.Users().isEmpty());
  EXPECT_TRUE(users.FUserTimer->isActive());  // started again after the check
  TqvServerClock::Reset();
}

TEST(Grid, DeleteRow) {
  TqvUserGrid grid;
  grid.SetGridHeaders();
  for (int seq : {1, 2, 3}) {
    TqvUserRowFields f;
    ASSERT_TRUE(qvParseUserRow(QStringLiteral(" %1@***@1@***@2@***@ip%1@***@m%1@***@s@***@u@***@ ").arg(seq), f));
    grid.ShowUserRow(f);
  }
  ASSERT_EQ(grid.rowCount(), 5);
  grid.DeleteGridRow(2);
  EXPECT_EQ(grid.rowCount(), 4);
  EXPECT_EQ(grid.Cell(1, 6), QStringLiteral("1"));
  EXPECT_EQ(grid.Cell(2, 6), QStringLiteral("3"));
  EXPECT_EQ(grid.Cell(2, 0), QStringLiteral("ip3"));
  EXPECT_EQ(grid.Cell(3, 6), QString());
  // Neither the header row nor the spare row goes.
  grid.DeleteGridRow(0);
  grid.DeleteGridRow(3);
  EXPECT_EQ(grid.rowCount(), 4);
  EXPECT_EQ(grid.Cell(0, 6), QStringLiteral("UserSeqID"));
  // Rows stay 18 pixels high under the system's CJK font.
  for (int r = 0; r < grid.rowCount(); ++r) EXPECT_EQ(grid.rowHeight(r), 18) << r;
}

TEST(Grid, RowsAreCappedAndEndWithoutUpdates) {
  TqvUserGrid grid;
  grid.SetGridHeaders();
  grid.MaxUserRows = 3;
  EXPECT_TRUE(grid.FRowTimer->isActive());
  EXPECT_EQ(grid.FRowTimer->interval(), 30000);
  auto show = [&](int seq) {
    TqvUserRowFields f;
    f.SeqID = seq;
    f.IP = QStringLiteral("ip%1").arg(seq);
    f.Machine = QStringLiteral("m");
    grid.ShowUserRow(f);
  };
  for (int seq : {1, 2, 3, 4}) show(seq);
  EXPECT_EQ(grid.rowCount(), 3 + 2);
  EXPECT_EQ(grid.FindUserRow(4), -1);
  show(2);  // a row that exists is still rewritten
  EXPECT_EQ(grid.FindUserRow(2), 2);

  // Row 3 is refreshed after 30 s; row 2 moves up when row 1 goes and keeps its update time.
  TqvServerClock::Advance(30);
  grid.TouchUserRow(3, QStringLiteral("ip3"), QStringLiteral("m"));
  grid.RemoveUserRow(1, QStringLiteral("ip1"), QStringLiteral("m"));
  // 59 s rather than 60: the real clock runs on beside the moved one, so "exactly 60 s" would
  // depend on how long the test itself took.
  TqvServerClock::Advance(29);
  grid.RemoveStaleRows();
  EXPECT_EQ(grid.FindUserRow(2), 1);
  EXPECT_EQ(grid.FindUserRow(3), 2);
  TqvServerClock::Advance(3);  // 62 s after row 2's last update, 32 s after row 3's
  grid.RemoveStaleRows();
  EXPECT_EQ(grid.FindUserRow(2), -1);
  EXPECT_EQ(grid.FindUserRow(3), 1);
  EXPECT_EQ(grid.rowCount(), 3);
  EXPECT_EQ(grid.Cell(0, 6), QStringLiteral("UserSeqID"));
  TqvServerClock::Reset();
}
