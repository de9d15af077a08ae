// The program table: loading a file into a slot, running its main body,
// unloading, and the lookups of programs and procedures.
#include "pl/core/program_table.h"

#include "pl/core/epl_format.h"
#include "pl/core/pl_debugger.h"
#include "pl/core/pl_errors.h"
#include "pl/core/pl_framework.h"
#include "pl/core/pl_memory.h"
#include "pl/core/vm.h"
#include "pl/core/vm_state.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace pl {
namespace {

// Keeps the loaded programs in a dense vector whose index is the slot number. An ordinary load
// reads the file, appends a program, parses into it, makes it current, builds the main frame, runs
// the main body and pops the context; a failure after the append frees the slot again. Freeing a
// slot moves the later ones down, so links between programs are renumbered and a slot number kept
// across a free can go stale. Searching all programs for a procedure name goes from the newest
// slot to the oldest.
struct TableState {
  std::vector<std::unique_ptr<PLProgram>> programs;
  bool debugNext = false;
  bool debugEvery = false;
};

TableState g_table;

std::string StripPath(const std::string& name) {
  size_t cut = name.find_last_of("/\\:");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

bool HasExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  size_t sep = name.find_last_of("/\\:");
  return dot != std::string::npos && (sep == std::string::npos || dot > sep);
}

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    fclose(f);
    return false;
  }
  bytes->clear();
  uint8_t block[65536];
  size_t n;
  while ((n = fread(block, 1, sizeof block, f)) > 0) bytes->insert(bytes->end(), block, block + n);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

bool ProcMatches(const PLProcInfo& p, const char* name) {
  // strncasecmp stops after 32 characters, so without the length test a longer name sharing those
  // 32 would match. Procedures at levels other than 1 are not found by name.
  return p.level == 1 && strncasecmp(p.name, name, 32) == 0 && strlen(name) <= 32;
}

// Reads the bytes into a new slot; the slot index, or -1 (slot freed).
int ReadIntoNewSlot(const std::string& programName, const std::string& directory,
                    const uint8_t* bytes, size_t size) {
  if (static_cast<int>(g_table.programs.size()) >= kMaxPLPrograms) {
    PLReportErrorNumber(kErrTooManyPrograms, kMaxPLPrograms);
    return -1;
  }
  auto prog = std::make_unique<PLProgram>();
  prog->name = programName;
  prog->directory = directory;
  bool debug = g_table.debugNext || g_table.debugEvery;
  // Appended before parsing, so that a failed read is undone through FreePLProgramSlot like any
  // other program. The new slot is the last one, so undoing it renumbers no other.
  g_table.programs.push_back(std::move(prog));
  int slot = static_cast<int>(g_table.programs.size()) - 1;
  if (ReadEPLProgram(g_table.programs.back().get(), bytes, size, debug) != 1) {
    FreePLProgramSlot(slot);
    return -1;
  }
  return slot;
}

// Makes a freshly read program current and builds its main frame; false
// (reported, context popped) when it cannot start.
bool PrepareProgram(int slot) {
  if (!PushPLProgramContext(slot)) {
    PLReportError(kErrLoading);
    return false;
  }
  bool started = false;
  try {
    // An exception from here is swallowed and leaves started false, so it ends on the same path as
    // a negative pc. That path pops the context; on success it stays pushed for the caller to pop.
    BuildPLMainFrame();
    started = g_vm.pc >= 0;
  } catch (const PLLoopEnd&) {
  } catch (const PLRunAbort&) {
  }
  if (!started) {
    PLReportError(kErrLoading);
    PopPLProgramContext();
    return false;
  }
  ClearPLCallbackStop();
  return true;
}

