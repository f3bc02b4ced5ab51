#pragma once
// Lets the heavy statements of one build keep their internal temporary tables (groupings, window
// sorts, derived tables) in memory up to a larger size than the report window's session limits,
// which a large book's item rows overflow onto disk. The session's own values come back when the
// span ends, also when a statement in it threw.
//
// A MEMORY work table takes its row cap from max_heap_table_size when it is created: create none
// inside the span (Disk work tables are not affected).
#include "qvReportRunner.h"

class TqvLargeTempTables {
public:
  // Raises tmp_table_size and max_heap_table_size to bytes (a value already higher stays).
  // Throws TqvReportFailure when the session's values cannot be read or set.
  TqvLargeTempTables(TqvReportRunner& runner, qint64 bytes);
  ~TqvLargeTempTables();

  TqvLargeTempTables(const TqvLargeTempTables&) = delete;
  TqvLargeTempTables& operator=(const TqvLargeTempTables&) = delete;

private:
  TqvReportRunner& m_runner;
  const qint64 m_tmpTableSize, m_maxHeapTableSize;
};
