// Connection points: the sinks a container attaches to an event source, and
// firing events to them.
#include "platform/connection_points.h"

#include <algorithm>

const IID IID_IConnectionPointContainer = {0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IConnectionPoint = {0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IPropertyNotifySink = {0x9BFBBC02, 0xEFF1, 0x101A, {0x84, 0xED, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

VokaConnectionPoint::VokaConnectionPoint(IConnectionPointContainer* owner, REFIID iid) : owner_(owner), iid_(iid) {}

VokaConnectionPoint::~VokaConnectionPoint() { UnadviseAll(); }

HRESULT VokaConnectionPoint::QueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IConnectionPoint)) return E_NOINTERFACE;
  *out = static_cast<IConnectionPoint*>(this);
  AddRef();
  return S_OK;
}

// The point lives as long as its owner, so it counts with the owner.
ULONG VokaConnectionPoint::AddRef() { return owner_ != nullptr ? owner_->AddRef() : 1; }
ULONG VokaConnectionPoint::Release() { return owner_ != nullptr ? owner_->Release() : 1; }

HRESULT VokaConnectionPoint::GetConnectionInterface(IID* iid) {
  if (iid == nullptr) return E_POINTER;
  *iid = iid_;
  return S_OK;
}

HRESULT VokaConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
  if (out == nullptr) return E_POINTER;
  *out = owner_;
  if (owner_ == nullptr) return E_UNEXPECTED;
  owner_->AddRef();
  return S_OK;
}

HRESULT VokaConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (cookie == nullptr) return E_POINTER;
  *cookie = 0;
  if (sink == nullptr) return E_POINTER;
  void* held = nullptr;
  if (FAILED(sink->QueryInterface(iid_, &held)) || held == nullptr) {
    // Event interfaces are dispatch interfaces: a sink that answers only
    // IDispatch still receives them by DISPID.
    held = nullptr;
    if (IsEqualIID(iid_, IID_IPropertyNotifySink) || FAILED(sink->QueryInterface(IID_IDispatch, &held)) ||
        held == nullptr)
      return CONNECT_E_CANNOTCONNECT;
  }
  if (next_ == 0) next_ = 1;
  DWORD c = next_++;
  sinks_.push_back(Sink{c, static_cast<IUnknown*>(held)});
  *cookie = c;
  return S_OK;
}

HRESULT VokaConnectionPoint::Unadvise(DWORD cookie) {
  auto it = std::find_if(sinks_.begin(), sinks_.end(), [cookie](const Sink& s) { return s.cookie == cookie; });
  if (cookie == 0 || it == sinks_.end()) return CONNECT_E_NOCONNECTION;
  IUnknown* sink = it->sink;
  sinks_.erase(it);
  sink->Release();
  return S_OK;
}

HRESULT VokaConnectionPoint::EnumConnections(IEnumConnections** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

void VokaConnectionPoint::UnadviseAll() {
  std::vector<Sink> sinks;
  sinks.swap(sinks_);
  for (const Sink& s : sinks) s.sink->Release();
}

bool VokaConnectionPoint::Attached(DWORD cookie) const {
  return std::any_of(sinks_.begin(), sinks_.end(), [cookie](const Sink& s) { return s.cookie == cookie; });
}

HRESULT VokaConnectionPoint::Fire(DISPID id, const VARIANT* args, UINT count, VARIANT* result) {
  if (count > 0 && args == nullptr) return E_INVALIDARG;
  if (IsEqualIID(iid_, IID_IPropertyNotifySink)) return E_UNEXPECTED;
  // Dispatch arguments go last one first; the copies are shallow, so a
  // by-reference argument still points at the caller's value.
  std::vector<VARIANT> reversed(count);
  for (UINT i = 0; i < count; ++i) reversed[count - 1 - i] = args[i];
  // The sinks of this moment, each held while it runs: a handler may
  // detach itself or others.
  std::vector<Sink> sinks = sinks_;
  for (const Sink& s : sinks) s.sink->AddRef();
  bool any = false;
  for (const Sink& s : sinks) {
    if (!Attached(s.cookie)) continue;
    DISPPARAMS params{count > 0 ? reversed.data() : nullptr, nullptr, count, 0};
    VARIANT answer;
    VariantInit(&answer);
    static_cast<IDispatch*>(s.sink)->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &answer, nullptr, nullptr);
    any = true;
    if (result != nullptr) {
      VariantClear(result);
      *result = answer;
    } else {
      VariantClear(&answer);
    }
  }
  for (const Sink& s : sinks) s.sink->Release();
  return any ? S_OK : S_FALSE;
}

void VokaConnectionPoint::NotifyChanged(DISPID id) {
  if (!IsEqualIID(iid_, IID_IPropertyNotifySink)) return;
  std::vector<Sink> sinks = sinks_;
  for (const Sink& s : sinks) s.sink->AddRef();
  for (const Sink& s : sinks)
    if (Attached(s.cookie)) static_cast<IPropertyNotifySink*>(s.sink)->OnChanged(id);
  for (const Sink& s : sinks) s.sink->Release();
}

bool VokaConnectionPoint::RequestEdit(DISPID id) {
  if (!IsEqualIID(iid_, IID_IPropertyNotifySink)) return true;
  std::vector<Sink> sinks = sinks_;
  for (const Sink& s : sinks) s.sink->AddRef();
  bool allowed = true;
  for (const Sink& s : sinks)
    if (allowed && Attached(s.cookie) && static_cast<IPropertyNotifySink*>(s.sink)->OnRequestEdit(id) == S_FALSE)
      allowed = false;
  for (const Sink& s : sinks) s.sink->Release();
  return allowed;
}

namespace {

HRESULT FindPoint(IUnknown* source, REFIID iid, IConnectionPoint** point) {
  *point = nullptr;
  if (source == nullptr) return E_POINTER;
  IConnectionPointContainer* container = nullptr;
  HRESULT hr = source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  if (FAILED(hr) || container == nullptr) return FAILED(hr) ? hr : E_NOINTERFACE;
  hr = container->FindConnectionPoint(iid, point);
  container->Release();
  return hr;
}

}  // namespace

HRESULT VokaAdvise(IUnknown* source, REFIID iid, IUnknown* sink, DWORD* cookie) {
  if (cookie == nullptr) return E_POINTER;
  *cookie = 0;
  IConnectionPoint* point = nullptr;
  HRESULT hr = FindPoint(source, iid, &point);
  if (FAILED(hr)) return hr;
  hr = point->Advise(sink, cookie);
  point->Release();
  return hr;
}

HRESULT VokaUnadvise(IUnknown* source, REFIID iid, DWORD cookie) {
  IConnectionPoint* point = nullptr;
  HRESULT hr = FindPoint(source, iid, &point);
  if (FAILED(hr)) return hr;
  hr = point->Unadvise(cookie);
  point->Release();
  return hr;
}
