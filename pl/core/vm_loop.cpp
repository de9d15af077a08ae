// The instruction loop of the PL machine: one place fetches, one place
// dispatches.
//
// While the loop runs, the registers of the current program (program
// counter, stack top, frame pointer, and where its code and stack hunks
// lie) are locals of the loop. Instructions that only move values between
// the stack and the program's own stack hunk (arithmetic, comparisons,
// loads and stores of variables and through addresses of the stack,
// jumps) run right here: their operands are read straight from the code
// after one bounds check for the whole instruction, and each checks the
// stack depth it pops and that every byte it reads or writes lies in the
// stack. When anything is out of the ordinary (an address outside the
// stack, too few bytes on the stack, a divisor of 0, a jump out of range)
// such an instruction changes nothing and goes out of line like every
// other instruction: ExecuteInstruction runs it with all of its checks,
// on the registers written back to g_vm, and reports a fault exactly as
// the machine always has. The locals are read again afterwards, since out
// of line a call may have moved to another frame, run other programs or
// ended the run.
//
// The checks before each instruction (program counter inside the code,
// the stack margins) are made on the locals. The ones that only work out
// of line can change (a fatal error that ended no run, the release queue
// of temporaries, a halt request) are made after each instruction that
// went out of line. A program loaded for debugging runs every instruction
// out of line with the full checks before it, so the debugger sees each.
#include "pl/core/direct_intrinsics.h"
#include "pl/core/fused_forms.h"
#include "pl/core/opcode_table.h"
#include "pl/core/pl_debugger.h"
#include "pl/core/pl_errors.h"
#include "pl/core/pl_format.h"
#include "pl/core/pl_memory.h"
#include "pl/core/program_table.h"
#include "pl/core/vm.h"
#include "pl/core/vm_state.h"
#include "pl/core/vm_values.h"

#include <array>
#include <cstring>

namespace pl {
namespace {

// Operand bytes of each opcode byte; the most there is for bytes that are
// not instructions, so that they never fit and go out of line (which
// stops the program).
constexpr std::array<uint32_t, 256> MakeOperandBytes() {
  std::array<uint32_t, 256> bytes{};
  for (int op = 0; op < 256; ++op) {
    int n = OperandBytes(op);
    bytes[static_cast<size_t>(op)] = n < 0 ? UINT32_MAX : static_cast<uint32_t>(n);
  }
  return bytes;
}
constexpr std::array<uint32_t, 256> kOperandBytes = MakeOperandBytes();

// The checks before an instruction, on the registers in g_vm: false when a
// fatal error that could end no run is pending, which ends the loop.
bool CheckBeforeInstruction() {
  if (PLTakeAbortPending()) return false;
  const PLProgram* prog = g_vm.prog;
  if (g_vm.pc < 0 || static_cast<size_t>(g_vm.pc) >= prog->code.size())
    PLStopRunNumber(kErrIllegalPC, g_vm.pc);
  if (static_cast<int64_t>(g_vm.top) + 4 >= static_cast<int64_t>(prog->stackSize) - 32)
    PLStopRun(kErrStackOverflow);
  if (g_vm.top < 0) PLStopRun(kErrStackUnderflow);
  ReleaseQueuedTemps();
  return true;
}

// The debugger's check of a debugged program, before an instruction (the
// line hook first) or after one: -1 to go on, else the run's result (1 held
// at a stop for the debugger window, 0 ended from the debugger). Without a
// terminal only the window's own runs can be held; a stop met in any other
// run (a callback, a load) is passed over, since nothing could resume it.
int DebuggerCheck(bool before) {
  bool stop = before ? PLDebugLineHook(g_vm.pc) && PLDebugShouldBreak() : PLDebugShouldBreak();
  if (stop) {
    if (PLTerminalDebuggerOpen()) {
      PLDebugCommandLoop();
    } else if (g_vm.holdRun) {
      return 1;
    }
  }
  return PLDebugTakeAbort() ? 0 : -1;
}

// The registers of the current program, kept in locals of the loop, and
// the instructions that run on them alone. Each instruction answers false,
// having changed nothing, when it must go out of line.
struct Registers {
  const uint8_t* code = nullptr;
  const uint8_t* dispatch = nullptr;  // the fast path's fetch (BuildDispatch)
  uint32_t codeSize = 0;
  uint8_t* stack = nullptr;  // byte a is PL address a
  int32_t stackSize = 0;
  // A stack top at or above this (or below 0) fails the checks before an
  // instruction: stack top + 4 at or above stack size - 32. Below it, an
  // instruction may push up to 36 bytes.
  uint32_t topLimit = 0;
  int32_t pc = 0, top = 0, fp = 0;
  // Every instruction goes out of line: the program is debugged, or a
  // shared-variable prefix waits for its instruction.
  bool outOfLine = false;
  uint64_t executed = 0;  // instructions not yet counted in g_vm

