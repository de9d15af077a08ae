// Labels typed in the drawing program as a user types them: clicks at
// device pixels in the sketch window, keys through the program's own
// message loop (accelerators included), then the saved atoms. Enter and
// Esc belong to the label editors, a label goes where the canvas was
// clicked, several selected atoms get a visible editor, and Esc drops a
// pending label whatever has the keyboard.
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/textedit/in_place_edit.h"
#include "draw/file_commands.h"
#include "draw/sketch_window_input.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_label_editor.h"
#include "sketch/chem/records/atom_text_edit.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/query3d/commands3d.h"
#include "sketch/geometry/tests/lost_coords_answer.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int32_t kAtomTool = 1013;
constexpr int32_t kSelectTool = 1000;
constexpr UINT kSelectToolQuery = kQueryFirst + 0;

struct SeenAtom {
  int32_t number;
  int32_t element;
  POINT at;  // device pixels of the window
};

class LabelTyping : public BenzeneWindowTest {
 protected:
  void SetUp() override {
    BenzeneWindowTest::SetUp();
    if (HasFatalFailure()) return;
    QELStartupState& su = qelStartup();
    // The program's loop loads its accelerators when it starts running.
    if (su.accelerators == 0) su.accelerators = LoadAcceleratorsA(QELGetInstance(), su.app_name);
    ASSERT_NE(su.accelerators, 0u);
    quits_ = VokaIdleQuitCount();
  }
  // The messages as the program's loop handles them.
  void Loop() {
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE); ++i) {
      if (msg.message == WM_QUIT) break;
      QELLoopMessage(&msg);
    }
  }
  void Tool(int32_t tool) {
    SendMessageA(window_->window, kSelectToolQuery, static_cast<WPARAM>(tool), -1);
    Loop();
  }
  void Click(POINT p) {
    ASSERT_TRUE(VokaAgentClick(window_->window, p.x, p.y, VOKA_BUTTON_LEFT)) << p.x << "," << p.y;
    Loop();
  }
  // One key after the other, each to the window that has the keyboard
  // when it is pressed, as a person types.
  void Type(const char* text) {
    for (const char* c = text; *c; ++c) {
      char one[2] = {*c, 0};
      VokaAgentTypeText(one);
      Loop();
    }
  }
  void Key(UINT vk) {
    VokaAgentKey(vk, true);
    VokaAgentKey(vk, false);
    Loop();
  }
  // Every atom of the window with its place in device pixels.
  std::vector<SeenAtom> Atoms() {
    std::vector<SeenAtom> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      BeginSketchDrawing();
      Collect(d->sketch, &out);
      EndSketchDrawing();
    });
    return out;
  }
  static void Collect(Sketch* s, std::vector<SeenAtom>* out) {
    for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
      if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
      if (s->items[i].type == kObjAtom) {
        const SkAtom* a = SkRec<SkAtom>(s, i);
        SkPoint p = VirtualToDevicePoint(SkPoint{a->xInt, a->yInt});
        out->push_back({a->number, a->element, POINT{p.x, p.y}});
      }
      Collect(GetObjChildSketch(s, i), out);
    }
  }
  int Count(int32_t element) {
    int n = 0;
    for (const SeenAtom& a : Atoms()) n += a.element == element;
    return n;
  }
  // An empty place of the window: below the benzene ring.
  POINT Empty(int dx = 0) {
    RECT c;
    GetClientRect(window_->window, &c);
    return {c.right / 2 - 120 + dx, c.bottom - 90};
  }
  bool NoDialogRan() { return VokaIdleQuitCount() == quits_ && !fontShown_; }
  // The Font dialog, should it open, is noted and cancelled.
  void WatchForFontDialog() {
    VokaAgentWhenWindow("#32770", "Font", [this](HWND dialog) {
      fontShown_ = true;
      PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
  }
  bool fontShown_ = false;
  void KeepPicture(const std::string& name) {
    const char* dir = std::getenv("VOKA_PNG_DIR");
    if (dir == nullptr || *dir == 0) return;
    UpdateWindow(window_->window);
    VokaWriteWindowPng(QELGetFrameHandle(), (std::string(dir) + "/" + name + ".png").c_str());
  }

  int quits_ = 0;
};

constexpr int32_t kNitrogen = 7;
constexpr int32_t kOxygen = 8;

// Enter ends the label edit in both editors; the frame's "^M" accelerator
// (the Font dialog) must not take it, nor "^H" the Backspace typed to
// correct the label.
TEST_F(LabelTyping, EnterCommitsTheLabelOfEitherEditorAndNoDialogOpens) {
  struct Case {
    int32_t tool;
    const char* typed;  // Backspace ("\b") corrects a wrong letter
    int32_t element;
  } cases[] = {{kSelectTool, "X\bN", kNitrogen}, {kAtomTool, "O", kOxygen}};
  int dx = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    Tool(c.tool);
    Click(Empty(dx));
    dx += 120;
    int before = Count(c.element);
    WatchForFontDialog();
    Type(c.typed);
    ASSERT_TRUE(IsAtomTextEditOpen() || IsAtomLabelEditorOpen());
    Key(VK_RETURN);
    EXPECT_FALSE(IsAtomTextEditOpen());
    EXPECT_FALSE(IsAtomLabelEditorOpen());
    EXPECT_EQ(Count(c.element), before + 1);
    EXPECT_TRUE(NoDialogRan()) << "a modal dialog opened";
    VokaAgentReset();
  }
  KeepPicture("label_typing_enter");
}

