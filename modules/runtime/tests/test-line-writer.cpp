// A form's lines written by WriteFormLines over the stored shapes a set can hold: numbers in
// order, changed, added and removed rows, and numbers written twice, NULL, 0, with gaps or
// reversed by other programs. Whatever was stored, the form keeps exactly the rows written,
// numbered 1..n; a set numbered in order keeps its keys and an unchanged line is not written.
// Another form's lines are never touched, and a refused row leaves nothing a commit could keep.
#include "qvDecimal.h"
#include "qvLineWriter.h"
#include "qvRollbackSuite.h"
#include "qvTestSql.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QVariant>
#include <optional>
#include <stdexcept>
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
  // The lines stored in the order given, keys kFirstKey, kFirstKey + 1, ... (another form's from
  // `firstKey` on).
  static void Store(const std::vector<StoredLine>& stored, int form = kForm, int firstKey = kFirstKey) {
    SqlExec(QStringLiteral("delete from t_VoucherList where FFormID = :form"), {{QStringLiteral("form"), form}});
    int key = firstKey;
    for (const StoredLine& line : stored)
      SqlExec(QStringLiteral("insert into t_VoucherList (FID, FFormID, FSID, FNote, FDebitAmount) "
                             "values (:id, :form, :sid, :note, :amount)"),
              {{QStringLiteral("id"), key++},
               {QStringLiteral("form"), form},
               {QStringLiteral("sid"), line.sid ? QVariant(*line.sid) : QVariant()},
               {QStringLiteral("note"), QString::fromUtf8(line.note)},
               {QStringLiteral("amount"), line.amount}});
  }
  // Writes the rows; `refuseAt` (a row number from 1) makes the fill refuse that row.
  static bool Write(const std::vector<Row>& rows, bool stored, int refuseAt = 0, int* asked = nullptr, bool* changed = nullptr) {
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
                          },
                          changed);
  }
  static std::string Lines(int form = kForm) {
    return SqlRows(QStringLiteral("select FSID, FNote, cast(FDebitAmount as signed) from t_VoucherList where FFormID = :form order by FSID, FID"),
                   {{QStringLiteral("form"), form}})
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
      {"a number stored twice, one row added", {{1, "甲", 30}, {1, "甲", 30}}, {{"甲", 30}, {"乙", 30}, {"丙", 10}}, 2, -1},
      {"no number and 0, every row removed", {{std::nullopt, "旧", 20}, {0, "旧", 10}}, {}, 0, 0},
      {"reversed, one row changed and one removed", {{3, "丙", 30}, {2, "乙", 20}, {1, "甲", 10}}, {{"甲", 10}, {"乙", 25}}, 2, 1},
      {"one row changed, one added, one removed", inOrder, {{"甲", 15}, {"丙", 30}, {"丁", 40}}, 3, 3},
  };
  for (const Case& c : cases) {
    RestartCase();
    Store(c.stored);
    const int before = RowsUpdated();
    bool changed = false;
    ASSERT_TRUE(Write(c.rows, true, 0, nullptr, &changed)) << c.what;
    const int updated = RowsUpdated() - before;
    // Told apart from a write that left every stored line as it was.
    EXPECT_EQ(changed, c.updated != 0 || c.rows.size() != c.stored.size()) << c.what;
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

TEST_F(LineWriterTest, AnotherFormsLinesAreNeverTouched) {
  constexpr int kOtherForm = kForm + 1;
  constexpr int kOtherKey = kFirstKey + 100;
  // The other form holds the numbers and keys next to this form's, NULL and 0 too.
  Store({{1, "别", 1}, {std::nullopt, "别", 2}, {0, "别", 3}, {2, "别", 4}}, kOtherForm, kOtherKey);
  const std::string other = Lines(kOtherForm);
  Store({{1, "甲", 10}, {1, "甲", 10}, {std::nullopt, "乙", 20}});
  for (const std::vector<Row>& rows : {std::vector<Row>{{"甲", 10}, {"乙", 20}, {"丙", 30}}, std::vector<Row>{{"甲", 10}},
                                       std::vector<Row>{}}) {
    ASSERT_TRUE(Write(rows, true));
    EXPECT_EQ(Lines(), Expected(rows));
    EXPECT_EQ(Lines(kOtherForm), other);
  }
}

TEST_F(LineWriterTest, ARowRefusedAfterAddedRowsLeavesNothingToCommit) {
  Store({{1, "甲", 10}, {2, "乙", 20}});
  int asked = 0;
  EXPECT_FALSE(Write({{"甲", 10}, {"乙", 20}, {"丙", 30}, {"丁", 40}}, true, 4, &asked));
  EXPECT_EQ(asked, 4);
  // The added row before the refusal was never inserted, and the open guard is failed, so the
  // save cannot commit half its lines.
  EXPECT_EQ(SqlCount(QStringLiteral("select count(*) from t_VoucherList where FFormID = :form"), {{QStringLiteral("form"), kForm}}), 2);
  EXPECT_TRUE(DM()->UniConnection1->TransactionFailed());
}

TEST_F(LineWriterTest, ANameThatIsNoPlainIdentifierIsRefusedBeforeAnyStatement) {
  Store({{1, "甲", 10}});
  TqvQuery lines(DM()->UniConnection1);
  int asked = 0;
  const auto fill = [&](int, TqvQuery&) { return ++asked > 0; };
  EXPECT_THROW(WriteFormLines(lines, {QStringLiteral("t_VoucherList where 1=1;"), QStringLiteral("FFormID"), kForm, true}, {0}, fill),
               std::runtime_error);
  EXPECT_THROW(WriteFormLines(lines, {QStringLiteral("t_VoucherList"), QStringLiteral("FFormID or 1=1"), kForm, true}, {0}, fill),
               std::runtime_error);
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(DM()->UniConnection1->TransactionFailed());
  EXPECT_EQ(Lines(), Expected({{"甲", 10}}));
}
