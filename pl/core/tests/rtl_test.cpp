// The run-time library through XILCallbackFunction, as the host and
// extension libraries call it.
#include "core/locale/country.h"
#include "pl/core/pl_format.h"
#include "pl/core/pl_memory.h"
#include "pl/core/pl_types.h"
#include "pl/core/tests/pl_test_support.h"
#include "pl/core/vm.h"

#include "platform/platform.h"

#include <cmath>

namespace pl {
namespace {

// Calls the built-in functions by number through XILCallbackFunction and compares their results,
// error codes and changed memory with fixed expectations. Run passes each argument by address, so
// a built-in can also write back into one, as the scanning functions do with the error position.
// The string functions leave a status that LastStringError fetches with built-in 37, so a test
// reads it right after the call it checks. Tests on buffers allocate them first and pass their
// ids, and those on program memory load a program and push its context.
class RtlTest : public PLTest {
 protected:
  // Calls intrinsic n with the given argument pointers; the string result
  // buffer is large enough for any.
  void Run(int n, std::vector<void*> args, void* result) {
    // Zeroed, so argument slots the call does not use hold null.
    XILArgs r{};
    for (size_t i = 0; i < args.size(); ++i) r.args[i] = args[i];
    r.result = result;
    XILCallbackFunction(&r, n);
  }
  int32_t LastStringError() {
    // Starts at a value no test expects, so a call that stores nothing is noticed.
    int32_t v = -1;
    Run(37, {}, &v);
    return v;
  }
  char out_[4096] = {};
};

// The position is 0 when the whole text was accepted, otherwise the place of the first bad
// character counted from 1. An empty text fails at 1, just past its end.
struct ScanCase {
  const char* text;
  int32_t value;
  int32_t position;
};

class StrToIntTest : public RtlTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(StrToIntTest, ScansAsTheLibraryDoes) {
  std::string text = GetParam().text;
  int32_t position = -1, value = -1;
  Run(12, {text.data(), &position}, &value);
  EXPECT_EQ(value, GetParam().value) << text;
  EXPECT_EQ(position, GetParam().position) << text;
}

// In "12x" the bad character touches the digits and the value is 0, while in "12 x" a blank has
// already ended the number and 12 is kept. 4294967297 is 2 to the 32nd plus 1, so it wraps to 1
// without an error.
INSTANTIATE_TEST_SUITE_P(Cases, StrToIntTest,
                         ::testing::Values(ScanCase{"  -42", -42, 0}, ScanCase{"12x", 0, 3},
                                           ScanCase{"12 x", 12, 4}, ScanCase{"", 0, 1},
                                           ScanCase{"-", 0, 2}, ScanCase{"1-2", 0, 2},
                                           ScanCase{"4294967297", 1, 0}));

TEST_F(RtlTest, StrToReal) {
  struct {
    const char* text;
    double value;
    int32_t position;
  } cases[] = {{"1.5e3", 1500.0, 0}, {"1.2.3", 0.0, 4}, {"-2.5E-1", -0.25, 0}, {"e5", 0.0, 1}};
  for (auto& c : cases) {
    std::string text = c.text;
    int32_t position = -1;
    double value = -1;
    Run(13, {text.data(), &position}, &value);
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    EXPECT_EQ(position, c.position) << c.text;
  }
}

// A width of 31 is over the limit: the number is still written, but without padding, and the
// status becomes 1. The next accepted call sets it back to 0.
TEST_F(RtlTest, IntToStrRefusesWideWidths) {
  int32_t v = 7, width = 31;
  Run(10, {&v, &width}, out_);
  EXPECT_STREQ(out_, "7");
  EXPECT_EQ(LastStringError(), 1);
  width = 4;
  Run(10, {&v, &width}, out_);
  EXPECT_STREQ(out_, "   7");
  EXPECT_EQ(LastStringError(), 0);
}

// Thirty is the last width accepted: 28 blanks and the two characters of -7. A negative width is
// treated like one that is too wide.
TEST_F(RtlTest, IntToStrTakesWidthsUpToThirty) {
  int32_t v = -7, width = 30;
  Run(10, {&v, &width}, out_);
  EXPECT_EQ(std::string(out_), std::string(28, ' ') + "-7");
  EXPECT_EQ(LastStringError(), 0);
  width = -1;
  Run(10, {&v, &width}, out_);
  EXPECT_STREQ(out_, "-7");
  EXPECT_EQ(LastStringError(), 1);
}

TEST_F(RtlTest, RealToStrFormats) {
  struct {
    double v;
    int32_t width, precision;
    const char* text;
  } cases[] = {{2.5, 0, 2, "2.50"},        {2.5, -1, -1, "2.5"},
               {1500.0, 0, 0, "1.500000e+003"}, {1500.0, -1, 2, "1.50e+003"},
               {1e-5, -1, -1, "1e-005"},   {3.25, 8, 1, "     3.2"}};
  for (auto& c : cases) {
    double v = c.v;
    int32_t w = c.width, p = c.precision;
    Run(11, {&v, &w, &p}, out_);
    EXPECT_STREQ(out_, c.text) << c.v << " " << c.width << " " << c.precision;
  }
  double v = 1.0;
  // Uncut, the text would have 402 characters: a digit, the point and 400 decimals.
  int32_t w = 0, p = 400;
  Run(11, {&v, &w, &p}, out_);
  EXPECT_EQ(strlen(out_), 255u);  // cut, never overflowed
}

TEST_F(RtlTest, StringResultsStayInsideTheStringResultSlot) {
  // An extension library's result buffer is a string slot of 256 bytes;
  // what lies after it is not the built-in's to write.
  char result[kStringResultSize + 64];
  memset(result, '#', sizeof result);
  std::string text(1000, 'a');
  Run(9, {text.data()}, result);
  // With 255 characters the final zero is the last byte of the slot, so the marks that follow must
  // be unchanged.
  EXPECT_EQ(strnlen(result, sizeof result), 255u);
  EXPECT_EQ(result[0], 'A');
  EXPECT_EQ(std::string(result + kStringResultSize, 64), std::string(64, '#'));
}

TEST_F(RtlTest, WriteFormatsKeepThreeExponentDigits) {
  EXPECT_EQ(FormatPLReal(1500.0, 0, 0), "1.500000e+003");
  EXPECT_EQ(FormatPLReal(0.5, 255, 0), "0.5");
  EXPECT_EQ(FormatPLReal(1e300, 255, 0), "1e+300");
  // The number has 11 digits, so three blanks fill the width of 14.
  EXPECT_EQ(FormatPLReal(1.5e10, 14, 0), "   15000000000");
  EXPECT_EQ(FormatDouble('e', true, 14, true, 2, 1.5), "     1.50e+000");
  EXPECT_EQ(FormatPLInt(12, 5), "   12");
  // A width is a minimum: a longer text is not cut to it.
  EXPECT_EQ(FormatPLText("sixsix", 3), "sixsix");
}

TEST_F(RtlTest, RoundingAndFractions) {
  double x = -2.5;
  int32_t i = 0;
  Run(16, {&x}, &i);
  // Halves round away from zero, whereas built-in 17 drops the fraction, so -2.7 becomes -2.
  EXPECT_EQ(i, -3);
  x = -2.7;
  Run(17, {&x}, &i);
  EXPECT_EQ(i, -2);
  double f = 0;
  x = -2.25;
  Run(18, {&x}, &f);
  // The fraction keeps the sign of its number.
  EXPECT_DOUBLE_EQ(f, -0.25);
  x = -4;
  Run(33, {&x}, &f);
  // f still held -0.25, so this shows that 0 was stored and not merely left there.
  EXPECT_EQ(f, 0.0);
  x = std::nan("");
  Run(16, {&x}, &i);
  // Not-a-number rounds to 0; i held -2 before the call.
  EXPECT_EQ(i, 0);
}

TEST_F(RtlTest, StringEditing) {
  char text[16] = "abcd";
  // The capacity includes the final zero. Inserting XY at 2 would give aXYbcd, but a capacity of 6
  // leaves room for five characters, so the d is lost.
  int32_t capacity = 6, index = 2, count = 0;
  std::string source = "XY";
  Run(20, {source.data(), &capacity, text, &index}, nullptr);
  EXPECT_STREQ(text, "aXYbc");
  strcpy(text, "abcdef");
  capacity = 16;
  index = 2;
  count = 0;
  Run(19, {&capacity, text, &index, &count}, nullptr);
  EXPECT_STREQ(text, "abcdef");
  // Deleting zero characters leaves the text alone and counts as an error.
  EXPECT_EQ(LastStringError(), 1);
  count = 2;
  Run(19, {&capacity, text, &index, &count}, nullptr);
  EXPECT_STREQ(text, "adef");
  count = 100;
  Run(19, {&capacity, text, &index, &count}, nullptr);
  // A count past the end deletes just what is there, from the index on.
  EXPECT_STREQ(text, "a");
  std::string copy = "hello";
  index = 2;
  count = 3;
  Run(21, {copy.data(), &index, &count}, out_);
  EXPECT_STREQ(out_, "ell");
  index = 9;
  Run(21, {copy.data(), &index, &count}, out_);
  // An index beyond the text gives an empty result, which is stored.
  EXPECT_STREQ(out_, "");
  std::string part = "ll";
  int32_t pos = 0;
  Run(23, {part.data(), copy.data()}, &pos);
  // Positions count from 1.
  EXPECT_EQ(pos, 3);
}

// None of these cases sets the error status, not even when the text is cut or left untouched. A
// capacity of 257 means 256 characters and the final zero. With 5, abcd and its zero already fill
// the string; with 6 just the X fits.
TEST_F(RtlTest, InsertStrHonoursTheCapacityUpTo256Characters) {
  struct {
    int32_t capacity, index;
    const char* expected;
  } cases[] = {
      {257, 9, "abcdXY"},  // an index beyond the end appends
      {258, 2, "abcd"},    // a capacity above 257 is not a PL string: untouched
      {5, 5, "abcd"},      // no room left after the text
      {6, 5, "abcdX"},
  };
  for (auto& c : cases) {
    // Larger than the greatest capacity passed, so the array really has the room each case claims.
    char text[300] = "abcd";
    int32_t capacity = c.capacity, index = c.index;
    std::string source = "XY";
    Run(20, {source.data(), &capacity, text, &index}, nullptr);
    EXPECT_STREQ(text, c.expected) << c.capacity << " " << c.index;
    EXPECT_EQ(LastStringError(), 0);
  }
}

TEST_F(RtlTest, CopyStrWithANegativeCountStoresNoResult) {
  std::string text = "hello";
  int32_t index = 1, count = -1;
  // A mark that shows whether the result was written. Unlike an index beyond the end, a negative
  // count must not even store an empty text.
  strcpy(out_, "kept");
  Run(21, {text.data(), &index, &count}, out_);
  EXPECT_STREQ(out_, "kept");
  EXPECT_EQ(LastStringError(), 1);
}

TEST_F(RtlTest, CaseMappingKeepsDoubleByteCharactersOnAJapaneseSystem) {
  // The literal is split because a and b are hexadecimal digits and would otherwise join the
  // escape.
  std::string s = "\x82" "ab";
  Run(9, {s.data()}, out_);
  EXPECT_STREQ(out_, "\x82" "AB");
  WriteProfileString("intl", "iCountry", "81");
  // The country setting has to be read again after each change of the profile.
  QELInitCountry();
  Run(9, {s.data()}, out_);
  std::string japanese = out_;
  // The setting is removed before the result is checked, so later tests do not run with Japanese
  // rules.
  WriteProfileString("intl", "iCountry", nullptr);
  QELInitCountry();
  EXPECT_EQ(japanese, "\x82" "aB");  // the byte after a lead byte is not a letter
}

TEST_F(RtlTest, CharactersUseTheAnsiTables) {
  struct {
    int n;
    // Built-ins 6 and 7 map the case. 0xFF becomes 0x9F, which shows that a table is used:
    // subtracting 0x20, as for 0xE9, would give 0xDF, a different letter.
    uint8_t c;
    uint8_t expected;
  } cases[] = {{0, 0xE9, 1}, {0, '1', 0}, {4, 0xC9, 1}, {5, 0xC9, 0},
               {6, 0xC9, 0xE9}, {7, 0xE9, 0xC9}, {7, 0xFF, 0x9F}, {2, '7', 1}};
  for (auto& c : cases) {
    uint8_t in = c.c, out = 0xAA;
    Run(c.n, {&in}, &out);
    EXPECT_EQ(out, c.expected) << c.n << " " << int(c.c);
  }
  std::string s = "Stra\xDF" "e";
  Run(9, {s.data()}, out_);
  // The sharp s has no capital in this character set and stays as it is.
  EXPECT_STREQ(out_, "STRA\xDF" "E");
}

TEST_F(RtlTest, RandomStaysInRangeAndRepeatsAfterRandomize) {
  int32_t seed = 77;
  Run(35, {&seed}, nullptr);
  std::vector<double> first;
  for (int i = 0; i < 200; ++i) {
    double v = -1;
    Run(34, {}, &v);
    ASSERT_GE(v, 0.0);
    ASSERT_LE(v, 1.0);
    first.push_back(v);
  }
  Run(35, {&seed}, nullptr);
  for (int i = 0; i < 200; ++i) {
    double v = -1;
    Run(34, {}, &v);
    // Compared exactly, since the same seed must give the same sequence bit for bit.
    ASSERT_EQ(v, first[static_cast<size_t>(i)]);
  }
}

// Sizes count members, eight to a byte, while the offset counts bytes. Negative results are error
// codes.
struct SetCase {
  const char* name;
  int32_t op, member, setSize, offset;
  int32_t expected;
};

class SetOperationTest : public RtlTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SetOperationTest, OnABuffer) {
  const SetCase& c = GetParam();
  int32_t id = 0;
  uint8_t* b = PLAllocatePLBuffer(4, &id);
  b[0] = 0x08;  // member 3
  // Matches no expected result, so a call that stores nothing fails the test.
  int32_t result = 99;
  int32_t offset = c.offset, op = c.op, member = c.member, size = c.setSize;
  Run(69, {&id, &offset, &op, &member, &size}, &result);
  EXPECT_EQ(result, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetOperationTest,
    ::testing::Values(SetCase{"NextAfterLastIsSize", 5, 3, 16, 0, 16},
                      SetCase{"TestPresent", 4, 3, 16, 0, 8},
                      SetCase{"TestAbsent", 4, 4, 16, 0, 0},
                      SetCase{"Count", 6, 0, 0, 0, 1},
                      SetCase{"ZeroSizeWithOffset", 2, 0, 0, 2, -2},
                      SetCase{"BeyondTheBuffer", 2, 0, 32, 1, -3},
                      SetCase{"MemberOutside", 2, 16, 16, 0, -4},
                      SetCase{"BadOperation", 9, 1, 16, 0, -5}),
    [](const ::testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

// What the changing operations leave in the buffer's bytes (members 3 and
// 8 set at the start, the third byte outside every set).
TEST_F(RtlTest, SetOperationsChangeOnlyTheSetsBytes) {
  // Member 4 is bit 0x10 of the first byte, so toggling it on gives 0x18; member 9 is bit 0x02 of
  // the second, giving 0x03. Clear and fill work on whole bytes: a set of 12 members takes two,
  // and the four spare bits change too.
  const struct {
    const char* name;
    int32_t op, member, setSize;
    uint8_t b0, b1;
  } rows[] = {{"toggle off", 1, 3, 16, 0x00, 0x01}, {"toggle on", 1, 4, 16, 0x18, 0x01},
              {"add", 2, 9, 16, 0x08, 0x03},        {"remove", 3, 3, 16, 0x00, 0x01},
              {"clear", 7, 0, 12, 0x00, 0x00},      {"fill", 8, 0, 12, 0xFF, 0xFF}};
  for (const auto& r : rows) {
    int32_t id = 0;
    // A new buffer for each row, so no row starts from what another left.
    uint8_t* b = PLAllocatePLBuffer(4, &id);
    b[0] = 0x08;
    b[1] = 0x01;  // member 8
    b[2] = 0x5A;
    int32_t offset = 0, op = r.op, member = r.member, size = r.setSize, result = 0;
    Run(69, {&id, &offset, &op, &member, &size}, &result);
    EXPECT_EQ(result, 1) << r.name;
    EXPECT_EQ(b[0], r.b0) << r.name;
    EXPECT_EQ(b[1], r.b1) << r.name;
    EXPECT_EQ(b[2], 0x5A) << r.name;
  }
}

TEST_F(RtlTest, IntegerSetOperation) {
  int32_t value = 0, op = 2, member = 31, result = 0;
  Run(71, {&value, &op, &member}, &result);
  // Member 31 is the sign bit. Member 32 does not fit an integer and gives the same code as a
  // member outside a buffer's set.
  EXPECT_LT(value, 0);
  member = 32;
  Run(71, {&value, &op, &member}, &result);
  EXPECT_EQ(result, -4);
}

TEST_F(RtlTest, BufferTextAndBytes) {
  int32_t id = 0;
  uint8_t* b = PLAllocatePLBuffer(10, &id);
  memcpy(b, "abc", 3);
  int32_t size = 0;
  Run(58, {&id}, &size);
  // The size counts the final zero, so abc gives 4.
  EXPECT_EQ(size, 4);
  memset(b, 'x', 10);
  Run(58, {&id}, &size);
  // With no zero in the buffer, the answer is one more than its 10 bytes.
  EXPECT_EQ(size, 11);
  int32_t pos = 0, byte = 0;
  Run(77, {&id, &pos}, &byte);
  // Position 0 is refused. The buffer is full of x, so -1 cannot be a byte read from it.
  EXPECT_EQ(byte, -1);
  int32_t dst = 0;
  uint8_t* d = PLAllocatePLBuffer(6, &dst);
  memcpy(d, "12", 3);
  memcpy(b, "abcdefghi", 10);
  Run(60, {&id, &dst}, nullptr);
  // The source is appended to the text in the target and cut to fit: six bytes hold 12, three more
  // letters and the final zero.
  EXPECT_STREQ(reinterpret_cast<char*>(d), "12abc");
}

TEST_F(RtlTest, VersionAndProgramQueries) {
  int32_t a = 0, b = 0, c = 0;
  uint8_t ch = 0;
  Run(74, {&a, &b, &c, &ch}, nullptr);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 4020);
  EXPECT_EQ(ch, ' ');
  ASSERT_EQ(Load("q.epl", "stack 256\nproc MAIN 0 0\n  ret 0\n"), 1);
  // Upper case and without the extension, yet it matches the program loaded from q.epl.
  std::string name = "Q";
  uint8_t loaded = 0;
  Run(63, {name.data()}, &loaded);
  EXPECT_EQ(loaded, 1);
  uint8_t resident = 1;
  int32_t result = 0;
  Run(51, {name.data(), &resident}, &result);
  // A program that is already loaded answers -1, and one that cannot be found answers 0.
  EXPECT_EQ(result, -1);
  std::string missing = "none.epl";
  Run(51, {missing.data(), &resident}, &result);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(PLMessageBoxLog().empty());  // nested-load errors stay out of boxes
}

// Built-in 47 raises a counter and returns it as the mark; built-in 48 frees the blocks newed
// since the mark it is given. Here one block is newed under mark 1 and one under mark 2, so
// releasing 2 must free the second block and spare the first.
TEST_F(RtlTest, ReleaseFreesTheBlocksNewedSinceItsMark) {
  ASSERT_EQ(Load("m.epl", "stack 256\nproc MAIN 0 0\n  ret 0\n"), 1);
  ASSERT_TRUE(PushPLProgramContext(0));
  int32_t mark = 0;
  Run(47, {}, &mark);
  EXPECT_EQ(mark, 1);
  int32_t kept = PLNewBlock(10);
  Run(47, {}, &mark);
  EXPECT_EQ(mark, 2);
  int32_t dropped = PLNewBlock(10);
  // Proves the block is reachable now, so the null further down can be put down to the release.
  ASSERT_NE(PLPeekAddress(dropped, 10), nullptr);
  for (int32_t refused : {3, -1}) {  // above the counter, negative
    Run(48, {&refused}, nullptr);
    EXPECT_NE(PLPeekAddress(dropped, 10), nullptr) << refused;
  }
  Run(48, {&mark}, nullptr);
  EXPECT_EQ(PLPeekAddress(dropped, 10), nullptr);
  EXPECT_NE(PLPeekAddress(kept, 10), nullptr);
  Run(47, {}, &mark);
  EXPECT_EQ(mark, 2);  // the counter went back to one below the released mark
  // Mark 0 releases the remaining block as well and takes the counter back to 0, so the next mark
  // is 1 again.
  int32_t all = 0;
  Run(48, {&all}, nullptr);
  EXPECT_EQ(PLPeekAddress(kept, 10), nullptr);
  Run(47, {}, &mark);
  EXPECT_EQ(mark, 1);
  PopPLProgramContext();
}

TEST_F(RtlTest, DirectorySearch) {
  WriteBytes("one.epl", {1});
  WriteBytes("two.epl", {1});
  // Must not turn up in the search, which is expected to return only the two epl files.
  WriteBytes("other.txt", {1});
  int32_t pattern = 46;
  std::string dir = dir_;
  std::vector<std::string> found;
  Run(66, {dir.data(), &pattern}, out_);
  // Built-in 66 gives the first name and 67 each following one; an empty text ends the search.
  while (out_[0] != '\0') {
    found.push_back(out_);
    Run(67, {}, out_);
  }
  // The order in which a directory lists its files is not fixed.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"one.epl", "two.epl"}));
}

}  // namespace
}  // namespace pl

namespace pl {
namespace {

// The texts depend on the moment of the run, so only a least length can be checked.
TEST_F(RtlTest, TimeAndDateTexts) {
  Run(55, {}, out_);
  EXPECT_GE(strlen(out_), 5u);
  Run(56, {}, out_);
  EXPECT_GE(strlen(out_), 6u);
}

}  // namespace
}  // namespace pl