// Letters typed in one go, before the label editor the first one opened
// has the keyboard, still make one label.
TEST_F(LabelTyping, LettersTypedAheadOfTheEditorMakeOneLabel) {
  constexpr int32_t kChlorine = 17;
  Tool(kSelectTool);
  Click(Empty());
  int before = Count(kChlorine);
  VokaAgentTypeText("Cl");
  Loop();
  Key(VK_RETURN);
  EXPECT_FALSE(IsAtomTextEditOpen());
  EXPECT_FALSE(IsAtomLabelEditorOpen());
  EXPECT_EQ(Count(kChlorine), before + 1);
}

// A label that cost a 3-D model its coordinates asks, when Enter ends it,
// whether to keep it; Undo takes the label back. The question comes once.
TEST_F(LabelTyping, EnterAfterLostCoordinatesAsksAndUndoTakesTheLabelBack) {
  ScriptLostCoordsAnswer(0);
  const int32_t asked = LostCoordsQuestionsAsked();
  Tool(kAtomTool);
  Click(Empty());
  int before = Count(kOxygen);
  Type("O");
  SetLostCoordsFlag(1);
  Key(VK_RETURN);
  EXPECT_EQ(LostCoordsQuestionsAsked(), asked + 1);
  EXPECT_EQ(Count(kOxygen), before) << "Undo";
  EXPECT_EQ(GetLostCoordsFlag(), 0);
  Click(Empty(120));
  Type("O");
  Key(VK_RETURN);
  EXPECT_EQ(LostCoordsQuestionsAsked(), asked + 1) << "nothing lost this time";
  EXPECT_EQ(Count(kOxygen), before + 1);
  SetLostCoordsQuestionForTest(nullptr);
}

// Ctrl+M is still the Font command's key while a label is typed: only the
// plain Enter belongs to the editor.
TEST_F(LabelTyping, CtrlMStillReachesTheFrame) {
  Tool(kSelectTool);
  Click(Empty());
  Type("N");
  ASSERT_TRUE(IsAtomTextEditOpen());
  WatchForFontDialog();
  VokaAgentKey(VK_CONTROL, true);
  VokaAgentKey('M', true);
  VokaAgentKey('M', false);
  VokaAgentKey(VK_CONTROL, false);
  Loop();
  EXPECT_TRUE(fontShown_);
}

// Enter, Tab and Backspace on the canvas with nothing selected and no
// label being typed are no Ctrl+M (Font), Ctrl+I (Italic) or Ctrl+H
// (Ungroup): the frame's accelerators take none of their characters, and
// Enter opens no dialog; Ctrl+M there still opens Font.
TEST_F(LabelTyping, EnterTabAndBackspaceOnTheCanvasAreNoCommandKeys) {
  Tool(kSelectTool);
  Click(Empty());
  ASSERT_FALSE(IsAtomTextEditOpen());
  HACCEL table = qelStartup().accelerators;
  for (WPARAM c : {WPARAM{'\r'}, WPARAM{'\t'}, WPARAM{'\b'}}) {
    MSG m{window_->window, WM_CHAR, c, 0, 0, {0, 0}};
    EXPECT_EQ(TranslateAcceleratorA(QELGetFrameHandle(), table, &m), 0) << "character " << c;
  }
  WatchForFontDialog();
  Key(VK_RETURN);
  EXPECT_TRUE(NoDialogRan()) << "Enter opened a dialog";
  VokaAgentKey(VK_CONTROL, true);
  VokaAgentKey('M', true);
  VokaAgentKey('M', false);
  VokaAgentKey(VK_CONTROL, false);
  Loop();
  EXPECT_TRUE(fontShown_) << "Ctrl+M opens Font";
}

