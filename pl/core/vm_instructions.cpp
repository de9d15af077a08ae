// Every instruction of the PL machine, each with all of its checks, on the
// registers in g_vm: operands are fetched through a bounds check of their
// own, and every stack and memory access goes through the checked pushes,
// pops and PLResolve. The instruction loop (vm_loop.cpp) runs here every
// instruction its own fast path does not serve.
#include "pl/core/opcode_table.h"
#include "pl/core/pl_debugger.h"
#include "pl/core/pl_errors.h"
#include "pl/core/pl_files.h"
#include "pl/core/pl_format.h"
#include "pl/core/pl_memory.h"
#include "pl/core/shared_vars.h"
#include "pl/core/vm.h"
#include "pl/core/vm_state.h"
#include "pl/core/vm_values.h"
#include "platform/byte_order.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace pl {
namespace {

// A reference to g_vm, not a copy, so what the functions here change is what the loop reads back
// into its locals when ExecuteInstruction returns. Before the call the loop has written back pc,
// top and fp, with pc already past the opcode byte and on the first operand byte.
PLMachine& M = g_vm;

// Operand fetch; an operand running past the code hunk is an illegal PC.
const uint8_t* Fetch(int n) {
  const std::vector<uint8_t>& code = M.prog->code;
  // The sum is made in 64 bits, so a pc near the top of the int32 range can't wrap past the test.
  // An operand may end exactly at the code's end: with 100 bytes of code, 4 bytes at pc 96 pass
  // and 4 bytes at pc 97 stop the run.
  if (M.pc < 0 || static_cast<int64_t>(M.pc) + n > static_cast<int64_t>(code.size()))
    PLStopRunNumber(kErrIllegalPC, M.pc);
  const uint8_t* p = code.data() + M.pc;
  M.pc += n;
  return p;
}
int32_t FetchI32() { return voka::GetLE32s(Fetch(4)); }
uint8_t FetchByte() { return *Fetch(1); }
double FetchReal() {
  // The bytes are put together as a little-endian integer first and then copied bit for bit into
  // the double, which needs neither alignment nor a particular byte order of the host.
  uint64_t bits = voka::GetLE64(Fetch(8));
  double v;
  memcpy(&v, &bits, 8);
  return v;
}

// A memory access that ends the loop when the address is bad.
uint8_t* Mem(int32_t address, uint32_t len) {
  uint8_t* m = PLResolve(address, len);
  if (m == nullptr) PLEndLoop();
  return m;
}

// The address named by a variable operand; len is the access size under the
// shared prefix (which checks it against the shared variable's size).
int32_t VarAddress(bool sharedAware, uint32_t len) {
  // Both parts of the operand are fetched before the prefix is looked at, so pc ends up past the
  // operand on either path. Under the prefix the level count goes unused.
  uint8_t levels = FetchByte();
  int32_t offset = FetchI32();
  if (sharedAware && M.sharedPrefix >= 0) {
    // The prefix holds the operand byte of instruction 62, where 0 is a real value and -1 means no
    // prefix. The lookup takes a number one higher, so prefix byte 0 asks for shared variable 1.
    int32_t a = SharedVarAddress(M.sharedPrefix + 1, offset, static_cast<int32_t>(len));
    if (a == 0) PLStopRun(kErrBadPointer);
    return a;
  }
  int32_t frame = M.fp;
  if (!FollowStaticLinks(M.prog->stack.data(), M.prog->stackSize, &frame, levels) || frame < 0)
    PLStopRun(kErrStackUnderflow);
  // Unsigned addition wraps where signed addition would be undefined. The sum isn't checked
  // against the stack here; whichever access uses the address later does that, while 40 and 59
  // merely push it.
  return static_cast<int32_t>(static_cast<uint32_t>(frame) + static_cast<uint32_t>(offset));
}

// A reference takes 8 bytes on the stack, the size below and the address on top. Reading a text
// uses the address alone and stops at the zero byte; it is 64 and 65 that look at the size.
struct StrRef {
  int32_t size;
  int32_t address;
};

// Mirrors PushRef: the address was pushed last and so must be popped first.
StrRef PopRef() {
  StrRef r;
  r.address = PopInt();
  r.size = PopInt();
  return r;
}

void PushRef(int32_t size, int32_t address) {
  PushInt(size);
  PushInt(address);
}

// The terminated text at an address (up to the end of its area), where it
// lies: valid until memory is made or released.
struct TextSpan {
  // There need not be a zero byte after data: when the area holds none, the text runs to the
  // area's end. Go by size, and don't hand data to functions that expect a terminated string.
  const char* data;
  size_t size;
};

TextSpan ReadTextSpan(int32_t address) {
  uint32_t available = 0;
  uint8_t* m = PLResolveSpan(address, &available);
  if (m == nullptr) PLEndLoop();
  const void* end = memchr(m, 0, available);
  size_t n = end != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(end) - m) : available;
  return {reinterpret_cast<const char*>(m), n};
}