// Runs a freshly read program's main body and leaves it resting; false
// (slot freed) when it cannot start or the user ended it in the debugger
// before it ran. A program whose main body never ran must not stay
// callable: its globals were never set up.
bool StartProgram(int slot) {
  if (!PrepareProgram(slot)) {
    FreePLProgramSlot(slot);
    return false;
  }
  if (g_vm.prog->debugged && !PLDebugOnLoad()) {
    PopPLProgramContext();
    FreePLProgramSlot(slot);
    return false;
  }
  PLSetNestedLoad(0);
  RunPL();
  // Saved while this program is still the current one; after the pop the registers no longer
  // belong to it.
  SavePLRestingState();
  PopPLProgramContext();
  return true;
}

// A program file name as the loads take it: at most 520 characters, with
// ".epl" when it has no extension.
std::string ProgramFileName(const char* fileName) {
  std::string name(fileName, strnlen(fileName, 520));
  if (!HasExtension(name)) name += ".epl";
  return name;
}

// Reads a whole program file found as LoadPLProgram finds it; the path
// read, or empty (nothing reported).
std::string ReadProgramFile(const std::string& normalized, std::vector<uint8_t>* bytes) {
  // A name with a slash is opened as it stands, without a search. A bare name is looked for in
  // directory 94, then 91, so a copy in 94 hides one in 91.
  if (normalized.find('/') != std::string::npos)
    return ReadWholeFile(normalized, bytes) ? normalized : std::string();
  for (int code : {94, 91}) {
    std::string path = PLGetDirStr(code) + normalized;
    if (ReadWholeFile(path, bytes)) return path;
  }
  return std::string();
}

std::string DirectoryOf(const std::string& path) {
  size_t cut = path.rfind('/');
  return cut == std::string::npos ? PLGetDirStr(91) : path.substr(0, cut + 1);
}

int LoadBytes(const std::string& programName, const std::string& directory, const uint8_t* bytes,
              size_t size) {
  int slot = ReadIntoNewSlot(programName, directory, bytes, size);
  // The one-time debug request is spent by this attempt even when the read failed. It is cleared
  // before the main body runs, so programs loaded from there do not inherit it.
  g_table.debugNext = false;
  if (slot < 0) return 0;
  return StartProgram(slot) ? 1 : 0;
}

}  // namespace

void InitPLProgramTable() {
  g_table.programs.clear();
  g_table.programs.reserve(kMaxPLPrograms);
}

void ClosePLProgramTable() {
  while (!g_table.programs.empty()) FreePLProgramSlot(static_cast<int>(g_table.programs.size()) - 1);
  // The switch belongs to the debugger's configuration, which the next
  // start reads again.
  g_table.debugEvery = false;
}

int PLProgramCount() { return static_cast<int>(g_table.programs.size()); }

PLProgram* GetPLProgram(int slot) {
  if (slot < 0 || slot >= PLProgramCount()) return nullptr;
  return g_table.programs[static_cast<size_t>(slot)].get();
}

PLProgram* CurrentPLProgram() { return g_vm.prog; }
int GetCurrentPLProgram() { return g_vm.prog != nullptr ? g_vm.slot : -1; }

int LoadPLProgramFromBytes(const char* programName, const uint8_t* bytes, size_t size) {
  std::string name = programName != nullptr ? programName : "";
  int existing = FindPLProgram(name.c_str());
  if (existing >= 0) {
    DebMesStr("Reloading program\n");
    // The old program goes before the new bytes are parsed, so a failed reload leaves neither of
    // them loaded.
    FreePLProgramSlot(existing);
  }
  return LoadBytes(StripPath(name), "", bytes, size);
}

int LoadPLProgram(const char* fileName) {
  if (fileName == nullptr) return 0;
  std::string name = ProgramFileName(fileName);
  // The directory plays no part in this test: with a/tool.epl loaded, b/tool.epl answers 1 and its
  // file is not read.
  if (FindPLProgram(name.c_str()) >= 0) return 1;
  if (PLProgramCount() >= kMaxPLPrograms) {
    PLReportErrorNumber(kErrTooManyPrograms, kMaxPLPrograms);
    g_table.debugNext = false;
    return 0;
  }
  std::string normalized = PLNormalizePath(name);
  std::vector<uint8_t> bytes;
  std::string path = ReadProgramFile(normalized, &bytes);
  if (path.empty()) {
    PLReportError(kErrCannotOpen, name.c_str());
    g_table.debugNext = false;
    return 0;
  }
  return LoadBytes(StripPath(normalized), DirectoryOf(path), bytes.data(), bytes.size());
}

