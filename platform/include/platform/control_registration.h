// What an in-process control server writes into and removes from the
// registry at self-registration: the standard control entries of a class
// (type name, in-process server with apartment threading, ProgID, the
// control and insertable markers, miscellaneous status, toolbox bitmap,
// type library and version), the ProgID pointing back to the class,
// property-page classes, and type libraries by GUID.
#pragma once

#include "platform/com.h"
#include "platform/com_activation.h"
#include "platform/typelib.h"

#define OLEMISC_RECOMPOSEONRESIZE 0x1u
#define OLEMISC_CANTLINKINSIDE 0x10u
#define OLEMISC_INSIDEOUT 0x80u
#define OLEMISC_ACTIVATEWHENVISIBLE 0x100u
#define OLEMISC_INVISIBLEATRUNTIME 0x400u
#define OLEMISC_SETCLIENTSITEFIRST 0x20000u

struct VokaControlClassDesc {
  CLSID clsid{};
  const char* progId = "";
  const char* typeName = "";
  // The file name of the serving module, written as InprocServer32.
  const char* moduleFile = "";
  int bitmapId = 1;
  DWORD miscStatus = 0;
  bool insertable = true;
  GUID libid{};
  WORD major = 1;
  WORD minor = 0;
};

// Deletes a key with everything below it.
LONG RegDeleteTreeA(HKEY key, LPCSTR subKey);

HRESULT VokaRegisterControlClass(const VokaControlClassDesc& desc);
HRESULT VokaRegisterPageClass(REFCLSID clsid, const char* name, const char* moduleFile);
// Removes the class's CLSID key and, when given, its ProgID key.
HRESULT VokaUnregisterClass(REFCLSID clsid, const char* progId);
// Removes one version of a registered library, and the library's key when
// no version is left; major 0 removes every version.
HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, SYSKIND kind);
