// Residues and sequences in the running program: Residue > Open and the
// residue window's File menu and close questions, Import and Export of
// sequence files, Rgroup Atom, the cursor on mouse moves, and
// the undo an edit asks for.
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/tab_pages.h"
#include "core/dialogs/tests/tab_dialog_driver.h"
#include "core/files/directories.h"
#include "core/framework/tests/window_pixels.h"
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "draw/draw_settings.h"
#include "draw/file_commands.h"
#include "draw/menu_commands.h"
#include "draw/ole_commands.h"
#include "draw/sketch_window_input.h"
#include "draw/sketch_windows.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/dialogs/tests/agent_messages.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_list_window.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/edit_objects_frame.h"
#include "sketch/tools/edit_objects_pages.h"
#include "sketch/tools/palette.h"
#include "sketch/tools/select_state.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>


namespace {

class ResidueProgram : public BenzeneWindowTest {
 protected:
  // A new window, active, with a sequence being typed in it.
  QELWindowRecord* NewWindowTypingASequence() {
    Menu(513);
    QELWindowRecord* w = Windows().back();
    QELMakeWindowActive(w);
    Pump();
    Held held(w);
    held.d->toolId = 1110;  // the Sequence tool
    StartSequenceTyping(held.sketch(), SkPoint{2000, 2000});
    return w;
  }
  void SetUp() override {
    BenzeneWindowTest::SetUp();
    // The shipped sequence maps and libraries in the template directory.
    char dir[300] = {};
    QELGetDirStr(dir, kQELDirTemplate);
    templates_ = dir;
    InstallSequenceTemplates();
    FreeResidueLibrary();
    ApplySequenceType(GetCurrentSequenceType());
  }
  void TearDown() override {
    EXPECT_EQ(VokaAgentFailures(), 0);
    BenzeneWindowTest::TearDown();
  }
  void When(const char* caption, std::function<void(HWND)> step) { VokaAgentWhenWindow(nullptr, caption, step); }
  void AnswerFileDialog(const char* title, const std::string& name) {
    When(title, [name](HWND dialog) {
      SetDlgItemTextA(dialog, edt1, name.c_str());
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
  }
  void ChooseSequenceType(int line) {
    When("Choose Sequence Type", [line](HWND dialog) {
      HWND list = GetDlgItem(dialog, 1723);
      SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1723, LBN_SELCHANGE), static_cast<LPARAM>(list));
      VokaAgentCommand(dialog, IDOK);
    });
  }
  // The window's sketch with the window current and locked for the scope.
  struct Held {
    explicit Held(QELWindowRecord* w) {
      PushSketchWindow(w);
      d = LockSketchWindowData();
    }
    ~Held() {
      if (d != nullptr) UnlockSketchWindowData();
      PopSketchWindow();
    }
    Sketch* sketch() { return d != nullptr ? d->sketch : nullptr; }
    SketchWindowData* d = nullptr;
  };
  // The residue atoms of the window's tree.
  int32_t CountResidues(QELWindowRecord* w) {
    Held held(w);
    std::function<int32_t(Sketch*)> count = [&](Sketch* s) {
      int32_t n = 0;
      for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
        if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
        if (s->items[i].type == kObjAtom && SkRec<SkAtom>(s, i)->element == kElemResidue) ++n;
        n += count(GetObjChildSketch(s, i));
      }
      return n;
    };
    return count(held.sketch());
  }
  // Selects only the first residue atom (not a cap) of the tree; false
  // when none.
  bool SelectFirstResidue(QELWindowRecord* w) {
    Held held(w);
    Sketch* root = held.sketch();
    if (root == nullptr) return false;
    DeselectAll(root);
    std::function<bool(Sketch*)> pick = [&](Sketch* s) {
      for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
        if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
        if (s->items[i].type == kObjAtom && SkRec<SkAtom>(s, i)->element == kElemResidue &&
            !IsLeavingGroup(s, i)) {
          s->items[i].flags |= kItemSelected;
          return true;
        }
        if (pick(GetObjChildSketch(s, i))) return true;
      }
      return false;
    };
    return pick(root);
  }
  std::string WindowText(QELWindowRecord* w) {
    char text[300] = {};
    QELGetWindowTitle(w, text, sizeof text);
    return text;
  }
  std::string MenuText(int32_t id) {
    char text[300] = {};
    GetMenuStringA(GetMenu(QELGetFrameHandle()), static_cast<UINT>(id), text, sizeof text, MF_BYCOMMAND);
    return text;
  }
  // Imports "ACDE" as one-letter amino acids into the window.
  void ImportAcde() {
    std::ofstream(Doc("acde.seq")) << "ACDE\r\n";
    AnswerFileDialog("Import", Doc("acde.seq"));
    ChooseSequenceType(0);
    Menu(6660);
  }
  // Makes the benzene ring's residue "Ala" out of an imported sequence:
  // a new window holding only the sequence.
  QELWindowRecord* SequenceWindow() {
    Menu(513);
    QELWindowRecord* w = Windows().back();
    QELMakeWindowActive(w);
    Pump();
    ImportAcde();
    return w;
  }
  // Opens the first residue of the owner in its window and marks the copy
  // edited; the residue window, null when none opened.
  QELWindowRecord* OpenEditedResidue(QELWindowRecord* owner) {
    size_t before = Windows().size();
    if (!SelectFirstResidue(owner)) return nullptr;
    Menu(5124);
    if (Windows().size() != before + 1) return nullptr;
    QELWindowRecord* residue = Windows().back();
    Held held(residue);
    held.sketch()->flags |= kSketchModified;
    return residue;
  }
  // The next message box of the program is read into said and answered OK.
  void ReadNextBox(std::vector<std::string>* said) {
    VokaAgentWhenWindow("#32770", MessageCaption(), [said](HWND box) {
      char text[300] = {};
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      said->push_back(text);
      SendMessageA(box, WM_COMMAND, IDOK, 0);
    });
  }
  std::string templates_;
};

TEST_F(ResidueProgram, TheSequenceTypesAreReadyAtStart) {
  int32_t current = -1;
  EXPECT_EQ(GetSequenceTypes(&current, nullptr).size(), 4u);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(GetSequenceShowField(kSeqDelimiter), '-');
}

TEST_F(ResidueProgram, TheSequenceMenuSwitchesTheProgramsSettingsAndType) {
  int32_t before = GetDrawProgramSettings()->sequence.showSeqBonds;
  Menu(7937);  // Show Sequence Bonds
  EXPECT_EQ(GetDrawProgramSettings()->sequence.showSeqBonds, before ? 0 : 1);
  EXPECT_EQ(GetSequenceShowField(kSeqShowSequenceBonds), before ? 0 : 1);
  PushSketchWindow(window_);
  UpdateMenuStates();
  PopSketchWindow();
  UINT state = GetMenuState(GetMenu(QELGetFrameHandle()), 7937, MF_BYCOMMAND);
  EXPECT_EQ((state & MF_CHECKED) != 0, before == 0);
  EXPECT_EQ(QELIsMenuItemDisabled(7937), 0);
  // The type items follow the switches: the second type becomes current.
  Menu(7936 + 9);
  EXPECT_EQ(GetCurrentSequenceType(), 1);
}

