// Host callbacks into PL code.
#include "pl/core/host_calls.h"

#include "pl/core/pl_debugger.h"
#include "pl/core/pl_errors.h"
#include "pl/core/pl_memory.h"
#include "pl/core/program_table.h"
#include "pl/core/vm.h"
#include "pl/core/vm_state.h"
#include "platform/byte_order.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace pl {
namespace {

// Lets host code run PL procedures and functions and take back their results. The entry points
// that take a name look up a program slot and procedure index and check the declared parameters
// and result type; those that take a local number go through LocalCall, which finds the procedure
// in the current program. Both routes end in RunCallback, which lays out the result area and the
// argument bytes on the stack in g_vm. Arguments and results travel as byte vectors in PL's
// little-endian layout, and ResultText or GetLE32s turns the result into a host value.
struct CallResult {
  std::vector<uint8_t> bytes;
};

bool Tracing(const PLProgram& prog) { return prog.debugged && PLDebugCallbackTrace(); }

void Trace(const char* what, const PLProcInfo& proc, const PLProgram& prog, bool leaving) {
  if (!Tracing(prog)) return;
  char line[400];
  snprintf(line, sizeof line, leaving ? "leaving %s callback - %s in program %s\n"
                                      : "entering %s callback - %s in program %s \n",
           what, proc.name[0] != '\0' ? proc.name : "?", prog.name.c_str());
  DebMesStr(line);
}

// A function's result as the text callers are given: TRUE or FALSE, the
// character, the integer, the real, or the string.
std::string ResultText(int type, const std::vector<uint8_t>& out) {
  char buf[64];
  switch (type) {
    case 1: return (!out.empty() && out[0] != 0) ? "TRUE" : "FALSE";
    // An empty result gives a string of one zero character, not an empty string.
    case 2: return std::string(1, out.empty() ? '\0' : static_cast<char>(out[0]));
    case 3:
      snprintf(buf, sizeof buf, "%d", out.size() >= 4 ? voka::GetLE32s(out.data()) : 0);
      return buf;
    case 4: {
      double v = 0;
      if (out.size() >= 8) {
        uint64_t bits = voka::GetLE64(out.data());
        memcpy(&v, &bits, 8);
      }
      snprintf(buf, sizeof buf, "%lf", v);
      return buf;
    }
    case 5:
      // The text ends at the first zero byte, or at the end of the result area when there is none.
      return std::string(reinterpret_cast<const char*>(out.data()),
                         strnlen(reinterpret_cast<const char*>(out.data()), out.size()));
    default: return "";
  }
}

// The line after a traced function's return: integers as numbers, other
// results as quoted text.
void TraceResult(const PLProcInfo& proc, const PLProgram& prog, const std::vector<uint8_t>& out) {
  if (!Tracing(prog) || proc.resultType == 0) return;
  std::string line = "  return value was = ";
  if (proc.resultType >= 1 && proc.resultType <= 3) {
    // Booleans and characters are shown by their byte value, so a result of 'A' is traced as 65.
    int32_t v = proc.resultType == 3 && out.size() >= 4 ? voka::GetLE32s(out.data())
                                                         : (out.empty() ? 0 : out[0]);
    line += std::to_string(v) + "\n";
  } else {
    line += " '" + ResultText(proc.resultType, out).substr(0, 255) + "'\n";
  }
  DebMesStr(line.c_str());
}

// The common steps: push the context, reserve the result, push the
// argument bytes, run, take the result, pop. False when the context stack
// refused.
bool RunCallback(int slot, int index, uint32_t resultSize, const std::vector<uint8_t>& argument,
                 std::vector<uint8_t>* result, bool pushContext) {
  PLProgram* prog = GetPLProgram(slot);
  if (prog == nullptr) return false;
  // A copy, so that the number, name and result type stay at hand after the run whatever it did to
  // the program's table.
  const PLProcInfo proc = prog->procs[static_cast<size_t>(index)];
  if (pushContext && !PushPLProgramContext(slot)) return false;
  Trace(proc.resultType != 0 ? "function" : "procedure", proc, *prog, false);
  std::vector<uint8_t> reserve(resultSize, 0);
  // The result is read where it was reserved, so that a run ended early
  // (a fatal error, a halt) still leaves the stack as it was.
  int32_t resultAt = -1;
  // The result area goes below the arguments. With top at 100 and a 4-byte result, the push moves
  // top to 104 and resultAt becomes 101; afterwards top is set back to 100, which drops whatever
  // the run left above it.
  RunPLProcedure(proc.number, [&] {
    PushBytes(reserve.data(), resultSize);
    resultAt = g_vm.top - static_cast<int32_t>(resultSize) + 1;
    PushBytes(argument.data(), static_cast<uint32_t>(argument.size()));
  });
  // Zeroed to full size first, so callers can read resultSize bytes even when the run left no
  // result to copy.
  result->assign(resultSize, 0);
  // The program is found by its record, not its slot: the run may have
  // unloaded an earlier program, which moves this one down the table.
  if (resultAt >= 0 && g_vm.prog == prog) {
    if (resultSize > 0) {
      uint8_t* m = PLPeekAddress(resultAt, resultSize);
      if (m != nullptr) memcpy(result->data(), m, resultSize);
    }
    g_vm.top = resultAt - 1;
  }
  Trace(proc.resultType != 0 ? "function" : "procedure", proc, *prog, true);
  TraceResult(proc, *prog, *result);
  if (pushContext) PopPLProgramContext();
  return true;
}

// Needs a slot and index from a successful lookup, as the program is used without a null check.
// The result is written only when 0 is returned.
int CallIntFunction(int slot, int index, int32_t* result) {
  const PLProcInfo& p = GetPLProgram(slot)->procs[static_cast<size_t>(index)];
  if (p.paramCount != 0) return 2;
  if (p.resultType != 3) return 3;
  std::vector<uint8_t> out;
  if (!RunCallback(slot, index, 4, {}, &out, true)) return 4;
  *result = voka::GetLE32s(out.data());
  return 0;
}

}  // namespace

