/*
 * Sets up the work account set on the first start: a database that is already there is only
 * registered, a missing one is created, loaded from the template by a MySQL tool and then
 * registered. start() does everything up to the launch of the tool and returns while it runs;
 * onLoadFinished() completes the registration and emits loadFinished. A set m_loader marks a load
 * in progress, and m_build then holds the database to be finished or undone.
 */
#include "qvWorkSetSetup.h"

#include "qvAccountSetNames.h"
#include "qvMySqlAdmin.h"

#include <QEventLoop>
#include <QFileInfo>

TqvWorkSetSetup::TqvWorkSetSetup(TqvAccountSetAdmin& admin, QObject* parent) : QObject(parent), m_admin(admin) {}

TqvWorkSetSetup::~TqvWorkSetSetup() { cancel(); }

void TqvWorkSetSetup::cancel() {
  if (!m_loader) return;
  const std::unique_ptr<TqvMySqlTool> loader = std::move(m_loader);
  // Disconnected before the kill, so that the end of the killed tool is not handled as a finished
  // load.
  loader->disconnect(this);
  loader->kill(true);
  // The database is the one this run created: stopped halfway, it goes again.
  const std::unique_ptr<TqvAccountSetBuild> build = std::move(m_build);
  build->undo(QStringLiteral("the server ended during the template load"));
}

bool TqvWorkSetSetup::isNeeded(TqvServerStore& store, bool firstStart) {
  if (!firstStart) return false;
  const auto row = store.serverByDataName(kqvWorkDataName);
  // A row without IsSystem does not count as the work set; workSetRow() sets that flag.
  return !(row && row->IsSystem);
}

// Ends the failing paths of start(): it always returns false, so they can return its result
// directly. An empty line is not logged, but the error flag is still set.
bool TqvWorkSetSetup::fail(const QString& logLine) {
  TqvServerStore& store = m_admin.store();
  if (!logLine.isEmpty()) store.writeLog(logLine);
  m_failure = logLine;
  store.setErrorType(1);
  return false;
}

TqvServerListRow TqvWorkSetSetup::workSetRow(const QString& note, bool autoBackup) const {
  TqvServerListRow row = m_admin.registrationRow(kqvWorkDataName, kqvWorkDataCNName, note, QString());
  row.IsSystem = true;
  if (!autoBackup) {
    row.IsAutoBak = false;
    row.AutoBackDay = QVariant();
    row.AutoBackTime = QVariant();
    row.AutobackDir = QVariant();
  }
  return row;
}

bool TqvWorkSetSetup::registerExisting(QString* why) {
  const TqvAdminContext& ctx = m_admin.context();
  TqvServerStore& store = m_admin.store();
  const QString where = ctx.settings.host + QStringLiteral(" name:") + ctx.settings.adminUser + QStringLiteral("Port:") +
                        QString::number(ctx.settings.port);
  TqvMySqlAdmin schema;
  bool ok = false;
  if (!schema.open(ctx.settings, QStringLiteral("information_schema"))) {
    *why = QStringLiteral("login false sql:information_schema");
    return false;
  }
  store.writeLog(QStringLiteral("login sql:information_schema"));
  // Table zzzz is the sign of a complete database; `ok` tells a failed query from a missing table.
  const bool complete = schema.tableExists(kqvWorkDataName, QStringLiteral("zzzz"), &ok);
  if (!ok) {
    *why = QStringLiteral("login false sql:information_schema");
    return false;
  }
  if (!complete) {
    *why = QStringLiteral("qvworkquor missing or without table zzzz: left as it is, nothing registered");
    return false;
  }
  store.writeLog(QStringLiteral("insert qvworkquor log:") + where);
  // The database is not ours: the build gives it its account and registers it, and never drops it.
  TqvAccountSetBuild build(m_admin, kqvWorkDataName, QStringLiteral("register"));
  QString reason;
  if (!build.adopt(&reason) || !build.complete(workSetRow(NoteExisting, true), &reason)) {
    *why = QStringLiteral("insert qvworkquor failed");
    return false;
  }
  // No load follows here, so loadFinished is not emitted and waitForDone() returns this value at
  // once.
  m_registered = true;
  return true;
}

