// The Object menu's Edit Objects and Attach Data to Objects over a drawing
// open in the program: the chemistry pages a molecule shows and applies,
// and the Attach Data dialog's Done, Escape and selection check.
#include "core/controls/combo_boxes.h"
#include "core/dialogs/tab_pages.h"
#include "core/framework/window_ops.h"
#include "draw/file_commands.h"
#include "draw/sketch_window_input.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/chem/dialogs/bracket_dialog.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_label_editor.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/edit_objects_frame.h"
#include "sketch/tools/rotation_centre.h"
#include "sketch/view/highlight_blink.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSelectAll = 776;
constexpr int32_t kEditObjects = 1281;
constexpr int32_t kAttachData = 1293;
constexpr int32_t kSymbolCombo = 20736;
constexpr int32_t kSelectChemGroup = 778;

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
