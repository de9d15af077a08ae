// Loading and registering extension libraries from the module table.
#include "pl/core/xil_libraries.h"

#include "pl/core/host_services.h"
#include "pl/core/intrinsic_calls.h"
#include "pl/core/pl_debugger.h"
#include "pl/core/pl_errors.h"
#include "platform/byte_order.h"
#include "platform/modules.h"
#include "platform/resources.h"

#include <strings.h>

#include <cstdio>
#include <string>
#include <vector>

namespace pl {
namespace {

// The libraries whose ranges are registered, each loaded once.
std::vector<HMODULE>& LoadedLibraries() {
  // Built on the first call, so it doesn't depend on the order in which static objects of other
  // files are set up.
  static std::vector<HMODULE> modules;
  return modules;
}

void Info(const char* text) {
  if (PLDebugXILLoadInfo()) DebMesStr(text);
}

// With load info switched on, the refusal goes to the debug text instead of the error report,
// never to both.
void Refuse(const std::string& text) {
  if (PLDebugXILLoadInfo()) {
    DebMesStr(text.c_str());
    DebMesStr("\n");
  } else {
    PLReportError(kErrFormatted, text.c_str());
  }
}

}  // namespace

HMODULE LoadXILLibrary(const char* name) {
  if (name == nullptr || name[0] == '\0') return 0;
  // Only the file-name part is ever looked up.
  std::string base = name;
  // The last separator of any kind counts: "C:\ext\tools.dll" and "ext/tools.dll" both become
  // "tools.dll", and a name without one stays whole.
  size_t cut = base.find_last_of("/\\:");
  if (cut != std::string::npos) base = base.substr(cut + 1);
  return LoadLibraryA(base.c_str());
}

XILDispatcherProcType GetXILEntryProc(HMODULE module) {
  if (module == 0) return nullptr;
  // Through the generic function type, which any function pointer may be
  // cast to and from.
  FARPROC proc = GetProcAddress(module, "XILDispatcherProc");
  // A missing export gives null, which stays null through both casts, so callers can test the
  // result.
  return reinterpret_cast<XILDispatcherProcType>(reinterpret_cast<void (*)()>(proc));
}

// The resource holds a byte count, the first method number, then the descriptors. The parameter
// first only selects the resource; the registered range comes from the resource's own header.
bool ReadXILArgs(HMODULE module, int first, XILDispatcherProcType entry) {
  HRSRC found = FindResourceA(module, MAKEINTRESOURCE(first), "ARGS");
  if (found == 0) return false;
  HGLOBAL loaded = LoadResource(module, found);
  const uint8_t* bytes = static_cast<const uint8_t*>(LockResource(loaded));
  DWORD size = SizeofResource(module, found);
  std::vector<uint8_t> res;
  // Copied before the resource is released, header included, because the registration takes
  // ownership of the bytes.
  if (bytes != nullptr) res.assign(bytes, bytes + size);
  FreeResource(loaded);
  if (res.size() < 8) return false;
  uint32_t count = voka::GetLE32(res.data());
  // The size test above keeps size() - 8 from wrapping below zero.
  if (count == 0 || count % kDescriptorSize != 0 || count > res.size() - 8) return false;
  int resFirst = voka::GetLE32s(res.data() + 4);
  // The range is inclusive: a first number of 12000 with three descriptors ends at 12002.
  int last = resFirst + static_cast<int>(count / kDescriptorSize) - 1;
  return RegisterXIL(resFirst, last, std::move(res), entry);
}

bool RegisterXIL(int first, int last, std::vector<uint8_t> resource,
                 XILDispatcherProcType entry) {
  if (first < 12000) {
    char text[200];
    snprintf(text, sizeof text, "%s base (%d) falls in QEL RESERVED region (0-%d)",
             "ERROR - XIL ", first, 12000);
    Refuse(text);
    return false;
  }
  // A repeated registration succeeds without change; the resource and entry passed this time are
  // dropped.
  if (IsXILRangeRegistered(first, last)) return true;
  if (XILRangeCount() < kMaxXILRanges && RegisterExternalRange(first, last, std::move(resource), entry))
    return true;
  Refuse("ERROR - XIL table full");
  return false;
}

void LoadXIL(const char* name, int first, int last) {
  char line[400];
  snprintf(line, sizeof line, "XIL '%s' (start=%d end=%d) requested\n", name, first, last);
  Info(line);
  // Checked before loading, so neither a range already present nor an overlapping one (-2) brings
  // a library into memory.
  int found = FindXILRange(first, last);
  if (found >= 0) {
    Info("XIL access OK, using previously loaded XIL w/ same start/end numbers\n");
    return;
  }
  if (found == -2) {
    Info("ERROR - XIL ");
    Info("NOT LOADED because of overlap\n");
    return;
  }
  snprintf(line, sizeof line, "attempting to load XIL '%s'\n", name);
  Info(line);
  HMODULE module = LoadXILLibrary(name);
  if (module == 0) {
    Info("ERROR - XIL ");
    snprintf(line, sizeof line, "'%s' NOT FOUND\n", name);
    Info(line);
    return;
  }
  XILDispatcherProcType entry = GetXILEntryProc(module);
  if (entry == nullptr) {
    Info("ERROR - XIL ");
    Info("entry proc not found\n");
    FreeLibrary(module);
    return;
  }
  // False also covers a registration refused by RegisterXIL, not just a missing or malformed
  // resource.
  if (!ReadXILArgs(module, first, entry)) {
    Info("ERROR - XIL ");
    Info("arg info error/or not found\n");
    FreeLibrary(module);
    return;
  }
  // The registered entry points into the module's code, so the handle is kept and the module stays
  // loaded until FreeXILLibraries.
  LoadedLibraries().push_back(module);
  Info("XIL loaded OK!\n");
  // Its methods become callable by automation clients too.
  if (auto add = PLAutomationServices().add_type_lib) {
    // The extra zero byte keeps the path terminated even when it fills all MAX_PATH characters.
    char file[MAX_PATH + 1] = {};
    if (GetModuleFileNameA(module, file, MAX_PATH) > 0) add(file);
  }
}

void FreeXILLibraries() {
  std::vector<HMODULE> modules;
  // The swap empties the shared list first, so a second call frees nothing twice. Modules are then
  // released in reverse order of loading.
  modules.swap(LoadedLibraries());
  for (auto it = modules.rbegin(); it != modules.rend(); ++it) FreeLibrary(*it);
}

}  // namespace pl
