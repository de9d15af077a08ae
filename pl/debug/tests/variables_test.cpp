// examine, deposit and show local on the variables of a stopped routine.
#include "pl/debug/tests/debug_fixture.h"

namespace pl {
namespace {

// VARS has locals of every kind (frame offsets in brackets): i [1],
// r [5], c [13], b [14], s string[10] [15], a array[1..10] of integer [25],
// m array[1..2] of array[1..3] of integer [65], rec record x: integer;
// y: real end [89], p ^integer [101]. OTHER's z is not on VARS's chain.
std::string VariablesProgram() {
  std::string code;
  // Adds a push and a store to the given byte offset; level 0 is the frame of the routine that is
  // running, here VARS.
  auto store = [&](const std::string& push, const std::string& op, int at) {
    code += "  " + push + "\n  " + op + " 0 " + std::to_string(at) + "\n";
  };
  store("pushi 7", "storei", 1);
  store("pushr 2.5", "storer", 5);
  // 113 is the character code of "q", which examine c has to show.
  store("pushb 113", "storeb", 13);
  store("pushb 1", "storeb", 14);
  // Only "h" and "i" are stored. The string ends there because the next reserved byte is expected
  // to be zero, just as p, which is never stored, is expected to read as NIL.
  store("pushb 104", "storeb", 15);
  store("pushb 105", "storeb", 16);
  // Integers take four bytes: a[10] = 100 goes to 25 + 36 = 61 and ends at 64, right before m.
  for (int k = 1; k <= 10; ++k) store("pushi " + std::to_string(10 * k), "storei", 25 + 4 * (k - 1));
  // Rows lie one after the other: m[2][3] = 23 goes to 65 + 4 * (3 + 2) = 85 and ends at 88, right
  // before rec.
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) store("pushi " + std::to_string(10 * i + j), "storei", 65 + 4 * (3 * (i - 1) + j - 1));
  store("pushi 4", "storei", 89);
  store("pushr 1.5", "storer", 93);
  // In a V record the name is given by its offset into the zero-terminated names: p is at 18
  // because "rec" fills 14 to 17. The routine number after it counts the proc entries from 0, so
  // VARS is 2 here although the call instruction uses 1. Then come the frame offset and the type
  // letter; an array's bounds and element type follow in the next record, and an array of arrays
  // takes two such records.
  return R"(
stack 1024
source "v.pls"
proc DUMMY 3 1 noentry
proc MAIN 0 0
  line 1 1 0
  call 1
  line 1 2 0
  ret 0
proc VARS 1 1
  reserve 108
  line 1 3 0
)" + code + R"(
  line 1 4 0
  ret 0
proc OTHER 2 1
  reserve 4
  ret 0
symbol V 0 0 2 1 0 I 0
symbol V 2 0 2 5 0 R 0
symbol V 4 0 2 13 0 C 0
symbol V 6 0 2 14 0 B 0
symbol V 8 0 2 15 0 S 10
symbol V 10 0 2 25 0 A 0
symbol 0 1 0 10 0 I 0 0
symbol V 12 0 2 65 0 A 0
symbol 0 1 0 2 0 A 0 0
symbol 0 1 0 3 0 I 0 0
symbol V 14 0 2 89 0 X 0
symbol R 20 0 0 0 I 0 0
symbol R 22 0 4 0 R 0 0
symbol E 0 0 0 0 0 0 0
symbol V 18 0 2 101 0 D 0
symbol 0 I 0 0 0 0 0 0
symbol V 24 0 3 1 0 I 0
symname "i"
symname "r"
symname "c"
symname "b"
symname "s"
symname "a"
symname "m"
symname "rec"
symname "p"
symname "x"
symname "y"
symname "z"
)";
}

class VariablesTest : public DebugTest {
 protected:
  void SetUp() override {
    DebugTest::SetUp();
    WriteSource("v.pls", {"begin vars", "end", "begin", "end"});
    WriteProgram("v.epl", VariablesProgram());
    StartPLSourceDebugger("v.epl");
    ASSERT_TRUE(PLDebugWindowActive());
    RunPLDebugWindowCommand("set break 4", 0);
    RunPLDebugWindowCommand("go", 0);
    ASSERT_EQ(CurrentPLProgram()->debug.line, 4);
  }
  void TearDown() override {
    if (PLDebugWindowActive()) RunPLDebugWindowCommand("quit", 0);
    DebugTest::TearDown();
  }
};

