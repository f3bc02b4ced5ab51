// Reference counting of the service objects: creation, release, ObjectFree, references taken
// inside a constructor, interface look-up, and counting from several threads.
#include "qvCommInterfact.h"
#include "qvInterfacedObject.h"
#include "qvServiceExport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A plain int, not an atomic: probes are created and freed on the test's own thread. The workers
// of the thread test only pair _AddRef with _Release while the main thread still holds a
// reference, so none of them should run a destructor.
int g_alive = 0;

// A common-interface service that counts its live instances.
class TProbeService : public TqvServiceObject<ICommInterface> {
public:
  TProbeService() { ++g_alive; }
  ~TProbeService() override { --g_alive; }
  // Returns 7 where the other methods return 1, so a test can tell that a call through the
  // interface pointer reached this method.
  qint32 comList(qint32, HWND, HWND, qint32, qint32, qint32) override { return 7; }
  qint32 comSelect(qint32, HWND, HWND, qint32, qint32, bool, const QString&, const QString&) override { return 1; }
  qint32 comAdd(qint32, HWND, HWND, qint32) override { return 1; }
  qint32 CommCursorFocus(HWND, HWND, qint32) override { return 1; }
  qint32 CommEdit(qint32, HWND, HWND, qint32, qint32, qint32, qint32, const QString&, qint32) override { return 1; }
  qint32 CommDisplay(qint32, qint32, qint32, const QString&, qint32, const QString&) override { return 1; }
};

// Takes a reference and gives it back while it is being constructed.
class TSelfReferencingService : public TProbeService {
public:
  // The TProbeService constructor has already run here, so g_alive counts the object. When `self`
  // goes out of scope it gives its reference back; unless the creator holds one of its own at that
  // time, the count would fall to 0 and free a half-built object.
  TSelfReferencingService() {
    countDuringConstruction = RefCount();
    TqvInterfaceRef<ICommInterface> self(this);
    countWhileHeld = RefCount();
  }
  qint32 countDuringConstruction = -1;
  qint32 countWhileHeld = -1;
};

// The caller owns the one reference that comes with the returned pointer and must release it or
// hand it to TqvInterfaceRef::Adopt.
ICommInterface* exportProbe() {
  ICommInterface* intf = nullptr;
  qvExportService<TProbeService>(&intf);
  return intf;
}

class InterfacedObject : public ::testing::Test {
protected:
  // Starts each test from zero, so an object leaked by one test cannot upset the counts of the
  // next.
  void SetUp() override { g_alive = 0; }
};

TEST_F(InterfacedObject, OneReleaseOfAnExportedInterfaceFreesTheObject) {
  ICommInterface* intf = exportProbe();
  ASSERT_NE(intf, nullptr);
  EXPECT_EQ(g_alive, 1);
  EXPECT_EQ(intf->comList(0, NullHWND, NullHWND, 0, 0, 0), 7);
  EXPECT_EQ(intf->_AddRef(), 2);
  EXPECT_EQ(intf->_Release(), 1);
  EXPECT_EQ(g_alive, 1);
  EXPECT_EQ(intf->_Release(), 0);
  EXPECT_EQ(g_alive, 0);
}

TEST_F(InterfacedObject, EveryExportCallMakesItsOwnObject) {
  ICommInterface* first = exportProbe();
  ICommInterface* second = exportProbe();
  EXPECT_NE(first, second);
  EXPECT_EQ(g_alive, 2);
  first->_Release();
  EXPECT_EQ(g_alive, 1);
  second->_Release();
  EXPECT_EQ(g_alive, 0);
}

TEST_F(InterfacedObject, ObjectFreeKeepsTheObjectAtCountZero) {
  auto* object = qvCreateObject<TProbeService>();
  EXPECT_EQ(object->RefCount(), 0);
  // With this flag set, the release that brings the count back to 0 must leave the object alive.
  // That is what makes the explicit delete below legal; otherwise it would be a second deletion.
  object->SetObjectFree(true);
  ICommInterface* intf = object;
  intf->_AddRef();
  EXPECT_EQ(intf->_Release(), 0);
  EXPECT_EQ(g_alive, 1);
  EXPECT_EQ(object->RefCount(), 0);
  delete object;  // its owner frees it
  EXPECT_EQ(g_alive, 0);
}

