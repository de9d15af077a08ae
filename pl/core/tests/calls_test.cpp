// Calls between programs, built-in calls through XILArgs, extension
// libraries from the module table, host services and hooks.
#include "core/framework/input_and_timers.h"
#include "pl/core/host_calls.h"
#include "pl/core/host_services.h"
#include "pl/core/intrinsic_calls.h"
#include "pl/core/pl_files.h"
#include "pl/core/pl_types.h"
#include "pl/core/tests/pl_test_support.h"
#include "pl/core/tests/xil_module/test_xil_module.h"
#include "pl/core/xil_libraries.h"
#include "platform/file_mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace pl {
namespace {

class CallsTest : public PLTest {
 protected:
  void SetUp() override {
    PLTest::SetUp();
    RegisterTestXILModule();
  }
  int32_t Call(const char* name) {
    int32_t r = INT32_MIN;
    EXPECT_EQ(CallPLIntFunctionByName(name, &r), 0);
    return r;
  }
};

const char* kLibrary = R"(
stack 512
proc MAIN 0 0
  ret 0
proc ADD 1 1 result int 4 param int 4 param int 4
  loadi 0 -23
  loadi 0 -19
  addi
  storei 0 -27
  ret 8
)";

const char* kCaller = R"(
stack 512
external ADD 1 result int 4 param int 4 param int 4
external MISSING 2 result int 4
proc MAIN 0 0
  ret 0
proc SUM 1 1 result int 4
  reserve 4
  pushi 40
  pushi 2
  callext 1 4 0 8
  storei 0 -19
  ret 0
proc NONE 2 1 result int 4
  reserve 4
  callext 2 4 0 0
  storei 0 -19
  ret 0
)";

TEST_F(CallsTest, ExternalProcedureOfAnotherProgram) {
  ASSERT_EQ(Load("lib.epl", kLibrary), 1);
  ASSERT_EQ(Load("caller.epl", kCaller), 1);
  EXPECT_EQ(Call("SUM"), 42);
  // Links survive the unloading of an earlier program.
  ASSERT_EQ(Load("zzz.epl", "stack 256\nproc MAIN 0 0\n  ret 0\n"), 1);
  ASSERT_EQ(UnloadPLProgram("zzz"), 1);
  EXPECT_EQ(Call("SUM"), 42);
}

TEST_F(CallsTest, UnresolvableExternalIsReportedAndTheProgramGoesOn) {
  ASSERT_EQ(Load("caller.epl", kCaller), 1);
  EXPECT_EQ(Call("NONE"), 0);
  EXPECT_EQ(PLGetLastError().id, 26861);
  EXPECT_EQ(PLGetLastError().text, "Invalid procedure call. Bad procedure number: MISSING.");
}

TEST_F(CallsTest, HostIntrinsicWithValueAndReferenceArguments) {
  // StrToInt("12x", pos): 0 with pos 3; the by-reference integer is the
  // global at 17.
  const char* text = R"(
stack 512
proc MAIN 0 0
  reserve 4
  ret 0
proc VALUE 1 1 result int 4
  xres StrToInt
  pushs "  -42"
  lea 1 1
  xcall StrToInt
  storei 0 -19
  ret 0
proc POSITION 2 1 result int 4
  xres StrToInt
  pushs "12x"
  lea 1 1
  xcall StrToInt
  storei 1 1
  loadi 1 1
  storei 0 -19
  ret 0
)";
  ASSERT_EQ(Load("conv.epl", text), 1);
  EXPECT_EQ(Call("VALUE"), -42);
  // The result (0) was stored after the position: read the position itself.
  const char* text2 = R"(
stack 512
proc MAIN 0 0
  reserve 4
  ret 0
proc POSITION 1 1 result int 4
  xres StrToInt
  pushs "12x"
  lea 1 1
  xcall StrToInt
  storei 0 -19
  loadi 0 -19
  loadi 1 1
  pushi 100
  muli
  addi
  storei 0 -19
  ret 0
)";
  ASSERT_EQ(UnloadPLProgram("conv"), 1);
  ASSERT_EQ(Load("conv2.epl", text2), 1);
  EXPECT_EQ(Call("POSITION"), 300);
}

