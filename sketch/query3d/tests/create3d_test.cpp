// The Create command over a selection, answered by the test agent.
#include "core/menus/popup_control.h"
#include "core/menus/popup_defs.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/query3d/create3d.h"
#include "sketch/query3d/feature3d_object.h"
#include "sketch/query3d/tests/query3d_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr const char* kCaption = "Create 3D Object";

// Every live 3D feature of the tree.
void Features(Sketch* s, std::vector<std::pair<Sketch*, int32_t>>* out) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (Is3DFeature(s, i)) out->push_back({s, i});
    Features(GetObjChildSketch(s, i), out);
  }
}

class Create3D : public ::testing::Test {
 protected:
  void SetUp() override {
    VokaTestAgentEnable(true);
    VokaAgentReset();
    a_ = NewSketch(16);
    atoms_a_ = AddChain(a_, 3);
    b_ = NewSketch(16);
    atoms_b_ = AddChain(b_, 2, 2400, 0);
    for (Sketch* c : {a_, b_})
      for (int32_t i = 0; i < c->itemCount; ++i) c->items[i].flags &= ~kItemSelected;
    AddContainerObj(root_, a_, kObjMolGroup);
    AddContainerObj(root_, b_, kObjMolGroup);
    for (int32_t i = 0; i < root_->itemCount; ++i) root_->items[i].flags &= ~kItemSelected;
  }
  void TearDown() override {
    ResetCreate3DChoiceForTests();
    VokaAgentReset();
    VokaTestAgentEnable(false);
  }
  // Answers the dialog: an optional popup choice, the value text, OK.
  void Answer(const char* value, int32_t entry = 0) {
    VokaAgentWhenWindow("#32770", kCaption, [value, entry](HWND dialog) {
      if (entry)
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(25088 + entry, 0), static_cast<LPARAM>(QELM_POPUPNOTIFY));
      SetDlgItemTextA(dialog, 1083, value);
      VokaAgentCommand(dialog, IDOK);
    });
  }
  std::vector<std::pair<Sketch*, int32_t>> Made() {
    std::vector<std::pair<Sketch*, int32_t>> v;
    Features(root_, &v);
    return v;
  }

  SketchHolder root_{NewSketch(8)};
  Sketch* a_ = nullptr;
  Sketch* b_ = nullptr;
  std::vector<int32_t> atoms_a_, atoms_b_;
};

// The type list greys the kinds the selection cannot make, anew each time
// the dialog opens.
TEST_F(Create3D, TheTypeListGreysWhatTheSelectionCannotMake) {
  struct Case {
    std::vector<int32_t> atoms;  // of the first group
    std::string enabled;         // entries 1 to 11: '1' enabled
  };
  // Angle, Dihedral, Distance, Line, Plane, Exclusion sphere, Normal,
  // Point, Centroid, Atom, Atom-Pair.
  QELPopupInitDefs();  // the popup lists, as the program's start-up makes them
  const Case cases[] = {{{0, 2}, "00110001101"},
                        {{1}, "00000100010"},
                        {{0, 1, 2}, "10011000100"},
                        {{0, 2}, "00110001101"}};
  for (const Case& c : cases) {
    for (int32_t i = 0; i < a_->itemCount; ++i) a_->items[i].flags &= ~kItemSelected;
    for (int32_t k : c.atoms) a_->items[atoms_a_[static_cast<size_t>(k)]].flags |= kItemSelected;
    std::string seen;
    VokaAgentWhenWindow("#32770", kCaption, [&seen](HWND dialog) {
      int32_t def = QELPopupFindDef(25088);
      for (int32_t e = 1; e <= 11; ++e) seen += def >= 0 && !QELPopupIsItemDisabled(def, e) ? '1' : '0';
      VokaAgentCommand(dialog, IDCANCEL);
    });
    Create3DObjectCommand(root_);
    EXPECT_EQ(seen, c.enabled) << c.atoms.size();
  }
  EXPECT_TRUE(Made().empty());
  QELPopupFreeDefs();
}

