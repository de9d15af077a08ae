// The container-facing interfaces of a control: site and ambient
// properties, verbs, the property set in a stream, and the connection points.
#include "controls/common/control_object.h"

#include "platform/byte_order.h"
#include "platform/gdi.h"
#include "platform/ole_embedding.h"

#include <vector>

namespace voka_controls {

namespace {
// The only aspect the controls draw and size: their content.
constexpr DWORD kContentAspect = 1;
}  // namespace

// The new site is referenced before the old one is released, so attaching the same site again
// can't drop its last reference in between. A null site just detaches.
void AmbientSite::Attach(IOleClientSite* site) {
  if (site != nullptr) site->AddRef();
  if (site_ != nullptr) site_->Release();
  site_ = site;
}

uintptr_t AmbientSite::ContainerIdentity() {
  if (site_ == nullptr) return 0;
  IOleContainer* container = nullptr;
  if (SUCCEEDED(site_->GetContainer(&container)) && container != nullptr) {
    auto identity = reinterpret_cast<uintptr_t>(container);
    // The address serves as a plain number from here on and is not dereferenced, so the reference
    // can be given back at once.
    container->Release();
    return identity;
  }
  // No container: the shared names end in the process id, as for a
  // control without a site, so the controls of one process find each other.
  return 0;
}

// Returns an empty VARIANT when there is no site, the site has no IDispatch or the read fails, so
// callers can treat these cases alike. The caller owns the result and must clear it.
VARIANT AmbientSite::Ambient(DISPID id) {
  VARIANT v;
  VariantInit(&v);
  if (site_ == nullptr) return v;
  IDispatch* ambients = nullptr;
  if (FAILED(site_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&ambients))) || ambients == nullptr)
    return v;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (FAILED(ambients->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr))) {
    // A failed call may have left something in the VARIANT; it is emptied so that the failure
    // looks like a property that was not supplied.
    VariantClear(&v);
    VariantInit(&v);
  }
  ambients->Release();
  return v;
}

bool AmbientSite::UserMode() {
  VARIANT v = Ambient(DISPID_AMBIENT_USERMODE);
  VARIANT b;
  VariantInit(&b);
  bool user = true;
  // The conversion accepts other numeric types too: a VT_I4 of 0 becomes false and means design
  // mode. If the property is empty or can't be converted, user mode stays true.
  if (v.vt != VT_EMPTY && SUCCEEDED(VariantChangeType(&b, &v, 0, VT_BOOL))) user = b.boolVal != 0;
  VariantClear(&v);
  return user;
}

std::string AmbientSite::DisplayName() {
  VARIANT v = Ambient(DISPID_AMBIENT_DISPLAYNAME);
  std::string name;
  if (v.vt == VT_BSTR && v.bstrVal != nullptr) {
    // Leaves three bytes for each UTF-16 unit and one for the terminator, so a name of 10 units
    // gets 31 bytes.
    std::vector<char> text(SysStringLen(v.bstrVal) * 3 + 1);
    VokaBstrToAnsi(v.bstrVal, text.data(), static_cast<UINT>(text.size()));
    name = text.data();
  }
  VariantClear(&v);
  return name;
}

ControlObject::ControlObject(ControlOwner* owner, REFIID eventsIid)
    : owner_(owner), events_(this, eventsIid), notices_(this, IID_IPropertyNotifySink) {}

// The site is detached directly and not through SetClientSite, so the owner isn't called back
// during destruction.
ControlObject::~ControlObject() {
  site_.Attach(nullptr);
  if (viewSink_ != nullptr) viewSink_->Release();
}

// Answers for the interfaces implemented by this object and returns false for others, leaving the
// out pointer untouched so that the caller can go on looking. The casts matter: each base
// interface has its own address within the object. A true result carries a reference, counted on
// the owner.
bool ControlObject::QueryControlInterface(REFIID riid, void** out) {
  if (out == nullptr) return false;
  if (IsEqualIID(riid, IID_IOleObject)) {
    *out = static_cast<IOleObject*>(this);
  } else if (IsEqualIID(riid, IID_IPersistStreamInit) || IsEqualIID(riid, IID_IPersist)) {
    *out = static_cast<IPersistStreamInit*>(this);
  } else if (IsEqualIID(riid, IID_IConnectionPointContainer)) {
    *out = static_cast<IConnectionPointContainer*>(this);
  } else if (IsEqualIID(riid, IID_IViewObject)) {
    *out = static_cast<IViewObject*>(this);
  } else if (IsEqualIID(riid, IID_IOleControl)) {
    *out = static_cast<IOleControl*>(this);
  } else if (IsEqualIID(riid, IID_IOleInPlaceActiveObject)) {
    *out = static_cast<IOleInPlaceActiveObject*>(this);
  } else {
    return false;
  }
  AddRef();
  return true;
}

