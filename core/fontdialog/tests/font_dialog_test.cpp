// The Font dialog driven through the test agent: the size and face checks,
// mixed styles, the sub/superscript and formula interplay, Cancel, the tab
// page protocol, the face list's marks and the sample.
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/tab_pages.h"
#include "core/dialogs/tests/dialog_test_templates.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fontdialog/font_dialog.h"
#include "core/fonts/font_list.h"
#include "core/framework/framework_messages.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/textedit/in_place_edit.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// Runs the dialog for real and answers it through the test agent. Run registers a step and then
// waits in QELSelectFontDialog, so the step reads controls and working values while the dialog is
// open and must end it; what the caller got back is checked after Run returns. The tab page tests
// open a modeless host instead, which lets them send messages directly and read the stored values
// in between. Sizes in the values are tenths of a point, while the size field shows whole points.
constexpr char kMessageTitle[] = "VOKA/Draw Message";
constexpr char kSizeMessage[] = "Font size invalid, please enter a number between 1 and 1638.";
constexpr char kFaceMessage[] =
    "This font is not available, please select another font from list.";

// The defaults describe a uniform selection: all six style bits are in the mask, and 1 | 16 aligns
// left and top. A style bit missing from the mask is mixed, whatever the style says about it.
QELFontDlgInfo Info(const char* face, int32_t size, uint32_t style = 0, uint32_t mask = 0x3F,
                    uint32_t align = 1 | 16, int32_t multiple = 0) {
  QELFontDlgInfo info{};
  std::strncpy(info.face, face, sizeof info.face - 1);
  info.style = style;
  info.mask = mask;
  info.align = align;
  info.size = size;
  info.multiple = multiple;
  return info;
}

// Leaves out multiple, which GetFontDlgValues does not give back.
bool SameInfo(const QELFontDlgInfo& a, const QELFontDlgInfo& b) {
  return std::strcmp(a.face, b.face) == 0 && a.style == b.style && a.mask == b.mask &&
         a.align == b.align && a.size == b.size;
}

std::string Text(HWND dialog, int id) {
  char text[128] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// A click on a button as the control reports it.
void Click(HWND dialog, int id) {
  // The check boxes and radio buttons here do not toggle themselves, so a state read after this
  // call is the one the dialog set.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               static_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A choice from a combo box's list, ended as the user ends it.
void Choose(HWND dialog, int id, int index) {
  HWND combo = GetDlgItem(dialog, id);
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // CB_SETCURSEL sends no notification of its own, so without this message the dialog would not
  // learn of the choice.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), static_cast<LPARAM>(combo));
}

// A combo box with an edit field passes the focus on to that child, so a focused child counts as
// well.
bool FocusIn(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  HWND focus = GetFocus();
  return focus != 0 && (focus == control || IsChild(control, focus));
}

class FontDialogTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    VokaTestAgentEnable(true);
    VokaAgentReset();
    ASSERT_EQ(Start(), kQELInitOk);
  }
  // The sample check also covers the derived page fixture: however a test ends its dialog or host,
  // the sample must have been freed by then.
  void TearDown() override {
    EXPECT_EQ(VokaAgentFailures(), 0);
    EXPECT_EQ(qelFontDlgHasSample(), 0);
    VokaAgentReset();
    FrameworkTest::TearDown();
  }
  // Runs the dialog; the step gets its window once it is open.
  int32_t Run(QELFontDlgInfo* info, std::function<void(HWND)> step,
              int32_t groups = kQELFontGroupAll) {
    VokaAgentWhenWindow("#32770", "Font", [this, step](HWND dialog) {
      dialog_ = dialog;
      step(dialog);
    });
    // Does not return until the dialog has ended, which is why the step is registered first.
    return QELSelectFontDialog(nullptr, info, groups);
  }
  // The next message box: its text is kept and it is answered with OK.
  void AnswerMessage() {
    VokaAgentWhenWindow("#32770", kMessageTitle, [this](HWND box) {
      char text[256] = {};
      // The text of a message box is a static control with the id 0xFFFF.
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      message_ = text;
      VokaAgentCommand(box, IDOK);
    });
  }
  HWND dialog_ = 0;
  std::string message_;
};

// The text is cut to whole points and stored in tenths: "12.5" gives 120, and " 9pt" gives 90
// because the leading blank and the trailing letters are passed over. 0 and 1639 lie just outside
// the limits. 99999999999 does not fit in 32 bits and must be refused instead of wrapping into the
// range.
TEST_F(FontDialogTest, SizeFieldIsReadAsWholePointsAndCheckedAgainstTheLimits) {
  struct Case {
    const char* text;
    bool accepted;
    int32_t size;
  };
  const Case cases[] = {{"12.5", true, 120},   {"1", true, 10},       {"1638", true, 16380},
                        {" 9pt", true, 90},     {"0", false, 0},       {"1639", false, 0},
                        {"abc", false, 0},      {"-4", false, 0},      {"99999999999", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    message_.clear();
    // None of the accepted cases gives 140, so an accepted size cannot be mistaken for the one
    // passed in.
    QELFontDlgInfo info = Info("Arial", 140);
    const QELFontDlgInfo before = info;
    bool stayed = false;
    bool focused = false;
    int32_t result = Run(&info, [&](HWND dialog) {
      SetDlgItemTextA(dialog, kQELFontSize, c.text);
      VokaAgentCommand(dialog, IDOK);
      // An accepted size ends the dialog without a message box, so no answer may be left waiting
      // for one.
      if (c.accepted) return;
      AnswerMessage();
      // Queued behind the answer to the message box, so it looks at the dialog after the box has
      // gone. The refusal keeps the dialog open, and this step has to cancel it.
      VokaAgentAddStep([&, dialog]() {
        stayed = IsWindow(dialog) != 0;
        focused = FocusIn(dialog, kQELFontSize);
        VokaAgentCommand(dialog, IDCANCEL);
      });
    });
    if (c.accepted) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(info.size, c.size);
      EXPECT_TRUE(message_.empty());
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(message_, kSizeMessage);
      EXPECT_TRUE(stayed);
      EXPECT_TRUE(focused);
      EXPECT_TRUE(SameInfo(info, before));
    }
  }
}

