#pragma once
// The settings store of the tests: the server's own data.db, made by InitLocalStore in a folder of
// its own (QUORVEL_HOME points there while the store lives), with the text log switched on.
#include "qvServerData.h"
#include "qvServerDataStore.h"

#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>

struct TqvTestStoreHome {
  TqvTestStoreHome();
  ~TqvTestStoreHome();
  QTemporaryDir dir;
  QByteArray previousHome;
  bool hadHome = false;
  TServerDataModule module;
  QMutex lock;
};

class TqvTestServerStore : private TqvTestStoreHome, public TqvServerDataStore {
public:
  TqvTestServerStore();

  // Lines of the text log, without their date.
  QStringList log() const;
  QString folder() const { return dir.path(); }
  TServerDataModule& dataModule() { return module; }
};
