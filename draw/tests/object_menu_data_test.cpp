// The Object menu's Edit Objects and Attach Data to Objects over a drawing
// open in the program: the chemistry pages a molecule shows and applies,
// and the Attach Data dialog's Done, Escape and selection check.
#include "core/controls/button_lists.h"
#include "core/controls/combo_boxes.h"
#include "core/dialogs/tab_pages.h"
#include "core/drawing/drawing_state.h"
#include "core/fonts/font_cache.h"
#include "core/dialogs/tests/tab_dialog_driver.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/shell/start_files.h"
#include "draw/file_commands.h"
#include "draw/sketch_window_input.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/chem/dialogs/bracket_dialog.h"
#include "sketch/chem/dialogs/data_page.h"
#include "sketch/chem/dialogs/periodic_table.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_label_editor.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/edit_objects_frame.h"
#include "sketch/tools/rotation_centre.h"
#include "sketch/view/highlight_blink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSelectAll = 776;
constexpr int32_t kEditObjects = 1281;
constexpr int32_t kAttachData = 1293;
constexpr int32_t kSymbolCombo = 20736;
constexpr int32_t kSelectChemGroup = 778;

// Clicks on the Standard page's buttons of the open periodic table, then
// OK.
void PressElements(HWND table, const std::vector<int32_t>& elements) {
  PeriodicTableRun* run = GetPeriodicTableRunForTest();
  ASSERT_NE(run, nullptr);
  for (int32_t element : elements) {
    RECT r{};
    QELGetButtonRect(run->lists[0], QELFindButtonNumberFromId(run->lists[0], element), &r);
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageA(table, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(table, WM_LBUTTONUP, 0, at);
  }
  VokaAgentCommand(table, IDOK);
}

class ObjectMenuData : public BenzeneWindowTest {
 protected:
  void TearDown() override {
    if (GetAttachDataState()) CloseAttachDataDialog(0, 0);
    BenzeneWindowTest::TearDown();
  }
  // The ring's level (the molecule group's child) and its atoms.
  template <typename F>
  void WithRing(F f) {
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      Sketch* ring = nullptr;
      for (int32_t i = 0; i < d->sketch->itemCount && !ring; ++i) ring = GetObjChildSketch(d->sketch, i);
      ASSERT_NE(ring, nullptr);
      std::vector<int32_t> atoms;
      for (int32_t i = 0; i < ring->itemCount; ++i)
        if (ring->items[i].type == kObjAtom) atoms.push_back(i);
      f(d->sketch, ring, atoms);
    });
  }
  std::vector<int32_t> Elements() {
    std::vector<int32_t> out;
    WithRing([&](Sketch*, Sketch* ring, const std::vector<int32_t>& atoms) {
      for (int32_t a : atoms) out.push_back(SkAtomItem(ring, a)->element);
    });
    return out;
  }
  int32_t Highlighted() {
    int32_t n = 0;
    WithRing([&](Sketch*, Sketch* ring, const std::vector<int32_t>&) {
      uint32_t bit = GetBlinkFlag();
      for (int32_t i = 0; bit && i < ring->itemCount; ++i) n += (ring->items[i].flags & bit) != 0;
    });
    return n;
  }
  // The next message box is read and answered with OK, as the user does
  // (the blinking highlight never lets the program fall idle).
  void AnswerMessage() {
    VokaAgentWhenWindow("#32770", "VOKA/Draw Message", [this](HWND box) {
      char text[512] = {};
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      shown_ += text;
      VokaAgentCommand(box, IDOK);
    });
  }
  std::string shown_;
  int32_t Selected() {
    int32_t n = 0;
    WithRing([&](Sketch*, Sketch* ring, const std::vector<int32_t>&) {
      for (int32_t i = 0; i < ring->itemCount; ++i) n += (ring->items[i].flags & kItemSelected) != 0;
    });
    return n;
  }
  // The window as it shows now (pending painting done first).
  std::string Picture() {
    std::string path = Doc("window.png");
    EXPECT_TRUE(VokaWriteWindowPng(window_->window, path.c_str()));
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  HWND AttachDialog() { return GetAttachDataDialog() ? GetAttachDataDialog()->window : HWND(0); }
  void TypeFieldName(const char* name) {
    QELComboBoxSetText(GetAttachDataDialog(), kAttachNameCombo, name);
    SendMessageA(AttachDialog(), WM_COMMAND, MAKEWPARAM(kAttachNameCombo, 5), 0);
  }
  // A drawing written as a molfile and opened in a window of its own,
  // which becomes the window of the test.
  void OpenDrawing(const std::string& name, const std::string& molfile) {
    std::ofstream(Doc(name)) << molfile;
    window_ = OpenFileInWindow(Doc(name).c_str(), kFileTypeMolfile);
    ASSERT_NE(window_, nullptr) << Messages();
  }
  // Edit Objects over everything, on the page: the field typed with a text
  // the page refuses (its message answered), then with one it takes, then
  // more, and OK. Whether the page stayed on the first and let go on the
  // second.
  void EditPageField(int32_t page, int32_t field, const char* refused, const char* taken,
                     const std::function<void(HWND)>& more, bool* stayed, bool* left) {
    Menu(kSelectAll);
    VokaAgentWhenWindow("#32770", nullptr, [=, this](HWND d) {
      ASSERT_TRUE(GoToTabPage(d, page));
      TypeIntoItem(d, field, refused);
      AnswerMessage();
      *stayed = !GoToTabPage(d, kPageAtom);
      TypeIntoItem(d, field, taken);
      if (more) more(d);
      *left = GoToTabPage(d, kPageAtom);
      VokaAgentCommand(d, IDOK);
    });
    Menu(kEditObjects);
    EXPECT_EQ(VokaAgentFailures(), 0);
  }
  // Edit Objects over the selection: on the page, the symbol list's entry
  // chosen; the dialog it opens answered by `answer`; OK.
  void ChooseSymbolEntry(int32_t page, int32_t combo, int32_t entry, const char* opened,
                         const std::function<void(HWND)>& answer) {
    VokaAgentWhenWindow("#32770", nullptr, [=](HWND d) {
      if (page != kPageAtom) {
        ASSERT_TRUE(GoToTabPage(d, page));
      }
      VokaAgentWhenWindow("#32770", opened, answer);
      SendDlgItemMessageA(d, combo, CB_SETCURSEL, static_cast<WPARAM>(entry - 1), 0);
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(combo, 9), static_cast<LPARAM>(GetDlgItem(d, combo)));
      VokaAgentCommand(d, IDOK);
    });
    Menu(kEditObjects);
    EXPECT_EQ(VokaAgentFailures(), 0);
  }
  // Every item of the type in the window's tree.
  template <typename F>
  int32_t ForEachInTree(int32_t type, F f) {
    int32_t count = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      std::function<void(Sketch*)> walk = [&](Sketch* level) {
        for (int32_t i = 0; level != nullptr && i < level->itemCount; ++i) {
          if (level->items[i].type == type && level->items[i].rec != nullptr) {
            f(level, i);
            ++count;
          }
          walk(GetObjChildSketch(level, i));
        }
      };
      walk(d->sketch);
    });
    return count;
  }
};

