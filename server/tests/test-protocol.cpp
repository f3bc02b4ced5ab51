// The line protocol against the real listener on 127.0.0.1, with a client that enciphers like the
// client workstations do.
#include "KWEncry.h"
#include "qvLineFraming.h"
#include "qvServerFixture.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <future>
#include <set>

namespace {

QString Fields(std::initializer_list<QString> values) {
  QString out;
  for (const QString& v : values) out += v + QStringLiteral("@***@");
  return out;
}

}  // namespace

class Protocol : public ServerFixture {
protected:
  // Three active sets: a registration files a workstation only under a place a set has.
  void PrepareStore(TServerDataModule& s) override {
    for (int i = 1; i <= 3; ++i)
      Exec(s, QStringLiteral("insert into t_ServerList(DataCNName, DataName, IsActive, IsSystem) values(:cn, :db, 1, 0)"),
           {{":cn", QStringLiteral("帐套%1").arg(i)}, {":db", QStringLiteral("qv_20250101010%1").arg(i)}});
  }

  // A request enciphered under another key, as a peer without the key sends it: under this
  // server's key it deciphers to noise (here one that shows control characters or bytes that are
  // no GBK, as nearly every one does).
  QByteArray OtherKeyLine() const {
    const QString other = QStringLiteral("另一把钥匙密码强度xy98ZW76");
    for (int i = 0;; ++i) {
      const QByteArray line = EncryptString(QStringLiteral("61:") + QString::number(i), other).toUtf8();
      const QString noise = qvDecodeLine(line, Key);
      if (std::any_of(noise.cbegin(), noise.cend(), [](QChar c) { return c.unicode() < 0x20 || c == QChar::ReplacementCharacter; }))
        return line;
    }
  }
};

TEST_F(Protocol, SequenceNumbersCountFromOne) {
  const auto replies = OffMainThread<QStringList>([&] {
    auto c = Connect();
    QStringList out;
    out << c->Ask(QStringLiteral("61:")).value_or("none") << c->Ask(QStringLiteral("61:")).value_or("none");
    out << Connect()->Ask(QStringLiteral("61:")).value_or("none");
    return out;
  });
  EXPECT_EQ(replies, QStringList({"161:1", "161:2", "161:3"}));
}

TEST_F(Protocol, RegistrationHeartbeatAndTimeOut) {
  const QString who = Fields({"10.0.0.7", "pc-7"});
  const auto replies = OffMainThread<QStringList>([&] {
    auto c = Connect();
    QStringList out;
    out << c->Ask(QStringLiteral("61:")).value_or("none");
    out << c->Ask(QStringLiteral("74:") + Fields({"1", "5", "2", " 10.0.0.7 ", "pc-7"})).value_or("none");
    out << c->Ask(QStringLiteral("65:1@***@") + who).value_or("none");
    // The same triple again changes user and server id and still answers 174:1.
    out << c->Ask(QStringLiteral("74:") + Fields({"1", "6", "3", "10.0.0.7", "pc-7"})).value_or("none");
    // A second online user without a user id: dropped by the time-out like any other.
    out << c->Ask(QStringLiteral("74:") + Fields({"9", "0", "3", "10.0.0.8", "pc-8"})).value_or("none");
    c->Send(QStringLiteral("214:") + Fields({"1", "3", "6", "10.0.0.7", "pc-7", "出纳软件", "张三"}));
    out << c->Ask(QStringLiteral("65:9@***@10.0.0.8@***@pc-8@***@")).value_or("none");
    return out;
  });
  EXPECT_EQ(replies, QStringList({"161:1", "174:1", "163:0", "174:1", "174:1", "163:0"}));
  ASSERT_TRUE(WaitUntil([&] { return Grid().FindUserRow(1) == 1; }));
  {
    QMutexLocker lock(&app->Context().ServerLock);
    const TUser& u = app->MyUser()->Users().at(0);
    EXPECT_EQ(u.SeqID, 1);
    EXPECT_EQ(u.UserID, 6);
    EXPECT_EQ(u.ServerID, 3);
    EXPECT_EQ(u.HostIP, QStringLiteral("10.0.0.7"));  // trimmed
  }

  // 59 seconds after the last heartbeat: kept.
  TqvServerClock::Advance(59);
  app->MyUser()->RefreshOverTimeUser();
  EXPECT_EQ(Users(), 2);
  EXPECT_EQ(Grid().FindUserRow(1), 1);
  // 61 seconds: dropped, its grid row with it, and the one without a user id as well.
  TqvServerClock::Advance(2);
  app->MyUser()->RefreshOverTimeUser();
  EXPECT_EQ(Users(), 0);
  EXPECT_EQ(Grid().FindUserRow(1), -1);
  EXPECT_EQ(Grid().rowCount(), 2);
  EXPECT_TRUE(app->MyUser()->FUserTimer->isActive());

  const auto after = OffMainThread<QStringList>([&] {
    auto c = Connect();
    QStringList out;
    out << c->Ask(QStringLiteral("65:1@***@") + who).value_or("none");
    out << c->Ask(QStringLiteral("74:") + Fields({"1", "6", "3", "10.0.0.7", "pc-7"})).value_or("none");
    out << c->Ask(QStringLiteral("65:1@***@") + who).value_or("none");
    return out;
  });
  EXPECT_EQ(after, QStringList({"163:3", "174:1", "163:0"}));
}