// Three labels typed after clicks at three places become three atoms,
// each where its click was: at 100 %, and at 200 % with the view scrolled.
TEST_F(LabelTyping, ALabelTypedAfterAClickGoesWhereTheClickWas) {
  for (bool zoomed : {false, true}) {
    SCOPED_TRACE(zoomed ? "200 %, scrolled" : "100 %");
    window_ = OpenFileInWindow(Fixture("benzene.mol").c_str(), 33);
    ASSERT_NE(window_, nullptr);
    QELMakeWindowActive(window_);
    Loop();
    if (zoomed) {
      Menu(6918);  // Options > Zoom > 200% Size
      for (int k = 0; k < 3; ++k) {
        SendMessageA(window_->window, WM_VSCROLL, SB_LINEDOWN, 0);
        SendMessageA(window_->window, WM_HSCROLL, SB_LINERIGHT, 0);
      }
      Loop();
    }
    Tool(kSelectTool);
    std::vector<POINT> clicks = {{110, 70}, {230, 110}, {350, 70}};
    for (POINT p : clicks) {
      Click(p);
      Type("N");
      Key(VK_RETURN);
    }
    std::vector<SeenAtom> nitrogens;
    for (const SeenAtom& a : Atoms())
      if (a.element == kNitrogen) nitrogens.push_back(a);
    ASSERT_EQ(nitrogens.size(), clicks.size());
    for (size_t k = 0; k < clicks.size(); ++k) {
      EXPECT_NEAR(nitrogens[k].at.x, clicks[k].x, 3) << k;
      EXPECT_NEAR(nitrogens[k].at.y, clicks[k].y, 3) << k;
    }
    KeepPicture(zoomed ? "label_typing_three_clicks_200" : "label_typing_three_clicks");
  }
}

// With several atoms selected the editor shows in the window, and its
// label goes to every selected atom.
TEST_F(LabelTyping, SeveralSelectedAtomsGetAVisibleEditor) {
  // As opened, and with the view scrolled down and right.
  for (int scrolled : {0, 4}) {
    SCOPED_TRACE(scrolled);
    window_ = OpenFileInWindow(Fixture("benzene.mol").c_str(), 33);
    ASSERT_NE(window_, nullptr);
    QELMakeWindowActive(window_);
    Loop();
    for (int k = 0; k < scrolled; ++k) {
      SendMessageA(window_->window, WM_VSCROLL, SB_LINEDOWN, 0);
      SendMessageA(window_->window, WM_HSCROLL, SB_LINERIGHT, 0);
    }
    Loop();
    // The atoms of the ring's upper half, caught by a rectangle dragged
    // round them (the molecule itself is not caught whole).
    std::vector<SeenAtom> ring = Atoms();
    ASSERT_EQ(ring.size(), 6u);
    RECT box{ring[0].at.x, ring[0].at.y, ring[0].at.x, ring[0].at.y};
    for (const SeenAtom& a : ring) {
      box.left = std::min<LONG>(box.left, a.at.x);
      box.top = std::min<LONG>(box.top, a.at.y);
      box.right = std::max<LONG>(box.right, a.at.x);
      box.bottom = std::max<LONG>(box.bottom, a.at.y);
    }
    LONG middle = (box.top + box.bottom) / 2;
    int upper = 0;
    for (const SeenAtom& a : ring) upper += a.at.y < middle;
    ASSERT_GE(upper, 2);
    Tool(kSelectTool);
    HWND w = window_->window;
    VokaAgentMouseDown(w, box.left - 30, box.top - 30, VOKA_BUTTON_LEFT);
    for (int k = 1; k <= 10; ++k)
      VokaAgentMouseMove(w, box.left - 30 + k * (box.right - box.left + 60) / 10,
                         box.top - 30 + k * (middle - box.top + 30) / 10);
    VokaAgentMouseUp(w, box.right + 30, middle, VOKA_BUTTON_LEFT);
    Loop();
    Type("N");
    ASSERT_TRUE(IsAtomTextEditOpen());
    HWND edit = qelInPlaceEditWindow();
    ASSERT_NE(edit, 0u);
    EXPECT_TRUE(IsWindowVisible(edit));
    RECT e, c;
    GetWindowRect(edit, &e);
    GetWindowRect(window_->window, &c);
    EXPECT_GT(e.right - e.left, 4);
    EXPECT_GT(e.bottom - e.top, 4);
    EXPECT_TRUE(e.left >= c.left && e.right <= c.right && e.top >= c.top && e.bottom <= c.bottom)
        << e.left << "," << e.top << "-" << e.right << "," << e.bottom << " in " << c.left << "," << c.top << "-"
        << c.right << "," << c.bottom;
    KeepPicture("label_typing_selection_editor_" + std::to_string(scrolled));
    Key(VK_RETURN);
    EXPECT_EQ(Count(kNitrogen), upper);
    EXPECT_EQ(Atoms().size(), 6u);
  }
}

