// The span in which a build's internal temporary tables may grow in memory, and the report
// window's own session limits around it.
#include "qvLargeTempTables.h"
#include "qvTestDatabase.h"
#include "qvTestSql.h"

namespace {

// Checks that a span object raises the session's two limits for in-memory tables while it lives
// and puts the earlier values back when it goes out of scope, even during an exception. SetUp
// gives each test known limits, and Limits reads them back in whole megabytes.
constexpr qint64 MB = 1024 * 1024;

class LargeTempTables : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    SetLimits(64 * MB, 32 * MB);  // the report window's
  }
  void TearDown() override {
    // Session variables last as long as the connection, so they are reset while it is still in use
    // here.
    SqlExec(QStringLiteral("SET SESSION tmp_table_size=DEFAULT, max_heap_table_size=DEFAULT"));
    TqvDatabaseSuite::TearDown();
  }
  static void SetLimits(qint64 tmp, qint64 heap) {
    SqlExec(QStringLiteral("SET SESSION tmp_table_size=%1, max_heap_table_size=%2").arg(tmp).arg(heap));
  }
  static QString Limits() {
    return SqlText(QStringLiteral("select concat(@@session.tmp_table_size DIV 1048576,'/',@@session.max_heap_table_size DIV 1048576)"));
  }
};

TEST_F(LargeTempTables, RaisesBothLimitsForTheSpanOnlyAndNeverLowersOne) {
  // The smaller limit caps an in-memory table, so both must rise. With 512/32 and a request for
  // 256, only the second changes.
  struct Case {
    qint64 tmp, heap;
    const char *inside, *after;
  } cases[] = {{64 * MB, 32 * MB, "256/256", "64/32"}, {512 * MB, 32 * MB, "512/256", "512/32"}};
  for (const Case& c : cases) {
    SetLimits(c.tmp, c.heap);
    TqvReportRunner runner;
    {
      TqvLargeTempTables span(runner, 256 * MB);
      EXPECT_EQ(Limits(), QString::fromLatin1(c.inside));
    }
    EXPECT_EQ(Limits(), QString::fromLatin1(c.after));
  }
}

TEST_F(LargeTempTables, AFailingStatementInTheSpanStillRestoresTheLimits) {
  TqvReportRunner runner;
  EXPECT_THROW(
      {
        TqvLargeTempTables span(runner, 256 * MB);
        runner.Exec(QStringLiteral("insert into no_such_table values (1)"));
      },
      TqvReportFailure);
  EXPECT_EQ(Limits(), QStringLiteral("64/32"));
}

}  // namespace
