// Tool tips of the palette: tool names, the Custom template buttons named
// by their template files, Update and Return named for the partner.
#include "core/files/directories.h"
#include "core/shell/start_files.h"
#include "draw/file_commands.h"
#include "draw/sketch_tool_tips.h"
#include "draw/tests/draw_program.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/view/window_stack.h"

#include <filesystem>
#include <string>

namespace {

class ToolTips : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
  }
  std::string Tip(int32_t tool) {
    char text[51] = {};
    PushSketchWindow(Windows()[0]);
    GetToolTipTextOfTool(tool, text, sizeof text);
    PopSketchWindow();
    return text;
  }
};

TEST_F(ToolTips, ToolsAreNamedAndCustomTemplatesByTheirFile) {
  EXPECT_EQ(Tip(1002), "Eraser");
  EXPECT_EQ(Tip(1067), "Custom 1") << "no template file";
  EXPECT_EQ(Tip(1023), "Update and Return to Client");
  // A template file whose molfile name is "benzene" names Custom 2, once
  // the names read before are forgotten; the user's molfile name stays.
  QELWindowRecord* window = OpenFileInWindow(Fixture("benzene.mol").c_str(), 33);
  ASSERT_NE(window, nullptr);
  char dir[262] = {};
  QELGetDirStr(dir, kQELDirTemplate);
  std::filesystem::create_directories(dir);
  std::string path = std::string(dir) + "tpl42.skc";
  PushSketchWindow(window);
  SketchWindowData* d = LockSketchWindowData();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(SaveFileOfType(path.data(), d->sketch, kFileTypeSketch), 1);
  UnlockSketchWindowData();
  PopSketchWindow();
  SetMolfileName("mine");
  EXPECT_EQ(Tip(1068), "benzene");
  EXPECT_STREQ(GetMolfileName(), "mine");
  EXPECT_EQ(Tip(1067), "Custom 1");
}

TEST_F(ToolTips, UpdateAndReturnNamesThePartner) {
  PushSketchWindow(Windows()[0]);
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  ASSERT_NE(d, nullptr);
  std::snprintf(d->partnerService, sizeof d->partnerService, "%s", "VOKABase");
  UnlockSketchWindowData();
  PopSketchWindow();
  EXPECT_EQ(Tip(1023), "Update and Return to VOKABase");
}

}  // namespace