  // False when no program is current any more.
  bool Load() {
    PLProgram* p = g_vm.prog;
    if (p == nullptr) return false;
    if (p->dispatch.size() != p->code.size() + 1) p->dispatch = BuildDispatch(p->code);
    code = p->code.data();
    dispatch = p->dispatch.data();
    codeSize = static_cast<uint32_t>(p->code.size());
    stack = p->stack.data();
    stackSize = p->stackSize;
    int64_t limit = static_cast<int64_t>(stackSize) - 36;
    topLimit = limit > 0 ? static_cast<uint32_t>(limit) : 0;
    pc = g_vm.pc;
    top = g_vm.top;
    fp = g_vm.fp;
    // A frame pointer below 0 or a stack too small for the margins fails
    // every instruction's checks: such a program runs out of line, which
    // lets the fast path take fp >= 0 and stackSize >= 36 as given.
    // (Without branches: Load runs after every instruction out of line.)
    outOfLine = p->debugged | (g_vm.sharedPrefix >= 0) | ((static_cast<int64_t>(fp) | limit) < 0);
    return true;
  }

  void Save() {
    g_vm.pc = pc;
    g_vm.top = top;
    g_vm.fp = fp;
    g_vm.instructions += executed;
    executed = 0;
  }

  [[gnu::always_inline]] bool InStack(int32_t address, uint32_t len) const {
    return address >= 1 && static_cast<int64_t>(address) + len - 1 <= stackSize;
  }

  // The address a variable operand names (levels, then offset), when the
  // static chain on the way stays inside the stack.
  [[gnu::always_inline]] bool Variable(const uint8_t* operand, int32_t* address) const {
    int32_t frame = fp;
    // Most variables are the procedure's own (no link to follow).
    if (operand[0] != 0 && !FollowStaticLinks(stack, stackSize, &frame, operand[0])) return false;
    if (frame < 0) return false;
    *address = Add(frame, GetInt(operand + 1));
    return true;
  }

  // The memory of a variable of len bytes that lies wholly in the stack.
  // The same test as Variable and InStack, in fewer machine instructions:
  // fp is not below 0 here (Load), so the address, worked out in 64 bits,
  // lies in the stack exactly when the 32-bit sum of Add does; and the
  // stack is at least 36 bytes, so stackSize - len is not below 0.
  // Own: the operand's level is known to be 0 (a run's variables).
  template <bool Own>
  [[gnu::always_inline]] bool StackVariable(const uint8_t* operand, uint32_t len, uint8_t** m) const {
    int32_t frame = fp;
    if (!Own && operand[0] != 0 && (!FollowStaticLinks(stack, stackSize, &frame, operand[0]) || frame < 0))
      return false;
    int64_t a = static_cast<int64_t>(frame) + GetInt(operand + 1);
    if (static_cast<uint64_t>(a - 1) > uint64_t{static_cast<uint32_t>(stackSize)} - len) return false;
    *m = stack + a;
    return true;
  }

  // Pushes (the margin below topLimit leaves room for them).
  [[gnu::always_inline]] void PushInt(int32_t v) {
    PutInt(stack + top + 1, v);
    top += 4;
  }
  [[gnu::always_inline]] void PushReal(double v) {
    PutReal(stack + top + 1, v);
    top += 8;
  }
  [[gnu::always_inline]] void PushByte(uint8_t v) { stack[++top] = v; }

  [[gnu::always_inline]] bool Next(int length) {
    pc += length;
    return true;
  }

