// The Edit, Object, Options and Reacting Centers commands as the frame
// runs them, the palette's choices, keys and typing, the context menus and
// the test agent's questions of a sketch window.
#include "core/controls/palettes.h"
#include "core/files/directories.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "draw/display_options.h"
#include "draw/file_commands.h"
#include "draw/menu_commands.h"
#include "draw/sketch_window_input.h"
#include "draw/sketch_windows.h"
#include "draw/tests/draw_program.h"
#include "platform/clipboard.h"
#include "platform/menus.h"
#include "platform/test_agent.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/view/object_bounds.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/view/window_data_access.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/palette.h"
#include "sketch/tools/tool_ids.h"
#include "sketch/view/display_units.h"
#include "sketch/view/grid.h"
#include "sketch/view/window_stack.h"
#include "sketch/view/atom_map_display.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Items and selected items of the top level, atoms of the tree.
struct Counts {
  int32_t items = 0;
  int32_t selected = 0;
  int32_t atoms = 0;
};

void CountAtoms(Sketch* s, Counts* c) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].type == kObjAtom) ++c->atoms;
    CountAtoms(GetObjChildSketch(s, i), c);
  }
}

void CountTree(Sketch* s, Counts* c) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
    ++c->items;
    if (s->items[i].flags & kItemSelected) ++c->selected;
  }
  CountAtoms(s, c);
}

// The first atom of the tree and its sketch.
int32_t FirstAtom(Sketch* s, Sketch** where) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].type == kObjAtom) {
      *where = s;
      return i;
    }
    int32_t found = FirstAtom(GetObjChildSketch(s, i), where);
    if (found >= 0) return found;
  }
  return -1;
}

class MenuWiring : public BenzeneWindowTest {
 protected:
  // The window current with its sketch locked for the scope.
  struct Held {
    explicit Held(QELWindowRecord* w) {
      PushSketchWindow(w);
      d = LockSketchWindowData();
    }
    ~Held() {
      UnlockSketchWindowData();
      PopSketchWindow();
    }
    Sketch* sketch() const { return d != nullptr ? d->sketch : nullptr; }
    SketchWindowData* d;
  };
  // A second window opened, then the inspector run on the benzene window:
  // its state, null when it did not open.
  InspectorState* InspectFirstOfTwo(QELWindowRecord** second) {
    *second = OpenSketchWindow(nullptr, nullptr);
    QELMakeWindowActive(window_);
    Pump();
    Menu(3088);  // Chemistry > Run Inspector
    InspectorState* inspector = GetInspectorState();
    return inspector != nullptr && IsChemInspectorOpen(inspector) ? inspector : nullptr;
  }
  Counts Count() {
    Held held(window_);
    Counts c;
    CountTree(held.sketch(), &c);
    return c;
  }
  // An atom of the molecule group at root position group.
  SkRealPoint AtomAt(int32_t group, int32_t atom) {
    Held held(window_);
    return SkGetAtomXY(GetObjChildSketch(held.sketch(), group), atom);
  }
  LRESULT Send(UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT r = SendMessageA(window_->window, message, wparam, lparam);
    Pump();
    return r;
  }
  int32_t Tool() {
    PushSketchWindow(window_);
    SketchWindowData* d = LockSketchWindowDataNoSketch();
    int32_t tool = d != nullptr ? d->toolId : -1;
    UnlockSketchWindowData();
    PopSketchWindow();
    return tool;
  }
  void ChooseTool(int32_t tool) {
    PushSketchWindow(window_);
    int32_t button = FindPaletteButtonByTool(tool);
    PopSketchWindow();
    Send(kQueryFirst, static_cast<WPARAM>(tool), button >= 0 ? button : 15);
  }
};

TEST_F(MenuWiring, EditCommandsSelectCopyPasteClearAndDuplicate) {
  Counts start = Count();
  ASSERT_GT(start.atoms, 0);
  EXPECT_EQ(start.selected, 0);
  Menu(776);  // Select All
  EXPECT_EQ(Count().selected, start.items);
  Menu(772);  // Copy
  Menu(773);  // Paste
  Counts pasted = Count();
  EXPECT_EQ(pasted.atoms, 2 * start.atoms);
  Menu(774);  // Clear takes the pasted copy, which is selected
  EXPECT_EQ(Count().atoms, start.atoms);
  Menu(769);  // Undo brings it back
  EXPECT_EQ(Count().atoms, 2 * start.atoms);
}

