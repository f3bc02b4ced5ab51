#pragma once
// A document module's real library loaded by full path the way the shell loads it, with its
// service; opens and closes a document window through BillEdit and finds it in the shell's area.
#include "qvModuleLoader.h"
#include "qvRecordingShell.h"

#include <QCoreApplication>
#include <QWidget>

struct TqvModuleUnderTest {
  TqvInterfaceRef<IBillInterface> service;

  // False (with the reason in `error`) when the library or its export is missing.
  bool Load(const QString& dllName, QString& error) {
    service = qvLoadBillService(dllName, &error);
    return bool(service);
  }
  qint32 Edit(TqvRecordingShell& shell, qint32 cmd, int billType, int operation = 1, int billID = 0) {
    return service->BillEdit(cmd, shell.MainHandle(), shell.SheelHandle(), billType, operation, billID, 0, {}, 0);
  }
  // Shows the shell and opens a new document of the type; the window of that class, or nullptr.
  QWidget* Open(TqvRecordingShell& shell, int billType, const char* className) {
    shell.show();
    if (Edit(shell, 1001, billType) != 0) return nullptr;
    return Window(shell, className);
  }
  // Asks whether the document may close (1), closes it (0) and lets deferred deletes run; true
  // when both answered so.
  bool Close(TqvRecordingShell& shell, int billType) {
    const bool ok = Edit(shell, 1010, billType, 0) == 1 && Edit(shell, 1020, billType, 0) == 0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
  }
  // The shown window of that class in the shell's area, nullptr when none.
  static QWidget* Window(TqvRecordingShell& shell, const char* className) {
    for (QWidget* w : shell.ClientArea()->findChildren<QWidget*>())
      if (qstrcmp(w->metaObject()->className(), className) == 0) return w;
    return nullptr;
  }
};