TEST_F(ResidueProgram, KeysAndEditCommandsGoToTheTypedSequence) {
  QELWindowRecord* w = NewWindowTypingASequence();
  ASSERT_TRUE(IsTypingSequence());
  for (char c : std::string("ACD")) SendMessageA(w->window, WM_CHAR, static_cast<WPARAM>(c), 0);
  Pump();
  EXPECT_EQ(CountResidues(w), 5) << "three residues and two caps";
  SendMessageA(w->window, WM_KEYDOWN, VK_BACK, 0);
  Pump();
  EXPECT_EQ(CountResidues(w), 4) << "Backspace took the last residue";
  // Select All while typing selects the typed sequence, not the sketch.
  Menu(776);
  EXPECT_TRUE(HasTypingSelection());
  EndSequenceTyping();
}

// Paste while a sequence is typed takes the clipboard's text as keys:
// each letter one residue, every other character skipped; Paste is offered
// only when there is text, even with a picture on the clipboard.
TEST_F(ResidueProgram, PasteWhileTypingASequenceTypesTheClipboardsLetters) {
  QELWindowRecord* w = NewWindowTypingASequence();
  ASSERT_TRUE(IsTypingSequence());
  auto put = [](UINT format, HGLOBAL h) {
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    SetClipboardData(format, h);
    CloseClipboard();
  };
  auto grayed = [] {
    SendMessageA(QELGetFrameHandle(), WM_INITMENU, 0, 0);
    return (GetMenuState(GetMenu(QELGetFrameHandle()), 773, MF_BYCOMMAND) & MF_GRAYED) != 0;
  };
  put(CF_METAFILEPICT, GlobalAlloc(GMEM_MOVEABLE, 16));
  EXPECT_TRUE(grayed()) << "a picture is no text";
  const char text[] = "AC-D\r\n";
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof text);
  std::memcpy(GlobalLock(h), text, sizeof text);
  GlobalUnlock(h);
  put(CF_TEXT, h);
  EXPECT_FALSE(grayed());
  Menu(773);
  EXPECT_EQ(CountResidues(w), 5) << "three residues and two caps";
  EXPECT_TRUE(IsTypingSequence()) << "typing goes on";
  // Only the first 32000 characters are read: letters after them are not.
  const std::string longer = std::string(32000, '-') + "ACD";
  HGLOBAL big = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, longer.size() + 1);
  std::memcpy(GlobalLock(big), longer.c_str(), longer.size() + 1);
  GlobalUnlock(big);
  put(CF_TEXT, big);
  Menu(773);
  EXPECT_EQ(CountResidues(w), 5) << "nothing typed";
  EndSequenceTyping();
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  CloseClipboard();
}

// Closing a window while a sequence is typed in it ends the typing: the
// next window's keys and commands do not reach the closed one.
TEST_F(ResidueProgram, ClosingTheWindowEndsTheSequenceTypedInIt) {
  QELWindowRecord* w = NewWindowTypingASequence();
  for (char c : std::string("AC")) SendMessageA(w->window, WM_CHAR, static_cast<WPARAM>(c), 0);
  Pump();
  ASSERT_TRUE(IsTypingSequence());
  VokaAgentWhenWindow("#32770", nullptr, [](HWND box) { SendMessageA(box, WM_COMMAND, IDNO, 0); });
  SendMessageA(w->window, QELM_CLOSE, 0, 0);
  Pump();
  VokaAgentReset();
  std::vector<QELWindowRecord*> left = Windows();
  ASSERT_EQ(std::find(left.begin(), left.end(), w), left.end()) << "closed";
  EXPECT_FALSE(IsTypingSequence());
  // The window left active takes keys and commands as usual.
  QELMakeWindowActive(window_);
  Pump();
  SendMessageA(window_->window, WM_CHAR, 'A', 0);
  Menu(776);
  Pump();
}

TEST_F(ResidueProgram, ImportReadsTheSequenceAndExportWritesItBack) {
  QELWindowRecord* w = SequenceWindow();
  EXPECT_EQ(CountResidues(w), 6) << "four residues and the two caps";
  {
    Held held(w);
    EXPECT_TRUE(held.sketch()->flags & kSketchModified);
  }
  // Export needs the sequence selected.
  Menu(776);
  PushSketchWindow(w);
  UpdateMenuStates();
  PopSketchWindow();
  EXPECT_EQ(QELIsMenuItemDisabled(2821), 0) << "Export > Sequence with residues selected";
  AnswerFileDialog("Export", Doc("back.seq"));
  Menu(2821);
  std::ifstream in(Doc("back.seq"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "ACDE\r\n");
}

// The anchors of the window's residues (caps left out) in item order of
// their codes, in device pixels.
std::vector<std::pair<std::string, POINT>> ResiduePlaces(QELWindowRecord* w) {
  std::vector<std::pair<std::string, POINT>> out;
  PushSketchWindow(w);
  SketchWindowData* d = LockSketchWindowData();
  std::function<void(Sketch*)> walk = [&](Sketch* s) {
    for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
      if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
      if (s->items[i].type == kObjAtom && SkRec<SkAtom>(s, i)->element == kElemResidue && !IsLeavingGroup(s, i)) {
        char label[32] = {};
        GetResidueLabel(s, i, label, sizeof label);
        const SkAtom* a = SkRec<SkAtom>(s, i);
        SkPoint p = VirtualToDevicePoint(SkPoint{a->xInt, a->yInt});
        out.emplace_back(label, POINT{p.x, p.y});
      }
      walk(GetObjChildSketch(s, i));
    }
  };
  if (d != nullptr) walk(d->sketch);
  if (d != nullptr) UnlockSketchWindowData();
  PopSketchWindow();
  return out;
}

// Without wrapping the file's own layout is kept: a second line that
// begins with two blanks starts two places right of the first line's
// start, one line lower; the first residue goes where the user clicked
// into empty space before importing.
TEST_F(ResidueProgram, ImportKeepsTheFilesColumnsAndStartsAtTheClick) {
  Menu(513);
  QELWindowRecord* w = Windows().back();
  QELMakeWindowActive(w);
  Pump();
  SetSequenceShowField(kSeqWrap, 0);
  RECT c{};
  GetClientRect(w->window, &c);
  POINT click{c.right / 3, c.bottom / 3};
  VokaAgentAdvanceClock(2000);
  ASSERT_TRUE(VokaAgentClick(w->window, click.x, click.y, VOKA_BUTTON_LEFT));
  Pump();
  std::ofstream(Doc("layout.seq")) << "AC\r\n  DE\r\n";
  AnswerFileDialog("Import", Doc("layout.seq"));
  ChooseSequenceType(0);
  Menu(6660);
  std::vector<std::pair<std::string, POINT>> at = ResiduePlaces(w);
  ASSERT_EQ(at.size(), 4u);
  std::map<std::string, POINT> by;
  for (const auto& p : at) by[p.first] = p.second;
  ASSERT_EQ(by.size(), 4u);
  EXPECT_NEAR(by["A"].x, click.x, 1);
  EXPECT_NEAR(by["A"].y, click.y, 1);
  int32_t step = by["C"].x - by["A"].x;
  EXPECT_GT(step, 0);
  EXPECT_NEAR(by["D"].x, by["A"].x + 2 * step, 1) << "two blanks, two places";
  EXPECT_GT(by["D"].y, by["A"].y);
  EXPECT_NEAR(by["E"].x, by["D"].x + step, 1);
}

