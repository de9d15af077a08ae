// The fixed identifiers of the database-control module.
#pragma once

#include "platform/com.h"

namespace qeldb {

extern const CLSID kDbClsid;        // coclass QELDB
extern const IID kDbDispatchIid;    // _DQELDB
extern const IID kDbEventsIid;      // _DQELDBEvents
extern const GUID kDbTypeLibId;     // QELDBLib 1.30
extern const CLSID kDbPageClsid;    // the property page
constexpr const char* kDbProgId = "QELDB.QELDBControl.1";
constexpr const char* kDbPageProgId = "DBCTL32.Dbctl32PropPage.1";
constexpr const char* kDbTypeName = "QEL Database Control";
constexpr const char* kDbPageName = "QELDB Property Page";
constexpr const char* kDbModuleFile = "libqeldb.so";
constexpr const char* kDbModuleName = "qeldb";
constexpr WORD kVersionMajor = 1;
constexpr WORD kVersionMinor = 30;
constexpr uint32_t kDbVersion = 0x1001E;
constexpr DWORD kDbMiscStatus = 0x20591;

}  // namespace qeldb
