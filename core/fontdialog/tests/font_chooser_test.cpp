// The Font dialog answering ChooseFont for a caller without a window
// record: the LOGFONT in and out, Cancel, the owner, the underline box and
// the chooser's place in the start-up and shut-down.
#include "core/fontdialog/font_chooser.h"
#include "core/fontdialog/font_dialog.h"
#include "core/framework/tests/framework_fixture.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

// Runs ChooseFontA against the dialog that the start-up installs as font chooser. Choose hands a
// step to the test agent before the call, because ChooseFontA does not return until the dialog has
// ended; the step reads or changes the controls and has to finish with OK or Cancel. The
// CHOOSEFONT of the last call stays in choice_, so a test can check the point size afterwards.
// TearDown expects no agent failures and no sample left over.
LOGFONTA Font(const char* face, LONG height, LONG weight = FW_NORMAL, BYTE italic = 0) {
  LOGFONTA font{};
  std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfItalic = italic;
  return font;
}

std::string Text(HWND dialog, int id) {
  char text[128] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// Sends just the notification and leaves the control's own check state alone, so a changed box
// shows that the dialog handled the click.
void Click(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               static_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class FontChooserTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    VokaTestAgentEnable(true);
    VokaAgentReset();
    ASSERT_EQ(Start(), kQELInitOk);
  }
  void TearDown() override {
    EXPECT_EQ(VokaAgentFailures(), 0);
    EXPECT_EQ(qelFontDlgHasSample(), 0);
    VokaAgentReset();
    FrameworkTest::TearDown();
  }
  // ChooseFont on the font; the step gets the dialog once it is open.
  BOOL Choose(LOGFONTA* font, std::function<void(HWND)> step, DWORD flags = 0, HWND owner = 0) {
    VokaAgentWhenWindow("#32770", "Font", step);
    choice_ = CHOOSEFONTA{};
    choice_.lStructSize = sizeof choice_;
    choice_.hwndOwner = owner;
    choice_.lpLogFont = font;
    // No size the dialog can give is -7, so a test can tell whether iPointSize was written.
    choice_.iPointSize = -7;
    choice_.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | flags;
    return ChooseFontA(&choice_);
  }
  CHOOSEFONTA choice_{};
};

TEST_F(FontChooserTest, TheStartUpInstallsTheDialogAndTheShutDownRemovesIt) {
  // The installed chooser can be read only by swapping it out, so it is put back before the
  // shut-down is tried.
  VokaFontChooser installed = VokaSetFontChooser(nullptr);
  EXPECT_EQ(installed, &QELChooseFont);
  VokaSetFontChooser(installed);
  QELShutdown(0, 0);
  EXPECT_EQ(VokaSetFontChooser(nullptr), nullptr);
}

