// What the menu dispatch does around every command, as the user meets it
// through the frame's menu: the About box, the Clean command's two
// names, modal tools ended by a command, the Molecule Select tool keeping
// whole molecules, pasted copies that are no alignment anchors, and File >
// Import shown at once.
#include "draw/file_commands.h"
#include "draw/sketch_windows.h"
#include "draw/tests/draw_program.h"
#include "core/files/directories.h"
#include "core/files/resource_strings.h"
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "core/shell/start_files.h"
#include "platform/dialogs.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_header.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/align_objects.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/tools/tool_ids.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Most tests run a command through the frame's menu, then read back what it left: the selection,
// brackets or marks in the sketch, the modal tool, the recorded help request, or the number of
// dark pixels in the window. Sketch data is reached only while the window's sketch is held, so
// tests take what they need in one hold and look again after the command. A test that expects a
// dialog sets its handler before the command that opens it. The two tree walkers go down through
// nested sketches, since an S-group or a selected atom may lie below the top level.
constexpr int32_t kAbout = 273;
constexpr int32_t kCleanMolecule = 1287;
constexpr int32_t kSelectAll = 776;
constexpr int32_t kCopy = 772;
constexpr int32_t kPaste = 773;
constexpr int32_t kDuplicate = 777;
constexpr int32_t kShowGrid = 1027;
constexpr int32_t kImportMolfile = 6657;

// Butane whose two middle carbons form a repeating unit with brackets.
const char kPolymer[] =
    "polymer\n  test\n\n  4  3  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.3000    0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.6000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    3.9000    0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\n"
    "M  STY  1   1 SRU\n"
    "M  SAL   1  2   2   3\n"
    "M  SBL   1  2   1   3\n"
    "M  SMT   1 n\n"
    "M  SDI   1  4    0.6500   -0.5000    0.6500    1.2500\n"
    "M  SDI   1  4    3.2500    1.2500    3.2500   -0.5000\n"
    "M  END\n";

// Items of a level, selected or not, and the first S-group found in the
// tree with its level.
struct Found {
  // item is an index into level->items, so the two are only of use together. An item of -1 means
  // nothing was found; 0 is a valid hit.
  Sketch* level = nullptr;
  int32_t item = -1;
};

// Searches depth first, testing an item before its contents. An empty or deleted slot is skipped
// with everything below it, and a null sketch ends the descent.
Found FirstOfType(Sketch* s, int32_t type) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].type == type) return {s, i};
    Found inner = FirstOfType(GetObjChildSketch(s, i), type);
    if (inner.item >= 0) return inner;
  }
  return {};
}

// An item and its contents carry the selected flag separately, so it has to be cleared at every
// level; clearing the top level alone would leave atoms selected inside a molecule.
void Deselect(Sketch* s) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    s->items[i].flags &= ~kItemSelected;
    Deselect(GetObjChildSketch(s, i));
  }
}

class MenuDispatch : public BenzeneWindowTest {
 protected:
  void TearDown() override {
    // The modal tool is set without naming a window, so it is cleared here for the next test.
    // TearDown also runs after a failed ASSERT has cut the test short.
    SetModalTool(0);
    BenzeneWindowTest::TearDown();
  }
  // The window's sketch locked for f.
  template <typename F>
  void Held(F f) {
    // window_ is read at each call, so a test that opens another document and reassigns window_
    // gets that sketch from then on. An ASSERT inside f leaves only f, not the test around it.
    WithSketchWindow(window_, [&](SketchWindowData* d) { f(d->sketch); });
  }
  // The menu as it drops down.
  std::string MenuText(int32_t id) {
    HWND frame = QELGetFrameHandle();
    // Windows sends WM_INITMENU before a menu is shown, and the program brings names and graying
    // up to date on it. Without it the text and the disabled state read afterwards could be those
    // of an earlier selection or tool.
    SendMessageA(frame, WM_INITMENU, static_cast<WPARAM>(GetMenu(frame)), 0);
    Pump();
    // The call takes no size, so the item's text must fit here with its terminator: "Cl&ean
    // Brackets", the tab and "Ctrl+6" make 22 characters, 23 with the zero.
    char text[80] = {};
    QELGetMenuString(id, text);
    return text;
  }
  int32_t SelectedItems() {
    int32_t n = 0;
    Held([&n](Sketch* s) {
      struct Count {
        // A lambda cannot call itself by name, so the recursion sits in a local struct. A selected
        // group and each selected item within it count separately.
        static int32_t Of(Sketch* s) {
          int32_t k = 0;
          for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
            if (s->items[i].rec != nullptr && (s->items[i].flags & kItemSelected)) ++k;
            k += Of(GetObjChildSketch(s, i));
          }
          return k;
        }
      };
      n = Count::Of(s);
    });
    return n;
  }
};