// Esc drops the label in each state: in either editor, and after the
// editor lost the keyboard to the window (a menu was opened meanwhile);
// the edit before it stays.
TEST_F(LabelTyping, EscapeDropsAPendingLabelInEveryState) {
  struct Case {
    int32_t tool;
    bool keyboardToWindow;
    bool menuOpened;  // (a menu opened ends an atom-tool edit by applying it)
  } cases[] = {{kSelectTool, false, false},
               {kAtomTool, false, false},
               {kSelectTool, true, true},
               {kAtomTool, true, false}};
  // The edit before: a nitrogen typed and applied.
  Tool(kSelectTool);
  Click(Empty(-120));
  Type("N");
  Key(VK_RETURN);
  ASSERT_EQ(Count(kNitrogen), 1);
  int dx = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tool) + (c.keyboardToWindow ? " window" : " editor"));
    std::vector<SeenAtom> before = Atoms();
    Tool(c.tool);
    Click(Empty(dx));
    dx += 60;
    Type("Cl");
    ASSERT_TRUE(IsAtomTextEditOpen() || IsAtomLabelEditorOpen());
    if (c.keyboardToWindow) {
      if (c.menuOpened)
        SendMessageA(QELGetFrameHandle(), WM_INITMENU, static_cast<WPARAM>(GetMenu(QELGetFrameHandle())), 0);
      SetFocus(window_->window);
      Loop();
    }
    Key(VK_ESCAPE);
    EXPECT_FALSE(IsAtomTextEditOpen());
    EXPECT_FALSE(IsAtomLabelEditorOpen());
    // A click elsewhere afterwards applies nothing.
    Tool(kSelectTool);
    Click(Empty(dx + 200));
    std::vector<SeenAtom> after = Atoms();
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(Count(17), 0);
    EXPECT_EQ(Count(kNitrogen), 1);
  }
}

}  // namespace

namespace {

// Labels typed on a ring atom after a click on it: a "+" part hangs a new
// atom on it, ";" parts go on from the atom the part before left, a
// bracketed angle draws one bond, "*1" gives the atom the first
// attachment point with arrowheads for its mark (both points would exceed
// a ring carbon's valence).
TEST_F(LabelTyping, ALabelOnAnAtomAppliesEachOfItsParts) {
  constexpr int32_t kCarbon = 6, kChlorine = 17;
  struct Case {
    const char* typed;
    int added;                     // new atoms
    std::vector<int32_t> elements;  // elements among the new atoms
    int32_t clicked;               // the clicked atom's element afterwards
    int32_t attachment;            // its R-group attachment points
  } cases[] = {
      {"+Cl", 1, {kChlorine}, kCarbon, 0},
      {"N;+O;+N", 2, {kOxygen, kNitrogen}, kNitrogen, 0},
      {"[45]", 1, {kCarbon}, kCarbon, 0},
      {"*1", 0, {}, kCarbon, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    window_ = OpenFileInWindow(Fixture("benzene.mol").c_str(), 33);
    ASSERT_NE(window_, nullptr);
    QELMakeWindowActive(window_);
    Loop();
    Tool(kSelectTool);
    std::vector<SeenAtom> before = Atoms();
    ASSERT_EQ(before.size(), 6u);
    Click(before[0].at);
    Type(c.typed);
    Key(VK_RETURN);
    std::vector<SeenAtom> after = Atoms();
    ASSERT_EQ(after.size(), before.size() + c.added);
    std::vector<int32_t> added;
    for (size_t k = before.size(); k < after.size(); ++k) added.push_back(after[k].element);
    std::sort(added.begin(), added.end());
    std::vector<int32_t> expected = c.elements;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(added, expected);
    EXPECT_EQ(after[0].element, c.clicked);
    for (size_t k = 1; k < before.size(); ++k) EXPECT_EQ(after[k].element, kCarbon) << k;
    int32_t attachment = -1, arrows = -1;
    ForEachInMolecules(window_, kObjAtom, [&](Sketch* s, int32_t i) {
      if (attachment >= 0) return;
      attachment = static_cast<int32_t>((SkRec<SkAtom>(s, i)->flags >> kAtomShiftRGroupAtch) & 3u);
      arrows = GetObjArrowStyle(s, i);
    });
    EXPECT_EQ(attachment, c.attachment);
    // The attachment mark gets arrowheads to be drawn with.
    if (c.attachment) {
      EXPECT_NE(arrows, 0);
    }
  }
}

}  // namespace
