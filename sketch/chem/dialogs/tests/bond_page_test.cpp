// The Bond page through the dialog engine's tab pages: the attributes and
// length the selected bonds share, the choices of its popups and boxes,
// the length check, and what OK writes back.
#include "sketch/chem/dialogs/bond_page.h"
#include "sketch/chem/dialogs/tests/agent_messages.h"
#include "sketch/chem/dialogs/tests/page_host_fixture.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/display_units.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/model/tests/draw_settings_fake.h"

#include "core/menus/popup_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kHost = 59054;

// Bonds of the tree, and among them alternate up bonds.
void CountBonds(Sketch* s, int32_t* bonds, int32_t* altUp) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (SkBond* b = SkBondItem(s, i)) {
      ++*bonds;
      *altUp += BondStyleCode(b) == 17 && (b->typeWord & kBondAltStereo);
    }
    CountBonds(GetObjChildSketch(s, i), bonds, altUp);
  }
}
constexpr LPARAM kPopup = 1192;

class BondPage : public AgentPageHostTest {
 protected:
  void SetUp() override {
    AgentPageHostTest::SetUp();
    s_ = NewSketch(4);
    m_ = NewSketch(32);
    window_ = std::make_unique<TestSketchWindow>(s_);
    // The standard bond length's unit, as the settings give every window.
    window_->data()->grid.gridUnits = kUnitsCentimetres;
  }
  void TearDown() override {
    AgentPageHostTest::TearDown();
    window_.reset();
  }
  // A bond of that length and style between two new atoms of the
  // molecule.
  int32_t Bond(int32_t length, int32_t style, int32_t y = 0) {
    int32_t a = AddAtomObj(m_, {0, y});
    int32_t b = AddAtomObj(m_, {length, y});
    int32_t bond = AddBondObj(m_, 1, a, b);
    SkSetBondType(m_, bond, style);
    return bond;
  }
  void Open(const std::vector<int32_t>& selected) {
    if (s_->itemCount == 0) AddContainerObj(s_, m_, kObjMolGroup);
    for (int32_t i = 0; i < m_->itemCount; ++i) m_->items[i].flags &= ~kItemSelected;
    for (int32_t i : selected) m_->items[i].flags |= kItemSelected;
    OpenHost(kHost, SinglePageHost<kBondPageTemplate, BondPageProc>);
  }
  void Popup(int32_t popup, int32_t item) { Command(popup + item, 0, kPopup); }
  void TypeLength(const char* text) {
    SetDlgItemTextA(record_->window, 12295, text);
    Command(12295, 768);
  }
  SkBond* B(int32_t bond) { return SkRec<SkBond>(m_, bond); }
  UINT Box(int32_t id) { return IsDlgButtonChecked(record_->window, id); }

  Sketch* s_ = nullptr;
  Sketch* m_ = nullptr;
  std::unique_ptr<TestSketchWindow> window_;
};

// The unit choice beside the length shows each of its units whole in the
// dialog's font.
TEST_F(BondPage, TheLengthUnitShowsWhole) {
  int32_t bond = Bond(198, 17);
  Open({bond});
  HWND unit = GetDlgItem(record_->window, 12800);
  ASSERT_NE(unit, 0u);
  RECT c;
  GetClientRect(unit, &c);
  HDC dc = GetDC(unit);
  HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessageA(record_->window, WM_GETFONT, 0, 0)));
  for (const char* text : {"in", "cm", "pt"}) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text, 2, &size);
    // The text starts 5 pixels into the text area, which ends one pixel
    // before the drop button and is clipped 2 pixels further in.
    EXPECT_LE(size.cx, c.right - qelPopupButtonWidth() - 9) << text;
  }
  SelectObject(dc, old);
  ReleaseDC(unit, dc);
}

TEST_F(BondPage, UpAndDownShowNoTypeAndSingleMakesBothPlain) {
  int32_t up = Bond(198, 17);
  int32_t down = Bond(198, 97, 300);
  Open({up, down});
  EXPECT_EQ(SkBondAttrMask(&GetBondPageStateForTest()->tpl) & kBondAttrTypeStereo, 0u);
  EXPECT_TRUE(Enabled(12291));  // alternate stereo applies to wedges
  Popup(12544, 1);              // Single
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(BondStyleCode(B(up)), 1);
  EXPECT_EQ(BondStyleCode(B(down)), 1);
}

TEST_F(BondPage, DifferentLengthsShowNoLengthAndOneInchAppliesToBoth) {
  int32_t x = AddAtomObj(m_, {0, 0});
  int32_t y = AddAtomObj(m_, {198, 0});
  int32_t z = AddAtomObj(m_, {198, 215});
  int32_t a = AddBondObj(m_, 1, x, y);
  int32_t b = AddBondObj(m_, 1, y, z);
  Open({a, b});
  EXPECT_EQ(Text(12295), "");
  EXPECT_EQ(GetBondPageStateForTest()->lengthState, 3);
  Popup(12800, 1);  // in
  TypeLength("1.00");
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_NEAR(BondLength(m_, a), 720, 1);
  EXPECT_NEAR(BondLength(m_, b), 720, 1);
}

