// Type libraries: what an automation server needs to name and describe its
// methods. A library holds a dispatch interface whose members are functions
// and properties with a DISPID, a name, a return type and typed parameters;
// a control's library also holds its event interface (the outgoing one a
// container's sink implements) and the enumerations its properties take.
// Type information 0 is the dispatch interface, 1 the event interface when
// there is one, then the enumerations in order.
//
// Libraries are stored in our own little-endian layout ("VTLB"), either as
// a "TYPELIB" resource 1 of a module (LoadTypeLib of the module's file) or
// as a file of their own. VokaWriteTypeLib writes that layout, so build
// tools and tests make libraries the same way. RegisterTypeLib writes
// HKEY_CLASSES_ROOT\TypeLib\{LIBID}\major.minor with the "0\win32" path and
// "HELPDIR"; LoadRegTypeLib reads it back.
#pragma once

#include "platform/com.h"

#include <cstdint>
#include <string>
#include <vector>

enum SYSKIND { SYS_WIN16 = 0, SYS_WIN32 = 1 };
enum DESCKIND { DESCKIND_NONE = 0, DESCKIND_FUNCDESC = 1, DESCKIND_VARDESC = 2 };
enum FUNCKIND { FUNC_DISPATCH = 4 };
enum TYPEKIND { TKIND_ENUM = 0, TKIND_DISPATCH = 4 };
enum VARKIND { VAR_CONST = 2 };

#define TYPEFLAG_FDISPATCHABLE 0x1000
// Our mark of an event interface: the class calls it on its containers'
// sinks rather than implementing it.
#define TYPEFLAG_FSOURCE 0x8000
#define MEMBERID_NIL (-1)
enum INVOKEKIND { INVOKE_FUNC = 1, INVOKE_PROPERTYGET = 2, INVOKE_PROPERTYPUT = 4 };

#define PARAMFLAG_NONE 0x0
#define PARAMFLAG_FIN 0x1
#define PARAMFLAG_FOUT 0x2
#define PARAMFLAG_FRETVAL 0x8

struct TYPEDESC {
  VARTYPE vt;
};
struct PARAMDESC {
  USHORT wParamFlags;
};
struct ELEMDESC {
  TYPEDESC tdesc;
  PARAMDESC paramdesc;
};

struct FUNCDESC {
  MEMBERID memid;
  ELEMDESC* lprgelemdescParam;
  FUNCKIND funckind;
  INVOKEKIND invkind;
  SHORT cParams;
  SHORT cParamsOpt;
  ELEMDESC elemdescFunc;
};

struct TYPEATTR {
  GUID guid;
  TYPEKIND typekind;
  WORD cFuncs;
  WORD cVars;
  WORD wTypeFlags;
};

// A constant of an enumeration: its value in lpvarValue (VT_I4).
struct VARDESC {
  MEMBERID memid;
  VARIANT* lpvarValue;
  VARKIND varkind;
};

union BINDPTR {
  FUNCDESC* lpfuncdesc;
  void* lpvardesc;
};

class ITypeComp;

class ITypeInfo : public IUnknown {
 public:
  virtual HRESULT GetTypeComp(ITypeComp** out) = 0;
  virtual HRESULT GetFuncDesc(UINT index, FUNCDESC** out) = 0;
  virtual HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) = 0;
  // names[0] is the member's name; count says how many were written.
  virtual HRESULT GetNames(MEMBERID id, BSTR* names, UINT max, UINT* count) = 0;
  virtual void ReleaseFuncDesc(FUNCDESC* desc) = 0;
  virtual HRESULT GetTypeAttr(TYPEATTR** out) = 0;
  virtual void ReleaseTypeAttr(TYPEATTR* attr) = 0;
  // The constants of an enumeration, by index.
  virtual HRESULT GetVarDesc(UINT index, VARDESC** out) = 0;
  virtual void ReleaseVarDesc(VARDESC* desc) = 0;
  // The name of a member, or with MEMBERID_NIL of the type itself.
  virtual HRESULT GetDocumentation(MEMBERID id, BSTR* name) = 0;

 protected:
  ~ITypeInfo() = default;
};

class ITypeComp : public IUnknown {
 public:
  // Binds a member name (hash from LHashValOfNameSys) to its description;
  // DESCKIND_NONE when the name is not bound for those invoke flags. A
  // FUNCDESC handed out is given back through the returned type
  // information's ReleaseFuncDesc.
  virtual HRESULT Bind(LPOLESTR name, ULONG hash, WORD flags, ITypeInfo** info, DESCKIND* kind,
                       BINDPTR* bound) = 0;

 protected:
  ~ITypeComp() = default;
};

class ITypeLib : public IUnknown {
 public:
  virtual UINT GetTypeInfoCount() = 0;
  virtual HRESULT GetTypeInfo(UINT index, ITypeInfo** out) = 0;
  virtual HRESULT GetGuid(GUID* out) = 0;
  virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** out) = 0;
  // The name of the type information at index, or with -1 of the library.
  virtual HRESULT GetDocumentation(INT index, BSTR* name) = 0;

 protected:
  ~ITypeLib() = default;
};

HRESULT LoadTypeLib(LPCOLESTR file, ITypeLib** out);
HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** out);
HRESULT RegisterTypeLib(ITypeLib* lib, LPCOLESTR fullPath, LPCOLESTR helpDir);
// A hash of a member name that ignores letter case.
ULONG LHashValOfNameSys(SYSKIND kind, LCID lcid, LPCOLESTR name);

// The description a library is written from.
struct VokaTypeLibParam {
  VARTYPE vt = VT_I4;
  USHORT flags = PARAMFLAG_FIN;
};
// A method has INVOKE_FUNC; a property INVOKE_PROPERTYGET, with
// INVOKE_PROPERTYPUT added when it can be written (its type is returnVt).
struct VokaTypeLibFunc {
  DISPID id = 0;
  std::string name;
  VARTYPE returnVt = VT_VOID;
  USHORT returnFlags = PARAMFLAG_NONE;
  std::vector<VokaTypeLibParam> params;
  WORD invkind = INVOKE_FUNC;
};
struct VokaTypeLibInterface {
  GUID iid{};
  std::string name;
  std::vector<VokaTypeLibFunc> funcs;
};
struct VokaTypeLibEnumValue {
  std::string name;
  int32_t value = 0;
};
struct VokaTypeLibEnum {
  std::string name;
  std::vector<VokaTypeLibEnumValue> values;
};
struct VokaTypeLibDesc {
  GUID libid{};
  WORD major = 1;
  WORD minor = 0;
  std::string name;
  GUID iid{};
  std::string interfaceName;
  std::vector<VokaTypeLibFunc> funcs;
  // The event interface, when events.name is not empty.
  VokaTypeLibInterface events;
  std::vector<VokaTypeLibEnum> enums;
};

std::vector<uint8_t> VokaWriteTypeLib(const VokaTypeLibDesc& desc);
// False for bytes that are not a whole library (every length checked).
bool VokaReadTypeLib(const uint8_t* bytes, size_t size, VokaTypeLibDesc* out);
