// Built-ins that the instruction loop calls straight on the stack: those
// whose arguments are all by value and of simple types (integers, reals,
// buffer ids, texts by value) and whose work can be decided before it
// changes anything. Each one answers false, having written nothing, for
// any call that would report something (a bad buffer id, an index out of
// range, a text without its terminator in PL memory); the loop then runs
// the instruction out of line through the XILArgs record, which reports it
// as it always has.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pl {

// args: the first argument's bytes on the stack (the arguments in order, a
// text as its reference: size, then address); result: the result slot.
typedef bool (*PLDirectRun)(const uint8_t* args, uint8_t* result);

struct PLDirectIntrinsic {
  PLDirectRun run = nullptr;
  int32_t argBytes = 0;
  int32_t resultBytes = 0;
};

// The built-in numbers a direct form may serve (the run-time library's).
inline constexpr int32_t kDirectIntrinsicLimit = 79;

// Per number, the direct form while the number still routes to the
// run-time library's dispatcher with its own descriptor; run is null
// otherwise. Rebuilt whenever the table of built-in ranges changes.
extern PLDirectIntrinsic g_directIntrinsics[kDirectIntrinsicLimit];

[[gnu::always_inline]] inline const PLDirectIntrinsic* FindDirectIntrinsic(int32_t n) {
  if (static_cast<uint32_t>(n) >= static_cast<uint32_t>(kDirectIntrinsicLimit)) return nullptr;
  const PLDirectIntrinsic* d = &g_directIntrinsics[n];
  return d->run != nullptr ? d : nullptr;
}

// The direct form of a run-time library number, whatever the routing; null
// when it has none.
PLDirectRun RtlStringsDirect(int32_t number);
PLDirectRun RtlSystemDirect(int32_t number);

// A text argument by value (its reference at `at`), terminated inside PL
// memory; null otherwise (nothing is reported).
const char* DirectText(const uint8_t* at);
// Writes a text result as the checked path does: at most 255 characters
// and the terminator (the source may overlap the slot).
void PutDirectText(uint8_t* slot, const char* s, size_t n);

}  // namespace pl
