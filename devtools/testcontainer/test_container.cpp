// The test container: a form of controls created by ProgID, their sites
// and ambient properties, their event sinks, and calls by name.
#include "devtools/testcontainer/test_container.h"

#include "devtools/testcontainer/container_form.h"

#include "platform/charset.h"
#include "platform/com_activation.h"
#include "platform/connection_points.h"
#include "platform/modules.h"
#include "platform/property_browsing.h"
#include "platform/registry.h"
#include "platform/typelib.h"
#include "platform/windows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace testcontainer {

namespace {

// Supplies the reference count for one COM base. The count starts at 1, so whoever calls new holds
// the first reference and must Release it. The destructor is protected, so code outside can't
// delete the object past its count.
template <class Base>
class Counted : public Base {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is copied because refs_ is gone once the object has deleted itself.
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~Counted() = default;
  ULONG refs_ = 1;
};

// Null gives an empty text. The buffer has three bytes for each UTF-16 unit and one for the
// terminator. The result ends at the first zero byte, so text behind an embedded null is dropped.
std::string Narrow(BSTR text) {
  if (text == nullptr) return std::string();
  std::vector<char> out(SysStringLen(text) * 3 + 1);
  VokaBstrToAnsi(text, out.data(), static_cast<UINT>(out.size()));
  return out.data();
}

// The events of a class, by DISPID, from its registered type library.
bool ReadEvents(REFCLSID clsid, IID* iid, std::map<DISPID, std::string>* names) {
  // A GUID in braces takes 38 characters and a terminator, so 40 bytes hold it.
  char guid[40];
  StringFromGUID2A(clsid, guid, sizeof guid);
  std::string key = std::string("CLSID\\") + guid;
  char lib[64] = {};
  char version[32] = {};
  LONG size = sizeof lib;
  if (RegQueryValue(HKEY_CLASSES_ROOT, (key + "\\TypeLib").c_str(), lib, &size) != ERROR_SUCCESS) return false;
  // RegQueryValue uses the size both for the room given and the length returned, so it must be set
  // again before the second value is read.
  size = sizeof version;
  if (RegQueryValue(HKEY_CLASSES_ROOT, (key + "\\Version").c_str(), version, &size) != ERROR_SUCCESS) return false;
  GUID libid{};
  if (FAILED(CLSIDFromStringA(lib, &libid))) return false;
  unsigned major = 0, minor = 0;
  // The version must have both parts: "1.0" gives 1 and 0, while "1" alone yields one number and
  // fails.
  if (sscanf(version, "%u.%u", &major, &minor) != 2) return false;
  ITypeLib* typeLib = nullptr;
  if (FAILED(LoadRegTypeLib(libid, static_cast<WORD>(major), static_cast<WORD>(minor), 0, &typeLib))) return false;
  bool found = false;
  // found ends the loop only at its next test, so the attributes and the type info of the matching
  // interface are still released below.
  for (UINT i = 0; i < typeLib->GetTypeInfoCount() && !found; ++i) {
    ITypeInfo* info = nullptr;
    if (FAILED(typeLib->GetTypeInfo(i, &info))) continue;
    TYPEATTR* attr = nullptr;
    if (SUCCEEDED(info->GetTypeAttr(&attr))) {
      if (attr->typekind == TKIND_DISPATCH && (attr->wTypeFlags & TYPEFLAG_FSOURCE) != 0) {
        found = true;
        *iid = attr->guid;
        for (WORD f = 0; f < attr->cFuncs; ++f) {
          FUNCDESC* desc = nullptr;
          if (FAILED(info->GetFuncDesc(f, &desc))) continue;
          BSTR name = nullptr;
          // Events are filed under their member ID, the same number a control passes to
          // EventSink::Invoke.
          if (SUCCEEDED(info->GetDocumentation(desc->memid, &name))) (*names)[desc->memid] = Narrow(name);
          SysFreeString(name);
          info->ReleaseFuncDesc(desc);
        }
      }
      info->ReleaseTypeAttr(attr);
    }
    info->Release();
  }
  typeLib->Release();
  return found;
}

}  // namespace

