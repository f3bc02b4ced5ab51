#pragma once
// A running server in the test process: a fresh program folder with data.db, a settings file,
// the application started by its main window, listening on a port the system chose.
#include "qvOnlineUsers.h"
#include "qvServerApp.h"
#include "qvServerData.h"
#include "qvServerListener.h"
#include "qvServerMain.h"
#include "qvServerTestKit.h"
#include "qvUserGrid.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A fresh program folder with a settings file that carries Key (and a MySQL port where no
// database answers), and a folder of its own for the auto-start entry.
class ServerHomeFixture : public ::testing::Test {
protected:
  // Of the kind set-up generates: 8 CJK characters, then letters and digits (UTF-8 in the file).
  const QString Key = QStringLiteral("鼎盛钥匙密码强度ab12CD34");

  void SetUp() override {
    ASSERT_TRUE(home.isValid() && config.isValid());
    qputenv("QUORVEL_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString settings = home.filePath(QStringLiteral("quorvel.conf"));
    qputenv("QUORVEL_SETTINGS", settings.toUtf8());
    WriteSettingsFile(settings, Key);
  }

  QTemporaryDir home;
  QTemporaryDir config;
};

class ServerFixture : public ServerHomeFixture {
protected:
  void SetUp() override {
    ServerHomeFixture::SetUp();
    if (HasFatalFailure()) return;
    {
      TServerDataModule prepare;
      prepare.InitLocalStore(QStringLiteral("fixture-host"));
      PrepareStore(prepare);
      // Port 0: the listener takes a port the system hands it, which nothing else can hold.
      Exec(prepare, QStringLiteral("update t_Port set iPort = 0"));
    }
    app = std::make_unique<TqvServerApp>();
    dm = &app->DataModule();
    window = std::make_unique<TFServerMain>(*app);
    window->Terminate = [this] { ++terminated; };
    window->FormShow();
    ASSERT_TRUE(app->TCPServer()->isListening());
    Port = app->TCPServer()->serverPort();
  }

  void TearDown() override {
    window.reset();
    app.reset();
    dm = nullptr;
    TqvServerClock::Reset();
  }

  // Fills data.db before the start (fixtures override).
  virtual void PrepareStore(TServerDataModule& store) {}

  static void Exec(TServerDataModule& store, const QString& sql, const QVariantMap& params = {}) {
    QSqlQuery q(store.Connection());
    ASSERT_TRUE(store.ExecSQLData(q, sql, params)) << sql.toStdString();
  }

  std::unique_ptr<TqvLineClient> Connect() { return std::make_unique<TqvLineClient>(Key, QStringLiteral("127.0.0.1"), Port); }
  // A client on a machine of its own: its end bound to another loopback address ("127.0.1.7").
  std::unique_ptr<TqvLineClient> ConnectFrom(const QString& localAddress) {
    auto client = std::make_unique<TqvLineClient>(Key);
    client->Connect(QStringLiteral("127.0.0.1"), Port, TqvLineClient::DefaultTimeoutMs, localAddress);
    return client;
  }

  // Asks one request on a connection of its own, off the main thread.
  std::optional<QString> AskOnce(const QString& request) {
    return OffMainThread<std::optional<QString>>([&] { return Connect()->Ask(request); });
  }

  int Users() {
    QMutexLocker lock(&app->Context().ServerLock);
    return int(app->MyUser()->Users().size());
  }
  TqvUserGrid& Grid() { return *window->RzStringGrid2; }

  int Port = 0;
  int terminated = 0;
  std::unique_ptr<TqvServerApp> app;
  TServerDataModule* dm = nullptr;  // the application's
  std::unique_ptr<TFServerMain> window;
};
