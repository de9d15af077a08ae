// Type libraries: what an automation server needs to name and describe its
// methods. A library holds one dispatch interface whose members are
// functions with a DISPID, a name, a return type and typed parameters.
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
struct VokaTypeLibFunc {
  DISPID id = 0;
  std::string name;
  VARTYPE returnVt = VT_VOID;
  USHORT returnFlags = PARAMFLAG_NONE;
  std::vector<VokaTypeLibParam> params;
};
struct VokaTypeLibDesc {
  GUID libid{};
  WORD major = 1;
  WORD minor = 0;
  std::string name;
  GUID iid{};
  std::string interfaceName;
  std::vector<VokaTypeLibFunc> funcs;
};

std::vector<uint8_t> VokaWriteTypeLib(const VokaTypeLibDesc& desc);
// False for bytes that are not a whole library (every length checked).
bool VokaReadTypeLib(const uint8_t* bytes, size_t size, VokaTypeLibDesc* out);