// The copy outlives the memory it came from, so use this rather than ReadTextSpan when something
// between the read and the use may make or release memory.
std::string ReadText(int32_t address) {
  TextSpan t = ReadTextSpan(address);
  return std::string(t.data, t.size);
}

// A temporary of size bytes holding the first count bytes (the rest zero),
// and its reference on the stack.
void PushTempBytes(const void* bytes, size_t count, int32_t size) {
  // size must not be negative, since the cast would turn it into a huge count. The callers here
  // pass at least 1. A count above size is cut, a smaller one leaves zeros behind the copied
  // bytes.
  uint32_t copied = static_cast<uint32_t>(std::min(count, static_cast<size_t>(size)));
  int32_t a = PLMakeTempBlockPadded(static_cast<const uint8_t*>(bytes), copied,
                                    static_cast<uint32_t>(size));
  if (a == 0) PLEndLoop();
  PushRef(size, a);
}

void PushTemp(const std::string& bytes, int32_t size) { PushTempBytes(bytes.data(), bytes.size(), size); }

// Copies a text into s bytes at address: at most s - 1 characters and the
// terminator.
void StoreText(int32_t address, int32_t s, TextSpan text) {
  // A target without room for the terminator is left untouched, and without this test s - 1 would
  // become a huge size_t for s = 0.
  if (s <= 0) return;
  uint8_t* m = Mem(address, static_cast<uint32_t>(s));
  // With s = 5 and the text "abcdefg", n is 4: "abcd" goes into the first four bytes and the zero
  // into the fifth. Mem has already checked all s bytes, even when the text is shorter.
  size_t n = std::min(text.size, static_cast<size_t>(s - 1));
  // The text may lie in the target itself (a variable stored into itself).
  memmove(m, text.data, n);
  m[n] = 0;
}

void CopyBytes(int32_t to, int32_t from, int32_t n) {
  if (n <= 0) return;
  uint8_t* src = Mem(from, static_cast<uint32_t>(n));
  // Going through a buffer makes overlapping ranges come out right, as memcpy alone would not
  // promise. A bad source address also ends the run before the target is resolved.
  std::vector<uint8_t> tmp(src, src + n);
  uint8_t* dst = Mem(to, static_cast<uint32_t>(n));
  memcpy(dst, tmp.data(), tmp.size());
}

void Concat() {
  StrRef right = PopRef();
  StrRef left = PopRef();
  // Both texts are copied out before the temporary is made: making it may
  // release the temporaries they lie in.
  char out[255];
  TextSpan l = ReadTextSpan(left.address);
  size_t n = std::min(l.size, sizeof out);
  memcpy(out, l.data, n);
  TextSpan r = ReadTextSpan(right.address);
  size_t rn = std::min(r.size, sizeof out - n);
  memcpy(out + n, r.data, rn);
  n += rn;
  PushTempBytes(out, n, static_cast<int32_t>(n) + 1);
}

