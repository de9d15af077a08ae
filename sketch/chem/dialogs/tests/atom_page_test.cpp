// The Atom page through the dialog engine's tab pages, and the mass-number
// field's stepping over the nominal mass.
#include "sketch/chem/dialogs/atom_page.h"
#include "core/controls/button_lists.h"
#include "platform/test_agent.h"
#include "sketch/chem/dialogs/periodic_table.h"
#include "sketch/chem/dialogs/tests/agent_messages.h"
#include "sketch/chem/perception/valence_check.h"
#include "sketch/chem/records/atom_label_editor.h"
#include "sketch/view/window_data_access.h"
#include "sketch/chem/dialogs/tests/page_host_fixture.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_template.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/tests/test_sketch_window.h"

#include "core/menus/popup_control.h"
#include "core/menus/popup_control_calls.h"
#include "core/menus/popup_defs.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(IsotopeField, StepsOverTheNominalMass) {
  // Carbon: nominal mass 12, limits 1 to 24.
  struct Case {
    const char* typed;
    int32_t previous;
    bool stepping;
    int32_t msdif;
    const char* shown;
    bool steppingAfter;
  } cases[] = {
      {"13", 0, false, -19, "12", false},  // one above a plain carbon: the nominal mass given explicitly
      {"13", -19, false, 1, "", false},
      {"11", -19, false, 0, "Off", false},
      {"14", 0, false, 2, "", false},
      {"12", 1, false, -19, "12", true},  // stepped down onto the nominal mass
      {"13", -19, true, 1, "", false},     // a difference, not the number itself
      {"12", 0, false, 0, "Off", false},
      {"10", 0, false, -1, "", false},     // two below counts as one below
      {"10", 0, true, -1, "11", false},
      {"Off", 3, false, 0, "Off", false},
      {"", 3, false, 0, "", false},
      {"99", 0, false, 12, "", false},
      {"0", 0, false, -11, "", false},
  };
  for (const Case& c : cases) {
    IsotopeStep s = StepIsotope(c.typed, 12, 1, 24, c.previous, c.stepping);
    EXPECT_EQ(s.msdif, c.msdif) << c.typed << " after " << c.previous;
    EXPECT_EQ(s.shown, c.shown) << c.typed << " after " << c.previous;
    EXPECT_EQ(s.stepping, c.steppingAfter) << c.typed << " after " << c.previous;
  }
  EXPECT_EQ(FormatIsotopeText(-19, 12, false), "12");
  EXPECT_EQ(FormatIsotopeText(0, 12, false), "Off");
  EXPECT_EQ(FormatIsotopeText(2, 12, false), "14");
  EXPECT_EQ(FormatIsotopeText(2, 0, true), "2");
  EXPECT_EQ(FormatValenceText(0), "Off");
  EXPECT_EQ(FormatValenceText(15), "0");
  EXPECT_EQ(FormatValenceText(4), "4");
}

constexpr int32_t kHost = 59052;

class AtomPage : public AgentPageHostTest {
 protected:
  void SetUp() override {
    AgentPageHostTest::SetUp();
    s_ = NewSketch(16);
    c_ = AddChain(s_, 3);
    window_ = std::make_unique<TestSketchWindow>(s_);
  }
  void TearDown() override {
    AgentPageHostTest::TearDown();
    // The drawing program checks valence after an edit and frees the marks
    // of an overvalent atom; this page host does not, so the test ends the
    // check it started.
    ClearValenceWarning(s_);
    window_.reset();
  }
  void Open(const std::vector<int32_t>& selected) {
    for (int32_t i = 0; i < s_->itemCount; ++i) s_->items[i].flags &= ~kItemSelected;
    for (int32_t i : selected) s_->items[i].flags |= kItemSelected;
    OpenHost(kHost, SinglePageHost<kAtomPageTemplate, AtomPageProc>);
  }
  void Spin(int32_t id, const char* text) {
    SetDlgItemTextA(record_->window, id, text);
    Command(id, 768);
  }
  SkAtom* A(int32_t i) { return SkAtomItem(s_, i); }

  Sketch* s_ = nullptr;
  std::vector<int32_t> c_;
  std::unique_ptr<TestSketchWindow> window_;
};

TEST_F(AtomPage, MixedElementsShowNoSymbolAndNoIsotopeAndOxygenMakesBoth) {
  A(c_[0])->element = 7;
  Open({c_[0], c_[1]});
  EXPECT_EQ(Text(20736), "");
  EXPECT_FALSE(Enabled(21248));
  EXPECT_EQ(Text(21248), "");
  Choose(20736, 5);  // O
  EXPECT_TRUE(Enabled(21248));
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(A(c_[0])->element, 8);
  EXPECT_EQ(A(c_[1])->element, 8);
  EXPECT_EQ(A(c_[2])->element, 6);
}

