// The module table. It lives on the heap and is never destroyed, because
// static constructors register with it before main and static destructors
// unregister from it after.
#include <dlfcn.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/modules.h"
#include "platform/src/module_table_internal.h"

namespace voka {
namespace {

// Keeps one process-wide record of the program and its modules and answers handle, path, export
// and resource queries from it. Registration calls find or make a Module under the name ModuleKey
// normalises; LoadLibraryExA gives it a handle and counts references, and FreeLibrary counts them
// down. A record can exist without being loaded, with handle and refs both 0. The extern "C" and
// Windows-style calls hold the table's recursive mutex while they touch it, and the helpers that
// take a Table& rely on their caller holding it.
struct ResourceDir {
  const VokaResourceEntry* entries;
  size_t count;
};

// A record outlives its unloading: nothing erases it from the table, so its resources, exports and
// library are still there for the next load.
struct Module {
  std::string key;        // empty for the program
  std::string file_name;  // empty until asked (program) or known
  HMODULE handle = 0;     // 0 while not loaded
  int refs = 0;
  bool linked = false;  // the program links against it: one reference stays
  void* library = nullptr;  // dlopen handle of a shared library
  std::vector<ResourceDir> dirs;
  std::vector<VokaModuleExport> exports;
};

struct Table {
  // Recursive because locked code comes back in: VokaRegisterLinkedModule calls
  // VokaRegisterBuiltinModule, and LoadLibraryExA calls VokaRegisterResources.
  std::recursive_mutex mutex;
  Module program;
  // Handles are issued on the Module's address, so each one sits on the heap and must not move.
  std::map<std::string, std::unique_ptr<Module>> modules;  // by key
  // Keyed by the entry's address. The two handles are issued separately, and 0 marks one not
  // issued yet.
  std::map<const VokaResourceEntry*, std::pair<HRSRC, HGLOBAL>> resource_handles;
  std::string search_dir;  // tests: where shared libraries are looked for
};

// A shared library's entry point, when it exports one, hears of its first
// load and its last unload (reasons 1 and 0), as a library does on the
// system the programs were written for.
constexpr DWORD kProcessDetach = 0;
constexpr DWORD kProcessAttach = 1;
using EntryPoint = BOOL (*)(HMODULE, DWORD, void*);

// A module without a shared library, or whose library exports no DllMain, counts as agreeing.
BOOL TellEntryPoint(const Module& m, DWORD reason) {
  if (m.library == nullptr) return TRUE;
  void* sym = dlsym(m.library, "DllMain");
  if (sym == nullptr) return TRUE;
  EntryPoint entry;
  static_assert(sizeof entry == sizeof sym);
  // The bits are copied because a data pointer from dlsym has no portable cast to a function
  // pointer; the assertion above guards the sizes.
  std::memcpy(&entry, &sym, sizeof entry);
  // Runs with the table locked: DllMain may call module functions on this thread, while other
  // threads wait for it to return.
  return entry(m.handle, reason, nullptr);
}

// The table is made on the first call, so a static constructor in any source file finds it ready
// whatever the order of initialisation.
Table& TheTable() {
  static Table* table = [] {
    Table* t = new Table;
    t->program.refs = 1;
    t->program.handle = HandleIssue(HandleKind::Module, &t->program);
    return t;
  }();
  return *table;
}

std::string ProgramPath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  // readlink writes no terminator, so the string is built from the returned length.
  return std::string(buf, static_cast<size_t>(n));
}

std::string ProgramDir() {
  std::string p = ProgramPath();
  size_t slash = p.rfind('/');
  // "/opt/app/run" gives "/opt/app"; a path without a slash, the empty one included, gives ".".
  return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}

bool EndsWithNoCase(const std::string& s, const char* end) {
  size_t n = std::strlen(end);
  // The name must be longer than the ending, so a bare ".dll" does not match and is not cut to
  // nothing.
  return s.size() > n && strcasecmp(s.c_str() + s.size() - n, end) == 0;
}

// Finds or makes the module of a registered name; the program for "".
Module* ModuleForRegistration(Table& t, const char* name) {
  if (name == nullptr || *name == 0) return &t.program;
  std::string key = ModuleKey(name);
  if (key.empty()) return nullptr;
  // Indexing the map inserts an empty pointer for a new key, which is filled at once so that later
  // walks can dereference every entry.
  std::unique_ptr<Module>& m = t.modules[key];
  if (!m) {
    m = std::make_unique<Module>();
    m->key = key;
  }
  return m.get();
}

// Null means that the handle belongs to no loaded module; FreeLibrary releases a module's handle
// at its last unload.
Module* LiveModule(Table& t, HMODULE h) {
  if (h == 0) return &t.program;
  return static_cast<Module*>(HandleResolve(h, HandleKind::Module));
}

// Must run while the directory is still known, since it goes through the entries one by one. Only
// their addresses are used as keys; their contents are not read.
void ReleaseResourceHandles(Table& t, const ResourceDir& dir) {
  for (size_t i = 0; i < dir.count; ++i) {
    auto it = t.resource_handles.find(&dir.entries[i]);
    if (it == t.resource_handles.end()) continue;
    if (it->second.first) HandleRelease(it->second.first, HandleKind::Resource);
    if (it->second.second) HandleRelease(it->second.second, HandleKind::ResourceData);
    t.resource_handles.erase(it);
  }
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// Turns the spellings of a module name into one lower-case key: "C:\APP\Foo.DLL", "foo" and
// "/x/libFoo.so" all give "foo". An empty result means the name is unusable, and callers must
// check for it.
std::string ModuleKey(const char* name) {
  if (name == nullptr) return std::string();
  std::string s = name;
  size_t cut = s.find_last_of("/\\:");
  if (cut != std::string::npos) s = s.substr(cut + 1);
  // Windows drops trailing dots and blanks from file names.
  while (!s.empty() && (s.back() == '.' || s.back() == ' ')) s.pop_back();
  // Noted before the ending is cut, because the "lib" prefix is dropped only from shared object
  // names: "libfoo.dll" keeps it and gives "libfoo".
  bool shared_object = EndsWithNoCase(s, ".so");
  static const char* kEnds[] = {".dll", ".exe", ".drv", ".ocx", ".so"};
  for (const char* e : kEnds) {
    if (EndsWithNoCase(s, e)) {
      s.resize(s.size() - std::strlen(e));
      // One ending at most is removed, so "a.dll.exe" gives "a.dll".
      break;
    }
  }
  // The length test keeps "lib.so" from becoming empty: its key is "lib".
  if (shared_object && s.size() > 3 && strncasecmp(s.c_str(), "lib", 3) == 0) s = s.substr(3);
  // The key becomes part of a file name in LoadLibraryExA, so its length and its characters are
  // limited here.
  if (s.empty() || s.size() > 64) return std::string();
  for (char& c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '.';
    if (!ok) return std::string();
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

void SetModuleSearchDirForTesting(const std::string& dir) {
  Table& t = TheTable();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  t.search_dir = dir;
}

bool VisitModuleResources(HMODULE module,
                          const std::function<bool(const VokaResourceEntry&)>& visit) {
  Table& t = TheTable();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  Module* m = LiveModule(t, module);
  // False is kept for a dead handle; a walk that visit stops early and one that runs to the end
  // both give true.
  if (m == nullptr) return false;
  for (const ResourceDir& dir : m->dirs) {
    for (size_t i = 0; i < dir.count; ++i) {
      // visit runs under the table's lock and must not register or unregister resources, which
      // would change the list being walked.
      if (visit(dir.entries[i])) return true;
    }
  }
  return true;
}

HRSRC ResourceHandleOf(const VokaResourceEntry* entry) {
  Table& t = TheTable();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  // The slot stays until VokaUnregisterResources drops the entry, so repeated calls give the same
  // handle. If none could be issued it remains 0 and the next call tries again.
  auto& slot = t.resource_handles[entry];
  if (slot.first == 0)
    slot.first = HandleIssue(HandleKind::Resource, const_cast<VokaResourceEntry*>(entry));
  return slot.first;
}

// Uses the second half of the slot ResourceHandleOf uses: one entry can have both handles, of
// different kinds.
HGLOBAL ResourceDataHandleOf(const VokaResourceEntry* entry) {
  Table& t = TheTable();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  auto& slot = t.resource_handles[entry];
  if (slot.second == 0)
    slot.second = HandleIssue(HandleKind::ResourceData, const_cast<VokaResourceEntry*>(entry));
  return slot.second;
}

// Takes no table lock, since the handle alone leads to the entry.
const VokaResourceEntry* ResourceEntryOf(HRSRC handle) {
  return static_cast<const VokaResourceEntry*>(HandleResolve(handle, HandleKind::Resource));
}

const VokaResourceEntry* ResourceDataEntryOf(HGLOBAL handle) {
  return static_cast<const VokaResourceEntry*>(HandleResolve(handle, HandleKind::ResourceData));
}

}  // namespace voka

using voka::Module;
using voka::TheTable;

extern "C" void VokaRegisterResources(const char* module, const VokaResourceEntry* entries,
                                      size_t count) {
  if (entries == nullptr || count == 0) return;
  auto& t = TheTable();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  Module* m = voka::ModuleForRegistration(t, module);
  if (m == nullptr) return;
  for (const voka::ResourceDir& d : m->dirs) {
    // Arrays are compared by address, so registering the same one twice for a module adds nothing.
    if (d.entries == entries) return;  // registered both ways by a shared library
  }
  // Only the pointer is stored: the array must stay in place until it is unregistered.
  m->dirs.push_back(voka::ResourceDir{entries, count});
}

extern "C" void VokaUnregisterResources(const VokaResourceEntry* entries) {
  auto& t = TheTable();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  auto drop = [&](Module& m) {
    for (auto it = m.dirs.begin(); it != m.dirs.end(); ++it) {
      if (it->entries == entries) {
        // Handles go first, while the iterator still refers to the directory that lists their
        // entries.
        voka::ReleaseResourceHandles(t, *it);
        m.dirs.erase(it);
        // The erase has invalidated the iterator, and registration keeps an array at most once per
        // module, so the search can end.
        return;
      }
    }
  };
  drop(t.program);
  // The caller names no module, so the program and every module are searched.
  for (auto& [key, m] : t.modules) drop(*m);
}

extern "C" void VokaRegisterBuiltinModule(const char* module, const VokaModuleExport* exports,
                                          size_t count) {
  auto& t = TheTable();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  Module* m = voka::ModuleForRegistration(t, module);
  if (m == nullptr) return;
  // Exports are copied and added behind earlier ones. GetProcAddress takes the first match, so an
  // earlier registration of a name wins.
  for (size_t i = 0; i < count && exports != nullptr; ++i) m->exports.push_back(exports[i]);
}

extern "C" void VokaRegisterLinkedModule(const char* module, const VokaModuleExport* exports,
                                         size_t count) {
  auto& t = TheTable();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  VokaRegisterBuiltinModule(module, exports, count);
  Module* m = voka::ModuleForRegistration(t, module);
  // Repeated calls add exports but only one lasting reference; the program itself needs none.
  if (m == nullptr || m == &t.program || m->linked) return;
  m->linked = true;
  // A module that was loaded already keeps its handle and only gains a reference.
  if (m->refs == 0) {
    m->handle = voka::HandleIssue(voka::HandleKind::Module, m);
    if (m->handle == 0) return;
  }
  ++m->refs;
}

// Takes no reference, so the handle lasts only as long as someone else's load does.
HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
  auto& t = TheTable();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  if (lpModuleName == nullptr) return t.program.handle;
  std::string key = voka::ModuleKey(lpModuleName);
  if (key.empty()) return 0;
  // The program has no entry in the map, so its own name is compared first: for "/opt/run", both
  // "RUN.EXE" and "run" find it.
  if (key == voka::ModuleKey(voka::ProgramPath().c_str())) return t.program.handle;
  auto it = t.modules.find(key);
  // A module that is registered but has no references counts as not loaded.
  if (it == t.modules.end() || it->second->refs == 0) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  return it->second->handle;
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  std::string name;
  {
    auto& t = TheTable();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    Module* m = voka::LiveModule(t, hModule);
    if (m == nullptr) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    if (m == &t.program) {
      name = voka::ProgramPath();
    } else if (!m->file_name.empty()) {
      name = m->file_name;
    } else {
      // A built-in module has no file, so a path beside the program is made up: key "foo" gives
      // "<program directory>/foo.dll".
      name = voka::ProgramDir() + "/" + m->key + ".dll";
    }
  }
  if (lpFilename == nullptr || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The terminator needs room too. A name of 10 characters in a buffer of 10 is cut to 9 and
  // returns 10 with an error set; in a buffer of 11 it fits and also returns 10.
  if (name.size() >= nSize) {
    std::memcpy(lpFilename, name.data(), nSize - 1);
    lpFilename[nSize - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  std::memcpy(lpFilename, name.c_str(), name.size() + 1);
  return static_cast<DWORD>(name.size());
}

HMODULE LoadLibraryExA(LPCSTR lpLibFileName, HANDLE, DWORD) {
  std::string key = voka::ModuleKey(lpLibFileName);
  if (key.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  auto& t = TheTable();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  if (key == voka::ModuleKey(voka::ProgramPath().c_str())) return t.program.handle;
  auto it = t.modules.find(key);
  Module* m = it == t.modules.end() ? nullptr : it->second.get();
  // A record without library, resources or exports offers nothing yet, so the file is looked for
  // as if the module were unknown.
  if (m == nullptr || (m->library == nullptr && m->dirs.empty() && m->exports.empty())) {
    // Not built in: a shared library of ours beside the program. Its static
    // constructors may register with the table while dlopen runs; the lock
    // is recursive for that.
    std::string dir = t.search_dir.empty() ? voka::ProgramDir() : t.search_dir;
    // Rebuilds the name ModuleKey took apart: "foo" gives "libfoo.so". The slash in the path keeps
    // dlopen from searching its own directories.
    std::string path = dir + "/lib" + key + ".so";
    if (!voka::IsRegularFile(path)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    // RTLD_NOW makes a missing symbol fail here instead of at a later call; RTLD_LOCAL keeps the
    // library's symbols from serving libraries loaded afterwards.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    // Looked up again because the library's constructors may have made the record during dlopen.
    m = voka::ModuleForRegistration(t, key.c_str());
    if (m->library != nullptr) {
      dlclose(lib);  // already open: dlopen only counted a reference
    } else {
      m->library = lib;
      m->file_name = path;
      // The library's resources, whichever table its own registration
      // reached (it may carry a private copy of the platform).
      using TableFn = const VokaResourceEntry* (*)(size_t*);
      void* sym = dlsym(lib, "VokaModuleResources");
      if (sym != nullptr) {
        TableFn fn;
        std::memcpy(&fn, &sym, sizeof fn);
        size_t count = 0;
        const VokaResourceEntry* entries = fn(&count);
        // An array its constructors registered here already is recognised by address and not added
        // twice.
        VokaRegisterResources(key.c_str(), entries, count);
      }
    }
  }
  // Reached by a first load and by a reload after the last FreeLibrary, which leaves the library
  // open: only a new handle and DllMain's attach call are needed then.
  if (m->refs == 0) {
    m->handle = voka::HandleIssue(voka::HandleKind::Module, m);
    if (m->handle == 0) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    // Counted before DllMain runs, so that a GetModuleHandleA call from inside it finds the
    // module.
    m->refs = 1;
    if (!voka::TellEntryPoint(*m, voka::kProcessAttach)) {
      // The library refused to start: it is not loaded.
      m->refs = 0;
      voka::HandleRelease(m->handle, voka::HandleKind::Module);
      m->handle = 0;
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    return m->handle;
  }
  ++m->refs;
  return m->handle;
}

HMODULE LoadLibraryA(LPCSTR lpLibFileName) { return LoadLibraryExA(lpLibFileName, 0, 0); }

BOOL FreeLibrary(HMODULE hLibModule) {
  auto& t = TheTable();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  // The program's references are not counted; freeing it succeeds and changes nothing.
  if (hLibModule == t.program.handle) return TRUE;
  // Resolved directly rather than through LiveModule, which would take 0 for the program.
  Module* m = static_cast<Module*>(voka::HandleResolve(hLibModule, voka::HandleKind::Module));
  if (m == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A linked module loaded once more has 2 references: one FreeLibrary brings it to 1, and further
  // ones leave it there.
  if (m->linked && m->refs == 1) return TRUE;  // the program's own reference stays
  if (--m->refs == 0) {
    // Told before the handle is released, so the handle passed to DllMain is still live.
    voka::TellEntryPoint(*m, voka::kProcessDetach);
    // The shared object stays mapped: code of ours may still hold pointers
    // into it (registered resources, callbacks); only the handle ends.
    voka::HandleRelease(m->handle, voka::HandleKind::Module);
    m->handle = 0;
  }
  return TRUE;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  auto& t = TheTable();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  Module* m = voka::LiveModule(t, hModule);
  if (m == nullptr || lpProcName == nullptr) {
    SetLastError(m == nullptr ? ERROR_INVALID_HANDLE : ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  // By Windows convention a name pointer with only its low 16 bits in use is an ordinal, not an
  // address to read.
  if (IS_INTRESOURCE(lpProcName)) {
    uint16_t ordinal = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(lpProcName));
    for (const VokaModuleExport& e : m->exports) {
      // Ordinal 0 matches nothing. Ordinals are looked up in registered exports alone, as dlsym
      // knows only names.
      if (ordinal != 0 && e.ordinal == ordinal) return e.proc;
    }
  } else {
    // Registered exports come before the library's own symbols, and the comparison respects case.
    for (const VokaModuleExport& e : m->exports) {
      if (e.name != nullptr && std::strcmp(e.name, lpProcName) == 0) return e.proc;
    }
    if (m->library != nullptr) {
      void* sym = dlsym(m->library, lpProcName);
      if (sym != nullptr) {
        FARPROC proc;
        static_assert(sizeof proc == sizeof sym);
        std::memcpy(&proc, &sym, sizeof proc);
        return proc;
      }
    }
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}