// In the modal dialog an empty field is no error: OK falls back on the face and the 140 it was
// opened with. A tab page refuses the same empty fields unless the selection is a multiple one.
TEST_F(FontDialogTest, EmptyFieldsInTheDialogKeepTheWorkingValues) {
  QELFontDlgInfo info = Info("Times New Roman", 140, 1);
  EXPECT_EQ(Run(&info,
                [](HWND dialog) {
                  SetDlgItemTextA(dialog, kQELFontFace, "");
                  SetDlgItemTextA(dialog, kQELFontSize, "");
                  VokaAgentCommand(dialog, IDOK);
                }),
            1);
  EXPECT_STREQ(info.face, "Times New Roman");
  EXPECT_EQ(info.size, 140);
  EXPECT_EQ(info.style, 1u);
}

// The refusal itself gives no result, since the dialog stays open; the 0 comes from the Cancel in
// the later step.
TEST_F(FontDialogTest, UnknownFaceIsRefusedWithTheFocusOnTheFaceField) {
  QELFontDlgInfo info = Info("Arial", 120);
  bool focused = false;
  EXPECT_EQ(Run(&info,
                [&](HWND dialog) {
                  SetDlgItemTextA(dialog, kQELFontFace, "No Such Face");
                  VokaAgentCommand(dialog, IDOK);
                  AnswerMessage();
                  VokaAgentAddStep([&, dialog]() {
                    focused = FocusIn(dialog, kQELFontFace);
                    VokaAgentCommand(dialog, IDCANCEL);
                  });
                }),
            0);
  EXPECT_EQ(message_, kFaceMessage);
  EXPECT_TRUE(focused);
  EXPECT_STREQ(info.face, "Arial");
}

// -1 stands for a mixed size. 125 is 12.5 points and is shown rounded up as 13, whereas a typed
// "12.5" is cut to 12.
TEST_F(FontDialogTest, MixedSizeShowsAnEmptyFieldAndZeroShowsTwelve) {
  struct Case {
    int32_t size;
    const char* shown;
  };
  for (const Case& c : {Case{-1, ""}, Case{0, "12"}, Case{125, "13"}, Case{180, "18"}}) {
    SCOPED_TRACE(c.size);
    // Only the size of -1 is passed as a multiple selection.
    QELFontDlgInfo info = Info("Arial", c.size, 0, 0x3F, 1 | 16, c.size < 0);
    std::string shown = "?";
    Run(&info, [&](HWND dialog) {
      shown = Text(dialog, kQELFontSize);
      VokaAgentCommand(dialog, IDCANCEL);
    });
    EXPECT_EQ(shown, c.shown);
    // Showing a size must not change it: after Cancel a 0 has not become 120, nor 125 become 130.
    EXPECT_EQ(info.size, c.size);
  }
}

// Three clicks take bold from mixed through unchecked and checked back to mixed. The mask bit
// reads 1, 1, 0 along the way and the style bit 0, 1, 1: going back to mixed clears the mask bit
// alone and leaves the style bit set, so the style bit means nothing without its mask bit.
TEST_F(FontDialogTest, StyleBitOutsideTheMaskIsAThreeStateBoxThatStepsThroughMixed) {
  // Bold mixed, italic uniform and off.
  QELFontDlgInfo info = Info("Arial", 120, 0, 0x3F & ~1u);
  std::vector<int32_t> bold_states;
  std::vector<uint32_t> masks, styles;
  int32_t italic_after_two = -1;
  Run(&info, [&](HWND dialog) {
    HWND bold = GetDlgItem(dialog, kQELFontBold);
    // The low four bits of a button's window style hold its type.
    EXPECT_EQ(GetWindowLongA(bold, GWL_STYLE) & 0xF, BS_3STATE);
    EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, kQELFontItalic), GWL_STYLE) & 0xF, BS_CHECKBOX);
    bold_states.push_back(static_cast<int32_t>(SendMessageA(bold, BM_GETCHECK, 0, 0)));
    for (int i = 0; i < 3; ++i) {
      Click(dialog, kQELFontBold);
      bold_states.push_back(static_cast<int32_t>(SendMessageA(bold, BM_GETCHECK, 0, 0)));
      masks.push_back(qelFontDlgWorkingValues().mask & 1);
      styles.push_back(qelFontDlgWorkingValues().style & 1);
    }
    // Starting unchecked, a three-state box would be at mixed after two clicks; this one must be
    // back at unchecked.
    Click(dialog, kQELFontItalic);
    Click(dialog, kQELFontItalic);
    italic_after_two =
        static_cast<int32_t>(SendDlgItemMessageA(dialog, kQELFontItalic, BM_GETCHECK, 0, 0));
    Click(dialog, kQELFontBold);  // mixed -> unchecked, uniform again
    VokaAgentCommand(dialog, IDOK);
  });
  EXPECT_EQ(bold_states, (std::vector<int32_t>{BST_INDETERMINATE, BST_UNCHECKED, BST_CHECKED,
                                                BST_INDETERMINATE}));
  EXPECT_EQ(masks, (std::vector<uint32_t>{1, 1, 0}));
  EXPECT_EQ(styles, (std::vector<uint32_t>{0, 1, 1}));
  EXPECT_EQ(italic_after_two, BST_UNCHECKED);  // a two-state box never shows mixed
  // Both bits end up in the mask and clear in the style: bold through its fourth click, italic
  // through its pair of clicks.
  EXPECT_EQ(info.mask & 3u, 3u);
  EXPECT_EQ(info.style & 3u, 0u);
}

