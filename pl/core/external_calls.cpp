// Instruction 112: a call of a level-1 procedure of another loaded program,
// resolved by name and exact signature on first use.
#include "pl/core/pl_errors.h"
#include "pl/core/pl_memory.h"
#include "pl/core/program_table.h"
#include "pl/core/vm.h"
#include "pl/core/vm_state.h"

#include <strings.h>

#include <cstring>
#include <vector>

namespace pl {
namespace {

bool SignatureMatches(const PLExternalProc& e, const PLProcInfo& p) {
  if (p.level != 1 || strcasecmp(p.name, e.name) != 0) return false;
  if (p.paramCount != e.paramCount || p.resultType != e.resultType ||
      p.resultSize != e.resultSize)
    return false;
  for (int i = 0; i < e.paramCount; ++i)
    if (p.paramTypes[i] != e.paramTypes[i] || p.paramSizes[i] != e.paramSizes[i]) return false;
  return true;
}

// Slots are searched from the highest down, so if slots 2 and 5 both match, 5 is taken. Disabled
// programs and those with a pending main are passed over.
bool Resolve(PLExternalProc& e) {
  for (int slot = PLProgramCount() - 1; slot >= 0; --slot) {
    PLProgram* p = GetPLProgram(slot);
    if (p->disabled || p->mainPending) continue;
    for (size_t i = 0; i < p->procs.size(); ++i) {
      if (!SignatureMatches(e, p->procs[i])) continue;
      e.slot = slot;
      e.procIndex = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

}  // namespace

void ExecuteExternalCall(int32_t entry, int32_t r, int32_t m, int32_t p) {
  PLMachine& M = g_vm;
  // The sum is formed in 64 bits, so large operands cannot wrap past the test.
  if (r < 0 || m < 0 || p < 0 || static_cast<int64_t>(r) + m + p > M.top)
    PLStopRun(kErrStackUnderflow);
  PLExternalProc* ext = nullptr;
  for (PLExternalProc& e : M.prog->externals)
    if (e.entry == entry) ext = &e;
  // The parameters leave the stack before anything can fail, so the early returns below all leave
  // the same stack height.
  std::vector<uint8_t> params(static_cast<size_t>(p));
  PopBytes(params.data(), static_cast<uint32_t>(p));
  if (ext == nullptr) return;
  if (ext->slot < 0 && !Resolve(*ext)) {
    PLRunErrorText(kErrBadProcNumber, ext->name);
    return;
  }
  // The slot was remembered from an earlier call, so it is checked again before use.
  PLProgram* callee = GetPLProgram(ext->slot);
  if (callee == nullptr || ext->procIndex >= static_cast<int>(callee->procs.size())) return;
  int number = callee->procs[static_cast<size_t>(ext->procIndex)].number;
  // Below the popped parameters lie m bytes, and below those the result area. With top 100, m 4
  // and r 8 it starts at 89 and ends at 96.
  int32_t resultArea = M.top - m - r + 1;
  if (!PushPLProgramContext(ext->slot)) return;
  std::vector<uint8_t> result(static_cast<size_t>(r), 0);
  // Stays -1 unless the callback runs, in which case there is no result to fetch.
  int32_t resultAt = -1;
  RunPLProcedure(number, [&] {
    PushBytes(result.data(), static_cast<uint32_t>(r));
    resultAt = g_vm.top - r + 1;
    PushBytes(params.data(), static_cast<uint32_t>(p));
  });
  if (resultAt >= 0) {
    // The result is copied out while the callee's context is current, and stored in the caller's
    // area only after the context is popped.
    uint8_t* src = r > 0 ? PLPeekAddress(resultAt, static_cast<uint32_t>(r)) : nullptr;
    if (src != nullptr) memcpy(result.data(), src, static_cast<size_t>(r));
    g_vm.top = resultAt - 1;
  }
  PopPLProgramContext();
  if (r > 0) {
    uint8_t* dst = PLPeekAddress(resultArea, static_cast<uint32_t>(r));
    if (dst != nullptr) memcpy(dst, result.data(), static_cast<size_t>(r));
  }
}

}  // namespace pl
