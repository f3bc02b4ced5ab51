// The string cipher against vectors computed at run time by outside tools: iconv for GBK, the
// openssl command for the AES block cipher and coreutils base64 for the 76-character lines.
#include "KWEncry.h"
#include "qvGBK.h"
#include "qvProtocolTestKit.h"

#include <QBuffer>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The expected line built only from outside tools.
QString ExpectedLine(const QString& plain, const QString& key, int keyBits) {
  QByteArray bytes = RunTool("iconv", {"-f", "UTF-8", "-t", "CP936"}, plain.toUtf8());
  if (bytes.isEmpty()) return QString();
  if (bytes.size() % 16) bytes.append(QByteArray(16 - bytes.size() % 16, '\0'));
  const int keySize = keyBits == 256 ? 32 : keyBits == 192 ? 24 : 16;
  QByteArray keyBytes = RunTool("iconv", {"-f", "UTF-8", "-t", "UTF-16LE"}, key.toUtf8()).left(std::min<int>(keySize, key.size()));
  keyBytes.append(QByteArray(keySize - keyBytes.size(), '\0'));
  const QString mode = QStringLiteral("-aes-%1-ecb").arg(keySize * 8);
  const QByteArray cipher = RunTool("openssl", {"enc", mode, "-nopad", "-K", QString::fromLatin1(keyBytes.toHex())}, bytes);
  EXPECT_EQ(cipher.size(), bytes.size());
  QByteArray b64 = RunTool("base64", {"-w", "76"}, cipher);
  // base64 ends every output with a line break; the cipher's Base64 has one only after a full line.
  if (b64.endsWith('\n') && (b64.size() - 1) % 77 != 76) b64.chop(1);
  b64.replace("\n", "\r\n");
  return QString::fromLatin1(b64.toHex().toUpper());
}

struct VectorCase {
  const char* name;
  QString plain;
  QString key;
  int keyBits;
};

}  // namespace

TEST(Cipher, MatchesVectorsFromOutsideTools) {
  const QString key14 = QStringLiteral("Qv3kP9zXm2LtW7");
  const VectorCase cases[] = {
      {"short ascii", QStringLiteral("61:"), key14, 128},
      {"one block exactly", QStringLiteral("1234567890abcdef"), key14, 128},
      {"chinese reply", QStringLiteral("121:工作帐套@###@分公司帐套@###@"), key14, 128},
      {"more than one base64 line", QString(100, QLatin1Char('x')), key14, 128},
      {"base64 exactly sixteen lines", QString(912, QLatin1Char('k')), key14, 128},
      {"eight character key", QStringLiteral("74:3@***@1@***@2@***@10.0.0.5@***@pc-1@***@"), QStringLiteral("abcdefgh"), 128},
      {"long key uses eight characters", QStringLiteral("65:1@***@"), QStringLiteral("0123456789ABCDEFGHIJ"), 128},
      {"chinese key", QStringLiteral("63:a@***@b@***@"), QStringLiteral("钥匙ab"), 128},
      {"generated kind of key", QStringLiteral("65:1@***@"), QStringLiteral("鼎盛钥匙密码强度ab12CD34"), 128},
      {"192-bit key", QStringLiteral("hello world"), QStringLiteral("a192bitkeytext-with-more"), 192},
      {"256-bit key", QStringLiteral("hello world"), QStringLiteral("a-256-bit-key-text-of-32-chars!!"), 256},
      {"other bit count means 128", QStringLiteral("hello"), key14, 100},
  };
  for (const VectorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString line = EncryptString(c.plain, c.key, c.keyBits);
    EXPECT_EQ(line, ExpectedLine(c.plain, c.key, c.keyBits));
    EXPECT_EQ(DecryptString(line, c.key, c.keyBits), c.plain);
  }
}

TEST(Cipher, BlockAndLineLengths) {
  const QString key = QStringLiteral("Qv3kP9zXm2LtW7");
  // 16 GBK bytes: one block, 24 Base64 characters, 48 digits. Eight Chinese characters are also 16 bytes.
  EXPECT_EQ(EncryptString(QStringLiteral("1234567890abcdef"), key).size(), 48);
  EXPECT_EQ(EncryptString(QStringLiteral("一二三四五六七八"), key).size(), 48);
  EXPECT_EQ(EncryptString(QStringLiteral("1234567890abcdefg"), key).size(), 2 * 44);
  // 80 cipher bytes give 108 Base64 characters: a CR LF after the first 76 (152 digits).
  const QString longLine = EncryptString(QString(80, QLatin1Char('x')), key);
  EXPECT_EQ(longLine.mid(152, 4), QStringLiteral("0D0A"));
  EXPECT_EQ(longLine.size(), 2 * (108 + 2));
  EXPECT_FALSE(longLine.endsWith(QStringLiteral("0D0A")));
  // Only the characters 0-9 and A-F travel.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(longLine).hasMatch());
}

TEST(Cipher, TrimmingAndEmptyTexts) {
  const QString key = QStringLiteral("Qv3kP9zXm2LtW7");
  EXPECT_EQ(EncryptString(QString(), key), QString());
  EXPECT_EQ(EncryptString(QStringLiteral(" \t\r\n "), key), QString());
  EXPECT_EQ(DecryptString(QString(), key), QString());
  EXPECT_EQ(EncryptString(QStringLiteral("  abc \t\r\n"), key), EncryptString(QStringLiteral("abc"), key));
  EXPECT_EQ(DecryptString(EncryptString(QStringLiteral("abc\x01\x02"), key), key), QStringLiteral("abc"));
  // Only characters up to U+0020 are trimmed: the ideographic space stays.
  EXPECT_EQ(DecryptString(EncryptString(QStringLiteral("\u3000abc\u3000"), key), key), QStringLiteral("\u3000abc\u3000"));
  // Inner blanks stay.
  EXPECT_EQ(DecryptString(EncryptString(QStringLiteral("a  b"), key), key), QStringLiteral("a  b"));
}