TEST_F(MenuWiring, DuplicatePlacesTheSelectedCopyNinetyUnitsRightAndDown) {
  SkRealPoint original{};
  {
    Held held(window_);
    Sketch* where = nullptr;
    int32_t atom = FirstAtom(held.sketch(), &where);
    ASSERT_GE(atom, 0);
    original = SkGetAtomXY(where, atom);
  }
  Counts start = Count();
  Menu(776);
  Menu(777);  // Duplicate
  Counts after = Count();
  EXPECT_EQ(after.atoms, 2 * start.atoms);
  EXPECT_EQ(after.items, 2 * start.items);
  EXPECT_EQ(after.selected, start.items) << "only the copy is selected";
  // The selected group is the copy; its first atom sits 90 units off.
  Held held(window_);
  Sketch* root = held.sketch();
  Sketch* copy = nullptr;
  for (int32_t i = 0; i < root->itemCount; ++i)
    if (root->items[i].rec != nullptr && (root->items[i].flags & kItemSelected)) copy = GetObjChildSketch(root, i);
  ASSERT_NE(copy, nullptr);
  Sketch* where = nullptr;
  int32_t atom = FirstAtom(copy, &where);
  ASSERT_GE(atom, 0);
  SkRealPoint p = SkGetAtomXY(where, atom);
  EXPECT_EQ(p.x, original.x + 90);
  EXPECT_EQ(p.y, original.y + 90);
}

TEST_F(MenuWiring, TheMapToolKeepsCutCopyAndClearFromActing) {
  Menu(776);
  Counts before = Count();
  // The map tool's own start needs a reaction; the rule reads the tool.
  PushSketchWindow(window_);
  LockSketchWindowDataNoSketch()->toolId = tid::kMapAtoms;
  UnlockSketchWindowData();
  PopSketchWindow();
  for (int32_t id : {771, 774}) Menu(id);
  EXPECT_EQ(Count().atoms, before.atoms);
}

TEST_F(MenuWiring, ObjectAndFlipCommandsRunOnTheSelection) {
  // The rightmost atom lands where the leftmost was.
  int32_t right = -1;
  double minX = 1e18, maxX = -1e18;
  {
    Held held(window_);
    Sketch* where = GetObjChildSketch(held.sketch(), 0);
    ASSERT_NE(where, nullptr);
    for (int32_t i = 0; i < where->itemCount; ++i) {
      if (where->items[i].type != kObjAtom || where->items[i].rec == nullptr) continue;
      SkRealPoint p = SkGetAtomXY(where, i);
      if (p.x > maxX) maxX = p.x, right = i;
      if (p.x < minX) minX = p.x;
    }
  }
  ASSERT_GE(right, 0);
  Menu(776);
  Menu(25601);  // Flip > Horizontal
  EXPECT_NEAR(AtomAt(0, right).x, minX, 1.0);
  Menu(1295);  // Group wraps the selected molecule
  Held held(window_);
  Sketch* root = held.sketch();
  int32_t top = 0;
  for (int32_t i = 0; i < root->itemCount; ++i)
    if (root->items[i].rec != nullptr && !(root->items[i].flags & kItemDeleted)) ++top;
  EXPECT_EQ(top, 1);
}

