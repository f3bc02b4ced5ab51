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

TEST(Registry, TimeOutCheckRunsEveryThirtySeconds) {
  QMutex lock;
  TqvUser users(&lock, NullHWND);
  EXPECT_TRUE(users.FUserTimer->isActive());
  EXPECT_EQ(users.FUserTimer->interval(), 30000);
  users.UserReg(1, 1, 5, QStringLiteral("ip"), QStringLiteral("h"));
  TqvServerClock::Advance(61);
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
}
