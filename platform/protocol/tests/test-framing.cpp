// Framing of the line protocol: fields, records, request payloads and the line buffer.
#include "KWEncry.h"
#include "qvLineFraming.h"
#include "qvProtocolRequests.h"
#include "qvProtocolTestKit.h"

#include <gtest/gtest.h>

TEST(FieldReader, ReadsFieldsAsTheClientsWriteThem) {
  struct Case {
    QString payload;
    QStringList fields;
    QString rest;
  } cases[] = {
      {"1@***@10.0.0.1@***@pc@***@", {"1", "10.0.0.1", "pc"}, ""},
      {"1@***@@***@pc@***@", {"1", "", "pc"}, ""},
      // No "@***@" left: an empty field, and four characters of the rest are dropped.
      {"1@***@abcdefg", {"1", "", ""}, ""},
      {"abcdefghij", {"", ""}, "ij"},
      {"", {"", ""}, ""},
  };
  // The number of expected fields sets the number of reads. For "1@***@abcdefg" the second read
  // drops "abcd" and the third drops "efg", leaving nothing. For "abcdefghij" two reads drop eight
  // characters and leave "ij".
  for (const Case& c : cases) {
    TqvFieldReader r(c.payload);
    QStringList got;
    for (qsizetype i = 0; i < c.fields.size(); ++i) got << r.Next();
    EXPECT_EQ(got, c.fields) << c.payload.toStdString();
    EXPECT_EQ(r.Rest(), c.rest) << c.payload.toStdString();
  }
}

TEST(FieldReader, SplitField) {
  struct Case {
    QString text, field, rest;
    bool ok;
  } cases[] = {
      {"a@***@b@***@", "a", "b@***@", true},
      {"@***@", "", "", true},
      {"abc", "", "", false},
      {"", "", "", false},
  };
  for (const Case& c : cases) {
    // The starting values show that a text without a field end clears both outputs and does not
    // merely leave them alone.
    QString field = QStringLiteral("x"), rest = QStringLiteral("y");
    EXPECT_EQ(SplitField(c.text, field, rest), c.ok);
    EXPECT_EQ(field, c.field);
    EXPECT_EQ(rest, c.rest);
    // The rest may be the text itself, as the grid's reading does.
    QString same = c.text;
    // qvParseUserRow passes one string as source and remainder, so SplitField must finish with the
    // source before it overwrites it.
    SplitField(same, field, same);
    EXPECT_EQ(field, c.field);
    EXPECT_EQ(same, c.rest);
  }
}

TEST(FieldReader, DecimalNumbers) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"0", true, 0},          {"42", true, 42},         {"+7", true, 7},         {"-12", true, -12},
      {"2147483647", true, 2147483647},                  {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0}, {"99999999999999999999", false, 0},
      {"", false, 0},          {"+", false, 0},          {" 1", false, 0},        {"1 ", false, 0},
      {"1.5", false, 0},       {"0x10", false, 0},       {"１", false, 0},  // full-width digit
  };
  for (const Case& c : cases) {
    // No case expects -99, so finding it afterwards proves that nothing was written.
    int value = -99;
    EXPECT_EQ(qvParseDecimal(QString::fromUtf8(c.text), value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : -99) << c.text;  // a refused text leaves the value alone
  }
}

