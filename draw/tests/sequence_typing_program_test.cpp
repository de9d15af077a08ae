// Typing a sequence in the running program as the user does: the Sequence
// tool chosen as the palette chooses it, a click at device pixels of a
// zoomed window, letters and keys from the keyboard, and the Edit menu's
// commands on what was typed.
#include "core/drawing/drawing_layer.h"
#include "core/files/directories.h"
#include "core/memory/global_handle.h"
#include "core/memory/mem_convert.h"
#include "core/styledtext/edit_text.h"
#include "core/textedit/clipboard_text.h"
#include "draw/tests/canvas_program.h"
#include "platform/draw_recorder.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_list_window.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_caret.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/view/atom_label_drawing.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/window_stack.h"
#include "sketch/residues/sequence_steps.h"

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSequenceTool = 1110;
constexpr int32_t kZoom200 = 6918;
constexpr int32_t kUndo = 769, kCut = 771, kCopy = 772, kPaste = 773, kClear = 774, kSelectAll = 776;

class SequenceTypingProgram : public EmptyCanvasProgramTest {
 protected:
  void SetUp() override {
    EmptyCanvasProgramTest::SetUp();
    if (HasFatalFailure()) return;
    InstallSequenceTemplates();
    FreeResidueLibrary();
    ApplySequenceType(GetCurrentSequenceType());
  }
  void TearDown() override {
    EndSequenceTyping();
    EXPECT_EQ(VokaAgentFailures(), 0);
    EmptyCanvasProgramTest::TearDown();
  }
  void Type(const std::string& text) {
    for (char c : text) {
      VokaAgentTypeText(std::string(1, c).c_str());
      Pump();
    }
  }
  void Key(UINT key, bool ctrl = false) {
    if (ctrl) VokaAgentKey(VK_CONTROL, true);
    VokaAgentKey(key, true);
    VokaAgentKey(key, false);
    if (ctrl) VokaAgentKey(VK_CONTROL, false);
    Pump();
  }
  // The codes of the window's sequences as the text writer gives them,
  // delimiters and line ends left out.
  std::string Codes() {
    std::string out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      QELGlobalHandle text = BuildSequenceText(d->sketch, 0);
      if (text == 0) return;
      if (const char* p = static_cast<const char*>(QELGlobalLock(text))) {
        for (; *p; ++p)
          if (std::isalnum(static_cast<unsigned char>(*p)) || *p == '?') out += *p;
        QELGlobalUnlock(text);
      }
      qelGlobalFree(text);
    });
    return out;
  }
  // Where the residue of the code shows, in device pixels; with a cap,
  // the leaving group after the last residue instead.
  POINT ResidueAt(const std::string& code, bool lastCap = false) {
    SkPoint p = ResiduePoint(code, lastCap);
    return p.x < 0 ? POINT{-1, -1} : DevicePoint(p.x, p.y);
  }
  // The same residue's place in sketch units.
  SkPoint ResiduePoint(const std::string& code, bool lastCap = false) {
    SkPoint out{-1, -1};
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      std::function<bool(Sketch*)> find = [&](Sketch* s) {
        for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
          if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
          if (s->items[i].type == kObjAtom && SkRec<SkAtom>(s, i)->element == kElemResidue) {
            char label[32] = {};
            GetResidueLabel(s, i, label, sizeof label);
            bool match = lastCap ? IsLeavingGroup(s, i) && PrevSequenceNeighbor(s, i) >= 0 &&
                                       NextSequenceNeighbor(s, PrevSequenceNeighbor(s, i)) == i &&
                                       GetResidueLabel(s, PrevSequenceNeighbor(s, i), label, sizeof label) &&
                                       code == label
                                 : !IsLeavingGroup(s, i) && code == label;
            if (match) {
              const SkAtom* a = SkRec<SkAtom>(s, i);
              out = SkPoint{a->xInt, a->yInt};
              return true;
            }
          }
          if (find(GetObjChildSketch(s, i))) return true;
        }
        return false;
      };
      find(d->sketch);
    });
    return out;
  }
  static std::string Clipboard() {
    std::string out;
    if (QELGlobalHandle text = QELGetClipboardText()) {
      if (const char* p = static_cast<const char*>(QELGlobalLock(text))) {
        out = p;
        QELGlobalUnlock(text);
      }
      qelGlobalFree(text);
    }
    return out;
  }
  static std::string Letters(const std::string& text) {
    std::string out;
    for (char c : text)
      if (std::isalnum(static_cast<unsigned char>(c))) out += c;
    return out;
  }
  // Types the codes at a click into empty space of the zoomed window.
  void TypeAtAClick(const std::string& codes) {
    Menu(kZoom200);
    Tool(kSequenceTool);
    Click(At(-250, -120));
    ASSERT_TRUE(IsTypingSequence());
    Type(codes);
  }
};