int CallPLProcByName(const char* name) {
  int slot, index;
  GetProcID(name, &slot, &index);
  if (slot < 0) return 1;
  const PLProcInfo& p = GetPLProgram(slot)->procs[static_cast<size_t>(index)];
  if (p.paramCount != 0) return 2;
  if (p.resultType != 0) return 3;
  std::vector<uint8_t> out;
  return RunCallback(slot, index, 0, {}, &out, true) ? 0 : 4;
}

int CallPLIntFunctionByName(const char* name, int32_t* result) {
  *result = 0;
  int slot, index;
  GetProcID(name, &slot, &index);
  if (slot < 0) return 1;
  return CallIntFunction(slot, index, result);
}

// Asks the defining programs in turn. A positive answer ends the chain at once; a negative one
// fixes its negation as the final result, yet later programs are still asked until one gives a
// nonzero answer, whose value is dropped. Answers 0, -5, 0, 7 return 0 with result 5; without the
// 7 the chain runs out and returns 1, still with result 5.
int CallPLIntFunctionChain(const char* name, int32_t* result) {
  *result = 0;
  int slot = -1, index = -1;
  GetProcID(name, &slot, &index);
  if (slot < 0) return 1;
  bool negative = false;
  int32_t final = 0;
  while (slot >= 0) {
    int32_t answer = 0;
    int code = CallIntFunction(slot, index, &answer);
    if (code != 0) {
      *result = 0;
      // A refusal in mid-chain drops a final result already fixed, though the earlier programs
      // have run.
      return code;
    }
    if (negative) {
      if (answer != 0) {
        *result = final;
        return 0;
      }
    } else if (answer > 0) {
      *result = answer;
      return 0;
    } else if (answer < 0) {
      negative = true;
      // Negated as unsigned because negating the lowest 32-bit integer would overflow; that value
      // stays as it is.
      final = static_cast<int32_t>(0u - static_cast<uint32_t>(answer));
    }
    *result = negative ? final : answer;
    // GetNextProcID overwrites slot, so the trace flag is read before it.
    const PLProgram* asked = GetPLProgram(slot);
    bool traced = asked != nullptr && Tracing(*asked);
    GetNextProcID(name, &slot, &index);
    if (slot >= 0 && traced) {
      char line[120];
      if (answer < 0)
        snprintf(line, sizeof line,
                 "->last function returned %d as FINAL return value, BUT we continue chaining to ->\n", final);
      else
        snprintf(line, sizeof line, "->last function returned 0, chaining to ->\n");
      DebMesStr(line);
    }
  }
  return 1;
}

