// Templates > Customize Menu and Tools... in the drawing program: a page
// inserted from a sketch file with the title the prompt suggests, renamed,
// and the Templates menu after OK or Cancel.
#include "core/menus/menu_table.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/tools/template_pages.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kCustomizeCommand = 1793;
constexpr int32_t kPageList = 1604, kInsert = 1601, kRename = 1603, kFileText = 1605;
constexpr int32_t kFileNameField = 0x0480;  // edt1 of the file dialog

class CustomizeTemplatesProgram : public BenzeneWindowTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(VokaAgentFailures(), 0);
    BenzeneWindowTest::TearDown();
  }
  std::vector<std::string> TemplatesMenu() {
    std::vector<std::string> out;
    int32_t n = QELGetMenuItemCount(kTemplatesMenuKey);
    for (int32_t k = kTemplatesMenuFixedItems + 1; k <= n; ++k) {
      char text[81] = {};
      QELGetMenuString(kTemplatesMenuKey + k, text);
      out.push_back(text);
    }
    return out;
  }
  static void Click(HWND d, int32_t id) {
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, id)));
  }
  static std::string Text(HWND d, int32_t id) {
    char t[300] = {};
    GetDlgItemTextA(d, id, t, sizeof t);
    return t;
  }
  // The next window (the file dialog or the prompt) answered: its field
  // set to the text (when not null) and OK pressed; what the field showed.
  static void Next(int32_t field, const char* text, std::string* shown) {
    VokaAgentWhenWindow(nullptr, nullptr, [=](HWND w) {
      if (shown) *shown = Text(w, field);
      if (text) SetDlgItemTextA(w, field, text);
      SendMessageA(w, WM_COMMAND, IDOK, 0);
    });
  }
};

// Insert suggests the file's bare name with a capital first letter and
// adds the page after the selection; Rename changes its title; OK puts
// both into the Templates menu, Cancel leaves the menu as it was.
TEST_F(CustomizeTemplatesProgram, InsertAndRenameReachTheTemplatesMenuOnOk) {
  std::vector<std::string> before = TemplatesMenu();
  std::string file = Fixture("benzene.mol", "RINGSET.SKC");
  for (int ok : {0, 1}) {
    SCOPED_TRACE(ok);
    std::string suggested, renamedFrom, fileShown;
    int32_t countAfterInsert = -1;
    VokaAgentWhenWindow(nullptr, "Customize Templates Menu/Tools", [&, ok](HWND d) {
      Next(kFileNameField, file.c_str(), nullptr);
      int32_t field = 0;
      VokaAgentWhenWindow(nullptr, nullptr, [&](HWND prompt) {
        // The prompt's only edit field holds the suggestion.
        for (HWND c = GetWindow(prompt, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
          char cls[32] = {};
          GetClassNameA(c, cls, sizeof cls);
          if (std::string(cls) == "Edit") field = GetDlgCtrlID(c);
        }
        suggested = Text(prompt, field);
        SendMessageA(prompt, WM_COMMAND, IDOK, 0);
      });
      Click(d, kInsert);
      countAfterInsert = static_cast<int32_t>(SendDlgItemMessageA(d, kPageList, LB_GETCOUNT, 0, 0));
      fileShown = Text(d, kFileText);
      Next(field, "Rings", &renamedFrom);
      Click(d, kRename);
      SendMessageA(d, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
    });
    Menu(kCustomizeCommand);
    EXPECT_EQ(suggested, "Ringset");
    EXPECT_EQ(renamedFrom, "Ringset");
    EXPECT_EQ(countAfterInsert, static_cast<int32_t>(before.size()) + 1);
    EXPECT_NE(fileShown.find("RINGSET.SKC"), std::string::npos) << fileShown;
    std::vector<std::string> menu = TemplatesMenu();
    if (ok) {
      std::vector<std::string> want = before;
      want.push_back("Rings");
      EXPECT_EQ(menu, want);
    } else {
      EXPECT_EQ(menu, before);
    }
  }
}

}  // namespace
