// Type libraries and self-registration of the control modules.
#include "controls/common/control_module.h"

#include "platform/charset.h"
#include "platform/modules.h"

#include <string>

namespace voka_controls {

// Builds a control module's type library in memory, registers it as a resource, and later
// publishes or removes it together with the control class. The constructor turns member and event
// tables into function descriptions and serialises them. Registration loads that resource back
// through the module name, so the library object has to be constructed first. Type information for
// browsers is then read from the registered library and not from the bytes held here.
ControlTypeLib::ControlTypeLib(const char* module, const VokaTypeLibDesc& desc, const TypeLibMember* members,
                               size_t count, const std::vector<TypeLibEvent>& events) {
  // The caller's description is const, so the members and events are appended to a copy.
  VokaTypeLibDesc d = desc;
  for (size_t i = 0; i < count; ++i) {
    VokaTypeLibFunc f;
    f.id = members[i].id;
    f.name = members[i].name;
    f.returnVt = members[i].vt;
    f.invkind = members[i].invkind;
    for (VARTYPE vt : members[i].params) f.params.push_back(VokaTypeLibParam{vt, PARAMFLAG_FIN});
    d.funcs.push_back(f);
  }
  for (const TypeLibEvent& e : events) {
    VokaTypeLibFunc f;
    f.id = e.id;
    f.name = e.name;
    for (VARTYPE vt : e.params) f.params.push_back(VokaTypeLibParam{vt, PARAMFLAG_FIN});
    d.events.funcs.push_back(f);
  }
  bytes_ = VokaWriteTypeLib(d);
  // The entry points into bytes_ and owns nothing, so bytes_ must not change while the entry is in
  // use.
  entry_[0] = VokaResourceEntry{"TYPELIB", 0, nullptr, 1, bytes_.data(), static_cast<uint32_t>(bytes_.size())};
  VokaRegisterResources(module, entry_, 1);
}

// No reference is added, because this factory's AddRef and Release return constants and don't
// control its lifetime.
HRESULT ControlClassFactory::QueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory)) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  *out = this;
  return S_OK;
}

// The creator returns a control with one reference. A successful QueryInterface makes it two and
// the Release leaves one for the caller; if the interface is refused, the same Release drops the
// last reference and the control goes away.
HRESULT ControlClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  IDispatch* control = create_();
  HRESULT hr = control->QueryInterface(riid, out);
  control->Release();
  return hr;
}

HRESULT ControlClassFactory::LockServer(BOOL lock) {
  locks_ += lock ? 1 : -1;
  return S_OK;
}

HRESULT RegisterControlModule(const char* module, const VokaControlClassDesc& control) {
  std::u16string name = VokaToUtf16(module);
  std::u16string file = VokaToUtf16(control.moduleFile);
  const OLECHAR noHelp[] = {0};
  // The library is read from the module's own resource; holding the module
  // makes sure it counts as loaded however the caller reached this code.
  HMODULE self = LoadLibraryA(module);
  ITypeLib* lib = nullptr;
  // The library is loaded by module name but registered under the control's module file, so the
  // two strings are not interchangeable.
  HRESULT hr = LoadTypeLib(reinterpret_cast<LPCOLESTR>(name.c_str()), &lib);
  if (self != 0) FreeLibrary(self);
  if (FAILED(hr)) return SELFREG_E_TYPELIB;
  hr = RegisterTypeLib(lib, reinterpret_cast<LPCOLESTR>(file.c_str()), noHelp);
  lib->Release();
  if (FAILED(hr)) return SELFREG_E_TYPELIB;
  // By now the type library is registered, and it stays so when the class registration fails.
  return FAILED(VokaRegisterControlClass(control)) ? SELFREG_E_CLASS : S_OK;
}

HRESULT UnregisterControlModule(const VokaControlClassDesc& control) {
  // A failure here returns before the class is touched, so the class entries remain.
  if (FAILED(UnRegisterTypeLib(control.libid, 0, 0, 0, SYS_WIN32))) return SELFREG_E_TYPELIB;
  return FAILED(VokaUnregisterClass(control.clsid, control.progId)) ? SELFREG_E_CLASS : S_OK;
}

HRESULT RegisteredDispatchTypeInfo(const GUID& libid, WORD major, WORD minor, const GUID& iid, UINT index,
                                   LCID lcid, ITypeInfo** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // A dispatch object offers a single type description, at index 0.
  if (index != 0) return DISP_E_BADINDEX;
  ITypeLib* lib = nullptr;
  HRESULT hr = LoadRegTypeLib(libid, major, minor, lcid, &lib);
  if (FAILED(hr)) return hr;
  hr = lib->GetTypeInfoOfGuid(iid, out);
  lib->Release();
  return hr;
}

}  // namespace voka_controls