// The text is both input and output: at most 255 characters are read as the argument, and the
// answer replaces them only after a run. The size limits the output alone. Without a program name,
// the procedure is looked up by its name alone.
int CallPLFunctionWithText(const char* program, const char* proc, char* text, size_t size) {
  int slot = -1, index = -1;
  if (program != nullptr && program[0] != '\0') GetSpecificProgProcNums(program, proc, &slot, &index);
  else GetProcID(proc, &slot, &index);
  if (slot < 0 || index < 0) return 1;
  const PLProcInfo p = GetPLProgram(slot)->procs[static_cast<size_t>(index)];
  if (p.paramCount > 1) return 2;
  int ptype = p.paramCount == 1 ? p.paramTypes[0] : 0;
  if (ptype > 5) return 2;
  if (p.resultType > 5) return 3;
  std::string in(text != nullptr ? text : "", text != nullptr ? strnlen(text, 255) : 0);
  std::vector<uint8_t> arg;
  switch (ptype) {
    // Anything but TRUE, in any letter case, counts as false.
    case 1: arg.push_back(strcasecmp(in.c_str(), "TRUE") == 0 ? 1 : 0); break;
    case 2: arg.push_back(in.empty() ? 0 : static_cast<uint8_t>(in[0])); break;
    case 3: {
      int v = 0;
      // Text that does not start with a number becomes 0, while "12x" gives 12.
      if (sscanf(in.c_str(), "%d", &v) != 1) v = 0;
      arg.resize(4);
      voka::PutLE32(arg.data(), static_cast<uint32_t>(v));
      break;
    }
    case 4: {
      double v = 0;
      if (sscanf(in.c_str(), "%lf", &v) != 1) v = 0;
      uint64_t bits;
      memcpy(&bits, &v, 8);
      arg.resize(8);
      voka::PutLE64(arg.data(), bits);
      break;
    }
    case 5: {
      arg.assign(p.paramSizes[0], 0);
      // One byte is kept for the terminator: "hello" in a 4-byte parameter arrives as "hel" and a
      // zero.
      memcpy(arg.data(), in.data(), std::min(in.size(), arg.size() > 0 ? arg.size() - 1 : 0));
      break;
    }
    default: break;
  }
  uint32_t resultSize = p.resultType == 0 ? 0 : p.resultSize;
  if (p.resultType == 3) resultSize = 4;
  std::vector<uint8_t> out;
  if (!RunCallback(slot, index, resultSize, arg, &out, true)) return 4;
  std::string answer = ResultText(p.resultType, out);
  if (text != nullptr && size > 0) {
    // Cut to leave room for the terminator: with size 4, FALSE comes back as "FAL". A procedure
    // without a result leaves an empty string.
    size_t n = std::min(answer.size(), size - 1);
    memcpy(text, answer.data(), n);
    text[n] = '\0';
  }
  return 0;
}

namespace {
// The declared parameters and result type are not compared with the bytes passed, so the caller
// must know the procedure's signature.
int LocalCall(int number, uint32_t resultSize, const std::vector<uint8_t>& arg,
              std::vector<uint8_t>* out) {
  int slot = GetCurrentPLProgram();
  if (slot < 0) return 1;
  int index = FindPLProcIndex(number);
  if (index < 0) return 1;
  return RunCallback(slot, index, resultSize, arg, out, true) ? 0 : 4;
}
}  // namespace

int CallPLProcByLocalNumber(int number) {
  std::vector<uint8_t> out;
  return LocalCall(number, 0, {}, &out);
}

// On a refusal the result keeps its old value, whereas CallPLIntFunctionByName sets it to 0 first.
int CallPLIntFunctionByLocalNumber(int number, int32_t* result) {
  std::vector<uint8_t> out;
  int code = LocalCall(number, 4, {}, &out);
  if (code == 0) *result = voka::GetLE32s(out.data());
  return code;
}

int CallPLIntFunctionWithInt(int number, int32_t argument, int32_t* result) {
  std::vector<uint8_t> arg(4), out;
  voka::PutLE32(arg.data(), static_cast<uint32_t>(argument));
  int code = LocalCall(number, 4, arg, &out);
  if (code == 0) *result = voka::GetLE32s(out.data());
  return code;
}

// The five integers form one 20-byte block, pointer at offset 0 and d at 16. A refusal also
// returns 0, so the caller can't tell it from an answer of 0.
int32_t CallPLIntFunctionWithArgs(int number, int32_t pointer, int32_t a, int32_t b, int32_t c,
                                  int32_t d) {
  std::vector<uint8_t> arg(20), out;
  int32_t values[5] = {pointer, a, b, c, d};
  for (int i = 0; i < 5; ++i) voka::PutLE32(arg.data() + 4 * i, static_cast<uint32_t>(values[i]));
  if (LocalCall(number, 4, arg, &out) != 0) return 0;
  return voka::GetLE32s(out.data());
}

}  // namespace pl
