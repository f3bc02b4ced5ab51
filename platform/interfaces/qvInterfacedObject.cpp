/*
 * Counts references atomically and answers interface queries for service objects.
 */
#include "qvInterfacedObject.h"

TqvInterfacedObject::~TqvInterfacedObject() = default;

// Lowers the count directly, since _Release would delete the new object on reaching 0.
void TqvInterfacedObject::AfterConstruction() { FRefCount.fetch_sub(1); }

qint32 TqvInterfacedObject::_AddRef() { return FRefCount.fetch_add(1) + 1; }

qint32 TqvInterfacedObject::_Release() {
  // Kept in a local because FRefCount is gone after the delete.
  const qint32 count = FRefCount.fetch_sub(1) - 1;
  if (count == 0 && !FObjectFree) delete this;
  return count;
}

qint32 TqvInterfacedObject::QueryInterface(const QUuid& iid, void** object) {
  if (!object) return E_NOINTERFACE_RESULT;
  void* found = nullptr;
  if (iid == IID_IqvUnknown) {
    found = static_cast<IqvUnknown*>(this);
  } else if (iid.isNull()) {
    // The service interfaces share the all-zero identifier; a service implements exactly one.
    found = ServiceInterface();
  }
  *object = found;
  // A failed query leaves the count unchanged, so its caller has nothing to release.
  if (!found) return E_NOINTERFACE_RESULT;
  _AddRef();
  return 0;
}
