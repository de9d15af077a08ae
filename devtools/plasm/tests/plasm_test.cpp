// The assembler writes the bytes the file format and the instruction set
// fix.
#include "devtools/plasm/plasm.h"
#include "platform/byte_order.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Assembles short sources and checks the result at fixed places: a 44-byte header, then the
// procedure hunk, then the code. With a lone MAIN the hunk is one 95-byte record, so code starts
// at 44 + 95.
TEST(Plasm, HeaderHunksAndRecords) {
  std::string error;
  std::vector<uint8_t> b = plasm::Assemble(R"(
stack 300
external OTHER 7 result int 4 param real 8
shared COUNT int 4
xil lib.dll 13000 13018
proc MAIN 0 0
  pushs "Hi"
  pushi 5
  ret 0
)", &error);
  ASSERT_FALSE(b.empty()) << error;
  EXPECT_EQ(memcmp(b.data(), "PLEX200z", 8), 0);
  uint32_t procSize = voka::GetLE32(b.data() + 8);
  EXPECT_EQ(procSize, 95u + 32u + 95u + 32u + 35u);
  // pushs is an opcode byte with two four-byte operands, while pushi and ret have one operand
  // each.
  EXPECT_EQ(voka::GetLE32(b.data() + 12), 9u + 5u + 5u);
  EXPECT_EQ(voka::GetLE32(b.data() + 16), 4u);  // byte 0, "Hi", terminator
  EXPECT_EQ(voka::GetLE32(b.data() + 20), 84u);
  EXPECT_EQ(voka::GetLE32(b.data() + 24), 300u);
  const uint8_t* procs = b.data() + 44;
  EXPECT_STREQ(reinterpret_cast<const char*>(procs), "MAIN");
  EXPECT_STREQ(reinterpret_cast<const char*>(procs + 95), "$$$EXTERNAL$$$PROC$$$ENTRYS$$$");
  const uint8_t* ext = procs + 95 + 32;
  EXPECT_EQ(voka::GetLE16(ext + 32), 7);
  EXPECT_EQ(ext[44], 3);
  EXPECT_EQ(ext[47], 4);
  EXPECT_EQ(voka::GetLE16(ext + 48), 8);
  const uint8_t* code = procs + procSize;
  EXPECT_EQ(code[0], 37);
  EXPECT_EQ(voka::GetLE32s(code + 1), -1);  // the constant's PL address
  EXPECT_EQ(voka::GetLE32s(code + 5), 0);   // size: length + 1 at run time
  EXPECT_EQ(code[9], 34);
}

// The distance is the target minus the operand's own offset. Each jmp takes five bytes, so the
// second operand is at 6 and "ahead" at 10, which gives 4. That label is also used before it is
// defined.
TEST(Plasm, RelativeJumpsCountFromTheOperand) {
  std::string error;
  std::vector<uint8_t> b = plasm::Assemble("proc MAIN 0 0\nback:\n  jmp back\n  jmp ahead\nahead:\n", &error);
  ASSERT_FALSE(b.empty()) << error;
  const uint8_t* code = b.data() + 44 + 95;
  EXPECT_EQ(voka::GetLE32s(code + 1), -1);  // operand at 1, target 0
  EXPECT_EQ(voka::GetLE32s(code + 6), 4);   // operand at 6, target 10
}

// The source names the intrinsic only, so both operands must come from the lookup by name.
TEST(Plasm, IntrinsicHelperUsesTheDescriptorTable) {
  std::string error;
  std::vector<uint8_t> b = plasm::Assemble("proc MAIN 0 0\n  xres GetTimeString\n  xcall GetTimeString\n", &error);
  ASSERT_FALSE(b.empty()) << error;
  const uint8_t* code = b.data() + 44 + 95;
  EXPECT_EQ(code[0], 76);
  EXPECT_EQ(voka::GetLE32s(code + 1), 256);
  EXPECT_EQ(code[5], 81);
  EXPECT_EQ(voka::GetLE32s(code + 6), 55);
}

// Failure shows as an empty result. A missing label is reported at the jump that uses it, although
// only the whole source can prove it missing.
TEST(Plasm, ErrorsNameTheLine) {
  std::string error;
  EXPECT_TRUE(plasm::Assemble("proc MAIN 0 0\n  frobnicate\n", &error).empty());
  EXPECT_EQ(error, "line 2: unknown mnemonic: frobnicate");
  EXPECT_TRUE(plasm::Assemble("proc MAIN 0 0\n  jmp nowhere\n", &error).empty());
  EXPECT_EQ(error, "line 2: unknown label: nowhere");
}

}  // namespace