// Esc pressed while a sequence file is read stops the read; the residues
// read so far stay.
TEST_F(ResidueProgram, EscStopsTheImportAndKeepsWhatWasRead) {
  Menu(513);
  QELWindowRecord* w = Windows().back();
  QELMakeWindowActive(w);
  Pump();
  std::ofstream(Doc("long.seq")) << "ACDEFGHIKLMNPQRSTVWY\r\n";
  AnswerFileDialog("Import", Doc("long.seq"));
  When("Choose Sequence Type", [w](HWND dialog) {
    HWND list = GetDlgItem(dialog, 1723);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1723, LBN_SELCHANGE), static_cast<LPARAM>(list));
    VokaAgentCommand(dialog, IDOK);
    // The key waits in the queue for the read.
    PostMessageA(w->window, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  Menu(6660);
  std::vector<std::pair<std::string, POINT>> at = ResiduePlaces(w);
  ASSERT_FALSE(at.empty()) << "what was read stays";
  EXPECT_LT(at.size(), 20u);
  EXPECT_EQ(at.front().first, "A");
}

// The areas the window was painted in, in client pixels, oldest first,
// while NotePaints stands in front of its window procedure.
std::vector<RECT> g_paintAreas;
WNDPROC g_sketchProc = nullptr;
LRESULT CALLBACK NotePaints(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  RECT area{};
  if (message == WM_PAINT && GetUpdateRect(window, &area, FALSE)) g_paintAreas.push_back(area);
  return CallWindowProcA(g_sketchProc, window, message, wparam, lparam);
}

bool Holds(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// While a sequence file is read, each residue shows as soon as it is
// read, painted in the area of that residue and its bond alone; the whole
// window is painted once, after the read. The view is zoomed and
// scrolled, and the read starts where the user clicked.
TEST_F(ResidueProgram, ImportPaintsEachResidueAsItIsRead) {
  constexpr int32_t kZoom200 = 6918;
  Menu(513);
  QELWindowRecord* w = Windows().back();
  QELMakeWindowActive(w);
  Pump();
  Menu(kZoom200);
  SendMessageA(w->window, WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  SendMessageA(w->window, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  Pump();
  RECT client{};
  GetClientRect(w->window, &client);
  POINT click{client.right / 3, client.bottom / 2};
  VokaAgentAdvanceClock(2000);
  ASSERT_TRUE(VokaAgentClick(w->window, click.x, click.y, VOKA_BUTTON_LEFT));
  Pump();
  g_paintAreas.clear();
  g_sketchProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(w->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NotePaints)));
  // The window each time the read lets the user in (it looks for Esc
  // after each residue): how many residues it holds, how many paints it
  // had, its pixels.
  // The pixels are those of a band round the line the sequence is read
  // into, as the screen shows them.
  const RECT band{click.x - 40, click.y - 20, client.right, click.y + 20};
  struct Seen {
    size_t residues;
    size_t paints;
    std::vector<COLORREF> pixels;
  };
  auto bandPixels = [&] {
    std::vector<COLORREF> out;
    HDC dc = GetDC(w->window);
    for (int y = band.top; y < band.bottom; ++y)
      for (int x = band.left; x < band.right; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(w->window, dc);
    return out;
  };
  std::vector<Seen> seen;
  int looks = 0;
  std::function<void()> look = [&] {
    size_t n = ResiduePlaces(w).size();
    if (seen.empty() || seen.back().residues != n) seen.push_back({n, g_paintAreas.size(), bandPixels()});
    if (n < 4 && ++looks < 40) VokaAgentAddStep(look, "look at the window");
  };
  std::ofstream(Doc("acde.seq")) << "ACDE\r\n";
  AnswerFileDialog("Import", Doc("acde.seq"));
  ChooseSequenceType(0);
  VokaAgentAddStep(look, "look at the window");
  Menu(6660);
  SetWindowLongPtrA(w->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_sketchProc));
  std::map<std::string, POINT> by;
  for (const auto& p : ResiduePlaces(w)) by[p.first] = p.second;
  ASSERT_EQ(by.size(), 4u);
  EXPECT_NEAR(by["A"].x, click.x, 1);
  EXPECT_NEAR(by["A"].y, click.y, 1);
  const std::vector<POINT> place{by["A"], by["C"], by["D"], by["E"]};
  // Dark pixels of a label at the point: within 9 pixels of it, the rows
  // of the bonds through it left out.
  auto inkAt = [&band](const std::vector<COLORREF>& pixels, POINT p) {
    int n = 0, width = band.right - band.left;
    for (int y = p.y - 9; y <= p.y + 9; ++y)
      for (int x = p.x - 9; x <= p.x + 9; ++x) {
        if (std::abs(y - p.y) < 3 || x < band.left || x >= band.right || y < band.top || y >= band.bottom) continue;
        COLORREF c = pixels[static_cast<size_t>((y - band.top) * width + (x - band.left))];
        n += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200 ? 1 : 0;
      }
    return n;
  };
  ASSERT_EQ(seen.size(), 4u) << "the window was seen after each residue";
  size_t paintsBefore = 0;
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(seen[k].residues, k + 1);
    for (size_t j = 0; j <= k; ++j) EXPECT_GT(inkAt(seen[k].pixels, place[j]), 20) << "residue " << j << " shows";
    if (k + 1 < 4) {
      EXPECT_EQ(inkAt(seen[k].pixels, place[k + 1]), 0) << "the next is not read yet";
    }
    // Each residue was painted before the next was read, in an area that
    // holds it (and the bond to the one before) but not the rest.
    ASSERT_GT(seen[k].paints, paintsBefore);
    for (size_t i = paintsBefore; i < seen[k].paints; ++i) {
      const RECT& r = g_paintAreas[i];
      EXPECT_TRUE(Holds(r, place[k]));
      if (k >= 2) {
        EXPECT_FALSE(Holds(r, place[k - 2]));
      }
      EXPECT_LT(r.right - r.left, client.right / 3);
      EXPECT_LT(r.bottom - r.top, client.bottom / 3);
    }
    paintsBefore = seen[k].paints;
  }
  // After the read, one paint of the whole drawing, which shows the
  // sequence as the paints of its residues left it.
  ASSERT_EQ(g_paintAreas.size(), paintsBefore + 1);
  for (POINT p : place) EXPECT_TRUE(Holds(g_paintAreas.back(), p));
  EXPECT_GT(g_paintAreas.back().right - g_paintAreas.back().left, client.right / 2);
  EXPECT_TRUE(bandPixels() == seen.back().pixels);
}

// Options > Settings with a sequence in the window: a wrap of two residues
// typed on the Sequence page and Yes to applying the changes lay the
// sequence out in lines of two.
TEST_F(ResidueProgram, TheSettingsWrapIsAppliedToTheSequenceAfterYes) {
  constexpr int32_t kSettingsCommand = 1024 + 12, kSequencePage = 7, kWrapField = 1701;
  QELWindowRecord* w = SequenceWindow();
  std::string asked;
  VokaAgentWhenWindow("#32770", nullptr, [&asked](HWND dialog) {
    ASSERT_TRUE(GoToTabPage(dialog, kSequencePage));
    TypeIntoItem(dialog, kWrapField, "2");
    VokaAgentWhenWindow("#32770", MessageCaption(), [&asked](HWND box) {
      char text[300] = {};
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      asked = text;
      SendMessageA(box, WM_COMMAND, IDYES, 0);
    });
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  Menu(kSettingsCommand);
  EXPECT_EQ(asked, "Apply changes to sketch?");
  std::map<std::string, POINT> by;
  for (const auto& p : ResiduePlaces(w)) by[p.first] = p.second;
  ASSERT_EQ(by.size(), 4u);
  EXPECT_GT(by["C"].x, by["A"].x);
  EXPECT_NEAR(by["C"].y, by["A"].y, 1);
  EXPECT_NEAR(by["D"].x, by["A"].x, 1) << "D starts the second line";
  EXPECT_GT(by["D"].y, by["A"].y);
  EXPECT_NEAR(by["E"].y, by["D"].y, 1);
  GetDrawProgramSettings()->sequence.lineLength = 0;
}

// Where the leaving group capping the residue of the code shows, in device
// pixels; (-1, -1) when none does.
POINT CapOf(QELWindowRecord* w, const std::string& owner) {
  POINT out{-1, -1};
  PushSketchWindow(w);
  SketchWindowData* d = LockSketchWindowData();
  std::function<void(Sketch*)> walk = [&](Sketch* s) {
    for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
      if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
      if (s->items[i].type == kObjAtom && IsLeavingGroup(s, i)) {
        int32_t o = GetLeavingGroupOwner(s, i);
        char label[32] = {};
        if (o >= 0 && GetResidueLabel(s, o, label, sizeof label) && owner == label) {
          const SkAtom* a = SkRec<SkAtom>(s, i);
          SkPoint p = VirtualToDevicePoint(SkPoint{a->xInt, a->yInt});
          out = POINT{p.x, p.y};
        }
      }
      walk(GetObjChildSketch(s, i));
    }
  };
  if (d != nullptr) walk(d->sketch);
  if (d != nullptr) UnlockSketchWindowData();
  PopSketchWindow();
  return out;
}

// A click on the last residue and Edit > Clear: the residue goes with its
// cap and the new last residue is capped again. A cap clicked and cleared
// on its own stays away.
TEST_F(ResidueProgram, ClearingTheLastResidueCapsTheNewEndButAClearedCapStaysAway) {
  QELWindowRecord* w = SequenceWindow();
  std::map<std::string, POINT> by;
  for (const auto& p : ResiduePlaces(w)) by[p.first] = p.second;
  ASSERT_EQ(by.size(), 4u);
  VokaAgentAdvanceClock(2000);
  ASSERT_TRUE(VokaAgentClick(w->window, by["E"].x, by["E"].y, VOKA_BUTTON_LEFT));
  Pump();
  Menu(774);  // Edit > Clear
  EXPECT_EQ(ResiduePlaces(w).size(), 3u);
  EXPECT_EQ(CountResidues(w), 5) << "A, C, D and both caps";
  POINT cap = CapOf(w, "D");
  ASSERT_GE(cap.x, 0) << "D is capped";
  VokaAgentAdvanceClock(2000);
  ASSERT_TRUE(VokaAgentClick(w->window, cap.x, cap.y, VOKA_BUTTON_LEFT));
  Pump();
  Menu(774);
  EXPECT_EQ(ResiduePlaces(w).size(), 3u);
  EXPECT_EQ(CountResidues(w), 4) << "the cap the user cleared is not put back";
  EXPECT_LT(CapOf(w, "D").x, 0);
}

// An atom of the ring clicked before Import > Sequence is no longer
// selected afterwards: the import deselects everything, inside groups too.
TEST_F(ResidueProgram, ImportDeselectsWhatWasSelectedInsideAGroup) {
  POINT atom{-1, -1};
  {
    Held held(window_);
    Sketch* ring = GetObjChildSketch(held.sketch(), 0);
    for (int32_t i = 0; ring != nullptr && i < ring->itemCount && atom.x < 0; ++i)
      if (ring->items[i].type == kObjAtom && ring->items[i].rec) {
        const SkAtom* a = SkRec<SkAtom>(ring, i);
        SkPoint p = VirtualToDevicePoint(SkPoint{a->xInt, a->yInt});
        atom = POINT{p.x, p.y};
      }
  }
  ASSERT_GE(atom.x, 0);
  VokaAgentAdvanceClock(2000);
  ASSERT_TRUE(VokaAgentClick(window_->window, atom.x, atom.y, VOKA_BUTTON_LEFT));
  Pump();
  auto selectedInRing = [this] {
    Held held(window_);
    Sketch* ring = GetObjChildSketch(held.sketch(), 0);
    int32_t n = 0;
    for (int32_t i = 0; ring != nullptr && i < ring->itemCount; ++i) n += (ring->items[i].flags & kItemSelected) != 0;
    return n;
  };
  ASSERT_GT(selectedInRing(), 0) << "the click selected in the ring";
  std::ofstream(Doc("ac.seq")) << "AC\r\n";
  AnswerFileDialog("Import", Doc("ac.seq"));
  ChooseSequenceType(0);
  Menu(6660);
  EXPECT_EQ(ResiduePlaces(window_).size(), 2u);
  EXPECT_EQ(selectedInRing(), 0);
}

TEST_F(ResidueProgram, CancelOnTheSequenceTypeImportsNothingAndSaysNothing) {
  int32_t before = ItemsOf(window_);
  std::ofstream(Doc("x.seq")) << "AC\r\n";
  AnswerFileDialog("Import", Doc("x.seq"));
  When("Choose Sequence Type", [](HWND dialog) { VokaAgentCommand(dialog, IDCANCEL); });
  size_t said = Messages().size();
  Menu(6660);
  EXPECT_EQ(ItemsOf(window_), before);
  EXPECT_EQ(Messages().size(), said) << Messages();
}

TEST_F(ResidueProgram, OpenResidueShowsItInItsOwnWindowAndClosingTheOwnerClosesItFirst) {
  QELWindowRecord* owner = SequenceWindow();
  ASSERT_TRUE(SelectFirstResidue(owner));
  PushSketchWindow(owner);
  UpdateMenuStates();
  PopSketchWindow();
  EXPECT_EQ(QELIsMenuItemDisabled(5124), 0) << "Residue > Open with one residue selected";
  size_t before = Windows().size();
  Menu(5124);
  ASSERT_EQ(Windows().size(), before + 1);
  QELWindowRecord* residue = Windows().back();
  EXPECT_EQ(WindowText(residue).rfind("A in ", 0), 0u) << WindowText(residue);
  // Its File menu names the owner.
  QELMakeWindowActive(residue);
  Pump();
  PushSketchWindow(residue);
  UpdateMenuStates();
  PopSketchWindow();
  EXPECT_EQ(MenuText(517).rfind("&Close and Return to ", 0), 0u) << MenuText(517);
  EXPECT_NE(QELIsMenuItemDisabled(520), 0) << "no Save As in a residue window";
  // Closing the owner closes the unchanged residue window without its
  // question; the owner's own question (it holds the imported sequence)
  // is answered No.
  bool residueAsked = false;
  When("Save Residue Changes", [&residueAsked](HWND dialog) {
    residueAsked = true;
    VokaAgentCommand(dialog, IDCANCEL);
  });
  QELMakeWindowActive(owner);
  Pump();
  VokaAgentWhenWindow("#32770", nullptr, [](HWND box) { SendMessageA(box, WM_COMMAND, IDNO, 0); });
  Menu(517);
  EXPECT_FALSE(residueAsked);
  VokaAgentReset();
  EXPECT_EQ(Windows().size(), before - 1);
}

// The Close button in a residue window's bar closes that window, like
// File > Close and Return.
TEST_F(ResidueProgram, TheCloseButtonOfAResidueWindowClosesIt) {
  QELWindowRecord* owner = SequenceWindow();
  ASSERT_TRUE(SelectFirstResidue(owner));
  size_t before = Windows().size();
  Menu(5124);
  ASSERT_EQ(Windows().size(), before + 1);
  QELWindowRecord* residue = Windows().back();
  QELMakeWindowActive(residue);
  Pump();
  PushSketchWindow(residue);
  HWND close = GetPaletteButtonWindow(1);
  PopSketchWindow();
  ASSERT_NE(close, HWND(0));
  ASSERT_TRUE(IsWindowVisible(close));
  RECT r{};
  GetClientRect(close, &r);
  ASSERT_TRUE(VokaAgentClick(close, r.right / 2, r.bottom / 2, VOKA_BUTTON_LEFT));
  Pump();
  EXPECT_EQ(Windows().size(), before);
  EXPECT_EQ(Windows().back(), owner);
}

TEST_F(ResidueProgram, CancelInTheResidueQuestionKeepsBothWindows) {
  QELWindowRecord* owner = SequenceWindow();
  QELWindowRecord* residue = OpenEditedResidue(owner);
  ASSERT_NE(residue, nullptr);
  bool asked = false;
  When("Save Residue Changes", [&asked](HWND dialog) {
    asked = true;
    VokaAgentCommand(dialog, IDCANCEL);
  });
  size_t before = Windows().size();
  QELMakeWindowActive(owner);
  Pump();
  Menu(517);
  EXPECT_TRUE(asked);
  EXPECT_EQ(Windows().size(), before) << "both windows stay";
  // Not saving closes both (the residue window was raised by the question).
  QELMakeWindowActive(owner);
  Pump();
  When("Save Residue Changes", [](HWND dialog) { VokaAgentCommand(dialog, IDNO); });
  VokaAgentWhenWindow("#32770", nullptr, [](HWND box) { SendMessageA(box, WM_COMMAND, IDNO, 0); });
  Menu(517);
  EXPECT_EQ(Windows().size(), before - 2);
}

TEST_F(ResidueProgram, SaveInAResidueWindowUpdatesTheOwner) {
  QELWindowRecord* owner = SequenceWindow();
  QELWindowRecord* residue = OpenEditedResidue(owner);
  ASSERT_NE(residue, nullptr);
  QELMakeWindowActive(residue);
  Pump();
  std::string proposed;
  When("Save Residue Changes", [&proposed](HWND dialog) {
    char text[100] = {};
    GetDlgItemTextA(dialog, 1354, text, sizeof text);
    proposed = text;
    VokaAgentCommand(dialog, IDYES);
  });
  Menu(519);
  EXPECT_EQ(proposed, "A*");
  {
    Held held(residue);
    EXPECT_FALSE(held.sketch()->flags & kSketchModified) << "the edit went to the owner";
  }
  EXPECT_EQ(CountResidues(owner), 6);
}

// An edit in a residue window saved into the owner and then undone leaves
// the window changed: closing it asks again.
TEST_F(ResidueProgram, AnEditSavedFromAResidueWindowThenUndoneLeavesItChanged) {
  QELWindowRecord* owner = SequenceWindow();
  ASSERT_TRUE(SelectFirstResidue(owner));
  size_t before = Windows().size();
  Menu(5124);  // Residue > Open: the window opens unchanged
  ASSERT_EQ(Windows().size(), before + 1);
  QELWindowRecord* residue = Windows().back();
  QELMakeWindowActive(residue);
  Pump();
  Menu(776);  // Select All
  VokaAgentKey(VK_RIGHT, true);
  VokaAgentKey(VK_RIGHT, false);
  Pump();
  When("Save Residue Changes", [](HWND dialog) { VokaAgentCommand(dialog, IDYES); });
  Menu(519);
  {
    Held held(residue);
    ASSERT_FALSE(held.sketch()->flags & kSketchModified) << "saved into the owner";
  }
  Menu(769);  // Undo
  Held held(residue);
  EXPECT_TRUE(held.sketch()->flags & kSketchModified) << "the undone edit is not in the owner";
}

// The residue cleared from the owner while its window holds changes:
// Save there says the residue cannot be found and asks nothing; closing
// the window says so again and closes it without saving.
TEST_F(ResidueProgram, AResidueClearedFromItsOwnerCannotBeUpdated) {
  QELWindowRecord* owner = SequenceWindow();
  int32_t residues = CountResidues(owner);
  QELWindowRecord* residue = OpenEditedResidue(owner);
  ASSERT_NE(residue, nullptr);
  QELMakeWindowActive(owner);
  Pump();
  ASSERT_TRUE(SelectFirstResidue(owner));
  Menu(774);  // Edit > Clear
  ASSERT_LT(CountResidues(owner), residues) << "the residue is gone";
  size_t windows = Windows().size();
  bool asked = false;
  When("Save Residue Changes", [&asked](HWND dialog) {
    asked = true;
    VokaAgentCommand(dialog, IDCANCEL);
  });
  std::vector<std::string> said;
  ReadNextBox(&said);
  QELMakeWindowActive(residue);
  Pump();
  Menu(519);  // File > Save in the residue window
  const std::string gone = "The update failed because the residue cannot be found, perhaps because it was deleted.";
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], gone);
  EXPECT_EQ(Windows().size(), windows) << "the window stays after Save";
  ReadNextBox(&said);
  Menu(517);  // File > Close
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[1], gone);
  EXPECT_FALSE(asked) << "nothing to ask about a residue that is gone";
  VokaAgentReset();
  EXPECT_EQ(Windows().size(), windows - 1) << "closed without saving";
}