TEST_F(ObjectMenuData, EditObjectsOnTheRingShowsTheChemistryPagesAndTheAtomPageApplies) {
  Menu(kSelectAll);
  uint32_t shown = 0;
  int32_t first = -1;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    shown = GetEditObjectsShownPagesForTest();
    first = QELGetCurrentTabPage(qelRecordOfWindow(d));
    SetDlgItemTextA(d, kSymbolCombo, "N");
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(kSymbolCombo, 5), static_cast<LPARAM>(GetDlgItem(d, kSymbolCombo)));
    VokaAgentCommand(d, IDOK);
  });
  Menu(kEditObjects);
  EXPECT_EQ(VokaAgentFailures(), 0);
  for (int32_t page : {kPageAtom, kPageQueryAtom, kPageBond, kPageFont})
    EXPECT_NE(shown & (1u << page), 0u) << "page " << page;
  EXPECT_EQ(first, kPageAtom);
  EXPECT_EQ(Elements(), std::vector<int32_t>(6, 7));
}

// The Bond page's length: the field shows the ring's bond length in the
// page's unit; a doubled number scales the ring about the atom the walk
// entered it by, so every ring bond comes out about twice as long.
TEST_F(ObjectMenuData, TheBondPageLengthScalesTheSelectedRing) {
  constexpr int32_t kBondLengthField = 12295;
  auto lengths = [this] {
    std::vector<double> out;
    WithRing([&](Sketch*, Sketch* ring, const std::vector<int32_t>&) {
      for (int32_t i = 0; i < ring->itemCount; ++i)
        if (ring->items[i].type == kObjBond) out.push_back(BondLength(ring, i));
    });
    return out;
  };
  std::vector<double> before = lengths();
  ASSERT_EQ(before.size(), 6u);
  Menu(kSelectAll);
  std::string shown;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    ASSERT_TRUE(GoToTabPage(d, kPageBond));
    ASSERT_EQ(QELGetCurrentTabPage(qelRecordOfWindow(d)), kPageBond);
    char text[32] = {};
    GetDlgItemTextA(d, kBondLengthField, text, sizeof text);
    shown = text;
    char doubled[32];
    std::snprintf(doubled, sizeof doubled, "%.2f", 2 * std::atof(text));
    TypeIntoItem(d, kBondLengthField, doubled);
    VokaAgentCommand(d, IDOK);
  });
  Menu(kEditObjects);
  EXPECT_EQ(VokaAgentFailures(), 0);
  ASSERT_GT(std::atof(shown.c_str()), 0) << shown;
  std::vector<double> after = lengths();
  ASSERT_EQ(after.size(), 6u);
  for (size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i] / before[i], 2.0, 0.03) << i;
}

// A length out of range keeps the Bond page with its message; the Atom
// page, left with valid fields, lets the Bond tab go ahead.
TEST_F(ObjectMenuData, AnInvalidBondLengthKeepsTheBondPage) {
  constexpr int32_t kBondLengthField = 12295;
  Menu(kSelectAll);
  bool left = true, toBond = false;
  int32_t stayed = -1;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    toBond = GoToTabPage(d, kPageBond);
    TypeIntoItem(d, kBondLengthField, "100000");
    AnswerMessage();
    left = GoToTabPage(d, kPageAtom);
    stayed = QELGetCurrentTabPage(qelRecordOfWindow(d));
    VokaAgentCommand(d, IDCANCEL);
  });
  Menu(kEditObjects);
  EXPECT_TRUE(toBond);
  EXPECT_FALSE(left);
  EXPECT_EQ(stayed, kPageBond);
  EXPECT_EQ(shown_.rfind("Bond length is invalid", 0), 0u) << shown_;
}