// True means either registered already or still loading; isLoading() tells which.
bool TqvWorkSetSetup::start() {
  m_failure.clear();
  const TqvAdminContext& ctx = m_admin.context();
  TqvServerStore& store = m_admin.store();
  const QString where = ctx.settings.host + QStringLiteral(" name:") + ctx.settings.adminUser + QStringLiteral("Port:") +
                        QString::number(ctx.settings.port);
  TqvMySqlAdmin mysql;
  if (!mysql.open(ctx.settings))
    return fail(QStringLiteral("login False sql:") + mysql.lastError() + QStringLiteral(" ") + where);
  store.writeLog(QStringLiteral("login sql:") + where);
  bool ok = false;
  const bool exists = mysql.databaseExists(kqvWorkDataName, &ok);
  // Without this stop a failed query would pass for a missing database and lead to its creation.
  if (!ok) return fail(QStringLiteral("show databases failed: ") + mysql.lastError());

  if (exists) {
    QString why;
    if (!registerExisting(&why)) return fail(why);
    return true;
  }

  store.writeLog(QStringLiteral("no qvworkquor "));
  const QString templateFile = ctx.templateFile();
  // Checked before the creation, while there is nothing to undo yet.
  if (!QFileInfo(templateFile).isFile()) return fail(QStringLiteral("template missing: ") + templateFile);
  m_build = std::make_unique<TqvAccountSetBuild>(m_admin, kqvWorkDataName, QStringLiteral("create"));
  QString why;
  if (!m_build->create(&why)) {
    m_build.reset();
    return fail(QStringLiteral("create false qvworkquor ") + why);
  }
  {
    TqvMySqlAdmin schema;
    if (!schema.open(ctx.settings, QStringLiteral("information_schema"))) {
      // From here on the new database exists, so a failure has to undo it before the build is
      // released.
      m_build->undo(QStringLiteral("no connection to information_schema"));
      m_build.reset();
      return fail(QStringLiteral("login create false qvworkquor "));
    }
    store.writeLog(QStringLiteral("login create qvworkquor "));
  }
  m_loader = m_build->loader(templateFile);
  // Queued because onLoadFinished() destroys the loader, which must not happen inside the loader's
  // own signal.
  connect(m_loader.get(), &TqvMySqlTool::finished, this, &TqvWorkSetSetup::onLoadFinished, Qt::QueuedConnection);
  if (!m_loader->start(m_loadTimeoutMs)) {
    // Copied first, since the reset destroys the loader that holds the result.
    const QString error = m_loader->result().errorText;
    m_loader.reset();
    m_build->undo(QStringLiteral("the loader could not start: ") + error);
    m_build.reset();
    return fail(QStringLiteral("load qvworkquor could not start: ") + error);
  }
  return true;
}

bool TqvWorkSetSetup::isLoading() const { return m_loader != nullptr; }

void TqvWorkSetSetup::onLoadFinished() {
  if (!m_loader) return;
  const TqvToolResult result = m_loader->result();
  m_loader.reset();
  // Both members are empty before loadFinished goes out, so its receivers see isLoading() false.
  const std::unique_ptr<TqvAccountSetBuild> build = std::move(m_build);
  // A failed finish has dropped the database this run created: the set stays unregistered.
  QString why;
  m_registered = build->finish(result, workSetRow(NoteCreated, false), &why);
  if (!m_registered) m_failure = why;
  emit loadFinished(m_registered);
}

bool TqvWorkSetSetup::waitForDone() {
  if (m_loader) {
    // The local loop delivers the queued onLoadFinished(), whose loadFinished then quits it.
    QEventLoop loop;
    connect(this, &TqvWorkSetSetup::loadFinished, &loop, &QEventLoop::quit);
    if (m_loader) loop.exec();
  }
  return m_registered;
}
