// The part of a control that its container talks to besides its dispatch
// interface: the object interface (client site, host names, verbs,
// closing), persistence of the property set into a stream, and the
// connection points of its events and of its bound-property notices. A
// control embeds one ControlObject and answers its interfaces from its own
// QueryInterface (QueryControlInterface); the object counts with the
// control, so COM identity and lifetime stay the control's.
#pragma once

#include "controls/common/client_site.h"
#include "platform/connection_points.h"
#include "platform/ole_control.h"
#include "platform/prop_exchange.h"

#include <cstdint>
#include <string>

namespace voka_controls {

// What the control gives the object.
class ControlOwner {
 public:
  virtual IDispatch* OwnerDispatch() = 0;
  virtual const CLSID& OwnerClassId() = 0;
  virtual uint32_t OwnerPropVersion() = 0;
  virtual DWORD OwnerMiscStatus() = 0;
  // Back to the reset values of the class.
  virtual void OwnerResetState() = 0;
  // The persisted property set, both ways (loading also runs the steps
  // after loading); false on a format error.
  virtual bool OwnerExchange(CPropExchange* px) = 0;
  // The container's site (null when the control leaves its container).
  virtual void OwnerSiteChanged(IVokaClientSite* site) = 0;
  virtual bool OwnerModified() { return false; }
  virtual void OwnerClearModified() {}
  virtual HRESULT OwnerDoVerb(LONG, HWND, const RECT*) { return E_NOTIMPL; }
  // The size the container asks for, in HIMETRIC; the owner may replace
  // it by the size it needs. False refuses the size.
  virtual bool OwnerSetExtent(SIZEL*) { return true; }
  // Drawing into the container's device context: a printer or screen, or
  // a metafile for the container's picture cache.
  virtual void OwnerDraw(HDC, const RECT&) {}
  virtual void OwnerDrawMetafile(HDC dc, const RECT& bounds) { OwnerDraw(dc, bounds); }
  // One of the container's ambient properties changed.
  virtual void OwnerAmbientChanged(DISPID) {}
  // The container shows a modal dialog of its own (false) or has closed it
  // (true); a control with windows of its own turns them off meanwhile.
  virtual void OwnerEnableModeless(bool) {}

 protected:
  ~ControlOwner() = default;
};

// The container's client site as the controls read it: its container's
// address is the identity; UserMode and DisplayName are its ambient
// properties (user mode and an empty name when the site does not keep them).
class AmbientSite final : public IVokaClientSite {
 public:
  void Attach(IOleClientSite* site);  // holds a reference; null lets go
  IOleClientSite* Site() const { return site_; }
  uintptr_t ContainerIdentity() override;
  bool UserMode() override;
  std::string DisplayName() override;

 private:
  // The ambient property, VT_EMPTY when the container does not answer it.
  VARIANT Ambient(DISPID id);
  IOleClientSite* site_ = nullptr;
};

class ControlObject final : public IOleObject,
                            public IPersistStreamInit,
                            public IConnectionPointContainer,
                            public IViewObject,
                            public IOleControl,
                            public IOleInPlaceActiveObject {
 public:
  ControlObject(ControlOwner* owner, REFIID eventsIid);
  ~ControlObject();
  ControlObject(const ControlObject&) = delete;
  ControlObject& operator=(const ControlObject&) = delete;

  // The control's QueryInterface asks this first; false for interfaces
  // that are not the object's.
  bool QueryControlInterface(REFIID riid, void** out);

  // Fires an event to the container's sinks; args in declaration order.
  HRESULT FireEvent(DISPID id, const VARIANT* args = nullptr, UINT count = 0, VARIANT* result = nullptr);
  // Bound-property notices to the container.
  void BoundPropertyChanged(DISPID id) { notices_.NotifyChanged(id); }
  bool BoundPropertyRequestEdit(DISPID id) { return notices_.RequestEdit(id); }
  const std::string& HostApplication() const { return hostApp_; }
  VokaConnectionPoint& Events() { return events_; }

  // IUnknown, forwarded to the control.
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  // IOleObject.
  HRESULT SetClientSite(IOleClientSite* site) override;
  HRESULT GetClientSite(IOleClientSite** out) override;
  HRESULT SetHostNames(const char* containerApp, const char* containerObject) override;
  HRESULT Close(DWORD saveOption) override;
  HRESULT DoVerb(LONG verb, IOleClientSite* site, HWND parent, const RECT* position) override;
  HRESULT GetMiscStatus(DWORD aspect, DWORD* status) override;
  HRESULT SetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT GetExtent(DWORD aspect, SIZEL* size) override;
  // Both controls list the in-place edit verb (0) and the properties verb
  // (1), which the owner's DoVerb runs.
  HRESULT EnumVerbs(const OLEVERB** verbs, ULONG* count) override;
  // IOleInPlaceActiveObject.
  HRESULT EnableModeless(BOOL enable) override;
  // IViewObject: a metafile device gets the cache's picture, any other the
  // control's drawing.
  HRESULT Draw(DWORD aspect, HDC dc, const RECT* bounds) override;
  HRESULT SetAdvise(DWORD aspect, IAdviseSink* sink) override;
  // Tells the container's view sink that the drawing changed (a control
  // without a window of its own is redrawn that way).
  void ViewChanged();
  // IOleControl.
  HRESULT OnAmbientPropertyChange(DISPID id) override;
  // IPersistStreamInit. The stream holds a 32-bit little-endian length and
  // the property set of that length.
  HRESULT GetClassID(CLSID* out) override;
  HRESULT IsDirty() override;
  HRESULT Load(IStream* stream) override;
  HRESULT Save(IStream* stream, BOOL clearDirty) override;
  HRESULT GetSizeMax(uint64_t* size) override;
  HRESULT InitNew() override;
  // IConnectionPointContainer.
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override;
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

 private:
  ControlOwner* owner_;
  AmbientSite site_;
  VokaConnectionPoint events_;
  VokaConnectionPoint notices_;
  std::string hostApp_, hostObject_;
  SIZEL extent_{0, 0};
  IAdviseSink* viewSink_ = nullptr;
};

// Longest property set a stream may hold.
constexpr uint32_t kMaxPropertySet = 1u << 20;

}  // namespace voka_controls