// The object a site hands out as the control's container. It has identity and a count but keeps no
// pointer to the form, so a control may hold it after the form is gone.
class TestContainer::Container final : public Counted<IOleContainer> {
 public:
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IOleContainer)) return E_NOINTERFACE;
    *out = static_cast<IOleContainer*>(this);
    AddRef();
    return S_OK;
  }
  // Locks are accepted but not counted; they don't keep the form open.
  HRESULT LockContainer(BOOL) override { return S_OK; }
};

// The site of one control: it hands out the container and answers the
// ambient properties through its IDispatch.
class ControlSite final : public Counted<IOleClientSite>, public IDispatch, public IOleInPlaceFrame {
 public:
  ControlSite(TestContainer* form, std::string name) : form_(form), name_(std::move(name)) {}
  // Called when the control is removed. The control may still hold references to the site, which
  // then lives on without a form: GetContainer fails and user mode reads as true.
  void Detach() { form_ = nullptr; }
  void SetName(const std::string& name) { name_ = name; }

  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // IUnknown is answered with the same pointer as IOleClientSite, since COM compares objects by
    // their IUnknown. Each interface has its own base and so its own address, which is why every
    // case casts separately.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite))
      *out = static_cast<IOleClientSite*>(this);
    else if (IsEqualIID(riid, IID_IDispatch))
      *out = static_cast<IDispatch*>(this);
    else if (IsEqualIID(riid, IID_IOleInPlaceFrame))
      *out = static_cast<IOleInPlaceFrame*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  // All three bases declare AddRef and Release. These overrides bring them to the single count in
  // Counted, whichever interface pointer the call comes through.
  ULONG AddRef() override { return Counted<IOleClientSite>::AddRef(); }
  ULONG Release() override { return Counted<IOleClientSite>::Release(); }
  HRESULT SaveObject() override { return S_OK; }
  HRESULT GetContainer(IOleContainer** out) override {
    if (out == nullptr) return E_POINTER;
    *out = form_ != nullptr ? form_->ContainerObject() : nullptr;
    if (*out == nullptr) return E_NOINTERFACE;
    (*out)->AddRef();
    return S_OK;
  }
  // The form that shows the control's window shows its menu.
  HRESULT SetMenu(HMENU menu, HWND activeObject) override {
    // The parent window is remembered, so that a later call without an active object, as when the
    // menu is taken down, still reaches the form that showed it. Before a first call with a window
    // there is no frame and the call fails.
    if (activeObject != 0) frame_ = GetParent(activeObject);
    if (frame_ == 0) return E_FAIL;
    ShowObjectMenu(frame_, menu, activeObject);
    return S_OK;
  }
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }

  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count != nullptr) *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Ambient properties are asked for by their fixed DISPIDs, so no names are offered.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    // Ambient properties are read-only here, and a read without a place for the result is refused
    // the same way.
    if ((flags & DISPATCH_PROPERTYGET) == 0 || result == nullptr) return DISP_E_MEMBERNOTFOUND;
    VariantInit(result);
    switch (id) {
      case DISPID_AMBIENT_USERMODE:
        result->vt = VT_BOOL;
        result->boolVal = form_ == nullptr || form_->UserMode() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
      case DISPID_AMBIENT_DISPLAYNAME:
        result->vt = VT_BSTR;
        // The string goes to the control, which must free it. It is made from the current name, so
        // a rename shows at the next read.
        result->bstrVal = VokaSysAllocStringA(name_.c_str());
        return S_OK;
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  TestContainer* form_;
  std::string name_;
  HWND frame_ = 0;
};