// The Data page on data attached to the ring: a query operator and a tag
// chosen there reach the data S-group on OK; a tag that is no single
// letter keeps the page with its message.
TEST_F(ObjectMenuData, TheDataPageSetsTheQueryAndTagOfAttachedData) {
  constexpr int32_t kTagField = 1822;
  constexpr int32_t kQueryList = 29440;
  OpenDrawing("mp.mol", "mp\n  -VOKA-  0101261200\n\n"
                        "  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                        "    0.0000    0.0000    0.0000 C   0  0\n"
                        "    1.2990    0.7500    0.0000 O   0  0\n"
                        "  1  2  1  0\n"
                        "M  STY  1   1 DAT\n"
                        "M  SAL   1  1   1\n"
                        "M  SDT   1 mp\n"
                        "M  SDD   1     0.0000    0.0000    DA    ALL  1       5\n"
                        "M  SED   1 120\n"
                        "M  END\n");
  bool stayed = false, left = false;
  EditPageField(kPageData, kTagField, "<", "Q",
                [](HWND d) {
                  SendDlgItemMessageA(d, kQueryList, CB_SETCURSEL, 1, 0);
                  SendMessageA(d, WM_COMMAND, MAKEWPARAM(kQueryList, 9), static_cast<LPARAM>(GetDlgItem(d, kQueryList)));
                },
                &stayed, &left);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(left);
  EXPECT_EQ(shown_, "Please enter a single letter for the tag character.");
  int32_t data = ForEachInTree(kObjDataSgroup, [](Sketch* level, int32_t i) {
    EXPECT_EQ(SkGetDataSgroupQueryOp(level, i), 1);
    EXPECT_EQ(GetDataSgroupTag(level, i), 'Q');
  });
  EXPECT_EQ(data, 1);
}

// The Bracket page on a polymer read from a molfile: a label that is no
// single letter keeps the page with its message; a letter reaches the
// repeat unit on OK.
TEST_F(ObjectMenuData, TheBracketPageRelabelsARepeatUnit) {
  constexpr int32_t kLabelField = 1810;
  OpenDrawing("sru.mol", "sru\n  -VOKA-  0101261200\n\n"
                         "  3  2  0  0  0  0  0  0  0  0999 V2000\n"
                         "    0.0000    0.0000    0.0000 C   0  0\n"
                         "    1.2990    0.7500    0.0000 C   0  0\n"
                         "    2.5981    0.0000    0.0000 C   0  0\n"
                         "  1  2  1  0\n  2  3  1  0\n"
                         "M  STY  1   1 SRU\n"
                         "M  SLB  1   1   1\n"
                         "M  SAL   1  1   2\n"
                         "M  SBL   1  2   1   2\n"
                         "M  SMT   1 n\n"
                         "M  SDI   1  4    0.6000    1.2500    0.6000   -0.2500\n"
                         "M  SDI   1  4    2.0000   -0.2500    2.0000    1.2500\n"
                         "M  END\n");
  bool stayed = false, left = false;
  EditPageField(kPageBracket, kLabelField, "12", "x", nullptr, &stayed, &left);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(left);
  EXPECT_EQ(shown_, "Please enter a single letter (A-Z) for the SRU label.");
  std::string labels;
  ForEachInTree(kObjSgroup, [&](Sketch* level, int32_t i) { labels += static_cast<char>(SkSgroupItem(level, i)->sruLabel); });
  EXPECT_EQ(labels, "x");
}

// "Rgroup..." in the Atom page's symbol list opens "Point To Rgroup": R1
// and R3 pressed there make the selected ring atom an R-group atom
// pointing to both.
TEST_F(ObjectMenuData, RgroupInTheSymbolListPointsTheAtomToTheChosenGroups) {
  constexpr int32_t kRgroupEntry = 16;
  int32_t atom = -1;
  WithRing([&](Sketch* root, Sketch* ring, const std::vector<int32_t>& atoms) {
    for (int32_t i = 0; i < root->itemCount; ++i) root->items[i].flags &= ~kItemSelected;
    for (int32_t i = 0; i < ring->itemCount; ++i) ring->items[i].flags &= ~kItemSelected;
    atom = atoms[2];
    ring->items[atom].flags |= kItemSelected;
  });
  ChooseSymbolEntry(kPageAtom, kSymbolCombo, kRgroupEntry, "Point To Rgroup", [](HWND point) {
    for (int32_t n : {1, 3}) SendMessageA(point, WM_COMMAND, MAKEWPARAM(1199 + n, BN_CLICKED), 0);
    VokaAgentCommand(point, IDOK);
  });
  WithRing([&](Sketch*, Sketch* ring, const std::vector<int32_t>&) {
    SkAtom* a = SkAtomItem(ring, atom);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->element, kElemRGroup);
    std::vector<int32_t> list;
    for (int32_t i = 1; i <= SkGetAtomRecListCount(a); ++i) list.push_back(SkGetAtomRecListElement(a, i));
    EXPECT_EQ(list, (std::vector<int32_t>{1, 3}));
  });
}

// "Periodic Table..." in the Atom page's symbol list: a click on the
// nitrogen button and OK make the selected ring atoms nitrogen.
TEST_F(ObjectMenuData, ThePeriodicTableChosenOnTheAtomPageSetsTheElement) {
  constexpr int32_t kPeriodicEntry = 18;  // after the shown "C" at 17
  Menu(kSelectAll);
  ChooseSymbolEntry(kPageAtom, kSymbolCombo, kPeriodicEntry, "Periodic Table",
                    [](HWND table) { PressElements(table, {7}); });
  EXPECT_EQ(Elements(), std::vector<int32_t>(6, 7));
}