TEST(Framing, LineTextsAndReplyRecords) {
  // Only the first ":" splits, so the one inside "a:b" stays in the payload.
  EXPECT_EQ(qvSplitLineText(QStringLiteral("65:1@***@a:b@***@")).Code, QStringLiteral("65"));
  EXPECT_EQ(qvSplitLineText(QStringLiteral("65:1@***@a:b@***@")).Payload, QStringLiteral("1@***@a:b@***@"));
  EXPECT_EQ(qvSplitLineText(QStringLiteral("61")).Code, QString());
  EXPECT_EQ(qvSplitLineText(QStringLiteral(":61")).Payload, QStringLiteral("61"));
  EXPECT_EQ(qvRequestText(qvRequest::NewSequence), QStringLiteral("61:"));
  // An empty field still gets its end mark, which keeps the fields behind it in their places.
  EXPECT_EQ(qvRequestText(63, {"a", ""}), QStringLiteral("63:a@***@@***@"));

  EXPECT_EQ(qvParseAccountSetNames(QStringLiteral("工作帐套@###@分公司@###@")), QStringList({"工作帐套", "分公司"}));
  EXPECT_TRUE(qvParseAccountSetNames(QString()).isEmpty());
  // Of the three records the middle one has only two fields and is left out, so sets[1] below is
  // the third record. Its empty host and password must keep their places, or the port would move
  // forward.
  const QString body = qvJoinFields({"工作帐套", "qvWorkQuor", "db", "qv_work", "pw@x", "3302", "srv"}) + qvRecordEnd +
                       qvJoinFields({"short", "record"}) + qvRecordEnd +
                       qvJoinFields({"分公司", "qv_2", "", "u", "", "3307", "srv2"}) + qvRecordEnd;
  const QList<TqvAccountSetData> sets = qvParseAccountSetData(body);
  ASSERT_EQ(sets.size(), 2);
  EXPECT_EQ(sets[0].DataName, QStringLiteral("qvWorkQuor"));
  // A single "@" inside a value is not taken for an end mark.
  EXPECT_EQ(sets[0].Password, QStringLiteral("pw@x"));
  EXPECT_EQ(sets[1].Host, QString());
  EXPECT_EQ(sets[1].Port, QStringLiteral("3307"));
  EXPECT_EQ(sets[1].ServerName, QStringLiteral("srv2"));
}

TEST(Framing, LinesCarryEncipheredTexts) {
  const QString key = QStringLiteral("Qv3kP9zXm2LtW7");
  const QByteArray line = qvEncodeLine(QStringLiteral("121:工作帐套@###@"), key);
  EXPECT_TRUE(line.endsWith("\r\n"));
  EXPECT_EQ(line.chopped(2), EncryptString(QStringLiteral("121:工作帐套@###@"), key).toUtf8());
  EXPECT_EQ(qvDecodeLine(line, key), QStringLiteral("121:工作帐套@###@"));
  EXPECT_EQ(qvDecodeLine(line.chopped(2), key), QStringLiteral("121:工作帐套@###@"));
  EXPECT_EQ(qvDecodeLine(" \t", key), QString());
  // The colon is not a hexadecimal digit, so a request sent without enciphering raises an error.
  EXPECT_THROW(qvDecodeLine("61:", key), EConvertError);
}

TEST(Framing, LineBufferHandsOutWholeLines) {
  TqvLineBuffer buffer(8);
  QByteArray line;
  buffer.Append("ab", 2);
  EXPECT_FALSE(buffer.TakeLine(line));
  EXPECT_EQ(buffer.PartialBytes(), 2);
  // Completes the "ab" from before: the lines are "abc", "de" and an empty one, and "fg" stays as
  // two partial bytes. CR LF and a bare LF both end a line.
  buffer.Append("c\r\nde\n\nfg", 9);
  ASSERT_TRUE(buffer.TakeLine(line));
  EXPECT_EQ(line, "abc");
  ASSERT_TRUE(buffer.TakeLine(line));
  EXPECT_EQ(line, "de");
  ASSERT_TRUE(buffer.TakeLine(line));
  EXPECT_EQ(line, "");
  EXPECT_FALSE(buffer.TakeLine(line));
  EXPECT_EQ(buffer.PartialBytes(), 2);
  // Exactly the longest line, its CR arriving apart from its LF.
  buffer.Append("345678\r", 7);
  // Nine bytes are now pending with a limit of eight, but the last is a CR that may belong to the
  // line end, so this is not yet an overflow.
  EXPECT_FALSE(buffer.Overflow());
  buffer.Append("\n", 1);
  ASSERT_TRUE(buffer.TakeLine(line));
  EXPECT_EQ(line, "fg345678");
  EXPECT_EQ(buffer.PartialBytes(), 0);

  struct Case {
    const char* name;
    QByteArray data;
  } tooLong[] = {
      {"unfinished", QByteArray(10, 'x')},
      {"finished", QByteArray(9, 'x') + "\n"},
      {"behind a good line", "ok\n" + QByteArray(9, 'x') + "\nok\n"},
  };
  // The limit is eight bytes. Ten bytes without an LF must be noticed although the line never
  // ends, and nine with an LF must not come out as a line.
  for (const Case& c : tooLong) {
    SCOPED_TRACE(c.name);
    TqvLineBuffer b(8);
    b.Append(c.data.constData(), c.data.size());
    QStringList got;
    while (b.TakeLine(line)) got << QString::fromLatin1(line);
    EXPECT_TRUE(b.Overflow());
    // In the last case the "ok" before the long line may come out, but the one behind it must not.
    EXPECT_LE(got.size(), 1);
  }
}

