// Outgoing interfaces: a control or server that raises events offers a
// connection point per outgoing interface through its connection-point
// container; a container's sink object (a dispatch implementation of that
// interface) is attached with Advise and gets every event as an Invoke
// call until Unadvise. VokaConnectionPoint is the ready-made connection
// point an event source embeds: it keeps the sinks and fires events to them.
#pragma once

#include "platform/com.h"

#include <vector>

#define CONNECT_E_NOCONNECTION static_cast<HRESULT>(0x80040200u)
#define CONNECT_E_ADVISELIMIT static_cast<HRESULT>(0x80040201u)
#define CONNECT_E_CANNOTCONNECT static_cast<HRESULT>(0x80040202u)

extern const IID IID_IConnectionPointContainer;
extern const IID IID_IConnectionPoint;
extern const IID IID_IPropertyNotifySink;

class IConnectionPointContainer;
class IEnumConnections;
class IEnumConnectionPoints;

class IConnectionPoint : public IUnknown {
 public:
  virtual HRESULT GetConnectionInterface(IID* iid) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) = 0;
  // The sink must answer the point's interface (or IDispatch);
  // CONNECT_E_CANNOTCONNECT otherwise. Cookies are never 0.
  virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
  // CONNECT_E_NOCONNECTION for a cookie not (or no longer) handed out.
  virtual HRESULT Unadvise(DWORD cookie) = 0;
  // Not offered (E_NOTIMPL): containers keep their own cookies.
  virtual HRESULT EnumConnections(IEnumConnections** out) = 0;

 protected:
  ~IConnectionPoint() = default;
};

class IConnectionPointContainer : public IUnknown {
 public:
  // Not offered (E_NOTIMPL): a container asks for the interface it knows.
  virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) = 0;
  // CONNECT_E_NOCONNECTION when the object raises no such interface.
  virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

// What a control tells a container about its bound properties.
class IPropertyNotifySink : public IUnknown {
 public:
  virtual HRESULT OnChanged(DISPID id) = 0;
  // S_FALSE from the container refuses the change.
  virtual HRESULT OnRequestEdit(DISPID id) = 0;

 protected:
  ~IPropertyNotifySink() = default;
};

// A connection point owned by (and counted with) its container object. The
// sinks are held with a reference each and released by Unadvise, by
// UnadviseAll or when the point is destroyed.
class VokaConnectionPoint final : public IConnectionPoint {
 public:
  VokaConnectionPoint(IConnectionPointContainer* owner, REFIID iid);
  ~VokaConnectionPoint();
  VokaConnectionPoint(const VokaConnectionPoint&) = delete;
  VokaConnectionPoint& operator=(const VokaConnectionPoint&) = delete;

  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) override;
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;
  HRESULT EnumConnections(IEnumConnections** out) override;

  const IID& Interface() const { return iid_; }
  size_t SinkCount() const { return sinks_.size(); }
  void UnadviseAll();

  // Calls the event on every dispatch sink, in the order they were
  // attached; a sink may attach or detach sinks while it runs (the call
  // goes to those attached when the event started that are still attached).
  // args are in declaration order (the first parameter at args[0]); they
  // stay the caller's, so by-reference arguments carry answers back. The
  // result, when asked for, is the last sink's. S_FALSE when no sink
  // listened.
  HRESULT Fire(DISPID id, const VARIANT* args, UINT count, VARIANT* result);
  // Tells every IPropertyNotifySink sink that a property changed; false
  // from RequestEdit when any sink refused.
  void NotifyChanged(DISPID id);
  bool RequestEdit(DISPID id);

 private:
  struct Sink {
    DWORD cookie;
    IUnknown* sink;  // the interface asked for at Advise, one reference
  };
  bool Attached(DWORD cookie) const;

  IConnectionPointContainer* owner_;
  IID iid_;
  std::vector<Sink> sinks_;
  DWORD next_ = 1;
};

// What a container uses: attaches sink to the object's connection point for
// iid (the object's IConnectionPointContainer is asked for it).
HRESULT VokaAdvise(IUnknown* source, REFIID iid, IUnknown* sink, DWORD* cookie);
HRESULT VokaUnadvise(IUnknown* source, REFIID iid, DWORD cookie);