// The Extended page through its radio button: deuterium chosen there makes
// the selected ring atoms deuterium, and the page is kept for the next run.
TEST_F(ObjectMenuData, AnEntryOfTheExtendedPageSetsTheElement) {
  constexpr int32_t kPeriodicEntry = 18;
  Menu(kSelectAll);
  ChooseSymbolEntry(kPageAtom, kSymbolCombo, kPeriodicEntry, "Periodic Table", [](HWND table) {
    SendMessageA(GetDlgItem(table, kPeriodicExtendedPage), BM_CLICK, 0, 0);
    PeriodicTableRun* run = GetPeriodicTableRunForTest();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->code, 0) << "C is pressed on the Standard page only";
    RECT r{};
    QELGetButtonRect(run->lists[1], QELFindButtonNumberFromId(run->lists[1], 104), &r);
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageA(table, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(table, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(run->code, 104);
    VokaAgentCommand(table, IDOK);
  });
  EXPECT_EQ(Elements(), std::vector<int32_t>(6, 104));
  EXPECT_EQ(GetPeriodicTablePageForTest(), kPeriodicExtendedPage);
  SetPeriodicTablePageForTest(kPeriodicStandardPage);
}

// The system's fonts change while the periodic table is open (another
// program installed one and told the windows; here the table alone is
// told, so that no other program sees it): the table draws its labels
// again in the system font as it is then and keeps the pressed element; OK
// still sets it, and the new system font is current afterwards.
TEST_F(ObjectMenuData, AFontChangeWhileThePeriodicTableIsOpenKeepsTheChoice) {
  constexpr int32_t kPeriodicEntry = 18;
  Menu(kSelectAll);
  HFONT before = QELSystemFont();
  HFONT larger = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  ASSERT_NE(larger, HFONT(0));
  HFONT labels = 0;
  int32_t pressed = -1;
  ChooseSymbolEntry(kPageAtom, kSymbolCombo, kPeriodicEntry, "Periodic Table", [&](HWND table) {
    PeriodicTableRun* run = GetPeriodicTableRunForTest();
    ASSERT_NE(run, nullptr);
    RECT r{};
    QELGetButtonRect(run->lists[0], QELFindButtonNumberFromId(run->lists[0], 7), &r);
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageA(table, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(table, WM_LBUTTONUP, 0, at);
    qelDrawing().system_font = larger;
    SendMessageA(table, WM_FONTCHANGE, 0, 0);
    labels = run->font;
    pressed = QELGetButtonState(run->lists[0], QELFindButtonNumberFromId(run->lists[0], 7));
    VokaAgentCommand(table, IDOK);
  });
  HFONT current = QELGetFont();
  qelDrawing().system_font = before;
  QELSetFont(before);
  DeleteObject(larger);
  EXPECT_EQ(labels, larger);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(current, larger);
  EXPECT_EQ(Elements(), std::vector<int32_t>(6, 7));
}

// "List..." on the Query Atom page opens the periodic table in list mode:
// the elements pressed there, six of them (a list grows past its first
// five places), make the selected ring atoms a list atom of those.
TEST_F(ObjectMenuData, AListFromThePeriodicTableMakesTheAtomsListAtoms) {
  constexpr int32_t kQuerySymbolCombo = 27392;
  constexpr int32_t kListEntry = 14;
  Menu(kSelectAll);
  ChooseSymbolEntry(kPageQueryAtom, kQuerySymbolCombo, kListEntry, "Periodic Table",
                    [](HWND table) { PressElements(table, {7, 8, 16, 15, 9, 17}); });
  WithRing([&](Sketch*, Sketch* ring, const std::vector<int32_t>& atoms) {
    for (int32_t a : atoms) {
      SkAtom* rec = SkAtomItem(ring, a);
      EXPECT_EQ(rec->element, 270);
      std::vector<int32_t> list;
      for (int32_t i = 1; i <= SkGetAtomRecListCount(rec); ++i) list.push_back(SkGetAtomRecListElement(rec, i));
      EXPECT_EQ(list, (std::vector<int32_t>{7, 8, 16, 15, 9, 17}));
    }
  });
}

// Attach Data to the whole ring, step 2: the menu leaves the Text tool
// chosen, so a click into the drawing area opens the value editor; "> 5"
// typed and Enter make one data S-group named "mp" whose query operator is
// ">" and whose value is "5".
TEST_F(ObjectMenuData, AValueTypedAfterTheClickMakesTheDataWithItsOperator) {
  Menu(kSelectAll);
  // A message box at the menu is answered and recorded, not waited on (the
  // blinking highlight never lets a box's loop fall idle).
  AnswerMessage();
  Menu(kAttachData);
  EXPECT_EQ(shown_, "") << "Attach Data opens without a message";
  VokaAgentReset();  // the answer no box took
  ASSERT_NE(AttachDialog(), HWND(0));
  // Checked before the click: under any other tool the click starts that
  // tool's own work and the value editor never opens.
  constexpr int32_t kTextTool = 1010;
  int32_t tool = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) { tool = d->toolId; });
  ASSERT_EQ(tool, kTextTool);
  TypeFieldName("mp");
  RECT c;
  GetClientRect(window_->window, &c);
  ASSERT_TRUE(VokaAgentClick(window_->window, c.right / 2 - 150, c.bottom - 100, VOKA_BUTTON_LEFT));
  Pump();
  for (const char* key : {">", " ", "5"}) {
    VokaAgentTypeText(key);
    Pump();
  }
  VokaAgentKey(VK_RETURN, true);
  VokaAgentKey(VK_RETURN, false);
  Pump();
  if (AttachDialog()) SendMessageA(AttachDialog(), WM_COMMAND, IDOK, 0);
  Pump();
  int32_t data =
      ForEachInTree(kObjDataSgroup, [](Sketch* level, int32_t i) { EXPECT_EQ(SkGetDataSgroupQueryOp(level, i), 1); });
  EXPECT_EQ(data, 1);
}

