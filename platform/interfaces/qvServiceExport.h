#pragma once
// The body of a module's one export (GetCommInts, GetBillInts, GetReportInts): every call makes a
// new service object and hands out its interface holding one reference. Nothing is thrown across
// the library boundary: a failure is shown and *intf is left null.
//
//   QV_MODULE_EXPORT void GetCommInts(ICommInterface** intf) { qvExportService<TMyService>(intf); }
#include "qvExceptionGuard.h"
#include "qvInterfacedObject.h"

#include <QtGlobal>

#define QV_MODULE_EXPORT extern "C" Q_DECL_EXPORT

template <class Service, class I>
void qvExportService(I** intf) {
  if (!intf) return;
  *intf = qvGuardCall<I*>(nullptr, [] {
    I* result = qvCreateObject<Service>();
    result->_AddRef();
    return result;
  });
}