int LoadPLProgramHeld(const char* fileName) {
  if (fileName == nullptr) return -1;
  std::string name = ProgramFileName(fileName);
  std::string normalized = PLNormalizePath(name);
  std::vector<uint8_t> bytes;
  std::string path = ReadProgramFile(normalized, &bytes);
  if (path.empty()) {
    PLReportError(kErrCannotOpen, name.c_str());
    return -1;
  }
  g_table.debugNext = true;
  int slot = ReadIntoNewSlot(StripPath(normalized), DirectoryOf(path), bytes.data(), bytes.size());
  g_table.debugNext = false;
  if (slot < 0) return -1;
  if (!PrepareProgram(slot)) {
    FreePLProgramSlot(slot);
    return -1;
  }
  return slot;
}

bool BaseLoadPLProgramWithRename(const char* fileName, const char* programName, bool replace,
                                 bool disabled) {
  int existing = FindPLProgram(programName);
  if (existing >= 0) {
    PLProgram* p = GetPLProgram(existing);
    // The flag is applied even when the loaded program is kept. Keeping it adds a use and answers
    // false, so false can mean that nothing new was loaded as well as that a load failed.
    p->disabled = disabled;
    if (!replace) {
      ++p->useCount;
      return false;
    }
    FreePLProgramSlot(existing);
  }
  std::string name = PLNormalizePath(fileName != nullptr ? fileName : "");
  if (!HasExtension(name)) name += ".epl";
  std::vector<uint8_t> bytes;
  std::string path = PLResolveFileName(name, 94);
  if (!ReadWholeFile(path, &bytes) && !ReadWholeFile(PLResolveFileName(name, 91), &bytes)) {
    PLReportError(kErrCannotOpen, name.c_str());
    return false;
  }
  int slot = ReadIntoNewSlot(programName, "", bytes.data(), bytes.size());
  g_table.debugNext = false;
  if (slot < 0) return false;
  PLProgram* p = GetPLProgram(slot);
  // Set before the main body runs, so procedure searches over all programs made during that run
  // already skip a disabled program.
  p->disabled = disabled;
  if (!StartProgram(slot)) return false;
  // StartProgram has run PL code since the pointer was taken, so the slot is looked up afresh.
  p = GetPLProgram(slot);
  if (p != nullptr) ++p->useCount;
  return true;
}

int UnloadPLProgram(const char* name) {
  int slot = FindPLProgram(name);
  if (slot < 0) return -1;
  PLProgram* p = GetPLProgram(slot);
  // A count of 2 drops to 1 and answers 0; a count of 1 or 0 goes on to the free. When that is
  // refused with -2 the count is already 0, so a later call tries the free again.
  if (p->useCount > 0) --p->useCount;
  if (p->useCount > 0) return 0;
  if (!CanFreePLProgram(slot)) return -2;
  FreePLProgramSlot(slot);
  return 1;
}

void EnablePLProgram(const char* name, bool enable) {
  if (PLProgram* p = GetPLProgram(FindPLProgram(name))) p->disabled = !enable;
}

void SortPLProgNames(std::vector<std::string>& names) {
  for (size_t pos = names.size(); pos > 1; --pos) {
    size_t largest = pos - 1;
    for (size_t i = pos - 1; i-- > 0;)
      if (strcmp(names[i].c_str(), names[largest].c_str()) > 0) largest = i;
    std::swap(names[largest], names[pos - 1]);
  }
}

