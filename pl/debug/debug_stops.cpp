// Line tracking, call records, the stop decision and the position shown at
// a stop, for the program being debugged; and the loader's registration of
// its source files.
#include "pl/debug/debug_state.h"
#include "pl/debug/pl_debug.h"

#include "core/dialogs/file_dialogs.h"
#include "core/framework/window_ops.h"
#include "pl/core/pl_errors.h"
#include "pl/core/pl_framework.h"
#include "pl/core/vm.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace pl {
namespace {

// Follows a debugged program through its line table and decides where it stops. Loading opens the
// source files and fills the module table that turns a line-table file number into a source index.
// While the program runs, PLDebugLineHook records the current statement and sets newStatement,
// PLDebugRoutineEntered sets routineEntered, and PLDebugShouldBreak weighs both against stepping
// and breakpoints. Calls and returns keep a stack of records in which a mark asks for a stop after
// the return. ResetPLDebugStop clears the pending stop flags.
bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Where a module's source file is: a name with a directory part as it
// stands, a bare name in the program's directory, then in the document
// directory, then where the user points the directory chooser.
std::string LocateSource(const PLProgram& prog, const std::string& stored) {
  std::string name = PLNormalizePath(stored);
  if (name.find('/') != std::string::npos) {
    if (IsFile(name)) return name;
  } else {
    for (const std::string& dir : {prog.directory, PLGetDirStr(91)}) {
      if (!dir.empty() && IsFile(dir + name)) return dir + name;
    }
  }
  PLReportError(kErrSourceMissing, stored.c_str());
  char directory[260] = "";
  if (QELGetDirectory(QELGetActiveWindow(), 0, 0, 91, directory) != 1) return std::string();
  std::string dir = PLNormalizePath(directory);
  if (!dir.empty() && dir.back() != '/') dir += '/';
  size_t cut = name.rfind('/');
  // Just the last part of the stored name is looked for in the chosen directory: src/main.pl with
  // /work chosen gives /work/main.pl.
  std::string chosen = dir + (cut == std::string::npos ? name : name.substr(cut + 1));
  return IsFile(chosen) ? chosen : std::string();
}

// The index of the line-table entry of a code offset, or -1.
int EntryOf(const PLProgram& p, int32_t pc) {
  if (p.lines.empty() || pc < 0) return -1;
  uint32_t at = static_cast<uint32_t>(pc);
  if (at < p.lines.front().offset || at > p.lines.back().offset) return -1;
  // The search finds the first entry that starts after the offset, and the one before it covers
  // the offset. With entries at 0, 10 and 24, offset 12 finds 24 and gives index 1. This relies on
  // the table being sorted by offset.
  auto it = std::upper_bound(p.lines.begin(), p.lines.end(), at,
                             [](uint32_t v, const PLLineEntry& e) { return v < e.offset; });
  return static_cast<int>(it - p.lines.begin()) - 1;
}

int SourceOfModule(const PLProgram& p, int module) {
  if (module < 0 || static_cast<size_t>(module) >= p.debug.modules.size()) return -1;
  return p.debug.modules[static_cast<size_t>(module)];
}

// Lists a routine's heading lines at a routine breakpoint.
void ShowRoutineHeading(PLProgram& p, int routine) {
  if (routine < 0 || static_cast<size_t>(routine) >= p.procs.size()) return;
  int entry = EntryOf(p, GetPLProgramCounter());
  if (entry < 0) return;
  int source = SourceOfModule(p, p.lines[static_cast<size_t>(entry)].file - 1);
  if (source < 0) return;
  const PLProcInfo& proc = p.procs[static_cast<size_t>(routine)];
  int start = proc.firstLine - 1;
  TypePLSourceLines(source, start, proc.lineCount);
  // The line hook reads this mark to leave the heading lines just listed out of the statement it
  // records next.
  DebugState().headingEnd = static_cast<uint16_t>(start + proc.lineCount);
}

}  // namespace

const char* RoutineName(const PLProgram& p, int index) {
  if (index < 0 || static_cast<size_t>(index) >= p.procs.size()) return "";
  return p.procs[static_cast<size_t>(index)].name;
}

bool PLDebugRegisterSources(PLProgram* prog) {
  if (prog == nullptr) return false;
  prog->debug = PLDebugRecords{};
  for (const std::string& stored : prog->sourceFiles) {
    std::string path = LocateSource(*prog, stored);
    int index = path.empty() ? -1 : OpenPLSourceFile(path.c_str());
    if (index < 0) {
      // Registration is all or nothing: one file that can't be found or opened closes those opened
      // before it, and no module entry is left behind.
      PLDebugReleaseSources(prog);
      return false;
    }
    prog->debug.modules.push_back(static_cast<uint8_t>(index));
  }
  return true;
}