// Enter starts a line below the first; Up goes back to the residue above
// the typing place, Ctrl+Home to the first residue and Ctrl+End after the
// last, and each typed code lands there.
TEST_F(SequenceTypingProgram, EnterUpAndTheEndsOfTheSequence) {
  TypeAtAClick("ACDE");
  EXPECT_EQ(Codes(), "ACDE");
  Key(VK_RETURN);
  Type("FG");
  EXPECT_EQ(Codes(), "ACDEFG");
  POINT a = ResidueAt("A"), f = ResidueAt("F");
  EXPECT_GT(f.y, a.y) << "F starts the second line";
  EXPECT_NEAR(f.x, a.x, 2);
  // After G the place lies under D: Up puts typing in front of D.
  Key(VK_UP);
  Type("H");
  EXPECT_EQ(Codes(), "ACHDEFG");
  Key(VK_HOME, true);
  Type("K");
  EXPECT_EQ(Codes(), "KACHDEFG");
  Key(VK_END, true);
  Type("L");
  EXPECT_EQ(Codes(), "KACHDEFGL");
  // One Undo takes back everything typed since the click, and ends typing.
  Menu(kUndo);
  EXPECT_EQ(Codes(), "");
  EXPECT_FALSE(IsTypingSequence());
}

// A click on a residue puts typing in front of it; a click on the cap after
// the last residue goes on at the end.
TEST_F(SequenceTypingProgram, AClickOnAResidueOrOnTheEndCapPlacesTheTyping) {
  TypeAtAClick("ACD");
  Click(ResidueAt("C"));
  ASSERT_TRUE(IsTypingSequence());
  Type("W");
  EXPECT_EQ(Codes(), "AWCD");
  POINT cap = ResidueAt("D", true);
  ASSERT_GE(cap.x, 0);
  Click(cap);
  Type("E");
  EXPECT_EQ(Codes(), "AWCDE");
}

// A press of the Sequence tool up to 120 units from a residue (in either
// direction) puts the typing in front of it; one a pixel further starts a
// sequence of its own. At 200 % a pixel is under four units, and the press
// inside lands on the box's edge.
TEST_F(SequenceTypingProgram, APressWithinAHundredAndTwentyUnitsOfAResidueTypesInFrontOfIt) {
  TypeAtAClick("ACD");
  SkPoint c = ResiduePoint("C");
  POINT at = DevicePoint(c.x, c.y);
  auto below = [&](LONG row) {
    POINT q{at.x, row};
    WithSketchWindow(window_, [&](SketchWindowData*) {
      BeginSketchDrawing();
      QELLocalToVirtualPoint(&q);
      EndSketchDrawing();
    });
    return q.y - c.y;
  };
  LONG inside = at.y;
  while (below(inside + 1) <= 120) ++inside;
  EXPECT_EQ(below(inside), 120);
  Click(POINT{at.x, inside});
  Type("W");
  EXPECT_EQ(Codes(), "AWCD");
  Click(POINT{at.x, inside + 1});
  Type("K");
  EXPECT_EQ(Codes(), "AWCDK") << "K starts a sequence below the first";
}

