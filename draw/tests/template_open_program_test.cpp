// Templates > Open... and Set Template Directory... in the drawing
// program: a sketch file chosen in the file dialog opens in a template
// window titled with its bare name, which no menu page owns; a file that is
// no sketch says so and opens nothing; the directory chooser cancelled
// keeps the template directory.
#include "core/files/directories.h"
#include "core/framework/window_ops.h"
#include "draw/sketch_windows.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/tools/template_pages.h"
#include "sketch/tools/template_windows.h"
#include "sketch/view/window_stack.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kTemplatesOpen = 1796;
constexpr int32_t kFileNameField = 0x0480;  // edt1 of the file dialog

class TemplateOpenProgram : public BenzeneWindowTest {
 protected:
  void TearDown() override {
    while (GetTemplateWindowCount() > 0) QELDestroyWindow(GetTemplateWindowForTest(0));
    BenzeneWindowTest::TearDown();
  }
  void Choose(const std::string& path) {
    VokaAgentWhenWindow(nullptr, nullptr, [path](HWND d) {
      SetDlgItemTextA(d, kFileNameField, path.c_str());
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
  }
  std::vector<std::string> PageWindows() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < GetTemplatePageCount(); ++i)
      if (GetTemplatePage(i)->window) out.push_back(GetTemplatePage(i)->title);
    return out;
  }
};

TEST_F(TemplateOpenProgram, AChosenSketchOpensInATemplateWindowOfNoPage) {
  std::string path = Doc("RINGONE.SKC");
  WithSketchWindow(window_, [&](SketchWindowData* d) { ASSERT_TRUE(SaveSketchFile(d->sketch, path.c_str())); });
  Choose(path);
  Menu(kTemplatesOpen);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  ASSERT_EQ(GetTemplateWindowCount(), 1);
  char title[64] = {};
  GetWindowTextA(GetTemplateWindowForTest(0)->window, title, sizeof title);
  EXPECT_EQ(std::string(title).rfind("RINGONE", 0), 0u) << title;  // no folder
  EXPECT_TRUE(PageWindows().empty());
  int32_t atoms = 0;
  WithSketchWindow(GetTemplateWindowForTest(0), [&](SketchWindowData* d) {
    for (int32_t g = 0; g < d->sketch->itemCount; ++g)
      if (Sketch* c = GetObjChildSketch(d->sketch, g))
        for (int32_t i = 0; i < c->itemCount; ++i) atoms += c->items[i].type == kObjAtom ? 1 : 0;
  });
  EXPECT_EQ(atoms, 6);
}

// A window made while a template window is the current one does not take
// the template window's grid; its rulers it does.
TEST_F(TemplateOpenProgram, ANewWindowDoesNotTakeTheGridOfATemplateWindow) {
  std::string path = Doc("RINGONE.SKC");
  WithSketchWindow(window_, [&](SketchWindowData* d) { ASSERT_TRUE(SaveSketchFile(d->sketch, path.c_str())); });
  Choose(path);
  Menu(kTemplatesOpen);
  ASSERT_EQ(GetTemplateWindowCount(), 1);
  QELWindowRecord* page = GetTemplateWindowForTest(0);
  WithSketchWindow(page, [&](SketchWindowData* d) {
    d->grid.gridShown = 1;
    d->ruler.rulerDivisions = 7;
  });
  PushSketchWindow(page);
  QELWindowRecord* made = OpenSketchWindow(nullptr, nullptr);
  PopSketchWindow();
  ASSERT_NE(made, nullptr);
  WithSketchWindow(made, [&](SketchWindowData* d) {
    EXPECT_EQ(d->grid.gridShown, 0) << "the template window's grid stays its own";
    EXPECT_EQ(d->ruler.rulerDivisions, 7) << "its rulers are taken";
  });
}

TEST_F(TemplateOpenProgram, AFileThatIsNoSketchIsReportedAndOpensNothing) {
  std::string path = Fixture("benzene.mol", "NOTASKETCH.SKC");
  std::string said;
  Choose(path);
  VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [&](HWND box) {
    char text[400] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    said = text;
    SendMessageA(box, WM_COMMAND, IDOK, 0);
  });
  Menu(kTemplatesOpen);
  EXPECT_EQ(GetTemplateWindowCount(), 0);
  EXPECT_EQ(said.rfind("Unable to read drawing: ", 0), 0u) << said;
  EXPECT_NE(said.find("NOTASKETCH.SKC"), std::string::npos) << said;
}

