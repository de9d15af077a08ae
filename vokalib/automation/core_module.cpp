// The database core as an in-process automation library ("vokalib.dll",
// libvokalib.so): it registers the automation object "vokabase32" with the
// type library BaseType, and on its first use starts the data-source layer
// (its status reports become the client's events), the PL interpreter with
// the core's built-ins and the automation server, whose objects it hands
// out.
#include "pl/automation/automation_server.h"
#include "pl/core/host_services.h"
#include "pl/core/intrinsic_calls.h"
#include "pl/core/intrinsic_descriptors.h"
#include "pl/core/pl_interpreter.h"
#include "pl/core/rtl_args.h"
#include "pl/host/database_host.h"
#include "pl/host/draw_program_intrinsics.h"
#include "pl/host/host_groups.h"
#include "pl/host/object_handles.h"
#include "platform/com_activation.h"
#include "platform/modules.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "core/files/directories.h"
#include "core/fonts/font_list.h"
#include "core/framework/window_table.h"
#include "sketch/residues/residue_tables.h"
#include "sketch/residues/sequence_types.h"
#include "vokalib/builtins/core_builtins.h"
#include "vokalib/builtins/core_events.h"
#include "vokalib/ds/ds_session.h"

#include <cstdlib>
#include <cstring>
#include <string>

#define VOKA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

bool g_started = false;

// The file name the library registers for its class and its type library.
constexpr char kModuleFile[] = "vokalib.dll";

// The library as a module of its own in the module table it uses, with
// the type library BaseType as its resource: the library registers the
// type library under its own file name, as a real in-process server does,
// so the server finds it in whichever process loaded the library, not only
// in the program that ran the registration. Held for the process's life.
bool EnsureOwnModule() {
  static const bool held = [] {
    static VokaResourceEntry entry{};
    HMODULE program = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(program, MAKEINTRESOURCE(1), "TYPELIB");
    const void* bytes = found != 0 ? LockResource(LoadResource(program, found)) : nullptr;
    if (bytes == nullptr) return false;
    entry = VokaResourceEntry{"TYPELIB", 0, nullptr, 1, static_cast<const unsigned char*>(bytes),
                              static_cast<uint32_t>(SizeofResource(program, found))};
    VokaRegisterResources(kModuleFile, &entry, 1);
    return LoadLibraryA(kModuleFile) != 0;
  }();
  return held;
}

// The core library runs without a frame window of its own, but sketches
// are measured and drawn through a drawing target (a window mapped to the
// printer page, as vokabase's frame is when no document window is active).
// A hidden window takes the frame's place once, so pictures and bounds of
// sketches come out in the core as in the program.
void EnsureCoreDrawingFrame() {
  QELWindowRecord* frame = QELMasterWindow();
  if (frame == nullptr || frame->window != 0) return;
  HWND hidden = CreateWindowExA(0, "STATIC", "vokalib", 0, 0, 0, 16, 16, 0, 0, 0, nullptr);
  if (hidden != 0) frame->window = hidden;
}

// Fonts are made from the list of the machine's faces, which the
// framework's start builds; in a container's process nobody has, and
// without it no font is made, so the atom labels of every picture would
// be recorded without one (and play back in whatever font the player has
// selected, at its size).
void EnsureCoreFontList() {
  int32_t count = 0;
  if (QELGetFontList(&count) == 0 || count <= 0) QELBuildFontList();
}

// Group 8000 in the core library: the core's own numbers first, then the
// structure matching and molecular values both programs share.
void CoreGroup8000(XILArgs* args, int localNumber) {
  if (args == nullptr || localNumber < 0) return;
  if (!vokalib_builtins::ServeCoreBuiltin(8000 + localNumber, args)) pl::PLDispatchGroup8000(args, localNumber);
}

// The library stays loaded once it served an object; what it started ends
// with the process, before the static state it used goes.
void StopCore() {
  if (!g_started) return;
  g_started = false;
  automation::CloseAutomation();
  pl::ClosePLInterpreter();
  FreeResidueTables();
  DSEnd();
}

// The residue maps and libraries lie in the template directory beside the
// program; in a container's process that nobody started the framework in,
// the directory table is made here. The built-in sequence types make a map
// current for the sequence calls.
void StartResidueCode() {
  char program[MAX_PATH + 1] = {};
  QELGetDirStr(program, kQELDirProgram);
  if (program[0] == '\0') QELInitDirectories();
  InitSequenceTypes();
}

// Once per process: the layer, then the interpreter with the core's groups,
// then the server (its type library and host services).
bool StartCore() {
  if (g_started) return true;
  if (!EnsureOwnModule()) return false;
  // The layer's status reports go to the automation client as events.
  if (DSInit(10, vokalib_builtins::CoreStatusCallback) != 1) return false;
  // The intrinsic groups of the core that the controls call (sketches,
  // atoms, units, fonts, the cursor), with the core's own group 8000 over
  // the shared one.
  pl::PLInstallHostIntrinsicGroups();
  // The database programs' CopySketch and single-file readers, the
  // registration of unpacked sketches, the molfile intrinsics' line buffer
  // and the drawing target that reaction checks measure in; a structure
  // match past its time limit reports to the layer's status callback,
  // whose answers let it go on unless the user interrupts.
  pl::PLInstallDatabaseHost([](int32_t code, int32_t value) { return DSStatus(code, value); });
  EnsureCoreDrawingFrame();
  EnsureCoreFontList();
  StartResidueCode();
  pl::SetPLBaseSpecificDispatcherCallback(CoreGroup8000);

  pl::PLSetDefaultMolFontService(vokalib_builtins::SetDefaultMolFont);
  pl::InitPLInterpreter();
  if (!vokalib_builtins::InstallCoreBuiltins()) return false;
  vokalib_builtins::InstallCoreHostServices();
  automation::InstallAutomationHostServices();
  if (automation::InitAutomation("/automation") != 1) return false;
  // The named interfaces' table exists before the stop is registered, so
  // the stop runs while it still does.
  automation::NamedInterfaceCount();
  g_started = true;
  atexit(StopCore);
  return true;
}

}  // namespace

VOKA_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsEqualCLSID(clsid, automation::kBaseServerClsid)) return CLASS_E_CLASSNOTAVAILABLE;
  if (!StartCore()) return E_UNEXPECTED;
  return automation::GetAutomationClassObject(clsid, iid, out);
}

VOKA_EXPORT HRESULT DllCanUnloadNow() { return automation::AutomationServerInUse() ? S_FALSE : S_OK; }

VOKA_EXPORT HRESULT DllRegisterServer() {
  if (!EnsureOwnModule()) return SELFREG_E_TYPELIB;
  std::string line = std::string("/inprocserver=") + kModuleFile;
  return automation::RegisterAutomationServer("vokabase", line.c_str()) == 1 ? S_OK : SELFREG_E_CLASS;
}

VOKA_EXPORT HRESULT DllUnregisterServer() { return automation::UnregisterAutomationServer("vokabase"); }
