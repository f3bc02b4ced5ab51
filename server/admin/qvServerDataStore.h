#pragma once
// The administration's store over the server's own settings store: statements through
// TServerDataModule's OpenSQLData/ExecSQLData (values bound, failures logged), each one under the
// server lock when one is given. The lock is taken per statement, never across a MySQL tool run,
// so callers must not hold it when they call the administration.
#include "qvServerStore.h"

#include <QSqlRecord>

class QMutex;
class TServerDataModule;

class TqvServerDataStore : public TqvServerStore {
public:
  TqvServerDataStore(TServerDataModule& dataModule, QMutex* serverLock);

  bool insertServer(const TqvServerListRow& row) override;
  std::optional<TqvServerListRow> serverByDataName(const QString& dataName, bool* ok = nullptr) override;
  bool dataCNNameExists(const QString& dataCNName, bool* ok = nullptr) override;
  QVector<TqvServerListRow> autoBackupServers(bool* ok = nullptr) override;
  QVector<TqvServerListRow> allServers(bool* ok = nullptr) override;
  bool updateServerProperties(const QString& dataName, const QString& dataCNName, const QString& serverName,
                              const QString& note) override;
  bool setAutoBackup(const QString& dataName, bool on, const QVariant& days, const QVariant& timeOfDay,
                     const QVariant& folder) override;
  bool deleteServer(const QString& dataName) override;
  bool setBackTime(const QString& dataName, const QDateTime& moment, const QString& folder) override;
  bool setAutoBackDateTime(const QString& dataName, const QDateTime& moment) override;
  bool setErrorType(int errorType) override;
  int errorType() override;
  std::optional<int> listenPort() override;
  bool setListenPort(int port) override;
  std::optional<TqvRemoteAddress> remoteAddress() override;
  bool setRemoteAddress(const TqvRemoteAddress& address) override;
  bool setAutoBackResult(const TqvAutoBackResult& result) override;
  QVector<TqvAutoBackResult> autoBackResults(bool* ok = nullptr) override;
  void writeLog(const QString& text) override;
  void writeLogAlways(const QString& text) override;

  // How date-time values stand in data.db.
  static QString formatDateTime(const QDateTime& moment);
  static QDateTime parseDateTime(const QVariant& value);

private:
  QVector<TqvServerListRow> select(const QString& where, const QVariantMap& params, bool* ok);
  bool exec(const QString& sql, const QVariantMap& params);
  // The first row of a one-row table; std::nullopt when it has none or the query failed.
  std::optional<QSqlRecord> firstRow(const QString& sql);
  // t_AutoBackResult is made on first use, so that stores of older servers gain it.
  bool ensureResultTable();

  TServerDataModule& m_dm;
  QMutex* m_lock;
};
