// The client's settings file and the checks of reply 122, which decide what may open a
// connection.
#include "qvAccountSets.h"
#include "qvClientSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each call overwrites the same client.conf, so a result must be loaded before the next case is
// written. The permissions are set last, on the finished file, and must keep the owner's write bit
// or the next call could not reopen it.
QString WriteFile(const QTemporaryDir& dir, const QString& text, QFileDevice::Permissions permissions) {
  const QString path = dir.filePath(QStringLiteral("client.conf"));
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(text.toUtf8());
  f.close();
  f.setPermissions(permissions);
  return path;
}

// Mode 0600; the refused cases add one bit to it, giving 0604 and 0640.
constexpr auto Private = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

}  // namespace

TEST(ClientSettings, ReadsTheServerAndRefusesWhatCannotBeUsed) {
  QTemporaryDir dir;
  const TqvClientSettings good = qvLoadClientSettings(
      WriteFile(dir, QStringLiteral("[Server]\nHost=db-host.local\nPort=1600\n[Protocol]\nKey=Kq7Zp2Lm9Xw4Tb\n"), Private));
  ASSERT_TRUE(good.loaded) << good.error.toStdString();
  EXPECT_EQ(good.serverHost, QStringLiteral("db-host.local"));
  // 1600 differs from the default 1566 checked below, so this shows that the port was read from
  // the file.
  EXPECT_EQ(good.serverPort, 1600);
  EXPECT_EQ(good.protocolKey, QStringLiteral("Kq7Zp2Lm9Xw4Tb"));

  // Without a [Server] section: the local server on the default port.
  const TqvClientSettings local = qvLoadClientSettings(WriteFile(dir, QStringLiteral("[Protocol]\nKey=abc\n"), Private));
  ASSERT_TRUE(local.loaded);
  EXPECT_EQ(local.serverHost, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(local.serverPort, 1566);

  struct Case {
    const char* text;
    QFileDevice::Permissions permissions;
    // A fragment the error must contain, not the whole message.
    const char* why;
  };
  const Case refused[] = {
      {"[Server]\nPort=1600\n[Protocol]\nKey=abc\n", Private | QFileDevice::ReadOther, "权限过宽"},
      {"[Server]\nPort=1600\n[Protocol]\nKey=abc\n", Private | QFileDevice::ReadGroup, "权限过宽"},
      {"[Server]\nPort=1600\n", Private, "没有通讯密钥"},
      {"[Server]\nPort=70000\n[Protocol]\nKey=abc\n", Private, "端口无效"},
      {"[Server]\nPort=abc\n[Protocol]\nKey=abc\n", Private, "端口无效"},
      {"[Server]\nHost=  \n[Protocol]\nKey=abc\n", Private, "没有服务器地址"},
  };
  for (const Case& c : refused) {
    const TqvClientSettings s = qvLoadClientSettings(WriteFile(dir, QString::fromUtf8(c.text), c.permissions));
    EXPECT_FALSE(s.loaded) << c.text;
    EXPECT_TRUE(s.error.contains(QString::fromUtf8(c.why))) << c.text << " -> " << s.error.toStdString();
  }
  // A file that does not exist is a failed load too, not a reason to use the defaults.
  EXPECT_FALSE(qvLoadClientSettings(dir.filePath(QStringLiteral("missing.conf"))).loaded);
}

TEST(AccountSetReply, KeepsOnlyRecordsThatAreSafeToConnectWith) {
  // Builds one record of seven fields, each followed by @***@, with @###@ closing the record. An
  // empty argument still keeps its place between two separators, so the later fields do not shift.
  const auto record = [](const QString& db, const QString& port, const QString& user = QStringLiteral("qv_a")) {
    return QStringList{QStringLiteral("帐套"), db, QStringLiteral("127.0.0.1"), user, QStringLiteral("pw"), port, QStringLiteral("srv")}
               .join(QStringLiteral("@***@")) +
           QStringLiteral("@***@@###@");
  };
  // Five records, of which only the first is usable. The others each break one field: a database
  // name with a backtick and spaces, a port with a letter o in it (33o2), an empty user and an
  // empty database name.
  const TqvAccountSetReply reply = qvReadAccountSetReply(
      QStringLiteral("122:") + record(QStringLiteral("qv_202501010101"), QStringLiteral("3302")) +
      record(QStringLiteral("qv`; drop database x"), QStringLiteral("3302")) + record(QStringLiteral("qv_ok"), QStringLiteral("33o2")) +
      record(QStringLiteral("qv_ok"), QStringLiteral("3302"), QString()) + record(QString(), QStringLiteral("3302")));
  // Bad records do not fail the reply: it stays ok, keeps 1 set and counts the 4 others as
  // refused.
  ASSERT_TRUE(reply.ok);
  ASSERT_EQ(reply.sets.size(), 1);
  EXPECT_EQ(reply.sets.at(0).DataName, QStringLiteral("qv_202501010101"));
  EXPECT_EQ(reply.refused, 4);

  // Another reply code, or none, is refused as a whole.
  for (const char* text : {"121:帐套@###@", "", "garbage"}) {
    const TqvAccountSetReply other = qvReadAccountSetReply(QString::fromUtf8(text));
    EXPECT_FALSE(other.ok) << text;
    EXPECT_FALSE(other.error.isEmpty());
  }
  // No active set: a valid, empty list.
  EXPECT_TRUE(qvReadAccountSetReply(QStringLiteral("122:")).ok);
}