void LoadPLInStartupDir(const char* directory) {
  std::string dir = PLNormalizePath(directory != nullptr ? directory : "");
  std::vector<std::string> names = PLFindFiles(dir, "*.epl");
  // Cut before sorting, so the 50 names kept are the first that PLFindFiles delivers. The sort
  // then sets the load order, which decides whose procedure hides another's.
  if (names.size() > 50) names.resize(50);
  SortPLProgNames(names);
  for (const std::string& n : names) {
    std::string path = dir;
    if (!path.empty() && path.back() != '/') path += '/';
    LoadPLProgram((path + n).c_str());
  }
}

void DebugNextPLLoad() { g_table.debugNext = true; }
void DebugAllPLLoads() { g_table.debugEvery = true; }

int FindPLProgram(const char* name) {
  if (name == nullptr) return -1;
  std::string base = StripPath(name);
  // The first pass compares the name as given with every slot, the second with .epl added, so for
  // calc a program named calc wins over a calc.epl in a lower slot.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < PLProgramCount(); ++i)
      if (strcasecmp(g_table.programs[static_cast<size_t>(i)]->name.c_str(), base.c_str()) == 0)
        return i;
    base += ".epl";
  }
  return -1;
}

// Searches downwards from just below the slot passed in, or from the last slot when that is out of
// range, and gives at most one match per program. With 4 programs, -1 starts at slot 3, and
// passing back a hit in 3 continues at 2. When nothing is left the slot becomes -1; calling again
// with that starts over, so a caller must stop there.
void GetNextProcID(const char* name, int* slot, int* index) {
  int start = (*slot >= 0 && *slot < PLProgramCount()) ? *slot - 1 : PLProgramCount() - 1;
  *slot = -1;
  *index = -1;
  if (name == nullptr) return;
  for (int s = start; s >= 0; --s) {
    PLProgram* p = GetPLProgram(s);
    if (p->disabled || p->mainPending) continue;
    for (size_t i = 0; i < p->procs.size(); ++i) {
      if (ProcMatches(p->procs[i], name)) {
        *slot = s;
        *index = static_cast<int>(i);
        return;
      }
    }
  }
}

void GetProcID(const char* name, int* slot, int* index) {
  *slot = -1;
  GetNextProcID(name, slot, index);
}

// An unknown or pending program leaves both outputs at -1. A known one without the procedure keeps
// its slot and gives index -1. Unlike GetNextProcID, this accepts a disabled program.
void GetSpecificProgProcNums(const char* program, const char* proc, int* slot, int* index) {
  *slot = FindPLProgram(program);
  *index = -1;
  PLProgram* p = GetPLProgram(*slot);
  if (p == nullptr || p->mainPending) {
    *slot = -1;
    return;
  }
  for (size_t i = 0; i < p->procs.size(); ++i) {
    if (ProcMatches(p->procs[i], proc)) {
      *index = static_cast<int>(i);
      return;
    }
  }
}

namespace {
// The range check shared by the getters below, which hand its error on as their own result: -1 for
// no such program, -2 for no such procedure.
const PLProcInfo* Proc(int slot, int index, int* error) {
  PLProgram* p = GetPLProgram(slot);
  if (p == nullptr) {
    *error = -1;
    return nullptr;
  }
  if (index < 0 || index >= static_cast<int>(p->procs.size())) {
    *error = -2;
    return nullptr;
  }
  return &p->procs[static_cast<size_t>(index)];
}
}  // namespace

int GetProcLevel(int slot, int index) {
  int e = 0;
  const PLProcInfo* p = Proc(slot, index, &e);
  return p ? p->level : e;
}
int ProcPNum(int slot, int index) {
  int e = 0;
  const PLProcInfo* p = Proc(slot, index, &e);
  return p ? p->number : e;
}
int32_t GetProcEntry(int slot, int index) {
  int e = 0;
  const PLProcInfo* p = Proc(slot, index, &e);
  return p ? p->entry : e;
}
int GetProcArgCount(int slot, int index) {
  int e = 0;
  const PLProcInfo* p = Proc(slot, index, &e);
  return p ? p->paramCount : e;
}
int ProcArgInfo(int slot, int index, int k, int* type, int* size) {
  int e = 0;
  const PLProcInfo* p = Proc(slot, index, &e);
  if (p == nullptr) return e;
  // Indexes 0 to 15 select a parameter, 16 and above the result, and a negative index gives zeros.
  // paramCount is not consulted.
  if (k < 16) {
    *type = k >= 0 ? p->paramTypes[k] : 0;
    *size = k >= 0 ? p->paramSizes[k] : 0;
  } else {
    *type = p->resultType;
    *size = p->resultSize;
  }
  return 0;
}

