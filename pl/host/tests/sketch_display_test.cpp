// Atom numbers and hydrogen display set over a whole sketch tree, as the
// intrinsics SetSketchDisplayAtomNumbers and SetSketchDisplayHydrogens
// and the drawing program use them.
#include "pl/host/sketch_display.h"
#include "pl/host/tests/chem_intrinsic_fixture.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/model/obj_accessors.h"

namespace pl {
namespace {

class SketchDisplayTest : public ChemIntrinsicsTest {
 protected:
  // A molecule of three carbons and its ids.
  void SetUp() override {
    ChemIntrinsicsTest::SetUp();
    mol_ = CallInt(5006, {});
    for (int i = 0; i < 3; ++i) atoms_[i] = Atom(mol_, 300.0 * i);
    ASSERT_GT(mol_, 0);
  }
  // Copies the flags while the sketch is locked and unlocks it before returning, so no record
  // pointer outlives the lock.
  uint32_t Flags(int k) {
    Sketch* locked = nullptr;
    uint32_t flags = AtomRecord(atoms_[k], &locked)->flags;
    UnlockSketch(locked);
    return flags;
  }
  // Replaces the whole flag word. Callers that mean to change one bit or field first read the word
  // with Flags and pass the altered copy.
  void SetFlags(int k, uint32_t flags) {
    Sketch* locked = nullptr;
    AtomRecord(atoms_[k], &locked)->flags = flags;
    UnlockSketch(locked);
  }
  int32_t mol_ = 0;
  int32_t atoms_[3] = {};
};

TEST_F(SketchDisplayTest, AtomNumbersShowHideOrKeepTheAtomsOwnChoice) {
  SetFlags(1, Flags(1) | kAtomShowNumber);
  struct Case {
    int32_t mode;
    bool first, second;  // atom 0 started hidden, atom 1 shown
  } cases[] = {{2, false, true}, {1, true, true}, {0, false, false}, {7, false, false}};
  // Both atoms are put back to hidden and shown before each mode, or the result of one case would
  // leak into the next. Mode 2 keeps these states, 1 shows both, 0 hides both, and 7 acts like 0.
  for (const Case& c : cases) {
    SetFlags(0, Flags(0) & ~kAtomShowNumber);
    SetFlags(1, Flags(1) | kAtomShowNumber);
    int32_t mode = c.mode;
    Call(5146, {&mol_, &mode});
    EXPECT_EQ((Flags(0) & kAtomShowNumber) != 0, c.first) << c.mode;
    EXPECT_EQ((Flags(1) & kAtomShowNumber) != 0, c.second) << c.mode;
  }
}

TEST_F(SketchDisplayTest, AHydrogenModeThatDrawsNoHydrogensClearsTheirPlacement) {
  for (int k = 0; k < 3; ++k) {
    uint32_t f = Flags(k);
    // Gives the position field a value other than 0, so that both keeping it and clearing it can
    // be seen.
    SkAtomSetField(&f, kAtomShiftHPos, 0xF, 5);
    SetFlags(k, f);
  }
  int32_t every = 3;
  Call(5147, {&mol_, &every});
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(SkAtomField(Flags(k), kAtomShiftHShow, 3), 3u);
    EXPECT_EQ(SkAtomField(Flags(k), kAtomShiftHPos, 0xF), 5u) << "hydrogens drawn keep their place";
  }
  // 4 is binary 100, so its low two bits are 0. The show field becomes 0, and the position 5 that
  // survived mode 3 is cleared with it.
  int32_t never = 4;  // only the low two bits count: 0, never
  Call(5147, {&mol_, &never});
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(SkAtomField(Flags(k), kAtomShiftHShow, 3), 0u);
    EXPECT_EQ(SkAtomField(Flags(k), kAtomShiftHPos, 0xF), 0u);
  }
}

TEST_F(SketchDisplayTest, TheFlagMaskPicksTheItems) {
  Sketch* locked = nullptr;
  int32_t index = Item(atoms_[2], &locked);
  ASSERT_GE(index, 0);
  // New objects arrive selected, so the flag is taken off all items first; after that atom 2 alone
  // matches the mask.
  for (int32_t i = 0; i < locked->itemCount; ++i) locked->items[i].flags &= ~kItemSelected;
  locked->items[index].flags |= kItemSelected;
  // These functions work on the locked sketch directly, not by id, and must run before the unlock
  // below.
  SetHydrogenDisplay(locked, kItemSelected, 3);
  SetAtomNumberDisplayTree(locked, kItemSelected, 1);
  locked->items[index].flags &= ~kItemSelected;
  UnlockSketch(locked);
  EXPECT_EQ(SkAtomField(Flags(2), kAtomShiftHShow, 3), 3u);
  EXPECT_NE(Flags(2) & kAtomShowNumber, 0u);
  // Atoms 0 and 1 were both left out, so they are compared with each other; the test need not know
  // the default hydrogen setting.
  EXPECT_EQ(SkAtomField(Flags(0), kAtomShiftHShow, 3), SkAtomField(Flags(1), kAtomShiftHShow, 3));
  EXPECT_EQ(Flags(0) & kAtomShowNumber, 0u);
}

}  // namespace
}  // namespace pl
