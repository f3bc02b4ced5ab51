#pragma once
// The settings store of the tests: a data.db of its own in a temporary folder with the server's
// t_ServerList and t_Error, statements with bound values, log lines kept in memory.
#include "qvServerStore.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>

class TqvTestServerStore : public TqvServerStore {
public:
  TqvTestServerStore();
  ~TqvTestServerStore() override;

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
  void writeLog(const QString& text) override { m_log << text; }

  int errorType();
  const QStringList& log() const { return m_log; }
  QSqlDatabase db() const;
  QString folder() const { return m_dir.path(); }

private:
  QVector<TqvServerListRow> select(const QString& where, const QVariantList& params, bool* ok);
  bool exec(const QString& sql, const QVariantList& params);

  QTemporaryDir m_dir;
  QString m_name;
  QStringList m_log;
};