TEST_F(MenuWiring, OptionsTogglesAndReactingCentresFollowTheWindowAndTheProgram) {
  EXPECT_EQ(*GetShowAtomMapsPtr(), 1);
  Menu(1032);  // Show Atom Maps off
  EXPECT_EQ(*GetShowAtomMapsPtr(), 0);
  EXPECT_EQ(QELIsMenuItemChecked(1032), 0);
  Menu(1033);  // Show Inv/Ret Mark off
  EXPECT_EQ(*GetShowInvRetMarksPtr(), 0);
  Menu(1027);  // grid on
  EXPECT_NE(QELIsMenuItemChecked(1027), 0);
  Menu(7683);  // Thicken
  EXPECT_EQ(*GetReactCenterDisplayPtr(), 2);
  EXPECT_NE(QELIsMenuItemChecked(7683), 0);
  // A new window starts with maps and marks shown and hashed centres, and
  // the program-wide options follow it once it is active.
  QELWindowRecord* second = OpenSketchWindow(nullptr, nullptr);
  ASSERT_NE(second, nullptr);
  QELMakeWindowActive(second);
  Pump();
  EXPECT_EQ(*GetShowAtomMapsPtr(), 1);
  EXPECT_EQ(*GetShowInvRetMarksPtr(), 1);
  EXPECT_EQ(*GetReactCenterDisplayPtr(), 3);
  // Going back to the first window brings back its own choices.
  QELMakeWindowActive(window_);
  Pump();
  EXPECT_EQ(*GetShowAtomMapsPtr(), 0);
  EXPECT_EQ(*GetShowInvRetMarksPtr(), 0);
  EXPECT_EQ(*GetReactCenterDisplayPtr(), 2);
}

TEST_F(MenuWiring, OpeningTheMenuBringsBackTheActiveWindowsGrid) {
  QELWindowRecord* second = OpenSketchWindow(nullptr, nullptr);
  ASSERT_NE(second, nullptr);
  int32_t secondLength = 0;
  WithSketchWindow(second, [&](SketchWindowData* d) { secondLength = FixedToInt(d->grid.gridLength); });
  ASSERT_GT(secondLength, 0);
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    d->grid.gridVectorX = 0;
    d->grid.gridVectorY = IntToFixed(secondLength + 100, 0);
    d->grid.gridLength = d->grid.gridVectorY;
  });
  HWND frame = QELGetFrameHandle();
  auto openMenu = [&](QELWindowRecord* w) {
    QELMakeWindowActive(w);
    Pump();
    SendMessageA(frame, WM_INITMENU, static_cast<WPARAM>(GetMenu(frame)), 0);
    return static_cast<int32_t>(GetStdBondLength());
  };
  EXPECT_EQ(openMenu(window_), secondLength + 100);
  EXPECT_EQ(GetDerivedGridForTest().length, secondLength + 100);
  EXPECT_EQ(openMenu(second), secondLength);
}

// The chemistry inspector follows the active window.
TEST_F(MenuWiring, TheOpenInspectorServesTheWindowMadeActive) {
  QELWindowRecord* second = nullptr;
  InspectorState* inspector = InspectFirstOfTwo(&second);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(inspector, nullptr);
  EXPECT_EQ(inspector->window, window_);
  QELMakeWindowActive(second);
  Pump();
  EXPECT_EQ(inspector->window, second);
  QELMakeWindowActive(window_);
  Pump();
  EXPECT_EQ(inspector->window, window_);
}

// A click with the selection tool on an empty spot says where the next
// paste goes; a new document forgets the spot of the window it came from.
TEST_F(MenuWiring, ANewDocumentForgetsWhereTheLastWindowWasClicked) {
  Menu(776);  // Select All
  Menu(772);  // Copy
  RECT c;
  GetClientRect(window_->window, &c);
  ASSERT_TRUE(VokaAgentClick(window_->window, c.right - 40, c.bottom - 40, VOKA_BUTTON_LEFT));
  Pump();
  SkPoint clicked{0, 0};
  WithSketchWindow(window_, [&](SketchWindowData*) { GetPastePoint(&clicked); });
  ASSERT_GT(clicked.x, 0);
  Menu(513);  // File > New
  QELWindowRecord* fresh = Windows().back();
  ASSERT_NE(fresh, window_);
  Menu(773);  // Paste
  WithSketchWindow(fresh, [&](SketchWindowData* d) {
    ASSERT_GT(d->sketch->itemCount, 0);
    BeginSketchDrawing();
    CalcSketchBounds(d->sketch);
    SkRect pasted{};
    SketchObjOp(d->sketch, kOpUnionBounds, 0, reinterpret_cast<intptr_t>(&pasted), 1, 0);
    EndSketchDrawing();
    bool atTheClick = std::abs((pasted.left + pasted.right) / 2 - clicked.x) < 5 &&
                      std::abs((pasted.top + pasted.bottom) / 2 - clicked.y) < 5;
    EXPECT_FALSE(atTheClick) << "pasted where the other window was clicked";
  });
}

