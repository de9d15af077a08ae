// The dispatch bytes of a program's code: which runs of simple
// instructions start where.
#include "pl/core/fused_forms.h"

#include "pl/core/opcode_table.h"

#include <array>
#include <cstddef>

namespace pl {
namespace {

struct FusedForm {
  uint8_t number;
  uint8_t count;
  std::array<uint8_t, 5> ops;
};

template <typename... Ops>
constexpr FusedForm Form(int number, Ops... ops) {
  return {static_cast<uint8_t>(number), static_cast<uint8_t>(sizeof...(ops)),
          {static_cast<uint8_t>(ops)...}};
}

#define PL_FUSED_ENTRY(...) Form(__VA_ARGS__),
constexpr FusedForm kForms[] = {PL_FUSED_FORMS(PL_FUSED_ENTRY)};
#undef PL_FUSED_ENTRY

// The length of the instruction at pc, or 0 when the byte there is no
// instruction or the instruction runs past the end of the code.
size_t InstructionLength(const std::vector<uint8_t>& code, size_t pc) {
  int n = OperandBytes(code[pc]);
  if (n < 0 || pc + 1 + static_cast<size_t>(n) > code.size()) return 0;
  return 1 + static_cast<size_t>(n);
}

bool Matches(const std::vector<uint8_t>& code, size_t pc, const FusedForm& form) {
  for (uint8_t i = 0; i < form.count; ++i) {
    if (pc >= code.size() || code[pc] != form.ops[i]) return false;
    size_t length = InstructionLength(code, pc);
    if (length == 0) return false;
    pc += length;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> BuildFusedForms(const std::vector<uint8_t>& code) {
  std::vector<uint8_t> dispatch(code);
  // Every position is tried, not only those of one reading from the start:
  // a jump may land anywhere, and a run is only chosen where its bytes are
  // the instructions it stands for when read from there.
  for (size_t pc = 0; pc < code.size(); ++pc) {
    for (const FusedForm& form : kForms) {
      if (Matches(code, pc, form)) {
        dispatch[pc] = form.number;
        break;
      }
    }
  }
  return dispatch;
}

}  // namespace pl