TEST_F(Protocol, SignOffAndFixedReplies) {
  const auto replies = OffMainThread<QStringList>([&] {
    auto c = Connect();
    QStringList out;
    c->Ask(QStringLiteral("61:"));
    c->Ask(QStringLiteral("74:") + Fields({"1", "5", "2", "10.0.0.7", "pc-7"}));
    c->Send(QStringLiteral("214:") + Fields({"1", "2", "5", "10.0.0.7", "pc-7", "soft", "user"}));
    // Another host name with the right number: nothing is removed, nothing answered.
    c->Send(QStringLiteral("62:") + Fields({"1", "10.0.0.7", "PC-7"}));
    out << c->Receive(300).value_or("none");
    out << c->Ask(QStringLiteral("65:1@***@10.0.0.7@***@pc-7@***@")).value_or("none");
    return out;
  });
  EXPECT_EQ(replies, QStringList({"none", "163:0"}));
  ASSERT_TRUE(WaitUntil([&] { return Grid().FindUserRow(1) == 1; }));

  const auto signOff = OffMainThread<QStringList>([&] {
    auto c = Connect();
    QStringList out;
    c->Send(QStringLiteral("62:") + Fields({"1", "10.0.0.7", "pc-7"}));
    out << c->Receive(300).value_or("none");
    out << c->Ask(QStringLiteral("63:") + Fields({"a", "b"})).value_or("none");
    out << c->Ask(QStringLiteral("64:") + Fields({"a", "b"})).value_or("none");
    out << c->Ask(QStringLiteral("65:1@***@10.0.0.7@***@pc-7@***@")).value_or("none");
    return out;
  });
  EXPECT_EQ(signOff, QStringList({"none", "163:1", "64:1", "163:3"}));
  EXPECT_EQ(Users(), 0);
  ASSERT_TRUE(WaitUntil([&] { return Grid().FindUserRow(1) == -1; }));
  EXPECT_EQ(Grid().rowCount(), 2);
}

TEST_F(Protocol, UnknownCodesGetNoReplyAndTheConnectionStays) {
  const QStringList ignored = {"abc:1", ":61", "99:", "6 1:", "61", "2147483648:", "-61:"};
  const auto replies = OffMainThread<QStringList>([&] {
    auto c = Connect();
    QStringList out;
    for (const QString& r : ignored) {
      c->Send(r);
      out << c->Receive(200).value_or("none");
    }
    c->SendRaw("   ");  // a blank line
    out << c->Receive(200).value_or("none");
    out << c->Ask(QStringLiteral("61:")).value_or("none");
    return out;
  });
  QStringList expected;
  for (int i = 0; i <= ignored.size(); ++i) expected << "none";
  expected << "161:1";
  EXPECT_EQ(replies, expected);
}

