#pragma once
// The reference-counted base of every module service object, and the root of the service
// interfaces.
//
// A service object is made with qvCreateObject<T>(): its count is 1 while the constructors run
// (so a reference taken and given back inside a constructor does not free the half-built object)
// and drops back by one afterwards, to 0 for an object nobody holds yet. The first reference
// handed out brings it to 1; the object deletes itself when _Release brings it back to 0, unless
// ObjectFree is set, in which case its owner deletes it.
//
// A service derives from TqvServiceObject<I> for the one service interface I it implements; the
// base itself knows no concrete interface.
#include <QUuid>
#include <QtGlobal>

#include <atomic>
#include <utility>

// The platform's "no such interface" answer of QueryInterface.
constexpr qint32 E_NOINTERFACE_RESULT = qint32(0x80004002u);
// The identifier of the reference-counting root interface.
inline const QUuid IID_IqvUnknown{0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Root of the service interfaces: the three reference-counting operations come first in every
// interface's table. Interfaces are never deleted through a pointer to them: the last _Release does it.
class IqvUnknown {
public:
  virtual qint32 QueryInterface(const QUuid& iid, void** object) = 0;
  virtual qint32 _AddRef() = 0;
  virtual qint32 _Release() = 0;

protected:
  ~IqvUnknown() = default;
};

class TqvInterfacedObject : public virtual IqvUnknown {
public:
  TqvInterfacedObject() = default;
  virtual ~TqvInterfacedObject();
  TqvInterfacedObject(const TqvInterfacedObject&) = delete;
  TqvInterfacedObject& operator=(const TqvInterfacedObject&) = delete;

  // Answers 0 and a new reference for an interface this object implements (the root, or a service
  // interface by its identifier), else E_NOINTERFACE_RESULT and a cleared out value.
  qint32 QueryInterface(const QUuid& iid, void** object) override;
  qint32 _AddRef() override;
  qint32 _Release() override;

  void SetObjectFree(bool value) { FObjectFree = value; }
  qint32 RefCount() const { return FRefCount.load(); }

  // The step after the constructors: gives back the creation's own reference. Called once, by
  // qvCreateObject.
  void AfterConstruction();

protected:
  // The one service interface this object implements, as that interface's pointer (what
  // QueryInterface hands out for the all-zero identifier).
  virtual void* ServiceInterface() = 0;

  bool FObjectFree = false;
  std::atomic<qint32> FRefCount{1};
};

// The base of a service that implements the interface I.
template <class I>
class TqvServiceObject : public TqvInterfacedObject, public I {
protected:
  void* ServiceInterface() override { return static_cast<I*>(this); }
};

// Constructs a service object the way every export does; its count is 0 on return.
template <class T, class... Args>
T* qvCreateObject(Args&&... args) {
  T* object = new T(std::forward<Args>(args)...);
  object->AfterConstruction();
  return object;
}

// A held interface reference: copying adds a reference, destruction gives it back.
template <class I>
class TqvInterfaceRef {
public:
  TqvInterfaceRef() = default;
  // Holds a further reference to p.
  explicit TqvInterfaceRef(I* p) : m_p(p) {
    if (m_p) m_p->_AddRef();
  }
  // Takes over a reference the caller already owns (what an export hands out).
  static TqvInterfaceRef Adopt(I* p) {
    TqvInterfaceRef r;
    r.m_p = p;
    return r;
  }
  TqvInterfaceRef(const TqvInterfaceRef& other) : TqvInterfaceRef(other.m_p) {}
  TqvInterfaceRef(TqvInterfaceRef&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
  TqvInterfaceRef& operator=(TqvInterfaceRef other) noexcept {
    std::swap(m_p, other.m_p);
    return *this;
  }
  ~TqvInterfaceRef() { reset(); }

  void reset() {
    if (I* p = std::exchange(m_p, nullptr)) p->_Release();
  }
  I* get() const { return m_p; }
  I* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

private:
  I* m_p = nullptr;
};
