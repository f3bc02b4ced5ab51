#pragma once
// Tests that never commit: the suite has its own account set and every test runs inside one
// transaction guard on the shared connection, rolled back when the test ends, so tests never see
// each other's rows. The counterpart of TqvCommitSuite for code that does not meet a second
// workstation.
#include "qvTestDatabase.h"

#include <memory>

class TqvRollbackSuite : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    if (!HasFailure()) RestartCase();
  }
  void TearDown() override { m_guard.reset(); }
  // Rolls back what the test did so far and opens a new guard (a loop of cases that must each
  // start from the same data).
  virtual void RestartCase() {
    m_guard.reset();
    m_guard = std::make_unique<TqvTransaction>(*DM()->UniConnection1);
  }

private:
  std::unique_ptr<TqvTransaction> m_guard;
};
