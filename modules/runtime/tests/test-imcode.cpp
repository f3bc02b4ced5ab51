// Input codes built from names: initials and full syllables, the special GBK rows, the flags and
// the byte-level edge cases.
#include "inputcode/IMCode.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* name;  // UTF-8
  const char* code;
};

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// Readable failures.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

TEST(IMCode, StoredCodeOfNames) {
  const Case cases[] = {
      {"中国", "ZG"},
      {"张三ABC", "ZSABC"},
      {"li-2", "LI2"},
      {"abc xyz", "ABCXYZ"},
      {"王小明 007", "WXM007"},
      {"北京华联（二店）", "BJHLED"},    // full-width brackets dropped
      {"ＡＢａ１２", "ABa12"},              // full-width letters keep their case
      {"①⑩⑴⒇⒈㈠㈩ⅰⅹⅠⅫ", "1101201110110112"},
      {"ΑΒΘΩαθψω", "ABTHOATHPSO"},       // Greek, theta and psi whole
      {"孙、李", "S?L"},                    // punctuation has no reading
      {"国😀家", "GJ"},                     // not in GBK: dropped
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetIMCode(U(c.name)), U(c.code)) << c.name;
}

TEST(IMCode, FullSpellingAndFlags) {
  struct FlagCase {
    const char* name;
    int flags;
    const char* code;
  };
  const FlagCase cases[] = {
      {"中国", imFullSpelling, "ZHONGGUO"},
      {"张三丰", imFullSpelling, "ZHANGSANFENG"},
      {"装窗", imFullSpelling, "ZHUANGCHUANG"},  // six letters, not cut
      {"绿女略", imFullSpelling, "LVNVLVE"},      // ü written v
      {"李、", imFullSpelling, "LI"},
      {"李、", imFullSpelling | imUnknownMark, "LI?"},
      {"a-b ＋ｃ", 0, "ABc"},
      {"a-b ＋ｃ", imKeepAll, "A-B +c"},
      {"θ", 0, "TH"},                             // whole even without full spelling
      {"中国", -1, ""},
  };
  for (const FlagCase& c : cases) EXPECT_EQ(BuildIMCode(U(c.name), c.flags, 255), U(c.code)) << c.name << " " << c.flags;
}

TEST(IMCode, LengthLimit) {
  EXPECT_EQ(GetIMCode(QString(300, QChar(0x3001))), QString(255, QLatin1Char('?')));
  EXPECT_EQ(BuildIMCode(U("中华人民共和国"), 0, 3), U("ZHR"));
  EXPECT_EQ(BuildIMCode(U("中华"), imFullSpelling, 7), U("ZHONGHU"));
}

TEST(IMCode, ByteRules) {
  struct ByteCase {
    QByteArray bytes;
    int flags;
    QByteArray code;
  };
  const ByteCase cases[] = {
      // a lone lead byte at the end is one single-byte character
      {QByteArray("\xD6\xD0\xB9"), imUnknownMark, "Z"},
      {QByteArray("\xD6\xD0\xB9"), imKeepAll, "Z\xB9"},
      // a lead byte before a byte below 0x40 stands alone; the next byte is read on its own
      {QByteArray("\xD6" "1"), imUnknownMark, "1"},
      // row 0xA2: gaps give nothing even when unknowns are marked; low trails are unknown
      {QByteArray("\xA2\xAB\xA2\xE3\xA2\xFD"), imUnknownMark, ""},
      {QByteArray("\xA2\x50"), imUnknownMark, "?"},
      {QByteArray("\xA2\x50"), 0, ""},
      // row 0xA6 outside the two Greek runs
      {QByteArray("\xA6\xB9\xA6\xE0"), imUnknownMark, "??"},
      // full-width punctuation only with every character kept
      {QByteArray("\xA3\xA1\xA3\xC1"), 0, "A"},
      {QByteArray("\xA3\xA1\xA3\xC1"), imKeepAll, "!A"},
      // trail 0xFF / 0x7F: no reading, never outside the table
      {QByteArray("\xFE\xFF\x81\x7F"), imUnknownMark, "??"},
      // lead 0xFF (no GBK lead byte): one character without a reading, read from no table
      {QByteArray("\xFF\xFE\xFF\x40" "a"), imUnknownMark, "??A"},
      {QByteArray("\xFF\xA1"), imFullSpelling, ""},
  };
  for (const ByteCase& c : cases) EXPECT_EQ(BuildIMCode(c.bytes, c.flags, 255), c.code) << c.bytes.toHex().constData();
}

// Every character of the GB 2312 rows has a reading, and its code is a capital letter.
TEST(IMCode, EveryCommonCharacterHasAnInitial) {
  int characters = 0;
  for (int lead = 0xB0; lead <= 0xF7; ++lead) {
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      if (lead == 0xD7 && trail >= 0xFA) continue;  // the five empty codes of the rows
      QByteArray ch;
      ch.append(char(lead)).append(char(trail));
      const QByteArray code = BuildIMCode(ch, imUnknownMark, 255);
      ++characters;
      ASSERT_EQ(code.size(), 1) << ch.toHex().constData();
      EXPECT_TRUE(code[0] >= 'A' && code[0] <= 'Z') << ch.toHex().constData();
    }
  }
  EXPECT_EQ(characters, 6763);
}

}  // namespace