// Everything cleared in a residue window leaves no residue to store: Save
// says the residue cannot be contracted, asks nothing and keeps the window
// and the owner's residue.
TEST_F(ResidueProgram, SavingAResidueWindowClearedOfEverythingIsRefused) {
  QELWindowRecord* owner = SequenceWindow();
  int32_t residues = CountResidues(owner);
  QELWindowRecord* residue = OpenEditedResidue(owner);
  ASSERT_NE(residue, nullptr);
  QELMakeWindowActive(residue);
  Pump();
  Menu(776);  // Select All
  Menu(774);  // Clear
  bool asked = false;
  When("Save Residue Changes", [&asked](HWND dialog) {
    asked = true;
    VokaAgentCommand(dialog, IDCANCEL);
  });
  std::vector<std::string> said;
  ReadNextBox(&said);
  size_t windows = Windows().size();
  Menu(519);  // File > Save
  EXPECT_EQ(said, std::vector<std::string>{"Residue cannot be contracted.  Illegal connection to main structure."});
  EXPECT_FALSE(asked);
  EXPECT_EQ(Windows().size(), windows);
  EXPECT_EQ(CountResidues(owner), residues);
  VokaAgentReset();
}

// Opening a residue and closing its window unchanged is no edit: a saved
// owner then closes without a question.
TEST_F(ResidueProgram, ClosingAnUnchangedResidueWindowLeavesTheOwnerSaved) {
  QELWindowRecord* owner = SequenceWindow();
  PushSketchWindow(owner);
  BeginSketchDrawing();
  FinishSketchEdit();
  EndSketchDrawing();
  PopSketchWindow();
  {
    Held held(owner);
    ASSERT_NE(held.sketch(), nullptr);
    held.sketch()->flags &= ~kSketchModified;  // as just saved
  }
  ASSERT_TRUE(SelectFirstResidue(owner));
  size_t before = Windows().size();
  Menu(5124);
  ASSERT_EQ(Windows().size(), before + 1);
  QELWindowRecord* residue = Windows().back();
  // Either question, answered No, is counted.
  int asked = 0;
  auto no = [&asked](HWND box) {
    ++asked;
    SendMessageA(box, WM_COMMAND, IDNO, 0);
  };
  When("Save Residue Changes", no);
  VokaAgentWhenWindow("#32770", MessageCaption(), no);
  QELMakeWindowActive(residue);
  Pump();
  Menu(517);
  EXPECT_EQ(Windows().size(), before);
  {
    Held held(owner);
    EXPECT_FALSE(held.sketch()->flags & kSketchModified) << "closing the residue window";
  }
  QELMakeWindowActive(owner);
  Pump();
  Menu(517);
  EXPECT_EQ(asked, 0) << "neither window had anything to save";
  VokaAgentReset();
  EXPECT_EQ(Windows().size(), before - 1);
}