// Select All and Copy put the typed codes on the clipboard; Paste types
// their letters again after the last residue; Clear deletes the residue in
// front of the typing place, and Cut of the whole sequence takes it all.
TEST_F(SequenceTypingProgram, TheEditMenuWorksOnTheTypedSequence) {
  TypeAtAClick("ACD");
  Menu(kSelectAll);
  ASSERT_TRUE(HasTypingSelection());
  Menu(kCopy);
  EXPECT_EQ(Letters(Clipboard()), "ACD") << Clipboard();
  EXPECT_EQ(Codes(), "ACD") << "Copy keeps the residues";
  Key(VK_END, true);
  EXPECT_FALSE(HasTypingSelection()) << "a key clears the typing selection";
  Menu(kPaste);
  EXPECT_EQ(Codes(), "ACDACD");
  Key(VK_HOME, true);
  Menu(kClear);
  EXPECT_EQ(Codes(), "CDACD");
  Menu(kSelectAll);
  Menu(kCut);
  EXPECT_EQ(Letters(Clipboard()), "CDACD");
  EXPECT_EQ(Codes(), "");
  // The selection went with its residues: a further Clear deletes nothing
  // that was not selected.
  Menu(kClear);
  EXPECT_EQ(Codes(), "");
}


// The Residue List while a sequence is typed: a double click on one of its
// lines adds that residue at the typing place, the window shows it at once
// and the drawing counts as changed.
TEST_F(SequenceTypingProgram, ADoubleClickInTheResidueListAddsTheResidue) {
  constexpr int32_t kResidueListItem = 7936 + 6;
  TypeAtAClick("AC");
  Menu(kResidueListItem);
  QELWindowRecord* list = GetResidueListRecordForTest();
  ASSERT_NE(list, nullptr) << "the list opens beside the typing";
  WithSketchWindow(window_, [](SketchWindowData* d) { d->sketch->flags &= ~kSketchModified; });
  Pump();
  HWND box = GetDlgItem(list->window, 1357);
  char name[80] = {};
  SendMessageA(box, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(name));
  SendMessageA(box, LB_SETCURSEL, 2, 0);
  SendMessageA(list->window, WM_COMMAND, MAKEWPARAM(1357, LBN_DBLCLK), static_cast<LPARAM>(box));
  std::string codes = Codes();
  ASSERT_EQ(codes.size(), 3u) << name;
  EXPECT_EQ(codes.substr(0, 2), "AC");
  bool changed = false;
  WithSketchWindow(window_, [&](SketchWindowData* d) { changed = (d->sketch->flags & kSketchModified) != 0; });
  EXPECT_TRUE(changed);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(window_->window, &update, FALSE)) << "the window is to show the new residue";
  Menu(kResidueListItem);
}


// A click with the Sequence tool on a residue of another sequence type
// says which kind is now edited and makes that type current; typing then
// goes on in the residue's own codes.
TEST_F(SequenceTypingProgram, AClickOnAResidueOfAnotherTypeSwitchesToIt) {
  constexpr int32_t kSecondType = 7936 + 9;
  TypeAtAClick("ACD");
  ASSERT_EQ(GetCurrentSequenceType(), 0);
  Menu(kSecondType);
  ASSERT_EQ(GetCurrentSequenceType(), 1);
  std::string said;
  VokaAgentWhenWindow("#32770", BoxTitle().c_str(), [&said](HWND box) {
    char text[300] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    said = text;
    SendMessageA(box, WM_COMMAND, IDOK, 0);
  });
  Click(ResidueAt("C"));
  EXPECT_EQ(said.rfind("Now editing a 1-letter ", 0), 0u) << said;
  EXPECT_EQ(GetCurrentSequenceType(), 0);
  Type("W");
  EXPECT_EQ(Codes(), "AWCD");
}


// Text > Bold while a sequence is typed with nothing selected makes the
// residues to come bold; a second Text > Bold makes them plain again.
TEST_F(SequenceTypingProgram, TextBoldTwiceTurnsTheTypingFontBackToPlain) {
  constexpr int32_t kTextBold = 1540;
  TypeAtAClick("A");
  auto bold = [] {
    FontSpec f{};
    if (!GetTableFont(GetSequenceTypingFont(), &f)) return -1;
    return (f.fontStyle & 1) ? 1 : 0;
  };
  ASSERT_EQ(bold(), 0);
  Menu(kTextBold);
  EXPECT_EQ(bold(), 1);
  Menu(kTextBold);
  EXPECT_EQ(bold(), 0);
  Type("C");
  EXPECT_EQ(Codes(), "AC");
}