// The sink of one control's events: records each and runs its answer.
class EventSink final : public Counted<IDispatch> {
 public:
  EventSink(TestContainer* form, PlacedControl* control, const IID& iid, std::map<DISPID, std::string> names)
      : form_(form), control_(control), iid_(iid), names_(std::move(names)) {}
  // After this, events that still arrive are answered with S_OK and dropped, so neither the form
  // nor the control pointer is touched.
  void Detach() { form_ = nullptr; }

  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // The sink also answers to the event interface's own IID, because a connection point may ask
    // for exactly that interface when it is advised. It is a dispatch interface, so the IDispatch
    // pointer serves for it.
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch) && !IsEqualIID(riid, iid_))
      return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count != nullptr) *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (form_ == nullptr || params == nullptr) return S_OK;
    auto it = names_.find(id);
    // An event whose name the type library didn't give is recorded under its number, such as "7".
    std::string name = it != names_.end() ? it->second : std::to_string(id);
    form_->Record(control_, name, params, result);
    return S_OK;
  }

 private:
  TestContainer* form_;
  PlacedControl* control_;
  IID iid_;
  std::map<DISPID, std::string> names_;
};

// Gives lines such as Box1.Change(3, True); an event without arguments keeps its empty brackets.
std::string EventRecord::Line() const {
  std::string line = control + "." + event + "(";
  for (size_t i = 0; i < args.size(); ++i) line += (i > 0 ? ", " : "") + args[i];
  return line + ")";
}

std::string VariantText(const VARIANT& v) {
  // The by-reference flag is split off so that a value and a pointer to one print alike; a null
  // pointer prints as empty text or False.
  VARTYPE vt = v.vt & ~VT_BYREF;
  bool byRef = (v.vt & VT_BYREF) != 0;
  switch (vt) {
    case VT_EMPTY: return "(empty)";
    case VT_NULL: return "(null)";
    case VT_BSTR: return Narrow(byRef ? (v.pbstrVal != nullptr ? *v.pbstrVal : nullptr) : v.bstrVal);
    case VT_BOOL: {
      VARIANT_BOOL b = byRef ? (v.pboolVal != nullptr ? *v.pboolVal : 0) : v.boolVal;
      return b != 0 ? "True" : "False";
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: return "(object)";
    default: break;
  }
  VARIANT text;
  VariantInit(&text);
  // Other types go through the Automation conversion to text. Where that fails the type number is
  // printed, with its flag bits: an array of variants, 0x200C, would show as (8204).
  if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR))) return "(" + std::to_string(v.vt) + ")";
  std::string out = Narrow(text.bstrVal);
  VariantClear(&text);
  return out;
}

// Remove does nothing the second time, so a control taken off earlier is destroyed without further
// calls.
PlacedControl::~PlacedControl() { Remove(); }

// Get, Put and Call all look up their name here first, so on a control already removed they fail
// with E_UNEXPECTED before dispatch_ is used.
HRESULT PlacedControl::IdOf(const char* name, DISPID* id) {
  if (dispatch_ == nullptr) return E_UNEXPECTED;
  BSTR wide = VokaSysAllocStringA(name);
  LPOLESTR names[1] = {wide};
  HRESULT hr = dispatch_->GetIDsOfNames(IID_NULL, names, 1, 0, id);
  SysFreeString(wide);
  return hr;
}

HRESULT PlacedControl::Get(const char* property, VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  // Done before anything can fail, so the caller may clear the value whatever the result. What the
  // control puts there is the caller's to clear.
  VariantInit(out);
  DISPID id = 0;
  HRESULT hr = IdOf(property, &id);
  if (FAILED(hr)) return hr;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  return dispatch_->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, out, nullptr, nullptr);
}