TEST_F(ResidueProgram, RgroupAtomMakesTheSelectedAtomAnRGroupAtom) {
  Sketch* where = nullptr;
  int32_t atom = -1;
  {
    Held held(window_);
    Sketch* root = held.sketch();
    DeselectAll(root);
    Sketch* group = GetObjChildSketch(root, 0);
    ASSERT_NE(group, nullptr);
    for (int32_t i = 0; i < group->itemCount && atom < 0; ++i)
      if (group->items[i].type == kObjAtom) atom = i;
    ASSERT_GE(atom, 0);
    group->items[atom].flags |= kItemSelected;
    where = group;
  }
  PushSketchWindow(window_);
  UpdateMenuStates();
  PopSketchWindow();
  EXPECT_EQ(QELIsMenuItemDisabled(6148), 0) << "a plain atom is selected";
  When("Point To Rgroup", [](HWND dialog) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1201, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(dialog, 1201)));
    VokaAgentCommand(dialog, IDOK);
  });
  Menu(6148);
  {
    Held held(window_);
    EXPECT_EQ(SkRec<SkAtom>(where, atom)->element, kElemRGroup);
  }
  PushSketchWindow(window_);
  UpdateMenuStates();
  PopSketchWindow();
  EXPECT_NE(QELIsMenuItemDisabled(6148), 0) << "every selected atom is an R-group atom";
  // The state is the menu bar's own item.
  UINT state = GetMenuState(GetMenu(QELGetFrameHandle()), 6148, MF_BYCOMMAND);
  ASSERT_NE(state, 0xFFFFFFFFu);
  EXPECT_NE(state & MF_GRAYED, 0u);
}