TEST_F(CallsTest, ByReferenceStringHonoursItsCapacity) {
  // DeleteStr(capacity 8, s, 2, 2) on "abcdef" in a global string of 8.
  const char* text = R"(
stack 512
proc MAIN 0 0
  reserve 8
  pushs "abcdef"
  stores 8 0 1
  pushi 8
  lea 0 1
  pushi 2
  pushi 2
  xcall DeleteStr
  ret 0
proc LEN 1 1 result int 4
  xres StrLength
  refv 8 1 1
  xcall StrLength
  storei 0 -19
  ret 0
)";
  ASSERT_EQ(Load("del.epl", text), 1);
  EXPECT_EQ(Call("LEN"), 4);
}

TEST_F(CallsTest, ExtensionLibraryFromTheModuleTable) {
  const char* text = R"(
stack 512
xil C:\somewhere\else\PLXTEST.DLL 13500 13600
proc MAIN 0 0
  reserve 16
  ret 0
proc ADD 1 1 result int 4
  reserve 4
  pushi 2
  pushi 3
  xcall 13500
  storei 0 -19
  ret 0
proc FILL 2 1 result int 4
  pushi 8
  lea 1 1
  pushi 20
  xcall 13501
  xres StrLength
  refv 8 1 1
  xcall StrLength
  storei 0 -19
  ret 0
proc HOSTSIZE 3 1 result int 4
  xres CreateBuffer
  pushi 33
  xcall CreateBuffer
  reserve 4
  peeki 8
  xcall 13502
  storei 0 -19
  storei 1 1
  ret 0
proc BEYOND 4 1 result int 4
  xcall 13504
  pushi 0
  storei 0 -19
  ret 0
)";
  int before = TestXILCallCount();
  ASSERT_EQ(Load("ext.epl", text), 1);
  EXPECT_EQ(Call("ADD"), 5);
  EXPECT_EQ(Call("FILL"), 7);  // cut to the capacity minus 1
  EXPECT_EQ(Call("HOSTSIZE"), 33);
  EXPECT_EQ(TestXILCallCount(), before + 3);
  // The registered range comes from the library's own resource (4 numbers).
  Call("BEYOND");
  EXPECT_EQ(PLGetLastError().id, 26873);
}

TEST_F(CallsTest, UnknownOrOverlappingLibrariesAreNotLoaded) {
  const char* unknown = R"(
stack 256
xil /tmp/evil.so 14000 14010
proc MAIN 0 0
  reserve 4
  xcall 14000
  ret 0
)";
  EXPECT_EQ(Load("unknown.epl", unknown), 1);
  EXPECT_EQ(PLGetLastError().id, 26873);
  EXPECT_EQ(FindXILRange(14000, 14010), -1);

  ASSERT_TRUE(RegisterXIL(13050, 13200, {}, nullptr));
  for (const char* range : {"13000 13100", "12900 13300"}) {
    std::string text = std::string("stack 256\nxil plxtest.dll ") + range + "\nproc MAIN 0 0\n  ret 0\n";
    UnloadPLProgram("ov.epl");
    ASSERT_EQ(Load("ov.epl", text), 1);
    EXPECT_EQ(FindXILRange(13500, 13503), -1) << range;
  }
  EXPECT_FALSE(RegisterXIL(11000, 11010, {}, nullptr));
}

TEST_F(CallsTest, CallbackFunctionRoutesAndReportsUnknownNumbers) {
  XILArgs record{};
  char text[] = "hello";
  int32_t length = 0;
  record.args[0] = text;
  record.result = &length;
  XILCallbackFunction(&record, 22);  // StrLength
  EXPECT_EQ(length, 5);
  XILCallbackFunction(&record, 9999);
  EXPECT_EQ(PLGetLastError().id, 26908);
  XILCallbackFunction(&record, 11915);
  EXPECT_EQ(PLGetLastError().text, "XIL Callback Error. Callback Intrinsic Number 11915.");
}

// The range table holds 49 ranges, built-in groups included: one more
// library is refused with "table full", one already present still counts.
TEST_F(CallsTest, TheFiftiethRangeIsRefusedAsATableFull) {
  int first = 20000;
  PLClearLastError();
  while (first < 21000 && RegisterXIL(first, first + 9, {}, nullptr)) first += 10;
  EXPECT_EQ(XILRangeCount(), 49);
  EXPECT_EQ(PLGetLastError().text, "ERROR - XIL table full");
  EXPECT_TRUE(RegisterXIL(first - 10, first - 1, {}, nullptr));
  EXPECT_EQ(XILRangeCount(), 49);
}