int CompareRefs() {
  StrRef right = PopRef();
  StrRef left = PopRef();
  std::string l = ReadText(left.address);
  std::string r = ReadText(right.address);
  // c_str() supplies a terminator even if a text filled its whole area. The order is by byte value
  // taken as unsigned, so upper and lower case differ.
  int c = strcmp(l.c_str(), r.c_str());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Leaves a procedure, dropping its frame header and p bytes beneath it. fp is the address of the
// header's last byte: the return address lies at fp - 3 and the saved frame pointer at fp - 7.
// With fp = 40 and p = 8, the header is 25 to 40 and the new top is 40 - 16 - 8 = 16.
void Return(int32_t p) {
  PLProgram* prog = M.prog;
  int32_t fp = M.fp;
  // Must come before the two reads: fp of at least 16 keeps fp - 7 inside the stack, and the upper
  // limit does the same for the return address.
  if (fp < 16 || fp > prog->stackSize) PLStopRun(kErrStackCorrupted);
  int32_t ret = voka::GetLE32s(prog->stack.data() + fp - 3);
  int32_t savedFP = voka::GetLE32s(prog->stack.data() + fp - 7);
  // The frame pointer is compared as well as the address, because a recursive call inside the
  // callback may return to the same address without being the callback's own frame.
  if (M.callbackSet && ret == M.callbackStop && fp == M.callbackFP) {
    M.top = Sub(Sub(fp, 16), p);
    M.pc = ret;
    M.fp = savedFP;
    if (M.top < 0 || M.fp < 8 || M.fp > prog->stackSize) PLStopRun(kErrStackCorrupted);
    // The level is derived from the frame that is now current, so M.fp has to be set first.
    M.level = RecomputePLLevel(M.fp);
    CompactPLMemoryTable();
    if (prog->debugged) PLDebugOnReturn(ret, true);
    PLEndLoop();  // the run is complete
  }
  // The main frame carries return address -1, which ends the program here with pc, top and fp left
  // as they were. During a callback run a negative address takes the ordinary path instead, and
  // the loop's check before the next instruction reports it.
  if (!M.callbackSet && ret < 0) {
    if (prog->debugged) PLDebugEndProgram();
    CompactPLMemoryTable();
    PLEndLoop();
  }
  M.top = Sub(Sub(fp, 16), p);
  M.pc = ret;
  M.fp = savedFP;
  if (M.top < 0 || M.top > prog->stackSize - 4 || M.fp < 8 || M.fp > prog->stackSize)
    PLStopRun(kErrStackCorrupted);
  M.level = RecomputePLLevel(M.fp);
  if (prog->debugged) PLDebugOnReturn(ret, false);
}

void CaseJump() {
  // Offsets count from the operand, not from the opcode, so the position is saved before the fetch
  // moves pc.
  int32_t at = M.pc;
  int32_t rel = FetchI32();
  int32_t v = PopInt();
  int64_t table = static_cast<int64_t>(at) + rel;
  const std::vector<uint8_t>& code = M.prog->code;
  auto word = [&](int64_t pos) {
    if (pos < 0 || pos + 4 > static_cast<int64_t>(code.size()))
      PLStopRunNumber(kErrIllegalPC, static_cast<int32_t>(pos));
    return voka::GetLE32s(code.data() + pos);
  };
  int32_t low = word(table);
  int32_t high = word(table + 4);
  // The table holds low, high, the default entry at +8 and one entry per value from +12. For a
  // table at 150 with low 3 and high 5, v = 4 selects the entry at 150 + 12 + 4 = 166 and v = 9
  // the default at 158. With low above high, every value takes the default.
  int64_t entry = (v >= low && v <= high)
                      ? table + 12 + 4 * (static_cast<int64_t>(v) - low)
                      : table + 8;
  // An entry is relative to its own position: -60 stored at 166 leads to 106.
  int64_t target = entry + word(entry);
  if (target < 0 || target > INT32_MAX) PLStopRunNumber(kErrIllegalPC, static_cast<int32_t>(target));
  M.pc = static_cast<int32_t>(target);
}

// at is the address of the jump's operand, one past its opcode. Here the target has merely to fit
// a non-negative int32; whether it lies in the code is tested by the loop before the next
// instruction.
void Jump(int32_t at, int32_t rel) {
  int64_t target = static_cast<int64_t>(at) + rel;
  if (target < 0 || target > INT32_MAX) PLStopRunNumber(kErrIllegalPC, static_cast<int32_t>(target));
  M.pc = static_cast<int32_t>(target);
}

void ProcedureValueCall() {
  int32_t v = PopInt();
  uint32_t u = static_cast<uint32_t>(v);
  // A procedure value is 0x15 in the top byte, the number in the middle 16 bits and 0xAA in the
  // low byte, so procedure 3 is 0x150003AA. A pointer variable still holding 0 fails the tag test,
  // and the report then shows the whole value.
  int number = static_cast<int>((u >> 8) & 0xFFFF);
  if ((u >> 24) != 0x15 || (u & 0xFF) != 0xAA || FindPLProcIndex(number) < 0)
    PLStopRunNumber(kErrBadProcValue, v);
  EnterPLProcedure(number);
}

}  // namespace