TEST(Requests, PayloadsReadAsTheServerReadsThem) {
  TqvUserKey key;
  ASSERT_TRUE(qvParseUserKey(QStringLiteral("7@***@ 10.0.0.7 @***@pc-7@***@"), key));
  EXPECT_EQ(key.SeqID, 7);
  EXPECT_EQ(key.HostIP, QStringLiteral("10.0.0.7"));  // trimmed
  EXPECT_EQ(key.HostName, QStringLiteral("pc-7"));

  TqvUserRegistration reg;
  ASSERT_TRUE(qvParseRegistration(QStringLiteral("1@***@6@***@3@***@10.0.0.7@***@pc-7@***@"), reg));
  EXPECT_EQ(reg.UserID, 6);
  EXPECT_EQ(reg.ServerID, 3);
  // Writing the parsed registration gives the same text back, which ties the field order of the
  // writer to that of the parser.
  EXPECT_EQ(qvRegistrationRequest(reg), QStringLiteral("74:1@***@6@***@3@***@10.0.0.7@***@pc-7@***@"));

  // Request 214: the payload is trimmed, missing fields are empty, only the number must be one.
  TqvUserRowFields row;
  // Without the trimming the first field would be " 5", which qvParseDecimal refuses because of
  // the blank.
  ASSERT_TRUE(qvParseUserRow(QStringLiteral(" 5@***@2@***@8@***@10.0.0.5@***@pc-5@***@进销存@***@李四@***@ "), row));
  EXPECT_EQ(row.SeqID, 5);
  EXPECT_EQ(QStringList({row.ServerID, row.UserID, row.IP, row.Machine, row.Software, row.UserName}),
            QStringList({"2", "8", "10.0.0.5", "pc-5", "进销存", "李四"}));
  // mid(4) cuts off "214:", since the parser takes the payload without the code.
  EXPECT_EQ(qvParseUserRow(qvUserRowRequest(row).mid(4), row), true);
  EXPECT_EQ(row.UserName, QStringLiteral("李四"));
  // The same row is used again, so the empty user name below shows that a missing field overwrites
  // the old value.
  ASSERT_TRUE(qvParseUserRow(QStringLiteral("9@***@1@***@"), row));
  EXPECT_EQ(row.SeqID, 9);
  EXPECT_EQ(row.UserName, QString());

  // One character over the limit, and below it exactly the limit: 257 and 256.
  const QString longText(qvMaxFieldChars + 1, QLatin1Char('h'));
  const QString longest(qvMaxFieldChars, QLatin1Char('h'));
  struct Bad {
    const char* name;
    QString payload;
    int kind;  // 0 user key, 1 registration, 2 grid row
  } refused[] = {
      {"no fields", "", 0},
      {"word as number", "x@***@10.0.0.1@***@h@***@", 0},
      {"host name too long", "1@***@10.0.0.1@***@" + longText + "@***@", 0},
      {"bad user id", "1@***@u1@***@2@***@10.0.0.1@***@h@***@", 1},
      {"empty server id", "1@***@1@***@@***@10.0.0.1@***@h@***@", 1},
      {"IP text too long", "1@***@1@***@2@***@" + longText + "@***@h@***@", 1},
      {"bad number", "seven@***@1@***@2@***@ip@***@m@***@s@***@u@***@", 2},
      {"no number", "", 2},
      {"user name too long", "1@***@1@***@2@***@ip@***@m@***@s@***@" + longText + "@***@", 2},
  };
  // Each case spoils a single field or leaves the payload empty. An empty text is refused wherever
  // a number is expected, both for a missing first field and for the empty server id.
  for (const Bad& c : refused) {
    SCOPED_TRACE(c.name);
    TqvUserKey k;
    TqvUserRegistration r;
    TqvUserRowFields f;
    const bool ok = c.kind == 0 ? qvParseUserKey(c.payload, k) : c.kind == 1 ? qvParseRegistration(c.payload, r) : qvParseUserRow(c.payload, f);
    EXPECT_FALSE(ok);
  }
  // The longest field still passes.
  EXPECT_TRUE(qvParseUserKey("1@***@" + longest + "@***@" + longest + "@***@", key));
  // The long value is the last of the seven columns, so the length check must accept the limit
  // there too.
  EXPECT_TRUE(qvParseUserRow("1@***@1@***@2@***@ip@***@m@***@s@***@" + longest + "@***@", row));
}