// Identity and lifetime belong to the owner. All the interfaces here forward these three calls to
// its dispatch object, so they share one reference count and answer QueryInterface alike.
HRESULT ControlObject::QueryInterface(REFIID riid, void** out) {
  return owner_->OwnerDispatch()->QueryInterface(riid, out);
}
ULONG ControlObject::AddRef() { return owner_->OwnerDispatch()->AddRef(); }
ULONG ControlObject::Release() { return owner_->OwnerDispatch()->Release(); }

HRESULT ControlObject::FireEvent(DISPID id, const VARIANT* args, UINT count, VARIANT* result) {
  return events_.Fire(id, args, count, result);
}

HRESULT ControlObject::SetClientSite(IOleClientSite* site) {
  site_.Attach(site);
  // The site is stored before the owner is told, so the owner can read ambient properties during
  // this call. Without a site it gets null and not an empty wrapper.
  owner_->OwnerSiteChanged(site != nullptr ? &site_ : nullptr);
  return S_OK;
}

HRESULT ControlObject::GetClientSite(IOleClientSite** out) {
  if (out == nullptr) return E_POINTER;
  *out = site_.Site();
  // The caller receives its own reference and has to release it.
  if (*out != nullptr) (*out)->AddRef();
  return S_OK;
}

HRESULT ControlObject::SetHostNames(const char* containerApp, const char* containerObject) {
  hostApp_ = containerApp != nullptr ? containerApp : "";
  hostObject_ = containerObject != nullptr ? containerObject : "";
  return S_OK;
}

HRESULT ControlObject::Close(DWORD) {
  // The container lets go of the control: its sinks and its site go, and
  // the references they held with them.
  events_.UnadviseAll();
  notices_.UnadviseAll();
  SetAdvise(kContentAspect, nullptr);
  return S_OK;
}

// The site argument is ignored; the owner gets just the verb, the parent window and the position.
HRESULT ControlObject::DoVerb(LONG verb, IOleClientSite*, HWND parent, const RECT* position) {
  return owner_->OwnerDoVerb(verb, parent, position);
}

HRESULT ControlObject::EnumVerbs(const OLEVERB** verbs, ULONG* count) {
  // The table is static and shared, so the caller reads it in place and must not free it.
  static const OLEVERB kVerbs[] = {{0, "&Edit...", 0, 0}, {1, "&Properties...", 0, 0}};
  if (verbs == nullptr || count == nullptr) return E_POINTER;
  *verbs = kVerbs;
  *count = 2;
  return S_OK;
}

HRESULT ControlObject::EnableModeless(BOOL enable) {
  owner_->OwnerEnableModeless(enable != FALSE);
  return S_OK;
}

HRESULT ControlObject::GetMiscStatus(DWORD, DWORD* status) {
  if (status == nullptr) return E_POINTER;
  *status = owner_->OwnerMiscStatus();
  return S_OK;
}

HRESULT ControlObject::SetExtent(DWORD aspect, SIZEL* size) {
  if (size == nullptr) return E_POINTER;
  if (aspect != kContentAspect) return E_INVALIDARG;
  // The owner works on a copy, which it may adjust or refuse. What it leaves there becomes the
  // stored extent, the caller's structure is not updated, and a refusal keeps the old extent.
  SIZEL wanted = *size;
  if (!owner_->OwnerSetExtent(&wanted)) return E_FAIL;
  extent_ = wanted;
  return S_OK;
}

HRESULT ControlObject::GetExtent(DWORD aspect, SIZEL* size) {
  if (size == nullptr) return E_POINTER;
  if (aspect != kContentAspect) return E_INVALIDARG;
  *size = extent_;
  return S_OK;
}

HRESULT ControlObject::Draw(DWORD aspect, HDC dc, const RECT* bounds) {
  if (dc == 0 || bounds == nullptr) return E_INVALIDARG;
  if (aspect != kContentAspect) return E_INVALIDARG;
  // A metafile records drawing calls for later playback, so the owner has a separate routine for
  // it.
  if (GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE) owner_->OwnerDrawMetafile(dc, *bounds);
  else owner_->OwnerDraw(dc, *bounds);
  return S_OK;
}

HRESULT ControlObject::SetAdvise(DWORD aspect, IAdviseSink* sink) {
  if (aspect != kContentAspect) return E_INVALIDARG;
  // The same order as for the site: reference the new sink first, so setting the current sink
  // again doesn't release it too early.
  if (sink != nullptr) sink->AddRef();
  if (viewSink_ != nullptr) viewSink_->Release();
  viewSink_ = sink;
  return S_OK;
}