// Every label of the page lies clear of the other controls (a label's
// background would cover their text), and the radical choice shows its
// longest entry, "Off", whole in the dialog's font.
TEST_F(AtomPage, LabelsAndTheRadicalChoiceShowWhole) {
  Open({c_[1]});
  HWND page = record_->window;
  std::vector<HWND> controls;
  for (HWND c = GetWindow(page, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
    if (IsWindowVisible(c) && GetDlgCtrlID(c) != 998) controls.push_back(c);
  }
  auto is_label = [](HWND c) {
    char cls[16] = {}, text[64] = {};
    GetClassNameA(c, cls, sizeof cls);
    GetWindowTextA(c, text, sizeof text);
    return strcasecmp(cls, "Static") == 0 && text[0] != '\0';
  };
  auto is_group = [](HWND c) {
    char cls[16] = {};
    GetClassNameA(c, cls, sizeof cls);
    return strcasecmp(cls, "Button") == 0 &&
           (GetWindowLongA(c, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
  };
  for (HWND label : controls) {
    if (!is_label(label)) continue;
    RECT a;
    GetWindowRect(label, &a);
    for (HWND other : controls) {
      if (other == label || is_group(other)) continue;
      RECT b, both;
      GetWindowRect(other, &b);
      char text[64] = {};
      GetWindowTextA(label, text, sizeof text);
      EXPECT_FALSE(IntersectRect(&both, &a, &b)) << text << " and control " << GetDlgCtrlID(other);
    }
  }
  HWND radical = GetDlgItem(page, 23552);
  ASSERT_NE(radical, 0u);
  RECT c;
  GetClientRect(radical, &c);
  HDC dc = GetDC(radical);
  HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessageA(page, WM_GETFONT, 0, 0)));
  SIZE off{};
  GetTextExtentPoint32A(dc, "Off", 3, &off);
  SelectObject(dc, old);
  ReleaseDC(radical, dc);
  // The text starts 5 pixels into the text area, which ends one pixel
  // before the drop button and is clipped 2 pixels further in.
  EXPECT_LE(off.cx, c.right - qelPopupButtonWidth() - 9);
}

TEST_F(AtomPage, AMassNumberOnAPlainCarbon) {
  Open({c_[1]});
  EXPECT_EQ(Text(21248), "Off");
  Spin(21248, "13");
  EXPECT_EQ(Text(21248), "12");
  EXPECT_EQ(GetAtomPageRecord()->msdif, -19);
  Spin(21248, "13");
  EXPECT_EQ(GetAtomPageRecord()->msdif, 1);
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(A(c_[1])->msdif, 1);
}

TEST_F(AtomPage, AtomNumbersAboveThirtyThousandAreRefused) {
  Open({c_[0]});
  for (const char* bad : {"30001", "12a"}) {
    SetDlgItemTextA(record_->window, 1514, bad);
    Command(1514, 0x300);
    AnswerMessages(1);
    EXPECT_FALSE(Leave()) << bad;
  }
  ASSERT_EQ(AgentMessages().size(), 2u);
  EXPECT_EQ(AgentMessages()[0], "The atom number should be a value from 0 to 30000.  Re-enter a value within this range.");
  for (const char* good : {"0", "30000"}) {
    SetDlgItemTextA(record_->window, 1514, good);
    Command(1514, 0x300);
    EXPECT_TRUE(Leave()) << good;
  }
  SetDlgItemTextA(record_->window, 1514, "42");
  Command(1514, 0x300);
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(A(c_[0])->number, 42);
}

TEST_F(AtomPage, ValenceTwentyIsValenceZeroAndOffIsNone) {
  Open({c_[0]});
  Spin(21504, "20");
  EXPECT_EQ(GetAtomPageRecord()->valence, 15);
  Spin(21504, "Off");
  EXPECT_EQ(GetAtomPageRecord()->valence, 0);
  EXPECT_EQ(Text(21504), "Off");
  Spin(21504, "3");
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(A(c_[0])->valence, 3);
}


// The periodic table, opened from the symbol list, clicks an element and
// closes with the button.
void PeriodicTableAnswers(int32_t element, int button) {
  VokaAgentWhenWindow("#32770", "Periodic Table", [element, button](HWND box) {
    if (element > 0) {
      PeriodicTableRun* run = GetPeriodicTableRunForTest();
      ASSERT_NE(run, nullptr);
      RECT r{};
      QELGetButtonRect(run->lists[0], QELFindButtonNumberFromId(run->lists[0], element), &r);
      LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, at);
      SendMessageA(box, WM_LBUTTONUP, 0, at);
    }
    VokaAgentCommand(box, static_cast<UINT>(button));
  });
}

