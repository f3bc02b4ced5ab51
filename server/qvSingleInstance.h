#pragma once
// One running server per program folder (one data.db): the first instance holds a lock file and
// listens on a local socket; a later start finds the lock taken, asks the running instance to
// show itself and ends. Only the running instance listens.
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

class TqvSingleInstance : public QObject {
  Q_OBJECT

public:
  // `folder` is the program folder the instance serves.
  explicit TqvSingleInstance(const QString& folder, QObject* parent = nullptr);
  ~TqvSingleInstance() override;

  // Takes the lock and starts listening; false when another instance holds it.
  bool TryBecomePrimary();
  // Asks the running instance to show itself; true when it answered within `ms`.
  bool AskRunningToShow(int ms);

signals:
  void ShowRequested();

private:
  QString m_serverName;
  std::unique_ptr<QLockFile> m_lock;
  QLocalServer* m_server = nullptr;
};
