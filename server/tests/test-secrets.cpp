// The secrets written at set-up stay in their 0600 settings file: not in the repository, not on
// any running process's command line.
#include "qvAdminSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {
// A function that returns a value cannot use ASSERT, so a failed load is only recorded here, with
// its error text. Each caller repeats the check with ASSERT_TRUE(s.loaded) before it reads a
// field.
TqvAdminSettings LoadOrFail() {
  TqvAdminSettings s = qvLoadAdminSettings();
  EXPECT_TRUE(s.loaded) << s.error.toStdString();
  return s;
}
}  // namespace

TEST(Secrets, SettingsFileIsPrivateAndComplete) {
  const TqvAdminSettings s = LoadOrFail();
  ASSERT_TRUE(s.loaded);
  // The mask drops the owner digit of Qt's flags, and read and write for the user are taken away
  // as well. What remains must be zero: a file readable by its group would leave 0x0040 and fail.
  EXPECT_EQ(QFile::permissions(s.path) & 0x0FFF & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadUser | QFileDevice::WriteUser),
            0);
  EXPECT_GE(s.adminPassword.size(), 12);
  // The generated protocol key: what the cipher uses (the first 8 of at least 16 characters) comes
  // from the CJK block, in UTF-8 in the file.
  ASSERT_GE(s.protocolKey.size(), 16);
  for (int i = 0; i < 8; ++i)
    EXPECT_TRUE(s.protocolKey.at(i).unicode() >= 0x4E00 && s.protocolKey.at(i).unicode() <= 0x9FFF) << i;
}

TEST(Secrets, LooseSettingsFileIsRefused) {
  const QString path = QDir::temp().filePath(QStringLiteral("qv-loose-settings.conf"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[MySQL]\nAdminUser=root\nAdminPassword=x\n");
  f.close();
  // One read bit for others, mode 0604, is enough to have the file refused.
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  const TqvAdminSettings s = qvLoadAdminSettings(path);
  EXPECT_FALSE(s.loaded);
  QFile::remove(path);
}

TEST(Secrets, NotInRepositoryNorOnAnyCommandLine) {
  const TqvAdminSettings s = LoadOrFail();
  ASSERT_TRUE(s.loaded);
  const QByteArray password = s.adminPassword.toUtf8();
  const QByteArray key = s.protocolKey.toUtf8();

  QProcess git;
  git.setWorkingDirectory(QStringLiteral(QUORVEL_SOURCE_DIR));
  git.start(QStringLiteral("git"), {QStringLiteral("ls-files")});
  git.waitForFinished();
  const QStringList files = QString::fromUtf8(git.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // git ls-files names tracked files only, relative to the source folder, so untracked build
  // output is not searched.
  for (const QString& name : files) {
    QFile file(QDir(QStringLiteral(QUORVEL_SOURCE_DIR)).filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray content = file.readAll();
    EXPECT_FALSE(content.contains(password)) << name.toStdString();
    EXPECT_FALSE(content.contains(key)) << name.toStdString();
  }

  int processes = 0;
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    // Folders of /proc that are not processes have no cmdline, and a process may end between the
    // listing and this open; both are skipped.
    if (!cmdline.open(QIODevice::ReadOnly)) continue;
    ++processes;
    const QByteArray line = cmdline.readAll();
    EXPECT_FALSE(line.contains(password)) << "process " << pid.toStdString();
    EXPECT_FALSE(line.contains(key)) << "process " << pid.toStdString();
  }
  // Without this count the test would also pass when no command line could be read.
  EXPECT_GT(processes, 1);
}