void PLDebugReleaseSources(PLProgram* prog) {
  if (prog == nullptr) return;
  for (uint8_t index : prog->debug.modules) ClosePLSourceFile(index);
  prog->debug.modules.clear();
}

bool PLDebugOnLoad() {
  if (!DebugState().terminal) return true;
  ResetPLDebugStop();
  PLDebugCommandLoop();
  return !PLDebugTakeAbort();
}

void PLDebugStartProgram(int32_t frameBase) {
  PLProgram* p = DebuggedProgram();
  if (p == nullptr) return;
  PLDebugRecords& d = p->debug;
  d.depth = 1;
  d.calls[0] = PLCallRecord{p->mainProc >= 0 ? FindProcIndexIn(*p, p->mainProc) : 0, frameBase, 0, 0};
  if (d.calls[0].routine < 0) d.calls[0].routine = 0;
}

bool PLDebugLineHook(int32_t pc) {
  PLProgram* p = DebuggedProgram();
  if (p == nullptr) return false;
  int entry = EntryOf(*p, pc);
  if (entry < 0) return false;
  const PLLineEntry& e = p->lines[static_cast<size_t>(entry)];
  int module = e.file - 1;
  if (module < 0 || static_cast<size_t>(module) >= p->debug.modules.size()) return false;
  PLDebugRecords& d = p->debug;
  // Offsets inside one entry count as the same statement, so a new one is reported when the entry
  // changes, not at each instruction.
  if (entry == d.lastEntry) return false;
  d.lastEntry = entry;
  int line = e.line;
  int extra = e.extra;
  PLDebugState& s = DebugState();
  if (s.headingEnd != 0) {
    if (s.headingEnd > line) {
      extra = line + extra - s.headingEnd;
      if (extra < 0) extra = 0;
      line = s.headingEnd;
    }
    s.headingEnd = 0;
  }
  d.source = d.modules[static_cast<size_t>(module)];
  d.line = static_cast<uint16_t>(line);
  d.extra = static_cast<uint8_t>(extra);
  s.newStatement = true;
  if (d.echo) TypePLSourceLines(d.source, line, extra);
  return true;
}

bool PLDebugShouldBreak() {
  PLDebugState& s = DebugState();
  PLProgram* p = DebuggedProgram();
  if (p == nullptr) return false;
  if (s.breakRequest) {
    s.stopped = true;
    return true;
  }
  if (!s.newStatement && !s.routineEntered) return false;
  PLDebugRecords& d = p->debug;
  int hits = 0;
  // A return alone doesn't stop the program; the mark waits for a statement found by the line hook
  // and is then used up.
  if (s.breakAfterReturn && s.newStatement) {
    s.breakAfterReturn = false;
    ++hits;
  }
  if (s.newStatement) {
    for (int i = 0; i < d.breakCount; ++i) {
      const PLBreakpoint& b = d.breaks[i];
      if (b.kind != 1 || b.source != d.source || b.value < d.line || b.value > d.line + d.extra) continue;
      DebMesF("\nbreakBP# %d at line %d of %s\n", i + 1, d.line, PLSourceFileName(d.source).c_str());
      ++hits;
      break;
    }
  }
  if (s.routineEntered) {
    for (int i = 0; i < d.breakCount; ++i) {
      const PLBreakpoint& b = d.breaks[i];
      if (b.kind != 2 || b.value != s.routineIndex) continue;
      DebMesF("\nbreak #%d at routine %s\n", i + 1, RoutineName(*p, s.routineIndex));
      ++hits;
      ShowRoutineHeading(*p, s.routineIndex);
      // Running the hook here records the statement at the program counter without the heading
      // lines. The hook returns early when the entry is unchanged and then leaves headingEnd set,
      // so the next line clears it before it can trim a later statement.
      PLDebugLineHook(GetPLProgramCounter());
      s.headingEnd = 0;
      break;
    }
    s.routineEntered = false;
  }
  bool stop = (s.stepping && s.newStatement) || hits > 0;
  s.newStatement = false;
  if (stop) s.stopped = true;
  return stop;
}