std::string Alias(Sketch* s, int32_t atom) {
  char t[64] = {};
  SkGetAtomAlias(s, atom, t, sizeof t);
  return t;
}

TEST_F(AtomPage, ATypedSymbolBoxSetsTheElementOrTheAlias) {
  struct Case {
    const char* typed;
    int32_t element;       // of both atoms after OK
    const char* alias;
    bool spinsEnabled;
  } cases[] = {
      {"Ph", 6, "Ph", false},  // no symbol: both atoms get the alias, elements stay
      {"Cl", 17, "", true},
  };
  for (const Case& c : cases) {
    Open({c_[0], c_[1]});
    SetDlgItemTextA(record_->window, 20736, c.typed);
    Command(20736, 5);
    EXPECT_EQ(Enabled(20992), c.spinsEnabled) << c.typed;
    EXPECT_TRUE(Leave());
    Ok();
    for (int32_t k : {0, 1}) {
      EXPECT_EQ(A(c_[k])->element, c.element) << c.typed;
      EXPECT_EQ(Alias(s_, c_[k]), c.alias) << c.typed;
    }
    EXPECT_EQ(A(c_[2])->element, 6);
    QELEndModelessDialog(record_);
    record_ = nullptr;
  }
  QELPopupFreeDefs();
}

TEST_F(AtomPage, AnEmptySymbolBoxLeavesElementsAndAliasesAlone) {
  A(c_[0])->element = 7;
  SkSetAtomAlias(s_, c_[0], "Et");
  Open({c_[0]});
  EXPECT_EQ(Text(20736), "Et");
  EXPECT_FALSE(Enabled(20992)) << "an alias has no charge of its own";
  SetDlgItemTextA(record_->window, 20736, "");
  Command(20736, 5);
  SetDlgItemTextA(record_->window, 1505, "v");
  Command(1505, 0x300);
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(A(c_[0])->element, 7);
  EXPECT_EQ(Alias(s_, c_[0]), "Et");
}

// The value text box (1505) shows the atom's value text, and what is
// typed there is what the atom keeps after OK.
TEST_F(AtomPage, TheValueTextIsShownAndTheTypedOneKept) {
  SkSetAtomValueText(s_, c_[1], "old");
  Open({c_[1]});
  EXPECT_EQ(Text(1505), "old");
  SetDlgItemTextA(record_->window, 1505, "pKa 4.2");
  Command(1505, 0x300);
  EXPECT_TRUE(Leave());
  Ok();
  char value[32] = {};
  ASSERT_NE(SkGetAtomValueText(s_, c_[1], value, sizeof value), 0);
  EXPECT_STREQ(value, "pKa 4.2");
}

TEST_F(AtomPage, ThePeriodicTableEntryChoosesAnElementAndShowsIt) {
  Open({c_[1]});
  // The shown "C" took entry 17; "Periodic Table..." stands at 18.
  char entry[32] = {};
  SendDlgItemMessageA(record_->window, 20736, CB_GETLBTEXT, 16, reinterpret_cast<LPARAM>(entry));
  EXPECT_STREQ(entry, "C");
  PeriodicTableAnswers(7, IDOK);
  Choose(20736, 18);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  SendDlgItemMessageA(record_->window, 20736, CB_GETLBTEXT, 16, reinterpret_cast<LPARAM>(entry));
  EXPECT_STREQ(entry, "N");
  EXPECT_EQ(GetAtomPageRecord()->element, 7);
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(A(c_[1])->element, 7);
  EXPECT_STREQ(GetLastLabelTextForTest(), "N") << "the atom tool labels with the chosen symbol next";
}

