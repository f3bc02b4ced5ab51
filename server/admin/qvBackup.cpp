#include "qvBackup.h"

#include "qvAccountSetBuild.h"
#include "qvAccountSetNames.h"
#include "qvAutoBackSchedule.h"
#include "qvDumpScan.h"
#include "qvMySqlAdmin.h"
#include "qvMySqlTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

using namespace qvAdminText;

namespace {
// Puts the finished dump in place of `target` in one step: its bytes reach the disk first, then
// the rename replaces any older backup of that name, so a failure leaves the old file or the new
// one, never neither.
bool replaceAtomically(const QString& partial, const QString& target) {
  const int fd = ::open(QFile::encodeName(partial).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced || std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0)
    return false;
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

// The dumps this process is writing now (main thread only).
QSet<QString>& partsInUse() {
  static QSet<QString> paths;
  return paths;
}

// A killed backup leaves its ".part" file (all of a set's data) behind. Only the server writes
// them and only one server runs, so any other one in the folder is stale.
void removeStaleParts(const QString& folder) {
  const QDir dir(folder);
  for (const QString& name : dir.entryList({QStringLiteral("*.qdb.part")}, QDir::Files | QDir::Hidden | QDir::System)) {
    const QString path = dir.absoluteFilePath(name);
    if (!partsInUse().contains(path)) QFile::remove(path);
  }
}
}  // namespace

TqvBackup::TqvBackup(TqvAccountSetAdmin& admin) : m_admin(admin) {}

TqvAdminResult TqvBackup::dump(const TqvServerListRow& row, const QString& folder, const QString& fileBase,
                               bool automatic, QString* targetPath) {
  const QString target = qvBackupTargetPath(folder, fileBase);
  if (targetPath) *targetPath = target;
  if (!qvIsAccountSetDataName(row.DataName))
    return TqvAdminResult::failure(BackupFailed, TqvAdminField::None, QStringLiteral("not an account-set name"));
  // The dump reads the set where it lives; a server out of reach is refused before any file is made.
  QString refusal, unreachable;
  const std::optional<TqvMySqlAccount> server = m_admin.serverAdminOf(row, QStringLiteral("备份"), &refusal, &unreachable);
  if (!server) {
    m_admin.store().writeLog(QStringLiteral("backup ") + row.DataName + QStringLiteral(" refused: ") + unreachable);
    return TqvAdminResult::failure(refusal, TqvAdminField::None, refusal);
  }
  // The dump goes into a file of its own first, so that a failed run never leaves a broken
  // backup under the backup's name.
  const QString partial = QFileInfo(target + QStringLiteral(".part")).absoluteFilePath();
  removeStaleParts(QFileInfo(partial).absolutePath());
  partsInUse().insert(partial);
  const auto inUse = qScopeGuard([&] { partsInUse().remove(partial); });
  // One consistent snapshot of the set (InnoDB) without locking out its users, manual and
  // automatic alike; routines and triggers go with it.
  QStringList args{QStringLiteral("-R"), QStringLiteral("--triggers"), QStringLiteral("--single-transaction")};
  if (automatic) args << QStringLiteral("--skip-lock-tables");
  args << row.DataName;
  const TqvAdminContext& ctx = m_admin.context();
  const TqvToolResult result =
      TqvMySqlTool::run(TqvMySqlToolKind::Dump, *server, ctx.dumpTool(), args, QString(), partial,
                        ctx.dumpTimeoutMs, automatic ? TqvToolWatch() : m_admin.toolWatch());
  QString why;
  if (!result.ok()) why = result.errorText.isEmpty() ? QStringLiteral("the dump tool failed") : result.errorText;
  else if (!qvDumpIsComplete(partial)) why = QStringLiteral("the dump has no completion line");
  else if (!replaceAtomically(partial, target)) why = QStringLiteral("cannot write ") + target;
  if (!why.isEmpty()) {
    QFile::remove(partial);
    m_admin.store().writeLog(QStringLiteral("backup ") + row.DataName + QStringLiteral(" failed: ") + why);
    return TqvAdminResult::failure(BackupFailed, TqvAdminField::None, why);
  }
  return TqvAdminResult::success(BackupSucceeded);
}

TqvAdminResult TqvBackup::backupAccountSet(const QString& dataName, const QString& folderText,
                                           const QString& fileBaseText, QString* targetPath) {
  const QString folder = folderText.trimmed();
  const QString fileBase = fileBaseText.trimmed();
  bool ok = false;
  const auto row = m_admin.store().serverByDataName(dataName, &ok);
  if (!row) return TqvAdminResult::failure(NoSet);
  if (folder.isEmpty()) return TqvAdminResult::failure(NoFolder, TqvAdminField::Folder);
  if (fileBase.isEmpty()) return TqvAdminResult::failure(NoFileName, TqvAdminField::FileName);
  if (!QFileInfo(folder).isDir()) return TqvAdminResult::failure(FolderMissing, TqvAdminField::Folder);
  TqvAdminResult result = dump(*row, folder, fileBase, false, targetPath);
  if (!result.ok) return result;
  if (!m_admin.store().setBackTime(dataName, m_admin.context().clock(), folder))
    return TqvAdminResult::failure(SaveFailed);
  return result;
}

TqvAutoBackRun TqvBackup::runAutoBack(const QString& dataName, const QDateTime& now) {
  TqvAutoBackRun run;
  TqvServerStore& store = m_admin.store();
  const auto row = store.serverByDataName(dataName);
  if (!row) return run;
  const QString folder = row->AutobackDir.toString().trimmed();
  QString target, error;
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    error = QStringLiteral("自动备份目录不存在: ") + folder;
  } else {
    const TqvAdminResult result = dump(*row, folder, qvBackupFileBase(row->DataCNName, now), true, &target);
    if (!result.ok) error = result.detail;
    else if (!store.setAutoBackDateTime(dataName, now)) error = QStringLiteral("AutoBackDateTime not written");
  }