// Lengths count as one while they differ by less than 10 units.
TEST_F(BondPage, LengthsTenUnitsApartAreMixed) {
  struct Case {
    int32_t second, state;
  };
  for (const Case& c : {Case{207, 1}, Case{208, 3}, Case{189, 1}, Case{188, 3}}) {
    SCOPED_TRACE(c.second);
    if (record_) QELEndModelessDialog(record_);
    record_ = nullptr;
    int32_t a = Bond(198, 1), b = Bond(c.second, 1, 300 * c.second);
    Open({a, b});
    EXPECT_EQ(GetBondPageStateForTest()->lengthState, c.state);
  }
}

TEST_F(BondPage, ALengthOutsideTheFieldIsRefused) {
  int32_t a = Bond(198, 1);
  Open({a});
  EXPECT_EQ(Text(12300).rfind("standard = ", 0), 0u);
  TypeLength("17000");
  AnswerMessages(1);
  EXPECT_FALSE(Leave());
  ASSERT_EQ(AgentMessages().size(), 1u);
  EXPECT_EQ(AgentMessages()[0], "Bond length is invalid. Enter values between 0.00 and 16000.00");
  TypeLength("1.00");  // centimetres, the standard length's unit
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_NEAR(BondLength(m_, a), 720 / 2.54, 1);
}

TEST_F(BondPage, TheStandardLengthShowsInTheSettingsUnit) {
  window_->data()->grid.gridUnits = kUnitsInches;
  int32_t a = Bond(198, 1);
  Open({a});
  EXPECT_EQ(Text(12300), "standard = 0.28 in");
  EXPECT_EQ(Text(12295), "0.28") << "the bond's own length, to two decimals";
  EXPECT_EQ(GetBondPageStateForTest()->defaultUnit, kUnitsInches);
  TypeLength("1.00");  // inches now
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_NEAR(BondLength(m_, a), 720, 1);
}

// The Standard button gives bonds of different lengths the standard one.
TEST_F(BondPage, TheStandardButtonGivesEveryBondTheStandardLength) {
  window_->data()->grid.gridUnits = kUnitsInches;
  int32_t x = AddAtomObj(m_, {0, 0});
  int32_t y = AddAtomObj(m_, {300, 0});
  int32_t z = AddAtomObj(m_, {300, 400});
  int32_t a = AddBondObj(m_, 1, x, y);
  int32_t b = AddBondObj(m_, 1, y, z);
  Open({a, b});
  EXPECT_EQ(Text(12295), "");
  Command(12299, BN_CLICKED);
  EXPECT_EQ(Text(12295), "0.28");
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_NEAR(BondLength(m_, a), 198, 1);
  EXPECT_NEAR(BondLength(m_, b), 198, 1);
}

// The alternate-stereo box shows a wedge's flag and a click clears it.
TEST_F(BondPage, TheAlternateStereoBoxShowsAndTurnsTheFlag) {
  int32_t a = Bond(198, 17);
  B(a)->typeWord |= kBondAltStereo;
  Open({a});
  EXPECT_EQ(Box(12291), static_cast<UINT>(BST_CHECKED));
  Command(12291, BN_CLICKED);
  EXPECT_EQ(Box(12291), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(B(a)->typeWord & kBondAltStereo, 0u);
}

// A box two bonds differ in shows mixed; clicks cycle it through
// unchecked and checked, and checked sets the flag on both.
TEST_F(BondPage, AMixedBoxCyclesAndCheckedSetsBoth) {
  struct Case {
    int32_t box;  // as the template numbers it
    bool displayWord;
    uint32_t bit;
  } cases[] = {{12292, true, kBondCrossed}, {67, false, kBondStereoCare}};
  int32_t y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    int32_t a = Bond(198, 1, y);
    int32_t b = Bond(198, 1, y + 300);
    y += 600;
    (c.displayWord ? B(a)->displayWord : B(a)->typeWord) |= c.bit;
    Open({a, b});
    EXPECT_EQ(Box(c.box), static_cast<UINT>(BST_INDETERMINATE));
    Command(c.box, BN_CLICKED);
    EXPECT_EQ(Box(c.box), static_cast<UINT>(BST_UNCHECKED));
    Command(c.box, BN_CLICKED);
    EXPECT_EQ(Box(c.box), static_cast<UINT>(BST_CHECKED));
    EXPECT_TRUE(Leave());
    Ok();
    EXPECT_NE((c.displayWord ? B(a)->displayWord : B(a)->typeWord) & c.bit, 0u);
    EXPECT_NE((c.displayWord ? B(b)->displayWord : B(b)->typeWord) & c.bit, 0u);
    QELEndModelessDialog(record_);
    record_ = nullptr;
  }
}

