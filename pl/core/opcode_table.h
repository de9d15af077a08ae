// The instruction set of the PL machine as data: for each opcode byte its
// mnemonic and the kinds of its operand bytes. The machine's decoder and the
// test assembler both read it, so the two cannot disagree on operand sizes.
#pragma once

#include <cstdint>

namespace pl {

// Each opcode byte is described by a mnemonic and up to four operand kinds, held in constexpr data
// so that sizes can be worked out at compile time. A kind fixes how many bytes it takes after the
// opcode; OperandSize gives the width of one kind and OperandBytes adds the widths for a whole
// opcode. The opcode is itself the array index, so inserting or removing a row would renumber the
// ones after it, and an unused number such as 31 or 108 keeps a placeholder row. A new kind also
// needs a case in OperandSize, or it would count as zero bytes.
enum class Operand : uint8_t {
  kNone = 0,
  kI32,   // 4 bytes, little-endian, signed
  kByte,  // 1 byte, unsigned
  kReal,  // 8 bytes, IEEE double
  kVar,   // 1 byte level count, then a 4-byte offset
  kRel,   // 4-byte distance counted from the operand's own position
};

// Slots a row leaves out are value-initialized to kNone, whose value is 0, so a row lists just the
// operands it has. Four is the limit, reached by callext (112). The null mnemonic is what
// separates an undefined byte from an instruction without operands: rows 1 and 31 both have empty
// operand lists, but only row 1 has a name.
struct OpcodeInfo {
  const char* mnemonic;  // null for bytes that are not instructions
  Operand operands[4];
};

// Entry i describes opcode byte i (0 and 121..255 are not instructions).
inline constexpr OpcodeInfo kOpcodes[121] = {
    {nullptr, {}},
    {"and", {}},            // 1
    {"or", {}},             // 2
    {"addi", {}},           // 3
    {"addr", {}},           // 4
    {"addb", {}},           // 5
    {"concat", {}},         // 6
    {"addk", {Operand::kI32}},  // 7
    {"subi", {}},           // 8
    {"subr", {}},           // 9
    {"subb", {}},           // 10
    {"muli", {}},           // 11
    {"mulr", {}},           // 12
    {"divi", {}},           // 13
    {"divr", {}},           // 14
    {"eqi", {}},            // 15
    {"eqr", {}},            // 16
    {"eqb", {}},            // 17
    {"eqs", {}},            // 18
    {"lti", {}},            // 19
    {"ltr", {}},            // 20
    {"ltb", {}},            // 21
    {"lts", {}},            // 22
    {"gti", {}},            // 23
    {"gtr", {}},            // 24
    {"gtb", {}},            // 25
    {"gts", {}},            // 26
    {"modi", {}},           // 27
    {"modr", {}},           // 28
    {"dupi", {}},           // 29
    {"dupr", {}},           // 30
    {nullptr, {}},          // 31
    {"incv", {Operand::kVar}},   // 32
    {"decv", {Operand::kVar}},   // 33
    {"pushi", {Operand::kI32}},  // 34
    {"pushr", {Operand::kReal}}, // 35
    {"pushb", {Operand::kByte}}, // 36
    {"pushs", {Operand::kI32, Operand::kI32}},  // 37: address, size
    {"loadi", {Operand::kVar}},  // 38
    {"loadr", {Operand::kVar}},  // 39
    {"lea", {Operand::kVar}},    // 40
    {"loadb", {Operand::kVar}},  // 41
    {"refv", {Operand::kI32, Operand::kVar}},    // 42
    {"storei", {Operand::kVar}},  // 43
    {"storer", {Operand::kVar}},  // 44
    {"storex", {Operand::kVar}},  // 45
    {"storeb", {Operand::kVar}},  // 46
    {"stores", {Operand::kI32, Operand::kVar}},  // 47
    {"ldi", {}},            // 48
    {"ldr", {}},            // 49
    {"ldb", {}},            // 50
    {"mkref", {Operand::kI32}},   // 51
    {"mkref2", {Operand::kI32}},  // 52
    {"sti", {}},            // 53
    {"str", {}},            // 54
    {"stb", {}},            // 55
    {"sts", {Operand::kI32}},     // 56
    {"stn", {Operand::kI32}},     // 57
    {"storen", {Operand::kI32, Operand::kVar}},  // 58
    {"leap", {Operand::kVar}},    // 59
    {"refv2", {Operand::kI32, Operand::kVar}},   // 60
    {"ldi2", {}},           // 61
    {"useshared", {Operand::kByte}},  // 62
    {"tmpref", {Operand::kI32}},  // 63
    {"inline", {Operand::kI32}},  // 64
    {"inline2", {Operand::kI32}}, // 65
    {"index", {Operand::kI32, Operand::kI32, Operand::kI32}},  // 66
    {"copy", {Operand::kI32}},    // 67
    {"new", {Operand::kI32}},     // 68
    {"dispose", {Operand::kI32}}, // 69
    {"itor", {}},           // 70
    {"rtoi", {}},           // 71
    {"btoi", {}},           // 72
    {"ctos", {}},           // 73
    {"not", {}},            // 74
    {"ret", {Operand::kI32}},     // 75
    {"reserve", {Operand::kI32}}, // 76
    {"alloca", {}},         // 77
    {"jmp", {Operand::kRel}},     // 78
    {"jf", {Operand::kRel}},      // 79
    {"call", {Operand::kI32}},    // 80
    {"xcall", {Operand::kI32}},   // 81
    {"pushbi", {Operand::kByte}}, // 82
    {"callv", {}},          // 83
    {"negi", {}},           // 84
    {"negr", {}},           // 85
    {"case", {Operand::kRel}},    // 86
    {"brk", {}},            // 87
    {"readstr", {Operand::kI32}}, // 88
    {"readr", {}},          // 89
    {"readi", {}},          // 90
    {"readc", {}},          // 91
    {"readblk", {Operand::kI32}}, // 92
    {"writes", {Operand::kByte}}, // 93
    {"writer", {Operand::kByte, Operand::kByte}},  // 94
    {"writei", {Operand::kByte}}, // 95
    {"writebool", {}},      // 96
    {"writec", {}},         // 97
    {"writeblk", {Operand::kI32}},  // 98
    {"selfile", {}},        // 99
    {"selcon", {}},         // 100
    {"endio", {}},          // 101
    {"readln", {}},         // 102
    {"writeln", {}},        // 103
    {"opentext", {}},       // 104
    {"openbin", {}},        // 105
    {"close", {}},          // 106
    {"brk2", {}},           // 107
    {nullptr, {}},          // 108
    {"peeki", {Operand::kI32}},   // 109
    {"newp", {Operand::kI32}},    // 110
    {"disposep", {}},       // 111
    {"callext", {Operand::kI32, Operand::kI32, Operand::kI32, Operand::kI32}},  // 112
    {"jtk", {Operand::kRel}},     // 113
    {"jfk", {Operand::kRel}},     // 114
    {"noti", {}},           // 115
    {"andi", {}},           // 116
    {"ori", {}},            // 117
    {"xori", {}},           // 118
    {"shl", {}},            // 119
    {"shr", {}},            // 120
};

// These are widths in the instruction bytes. kNone falls to the default and adds nothing, which
// lets OperandBytes sum all four slots without looking for the end of the list.
inline constexpr int OperandSize(Operand k) {
  switch (k) {
    case Operand::kI32: return 4;
    case Operand::kByte: return 1;
    case Operand::kReal: return 8;
    case Operand::kVar: return 5;
    // Since the distance starts at the operand itself, 4 leads to the next instruction: a jmp at
    // offset 10 has its operand at 11, and 11 + 4 = 15 is the first byte after it.
    case Operand::kRel: return 4;
    default: return 0;
  }
}

// Total operand bytes of an opcode, -1 when it is not an instruction.
inline constexpr int OperandBytes(int opcode) {
  // The range test has to come first, as it keeps the index inside the 121 rows; its upper bound
  // must move together with the array size. Failure is -1 rather than 0 because 0 is a proper
  // answer for an instruction without operands, such as "and".
  if (opcode < 1 || opcode > 120 || kOpcodes[opcode].mnemonic == nullptr) return -1;
  int n = 0;
  // The opcode byte is not counted, so a full instruction is one byte longer than the sum. For
  // refv the slots give 4 + 5 + 0 + 0 = 9, making 10 bytes with the opcode; callext gives 4 * 4 =
  // 16.
  for (Operand k : kOpcodes[opcode].operands) n += OperandSize(k);
  return n;
}

}  // namespace pl