  // Two integers (T int32_t) or reals (T double) on top, the left one
  // below, replaced by f's value or by a boolean.
  template <typename T, typename F>
  [[gnu::always_inline]] bool Binary(F f) {
    constexpr int32_t n = sizeof(T);
    if (top < 2 * n) return false;
    uint8_t* left = stack + top - 2 * n + 1;
    PutValue<T>(left, f(GetValue<T>(left), GetValue<T>(left + n)));
    top -= n;
    return Next(1);
  }
  template <typename T, typename F>
  [[gnu::always_inline]] bool Compare(F f) {
    constexpr int32_t n = sizeof(T);
    if (top < 2 * n) return false;
    uint8_t* left = stack + top - 2 * n + 1;
    *left = f(GetValue<T>(left), GetValue<T>(left + n)) ? 1 : 0;
    top -= 2 * n - 1;
    return Next(1);
  }
  template <typename F>
  [[gnu::always_inline]] bool IntDivision(F f) {
    if (top < 8 || GetInt(stack + top - 3) == 0) return false;
    return Binary<int32_t>(f);
  }
  template <typename F>
  [[gnu::always_inline]] bool IntUnary(F f) {
    if (top < 4) return false;
    PutInt(stack + top - 3, f(GetInt(stack + top - 3)));
    return Next(1);
  }
  template <typename F>
  [[gnu::always_inline]] bool ByteBinary(F f) {
    if (top < 2) return false;
    stack[top - 1] = static_cast<uint8_t>(f(stack[top - 1], stack[top]));
    top -= 1;
    return Next(1);
  }

  // A target beyond the code (or below 0) goes out of line, where the
  // checks before the next instruction report it.
  [[gnu::always_inline]] bool Jump(int32_t at, int32_t rel) {
    int64_t target = static_cast<int64_t>(at) + rel;
    if (static_cast<uint64_t>(target) > codeSize) return false;
    pc = static_cast<int32_t>(target);
    return true;
  }
  // 79, 113 and 114: jump when the boolean on top is (not) true; 79 pops it.
  [[gnu::always_inline]] bool JumpOn(const uint8_t* operand, bool when, bool pop) {
    if (top < 1) return false;
    bool b = stack[top] != 0;
    if (b == when && !Jump(pc + 1, GetInt(operand))) return false;
    if (b != when) pc += 5;
    if (pop) --top;
    return true;
  }

  template <bool Own = false>
  [[gnu::always_inline]] bool LoadVariable(const uint8_t* operand, uint32_t len) {
    uint8_t* m = nullptr;
    if (!StackVariable<Own>(operand, len, &m)) return false;
    memmove(stack + top + 1, m, len);
    top += static_cast<int32_t>(len);
    return Next(6);
  }
  template <bool Own = false>
  [[gnu::always_inline]] bool StoreVariable(const uint8_t* operand, uint32_t len) {
    if (top < static_cast<int32_t>(len)) return false;
    uint8_t* m = nullptr;
    if (!StackVariable<Own>(operand, len, &m)) return false;
    top -= static_cast<int32_t>(len);
    memmove(m, stack + top + 1, len);
    return Next(6);
  }
  template <bool Own>
  [[gnu::always_inline]] bool StepVariable(const uint8_t* operand, int32_t step) {
    uint8_t* m = nullptr;
    if (!StackVariable<Own>(operand, 4, &m)) return false;
    PutInt(m, Add(GetInt(m), step));
    return Next(6);
  }
  // 48 to 50: the address on top is replaced by the len bytes at it.
  [[gnu::always_inline]] bool LoadThrough(uint32_t len) {
    if (top < 4) return false;
    int32_t a = GetInt(stack + top - 3);
    if (!InStack(a, len)) return false;
    top -= 4;
    memmove(stack + top + 1, stack + a, len);
    top += static_cast<int32_t>(len);
    return Next(1);
  }
  // 53 to 55: the address on top, below it the len bytes to store there.
  [[gnu::always_inline]] bool StoreThrough(uint32_t len) {
    if (top < static_cast<int32_t>(4 + len)) return false;
    int32_t a = GetInt(stack + top - 3);
    if (!InStack(a, len)) return false;
    top -= static_cast<int32_t>(4 + len);
    memmove(stack + a, stack + top + 1, len);
    return Next(1);
  }
  // n zero bytes above the stack top (the result slots of calls are
  // mostly 4 or 8 bytes: no call of memset for them).
  [[gnu::always_inline]] void Clear(uint8_t* at, int32_t n) {
    if (n == 4) {
      PutInt(at, 0);
    } else if (n == 8) {
      PutReal(at, 0.0);
    } else if (n > 0) {
      memset(at, 0, static_cast<size_t>(n));
    }
  }
  [[gnu::always_inline]] bool Reserve(int32_t n) {
    int64_t newTop = static_cast<int64_t>(top) + n;
    if (newTop > stackSize || newTop < 0) return false;
    Clear(stack + top + 1, n);
    top = static_cast<int32_t>(newTop);
    return Next(5);
  }
  [[gnu::always_inline]] bool Index(const uint8_t* operand) {
    int32_t low = GetInt(operand), high = GetInt(operand + 4), size = GetInt(operand + 8);
    if (top < 8) return false;
    int32_t i = GetInt(stack + top - 3);
    if (i < low || i > high) return false;
    top -= 4;
    PutInt(stack + top - 3, Add(GetInt(stack + top - 3), Mul(Sub(i, low), size)));
    return Next(13);
  }

