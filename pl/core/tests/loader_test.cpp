// The program file reader and the program table: format checks, load
// errors, table limits, lookups and unloading.
#include "pl/core/epl_format.h"
#include "pl/core/host_calls.h"
#include "pl/core/shared_vars.h"
#include "pl/core/tests/pl_test_support.h"
#include "platform/byte_order.h"

#include <cstring>

namespace pl {
namespace {

// The main body returns at once, so a load succeeds without side effects. Tests assemble this text
// and then patch header bytes, or write the same bytes under many names. It has no source line,
// which matters to the debug loads.
const char* kMinimal = R"(
stack 256
proc MAIN 0 0
  ret 0
)";

class LoaderTest : public PLTest {};

TEST_F(LoaderTest, WrongVersionGives26875AndNoSlot) {
  std::vector<uint8_t> bytes = Asm(kMinimal);
  // Bytes 0 to 3 hold the magic and 4 to 7 the version. Patching from byte 4 leaves "PLEX" whole,
  // so the load gets past the magic check and fails on the version.
  memcpy(bytes.data() + 4, "200y", 4);
  WriteBytes("old.epl", bytes);
  EXPECT_EQ(LoadPLProgram("old.epl"), 0);
  EXPECT_EQ(PLProgramCount(), 0);
  EXPECT_EQ(PLGetLastError().id, 26875);
  EXPECT_EQ(PLGetLastError().text, "'old.epl' was compiled with an incompatible version of VOKA/PL.");
  // A load started from outside a PL program reports its failure in a message box as well as in
  // the last error; loads made by a running program stay silent.
  ASSERT_FALSE(PLMessageBoxLog().empty());
}

struct DamageCase {
  const char* what;
  size_t offset;        // where to patch (SIZE_MAX: truncate to `value` bytes)
  // Written as a 32-bit little-endian number at offset, or used as the new file length when offset
  // is SIZE_MAX.
  int32_t value;
  int expectedError;
};

class LoaderDamageTest : public PLTest, public ::testing::WithParamInterface<DamageCase> {};

// Each case damages one header field, or the length, of a program that otherwise assembles
// normally, so the error number shows which check refused it.
TEST_P(LoaderDamageTest, DamagedFileGivesItsErrorAndNoSlot) {
  const DamageCase& c = GetParam();
  std::vector<uint8_t> bytes = Asm(R"(
stack 256
proc MAIN 0 0
  pushs "abc"
  inline 8
  ret 0
proc OTHER 1 1
  ret 0
)");
  // The cut case keeps 20 bytes, which ends the file inside the header, before the stack size at
  // byte 24.
  if (c.offset == SIZE_MAX) bytes.resize(static_cast<size_t>(c.value));
  else voka::PutLE32(bytes.data() + c.offset, static_cast<uint32_t>(c.value));
  WriteBytes("bad.epl", bytes);
  EXPECT_EQ(LoadPLProgram("bad.epl"), 0) << c.what;
  EXPECT_EQ(PLProgramCount(), 0) << c.what;
  EXPECT_EQ(PLGetLastError().id, c.expectedError) << c.what;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so "header cut"
// becomes "header_cut". Two descriptions that differ only in punctuation would collide, and names
// must be unique.
std::string DamageName(const ::testing::TestParamInfo<DamageCase>& info) {
  std::string n = info.param.what;
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

// Header fields patched here: magic at 0, then the sizes of the procedure hunk at 8, code at 12,
// strings at 16, XIL at 20, and the stack at 24. The magic value is stored low byte first, so
// 0x58454C51 gives "QLEX" instead of "PLEX". The last case, 0x1000001, is 16777217, one more than
// the largest stack accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderDamageTest,
    ::testing::Values(DamageCase{"magic", 0, 0x58454C51, 26874},
                      DamageCase{"header cut", SIZE_MAX, 20, 26876},
                      DamageCase{"negative procedure hunk", 8, -95, 26886},
                      DamageCase{"procedure hunk past the end", 8, 100000, 26886},
                      DamageCase{"procedure hunk mid-record", 8, 100, 26886},
                      DamageCase{"negative code hunk", 12, -1, 26881},
                      DamageCase{"code hunk past the end", 12, 0x7FFFFFFF, 26881},
                      DamageCase{"string hunk past the end", 16, 5000, 26883},
                      DamageCase{"negative string hunk", 16, -5, 26883},
                      DamageCase{"XIL hunk past the end", 20, 84, 26906},
                      DamageCase{"negative stack", 24, -1, 26879},
                      DamageCase{"stack beyond the limit", 24, 0x7FFFFFFF, 26879},
                      DamageCase{"stack one byte beyond 16 MB", 24, 0x1000001, 26879}),
    DamageName);

// The largest stack the loader takes is 16 MB, the refusal's edge above.
TEST_F(LoaderTest, StackOf16MBLoads) {
  std::vector<uint8_t> bytes = Asm(kMinimal);
  // 0x1000000 is 16777216 bytes; together with the refused 0x1000001 it pins the limit to the
  // exact byte.
  voka::PutLE32(bytes.data() + 24, 0x1000000);
  WriteBytes("big.epl", bytes);
  EXPECT_EQ(LoadPLProgram("big.epl"), 1);
  EXPECT_EQ(PLGetLastError().id, 0);
}

TEST_F(LoaderTest, FiftyFirstLoadGives26903WithFifty) {
  std::vector<uint8_t> bytes = Asm(kMinimal);
  for (int i = 0; i < 50; ++i) {
    char name[32];
    snprintf(name, sizeof name, "p%d.epl", i);
    WriteBytes(name, bytes);
    ASSERT_EQ(LoadPLProgram(name), 1) << i;
  }
  // The 51st file is as valid as the 50 before it and has a new name, so nothing but the full
  // table can refuse it.
  WriteBytes("p50.epl", bytes);
  PLClearMessageBoxLog();
  EXPECT_EQ(LoadPLProgram("p50.epl"), 0);
  EXPECT_EQ(PLProgramCount(), 50);
  EXPECT_EQ(PLGetLastError().id, 26903);
  EXPECT_EQ(PLGetLastError().text, "Maximum number (50) of PL programs already loaded.");
}

// A program with no main body cannot start: 26895, and no slot stays in
// use, whichever load asked for it; a second load reports it again.
TEST_F(LoaderTest, ProgramThatCannotStartGives26895AndNoSlot) {
  WriteProgram("nomain.epl", R"(
stack 256
proc HELPER 1 1
  ret 0
)");
  const char* loads[] = {"by file name", "again by file name", "by a new name", "from bytes"};
  for (const char* how : loads) {
    // Both logs are emptied on each pass; otherwise the 26895 and the box left by the previous
    // pass would satisfy the checks below.
    PLClearMessageBoxLog();
    PLClearLastError();
    std::string what = how;
    if (what == "by a new name") {
      EXPECT_FALSE(BaseLoadPLProgramWithRename("nomain", "alias", false, false)) << how;
    } else if (what == "from bytes") {
      // Same program as nomain.epl, assembled in memory so that the load without a file goes
      // through the same start failure.
      std::vector<uint8_t> bytes = Asm("stack 256\nproc HELPER 1 1\n  ret 0\n");
      EXPECT_EQ(LoadPLProgramFromBytes("stored", bytes.data(), bytes.size()), 0) << how;
    } else {
      EXPECT_EQ(LoadPLProgram("nomain.epl"), 0) << how;
    }
    EXPECT_EQ(PLProgramCount(), 0) << how;
    EXPECT_EQ(PLGetLastError().id, 26895) << how;
    EXPECT_EQ(PLGetLastError().text, "Error during loading.  PL program not executed.") << how;
    EXPECT_FALSE(PLMessageBoxLog().empty()) << how;
    EXPECT_EQ(GetCurrentPLProgram(), -1) << how;
    // Starting from 0, a valid slot number, makes the -1 below prove that the lookup wrote its
    // answer and that HELPER can no longer be found.
    int slot = 0, index = 0;
    GetProcID("helper", &slot, &index);
    EXPECT_EQ(slot, -1) << how;
  }
}

// A program that loads another through the built-in call: a file that is
// missing or cannot start fails the call with no message box and no slot.
TEST_F(LoaderTest, NestedLoadFailuresShowNoBoxAndLeaveNoSlot) {
  WriteProgram("nomain.epl", "stack 256\nproc HELPER 1 1\n  ret 0\n");
  WriteProgram("good.epl", kMinimal);
  // The main body does nothing, so the outer program loads cleanly and stays in slot 0. Each
  // procedure then makes one nested load and stores the call's answer in its own result, at offset
  // -19.
  ASSERT_EQ(Load("outer.epl", R"(
stack 512
proc MAIN 0 0
  ret 0
proc MISSING 1 1 result int 4
  xres ExecutePLProgram
  pushs "missing.epl"
  pushb 1
  xcall ExecutePLProgram
  storei 0 -19
  ret 0
proc NOSTART 2 1 result int 4
  xres ExecutePLProgram
  pushs "nomain.epl"
  pushb 1
  xcall ExecutePLProgram
  storei 0 -19
  ret 0
proc GOOD 3 1 result int 4
  xres ExecutePLProgram
  pushs "good.epl"
  pushb 1
  xcall ExecutePLProgram
  storei 0 -19
  ret 0
)"),
            1);
  struct Case {
    const char* proc;
    int32_t result;
    int error;
    int programs;
  };
  // The program count includes the outer program: 1 after a failed nested load, 2 after the good
  // one. GOOD comes last because its program stays loaded and would raise the counts of the other
  // cases.
  for (const Case& c : {Case{"MISSING", 0, 26894, 1}, Case{"NOSTART", 0, 26895, 1}, Case{"GOOD", 1, 0, 2}}) {
    PLClearMessageBoxLog();
    PLClearLastError();
    // Neither 0 nor 1 is the starting value, so a procedure that stored no result would be
    // noticed.
    int32_t r = -1;
    ASSERT_EQ(CallPLIntFunctionByName(c.proc, &r), 0) << c.proc;
    EXPECT_EQ(r, c.result) << c.proc;
    EXPECT_EQ(PLGetLastError().id, c.error) << c.proc;
    EXPECT_TRUE(PLMessageBoxLog().empty()) << c.proc;
    EXPECT_EQ(PLProgramCount(), c.programs) << c.proc;
    // The nesting count must return to 0 after failures too, or later loads would still look
    // nested.
    EXPECT_EQ(PLGetNestedLoadForTest(), 0) << c.proc;
  }
}

TEST_F(LoaderTest, LoadingAgainReturnsOneWithoutRunningTheMainBody) {
  // The main body bumps a shared counter each time it runs.
  const char* text = R"(
stack 256
shared RUNS int 4
proc MAIN 0 0
  useshared 0
  incv 0 0
  ret 0
)";
  ASSERT_EQ(Load("once.epl", text), 1);
  // The name differs in case and lacks the extension, yet it finds the program already loaded.
  ASSERT_EQ(LoadPLProgram("ONCE"), 1);
  int32_t address = SharedVarAddressByIndex(FindSharedVar("runs"), 0);
  ASSERT_NE(address, 0);
  // Adding kSharedBase turns the variable's address into an index into the pool. A value of 2
  // would mean the second load ran the main body again.
  EXPECT_EQ(SharedPool()[address + kSharedBase], 1);
  EXPECT_EQ(PLProgramCount(), 1);
}

TEST_F(LoaderTest, ProcedureTableOf300RecordsIsReadWhole) {
  std::string text = "stack 256\nproc MAIN 0 0\n  ret 0\n";
  for (int i = 1; i < 300; ++i) text += "proc P" + std::to_string(i) + " " + std::to_string(i) + " 1\n  ret 0\n";
  ASSERT_EQ(Load("many.epl", text), 1);
  int programs = 0, procs = 0;
  CountPLProcs(&programs, &procs);
  // The table holds 300 records, MAIN at index 0 and P1 to P299, but the count leaves out the main
  // body.
  EXPECT_EQ(procs, 299);
  int slot, index;
  GetProcID("p299", &slot, &index);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(index, 299);
  // Index 300 is one past the last record and gives -2; slot 1 holds no program and gives -1, so
  // callers can tell the two apart.
  EXPECT_EQ(GetProcLevel(0, 300), -2);
  EXPECT_EQ(GetProcLevel(1, 0), -1);
}

TEST_F(LoaderTest, LineTableOffsetsWidenBy65536AfterAFallBack) {
  std::vector<uint8_t> bytes = Asm(R"(
stack 256
source "main.pls"
proc MAIN 0 0
  ret 0
)");
  // Replace the (empty) line table with three hand-made records: offsets
  // 10, 65000, then 5 (a fall back).
  uint8_t lines[18] = {};
  uint16_t offsets[3] = {10, 65000, 5};
  for (int i = 0; i < 3; ++i) {
    // A line record takes 6 bytes, with the code offset at byte 0 and the line number at byte 3.
    // Both are big-endian, unlike the little-endian header fields.
    voka::PutBE16(lines + 6 * i, offsets[i]);
    lines[6 * i + 2] = 1;
    voka::PutBE16(lines + 6 * i + 3, static_cast<uint16_t>(i + 1));
  }
  // The size at header byte 32 has to match the 18 bytes appended next; the records can simply go
  // at the end of the file.
  voka::PutLE32(bytes.data() + 32, sizeof lines);
  bytes.insert(bytes.end(), lines, lines + sizeof lines);
  WriteBytes("dbg.epl", bytes);
  WriteBytes("main.pls", {'\n'});  // the debugger opens the source file the program names
  DebugNextPLLoad();
  ASSERT_EQ(LoadPLProgram("dbg.epl"), 1);
  PLProgram* p = GetPLProgram(0);
  ASSERT_EQ(p->lines.size(), 3u);
  EXPECT_EQ(p->lines[0].offset, 10u);
  EXPECT_EQ(p->lines[1].offset, 65000u);
  // Offsets are stored modulo 16 bits: 5 after 65000 is code byte 65541.
  EXPECT_EQ(p->lines[2].offset, 5u + 65536u);
  EXPECT_TRUE(p->debugged);
}

TEST_F(LoaderTest, DebugLoadWithoutSourceHunkGives26890) {
  WriteProgram("nodebug.epl", kMinimal);
  DebugNextPLLoad();
  EXPECT_EQ(LoadPLProgram("nodebug.epl"), 0);
  EXPECT_EQ(PLGetLastError().id, 26890);
  // The switch is cleared by the failed load: the next load is plain.
  EXPECT_EQ(LoadPLProgram("nodebug.epl"), 1);
}

TEST_F(LoaderTest, DamagedDebugHunksMatterOnlyToADebugLoad) {
  std::vector<uint8_t> bytes = Asm(kMinimal);
  // Bytes 28 and 36 hold sizes of debug hunks. One is set far past the end of the file and the
  // other to -1, and a plain load must ignore both.
  voka::PutLE32(bytes.data() + 28, 0x7FFFFFFF);
  voka::PutLE32(bytes.data() + 36, 0xFFFFFFFF);
  WriteBytes("odd.epl", bytes);
  EXPECT_EQ(LoadPLProgram("odd.epl"), 1);
  EXPECT_EQ(PLGetLastError().id, 0);

  // A new file name is needed: "odd" is already loaded, and loading it again would return 1
  // without reading the damaged sizes.
  WriteBytes("odddebug.epl", bytes);
  DebugNextPLLoad();
  EXPECT_EQ(LoadPLProgram("odddebug.epl"), 0);
  EXPECT_EQ(PLGetLastError().id, 26888);
  EXPECT_EQ(PLGetLastError().text, "Debug information hunk is too small. Input file may be damaged.");
}

TEST_F(LoaderTest, MissingFileGives26894) {
  // The name is given without an extension; the message below shows that ".epl" was added before
  // the file was opened.
  EXPECT_EQ(LoadPLProgram("nothere"), 0);
  EXPECT_EQ(PLGetLastError().id, 26894);
  EXPECT_EQ(PLGetLastError().text, "Could not open 'nothere.epl' for input.");
}

TEST_F(LoaderTest, CheckVersionInBuffer) {
  const uint8_t good[] = {'P', 'L', 'E', 'X', '2', '0', '0', 'z'};
  const uint8_t version[] = {'P', 'L', 'E', 'X', '2', '0', '0', 'y'};
  const uint8_t magic[] = {'P', 'L', 'E', 'Y', '2', '0', '0', 'z'};
  EXPECT_EQ(CheckEPLVersionInBuffer(good, 8), 0);
  EXPECT_EQ(CheckEPLVersionInBuffer(version, 8), 2);
  EXPECT_EQ(CheckEPLVersionInBuffer(magic, 8), 1);
  // Three bytes cannot hold the magic, so a short buffer counts as a wrong magic (1), not as a
  // wrong version (2).
  EXPECT_EQ(CheckEPLVersionInBuffer(good, 3), 1);
}

TEST_F(LoaderTest, RevEPLFileMakesACurrentHeader) {
  // The old header is 36 bytes long, and the three sizes set below, 1000 + 1500 + 500, account for
  // the 3000 bytes after it.
  std::vector<uint8_t> old(36 + 3000);
  memcpy(old.data(), "PLEX1999", 8);
  voka::PutLE32(old.data() + 8, 1000);
  voka::PutLE32(old.data() + 12, 1500);
  voka::PutLE32(old.data() + 16, 500);
  // Multiplying by 7 gives neighbouring bytes different values, so a body copied from a slightly
  // wrong offset fails the comparison at the end.
  for (size_t i = 36; i < old.size(); ++i) old[i] = static_cast<uint8_t>(i * 7);
  FILE* in = tmpfile();
  FILE* out = tmpfile();
  fwrite(old.data(), 1, old.size(), in);
  ASSERT_TRUE(RevEPLFile(in, out));
  rewind(out);
  // The buffer is larger than the expected 3044 bytes, so surplus output would show up in n.
  std::vector<uint8_t> result(5000);
  size_t n = fread(result.data(), 1, result.size(), out);
  fclose(in);
  fclose(out);
  ASSERT_EQ(n, 44u + 3000u);
  EXPECT_EQ(memcmp(result.data(), "PLEX200z", 8), 0);
  EXPECT_EQ(voka::GetLE32(result.data() + 8), 1000u);
  EXPECT_EQ(voka::GetLE32(result.data() + 20), 0u);
  // The old header has zero at byte 24, so the stack size of 32767 is supplied by the conversion,
  // not copied.
  EXPECT_EQ(voka::GetLE32(result.data() + 24), 32767u);
  EXPECT_EQ(memcmp(result.data() + 44, old.data() + 36, 3000), 0);
}

TEST_F(LoaderTest, UnloadingMovesLaterSlotsDownAndCountsUses) {
  for (const char* n : {"a.epl", "b.epl", "c.epl"}) ASSERT_EQ(Load(n, kMinimal), 1);
  // Slots start as a 0, b 1, c 2. Removing a shifts b to 0 and c to 1, so a slot number kept
  // across an unload may point to another program.
  EXPECT_EQ(UnloadPLProgram("a"), 1);
  EXPECT_EQ(FindPLProgram("b.epl"), 0);
  EXPECT_EQ(FindPLProgram("C"), 1);
  EXPECT_EQ(UnloadPLProgram("a"), -1);
  // Slot 0 is now b. With two uses, the first unload returns 0 and leaves it loaded; the second
  // returns 1 and removes it.
  AddPLProgramUse(0);
  AddPLProgramUse(0);
  EXPECT_EQ(UnloadPLProgram("b"), 0);
  EXPECT_EQ(UnloadPLProgram("b"), 1);
}

TEST_F(LoaderTest, StartupDirectoryLoadsFiftyInNameOrder) {
  std::string sub = dir_ + "start/";
  std::filesystem::create_directory(sub);
  std::vector<uint8_t> bytes = Asm(kMinimal);
  // Files are created from s59 down to s00, so creation order cannot pass for name order. The 60
  // files also exceed the 50 slots.
  for (int i = 59; i >= 0; --i) {
    char name[32];
    snprintf(name, sizeof name, "start/s%02d.epl", i);
    WriteBytes(name, bytes);
  }
  LoadPLInStartupDir(sub.c_str());
  ASSERT_EQ(PLProgramCount(), 50);
  // The 50 names found are loaded sorted.
  for (int i = 1; i < 50; ++i)
    EXPECT_LT(GetPLProgramName(i - 1), GetPLProgramName(i));
}

TEST_F(LoaderTest, SortIsByteWise) {
  std::vector<std::string> names = {"b.epl", "B.epl", "a.epl", "ab.epl"};
  SortPLProgNames(names);
  // Capitals come first because 'B' (0x42) is below 'a' (0x61), and "a.epl" precedes "ab.epl"
  // because '.' (0x2E) is below 'b' (0x62).
  EXPECT_EQ(names, (std::vector<std::string>{"B.epl", "a.epl", "ab.epl", "b.epl"}));
}

}  // namespace
}  // namespace pl

