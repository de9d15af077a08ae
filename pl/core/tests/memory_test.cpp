// Dynamic memory, temporaries, PL buffers and shared variables.
#include "pl/core/host_calls.h"
#include "pl/core/pl_memory.h"
#include "pl/core/shared_vars.h"
#include "pl/core/tests/pl_test_support.h"
#include "pl/core/vm.h"
#include "pl/core/pl_errors.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace pl {
namespace {

class MemoryTest : public PLTest {
 protected:
  int32_t Call(const std::string& name) {
    int32_t r = 0;
    EXPECT_EQ(CallPLIntFunctionByName(name.c_str(), &r), 0);
    return r;
  }
};

// Globals: p at 17, q at 21.
const char* kNewProgram = R"(
stack 512
proc MAIN 0 0
  reserve 8
  ret 0
proc NEWP 1 1 result int 4
  lea 1 1
  new 10
  loadi 1 1
  storei 0 -19
  ret 0
proc NEWQ 2 1 result int 4
  lea 1 5
  new 6
  loadi 1 5
  storei 0 -19
  ret 0
proc USEP 3 1 result int 4
  pushi 77
  loadi 1 1
  addk 3
  sti
  loadi 1 1
  addk 3
  ldi
  storei 0 -19
  ret 0
proc DISPOSEP 4 1 result int 4
  lea 1 1
  dispose 0
  pushi 1
  storei 0 -19
  ret 0
proc NEWHUGE 5 1 result int 4
  lea 1 1
  new 70000
  loadi 1 1
  storei 0 -19
  ret 0
proc NEWZERO 6 1 result int 4
  lea 1 1
  new 0
  loadi 1 1
  storei 0 -19
  ret 0
proc NEWMOST 7 1 result int 4
  lea 1 1
  new 65535
  loadi 1 1
  storei 0 -19
  ret 0
proc NEWPAST 8 1 result int 4
  lea 1 1
  new 65536
  loadi 1 1
  storei 0 -19
  ret 0
)";

TEST_F(MemoryTest, NewGivesAddressesBelowTheDynamicBase) {
  ASSERT_EQ(Load("mem.epl", kNewProgram), 1);
  EXPECT_EQ(Call("NEWP"), -131070 - 10);
  EXPECT_EQ(Call("NEWQ"), -131070 - 10 - 6);
  // An address k bytes above a block's address is byte k of the block.
  EXPECT_EQ(Call("USEP"), 77);
}

TEST_F(MemoryTest, DisposedBlockIsNoLongerReachableAndItsAddressNeverReturns) {
  ASSERT_EQ(Load("mem.epl", kNewProgram), 1);
  int32_t first = Call("NEWP");
  Call("DISPOSEP");
  Call("USEP");
  EXPECT_EQ(PLGetLastError().id, 26897);
  EXPECT_NE(Call("NEWP"), first);
}

TEST_F(MemoryTest, TooLargeAndEmptyNewGiveNil) {
  ASSERT_EQ(Load("mem.epl", kNewProgram), 1);
  EXPECT_EQ(Call("NEWHUGE"), 0);
  EXPECT_EQ(Call("NEWZERO"), 0);
  // A block holds at most 65535 bytes.
  EXPECT_NE(Call("NEWMOST"), 0);
  EXPECT_EQ(Call("NEWPAST"), 0);
  EXPECT_EQ(PLGetLastError().id, 0);  // the program goes on
}

TEST_F(MemoryTest, AtTheEndOfTheAddressRangeOnlyFreedAddressesAreUsedAgain) {
  ASSERT_EQ(Load("mem.epl", kNewProgram), 1);
  int32_t p = Call("NEWP");
  ASSERT_EQ(Call("USEP"), 77);
  PLSetMemoryTotalForTest(0x7FFFFFFFull - kDynamicBase - 5);
  // The running total is spent: the block goes where no live block is.
  int32_t q = Call("NEWQ");
  EXPECT_EQ(PLGetLastError().id, 0);
  ASSERT_NE(q, 0);
  EXPECT_TRUE(q + 6 <= p || q >= p + 10) << q << " overlaps " << p;
  uint8_t* kept = PLPeekAddress(p + 3, 1);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(*kept, 77);
  // A disposed block's addresses are taken again only now.
  Call("DISPOSEP");
  EXPECT_EQ(Call("NEWP"), p);
  EXPECT_EQ(PLGetLastError().id, 0);
}