TEST_F(FontDialogTest, SubscriptUnchecksFormulaAndFormulaClearsTheScriptChoice) {
  // The mask comes to 0x27: both script bits, 8 and 16, are mixed, while formula, 32, is uniform
  // and on.
  QELFontDlgInfo info = Info("Arial", 120, 32, 0x3F & ~(8u | 16u));
  LRESULT first_choice = 0, after_formula = 0;
  LRESULT formula_after_subscript = -1;
  uint32_t style_after_subscript = 0, style_after_formula = 0, mask_after_formula = 0;
  Run(&info, [&](HWND dialog) {
    HWND script = GetDlgItem(dialog, kQELFontScript);
    EXPECT_EQ(SendMessageA(script, CB_GETCOUNT, 0, 0), 3);
    first_choice = SendMessageA(script, CB_GETCURSEL, 0, 0);  // mixed: nothing chosen
    EXPECT_EQ(SendDlgItemMessageA(dialog, kQELFontFormula, BM_GETCHECK, 0, 0), BST_CHECKED);
    // Entry 1 stands for style bit 16. Choosing it has to clear bit 32 and uncheck the formula
    // box, as the two exclude each other.
    Choose(dialog, kQELFontScript, 1);
    formula_after_subscript = SendDlgItemMessageA(dialog, kQELFontFormula, BM_GETCHECK, 0, 0);
    style_after_subscript = qelFontDlgWorkingValues().style;
    // The way back: formula sets 32 and clears 8 and 16, and the list loses its choice.
    Click(dialog, kQELFontFormula);
    after_formula = SendMessageA(script, CB_GETCURSEL, 0, 0);
    style_after_formula = qelFontDlgWorkingValues().style;
    mask_after_formula = qelFontDlgWorkingValues().mask;
    VokaAgentCommand(dialog, IDOK);
  });
  EXPECT_EQ(first_choice, CB_ERR);
  EXPECT_EQ(formula_after_subscript, BST_UNCHECKED);
  EXPECT_EQ(style_after_subscript & (8u | 16u | 32u), 16u);
  // At the start CB_ERR meant mixed script bits. Here the mask holds both of them, and the list is
  // empty because formula is on.
  EXPECT_EQ(after_formula, CB_ERR);
  EXPECT_EQ(style_after_formula & (8u | 16u | 32u), 32u);
  EXPECT_EQ(mask_after_formula & (8u | 16u | 32u), 8u | 16u | 32u);
  EXPECT_EQ(info.style & 0x3Fu, 32u);
}

// Entry 0 is neither bit, 1 is bit 16 and 2 is bit 8. In the last case the mask 0x27 lacks both
// bits, so nothing is chosen although the style has 16 set; CB_ERR is -1.
TEST_F(FontDialogTest, ScriptListShowsTheUniformChoice) {
  struct Case {
    uint32_t style;
    uint32_t mask;
    LRESULT shown;
  };
  for (const Case& c : {Case{8, 0x3F, 2}, Case{16, 0x3F, 1}, Case{0, 0x3F, 0}, Case{16, 0x27, -1}}) {
    QELFontDlgInfo info = Info("Arial", 120, c.style, c.mask);
    // -2 differs from CB_ERR, so a step that never ran is not taken for an empty choice.
    LRESULT shown = -2;
    Run(&info, [&](HWND dialog) {
      shown = SendDlgItemMessageA(dialog, kQELFontScript, CB_GETCURSEL, 0, 0);
      VokaAgentCommand(dialog, IDCANCEL);
    });
    EXPECT_EQ(shown, c.shown) << c.style << " " << c.mask;
  }
}