  // 80: the call of a procedure of this program (a traced one out of line).
  // The lexical level, the program and the callback stop are read from g_vm
  // where calls and returns need them, which keeps the loop's locals few.
  [[gnu::always_inline]] bool Call(int32_t number) {
    int index = FindProcIndexIn(*g_vm.prog, number);
    if (index < 0) return false;
    const PLProcInfo& proc = g_vm.prog->procs[static_cast<size_t>(index)];
    if (proc.entry < 0 || proc.trace) return false;
    int d = g_vm.level - proc.level;
    if (d < -1) return false;
    int32_t link = fp;
    if (d >= 0 && !FollowStaticLinks(stack, stackSize, &link, d + 1)) return false;
    if (top < 0 || static_cast<int64_t>(top) + 4 > static_cast<int64_t>(stackSize) - 16) return false;
    int32_t frame = top + 16;
    // A leading "reserve locals" runs as part of the call.
    int32_t entry = proc.entry, locals = 0;
    if (static_cast<uint32_t>(entry) + 5 <= codeSize && code[entry] == 76) {
      locals = GetInt(code + entry + 1);
      if (locals < 0 || static_cast<int64_t>(frame) + locals > stackSize) return false;
      entry += 5;
    }
    if (static_cast<uint32_t>(entry) > codeSize) return false;
    PutFrameHeader(stack + top + 1, number, link, fp, pc + 5);
    Clear(stack + frame + 1, locals);
    fp = frame;
    top = frame + locals;
    g_vm.level = proc.level;
    pc = entry;
    return true;
  }

  // 81: a built-in with a direct form, run straight on the stack: the
  // arguments are read where they lie and the result written into its
  // slot below them. Anything the direct form declines (and every other
  // built-in) goes out of line through the XILArgs record.
  [[gnu::always_inline]] bool Intrinsic(int32_t number) {
    const PLDirectIntrinsic* d = FindDirectIntrinsic(number);
    if (d == nullptr || top < d->argBytes + d->resultBytes) return false;
    uint8_t* args = stack + top - d->argBytes + 1;
    if (!d->run(args, args - d->resultBytes)) return false;
    top -= d->argBytes;
    return Next(5);
  }

  // 75: the return to a caller in this run (the end of the main body or of
  // a callback run out of line).
  [[gnu::always_inline]] bool Return(int32_t p) {
    if (fp < 16 || fp > stackSize) return false;
    int32_t returnAddress = GetInt(stack + fp - 3);
    int32_t savedFP = GetInt(stack + fp - 7);
    if (g_vm.callbackSet ? returnAddress == g_vm.callbackStop && fp == g_vm.callbackFP
                         : returnAddress < 0)
      return false;
    int32_t newTop = Sub(Sub(fp, 16), p);
    if (newTop < 0 || newTop > stackSize - 4 || savedFP < 8 || savedFP > stackSize) return false;
    if (static_cast<uint32_t>(returnAddress) > codeSize) return false;
    int newLevel = FrameLevel(stack, stackSize, savedFP);
    if (newLevel < 0) return false;
    top = newTop;
    pc = returnAddress;
    fp = savedFP;
    g_vm.level = newLevel;
    return true;
  }