TEST_F(ObjectMenuData, SelectChemGroupSelectsTheRingAndShowsItsMarks) {
  WithRing([](Sketch* root, Sketch* ring, const std::vector<int32_t>& atoms) {
    for (int32_t i = 0; i < root->itemCount; ++i) root->items[i].flags &= ~kItemSelected;
    ring->items[atoms[0]].flags |= kItemSelected;
  });
  InvalidateRect(window_->window, nullptr, TRUE);
  Picture();
  Menu(kSelectChemGroup);
  EXPECT_EQ(Selected(), 12);
  std::string shown = Picture();
  // The marks drawn by the command are those a full repaint draws.
  InvalidateRect(window_->window, nullptr, TRUE);
  EXPECT_TRUE(shown == Picture());
}

// The blinking highlight of Attach Data and the rotation centre's cross
// are drawn in exclusive-or over the sketch: a repaint draws them again, so
// the window looks as before it.
TEST_F(ObjectMenuData, ARepaintKeepsTheBlinkingTargetsAndTheRotationCentre) {
  Menu(kSelectAll);
  Menu(kAttachData);
  ASSERT_EQ(Highlighted(), 12);
  std::string blinking = Picture();
  InvalidateRect(window_->window, nullptr, TRUE);
  EXPECT_TRUE(blinking == Picture()) << "the blinking targets";
  CloseAttachDataDialog(0, 0);
  Menu(kSelectAll);
  constexpr int32_t kRotateTool = 1001;
  SendMessageA(window_->window, kQueryFirst + 0, kRotateTool, -1);
  Pump();
  ASSERT_NE(IsRotationCentreShownForTest(), 0);
  std::string marked = Picture();
  InvalidateRect(window_->window, nullptr, TRUE);
  EXPECT_TRUE(marked == Picture()) << "the rotation centre";
}

TEST_F(ObjectMenuData, DoneAndEscapeEndTheAttachmentOverTheWholeRing) {
  struct Case {
    UINT button;
    const char* name;
    bool stays;  // an unnamed field keeps the dialog with message 1226
  } cases[] = {{IDOK, "mp", false}, {IDCANCEL, "mp", false}, {IDOK, "Enter field name here", true},
               {IDCANCEL, " ", true}};
  for (const Case& c : cases) {
    Menu(kSelectAll);
    Menu(kAttachData);
    ASSERT_NE(AttachDialog(), HWND(0)) << c.button << c.name;
    EXPECT_EQ(Highlighted(), 12) << "six atoms and six bonds take the data";
    TypeFieldName(c.name);
    shown_.clear();
    if (c.stays) AnswerMessage();
    SendMessageA(AttachDialog(), WM_COMMAND, c.button, 0);
    Pump();
    EXPECT_EQ(AttachDialog() != HWND(0), c.stays) << c.button << c.name;
    EXPECT_EQ(shown_, c.stays ? "Please enter a field name." : "") << c.button << c.name;
    if (AttachDialog()) CloseAttachDataDialog(0, 0);
  }
}

// A field recorded with attached data in one run of the program is no default of the
// next run in the same process: the data defaults (their set flags too)
// and the Attach Data dialog's program-wide values start afresh.
TEST_F(ObjectMenuData, TheNextStartOfTheProgramBeginsFromFreshDataDefaults) {
  Menu(kSelectAll);
  Menu(kAttachData);
  ASSERT_NE(AttachDialog(), HWND(0));
  TypeFieldName("mp");
  // The value typed after a click into the drawing area; Enter makes the
  // data, and its field becomes the default of this run.
  RECT c;
  GetClientRect(window_->window, &c);
  ASSERT_TRUE(VokaAgentClick(window_->window, c.right / 2 - 150, c.bottom - 100, VOKA_BUTTON_LEFT));
  Pump();
  VokaAgentTypeText("5");
  Pump();
  VokaAgentKey(VK_RETURN, true);
  VokaAgentKey(VK_RETURN, false);
  Pump();
  if (AttachDialog()) SendMessageA(AttachDialog(), WM_COMMAND, IDOK, 0);
  Pump();
  ASSERT_EQ(ForEachInTree(kObjDataSgroup, [](Sketch*, int32_t) {}), 1);
  ASSERT_STREQ(GetDefaultDataAttributes()->data.fieldName, "mp") << "the field is the default for this run";
  SetAttachOpenedByMenu(0);
  SetAttachStep(2);

  // The program ends and starts again in this process.
  ObjectMenuData::TearDown();
  BenzeneWindowTest::SetUp();
  ASSERT_NE(window_, nullptr);
  const DataAttributes& d = GetDefaultDataAttributes()->data;
  EXPECT_STREQ(d.fieldName, "") << "the last run's field is the default";
  EXPECT_EQ(d.tagPosition, 1);
  EXPECT_EQ(d.queryOp, 0);
  for (int32_t flag = 0; flag < 5; ++flag) EXPECT_EQ(GetDataSetFlag(&d, flag), 0) << flag;
  EXPECT_EQ(IsAttachOpenedByMenu(), 1);
  EXPECT_EQ(GetAttachStep(), 1);
  // The dialog opened now offers no field yet.
  Menu(kSelectAll);
  Menu(kAttachData);
  ASSERT_NE(AttachDialog(), HWND(0));
  char shown[64] = {};
  QELComboBoxGetText(GetAttachDataDialog(), kAttachNameCombo, shown, sizeof shown);
  EXPECT_STREQ(shown, "Enter field name here");
}