int g_applicationNumber = 0;
void ApplicationService(XILArgs*, int32_t n) { g_applicationNumber = n; }

// The edges of the service numbers: -8 to -100 and 11915 to 11999 are no
// services and are reported; below -100 the application's own routine
// serves, without a report.
TEST_F(CallsTest, ServiceNumbersOutsideTheTableAreReportedOrGoToTheApplication) {
  PLSetApplicationHostServices(ApplicationService);
  const struct {
    int32_t n;
    bool reported;
    int32_t application;
  } rows[] = {{-8, true, 0}, {-100, true, 0}, {11999, true, 0}, {-101, false, -101}, {-5000, false, -5000}};
  for (const auto& row : rows) {
    XILArgs record{};
    int32_t result = 0;
    record.result = &result;
    PLClearLastError();
    g_applicationNumber = 0;
    XILCallbackFunction(&record, row.n);
    EXPECT_EQ(PLGetLastError().id == 26908, row.reported) << row.n;
    EXPECT_EQ(g_applicationNumber, row.application) << row.n;
  }
  PLSetApplicationHostServices(nullptr);
}

int VetoHook(int32_t, XILArgs*, int32_t* result) {
  *result = 0;
  return 0;
}

TEST_F(CallsTest, HookVetoesCallbackCallsButNotTheMachinesOwnCalls) {
  int h = AddPLHook(20, 30, VetoHook, 2);
  XILArgs record{};
  char text[] = "hello";
  int32_t length = -1;
  record.args[0] = text;
  record.result = &length;
  XILCallbackFunction(&record, 22);
  EXPECT_EQ(length, -1);
  ASSERT_EQ(Load("len.epl", "stack 256\nproc MAIN 0 0\n  ret 0\nproc L 1 1 result int 4\n"
                            "  xres StrLength\n  pushs \"abc\"\n  xcall StrLength\n"
                            "  storei 0 -19\n  ret 0\n"),
            1);
  EXPECT_EQ(Call("L"), 3);
  RemovePLHook(h);
}

int g_afterHookCalls = 0;
int CountAfterHook(int32_t, XILArgs*, int32_t*) {
  ++g_afterHookCalls;
  return 1;
}

// A hook for every number after the call runs once the intrinsic ran, and
// never for a number that routes nowhere.
TEST_F(CallsTest, AfterHooksRunOnlyAfterACallThatWasMade) {
  g_afterHookCalls = 0;
  int h = AddPLHook(-1, 0, CountAfterHook, 4);
  XILArgs record{};
  char text[] = "hello";
  int32_t length = 0;
  record.args[0] = text;
  record.result = &length;
  XILCallbackFunction(&record, 22);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(g_afterHookCalls, 1);
  XILCallbackFunction(&record, 9999);
  EXPECT_EQ(PLGetLastError().id, 26908);
  EXPECT_EQ(g_afterHookCalls, 1);
  RemovePLHook(h);
}

TEST_F(CallsTest, HostServicesOnBuffersAndFiles) {
  int32_t id = 0;
  uint8_t* memory = PLAllocatePLBuffer(10, &id);
  XILArgs r{};
  int32_t size = 0;
  void* result = nullptr;
  r.args[0] = &id;
  r.args[1] = &size;
  r.result = &result;
  XILCallbackFunction(&r, -2);
  EXPECT_EQ(result, memory);
  EXPECT_EQ(size, 10);

  XILArgs r6{};
  size = 0;
  r6.args[0] = &id;
  r6.args[1] = &size;
  XILCallbackFunction(&r6, -6);
  EXPECT_EQ(r6.result, memory);

  int32_t file = 0;
  memcpy(memory, "12 34", 5);
  OpenPLVirtualFile(true, id, 0, "r", &file);
  ASSERT_NE(file, 0);
  XILArgs r3{};
  uint32_t capacity = 0;
  int32_t access = 0;
  void* buffer = nullptr;
  r3.args[0] = &file;
  r3.args[1] = &capacity;
  r3.args[2] = &access;
  r3.result = &buffer;
  XILCallbackFunction(&r3, -3);
  EXPECT_EQ(access, 2);
  EXPECT_EQ(buffer, memory);
}