// With part of a three-letter code typed, Left moves inside the code and
// Edit > Clear deletes the character after that place; typing on completes
// the code.
TEST_F(SequenceTypingProgram, ClearInsideAPendingCodeDeletesTheCharacterAfterThePlace) {
  constexpr int32_t kSecondType = 7936 + 9;
  Menu(kSecondType);
  ASSERT_EQ(GetCurrentSequenceType(), 1);
  TypeAtAClick("Al");
  EXPECT_EQ(Codes(), "") << "two letters are not a code yet";
  Key(VK_LEFT);
  Menu(kClear);
  Type("la");
  EXPECT_EQ(Codes(), "Ala");
}


// Edit > Paste while typing types only the letters and digits of the text
// on the clipboard.
TEST_F(SequenceTypingProgram, PasteTypesOnlyTheLettersOfTheClipboardText) {
  TypeAtAClick("A");
  static const char kText[] = "C-D, e!?\r\nF";
  QELGlobalHandle text = qelBufferToGlobalHandle2(kText, sizeof kText);
  ASSERT_NE(text, QELGlobalHandle{});
  ASSERT_TRUE(QELCopyTextToClipboard(text));
  qelGlobalFree(text);
  Menu(kPaste);
  EXPECT_EQ(Codes(), "ACDEF") << "the map takes a small letter as its capital";
  EXPECT_TRUE(Messages().empty()) << Messages();
}

// A paste reads the first 32,000 characters of the clipboard's text, as
// much as an edit field holds: of a long text only the letters among them
// are typed.
TEST_F(SequenceTypingProgram, PasteTypesTheLettersOfTheFirst32000Characters) {
  TypeAtAClick("A");
  std::string body(31999, '-');
  body += "CD";
  QELGlobalHandle text = qelBufferToGlobalHandle2(body.c_str(), static_cast<int32_t>(body.size() + 1));
  ASSERT_NE(text, QELGlobalHandle{});
  ASSERT_TRUE(QELCopyTextToClipboard(text));
  qelGlobalFree(text);
  Menu(kPaste);
  EXPECT_EQ(Codes(), "AC") << "C is the 32,000th character, D the next";
}

// With no residue map in the template directory the Sequence tool asks
// for the directory; when the chosen one lacks the map too, the message
// names the map it looked for and the tool is not taken.
TEST_F(SequenceTypingProgram, AResidueMapMissingFromTheChosenDirectoryIsNamed) {
  char saved[300] = {};
  QELGetDirStr(saved, kQELDirTemplate);
  std::string empty = Doc("nomap");
  std::filesystem::create_directories(empty);
  ASSERT_TRUE(QELSetDirStr((empty + "/").c_str(), kQELDirTemplate));
  // The chooser opens in the template directory; its OK takes that one.
  bool asked = false;
  VokaAgentWhenWindow("#32770", nullptr, [&asked](HWND d) {
    asked = true;
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  std::string said;
  VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [&said](HWND box) {
    char text[400] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    said = text;
    SendMessageA(box, WM_COMMAND, IDOK, 0);
  });
  Tool(kSequenceTool);
  QELSetDirStr(saved, kQELDirTemplate);
  EXPECT_TRUE(asked);
  EXPECT_EQ(said.rfind("Cannot find the template file ", 0), 0u) << said;
  EXPECT_NE(said.find("aas.map"), std::string::npos) << said;
  int32_t tool = -1;
  WithSketchWindow(window_, [&](SketchWindowData* d) { tool = d->toolId; });
  EXPECT_NE(tool, kSequenceTool);
}

}  // namespace

