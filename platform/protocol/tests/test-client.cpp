// The blocking client against a scripted peer on a thread of the test.
#include "KWEncry.h"
#include "qvLineClient.h"
#include "qvLineFraming.h"
#include "qvProtocolTestKit.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const QString Key = QStringLiteral("Qv3kP9zXm2LtW7");

// Accepts one connection on 127.0.0.1 and runs `script` on it on a thread of its own.
class ScriptedPeer {
public:
  // The port stays zero in the address, so the system picks a free one and getsockname reads it
  // back. Listening starts before the thread does, so a client can connect as soon as the
  // constructor returns, even if accept has not been reached yet.
  explicit ScriptedPeer(std::function<void(ScriptedPeer&)> script) {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t len = sizeof a;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), len);
    ::listen(m_listen, 4);
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    Port = ntohs(a.sin_port);
    m_thread = std::thread([this, script = std::move(script)] {
      sockaddr_in peer{};
      socklen_t peerLen = sizeof peer;
      m_fd = ::accept(m_listen, reinterpret_cast<sockaddr*>(&peer), &peerLen);
      char text[INET_ADDRSTRLEN] = {};
      ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
      // Set before the script runs, so it is filled in by the time a test has received a reply.
      PeerAddress = QString::fromLatin1(text);
      script(*this);
      ::close(m_fd);
    });
  }
  // The join waits for the script to end, and the thread first waits in accept. A test must
  // therefore connect once, or this would hang.
  ~ScriptedPeer() {
    m_thread.join();
    ::close(m_listen);
  }

  // The next line without its end; nothing at the end of the stream.
  std::optional<QByteArray> ReadLine() {
    for (;;) {
      const qsizetype nl = m_buffer.indexOf('\n');
      if (nl >= 0) {
        QByteArray line = m_buffer.left(nl);
        // Bytes behind the LF stay in the buffer for the next call, because one recv may bring
        // several lines.
        m_buffer.remove(0, nl + 1);
        if (line.endsWith('\r')) line.chop(1);
        return line;
      }
      char chunk[1024];
      const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
      if (n <= 0) return std::nullopt;
      m_buffer.append(chunk, n);
    }
  }
  // True when the peer's sending side ended (after what it sent before).
  bool ReadsEndOfStream() {
    // Lines already received but not yet read make this false. Otherwise it blocks until a byte or
    // the end arrives, and a byte that does arrive is consumed.
    char c;
    return m_buffer.isEmpty() && ::recv(m_fd, &c, 1, 0) == 0;
  }
  // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising SIGPIPE,
  // which would end the whole test program.
  void Write(const QByteArray& bytes) { ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL); }
  void Reply(const QString& text) { Write(qvEncodeLine(text, Key)); }
  // The end of the stream reads as the empty text, just like a blank line.
  QString Request() { return qvDecodeLine(ReadLine().value_or(QByteArray()), Key); }

  int Port = 0;
  QString PeerAddress;

private:
  int m_listen = -1;
  int m_fd = -1;
  QByteArray m_buffer;
  std::thread m_thread;
};

}  // namespace

TEST(LineClient, AsksAndReadsReplies) {
  ScriptedPeer peer([](ScriptedPeer& p) {
    const QString request = p.Request();
    p.Reply(QStringLiteral("121:") + request);
    // Two replies in one write come out one by one.
    p.Request();
    p.Write(qvEncodeLine(QStringLiteral("161:1"), Key) + qvEncodeLine(QStringLiteral("161:2"), Key));
  });
  TqvLineClient client(Key, QStringLiteral("127.0.0.1"), peer.Port);
  ASSERT_TRUE(client.Connected());
  EXPECT_EQ(client.Ask(QStringLiteral("21:工作帐套")).value_or("none"), QStringLiteral("121:21:工作帐套"));
  EXPECT_EQ(client.Ask(QStringLiteral("61:")).value_or("none"), QStringLiteral("161:1"));
  // No request is sent here: the second reply was written together with the first and must have
  // been kept by the client.
  EXPECT_EQ(client.Receive(1000).value_or("none"), QStringLiteral("161:2"));
  EXPECT_EQ(peer.PeerAddress, QStringLiteral("127.0.0.1"));
}

TEST(LineClient, FailuresAnswerNothingWithAReason) {
  // Nobody listens: refused at once.
  int closedPort = 0;
  {
    ScriptedPeer peer([](ScriptedPeer&) {});
    closedPort = peer.Port;
    // This connection only lets the peer's accept return. At the end of the block the listening
    // socket is closed, and its port number then serves as one where nobody listens.
    TqvLineClient unblock(Key, QStringLiteral("127.0.0.1"), peer.Port);
  }
  TqvLineClient refused(Key);
  EXPECT_FALSE(refused.Connect(QStringLiteral("127.0.0.1"), closedPort, 2000));
  EXPECT_FALSE(refused.ErrorText().isEmpty());
  EXPECT_FALSE(refused.Ask(QStringLiteral("61:")).has_value());

  // No reply within the time-out; then a reply that is no cipher text; then the peer closes.
  ScriptedPeer peer([](ScriptedPeer& p) {
    p.Request();
    p.Request();
    // "G" is no hexadecimal digit, so deciphering this line fails although the line itself is
    // complete.
    p.Write("4G41\r\n");
    p.Request();
  });
  TqvLineClient client(Key, QStringLiteral("127.0.0.1"), peer.Port);
  QElapsedTimer waited;
  waited.start();
  EXPECT_FALSE(client.Ask(QStringLiteral("61:"), 300).has_value());
  // The lower bound is a little under the 300 ms asked for, to allow for timer tolerance; the
  // upper one shows that the short time-out was really used.
  EXPECT_GE(waited.elapsed(), 250);
  EXPECT_LT(waited.elapsed(), 3000);
  EXPECT_FALSE(client.Ask(QStringLiteral("61:"), 3000).has_value());
  EXPECT_FALSE(client.ErrorText().isEmpty());
  // The script ends after reading this third request, so the client meets a closed connection
  // instead of a reply.
  EXPECT_FALSE(client.Ask(QStringLiteral("61:"), 3000).has_value());
  EXPECT_TRUE(client.ClosedByPeer(3000));
}

TEST(LineClient, HalfCloseStillReceivesTheReply) {
  ScriptedPeer peer([](ScriptedPeer& p) {
    const QString request = p.Request();
    // The reply goes out only after the peer has seen the end of the client's sending side, so
    // receiving it shows that one direction closed while the other stayed open.
    if (p.ReadsEndOfStream()) p.Reply(QStringLiteral("163:") + request);
  });
  TqvLineClient client(Key, QStringLiteral("127.0.0.1"), peer.Port);
  ASSERT_TRUE(client.Send(QStringLiteral("63:")));
  ASSERT_TRUE(client.ShutdownSending());
  EXPECT_EQ(client.Receive(3000).value_or("none"), QStringLiteral("163:63:"));
  EXPECT_FALSE(client.Send(QStringLiteral("63:")));  // nothing more goes out
}

TEST(LineClient, BindsItsOwnEndToAnotherLoopbackAddress) {
  ScriptedPeer peer([](ScriptedPeer& p) { p.Reply(QStringLiteral("163:1")); });
  TqvLineClient client(Key);
  ASSERT_TRUE(client.Connect(QStringLiteral("127.0.0.1"), peer.Port, 3000, QStringLiteral("127.0.0.2")));
  EXPECT_FALSE(client.ClosedByPeer(3000));  // a reply came before the end
  EXPECT_EQ(peer.PeerAddress, QStringLiteral("127.0.0.2"));
}
