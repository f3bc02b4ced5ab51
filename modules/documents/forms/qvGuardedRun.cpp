/*
 * Runs a write inside one transaction and reduces a returned message, an exception or a success to
 * a single bool.
 */
#include "qvGuardedRun.h"

#include "qvConnection.h"
#include "qvDMBase.h"
#include "qvMessageDlg.h"
#include "qvTextLog.h"

QString RolledBackQuietly() { return QStringLiteral("\x01rolled back quietly"); }

bool RunGuarded(const std::function<QString()>& body, const QString& exceptionMessage) {
  QString failure;
  {
    // The guard's block ends before MessageDlg, so the transaction is not held open while the user
    // reads the message.
    TqvTransaction guard(*qvDMBase->UniConnection1);
    try {
      failure = body();
      if (failure.isEmpty()) guard.commit();
    } catch (const std::exception& e) {
      failure = exceptionMessage;
      WriteLogFile(QString::fromUtf8(e.what()));
    } catch (...) {
      failure = exceptionMessage;
    }
    if (!failure.isEmpty() && guard.active()) guard.rollback();
  }
  if (failure.isEmpty()) return true;
  if (failure != RolledBackQuietly()) MessageDlg(failure, mtWarning, mbOK);
  return false;
}
