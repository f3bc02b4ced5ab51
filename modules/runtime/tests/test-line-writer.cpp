// A form's lines written by WriteFormLines over the stored shapes a set can hold: numbers in
// order, changed, added and removed rows, and numbers written twice, NULL, 0, with gaps or
// reversed by other programs. Whatever was stored, the form keeps exactly the rows written,
// numbered 1..n; a set numbered in order keeps its keys and an unchanged line is not written.
#include "qvDecimal.h"
#include "qvLineWriter.h"
#include "qvRollbackSuite.h"
#include "qvTestSql.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QVariant>
#include <optional>
#include <string>
#include <vector>

namespace {
constexpr int kForm = 8001;
constexpr int kFirstKey = 9001;

struct StoredLine {
  std::optional<int> sid;  // none: NULL
  const char* note;
  int amount;
};
struct Row {
  const char* note;
  int amount;
};

class LineWriterTest : public TqvRollbackSuite {
protected:
  // The lines stored in the order given, keys kFirstKey, kFirstKey + 1, ...
  static void Store(const std::vector<StoredLine>& stored) {
    SqlExec(QStringLiteral("delete from t_VoucherList where FFormID = :form"), {{QStringLiteral("form"), kForm}});
    int key = kFirstKey;
    for (const StoredLine& line : stored)
      SqlExec(QStringLiteral("insert into t_VoucherList (FID, FFormID, FSID, FNote, FDebitAmount) "
                             "values (:id, :form, :sid, :note, :amount)"),
              {{QStringLiteral("id"), key++},
               {QStringLiteral("form"), kForm},
               {QStringLiteral("sid"), line.sid ? QVariant(*line.sid) : QVariant()},
               {QStringLiteral("note"), QString::fromUtf8(line.note)},
               {QStringLiteral("amount"), line.amount}});
  }
  // Writes the rows; `refuseAt` (a row number from 1) makes the fill refuse that row.
  static bool Write(const std::vector<Row>& rows, bool stored, int refuseAt = 0, int* asked = nullptr) {
    QList<int> numbers;
    for (int r = 0; r < int(rows.size()); ++r) numbers << r;
    TqvQuery lines(DM()->UniConnection1);
    return WriteFormLines(lines, {QStringLiteral("t_VoucherList"), QStringLiteral("FFormID"), kForm, stored}, numbers,
                          [&](int r, TqvQuery& line) {
                            if (asked) ++*asked;
                            if (r + 1 == refuseAt) return false;
                            line.SetFieldValue(QStringLiteral("FNote"), QString::fromUtf8(rows[r].note));
                            line.SetFieldValue(QStringLiteral("FDebitAmount"), QVariant::fromValue(TqvDecimal(rows[r].amount)));
                            return true;
                          });
  }
  static std::string Lines() {
    return SqlRows(QStringLiteral("select FSID, FNote, cast(FDebitAmount as signed) from t_VoucherList where FFormID = :form order by FSID, FID"),
                   {{QStringLiteral("form"), kForm}})
        .join(QLatin1Char(' '))
        .toStdString();
  }
  static std::string Expected(const std::vector<Row>& rows) {
    QStringList lines;
    for (int r = 0; r < int(rows.size()); ++r)
      lines << QStringLiteral("%1|%2|%3").arg(r + 1).arg(QString::fromUtf8(rows[r].note)).arg(rows[r].amount);
    return lines.join(QLatin1Char(' ')).toStdString();
  }
  // Lines of this form that kept a key of the `stored` lines.
  static int KeptKeys(int stored) {
    return SqlCount(QStringLiteral("select count(*) from t_VoucherList where FFormID = :form and FID between :first and :last"),
                    {{QStringLiteral("form"), kForm}, {QStringLiteral("first"), kFirstKey}, {QStringLiteral("last"), kFirstKey + stored - 1}});
  }
  // Rows this session's statements updated so far.
  static int RowsUpdated() {
    return SqlCount(QStringLiteral("select VARIABLE_VALUE from information_schema.SESSION_STATUS where VARIABLE_NAME = 'HANDLER_UPDATE'"));
  }
};
}  // namespace