HRESULT PlacedControl::Put(const char* property, const VARIANT& value) {
  DISPID id = 0;
  HRESULT hr = IdOf(property, &id);
  if (FAILED(hr)) return hr;
  VARIANT arg = value;  // shallow: the value stays the caller's
  // The controls read the new value as their one positional argument.
  DISPPARAMS params{&arg, nullptr, 1, 0};
  return dispatch_->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

HRESULT PlacedControl::Call(const char* method, const VARIANT* args, UINT count, VARIANT* result) {
  if (count > 0 && args == nullptr) return E_INVALIDARG;
  DISPID id = 0;
  HRESULT hr = IdOf(method, &id);
  if (FAILED(hr)) return hr;
  std::vector<VARIANT> reversed(count);
  // IDispatch takes arguments last first: for (a, b, c), a goes to index 2, b to 1 and c to 0. The
  // copies are shallow and aren't cleared here, so strings stay with the caller.
  for (UINT i = 0; i < count; ++i) reversed[count - 1 - i] = args[i];
  DISPPARAMS params{count > 0 ? reversed.data() : nullptr, nullptr, count, 0};
  VARIANT ignored;
  VariantInit(&ignored);
  // A caller that doesn't want the result still has one taken into ignored, where anything the
  // method returned is freed.
  hr = dispatch_->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, result != nullptr ? result : &ignored, nullptr,
                         nullptr);
  VariantClear(&ignored);
  return hr;
}

std::string PlacedControl::GetText(const char* property) {
  VARIANT v;
  if (FAILED(Get(property, &v))) return std::string();
  // An empty value becomes empty text here, not the "(empty)" of VariantText. A failed read gives
  // the same, so callers can't tell the two apart.
  std::string text = v.vt == VT_EMPTY ? std::string() : VariantText(v);
  VariantClear(&v);
  return text;
}

HRESULT PlacedControl::PutText(const char* property, const std::string& value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = VokaSysAllocStringA(value.c_str());
  HRESULT hr = Put(property, v);
  // Put doesn't take over the string, so it is freed here.
  VariantClear(&v);
  return hr;
}

HRESULT PlacedControl::PutLong(const char* property, int32_t value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  // A number holds nothing to free, so no VariantClear follows.
  return Put(property, v);
}

namespace {

std::string OleText(const OLECHAR* text) {
  // SysStringLen reads a length stored in front of a BSTR, which plain OLE text lacks, so the text
  // is copied into one first.
  BSTR copy = SysAllocString(text);
  std::vector<char> out(SysStringLen(copy) * 3 + 1);
  VokaBstrToAnsi(copy, out.data(), static_cast<UINT>(out.size()));
  SysFreeString(copy);
  return out.data();
}

// The value texts of a property and their cookies, freed as the caller must.
bool PredefinedValues(IPerPropertyBrowsing* browsing, DISPID id, std::vector<std::string>* texts,
                      std::vector<DWORD>* cookies) {
  CALPOLESTR strings{0, nullptr};
  CADWORD values{0, nullptr};
  // Only S_OK counts; S_FALSE, though a success code, is taken as having no values.
  if (browsing->GetPredefinedStrings(id, &strings, &values) != S_OK) return false;
  for (ULONG i = 0; i < strings.cElems; ++i) {
    texts->push_back(OleText(strings.pElems[i]));
    CoTaskMemFree(strings.pElems[i]);
    // Text i belongs to cookie i. If the two arrays differ in length, the lists end up unequal and
    // the result is false, so callers never pair a text with a missing cookie.
    if (i < values.cElems) cookies->push_back(values.pElems[i]);
  }
  // The control allocated both arrays and each string with the COM allocator, and the caller has
  // to free them all.
  CoTaskMemFree(strings.pElems);
  CoTaskMemFree(values.pElems);
  return texts->size() == cookies->size();
}

}  // namespace

bool PlacedControl::Choices(const char* property, std::string* shown, std::vector<std::string>* texts) {
  DISPID id = 0;
  IPerPropertyBrowsing* browsing = nullptr;
  // The test order matters: IdOf fails when dispatch_ is null, so QueryInterface is reached only
  // with a live control.
  if (FAILED(IdOf(property, &id)) ||
      FAILED(dispatch_->QueryInterface(IID_IPerPropertyBrowsing, reinterpret_cast<void**>(&browsing))))
    return false;
  std::vector<DWORD> cookies;
  const bool ok = PredefinedValues(browsing, id, texts, &cookies);
  BSTR display = nullptr;
  shown->clear();
  // A control that gives no display text leaves shown empty, and the list of choices still counts
  // as a success.
  if (ok && browsing->GetDisplayString(id, &display) == S_OK) shown->assign(OleText(display));
  SysFreeString(display);
  browsing->Release();
  return ok;
}

