// The listener's connection limits: idle and first-request limits, the unserved pool and its
// shares, the served slots and their shares, floods of peers without the key.
#include "qvServerFixture.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <iostream>
#include <map>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString Fields(std::initializer_list<QString> values) {
  QString out;
  for (const QString& v : values) out += v + QStringLiteral("@***@");
  return out;
}

// 127.0.<third>.<fourth> in host order.
constexpr quint32 Loopback(int third, int fourth) { return (127u << 24) | (quint32(third) << 8) | quint32(fourth); }

// Peers without the key: `perAddress` silent connections from each of `addresses` loopback
// addresses counted up from `first` (host order), each one opened again as soon as the server closes it, until stopped, the
// time is up or `maxOpens` connections were opened. With `closeAfterMs`, each one is also closed by
// the peer itself that long after its opening, and opened again at once.
class TqvKeylessFlood {
public:
  TqvKeylessFlood(int port, quint32 first, int addresses, int perAddress, int maxOpens, int closeAfterMs = 0)
      : m_port(port), m_first(first), m_maxOpens(maxOpens), m_closeAfterMs(closeAfterMs) {
    m_sockets.assign(size_t(addresses * perAddress), -1);
    m_openedAt.assign(m_sockets.size(), 0);
    m_perAddress = perAddress;
  }
  ~TqvKeylessFlood() {
    for (int fd : m_sockets)
      if (fd >= 0) ::close(fd);
  }

  void Run(int forMs, const std::atomic<bool>& stop) {
    QElapsedTimer clock;
    clock.start();
    while (!stop && clock.elapsed() < forMs) {
      for (size_t i = 0; i < m_sockets.size(); ++i) {
        if (m_sockets[i] >= 0 && m_closeAfterMs > 0 && clock.elapsed() - m_openedAt[i] >= m_closeAfterMs) {
          ::close(m_sockets[i]);
          m_sockets[i] = -1;
          ++m_closedByPeer;
        }
        if (m_sockets[i] < 0 && m_opens < m_maxOpens) {
          m_sockets[i] = open(m_first + quint32(i) / quint32(m_perAddress));
          m_openedAt[i] = clock.elapsed();
        }
      }
      std::vector<pollfd> fds;
      for (int fd : m_sockets) fds.push_back({fd, POLLIN, 0});
      ::poll(fds.data(), fds.size(), 50);
      for (size_t i = 0; i < fds.size(); ++i) {
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char byte;
        if (::recv(fds[i].fd, &byte, 1, MSG_DONTWAIT) > 0) continue;  // the server never says anything
        ::close(fds[i].fd);
        m_sockets[i] = -1;
        ++m_closedByServer;
      }
    }
  }
  int Opens() const { return m_opens; }
  int ClosedByServer() const { return m_closedByServer; }
  int ClosedByPeer() const { return m_closedByPeer; }

private:
  int open(quint32 address) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(address);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(quint16(m_port));
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && errno != EINPROGRESS)) {
      if (fd >= 0) ::close(fd);
      return -1;
    }
    ++m_opens;
    return fd;
  }

  int m_port;
  quint32 m_first;
  int m_perAddress = 0, m_maxOpens, m_closeAfterMs;
  std::vector<int> m_sockets;
  std::vector<qint64> m_openedAt;
  int m_opens = 0;
  int m_closedByServer = 0;
  int m_closedByPeer = 0;
};
}  // namespace

class Connections : public ServerFixture {
protected:
  // The account set the workstations register with: a place in the list that names no set is
  // not registered.
  void PrepareStore(TServerDataModule& s) override {
    Exec(s, QStringLiteral("insert into t_ServerList(DataCNName, DataName, IsActive, IsSystem) values('帐套1', 'qv_202501010101', 1, 0)"));
  }

  struct TqvFloodOutcome {
    int beats = 0, beatsAnswered = 0, newcomers = 0, newcomersServed = 0, pairServed = 0;
    qint64 slowestNewcomerMs = 0;
    int mostUnserved = 0;
  };