// A window made while an ordinary window is current takes its grid.
TEST_F(TemplateOpenProgram, ANewWindowTakesTheGridOfAnOrdinaryWindow) {
  WithSketchWindow(window_, [&](SketchWindowData* d) { d->grid.gridShown = 1; d->ruler.rulerDivisions = 7; });
  PushSketchWindow(window_);
  QELWindowRecord* made = OpenSketchWindow(nullptr, nullptr);
  PopSketchWindow();
  ASSERT_NE(made, nullptr);
  WithSketchWindow(made, [&](SketchWindowData* d) {
    EXPECT_EQ(d->grid.gridShown, 1);
    EXPECT_EQ(d->ruler.rulerDivisions, 7);
  });
}

}  // namespace

namespace {

// Templates > Set Template Directory... shows the directory chooser;
// Cancel keeps the template directory.
TEST_F(TemplateOpenProgram, SetTemplateDirectoryCancelledKeepsTheDirectory) {
  constexpr int32_t kSetTemplateDirectory = 1794;
  constexpr int32_t kTemplateDirectoryCode = 93;
  char before[300] = {}, after[300] = {};
  QELGetDirStr(before, kTemplateDirectoryCode);
  bool shown = false;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    shown = true;
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  Menu(kSetTemplateDirectory);
  QELGetDirStr(after, kTemplateDirectoryCode);
  EXPECT_TRUE(shown);
  EXPECT_STREQ(after, before);
}

}  // namespace

namespace {

// The Templates popup of the frame's menu bar as it is when the user opens
// it: the texts of its items, separators as "".
std::vector<std::string> OpenedTemplatesMenu() {
  HWND frame = QELGetFrameHandle();
  HMENU bar = GetMenu(frame);
  SendMessageA(frame, WM_INITMENU, static_cast<WPARAM>(bar), 0);
  std::vector<std::string> out;
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    char title[64] = {};
    GetMenuStringA(bar, static_cast<UINT>(i), title, sizeof title, MF_BYPOSITION);
    if (std::strcmp(title, "Te&mplates") != 0) continue;
    HMENU popup = GetSubMenu(bar, i);
    SendMessageA(frame, WM_INITMENUPOPUP, static_cast<WPARAM>(popup), i);
    for (int k = 0; k < GetMenuItemCount(popup); ++k) {
      char text[64] = {};
      GetMenuStringA(popup, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
      out.push_back(text);
    }
  }
  return out;
}

// A first start on a new account (no "tpl.cfg" anywhere): the Templates
// menu lists the shipped pages after its fixed items, every time it is
// opened, and a page chosen from it by the keyboard opens its drawing
// from the template folder beside the program.
TEST_F(TemplateOpenProgram, AFirstStartListsTheShippedPagesAndOneOpensFromTheMenu) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> menu = OpenedTemplatesMenu();
    ASSERT_EQ(menu.size(), 4u + 23u);
    EXPECT_EQ(menu[2], "");  // the separator before Open...
    EXPECT_EQ(menu[3], "Open...");
    EXPECT_EQ(menu[4], "Alpha-D-Sugars");
    EXPECT_EQ(menu[6], "Aromatics");
    EXPECT_EQ(menu[15], "Down L-Amino Acids");
    EXPECT_EQ(menu.back(), "Up L-Amino Acids");
  }
  // Alt, M opens Templates at its first item; Aromatics lies five items
  // down (the separator is passed over); Enter chooses it.
  auto press = [](UINT vk) {
    VokaAgentAddStep([vk] {
      VokaAgentKey(vk, true);
      VokaAgentKey(vk, false);
    });
  };
  press(VK_MENU);
  VokaAgentAddStep([] { VokaAgentTypeText("m"); });
  for (int k = 0; k < 5; ++k) press(VK_DOWN);
  press(VK_RETURN);
  MSG m;
  while (VokaAgentPendingSteps() > 0 && GetMessageA(&m, 0, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  Pump();
  ASSERT_EQ(GetTemplateWindowCount(), 1);
  char title[64] = {};
  GetWindowTextA(GetTemplateWindowForTest(0)->window, title, sizeof title);
  EXPECT_STREQ(title, "Aromatics");
  int32_t atoms = 0;
  WithSketchWindow(GetTemplateWindowForTest(0), [&](SketchWindowData* d) {
    for (int32_t g = 0; g < d->sketch->itemCount; ++g)
      if (Sketch* c = GetObjChildSketch(d->sketch, g))
        for (int32_t i = 0; i < c->itemCount; ++i) atoms += c->items[i].type == kObjAtom ? 1 : 0;
  });
  EXPECT_GT(atoms, 20) << "the page's drawing was not read";
}

}  // namespace