void PLDebugOnCall(int routineIndex, int32_t frameBase) {
  PLProgram* p = DebuggedProgram();
  if (p == nullptr) return;
  PLDebugRecords& d = p->debug;
  PLDebugState& s = DebugState();
  // Calls beyond the record limit are still counted, though not recorded, so that the matching
  // returns bring the depth back to the right record.
  ++d.depth;
  if (d.depth >= kPLMaxCallRecords) return;
  PLCallRecord& r = d.calls[d.depth - 1];
  r = PLCallRecord{routineIndex, frameBase, 0, 0};
  if (d.depth >= 2) d.calls[d.depth - 2].returnLine = static_cast<uint16_t>(d.line + d.extra);
  if (s.stepping && s.stepMode == 1) {
    // Stepping over turns stepping off for the length of the call and marks the new record
    // instead. PLDebugOnReturn finds the mark and arms breakAfterReturn, which brings the stop
    // back after the return.
    r.breakOnReturn = 1;
    s.stepping = false;
    s.stepMode = 0;
  }
}

void PLDebugOnReturn(int32_t pc, bool toCallback) {
  PLProgram* p = DebuggedProgram();
  if (p == nullptr) return;
  PLDebugRecords& d = p->debug;
  if (!toCallback && d.depth >= 1 && d.depth < kPLMaxCallRecords &&
      d.calls[d.depth - 1].breakOnReturn != 0)
    DebugState().breakAfterReturn = true;
  if (d.depth > 0) --d.depth;
  // The depth has dropped in either case, but a return to a callback neither arms a stop nor
  // updates the line.
  if (!toCallback) PLDebugLineHook(pc);
}

void PLDebugForcedBreak() {
  DebMesStr("Forced breakpoint\n");
  DebugState().breakRequest = true;
}

void PLDebugRequestBreak() { DebugState().breakRequest = true; }

void PLDebugEndProgram() {
  DebMesStr("End Program\n");
  PLDebugState& s = DebugState();
  if (s.terminal && s.exitBreak) PLDebugCommandLoop();
}

void PLDebugRoutineEntered(int routineIndex) {
  PLDebugState& s = DebugState();
  s.routineEntered = true;
  s.routineIndex = routineIndex;
}

bool PLDebugTakeAbort() {
  PLDebugState& s = DebugState();
  if (!s.abort) return false;
  s.abort = false;
  s.halt = false;
  return true;
}

int PLDebugCallDepth() {
  PLProgram* p = DebuggedProgram();
  return p != nullptr ? p->debug.depth : 0;
}

void PLDebugSetCallDepth(int depth) {
  PLProgram* p = DebuggedProgram();
  if (p != nullptr && depth >= 0) p->debug.depth = depth;
}

void ResetPLDebugStop() {
  PLDebugState& s = DebugState();
  s.routineEntered = false;
  s.routineIndex = 0;
  s.halt = false;
  s.abort = false;
  s.breakRequest = false;
  s.stepping = false;
  s.stepMode = 0;
  s.newStatement = false;
  s.scopeOffset = 0;
  s.stopped = false;
  if (PLProgram* p = DebuggedProgram()) s.listModule = p->debug.source;
}

void ShowPLDebugStatus() {
  PLProgram* p = DebuggedProgram();
  if (p == nullptr) return;
  if (p->debug.line == 0xFFFF) PLDebugLineHook(GetPLProgramCounter());
  const PLDebugRecords& d = p->debug;
  DebMesF("program:%s  module:%s  line:%u  %s", p->name.c_str(), PLSourceFileName(d.source).c_str(),
          static_cast<unsigned>(d.line), d.echo ? "source echo ON\n" : "\n");
}

void ShowPLDebugPosition() {
  PLProgram* p = DebuggedProgram();
  if (p == nullptr) return;
  PLDebugState& s = DebugState();
  if (!s.stepping && !s.stopped) ShowPLDebugStatus();
  // With echo on, the line hook has already listed these lines.
  if (!p->debug.echo) TypePLSourceLines(p->debug.source, p->debug.line, p->debug.extra);
}

void PLDebugStepOut() {
  PLProgram* p = DebuggedProgram();
  if (p == nullptr) return;
  PLDebugRecords& d = p->debug;
  // The mark sits on the current routine's own record, so the stop comes after this routine
  // returns, not after the calls it makes.
  if (d.depth >= 1 && d.depth < kPLMaxCallRecords) d.calls[d.depth - 1].breakOnReturn = 1;
}

void PLDebugSetStepping(bool on, int mode) {
  DebugState().stepping = on;
  DebugState().stepMode = mode;
}

void PLDebugQuit() {
  PLProgram* p = DebuggedProgram();
  if (p == nullptr) return;
  PLDebugReleaseSources(p);
  // From here on DebuggedProgram gives null for this program, so line tracking and break decisions
  // end while it runs on.
  p->debugged = false;
}

}  // namespace pl
