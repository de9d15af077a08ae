// What the database program installs for the procedure language and the
// structure matcher when it starts, as a PL program and a long search meet
// it: molfiles through PL buffers, CopySketch making a copy, and a match
// past its time limit asking the user whether to go on.
#include "base/shell/tests/base_program.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/host_calls.h"
#include "pl/core/pl_buffers.h"
#include "pl/core/pl_types.h"
#include "pl/core/program_table.h"
#include "pl/host/window_context.h"
#include "platform/clock.h"
#include "platform/test_agent.h"
#include "sketch/chem/perception/search_clock.h"
#include "sketch/chem/perception/tests/drawn_molecules.h"
#include "sketch/seams/pl_seam.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_query.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <string>
#include <vector>

namespace {

// A molecule (C-N) written as a molfile through a PL buffer, read back from
// it, copied, and the read one deleted; globals: 1 buffer, 5 file, 9
// molecule, 13 and 17 atoms, 21 the molecule read, 25 its copy, 29 whether
// the write succeeded.
const char kMolfileProgram[] = R"(
stack 4096
proc MAIN 0 0
  reserve 32
  ret 0
proc RUN 1 1 result int 4
  xres CreateMol
  xcall CreateMol
  storei 1 9
  xres CreateAtom
  loadi 1 9
  pushr 0
  pushr 0
  pushr 0
  xcall CreateAtom
  storei 1 13
  xres CreateAtom
  loadi 1 9
  pushr 1.5
  pushr 0
  pushr 0
  xcall CreateAtom
  storei 1 17
  loadi 1 17
  pushi 7
  xcall SetAtomType
  xres CreateBond
  loadi 1 13
  loadi 1 17
  xcall CreateBond
  storei 1 21
  xres CreateBuffer
  pushi 4000
  xcall CreateBuffer
  storei 1 1
  loadi 1 1
  pushi 0
  pushs "w"
  lea 1 5
  xcall OpenVirtualTextFile
  xres WriteMolFile
  lea 1 5
  loadi 1 9
  xcall WriteMolFile
  btoi
  storei 1 29
  lea 1 5
  xcall CloseVirtualFile
  xres GetBufferTextSize
  loadi 1 1
  xcall GetBufferTextSize
  storei 1 13
  loadi 1 1
  loadi 1 13
  pushs "r"
  lea 1 5
  xcall OpenVirtualTextFile
  xres ReadMolFile
  lea 1 5
  xcall ReadMolFile
  storei 1 21
  lea 1 5
  xcall CloseVirtualFile
  xres CopySketch
  loadi 1 21
  xcall CopySketch
  storei 1 25
  loadi 1 21
  xcall DeleteSketch
  loadi 1 29
  storei 0 -19
  ret 0
proc BUF 2 1 result int 4
  loadi 1 1
  storei 0 -19
  ret 0
proc READ 3 1 result int 4
  loadi 1 21
  storei 0 -19
  ret 0
proc COPY 4 1 result int 4
  loadi 1 25
  storei 0 -19
  ret 0
)";

class DatabaseHostServices : public BaseProgramTest {
 protected:
  int32_t Run(const char* name) {
    int32_t value = -12345;
    EXPECT_EQ(pl::CallPLIntFunctionByName(name, &value), 0) << name;
    return value;
  }
};

TEST_F(DatabaseHostServices, APLProgramWritesAndReadsAMolfileThroughABufferAndCopiesTheSketch) {
  ASSERT_EQ(Start(), 1);
  std::string error;
  std::vector<uint8_t> bytes = plasm::Assemble(kMolfileProgram, &error);
  ASSERT_FALSE(bytes.empty()) << error;
  ASSERT_EQ(pl::LoadPLProgramFromBytes("molbuf", bytes.data(), bytes.size()), 1);
  EXPECT_EQ(Run("RUN"), 1) << "the molfile was written";
  uint32_t size = 0;
  const uint8_t* buffer = pl::PLGetPtrFromBufID(Run("BUF"), &size);
  ASSERT_NE(buffer, nullptr);
  std::string text(reinterpret_cast<const char*>(buffer), strnlen(reinterpret_cast<const char*>(buffer), size));
  EXPECT_NE(text.find("V2000"), std::string::npos) << text;
  EXPECT_NE(text.find(" N   0"), std::string::npos) << text;
  EXPECT_NE(text.find("M  END"), std::string::npos) << text;
  EXPECT_GT(Run("READ"), 0) << "the molfile was read back";
  // The copy is a sketch of its own: it outlives the one it was made from.
  int32_t copy = Run("COPY");
  EXPECT_GT(copy, 0);
  EXPECT_NE(copy, Run("READ"));
  char formula[256] = "";
  XILArgs record{{&copy}, formula};
  XILCallbackFunction(&record, 5223);  // GetMolFormula
  EXPECT_STREQ(formula, "CH5N");
  // Packed by the host services and unpacked again, the sketch gets an id
  // of its own in this program.
  int32_t length = 0, packedId = 0;
  XILArgs pack{{&copy, &length}, &packedId};
  XILCallbackFunction(&pack, 11911);  // GetSketchPtrFromSketch
  ASSERT_GT(packedId, 0);
  const uint8_t* packed = pl::PLGetPtrFromBufID(packedId, &size);
  ASSERT_NE(packed, nullptr);
  int32_t unpacked = 0;
  XILArgs unpack{{const_cast<uint8_t*>(packed), &length}, &unpacked};
  XILCallbackFunction(&unpack, 11910);  // GetSketchFromSketchPtr
  EXPECT_GT(unpacked, 0);
  char again[256] = "";
  XILArgs formulaAgain{{&unpacked}, again};
  XILCallbackFunction(&formulaAgain, 5223);
  EXPECT_STREQ(again, "CH5N");
  pl::FreePLBuffer(packedId, true);
  EXPECT_EQ(pl::UnloadPLProgram("molbuf"), 1);
}

