// The test module that serves the recording server's class.
#include "recording_server.h"

namespace testcore {

RecordingServer* RecordingServer::current = nullptr;

namespace {

Factory g_factory;

HRESULT GetClassObject(REFCLSID, REFIID riid, void** out) { return g_factory.QueryInterface(riid, out); }

const VokaModuleExport kExports[] = {
    {"DllGetClassObject", 0, reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&GetClassObject))},
};

struct RegisterModule {
  RegisterModule() { VokaRegisterBuiltinModule("vokatestcore", kExports, 1); }
} const kRegisterModule;

}  // namespace
}  // namespace testcore
