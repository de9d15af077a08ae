// The breakpoint table of the program being debugged: 40 entries on lines
// of a module or on routines, numbered from 1 in table order.
#include "pl/debug/debug_state.h"
#include "pl/debug/pl_debug.h"

#include <strings.h>

namespace pl {
namespace {

// The routine of that name (over 32 characters), or -1.
int FindRoutine(const PLProgram& p, const char* name) {
  // The comparison ignores case and stops after 32 characters; if several routines match, the
  // first in table order wins. The result is a position in procs, not the routine's own number.
  for (size_t i = 0; i < p.procs.size(); ++i)
    if (strncasecmp(p.procs[i].name, name, 32) == 0) return static_cast<int>(i);
  return -1;
}

// The index is a position in procs while mainProc holds a routine number, so the entry has to be
// looked up before the two can be compared. An index of -1 gives false.
bool IsMain(const PLProgram& p, int index) {
  return index >= 0 && p.procs[static_cast<size_t>(index)].number == p.mainProc;
}

// Closes the gap, so every later breakpoint moves down one number: with three set, removing at 0
// turns numbers 2 and 3 into 1 and 2 and clears the third slot. The index must lie in 0 to
// breakCount - 1.
void Remove(PLDebugRecords& d, int at) {
  for (int i = at; i + 1 < d.breakCount; ++i) d.breaks[i] = d.breaks[i + 1];
  d.breaks[d.breakCount - 1] = PLBreakpoint{};
  --d.breakCount;
}

// Does not check for room; both callers compare breakCount with kPLMaxBreakpoints first. Kind 1
// holds a line number and its module, kind 2 a position in procs with source 0.
void Append(PLDebugRecords& d, uint8_t kind, uint16_t value, uint8_t source) {
  d.breaks[d.breakCount++] = PLBreakpoint{kind, value, source};
}

}  // namespace

void SetLineBreakpoint(uint32_t line) {
  PLProgram* p = DebuggedProgram();
  if (p == nullptr) return;
  PLDebugRecords& d = p->debug;
  int module = DebugState().listModule;
  // Duplicates are looked for before the table limit is checked, so setting an existing line again
  // stays silent even when the table is full.
  for (int i = 0; i < d.breakCount; ++i)
    if (d.breaks[i].kind == 1 && d.breaks[i].source == module && d.breaks[i].value == line) return;
  if (d.breakCount >= kPLMaxBreakpoints) {
    DebMesF("maximum of %d break points\n", kPLMaxBreakpoints);
    return;
  }
  // The check uses the full 32-bit number, before the cast below narrows it to 16 bits.
  // SetLineBreakpoint relies on it to report the 65536 that the set command passes for a line out
  // of range.
  if (line > static_cast<uint32_t>(PLSourceLineCount(module))) {
    DebMesF("line number %u is too large for module %s\n", line, PLSourceFileName(module).c_str());
    return;
  }
  Append(d, 1, static_cast<uint16_t>(line), static_cast<uint8_t>(module));
}

void SetRoutineBreakpoint(const char* name) {
  PLProgram* p = DebuggedProgram();
  if (p == nullptr || name == nullptr) return;
  PLDebugRecords& d = p->debug;
  int routine = FindRoutine(*p, name);
  if (routine < 0) {
    DebMesF("routine '%s' not found in current program\n", name);
    return;
  }
  if (IsMain(*p, routine)) {
    DebMesStr("cannot set breakpoint on programs main routine");
    return;
  }
  for (int i = 0; i < d.breakCount; ++i) {
    if (d.breaks[i].kind == 2 && d.breaks[i].value == routine) {
      DebMesF("breakpoint already set on routine '%s'\n", name);
      return;
    }
  }
  if (d.breakCount >= kPLMaxBreakpoints) {
    DebMesF("maximum of %d break points\n", kPLMaxBreakpoints);
    return;
  }
  Append(d, 2, static_cast<uint16_t>(routine), 0);
}

void CancelRoutineBreakpoint(const char* name) {
  PLProgram* p = DebuggedProgram();
  if (p == nullptr || name == nullptr) return;
  int routine = FindRoutine(*p, name);
  // An unknown name and the main routine both end here without a message; the message at the end
  // is for a known routine that has no breakpoint.
  if (routine < 0 || IsMain(*p, routine)) return;
  PLDebugRecords& d = p->debug;
  for (int i = 0; i < d.breakCount; ++i) {
    if (d.breaks[i].kind == 2 && d.breaks[i].value == routine) {
      Remove(d, i);
      return;
    }
  }
  DebMesF("no break point set on routine %s\n", name);
}

void CancelLineBreakpoint(int source, uint32_t line) {
  PLProgram* p = DebuggedProgram();
  if (p == nullptr) return;
  if (line > static_cast<uint32_t>(PLSourceLineCount(source))) {
    DebMesF("line number %u is too large for module %s\n", line, PLSourceFileName(source).c_str());
    return;
  }
  PLDebugRecords& d = p->debug;
  for (int i = 0; i < d.breakCount; ++i) {
    if (d.breaks[i].kind == 1 && d.breaks[i].source == source && d.breaks[i].value == line) {
      Remove(d, i);
      return;
    }
  }
  DebMesF("no break point set on line %u in module %s\n", line, PLSourceFileName(source).c_str());
}

void CancelBreakpoint(int number) {
  PLProgram* p = DebuggedProgram();
  if (p == nullptr) return;
  PLDebugRecords& d = p->debug;
  // Checked first, so that the range message below never offers a range of 1 to 0.
  if (d.breakCount == 0) {
    DebMesStr("no breakpoints set");
    return;
  }
  if (number < 1 || number > d.breakCount) {
    DebMesF("invalid break point number (valid range 1 to %d)\n", d.breakCount);
    return;
  }
  Remove(d, number - 1);
}

void CancelAllBreakpoints() {
  PLProgram* p = DebuggedProgram();
  if (p == nullptr) return;
  // Clears every slot, not just the first breakCount, so no old entry stays behind the count.
  for (PLBreakpoint& b : p->debug.breaks) b = PLBreakpoint{};
  p->debug.breakCount = 0;
}

void ShowBreakpoints(int number) {
  PLProgram* p = DebuggedProgram();
  if (p == nullptr) return;
  const PLDebugRecords& d = p->debug;
  if (d.breakCount == 0) {
    DebMesStr("no breakpoints set\n");
    return;
  }
  // Zero is allowed here, unlike in CancelBreakpoint, and means the whole list.
  if (number < 0 || number > d.breakCount) {
    DebMesF("invalid break point number (valid range 1 to %d)\n", d.breakCount);
    return;
  }
  for (int i = 0; i < d.breakCount; ++i) {
    if (number != 0 && i != number - 1) continue;
    const PLBreakpoint& b = d.breaks[i];
    if (b.kind == 1) {
      DebMesF("BP# %d at line %d of %s\n", i + 1, b.value, PLSourceFileName(b.source).c_str());
    } else {
      DebMesF("BP# %d at %s\n", i + 1, RoutineName(*p, b.value));
    }
  }
}

}  // namespace pl
