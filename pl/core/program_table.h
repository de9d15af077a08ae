// The table of loaded PL programs (at most 50 dense slots; freeing a slot
// moves the later ones down), loading and unloading, and the lookup of
// procedures by name and number.
#pragma once

#include "pl/core/pl_debugger.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pl {

inline constexpr int kMaxPLPrograms = 50;

struct PLProcInfo {
  char name[33];
  uint16_t number;
  int32_t entry;
  uint8_t level;
  bool trace;
  uint16_t firstLine;
  uint8_t lineCount;
  int paramCount;
  uint8_t resultType;
  uint16_t resultSize;
  uint8_t paramTypes[16];
  uint16_t paramSizes[16];
  int32_t symbolFirst;
  int32_t symbolEnd;
};

struct PLExternalProc {
  char name[33];
  uint16_t entry;
  int slot;       // -1 while unresolved
  int procIndex;  // index in the resolved program's table
  int paramCount;
  uint8_t resultType;
  uint16_t resultSize;
  uint8_t paramTypes[16];
  uint16_t paramSizes[16];
};

struct PLLineEntry {
  uint32_t offset;
  uint8_t file;
  uint16_t line;
  uint8_t extra;
};

struct PLProgram {
  std::string name;       // file name without directory
  std::string directory;  // empty for programs loaded under another name
  // Resting state, saved when the main body finished.
  int32_t restTop = 0, restFP = 0, restLevel = 0, restPC = 0;
  int suspended = 0;
  int32_t suspendTop = 0;
  std::vector<uint8_t> sharedMap;  // global shared-variable index per declaration
  std::vector<PLProcInfo> procs;
  int mainProc = 0, highProc = 0;
  std::vector<PLExternalProc> externals;
  int32_t stackSize = 0;
  std::vector<uint8_t> stack;  // stackSize + 1 bytes; byte a is PL address a
  std::vector<uint8_t> code;
  // The instruction loop's dispatch byte per code byte (fused_forms.h),
  // made from the code when the loop first runs it.
  std::vector<uint8_t> dispatch;
  std::vector<uint8_t> strings;
  int useCount = 0;
  int memLevel = 0;
  bool debugged = false;
  bool disabled = false;
  bool mainPending = false;
  // Debug information (only for programs loaded for debugging).
  std::vector<std::string> sourceFiles;
  std::vector<PLLineEntry> lines;
  std::vector<uint8_t> symbols;
  std::vector<uint8_t> symbolNames;
  PLDebugRecords debug;
};

// Interpreter start-up and shut-down of the table.
void InitPLProgramTable();
void ClosePLProgramTable();

int PLProgramCount();
PLProgram* GetPLProgram(int slot);
PLProgram* CurrentPLProgram();
int GetCurrentPLProgram();

// 1 when loaded (or already loaded), 0 on failure.
int LoadPLProgram(const char* fileName);
bool BaseLoadPLProgramWithRename(const char* fileName, const char* programName, bool replace,
                                 bool disabled);
// -1 no such program, 0 still used, -2 cannot be freed now, 1 freed.
int UnloadPLProgram(const char* name);
void EnablePLProgram(const char* name, bool enable);
void LoadPLInStartupDir(const char* directory);
void SortPLProgNames(std::vector<std::string>& names);
void DebugNextPLLoad();
void DebugAllPLLoads();

// Loads a program from bytes already in memory (the reader used by loads,
// the fuzz target and tests): 1 loaded and its main body run, 0 failed.
int LoadPLProgramFromBytes(const char* programName, const uint8_t* bytes, size_t size);
// Loads a file for debugging and starts it without running its main body:
// it stays current (context pushed) and held before its first statement.
// The slot, or -1 when it did not load (reported).
int LoadPLProgramHeld(const char* fileName);

int FindPLProgram(const char* name);
void GetProcID(const char* name, int* slot, int* index);
void GetNextProcID(const char* name, int* slot, int* index);
void GetSpecificProgProcNums(const char* program, const char* proc, int* slot, int* index);

int GetProcLevel(int slot, int index);
int ProcPNum(int slot, int index);
int32_t GetProcEntry(int slot, int index);
int GetProcArgCount(int slot, int index);
int ProcArgInfo(int slot, int index, int k, int* type, int* size);
int FindPLProcIndex(int number);
const PLProcInfo* GetPLProcInfo(int number, int* index);

std::string GetPLProgramName(int slot);
bool IsCurrentPLProgramDebugged();
std::string GetCurrentPLProgramDir();
bool HasPLProgramRun(int slot);
int AddPLProgramUse(int slot);
int ReleasePLProgramUse(int slot);
int GetPLProgramUseCount(int slot);
bool CanFreePLProgram(int slot);
void SetPLMainPending(int slot, bool flag);
int SetCurrentPLProgram(int slot);
void FreePLProgramSlot(int slot);
void CountPLProcs(int* programs, int* procedures);

// The index of procedure number in a program's table, -1 when it has none.
// Numbers are mostly their own index; the search covers the others.
inline int FindProcIndexIn(const PLProgram& p, int number) {
  if (number >= 0 && static_cast<size_t>(number) < p.procs.size() &&
      p.procs[static_cast<size_t>(number)].number == number)
    return number;
  for (size_t i = 0; i < p.procs.size(); ++i)
    if (p.procs[i].number == number) return static_cast<int>(i);
  return -1;
}

// The stack-size limit of the loader: larger stacks are refused.
inline constexpr int32_t kMaxPLStackSize = 16 * 1024 * 1024;

}  // namespace pl