TEST_F(ResidueProgram, AnUndoAskedForDuringAKeyIsAppliedOnce) {
  Menu(776);  // Select All
  Menu(772);  // Copy
  Menu(773);  // Paste: a second ring, selected
  int32_t two = ItemsOf(window_);
  Menu(774);  // Clear takes it again
  ASSERT_LT(ItemsOf(window_), two);
  // A question during a key's edit was answered with Undo (the key itself
  // is one the tool ignores).
  SetPendingUndoRequest(1);
  SendMessageA(window_->window, WM_KEYDOWN, VK_F2, 0);
  Pump();
  EXPECT_EQ(GetPendingUndoRequest(), 0);
  EXPECT_EQ(ItemsOf(window_), two) << "the edit was taken back";
  // Once: the next key changes nothing.
  SendMessageA(window_->window, WM_KEYDOWN, VK_F2, 0);
  Pump();
  EXPECT_EQ(ItemsOf(window_), two);
}

TEST_F(ResidueProgram, TheCursorFollowsThePointer) {
  RECT client{};
  GetClientRect(window_->window, &client);
  int32_t sets = ToolCursorSetCountForTest();
  {
    Held held(window_);
    held.d->toolId = 1002;  // the eraser, which has a cursor of its own
  }
  SendMessageA(window_->window, WM_MOUSEMOVE, 0, MAKELPARAM(client.right / 2, client.bottom / 2));
  EXPECT_EQ(GetCurrentCursorKind(), kCursorEraserTool) << "the tool's cursor over the drawing";
  SendMessageA(window_->window, WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
  EXPECT_EQ(GetCurrentCursorKind(), kCursorFrameArrow) << "the arrow over the palette";
  EXPECT_GT(ToolCursorSetCountForTest(), sets);
}

// An imported sequence, and Residue > Expand and Contract, show their
// result at once.
TEST_F(ResidueProgram, ExpandAndContractAreShownWithoutAnotherEvent) {
  QELWindowRecord* owner = SequenceWindow();
  Pump();
  ASSERT_TRUE(SelectFirstResidue(owner));
  int32_t contracted = DarkPixelsOf(owner->window);
  EXPECT_GT(contracted, 0) << "the imported sequence is drawn";
  Menu(5125);
  int32_t expanded = DarkPixelsOf(owner->window);
  EXPECT_NE(expanded, contracted) << "the expanded residue is drawn";
  Menu(5126);
  EXPECT_NE(DarkPixelsOf(owner->window), expanded) << "and contracted again";
}

TEST_F(ResidueProgram, TheEditMenusObjectItemOpensTheOneSelectedResidue) {
  QELWindowRecord* owner = SequenceWindow();
  ASSERT_TRUE(SelectFirstResidue(owner));
  PushSketchWindow(owner);
  UpdateMenuStates();
  PopSketchWindow();
  QELCommandId object = Ole1ObjectMenuCommandForTest();
  ASSERT_NE(object, 0);
  EXPECT_EQ(MenuText(object), "Open Residue");
  EXPECT_EQ(QELIsMenuItemDisabled(object), 0);
  size_t before = Windows().size();
  Menu(object);
  ASSERT_EQ(Windows().size(), before + 1);
  EXPECT_EQ(WindowText(Windows().back()).rfind("A in ", 0), 0u);

  // Nothing selected: the plain, gray Object item, which opens nothing.
  QELMakeWindowActive(owner);
  Pump();
  {
    Held held(owner);
    DeselectAll(held.sketch());
  }
  PushSketchWindow(owner);
  UpdateMenuStates();
  PopSketchWindow();
  object = Ole1ObjectMenuCommandForTest();
  EXPECT_EQ(MenuText(object), "&Object");
  EXPECT_NE(QELIsMenuItemDisabled(object), 0);
  before = Windows().size();
  Menu(object);
  EXPECT_EQ(Windows().size(), before);
}



// A code typed half way shows in a framed preview; a repaint of the window
// brings the preview back.
TEST_F(ResidueProgram, TheTypedCodesPreviewSurvivesARepaint) {
  Menu(7936 + 9);  // three-letter amino acids: "Al" stays a preview
  Menu(513);
  QELWindowRecord* w = Windows().back();
  QELMakeWindowActive(w);
  Pump();
  {
    Held held(w);
    held.d->toolId = 1110;
    StartSequenceTyping(held.sketch(), SkPoint{2000, 2000});
  }
  for (char c : std::string("Al")) SendMessageA(w->window, WM_CHAR, static_cast<WPARAM>(c), 0);
  Pump();
  ASSERT_STREQ(GetSequenceTypingViewForTest().code, "Al");
  auto dark = [&]() {
    WindowPixels seen = ReadWindowPixels(w->window);
    int n = 0;
    for (int y = 0; y < seen.height; ++y)
      for (int x = 0; x < seen.width; ++x) {
        COLORREF c = seen.At(x, y);
        if (c != CLR_INVALID && GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100) ++n;
      }
    return n;
  };
  int before = dark();
  InvalidateRect(w->window, nullptr, TRUE);
  UpdateWindow(w->window);
  Pump();
  int after = dark();
  EndSequenceTyping();
  EXPECT_GT(before, 20);
  EXPECT_GE(after, before - 4) << "the preview is gone after the repaint";
}

// Edit Objects on a selected sequence: its Sequence page wraps it.
TEST_F(ResidueProgram, TheEditObjectsSequencePageWrapsTheSelectedSequence) {
  QELWindowRecord* w = SequenceWindow();
  // The distinct heights of the residues' anchors: one per line.
  auto lines = [&]() {
    Held held(w);
    std::set<int32_t> ys;
    std::function<void(Sketch*)> walk = [&](Sketch* s) {
      for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
        if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
        if (s->items[i].type == kObjAtom && SkRec<SkAtom>(s, i)->element == kElemResidue && !IsLeavingGroup(s, i))
          ys.insert(GetResidueAnchorPoint(s, i).y);
        walk(GetObjChildSketch(s, i));
      }
    };
    walk(held.sketch());
    return ys.size();
  };
  ASSERT_EQ(lines(), 1u);
  Menu(776);
  bool offered = false, reached = false;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    offered = (GetEditObjectsShownPagesForTest() & (1u << kPageSequence)) != 0;
    // A sequence alone opens on its own page.
    reached = QELGetCurrentTabPage(qelRecordOfWindow(d)) == kPageSequence;
    TypeIntoItem(d, 1801, "2");
    VokaAgentCommand(d, IDOK);
  });
  Menu(1281);
  EXPECT_TRUE(offered);
  EXPECT_TRUE(reached);
  EXPECT_EQ(lines(), 2u) << "four residues in lines of two";
}

