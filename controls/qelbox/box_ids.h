// The fixed identifiers of the form-box module: they bind stored forms and
// registry contents.
#pragma once

#include "platform/com.h"

namespace qelbox {

extern const CLSID kBoxClsid;           // coclass QELbox
extern const GUID kBoxTypeLibId;        // QELBoxLib 1.30
extern const IID kBoxDispatchIid;       // _DQelbox
extern const IID kBoxEventsIid;         // _DQelboxEvents
struct BoxPageClass {
  CLSID clsid;
  const char* name;  // the registration name
};
extern const BoxPageClass kBoxPages[4];
constexpr const char* kBoxProgId = "QELBox.QelBoxCtrl.1";
constexpr const char* kBoxTypeName = "QEL Form Box Control";
constexpr const char* kBoxModuleFile = "libqelbox.so";
constexpr const char* kBoxModuleName = "qelbox";
constexpr WORD kVersionMajor = 1;
constexpr WORD kVersionMinor = 30;
constexpr uint32_t kBoxVersion = 0x1001E;
constexpr DWORD kBoxMiscStatus = 0x20191;

}  // namespace qelbox