TEST_F(ObjectMenuData, ABracketWithTwoAtomsIsNoPlaceForDataAndSaysSo) {
  WithRing([](Sketch* root, Sketch* ring, const std::vector<int32_t>& atoms) {
    int32_t g = AddSgroupObj(ring);
    ASSERT_GE(g, 0);
    SkSetSgroupType(ring, g, 3);
    for (int32_t a : atoms) SkAddSgroupMemberAtom(ring, g, a);
    for (int32_t i = 0; i < root->itemCount; ++i) root->items[i].flags &= ~kItemSelected;
    for (int32_t i = 0; i < ring->itemCount; ++i) ring->items[i].flags &= ~kItemSelected;
    for (int32_t i : {g, atoms[0], atoms[1]}) ring->items[i].flags |= kItemSelected;
  });
  AnswerMessage();
  Menu(kAttachData);
  EXPECT_EQ(shown_, "Please select one bracket or any collection of atoms and bonds to attach data to.");
  EXPECT_EQ(Highlighted(), 0);
  // The bracket alone is a place for data.
  WithRing([](Sketch*, Sketch* ring, const std::vector<int32_t>&) {
    for (int32_t i = 0; i < ring->itemCount; ++i)
      if (ring->items[i].type == kObjSgroup) ring->items[i].flags |= kItemSelected;
  });
  shown_.clear();
  Menu(kAttachData);
  EXPECT_EQ(shown_, "");
  EXPECT_EQ(Highlighted(), 1);
}

TEST_F(ObjectMenuData, MoreInTheAtomLabelListFinishesTheAtomAndOpensEditObjectsOnIt) {
  constexpr int32_t kAtomTool = 1013;
  SendMessageA(window_->window, kQueryFirst + 0, kAtomTool, -1);
  Pump();
  RECT c;
  GetClientRect(window_->window, &c);
  ASSERT_TRUE(VokaAgentClick(window_->window, c.right / 2 - 120, c.bottom - 90, VOKA_BUTTON_LEFT));
  Pump();
  VokaAgentTypeText("O");
  Pump();
  ASSERT_TRUE(IsAtomLabelEditorOpen());
  HWND box = FindWindowExA(window_->window, 0, "ComboBox", nullptr);
  ASSERT_NE(box, HWND(0));
  LRESULT last = SendMessageA(box, CB_GETCOUNT, 0, 0) - 1;
  char entry[32] = {};
  SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(last), reinterpret_cast<LPARAM>(entry));
  ASSERT_STREQ(entry, "More...");
  uint32_t shown = 0;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    shown = GetEditObjectsShownPagesForTest();
    VokaAgentCommand(d, IDCANCEL);
  });
  SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(last), 0);
  SendMessageA(window_->window, WM_COMMAND, MAKEWPARAM(0, CBN_SELENDOK), static_cast<LPARAM>(box));
  Pump();
  EXPECT_FALSE(IsAtomLabelEditorOpen());
  EXPECT_NE(shown & (1u << kPageAtom), 0u) << "Edit Objects opened on the new atom";
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(ObjectMenuData, ClosingTheWindowEndsTheCreateBracketsDialogFirst) {
  constexpr int32_t kBracketTool = 1115;
  SendMessageA(window_->window, kQueryFirst + 0, kBracketTool, -1);
  Pump();
  // A click on a ring bond puts a bracket across it, with the dialog.
  POINT a{-1, -1}, b{-1, -1};
  SendMessageA(window_->window, kQueryFirst + 16, 1, reinterpret_cast<LPARAM>(&a));
  SendMessageA(window_->window, kQueryFirst + 16, 2, reinterpret_cast<LPARAM>(&b));
  ASSERT_GE(a.x, 0);
  ASSERT_TRUE(VokaAgentClick(window_->window, (a.x + b.x) / 2, (a.y + b.y) / 2, VOKA_BUTTON_LEFT));
  Pump();
  ASSERT_NE(GetBracketDialogState(), nullptr);
  // The dialog's own Cancel takes the bracket back.
  SendMessageA(GetBracketDialogState()->dialogWindow->window, WM_COMMAND, IDCANCEL, 0);
  Pump();
  EXPECT_EQ(GetBracketDialogState(), nullptr);
  // Another bond, so that the click is no double click.
  SendMessageA(window_->window, kQueryFirst + 16, 3, reinterpret_cast<LPARAM>(&a));
  ASSERT_TRUE(VokaAgentClick(window_->window, (a.x + b.x) / 2, (a.y + b.y) / 2, VOKA_BUTTON_LEFT));
  Pump();
  ASSERT_NE(GetBracketDialogState(), nullptr);
  size_t before = Windows().size();
  SendMessageA(window_->window, QELM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(GetBracketDialogState(), nullptr);
  EXPECT_EQ(Windows().size(), before - 1);
}

TEST_F(ObjectMenuData, ClosingTheWindowEndsTheAttachmentFirst) {
  Menu(kSelectAll);
  Menu(kAttachData);
  ASSERT_NE(AttachDialog(), HWND(0));
  TypeFieldName("mp");
  size_t before = Windows().size();
  SendMessageA(window_->window, QELM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(GetAttachDataState(), nullptr);
  EXPECT_EQ(Windows().size(), before - 1);
}

// Every item of the type in the window's tree, with its sketch.
void FindAll(Sketch* s, int32_t type, std::vector<std::pair<Sketch*, int32_t>>* out) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].type == type) out->push_back({s, i});
    FindAll(GetObjChildSketch(s, i), type, out);
  }
}

