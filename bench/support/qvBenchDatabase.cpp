/*
 * Publishes the module before opening its connection, and later withdraws only its own pointer.
 */
#include "qvBenchDatabase.h"

TqvBenchDatabase::TqvBenchDatabase(const QString& prefix) : database(prefix) {
  qvDMBase = &dm;
  dm.UniConnection1->Open(database.connectionParams());
  dm.FUserID = 1;
}

TqvBenchDatabase::~TqvBenchDatabase() {
  if (qvDMBase == &dm) qvDMBase = nullptr;
}