TEST_F(BondPage, ADoubleBondMadeUpTakesTheStereoWidth) {
  SkDrawSettings d = *GetDrawSettings();
  d.bondSpacing = 18;
  d.wedgeSpacing = 41;
  SetFakeDrawSettings(&d);
  int32_t a = Bond(198, 2);
  Open({a});
  Popup(12544, 4);  // Up
  Popup(13568, 3);  // Make/Break
  Popup(16896, 2);  // Ring
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(BondStyleCode(B(a)), 17);
  EXPECT_EQ(B(a)->spacing, 41);
  EXPECT_EQ(SkBondRxnCenter(B(a)), 4);
  EXPECT_EQ((B(a)->typeWord >> kBondShiftQueryTopology) & 7, 1u);
  SetFakeDrawSettings(nullptr);
}

// Each field is one of its own: bonds that share a type but differ in
// another field still show their type, and leave that field blank.
struct SharedTypeCase {
  const char* name;
  uint32_t field;  // the page's bit for the field that differs
  void (*mark)(SkBond* first, SkBond* second);
};

class BondPageSharedType : public BondPage, public ::testing::WithParamInterface<SharedTypeCase> {};

TEST_P(BondPageSharedType, BondsOfOneTypeShowItWhileAnotherFieldDiffers) {
  int32_t first = Bond(198, 2);
  int32_t second = Bond(198, 2, 300);
  GetParam().mark(B(first), B(second));
  Open({first, second});
  uint32_t shared = SkBondAttrMask(&GetBondPageStateForTest()->tpl);
  EXPECT_NE(shared & kBondAttrTypeStereo, 0u) << "both are double";
  EXPECT_EQ(shared & GetParam().field, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    BondPage, BondPageSharedType,
    ::testing::Values(
        SharedTypeCase{"RingAndChain", kBondAttrQueryTopology,
                       [](SkBond* a, SkBond* b) {
                         a->typeWord |= 1u << kBondShiftQueryTopology;
                         b->typeWord |= 2u << kBondShiftQueryTopology;
                       }},
        SharedTypeCase{"ReactingCentre", kBondAttrRxnCenter,
                       [](SkBond*, SkBond* b) { b->typeWord |= 4u << kBondShiftRxnCenter; }},
        SharedTypeCase{"StereoSearch", kBondAttrStereoCare,
                       [](SkBond*, SkBond* b) { b->typeWord |= kBondStereoCare; }},
        SharedTypeCase{"Crossed", kBondAttrCrossed, [](SkBond*, SkBond* b) { b->displayWord |= kBondCrossed; }},
        SharedTypeCase{"AlternateStereo", kBondAttrAltStereo,
                       [](SkBond*, SkBond* b) { b->typeWord |= kBondAltStereo; }},
        SharedTypeCase{"DoubleBondSide", kBondAttrDblSide,
                       [](SkBond*, SkBond* b) { b->displayWord |= 1u << kBondShiftDblSide; }}),
    [](const ::testing::TestParamInfo<SharedTypeCase>& info) { return std::string(info.param.name); });

// A topology chosen for bonds of different types leaves each its own type.
TEST_F(BondPage, ATopologyChosenForMixedTypesKeepsEachType) {
  int32_t single = Bond(198, 1);
  int32_t dbl = Bond(198, 2, 300);
  Open({single, dbl});
  Popup(16896, 2);  // Ring
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(BondStyleCode(B(single)), 1);
  EXPECT_EQ(BondStyleCode(B(dbl)), 2);
  EXPECT_EQ((B(single)->typeWord >> kBondShiftQueryTopology) & 7, 1u);
  EXPECT_EQ((B(dbl)->typeWord >> kBondShiftQueryTopology) & 7, 1u);
}

TEST_F(BondPage, AlternateUpBondsPreviewTheirOwnSample) {
  int32_t a = Bond(198, 17);
  B(a)->typeWord |= kBondAltStereo;
  Open({a});
  const BondPageState* st = GetBondPageStateForTest();
  EXPECT_FALSE(st->present[StyleListItem(17) - 1]);
  EXPECT_TRUE(st->altUp);
  ASSERT_NE(st->preview, nullptr);
  int32_t bonds = 0, alt = 0;
  CountBonds(st->preview, &bonds, &alt);
  EXPECT_EQ(bonds, 1);
  EXPECT_EQ(alt, 1);
  // The sample is drawn in the template's preview frame (12309), also when
  // the page is painted again.
  HWND frame = GetDlgItem(record_->window, 12309);
  ASSERT_NE(frame, HWND(0));
  RedrawWindow(record_->window, nullptr, 0, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_GT(DarkPixelsIn(frame), 20);
}

TEST(BondPageLists, ItemsOfStylesAndCentres) {
  struct Case {
    int32_t style, item;
  } styles[] = {{1, 1}, {2, 2}, {3, 3}, {17, 4}, {97, 5}, {65, 6}, {50, 7},
                {8, 8},  {4, 9}, {5, 10}, {7, 11}, {6, 12}, {99, 1}, {0, 1}};
  for (const Case& c : styles) EXPECT_EQ(StyleListItem(c.style), c.item) << c.style;
  struct Centre {
    int32_t value, item;
  } centres[] = {{0, 1}, {1, 2}, {4, 3}, {8, 4}, {12, 5}, {15, 6}, {2, 1}};
  for (const Centre& c : centres) EXPECT_EQ(RxnCenterListItem(c.value), c.item) << c.value;
}

}  // namespace
