/*
 * Stages conflicts between two workstations in one thread: a second data module is built on demand
 * and shared by the whole suite, and committed data is read through a connection of its own.
 */
#include "qvCommitSuite.h"

#include "qvQuery.h"

#include <memory>
#include <stdexcept>

namespace {
std::unique_ptr<TqvDMBase> s_second;

void execOrThrow(TqvConnection& connection, const QString& sql) {
  TqvQuery q(&connection);
  q.SetSQL(sql);
  q.ExecSQL();
}
}  // namespace

TqvDMBase* TqvCommitSuite::SecondWorkstation() {
  if (s_second) return s_second.get();
  if (!DM()) throw std::runtime_error("the suite has no account set");
  auto second = std::make_unique<TqvDMBase>(QStringLiteral("UniConnection1_second"));
  second->UniConnection1->Open(Database()->connectionParams());
  second->FUserID = DM()->FUserID;
  second->FUserName = DM()->FUserName;
  second->FHostName = QStringLiteral("testhost2");
  second->FIpAddr = DM()->FIpAddr;
  second->FUseCheck = DM()->FUseCheck;
  second->FSaveCheck = DM()->FSaveCheck;
  second->FNoNegativeStock = DM()->FNoNegativeStock;
  second->FAskNegativeStock = DM()->FAskNegativeStock;
  second->FPriceIncludeTax = DM()->FPriceIncludeTax;
  second->FTaxRate = DM()->FTaxRate;
  second->FCloseDate = DM()->FCloseDate;
  // Stored only once Open and the copies have succeeded; if Open throws, s_second stays empty and
  // the next call tries again.
  s_second = std::move(second);
  return s_second.get();
}

void TqvCommitSuite::TearDownTestSuite() {
  // Comes before the reset, or qvDMBase would point at a destroyed module. The base teardown then
  // drops the database after this second connection is gone.
  if (qvDMBase == s_second.get()) qvDMBase = DM();
  s_second.reset();
  TqvDatabaseSuite::TearDownTestSuite();
}

void TqvCommitSuite::SetLockWait(TqvConnection& connection, int seconds) {
  execOrThrow(connection, QStringLiteral("SET SESSION innodb_lock_wait_timeout=%1").arg(seconds));
}

QVariant TqvCommitSuite::Committed(const QString& sql) {
  // Being new, this connection is in no transaction with an older snapshot; no row gives an
  // invalid QVariant.
  auto fresh = OpenSecondConnection();
  TqvQuery q(fresh.get());
  q.SetSQL(sql);
  q.Open();
  return q.IsEmpty() ? QVariant() : q.FieldValue(0, 0);
}