// Enter in the in-place editor ends the data entry as Done would: the
// value typed becomes a data S-group named by the dialog's field.
TEST_F(ObjectMenuData, EnterInTheValueEditorNamesTheDataByTheDialogsField) {
  Menu(kSelectAll);
  Menu(kAttachData);
  ASSERT_NE(AttachDialog(), HWND(0));
  TypeFieldName("mp");
  MoveOffTheDrawing(AttachDialog());
  RECT c;
  GetClientRect(window_->window, &c);
  ASSERT_TRUE(VokaAgentClick(window_->window, c.right / 2 + 150, c.bottom - 60, VOKA_BUTTON_LEFT));
  Pump();
  // The operator list follows what the value begins with.
  VokaAgentTypeText("<");
  Pump();
  int32_t less = QELComboBoxGetCurrent(GetAttachDataDialog(), kAttachQueryList);
  EXPECT_GT(less, 1);
  VokaAgentKey(VK_BACK, true);
  VokaAgentKey(VK_BACK, false);
  Pump();
  EXPECT_EQ(QELComboBoxGetCurrent(GetAttachDataDialog(), kAttachQueryList), 1) << "none";
  VokaAgentTypeText("<42");
  Pump();
  EXPECT_EQ(QELComboBoxGetCurrent(GetAttachDataDialog(), kAttachQueryList), less);
  VokaAgentKey(VK_RETURN, true);
  VokaAgentKey(VK_RETURN, false);
  Pump();
  std::vector<std::pair<Sketch*, int32_t>> data;
  std::vector<std::string> names;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    FindAll(d->sketch, kObjDataSgroup, &data);
    for (auto& [s, i] : data) {
      char name[64] = {};
      SkGetDataSgroupFieldName(s, i, name, sizeof name);
      names.push_back(name);
    }
  });
  EXPECT_EQ(names, std::vector<std::string>{"mp"});
  if (data.size() == 1u) {
    WithSketchWindow(window_, [&](SketchWindowData*) {
      EXPECT_EQ(SkGetDataSgroupQueryOp(data[0].first, data[0].second), less - 1);
    });
  }
  ASSERT_NE(GetAttachDataState(), nullptr);
  EXPECT_EQ(GetAttachDataState()->current.sketch, nullptr) << "the entry ended";
}

TEST_F(ObjectMenuData, RQueryRgroupMakesTheRingAnRgroupOfTheChosenNumberAndRLogicListsIt) {
  constexpr int32_t kRQueryRgroup = 6145, kRQueryRLogic = 6146;
  Menu(kSelectAll);
  uint32_t shown = 0;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    shown = GetEditObjectsShownPagesForTest();
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(1202, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, 1202)));  // R3
    VokaAgentCommand(d, IDOK);
  });
  Menu(kRQueryRgroup);
  EXPECT_EQ(shown, (1u << kPageRGroup) | (1u << kPageFont));
  std::vector<std::pair<Sketch*, int32_t>> labels, logic;
  WithSketchWindow(window_, [&](SketchWindowData* d) { FindAll(d->sketch, kObjRGroupLabel, &labels); });
  ASSERT_EQ(labels.size(), 1u);
  WithSketchWindow(window_, [&](SketchWindowData*) { EXPECT_EQ(GetRGroupNo(labels[0].first, labels[0].second), 3); });
  // The identifier stands left of the ring, at the height of its middle.
  std::vector<std::pair<Sketch*, int32_t>> atoms;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    FindAll(d->sketch, kObjAtom, &atoms);
    SkRect label{};
    GetObjBounds(labels[0].first, labels[0].second, &label);
    double left = 1e9, top = 1e9, bottom = -1e9;
    for (auto& [s, i] : atoms) {
      SkRealPoint p = SkGetAtomXY(s, i);
      left = std::min(left, p.x);
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
    EXPECT_LT(label.right, left - 50);
    EXPECT_GT(label.right, left - 150);
    EXPECT_NEAR((label.top + label.bottom) / 2.0, (top + bottom) / 2, 30);
    // The definition's own box, which a click on the drawing is tested
    // against, holds the ring and its identifier.
    int32_t chain = -1;
    for (int32_t i = 0; i < d->sketch->itemCount; ++i)
      if (GetObjChildSketch(d->sketch, i) == labels[0].first) chain = i;
    ASSERT_GE(chain, 0);
    SkRect box = SkHeader(d->sketch, chain)->bounds;
    double right = -1e9;
    for (auto& [s, i] : atoms) right = std::max(right, SkGetAtomXY(s, i).x);
    EXPECT_LE(box.left, label.left);
    EXPECT_GE(box.right, right);
    EXPECT_LE(box.top, top);
    EXPECT_GE(box.bottom, bottom);
  });
  // R-Logic alone offers one empty line with ">0"; the R number typed
  // there makes the new R-logic item.
  std::string occurrence;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    char t[8] = {};
    GetDlgItemTextA(d, 1920, t, sizeof t);
    occurrence = t;
    SetDlgItemTextA(d, 1910, "3");
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(1910, EN_CHANGE), static_cast<LPARAM>(GetDlgItem(d, 1910)));
    VokaAgentCommand(d, IDOK);
  });
  Menu(kRQueryRLogic);
  EXPECT_EQ(occurrence, ">0");
  WithSketchWindow(window_, [&](SketchWindowData* d) { FindAll(d->sketch, kObjRLogic, &logic); });
  EXPECT_EQ(logic.size(), 1u);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(ObjectMenuData, TheAttachDataDialogOpenedByTheMenuFollowsTheActiveWindow) {
  QELWindowRecord* other = OpenFileInWindow(Fixture("aspirin.mol").c_str(), 33);
  ASSERT_NE(other, nullptr);
  QELMakeWindowActive(window_);
  Pump();
  Menu(kSelectAll);
  Menu(kAttachData);
  ASSERT_NE(GetAttachDataState(), nullptr);
  EXPECT_EQ(GetAttachDataState()->servedWindow, window_);
  QELMakeWindowActive(other);
  Pump();
  ASSERT_NE(GetAttachDataState(), nullptr);
  EXPECT_EQ(GetAttachDataState()->servedWindow, other);
  EXPECT_EQ(GetAttachStep(), 1) << "no attachment is pending in the new window";
}

