// The identity test and the substructure fit as the procedure language
// and the database call them, and the two ways a long search stops: the
// host's answer after the time limit and Esc. The platform's clock is
// driven from the search's own clock readings, so nothing waits.
#include "core/framework/window_table.h"
#include "platform/platform.h"
#include "sketch/chem/perception/match_atom_by_atom.h"
#include "sketch/chem/perception/match_query.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/perception/search_clock.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/perception/tests/drawn_molecules.h"
#include "sketch/residues/residue_commands.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/model/grouping.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_chains.h"
#include "sketch/model/obj_factory.h"
#include "sketch/chem/perception/tests/long_search_hook_fake.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/tests/residue_fixture.h"

#include <gtest/gtest.h>

namespace {

using drawn::Atom;
using drawn::Bond;

Sketch* Ethanol(bool oxygenFirst) {
  if (oxygenFirst) return drawn::Build({{"O", 480, 0}, {"C", 240, 0}, {"C", 0, 0}}, {{0, 1}, {1, 2}});
  return drawn::Build({{"C", 0, 0}, {"C", 240, 0}, {"O", 480, 0}}, {{0, 1}, {1, 2}});
}

Sketch* EthanolWithHydrogens() {
  return drawn::Build({{"C", 0, 0}, {"C", 240, 0}, {"O", 480, 0}, {"H", -240, 0}, {"H", 0, 240}, {"H", 0, -240}},
                      {{0, 1}, {1, 2}, {0, 3}, {0, 4}, {0, 5}});
}

Sketch* BenzeneAndMethane() {
  std::vector<Atom> a;
  std::vector<Bond> b;
  drawn::AddRing(&a, &b, {"C", "C", "C", "C", "C", "C"}, {1, 2, 1, 2, 1, 2});
  a.push_back({"C", 960, 0});
  return drawn::Build(a, b);
}

TEST(ExactMatch, IsAnIdentityTestInBothDirections) {
  struct Case {
    const char* name;
    Sketch* (*a)();
    Sketch* (*b)();
    int expected;
  };
  const Case cases[] = {
      {"ethanol in two atom orders", [] { return Ethanol(false); }, [] { return Ethanol(true); }, 1},
      {"benzene and methane against benzene", BenzeneAndMethane, [] { return drawn::Benzene(); }, 0},
      {"ethanol with drawn hydrogens", EthanolWithHydrogens, [] { return Ethanol(true); }, 1},
      {"ethanol and dimethyl ether", [] { return Ethanol(false); },
       [] { return drawn::Build({{"C", 0, 0}, {"O", 240, 0}, {"C", 480, 0}}, {{0, 1}, {1, 2}}); }, 0},
      {"acetate and acetic acid",
       [] {
         return drawn::Build({{"C", 0, 0}, {"C", 240, 0}, {"O", 360, 208}, {"O", 360, -208, -1}},
                             {{0, 1}, {1, 2, 2}, {1, 3}});
       },
       [] {
         return drawn::Build({{"C", 0, 0}, {"C", 240, 0}, {"O", 360, 208}, {"O", 360, -208}},
                             {{0, 1}, {1, 2, 2}, {1, 3}});
       },
       0},
      {"methane with its hydrogens drawn first",
       [] {
         return drawn::Build({{"H", 240, 0}, {"H", -240, 0}, {"H", 0, 240}, {"H", 0, -240}, {"C", 0, 0}},
                             {{4, 0}, {4, 1}, {4, 2}, {4, 3}});
       },
       [] { return drawn::Build({{"C", 0, 0}}, {}); }, 1},
      {"13C and 12C methanol",
       [] { return drawn::Build({{"C", 0, 0, 0, 1}, {"O", 240, 0}}, {{0, 1}}); },
       [] { return drawn::Build({{"C", 0, 0}, {"O", 240, 0}}, {{0, 1}}); }, 0},
  };
  for (const Case& c : cases) {
    SketchHolder a(c.a());
    SketchHolder b(c.b());
    EXPECT_EQ(ExactMatch(a, b), c.expected) << c.name;
    EXPECT_EQ(ExactMatch(b, a), c.expected) << c.name << " (reversed)";
  }
}

TEST(ExactMatch, LeavesBothSketchesAlone) {
  SketchHolder a(Ethanol(false));
  SketchHolder b(Ethanol(true));
  ASSERT_EQ(ExactMatch(a, b), 1);
  EXPECT_EQ(AtomRec(a, 2)->element, 8);
  EXPECT_EQ(AtomRec(b, 0)->element, 8);
  EXPECT_EQ(a->perceptionData, 0u);
  EXPECT_EQ(b->matchData, nullptr);
  EXPECT_EQ(ExactMatch(a, nullptr), 0);
}

TEST(DSQueryFit, PreparesTheQueryOnceAndReusesIt) {
  SketchHolder q(drawn::Build({{"C", 0, 0}, {"O", 240, 0}}, {{0, 1}}));
  SketchHolder t(Ethanol(false));
  PerceiveRings(t, kPerceiveFull);
  ASSERT_EQ(DSQueryFit(7, t, q), t.s);
  MatchData* md = GetMatchData(q);
  ASSERT_NE(md, nullptr);
  SketchHolder other(drawn::Build({{"C", 0, 0}, {"N", 240, 0}}, {{0, 1}}));
  EXPECT_EQ(DSQueryFit(7, other, q), nullptr);
  EXPECT_EQ(GetMatchData(q), md);
  EXPECT_EQ(WasLastSearchStopped(), 0);
  EXPECT_EQ(DSQueryFit(7, nullptr, q), nullptr);
}

// A contracted abbreviation is searched through its atoms and comes back
// contracted, carrying the hit's mark when its atoms were hit.
TEST(DSQueryFit, AnAbbreviationIsOpenedForTheSearchAndClosedMarked) {
  auto residues = [](Sketch* s, int32_t* last) {
    int32_t n = 0;
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (s->items[i].rec && !(s->items[i].flags & kItemDeleted) && s->items[i].type == kObjAtom &&
          SkRec<SkAtom>(s, i)->element == kElemResidue) {
        ++n;
        *last = i;
      }
    return n;
  };
  // Ethanol with its C-O end contracted to "Hy".
  SketchHolder t(Ethanol(false));
  t->items[1].flags |= kItemSelected;
  t->items[2].flags |= kItemSelected;
  t->items[4].flags |= kItemSelected;  // the C-O bond
  ASSERT_GE(CreateResidue(t, "Hy", 0), 0);
  int32_t abbreviation = -1;
  ASSERT_EQ(residues(t, &abbreviation), 1);
  SketchHolder q(drawn::Build({{"C", 0, 0}, {"O", 240, 0}}, {{0, 1}}));
  uint32_t red = 0x0000FF;
  uint32_t saved = GetSSSHitMarkColor(nullptr);
  SetSSSHitMarkColor(&red);
  SetSSSHitMarkCollection(3);
  EXPECT_EQ(DSQueryFit(0, t, q), t.s);
  SetSSSHitMarkColor(&saved);
  SetSSSHitMarkCollection(0);
  // Put back together, the molecule stands as one group holding the
  // contracted abbreviation.
  ASSERT_EQ(t->items[0].type, kObjMolGroup);
  Sketch* m = GetObjChildSketch(t, 0);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(residues(m, &abbreviation), 1) << "contracted again";
  EXPECT_EQ(SkHeader(m, abbreviation)->penColor, red);
  EXPECT_EQ(SkHeader(m, abbreviation)->markBits & (1u << 3), 1u << 3);
  char alias[32] = {};
  SkGetAtomAlias(m, abbreviation, alias, sizeof alias);
  EXPECT_STREQ(alias, "Hy");
}

// The search's clock jumps 16 seconds at every reading.
void JumpClock() { VokaClockAdvance(16000); }

// Many chains of nine carbons, then (optionally) one of twelve: a chain of
// ten carbons is searched through every short chain first.
Sketch* ShortChains(int32_t chains, bool longChainLast) {
  std::vector<Atom> a;
  std::vector<Bond> b;
  auto chain = [&](int32_t n, int32_t y) {
    int32_t first = static_cast<int32_t>(a.size());
    for (int32_t k = 0; k < n; ++k) {
      a.push_back({"C", 240 * k, y});
      if (k) b.push_back({first + k - 1, first + k});
    }
  };
  for (int32_t c = 0; c < chains; ++c) chain(9, 480 * c);
  if (longChainLast) chain(12, 480 * chains);
  return drawn::Build(a, b);
}

Sketch* Decane() {
  std::vector<Atom> a;
  std::vector<Bond> b;
  for (int32_t k = 0; k < 10; ++k) {
    a.push_back({"C", 240 * k, 0});
    if (k) b.push_back({k - 1, k});
  }
  return drawn::Build(a, b);
}

bool AnythingMarked(Sketch* s, uint32_t colour) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkHeader(s, i)->penColor == colour || SkHeader(s, i)->markBits != 0) return true;
  return false;
}

class StoppedSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeLongSearchHook::Install();
    SetSSSHitMarkColor(&mark_);
    SetSSSHitMarkCollection(2);
  }
  void TearDown() override {
    SetSearchClockProbeForTest(nullptr);
    FakeLongSearchHook::Remove();
    SetSSSHitMarkCollection(0);
    uint32_t blue = 0x00FF0000;
    SetSSSHitMarkColor(&blue);
    VokaClockUseReal();
    if (frame_) {
      qelFramework().frame = 0;
      DestroyWindow(frame_);
    }
  }
  // A frame window whose queue the Esc poll reads.
  void MakeFrame() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "StoppedSearchFrame";
    RegisterClassA(&wc);
    frame_ = CreateWindowExA(0, "StoppedSearchFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, nullptr);
    ASSERT_NE(frame_, static_cast<HWND>(0));
    qelFramework().frame = frame_;
  }
  uint32_t mark_ = 0x00123456;
  HWND frame_ = 0;
};

TEST_F(StoppedSearch, TimeLimitWithTheHostSayingStopIsNoHit) {
  SketchHolder q(Decane());
  SketchHolder t(ShortChains(60, true));
  PerceiveRings(t, kPerceiveFull);
  PrepareQueryInPlace(q, 0);
  // Unhindered, the long chain at the end holds a hit.
  ASSERT_EQ(MatchAtomByAtom(q, t, 0, kMarkTestOnly, 0), 1);
  FakeLongSearchHook::Answer() = 0;
  SetSearchClockProbeForTest(JumpClock);
  EXPECT_EQ(DSQueryFit(0, t, q), nullptr);
  EXPECT_EQ(WasLastSearchStopped(), 1);
  EXPECT_EQ(FakeLongSearchHook::Calls(), 1);
  EXPECT_EQ(FakeLongSearchHook::LastCode(), 20);
  EXPECT_FALSE(AnythingMarked(t, mark_));
  EXPECT_EQ(MatchAtomByAtom(q, t, 0, kMarkHit, 0), -1);
}