  // Runs `flood` for `warmMs` + `forMs`. A workstation served before it started sends heartbeats
  // meanwhile, and every `pauseMs` of the last `forMs` a new workstation from 127.0.0.3 asks once
  // (at most `maxNewcomers` of them). With `pairWaitMs`, two workstations behind one NAT address
  // (127.0.0.4) then connect together and ask that long after.
  TqvFloodOutcome WorkstationsDuringFlood(TqvKeylessFlood& flood, int warmMs, int forMs, int pauseMs,
                                          int maxNewcomers = 1000000, int pairWaitMs = -1) {
    std::atomic<bool> stop{false};
    TqvFloodOutcome o;
    OffMainThread<bool>([&] {
      auto served = ConnectFrom(QStringLiteral("127.0.0.2"));
      const QString who = Fields({"127.0.0.2", "pc-served"});
      if (served->Ask(QStringLiteral("74:") + Fields({"1", "1", "1", "127.0.0.2", "pc-served"})) != QStringLiteral("174:1"))
        return false;
      std::thread flooder([&] { flood.Run(warmMs + forMs + 2000, stop); });
      QThread::msleep(ulong(warmMs));  // the flood takes its slots first
      QElapsedTimer clock;
      clock.start();
      while (clock.elapsed() < forMs && o.newcomers < maxNewcomers) {
        ++o.beats;
        o.beatsAnswered += served->Ask(QStringLiteral("65:1@***@") + who) == QStringLiteral("163:0");
        ++o.newcomers;
        QElapsedTimer asked;
        asked.start();
        auto newcomer = ConnectFrom(QStringLiteral("127.0.0.3"));
        o.newcomersServed += newcomer->Ask(QStringLiteral("63:a@***@b@***@")) == QStringLiteral("163:1");
        o.slowestNewcomerMs = std::max(o.slowestNewcomerMs, asked.elapsed());
        QThread::msleep(ulong(pauseMs));
      }
      if (pairWaitMs >= 0) {
        auto first = ConnectFrom(QStringLiteral("127.0.0.4"));
        auto second = ConnectFrom(QStringLiteral("127.0.0.4"));
        QThread::msleep(ulong(pairWaitMs));
        for (auto* station : {first.get(), second.get()})
          o.pairServed += station->Ask(QStringLiteral("63:a@***@b@***@")) == QStringLiteral("163:1");
      }
      stop = true;
      flooder.join();
      return true;
    });
    // Counted by the listener at every admission: a sampling timer on the busy main thread may
    // miss the moments the pool is full.
    o.mostUnserved = app->TCPServer()->PeakUnserved();
    return o;
  }

  void Record(const TqvFloodOutcome& o, const TqvKeylessFlood& flood) {
    RecordProperty("flood_opens", flood.Opens());
    RecordProperty("flood_closed_by_server", flood.ClosedByServer());
    RecordProperty("flood_closed_by_itself", flood.ClosedByPeer());
    RecordProperty("newcomers", o.newcomers);
    RecordProperty("newcomers_served", o.newcomersServed);
    RecordProperty("slowest_newcomer_ms", int(o.slowestNewcomerMs));
    RecordProperty("most_unserved", o.mostUnserved);
    RecordProperty("refused", app->TCPServer()->RefusedConnections());
    RecordProperty("evicted", app->TCPServer()->EvictedConnections());
  }
};

TEST_F(Connections, IdleConnectionsAndTheServedSlots) {
  app->TCPServer()->Limits.IdleTimeoutMs = 300;
  EXPECT_TRUE(OffMainThread<bool>([&] { return Connect()->ClosedByPeer(3000); }));
  ASSERT_TRUE(WaitUntil([&] { return app->TCPServer()->ActiveConnections() == 0; }));
  app->TCPServer()->Limits.IdleTimeoutMs = 60000;
  app->TCPServer()->Limits.MaxServed = 2;
  auto a = Connect();
  auto b = Connect();
  EXPECT_EQ(OffMainThread<std::optional<QString>>([&] { return a->Ask(QStringLiteral("61:")); }).value_or("none"), "161:1");
  EXPECT_EQ(OffMainThread<std::optional<QString>>([&] { return b->Ask(QStringLiteral("61:")); }).value_or("none"), "161:2");
  // A third connection's first request finds every served slot taken: the older of the two, which
  // has signed no user in, yields its slot and ends; the other goes on.
  auto c = Connect();
  EXPECT_EQ(OffMainThread<std::optional<QString>>([&] { return c->Ask(QStringLiteral("61:")); }).value_or("none"), "161:3");
  EXPECT_TRUE(OffMainThread<bool>([&] { return a->ClosedByPeer(3000); }));
  EXPECT_EQ(OffMainThread<std::optional<QString>>([&] { return b->Ask(QStringLiteral("61:")); }).value_or("none"), "161:4");
  a.reset();
  b.reset();
  c.reset();
  ASSERT_TRUE(WaitUntil([&] { return app->TCPServer()->ActiveConnections() == 0 && app->TCPServer()->ServedConnections() == 0; }));
  EXPECT_EQ(app->TCPServer()->YieldedConnections(), 1);
}

