// The one GBK converter: every peer and byte rule of the system reads and writes through it.
#include "qvGBK.h"
#include "qvProtocolTestKit.h"

#include <gtest/gtest.h>

TEST(GBK, ConversionBothWays) {
  struct Case {
    const char* name;
    QString text;
    QByteArray gbk;
  } cases[] = {
      {"ascii", QStringLiteral("A1:@***@"), QByteArray("A1:@***@")},
      {"chinese", QStringLiteral("中国A"), QByteArray("\xD6\xD0\xB9\xFA" "A")},
      {"account set", QStringLiteral("帐套"), QByteArray("\xD5\xCA\xCC\xD7")},
      {"empty", QString(), QByteArray()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qvToGBK(c.text), c.gbk);
    EXPECT_EQ(qvFromGBK(c.gbk), c.text);
  }
}

TEST(GBK, WhatCannotBeConvertedIsReplacedOnce) {
  // A character without a GBK form (one outside the basic plane too) becomes one "?".
  EXPECT_EQ(qvToGBK(QStringLiteral("a\U0001F600b\u0E01c")), QByteArray("a?b?c"));
  struct Case {
    const char* name;
    QByteArray gbk;
    QString text;
  } cases[] = {
      // A byte that is no lead byte is one bad character; the next one reads normally.
      {"no lead byte", QByteArray("a\xFF" "b"), QStringLiteral("a\uFFFDb")},
      // A lead byte with an impossible trail byte is one bad character, not two.
      {"bad pair", QByteArray("a\x81\x7F" "b"), QStringLiteral("a\uFFFDb")},
      // A lead byte cut off at the end.
      {"cut at the end", QByteArray("\xD6\xD0\xB9"), QStringLiteral("中\uFFFD")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qvFromGBK(c.gbk), c.text);
  }
}