TEST_F(MenuDispatch, HelpItemsOpenTheirTopicsAndIndexSearchesWithAnEmptyKey) {
  struct Case {
    int32_t command;
    UINT how;
    ULONG_PTR topic;
  } cases[] = {{257, HELP_CONTEXT, 773}, {259, HELP_CONTEXT, 768}, {260, HELP_PARTIALKEY, 0},
               {262, HELP_CONTEXT, 771}, {263, HELP_CONTEXT, 776}, {265, HELP_CONTEXT, 772}};
  // The help file the program names lies in the help folder.
  char name[64] = {}, folder[300] = {};
  // The name is appended to the folder without a separator, so the folder string has to end with
  // one.
  ASSERT_GT(QELLoadString(27, name, sizeof name), 0);
  QELGetDirStr(folder, kQELDirHelp);
  std::filesystem::create_directories(folder);
  std::ofstream(std::string(folder) + name) << "help";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Clears the previous round's request, so a command that asks for no help fails instead of
    // passing on the old record.
    VokaResetHelpRequests();
    Menu(c.command);
    VokaHelpRequest r{};
    ASSERT_TRUE(VokaLastHelpRequest(&r));
    EXPECT_EQ(r.command, c.how);
    if (c.how == HELP_CONTEXT) {
      EXPECT_EQ(r.data, c.topic);
    } else {
      EXPECT_STREQ(r.key, "");
    }
  }
}

