// The statement formula language on a fake balance source.
#include "qvStatementFormula.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

// Amounts by "account/kind/column"; a missing key is a failed read (contributes nothing).
class FakeSource : public TqvBalanceSource {
public:
  QHash<QString, QString> amounts;
  QStringList calls;
  std::optional<TqvDecimal> Acct(const QString& account, const QString& kind, TqvAmountColumn column) override {
    const QString key = QStringLiteral("%1/%2/%3").arg(account, kind).arg(int(column));
    calls << key;
    const auto it = amounts.constFind(key);
    if (it == amounts.constEnd()) return std::nullopt;
    return TqvDecimal::fromString(*it);
  }
};

TEST(StatementFormula, Tokenizer) {
  struct Case {
    const char* text;
    char separator;
    QStringList tokens;
  };
  const Case cases[] = {
      {"1001,Y,,0,0,0,", ',', {"1001", "Y", "", "0", "0", "0", ""}},
      {"\"1001:1012\",\"Y\",\"\",\"0\",0,0,\"\"", ',', {"1001:1012", "Y", "", "0", "0", "0", ""}},
      {"\"a\"\"b\",c", ',', {"a\"b", "c"}},
      {"  a , b", ',', {"a", "b"}},
      {"a b,c", ',', {"a", "b", "c"}},
      {"=ACCT(1,Y,,0,0,0,)+SUM(C1:C2)", ')', {"=ACCT(1,Y,,0,0,0,", "+SUM(C1:C2", ""}},
      {"", ',', {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qvSplitFormulaText(QString::fromUtf8(c.text), QLatin1Char(c.separator)), c.tokens) << c.text;
}

TEST(StatementFormula, NumberFormat) {
  struct Case {
    const char* value;
    const char* text;
  };
  const Case cases[] = {
      {"1234.5", "1234.5"},     {"0.3", "0.3"},
      {"-700", "-700"},         {"123456789012.123456", "123456789012.123"},
      {"10000000000000000", "1E16"}, {"12500000000000000", "1.25E16"},
      {"0.000001", "1E-6"},     {"0.0001", "0.0001"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qvFormatGeneral(TqvDecimal::fromString(QString::fromUtf8(c.value))), QString::fromUtf8(c.text)) << c.value;
}

// One cell's formula evaluated in a column whose other rows hold fixed values.
struct CellCase {
  const char* formula;
  const char* expected;
};

TEST(StatementFormula, CellsOfOneColumn) {
  FakeSource source;
  source.amounts = {{"1001/Y/2", "100"}, {"1002/Y/2", "50.5"}, {"1001:1012/Y/2", "7"},
                    {"1001/C/2", "0"}, {"1/Y/2", "2"}};
  // The cell under test is row 6 (row 5 empty).
  const CellCase cases[] = {
      {"", ""},
      {"   ", ""},
      {"ACCT(1001,Y,,0,0,0,)", "100"},
      {"acct(1001,y,,0,0,0,)", "100"},                           // any case, kind upper-cased
      {"ACCT(\"1001\",\"Y\",\"\",\"0\",\"0\",\"0\",\"\")", "100"},  // quoted arguments
      {"ACCT(1001:1012,Y,,0,0,0,)", "7"},
      {"ACCT(1001,Y,,0,0,0,)+ACCT(1002,Y,,0,0,0,)", "150.5"},
      {"ACCT(1001,Y,,0,0,0,)-ACCT(1002,Y,,0,0,0,)", "49.5"},
      {"ACCT(1001,Y,,0,0,0,)*ACCT(1,Y,,0,0,0,)", "200"},
      {"ACCT(1001,Y,,0,0,0,)/ACCT(1,Y,,0,0,0,)", "50"},
      {"ACCT(1001,Y,,0,0,0,)/ACCT(1001,C,,0,0,0,)", ""},  // a division by zero leaves 0: empty
      {"ACCT(1001,C)", ""},                                 // not seven arguments
      {"ACCT(1001,Y,,0,0,0,)+ACCT(1002,Y)", ""},            // ... empties the whole cell
      {"ACCT(1001,X,,0,0,0,)", ""},                         // failed read: nothing
      {"ACCT(1002,Y,,0,0,0,)+ACCT(1001,X,,0,0,0,)", "50.5"},
      {"ACCT(1001,Y,,0,0,0,)*2", "100"},                    // "*2" has no function: ignored
      {"ACCT(1001,Y,,0,0,0,)+ACCT(1002, Y,,0,0,0,)", ""},  // a blank breaks the term: two arguments
      {"FOO(1)+ACCT(1002,Y,,0,0,0,)", "50.5"},
      {"SUM(C1:C4)", "100"},
      {"SUM(C2:C2)", "20"},
      {"SUM(C4:C1)", ""},  // the wrong value counts 0
      {"SUM(C1+C2-C3)", ""},  // 0 shows empty
      {"SUM(C1+C2-C4)", "-10"},
      {"SUM(C1*C2/C4)", "5"},
      {"SUM(C1/C5)", ""},  // division by an empty cell
      {"SUM(C1+C99+C0+Cx)", "10"},  // rows outside the column count 0
      {"SUM(C1:C6)", "100"},        // the cell never adds itself
      {"SUM(C1:C2)+ACCT(1002,Y,,0,0,0,)", "80.5"},
      {"ACCT(1002,Y,,0,0,0,)+SUM(C1:C2)", "50.5"},  // a SUM after the first term is ignored
      {"SUM(C3:C1)+ACCT(1002,Y,,0,0,0,)", "50.5"},
  };
  // Rows 1..4 read 10, 20, 30, 40 from rows 7..10.
  FakeSource rows = source;
  rows.amounts.insert("r7/Y/2", "10");
  rows.amounts.insert("r8/Y/2", "20");
  rows.amounts.insert("r9/Y/2", "30");
  rows.amounts.insert("r10/Y/2", "40");
  for (const CellCase& c : cases) {
    const QStringList formulas = {"SUM(C7)", "SUM(C8)", "SUM(C9)", "SUM(C10)", "", QString::fromUtf8(c.formula),
                                  "ACCT(r7,Y,,0,0,0,)", "ACCT(r8,Y,,0,0,0,)", "ACCT(r9,Y,,0,0,0,)",
                                  "ACCT(r10,Y,,0,0,0,)"};
    const TqvColumnResult r = qvComputeColumn(formulas, TqvAmountColumn::Period, rows);
    EXPECT_EQ(r.cells.at(5), QString::fromUtf8(c.expected)) << c.formula;
    EXPECT_EQ(r.cells.at(0), QStringLiteral("10"));
  }
}

TEST(StatementFormula, ColumnOrderAndCycles) {
  FakeSource source;
  source.amounts = {{"1/Y/1", "5"}, {"2/Y/1", "7"}};
  // Row 1 adds rows below it, row 3 itself a sum of later rows; rows 6 and 7 refer to each other
  // and row 8 reads the cycle.
  const QStringList formulas = {"SUM(C2:C5)", "ACCT(1,Y,,0,0,0,)", "SUM(C4+C5)", "ACCT(2,Y,,0,0,0,)", "",
                                "SUM(C7)",    "SUM(C6)",           "SUM(C6+C2)"};
  const TqvColumnResult r = qvComputeColumn(formulas, TqvAmountColumn::Year, source);
  EXPECT_EQ(r.cells, (std::vector<QString>{"19", "5", "7", "7", "", "", "", "5"}));
  EXPECT_EQ(r.cycleRows, (std::vector<int>{6, 7}));
  // The column reached the source with the year column and the account as written.
  EXPECT_TRUE(source.calls.contains(QStringLiteral("1/Y/1")));
}

}  // namespace
