// PL hook libraries.
#include "pl/host/group4000_hooks.h"

#include "pl/core/intrinsic_calls.h"
#include "pl/core/xil_libraries.h"
#include "platform/platform.h"

#include <cstring>
#include <string>
#include <vector>

namespace pl {
namespace {

// Longer names are cut to these lengths before use, so the library is loaded and the entry point
// looked up under the cut name.
constexpr size_t kMaxLibraryName = 260;
constexpr size_t kMaxEntryName = 262;
constexpr int32_t kEnabledMark = 1;

struct PLHookRecord {
  std::string library;
  std::string entryName;
  int32_t lowId = 0;
  HMODULE module = 0;
  PLHookCallback entry = nullptr;  // null: a free record
  int32_t highId = 0;
  int32_t flags = 0;
  int handle = 0;  // in the intrinsic calls' hook list
};

// A record's position is the hook id that the PL program holds. Removing a hook therefore leaves
// its record in place as free, and the other ids stay valid.
std::vector<PLHookRecord>& Table() {
  static std::vector<PLHookRecord> table;
  return table;
}

// The pointer leads into the vector and holds only until the table next grows or is cleared; do
// not keep it across an InstallPLHook.
PLHookRecord* Record(int32_t id) {
  std::vector<PLHookRecord>& t = Table();
  if (id < 0 || id >= static_cast<int32_t>(t.size())) return nullptr;
  return &t[static_cast<size_t>(id)];
}

}  // namespace

int32_t InstallPLHook(const char* library, const char* entryPoint, int32_t lowId,
                      int32_t highId, int32_t flags) {
  if (library == nullptr || entryPoint == nullptr) return -1;
  std::vector<PLHookRecord>& t = Table();
  // The first free record is used again before the table grows. With hooks 0, 1 and 2 installed
  // and 1 removed, the next install gets id 1.
  size_t at = 0;
  while (at < t.size() && t[at].entry != nullptr) ++at;
  if (at == t.size()) t.emplace_back();
  PLHookRecord& r = t[at];
  // Clears what an earlier hook left in a reused record, such as its flags and handle.
  r = PLHookRecord{};
  r.library.assign(library, strnlen(library, kMaxLibraryName));
  r.entryName.assign(entryPoint, strnlen(entryPoint, kMaxEntryName));
  r.lowId = lowId;
  r.highId = highId;
  r.flags = flags;
  r.module = LoadXILLibrary(r.library.c_str());
  if (r.module == 0) return -1;
  FARPROC proc = GetProcAddress(r.module, r.entryName.c_str());
  if (proc == nullptr) {
    FreeLibrary(r.module);
    r.module = 0;
    return -1;
  }
  // The entry is set only once the library and the entry point are both at hand. After either
  // failure above it is still null, so the record counts as free and the next install takes it.
  r.entry = reinterpret_cast<PLHookCallback>(reinterpret_cast<void (*)()>(proc));
  r.handle = AddPLHook(lowId, highId, r.entry, flags);
  return static_cast<int32_t>(at);
}

bool RemovePLHookById(int32_t hookId) {
  PLHookRecord* r = Record(hookId);
  if (r == nullptr) return false;
  // A record already free is left as it is: its library is not freed twice.
  if (r->entry == nullptr) return true;
  // The hook leaves the call list before its library is freed; in the other order the list would
  // for a moment hold an entry point in an unloaded module.
  RemovePLHook(r->handle);
  FreeLibrary(r->module);
  r->entry = nullptr;
  r->module = 0;
  return true;
}

bool EnablePLHook(int32_t hookId, bool enabled) {
  PLHookRecord* r = Record(hookId);
  if (r == nullptr) return false;
  if (enabled) {
    // Only the lowest bit changes and the others are kept: flags 6 become 7 here, and 7 go back to
    // 6 in the other branch.
    r->flags |= kEnabledMark;
  } else {
    r->flags &= ~kEnabledMark;
  }
  return true;
}

bool DispatchHookIntrinsic(const HostArgs& a, int number) {
  switch (number) {
    case 4108:
      a.SetInt(InstallPLHook(a.Str(0), a.Str(1), a.Int(2), a.Int(3), a.Int(4)));
      return true;
    case 4109: a.SetBool(RemovePLHookById(a.Int(0))); return true;
    case 4110: a.SetBool(EnablePLHook(a.Int(0), a.Bool(1))); return true;
    default: return false;
  }
}

void PLResetHooksForTest() {
  // Free records may be among these; RemovePLHookById passes over them. Clearing the table
  // afterwards makes ids start at 0 again.
  for (size_t i = 0; i < Table().size(); ++i) RemovePLHookById(static_cast<int32_t>(i));
  Table().clear();
}

}  // namespace pl