// The step changes a style box, an alignment, the script, the size and the face before it cancels,
// so a value written through too early would show up in the comparison.
TEST_F(FontDialogTest, CancelGivesTheCallersValuesBack) {
  QELFontDlgInfo info = Info("Courier New", 100, 2 | 16, 0x1F, 4 | 64);
  const QELFontDlgInfo before = info;
  EXPECT_EQ(Run(&info,
                [](HWND dialog) {
                  Click(dialog, kQELFontBold);
                  Click(dialog, kQELFontLeft);
                  Choose(dialog, kQELFontScript, 2);
                  SetDlgItemTextA(dialog, kQELFontSize, "30");
                  SetDlgItemTextA(dialog, kQELFontFace, "Arial");
                  VokaAgentCommand(dialog, IDCANCEL);
                }),
            0);
  EXPECT_TRUE(SameInfo(info, before));
  // Compares with the stored values, which must be back at the caller's as well, not just the
  // caller's struct.
  EXPECT_EQ(QELFontDlgDiffers(&before), 0);
}

TEST_F(FontDialogTest, UnansweredDialogEndsAsCancel) {
  // With the agent off, nothing presses a button, and the call still has to return instead of
  // waiting for an answer.
  VokaTestAgentEnable(false);
  QELFontDlgInfo info = Info("Arial", 120, 1);
  const QELFontDlgInfo before = info;
  EXPECT_EQ(QELSelectFontDialog(nullptr, &info, kQELFontGroupAll), 0);
  EXPECT_TRUE(SameInfo(info, before));
}