TEST_F(CallsTest, SharedMappingIsPrivateAndRefusesUnknownBuffers) {
  int32_t id = 0;
  uint8_t* memory = PLAllocatePLBuffer(64, &id);
  memcpy(memory, "mapped bytes", 13);
  std::string name = "pltest-" + std::to_string(getpid());
  int32_t size = 0, ok = -1, bad = 4242;
  XILArgs r{};
  r.args[0] = &bad;
  r.args[1] = &size;
  r.args[2] = name.data();
  r.result = &ok;
  XILCallbackFunction(&r, 11900);
  EXPECT_EQ(ok, 0);
  r.args[0] = &id;
  XILCallbackFunction(&r, 11900);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(size, 64);
  // The block is the process's own, found by its plain name.
  HANDLE block = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
  ASSERT_NE(block, 0u);
  EXPECT_EQ(VokaFileMappingSize(block), 64u);
  const void* view = MapViewOfFile(block, FILE_MAP_READ, 0, 0, 0);
  ASSERT_NE(view, nullptr);
  EXPECT_STREQ(static_cast<const char*>(view), "mapped bytes");
  UnmapViewOfFile(view);
  // While a reader holds the block, the next copy under that name is refused
  // rather than written into the block being read.
  ClosePLSharedMapping();
  XILCallbackFunction(&r, 11900);
  EXPECT_EQ(ok, 0);
  CloseHandle(block);
  XILCallbackFunction(&r, 11900);
  EXPECT_EQ(ok, 1);
  ClosePLSharedMapping();
}

const char* kNested = R"(
stack 1024
shared DEPTH int 4
proc MAIN 0 0
  ret 0
proc RECURSE 1 1 result int 4
  useshared 0
  incv 0 0
  xres CallPLFunction
  pushs "RECURSE"
  lea 0 -19
  xcall CallPLFunction
  storeb 0 -19
  pushi 0
  storei 0 -19
  ret 0
proc INNERFAIL 2 1 result int 4
  pushi 1
  pushi 0
  divi
  storei 0 -19
  ret 0
proc OUTER 3 1 result int 4
  xres CallPLFunction
  pushs "INNERFAIL"
  lea 0 -19
  xcall CallPLFunction
  btoi
  pushi 100
  addi
  storei 0 -19
  ret 0
)";

TEST_F(CallsTest, NestedCallbacksStopAtTheContextLimit) {
  ASSERT_EQ(Load("nest.epl", kNested), 1);
  Call("RECURSE");
  char text[16];
  ASSERT_EQ(Load("read.epl", "stack 256\nshared DEPTH int 4\nproc MAIN 0 0\n  ret 0\n"
                             "proc D 1 1 result int 4\n  useshared 0\n  loadi 0 0\n"
                             "  storei 0 -19\n  ret 0\n"),
            1);
  ASSERT_EQ(CallPLFunctionWithText("read", "D", text, sizeof text), 0);
  // The outermost call is not nested; ten contexts can be saved below it.
  EXPECT_EQ(atoi(text), 11);
}

TEST_F(CallsTest, FatalErrorInAnInnerRunEndsOnlyThatRun) {
  ASSERT_EQ(Load("nest.epl", kNested), 1);
  // The inner run fails; CallPLFunction still answers true (it ran), and
  // the outer run goes on to add 100.
  EXPECT_EQ(Call("OUTER"), 101);
  EXPECT_EQ(PLGetLastError().id, 26862);
}

}  // namespace
}  // namespace pl