// Every entry of the symbol list gives the atom its element: the two
// carbons differ only in the shown label, and the list entries take the
// element picked in the periodic table as a one-member list.
TEST_F(AtomPage, EachSymbolEntryGivesTheAtomItsElement) {
  struct Case {
    int32_t entry;
    const char* text;
    int32_t element;
    bool carbonShown;
    int32_t picked;  // the periodic table's element, 0 when none opens
  } cases[] = {
      {1, "C(hide)", 6, false, 0}, {2, "C(show)", 6, true, 0}, {3, "H", 1, false, 0},
      {4, "N", 7, false, 0},       {5, "O", 8, false, 0},       {6, "F", 9, false, 0},
      {7, "P", 15, false, 0},      {8, "S", 16, false, 0},      {9, "Cl", 17, false, 0},
      {10, "Br", 35, false, 0},    {11, "*", kElemStar, false, 0}, {12, "A", kElemA, false, 0},
      {13, "Q", kElemQ, false, 0}, {14, "List...", kElemList, false, 7},
      {15, "Not List...", kElemNotList, false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    A(c_[1])->element = 7;
    A(c_[1])->flags &= ~kAtomShowCarbon;
    Open({c_[1]});
    char entry[32] = {};
    SendDlgItemMessageA(record_->window, 20736, CB_GETLBTEXT, static_cast<WPARAM>(c.entry - 1),
                        reinterpret_cast<LPARAM>(entry));
    EXPECT_STREQ(entry, c.text);
    if (c.picked) PeriodicTableAnswers(c.picked, IDOK);
    Choose(20736, c.entry);
    EXPECT_EQ(VokaAgentPendingSteps(), 0u);
    EXPECT_TRUE(Leave());
    Ok();
    EXPECT_EQ(A(c_[1])->element, c.element);
    EXPECT_EQ((A(c_[1])->flags & kAtomShowCarbon) != 0, c.carbonShown);
    QELEndModelessDialog(record_);
    record_ = nullptr;
  }
}

TEST_F(AtomPage, CancellingThePeriodicTableKeepsAPlainCarbon) {
  Open({c_[1]});
  PeriodicTableAnswers(8, IDCANCEL);
  Choose(20736, 18);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(A(c_[1])->element, 6);
  EXPECT_EQ(A(c_[1])->flags & kAtomShowCarbon, 0u);
}

// Each drop-down choice of the page shows the atom's own setting when the
// page opens, and the item picked is what the atom keeps after OK: the
// radical, where the implicit hydrogens stand and where the number stands.
struct PopupCase {
  const char* what;
  int32_t popup;
  void (*set)(SkAtom*);
  int32_t shown;
  int32_t picked;
  uint32_t (*read)(const SkAtom*);
  uint32_t kept;
};

TEST_F(AtomPage, EachPopupShowsTheAtomsSettingAndAppliesThePick) {
  const PopupCase cases[] = {
      {"radical", 23552, [](SkAtom* a) { a->rad = 1; }, 2, 4, [](const SkAtom* a) -> uint32_t { return a->rad; }, 3},
      {"hydrogen position", 21760,
       [](SkAtom* a) {
         SkAtomSetField(&a->flags, kAtomShiftHShow, 3, 3);
         SkAtomSetField(&a->flags, kAtomShiftHPos, 0xF, 1);
       },
       3, 5,
       [](const SkAtom* a) {
         return SkAtomField(a->flags, kAtomShiftHShow, 3) << 4 | SkAtomField(a->flags, kAtomShiftHPos, 0xF);
       },
       0x33},
      {"number position", 22016,
       [](SkAtom* a) {
         a->flags |= kAtomShowNumber;
         SkAtomSetField(&a->displayInfo, kAtomShiftNumberPos, 0xF, 2);
       },
       4, 3,
       [](const SkAtom* a) {
         return ((a->flags & kAtomShowNumber) ? 0x10u : 0u) | SkAtomField(a->displayInfo, kAtomShiftNumberPos, 0xF);
       },
       0x11},
  };
  QELPopupInitDefs();  // the popup lists, as the program's start-up makes them
  for (const PopupCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.set(A(c_[1]));
    Open({c_[1]});
    EXPECT_EQ(QELPopupGetCurrent(record_, c.popup), c.shown);
    Command(c.popup + c.picked, 0, 1192);
    EXPECT_TRUE(Leave());
    Ok();
    EXPECT_EQ(c.read(A(c_[1])), c.kept);
    QELEndModelessDialog(record_);
    record_ = nullptr;
  }
  QELPopupFreeDefs();
}

// The Query Atom page's count choices: each item of the substitution and
// ring-bond lists stands for its count ("0" is kept as -1, "*", as drawn,
// as -2), an atom's count shows on its item, and a picked item is what the
// atom keeps; the reaction stereo choice keeps its item less one.
TEST_F(AtomPage, EachQueryCountItemStandsForItsCount) {
  struct Case {
    int32_t popup;
    int32_t item;
    const char* text;
    int32_t count;
  } cases[] = {
      {23808, 1, "Off", 0}, {23808, 2, "0", -1}, {23808, 3, "1", 1}, {23808, 4, "2", 2},
      {23808, 5, "3", 3},   {23808, 6, "4", 4},  {23808, 7, "5", 5}, {23808, 8, "6", 6},
      {23808, 9, "*", -2},  {24064, 1, "Off", 0}, {24064, 2, "0", -1}, {24064, 3, "2", 2},
      {24064, 4, "3", 3},   {24064, 5, "4", 4},  {24064, 6, "*", -2}, {24832, 1, "Off", 0},
      {24832, 2, "Inversion", 1}, {24832, 3, "Retention", 2},
  };
  auto set = [this](int32_t popup, int32_t n) {
    SkAtom* a = A(c_[1]);
    if (popup == 23808) a->substcount = static_cast<int8_t>(n);
    else if (popup == 24064) a->rbcount = static_cast<int8_t>(n);
    else SkAtomSetField(&a->flags, kAtomShiftRxnStereo, 3, static_cast<uint32_t>(n));
  };
  auto get = [this](int32_t popup) -> int32_t {
    const SkAtom* a = A(c_[1]);
    if (popup == 23808) return a->substcount;
    if (popup == 24064) return a->rbcount;
    return static_cast<int32_t>(SkAtomField(a->flags, kAtomShiftRxnStereo, 3));
  };
  auto open = [this] {
    for (int32_t i = 0; i < s_->itemCount; ++i) s_->items[i].flags &= ~kItemSelected;
    s_->items[c_[1]].flags |= kItemSelected;
    CollectPageAtomAttrs();
    OpenHost(kHost, SinglePageHost<kQueryAtomPageTemplate, QueryAtomPageProc>);
  };
  auto close = [this] {
    QELEndModelessDialog(record_);
    record_ = nullptr;
  };
  QELPopupInitDefs();  // the popup lists, as the program's start-up makes them
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.popup) + " item " + std::to_string(c.item));
    char text[256] = {};
    QELPopupGetItemText(QELPopupFindDef(c.popup), c.item, text);
    EXPECT_STREQ(text, c.text);
    set(c.popup, c.count);
    open();
    EXPECT_EQ(QELPopupGetCurrent(record_, c.popup), c.item);
    close();
    set(c.popup, c.item == 1 ? 1 : 0);
    open();
    Command(c.popup + c.item, 0, 1192);
    EXPECT_TRUE(Leave());
    Ok();
    EXPECT_EQ(get(c.popup), c.count);
    close();
  }
  QELPopupFreeDefs();
}

