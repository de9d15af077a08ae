// Runs of simple instructions that the instruction loop dispatches once
// and runs one after another without fetching in between.
//
// The code of a program stays as it was loaded: listings, the debugger,
// program counters at an error and the instruction count see the single
// instructions. Beside the code each program keeps a dispatch byte per
// code byte: the opcode itself, or, where one of the runs below starts,
// the run's number (the numbers are bytes that are no instruction). Only
// the loop's fast path reads the dispatch bytes; a run stops at any of its
// instructions that goes out of line or reaches the loop's margins, and
// that instruction then goes on as the single instruction it is. Where
// every variable a run loads, stores or steps is the procedure's own
// (level 0) the run's number is used, and the run follows no static
// links; else the number + kLinkedRun, whose run looks at each level.
#pragma once

#include <cstdint>
#include <vector>

namespace pl {

// X(number, opcodes...): longer runs first, so that the longest run that
// matches at an instruction is chosen.
#define PL_FUSED_FORMS(X)                                                       \
  /* incv | decv v; loadi v; pushi k; lti | gti; jf: a step and the test */     \
  X(160, 32, 38, 34, 19, 79)                                                    \
  X(161, 33, 38, 34, 23, 79)                                                    \
  /* loadi v; pushi k; lti | gti | eqi; jf: a loop's test against a constant */ \
  X(128, 38, 34, 19, 79)                                                        \
  X(129, 38, 34, 23, 79)                                                        \
  X(130, 38, 34, 15, 79)                                                        \
  /* loadi v; loadi w; lti | gti | eqi; jf: a test against a variable */        \
  X(131, 38, 38, 19, 79)                                                        \
  X(132, 38, 38, 23, 79)                                                        \
  X(133, 38, 38, 15, 79)                                                        \
  /* loadi v; loadi w; addi | subi; storei: v + w into a variable */            \
  X(134, 38, 38, 3, 43)                                                         \
  X(135, 38, 38, 8, 43)                                                         \
  /* loadi v; pushi k; addi | subi | andi; storei */                            \
  X(136, 38, 34, 3, 43)                                                         \
  X(137, 38, 34, 8, 43)                                                         \
  X(138, 38, 34, 116, 43)                                                       \
  /* loadi v; pushi k; addi | andi: an argument worked out from a variable */   \
  X(140, 38, 34, 3)                                                             \
  X(141, 38, 34, 116)                                                           \
  /* a value kept, a built-in's result slot and its two variable arguments */  \
  X(162, 38, 76, 38, 38, 81)                                                    \
  /* loadi v; pushi k; andi | addi; xcall: a built-in on a worked-out value */  \
  X(163, 38, 34, 116, 81)                                                       \
  X(164, 38, 34, 3, 81)                                                         \
  /* addi; storei; incv; jmp: a sum kept and a counted loop's step */          \
  X(165, 3, 43, 32, 78)                                                         \
  /* xcall; incv; jmp: a built-in ending a counted loop's body */               \
  X(166, 81, 32, 78)                                                            \
  /* loadi v; addk k; call: a call on a variable's neighbour */                 \
  X(142, 38, 7, 80)                                                             \
  /* loadi v; loadi w; xcall: a built-in on two variables */                    \
  X(143, 38, 38, 81)                                                            \
  /* two variables pushed; an operation's result stored */                      \
  X(150, 38, 38)                                                                \
  X(151, 3, 43)                                                                 \
  X(152, 8, 43)                                                                 \
  /* the step of a counted loop and the jump back */                            \
  X(153, 32, 78)                                                                \
  X(154, 33, 78)                                                                \
  /* a variable copied; a variable plus a constant; a variable and a */         \
  /* constant pushed */                                                         \
  X(155, 38, 43)                                                                \
  X(156, 38, 7)                                                                 \
  X(158, 38, 34)

// A run's number + this: the run with a variable of an enclosing procedure.
inline constexpr uint8_t kLinkedRun = 40;

// The dispatch bytes of code (same length): each instruction's opcode, or
// the number of the longest run above that starts with it (+ kLinkedRun
// when one of its variables is not the procedure's own).
std::vector<uint8_t> BuildFusedForms(const std::vector<uint8_t>& code);

// The byte of the loop's dispatch at the code's end: the loop makes every
// check before the instruction there.
inline constexpr uint8_t kDispatchAtEnd = 255;
// The byte of the loop's dispatch where the code holds no instruction: the
// instruction goes out of line, which reports it.
inline constexpr uint8_t kDispatchNoInstruction = 0;

// The dispatch the loop reads, one byte longer than the code: the bytes of
// BuildFusedForms, a byte that is no instruction as
// kDispatchNoInstruction (a code byte may equal a run's number), and
// kDispatchAtEnd from the first position where the longest instruction
// would no longer fit up to and including the code's size. So the fast
// path needs no test of the program counter before a fetch: every
// instruction it dispatches lies wholly in the code, and wherever an
// instruction that lay in the code ends, the byte there is defined.
std::vector<uint8_t> BuildDispatch(const std::vector<uint8_t>& code);

}  // namespace pl