TEST_F(MemoryTest, NewStopsTheProgramWhenLiveBlocksHoldEveryAddress) {
  ASSERT_EQ(Load("mem.epl", kNewProgram), 1);
  int32_t p = Call("NEWP");
  ASSERT_EQ(p, -kDynamicBase - 10);
  // A host block reaching to two addresses before the end of the range:
  // no gap of six addresses is left for NEWQ.
  uint8_t byte = 0;
  PLRegisterHostBlock(p, &byte, static_cast<uint32_t>(0x7FFFFFFF - kDynamicBase - 10 - 2));
  ASSERT_EQ(PLGetLastError().id, 0);
  PLClearMessageBoxLog();
  int32_t q = -1;
  CallPLIntFunctionByName("NEWQ", &q);
  EXPECT_EQ(PLGetLastError().id, 26898);
  ASSERT_FALSE(PLMessageBoxLog().empty());
  EXPECT_NE(PLMessageBoxLog().back().text.find("Memory table overflow.  Maximum New operations exceeded."),
            std::string::npos)
      << PLMessageBoxLog().back().text;
}

TEST_F(MemoryTest, TemporariesFreedAgainAndAgainNeverExhaustTheAddressRange) {
  ASSERT_EQ(Load("mem.epl", kNewProgram), 1);
  ASSERT_TRUE(PushPLProgramContext(0));
  // 3,000 MB in all, far more than the 2 GB of addresses, but 1 MB at once.
  int32_t last = 0;
  for (int i = 0; i < 3000; ++i) {
    last = PLMakeTempBlock(nullptr, 1u << 20);
    ASSERT_NE(last, 0) << "temporary " << i;
    uint8_t* m = PLPeekAddress(last + (1 << 20) - 1, 1);  // its last byte; queues it
    ASSERT_NE(m, nullptr) << "temporary " << i;
    FlushTempBlocks();
  }
  EXPECT_EQ(PLGetLastError().id, 0);
  EXPECT_LT(last, -kDynamicBase);
  PopPLProgramContext();
}

TEST_F(MemoryTest, TemporariesLiveUntilTheQueueIsFlushed) {
  ASSERT_EQ(Load("mem.epl", kNewProgram), 1);
  ASSERT_TRUE(PushPLProgramContext(0));
  // A text in its own block, then one in each of the five small slots:
  // each first use queues it, and the flush releases them all.
  struct Case {
    const char* what;
    uint32_t size;
  } cases[] = {{"own block", 400}, {"small slot 0", 10}, {"small slot 1", 10}, {"small slot 2", 10},
               {"small slot 3", 10}, {"small slot 4", 10}};
  std::vector<int32_t> made;
  for (const Case& c : cases) {
    std::vector<uint8_t> text(c.size, 0);
    std::memcpy(text.data(), "temporary", 10);
    int32_t a = PLMakeTempBlock(text.data(), c.size);
    ASSERT_LT(a, -kDynamicBase) << c.what;
    uint8_t* m = PLPeekAddress(a, c.size);  // first use queues it
    ASSERT_NE(m, nullptr) << c.what;
    EXPECT_STREQ(reinterpret_cast<char*>(m), "temporary") << c.what;
    made.push_back(a);
    EXPECT_EQ(PLQueuedTempCountForTest(), static_cast<int>(made.size())) << c.what;
  }
  FlushTempBlocks();
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(PLPeekAddress(made[i], 1), nullptr) << cases[i].what;
  PopPLProgramContext();
}

// A temporary takes a slot or block another one held before; whatever that
// one left there must not show through the new one.
struct ReuseCase {
  const char* name;
  uint32_t count;  // bytes given
  uint32_t size;   // size of the temporary
};

class TemporaryReuseTest : public MemoryTest, public ::testing::WithParamInterface<ReuseCase> {};

TEST_P(TemporaryReuseTest, ReusedSlotShowsOnlyTheNewBytesAndZeros) {
  const ReuseCase& c = GetParam();
  ASSERT_EQ(Load("mem.epl", kNewProgram), 1);
  ASSERT_TRUE(PushPLProgramContext(0));
  // Every small slot, and a large block, filled with bytes that are not zero,
  // then released.
  std::vector<uint8_t> stale(400, 0xAB);
  for (uint32_t size : {256u, 256u, 256u, 256u, 256u, 400u}) {
    int32_t a = PLMakeTempBlock(stale.data(), size);
    ASSERT_NE(PLPeekAddress(a, size), nullptr);  // read: queued for release
  }
  FlushTempBlocks();
  std::vector<uint8_t> given(std::max(c.count, 1u));
  for (size_t i = 0; i < given.size(); ++i) given[i] = static_cast<uint8_t>('a' + i % 26);
  int32_t a = PLMakeTempBlockPadded(c.count == 0 ? nullptr : given.data(), c.count, c.size);
  ASSERT_LT(a, -kDynamicBase);
  uint32_t available = 0;
  uint8_t* m = PLPeekSpan(a, &available);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(available, c.size);  // nothing beyond the block can be reached
  uint32_t copied = std::min(c.count, c.size);
  for (uint32_t i = 0; i < c.size; ++i)
    EXPECT_EQ(m[i], i < copied ? given[i] : 0) << "byte " << i;
  EXPECT_EQ(PLGetLastError().id, 0);
  PopPLProgramContext();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemporaryReuseTest,
    ::testing::Values(ReuseCase{"NoBytesGiven", 0, 1}, ReuseCase{"ShortTextInASmallSlot", 3, 10},
                      ReuseCase{"FullSmallSlot", 256, 256}, ReuseCase{"FewBytesInAFullSlot", 5, 256},
                      ReuseCase{"MoreGivenThanTheSize", 20, 4},
                      ReuseCase{"LargeBlock", 3, 400}),
    [](const ::testing::TestParamInfo<ReuseCase>& info) { return std::string(info.param.name); });

