// Registers, frames, the context stack and the run loop of the PL machine.
#include "pl/core/vm.h"

#include "pl/core/pl_debugger.h"
#include "pl/core/pl_errors.h"
#include "pl/core/pl_memory.h"
#include "pl/core/program_table.h"
#include "pl/core/vm_state.h"
#include "platform/byte_order.h"

#include <cstring>
#include <functional>

namespace pl {

// Keeps the registers of the running PL program in the one global g_vm and moves them between
// programs, frames and nested runs. PushPLProgramContext loads a program, RunPL or RunPLProcedure
// runs it, and PopPLProgramContext brings back the interrupted one. Pushes and pops are
// bounds-checked and end the run by exception, so the run functions catch it and restore the
// counters they raised. Stack addresses count from 1 to stackSize; top is the last byte in use, 0
// when empty.
PLMachine g_vm;

namespace {

// The last byte touched is address + n - 1: in a 64-byte stack, 4 bytes at 61 end at 64 and pass,
// while at 62 they stop the run. The 64-bit sum cannot wrap.
uint8_t* StackBytes(int32_t address, uint32_t n) {
  PLProgram* p = g_vm.prog;
  if (p == nullptr) PLStopRun(kErrStackUnderflow);
  if (address < 1) PLStopRun(kErrStackUnderflow);
  if (static_cast<int64_t>(address) + n - 1 > p->stackSize) PLStopRun(kErrStackOverflow);
  return p->stack.data() + address;
}

// The n bytes a push writes, above the stack top, and the n bytes a pop
// takes, ending at it (the checks stop the run).
uint8_t* PushArea(uint32_t n) { return StackBytes(g_vm.top + 1, n); }
uint8_t* PopArea(uint32_t n) {
  if (g_vm.top < static_cast<int32_t>(n)) PLStopRun(kErrStackUnderflow);
  return StackBytes(g_vm.top - static_cast<int32_t>(n) + 1, n);
}

}  // namespace

[[noreturn]] void PLEndLoop() { throw PLLoopEnd{}; }

[[noreturn]] void PLStopRun(int id) {
  PLRunError(id);
  PLFatalError();
  PLEndLoop();
}

[[noreturn]] void PLStopRunNumber(int id, int32_t number) {
  PLRunErrorNumber(id, number);
  PLFatalError();
  PLEndLoop();
}

// Flag 0 frees the stack. Otherwise room for kMaxPLContexts is reserved once, and as
// PushPLProgramContext stops at that number, push_back does not move the entries.
bool InitPLContextStack(int flag) {
  if (flag == 0) {
    g_vm.contexts.clear();
    g_vm.contexts.shrink_to_fit();
    g_vm.contextsCreated = false;
    return true;
  }
  if (!g_vm.contextsCreated) {
    g_vm.contexts.reserve(kMaxPLContexts);
    g_vm.contextsCreated = true;
  }
  return true;
}

void ClearPLRegisters() {
  g_vm.prog = nullptr;
  g_vm.slot = -1;
  g_vm.pc = g_vm.top = g_vm.fp = g_vm.level = 0;
  g_vm.callbackSet = false;
  g_vm.sharedPrefix = -1;
}

void LoadPLRegisters(int slot) {
  PLProgram* p = GetPLProgram(slot);
  if (p == nullptr) return;
  g_vm.prog = p;
  g_vm.slot = slot;
  // A suspended program has live frames above its resting top, so a new call must start from
  // suspendTop or it would overwrite them.
  g_vm.top = p->suspended > 0 ? p->suspendTop : p->restTop;
  if (p->restFP > 0) {
    g_vm.fp = p->restFP;
    g_vm.level = p->restLevel;
    g_vm.pc = p->restPC;
  } else {
    g_vm.fp = 16;
    g_vm.level = 0;
    g_vm.pc = g_vm.contexts.empty() ? 0 : g_vm.contexts.back().pc;
  }
}

// Registers are saved only while a run is under way; otherwise there is nothing to return to.
// After false nothing has changed, and the caller must not pop, as that could take an earlier
// caller's context.
bool PushPLProgramContext(int slot) {
  PLProgram* p = GetPLProgram(slot);
  if (p == nullptr) return false;
  if (g_vm.executing > 0 && g_vm.prog != nullptr) {
    if (static_cast<int>(g_vm.contexts.size()) >= kMaxPLContexts) return false;
    g_vm.prog->suspended++;
    g_vm.prog->suspendTop = g_vm.top;
    // INT32_MIN stands for no callback stop; PopPLProgramContext tests for it.
    g_vm.contexts.push_back({g_vm.slot, g_vm.top, g_vm.pc, g_vm.fp, g_vm.level,
                             g_vm.callbackSet ? g_vm.callbackStop : INT32_MIN,
                             g_vm.callbackFP});
  }
  LoadPLRegisters(slot);
  return true;
}

void PopPLProgramContext() {
  if (g_vm.prog == nullptr || g_vm.contexts.empty()) return;
  PLContext c = g_vm.contexts.back();
  g_vm.contexts.pop_back();
  PLProgram* p = GetPLProgram(c.slot);
  if (p == nullptr) {
    PLReportError(kErrFormatted, "PL Kernal Corrupt - Contact QEL\n");
    ClearPLRegisters();
    return;
  }
  g_vm.prog = p;
  g_vm.slot = c.slot;
  g_vm.top = c.top;
  g_vm.pc = c.pc;
  g_vm.fp = c.fp;
  g_vm.level = c.level;
  g_vm.callbackSet = c.callbackStop != INT32_MIN;
  g_vm.callbackStop = c.callbackStop;
  g_vm.callbackFP = c.callbackFP;
  g_vm.sharedPrefix = -1;
  p->suspended--;
  if (p->suspended < 0) {
    p->suspended = 0;
    PLReportError(kErrFormatted, "PL Kernal Corrupt - Contact QEL\n");
  } else if (p->suspended > 0) {
    bool found = false;
    // The program is still suspended further down, so suspendTop goes back to the nearest such
    // context: suspended at tops 100 and 180, it returns to 100 once the second is popped.
    for (auto it = g_vm.contexts.rbegin(); it != g_vm.contexts.rend(); ++it) {
      if (it->slot == c.slot) {
        p->suspendTop = it->top;
        found = true;
        break;
      }
    }
    if (!found) PLReportError(kErrFormatted, "PL Kernal Corrupt - Contact QEL\n");
  }
}

// Programs after a freed slot move down by one, so higher slot numbers follow: with slot 1 freed,
// 3 becomes 2. g_vm.prog is not touched.
void FixContextProgramIndexes(int freedSlot) {
  for (PLContext& c : g_vm.contexts)
    if (c.slot > freedSlot) --c.slot;
  if (g_vm.slot > freedSlot) --g_vm.slot;
}

void BeginPLExecution() { ++g_vm.executing; }
void EndPLExecution() {
  if (g_vm.executing > 0) --g_vm.executing;
  if (g_vm.executing == 0) g_vm.recovery = 0;
}
bool PLIsCurrentlyExecuting() { return g_vm.executing > 0; }
// One value is saved, so a second suspend before the resume would overwrite it with 0.
void SuspendPLRecovery() {
  g_vm.savedRecovery = g_vm.recovery;
  g_vm.recovery = 0;
}
void ResumePLRecovery() { g_vm.recovery = g_vm.savedRecovery; }
int PLRecoveryDepth() { return g_vm.recovery; }
void SetPLHaltRequest(bool flag) { g_vm.halt = flag; }

// holdRun is cleared for this run and put back afterwards, so that a surrounding RunPLNested finds
// its setting again, also after an abort.
void RunPL() {
  ++g_vm.executing;
  ++g_vm.recovery;
  bool hold = g_vm.holdRun;
  g_vm.holdRun = false;
  int depth = PLDebugCallDepth() - 1;
  try {
    ExecutePL();
  } catch (const PLRunAbort&) {
    // The run ends; the registers keep the values they had at the error.
    PLDebugSetCallDepth(depth);
  }
  g_vm.holdRun = hold;
  --g_vm.recovery;
  if (g_vm.recovery < 0) g_vm.recovery = 0;
  EndPLExecution();
}

// prepare may push the result slot and parameters; it runs inside the try because a push can stop
// the run. The answer is false if the run ended before the procedure's frame was ready.
bool RunPLProcedure(int number, const std::function<void()>& prepare) {
  bool entered = false;
  ++g_vm.executing;
  ++g_vm.recovery;
  bool hold = g_vm.holdRun;
  g_vm.holdRun = false;
  int depth = PLDebugCallDepth();
  try {
    if (prepare) prepare();
    int32_t ret = g_vm.pc;
    EnterPLProcedure(number);
    // Has to follow EnterPLProcedure, because only then is fp the new frame's; ret was read before
    // it, as entry replaces pc.
    SetPLCallbackStop(ret, g_vm.fp);
    entered = true;
    ExecutePL();
  } catch (const PLRunAbort&) {
    PLDebugSetCallDepth(depth);
  } catch (const PLLoopEnd&) {
    // A stop in prepare or EnterPLProcedure throws this outside ExecutePL, so it has to be caught
    // here.
    PLDebugSetCallDepth(depth);
  }
  g_vm.holdRun = hold;
  --g_vm.recovery;
  if (g_vm.recovery < 0) g_vm.recovery = 0;
  EndPLExecution();
  return entered;
}

int RunPLNested() {
  bool hold = g_vm.holdRun;
  g_vm.holdRun = true;
  try {
    int result = ExecutePL();
    g_vm.holdRun = hold;
    return result;
  } catch (const PLRunAbort&) {
    g_vm.holdRun = hold;
    return 0;
  }
}

int RecomputePLLevel(int32_t fp) {
  int level = FrameLevel(g_vm.prog->stack.data(), g_vm.prog->stackSize, fp);
  if (level < 0) PLStopRun(kErrStackCorrupted);
  return level;
}

bool EnterPLProcedure(int number) {
  int index = FindPLProcIndex(number);
  if (index < 0) PLStopRunNumber(kErrBadProcNumber, number);
  const PLProcInfo& proc = g_vm.prog->procs[static_cast<size_t>(index)];
  if (proc.entry < 0) PLStopRunNumber(kErrBadStart, number);
  // From level 1, a call to level 2 gives -1 and links to the caller's own frame; to level 1 it
  // gives 0 and follows one static link to the shared parent; to level 3 it gives -2 and stops.
  int d = g_vm.level - proc.level;
  if (d < -1) PLStopRunNumber(kErrLexicalLevel, d);
  int32_t link = g_vm.fp;
  if (d >= 0 && !FollowStaticLinks(g_vm.prog->stack.data(), g_vm.prog->stackSize, &link, d + 1))
    PLStopRun(kErrStackUnderflow);
  g_vm.level = proc.level;
  // The 16-byte header must fit with 4 bytes to spare: in a 256-byte stack the highest top that
  // allows a call is 236.
  if (static_cast<int64_t>(g_vm.top) + 4 > static_cast<int64_t>(g_vm.prog->stackSize) - 16)
    PLStopRun(kErrStackOverflow);
  if (g_vm.top < 0) PLStopRun(kErrStackUnderflow);
  // The check above leaves room for the 16 bytes of the header.
  PutFrameHeader(g_vm.prog->stack.data() + g_vm.top + 1, number, link, g_vm.fp, g_vm.pc);
  g_vm.top += 16;
  g_vm.fp = g_vm.top;
  g_vm.pc = proc.entry;
  PLDebugRoutineEntered(index);
  if (g_vm.prog->debugged) PLDebugOnCall(index, g_vm.fp);
  // A leading "reserve locals" runs as part of the call.
  const std::vector<uint8_t>& code = g_vm.prog->code;
  if (proc.entry >= 0 && static_cast<size_t>(proc.entry) + 5 <= code.size() &&
      code[static_cast<size_t>(proc.entry)] == 76) {
    int32_t n = voka::GetLE32s(code.data() + proc.entry + 1);
    g_vm.pc = proc.entry + 5;
    // A negative n has to stop here, before memset would take it as a huge size.
    if (n < 0 || static_cast<int64_t>(g_vm.top) + n > g_vm.prog->stackSize)
      PLStopRun(kErrStackOverflow);
    memset(g_vm.prog->stack.data() + g_vm.top + 1, 0, static_cast<size_t>(n));
    g_vm.top += n;
  }
  if (proc.trace) {
    std::string line = std::string("TRACE: Entering ") + proc.name + "\n";
    DebMesStr(line.c_str());
  }
  return true;
}

int32_t GetPLStackTop() { return g_vm.top; }
void SetPLStackTop(int32_t top) { g_vm.top = top; }
int32_t GetPLFramePointer() { return g_vm.fp; }
int32_t GetPLProgramCounter() { return g_vm.pc; }
int GetPLLevel() { return g_vm.level; }
void SetPLCallbackStop(int32_t address, int32_t fp) {
  g_vm.callbackSet = true;
  g_vm.callbackStop = address;
  g_vm.callbackFP = fp;
}
void ClearPLCallbackStop() { g_vm.callbackSet = false; }
int32_t GetPLCallbackStop() { return g_vm.callbackSet ? g_vm.callbackStop : 0; }

// Pushes the four words a call's header holds: procedure number, static link, caller's frame
// pointer and return address. Nothing called the main body, hence 0, 0 and -1. Globals follow from
// address 17.
void BuildPLMainFrame() {
  PLProgram* p = g_vm.prog;
  g_vm.top = 0;
  PushInt(p->mainProc);
  PushInt(0);
  PushInt(0);
  PushInt(-1);
  g_vm.fp = 16;
  g_vm.level = 0;
  int index = FindPLProcIndex(p->mainProc);
  g_vm.pc = index >= 0 ? p->procs[static_cast<size_t>(index)].entry : -1;
  if (p->debugged) PLDebugStartProgram(g_vm.fp);
}

// LoadPLRegisters starts later calls from these values, so globals below restTop survive between
// calls.
void SavePLRestingState() {
  PLProgram* p = g_vm.prog;
  if (p == nullptr) return;
  p->restTop = g_vm.top;
  p->restFP = g_vm.fp;
  p->restLevel = g_vm.level;
  p->restPC = g_vm.pc;
  p->mainPending = false;
}

void PushBytes(const void* bytes, uint32_t n) {
  if (n == 0) return;
  memcpy(PushArea(n), bytes, n);
  g_vm.top += static_cast<int32_t>(n);
}

void PushInt(int32_t v) {
  PutInt(PushArea(4), v);
  g_vm.top += 4;
}

void PushReal(double v) {
  PutReal(PushArea(8), v);
  g_vm.top += 8;
}

void PushByte(uint8_t v) {
  *PushArea(1) = v;
  g_vm.top += 1;
}

void PopBytes(void* out, uint32_t n) {
  if (n == 0) return;
  uint8_t* src = PopArea(n);
  if (out != nullptr) memcpy(out, src, n);
  g_vm.top -= static_cast<int32_t>(n);
}

// The bytes stay in place above the new top, so they must be used before the next push overwrites
// them.
const uint8_t* PopBytesInPlace(uint32_t n) {
  uint8_t* src = PopArea(n);
  g_vm.top -= static_cast<int32_t>(n);
  return src;
}

int32_t PopInt() {
  int32_t v = GetInt(PopArea(4));
  g_vm.top -= 4;
  return v;
}

double PopReal() {
  double v = GetReal(PopArea(8));
  g_vm.top -= 8;
  return v;
}

uint8_t PopByte() {
  uint8_t v = *PopArea(1);
  g_vm.top -= 1;
  return v;
}

// address is the last byte of the real, as top is after PushReal: 24 means bytes 17 to 24.
double StackReal(int32_t address) { return LoadReal(address - 7); }
void PutStackReal(int32_t address, double v) { StoreReal(address - 7, v); }

// Where PLResolve gives no memory, the loads answer 0 and the stores drop the value.
int32_t LoadInt(int32_t address) {
  uint8_t* m = PLResolve(address, 4);
  return m == nullptr ? 0 : voka::GetLE32s(m);
}

double LoadReal(int32_t address) {
  uint8_t* m = PLResolve(address, 8);
  if (m == nullptr) return 0.0;
  uint64_t bits = voka::GetLE64(m);
  double v;
  memcpy(&v, &bits, 8);
  return v;
}

uint8_t LoadByte(int32_t address) {
  uint8_t* m = PLResolve(address, 1);
  return m == nullptr ? 0 : *m;
}

void StoreInt(int32_t address, int32_t v) {
  if (uint8_t* m = PLResolve(address, 4)) voka::PutLE32(m, static_cast<uint32_t>(v));
}

void StoreReal(int32_t address, double v) {
  uint64_t bits;
  memcpy(&bits, &v, 8);
  if (uint8_t* m = PLResolve(address, 8)) voka::PutLE64(m, bits);
}

void StoreByte(int32_t address, uint8_t v) {
  if (uint8_t* m = PLResolve(address, 1)) *m = v;
}

uint64_t PLInstructionCount() { return g_vm.instructions; }

}  // namespace pl