void ControlObject::ViewChanged() {
  // The index -1 stands for the whole view and not one part of it.
  if (viewSink_ != nullptr) viewSink_->OnViewChange(kContentAspect, -1);
}

HRESULT ControlObject::OnAmbientPropertyChange(DISPID id) {
  owner_->OwnerAmbientChanged(id);
  return S_OK;
}

HRESULT ControlObject::GetClassID(CLSID* out) {
  if (out == nullptr) return E_POINTER;
  *out = owner_->OwnerClassId();
  return S_OK;
}

// S_FALSE is also a success code, so a caller must compare with S_OK and not use SUCCEEDED.
HRESULT ControlObject::IsDirty() { return owner_->OwnerModified() ? S_OK : S_FALSE; }

// Reads a four-byte little-endian length and then that many bytes of property set. A length of 300
// is stored as 2C 01 00 00. The owner is reached only after the whole set has been read and
// accepted, so a truncated stream leaves the control as it was.
HRESULT ControlObject::Load(IStream* stream) {
  if (stream == nullptr) return E_POINTER;
  uint8_t head[4];
  ULONG done = 0;
  if (FAILED(stream->Read(head, 4, &done)) || done != 4) return STG_E_READFAULT;
  uint32_t size = voka::GetLE32(head);
  // The length comes from the stream, so it is limited before it decides how much memory to
  // allocate.
  if (size > kMaxPropertySet) return STG_E_READFAULT;
  std::vector<uint8_t> bytes(size);
  if (size > 0 && (FAILED(stream->Read(bytes.data(), size, &done)) || done != size)) return STG_E_READFAULT;
  CPropExchange px(bytes.data(), bytes.size(), false);
  // A set that is not ours changes nothing.
  if (!px.ok()) return STG_E_READFAULT;
  return owner_->OwnerExchange(&px) ? S_OK : E_FAIL;
}

HRESULT ControlObject::Save(IStream* stream, BOOL clearDirty) {
  if (stream == nullptr) return E_POINTER;
  // The set is built in memory first. If the owner's exchange fails or the set is too large,
  // nothing has been written to the stream.
  CPropExchange px(owner_->OwnerPropVersion());
  if (!owner_->OwnerExchange(&px)) return E_FAIL;
  const std::vector<uint8_t>& bytes = px.bytes();
  // The same limit as in Load, so a set that is saved here is not refused for its size when read
  // back.
  if (bytes.size() > kMaxPropertySet) return E_FAIL;
  uint8_t head[4];
  voka::PutLE32(head, static_cast<uint32_t>(bytes.size()));
  ULONG done = 0;
  if (FAILED(stream->Write(head, 4, &done)) || done != 4) return STG_E_MEDIUMFULL;
  if (!bytes.empty() && (FAILED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &done)) ||
                         done != bytes.size()))
    return STG_E_MEDIUMFULL;
  // Reached after both writes have succeeded, so a failed save leaves the control marked as
  // modified.
  if (clearDirty) owner_->OwnerClearModified();
  return S_OK;
}

HRESULT ControlObject::GetSizeMax(uint64_t* size) {
  if (size == nullptr) return E_POINTER;
  // The size is measured by building a set as Save does. A set of 300 bytes gives 304 with the
  // length field.
  CPropExchange px(owner_->OwnerPropVersion());
  owner_->OwnerExchange(&px);
  *size = 4 + px.bytes().size();
  return S_OK;
}

HRESULT ControlObject::InitNew() {
  // A new control is loaded from its reset values, so the steps after
  // loading (connecting, linking) run as for a stored set.
  owner_->OwnerResetState();
  // The reset values are written to a set and read back through the same exchange that Load uses.
  // The first exchange must stay alive until the second is done, because the second reads from its
  // bytes.
  CPropExchange out(owner_->OwnerPropVersion());
  if (!owner_->OwnerExchange(&out)) return E_FAIL;
  CPropExchange in(out.bytes().data(), out.bytes().size(), false);
  return owner_->OwnerExchange(&in) ? S_OK : E_FAIL;
}

// Connection points can't be listed; a container has to ask for one by its interface id.
HRESULT ControlObject::EnumConnectionPoints(IEnumConnectionPoints** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

// Two connection points exist: the control's own event interface and property change notices. The
// one returned carries a reference for the caller.
HRESULT ControlObject::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  VokaConnectionPoint* point = nullptr;
  if (IsEqualIID(iid, events_.Interface())) point = &events_;
  else if (IsEqualIID(iid, IID_IPropertyNotifySink)) point = &notices_;
  else return CONNECT_E_NOCONNECTION;
  point->AddRef();
  *out = point;
  return S_OK;
}

}  // namespace voka_controls
