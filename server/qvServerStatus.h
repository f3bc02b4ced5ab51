#pragma once
// What the running server tells the scripts that start it, in quorvelServer.status in its program
// folder: plain key=value lines (UTF-8), the file replaced whole by a rename, so a reader sees the
// previous state or the new one, never half of it.
//
//   pid            the server's process
//   port           the port it listens on; 0 when it does not
//   listen_error   why it does not listen (port 0)
//   workset        the working account set: loading (the first start loads its template), ready
//                  (registered), failed (the first start could not make it), missing (not
//                  registered; only a first start makes it)
//   workset_error  why the first start could not make it
//   error          why the start stopped (the program ends)
//   stopped        the moment the server stopped serving (its exit); port is then 0
//
// The file stays when the server ends; its pid tells whose state it is.
#include <QByteArray>
#include <QDateTime>
#include <QString>

enum class TqvWorkSetState { Missing, Loading, Ready, Failed };

struct TqvServerStatus {
  int port = 0;
  QString listenError;
  TqvWorkSetState workSet = TqvWorkSetState::Missing;
  QString workSetError;
  QString error;
  QDateTime stopped;  // invalid while the server runs

  // The file's text for the process `pid`: one line per key, empty values left out.
  QByteArray Text(qint64 pid) const;
};

QString qvServerStatusPath();
// Replaces the status file with `status` of this process; false with the reason when it could not.
bool qvWriteServerStatus(const TqvServerStatus& status, QString* why = nullptr);