TEST_F(VariablesTest, ExamineWritesValuesElementsRangesAndFields) {
  struct Case {
    const char* command;
    const char* output;
  };
  // A bare name is written with its value, a selected element or field as the value alone, and a
  // range with an index for each element, in rising order even when typed as 4 .. 2. Names match
  // in any case. Leftover input is reported but does not stop the command, and z is out of scope
  // because it belongs to OTHER.
  const Case cases[] = {
      {"examine i", "i : 7\n"},
      {"examine r", "r : 2.5\n"},
      {"examine c", "c : q\n"},
      {"examine b", "b : TRUE\n"},
      {"examine s", "s : 'hi'\n"},
      {"examine a[3]", "30\n"},
      {"examine a[2..4]", "[2] : 20\n[3] : 30\n[4] : 40\n"},
      {"examine a [ 4 .. 2 ]", "[2] : 20\n[3] : 30\n[4] : 40\n"},
      {"examine m[1,2]", "12\n"},
      {"examine m[1][2]", "12\n"},
      {"examine m[2,3]", "23\n"},
      {"examine rec.y", "1.5\n"},
      {"examine REC.X", "4\n"},
      {"examine p", "p :  NIL pointer\n"},
      {"examine p^", "Out Of Scope/unknown address\n"},
      {"examine rec.z", "z is not a valid record member name\nsyntax error parsing expression\n"},
      {"examine a[11]", "array index out of bounds (must be 1 .. 10)\nsyntax error parsing expression\n"},
      {"examine a.x", "syntax error parsing expression\n"},
      {"examine i]", "extra input '].....' ignored\n7\n"},
      {"examine z", "'z' <out of scope>\n"},
      {"examine 5", "invalid examine command\n"},
      {"examine", "invalid examine command\nexamine command format: examine <var name>, eg. examine i\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Command(c.command), c.output) << c.command;
}

TEST_F(VariablesTest, WholeStructuresAreShownPartByPart) {
  std::string out = Command("examine rec");
  EXPECT_EQ(out, "rec : (subrecord)\n  x : 4\n  y : 1.5\n");
  out = Command("examine m");
  EXPECT_EQ(out, "m : (array [1..2])\n  m[1] :\n    m[1][1] : 11\n    m[1][2] : 12\n    m[1][3] : 13\n"
                 "  m[2] :\n    m[2][1] : 21\n    m[2][2] : 22\n    m[2][3] : 23\n");
  out = Command("show local");
  EXPECT_NE(out.find("i : 7\nr : 2.5\nc : q\nb : TRUE\ns : 'hi'\na : (array [1..10])\n  a[1] : 10\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("p :  NIL pointer\n"), std::string::npos) << out;
  // z would appear here if show local listed the variables of a routine that is not active.
  EXPECT_EQ(out.find("z :"), std::string::npos);
}

TEST_F(VariablesTest, DepositAssignsMatchingValuesAndRefusesTheRest) {
  struct Case {
    const char* command;
    const char* output;
    const char* check;  // examine afterwards
    const char* value;
  };
  // The rows build on each other: r := i gives 5 because the first row set i to 5, and the refused
  // deposit to rec shows the x of -3 set before. An integer is accepted for a real, but a real
  // never for an integer, not even 5.0. Both \x41 (hexadecimal) and \101 (octal) give "A". A
  // string[10] keeps nine characters and its terminating zero, so the long text is cut to
  // '012345678'.
  const Case cases[] = {
      {"deposit i := 5", "5\n", "examine i", "i : 5\n"},
      {"deposit r := 5", "5\n", "examine r", "r : 5\n"},
      {"deposit r := i", "5\n", "examine r", "r : 5\n"},
      {"deposit i := 5.0", "invalid deposit command:\n   syntax error or type mismatch\n", "examine i", "i : 5\n"},
      {"deposit i := r", "variable type mismatch in deposit command\n", "examine i", "i : 5\n"},
      {"deposit c := 'ab'", "variable type mismatch in deposit command\n", "examine c", "c : q\n"},
      {"deposit c := 'z'", "z\n", "examine c", "c : z\n"},
      {"deposit b := false", "FALSE\n", "examine b", "b : FALSE\n"},
      {"deposit a[2] := a[10]", "100\n", "examine a[2]", "100\n"},
      {"deposit rec.x := -3", "-3\n", "examine rec.x", "-3\n"},
      {"deposit s := 'a\\x41\\101'", "'aAA'\n", "examine s", "s : 'aAA'\n"},
      {"deposit s := '0123456789abc'", "'012345678'\n", "examine s", "s : '012345678'\n"},
      {"deposit rec := 1", "rec : (subrecord)\n  x : -3\n  y : 1.5\nleft side expression not a simple variable type\n",
       "examine i", "i : 5\n"},
      {"deposit i = 1", "invalid deposit command (must be <var name> := <value> | <var name>\n", "examine i",
       "i : 5\n"},
      {"deposit 3 := 1", "invalid deposit command:\n   left side of expression must be variable name\n",
       "examine i", "i : 5\n"},
      {"deposit i := 9 x", "extra input 'x.....' ignored\n9\n", "examine i", "i : 9\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Command(c.command), c.output) << c.command;
    EXPECT_EQ(Command(c.check), c.value) << c.command;
  }
}

TEST_F(VariablesTest, AStringDepositKeepsATabBetweenItsCharacters) {
  // The doubled backslash sends the two characters \t to the debugger, which makes the tab itself;
  // examine then writes it back as a raw tab.
  Command("deposit s := 'a\\tb'");
  EXPECT_EQ(Command("examine s"), "s : 'a\tb'\n");
}

TEST_F(VariablesTest, ScopeChangesWhichVariablesAreSeen) {
  // Scope 1 is the main body, which declares none of VARS's variables.
  EXPECT_EQ(Command("set scope 1"), "");
  EXPECT_EQ(Command("examine i"), "'i' <out of scope>\n");
  EXPECT_EQ(Command("show local"), "<no local variables in current scope>\n");
  // Only MAIN (1) and VARS (2) are active, so there is no third scope. A routine's name works as
  // well as its number.
  EXPECT_EQ(Command("set scope 3"), "invalid scope\n");
  Command("set scope vars");
  EXPECT_EQ(Command("examine i"), "i : 7\n");
}

}  // namespace
}  // namespace pl

namespace pl {
namespace {

// Damaged symbol records (random letters, offsets, bounds and type numbers,
// in records that refer to each other) give messages, never a fault, and
// examine and deposit stay inside the program's memory.
TEST_F(VariablesTest, DamagedSymbolRecordsNeverFault) {
  PLProgram* p = CurrentPLProgram();
  const std::vector<uint8_t> names = p->symbolNames;
  // A fixed seed makes every run use the same records, so a failure can be repeated. The bytes
  // come from bits 16 to 23 because the low bits of such a generator repeat after few steps.
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  const char kLetters[] = "ABCDFIPRSTUXVE";
  const char* commands[] = {"examine i", "examine i[1..3]", "examine i.x", "examine i^", "examine i[2,1]",
                            "deposit i := 1", "deposit i := 'abc'", "deposit i := r", "show local"};
  for (int round = 0; round < 400; ++round) {
    size_t records = 1 + next() % 12;
    std::vector<uint8_t> symbols(records * 8);
    for (size_t r = 0; r < records; ++r) {
      uint8_t* rec = symbols.data() + r * 8;
      // Fully random bytes would seldom form a meaningful record, so a known letter is put first
      // and often into bytes 5 and 6, where array elements, fields and variables have their type.
      for (int b = 0; b < 8; ++b) rec[b] = next();
      rec[0] = static_cast<uint8_t>(kLetters[next() % (sizeof kLetters - 1)]);
      if (next() % 2) rec[5] = static_cast<uint8_t>(kLetters[next() % (sizeof kLetters - 1)]);
      if (next() % 2) rec[6] = static_cast<uint8_t>(kLetters[next() % (sizeof kLetters - 1)]);
      // Limited to 0 up to the number of records, so that the byte can often refer to a nearby
      // record, possibly to itself or in a circle.
      if (next() % 3 == 0) rec[7] = static_cast<uint8_t>(next() % (records + 1));
    }
    // The first record is a variable named "i" of VARS somewhere in the frame.
    symbols[0] = 'V';
    // Name offset 0 is "i", and routine 2 is VARS, where the program is stopped; without this the
    // commands would not find the variable and would not reach the damaged types.
    symbols[1] = 0;
    symbols[2] = 0;
    symbols[3] = 2;
    p->symbols = symbols;
    p->procs[2].symbolFirst = 0;
    // The range has to match the new table, whose length changes with each round.
    p->procs[2].symbolEnd = static_cast<int32_t>(records);
    // No output is compared: getting through 400 rounds of these nine commands is the test, and
    // clearing keeps the text from piling up.
    for (const char* c : commands) PLDebugCommand(c);
    ClearOut();
  }
  p->symbolNames = names;
}

}  // namespace
}  // namespace pl
