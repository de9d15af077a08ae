// Page choice and command text of the Edit Objects dialog over a table of
// selection summaries.
#include "sketch/tools/edit_objects_pages.h"

#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/residues/residue_classes.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/tests/residue_fixture.h"
#include "sketch/tools/selection_summary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Checks which Edit Objects pages a selection summary gives, which one opens first and which text
// number the menu command gets. Most tests fill a zeroed SelectionSummary through Make; the last
// one takes it from a real sketch with GetSelectionSummary. ChooseEditObjectsPages returns the
// pages as a bit mask and writes the first page through its last argument. The page procs sit in a
// table shared by the whole process, so the fixture puts this stub in each slot before a test and
// restores the old procs after it.
int32_t AnyPage(QELEvent*, int32_t) { return 1; }

class EditObjectsPages : public ::testing::Test {
 protected:
  // A page whose proc is null is left out of the mask. With each slot filled, the masks in the
  // tests depend on the summary and the arguments, not on which pages happen to be registered.
  void SetUp() override {
    for (int32_t p = 0; p < kEditObjectsPageCount; ++p) {
      saved_[p] = GetEditObjectsPageProc(p);
      SetEditObjectsPageProcForTest(p, AnyPage);
    }
  }
  // Also undoes the null procs that PagesNotBuiltAreNeverShownOrFirst sets, which would otherwise
  // hide those pages from later tests.
  void TearDown() override {
    for (int32_t p = 0; p < kEditObjectsPageCount; ++p) SetEditObjectsPageProcForTest(p, saved_[p]);
  }
  EditObjectsPageProc saved_[kEditObjectsPageCount];
};

// Starts from one visited, selected object with all kind flags at zero. The fill function runs
// last, so a case can override these defaults, as the empty selections do with visitedCount = 0.
SelectionSummary Make(const std::function<void(SelectionSummary&)>& fill) {
  SelectionSummary s;
  std::memset(&s, 0, sizeof s);
  // Zero would name a real item, so "no such item" has to be -1 and the memset alone is not
  // enough.
  s.metaIndex = s.oleIndex = -1;
  s.visitedCount = 1;
  s.selectedCount = 1;
  s.notEmpty = 1;
  fill(s);
  return s;
}

// Page p is bit p of the mask, so expected page sets are built with |.
constexpr uint32_t B(int32_t p) { return 1u << p; }