int FindPLProcIndex(int number) {
  PLProgram* p = CurrentPLProgram();
  return p == nullptr ? -1 : FindProcIndexIn(*p, number);
}

const PLProcInfo* GetPLProcInfo(int number, int* index) {
  *index = FindPLProcIndex(number);
  return *index < 0 ? nullptr : &CurrentPLProgram()->procs[static_cast<size_t>(*index)];
}

std::string GetPLProgramName(int slot) {
  PLProgram* p = GetPLProgram(slot);
  return p ? p->name : std::string();
}

bool IsCurrentPLProgramDebugged() {
  PLProgram* p = CurrentPLProgram();
  return p != nullptr && p->debugged;
}

std::string GetCurrentPLProgramDir() {
  PLProgram* p = CurrentPLProgram();
  return p ? p->directory : std::string();
}

bool HasPLProgramRun(int slot) {
  PLProgram* p = GetPLProgram(slot);
  return p != nullptr && p->restTop > 0;
}

int AddPLProgramUse(int slot) {
  PLProgram* p = GetPLProgram(slot);
  return p ? ++p->useCount : -1;
}
int ReleasePLProgramUse(int slot) {
  PLProgram* p = GetPLProgram(slot);
  if (p == nullptr) return -1;
  if (p->useCount > 0) --p->useCount;
  return p->useCount;
}
int GetPLProgramUseCount(int slot) {
  PLProgram* p = GetPLProgram(slot);
  return p ? p->useCount : -1;
}

bool CanFreePLProgram(int slot) {
  PLProgram* p = GetPLProgram(slot);
  // The last program run stays current after its run; it is in use only
  // while something executes.
  bool running = PLIsCurrentlyExecuting() && GetCurrentPLProgram() == slot;
  return p != nullptr && !running && p->suspended == 0;
}

void SetPLMainPending(int slot, bool flag) {
  if (PLProgram* p = GetPLProgram(slot)) p->mainPending = flag;
}

int SetCurrentPLProgram(int slot) {
  if (GetPLProgram(slot) == nullptr) return 0;
  LoadPLRegisters(slot);
  return 1;
}

void FreePLProgramSlot(int slot) {
  if (GetPLProgram(slot) == nullptr) return;
  // Sources and memory are released while the program still holds its slot: FreePLProgramMemory
  // goes by slot number, which means the next program once the entry is erased.
  if (GetPLProgram(slot)->debugged) PLDebugReleaseSources(GetPLProgram(slot));
  FreePLProgramMemory(slot);
  // Must be noted before the erase; afterwards the slot names another program or none.
  bool wasCurrent = g_vm.prog == GetPLProgram(slot);
  // Links into the freed program become unresolved, and links above it follow their program down:
  // freeing slot 2 turns 2 into -1, 3 into 2 and 5 into 4, while 1 stays.
  for (auto& other : g_table.programs) {
    for (PLExternalProc& e : other->externals) {
      if (e.slot == slot) e.slot = -1;
      else if (e.slot > slot) --e.slot;
    }
  }
  g_table.programs.erase(g_table.programs.begin() + slot);
  FixContextProgramIndexes(slot);
  if (wasCurrent) ClearPLRegisters();
}

void CountPLProcs(int* programs, int* procedures) {
  *programs = PLProgramCount();
  int n = 0;
  // A nonempty table counts one less than its entries: tables of 4, 1 and 0 entries add up to 3.
  for (auto& p : g_table.programs) n += p->procs.empty() ? 0 : static_cast<int>(p->procs.size()) - 1;
  *procedures = n;
}

}  // namespace pl