TEST_F(Create3D, TwoAtomsMakeADistanceWithItsRange) {
  a_->items[atoms_a_[0]].flags |= kItemSelected;
  a_->items[atoms_a_[2]].flags |= kItemSelected;
  Answer("2 - 1");
  EXPECT_EQ(Create3DObjectCommand(root_), 1);
  auto made = Made();
  ASSERT_EQ(made.size(), 1u);
  auto [s, f] = made[0];
  EXPECT_EQ(s, a_);
  EXPECT_EQ(SkType(s, f), 56);
  auto* r = SkRec<Sk3DObject>(s, f);
  EXPECT_EQ(r->valueFlag, 1);
  EXPECT_DOUBLE_EQ(r->low, 1);
  EXPECT_DOUBLE_EQ(r->high, 2);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(Create3D, AChoiceFromThePopupAcrossTwoGroups) {
  a_->items[atoms_a_[0]].flags |= kItemSelected;
  b_->items[atoms_b_[0]].flags |= kItemSelected;
  b_->items[atoms_b_[1]].flags |= kItemSelected;
  Answer("", Create3DEntryOfClassForTest(1));  // Centroid
  EXPECT_EQ(Create3DObjectCommand(root_), 1);
  auto made = Made();
  ASSERT_EQ(made.size(), 1u);
  auto [s, f] = made[0];
  EXPECT_EQ(SkType(s, f), kObj3DCentroid);
  EXPECT_EQ(Get3DBasisList(s, f).size(), 3u);
  // The two groups became one holding all five atoms.
  int32_t atoms = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) atoms += s->items[i].type == kObjAtom && !(s->items[i].flags & kItemDeleted);
  EXPECT_EQ(atoms, 5);
}

// Each entry of the type list makes the kind it names: the list as the
// user reads it, Angle first (the data kinds, which ask for a field and a
// query, left out).
TEST_F(Create3D, EachEntryOfTheListMakesItsKind) {
  const struct {
    int32_t atoms;  // the first ones of the first group
    int32_t entry;
    int32_t cls;
  } cases[] = {{3, 1, 9}, {3, 4, 7}, {3, 5, 8}, {3, 9, 1}, {2, 3, 11}, {2, 8, 4}, {1, 6, 2}};
  for (const auto& c : cases) {
    for (int32_t i = 0; i < a_->itemCount; ++i) a_->items[i].flags &= ~kItemSelected;
    for (int32_t k = 0; k < c.atoms; ++k) a_->items[atoms_a_[static_cast<size_t>(k)]].flags |= kItemSelected;
    auto before = Made();
    Answer(c.entry == 6 || c.entry == 8 ? "1" : "", c.entry);  // a sphere and a point need a value
    EXPECT_EQ(Create3DObjectCommand(root_), 1) << "entry " << c.entry;
    auto after = Made();
    ASSERT_EQ(after.size(), before.size() + 1) << "entry " << c.entry;
    for (auto [s, f] : after) {
      if (std::find(before.begin(), before.end(), std::pair{s, f}) == before.end()) {
        EXPECT_EQ(Sk3DClassOf(SkType(s, f)), c.cls) << "entry " << c.entry;
      }
    }
  }
}

// A line through three atoms offers the tolerance of the 3D settings as
// its value, shown to seven significant digits.
TEST_F(Create3D, ALineOffersTheSettingsToleranceToSevenDigits) {
  for (int32_t atom : atoms_a_) a_->items[atom].flags |= kItemSelected;
  const struct {
    double tolerance;
    const char* shown;
  } cases[] = {{1.2345678, "1.234568"}, {0.05, "0.05"}, {123.456789, "123.4568"}};
  const int32_t line = Create3DEntryOfClassForTest(7);
  for (const auto& c : cases) {
    Get3DSettings().tolerance = {c.tolerance, 0};
    std::string seen;
    VokaAgentWhenWindow("#32770", kCaption, [&seen, line](HWND dialog) {
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(25088 + line, 0), static_cast<LPARAM>(QELM_POPUPNOTIFY));
      char text[64] = {};
      GetDlgItemTextA(dialog, 1083, text, sizeof text);
      seen = text;
      VokaAgentCommand(dialog, IDCANCEL);
    });
    Create3DObjectCommand(root_);
    EXPECT_EQ(seen, c.shown) << c.tolerance;
  }
  Reset3DSettings();
  EXPECT_TRUE(Made().empty());
}

TEST_F(Create3D, AnInvalidValueCreatesNothing) {
  a_->items[atoms_a_[0]].flags |= kItemSelected;
  Answer("50", Create3DEntryOfClassForTest(2));  // an exclusion sphere of 50 angstroms
  EXPECT_EQ(Create3DObjectCommand(root_), 0);
  EXPECT_TRUE(Made().empty());
  EXPECT_EQ(query3d_test::ItemsOfType(a_, kObjAtom).size(), 3u);
}

TEST_F(Create3D, NothingSelectedOffersNothing) {
  EXPECT_EQ(Create3DObjectCommand(root_), 0);
  EXPECT_TRUE(Made().empty());
}

}  // namespace