TEST_F(Protocol, BadFieldsAndUndecipherableLinesCloseTheConnection) {
  struct Bad {
    const char* name;
    QByteArray raw;      // sent as is when not empty
    QString request;     // else enciphered
  };
  const Bad cases[] = {
      {"heartbeat without fields", {}, QStringLiteral("65:")},
      {"heartbeat with a word as number", {}, QStringLiteral("65:x@***@10.0.0.1@***@h@***@")},
      {"registration with a bad user id", {}, QStringLiteral("74:1@***@u1@***@2@***@10.0.0.1@***@h@***@")},
      {"registration with a bad server id", {}, QStringLiteral("74:1@***@1@***@@***@10.0.0.1@***@h@***@")},
      {"sign-off with a bad number", {}, QStringLiteral("62:1.5@***@10.0.0.1@***@h@***@")},
      {"grid row with a bad number", {}, QStringLiteral("214:seven@***@1@***@2@***@ip@***@m@***@s@***@u@***@")},
      {"not hexadecimal", QByteArray("61:"), {}},
      {"not whole cipher blocks", StrToHexText(QString::fromLatin1(QByteArray(15, 'q').toBase64())).toLatin1(), {}},
      {"enciphered under another key", OtherKeyLine(), {}},
      {"deciphers to nothing", StrToHexText(QStringLiteral("====")).toLatin1(), {}},
      {"line longer than 64 KiB", QByteArray(70 * 1024, 'A'), {}},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    const bool closed = OffMainThread<bool>([&] {
      auto client = Connect();
      if (!c.raw.isEmpty()) client->SendRaw(c.raw);
      else client->Send(c.request);
      return client->ClosedByPeer(3000);
    });
    EXPECT_TRUE(closed);
  }
  // The listener goes on serving.
  EXPECT_EQ(AskOnce(QStringLiteral("63:a@***@b@***@")).value_or("none"), QStringLiteral("163:1"));
  // What a bad registration did before its bad field stays undone; nothing was registered.
  EXPECT_EQ(Users(), 0);
}

TEST_F(Protocol, GridRowsOfRequest214) {
  EXPECT_EQ(Grid().rowCount(), 2);  // header and spare row
  EXPECT_EQ(Grid().Cell(0, 0), QStringLiteral("登陆IP地址"));
  EXPECT_EQ(Grid().Cell(0, 6), QStringLiteral("UserSeqID"));
  OffMainThread<bool>([&] {
    auto c = Connect();
    c->Send(QStringLiteral("214:") + Fields({"5", "2", "8", "10.0.0.5", "pc-5", "进销存", "李四"}));
    return c->Ask(QStringLiteral("63:")).has_value();
  });
  ASSERT_TRUE(WaitUntil([&] { return Grid().rowCount() == 3; }));
  const QStringList row1 = {Grid().Cell(1, 0), Grid().Cell(1, 1), Grid().Cell(1, 2), Grid().Cell(1, 3),
                            Grid().Cell(1, 6), Grid().Cell(1, 7), Grid().Cell(1, 8)};
  EXPECT_EQ(row1, QStringList({"10.0.0.5", "pc-5", "进销存", "李四", "5", "2", "8"}));
  EXPECT_FALSE(Grid().Cell(1, 4).isEmpty());
  EXPECT_EQ(Grid().Cell(2, 6), QString());  // the spare row stays last and empty
  const QString firstLogin = Grid().Cell(1, 4);

  // The same number again rewrites its row, login time included; a new number takes the spare row.
  TqvServerClock::Advance(3600);
  OffMainThread<bool>([&] {
    auto c = Connect();
    c->Send(QStringLiteral("214:") + Fields({"5", "2", "8", "10.0.0.5", "pc-5", "总帐", "李四"}));
    c->Send(QStringLiteral("214:") + Fields({"6", "1", "1", "10.0.0.6", "pc-6", "总帐", "王五"}));
    return c->Ask(QStringLiteral("63:")).has_value();
  });
  ASSERT_TRUE(WaitUntil([&] { return Grid().rowCount() == 4; }));
  EXPECT_EQ(Grid().Cell(1, 2), QStringLiteral("总帐"));
  EXPECT_NE(Grid().Cell(1, 4), firstLogin);
  EXPECT_EQ(Grid().FindUserRow(6), 2);
  EXPECT_EQ(Grid().Cell(3, 6), QString());
  // A heartbeat of a registered user writes the update time of its row.
  const QString before = Grid().Cell(2, 5);
  TqvServerClock::Advance(10);
  OffMainThread<bool>([&] {
    auto c = Connect();
    c->Ask(QStringLiteral("74:") + Fields({"6", "1", "1", "10.0.0.6", "pc-6"}));
    return c->Ask(QStringLiteral("65:") + Fields({"6", "10.0.0.6", "pc-6"})).has_value();
  });
  ASSERT_TRUE(WaitUntil([&] { return Grid().Cell(2, 5) != before; }));
}