TEST_F(ObjectMenuData, UndoDuringAnAttachmentOnlyEndsItsHighlight) {
  constexpr int32_t kUndo = 769;
  Menu(kSelectAll);
  Menu(kAttachData);
  ASSERT_EQ(Highlighted(), 12);
  int32_t before = ItemsOf(window_);
  Menu(kUndo);
  EXPECT_EQ(Highlighted(), 0);
  EXPECT_EQ(GetAttachStep(), 1);
  EXPECT_EQ(ItemsOf(window_), before) << "the drawing stays as it is";
}

}  // namespace

namespace {

// The hint in the empty field-name box is no text of the user's: a click
// into it to type leaves an empty field, so what is typed is the name
// alone, and Done takes it.
TEST_F(ObjectMenuData, AClickIntoTheFieldNameHintTypesTheNameAlone) {
  Menu(kSelectAll);
  Menu(kAttachData);
  HWND dialog = AttachDialog();
  ASSERT_NE(dialog, HWND(0));
  char text[80] = {};
  GetDlgItemTextA(dialog, kAttachNameCombo, text, sizeof text);
  ASSERT_STREQ(text, "Enter field name here") << "no field named yet: the hint shows";
  HWND combo = GetDlgItem(dialog, kAttachNameCombo);
  HWND field = GetWindow(combo, GW_CHILD);
  ASSERT_NE(field, HWND(0));
  // Leaving the field keeps the hint; only coming into it takes it away.
  SetFocus(GetDlgItem(dialog, kAttachQueryList));
  Pump();
  GetDlgItemTextA(dialog, kAttachNameCombo, text, sizeof text);
  EXPECT_STREQ(text, "Enter field name here");
  SetFocus(field);
  Pump();
  GetDlgItemTextA(dialog, kAttachNameCombo, text, sizeof text);
  EXPECT_STREQ(text, "");
  RECT r{};
  GetClientRect(field, &r);
  // Into the middle of the hint's words.
  ASSERT_TRUE(VokaAgentClick(field, r.right / 3, r.bottom / 2, VOKA_BUTTON_LEFT));
  Pump();
  for (const char* key : {"m", "p"}) {
    VokaAgentTypeText(key);
    Pump();
  }
  GetDlgItemTextA(dialog, kAttachNameCombo, text, sizeof text);
  EXPECT_STREQ(text, "mp");
  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  Pump();
  EXPECT_EQ(AttachDialog(), HWND(0)) << "the typed name is a valid one";
}

// Tab and Enter typed into the open Attach Data dialog, through the
// program's own loop as a user's keys go: Tab walks every control of the
// dialog in turn and leaves the activation with the dialog (only a choice
// made in it hands the drawing the activation back), and Enter presses
// Done.
TEST_F(ObjectMenuData, TabWalksTheAttachDataDialogAndEnterPressesDone) {
  Menu(kSelectAll);
  Menu(kAttachData);
  HWND dialog = AttachDialog();
  ASSERT_NE(dialog, HWND(0));
  HWND field = GetWindow(GetDlgItem(dialog, kAttachNameCombo), GW_CHILD);
  ASSERT_NE(field, HWND(0));
  ASSERT_TRUE(VokaAgentClick(field, 4, 4, VOKA_BUTTON_LEFT));
  Pump();
  TypeFieldName("mp");
  auto press = [](UINT vk) {
    VokaAgentKey(vk, true);
    VokaAgentKey(vk, false);
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE); ++i) {
      if (msg.message == WM_QUIT) break;
      QELLoopMessage(&msg);
      // The blink's timer comes round for ever: the keys are in by then.
      if (msg.message == WM_TIMER) break;
    }
  };
  // The dialog's control that holds the focus (a combo box's field counts
  // as its combo box).
  auto focused = [&]() -> int {
    HWND f = GetFocus();
    while (f != 0 && GetParent(f) != dialog) f = GetParent(f);
    return f != 0 ? GetDlgCtrlID(f) : -1;
  };
  ASSERT_EQ(focused(), kAttachNameCombo);
  std::vector<int> walked;
  for (int i = 0; i < 6; ++i) {
    press(VK_TAB);
    walked.push_back(focused());
    EXPECT_EQ(GetActiveWindow(), dialog) << "Tab " << i + 1 << " gave the activation away";
  }
  EXPECT_EQ(walked, (std::vector<int>{kAttachQueryList, kAttachInstructionsBox, IDOK, kAttachCancelButton, 98,
                                      kAttachNameCombo}));
  press(VK_RETURN);
  Pump();
  EXPECT_EQ(AttachDialog(), HWND(0)) << "Enter pressed Done with a valid name";
}

}  // namespace
