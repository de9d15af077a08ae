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
#include "pl/host/draw_program_intrinsics.h"
#include "pl/host/host_groups.h"
#include "pl/host/sketch_intrinsics.h"
#include "pl/host/object_handles.h"
#include "platform/com_activation.h"
#include "platform/windows.h"
#include "core/fonts/font_list.h"
#include "core/framework/window_table.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/change_tracking.h"
#include "sketch/view/default_text_font.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"
#include "core/memory/global_handle.h"
#include "vokalib/builtins/core_builtins.h"
#include "vokalib/builtins/core_events.h"
#include "vokalib/ds/ds_session.h"

#include <cstdlib>
#include <cstring>

#define VOKA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

bool g_started = false;

// The default font of new molecule labels (host service 11909 and the
// built-in SetDefaultMolFont 8067): face,
// size in tenths of a point (the sketch's virtual units) and the bold,
// italic and underline bits.
void SetDefaultMolFont(const char* face, int32_t tenths, int32_t style) {
  FontSpec font;
  InitFontSpecForMerge(&font);
  if (face[0] != '\0') strncpy(font.faceName, face, sizeof font.faceName - 1);
  if (tenths > 0) font.fontSize = tenths;
  font.fontStyleMask = kFontBold | kFontItalic | kFontUnderline;
  font.fontStyle = style & font.fontStyleMask;
  SetDefaultFontSpec(&font);
}

bool IsStructureField(int32_t field) {
  int32_t type = DSValidField(field) == 1 ? DSGetFieldType(field) : -1;
  return type == 9 || type == 10 || type == 15;
}

// GetFieldSketch (8082): the current record's structure as a new PL sketch
// the caller owns and deletes; false for an empty or no structure field.
bool FieldSketch(int32_t field, int32_t* id) {
  if (id == nullptr || DSGetCurDBID() < 0 || !IsStructureField(field)) return false;
  QELGlobalHandle packed = DSGetFormattedField(field, nullptr, 0);
  if (packed == 0) return false;
  const void* bytes = QELGlobalLock(packed);
  Sketch* sketch = bytes != nullptr ? UnpackSketchFromBuffer(bytes, QELGlobalSize(packed)) : nullptr;
  QELGlobalUnlock(packed);
  qelGlobalFree(packed);
  if (sketch == nullptr) return false;
  UpdateChangedObjs(sketch);
  int32_t made = pl::PLSketchID(sketch);
  if (made == 0) {
    DisposeSketch(sketch);
    return false;
  }
  UnlockSketch(sketch);
  *id = made;
  return true;
}

// SetFieldSketch (8081): a pending write of the PL sketch into the field;
// the sketch stays the caller's.
bool PutFieldSketch(int32_t field, int32_t id) {
  if (DSGetCurDBID() < 0 || !IsStructureField(field)) return false;
  Sketch* sketch = pl::PLLockSketch(id);
  if (sketch == nullptr) return false;
  bool ok = DSPutField(field, sketch, -1) == 1;
  UnlockSketch(sketch);
  return ok;
}

// CopySketch (2077): in the core a new top-level sketch duplicating the
// given one, which the caller owns; the form boxes keep display copies of
// the structures they read. 0 for an unknown id or when memory runs out.
int32_t CopySketchID(int32_t id) {
  Sketch* source = pl::PLLockSketch(id);
  if (source == nullptr) return 0;
  Sketch* copy = DuplicateSketch(source);
  UnlockSketch(source);
  if (copy == nullptr) return 0;
  int32_t made = pl::PLSketchID(copy);
  if (made == 0) {
    DisposeSketch(copy);
    return 0;
  }
  UnlockSketch(copy);
  return made;
}

// Group 2000 in the core library: the drawing program's sketch calls, with
// the core's own CopySketch (the drawing program makes no copies).
void CoreGroup2000(XILArgs* args, int localNumber) {
  if (args != nullptr && localNumber == 77) {
    const pl::RtlArgs a{args};
    a.SetInt(CopySketchID(a.Int(0)));
    return;
  }
  pl::PLDispatchGroup2000(args, localNumber);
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

void InstallCoreGroup2000() {
  const std::vector<pl::IntrinsicGroup>& groups = pl::BuiltinIntrinsicGroups();
  for (size_t i = 0; i < groups.size(); ++i)
    if (strcmp(groups[i].resourceType, "ARGS2LIST") == 0) pl::PLSetGroupDispatcher(static_cast<int>(i), CoreGroup2000);
}

// Group 8000 in the core library: the core's own numbers first, then the
// structure matching and molecular values both programs share.
void CoreGroup8000(XILArgs* args, int localNumber) {
  if (args == nullptr || localNumber < 0) return;
  const pl::RtlArgs a{args};
  switch (localNumber) {
    case 67: SetDefaultMolFont(a.Str(0), a.Int(1), a.Int(2)); return;
    case 81: a.SetBool(PutFieldSketch(a.Int(0), a.Int(1))); return;
    case 82: a.SetBool(FieldSketch(a.Int(0), a.IntRef(1))); return;
    default: break;
  }
  if (!vokalib_builtins::ServeCoreBuiltin(8000 + localNumber, args)) pl::PLDispatchGroup8000(args, localNumber);
}

// The library stays loaded once it served an object; what it started ends
// with the process, before the static state it used goes.
void StopCore() {
  if (!g_started) return;
  g_started = false;
  automation::CloseAutomation();
  pl::ClosePLInterpreter();
  DSEnd();
}

// Once per process: the layer, then the interpreter with the core's groups,
// then the server (its type library and host services).
bool StartCore() {
  if (g_started) return true;
  // The layer's status reports go to the automation client as events.
  if (DSInit(10, vokalib_builtins::CoreStatusCallback) != 1) return false;
  // The intrinsic groups of the core that the controls call (sketches,
  // atoms, units, fonts, the cursor), with the core's own group 8000 over
  // the shared one.
  pl::PLInstallHostIntrinsicGroups();
  InstallCoreGroup2000();
  EnsureCoreDrawingFrame();
  EnsureCoreFontList();
  pl::SetPLBaseSpecificDispatcherCallback(CoreGroup8000);
  pl::PLSetDefaultMolFontService(SetDefaultMolFont);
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
  return automation::RegisterAutomationServer("vokabase", "/inprocserver=vokalib.dll") == 1 ? S_OK
                                                                                            : SELFREG_E_CLASS;
}