  TqvAutoBackResult result;
  result.DataName = dataName;
  result.RunTime = now;
  result.Succeeded = error.isEmpty();
  result.Message = result.Succeeded ? target : error;
  if (!result.Succeeded) {
    const auto previous = store.autoBackResult(dataName);
    result.Failures = (previous && !previous->Succeeded ? previous->Failures : 0) + 1;
  }
  store.setAutoBackResult(result);
  store.writeLogAlways(QStringLiteral("auto backup ") + dataName +
                       (result.Succeeded ? QStringLiteral(" done: ") : QStringLiteral(" failed: ")) + result.Message);
  if (!result.Succeeded) {
    run.retryAt = now.addSecs(60 * qvAutoBackRetryDelayMinutes(result.Failures));
    return run;
  }
  run.done = true;
  run.nextDue = qvNextAutoBackDue(now, qvAutoBackDays(row->AutoBackDay), row->AutoBackTime.toString());
  return run;
}

TqvAdminResult TqvBackup::saveAutoBackup(const QString& dataName, const QString& folderText, int days,
                                         const QTime& timeOfDay) {
  const QString folder = folderText.trimmed();
  if (folder.isEmpty()) return TqvAdminResult::failure(NoFolder, TqvAdminField::Folder);
  if (!QFileInfo(folder).isDir()) return TqvAdminResult::failure(FolderMissing, TqvAdminField::Folder);
  const QTime time = timeOfDay.isValid() ? timeOfDay : QTime(2, 0);
  if (!m_admin.store().setAutoBackup(dataName, true, qBound(1, days, 100), time.toString(QStringLiteral("h:mm:ss")),
                                     folder))
    return TqvAdminResult::failure(SaveFailed);
  return TqvAdminResult::success(QString());
}

TqvAdminResult TqvBackup::stopAutoBackup(const QString& dataName) {
  if (!m_admin.store().setAutoBackup(dataName, false, QVariant(), QVariant(), QVariant()))
    return TqvAdminResult::failure(SaveFailed);
  return TqvAdminResult::success(QString());
}

TqvAdminResult TqvBackup::restoreAccountSet(const QString& filePathText, const QString& dataNameText,
                                            const QString& dataCNNameText, const QString& noteText) {
  const QString filePath = filePathText.trimmed();
  const QString dataName = dataNameText.trimmed();
  const QString dataCNName = dataCNNameText.trimmed();
  const QString note = noteText.trimmed();
  if (filePath.isEmpty()) return TqvAdminResult::failure(NoBackupFile, TqvAdminField::BackupFile);
  if (!QFileInfo(filePath).isFile()) return TqvAdminResult::failure(BackupFileMissing, TqvAdminField::BackupFile);
  if (!qvIsSqlText(filePath)) return TqvAdminResult::failure(NotABackupFile, TqvAdminField::BackupFile);
  if (dataCNName.isEmpty()) return TqvAdminResult::failure(NoDataCNName, TqvAdminField::DataCNName);
  if (dataName == kqvWorkDataName || !qvIsAccountSetDataName(dataName))
    return TqvAdminResult::failure(BadDataName, TqvAdminField::DataName);

  TqvServerStore& store = m_admin.store();
  {
    TqvMySqlAdmin mysql;
    auto noConnection = [&] {
      store.writeLog(QStringLiteral("restore ") + dataName + QStringLiteral(" failed: ") + mysql.lastError());
      return TqvAdminResult::failure(NoConnection, TqvAdminField::None, mysql.lastError());
    };
    if (!mysql.open(m_admin.context().settings)) return noConnection();
    bool ok = false;
    const bool exists = mysql.databaseExists(dataName, &ok);
    if (!ok) return noConnection();
    if (exists || store.serverByDataName(dataName).has_value())
      return TqvAdminResult::failure(DataNameExists, TqvAdminField::DataName);
    const bool nameTaken = store.dataCNNameExists(dataCNName, &ok);
    if (!ok) return TqvAdminResult::failure(SaveFailed);
    if (nameTaken) return TqvAdminResult::failure(DataCNNameExists, TqvAdminField::DataCNName);
  }
  if (!QFile(filePath).open(QIODevice::ReadOnly)) return TqvAdminResult::failure(BackupFileMissing, TqvAdminField::BackupFile);

  // The file runs as the set's own account, which can reach nothing but its one database, through
  // the dump stream, whose first refusal stops the load: what the stream cannot see fails on
  // privileges or is undone after the load, and a failed build undoes the set.
  TqvAccountSetBuild build(m_admin, dataName, QStringLiteral("restore"));
  TqvBuildTexts texts{RestoreError, RestoreFailed, RestoreTimedOut, SaveFailed, RestoreSucceeded};
  texts.otherDatabase = ForeignStatements;
  texts.accountOrXa = ForbiddenStatements;
  texts.disguise = DisguisingStatements;
  return build.run(filePath, m_admin.context().restoreTimeoutMs,
                   m_admin.registrationRow(dataName, dataCNName, note, QString()), texts);
}