  // The instructions that runs of instructions (fused_forms.h) are made
  // of, one function each, so that a run is the instructions' own code one
  // after another (Execute's switch would be compiled into every run).
  // Own: inside a run, whose variables are the procedure's own.
  template <uint8_t Op, bool Own = false>
  [[gnu::always_inline]] bool Single() {
    [[maybe_unused]] const uint8_t* operand = code + pc + 1;
    if constexpr (Op == 3) {
      return Binary<int32_t>([](int32_t l, int32_t r) { return Add(l, r); });
    } else if constexpr (Op == 7) {
      int32_t k = GetInt(operand);
      return IntUnary([k](int32_t v) { return Add(v, k); }) && Next(4);
    } else if constexpr (Op == 8) {
      return Binary<int32_t>([](int32_t l, int32_t r) { return Sub(l, r); });
    } else if constexpr (Op == 15) {
      return Compare<int32_t>([](int32_t l, int32_t r) { return l == r; });
    } else if constexpr (Op == 19) {
      return Compare<int32_t>([](int32_t l, int32_t r) { return l < r; });
    } else if constexpr (Op == 23) {
      return Compare<int32_t>([](int32_t l, int32_t r) { return l > r; });
    } else if constexpr (Op == 32) {
      return StepVariable<Own>(operand, 1);
    } else if constexpr (Op == 33) {
      return StepVariable<Own>(operand, -1);
    } else if constexpr (Op == 34) {
      PushInt(GetInt(operand));
      return Next(5);
    } else if constexpr (Op == 38) {
      return LoadVariable<Own>(operand, 4);
    } else if constexpr (Op == 43) {
      return StoreVariable<Own>(operand, 4);
    } else if constexpr (Op == 76) {
      // Inside a run only a result slot of up to 8 bytes is reserved, so
      // that the run's growth is known; a larger one stops the run and
      // goes on as the single instruction.
      int32_t n = GetInt(operand);
      if (n < 0 || n > 8) return false;
      return Reserve(n);
    } else if constexpr (Op == 78) {
      return Jump(pc + 1, GetInt(operand));
    } else if constexpr (Op == 79) {
      return JumpOn(operand, false, true);
    } else if constexpr (Op == 80) {
      return Call(GetInt(operand));
    } else if constexpr (Op == 81) {
      return Intrinsic(GetInt(operand));
    } else if constexpr (Op == 116) {
      return Binary<int32_t>([](int32_t l, int32_t r) { return l & r; });
    } else {
      static_assert(Op == 0, "not an instruction of a run");
      return false;
    }
  }

