#pragma once
// What the server reads and writes in its settings store (data.db) after the start-up has made it:
// the rows of t_ServerList, the first-run error flag t_Error, the listening port t_Port, the remote
// access address t_RemoteAddr and the text log. The server's data module implements it over its
// own connection, under the server lock; every value goes in as a bound parameter. Operations
// answer false when their statement failed (and log it themselves).
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

// One row of t_ServerList. A null QVariant / invalid QDateTime stands for SQL null.
struct TqvServerListRow {
  QString DataCNName;
  QString DataName;
  QString ServerName;
  QString UserName;
  QString Password;
  int Port = 0;
  QDateTime CreateTime;
  QDateTime BackTime;
  QString BackDir;
  bool IsAutoBak = false;
  QVariant AutoBackDay;    // int, or null when automatic backup is off
  QVariant AutoBackTime;   // text such as "2:00:00", or null
  QVariant AutobackDir;    // text, or null
  QDateTime AutoBackDateTime;
  bool IsActive = true;
  bool IsSystem = false;
  QString Note;
};

// The last automatic backup of a set (t_AutoBackResult): when it ran, whether it made its file,
// the file or the tool's error, and how many runs in a row have failed.
struct TqvAutoBackResult {
  QString DataName;
  QDateTime RunTime;
  bool Succeeded = false;
  QString Message;
  int Failures = 0;
};

// The remote access address (t_RemoteAddr): IsAcitve as stored, so that each reader keeps its own
// rule (the server hands the address out for any value but 0, its dialog shows only 1 as on).
struct TqvRemoteAddress {
  int IsActive = 0;
  QString Address;
};

// The server id a workstation signs in to a set with: the set's place among the active sets in
// table order (as request 22 lists them), from 1; 0 when the set is not among them. The server
// files a registration under the set its place names at that moment, and counts by that set.
inline int qvServerIdOf(const QVector<TqvServerListRow>& rows, const QString& dataName) {
  int place = 0;
  for (const TqvServerListRow& row : rows) {
    if (!row.IsActive) continue;
    ++place;
    if (row.DataName.compare(dataName, Qt::CaseInsensitive) == 0) return place;
  }
  return 0;
}

class TqvServerStore {
public:
  virtual ~TqvServerStore() = default;

  // Appends a row to t_ServerList.
  virtual bool insertServer(const TqvServerListRow& row) = 0;
  // The row with that DataName; std::nullopt when there is none. `ok` false when the query failed.
  virtual std::optional<TqvServerListRow> serverByDataName(const QString& dataName, bool* ok = nullptr) = 0;
  // Whether a row carries that DataCNName. `ok` false when the query failed.
  virtual bool dataCNNameExists(const QString& dataCNName, bool* ok = nullptr) = 0;
  // The rows with IsAutoBak = 1, in table order.
  virtual QVector<TqvServerListRow> autoBackupServers(bool* ok = nullptr) = 0;
  // Every row, in table order.
  virtual QVector<TqvServerListRow> allServers(bool* ok = nullptr) = 0;
  // The property dialog's columns of the row with that DataName.
  virtual bool updateServerProperties(const QString& dataName, const QString& dataCNName, const QString& serverName,
                                      const QString& note) = 0;
  // IsAutoBak, AutoBackDay, AutoBackTime and AutobackDir of the row (null values switch it off).
  virtual bool setAutoBackup(const QString& dataName, bool on, const QVariant& days, const QVariant& timeOfDay,
                             const QVariant& folder) = 0;
  // Deletes the row with that DataName.
  virtual bool deleteServer(const QString& dataName) = 0;
  // BackTime and BackDir of a manual backup.
  virtual bool setBackTime(const QString& dataName, const QDateTime& moment, const QString& folder) = 0;
  // AutoBackDateTime of an automatic backup.
  virtual bool setAutoBackDateTime(const QString& dataName, const QDateTime& moment) = 0;
  // "update t_Error set ErrorType = ?".
  virtual bool setErrorType(int errorType) = 0;
  // ErrorType of t_Error; -1 when it cannot be read.
  virtual int errorType() = 0;
  // iPort of t_Port; std::nullopt when there is no row or it cannot be read.
  virtual std::optional<int> listenPort() = 0;
  virtual bool setListenPort(int port) = 0;
  // The row of t_RemoteAddr; std::nullopt when there is none or it cannot be read.
  virtual std::optional<TqvRemoteAddress> remoteAddress() = 0;
  virtual bool setRemoteAddress(const TqvRemoteAddress& address) = 0;
  // Replaces the set's last automatic-backup result.
  virtual bool setAutoBackResult(const TqvAutoBackResult& result) = 0;
  // The last automatic-backup result of every set that has one.
  virtual QVector<TqvAutoBackResult> autoBackResults(bool* ok = nullptr) = 0;
  // One line of the server's text log (written only when logging is on). Never given a password.
  virtual void writeLog(const QString& text) = 0;
  // One line of the text log that is written even when logging is off (the log folder is made).
  virtual void writeLogAlways(const QString& text) = 0;

  // The set's last automatic-backup result; nullopt when it has none.
  std::optional<TqvAutoBackResult> autoBackResult(const QString& dataName) {
    for (const TqvAutoBackResult& r : autoBackResults())
      if (r.DataName == dataName) return r;
    return std::nullopt;
  }
};
