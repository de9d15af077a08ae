// Choosing template tools in the drawing program: a shipped template
// becomes the window's tool template; a custom one whose file is missing
// offers the template directory chooser and, declined, leaves the Select
// tool current without a message; "Open Last Template Page" with no
// template window open says to choose a page.
#include "draw/tests/canvas_program.h"

#include <string>

namespace {

constexpr int32_t kSelectTool = 1000, kOpenLastTemplatePage = 1025, kCyclohexaneTool = 1027;
constexpr int32_t kCustom1Tool = 1067;

class TemplateToolProgram : public CanvasProgramTest {
 protected:
  int32_t CurrentTool() {
    int32_t tool = -1;
    WithSketchWindow(window_, [&](SketchWindowData* d) { tool = d->toolId; });
    return tool;
  }
  int32_t TemplateNumber() {
    int32_t n = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) { n = d->toolTemplateNumber; });
    return n;
  }
};

TEST_F(TemplateToolProgram, AShippedTemplateLoadsAndAMissingOneOffersTheChooser) {
  Tool(kCyclohexaneTool);
  EXPECT_EQ(CurrentTool(), kCyclohexaneTool);
  EXPECT_EQ(TemplateNumber(), 1);
  Tool(kSelectTool);
  bool chooser = false;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    chooser = true;
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  Tool(kCustom1Tool);
  EXPECT_TRUE(chooser) << "the template directory chooser";
  EXPECT_EQ(CurrentTool(), kSelectTool);
  EXPECT_EQ(Messages().find("Cannot find the template file"), std::string::npos);
}

TEST_F(TemplateToolProgram, OpenLastTemplatePageWithoutATemplateWindowAsksForAPage) {
  Tool(kSelectTool);
  std::string said;
  VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [&](HWND box) {
    char t[200] = {};
    GetDlgItemTextA(box, 0xFFFF, t, sizeof t);
    said = t;
    SendMessageA(box, WM_COMMAND, IDOK, 0);
  });
  Tool(kOpenLastTemplatePage);
  EXPECT_EQ(said, "Please choose a page from the Templates menu.");
  EXPECT_EQ(CurrentTool(), kSelectTool);
}

}  // namespace