// The Query Atom page's boxes: each shows its flag of the atom, and a click
// turns that flag over when OK applies the page.
TEST_F(AtomPage, EachQueryBoxShowsItsFlagAndAClickTurnsIt) {
  struct Case {
    int32_t box;
    uint32_t flag;
  } cases[] = {{1540, kAtomH0}, {1542, kAtomUnsat}, {1547, kAtomExactChange}};
  const uint32_t all = kAtomH0 | kAtomUnsat | kAtomExactChange;
  for (const Case& c : cases) {
    for (bool was : {false, true}) {
      SCOPED_TRACE(std::to_string(c.box) + (was ? " set" : " clear"));
      SkAtom* a = A(c_[1]);
      a->flags &= ~all;
      if (was) a->flags |= c.flag;
      for (int32_t i = 0; i < s_->itemCount; ++i) s_->items[i].flags &= ~kItemSelected;
      s_->items[c_[1]].flags |= kItemSelected;
      CollectPageAtomAttrs();
      OpenHost(kHost, SinglePageHost<kQueryAtomPageTemplate, QueryAtomPageProc>);
      for (const Case& other : cases)
        EXPECT_EQ(IsDlgButtonChecked(record_->window, other.box),
                  was && other.box == c.box ? BST_CHECKED : BST_UNCHECKED)
            << other.box;
      Command(c.box, BN_CLICKED);
      EXPECT_TRUE(Leave());
      Ok();
      EXPECT_EQ(A(c_[1])->flags & all, was ? 0u : c.flag);
      QELEndModelessDialog(record_);
      record_ = nullptr;
    }
  }
}

TEST_F(AtomPage, TheQueryPageShowsInversionMarksOnlyWhileItIsUp) {
  SetWindowShowInvRetMarks(0);
  for (int32_t i = 0; i < s_->itemCount; ++i) s_->items[i].flags &= ~kItemSelected;
  s_->items[c_[0]].flags |= kItemSelected;
  CollectPageAtomAttrs();
  OpenHost(kHost, SinglePageHost<kQueryAtomPageTemplate, QueryAtomPageProc>);
  EXPECT_EQ(GetWindowShowInvRetMarks(), 1);
  EXPECT_TRUE(Leave());
  EXPECT_EQ(GetWindowShowInvRetMarks(), 0);
}

}  // namespace