TEST_F(InterfacedObject, AReferenceTakenInsideTheConstructorDoesNotFree) {
  auto* object = qvCreateObject<TSelfReferencingService>();
  EXPECT_EQ(object->countDuringConstruction, 1);
  EXPECT_EQ(object->countWhileHeld, 2);
  EXPECT_EQ(g_alive, 1);
  EXPECT_EQ(object->RefCount(), 0);
  {
    // The object arrives with count 0, so `held` makes it 1 and `copy` 2. Leaving the block
    // releases both, which frees the object: `object` must not be used after it.
    TqvInterfaceRef<ICommInterface> held(object);
    EXPECT_EQ(object->RefCount(), 1);
    TqvInterfaceRef<ICommInterface> copy = held;
    EXPECT_EQ(object->RefCount(), 2);
  }
  EXPECT_EQ(g_alive, 0);
}

TEST_F(InterfacedObject, QueryInterface) {
  // Adopt takes over the reference from the export without adding another; an added one would keep
  // the object alive after the reset() at the end.
  TqvInterfaceRef<ICommInterface> intf = TqvInterfaceRef<ICommInterface>::Adopt(exportProbe());
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(intf->QueryInterface(IID_IqvUnknown, &out), 0);
  ASSERT_NE(out, nullptr);
  // A successful look-up hands out a reference of its own, which has to be released. The cast must
  // name the interface that was asked for, because a void* only converts back to the type it was
  // made from.
  static_cast<IqvUnknown*>(out)->_Release();

  EXPECT_EQ(intf->QueryInterface(ICommInterface::IID(), &out), 0);
  EXPECT_EQ(out, static_cast<void*>(intf.get()));
  EXPECT_EQ(static_cast<ICommInterface*>(out)->comList(0, NullHWND, NullHWND, 0, 0, 0), 7);
  static_cast<ICommInterface*>(out)->_Release();

  const QUuid other = QUuid::fromString(QStringLiteral("{6d5140c1-7436-11ce-8034-00aa006009fa}"));
  // A refused look-up must overwrite the pointer left from the previous one with null and add no
  // reference; the final reset() would otherwise not free the object.
  EXPECT_EQ(intf->QueryInterface(other, &out), E_NOINTERFACE_RESULT);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(g_alive, 1);
  intf.reset();
  EXPECT_EQ(g_alive, 0);
}

// An interface the base has never heard of: the base hands out whatever interface the service
// names, so a new kind of module needs no change here.
class IProbeInterface : public virtual IqvUnknown {
public:
  virtual qint32 Probe() = 0;

protected:
  // Protected and not virtual: deleting through the interface pointer does not compile, which
  // leaves _Release as the way to end the object's life.
  ~IProbeInterface() = default;
};

class TOtherService : public TqvServiceObject<IProbeInterface> {
public:
  qint32 Probe() override { return 42; }
};

TEST_F(InterfacedObject, QueryInterfaceAnswersTheServicesOwnInterface) {
  IProbeInterface* intf = nullptr;
  qvExportService<TOtherService>(&intf);
  ASSERT_NE(intf, nullptr);
  void* out = nullptr;
  ASSERT_EQ(intf->QueryInterface(QUuid(), &out), 0);
  EXPECT_EQ(out, static_cast<void*>(intf));
  EXPECT_EQ(static_cast<IProbeInterface*>(out)->Probe(), 42);
  // Two references are open here, one from the export and one from the look-up, hence 1 and then
  // 0.
  EXPECT_EQ(intf->_Release(), 1);
  EXPECT_EQ(intf->_Release(), 0);
}

TEST_F(InterfacedObject, CountsAtomicallyAcrossThreads) {
  TqvInterfaceRef<ICommInterface> intf = TqvInterfaceRef<ICommInterface>::Adopt(exportProbe());
  std::vector<std::thread> threads;
  // The workers share a raw pointer, which stays valid because `intf` keeps its reference until
  // after the joins. Together they make 8 x 20000 = 160000 balanced pairs.
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([p = intf.get()] {
      for (int i = 0; i < 20000; ++i) {
        p->_AddRef();
        p->_Release();
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(g_alive, 1);
  // The pairs cancel out, so the count must be back at 1 and this call must answer 2; a lost
  // update would show as another number.
  EXPECT_EQ(intf->_AddRef(), 2);
  intf->_Release();
  intf.reset();
  EXPECT_EQ(g_alive, 0);
}

}  // namespace