TEST_F(LineWriterTest, TheFormKeepsExactlyTheRowsWrittenNumberedInOrder) {
  const std::vector<StoredLine> inOrder = {{1, "甲", 10}, {2, "乙", 20}, {3, "丙", 30}};
  struct Case {
    const char* what;
    std::vector<StoredLine> stored;
    std::vector<Row> rows;
    int keptKeys;  // of the stored lines
    int updated;   // stored lines rewritten (a line already as shown is not), -1: not measured (keys drawn)
  };
  const Case cases[] = {
      {"the same rows", inOrder, {{"甲", 10}, {"乙", 20}, {"丙", 30}}, 3, 0},
      {"one row changed", inOrder, {{"甲", 10}, {"乙", 25}, {"丙", 30}}, 3, 1},
      {"one row added", inOrder, {{"甲", 10}, {"乙", 20}, {"丙", 30}, {"丁", 40}}, 3, -1},
      {"the middle row removed", inOrder, {{"甲", 10}, {"丙", 30}}, 2, 1},
      {"every row removed", inOrder, {}, 0, 0},
      {"a number stored twice", {{1, "甲", 30}, {2, "乙", 30}, {2, "乙", 30}}, {{"甲", 30}, {"乙", 30}}, 2, 0},
      {"a number stored twice, shown once more", {{1, "甲", 30}, {1, "甲", 30}, {2, "乙", 30}}, {{"甲", 30}, {"乙", 30}}, 2, 1},
      {"a line without number", {{std::nullopt, "旧", 20}, {1, "甲", 30}, {2, "乙", 30}}, {{"甲", 30}, {"乙", 30}}, 2, 2},
      {"a line numbered 0", {{0, "旧", 20}, {1, "甲", 30}, {2, "乙", 30}}, {{"甲", 30}, {"乙", 30}}, 2, 2},
      {"numbers with gaps", {{1, "甲", 10}, {3, "乙", 20}, {7, "丙", 30}}, {{"甲", 10}, {"乙", 20}, {"丙", 30}}, 3, 2},
      {"numbers reversed", {{3, "丙", 30}, {2, "乙", 20}, {1, "甲", 10}}, {{"甲", 10}, {"乙", 20}, {"丙", 30}}, 3, 0},
      {"gaps, rows added", {{2, "甲", 10}, {5, "乙", 20}}, {{"甲", 10}, {"乙", 20}, {"丙", 30}}, 2, -1},
  };
  for (const Case& c : cases) {
    RestartCase();
    Store(c.stored);
    const int before = RowsUpdated();
    ASSERT_TRUE(Write(c.rows, true)) << c.what;
    const int updated = RowsUpdated() - before;
    EXPECT_EQ(Lines(), Expected(c.rows)) << c.what;
    EXPECT_EQ(KeptKeys(int(c.stored.size())), c.keptKeys) << c.what;
    if (c.updated >= 0) {
      EXPECT_EQ(updated, c.updated) << c.what;
    }
  }
}

TEST_F(LineWriterTest, ANewFormGetsItsRowsNumberedInOrder) {
  Store({});
  ASSERT_TRUE(Write({{"甲", 10}, {"乙", 20}}, false));
  EXPECT_EQ(Lines(), Expected({{"甲", 10}, {"乙", 20}}));
  }

TEST_F(LineWriterTest, ARefusedRowEndsTheWriteWithoutAskingForTheNext) {
  Store({{1, "甲", 10}, {2, "乙", 20}, {3, "丙", 30}});
  int asked = 0;
  EXPECT_FALSE(Write({{"甲", 10}, {"乙", 25}, {"丙", 30}, {"丁", 40}}, true, 2, &asked));
  EXPECT_EQ(asked, 2);
  // Nothing was deleted: the caller rolls back what was written before the refusal.
  EXPECT_EQ(SqlCount(QStringLiteral("select count(*) from t_VoucherList where FFormID = :form"), {{QStringLiteral("form"), kForm}}), 3);
}