TEST_F(MenuDispatch, HelpAboutShowsTheAboutBox) {
  std::string shown;
  // The text stays empty if the box never opens or has no name in it, so one check covers both.
  // IDOK closes the box.
  VokaAgentWhenWindow(nullptr, "About", [&shown](HWND dialog) {
    char name[64] = {};
    GetDlgItemTextA(dialog, 101, name, sizeof name);
    shown = name;
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  Menu(kAbout);
  EXPECT_FALSE(shown.empty()) << "the About box opened and named the program";
}

TEST_F(MenuDispatch, CleanBracketsIsOfferedForAnSgroupAloneAndLaysOutItsBrackets) {
  // The temporary stream is destroyed at the end of the statement, so the file is complete before
  // it is opened.
  std::ofstream(Doc("polymer.mol")) << kPolymer;
  window_ = OpenFileInWindow(Doc("polymer.mol").c_str(), 33);
  ASSERT_NE(window_, nullptr);
  QELMakeWindowActive(window_);
  Pump();
  Held([&](Sketch* s) {
    Deselect(s);
    Found g = FirstOfType(s, kObjSgroup);
    ASSERT_GE(g.item, 0);
    // A bracket pushed out of place, where no layout would put it.
    ASSERT_EQ(SkGetSgroupBracketCount(g.level, g.item), 2);
    // The zero rectangle is a marker: the later check needs just one nonzero side, whatever
    // coordinates the layout chooses.
    SkSetSgroupBracket(g.level, g.item, 0, SkRect{0, 0, 0, 0});
    g.level->items[g.item].flags |= kItemSelected;
  });
  EXPECT_EQ(MenuText(kCleanMolecule), "Cl&ean Brackets\tCtrl+6");
  Menu(kCleanMolecule);
  Held([&](Sketch* s) {
    // Found anew, because the command ran since the last hold and may have changed the items.
    Found g = FirstOfType(s, kObjSgroup);
    SkRect b{};
    SkGetSgroupBracket(g.level, g.item, 0, &b);
    EXPECT_FALSE(b.left == 0 && b.top == 0 && b.right == 0 && b.bottom == 0) << "the bracket was laid out again";
  });
  // A whole molecule selected names the command for the molecule again.
  Menu(kSelectAll);
  EXPECT_EQ(MenuText(kCleanMolecule), "Cl&ean Molecule\tCtrl+6");
}

// Another window made active ends the modal tool of the window left.
TEST_F(MenuDispatch, LeavingAWindowEndsItsModalTool) {
  SetModalTool(kAlignToLineTool);
  QELWindowRecord* other = OpenSketchWindow(nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  QELMakeWindowActive(other);
  Pump();
  EXPECT_EQ(GetModalTool(), 0);
}

TEST_F(MenuDispatch, InsertAndImportWaitWhileTheBracketToolWorks) {
  MenuText(515);
  EXPECT_EQ(QELIsMenuItemDisabled(515), 0);
  PushSketchWindow(window_);
  // The tool id is written straight into the data of the window just pushed. Lock and unlock nest
  // inside push and pop, and each pair must be closed before the menu is asked again.
  LockSketchWindowDataNoSketch()->toolId = tid::kBracket;
  UnlockSketchWindowData();
  PopSketchWindow();
  MenuText(515);
  EXPECT_NE(QELIsMenuItemDisabled(515), 0) << "Insert";
  EXPECT_NE(QELIsMenuItemDisabled(521), 0) << "the Import submenu";
  EXPECT_EQ(QELIsMenuItemDisabled(519), 0) << "Save stays";
}

TEST_F(MenuDispatch, ACommandEndsTheModalAlignToLineTool) {
  SetModalTool(kAlignToLineTool);
  // Showing the grid has nothing to do with aligning, so the tool's end comes from the handling
  // around the command.
  Menu(kShowGrid);
  EXPECT_EQ(GetModalTool(), 0);
}

TEST_F(MenuDispatch, WithMoleculeSelectACommandLeavesWholeMoleculesSelected) {
  // Every atom and bond of the molecule selected, its group not.
  Held([](Sketch* s) {
    Deselect(s);
    Sketch* child = GetObjChildSketch(s, 0);
    ASSERT_NE(child, nullptr);
    for (int32_t i = 0; i < child->itemCount; ++i) child->items[i].flags |= kItemSelected;
  });
  PushSketchWindow(window_);
  LockSketchWindowDataNoSketch()->toolId = tid::kMoleculeSelect2;
  UnlockSketchWindowData();
  PopSketchWindow();
  Menu(kShowGrid);
  Held([](Sketch* s) {
    // The selection has moved up a level: the flag is on the molecule's item and gone from its
    // atoms and bonds.
    EXPECT_NE(s->items[0].flags & kItemSelected, 0u) << "the molecule is selected as one";
    Sketch* child = GetObjChildSketch(s, 0);
    for (int32_t i = 0; i < child->itemCount; ++i) EXPECT_EQ(child->items[i].flags & kItemSelected, 0u);
  });
}

TEST_F(MenuDispatch, DuplicatedAndPastedCopiesAreNoAlignmentAnchors) {
  // The molecule was aligned before: its objects carry the mark.
  Held([](Sketch* s) {
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (s->items[i].rec != nullptr) SkHeader(s, i)->alignedMark = 1;
  });
  auto marksOfSelected = [this] {
    int32_t marked = 0;
    Held([&marked](Sketch* s) {
      for (int32_t i = 0; i < s->itemCount; ++i)
        if (s->items[i].rec != nullptr && (s->items[i].flags & kItemSelected) && SkHeader(s, i)->alignedMark) ++marked;
    });
    return marked;
  };
  Menu(kSelectAll);
  Menu(kDuplicate);
  // With nothing selected, a count of zero marks would prove nothing.
  ASSERT_GT(SelectedItems(), 0);
  EXPECT_EQ(marksOfSelected(), 0) << "the duplicate";
  Menu(kCopy);
  Menu(kPaste);
  ASSERT_GT(SelectedItems(), 0);
  EXPECT_EQ(marksOfSelected(), 0) << "the pasted copy";
}

TEST_F(MenuDispatch, AnImportedMolfileIsShownWithoutAnotherEvent) {
  std::ofstream(Doc("polymer.mol")) << kPolymer;
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "into an empty window" : "beside a drawing");
    // The first round imports into a new window, the second into the benzene window, where the
    // count must rise above the ring's own pixels.
    QELWindowRecord* window = empty ? OpenSketchWindow(nullptr, nullptr) : window_;
    ASSERT_NE(window, nullptr);
    QELMakeWindowActive(window);
    Pump();
    int32_t before = DarkPixelsOf(window->window);
    VokaAgentWhenWindow(nullptr, "Import", [this](HWND dialog) {
      SetDlgItemTextA(dialog, edt1, Doc("polymer.mol").c_str());
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    Menu(kImportMolfile);
    // Counted straight after the command, with no Pump in between.
    EXPECT_GT(DarkPixelsOf(window->window), before) << "the molecule is drawn";
  }
}

// File > Insert shows what came in as Import does.
TEST_F(MenuDispatch, AnInsertedSketchIsShownWithoutAnotherEvent) {
  std::string path = Doc("benzene.skc");
  WithSketchWindow(window_, [&path](SketchWindowData* d) {
    ASSERT_EQ(SaveFileOfType(path.data(), d->sketch, kFileTypeSketch), 1);
  });
  QELWindowRecord* window = OpenSketchWindow(nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  QELMakeWindowActive(window);
  Pump();
  int32_t before = DarkPixelsOf(window->window);
  VokaAgentWhenWindow(nullptr, "Insert", [path](HWND dialog) {
    SetDlgItemTextA(dialog, edt1, path.c_str());
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  Menu(515);
  EXPECT_GT(DarkPixelsOf(window->window), before) << "the inserted ring is drawn";
}

// Clear and Undo show their result at once.
TEST_F(MenuDispatch, ClearAndUndoAreShownWithoutAnotherEvent) {
  QELMakeWindowActive(window_);
  Pump();
  // Half the first count is the dividing line both ways, which leaves room for dark pixels that
  // are not the ring: from 400, Clear must leave fewer than 200 and Undo bring back more than 200.
  int32_t drawn = DarkPixelsOf(window_->window);
  ASSERT_GT(drawn, 0);
  Menu(kSelectAll);
  Menu(774);  // Clear
  EXPECT_LT(DarkPixelsOf(window_->window), drawn / 2) << "the cleared ring is gone";
  Menu(769);  // Undo
  EXPECT_GT(DarkPixelsOf(window_->window), drawn / 2) << "and back";
}

}  // namespace
