// Times the backup and the restore of a generated account set of about 100 MB through the
// administration core (TqvBackup) against the bare dump tool and client run on the same database,
// and prints the ratios.
//
//   QUORVEL_SETTINGS=build/test-db/quorvel.conf build/bin/bench_admin_backup [megabytes]
//
// The set is made from db/qvdata.bak and filled with generated document lines; everything the
// run creates (databases, accounts, files) is removed at the end.
#include "qvAccountSetAdmin.h"
#include "qvAccountSetNames.h"
#include "qvBackup.h"
#include "qvMySqlAdmin.h"
#include "qvMySqlTool.h"

#include <QCoreApplication>
#include <QMap>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// The settings store of the benchmark: rows in memory.
class TMemoryStore : public TqvServerStore {
public:
  // find hands out pointers into this vector, so such a pointer holds only until the next
  // insertServer or deleteServer.
  QVector<TqvServerListRow> rows;
  int error = 0;
  int port = 1566;
  TqvRemoteAddress remote;
  TqvServerListRow* find(const QString& dataName) {
    for (auto& r : rows)
      if (r.DataName == dataName) return &r;
    return nullptr;
  }
  // Appends without looking for a duplicate: of two rows with one DataName, find answers the
  // first, while deleteServer erases both.
  bool insertServer(const TqvServerListRow& row) override {
    rows.push_back(row);
    return true;
  }
  // ok tells whether the store could be read, which memory always can; a name without a row is
  // reported by the empty optional instead, so a caller must test both.
  std::optional<TqvServerListRow> serverByDataName(const QString& dataName, bool* ok) override {
    if (ok) *ok = true;
    if (auto* r = find(dataName)) return *r;
    return std::nullopt;
  }
  bool dataCNNameExists(const QString& name, bool* ok) override {
    if (ok) *ok = true;
    for (const auto& r : rows)
      if (r.DataCNName == name) return true;
    return false;
  }
  QVector<TqvServerListRow> autoBackupServers(bool* ok) override {
    if (ok) *ok = true;
    QVector<TqvServerListRow> out;
    for (const auto& r : rows)
      if (r.IsAutoBak) out << r;
    return out;
  }
  QVector<TqvServerListRow> allServers(bool* ok) override {
    if (ok) *ok = true;
    return rows;
  }
  // Returns false when no row has the name, and then changes nothing; setAutoBackup, setBackTime
  // and setAutoBackDateTime keep the same rule.
  bool updateServerProperties(const QString& dataName, const QString& cn, const QString& server,
                              const QString& note) override {
    auto* r = find(dataName);
    if (!r) return false;
    r->DataCNName = cn;
    r->ServerName = server;
    r->Note = note;
    return true;
  }
  bool setAutoBackup(const QString& dataName, bool on, const QVariant& days, const QVariant& time,
                     const QVariant& folder) override {
    auto* r = find(dataName);
    if (!r) return false;
    r->IsAutoBak = on;
    r->AutoBackDay = days;
    r->AutoBackTime = time;
    r->AutobackDir = folder;
    return true;
  }
  // Returns true even when no row matched, so deleting a name twice counts as success, unlike the
  // update methods.
  bool deleteServer(const QString& dataName) override {
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const auto& r) { return r.DataName == dataName; }), rows.end());
    return true;
  }
  bool setBackTime(const QString& dataName, const QDateTime& moment, const QString& folder) override {
    auto* r = find(dataName);
    if (!r) return false;
    r->BackTime = moment;
    r->BackDir = folder;
    return true;
  }
  bool setAutoBackDateTime(const QString& dataName, const QDateTime& moment) override {
    auto* r = find(dataName);
    if (!r) return false;
    r->AutoBackDateTime = moment;
    return true;
  }
  bool setErrorType(int e) override {
    error = e;
    return true;
  }
  int errorType() override { return error; }
  std::optional<int> listenPort() override { return port; }
  bool setListenPort(int p) override {
    port = p;
    return true;
  }
  std::optional<TqvRemoteAddress> remoteAddress() override { return remote; }
  bool setRemoteAddress(const TqvRemoteAddress& a) override {
    remote = a;
    return true;
  }
  // Keyed by DataName: a later result for the same set replaces the earlier one, and
  // autoBackResults lists them in name order, as QMap sorts its keys.
  bool setAutoBackResult(const TqvAutoBackResult& r) override {
    results[r.DataName] = r;
    return true;
  }
  QVector<TqvAutoBackResult> autoBackResults(bool* ok) override {
    if (ok) *ok = true;
    return results.values().toVector();
  }
  // Goes to stderr, so that stdout carries just the measured figures.
  void writeLog(const QString& text) override { std::fprintf(stderr, "log: %s\n", qPrintable(text)); }
  void writeLogAlways(const QString& text) override { writeLog(text); }
  QMap<QString, TqvAutoBackResult> results;
};