namespace pl {
namespace {

TEST_F(CallsTest, FatalErrorInsideAnExtensionsCallbackEndsTheRunAfterTheLibraryReturns) {
  const char* text = R"(
stack 512
xil plxtest.dll 13500 13503
proc MAIN 0 0
  reserve 4
  ret 0
proc F 1 1 result int 4
  pushi 1
  storei 0 -19
  reserve 4
  pushi 5000
  xcall 13503
  storei 0 -19
  ret 0
)";
  ASSERT_EQ(Load("cb.epl", text), 1);
  int calls = TestXILCallCount();
  int32_t r = 0;
  EXPECT_EQ(CallPLIntFunctionByName("F", &r), 0);
  EXPECT_EQ(TestXILCallCount(), calls + 1);
  EXPECT_EQ(PLGetLastError().id, 26873);
  EXPECT_EQ(r, 1);  // the store after the call never ran
}

TEST_F(CallsTest, TextCallsConvertTheArgumentAndTheResult) {
  const char* text = R"(
stack 512
proc MAIN 0 0
  ret 0
proc FLIP 1 1 result bool 1 param bool 1
  loadb 0 -16
  not
  storeb 0 -17
  ret 1
proc TWICE 2 1 result int 4 param int 4
  loadi 0 -19
  dupi
  addi
  storei 0 -23
  ret 4
proc TWO 3 1 param int 4 param int 4
  ret 8
)";
  ASSERT_EQ(Load("text.epl", text), 1);
  char buffer[32] = "true";
  EXPECT_EQ(CallPLFunctionWithText("", "FLIP", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "FALSE");
  strcpy(buffer, "21");
  EXPECT_EQ(CallPLFunctionWithText("text", "TWICE", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "42");
  EXPECT_EQ(CallPLFunctionWithText("", "TWO", buffer, sizeof buffer), 2);
  EXPECT_EQ(CallPLFunctionWithText("", "NONE", buffer, sizeof buffer), 1);
  int32_t r = 0;
  EXPECT_EQ(CallPLIntFunctionByName("TWICE", &r), 2);
  EXPECT_EQ(CallPLProcByName("TWICE"), 2);
}

TEST_F(CallsTest, RenamedLoadCountsUsesAndCanBeDisabled) {
  WriteProgram("file.epl", "stack 256\nproc MAIN 0 0\n  ret 0\nproc P 1 1 result int 4\n"
                           "  pushi 3\n  storei 0 -19\n  ret 0\n");
  EXPECT_TRUE(BaseLoadPLProgramWithRename("file", "alias", false, true));
  EXPECT_EQ(FindPLProgram("alias"), 0);
  EXPECT_EQ(GetPLProgramUseCount(0), 1);
  EXPECT_FALSE(BaseLoadPLProgramWithRename("file", "alias", false, true));
  EXPECT_EQ(GetPLProgramUseCount(0), 2);
  // Disabled: not found by name lookups, still by its own program name.
  int32_t r = 0;
  EXPECT_EQ(CallPLIntFunctionByName("P", &r), 1);
  char text[8] = "";
  EXPECT_EQ(CallPLFunctionWithText("alias", "P", text, sizeof text), 0);
  EXPECT_STREQ(text, "3");
  EnablePLProgram("alias", true);
  EXPECT_EQ(CallPLIntFunctionByName("P", &r), 0);
}

}  // namespace
}  // namespace pl

namespace pl {
namespace {

TEST_F(CallsTest, ProgramsDeclaringTheSameLibraryShareOneRange) {
  const char* text = "stack 256\nxil plxtest.dll 13500 13503\nproc MAIN 0 0\n  ret 0\n";
  ASSERT_EQ(Load("x1.epl", text), 1);
  int ranges = XILRangeCount();
  ASSERT_EQ(Load("x2.epl", text), 1);
  EXPECT_EQ(XILRangeCount(), ranges);
  EXPECT_GE(FindXILRange(13500, 13503), 0);
  // The range stays after the programs are unloaded.
  ASSERT_EQ(UnloadPLProgram("x1"), 1);
  ASSERT_EQ(UnloadPLProgram("x2"), 1);
  EXPECT_GE(FindXILRange(13500, 13503), 0);
}

}  // namespace
}  // namespace pl

namespace pl {
namespace {

// F turns until UserBreak answers true, at most 1000 times; the number of
// turns, or 1000 when Esc was never seen.
TEST_F(CallsTest, EscStopsALoopThatAsksForTheUserBreak) {
  const char* text = R"(
stack 512
proc MAIN 0 0
  reserve 4
  ret 0
proc F 1 1 result int 4
  pushi 0
  storei 1 1
top:
  incv 1 1
  xres UserBreak
  xcall UserBreak
  jf more
  jmp done
more:
  loadi 1 1
  pushi 1000
  lti
  jf done
  jmp top
done:
  loadi 1 1
  storei 0 -19
  ret 0
)";
  ASSERT_EQ(Load("esc.epl", text), 1);
  QELUserInterrupt();  // nothing left over from earlier tests
  EXPECT_EQ(Call("F"), 1000);
  QELSetInterrupt();  // as the window procedures do for Esc
  EXPECT_EQ(Call("F"), 1);
  // The press was taken by the first test: the next run goes on.
  EXPECT_EQ(Call("F"), 1000);
}

}  // namespace
}  // namespace pl