// Horizontal and vertical alignment are separate choices in one value. Right replaces 1 with 4 and
// Bottom replaces 16 with 64, so 1 | 16 turns into 4 | 64 with no old bit left.
TEST_F(FontDialogTest, AlignmentButtonsSetOneValuePerDirection) {
  QELFontDlgInfo info = Info("Arial", 120, 0, 0x3F, 1 | 16);
  LRESULT left_after = -1, right_after = -1;
  Run(&info, [&](HWND dialog) {
    EXPECT_EQ(SendDlgItemMessageA(dialog, kQELFontLeft, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendDlgItemMessageA(dialog, kQELFontTop, BM_GETCHECK, 0, 0), BST_CHECKED);
    Click(dialog, kQELFontRight);
    Click(dialog, kQELFontBottom);
    left_after = SendDlgItemMessageA(dialog, kQELFontLeft, BM_GETCHECK, 0, 0);
    right_after = SendDlgItemMessageA(dialog, kQELFontRight, BM_GETCHECK, 0, 0);
    VokaAgentCommand(dialog, IDOK);
  });
  EXPECT_EQ(left_after, BST_UNCHECKED);
  EXPECT_EQ(right_after, BST_CHECKED);
  EXPECT_EQ(info.align, 4u | 64u);
}

TEST_F(FontDialogTest, GroupsNotOfferedAreDisabled) {
  QELFontDlgInfo info = Info("Arial", 120);
  std::vector<int> enabled;
  Run(
      &info,
      [&](HWND dialog) {
        // Counts on consecutive ids from kQELFontBold to kQELFontBottom. That makes ten entries,
        // with formula as the fourth, and the script list is added as the eleventh.
        for (int id = kQELFontBold; id <= kQELFontBottom; ++id)
          enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, id)) ? 1 : 0);
        enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, kQELFontScript)) ? 1 : 0);
        VokaAgentCommand(dialog, IDCANCEL);
      },
      kQELFontGroupFormula);
  EXPECT_EQ(enabled, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(FontDialogTest, ChoosingAFaceRefillsTheSizesAndKeepsTheSizeText) {
  QELFontDlgInfo info = Info("Arial", 140);
  std::string size_after;
  std::string face_after;
  Run(&info, [&](HWND dialog) {
    HWND faces = GetDlgItem(dialog, kQELFontFace);
    // CB_FINDSTRINGEXACT ignores case, so the lower-case text finds the entry; the working face
    // must then carry the list's own spelling.
    LRESULT courier = SendMessageA(faces, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>("courier new"));
    ASSERT_GE(courier, 0);
    // Typed before the face is chosen, because refilling the size list must not lose the text. OK
    // then reads the 17 as 170.
    SetDlgItemTextA(dialog, kQELFontSize, "17");
    Choose(dialog, kQELFontFace, static_cast<int>(courier));
    size_after = Text(dialog, kQELFontSize);
    face_after = qelFontDlgWorkingValues().face;
    VokaAgentCommand(dialog, IDOK);
  });
  EXPECT_EQ(face_after, "Courier New");
  EXPECT_EQ(size_after, "17");
  EXPECT_STREQ(info.face, "Courier New");
  EXPECT_EQ(info.size, 170);
}

TEST_F(FontDialogTest, SizeListChoiceShowsWholePointsAndADroppedListKeepsTheTypedText) {
  QELFontDlgInfo info = Info("Arial", 120);
  int32_t chosen_size = 0;
  std::string chosen_text, kept_text;
  Run(&info, [&](HWND dialog) {
    HWND sizes = GetDlgItem(dialog, kQELFontSize);
    ASSERT_GT(SendMessageA(sizes, CB_GETCOUNT, 0, 0), 1);
    // A list dropped and closed without a choice leaves the typed text.
    SetDlgItemTextA(dialog, kQELFontSize, "7");
    SendMessageA(sizes, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessageA(sizes, CB_SETCURSEL, 1, 0);
    // Escape closes the list without a choice, so the entry selected just before must not replace
    // the typed 7.
    SendMessageA(sizes, WM_KEYDOWN, VK_ESCAPE, 0);
    kept_text = Text(dialog, kQELFontSize);
    // A choice: the entry's size, shown in whole points.
    SendMessageA(sizes, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessageA(sizes, CB_SETCURSEL, 1, 0);
    // Closing the list this way counts as a choice, unlike the Escape above.
    SendMessageA(sizes, CB_SHOWDROPDOWN, FALSE, 0);
    chosen_size = qelFontDlgWorkingValues().size;
    chosen_text = Text(dialog, kQELFontSize);
    VokaAgentCommand(dialog, IDOK);
  });
  EXPECT_EQ(kept_text, "7");
  EXPECT_GT(chosen_size, 0);
  EXPECT_EQ(chosen_text, std::to_string(chosen_size / 10));
  // OK reads the field again, so tenths of the chosen entry are lost: a working size of 97 would
  // show as 9 and come back as 90.
  EXPECT_EQ(info.size, chosen_size / 10 * 10);
}

TEST_F(FontDialogTest, FaceListRowsCarryTheTrueTypeMark) {
  HBITMAP mark = qelFontDlgMark(kQELFontMarkTrueType);
  ASSERT_NE(mark, 0u);
  ASSERT_NE(qelFontDlgMark(kQELFontMarkPrinter), 0u);
  BITMAP bm{};
  ASSERT_TRUE(GetObject(mark, sizeof bm, &bm));
  QELFontDlgInfo info = Info("Arial", 120);
  COLORREF mark_pixel = 0, ground_pixel = 0;
  LRESULT row_height = 0;
  TEXTMETRICA tm{};
  Run(&info, [&](HWND dialog) {
    HWND faces = GetDlgItem(dialog, kQELFontFace);
    HDC dc = GetDC(dialog);
    // The text height is measured in the dialog's own font, as the expected row height depends on
    // it; the old font goes back before the context is released.
    HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    row_height = SendMessageA(faces, CB_GETITEMHEIGHT, 0, 0);
    // With no entry selected no row is highlighted, so the first row has the plain window colour
    // that the test looks for.
    SendMessageA(faces, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageA(faces, CB_SHOWDROPDOWN, TRUE, 0);
    // The pixels are read in a later step, which gives the dropped list its turn to paint.
    VokaAgentAddStep([&, dialog, faces]() {
      // A dropped combo list is a window of its own, of class ComboLBox, and not a child of the
      // dialog.
      HWND list = VokaAgentFindWindow("ComboLBox", nullptr);
      ASSERT_NE(list, 0u);
      HDC list_dc = GetDC(list);
      // The mark's grey bar at (1, 2) of the first row; its blue ground
      // left out, so the row's own colour shows at (0, 0).
      mark_pixel = GetPixel(list_dc, 1, 2);
      ground_pixel = GetPixel(list_dc, 0, 0);
      ReleaseDC(list, list_dc);
      if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
        std::string png = std::string(keep) + "/font_dialog_faces.png";
        EXPECT_TRUE(VokaWriteWindowPng(0, png.c_str()));
      }
      SendMessageA(faces, CB_SHOWDROPDOWN, FALSE, 0);
      VokaAgentCommand(dialog, IDCANCEL);
    });
  });
  // A row takes the taller of text and mark plus two pixels: a 16-pixel text line beside a
  // 12-pixel mark would give 18.
  EXPECT_EQ(row_height, std::max<LRESULT>(tm.tmHeight, bm.bmHeight) + 2);
  EXPECT_EQ(mark_pixel, RGB(128, 128, 128));
  EXPECT_EQ(ground_pixel, GetSysColor(COLOR_WINDOW));
}

// Nothing in this test sets a colour, so the text is expected in black. Style 32 has the sample
// drawn as a formula at 24 points.
TEST_F(FontDialogTest, SampleIsDrawnInTheSampleColour) {
  QELFontDlgInfo info = Info("Arial", 240, 32, 0x3F, 2 | 32);
  int inked = 0;
  Run(&info, [&](HWND dialog) {
    HWND sample = GetDlgItem(dialog, kQELFontSample);
    RECT client{};
    GetClientRect(sample, &client);
    HDC dc = GetDC(sample);
    // Inside the outline: the text only.
    for (int y = 2; y < client.bottom - 2; ++y)
      for (int x = 2; x < client.right - 2; ++x)
        if (GetPixel(dc, x, y) == RGB(0, 0, 0)) ++inked;
    ReleaseDC(sample, dc);
    const char* keep = std::getenv("VOKA_PNG_DIR");
    // The picture is written in either case; VOKA_PNG_DIR only decides where, and without it the
    // fixture's own folder is used.
    std::string folder = keep != nullptr ? keep : home_.path();
    std::string png = folder + "/font_dialog.png";
    EXPECT_TRUE(VokaWriteWindowPng(dialog, png.c_str()));
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    VokaAgentCommand(dialog, IDCANCEL);
  });
  // A low bar on purpose, since the exact number of solid black pixels depends on the font and how
  // it is drawn.
  EXPECT_GT(inked, 20);
}

TEST_F(FontDialogTest, DrawSampleUsesTheGivenColourAndLeavesNoSampleBehind) {
  QELFontDlgInfo info = Info("Times New Roman", 200, 1);
  int red = 0;
  Run(&info, [&](HWND dialog) {
    // Without a record the drawing goes to the sample window the dialog has stored. The call lays
    // out a sample of its own from the working values and deletes it again, so the dialog's sample
    // is left for the end of the run.
    QELFontDlgDrawSample(nullptr, RGB(255, 0, 0));
    HWND sample = GetDlgItem(dialog, kQELFontSample);
    RECT client{};
    GetClientRect(sample, &client);
    HDC dc = GetDC(sample);
    for (int y = 2; y < client.bottom - 2; ++y)
      for (int x = 2; x < client.right - 2; ++x)
        if (GetPixel(dc, x, y) == RGB(255, 0, 0)) ++red;
    ReleaseDC(sample, dc);
    VokaAgentCommand(dialog, IDCANCEL);
  });
  EXPECT_GT(red, 20);
}

TEST_F(FontDialogTest, AlignmentIsOffWhileAnInPlaceEditHoldsAMultipleSelection) {
  QELWindowRecord* owner = NewChild();
  ASSERT_NE(owner, nullptr);
  RECT bounds{};
  EditTextHandle text = QELEditTextFromStr("abc", &bounds, 0, 0);
  RECT box{0, 0, 99, 29};
  ASSERT_NE(CreateInPlaceTextEdit(owner, &box, text, 0, 0), 0u);
  // The edit stays open for both turns, which shows that an open edit alone does not switch the
  // alignment off; it takes the multiple selection too.
  for (int32_t multiple : {1, 0}) {
    QELFontDlgInfo info = Info("Arial", 120, 0, 0x3F, 1 | 16, multiple);
    int enabled = 0;
    Run(&info, [&](HWND dialog) {
      // Six buttons, three for each direction, with consecutive ids.
      for (int id = kQELFontLeft; id <= kQELFontBottom; ++id)
        enabled += IsWindowEnabled(GetDlgItem(dialog, id)) ? 1 : 0;
      VokaAgentCommand(dialog, IDCANCEL);
    });
    EXPECT_EQ(enabled, multiple ? 0 : 6) << multiple;
  }
  // The edit was created on this text handle, so it is ended before the handle is deleted.
  EndInPlaceTextEdit();
  QELEditTextDelete(text);
}

TEST_F(FontDialogTest, ValuesAreStoredAndComparedAsGiven) {
  QELFontDlgInfo info = Info("", 100, 1, 7, 2 | 32, 1);
  // 35 characters are more than the store keeps, so the name comes back cut to 33.
  std::memset(info.face, 'x', 35);
  info.face[35] = 0;
  QELSetFontDlgValues(&info, kQELFontGroupAll);
  QELFontDlgInfo back{};
  GetFontDlgValues(&back);
  EXPECT_EQ(std::strlen(back.face), 33u);
  EXPECT_EQ(back.size, 100);
  EXPECT_EQ(back.multiple, 0);  // not given back
  // The values are stored again with a short name, because the 35 characters would differ from
  // their own cut copy.
  std::strcpy(info.face, "Arial");
  QELSetFontDlgValues(&info, kQELFontGroupAll);
  EXPECT_EQ(QELFontDlgDiffers(&info), 0);
  std::strcpy(info.face, "arial");
  EXPECT_EQ(QELFontDlgDiffers(&info), 1);
  std::strcpy(info.face, "Arial");
  info.align = 4;
  EXPECT_EQ(QELFontDlgDiffers(&info), 1);
}

// The local side follows the output device while the units stay fixed: at 600 dots per inch it
// would be 2400 by 600 pixels for 2880 by 720 units.
TEST_F(FontDialogTest, PreviewCoordsMapFourInchesByOne) {
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  // A negative origin has to be kept as given.
  QELSetPreviewCoords(child, POINT{-50, 30});
  RECT local{}, units{};
  QELGetVirtualCoords(child, &local, &units);
  int32_t res_x = 0, res_y = 0;
  QELQueryRes(&res_x, &res_y);
  EXPECT_EQ(local.right, 4 * res_x);
  EXPECT_EQ(local.bottom, res_y);
  EXPECT_EQ(units.right, 2880);
  EXPECT_EQ(units.bottom, 720);
  EXPECT_EQ(child->origin_x, -50);
  EXPECT_EQ(child->origin_y, 30);
}

// ------------------------------------------------------------- tab pages

constexpr uint16_t kHost = 761;
constexpr uint16_t kFontPage = 762;
constexpr uint16_t kOtherPage = 763;

// Written by Host when page 0 is asked to change; -1 means it has not been asked.
int32_t g_last_page_result = -1;

// A host that serves its first page with the Font dialog's callback.
int32_t Host(QELEvent* event) {
  switch (event->message) {
    case WM_INITDIALOG: {
      static const int32_t pages[] = {kFontPage, kOtherPage};
      QELInitTabs(event->record, 1, pages, 0);
      QELSetFontDlgColor(RGB(0, 0, 128));
      // The first page is sent its selection by hand, after the tabs exist and the colour is set,
      // so the page starts out with that colour.
      QELEvent select{event->record, QELM_TABSELECT, 0, 0};
      QELFontDlgProc(&select);
      return 0;
    }
    case QELM_TABCHANGE:
      // Leaving any page but the first needs no check of the font fields, so the change goes
      // ahead.
      if (QELGetCurrentTabPage(event->record) != 0) return 0;
      g_last_page_result = QELFontDlgProc(event);
      // The two results run opposite ways: the font procedure gives 1 when the page may be left,
      // so 1 is turned into 0 here and a refusal into 1.
      return g_last_page_result == 1 ? 0 : 1;  // 0 lets the tab control go ahead
    case QELM_TABSELECT:
      return QELGetCurrentTabPage(event->record) == 0 ? QELFontDlgProc(event) : 0;
    case WM_DESTROY:
      QELFontDlgProc(event);
      QELCleanUpTabs(event->record);
      return 0;
    default:
      return QELFontDlgProc(event);
  }
}

// The templates are members, so they exist before Open creates the host and last until after
// TearDown has ended it.
class FontPageTest : public FontDialogTest {
 protected:
  // Calls the font procedure past the host, so the tests see its own result: 1 when the page may
  // be left, 0 when a field was refused.
  int32_t TabChange() {
    QELEvent change{host_, QELM_TABCHANGE, MAKEWPARAM(kQELTabControl, 3), 0};
    return QELFontDlgProc(&change);
  }
  void Open(const QELFontDlgInfo& info) {
    // The values have to be stored before the host is created, because the page is selected during
    // WM_INITDIALOG and fills its fields from them.
    QELSetFontDlgValues(&info, kQELFontGroupAll);
    host_ = QELModelessDialogBox(nullptr, kHost, Host);
    ASSERT_NE(host_, nullptr);
  }
  void TearDown() override {
    // The host goes first, since the base class then checks that no sample is left.
    if (host_ != nullptr && host_->window != 0) QELEndModelessDialog(host_);
    FontDialogTest::TearDown();
  }
  QELWindowRecord* host_ = nullptr;
  TestDialogResource host_template_{kHost,
                                    "Options",
                                    {{"HTabs", "Font|Other", kQELTabControl, WS_TABSTOP, 4, 4,
                                      250, 150},
                                     {"Button", "OK", IDOK, BS_DEFPUSHBUTTON, 200, 160, 50, 14}},
                                    260,
                                    180};
  // The page offers no sub/superscript list.
  TestDialogResource font_page_{
      kFontPage,
      "",
      {{"ComboBox", "", kQELFontFace,
        CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 4,
        4, 120, 80},
       {"ComboBox", "", kQELFontSize, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 130, 4, 36, 80},
       {"Button", "Bold", kQELFontBold, BS_CHECKBOX | WS_TABSTOP, 4, 24, 60, 10},
       {"Button", "Italic", kQELFontItalic, BS_CHECKBOX, 4, 36, 60, 10},
       {"Button", "Underline", kQELFontUnderline, BS_CHECKBOX, 4, 48, 60, 10},
       {"Button", "Formula", kQELFontFormula, BS_CHECKBOX, 4, 60, 60, 10},
       {"Button", "Left", kQELFontLeft, BS_RADIOBUTTON, 80, 24, 40, 10},
       {"Button", "Center", kQELFontHCentre, BS_RADIOBUTTON, 80, 36, 40, 10},
       {"Button", "Right", kQELFontRight, BS_RADIOBUTTON, 80, 48, 40, 10},
       {"Button", "Top", kQELFontTop, BS_RADIOBUTTON, 130, 24, 40, 10},
       {"Button", "Center", kQELFontVCentre, BS_RADIOBUTTON, 130, 36, 40, 10},
       {"Button", "Bottom", kQELFontBottom, BS_RADIOBUTTON, 130, 48, 40, 10},
       {"Static", "", kQELFontSample, 0, 4, 76, 230, 50}},
      240,
      130,
      WS_CHILD};
  TestDialogResource other_page_{kOtherPage, "", {{"Static", "other", 401, 0, 4, 4, 60, 10}}, 240,
                                 130, WS_CHILD};
};

TEST_F(FontPageTest, PageChangeChecksTheFieldsAndTakesThemOver) {
  Open(Info("Arial", 120, 1));
  HWND dialog = host_->window;
  EXPECT_EQ(qelFontDlgPageActive(), 1);
  EXPECT_EQ(qelFontDlgHasSample(), 1);
  EXPECT_EQ(Text(dialog, kQELFontFace), "Arial");
  EXPECT_EQ(Text(dialog, kQELFontSize), "12");

  // A page has no working size to fall back on: an empty field is refused.
  for (const char* size : {"", "1639"}) {
    SCOPED_TRACE(size);
    message_.clear();
    SetDlgItemTextA(dialog, kQELFontSize, size);
    // Registered before TabChange, not after it as in the modal tests: the call goes straight into
    // the procedure, which waits in the message box until it is answered.
    AnswerMessage();
    EXPECT_EQ(TabChange(), 0);
    EXPECT_EQ(message_, kSizeMessage);
    EXPECT_TRUE(FocusIn(dialog, kQELFontSize));
    // A refused change leaves the page active, so the user can correct the field.
    EXPECT_EQ(qelFontDlgPageActive(), 1);
  }
  message_.clear();
  SetDlgItemTextA(dialog, kQELFontFace, "");
  // A valid size leaves the empty face as the one thing to refuse.
  SetDlgItemTextA(dialog, kQELFontSize, "18");
  AnswerMessage();
  EXPECT_EQ(TabChange(), 0);
  EXPECT_EQ(message_, kFaceMessage);

  SetDlgItemTextA(dialog, kQELFontFace, "times new roman");
  EXPECT_EQ(TabChange(), 1);
  EXPECT_EQ(qelFontDlgPageActive(), 0);
  // Leaving the page frees the sample; it must not wait for the host to close.
  EXPECT_EQ(qelFontDlgHasSample(), 0);
  QELFontDlgInfo stored{};
  GetFontDlgValues(&stored);
  EXPECT_EQ(stored.size, 180);
  // A typed name is accepted whatever its case and stored as typed, whereas a choice from the list
  // brings the list's spelling.
  EXPECT_STREQ(stored.face, "times new roman");
  EXPECT_EQ(stored.style, 1u);
}

// With multiple set, an empty size means mixed and is stored as -1 and an empty face stays empty,
// where a single selection would get a message box.
TEST_F(FontPageTest, MultipleSelectionAcceptsEmptyFieldsAsMixed) {
  Open(Info("", -1, 0, 0, 1 | 16, 1));
  HWND dialog = host_->window;
  EXPECT_EQ(Text(dialog, kQELFontSize), "");
  EXPECT_EQ(TabChange(), 1);
  QELFontDlgInfo stored{};
  GetFontDlgValues(&stored);
  EXPECT_EQ(stored.size, -1);
  EXPECT_STREQ(stored.face, "");
}

TEST_F(FontPageTest, HostMessageTakesTheFieldsWithoutLeavingThePage) {
  Open(Info("Arial", 120));
  HWND dialog = host_->window;
  SetDlgItemTextA(dialog, kQELFontSize, "20");
  Click(dialog, kQELFontItalic);
  // The fields are checked in to the stored values at once, yet the page stays active and keeps
  // its sample.
  SendMessageA(dialog, kQELFontDlgTakeFields, 0, 0);
  QELFontDlgInfo stored{};
  GetFontDlgValues(&stored);
  EXPECT_EQ(stored.size, 200);
  EXPECT_EQ(stored.style & 2u, 2u);
  EXPECT_EQ(qelFontDlgPageActive(), 1);
  // The tab control's own change report reaches the page through the host.
  HWND tabs = GetDlgItem(dialog, kQELTabControl);
  // Reset so that the 1 below can come only from the message sent next, by way of the tab
  // control's host callback.
  g_last_page_result = -1;
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kQELTabControl, 3), static_cast<LPARAM>(tabs));
  EXPECT_EQ(g_last_page_result, 1);
  EXPECT_EQ(qelFontDlgPageActive(), 0);
}

}  // namespace

