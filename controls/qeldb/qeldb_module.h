// The exports of the database-control module (libqeldb.so).
#pragma once

#include "platform/com.h"
#include "platform/module_registry.h"

#define QELDB_EXPORT __attribute__((visibility("default")))

extern "C" {
QELDB_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out);
QELDB_EXPORT HRESULT DllCanUnloadNow();
QELDB_EXPORT HRESULT DllRegisterServer();
QELDB_EXPORT HRESULT DllUnregisterServer();
// The module's start-up when the module table loads it.
QELDB_EXPORT BOOL DllMain(HMODULE module, DWORD reason, void* reserved);
}

namespace qeldb {

const VokaResourceEntry* TypeLibResourceForTest();
int LiveControlCount();

}  // namespace qeldb
