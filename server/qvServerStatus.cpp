#include "qvServerStatus.h"

#include "qvSettings.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace {

const char* workSetName(TqvWorkSetState state) {
  switch (state) {
    case TqvWorkSetState::Loading: return "loading";
    case TqvWorkSetState::Ready: return "ready";
    case TqvWorkSetState::Failed: return "failed";
    case TqvWorkSetState::Missing: break;
  }
  return "missing";
}

// A value on one line: a reader takes everything after the first '=' up to the line's end.
QByteArray oneLine(const QString& value) {
  QString text = value;
  text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text.toUtf8();
}

}  // namespace

QByteArray TqvServerStatus::Text(qint64 pid) const {
  QByteArray text = "pid=" + QByteArray::number(pid) + "\nport=" + QByteArray::number(port) + '\n';
  const auto line = [&text](const char* key, const QString& value) {
    if (!value.isEmpty()) text += QByteArray(key) + '=' + oneLine(value) + '\n';
  };
  line("listen_error", listenError);
  text += QByteArray("workset=") + workSetName(workSet) + '\n';
  line("workset_error", workSetError);
  line("error", error);
  if (stopped.isValid()) line("stopped", stopped.toString(Qt::ISODate));
  return text;
}

QString qvServerStatusPath() { return qvProgramPath(QStringLiteral("quorvelServer.status")); }

bool qvWriteServerStatus(const TqvServerStatus& status, QString* why) {
  // QSaveFile writes a temporary file beside it and renames it over the old one on commit().
  QSaveFile file(qvServerStatusPath());
  if (file.open(QIODevice::WriteOnly)) {
    file.write(status.Text(QCoreApplication::applicationPid()));
    if (file.commit()) return true;
  }
  if (why) *why = file.errorString();
  return false;
}