TEST_F(StoppedSearch, EscAfterTheTimeLimitIsNoHit) {
  MakeFrame();
  SketchHolder q(Decane());
  SketchHolder t(ShortChains(60, true));
  PerceiveRings(t, kPerceiveFull);
  PrepareQueryInPlace(q, 0);
  SetSearchClockProbeForTest(JumpClock);  // the hook answers -1: go on, and poll Esc
  PostMessageA(frame_, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(DSQueryFit(0, t, q), nullptr);
  EXPECT_EQ(WasLastSearchStopped(), 1);
  EXPECT_EQ(FakeLongSearchHook::LastCode(), 20);
  EXPECT_FALSE(AnythingMarked(t, mark_));
  // Without Esc in the queue the same search finds the long chain.
  EXPECT_EQ(DSQueryFit(0, t, q), t.s);
  EXPECT_EQ(WasLastSearchStopped(), 0);
  EXPECT_TRUE(AnythingMarked(t, mark_));
}

// The time of day counts seconds from the start; a now earlier than the
// start is the next day. The limit counts as passed only when exceeded.
TEST(SearchClock, SecondsFromTheStartAcrossMidnightAndTheLimitExceeded) {
  struct Case {
    int32_t now[3], start[3], seconds;
  };
  const Case cases[] = {
      {{10, 0, 0}, {9, 59, 45}, 15},      {{10, 0, 0}, {10, 0, 0}, 0},       {{0, 0, 5}, {23, 59, 55}, 10},
      {{12, 30, 10}, {12, 30, 20}, 86390}, {{12, 29, 59}, {12, 30, 0}, 86399}, {{11, 0, 0}, {10, 59, 59}, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ElapsedSeconds(c.now[0], c.now[1], c.now[2], c.start[0], c.start[1], c.start[2]), c.seconds)
        << c.now[0] << ":" << c.now[1] << ":" << c.now[2];
  SYSTEMTIME noon{};
  noon.wYear = 2024;
  noon.wMonth = 3;
  noon.wDay = 4;
  noon.wHour = 12;
  VokaClockSetLocalTime(noon);
  SearchClock clock;
  StartSearchClock(&clock);
  VokaClockAdvance(kLongSearchSeconds * 1000);
  EXPECT_EQ(SearchClockPassed(&clock, kLongSearchSeconds), 0);
  VokaClockAdvance(1000);
  EXPECT_EQ(SearchClockPassed(&clock, kLongSearchSeconds), 1);
  EXPECT_EQ(kLongSearchSeconds, 15);
  VokaClockUseReal();
}

TEST_F(StoppedSearch, StoppedPerceptionMakesTheExactTestStopped) {
  SketchHolder a(ShortChains(60, false));
  SketchHolder b(ShortChains(60, false));
  ASSERT_EQ(ExactMatch(a, b), 1);
  SetSearchClockProbeForTest(JumpClock);  // the hook answers -1: perception stops
  EXPECT_EQ(ExactMatch(a, b), 0);
  EXPECT_EQ(WasLastSearchStopped(), 1);
  EXPECT_EQ(FakeLongSearchHook::LastCode(), 22);
  // A substructure query whose perception stops is no hit either.
  SketchHolder q(ShortChains(60, false));
  EXPECT_EQ(DSQueryFit(0, a, q), nullptr);
  EXPECT_EQ(WasLastSearchStopped(), 1);
  EXPECT_EQ(GetMatchData(q), nullptr);
}

}  // namespace

namespace {

TEST(ReactionTests, ComponentsOfTheSchemeOnly) {
  SketchHolder s(NewSketch(8));
  ASSERT_EQ(CreateEmptyReaction(s), 1);
  ASSERT_GE(AddReactionComponent(s, drawn::Build({{"C", 0, 0}}, {}), 1), 0);
  ASSERT_GE(AddReactionComponent(s, drawn::Build({{"C", 0, 0}, {"O", 240, 0}}, {{0, 1}}), 2), 0);
  EXPECT_EQ(IsSketchRxn(s), 1);
  EXPECT_EQ(EnsureSketchReaction(s), 1);
  // A third molecule outside the scheme: no longer a reaction.
  ASSERT_GE(AddChildSketchObj(s, drawn::Build({{"N", 0, 2000}}, {})), 0);
  EXPECT_EQ(IsSketchRxn(s), 0);
  // The drawing is analysed: the stray molecule far below the scheme
  // leaves the reaction uninterpreted.
  EXPECT_EQ(EnsureSketchReaction(s), 0);
  EXPECT_EQ(IsSketchRxn(nullptr), 0);
}

// A drawing the analysis refuses is left as it was: its arrow stays a
// reaction arrow.
TEST(ReactionTests, ARefusedDrawingKeepsItsArrow) {
  ScopedVirtualDrawing drawing;
  SketchHolder s(NewSketch(8));
  ASSERT_EQ(CreateEmptyReaction(s), 1);
  ASSERT_GE(FindNextObjOfType(s, kObjRxnArrow, 0), 0);
  EXPECT_EQ(EnsureSketchReaction(s), 0);
  EXPECT_GE(FindNextObjOfType(s, kObjRxnArrow, 0), 0);
}

// An accepted analysis keeps the reaction where it was drawn: its chain is
// kept and its components merged, but it is not moved into a chain group
// of its own (which is the molecule tools' regrouping, not the test's).
TEST(ReactionTests, AcceptedAnalysisLeavesTheSchemeInPlace) {
  ScopedVirtualDrawing drawing;
  SketchHolder s(NewSketch(8));
  ASSERT_GE(AddChildSketchObj(s, drawn::Build({{"C", 0, 0}}, {})), 0);
  ASSERT_GE(AddChildSketchObj(s, drawn::Build({{"O", 1200, 0}}, {})), 0);
  // A plain line with one head: a reaction only once it is analysed.
  int32_t arrow = AddLineObj(s, SkRect{300, 0, 900, 0});
  ASSERT_GE(arrow, 0);
  SetObjArrowDir(s, arrow, 1);
  SetObjArrowStyle(s, arrow, 1);
  RecalcChangedBounds(s);
  ASSERT_EQ(IsSketchRxn(s), 0);
  EXPECT_EQ(EnsureSketchReaction(s), 1);
  for (int32_t i = 0; i < s.s->itemCount; ++i) {
    int32_t type = s.s->items[i].type == kObjMolGroup ? GetMolType(s, i) : -1;
    EXPECT_NE(type, kMolTypeChain) << i;
  }
}

}  // namespace

namespace {

// Residue atoms are expanded level by level with the whole tree selected:
// in the sketch of each top molecule group (a group's sketch is one level,
// whatever groups it holds) and in the sketch itself; nothing stays
// selected.
TEST(ExpandSketchResidues, ExpandsEveryMoleculeLevelAndDeselects) {
  SketchHolder s(NewSketch(8));
  int32_t loose = AddFixtureResidue(s, {0, 5000}, "Ala", 2, {{-1, 'l', false}});
  Sketch* firstSketch = drawn::Build({{"C", 0, 0}}, {});
  ASSERT_GE(AddFixtureResidue(firstSketch, {240, 0}, "Gly", 2, {{-1, 'l', false}}), 0);
  int32_t first = AddChildSketchObj(s, firstSketch);
  Sketch* innerSketch = drawn::Build({{"N", 0, 0}}, {});
  ASSERT_GE(AddFixtureResidue(innerSketch, {240, 240}, "Ser", 2, {{-1, 'l', false}}), 0);
  Sketch* outer = NewSketch(4);
  int32_t inner = AddChildSketchObj(outer, innerSketch);
  int32_t nest = AddChildSketchObj(s, outer);
  ASSERT_GE(loose, 0);
  ASSERT_GE(first, 0);
  ASSERT_GE(inner, 0);
  ASSERT_GE(nest, 0);
  Sketch* firstLevel = GetObjChildSketch(s, first);
  Sketch* nestLevel = GetObjChildSketch(s, nest);
  Sketch* innerLevel = GetObjChildSketch(nestLevel, inner);
  ExpandSketchResidues(s);
  auto residues = [](Sketch* level) {
    int32_t n = 0;
    for (int32_t i = 0; i < level->itemCount; ++i) n += IsResidueAtom(level, i);
    return n;
  };
  EXPECT_EQ(residues(s), 0);
  EXPECT_EQ(residues(firstLevel), 0);
  // A group nested in a group is not a level of its own.
  EXPECT_EQ(residues(innerLevel), 1);
  for (Sketch* level : {s.s, firstLevel, nestLevel, innerLevel})
    for (int32_t i = 0; i < level->itemCount; ++i) EXPECT_EQ(level->items[i].flags & kItemSelected, 0u);
}

}  // namespace

namespace {

// A host with its own fit (the drawing program has none) takes the query
// unless it is being matched repeatedly, and accepts one reaction arrow
// only.
TEST(HostMatch, HostFitAndStricterReactionTest) {
  SketchHolder target(Ethanol(false));
  SketchHolder query(drawn::Build({{"N", 0, 0}}, {}));
  static int fits = 0;
  static int32_t field = -1;
  StructureFitHost host;
  host.queryFit = [](int32_t fieldNumber, Sketch*, Sketch* t) {
    ++fits;
    field = fieldNumber;
    return t;
  };
  SetStructureFitHost(&host);
  EXPECT_EQ(DSQueryFit(3, target, query), target.s);  // the host's answer
  EXPECT_EQ(fits, 1);
  EXPECT_EQ(field, 3);
  EXPECT_EQ(GetMatchData(query), nullptr);            // not prepared here

  SketchHolder rxn(NewSketch(8));
  ASSERT_EQ(CreateEmptyReaction(rxn), 1);
  ASSERT_GE(AddReactionComponent(rxn, drawn::Build({{"C", 0, 0}}, {}), 1), 0);
  ASSERT_GE(AddReactionComponent(rxn, drawn::Build({{"O", 0, 0}}, {}), 2), 0);
  SkRect r = {0, 3000, 900, 3000};
  ASSERT_GE(AddRxnArrowObj(rxn, -1, -1, &r), 0);
  EXPECT_EQ(IsSketchRxn(rxn), 0);
  SetStructureFitHost(nullptr);
  EXPECT_EQ(IsSketchRxn(rxn), 1);
  EXPECT_EQ(DSQueryFit(3, target, query), nullptr);  // no nitrogen in ethanol
  EXPECT_EQ(fits, 1);
}

}  // namespace