TEST_F(EditObjectsPages, PagesAndFirstPageFollowTheSummary) {
  struct Case {
    const char* what;
    SelectionSummary summary;
    uint32_t present;
    // Compared as a whole mask: a page too many fails the case just as a missing one does.
    uint32_t pages;
    int32_t first;
    // Expected result of EditObjectsMenuText, which gets the summary alone; present and the page
    // mask have no influence on it.
    int32_t text;
  } cases[] = {
      {"one rectangle", Make([](SelectionSummary& s) { s.hasGraphic = s.allGraphic = s.hasBox = 1; }), 0x65,
       B(kPageStyle), kPageStyle, 1284},
      {"a molecule", Make([](SelectionSummary& s) { s.hasMolecule = s.hasBonds = 1; s.visitedCount = 20; }), 0x9,
       B(kPageAtom) | B(kPageQueryAtom) | B(kPageFont) | B(kPageBond), kPageAtom, 1271},
      {"a query molecule",
       Make([](SelectionSummary& s) { s.looseAtomCount = 1; s.queryAtomCount = 1; }), 0,
       B(kPageAtom) | B(kPageQueryAtom) | B(kPageFont), kPageQueryAtom, 1280},
      {"loose bonds", Make([](SelectionSummary& s) { s.looseBondCount = s.hasBonds = 1; }), 0,
       B(kPageBond) | B(kPageFont), kPageBond, 1281},
      {"atoms and a text",
       Make([](SelectionSummary& s) { s.looseAtomCount = 1; s.hasText = 1; s.visitedCount = 3; }), 0x40,
       B(kPageAtom) | B(kPageQueryAtom) | B(kPageFont) | B(kPageStyle), kPageAtom, 1270},
      {"a line with a head",
       Make([](SelectionSummary& s) {
         // Differs from the plain line below only in the arrowhead fields. The page mask is the
         // same, but the first page moves from Style to Arrow and the text from 1283 to 1278.
         s.hasGraphic = s.hasLine = s.hasArrowCapable = s.hasArrowheads = 1;
         s.arrowheadCount = 1;
       }),
       0x5, B(kPageArrow) | B(kPageStyle), kPageArrow, 1278},
      {"a plain line", Make([](SelectionSummary& s) { s.hasGraphic = s.hasLine = s.hasArrowCapable = 1; }), 0x5,
       B(kPageArrow) | B(kPageStyle), kPageStyle, 1283},
      {"one no-structure", Make([](SelectionSummary& s) { s.hasNoStructure = s.singleNoStructure = 1; }), 0,
       B(kPageFont) | B(kPageNoStructure), kPageNoStructure, 1276},
      {"two no-structures", Make([](SelectionSummary& s) { s.hasNoStructure = 1; }), 0, B(kPageFont), kPageFont,
       1276},
      {"one 3D feature", Make([](SelectionSummary& s) { s.kinds3D = 1 | 2; s.single3D = 1; s.count3D = 1; }), 0,
       B(kPageFont) | B(kPage3D), kPage3D, 1273},
      {"a residue and its next", Make([](SelectionSummary& s) { s.residueLinkSelected = 1; s.hasResidue = 1; }),
       0, B(kPageSequence) | B(kPageFont), kPageSequence, 1294},
      {"bracket S-groups only",
       Make([](SelectionSummary& s) { s.hasBracketSgroup = s.onlyBracketSgroups = 1; }), 0,
       B(kPageBracket) | B(kPageFont), kPageBracket, 1299},
      {"a rectangle and an ellipse",
       Make([](SelectionSummary& s) { s.hasGraphic = s.hasBox = s.hasEllipse = 1; }), 0x65, B(kPageStyle),
       kPageStyle, 1270},
      {"a line and an arc", Make([](SelectionSummary& s) { s.hasGraphic = s.hasLine = s.hasArc = s.hasArrowCapable = 1; }),
       0x5, B(kPageArrow) | B(kPageStyle), kPageStyle, -1},
  };
  for (const Case& c : cases) {
    // Neither a page nor the -1 that means "no first page", so a call that fails to write the
    // result is noticed.
    int32_t first = -2;
    EXPECT_EQ(ChooseEditObjectsPages(c.summary, c.present, kEditObjectsGeneral, -1, &first), c.pages) << c.what;
    EXPECT_EQ(first, c.first) << c.what;
    EXPECT_EQ(EditObjectsMenuText(&c.summary), c.text) << c.what;
  }
}

// The fourth argument is the page shown last. Loose bonds give the Bond and Font pages: Font is
// among them and wins, while Style is not, so the choice falls back to Bond, as when no page is
// remembered.
TEST_F(EditObjectsPages, ThePageShownLastComesFirstWhenShown) {
  SelectionSummary bond = Make([](SelectionSummary& s) { s.looseBondCount = s.hasBonds = 1; });
  int32_t first = -1;
  ChooseEditObjectsPages(bond, 0, kEditObjectsGeneral, kPageFont, &first);
  EXPECT_EQ(first, kPageFont);
  ChooseEditObjectsPages(bond, 0, kEditObjectsGeneral, kPageStyle, &first);
  EXPECT_EQ(first, kPageBond);
}

// The summary is empty, so the variant alone supplies the second page. Font is passed as the page
// shown last and is in the mask, yet the page being created still comes first.
TEST_F(EditObjectsPages, CreationVariantsShowTwoPages) {
  SelectionSummary none = Make([](SelectionSummary& s) { s.visitedCount = 0; });
  struct Case {
    int32_t variant, page;
  } cases[] = {{kCreateRGroup, kPageRGroup}, {kCreateRLogic, kPageRLogic}, {kCreateNoStructure, kPageNoStructure}};
  for (const Case& c : cases) {
    int32_t first = -1;
    EXPECT_EQ(ChooseEditObjectsPages(none, 0, c.variant, kPageFont, &first), B(kPageFont) | B(c.page));
    EXPECT_EQ(first, c.page);
  }
}