  // The instruction at the program counter; false (nothing changed) when it
  // goes out of line. It and every helper above are inlined into the loop,
  // so that the registers stay in machine registers.
  [[gnu::always_inline]] bool Execute(uint8_t op) {
    const uint8_t* operand = code + pc + 1;
    switch (op) {
      case 1: return ByteBinary([](uint8_t l, uint8_t r) { return l != 0 && r != 0; });
      case 2: return ByteBinary([](uint8_t l, uint8_t r) { return l != 0 || r != 0; });
      case 3: return Single<3>();
      case 4: return Binary<double>([](double l, double r) { return l + r; });
      case 5: return ByteBinary([](uint8_t l, uint8_t r) { return l + r; });
      case 7: return Single<7>();
      case 8: return Single<8>();
      case 9: return Binary<double>([](double l, double r) { return l - r; });
      case 10: return ByteBinary([](uint8_t l, uint8_t r) { return l - r; });
      case 11: return Binary<int32_t>([](int32_t l, int32_t r) { return Mul(l, r); });
      case 12: return Binary<double>([](double l, double r) { return l * r; });
      case 13: return IntDivision([](int32_t l, int32_t r) { return Div(l, r); });
      case 14:
        if (top < 16 || GetReal(stack + top - 7) == 0.0) return false;
        return Binary<double>([](double l, double r) { return l / r; });
      case 15: return Single<15>();
      case 16: return Compare<double>([](double l, double r) { return l == r; });
      case 17: return ByteBinary([](uint8_t l, uint8_t r) { return l == r; });
      case 19: return Single<19>();
      case 20: return Compare<double>([](double l, double r) { return l < r; });
      case 21: return ByteBinary([](uint8_t l, uint8_t r) { return l < r; });
      case 23: return Single<23>();
      case 24: return Compare<double>([](double l, double r) { return l > r; });
      case 25: return ByteBinary([](uint8_t l, uint8_t r) { return l > r; });
      case 27: return IntDivision([](int32_t l, int32_t r) { return Mod(l, r); });
      case 29:
        if (top < 4) return false;
        PushInt(GetInt(stack + top - 3));
        return Next(1);
      case 30:
        if (top < 8) return false;
        PushReal(GetReal(stack + top - 7));
        return Next(1);
      case 32: return Single<32>();
      case 33: return Single<33>();
      case 34: return Single<34>();
      case 35: PushReal(GetReal(operand)); return Next(9);
      case 36: PushByte(operand[0]); return Next(2);
      case 82: PushInt(operand[0]); return Next(2);
      case 80: return Single<80>();
      case 81: return Single<81>();
      case 37:
        // A size of 0 asks for the constant's length: out of line.
        if (GetInt(operand + 4) == 0) return false;
        PushInt(GetInt(operand + 4));
        PushInt(GetInt(operand));
        return Next(9);
      case 38: return Single<38>();
      case 39: return LoadVariable(operand, 8);
      case 41: return LoadVariable(operand, 1);
      case 40:
      case 59: {
        int32_t a = 0;
        if (!Variable(operand, &a)) return false;
        PushInt(a);
        return Next(6);
      }
      case 42:
      case 60: {
        int32_t a = 0;
        if (!Variable(operand + 4, &a)) return false;
        PushInt(GetInt(operand));
        PushInt(a);
        return Next(10);
      }
      case 43: return Single<43>();
      case 44: return StoreVariable(operand, 8);
      case 46: return StoreVariable(operand, 1);
      case 48: return LoadThrough(4);
      case 49: return LoadThrough(8);
      case 50: return LoadThrough(1);
      case 51:
      case 52: {
        // The address on top becomes the reference (size, address).
        if (top < 4) return false;
        int32_t a = GetInt(stack + top - 3);
        PutInt(stack + top - 3, GetInt(operand));
        PushInt(a);
        return Next(5);
      }
      case 53: return StoreThrough(4);
      case 54: return StoreThrough(8);
      case 55: return StoreThrough(1);
      case 66: return Index(operand);
      case 70:
        if (top < 4) return false;
        top -= 4;
        PushReal(static_cast<double>(GetInt(stack + top + 1)));
        return Next(1);
      case 71:
        if (top < 8) return false;
        top -= 8;
        PushInt(RealToInt32(GetReal(stack + top + 1)));
        return Next(1);
      case 72:
        if (top < 1) return false;
        --top;
        PushInt(stack[top + 1]);
        return Next(1);
      case 74:
        if (top < 1) return false;
        stack[top] = stack[top] == 0 ? 1 : 0;
        return Next(1);
      case 75: return Return(GetInt(operand));
      case 76: return Reserve(GetInt(operand));
      case 78: return Single<78>();
      case 79: return Single<79>();
      case 113: return JumpOn(operand, true, false);
      case 114: return JumpOn(operand, false, false);
      case 84: return IntUnary([](int32_t v) { return Sub(0, v); });
      case 85:
        if (top < 8) return false;
        PutReal(stack + top - 7, -GetReal(stack + top - 7));
        return Next(1);
      case 109: {
        int32_t a = Sub(Add(top, 1), GetInt(operand));
        if (!InStack(a, 4)) return false;
        PushInt(GetInt(stack + a));
        return Next(5);
      }
      case 115: return IntUnary([](int32_t v) { return static_cast<int32_t>(~static_cast<uint32_t>(v)); });
      case 116: return Single<116>();
      case 117: return Binary<int32_t>([](int32_t l, int32_t r) { return l | r; });
      case 118: return Binary<int32_t>([](int32_t l, int32_t r) { return l ^ r; });
      case 119: return Binary<int32_t>([](int32_t l, int32_t r) { return ShiftLeft(l, r); });
      case 120: return Binary<int32_t>([](int32_t l, int32_t r) { return ShiftRight(l, r); });
      default: return false;
    }
  }

