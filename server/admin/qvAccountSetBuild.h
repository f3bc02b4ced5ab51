#pragma once
// The one sequence that makes an account set, behind a new set, a restore and the first run:
// the database, the set's own account (rights on that one database only), the content loaded as
// that account, the readiness marker, the registration in t_ServerList.
//
// Nothing a loaded file did may outlast the load: afterwards every connection of the set's account
// is ended and the prepared XA branches it left, those that hold the set's tables (qvPreparedXa.h),
// are rolled back, and a load that left one fails; branches of others, there before the load or
// made meanwhile, are left alone. The account gets a fresh password, tried by one login, which is
// the one registered (a file may have changed its own password).
//
// What a build made is undone when it fails, is given up, or is dropped before its registration:
// the account and the database go again and the log says why. A database the build did not
// create (an existing work set it adopts) is never dropped, nor one whose tables branches still
// hold (the drop would stop half-way).
#include "qvAccountSetAdmin.h"
#include "qvMySqlTool.h"
#include "qvPreparedXa.h"

#include <QStringList>

#include <memory>

// The operator's messages of a synchronous build.
struct TqvBuildTexts {
  QString createError;  // the database or the account could not be made
  QString failed;       // the load failed or left no marker
  QString timedOut;     // the load outlived its time limit
  QString saveFailed;   // the registration failed
  QString succeeded;
  // The file was refused (the dump stream) or left a prepared XA transaction; empty: `failed`.
  QString otherDatabase;
  QString accountOrXa;
  QString disguise;
};

class TqvAccountSetBuild {
public:
  // `action` names the build in the log ("create", "restore").
  TqvAccountSetBuild(TqvAccountSetAdmin& admin, const QString& dataName, const QString& action);
  ~TqvAccountSetBuild();
  TqvAccountSetBuild(const TqvAccountSetBuild&) = delete;
  TqvAccountSetBuild& operator=(const TqvAccountSetBuild&) = delete;

  // Creates the database and then the set's own account.
  bool create(QString* why);
  // Takes an existing database (never dropped by this build) and gives it the set's own account;
  // notes the prepared XA branches and transactions without a connection there are before
  // anything is loaded.
  bool adopt(QString* why);
  // The client tool that loads `file` into the set as the set's own account.
  std::unique_ptr<TqvMySqlTool> loader(const QString& file) const;
  // After the load: its sessions are ended and the tool's result checked, then complete().
  bool finish(const TqvToolResult& load, const TqvServerListRow& row, QString* why);
  // The readiness marker is checked, the account's password renewed, then `row` is registered
  // with the set's account and password. On false the build is undone.
  bool complete(TqvServerListRow row, QString* why);
  // Undoes what this build made; logs "<action> <name> failed: <reason>".
  void undo(const QString& reason);

  // The whole sequence at once: create, load (time limit), finish.
  TqvAdminResult run(const QString& file, int timeoutMs, const TqvServerListRow& row, const TqvBuildTexts& texts);

  TqvMySqlAccount account() const;

private:
  // Ends the account's connections and rolls back the branches the load left (once); answers why
  // the load counts as failed for that, empty when it left none.
  QString endSessions();

  TqvAccountSetAdmin& m_admin;
  QString m_dataName;
  QString m_action;
  QString m_password;
  TqvXaBefore m_xaBefore;  // prepared XA branches before the load
  bool m_ownsDatabase = false;
  bool m_sessionsEnded = false;
  bool m_leftXa = false;   // the load left prepared XA branches that held the set's tables
  bool m_xaHeld = false;   // some of them could not be rolled back: the database is not dropped
  bool m_registered = false;
  bool m_registrationFailed = false;  // a failed finish failed at the registration (the load was good)
};
