// A structure match the host stops after the time limit is no hit: the
// search ends there as stopped, and the record is not in the hit list.
#include "search_test_support.h"

#include "platform/platform.h"
#include "sketch/chem/perception/search_clock.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/perception/tests/drawn_molecules.h"
#include "sketch/chem/perception/tests/long_search_hook_fake.h"
#include "sketch/seams/pl_seam.h"
#include "vokalib/ds/ds_query.h"

namespace {

using drawn::Atom;
using drawn::Bond;

void JumpClock() { VokaClockAdvance(16000); }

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

class StoppedMatch : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    FakeLongSearchHook::Install();
    std::string path = Path("chains.db");
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    ASSERT_GE(h, 0);
    ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    ASSERT_EQ(WSCreateAddField(h, "MOL", 9, 0, 0, -1), 2);
    ASSERT_EQ(WSCreateClose(h), 1);
    ASSERT_GE(DSOpen(path.c_str()), 0);
    // Record 1 holds a decane only after 60 short chains; record 2 is one.
    SketchOwner slow(Chains(60, 12)), quick(Chains(0, 10));
    Sketch* molecules[] = {slow.s, quick.s};
    for (int32_t id = 1; id <= 2; ++id) {
      ASSERT_EQ(DSSetCursorContext(0), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
      ASSERT_EQ(DSPutField(2, molecules[id - 1], -1), 1);
    }
    ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  }
  void TearDown() override {
    SetSearchClockProbeForTest(nullptr);
    FakeLongSearchHook::Remove();
    VokaClockUseReal();
    DsTest::TearDown();
  }
};

TEST_F(StoppedMatch, AStoppedMatchIsNoHitAndStopsTheSearch) {
  SketchOwner decane(Chains(0, 10));
  ASSERT_EQ(DSSubStructureSearch(decane.s, 2, 0), 1);
  ASSERT_EQ(HitKeys(), (std::vector<int32_t>{1, 2}));
  // Past the time limit the host says stop while record 1 is matched.
  FakeLongSearchHook::Answer() = 0;
  SetSearchClockProbeForTest(JumpClock);
  EXPECT_EQ(DSSubStructureSearch(decane.s, 2, 0), 0);
  int32_t major = 0, minor = 0;
  char text[200];
  DSGetErrorText(text, sizeof text, &major, &minor);
  EXPECT_EQ(major, kDSErrInterrupted);
  EXPECT_GE(FakeLongSearchHook::Calls(), 1);
  std::vector<int32_t> hits = HitKeys();
  EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), 0);
}

}  // namespace
