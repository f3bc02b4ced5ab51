#pragma once
// Backup of an account set into a ".qdb" file (the dump tool's SQL text) and restore of such a
// file into a new account set.
#include "qvAccountSetAdmin.h"

#include <QDateTime>
#include <QString>
#include <QTime>

struct TqvAutoBackRun {
  bool done = false;     // the backup was made and AutoBackDateTime written
  QDateTime nextDue;     // when done: the next due moment
  QDateTime retryAt;     // when it failed: the moment of the next try (backing off); invalid: next tick
};

class TqvBackup {
public:
  explicit TqvBackup(TqvAccountSetAdmin& admin);

  // Manual backup of the set into `folder` under `fileBase` + ".qdb": one consistent snapshot
  // (--single-transaction), written 0600 as ".part" and renamed over an older file of that name
  // only when the dump tool exited with 0 and the file ends with the dump's completion line; only
  // then are BackTime and BackDir written. A failed dump leaves no file behind (an older one stays).
  TqvAdminResult backupAccountSet(const QString& dataName, const QString& folder, const QString& fileBase,
                                  QString* targetPath = nullptr);
  // One automatic backup of the set, at `now`: into its AutobackDir under the file-name pattern,
  // with "--skip-lock-tables"; writes AutoBackDateTime when done. Its result goes into the store's
  // t_AutoBackResult and always into the log; after failures in a row the next try backs off
  // (qvAutoBackRetryDelay). A set that is no longer registered is simply not done.
  TqvAutoBackRun runAutoBack(const QString& dataName, const QDateTime& now);

  // The automatic-backup dialog's OK: folder not blank and existing; then automatic backup on,
  // every `days` days (1 to 100) at `timeOfDay`, into the trimmed folder.
  TqvAdminResult saveAutoBackup(const QString& dataName, const QString& folder, int days, const QTime& timeOfDay);
  // "停止自动备份": automatic backup off, its settings null.
  TqvAdminResult stopAutoBackup(const QString& dataName);

  // Restores `filePath` into the new database `dataName`, registered as `dataCNName`. Every check
  // of the input (file, that it is SQL text at all, name, connection, existing database, existing
  // name) comes before the database is created; then the build of qvAccountSetBuild loads the file as the set's own
  // account through the dump stream: the stream's first refusal stops the load (ForeignStatements,
  // ForbiddenStatements, DisguisingStatements), whatever reaches beyond the set fails on
  // privileges, and a load that left a prepared XA transaction fails too; a failed restore removes
  // the half-made set.
  TqvAdminResult restoreAccountSet(const QString& filePath, const QString& dataName, const QString& dataCNName,
                                   const QString& note);

  TqvAccountSetAdmin& admin() { return m_admin; }

private:
  TqvAdminResult dump(const TqvServerListRow& row, const QString& folder, const QString& fileBase, bool automatic,
                      QString* targetPath);
  TqvAccountSetAdmin& m_admin;
};

namespace qvAdminText {
inline const QString NoSet = QStringLiteral("请选择帐套");
inline const QString NoFolder = QStringLiteral("请输入存放的目录!");
inline const QString NoFileName = QStringLiteral("请输入备份的文件名称!");
inline const QString FolderMissing = QStringLiteral("您输入的目录不存在,请输入存放的目录!");
inline const QString BackupSucceeded = QStringLiteral("备份帐套成功");
inline const QString BackupFailed = QStringLiteral("备份帐套失败,请联系Quorvel软件客服为您服务");
inline const QString NoBackupFile = QStringLiteral("请选择备份文件!");
inline const QString BackupFileMissing = QStringLiteral("您选择备份文件不存在,请重新选择备份文件!");
inline const QString NotABackupFile = QStringLiteral("您选择的文件不是帐套备份文件,请重新选择备份文件!");
inline const QString ForeignStatements = QStringLiteral("备份文件中含有创建、删除或切换其它数据库的语句,不能恢复");
inline const QString ForbiddenStatements = QStringLiteral("备份文件中含有修改帐户密码或分布式事务(XA)的语句,不能恢复");
// Dynamic statements, or a change of the character set or SQL mode that the backup never makes.
inline const QString DisguisingStatements =
    QStringLiteral("备份文件中含有备份工具不会写出的语句(动态语句、字符集或SQL模式的切换),不能恢复");
inline const QString RestoreError = QStringLiteral("恢复帐套出错,请检查");
inline const QString RestoreTimedOut = QStringLiteral("帐套恢复失败，帐套恢复超时，请联系Quorvel软件客服!");
inline const QString RestoreFailed = QStringLiteral("帐套恢复失败，请联系Quorvel软件客服!");
inline const QString RestoreSucceeded = QStringLiteral("帐套恢复成功!");
}  // namespace qvAdminText