namespace pl {
namespace {

TEST_F(LoaderTest, SymbolRecordsAreGroupedByProcedure) {
  WriteProgram("sym.epl", R"(
stack 256
source "sym.pls"
proc MAIN 0 0
  ret 0
proc A 1 1
  ret 0
proc B 2 1
  ret 0
symbol V 0 0 2 0 0 0 0
symbol E 0 0 0 0 0 0 0
symbol V 0 0 3 0 0 0 0
symbol T 0 0 3 0 0 0 0
symbol V 0 0 1 0 0 0 0
symname "count"
)");
  WriteBytes("sym.pls", {'\n'});
  DebugNextPLLoad();
  ASSERT_EQ(LoadPLProgram("sym.epl"), 1);
  PLProgram* p = GetPLProgram(0);
  // Five records of 8 bytes each. The first and end values below count records, not bytes, and the
  // end is exclusive.
  ASSERT_EQ(p->symbols.size(), 40u);
  // Procedure numbers in the records run one above the table index, so 2 means A at index 1. The E
  // record that follows carries 0 and stays in A's run, giving records 0 and 1.
  EXPECT_EQ(p->procs[1].symbolFirst, 0);
  EXPECT_EQ(p->procs[1].symbolEnd, 2);
  // Records of the main body (first entry) stay in B's run.
  EXPECT_EQ(p->procs[2].symbolFirst, 2);
  EXPECT_EQ(p->procs[2].symbolEnd, 5);
  // The five letters of "count" and one further byte.
  EXPECT_EQ(p->symbolNames.size(), 6u);
}

}  // namespace
}  // namespace pl