TEST(Cipher, GbkRoundTripAndWrongKey) {
  const QString key = QStringLiteral("Qv3kP9zXm2LtW7");
  const QString text = QStringLiteral("122:工作帐套@***@qvWorkQuor@***@服务器甲@***@@###@");
  EXPECT_EQ(DecryptString(EncryptString(text, key), key), text);
  EXPECT_EQ(qvToGBK(QStringLiteral("帐套")), QByteArray("\xd5\xca\xcc\xd7"));
  // A character without a GBK form becomes "?".
  EXPECT_EQ(qvToGBK(QStringLiteral("a\U0001F600b")), QByteArray("a?b"));
  // A wrong key gives other text, not an error.
  EXPECT_NE(DecryptString(EncryptString(QStringLiteral("61:"), key), QStringLiteral("another key 12")), QStringLiteral("61:"));
}

TEST(Cipher, DecipherErrors) {
  const QString key = QStringLiteral("Qv3kP9zXm2LtW7");
  struct Bad {
    const char* name;
    QString line;
    bool aes;  // EAESError, else EConvertError
  };
  const QString fifteenBytes = StrToHexText(QString::fromLatin1(QByteArray(15, 'z').toBase64()));
  const QString seventeenBytes = StrToHexText(QString::fromLatin1(QByteArray(17, 'z').toBase64()));
  const Bad cases[] = {
      {"not hexadecimal", QStringLiteral("4G41"), false},
      {"blank inside", QStringLiteral("41 1"), false},
      {"plain text", QStringLiteral("61:"), false},
      {"fifteen cipher bytes", fifteenBytes, true},
      {"seventeen cipher bytes", seventeenBytes, true},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.aes) {
      EXPECT_THROW(DecryptString(c.line, key), EAESError);
    } else {
      EXPECT_THROW(DecryptString(c.line, key), EConvertError);
    }
  }
  try {
    DecryptString(fifteenBytes, key);
  } catch (const EAESError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("解密错误,是否手动修改过密码"));
  }
}

TEST(Cipher, HexTextAndKeyBuffer) {
  EXPECT_EQ(StrToHexText(QStringLiteral("A\r\n")), QStringLiteral("410D0A"));
  EXPECT_EQ(StrToHexText(QStringLiteral("中")), QStringLiteral("4E2D"));
  EXPECT_EQ(HexTextToStr(QStringLiteral("410d0A")), QStringLiteral("A\r\n"));
  EXPECT_EQ(HexTextToStr(QStringLiteral("414")), QStringLiteral("A") + QChar(4));  // a lone last digit
  // Eight characters fill the first 8 bytes with the code units of the first four.
  EXPECT_EQ(AESKeyBuffer(QStringLiteral("abcdefgh"), 128), QByteArray("a\0b\0c\0d\0\0\0\0\0\0\0\0\0", 16));
  // Fourteen characters: 14 bytes (seven characters), the last two bytes stay zero.
  EXPECT_EQ(AESKeyBuffer(QStringLiteral("ABCDEFGHIJKLMN"), 128), QByteArray("A\0B\0C\0D\0E\0F\0G\0\0\0", 16));
  EXPECT_EQ(AESKeyBuffer(QStringLiteral("x"), 256).size(), 32);
  EXPECT_EQ(AESKeyBuffer(QStringLiteral("x"), 192).size(), 24);
}

TEST(Cipher, StreamRoutines) {
  const QByteArray key = AESKeyBuffer(QStringLiteral("stream key"), 128);
  QByteArray data = QByteArray("0123456789abcdefXYZ");  // 19 bytes
  QBuffer source(&data);
  source.open(QIODevice::ReadOnly);
  source.seek(10);
  // Count 0 takes the whole source from its start, wherever it stands.
  QByteArray all;
  {
    QBuffer dest(&all);
    dest.open(QIODevice::WriteOnly);
    EncryptAES128StreamECB(source, 0, key, dest);
  }
  EXPECT_EQ(all.size(), 32);
  // A count beyond the end takes what is left from the current position.
  source.seek(16);
  QByteArray tail;
  {
    QBuffer dest(&tail);
    dest.open(QIODevice::WriteOnly);
    EncryptAES128StreamECB(source, 100, key, dest);
  }
  EXPECT_EQ(tail.size(), 16);
  // Deciphering keeps the zero padding.
  QBuffer cipher(&all);
  cipher.open(QIODevice::ReadOnly);
  QByteArray back;
  {
    QBuffer dest(&back);
    dest.open(QIODevice::WriteOnly);
    DecryptAES128StreamECB(cipher, 0, key, dest);
  }
  EXPECT_EQ(back, data + QByteArray(13, '\0'));
  // A count that is not a multiple of 16 is refused; an unwritable target is a stream error.
  cipher.seek(0);
  QByteArray sink;
  QBuffer dest(&sink);
  dest.open(QIODevice::WriteOnly);
  EXPECT_THROW(DecryptAES128StreamECB(cipher, 20, key, dest), EAESError);
  QBuffer readOnly(&sink);
  readOnly.open(QIODevice::ReadOnly);
  source.seek(0);
  EXPECT_THROW(EncryptAES128StreamECB(source, 0, key, readOnly), EStreamError);
  // The empty source writes nothing.
  QByteArray empty;
  QBuffer emptySource(&empty);
  emptySource.open(QIODevice::ReadOnly);
  EncryptAES128StreamECB(emptySource, 0, key, dest);
  EXPECT_TRUE(sink.isEmpty());
}