TEST_F(Protocol, ThirtyClientsAtOnceKeepTheRegistryConsistent) {
  const auto results = OffMainThread<std::vector<int>>([&] {
    std::vector<std::future<int>> clients;
    for (int i = 0; i < 30; ++i) {
      clients.push_back(std::async(std::launch::async, [&, i] {
        auto c = ConnectFrom(QStringLiteral("127.0.1.%1").arg(i + 1));
        const auto seqReply = c->Ask(QStringLiteral("61:"));
        if (!seqReply || !seqReply->startsWith(QStringLiteral("161:"))) return -1;
        const QString seq = seqReply->mid(4);
        const QString ip = QStringLiteral("10.1.0.%1").arg(i);
        const QString host = QStringLiteral("pc-%1").arg(i);
        if (c->Ask(QStringLiteral("74:") + Fields({seq, QString::number(100 + i), "1", ip, host})) != QStringLiteral("174:1")) return -1;
        c->Send(QStringLiteral("214:") + Fields({seq, "1", QString::number(100 + i), ip, host, "soft", host}));
        for (int beat = 0; beat < 5; ++beat)
          if (c->Ask(QStringLiteral("65:") + Fields({seq, ip, host})) != QStringLiteral("163:0")) return -1;
        if (i % 2 == 0) {
          c->Send(QStringLiteral("62:") + Fields({seq, ip, host}));
          if (c->Ask(QStringLiteral("65:") + Fields({seq, ip, host})) != QStringLiteral("163:3")) return -1;
        }
        return seq.toInt();
      }));
    }
    std::vector<int> out;
    for (auto& f : clients) out.push_back(f.get());
    return out;
  });
  std::set<int> seqs(results.begin(), results.end());
  EXPECT_EQ(seqs.size(), 30u);
  EXPECT_EQ(*seqs.begin(), 1);
  EXPECT_EQ(*seqs.rbegin(), 30);
  EXPECT_EQ(Users(), 15);
  ASSERT_TRUE(WaitUntil([&] { return Grid().rowCount() == 15 + 2; }));
  QMutexLocker lock(&app->Context().ServerLock);
  for (const TUser& u : app->MyUser()->Users()) {
    EXPECT_EQ(u.UserID % 2, 1);  // only the odd clients stayed
    EXPECT_GT(Grid().FindUserRow(u.SeqID), 0);
  }
}

TEST_F(Protocol, ARegistryFloodStaysBounded) {
  app->MyUser()->MaxUsers = 50;
  Grid().MaxUserRows = 40;
  // One peer with the key registers numbers it never took, without a user id, and describes them.
  const bool served = OffMainThread<bool>([&] {
    auto c = Connect();
    for (int i = 1; i <= 200; ++i) {
      const QString seq = QString::number(i);
      if (c->Ask(QStringLiteral("74:") + Fields({seq, "0", "1", "10.6.0.1", "flood"})) != QStringLiteral("174:1")) return false;
      c->Send(QStringLiteral("214:") + Fields({seq, "1", "0", "10.6.0.1", "flood", "soft", "user"}));
    }
    // The last row change rewrites the first row: when it shows, the grid has seen all before it.
    c->Send(QStringLiteral("214:") + Fields({"1", "1", "0", "10.6.0.1", "flood", "last", "user"}));
    // The registry is full: a newcomer is not filed, one that is filed still beats.
    return c->Ask(QStringLiteral("65:") + Fields({"200", "10.6.0.1", "flood"})) == QStringLiteral("163:3") &&
           c->Ask(QStringLiteral("65:") + Fields({"50", "10.6.0.1", "flood"})) == QStringLiteral("163:0");
  });
  EXPECT_TRUE(served);
  EXPECT_EQ(Users(), 50);
  ASSERT_TRUE(WaitUntil([&] { return Grid().Cell(1, 2) == QStringLiteral("last"); }));
  EXPECT_EQ(Grid().rowCount(), 40 + 2);
  EXPECT_EQ(Grid().FindUserRow(41), -1);

  // Every entry ends by the time-out, also without a user id; so does every grid row.
  TqvServerClock::Advance(61);
  app->MyUser()->RefreshOverTimeUser();
  Grid().RemoveStaleRows();
  EXPECT_EQ(Users(), 0);
  EXPECT_EQ(Grid().rowCount(), 2);
}

