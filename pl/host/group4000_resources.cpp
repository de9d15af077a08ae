// Resource modules of PL programs.
#include "pl/host/group4000_resources.h"

#include "core/files/resource_data.h"
#include "core/files/resource_strings.h"
#include "pl/core/pl_buffers.h"
#include "pl/core/xil_libraries.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

namespace pl {
namespace {

constexpr size_t kMaxModuleName = 520;

// One loaded module with its count of uses. The name doubles as the mark of an entry in use, so it
// must be set when an entry is taken and emptied when it is freed.
struct ResourceModuleEntry {
  int32_t uses = 0;
  HINSTANCE instance = 0;
  std::string name;  // empty: a free entry
};

// Made at the first load.
std::vector<ResourceModuleEntry>& Table() {
  static std::vector<ResourceModuleEntry> table;
  return table;
}

// Ids count from 1 so that 0 can mean failure: id 1 is element 0. Before the first load the table
// is empty and every id gives null, as does the id of a free entry.
ResourceModuleEntry* Entry(int32_t id) {
  std::vector<ResourceModuleEntry>& t = Table();
  if (id < 1 || id > static_cast<int32_t>(t.size())) return nullptr;
  ResourceModuleEntry* e = &t[static_cast<size_t>(id - 1)];
  return e->name.empty() ? nullptr : e;
}

void LoadStringResource(const HostArgs& a) {
  int32_t size = a.Int(2);
  char* out = a.StrRef(3);
  // The caller's buffer is emptied first, so a string that cannot be loaded leaves an empty text
  // and not old contents.
  if (out != nullptr && size > 0) out[0] = '\0';
  if (out == nullptr || size <= 0) return a.SetBool(false);
  // An id without a module gives 0 here, and the string then comes from the program's own
  // resources. The answer is true only when at least one character was loaded.
  HINSTANCE module = GetResourceModuleHandle(a.Int(0));
  int loaded = module != 0 ? LoadStringA(module, static_cast<UINT>(a.Int(1)), out, size)
                           : QELLoadString(a.Int(1), out, size);
  a.SetBool(loaded > 0);
}

void LoadBinaryResource(const HostArgs& a) {
  // Both outputs, buffer id and size, are zeroed first, so each failure exit below leaves them at
  // 0.
  a.SetIntRef(3, 0);
  a.SetIntRef(4, 0);
  uint32_t size = 0;
  HGLOBAL handle = QELExternalLoadExternalData2(a.Str(1), a.Int(2),
                                                GetResourceModuleHandle(a.Int(0)), &size);
  if (handle == 0) return a.SetBool(false);
  const void* bytes = QELLockResource(handle);
  int32_t id = 0;
  uint8_t* copy = bytes != nullptr && size > 0 ? PLAllocatePLBuffer(size, &id) : nullptr;
  // The bytes are copied into a PL buffer while the resource is still locked. The resource is
  // released before the test of copy, so it is also released when no buffer could be had.
  if (copy != nullptr) memcpy(copy, bytes, size);
  QELUnlockResource(handle);
  QELFreeResource(handle);
  if (copy == nullptr) return a.SetBool(false);
  a.SetIntRef(3, id);
  a.SetIntRef(4, static_cast<int32_t>(size));
  a.SetBool(true);
}

}  // namespace

HINSTANCE GetResourceModuleHandle(int32_t id) {
  ResourceModuleEntry* e = Entry(id);
  return e != nullptr ? e->instance : 0;
}

int32_t LoadExternalResourceModule(const char* name) {
  std::vector<ResourceModuleEntry>& t = Table();
  // The table gets its full size of 50 at once and does not grow, so entries keep their place and
  // ids stay valid.
  if (t.empty()) t.resize(kMaxResourceModules);
  if (name == nullptr || name[0] == '\0') {
    PLArgError(kArgErrFailed);
    return 0;
  }
  std::string wanted(name, strnlen(name, kMaxModuleName));
  int32_t free_id = 0;
  // The search does not stop at the first free entry, because the name may stand further on. With
  // entry 1 free and the wanted module in entry 2, the result is 2 with one more use, not a second
  // load.
  for (size_t i = 0; i < t.size(); ++i) {
    if (!t[i].name.empty() && strcasecmp(t[i].name.c_str(), wanted.c_str()) == 0) {
      ++t[i].uses;
      return static_cast<int32_t>(i) + 1;
    }
    if (t[i].name.empty() && free_id == 0) free_id = static_cast<int32_t>(i) + 1;
  }
  if (free_id == 0) {
    PLArgError(kArgErrFailed);
    return 0;
  }
  // The library is looked for under the name as given; only the table
  // keeps the name cut to its room.
  HINSTANCE instance = LoadXILLibrary(name);
  if (instance == 0) {
    PLArgError(kArgErrFailed);
    return 0;
  }
  // The entry is filled only after the load succeeded, so a failed load takes up no id.
  ResourceModuleEntry& e = t[static_cast<size_t>(free_id - 1)];
  e.uses = 1;
  e.instance = instance;
  e.name = wanted;
  return free_id;
}

int32_t UnloadExternalResourceModule(int32_t id) {
  ResourceModuleEntry* e = Entry(id);
  if (e == nullptr) return -1;
  // Each load needs its own unload: after two loads of one name the first unload answers 0 and the
  // second frees the module and answers 1.
  if (--e->uses > 0) return 0;
  // The module was loaded by this table, so this table frees it.
  FreeLibrary(e->instance);
  *e = ResourceModuleEntry{};
  return 1;
}

bool DispatchResourceIntrinsic(const HostArgs& a, int number) {
  switch (number) {
    case 4019: a.SetInt(LoadExternalResourceModule(a.Str(0))); return true;
    case 4079: a.SetInt(UnloadExternalResourceModule(a.Int(0))); return true;
    case 4083: LoadStringResource(a); return true;
    case 4105: LoadBinaryResource(a); return true;
    default: return false;
  }
}

void PLResetResourceModulesForTest() {
  // Each module is freed once whatever its count of uses, since repeated loads only raised the
  // count and did not load the library again.
  for (ResourceModuleEntry& e : Table())
    if (!e.name.empty()) FreeLibrary(e.instance);
  Table().clear();
}

}  // namespace pl