HRESULT PlacedControl::Choose(const char* property, const std::string& text) {
  DISPID id = 0;
  IPerPropertyBrowsing* browsing = nullptr;
  HRESULT hr = IdOf(property, &id);
  if (FAILED(hr)) return hr;
  hr = dispatch_->QueryInterface(IID_IPerPropertyBrowsing, reinterpret_cast<void**>(&browsing));
  if (FAILED(hr)) return hr;
  std::vector<std::string> texts;
  std::vector<DWORD> cookies;
  // The answer when the control offers no usable list or none of its texts is exactly the one
  // asked for.
  hr = E_INVALIDARG;
  if (PredefinedValues(browsing, id, &texts, &cookies)) {
    for (size_t i = 0; i < texts.size(); ++i) {
      if (texts[i] != text) continue;
      VARIANT value;
      VariantInit(&value);
      // The text only picks the cookie; the control turns that into the real value, which is then
      // set like any other property. With equal texts the first one wins.
      hr = browsing->GetPredefinedValue(id, cookies[i], &value);
      if (SUCCEEDED(hr)) hr = Put(property, value);
      VariantClear(&value);
      break;
    }
  }
  browsing->Release();
  return hr;
}

HRESULT PlacedControl::ShowProperties() {
  constexpr LONG kVerbProperties = -7;
  IOleObject* object = nullptr;
  HRESULT hr = dispatch_->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object));
  if (FAILED(hr)) return hr;
  // The verb runs against the control's own site, with no parent window and no position given.
  hr = object->DoVerb(kVerbProperties, site_, 0, nullptr);
  object->Release();
  return hr;
}

HRESULT PlacedControl::PutBool(const char* property, bool value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return Put(property, v);
}

HRESULT PlacedControl::Save(std::vector<uint8_t>* bytes) {
  if (bytes == nullptr || dispatch_ == nullptr) return E_POINTER;
  IPersistStreamInit* persist = nullptr;
  HRESULT hr = dispatch_->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist));
  if (FAILED(hr)) return hr;
  IStream* stream = nullptr;
  hr = VokaCreateMemoryStream(nullptr, 0, &stream);
  // TRUE tells the control to clear its changed state, so it counts as saved afterwards.
  if (SUCCEEDED(hr)) hr = persist->Save(stream, TRUE);
  // The bytes are copied out of the stream before it is released; a stream that can't be read back
  // turns the save into E_FAIL.
  if (SUCCEEDED(hr) && !VokaStreamContent(stream, bytes)) hr = E_FAIL;
  if (stream != nullptr) stream->Release();
  persist->Release();
  return hr;
}

// Takes the control apart in a fixed order: events off, object closed, site withdrawn, sink and
// site cut loose, and the last reference dropped at the end. A null dispatch_ marks a control
// already removed.
void PlacedControl::Remove() {
  if (dispatch_ == nullptr) return;
  // Events go first, so that closing the control is not recorded. Cookie 0 stands for never
  // attached.
  if (eventsCookie_ != 0) VokaUnadvise(dispatch_, eventsIid_, eventsCookie_);
  eventsCookie_ = 0;
  IOleObject* object = nullptr;
  if (SUCCEEDED(dispatch_->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)))) {
    object->Close(OLECLOSE_NOSAVE);
    // The site is still whole at this point, so a control that calls it while closing gets proper
    // answers.
    object->SetClientSite(nullptr);
    object->Release();
  }
  if (sink_ != nullptr) {
    // Detach comes before Release because the control may hold references of its own. The object
    // then outlives this one but no longer points to the form.
    sink_->Detach();
    sink_->Release();
    sink_ = nullptr;
  }
  if (site_ != nullptr) {
    site_->Detach();
    site_->Release();
    site_ = nullptr;
  }
  IDispatch* control = dispatch_;
  // Cleared before the release, so a call that comes back during it finds the control already
  // removed.
  dispatch_ = nullptr;
  control->Release();
}