TEST_F(Protocol, AnUnfinishedLineEndsTheConnectionSoonAfterItsFirstByte) {
  app->TCPServer()->Limits.LineTimeoutMs = 300;
  const auto closed = OffMainThread<QList<bool>>([&] {
    auto begun = Connect();
    auto silent = Connect();
    auto served = Connect();
    begun->SendRaw("4142");
    // Whole lines keep a connection: a blank one now and then, a request before the limit.
    QList<bool> out;
    for (int i = 0; i < 3; ++i) {
      served->SendRaw("  ");
      QThread::msleep(150);
    }
    out << !served->Ask(QStringLiteral("61:")).has_value();
    out << begun->ClosedByPeer(3000);
    out << silent->ClosedByPeer(600);  // silent connections wait for the idle limit
    return out;
  });
  EXPECT_EQ(closed, QList<bool>({false, true, false}));
}

TEST_F(Protocol, ARequestFollowedByTheEndOfSendingGetsItsReply) {
  const auto replies = OffMainThread<QStringList>([&] {
    QStringList out;
    for (const QString& request : {QStringLiteral("61:"), QStringLiteral("63:a@***@b@***@")}) {
      auto c = Connect();
      c->Send(request);
      c->ShutdownSending();
      out << c->Receive(3000).value_or("none");
    }
    // Two requests in one go, then the end: both answered.
    auto c = Connect();
    c->SendRaw(EncryptString(QStringLiteral("61:"), Key).toUtf8() + "\r\n" + EncryptString(QStringLiteral("64:"), Key).toUtf8());
    c->ShutdownSending();
    out << c->Receive(3000).value_or("none") << c->Receive(3000).value_or("none");
    out << Connect()->Ask(QStringLiteral("61:")).value_or("none");
    return out;
  });
  EXPECT_EQ(replies, QStringList({"161:1", "163:1", "161:2", "64:1", "161:3"}));
}

TEST_F(Protocol, OnlyServedRequestsKeepAConnection) {
  app->TCPServer()->Limits.FirstRequestTimeoutMs = 500;
  app->TCPServer()->Limits.IdleTimeoutMs = 2000;
  const auto outcome = OffMainThread<QList<bool>>([&] {
    auto silent = Connect();
    auto blanks = Connect();
    auto unknown = Connect();
    auto served = Connect();
    QList<bool> out;
    out << (served->Ask(QStringLiteral("61:")) == QStringLiteral("161:1"));
    // Blank lines and requests of no known code, as a peer without the key may send forever.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 800) {
      blanks->SendRaw("  ");
      unknown->Send(QStringLiteral("99:"));
      QThread::msleep(50);
    }
    out << silent->ClosedByPeer(3000) << blanks->ClosedByPeer(3000) << unknown->ClosedByPeer(3000);
    // A served request restarts the idle limit; blank lines do not.
    out << (served->Ask(QStringLiteral("63:a@***@b@***@")) == QStringLiteral("163:1"));
    clock.restart();
    while (clock.elapsed() < 1000) {
      served->SendRaw("  ");
      QThread::msleep(50);
    }
    out << !served->ClosedByPeer(200);
    out << served->ClosedByPeer(4000);
    return out;
  });
  EXPECT_EQ(outcome, QList<bool>({true, true, true, true, true, true, true}));
  ASSERT_TRUE(WaitUntil([&] { return app->TCPServer()->ActiveConnections() == 0; }));
}

