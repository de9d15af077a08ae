// A settings file read through the Options menu gives the shapes drawn
// next its line and fill, also when nothing drawn is restyled.
#include "draw/draw_settings.h"
#include "draw/settings_file.h"
#include "draw/tests/canvas_program.h"
#include "platform/common_dialogs.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

#include <string>

namespace {

constexpr int32_t kRectTool = 1003, kReadSettings = 1037;
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

class SettingsLineProgram : public EmptyCanvasProgramTest {
 protected:
  // A settings file with a red 2 pt dashed line and a blue fill; the
  // program's own settings stay the defaults.
  std::string LineFile() {
    DrawSettings* r = GetDrawProgramSettings();
    DrawSettings kept{};
    CopyDrawSettings(r, &kept);
    r->line.lineColour = kRed;
    r->line.thickness.value = 19.6;
    r->line.lineStyle = 1;
    r->line.fillColour = kBlue;
    std::string path = Doc("line.cfg");
    EXPECT_EQ(WriteDrawSettingsFile(path.c_str(), 92), 1);
    CopyDrawSettings(&kept, r);
    return path;
  }
  void ReadThroughTheMenu(const std::string& path) {
    VokaAgentWhenWindow(nullptr, nullptr, [path](HWND dialog) {
      SetDlgItemTextA(dialog, edt1, path.c_str());
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    Menu(kReadSettings);
  }
  // The header of the last shape of the window.
  SkObjHeader LastShape() {
    SkObjHeader h{};
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjRect && d->sketch->items[i].rec &&
            !(d->sketch->items[i].flags & kItemDeleted))
          h = *SkHeader(d->sketch, i);
    });
    return h;
  }
};

TEST_F(SettingsLineProgram, ARectangleDrawnAfterReadingTakesTheFilesLineAndFill) {
  std::string path = LineFile();
  ReadThroughTheMenu(path);
  ASSERT_NE(Messages().find("line.cfg are now active."), std::string::npos) << Messages();
  Tool(kRectTool);
  Drag(At(-60, -40), At(40, 30));
  SkObjHeader h = LastShape();
  EXPECT_EQ(h.penColor, kRed);
  EXPECT_EQ(h.penWidth, 20) << "the thickness rounded to whole units";
  EXPECT_EQ(h.penStyle, 1);
  EXPECT_EQ(h.fillColor, kBlue);
}

}  // namespace