using drawn::Atom;
using drawn::Bond;

// Short chains before a long one: many matcher steps before the hit.
Sketch* Chains(int32_t shortChains, int32_t longChain) {
  std::vector<Atom> a;
  std::vector<Bond> b;
  auto chain = [&](int32_t n, int32_t y) {
    int32_t first = static_cast<int32_t>(a.size());
    for (int32_t k = 0; k < n; ++k) {
      a.push_back({"C", 240 * k, y});
      if (k) b.push_back({first + k - 1, first + k});
    }
  };
  for (int32_t c = 0; c < shortChains; ++c) chain(9, 480 * c);
  if (longChain) chain(longChain, 480 * shortChains);
  return drawn::Build(a, b);
}

void JumpClock() { VokaClockAdvance(16000); }

class LongSearch : public BaseProgramTest {
 protected:
  void SetUp() override {
    BaseProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
    std::string path = Doc("chains.db");
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    ASSERT_GE(h, 0);
    ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    ASSERT_EQ(WSCreateAddField(h, "MOL", 9, 0, 0, -1), 2);
    ASSERT_EQ(WSCreateClose(h), 1);
    db_ = DSOpen(path.c_str());
    ASSERT_GE(db_, 0);
    // Record 1 holds a decane only after 60 short chains; record 2 is one.
    Sketch* molecules[] = {Chains(60, 12), Chains(0, 10)};
    for (int32_t id = 1; id <= 2; ++id) {
      ASSERT_EQ(DSSetCursorContext(0), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
      ASSERT_EQ(DSPutField(2, molecules[id - 1], -1), 1);
      DisposeSketch(molecules[id - 1]);
    }
    ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  }
  void TearDown() override {
    SetSearchClockProbeForTest(nullptr);
    VokaClockUseReal();
    if (db_ >= 0) DSClose(db_);
    BaseProgramTest::TearDown();
  }
  // The decane searched with the clock jumping past the limit; the
  // question's text in *asked. (The search's status window is a dialog
  // too: the question is told by its title.)
  int32_t SearchPastTheLimit(int answer, std::string* asked) {
    Sketch* decane = Chains(0, 10);
    VokaTestAgentEnable(true);
    VokaAgentWhenWindow("#32770", "VOKA/Base Message", [answer, asked](HWND box) {
      char text[512] = "";
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      *asked = text;
      SendMessageA(box, WM_COMMAND, static_cast<WPARAM>(answer), 0);
    });
    SetSearchClockProbeForTest(JumpClock);
    int32_t ran = DSSubStructureSearch(decane, 2, 0);
    SetSearchClockProbeForTest(nullptr);
    DisposeSketch(decane);
    return ran;
  }
  int32_t Hits() {
    DSSetCursorContext(0);
    return DSGetCursorTot(1);
  }
  int32_t db_ = -1;
};

// Matching measures reactions in the procedure language's drawing target:
// the program makes its window context current around the work.
TEST_F(DatabaseHostServices, TheMatchersDrawingTargetIsTheProgramsWindowContext) {
  ASSERT_EQ(Start(), 1);
  const int32_t depth = pl::PLWindowContextDepthForTest();
  PushPLDrawTarget();
  EXPECT_EQ(pl::PLWindowContextDepthForTest(), depth + 1) << "a window context was made current";
  PopPLDrawTarget();
  EXPECT_EQ(pl::PLWindowContextDepthForTest(), depth);
}

TEST_F(LongSearch, AnsweredNoTheMatchStopsAndTheSearchEndsInterrupted) {
  std::string asked;
  EXPECT_EQ(SearchPastTheLimit(IDNO, &asked), 0) << Messages();
  EXPECT_EQ(asked, "This search may take a long time. Do you want to continue?");
  int32_t major = 0, minor = 0;
  char text[200];
  DSGetErrorText(text, sizeof text, &major, &minor);
  EXPECT_EQ(major, kDSErrInterrupted);
}

TEST_F(LongSearch, AnsweredYesTheMatchGoesOnAndFindsBothRecords) {
  std::string asked;
  EXPECT_EQ(SearchPastTheLimit(IDYES, &asked), 1);
  EXPECT_EQ(asked, "This search may take a long time. Do you want to continue?");
  EXPECT_EQ(Hits(), 2);
}

}  // namespace