// The name is a fixed prefix, the local month, day, hour and minute, and n padded to three digits:
// 03091405 with n = 2 gives qv_303091405002. The clock is read on each call, so the same n gives
// another name a minute later; main therefore keeps each name it has used and doesn't build it
// again.
QString benchName(int n) {
  // Distinct generated-form names for the run's databases.
  return QStringLiteral("qv_3%1%2").arg(QDateTime::currentDateTime().toString(QStringLiteral("MMddhhmm"))).arg(n, 3, 10, QLatin1Char('0'));
}

// Does not return, so the code after a failed check may rely on the step before it having
// succeeded.
[[noreturn]] void fail(const QString& why) {
  std::fprintf(stderr, "bench_admin_backup: %s\n", qPrintable(why));
  std::exit(1);
}

double seconds(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int megabytes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100;
  QTemporaryDir work;

  TqvAdminContext ctx;
  ctx.settings = qvLoadAdminSettings();
  if (!ctx.settings.loaded) fail(ctx.settings.error);
  ctx.hostName = ctx.settings.host;
  ctx.templatePath = QStringLiteral(QUORVEL_SOURCE_DIR "/db/qvdata.bak");
  ctx.backupRoot = work.path();
  TMemoryStore store;
  TqvAccountSetAdmin admin(ctx, store);
  TqvBackup backup(admin);

  // Four runs of each kind in the order bare, core, core, bare, so that neither side profits from
  // a warmer cache; the mean of each side is compared.
  const QString source = benchName(0);
  // Every database name the run uses is entered here, because cleanup works from this list alone.
  QStringList created{source};
  // Captures created by reference, so the targets added during the runs are dropped as well as the
  // source. The results of the drops are not looked at: one failed drop does not keep the others
  // from being tried.
  auto cleanup = [&] {
    for (const QString& n : created) {
      admin.dropDatabase(n);
      admin.dropSetAccount(n);
    }
  };

  // The account set: the template plus generated document lines (about 175 bytes a row in the dump).
  TqvAdminResult made = admin.createAccountSet(source, QStringLiteral("基准帐套"), QString());
  if (!made.ok) fail(made.message + QStringLiteral(" ") + made.detail);
  {
    // The block ends the life of this connection object before the first timed run.
    TqvMySqlAdmin mysql;
    if (!mysql.open(ctx.settings, source)) fail(mysql.lastError());
    // 100 MB gives 104,857,600 / 175 = 599,186 rows. The cast comes before the multiplication
    // because the product no longer fits an int from 2048 MB on.
    const qint64 rows = qint64(megabytes) * 1024 * 1024 / 175;
    // The insert runs only if the table could be created. seq_1_to_N is a virtual table of
    // MariaDB's sequence engine, so the rows are made inside the server. The modulo signs in the
    // select are followed by a space, which keeps arg from taking them for placeholders; only the
    // %1 at the end is replaced.
    const bool ok =
        mysql.exec(QStringLiteral(
            "create table bench_Lines (FID int not null primary key, FBillNo varchar(30) not null, "
            "FName varchar(80) not null, FQty decimal(18,6) not null, FPrice decimal(18,6) not null, "
            "FAmount decimal(18,6) not null, FNote varchar(200)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")) &&
        mysql.exec(QStringLiteral(
                       "insert into bench_Lines select seq, concat('XS', lpad(seq, 10, '0')), "
                       "concat('产品名称', seq % 5000, '规格型号', seq % 97), (seq % 1000) / 7, (seq % 3000) / 3, "
                       "((seq % 1000) / 7) * ((seq % 3000) / 3), concat('备注：第', seq, '行 客户订单 仓库 ', "
                       "md5(seq)) from seq_1_to_%1")
                       .arg(rows));
    if (!ok) fail(mysql.lastError());
  }
  // The timed core runs get a context with one hour (3,600,000 ms) for a dump and for a restore,
  // so that a large set is not cut off by the loaded limits.
  TqvAdminContext patient = ctx;
  patient.restoreTimeoutMs = 3600000;
  patient.dumpTimeoutMs = 3600000;
  TqvAccountSetAdmin patientAdmin(patient, store);
  TqvBackup patientBackup(patientAdmin);

  // Bare has positions 0 and 3, core 1 and 2: both average 1.5, so a steady drift over the runs
  // weighs on both alike.
  const bool coreTurn[] = {false, true, true, false};
  // Each of the four times collects two runs, every one added at half its value, and so ends as a
  // mean: 4 s and 6 s give 2 + 3 = 5.
  double bareBackup = 0, coreBackup = 0, bareRestore = 0, coreRestore = 0, size = 0;
  QElapsedTimer t;
  for (int run = 0; run < 4; ++run) {
    const bool core = coreTurn[run];
    // Kept without the extension, because the core takes folder and base name apart while the
    // other uses add .qdb themselves. Both kinds of dump must end up at this path for the size and
    // the restore to find them.
    const QString file = QDir(work.path()).filePath(QStringLiteral("run%1").arg(run));
    t.restart();
    if (core) {
      const TqvAdminResult dumped = patientBackup.backupAccountSet(source, work.path(), QStringLiteral("run%1").arg(run));
      if (!dumped.ok) fail(dumped.detail);
      coreBackup += seconds(t) / 2;
    } else {
      // -R puts the stored routines into the dump. In these tool calls the fifth argument is the
      // input file and the sixth the output file; the restore below fills them the other way
      // round.
      const TqvToolResult dumped = TqvMySqlTool::run(TqvMySqlToolKind::Dump, ctx.settings.adminAccount(), QStringLiteral("mysqldump"),
                                                     {QStringLiteral("-R"), source}, QString(), file + QStringLiteral(".qdb"), 0);
      if (!dumped.ok()) fail(dumped.errorText);
      bareBackup += seconds(t) / 2;
    }
    // Overwritten by each run, so the size printed at the end is that of the last dump, a bare
    // one.
    size = QFileInfo(file + QStringLiteral(".qdb")).size() / (1024.0 * 1024.0);

    // Number 0 is the source, so the targets take 1 to 4.
    const QString target = benchName(run + 1);
    created << target;
    if (core) {
      // Started anew, so that the size check and the naming are not counted as restore time.
      t.restart();
      // No database is made for the core beforehand, so whatever it does besides loading the dump
      // is part of its time.
      const TqvAdminResult restored = patientBackup.restoreAccountSet(file + QStringLiteral(".qdb"), target,
                                                                      QStringLiteral("基准恢复%1").arg(run), QString());
      if (!restored.ok) fail(restored.message + QStringLiteral(" ") + restored.detail);
      coreRestore += seconds(t) / 2;
    } else {
      // The bare client gets an empty database made beforehand, outside the timing.
      if (!admin.createDatabase(target)) fail(QStringLiteral("cannot create ") + target);
      t.restart();
      const TqvToolResult loaded = TqvMySqlTool::run(TqvMySqlToolKind::Client, ctx.settings.adminAccount(), QStringLiteral("mariadb"),
                                                     {target}, file + QStringLiteral(".qdb"), QString(), 0);
      if (!loaded.ok()) fail(loaded.errorText);
      bareRestore += seconds(t) / 2;
    }
    // Removed before the next run, so the disk needs room for one dump and not for four.
    QFile::remove(file + QStringLiteral(".qdb"));
  }

  QTextStream out(stdout);
  out << QStringLiteral("account set: %1 MB dump\n").arg(size, 0, 'f', 1);
  out << QStringLiteral("backup : core %1 s, bare mysqldump %2 s, ratio %3\n")
             .arg(coreBackup, 0, 'f', 2).arg(bareBackup, 0, 'f', 2).arg(coreBackup / bareBackup, 0, 'f', 3);
  out << QStringLiteral("restore: core %1 s, bare mysql %2 s, ratio %3\n")
             .arg(coreRestore, 0, 'f', 2).arg(bareRestore, 0, 'f', 2).arg(coreRestore / bareRestore, 0, 'f', 3);
  // Flushed before the cleanup, so the figures are out even if dropping the databases takes long.
  out.flush();
  cleanup();
  return 0;
}