// The Sequence Shape tool in the window: a drag from the middle residue
// bends one side of the sequence and leaves the other.
TEST_F(ResidueProgram, TheSequenceShapeToolBendsTheSequenceAlongTheDrag) {
  QELWindowRecord* w = SequenceWindow();
  // Residue anchors in sketch units and in the window's pixels, by item.
  struct Seen {
    int32_t item;
    SkPoint at;
    POINT pixel;
  };
  auto residues = [&]() {
    std::vector<Seen> out;
    WithSketchWindow(w, [&](SketchWindowData* d) {
      BeginSketchDrawing();
      std::function<void(Sketch*)> walk = [&](Sketch* s) {
        for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
          if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
          if (s->items[i].type == kObjAtom && SkRec<SkAtom>(s, i)->element == kElemResidue &&
              !IsLeavingGroup(s, i)) {
            SkPoint a = GetResidueAnchorPoint(s, i);
            SkPoint p = VirtualToDevicePoint(SkGetAtomPoint(s, i));
            out.push_back({i, a, POINT{p.x, p.y}});
          }
          walk(GetObjChildSketch(s, i));
        }
      };
      walk(d->sketch);
      EndSketchDrawing();
    });
    return out;
  };
  std::vector<Seen> before = residues();
  ASSERT_EQ(before.size(), 4u);
  SendMessageA(w->window, kQueryFirst + 0, 1113, -1);
  Pump();
  // Grab D (the third residue) and drag straight down.
  POINT from = before[2].pixel;
  HWND h = w->window;
  ASSERT_TRUE(VokaAgentMouseDown(h, from.x, from.y, VOKA_BUTTON_LEFT));
  for (int k = 1; k <= 12; ++k) VokaAgentMouseMove(h, from.x, from.y + 10 * k);
  ASSERT_TRUE(VokaAgentMouseUp(h, from.x, from.y + 120, VOKA_BUTTON_LEFT));
  Pump();
  std::vector<Seen> after = residues();
  ASSERT_EQ(after.size(), 4u);
  int moved = 0, kept = 0;
  for (size_t k = 0; k < 4; ++k) {
    if (after[k].at.x == before[k].at.x && after[k].at.y == before[k].at.y) ++kept;
    else ++moved;
  }
  EXPECT_GT(moved, 0) << "the drag placed residues along its path";
  EXPECT_GT(kept, 0) << "the other side stays";
  bool below = false;
  for (size_t k = 0; k < 4; ++k) below = below || after[k].at.y > before[k].at.y;
  EXPECT_TRUE(below);
  // One undo takes the whole shaping back.
  Menu(769);
  std::vector<Seen> undone = residues();
  ASSERT_EQ(undone.size(), 4u);
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(undone[k].at.y, before[k].at.y) << k;
}