TEST_F(Protocol, OnePeerCannotFillTheRegistry) {
  app->MyUser()->MaxUsersPerPeer = 20;
  const auto replies = OffMainThread<QStringList>([&] {
    QStringList out;
    // One peer registers 30 numbers: 20 are filed.
    auto flood = Connect();
    for (int i = 1; i <= 30; ++i)
      if (flood->Ask(QStringLiteral("74:") + Fields({QString::number(i), "1", "1", "10.7.0.1", QStringLiteral("pc%1").arg(i)})) !=
          QStringLiteral("174:1"))
        out << QStringLiteral("registration %1 unanswered").arg(i);
    out << flood->Ask(QStringLiteral("65:") + Fields({"20", "10.7.0.1", "pc20"})).value_or("none");
    out << flood->Ask(QStringLiteral("65:") + Fields({"21", "10.7.0.1", "pc21"})).value_or("none");
    // Another peer still registers, also when it gives the same IP text.
    auto other = ConnectFrom(QStringLiteral("127.0.0.2"));
    out << other->Ask(QStringLiteral("74:") + Fields({"31", "1", "1", "10.7.0.1", "pc31"})).value_or("none");
    out << other->Ask(QStringLiteral("65:") + Fields({"31", "10.7.0.1", "pc31"})).value_or("none");
    // Once an entry of the first peer ends, it may register again.
    flood->Send(QStringLiteral("62:") + Fields({"1", "10.7.0.1", "pc1"}));
    flood->Ask(QStringLiteral("74:") + Fields({"21", "1", "1", "10.7.0.1", "pc21"}));
    out << flood->Ask(QStringLiteral("65:") + Fields({"21", "10.7.0.1", "pc21"})).value_or("none");
    return out;
  });
  EXPECT_EQ(replies, QStringList({"163:0", "163:3", "174:1", "163:0", "163:0"}));
  EXPECT_EQ(Users(), 21);
}

// Account sets in data.db: two active, one not.
class ActiveSets : public ServerFixture {
protected:
  void PrepareStore(TServerDataModule& s) override {
    const QString insert = QStringLiteral(
        "insert into t_ServerList(DataCNName, DataName, ServerName, UserName, Password, Port, IsActive, IsSystem) "
        "values(:cn, :db, :server, :user, :pw, :port, :active, :system)");
    Exec(s, insert, {{":cn", "工作帐套"}, {":db", "qvWorkQuor"}, {":server", "fixture-host"}, {":user", "qv_work"},
                     {":pw", "pw-work"}, {":port", 3302}, {":active", "1"}, {":system", 1}});
    Exec(s, insert, {{":cn", "旧帐套"}, {":db", "qv_202401010101"}, {":server", "fixture-host"}, {":user", "qv_old"},
                     {":pw", "pw-old"}, {":port", 3302}, {":active", 0}, {":system", 0}});
    Exec(s, insert, {{":cn", "分公司"}, {":db", "qv_202503020905"}, {":server", "db-host"}, {":user", "qv_branch"},
                     {":pw", "pw-branch"}, {":port", 3307}, {":active", 1}, {":system", 0}});
  }

  void SetRemote(int active, const QString& address) {
    Exec(*dm, QStringLiteral("update t_RemoteAddr set IsAcitve = :a, Address = :addr"), {{":a", active}, {":addr", address}});
    app->ReadRemoteAddr();
  }
};

