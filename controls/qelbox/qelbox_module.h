// The exports of the form-box module (libqelbox.so).
#pragma once

#include "platform/com.h"
#include "platform/module_registry.h"

#define QELBOX_EXPORT __attribute__((visibility("default")))

extern "C" {
QELBOX_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out);
QELBOX_EXPORT HRESULT DllCanUnloadNow();
QELBOX_EXPORT HRESULT DllRegisterServer();
QELBOX_EXPORT HRESULT DllUnregisterServer();
}

namespace qelbox {

// The module's type-library resource, which tests may withdraw to see the
// registration's type-library step fail.
const VokaResourceEntry* TypeLibResourceForTest();
// How many boxes are alive (the module can unload at none).
int LiveBoxCount();

}  // namespace qelbox