TEST_F(MemoryTest, NewTemporaryNeverAliasesALiveOne) {
  ASSERT_EQ(Load("mem.epl", kNewProgram), 1);
  ASSERT_TRUE(PushPLProgramContext(0));
  // Seven temporaries, more than the small slots; the even ones are read
  // (queued) at once, so making the later ones flushes them. The odd ones
  // stay live and must keep their bytes and memory of their own.
  struct Live {
    int32_t address;
    uint8_t fill;
  };
  std::vector<Live> live;
  std::vector<uint8_t*> memory;
  for (int i = 0; i < 7; ++i) {
    uint8_t fill = static_cast<uint8_t>(0x10 + i);
    std::vector<uint8_t> bytes(100, fill);
    int32_t a = PLMakeTempBlock(bytes.data(), 100);
    ASSERT_LT(a, -kDynamicBase) << i;
    if (i % 2 == 0) {
      ASSERT_NE(PLPeekAddress(a, 100), nullptr);
    } else {
      live.push_back({a, fill});
    }
  }
  for (const Live& l : live) {
    uint8_t* m = PLPeekAddress(l.address, 100);
    ASSERT_NE(m, nullptr);
    for (int k = 0; k < 100; ++k) ASSERT_EQ(m[k], l.fill) << "temporary filled with " << int(l.fill);
    for (uint8_t* other : memory) EXPECT_TRUE(m + 100 <= other || other + 100 <= m);
    memory.push_back(m);
  }
  EXPECT_EQ(PLGetLastError().id, 0);
  PopPLProgramContext();
}

TEST_F(MemoryTest, FreeingAProgramRenumbersLaterOwners) {
  for (const char* n : {"m0.epl", "m1.epl", "m2.epl"}) ASSERT_EQ(Load(n, kNewProgram), 1);
  int32_t r = 0;
  int slot, index;
  GetSpecificProgProcNums("m2", "NEWP", &slot, &index);
  ASSERT_EQ(slot, 2);
  char text[32] = "";
  ASSERT_EQ(CallPLFunctionWithText("m2", "NEWP", text, sizeof text), 0);
  int32_t block = atoi(text);
  ASSERT_EQ(UnloadPLProgram("m1"), 1);
  // Program m2 (now slot 1) still reaches its block.
  ASSERT_EQ(CallPLFunctionWithText("m2", "USEP", text, sizeof text), 0);
  EXPECT_STREQ(text, "77");
  (void)r;
  (void)block;
}

TEST_F(MemoryTest, BufferIds) {
  int32_t id = 0;
  uint8_t* m = PLAllocatePLBuffer(16, &id);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(id, kFirstBufferId);
  EXPECT_EQ(PLGetPtrFromBufID(6968, nullptr), nullptr);
  EXPECT_EQ(PLGetPtrFromBufID(kFirstBufferId + 5000, nullptr), nullptr);
  int32_t count = 0;
  static uint8_t host[4];
  EXPECT_EQ(AddPLBuffer(host, 4), kFirstBufferId + 1);
  EXPECT_EQ(GetPLBufferTotals(false, &count), 20u);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(GetPLBufferTotals(true, &count), 16u);
  EXPECT_TRUE(FreePLBuffer(id, true));
  EXPECT_FALSE(FreePLBuffer(kFirstBufferId + 1, true));
  EXPECT_EQ(PLGetPtrFromBufID(kFirstBufferId + 1, nullptr), nullptr);
}

class SharedTest : public PLTest {
 protected:
  // True when a message box of the run showed text (the user sees each
  // report of a failed load, not only the last).
  static bool BoxSaid(const std::string& text) {
    for (const PLMessageBoxRecord& box : PLMessageBoxLog())
      if (box.text.find(text) != std::string::npos) return true;
    return false;
  }
};