  // A run of instructions (fused_forms.h) as the loop would run them one
  // at a time: the number that ran. It stops before an instruction that
  // must go out of line. The loop has made sure that the stack top stays
  // below its margin between them (FusedGrowth), and the checks that
  // only out-of-line instructions can make necessary have nothing to do
  // between these.
  // Own: every variable of the run is the procedure's own.
  template <bool Own, uint8_t First, uint8_t... Rest>
  [[gnu::always_inline]] int Run() {
    if (!Single<First, Own>()) return 0;
    if constexpr (sizeof...(Rest) == 0) {
      return 1;
    } else {
      return 1 + Run<Own, Rest...>();
    }
  }
};

// The opcodes Registers::Execute serves (any other goes out of line).
#define PL_FAST_OPCODES(X)                                                                   \
  X(1) X(2) X(3) X(4) X(5) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17)    \
  X(19) X(20) X(21) X(23) X(24) X(25) X(27) X(29) X(30) X(32) X(33) X(34) X(35) X(36) X(37) \
  X(38) X(39) X(40) X(41) X(42) X(43) X(44) X(46) X(48) X(49) X(50) X(51) X(52) X(53) X(54)  \
  X(55) X(59) X(60) X(66) X(70) X(71) X(72) X(74) X(75) X(76) X(78) X(79) X(80) X(81) X(82) X(84)  \
  X(85) X(109) X(113) X(114) X(115) X(116) X(117) X(118) X(119) X(120)

template <uint8_t... Ops>
constexpr int kRunLength = sizeof...(Ops);

// The most a run's instructions before its last one raise the stack top
// above where it was (each op used there has a fixed effect).
constexpr int StackEffect(uint8_t op) {
  switch (op) {
    case 34: case 38: return 4;
    case 76: return 8;  // at most (Single<76>)
    case 7: case 32: case 33: case 81: return 0;  // a built-in only pops
    case 3: case 8: case 116: case 43: return -4;
    case 15: case 19: case 23: return -7;
    default: return 1 << 20;  // unknown: refused below
  }
}
template <uint8_t... Ops>
constexpr int FusedGrowth() {
  constexpr uint8_t ops[] = {Ops...};
  int growth = 0, most = 0;
  for (size_t i = 0; i + 1 < sizeof...(Ops); ++i) {
    growth += StackEffect(ops[i]);
    most = growth > most ? growth : most;
  }
  return most;
}
#define PL_CHECK_GROWTH(n, ...) \
  static_assert(FusedGrowth<__VA_ARGS__>() <= 64, "a run's stack effect must be known");
PL_FUSED_FORMS(PL_CHECK_GROWTH)
#undef PL_CHECK_GROWTH

// GCC's labels as values: each instruction dispatches the next one itself,
// through a table of 256 places in the loop (an indirect jump of its own
// for each instruction predicts far better than one shared switch).
#define PL_LABEL(label) &&label
#define PL_DISPATCH(targets, op) goto* (targets)[op]

int RunInstructions() {
  static void* targets[256];
  static bool targetsSet = false;
  if (!targetsSet) {
    for (void*& t : targets) t = PL_LABEL(outOfLine);
    targets[kDispatchNoInstruction] = PL_LABEL(noInstruction);
    targets[kDispatchAtEnd] = PL_LABEL(atEnd);
#define PL_TARGET(n) targets[n] = PL_LABEL(op##n);
    PL_FAST_OPCODES(PL_TARGET)
#undef PL_TARGET
#define PL_FUSED_TARGET(n, ...) \
  targets[n] = PL_LABEL(fused##n); \
  targets[n + kLinkedRun] = PL_LABEL(linked##n);
    PL_FUSED_FORMS(PL_FUSED_TARGET)
#undef PL_FUSED_TARGET
    targetsSet = true;
  }
  Registers r;
  if (!r.Load()) return 0;
  uint8_t op = 0;

checks:
  // Fetch with every check before the instruction; dispatch it here when
  // the whole instruction lies in the code.
  r.Save();
  if (!CheckBeforeInstruction()) return 0;
  if (r.outOfLine && g_vm.prog->debugged) {
    int result = DebuggerCheck(true);
    if (result >= 0) return result;
    if (!r.Load()) return 0;
  }
  op = r.code[r.pc];
  ++r.executed;
  // Dispatched from here is only an instruction that lies in the code
  // (a byte that is no instruction never fits).
  if (r.outOfLine || kOperandBytes[op] >= r.codeSize - static_cast<uint32_t>(r.pc)) goto outOfLine;
  PL_DISPATCH(targets, op);

  // The dispatch near the code's end: the instruction there is fetched
  // again with every check.
atEnd:
  --r.executed;
  goto checks;

  // A byte that is no instruction (its dispatch byte is not the code's).
noInstruction:
  op = r.code[r.pc];
  goto outOfLine;

  // Each instruction that runs here, then the fetch and dispatch of the
  // next one (near the code's end the dispatch byte leads to the checks),
  // with the stack top checked against its margins.
#define PL_FAST(n)                                                                          \
  op##n : if (!r.Execute(n)) goto outOfLine;                                                \
  if (static_cast<uint32_t>(r.top) >= r.topLimit) goto checks;                              \
  op = r.dispatch[r.pc];                                                                    \
  ++r.executed;                                                                             \
  PL_DISPATCH(targets, op);
  PL_FAST_OPCODES(PL_FAST)
#undef PL_FAST

  // Each run of instructions, counted as the instructions it ran. Stopped
  // early, it goes on with the instruction where it stopped: at the checks
  // when the stack top lies beyond its margin, else as that single
  // instruction (which lies in the code, as every instruction of a run
  // does, and goes out of line itself if it must).
#define PL_FUSED(n, ...) PL_FUSED_RUN(fused##n, true, __VA_ARGS__) PL_FUSED_RUN(linked##n, false, __VA_ARGS__)
#define PL_FUSED_RUN(label, own, ...)                                                       \
  label : {                                                                                 \
    constexpr int count = kRunLength<__VA_ARGS__>;                                           \
    constexpr uint32_t growth = FusedGrowth<__VA_ARGS__>();                                 \
    int done = static_cast<uint32_t>(r.top) + growth < r.topLimit ? r.Run<own, __VA_ARGS__>() : 0;  \
    r.executed += static_cast<uint64_t>(done) - 1;                                          \
    if (done < count) {                                                                     \
      if (static_cast<uint32_t>(r.top) >= r.topLimit) goto checks;                          \
      op = r.code[r.pc];                                                                    \
      ++r.executed;                                                                         \
      PL_DISPATCH(targets, op);                                                             \
    }                                                                                       \
  }                                                                                         \
  if (static_cast<uint32_t>(r.top) >= r.topLimit) goto checks;                              \
  op = r.dispatch[r.pc];                                                                    \
  ++r.executed;                                                                             \
  PL_DISPATCH(targets, op);
  PL_FUSED_FORMS(PL_FUSED)
#undef PL_FUSED
#undef PL_FUSED_RUN

outOfLine:
  ++r.pc;
  r.Save();
  ExecuteInstruction(op);
  if (g_vm.halt) {
    if (g_vm.prog != nullptr && g_vm.prog->debugged) DebMesStr("Program Halted.\n");
    g_vm.halt = false;
    PLDebugTakeAbort();
    return 0;
  }
  if (g_vm.prog != nullptr && g_vm.prog->debugged) {
    int result = DebuggerCheck(false);
    if (result >= 0) return result;
  }
  if (!r.Load()) return 0;
  goto checks;
}

#undef PL_DISPATCH
#undef PL_LABEL
#undef PL_FAST_OPCODES

}  // namespace

int ExecutePL() {
  PLTakeAbortPending();
  if (g_vm.prog == nullptr) return 0;
  // A program the user aborted from the debugger ends before it goes on.
  if (PLDebugTakeAbort()) return 0;
  try {
    return RunInstructions();
  } catch (const PLLoopEnd&) {
    return 0;
  }
}

}  // namespace pl
