// The add-in manager's font dialog intrinsic (12086) in the drawing
// program: the module, loaded as a PL program loads it, reaches the
// program's own Font dialog (it links no core of its own), owned by the
// program's main window.
#include "draw/tests/draw_program.h"
#include "pl/core/pl_types.h"

#include "core/fontdialog/font_dialog.h"
#include "core/framework/window_table.h"

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/modules.h"
#include "platform/test_agent.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void NoHost(XILArgs*, int32_t) {}

class AddInFontDialogRun : public DrawProgramTest {
 protected:
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    voka::SetModuleSearchDirForTesting("");
    DrawProgramTest::TearDown();
  }
};

TEST_F(AddInFontDialogRun, TheProgramsFontDialogAnswersTheAddIn) {
  voka::SetModuleSearchDirForTesting(VOKA_AIM_MODULE_DIR);
  ASSERT_EQ(Start(), 1);
  HMODULE aim = LoadLibraryA("vokaaim.dll");
  ASSERT_NE(aim, HMODULE(0));
  auto dispatch = reinterpret_cast<XILDispatcherProcType>(
      reinterpret_cast<void (*)()>(GetProcAddress(aim, "XILDispatcherProc")));
  ASSERT_NE(dispatch, nullptr);

  int32_t faceSize = 32, size = 120, style = 1, descriptionSize = 256;
  char face[32] = "Arial";
  char description[256] = "";
  uint8_t result = 7;
  XILArgs a{};
  a.args[0] = &faceSize;
  a.args[1] = face;
  a.args[2] = &size;
  a.args[3] = &style;
  a.args[4] = &descriptionSize;
  a.args[5] = description;
  a.result = &result;

  VokaTestAgentEnable(true);
  VokaAgentReset();
  HWND owner = 0;
  std::string shownSize;
  UINT shownBold = 9;
  VokaAgentWhenWindow("#32770", "Font", [&](HWND font) {
    owner = GetWindow(font, GW_OWNER);
    char text[16] = "";
    GetDlgItemTextA(font, kQELFontSize, text, sizeof text);
    shownSize = text;
    shownBold = IsDlgButtonChecked(font, kQELFontBold);
    if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
      mkdir(keep, 0755);
      VokaWriteWindowPng(font, (std::string(keep) + "/draw_addin_font_dialog.png").c_str());
    }
    SetDlgItemTextA(font, kQELFontFace, "Times New Roman");
    SetDlgItemTextA(font, kQELFontSize, "16");
    for (int id : {kQELFontBold, kQELFontItalic})
      SendMessageA(font, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(font, id)));
    VokaAgentCommand(font, IDOK);
  });
  dispatch(86, &a, NoHost);
  for (const std::string& failure : VokaAgentFailureLog()) ADD_FAILURE() << failure;

  EXPECT_EQ(owner, QELMasterWindow()->window);
  EXPECT_EQ(shownSize, "12");
  EXPECT_EQ(shownBold, UINT(BST_CHECKED));
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(face, "Times New Roman");
  EXPECT_EQ(size, 160);
  EXPECT_EQ(style, 2);
  EXPECT_STREQ(description, "Times New Roman, 16 point, italic");
  // The module stays loaded, as a PL program leaves it: a module freed and
  // loaded again keeps the handle of its first load.
}

}  // namespace
