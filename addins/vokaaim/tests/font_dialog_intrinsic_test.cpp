// 12086 through the dispatch: the font the dialog opens on, what comes
// back into the PL variables (face cut to its variable, the style from the
// weight, the description only for a 256-character variable), Cancel, and
// one run through the host's Font dialog.
#include "addins/vokaaim/vokaaim_app.h"

#include "core/fontdialog/font_chooser.h"
#include "core/fontdialog/font_dialog.h"
#include "core/fonts/font_list.h"

#include "platform/choose_font.h"
#include "platform/controls.h"
#include "platform/test_agent.h"
#include "platform/tests/scratch_home.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vokaaim {
namespace {

// What the scripted chooser saw and answers.
struct Scripted {
  LOGFONTA seen{};
  // Starts at a handle no call passes, so the later comparison with HWND(0) holds only if the
  // chooser ran and recorded a null owner.
  HWND owner = HWND(0xFFFF);
  DWORD flags = 0;
  bool ok = true;
  const char* face = "";
  LONG weight = FW_NORMAL;
  BYTE italic = 0;
  // Tenths of a point, the unit of iPointSize: 140 stands for 14 point.
  INT tenths = 0;
};
Scripted g_chooser;

// The same LOGFONTA carries the opening font in and the chosen font out, so it is copied to seen
// before the answer overwrites it. With ok false the function returns before it writes anything,
// as a cancelled dialog does.
BOOL ScriptedChooser(LPCHOOSEFONTA choice) {
  g_chooser.seen = *choice->lpLogFont;
  g_chooser.owner = choice->hwndOwner;
  g_chooser.flags = choice->Flags;
  if (!g_chooser.ok) return FALSE;
  // Clearing the whole array first leaves no tail of the opening name, and copying at most
  // LF_FACESIZE - 1 characters keeps the last byte zero.
  std::memset(choice->lpLogFont->lfFaceName, 0, LF_FACESIZE);
  std::strncpy(choice->lpLogFont->lfFaceName, g_chooser.face, LF_FACESIZE - 1);
  choice->lpLogFont->lfWeight = g_chooser.weight;
  choice->lpLogFont->lfItalic = g_chooser.italic;
  choice->iPointSize = g_chooser.tenths;
  return TRUE;
}

void NoHost(XILArgs*, int32_t) {}

// The PL variables of one call.
struct Call {
  // The size the intrinsic is told, kept apart from the real 64 bytes of face. A case can claim 6
  // and expect "Times", five characters and the terminator.
  int32_t faceSize = 64;
  char face[64] = "";
  int32_t size = 0;
  int32_t style = 0;
  int32_t descriptionSize = 256;
  // Longer than the largest descriptionSize a case claims, 300 included, and filled with a marker
  // that shows whether the call wrote to it.
  char description[300] = "unchanged";
  // Neither 0 nor 1, so both the Cancel and the OK check show that the call set it.
  uint8_t result = 7;
};

class FontDialogIntrinsic : public ScratchHome {
 protected:
  // The installed chooser and g_chooser outlive a single test. The former chooser is kept for
  // TearDown, and the scripted answers go back to their defaults so that no test inherits
  // another's.
  void SetUp() override {
    ScratchHome::SetUp();
    before_ = VokaSetFontChooser(ScriptedChooser);
    g_chooser = Scripted{};
  }
  void TearDown() override {
    VokaSetFontChooser(before_);
    ScratchHome::TearDown();
  }
  // The arguments are pointers into the caller's Call, in the order the intrinsic reads them, so
  // its answers land directly in those fields.
  static void Run(Call* c) {
    XILArgs a{};
    a.args[0] = &c->faceSize;
    a.args[1] = c->face;
    a.args[2] = &c->size;
    a.args[3] = &c->style;
    a.args[4] = &c->descriptionSize;
    a.args[5] = c->description;
    a.result = &c->result;
    TheApp().Dispatch(86, &a, NoHost);
  }
  VokaFontChooser before_ = nullptr;
};

// Size is in tenths of a point and loses its fraction before it becomes a negative pixel height.
// 105 gives 10 points, and 10 * 96 / 72 is 13.3, hence -13; keeping the half point would give -14.
// Style adds 1 for bold and 2 for italic.
TEST_F(FontDialogIntrinsic, TheDialogOpensOnTheVariablesInWholePoints) {
  struct Case {
    const char* face;
    int32_t size, style;
    const char* seenFace;
    LONG height, weight;
    BYTE italic;
  };
  // Forty characters fit the 64-byte variable but not lfFaceName, so only the name handed to the
  // dialog is cut, while the variable must keep all forty after Cancel.
  const std::string longFace(40, 'F');
  const Case cases[] = {
      {"Arial", 105, 0, "Arial", -13, 0, 0},            // 10 whole points at 96 pixels per inch
      {"Arial", 120, 1, "Arial", -16, FW_BOLD, 0},
      {"Times New Roman", 95, 2, "Times New Roman", -12, 0, 1},
      {"Arial", 240, 3, "Arial", -32, FW_BOLD, 1},
      {longFace.c_str(), 0, 0, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", 0, 0, 0},  // 31 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    Call call;
    std::strncpy(call.face, c.face, sizeof call.face - 1);
    call.size = c.size;
    call.style = c.style;
    g_chooser.ok = false;
    Run(&call);
    EXPECT_STREQ(g_chooser.seen.lfFaceName, c.seenFace);
    EXPECT_EQ(g_chooser.seen.lfHeight, c.height);
    EXPECT_EQ(g_chooser.seen.lfWeight, c.weight);
    EXPECT_EQ(g_chooser.seen.lfItalic, c.italic);
    EXPECT_EQ(g_chooser.owner, HWND(0));
    EXPECT_TRUE(g_chooser.flags & CF_SCREENFONTS);
    // Cancel: false and every variable as it was.
    EXPECT_EQ(call.result, 0);
    EXPECT_EQ(call.face, std::string(c.face).substr(0, 63));
    EXPECT_EQ(call.size, c.size);
    EXPECT_EQ(call.style, c.style);
    EXPECT_STREQ(call.description, "unchanged");
  }
}

TEST_F(FontDialogIntrinsic, OkFillsTheVariablesWithinTheirSizes) {
  struct Case {
    const char* face;
    LONG weight;
    BYTE italic;
    INT tenths;
    int32_t faceSize, descriptionSize;
    const char* gotFace;
    int32_t style;
    const char* description;
  };
  // The size variable keeps the tenths while the description shows whole points: 125 stays 125 but
  // reads "12 point". The description also uses the face as cut to its variable, so a faceSize of
  // 6 gives "Times" in both places.
  const Case cases[] = {
      {"Times New Roman", FW_BOLD, 1, 140, 64, 256, "Times New Roman", 3, "Times New Roman, 14 point, bold, italic"},
      {"Times New Roman", FW_BOLD, 0, 140, 6, 256, "Times", 1, "Times, 14 point, bold"},
      {"Courier New", 800, 0, 125, 64, 256, "Courier New", 0, "Courier New, 12 point"},  // only 700 is bold
      {"Arial", FW_NORMAL, 1, 100, 64, 255, "Arial", 2, "unchanged"},  // no description unless 256
      {"Arial", FW_NORMAL, 0, 100, 64, 300, "Arial", 0, "unchanged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.faceSize) + " " + std::to_string(c.descriptionSize));
    g_chooser.face = c.face;
    g_chooser.weight = c.weight;
    g_chooser.italic = c.italic;
    g_chooser.tenths = c.tenths;
    Call call;
    std::strcpy(call.face, "Arial");
    call.size = 100;
    call.faceSize = c.faceSize;
    call.descriptionSize = c.descriptionSize;
    Run(&call);
    EXPECT_EQ(call.result, 1);
    EXPECT_STREQ(call.face, c.gotFace);
    EXPECT_EQ(call.size, c.tenths);
    EXPECT_EQ(call.style, c.style);
    EXPECT_STREQ(call.description, c.description);
  }
}

TEST_F(FontDialogIntrinsic, TheHostsFontDialogAnswersThroughTheAgent) {
  // Replaces the scripted chooser that SetUp installed; TearDown still puts back the one from
  // before the test.
  VokaSetFontChooser(QELChooseFont);
  QELBuildFontList();
  VokaTestAgentEnable(true);
  VokaAgentReset();
  std::string shownSize;
  // The handler has to be registered before Run, because it acts on the dialog that opens during
  // that call. It copies the size text out so that it can be checked after the dialog has closed.
  VokaAgentWhenWindow("#32770", "Font", [&](HWND font) {
    char text[16] = "";
    GetDlgItemTextA(font, kQELFontSize, text, sizeof text);
    shownSize = text;
    SetDlgItemTextA(font, kQELFontFace, "Courier New");
    SetDlgItemTextA(font, kQELFontSize, "12");
    // Sent to the dialog as the button's own click notification. SendMessageA returns only after
    // it is handled, so bold is set before IDOK reads the choice.
    SendMessageA(font, WM_COMMAND, MAKEWPARAM(kQELFontBold, BN_CLICKED),
                 static_cast<LPARAM>(GetDlgItem(font, kQELFontBold)));
    VokaAgentCommand(font, IDOK);
  });
  Call call;
  std::strcpy(call.face, "Arial");
  // The dialog shows 105 as "10"; the "12" typed over it comes back as 120.
  call.size = 105;
  Run(&call);
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  QELFreeFontLists();
  EXPECT_EQ(shownSize, "10");
  EXPECT_EQ(call.result, 1);
  EXPECT_STREQ(call.face, "Courier New");
  EXPECT_EQ(call.size, 120);
  EXPECT_EQ(call.style, 1);
  EXPECT_STREQ(call.description, "Courier New, 12 point, bold");
}

}  // namespace
}  // namespace vokaaim
