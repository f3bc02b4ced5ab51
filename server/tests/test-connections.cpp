// The listener's connection limits: idle and first-request limits, the unserved pool and its
// shares, the served slots and their shares, floods of peers without the key.
#include "qvServerFixture.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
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
// time is up or `maxOpens` connections were opened.
class TqvKeylessFlood {
public:
  TqvKeylessFlood(int port, quint32 first, int addresses, int perAddress, int maxOpens)
      : m_port(port), m_first(first), m_maxOpens(maxOpens) {
    m_sockets.assign(size_t(addresses * perAddress), -1);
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
      for (size_t i = 0; i < m_sockets.size(); ++i)
        if (m_sockets[i] < 0 && m_opens < m_maxOpens) m_sockets[i] = open(m_first + quint32(i) / quint32(m_perAddress));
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
  int m_perAddress = 0, m_maxOpens;
  std::vector<int> m_sockets;
  int m_opens = 0;
  int m_closedByServer = 0;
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
    int beats = 0, beatsAnswered = 0, newcomers = 0, newcomersServed = 0;
    qint64 slowestNewcomerMs = 0;
    int mostUnserved = 0;
  };

  // Runs `flood` for `warmMs` + `forMs`. A workstation served before it started sends heartbeats
  // meanwhile, and every `pauseMs` of the last `forMs` a new workstation from 127.0.0.3 asks once.
  TqvFloodOutcome WorkstationsDuringFlood(TqvKeylessFlood& flood, int warmMs, int forMs, int pauseMs) {
    std::atomic<bool> stop{false};
    TqvFloodOutcome o;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { o.mostUnserved = std::max(o.mostUnserved, app->TCPServer()->UnservedConnections()); });
    sampler.start(20);
    OffMainThread<bool>([&] {
      auto served = ConnectFrom(QStringLiteral("127.0.0.2"));
      const QString who = Fields({"127.0.0.2", "pc-served"});
      if (served->Ask(QStringLiteral("74:") + Fields({"1", "1", "1", "127.0.0.2", "pc-served"})) != QStringLiteral("174:1"))
        return false;
      std::thread flooder([&] { flood.Run(warmMs + forMs + 2000, stop); });
      QThread::msleep(ulong(warmMs));  // the flood takes its slots first
      QElapsedTimer clock;
      clock.start();
      while (clock.elapsed() < forMs) {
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
      stop = true;
      flooder.join();
      return true;
    });
    sampler.stop();
    return o;
  }

  void Record(const TqvFloodOutcome& o, const TqvKeylessFlood& flood) {
    RecordProperty("flood_opens", flood.Opens());
    RecordProperty("flood_closed_by_server", flood.ClosedByServer());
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
  // A third connection's first request finds every served slot taken: no reply, no number taken.
  EXPECT_FALSE(AskOnce(QStringLiteral("61:")).has_value());
  a.reset();
  b.reset();
  ASSERT_TRUE(WaitUntil([&] { return app->TCPServer()->ActiveConnections() == 0 && app->TCPServer()->ServedConnections() == 0; }));
  EXPECT_EQ(AskOnce(QStringLiteral("61:")).value_or("none"), QStringLiteral("161:3"));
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

TEST_F(Connections, OneAddressHoldsHalfTheServedSlotsAtMost) {
  // A machine with the key opens 200 connections and has each served; then four other addresses
  // 40 each. The first address stops at its share (the online registry's), the others fill the
  // rest; once one connection ends, a newcomer is served again.
  TqvServerListener& listener = *app->TCPServer();
  EXPECT_EQ(listener.Limits.MaxServedPerPeer, app->MyUser()->MaxUsersPerPeer);
  EXPECT_EQ(listener.Limits.MaxServed, 2 * listener.Limits.MaxServedPerPeer);
  struct Outcome {
    int oneAddress = 0, otherAddresses = 0;
    bool fullRefused = false, servedAfterOneLeft = false;
  };
  const Outcome o = OffMainThread<Outcome>([&] {
    Outcome out;
    std::vector<std::unique_ptr<TqvLineClient>> held;
    auto serve = [&](const QString& from) {
      auto c = ConnectFrom(from);
      if (c->Ask(QStringLiteral("63:a@***@b@***@")) != QStringLiteral("163:1")) return 0;
      held.push_back(std::move(c));
      return 1;
    };
    for (int i = 0; i < 200; ++i) out.oneAddress += serve(QStringLiteral("127.0.0.5"));
    for (int address = 6; address <= 9; ++address)
      for (int i = 0; i < 40; ++i) out.otherAddresses += serve(QStringLiteral("127.0.0.%1").arg(address));
    out.fullRefused = serve(QStringLiteral("127.0.0.10")) == 0;
    held.front().reset();
    QElapsedTimer clock;
    clock.start();
    while (listener.ServedConnections() == listener.Limits.MaxServed && clock.elapsed() < 5000) QThread::msleep(5);
    out.servedAfterOneLeft = serve(QStringLiteral("127.0.0.10")) == 1;
    return out;
  });
  RecordProperty("served_from_one_address", o.oneAddress);
  RecordProperty("served_from_four_others", o.otherAddresses);
  EXPECT_EQ(o.oneAddress, 128);
  EXPECT_EQ(o.otherAddresses, 128);
  EXPECT_TRUE(o.fullRefused);
  EXPECT_TRUE(o.servedAfterOneLeft);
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