TEST_F(Connections, OnePeerCannotHoldEverySlot) {
  // 300 connections from one address, each holding on with a blank line (which keeps it only up
  // to the first-request limit): the address gets its share of the unserved slots and no more,
  // and a client from another address is still served.
  const int opened = OffMainThread<int>([&] {
    std::vector<std::unique_ptr<TqvLineClient>> flood;
    for (int i = 0; i < 300; ++i) {
      flood.push_back(Connect());
      if (flood.back()->Connected()) flood.back()->SendRaw("");
    }
    int open = 0;
    for (auto& c : flood) open += c->Connected() && !c->ClosedByPeer(20);
    const auto reply = ConnectFrom(QStringLiteral("127.0.0.2"))->Ask(QStringLiteral("61:"));
    return reply == QStringLiteral("161:1") ? open : -1;
  });
  EXPECT_EQ(opened, app->TCPServer()->MaxUnservedPerPeer);
  ASSERT_TRUE(WaitUntil([&] { return app->TCPServer()->ActiveConnections() == 0; }));
}

TEST(PeerKey, AnIPv6PeerCountsByItsNetwork) {
  struct Case {
    const char* address;
    const char* key;
  } cases[] = {
      {"127.0.0.5", "127.0.0.5"},
      {"::ffff:192.168.1.20", "192.168.1.20"},  // IPv4 on a dual-stack socket
      {"2001:db8:1:2::7", "2001:db8:1:2::/64"},
      {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
      {"2001:db8:1:3::7", "2001:db8:1:3::/64"},
      {"::1", "::/64"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qvPeerKey(QHostAddress(QString::fromLatin1(c.address))), QString::fromLatin1(c.key)) << c.address;
}

TEST_F(Connections, ServedSlotsYieldToNewcomersButSignedInWorkstationsKeepTheirs) {
  // Keyed connections from a few addresses take every served slot, each served once with 64 (and
  // those of 127.0.0.4 signing a user in with 74). A newcomer is served all the same: the oldest
  // connection without a user of the address that holds the most slots yields its own (of the
  // newcomer's own address when that one is at its share), and every other connection goes on
  // being served.
  TqvServerListener& listener = *app->TCPServer();
  EXPECT_EQ(listener.Limits.MaxServedPerPeer, app->MyUser()->MaxUsersPerPeer);
  ASSERT_EQ(listener.Limits.MaxServed, 256);
  ASSERT_EQ(listener.Limits.MaxServedPerPeer, 128);
  struct Holders {
    int address, count;
  };
  struct Case {
    const char* name;
    std::vector<Holders> holders;  // in the order they connect
    int signedIn;                  // workstations from 127.0.0.4 that sign a user in first
    int newcomerAddress;
    int yieldingAddress;  // whose oldest connection without a user yields
  } cases[] = {
      {"two addresses", {{5, 128}, {6, 128}}, 0, 7, 5},
      {"three addresses", {{5, 100}, {6, 120}, {7, 36}}, 0, 8, 6},
      {"the newcomer's address at its share", {{5, 128}, {6, 60}}, 0, 5, 5},
      {"signed-in workstations", {{5, 128}, {6, 88}}, 40, 7, 5},
      {"the newcomer's address at its share, all signed in", {{5, 20}}, 128, 4, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int yieldedBefore = listener.YieldedConnections();
    struct Outcome {
      bool newcomerServed = false, oldestEnded = false;
      int holders = 0, othersServed = 0, others = 0, heartbeats = 0;
    };
    const Outcome o = OffMainThread<Outcome>([&] {
      Outcome out;
      std::vector<std::unique_ptr<TqvLineClient>> stations;  // signed in
      for (int i = 1; i <= c.signedIn; ++i) {
        stations.push_back(ConnectFrom(QStringLiteral("127.0.0.4")));
        stations.back()->Ask(QStringLiteral("74:") + Fields({QString::number(i), "1", "1", "10.9.0.1", QStringLiteral("pc%1").arg(i)}));
      }
      std::map<int, std::vector<std::unique_ptr<TqvLineClient>>> held;
      for (const Holders& h : c.holders)
        for (int i = 0; i < h.count; ++i) {
          auto client = ConnectFrom(QStringLiteral("127.0.0.%1").arg(h.address));
          out.holders += client->Ask(QStringLiteral("64:")) == QStringLiteral("64:1");
          held[h.address].push_back(std::move(client));
        }
      auto newcomer = ConnectFrom(QStringLiteral("127.0.0.%1").arg(c.newcomerAddress));
      out.newcomerServed = newcomer->Ask(QStringLiteral("64:")) == QStringLiteral("64:1");
      std::unique_ptr<TqvLineClient> oldest;
      if (c.yieldingAddress > 0) {
        oldest = std::move(held[c.yieldingAddress].front());
        held[c.yieldingAddress].erase(held[c.yieldingAddress].begin());
        out.oldestEnded = oldest->ClosedByPeer(3000);
      }
      for (auto& [address, clients] : held)
        for (auto& client : clients) {
          ++out.others;
          out.othersServed += client->Ask(QStringLiteral("64:")) == QStringLiteral("64:1");
        }
      for (int i = 1; i <= c.signedIn; ++i)
        out.heartbeats += stations[size_t(i - 1)]->Ask(QStringLiteral("65:") + Fields({QString::number(i), "10.9.0.1", QStringLiteral("pc%1").arg(i)})) ==
                          QStringLiteral("163:0");
      return out;
    });
    int holders = 0;
    for (const Holders& h : c.holders) holders += h.count;
    EXPECT_EQ(o.holders, holders);
    EXPECT_EQ(o.newcomerServed, c.yieldingAddress > 0);
    EXPECT_EQ(o.oldestEnded, c.yieldingAddress > 0);
    EXPECT_EQ(listener.YieldedConnections() - yieldedBefore, c.yieldingAddress > 0 ? 1 : 0);
    EXPECT_EQ(o.othersServed, o.others);
    EXPECT_EQ(o.heartbeats, c.signedIn);
    ASSERT_TRUE(WaitUntil([&] { return listener.ServedConnections() == 0; }));
  }
}

TEST_F(Connections, WhenEverySlotIsSignedInANewcomerGetsNone) {
  TqvServerListener& listener = *app->TCPServer();
  listener.Limits.MaxServed = 3;
  const auto replies = OffMainThread<QStringList>([&] {
    std::vector<std::unique_ptr<TqvLineClient>> stations;
    for (int i = 1; i <= 3; ++i) {
      stations.push_back(ConnectFrom(QStringLiteral("127.0.0.%1").arg(4 + i)));
      stations.back()->Ask(QStringLiteral("74:") + Fields({QString::number(i), "1", "1", "10.9.0.1", QStringLiteral("pc%1").arg(i)}));
    }
    QStringList out{ConnectFrom(QStringLiteral("127.0.0.9"))->Ask(QStringLiteral("64:")).value_or("none")};
    for (int i = 1; i <= 3; ++i)
      out << stations[size_t(i - 1)]->Ask(QStringLiteral("65:") + Fields({QString::number(i), "10.9.0.1", QStringLiteral("pc%1").arg(i)})).value_or("none");
    return out;
  });
  EXPECT_EQ(replies, QStringList({"none", "163:0", "163:0", "163:0"}));
  EXPECT_EQ(listener.YieldedConnections(), 0);
}

TEST_F(Connections, AConnectionInItsFirstMomentIsNeverEndedToMakeRoom) {
  // The pool is full of silent connections from one address, past their first moment. Two
  // workstations behind one NAT address connect together and take two of them; before they send
  // their first requests, peers from fresh addresses want slots too. They may take only what is
  // past its first moment: the pair is served.
  TqvServerListener& listener = *app->TCPServer();
  listener.MaxUnserved = 4;
  listener.EvictionGraceMs = 2000;  // far beyond the few milliseconds the steps below take
  listener.Limits.FirstRequestTimeoutMs = 60000;
  std::vector<std::unique_ptr<TqvLineClient>> silent;
  for (int i = 0; i < 4; ++i) silent.push_back(ConnectFrom(QStringLiteral("127.0.0.21")));
  ASSERT_TRUE(WaitUntil([&] { return listener.IncomingConnections() == 4; }));
  QThread::msleep(2500);  // past the first moment
  auto first = ConnectFrom(QStringLiteral("127.0.0.30"));
  auto second = ConnectFrom(QStringLiteral("127.0.0.30"));
  ASSERT_TRUE(WaitUntil([&] { return listener.IncomingConnections() == 6; }));
  EXPECT_EQ(listener.EvictedConnections(), 2);  // two of the silent ones
  // 127.0.0.22 takes the oldest silent one left (its address holds two more than none); the
  // others find only one silent connection of an address, and connections in their first moment.
  for (int address = 22; address <= 25; ++address) silent.push_back(ConnectFrom(QStringLiteral("127.0.0.%1").arg(address)));
  ASSERT_TRUE(WaitUntil([&] { return listener.IncomingConnections() == 10; }));
  EXPECT_EQ(listener.EvictedConnections(), 3);
  EXPECT_EQ(listener.RefusedConnections(), 3);
  const QStringList replies = OffMainThread<QStringList>([&] {
    return QStringList{first->Ask(QStringLiteral("63:a@***@b@***@")).value_or("none"),
                       second->Ask(QStringLiteral("63:a@***@b@***@")).value_or("none")};
  });
  EXPECT_EQ(replies, QStringList({"163:1", "163:1"}));
}

TEST_F(Connections, AFloodFromTwoHundredFiftySixAddressesKeepsNoWorkstationOut) {
  // One silent connection without the key from each of 256 addresses, opened again as soon as the
  // server ends it (here after 1 s without a request), for 8 seconds: a workstation served before
  // goes on being served, and every new workstation from another address is served on its first
  // try. The pool never fills: nothing is refused, nothing ended to make room.
  app->TCPServer()->Limits.FirstRequestTimeoutMs = 1000;
  TqvKeylessFlood flood(Port, Loopback(20, 1), 256, 1, 1000000);
  const TqvFloodOutcome o = WorkstationsDuringFlood(flood, 1500, 6000, 100);
  Record(o, flood);
  EXPECT_GE(o.beats, 10);
  EXPECT_EQ(o.beatsAnswered, o.beats);
  EXPECT_EQ(o.newcomersServed, o.newcomers);
  // The flood really kept at it: it held most of its slots and reconnected again and again.
  EXPECT_GT(o.mostUnserved, 200);
  EXPECT_GT(flood.Opens(), 256 * 4);
  EXPECT_GT(flood.ClosedByServer(), 256 * 3);
  EXPECT_EQ(app->TCPServer()->RefusedConnections(), 0);
  EXPECT_EQ(app->TCPServer()->EvictedConnections(), 0);
}

TEST_F(Connections, TheListenerAsksForTheFilesItsSlotsNeed) {
  // Many systems start a program with 1,024 open files, fewer than the slots need. The listener
  // raises its soft limit to what they need, as far as the hard limit goes, whatever the machine's
  // hard limit is: the test lowers its own soft limit below both.
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  const rlim_t needed = rlim_t(2 * (app->TCPServer()->Limits.MaxServed + app->TCPServer()->MaxUnserved));
  const rlim_t reachable = before.rlim_max == RLIM_INFINITY ? needed : std::min(needed, before.rlim_max);
  rlimit lowered = before;
  lowered.rlim_cur = std::min<rlim_t>(1024, reachable / 2);
  ASSERT_GT(lowered.rlim_cur, rlim_t(64)) << "a hard limit of " << before.rlim_max << " open files leaves no room to test";
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  const bool listening = app->TCPServer()->StartListener(0);
  rlimit after{};
  ::getrlimit(RLIMIT_NOFILE, &after);
  ::setrlimit(RLIMIT_NOFILE, &before);
  EXPECT_TRUE(listening);
  EXPECT_GE(after.rlim_cur, reachable);
  EXPECT_EQ(after.rlim_max, before.rlim_max);
}

TEST_F(Connections, KeylessPeersReconnectingDoNotLockOutWorkstations) {
  // 17 addresses × 16 connections without the key (each address's whole share), each opened again
  // as soon as the server ends it (here after 1 s without a request): a workstation served before
  // goes on being served, and new workstations from another address are served on their first try.
  app->TCPServer()->Limits.FirstRequestTimeoutMs = 1000;
  TqvKeylessFlood flood(Port, Loopback(0, 10), 17, 16, 60000);
  const TqvFloodOutcome o = WorkstationsDuringFlood(flood, 1000, 6000, 300);
  Record(o, flood);
  EXPECT_GE(o.beats, 10);
  EXPECT_EQ(o.beatsAnswered, o.beats);
  EXPECT_EQ(o.newcomersServed, o.newcomers);
  // The flood really kept at it: far more connections than it holds at once, closed by the server.
  EXPECT_GT(flood.Opens(), 17 * 16 * 2);
  EXPECT_GT(flood.ClosedByServer(), 17 * 16);
  EXPECT_LE(o.mostUnserved, app->TCPServer()->MaxUnserved);
  EXPECT_GT(o.mostUnserved, 0);
}

TEST_F(Connections, PeersReconnectingWithinTheGraceDoNotLockOutWorkstations) {
  // 30 addresses × 16 connections without the key, more than the pool holds, each closed by the
  // peer itself after 1.9 s, before the grace of 2 s runs out, and opened again at once (and at
  // once when the server ends it). The grace covers only the two youngest of an address, and none
  // of one that holds its whole share: 20 new workstations from another address are served one
  // after another, the workstation served before keeps being served, and two workstations behind
  // one NAT address that connect together and ask a second later are both served.
  TqvServerListener& listener = *app->TCPServer();
  ASSERT_EQ(listener.EvictionGraceMs, 2000);
  TqvKeylessFlood flood(Port, Loopback(30, 1), 30, 16, 200000, 1900);
  const TqvFloodOutcome o = WorkstationsDuringFlood(flood, 2500, 20000, 150, 20, 1000);
  Record(o, flood);
  std::cout << "flood 30 x 16 reopened every 1.9 s: newcomers served " << o.newcomersServed << " of " << o.newcomers
            << ", slowest " << o.slowestNewcomerMs << " ms; NAT pair served " << o.pairServed << " of 2; flood opened "
            << flood.Opens() << ", closed by itself " << flood.ClosedByPeer() << ", ended to make room "
            << listener.EvictedConnections() << ", refused " << listener.RefusedConnections() << "\n";
  EXPECT_EQ(o.newcomers, 20);
  EXPECT_EQ(o.newcomersServed, 20);
  EXPECT_EQ(o.beatsAnswered, o.beats);
  EXPECT_EQ(o.pairServed, 2);
  // The flood really kept at it: it filled the pool and reconnected before each grace ran out.
  EXPECT_EQ(o.mostUnserved, listener.MaxUnserved);
  EXPECT_GT(flood.ClosedByPeer(), 30 * 16);
  EXPECT_GT(listener.EvictedConnections(), 20);
}

TEST_F(Connections, FortyWorkstationsBehindOneAddressAreAllServed) {
  // A terminal server or a NAT router: every workstation keeps its connection between heartbeats.
  const auto answered = OffMainThread<int>([&] {
    std::vector<std::unique_ptr<TqvLineClient>> stations;
    for (int i = 1; i <= 40; ++i) {
      stations.push_back(ConnectFrom(QStringLiteral("127.0.0.4")));
      stations.back()->Ask(QStringLiteral("74:") + Fields({QString::number(i), "1", "1", "10.9.0.1", QStringLiteral("pc%1").arg(i)}));
    }
    int beats = 0;
    for (int i = 1; i <= 40; ++i)
      beats += stations[size_t(i - 1)]->Ask(QStringLiteral("65:") + Fields({QString::number(i), "10.9.0.1", QStringLiteral("pc%1").arg(i)})) ==
               QStringLiteral("163:0");
    return beats;
  });
  EXPECT_EQ(answered, 40);
  EXPECT_EQ(Users(), 40);
}