std::string SharedProgram(const std::string& name, int size, int add) {
  return "stack 256\nshared " + name + " int " + std::to_string(size) +
         "\nproc MAIN 0 0\n  ret 0\nproc BUMP 1 1 result int 4\n  useshared 0\n  loadi 0 0\n"
         "  addk " + std::to_string(add) + "\n  dupi\n  useshared 0\n  storei 0 0\n"
         "  storei 0 -19\n  ret 0\nproc PAST 2 1 result int 4\n  useshared 0\n  loadi 0 4\n"
         "  storei 0 -19\n  ret 0\n";
}

TEST_F(SharedTest, ProgramsDeclaringTheSameNameShareTheVariable) {
  ASSERT_EQ(Load("a.epl", SharedProgram("Count", 4, 1)), 1);
  ASSERT_EQ(Load("b.epl", SharedProgram("COUNT", 4, 10)), 1);
  EXPECT_EQ(PLGetLastError().id, 0);
  char text[16];
  ASSERT_EQ(CallPLFunctionWithText("a", "BUMP", text, sizeof text), 0);
  ASSERT_EQ(CallPLFunctionWithText("b", "BUMP", text, sizeof text), 0);
  EXPECT_STREQ(text, "11");
  EXPECT_EQ(SharedVarAddressByIndex(1, 0), -131069);
}

TEST_F(SharedTest, SizeMismatchIsReportedAndTheVariableKeepsItsSize) {
  ASSERT_EQ(Load("a.epl", SharedProgram("Count", 4, 1)), 1);
  ASSERT_EQ(Load("b.epl", SharedProgram("Count", 8, 1)), 1);
  EXPECT_EQ(PLGetLastError().text, "Shared Variable Error - Not compatible variable SIZE");
  // Program b believes the variable has 8 bytes; reading past the stored 4
  // is refused instead of reaching the next variable.
  PLClearLastError();
  char text[16];
  CallPLFunctionWithText("b", "PAST", text, sizeof text);
  EXPECT_EQ(PLGetLastError().id, 26897);
}

TEST_F(SharedTest, TableAndPoolLimits) {
  std::string text = "stack 256\n";
  for (int i = 0; i < 257; ++i) text += "shared V" + std::to_string(i) + " int 4\n";
  text += "proc MAIN 0 0\n  ret 0\n";
  EXPECT_EQ(Load("many.epl", text), 0);
  EXPECT_EQ(PLProgramCount(), 0);
  EXPECT_EQ(PLGetLastError().id, 26893);
  EXPECT_TRUE(BoxSaid("Shared variable table full."));

  ResetSharedVars();
  PLClearMessageBoxLog();
  std::string big = "stack 256\nshared B1 string 40000\nshared B2 string 30000\nproc MAIN 0 0\n  ret 0\n";
  EXPECT_EQ(Load("big.epl", big), 0);
  EXPECT_TRUE(BoxSaid("No room for new shared variable in table."));

  // The pool holds 65535 bytes: variables that fill it exactly load, one
  // byte more is refused.
  struct PoolCase {
    int second;
    int loads;
  };
  for (PoolCase c : {PoolCase{25536, 0}, PoolCase{25535, 1}}) {
    ResetSharedVars();
    std::string pool = "stack 256\nshared P1 string 40000\nshared P2 string " + std::to_string(c.second) +
                       "\nproc MAIN 0 0\n  ret 0\n";
    EXPECT_EQ(Load("pool" + std::to_string(c.second) + ".epl", pool), c.loads) << c.second;
  }

  // The table holds 256 variables.
  ResetSharedVars();
  std::string most = "stack 256\n";
  for (int i = 0; i < 256; ++i) most += "shared W" + std::to_string(i) + " int 4\n";
  most += "proc MAIN 0 0\n  ret 0\n";
  EXPECT_EQ(Load("most.epl", most), 1);
}

}  // namespace
}  // namespace pl


namespace pl {
namespace {

TEST_F(MemoryTest, FaultsOutsideARunReturnToTheCaller) {
  // No run is in progress: the report is made and the caller gets its
  // failure value back instead of a jump.
  EXPECT_EQ(PLResolve(0, 4), nullptr);
  EXPECT_EQ(PLGetLastError().id, 26896);
  PLFatalError();
  PLAbortRun(2);
  EXPECT_EQ(LoadInt(12345), 0);
  // A program run afterwards is not ended by those faults.
  ASSERT_EQ(Load("after.epl", "stack 256\nproc MAIN 0 0\n  ret 0\nproc F 1 1 result int 4\n"
                              "  pushi 9\n  storei 0 -19\n  ret 0\n"),
            1);
  EXPECT_EQ(Call("F"), 9);
}

}  // namespace
}  // namespace pl