TestContainer::TestContainer() : container_(new Container) {}

TestContainer::~TestContainer() {
  // Controls go while the form's members still exist, since closing them can call back through
  // their sites. The container object is released after that.
  RemoveAll();
  container_->Release();
}

// The pointer comes without a new reference; ControlSite::GetContainer adds one for the control it
// hands it to.
IOleContainer* TestContainer::ContainerObject() { return container_; }

namespace {

HRESULT RunRegistration(const char* file, const char* entry) {
  HMODULE module = LoadLibraryA(file);
  if (module == 0) return CO_E_DLLNOTFOUND;
  // GetProcAddress gives null for a module without the entry, which is tested before the call and
  // reported as CO_E_ERRORINDLL.
  auto call = reinterpret_cast<VokaDllRegisterProc>(reinterpret_cast<void*>(GetProcAddress(module, entry)));
  // The module stays loaded: its classes serve the controls on the form.
  return call != nullptr ? call() : CO_E_ERRORINDLL;
}

}  // namespace

HRESULT TestContainer::RegisterModule(const char* file) { return RunRegistration(file, "DllRegisterServer"); }
HRESULT TestContainer::UnregisterModule(const char* file) { return RunRegistration(file, "DllUnregisterServer"); }

PlacedControl* TestContainer::Place(const char* progId, const char* name, HRESULT* hr) {
  // The null here makes Create initialize a new control. PlaceSaved passes its bytes by address,
  // so even an empty set goes to Load and not to InitNew.
  return Create(progId, name, nullptr, hr);
}

PlacedControl* TestContainer::PlaceSaved(const char* progId, const char* name, const std::vector<uint8_t>& saved,
                                         HRESULT* hr) {
  return Create(progId, name, &saved, hr);
}

PlacedControl* TestContainer::Create(const char* progId, const char* name, const std::vector<uint8_t>* saved,
                                     HRESULT* hrOut) {
  HRESULT ignored = S_OK;
  HRESULT& hr = hrOut != nullptr ? *hrOut : ignored;
  // Names must be unique and not empty, because Find, Remove and the event answers all go by name.
  if (progId == nullptr || name == nullptr || name[0] == '\0' || Find(name) != nullptr) {
    hr = E_INVALIDARG;
    return nullptr;
  }
  CLSID clsid{};
  hr = CLSIDFromProgIDA(progId, &clsid);
  if (FAILED(hr)) return nullptr;
  IDispatch* dispatch = nullptr;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  if (FAILED(hr)) return nullptr;
  std::unique_ptr<PlacedControl> placed(new PlacedControl);
  placed->name_ = name;
  placed->form_ = this;
  // From here the placed control owns the reference, so every later return drops it through the
  // destructor, which also undoes the site and the events.
  placed->dispatch_ = dispatch;
  placed->site_ = new ControlSite(this, name);
  // The site comes first: the controls ask for it while they load.
  IOleObject* object = nullptr;
  if (SUCCEEDED(dispatch->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)))) {
    object->SetClientSite(placed->site_);
    object->SetHostNames("VOKA Test Container", name);
    object->Release();
  }
  // Events are attached before loading, so those raised while loading are
  // seen too.
  std::map<DISPID, std::string> names;
  // A class without a readable event interface is still placed; it just has no sink.
  if (ReadEvents(clsid, &placed->eventsIid_, &names)) {
    // The sink keeps a plain pointer to the control. It stays valid when the unique_ptr is moved
    // into the list, as the object itself doesn't move.
    placed->sink_ = new EventSink(this, placed.get(), placed->eventsIid_, std::move(names));
    // A failed attachment doesn't fail the placement. The cookie goes back to 0 so that Remove
    // won't try to detach it.
    if (FAILED(VokaAdvise(dispatch, placed->eventsIid_, placed->sink_, &placed->eventsCookie_)))
      placed->eventsCookie_ = 0;
  }
  IPersistStreamInit* persist = nullptr;
  // This result replaces any before it, so a control without IPersistStreamInit can't be placed.
  hr = dispatch->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist));
  if (SUCCEEDED(hr)) {
    if (saved == nullptr) {
      hr = persist->InitNew();
    } else {
      IStream* stream = nullptr;
      hr = VokaCreateMemoryStream(saved->data(), saved->size(), &stream);
      if (SUCCEEDED(hr)) hr = persist->Load(stream);
      if (stream != nullptr) stream->Release();
    }
    persist->Release();
  }
  if (FAILED(hr)) return nullptr;  // the placed control is taken off again
  // The control joins the list only once loaded, so Find doesn't see it during events raised by
  // the load; those reach Record by pointer.
  controls_.push_back(std::move(placed));
  return controls_.back().get();
}