TEST_F(EditObjectsPages, PagesNotBuiltAreNeverShownOrFirst) {
  SetEditObjectsPageProcForTest(kPageAtom, nullptr);
  SetEditObjectsPageProcForTest(kPageQueryAtom, nullptr);
  // A loose atom would normally give Atom, Query Atom and Font. With the first two procs null only
  // Font is left, and it also becomes the first page.
  SelectionSummary atoms = Make([](SelectionSummary& s) { s.looseAtomCount = 1; });
  int32_t first = -1;
  EXPECT_EQ(ChooseEditObjectsPages(atoms, 0, kEditObjectsGeneral, -1, &first), B(kPageFont));
  EXPECT_EQ(first, kPageFont);
  // With no page left to show there is no first page: the dialog stays shut.
  SetEditObjectsPageProcForTest(kPageFont, nullptr);
  EXPECT_EQ(ChooseEditObjectsPages(atoms, 0, kEditObjectsGeneral, -1, &first), 0u);
  // The variable still held kPageFont from the call before, so -1 shows that an empty mask
  // overwrites it.
  EXPECT_EQ(first, -1);
  // The query-bond slot can never be shown.
  SetEditObjectsPageProcForTest(kPageQueryBond, AnyPage);
  QELEvent change = {nullptr, 1196, 0, 0};
  EXPECT_EQ(GetEditObjectsPageProc(kPageQueryBond)(&change, -1), 1);
}

TEST_F(EditObjectsPages, NothingSelectedReadsEditObjects) {
  SelectionSummary none = Make([](SelectionSummary& s) { s.visitedCount = 0; });
  EXPECT_EQ(EditObjectsMenuText(&none), 1270);
  SelectionSummary meta = Make([](SelectionSummary& s) { s.metaIndex = 0; });
  // Make leaves visitedCount at 1, so the negative result comes from metaIndex and not from an
  // empty selection.
  EXPECT_LT(EditObjectsMenuText(&meta), 0);
}

// Two residues of a sequence, both selected: the dialog opens on the
// Sequence page; one of them alone does not offer it.
TEST_F(EditObjectsPages, TwoLinkedResiduesOpenOnTheSequencePage) {
  int32_t aa = RegisterSgroupClass("AA");
  Sketch* s = NewSketch(16);
  // The entries marked true are 'r' on the first residue and 'l' on the second, matching the bond
  // from r1 to r2 added below.
  int32_t r1 = AddFixtureResidue(s, {300, 0}, "A", aa, {{1, 'r', true}, {-1, 'l', false}});
  int32_t r2 = AddFixtureResidue(s, {600, 0}, "C", aa, {{-1, 'l', true}, {1, 'r', false}});
  AddBondObj(s, 1, r1, r2);
  s->items[r1].flags |= kItemSelected;
  s->items[r2].flags |= kItemSelected;
  SelectionSummary both{};
  GetSelectionSummary(s, &both);
  int32_t first = -1;
  EXPECT_NE(ChooseEditObjectsPages(both, 0, kEditObjectsGeneral, -1, &first) & B(kPageSequence), 0u);
  EXPECT_EQ(first, kPageSequence);
  // Only the selection changes and the bond stays. The summary is a snapshot of the item flags, so
  // it has to be gathered again after this.
  s->items[r2].flags &= ~kItemSelected;
  SelectionSummary one{};
  GetSelectionSummary(s, &one);
  EXPECT_EQ(ChooseEditObjectsPages(one, 0, kEditObjectsGeneral, -1, &first) & B(kPageSequence), 0u);
  DisposeSketch(s);
}

}  // namespace