namespace {

// The rows of the sample control that hold ink.
int InkedRows(HWND dialog) {
  HWND sample = GetDlgItem(dialog, kQELFontSample);
  RECT client{};
  GetClientRect(sample, &client);
  HDC dc = GetDC(sample);
  int rows = 0;
  // Two pixels at each edge are skipped to keep the outline out of the count.
  for (int y = 2; y < client.bottom - 2; ++y) {
    bool ink = false;
    // Stops at the first black pixel, since a row counts once however much ink it holds.
    for (int x = 2; x < client.right - 2 && !ink; ++x) ink = GetPixel(dc, x, y) == RGB(0, 0, 0);
    rows += ink ? 1 : 0;
  }
  ReleaseDC(sample, dc);
  return rows;
}

// The dialog runs from a command of a zoomed drawing, whose mapping is on
// while the command runs: a choice redraws the sample at its own size,
// not at the drawing's zoom.
TEST_F(FontDialogTest, ASampleRedrawnByAChoiceIgnoresTheCallersZoom) {
  RECT r{0, 0, 199, 199};
  QELWindowRecord* drawing = QELCreateWindow("drawing", &r, 0, RecordingCallback);
  ASSERT_NE(drawing, nullptr);
  ASSERT_EQ(QELPushWindow(drawing), 1);
  RECT local{0, 0, 399, 399}, virt{0, 0, 100, 100};  // four times
  QELSetVirtualCoords(drawing, &local, &virt);
  // Switched on before the run, so that the redraw after the click happens under the caller's
  // mapping.
  ASSERT_EQ(QELSetVirtualOn(), drawing);
  QELFontDlgInfo info = Info("Arial", 120);
  int before = 0, after = 0;
  Run(&info, [&](HWND dialog) {
    before = InkedRows(dialog);
    Click(dialog, kQELFontBold);
    // The first count was taken from the drawing made on opening, this one from the redraw that
    // the bold click caused.
    after = InkedRows(dialog);
    VokaAgentCommand(dialog, IDCANCEL);
  });
  EXPECT_TRUE(QELIsVirtualOn());  // the caller's mapping is left on
  QELPopWindow();
  // Shows that the first drawing put text into the control, so the comparison below has something
  // to measure against.
  EXPECT_GT(before, 5);
  EXPECT_LT(after, 2 * before);  // bold may take a row more, four times takes 80
}

}  // namespace