TEST_F(ActiveSets, ListsAndConnectionData) {
  // The work set follows this machine's name at start.
  const QString host = app->HostName();
  EXPECT_EQ(AskOnce(QStringLiteral("21:")).value_or("none"), QStringLiteral("121:工作帐套@###@分公司@###@"));
  const QString plain = QStringLiteral("122:") +
                        Fields({"工作帐套", "qvWorkQuor", host, "qv_work", "pw-work", "3302", host}) + "@###@" +
                        Fields({"分公司", "qv_202503020905", "db-host", "qv_branch", "pw-branch", "3307", "db-host"}) + "@###@";
  EXPECT_EQ(AskOnce(QStringLiteral("22:")).value_or("none"), plain);

  // An enabled but blank remote address changes nothing.
  SetRemote(1, QStringLiteral("   "));
  EXPECT_EQ(AskOnce(QStringLiteral("22:")).value_or("none"), plain);
  // An enabled remote address is handed out as the host; the server name stays in the last field.
  SetRemote(1, QStringLiteral("vpn.example.com"));
  EXPECT_EQ(AskOnce(QStringLiteral("22:")).value_or("none"),
            QStringLiteral("122:") + Fields({"工作帐套", "qvWorkQuor", "vpn.example.com", "qv_work", "pw-work", "3302", host}) +
                "@###@" + Fields({"分公司", "qv_202503020905", "vpn.example.com", "qv_branch", "pw-branch", "3307", "db-host"}) + "@###@");
  // A disabled one is not.
  SetRemote(0, QStringLiteral("vpn.example.com"));
  EXPECT_EQ(AskOnce(QStringLiteral("22:")).value_or("none"), plain);

  // No active set: code and an empty body.
  Exec(*dm, QStringLiteral("update t_ServerList set IsActive = 0"));
  EXPECT_EQ(AskOnce(QStringLiteral("21:")).value_or("none"), QStringLiteral("121:"));
  EXPECT_EQ(AskOnce(QStringLiteral("22:")).value_or("none"), QStringLiteral("122:"));
}

TEST_F(ActiveSets, WorkstationsCountInTheirSetWhateverItsPlaceInTheList) {
  const QString work = QStringLiteral("qvWorkQuor"), branch = QStringLiteral("qv_202503020905");
  auto reg = [](int seq, int place) {
    return QStringLiteral("74:") + Fields({QString::number(seq), "1", QString::number(place), "10.0.0.9", QStringLiteral("pc%1").arg(seq)});
  };
  auto beat = [](int seq) { return QStringLiteral("65:") + Fields({QString::number(seq), "10.0.0.9", QStringLiteral("pc%1").arg(seq)}); };
  // Two workstations in the branch (second in the list), one in the work set (first).
  const auto replies = OffMainThread<QStringList>([&] {
    auto c = Connect();
    return QStringList{c->Ask(reg(1, 2)).value_or("none"), c->Ask(reg(2, 2)).value_or("none"), c->Ask(reg(3, 1)).value_or("none")};
  });
  EXPECT_EQ(replies, QStringList({"174:1", "174:1", "174:1"}));
  EXPECT_EQ(app->SignedInTo(branch), 2);
  EXPECT_EQ(app->SignedInTo(work), 1);
  EXPECT_EQ(app->SignedInTo(QStringLiteral("qv_202401010101")), 0);  // the inactive set

  // The set above the branch goes and a new one is added after it: the branch keeps its two, the
  // new set, now where the branch stood, has none.
  Exec(*dm, QStringLiteral("delete from t_ServerList where DataName = 'qvWorkQuor'"));
  Exec(*dm, QStringLiteral("insert into t_ServerList(DataCNName, DataName, IsActive, IsSystem) values('新公司', 'qv_202612170101', 1, 0)"));
  EXPECT_EQ(app->SignedInTo(branch), 2);
  EXPECT_EQ(app->SignedInTo(QStringLiteral("qv_202612170101")), 0);

  // A place no set has (its set was deleted), or none at all, is not filed: the heartbeat says so.
  const auto refused = OffMainThread<QStringList>([&] {
    auto c = Connect();
    return QStringList{c->Ask(reg(4, 3)).value_or("none"), c->Ask(beat(4)).value_or("none"),
                       c->Ask(reg(5, 0)).value_or("none"), c->Ask(beat(5)).value_or("none"), c->Ask(beat(1)).value_or("none")};
  });
  EXPECT_EQ(refused, QStringList({"174:1", "163:3", "174:1", "163:3", "163:0"}));
  EXPECT_EQ(Users(), 3);
  // Filed again under the branch's new place: still counted once.
  EXPECT_EQ(OffMainThread<std::optional<QString>>([&] { return Connect()->Ask(reg(1, 1)); }).value_or("none"), QStringLiteral("174:1"));
  EXPECT_EQ(app->SignedInTo(branch), 2);
}
