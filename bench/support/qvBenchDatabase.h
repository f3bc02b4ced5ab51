#pragma once
// A benchmark's own account set on the benchmark server (QUORVEL_SETTINGS), made fresh from the
// template and dropped at the end, with the shared data module connected to it as user 1 and
// installed as qvDMBase while it lives.
#include "qvDMBase.h"
#include "qvTestDatabase.h"

#include <QString>

struct TqvBenchDatabase {
  // Throws std::runtime_error (or EDatabaseError) when the set cannot be made or reached.
  explicit TqvBenchDatabase(const QString& prefix);
  ~TqvBenchDatabase();
  TqvBenchDatabase(const TqvBenchDatabase&) = delete;
  TqvBenchDatabase& operator=(const TqvBenchDatabase&) = delete;

  TqvTestDatabase database;
  TqvDMBase dm;  // closed before the database is dropped
};
