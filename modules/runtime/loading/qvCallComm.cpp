/*
 * Opens a record picker or a record display in the module chosen by DLL name, once HasListRight
 * allows the list type; without the right or an interface, neither is called.
 */
#include "qvCallComm.h"

#include "qvCallDLL.h"
#include "qvDMBase.h"
#include "qvExceptionGuard.h"
#include "qvRights.h"

bool PickFromCommonModule(int listType, int mode, const QString& filter, const QString& dllFileName) {
  return qvGuardCall(false, [&] {
    // Emptied before the rights check, so a refused pick leaves no selection from an earlier one.
    if (qvDMBase) {
      qvDMBase->FSelectIDs.clear();
      qvDMBase->FSelectNo.clear();
      qvDMBase->FSelectName.clear();
    }
    if (!HasListRight(listType)) return false;
    TqvInterfaceRef<ICommInterface> comm = qvCommCallFor(dllFileName).CommInts();
    if (!comm) return false;
    // Only a zero from comSelect counts as success.
    return comm->comSelect(qvPickCommand, NullHWND, NullHWND, listType, mode, false, filter, QString()) == 0;
  });
}

void ShowCommonRecord(int listType, int recordID, const QString& dllFileName) {
  qvGuard([&] {
    if (!HasListRight(listType)) return;
    TqvInterfaceRef<ICommInterface> comm = qvCommCallFor(dllFileName).CommInts();
    if (comm) comm->CommDisplay(recordID, listType, 0, QString(), 0, QString());
  });
}
