#pragma once
// A document module's real library loaded by full path the way the shell loads it, with its
// service; opens and closes a document window through BillEdit and the document list through
// BillList, and finds them in the shell's area.
#include "qvBillInterfact.h"
#include "qvModuleLoader.h"
#include "qvRecordingShell.h"

#include <QCoreApplication>
#include <QPushButton>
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
    if (Edit(shell, qvCmd::Open, billType) != 0) return nullptr;
    return Window(shell, className);
  }
  // Asks whether the document may close (1), closes it (0) and lets deferred deletes run; true
  // when both answered so.
  bool Close(TqvRecordingShell& shell, int billType) {
    const bool ok = Edit(shell, qvCmd::IsOpen, billType, 0) == 1 && Edit(shell, qvCmd::Close, billType, 0) == 0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
  }
  qint32 List(TqvRecordingShell& shell, qint32 cmd, int billType) {
    return service->BillList(cmd, shell.MainHandle(), shell.SheelHandle(), billType);
  }
  // Shows the shell and opens the document list of the type; the list window, or nullptr.
  QWidget* OpenList(TqvRecordingShell& shell, int billType) {
    shell.show();
    if (List(shell, qvCmd::Open, billType) != 0) return nullptr;
    return Window(shell, "TFBaseForm_BillList");
  }
  // Presses the list's 新增 and opens what it asked the shell for, the way the shell does: the
  // document window of that class, or nullptr when the list asked for nothing or another type.
  QWidget* AddFromList(TqvRecordingShell& shell, QWidget* list, int billType, const char* className) {
    auto* add = list->findChild<QPushButton*>(QStringLiteral("advBtn_Add"));
    if (!add) return nullptr;
    shell.Clear();
    add->click();
    const auto asked = shell.MessagesOf(1041);  // new record of a type
    if (asked.size() != 1 || asked.first().wParam != billType) return nullptr;
    return Open(shell, billType, className);
  }
  // The shown window of that class in the shell's area, nullptr when none.
  static QWidget* Window(TqvRecordingShell& shell, const char* className) {
    for (QWidget* w : shell.ClientArea()->findChildren<QWidget*>())
      if (qstrcmp(w->metaObject()->className(), className) == 0) return w;
    return nullptr;
  }
};
