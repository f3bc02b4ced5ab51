#pragma once
// The work account set qvWorkQuor ("工作帐套") on the very first start of the server: registered at
// once when a complete database of that name exists, otherwise created from the template dump and
// registered when its load has completed. A database it did not create is never dropped: an
// existing one without its marker table zzzz is left alone and reported as a failure.
#include "qvAccountSetAdmin.h"
#include "qvAccountSetBuild.h"
#include "qvMySqlTool.h"

#include <QObject>
#include <memory>

class TqvWorkSetSetup : public QObject {
  Q_OBJECT
public:
  explicit TqvWorkSetSetup(TqvAccountSetAdmin& admin, QObject* parent = nullptr);
  ~TqvWorkSetSetup() override;

  // Whether the start-up has to run the first-run step: only on the first start, and only while
  // the work set is not registered.
  static bool isNeeded(TqvServerStore& store, bool firstStart);

  // Registers the work set or starts the load of its template. Answers true when it was
  // registered or the load has started; on false it has set ErrorType to 1 and logged why.
  bool start();
  // Registers an existing, complete qvWorkQuor (note "系统创建的帐套", automatic backup daily at
  // 02:00); also what the repair uses. False with the reason when it is missing or incomplete.
  bool registerExisting(QString* why);
  bool isLoading() const;
  bool isRegistered() const { return m_registered; }
  // Why the last start() or template load did not register the work set (the logged line).
  const QString& failure() const { return m_failure; }
  // Waits (processing events) until a running load has ended; answers isRegistered().
  bool waitForDone();
  // Ends a running template load (the server is ending): the loader is stopped and the database
  // this run created is dropped, so that no half-loaded qvWorkQuor stays. The destructor does it too.
  void cancel();
  // Time limit of the template load (60 s).
  void setLoadTimeoutMs(int ms) { m_loadTimeoutMs = ms; }

  static inline const QString NoteExisting = QStringLiteral("系统创建的帐套");
  static inline const QString NoteCreated = QStringLiteral("系统自动创建的工作帐套");

signals:
  // The template load has ended; `registered` tells whether the work set is now registered.
  void loadFinished(bool registered);

private:
  bool fail(const QString& logLine);
  // The work set's row: system set, with or without the daily automatic backup.
  TqvServerListRow workSetRow(const QString& note, bool autoBackup) const;
  void onLoadFinished();

  TqvAccountSetAdmin& m_admin;
  std::unique_ptr<TqvAccountSetBuild> m_build;  // the template load's build while it runs
  std::unique_ptr<TqvMySqlTool> m_loader;
  int m_loadTimeoutMs = 60000;
  bool m_registered = false;
  QString m_failure;
};