// The sign of the height does not matter: 16 and -16 both show 12, and 0 shows 12 too. A height of
// -1 is 0.75 points and shows 1. The lowest LONG has no positive counterpart, yet has to open with
// 100000. FW_SEMIBOLD counts as bold, FW_MEDIUM does not.
TEST_F(FontChooserTest, TheLogFontOpensTheDialogInWholePointsAndStyles) {
  struct Case {
    LONG height;
    LONG weight;
    BYTE italic;
    const char* shown;
    bool bold;
  };
  // At 96 pixels per inch: 13 pixels are 9.75 points, 16 are 12.
  const Case cases[] = {{-13, FW_BOLD, 1, "10", true},   {-16, FW_NORMAL, 0, "12", false},
                        {16, FW_SEMIBOLD, 0, "12", true},  {0, FW_MEDIUM, 0, "12", false},
                        {-1, 0, 1, "1", false},            {LONG(-2147483647 - 1), 0, 0, "100000", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    LOGFONTA font = Font("Times New Roman", c.height, c.weight, c.italic);
    std::string face, size;
    // 9 is no button state, so a step that never ran cannot pass for an unchecked box.
    UINT bold = 9, italic = 9;
    EXPECT_FALSE(Choose(&font, [&](HWND dialog) {
      face = Text(dialog, kQELFontFace);
      size = Text(dialog, kQELFontSize);
      bold = IsDlgButtonChecked(dialog, kQELFontBold);
      italic = IsDlgButtonChecked(dialog, kQELFontItalic);
      VokaAgentCommand(dialog, IDCANCEL);
    }));
    EXPECT_EQ(face, "Times New Roman");
    EXPECT_EQ(size, c.shown);
    EXPECT_EQ(bold, c.bold ? UINT(BST_CHECKED) : UINT(BST_UNCHECKED));
    EXPECT_EQ(italic, c.italic ? UINT(BST_CHECKED) : UINT(BST_UNCHECKED));
  }
}

TEST_F(FontChooserTest, OkGivesTheChosenFontAndKeepsWhatTheDialogDoesNotOffer) {
  LOGFONTA font = Font("Arial", -13, FW_BOLD, 0);
  font.lfStrikeOut = 1;
  font.lfCharSet = 2;
  font.lfEscapement = 900;
  // Underline has a box in the dialog, but it is disabled in this run, so the bit must come back
  // as it went in.
  font.lfUnderline = 1;
  bool underlineOn = true, alignOn = true, scriptOn = true;
  EXPECT_TRUE(Choose(&font, [&](HWND dialog) {
    underlineOn = IsWindowEnabled(GetDlgItem(dialog, kQELFontUnderline)) != 0;
    alignOn = IsWindowEnabled(GetDlgItem(dialog, kQELFontLeft)) != 0;
    scriptOn = IsWindowEnabled(GetDlgItem(dialog, kQELFontScript)) != 0;
    SetDlgItemTextA(dialog, kQELFontFace, "Courier New");
    SetDlgItemTextA(dialog, kQELFontSize, "14");
    // Bold starts checked from FW_BOLD, so one click turns it off and the weight returns as
    // FW_NORMAL; italic goes the other way.
    Click(dialog, kQELFontBold);
    Click(dialog, kQELFontItalic);
    VokaAgentCommand(dialog, IDOK);
  }));
  EXPECT_FALSE(underlineOn);  // no CF_EFFECTS
  EXPECT_FALSE(alignOn);
  EXPECT_FALSE(scriptOn);
  EXPECT_STREQ(font.lfFaceName, "Courier New");
  EXPECT_EQ(choice_.iPointSize, 140);
  // 14 * 96 / 72 is 18.67, hence 19; the minus sign marks a character height.
  EXPECT_EQ(font.lfHeight, -19);  // 14 points at 96 pixels per inch, rounded
  EXPECT_EQ(font.lfWeight, FW_NORMAL);
  EXPECT_EQ(font.lfItalic, 1);
  EXPECT_EQ(font.lfUnderline, 1);
  EXPECT_EQ(font.lfStrikeOut, 1);
  EXPECT_EQ(font.lfCharSet, 2);
  EXPECT_EQ(font.lfEscapement, 900);
}

TEST_F(FontChooserTest, CancelChangesNothing) {
  LOGFONTA font = Font("Arial", -13, FW_BOLD, 1);
  const LOGFONTA before = font;
  EXPECT_FALSE(Choose(&font, [](HWND dialog) {
    SetDlgItemTextA(dialog, kQELFontFace, "Courier New");
    SetDlgItemTextA(dialog, kQELFontSize, "20");
    Click(dialog, kQELFontBold);
    VokaAgentCommand(dialog, IDCANCEL);
  }));
  // Compares the whole struct, so even the bytes behind the face name's terminator must be
  // untouched.
  EXPECT_EQ(std::memcmp(&font, &before, sizeof font), 0);
  EXPECT_EQ(choice_.iPointSize, -7);
}

TEST_F(FontChooserTest, EffectsOfferTheUnderline) {
  LOGFONTA font = Font("Arial", -16);
  font.lfUnderline = 1;
  UINT shown = 9;
  bool enabled = false;
  EXPECT_TRUE(Choose(
      &font,
      [&](HWND dialog) {
        enabled = IsWindowEnabled(GetDlgItem(dialog, kQELFontUnderline)) != 0;
        shown = IsDlgButtonChecked(dialog, kQELFontUnderline);
        // The box starts checked, so this click clears the underline.
        Click(dialog, kQELFontUnderline);
        VokaAgentCommand(dialog, IDOK);
      },
      CF_EFFECTS));
  EXPECT_TRUE(enabled);
  EXPECT_EQ(shown, UINT(BST_CHECKED));
  EXPECT_EQ(font.lfUnderline, 0);
  EXPECT_EQ(choice_.iPointSize, 120);
}

TEST_F(FontChooserTest, TheCallersWindowOwnsTheDialogAndWithoutOneTheFrame) {
  HWND owner = CreateWindowExA(0, "STATIC", "Owner", WS_OVERLAPPED, 0, 0, 200, 100, 0, 0, 0, nullptr);
  ASSERT_NE(owner, HWND(0));
  // The second turn passes no owner, and the framework's frame has to step in.
  for (HWND given : {owner, HWND(0)}) {
    LOGFONTA font = Font("Arial", -13);
    HWND seen = 0;
    Choose(
        &font,
        [&](HWND dialog) {
          seen = GetWindow(dialog, GW_OWNER);
          VokaAgentCommand(dialog, IDCANCEL);
        },
        0, given);
    EXPECT_EQ(seen, given != 0 ? given : qelFramework().frame);
  }
  DestroyWindow(owner);
}

}  // namespace