// Sequence > Residue List with another tool current takes the Sequence
// tool on its palette button; another tool then ends sequence typing and
// closes the Residue List.
TEST_F(ResidueProgram, ChangingTheToolEndsTypingAndClosesTheResidueList) {
  QELWindowRecord* w = SequenceWindow();
  // The user works in the sequence's window: it is the one the menu serves.
  QELMakeWindowActive(w);
  Pump();
  ASSERT_EQ(QELGetActiveWindow(), w);
  const int32_t listFlagBefore = GetResidueListFlag();
  Menu(7942);  // Sequence > Residue List: the Sequence tool and its list
  int32_t tool = -1;
  WithSketchWindow(w, [&](SketchWindowData* d) { tool = d->toolId; });
  ASSERT_EQ(tool, 1110) << "list switch before " << listFlagBefore << ", after " << GetResidueListFlag()
                        << "; the active window is the sequence's: " << (QELGetActiveWindow() == w);
  EXPECT_NE(IsResidueListOpen(), 0);
  // The tool is taken on its own button of the left column, which shows
  // it pushed.
  int32_t pressed = -1, shown = -1;
  WithSketchWindow(w, [&](SketchWindowData*) {
    pressed = GetPressedPaletteButton();
    shown = GetPaletteButtonTool(25);
  });
  EXPECT_EQ(pressed, 25);
  EXPECT_EQ(shown, 1110);
  RECT c;
  GetClientRect(w->window, &c);
  ASSERT_TRUE(VokaAgentClick(w->window, c.right / 2, c.bottom - 60, VOKA_BUTTON_LEFT));
  Pump();
  ASSERT_NE(IsTypingSequence(), 0) << "a click in empty space starts typing";
  SendMessageA(w->window, kQueryFirst + 0, 1000, -1);  // the selection tool
  Pump();
  EXPECT_EQ(IsTypingSequence(), 0);
  EXPECT_EQ(IsResidueListOpen(), 0);
}

// Typing with the Sequence tool as the user does it: chosen through the
// palette's tool message, a click in empty space, then characters, keys and
// menu commands sent to the window.
struct TypingCase {
  const char* name;
  std::vector<std::pair<char, int>> input;  // ('c', ch) a character, ('k', vk) a key, ('m', id) a menu command
  int32_t residues;                        // residue atoms afterwards, caps included
};

class SequenceTyping : public ResidueProgram, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(SequenceTyping, TheWindowShowsWhatWasTyped) {
  Menu(513);
  QELWindowRecord* w = Windows().back();
  QELMakeWindowActive(w);
  Pump();
  SendMessageA(w->window, kQueryFirst + 0, 1110, -1);
  Pump();
  RECT c;
  GetClientRect(w->window, &c);
  ASSERT_TRUE(VokaAgentClick(w->window, c.right / 3, c.bottom / 2, VOKA_BUTTON_LEFT));
  Pump();
  ASSERT_NE(IsTypingSequence(), 0);
  for (auto [kind, value] : GetParam().input) {
    if (kind == 'c') SendMessageA(w->window, WM_CHAR, static_cast<WPARAM>(value), 0);
    if (kind == 'k') SendMessageA(w->window, WM_KEYDOWN, static_cast<WPARAM>(value), 0);
    if (kind == 'm') Menu(value);
    Pump();
  }
  EXPECT_EQ(CountResidues(w), GetParam().residues);
}

std::vector<std::pair<char, int>> Chars(const std::string& text) {
  std::vector<std::pair<char, int>> out;
  for (char ch : text) out.push_back({'c', static_cast<unsigned char>(ch)});
  return out;
}

std::vector<std::pair<char, int>> Then(std::vector<std::pair<char, int>> a, std::vector<std::pair<char, int>> b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SequenceTyping,
    ::testing::Values(
        TypingCase{"ThreeLettersThreeResidues", Chars("ACD"), 5},
        TypingCase{"BackspaceAfterTheLastTakesItAndCapsTheNewEnd", Then(Chars("ACD"), {{'k', VK_BACK}}), 4},
        TypingCase{"DeletingTheOnlyResidueRemovesTheSequence", Then(Chars("A"), {{'k', VK_BACK}}), 0},
        TypingCase{"LeftAtTheFirstStaysAndBackspaceThereTakesTheFirst",
                   Then(Chars("AC"), {{'k', VK_LEFT}, {'k', VK_LEFT}, {'k', VK_LEFT}, {'k', VK_BACK}}), 3},
        TypingCase{"ABlankThenBackspaceTakesThePlaceBack", Then(Chars("A "), {{'k', VK_BACK}, {'c', 'C'}}), 4},
        TypingCase{"UndoTakesEveryResidueTypedSinceThePress", Then(Chars("ACDE"), {{'m', 769}}), 0},
        TypingCase{"ControlCharactersAreIgnored", Chars(std::string("A\x01\x1b" "C")), 4}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

// File > Import > Sequence on the texts a user's files hold: codes with
// and without blanks, unknown codes, control characters and binary junk.
struct SequenceFileCase {
  const char* name;
  std::string text;
  int32_t residues;  // residue atoms afterwards, caps included
  bool reported;     // the program said it could not read the file
};

class SequenceFiles : public ResidueProgram, public ::testing::WithParamInterface<SequenceFileCase> {};

TEST_P(SequenceFiles, ImportBuildsWhatTheFileHoldsAndReportsWhatItCannotRead) {
  const SequenceFileCase& c = GetParam();
  Menu(513);
  QELWindowRecord* w = Windows().back();
  QELMakeWindowActive(w);
  Pump();
  std::ofstream(Doc("case.seq"), std::ios::binary) << c.text;
  AnswerFileDialog("Import", Doc("case.seq"));
  ChooseSequenceType(0);
  size_t said = Messages().size();
  Menu(6660);
  Pump();
  EXPECT_EQ(CountResidues(w), c.residues);
  EXPECT_EQ(Messages().size() > said, c.reported) << Messages();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SequenceFiles,
    ::testing::Values(
        SequenceFileCase{"Together", "ACDE\r\n", 6, false},
        SequenceFileCase{"BlankBetween", "AC DE\n", 6, false},
        SequenceFileCase{"UnknownBecomesQuestionMark", "AXC\n", 5, false},
        SequenceFileCase{"TwoLines", "AC\nDE\n", 6, false},
        SequenceFileCase{"ControlCharacterStopsWithAMessage", std::string("AC\x01" "DE\n"), 4, true},
        SequenceFileCase{"EmptyFileBuildsNothing", "", 0, true},
        // DEL, E, L and F are read (DEL as "?") before the first control
        // character stops the read; what was read stays.
        SequenceFileCase{"BinaryJunk", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), 6, true}),
    [](const ::testing::TestParamInfo<SequenceFileCase>& info) { return std::string(info.param.name); });

}  // namespace
