#pragma once
// Loads a built module library by full path (the program folder's file for the shell's module
// name) and hands out its bill service, as the shell does. Header only: the test links the module
// core, which brings the interfaces.
#include "qvBillInterfact.h"
#include "qvCallDLL.h"
#include "qvInterfacedObject.h"

#include <QLibrary>
#include <QString>

// The service of the module's "GetBillInts"; empty with the reason in *error when the library or
// its export cannot be had. The library stays loaded for the process.
inline TqvInterfaceRef<IBillInterface> qvLoadBillService(const QString& dllFileName, QString* error = nullptr) {
  QLibrary lib(qvModuleLibraryPath(dllFileName));
  if (!lib.load()) {
    if (error) *error = lib.errorString();
    return {};
  }
  auto get = reinterpret_cast<TGetBillInts>(lib.resolve("GetBillInts"));
  if (!get) {
    if (error) *error = QStringLiteral("GetBillInts");
    return {};
  }
  IBillInterface* raw = nullptr;
  get(&raw);
  return TqvInterfaceRef<IBillInterface>::Adopt(raw);
}
