// The protocol key that set-up generates (scripts/protocol-key): as strong as the cipher lets a
// key be, and read back from the settings file as written.
#include "KWEncry.h"
#include "qvProtocolTestKit.h"
#include "qvSettings.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr char16_t WideFirst = 0x4E00;
constexpr char16_t WideLast = 0x9FFF;

QString GenerateKey() {
  return QString::fromUtf8(RunTool(QStringLiteral(QUORVEL_SOURCE_DIR "/scripts/protocol-key"), {})).trimmed();
}

}  // namespace

TEST(ProtocolKey, FirstEightCharactersComeFromTheWideRange) {
  QSet<char16_t> seen;
  char16_t low = WideLast, high = WideFirst;
  QSet<QString> keys;
  for (int i = 0; i < 40; ++i) {
    const QString key = GenerateKey();
    ASSERT_GE(key.size(), 16) << key.toStdString();
    keys.insert(key);
    for (int c = 0; c < 8; ++c) {
      const char16_t u = key.at(c).unicode();
      ASSERT_TRUE(u >= WideFirst && u <= WideLast) << key.toStdString();
      seen.insert(u);
      low = std::min(low, u);
      high = std::max(high, u);
    }
    // All 16 bytes of the key buffer come from the first eight characters.
    QByteArray first8;
    for (int c = 0; c < 8; ++c) first8.append(char(key.at(c).unicode() & 0xFF)).append(char(key.at(c).unicode() >> 8));
    EXPECT_EQ(AESKeyBuffer(key, 128), first8);
    // The rest is plain letters and digits (no character the settings file would read otherwise).
    for (int c = 8; c < key.size(); ++c) EXPECT_TRUE(key.at(c).isLetterOrNumber() && key.at(c).unicode() < 128) << key.toStdString();
  }
  EXPECT_EQ(keys.size(), 40);
  // 320 draws from 20,992 characters: nearly all distinct, and reaching into both ends of the range
  // (a draw from only part of it would miss an eighth at either end with odds below 1e-18).
  EXPECT_GE(seen.size(), 300);
  EXPECT_LT(low, WideFirst + 0x5200 / 8);
  EXPECT_GT(high, WideLast - 0x5200 / 8);
}

TEST(ProtocolKey, ReadBackFromTheSettingsFileAndUsableByTheCipher) {
  const QString key = GenerateKey();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("quorvel.conf"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // As set-up writes it: UTF-8.
  f.write("[MySQL]\nHost=127.0.0.1\nPort=3302\nAdminUser=root\nAdminPassword=pw\n\n[Protocol]\nKey=" + key.toUtf8() + "\n");
  f.close();
  const TqvSettings settings = qvLoadSettings(path);
  ASSERT_TRUE(settings.loaded) << settings.error.toStdString();
  EXPECT_EQ(settings.protocolKey, key);
  const QString request = QStringLiteral("74:1@***@6@***@3@***@10.0.0.7@***@财务室@***@");
  EXPECT_EQ(DecryptString(EncryptString(request, key), key), request);
  // Another key with the same first eight characters is the same key to the cipher.
  EXPECT_EQ(EncryptString(request, key.left(8) + QStringLiteral("zzzzzzzz")), EncryptString(request, key));
}