// Runs one instruction whose opcode byte has already been passed. Operands come from the code in
// the order they are fetched, values from the stack in reverse order of pushing. A fault doesn't
// return here but leaves through the end of the loop.
void ExecuteInstruction(int op) {
  switch (op) {
    // The right operand was pushed last and is popped first. Declarators in one declaration are
    // evaluated left to right, which fixes this order; two pops as arguments of one call would
    // not.
    case 1: { uint8_t r = PopByte(), l = PopByte(); PushByte((l != 0 && r != 0) ? 1 : 0); break; }
    case 2: { uint8_t r = PopByte(), l = PopByte(); PushByte((l != 0 || r != 0) ? 1 : 0); break; }
    case 3: { int32_t r = PopInt(), l = PopInt(); PushInt(Add(l, r)); break; }
    case 4: { double r = PopReal(), l = PopReal(); PushReal(l + r); break; }
    // Byte arithmetic keeps the low 8 bits: 200 + 100 gives 44.
    case 5: { uint8_t r = PopByte(), l = PopByte(); PushByte(static_cast<uint8_t>(l + r)); break; }
    case 6: Concat(); break;
    case 7: { int32_t k = FetchI32(); PushInt(Add(PopInt(), k)); break; }
    case 8: { int32_t r = PopInt(), l = PopInt(); PushInt(Sub(l, r)); break; }
    case 9: { double r = PopReal(), l = PopReal(); PushReal(l - r); break; }
    case 10: { uint8_t r = PopByte(), l = PopByte(); PushByte(static_cast<uint8_t>(l - r)); break; }
    case 11: { int32_t r = PopInt(), l = PopInt(); PushInt(Mul(l, r)); break; }
    case 12: { double r = PopReal(), l = PopReal(); PushReal(l * r); break; }
    case 13: {
      int32_t r = PopInt(), l = PopInt();
      if (r == 0) PLStopRun(kErrDivideByZero);
      PushInt(Div(l, r));
      break;
    }
    case 14: {
      double r = PopReal(), l = PopReal();
      if (r == 0.0) PLStopRun(kErrDivideByZero);
      PushReal(l / r);
      break;
    }
    case 15: { int32_t r = PopInt(), l = PopInt(); PushByte(l == r); break; }
    case 16: { double r = PopReal(), l = PopReal(); PushByte(l == r); break; }
    case 17: { uint8_t r = PopByte(), l = PopByte(); PushByte(l == r); break; }
    case 18: PushByte(CompareRefs() == 0); break;
    case 19: { int32_t r = PopInt(), l = PopInt(); PushByte(l < r); break; }
    case 20: { double r = PopReal(), l = PopReal(); PushByte(l < r); break; }
    case 21: { uint8_t r = PopByte(), l = PopByte(); PushByte(l < r); break; }
    case 22: PushByte(CompareRefs() < 0); break;
    case 23: { int32_t r = PopInt(), l = PopInt(); PushByte(l > r); break; }
    case 24: { double r = PopReal(), l = PopReal(); PushByte(l > r); break; }
    case 25: { uint8_t r = PopByte(), l = PopByte(); PushByte(l > r); break; }
    case 26: PushByte(CompareRefs() > 0); break;
    case 27: {
      int32_t r = PopInt(), l = PopInt();
      if (r == 0) PLStopRun(kErrDivideByZero);
      PushInt(Mod(l, r));
      break;
    }
    case 28: {
      double r = PopReal(), l = PopReal();
      // The divisor is turned into an integer before the zero test, so a nonzero real that
      // converts to 0 is refused too. The remainder keeps the fraction of l: with l = 8.25, r =
      // 4.0 and a quotient of 2, it is 0.25.
      int32_t ri = RealToInt32(r);
      if (ri == 0) PLStopRun(kErrDivideByZero);
      int32_t q = RealToInt32(l / ri);
      PushReal(l - static_cast<double>(q) * ri);
      break;
    }
    case 29: { int32_t v = PopInt(); PushInt(v); PushInt(v); break; }
    case 30: { double v = PopReal(); PushReal(v); PushReal(v); break; }
    case 32: { int32_t a = VarAddress(true, 4); StoreInt(a, Add(LoadInt(a), 1)); break; }
    case 33: { int32_t a = VarAddress(true, 4); StoreInt(a, Sub(LoadInt(a), 1)); break; }
    case 34: PushInt(FetchI32()); break;
    case 35: PushReal(FetchReal()); break;
    case 36: PushByte(FetchByte()); break;
    // The short form for small constants: one operand byte becomes an integer from 0 to 255,
    // without a sign.
    case 82: PushInt(FetchByte()); break;
    case 37: {
      int32_t a = FetchI32();
      int32_t s = FetchI32();
      // A size of 0 means "as long as the text": the length plus its terminator, so "abc" gives 4.
      if (s == 0) s = static_cast<int32_t>(ReadTextSpan(a).size) + 1;
      PushRef(s, a);
      break;
    }
    case 38: PushInt(LoadInt(VarAddress(true, 4))); break;
    case 39: PushReal(LoadReal(VarAddress(true, 8))); break;
    case 41: PushByte(LoadByte(VarAddress(true, 1))); break;
    case 40: PushInt(VarAddress(true, 1)); break;
    // Unlike 40, this ignores a shared prefix and names the frame's variable, yet the prefix is
    // used up all the same.
    case 59: PushInt(VarAddress(false, 1)); break;
    case 42:
    case 60: {
      int32_t s = FetchI32();
      // A size of 0 or less is checked as 1 byte, as the cast would otherwise make it enormous.
      // The reference still gets s as it stands.
      int32_t a = VarAddress(true, s > 0 ? static_cast<uint32_t>(s) : 1);
      PushRef(s, a);
      break;
    }
    case 43: { int32_t a = VarAddress(true, 4); StoreInt(a, PopInt()); break; }
    case 44: { int32_t a = VarAddress(true, 8); StoreReal(a, PopReal()); break; }
    case 45: {
      // Pops the integer and stores nothing, as the machine always has.
      VarAddress(true, 4);
      PopInt();
      DebMesStr("THIS NEEDS FIXXXXXXXXXXXXXING\n");
      break;
    }
    case 46: { int32_t a = VarAddress(true, 1); StoreByte(a, PopByte()); break; }
    case 47: {
      int32_t s = FetchI32();
      int32_t a = VarAddress(true, s > 0 ? static_cast<uint32_t>(s) : 1);
      StrRef r = PopRef();
      StoreText(a, s, ReadTextSpan(r.address));
      break;
    }
    case 58: {
      int32_t n = FetchI32();
      int32_t a = VarAddress(true, n > 0 ? static_cast<uint32_t>(n) : 1);
      StrRef r = PopRef();
      CopyBytes(a, r.address, n);
      break;
    }
    case 48: PushInt(LoadInt(PopInt())); break;
    case 61:
      // Does the same as 48, except that it refuses to run under a shared prefix.
      if (M.sharedPrefix >= 0) PLStopRun(kErrSharedPrefix);
      PushInt(LoadInt(PopInt()));
      break;
    case 49: PushReal(LoadReal(PopInt())); break;
    case 50: PushByte(LoadByte(PopInt())); break;
    case 53: { int32_t a = PopInt(); StoreInt(a, PopInt()); break; }
    case 54: { int32_t a = PopInt(); StoreReal(a, PopReal()); break; }
    case 55: { int32_t a = PopInt(); StoreByte(a, PopByte()); break; }
    case 56: {
      int32_t s = FetchI32();
      int32_t a = PopInt();
      StrRef r = PopRef();
      StoreText(a, s, ReadTextSpan(r.address));
      break;
    }
    case 57: {
      int32_t n = FetchI32();
      int32_t a = PopInt();
      StrRef r = PopRef();
      CopyBytes(a, r.address, n);
      break;
    }
    case 67: {
      int32_t n = FetchI32();
      int32_t target = PopInt();
      // Two bare addresses, with the target on top, where 57 finds a reference as its source.
      int32_t source = PopInt();
      CopyBytes(target, source, n);
      break;
    }
    case 51:
    case 52: { int32_t s = FetchI32(); int32_t a = PopInt(); PushRef(s, a); break; }
    case 62: {
      int k = FetchByte();
      M.sharedPrefix = k;
      return;  // the prefix stays for the next instruction
    }
    case 63: {
      int32_t n = FetchI32();
      if (n < 0 || n > M.top) PLStopRun(kErrStackUnderflow);
      // The bytes stay where they lie on the stack until the reference is
      // pushed, which is after they are copied.
      const uint8_t* bytes = n == 0 ? nullptr : PopBytesInPlace(static_cast<uint32_t>(n));
      // Zero bytes still make a block of one zero byte, so the reference has an address to point
      // to.
      PushTempBytes(bytes, static_cast<size_t>(n), n == 0 ? 1 : n);
      break;
    }
    case 64:
    case 65: {
      int32_t n = FetchI32();
      StrRef r = PopRef();
      // Uses the margin the loop demands before an instruction, and comes before the buffer is
      // made so that a huge n allocates nothing. With a stack of 1000 bytes and top at 900, n may
      // be at most 63.
      if (n < 0 || static_cast<int64_t>(M.top) + n + 4 >= static_cast<int64_t>(M.prog->stackSize) - 32)
        PLStopRun(kErrStackOverflow);
      std::vector<uint8_t> bytes(static_cast<size_t>(n), 0);
      // A source shorter than n is padded with zeros and a longer one is cut: size 4 with n = 10
      // gives 4 bytes and 6 zeros.
      int32_t take = std::min(n, std::max<int32_t>(r.size, 0));
      if (take > 0) memcpy(bytes.data(), Mem(r.address, static_cast<uint32_t>(take)), static_cast<size_t>(take));
      PushBytes(bytes.data(), static_cast<uint32_t>(n));
      break;
    }
    case 66: {
      int32_t low = FetchI32(), high = FetchI32(), size = FetchI32();
      int32_t i = PopInt();
      int32_t a = PopInt();
      if (i < low || i > high) {
        char index[16], bounds[40];
        snprintf(index, sizeof index, "%d", i);
        snprintf(bounds, sizeof bounds, "[%d..%d]", low, high);
        PLRunErrorArgs(kErrArrayIndex, index, bounds);
        PLFatalError();
        PLEndLoop();
      }
      // With base 100, low 1 and size 8, index 3 gives 100 + (3 - 1) * 8 = 116.
      PushInt(Add(a, Mul(Sub(i, low), size)));
      break;
    }
    case 68: { int32_t n = FetchI32(); PLNew(PopInt(), static_cast<uint32_t>(n)); break; }
    case 110: { int32_t n = FetchI32(); PushInt(PLNewBlock(static_cast<uint32_t>(n))); break; }
    // The size operand isn't needed, but it must be fetched, or pc would stay on it and run it as
    // code.
    case 69: { FetchI32(); PLDispose(PopInt()); break; }
    case 111: { int32_t v = PopInt(); PLDisposeAddress(v); break; }
    case 70: PushReal(static_cast<double>(PopInt())); break;
    case 71: PushInt(RealToInt32(PopReal())); break;
    case 72: PushInt(PopByte()); break;
    case 73: {
      uint8_t c = PopByte();
      std::string s(1, static_cast<char>(c));
      PushTemp(s, 2);
      break;
    }
    case 74: PushByte(PopByte() == 0 ? 1 : 0); break;
    case 84: PushInt(Sub(0, PopInt())); break;
    case 85: PushReal(-PopReal()); break;
    case 115: PushInt(static_cast<int32_t>(~static_cast<uint32_t>(PopInt()))); break;
    case 116: { int32_t r = PopInt(), l = PopInt(); PushInt(l & r); break; }
    case 117: { int32_t r = PopInt(), l = PopInt(); PushInt(l | r); break; }
    case 118: { int32_t r = PopInt(), l = PopInt(); PushInt(l ^ r); break; }
    case 119: { int32_t r = PopInt(), l = PopInt(); PushInt(ShiftLeft(l, r)); break; }
    case 120: { int32_t r = PopInt(), l = PopInt(); PushInt(ShiftRight(l, r)); break; }
    case 75: Return(FetchI32()); break;
    case 76: {
      // A negative amount gives bytes back (the stack top grows by n).
      int32_t n = FetchI32();
      int64_t top = static_cast<int64_t>(M.top) + n;
      if (top > M.prog->stackSize) PLStopRun(kErrStackOverflow);
      if (top < 0) PLStopRun(kErrStackUnderflow);
      // Top is the last byte in use, so the new area starts one above it. It is cleared because
      // earlier pushes may have left bytes there.
      if (n > 0) memset(M.prog->stack.data() + M.top + 1, 0, static_cast<size_t>(n));
      M.top = static_cast<int32_t>(top);
      break;
    }
    case 77: {
      int32_t n = PopInt();
      if (n <= 0) PLStopRunNumber(kErrCar01, n);
      // The amount comes from the stack here, and the area's address ends up above the area. With
      // top 100 and n = 20, the area is 101 to 120, the address lies at 121 to 124 and top becomes
      // 124.
      int32_t area = M.top + 1;
      if (static_cast<int64_t>(M.top) + n > M.prog->stackSize) PLStopRun(kErrStackOverflow);
      memset(M.prog->stack.data() + area, 0, static_cast<size_t>(n));
      M.top += n;
      PushInt(area);
      break;
    }
    case 109: {
      int32_t k = FetchI32();
      // k counts back from the first free byte: 4 copies the integer on top, and with top 40, k =
      // 12 reads the one at 29 to 32.
      PushInt(LoadInt(Sub(Add(M.top, 1), k)));
      break;
    }
    // pc is saved in its own statement, since the fetch moves it and the order of call arguments
    // is not fixed.
    case 78: { int32_t at = M.pc; Jump(at, FetchI32()); break; }
    case 79: {
      int32_t at = M.pc;
      int32_t rel = FetchI32();
      if (PopByte() == 0) Jump(at, rel);
      break;
    }
    case 113:
    case 114: {
      int32_t at = M.pc;
      int32_t rel = FetchI32();
      uint8_t b = PopByte();
      PushByte(b);
      // The boolean stays on the stack whether or not the jump is taken: 113 jumps on true, 114 on
      // false. This lets code skip the second half of an "or" or "and" with the result already in
      // place.
      if ((op == 113) == (b != 0)) Jump(at, rel);
      break;
    }
    case 86: CaseJump(); break;
    case 80: EnterPLProcedure(FetchI32()); break;
    case 83: ProcedureValueCall(); break;
    case 112: {
      int32_t e = FetchI32(), r = FetchI32(), m = FetchI32(), p = FetchI32();
      ExecuteExternalCall(e, r, m, p);
      break;
    }
    case 81: CallIntrinsic(FetchI32()); break;
    case 87:
    case 107:
      if (M.prog->debugged) PLDebugForcedBreak();
      break;
    case 88: {
      // The declared size of a string is at most that of a memory block.
      int32_t n = FetchI32();
      if (n < 1) n = 1;
      if (n > static_cast<int32_t>(kMaxNewSize)) n = static_cast<int32_t>(kMaxNewSize);
      PushTemp(ReadPLString(n), n);
      break;
    }
    case 89: PushReal(ReadPLReal()); break;
    case 90: PushInt(ReadPLInt()); break;
    case 91: PushByte(ReadPLChar()); break;
    case 92: { int32_t n = FetchI32(); ReadPLBlock(PopInt(), n); break; }
    case 93: {
      int width = FetchByte();
      StrRef r = PopRef();
      // The test follows the fetch and the pop, here and in the other text writes, so pc and the
      // stack come out the same whether or not anything is written.
      if (!PLCurrentFileWritable()) break;
      WritePLText(FormatPLText(ReadText(r.address), width));
      break;
    }
    case 94: {
      int width = FetchByte();
      int precision = FetchByte();
      double v = PopReal();
      if (PLCurrentFileWritable()) WritePLText(FormatPLReal(v, width, precision));
      break;
    }
    case 95: {
      int width = FetchByte();
      int32_t v = PopInt();
      if (PLCurrentFileWritable()) WritePLText(FormatPLInt(v, width));
      break;
    }
    case 96: {
      uint8_t b = PopByte();
      if (PLCurrentFileWritable()) WritePLText(b != 0 ? "True" : "False");
      break;
    }
    case 97: {
      uint8_t c = PopByte();
      if (PLCurrentFileWritable()) WritePLText(std::string(1, static_cast<char>(c)));
      break;
    }
    case 98: { int32_t n = FetchI32(); WritePLBlock(PopInt(), n); break; }
    case 99: SelectPLFile(PopInt()); break;
    case 100: SelectPLConsole(); break;
    case 101: EndPLFileIO(); break;
    case 102: EndPLReadLine(); break;
    case 103: EndPLWriteLine(); break;
    case 104:
    case 105: {
      // Popped in reverse: the code pushes the name, then the mode, then the variable.
      int32_t var = PopInt();
      StrRef mode = PopRef();
      StrRef name = PopRef();
      OpenPLDiskFile(op == 104, var, ReadText(name.address), ReadText(mode.address));
      break;
    }
    case 106: ClosePLFile(PopInt()); break;
    // Opcodes without a case, such as 31, stop the run with their number.
    default: PLStopRunNumber(kErrBadInstruction, op);
  }
  // A prefix lasts for exactly one following instruction, used or not. Left set, it would make
  // later variable operands name shared variables and keep the loop off its fast path.
  M.sharedPrefix = -1;
}

}  // namespace pl
