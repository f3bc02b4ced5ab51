#pragma once
// A blocking client of the line protocol: connect, send a request text, wait for its reply with a
// time-out. Meant for a worker thread (the calls block up to their time-out); one client belongs
// to one thread at a time, and holds no state beyond its connection.
//
//   TqvLineClient client(key);
//   if (client.Connect(host, port)) {
//     const std::optional<QString> reply = client.Ask(qvRequestText(qvRequest::NewSequence));
//     ...  // "161:7", or nothing on time-out, close or an undecipherable reply (ErrorText says why)
//   }
#include <QByteArray>
#include <QString>

#include <optional>

class TqvLineClient {
public:
  explicit TqvLineClient(QString key);
  // Connects at once (see Connect); Connected() tells whether it worked.
  TqvLineClient(QString key, const QString& host, int port, int timeoutMs = DefaultTimeoutMs);
  ~TqvLineClient();
  TqvLineClient(const TqvLineClient&) = delete;
  TqvLineClient& operator=(const TqvLineClient&) = delete;

  static constexpr int DefaultTimeoutMs = 5000;
  // A reply line longer than this ends the connection (reply 122 of many sets stays far below).
  static constexpr qsizetype MaxReplyBytes = 4 * 1024 * 1024;

  // Connects to `host` (an address or a name, looked up here) and `port` within `timeoutMs`. With
  // `localAddress` the own end is bound to that address first (a second loopback address, say).
  bool Connect(const QString& host, int port, int timeoutMs = DefaultTimeoutMs, const QString& localAddress = {});
  bool Connected() const { return m_fd >= 0; }
  void Close();

  // Sends a line as it is (CR LF added).
  bool SendRaw(const QByteArray& line, int timeoutMs = DefaultTimeoutMs);
  // Enciphers the request text under the key and sends it.
  bool Send(const QString& request, int timeoutMs = DefaultTimeoutMs);
  // The next reply, deciphered; nothing when no complete line came within `timeoutMs`, the peer
  // closed the connection, or the line could not be deciphered.
  std::optional<QString> Receive(int timeoutMs = DefaultTimeoutMs);
  // Send, then Receive.
  std::optional<QString> Ask(const QString& request, int timeoutMs = DefaultTimeoutMs);
  // Ends the sending side only (the peer reads the end of the stream; replies still come in).
  bool ShutdownSending();
  // True when the peer closed the connection within `timeoutMs` with no data arriving before.
  bool ClosedByPeer(int timeoutMs = DefaultTimeoutMs);

  // Why the last call failed, in Chinese for a message to the user.
  QString ErrorText() const { return m_error; }

private:
  bool fail(const QString& why);
  // Reads what arrives within `ms` into the buffer: 1 data, 0 end of stream (or reset), -1 time-out.
  int readSome(qint64 ms);

  QString m_key;
  int m_fd = -1;
  QByteArray m_buffer;
  QString m_error;
};