// Closing the window the inspector checked leaves it nothing of that
// window's sketch: choosing its results afterwards reads freed memory never.
TEST_F(MenuWiring, TheInspectorForgetsTheSketchOfAClosedWindow) {
  QELWindowRecord* second = nullptr;
  InspectorState* inspector = InspectFirstOfTwo(&second);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(inspector, nullptr);
  VokaAgentWhenWindow("#32770", nullptr, [](HWND box) { SendMessageA(box, WM_COMMAND, IDNO, 0); });
  SendMessageA(window_->window, QELM_CLOSE, 0, 0);
  Pump();
  VokaAgentReset();
  window_ = nullptr;
  QELMakeWindowActive(second);
  Pump();
  inspector = GetInspectorState();
  if (inspector != nullptr && IsChemInspectorOpen(inspector)) {
    EXPECT_EQ(inspector->window, second) << "it serves the window left";
    if (QELWindowRecord* dialog = GetInspectorDialog(inspector)) {
      for (int32_t use = 7177; use <= 7180; ++use) SendMessageA(dialog->window, WM_COMMAND, use, 0);
    }
  }
  Pump();
}

// A window made larger leaves the cursor alone until its new part is
// painted.
TEST_F(MenuWiring, AGrownWindowWaitsForItsPaintBeforeTheCursorChanges) {
  RECT r;
  GetWindowRect(window_->window, &r);
  SetWindowPos(window_->window, 0, 0, 0, r.right - r.left + 80, r.bottom - r.top + 60,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(DrawWindowState().creating, 1);
  UpdateWindow(window_->window);
  EXPECT_EQ(DrawWindowState().creating, 0);
  GetWindowRect(window_->window, &r);
  SetWindowPos(window_->window, 0, 0, 0, r.right - r.left - 40, r.bottom - r.top - 30,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(DrawWindowState().creating, 0) << "a smaller window has nothing new to paint";
}

TEST_F(MenuWiring, HelpAboutShowsTheAboutBox) {
  bool shown = false;
  VokaAgentWhenWindow("#32770", "About", [&](HWND box) {
    shown = true;
    VokaAgentCommand(box, IDOK);
  });
  Menu(273);
  EXPECT_TRUE(shown);
}

TEST_F(MenuWiring, ThePaletteChoiceMakesTheToolCurrentAndTheAgentSeesIt) {
  PushSketchWindow(window_);
  int32_t button = FindPaletteButtonByTool(tid::kEraser);
  HWND buttonWindow = GetPaletteButtonWindow(button);
  PopSketchWindow();
  ASSERT_GE(button, 0);
  Send(QELM_PALETTECHOICE, static_cast<WPARAM>(tid::kEraser), static_cast<LPARAM>(buttonWindow));
  EXPECT_EQ(Tool(), tid::kEraser);
  // The agent's own choice pushes the button, which it can then read.
  Send(kQueryFirst, static_cast<WPARAM>(tid::kSelect), 15);
  EXPECT_EQ(Tool(), tid::kSelect);
  EXPECT_EQ(Send(kQueryFirst + 1, 0, 0), 15);
  EXPECT_EQ(Send(kQueryFirst + 2, 0, 0), tid::kSelect);
  // A tool outside the template range answers itself.
  EXPECT_EQ(Send(kQueryFirst + 4, tid::kEraser, 0), tid::kEraser);
  // A template tool answers the button that holds it, -1 when none does;
  // the existence query agrees.
  int32_t held = -1, missing = -1, heldButton = -1;
  PushSketchWindow(window_);
  for (int32_t t = tid::kPreviousTemplate; t <= 1076; ++t) {
    int32_t b = FindPaletteButtonByTool(t);
    if (b >= 0 && held < 0) {
      held = t;
      heldButton = b;
    }
    if (b < 0 && missing < 0) missing = t;
  }
  PopSketchWindow();
  ASSERT_GE(held, 0) << "the palette holds a template tool";
  ASSERT_GE(missing, 0);
  EXPECT_EQ(Send(kQueryFirst + 4, static_cast<WPARAM>(held), 0), heldButton);
  EXPECT_NE(heldButton, held);
  EXPECT_EQ(Send(kQueryFirst + 4, static_cast<WPARAM>(missing), 0), -1);
  EXPECT_EQ(Send(kQueryFirst + 5, static_cast<WPARAM>(held), 0), 1);
  EXPECT_EQ(Send(kQueryFirst + 5, static_cast<WPARAM>(missing), 0), 0);
  // The ends of the template range: 1026 and 1076 are template tools, the
  // tools beside them answer themselves.
  PushSketchWindow(window_);
  const int32_t lastButton = FindPaletteButtonByTool(1076);
  PopSketchWindow();
  struct Row {
    int32_t tool, answer;
  } rows[] = {{1025, 1025}, {tid::kPreviousTemplate, kPreviousTemplateButton}, {1076, lastButton}, {1077, 1077}};
  for (const Row& r : rows) EXPECT_EQ(Send(kQueryFirst + 4, static_cast<WPARAM>(r.tool), 0), r.answer) << r.tool;
}

TEST_F(MenuWiring, SpaceSwitchesToTheSelectToolAndBack) {
  ChooseTool(tid::kEraser);
  ASSERT_EQ(Tool(), tid::kEraser);
  Send(WM_CHAR, ' ', 0);
  EXPECT_EQ(Tool(), tid::kSelect);
  Send(WM_CHAR, ' ', 0);
  EXPECT_EQ(Tool(), tid::kEraser);
}

TEST_F(MenuWiring, ArrowKeysNudgeTheSelectionAndBackspaceClearsIt) {
  Menu(776);
  SkRealPoint before = AtomAt(0, 0);
  Send(WM_KEYDOWN, VK_RIGHT, 0);
  SkRealPoint after = AtomAt(0, 0);
  EXPECT_GT(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  Send(WM_KEYDOWN, VK_BACK, 0);
  EXPECT_EQ(Count().atoms, 0);
}

TEST_F(MenuWiring, F5AsksForTheReferenceOfTheCompareSketchTest) {
  bool asked = false;
  VokaAgentWhenWindow(nullptr, "Compare Sketch", [&asked](HWND dialog) {
    asked = true;
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  Send(WM_KEYDOWN, VK_F5, 0);
  EXPECT_TRUE(asked);
  VokaAgentReset();
}

// F2, a key of the frame with no menu entry, opens the same dialog
// through the Object menu's command, as the program's loop runs it.
TEST_F(MenuWiring, F2OpensTheCompareSketchDialog) {
  // The program's loop loads its accelerators when it starts running.
  QELStartupState& su = qelStartup();
  if (su.accelerators == 0) su.accelerators = LoadAcceleratorsA(QELGetInstance(), su.app_name);
  ASSERT_NE(su.accelerators, 0u);
  bool asked = false;
  VokaAgentWhenWindow(nullptr, "Compare Sketch", [&asked](HWND dialog) {
    asked = true;
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  VokaAgentKey(VK_F2, true);
  VokaAgentKey(VK_F2, false);
  MSG msg;
  for (int i = 0; i < 10000 && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) break;
    QELLoopMessage(&msg);
  }
  EXPECT_TRUE(asked);
  VokaAgentReset();
}

// F5 compares the window with a reference file: its own saved copy
// passes; with a line added the object count differs, which the log says.
TEST_F(MenuWiring, F5ComparesTheWindowWithTheReferenceAndSaysPassedOrFailed) {
  std::string reference = Doc("reference.skc");
  std::vector<char> name(reference.begin(), reference.end());
  name.push_back('\0');
  WithSketchWindow(window_, [&](SketchWindowData* d) { ASSERT_EQ(SaveFileOfType(name.data(), d->sketch, 30), 1); });
  auto compare = [&]() {
    std::string result;
    VokaAgentWhenWindow(nullptr, "Compare Sketch", [&](HWND dialog) {
      SetDlgItemTextA(dialog, 2094, reference.c_str());
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(2094, EN_CHANGE), 0);
      VokaAgentWhenWindow("#32770", nullptr, [&](HWND shown) {
        char title[32] = {};
        GetWindowTextA(shown, title, sizeof title);
        result = title;
        SendMessageA(shown, WM_COMMAND, IDOK, 0);
      });
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    // The log goes to the document folder: the test's own.
    QELSetDirStr(docs_.c_str(), kQELDirDocument);
    Send(WM_KEYDOWN, VK_F5, 0);
    VokaAgentReset();
    return result;
  };
  // The log is written in the document folder.
  auto log = [] {
    char dir[300] = {};
    QELGetDirStr(dir, kQELDirDocument);
    return std::string(dir) + "/a1.log";
  };
  EXPECT_EQ(compare(), "Passed ");
  std::ifstream passedLog(log());
  ASSERT_TRUE(passedLog.is_open());
  std::string line;
  EXPECT_FALSE(std::getline(passedLog, line)) << "the log stays empty: " << line;
  WithSketchWindow(window_, [](SketchWindowData* d) { AddLineObj(d->sketch, SkRect{10, 10, 200, 200}); });
  EXPECT_EQ(compare(), "Failed ");
  std::ifstream failedLog(log());
  ASSERT_TRUE(std::getline(failedLog, line));
  EXPECT_EQ(line.rfind(" Differ in object number ", 0), 0u) << line;
}

// "bb" as the reference file runs the atom-type self test: every atom type
// drawn once typed and once by its symbol, compared, and "Passed " said;
// the window then holds the labelled atoms, all selected.
TEST_F(MenuWiring, F5WithBbRunsTheAtomTypeSelfTest) {
  QELSetDirStr((docs_ + "/").c_str(), kQELDirTemp);
  auto atoms = [this] {
    Held held(window_);
    Counts c;
    CountAtoms(held.sketch(), &c);
    return c.atoms;
  };
  const int32_t before = atoms();
  std::string result;
  VokaAgentWhenWindow(nullptr, "Compare Sketch", [&](HWND dialog) {
    SetDlgItemTextA(dialog, 2094, "bb");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(2094, EN_CHANGE), 0);
    VokaAgentWhenWindow("#32770", nullptr, [&](HWND shown) {
      char title[32] = {};
      GetWindowTextA(shown, title, sizeof title);
      result = title;
      SendMessageA(shown, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  Send(WM_KEYDOWN, VK_F5, 0);
  VokaAgentReset();
  EXPECT_EQ(result, "Passed ");
  EXPECT_TRUE(std::ifstream(docs_ + "/atoms.skc").good());
  EXPECT_TRUE(std::ifstream(docs_ + "/atom1.skc").good());
  EXPECT_EQ(atoms(), before + 131);
}

TEST_F(MenuWiring, F6TurnsTheDebugNumberingOnAndOff) {
  ASSERT_EQ(GetDebugNumberingMode(), 0);
  Send(WM_KEYDOWN, VK_F6, 0);
  EXPECT_EQ(GetDebugNumberingMode(), 3);
  Send(WM_KEYDOWN, VK_F6, 0);
  EXPECT_EQ(GetDebugNumberingMode(), 0);
}

TEST_F(MenuWiring, TheContextMenuRunsItsCommandThroughTheMainMenu) {
  UINT shown = 0;
  VokaAgentWhenWindow("#32768", nullptr, [&shown](HWND tracking) {
    shown = 1;
    VokaMenuChoose(tracking, 3592);  // Select All
  });
  Send(WM_RBUTTONUP, 0, MAKELPARAM(200, 200));
  EXPECT_EQ(shown, 1u);
  Counts c = Count();
  EXPECT_GT(c.items, 0);
  EXPECT_EQ(c.selected, c.items);
}

TEST_F(MenuWiring, NearTheEdgeTheSmallMenuOpensAndWithTheEraserNone) {
  HMENU tracked = 0;
  VokaAgentWhenWindow("#32768", nullptr, [&tracked](HWND tracking) { tracked = VokaTrackedMenu(tracking); });
  Send(WM_RBUTTONUP, 0, MAKELPARAM(10, 200));
  ASSERT_NE(tracked, HMENU(0));
  EXPECT_EQ(GetMenuItemCount(tracked), 2);
  EXPECT_EQ(GetMenuItemID(tracked, 1), 27154u);
  EXPECT_EQ(MapContextCommand(27154), 1036);
  EXPECT_EQ(MapContextCommand(3597), 1281);
  EXPECT_EQ(MapContextCommand(3586), 0);
  VokaAgentReset();
  ChooseTool(tid::kEraser);
  bool opened = false;
  VokaAgentWhenWindow("#32768", nullptr, [&opened](HWND) { opened = true; });
  Send(WM_RBUTTONUP, 0, MAKELPARAM(200, 200));
  EXPECT_FALSE(opened);
  VokaAgentReset();
}

TEST_F(MenuWiring, TheAgentFindsAnAtomByItsNumber) {
  int32_t number = 0;
  {
    Held held(window_);
    Sketch* where = nullptr;
    int32_t atom = FirstAtom(held.sketch(), &where);
    ASSERT_GE(atom, 0);
    number = SkRec<SkAtom>(where, atom)->number;
  }
  POINT at{-1, -1};
  EXPECT_EQ(Send(kQueryFirst + 16, static_cast<WPARAM>(number), reinterpret_cast<LPARAM>(&at)), 1);
  EXPECT_GE(at.x, 0);
  EXPECT_GE(at.y, 0);
  EXPECT_EQ(Send(kQueryFirst + 16, 9999, reinterpret_cast<LPARAM>(&at)), 0);
}

}  // namespace

namespace {

// A context menu as the resource gives it: 16 places, residue items last.
HMENU SketchContextMenu() {
  HMENU menu = CreatePopupMenu();
  const int32_t ids[] = {3585, 0, 3587, 3588, 3589, 3590, 0, 3592, 3593, 0, 3595, 0, 3597, 3598, 3599, 3600};
  for (int32_t id : ids) {
    if (id == 0) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(id), "item");
    }
  }
  return menu;
}

bool Grayed(HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

TEST_F(MenuWiring, TheContextMenusPasteTakesAPictureOnTheClipboard) {
  HMENU menu = SketchContextMenu();
  ASSERT_TRUE(OpenClipboard(window_->window));
  EmptyClipboard();
  CloseClipboard();
  {
    Held held(window_);
    UpdateContextMenuItems(menu, held.sketch());
  }
  EXPECT_TRUE(Grayed(menu, 3589)) << "nothing to paste";
  ASSERT_TRUE(OpenClipboard(window_->window));
  HGLOBAL picture = GlobalAlloc(GMEM_MOVEABLE, 16);
  ASSERT_NE(SetClipboardData(CF_METAFILEPICT, picture), HANDLE(0));
  CloseClipboard();
  {
    Held held(window_);
    UpdateContextMenuItems(menu, held.sketch());
  }
  EXPECT_FALSE(Grayed(menu, 3589)) << "a picture is pasted as one";
  ASSERT_TRUE(OpenClipboard(window_->window));
  EmptyClipboard();
  CloseClipboard();
  DestroyMenu(menu);
}

TEST_F(MenuWiring, TheContextMenuShowsResidueItemsOnlyForSelectedResidues) {
  HMENU menu = SketchContextMenu();
  Menu(776);
  {
    Held held(window_);
    UpdateContextMenuItems(menu, held.sketch());
  }
  EXPECT_EQ(GetMenuItemCount(menu), 13) << "a molecule is no residue";
  EXPECT_FALSE(Grayed(menu, 3587)) << "Cut";
  {
    Held held(window_);
    // One atom becomes a residue atom and is the selection.
    Sketch* root = held.sketch();
    root->items[0].flags &= ~kItemSelected;
    Sketch* group = GetObjChildSketch(root, 0);
    ASSERT_NE(group, nullptr);
    Sketch* where = nullptr;
    int32_t atom = FirstAtom(group, &where);
    ASSERT_GE(atom, 0);
    SkRec<SkAtom>(where, atom)->element = kElemResidue;
    where->items[atom].flags |= kItemSelected;
    UpdateContextMenuItems(menu, root);
  }
  EXPECT_EQ(GetMenuItemCount(menu), 16);
  EXPECT_EQ(GetMenuItemID(menu, 13), 3598u);
  EXPECT_FALSE(Grayed(menu, 3598)) << "Open Residue with one residue selected";
  EXPECT_FALSE(Grayed(menu, 3599)) << "Expand Residue";
  EXPECT_TRUE(Grayed(menu, 3600)) << "no expanded residue to contract";
  DestroyMenu(menu);
}

}  // namespace
