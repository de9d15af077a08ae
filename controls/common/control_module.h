// What both control modules share: their type library carried as the
// module's TYPELIB resource 1 (made from a member table when the module
// loads), and self-registration of the library and the control class.
#pragma once

#include "platform/control_registration.h"
#include "platform/module_registry.h"

#include "platform/com.h"

#include <cstdint>
#include <vector>

#include "platform/typelib.h"

namespace voka_controls {

// A member of the dispatch interface: a property (read and write) unless
// invkind says otherwise (INVOKE_FUNC for a method, INVOKE_PROPERTYGET
// alone for a read-only property). A method's parameters are listed in
// declaration order.
struct TypeLibMember {
  DISPID id;
  const char* name;
  VARTYPE vt;
  WORD invkind = INVOKE_PROPERTYGET | INVOKE_PROPERTYPUT;
  std::vector<VARTYPE> params = {};
};

// An event and its parameter types in declaration order.
struct TypeLibEvent {
  DISPID id;
  const char* name;
  std::vector<VARTYPE> params;
};

class ControlTypeLib {
 public:
  // Builds the library and registers it as resource TYPELIB 1 of the module.
  // desc names the library, the dispatch interface, the event interface and
  // the enumerations; the members and events fill the two interfaces.
  ControlTypeLib(const char* module, const VokaTypeLibDesc& desc, const TypeLibMember* members, size_t count,
                 const std::vector<TypeLibEvent>& events = {});
  const VokaResourceEntry* Resource() const { return entry_; }

 private:
  std::vector<uint8_t> bytes_;
  VokaResourceEntry entry_[1];
};

// The class object of a control class: one static object per module that
// makes a new control for each request and counts the module's locks.
class ControlClassFactory final : public IClassFactory {
 public:
  using Creator = IDispatch* (*)();  // a new control holding one reference
  explicit ControlClassFactory(Creator create) : create_(create) {}
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override;
  HRESULT LockServer(BOOL lock) override;
  int Locks() const { return locks_; }

 private:
  Creator create_;
  int locks_ = 0;
};

// Registers the module's type library from its resource (SELFREG_E_TYPELIB
// when that fails; nothing else is written then) and the control class
// (SELFREG_E_CLASS).
HRESULT RegisterControlModule(const char* module, const VokaControlClassDesc& control);
// Removes the library (any version) and the class; the same codes.
HRESULT UnregisterControlModule(const VokaControlClassDesc& control);

// A control's GetTypeInfo: the dispatch interface `iid` as the registered
// library (libid, major.minor) holds it, so that a browser sees what
// registration published. DISP_E_BADINDEX for any index but 0; the load
// error, and a null pointer, while the library is not registered.
HRESULT RegisteredDispatchTypeInfo(const GUID& libid, WORD major, WORD minor, const GUID& iid, UINT index,
                                   LCID lcid, ITypeInfo** out);

}  // namespace voka_controls