PlacedControl* TestContainer::Find(const std::string& name) const {
  for (const auto& c : controls_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

HRESULT TestContainer::Rename(const std::string& name, const std::string& newName) {
  PlacedControl* c = Find(name);
  // A control's present name counts as taken, so renaming it to itself fails too.
  if (c == nullptr || newName.empty() || Find(newName) != nullptr) return E_INVALIDARG;
  c->name_ = newName;
  // The site must have the new name before the notice below, as the control answers that by
  // reading the display name back from the site.
  c->site_->SetName(newName);
  IOleControl* control = nullptr;
  // A control that takes no ambient notices is renamed all the same.
  if (FAILED(c->dispatch_->QueryInterface(IID_IOleControl, reinterpret_cast<void**>(&control)))) return S_OK;
  HRESULT hr = control->OnAmbientPropertyChange(DISPID_AMBIENT_DISPLAYNAME);
  control->Release();
  return hr;
}

void TestContainer::Remove(const std::string& name) {
  for (auto it = controls_.begin(); it != controls_.end(); ++it) {
    if ((*it)->name_ != name) continue;
    // Moved out and erased before it is closed, so calls made during the closing no longer find it
    // under its name. The erase also spoils the iterator, so the function returns without going
    // on.
    std::unique_ptr<PlacedControl> gone = std::move(*it);
    controls_.erase(it);
    gone->Remove();
    return;
  }
}

void TestContainer::SetModal(bool modal) {
  for (const auto& c : controls_) {
    IOleInPlaceActiveObject* active = nullptr;
    if (FAILED(c->Dispatch()->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active))))
      continue;
    // The sense is reversed: a modal dialog coming up disables the control's modeless windows, and
    // its end enables them. Controls without the active-object interface are passed over.
    active->EnableModeless(modal ? FALSE : TRUE);
    active->Release();
  }
}

void TestContainer::RemoveAll() {
  // Last placed first, as a form unloads.
  while (!controls_.empty()) {
    std::unique_ptr<PlacedControl> gone = std::move(controls_.back());
    controls_.pop_back();
    gone->Remove();
  }
}

void TestContainer::Answer(const std::string& control, const std::string& event, EventAnswer answer) {
  // A second answer for the same control and event replaces the first.
  answers_[{control, event}] = std::move(answer);
}

// Writes the event down before its answer runs. An argument passed by reference is thus shown as
// the control sent it, and events the answer itself sets off come later in the list.
void TestContainer::Record(PlacedControl* control, const std::string& event, DISPPARAMS* params, VARIANT* result) {
  EventRecord record;
  record.control = control->name_;
  record.event = event;
  // Arguments arrive last first, so counting down from cArgs restores their written order. Running
  // i from cArgs to 1 avoids an unsigned index going below zero.
  for (UINT i = params->cArgs; i > 0; --i) record.args.push_back(VariantText(params->rgvarg[i - 1]));
  events_.push_back(record);
  // The lookup uses the name the control has now, so answers follow the name and not the control.
  auto it = answers_.find({control->name_, event});
  // The answer gets the control's own parameters and result, so it can write through by-reference
  // arguments and return a value to the control.
  if (it != answers_.end()) it->second(params, result);
}

}  // namespace testcontainer
