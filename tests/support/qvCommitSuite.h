#pragma once
// Tests that commit for real, for the places where two workstations meet (check, save, delete,
// post, close, number draws). The suite has its own account set and no transaction around a test,
// so what a test writes is committed and stays for the later tests of the suite: each test uses
// rows of its own. A second workstation is a second shared data module on its own connection;
// module code reads the process's qvDMBase, so a call made "at the second workstation" runs while
// a TqvWorkstationScope points qvDMBase at it.
//
//   TEST_F(DocumentChecks, TwoChecksOfOneDocument) {
//     TqvTransaction held(*DM()->UniConnection1);          // workstation 1 holds its lock …
//     …
//     AtSecond([&] { … the same check from workstation 2 … });
//   }
#include "qvTestDatabase.h"

#include <QString>
#include <QVariant>
#include <utility>

// Points qvDMBase at another shared data module until the scope ends.
class TqvWorkstationScope {
public:
  explicit TqvWorkstationScope(TqvDMBase* dm) : m_previous(qvDMBase) { qvDMBase = dm; }
  ~TqvWorkstationScope() { qvDMBase = m_previous; }
  TqvWorkstationScope(const TqvWorkstationScope&) = delete;
  TqvWorkstationScope& operator=(const TqvWorkstationScope&) = delete;

private:
  TqvDMBase* m_previous;
};

class TqvCommitSuite : public TqvDatabaseSuite {
public:
  static void TearDownTestSuite();

protected:
  // The second workstation, connected on first use: the same account set and user, another
  // host name ("testhost2"), the same option switches as the first at that moment.
  static TqvDMBase* SecondWorkstation();
  // Runs f as the second workstation and answers what f answers.
  template <class F>
  static decltype(auto) AtSecond(F&& f) {
    TqvWorkstationScope scope(SecondWorkstation());
    return std::forward<F>(f)();
  }
  // How long a statement of the connection waits for a row or named lock before it gives up
  // (the server's default is 50 s): a test in which one workstation holds a lock sets the other's
  // low, so the waiting call fails on this one thread instead of hanging it.
  static void SetLockWait(TqvConnection& connection, int seconds);
  // The first column of the first row as a fresh connection sees it: only what was committed.
  static QVariant Committed(const QString& sql);
};