namespace {

// The caret a click of the Sequence tool shows is one label line high in
// the window's pixels (not the font's height in sketch units), at 100 %
// and twice that at 200 %; Esc ends the typing and takes the caret away
// while the tool stays current.
TEST_F(SequenceTypingProgram, TheCaretIsOneLineHighAndEscEndsTheTyping) {
  Tool(kSequenceTool);
  Click(At(-250, -120));
  ASSERT_TRUE(IsTypingSequence());
  int32_t at100 = GetSequenceCaretViewForTest().height;
  EXPECT_GE(at100, 6);
  EXPECT_LE(at100, 40);
  Key(VK_ESCAPE);
  EXPECT_FALSE(IsTypingSequence());
  EXPECT_EQ(GetSequenceCaretViewForTest().window, nullptr);
  int32_t tool = -1;
  WithSketchWindow(window_, [&](SketchWindowData* d) { tool = d->toolId; });
  EXPECT_EQ(tool, kSequenceTool);

  Menu(kZoom200);
  Click(At(-250, -120));
  ASSERT_TRUE(IsTypingSequence());
  EXPECT_NEAR(GetSequenceCaretViewForTest().height, 2 * at100, 3) << "the caret grows with the zoom";
  Key(VK_ESCAPE);
  EXPECT_FALSE(IsTypingSequence());
}

// A typed peptide is the free peptide to Calculate Mol Values: the shipped
// residues with their H and OH caps make alanylglycine, not a schematic.
TEST_F(SequenceTypingProgram, CalculateMolValuesOfATypedPeptide) {
  constexpr int32_t kCalculate = 28673;
  WritePrivateProfileString("DrawCalcMolVal", "PromptOrPaste", "Paste", "VOKA.INI");
  TypeAtAClick("AG");
  Key(VK_ESCAPE);
  ASSERT_FALSE(IsTypingSequence());
  Menu(kCalculate);
  std::string pasted;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
      if (d->sketch->items[i].type != kObjText || d->sketch->items[i].rec == nullptr) continue;
      char text[512] = {};
      QELEditTextToStr(GetTextObjText(d->sketch, i), text, sizeof text);
      pasted += text;
    }
  });
  EXPECT_NE(pasted.find("C5H10N2O3"), std::string::npos) << pasted;
  EXPECT_NE(pasted.find("146.15"), std::string::npos) << pasted;
}

// A code still being typed (two letters of a three-letter type) shows in a
// frame 20 units outside its label's rectangle on every side (the
// rectangle the label would have as an atom label in the typing font at
// the next point), drawn in exclusive-or over a background cleared to the
// frame's corners. Framed shapes are widened by one device pixel to the
// right and below (under 4 units at 200 %).
TEST_F(SequenceTypingProgram, APendingCodeIsFramedTwentyUnitsOutsideItsLabel) {
  constexpr int32_t kSecondType = 7936 + 9;
  Menu(kZoom200);
  Tool(kSequenceTool);
  Menu(kSecondType);
  Click(At(-250, -120));
  ASSERT_TRUE(IsTypingSequence());
  VokaDrawRecorderStart(window_->window);
  Type("Al");
  std::vector<VokaDrawRecord> log = VokaDrawRecorderTake();
  VokaDrawRecorderStop();
  SequenceTypingView v = GetSequenceTypingViewForTest();
  ASSERT_STREQ(v.code, "Al");
  SkRect box{};
  WithSketchWindow(window_, [&](SketchWindowData*) {
    BeginSketchDrawing();
    MeasureLabelText(v.nextPoint, v.code, GetSequenceTypingFont(), &box);
    EndSketchDrawing();
  });
  ASSERT_LT(box.left, box.right);
  const VokaDrawRecord* frame = nullptr;
  const VokaDrawRecord* erase = nullptr;
  for (const VokaDrawRecord& r : log) {
    if (r.kind != VOKA_DRAW_RECTANGLE || r.logical.size() != 2) continue;
    if (r.rop2 == R2_COPYPEN) erase = &r;
    else if (r.rop2 == R2_NOTXORPEN || r.rop2 == R2_XORPEN) frame = &r;
  }
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(erase, nullptr);
  EXPECT_EQ(frame->logical[0].x, box.left - 20);
  EXPECT_EQ(frame->logical[0].y, box.top - 20);
  EXPECT_GT(frame->logical[1].x, box.right + 20);
  EXPECT_LE(frame->logical[1].x, box.right + 24);
  EXPECT_GT(frame->logical[1].y, box.bottom + 20);
  EXPECT_LE(frame->logical[1].y, box.bottom + 24);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(erase->logical[k].x, frame->logical[k].x) << k;
    EXPECT_EQ(erase->logical[k].y, frame->logical[k].y) << k;
  }
}

}  // namespace
