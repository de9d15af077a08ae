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

#define PL_CHECK_NUMBER(n, ...)                                                        \
  static_assert(OperandBytes(n) < 0 && OperandBytes(n + kLinkedRun) < 0 &&            \
                    n + kLinkedRun < kDispatchAtEnd && n != kDispatchNoInstruction,     \
                "a run's numbers are bytes that are no instruction");
PL_FUSED_FORMS(PL_CHECK_NUMBER)
#undef PL_CHECK_NUMBER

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

// Instructions of runs whose operand names a variable.
bool NamesVariable(uint8_t op) { return op == 32 || op == 33 || op == 38 || op == 43; }

// Whether the run's instructions start at pc; *own: whether each of its
// variables is the procedure's own.
bool Matches(const std::vector<uint8_t>& code, size_t pc, const FusedForm& form, bool* own) {
  *own = true;
  for (uint8_t i = 0; i < form.count; ++i) {
    if (pc >= code.size() || code[pc] != form.ops[i]) return false;
    size_t length = InstructionLength(code, pc);
    if (length == 0) return false;
    if (NamesVariable(code[pc]) && code[pc + 1] != 0) *own = false;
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
      bool own = true;
      if (Matches(code, pc, form, &own)) {
        dispatch[pc] = static_cast<uint8_t>(own ? form.number : form.number + kLinkedRun);
        break;
      }
    }
  }
  return dispatch;
}

std::vector<uint8_t> BuildDispatch(const std::vector<uint8_t>& code) {
  std::vector<uint8_t> dispatch = BuildFusedForms(code);
  for (size_t pc = 0; pc < code.size(); ++pc) {
    if (dispatch[pc] == code[pc] && OperandBytes(code[pc]) < 0) dispatch[pc] = kDispatchNoInstruction;
  }
  size_t longest = 0;
  for (int op = 0; op < 256; ++op) {
    int n = OperandBytes(op);
    if (n >= 0 && static_cast<size_t>(n) + 1 > longest) longest = static_cast<size_t>(n) + 1;
  }
  size_t end = code.size() < longest ? 0 : code.size() - longest;
  dispatch.resize(code.size() + 1);
  for (size_t pc = end; pc < dispatch.size(); ++pc) dispatch[pc] = kDispatchAtEnd;
  return dispatch;
}

}  // namespace pl
