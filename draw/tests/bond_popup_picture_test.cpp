// The drawing program with benzene open and the palette's bond button held
// down: its popup offers the three bond orders, and releasing on the
// double bond makes it the window's tool and the button's picture. The
// screen is written as a PNG into VOKA_PNG_DIR (or the test's home) while
// the popup is open; the picture in docs/ was made that way.
#include "core/controls/palettes.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "sketch/tools/palette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int32_t kBondButton = 19;
constexpr int32_t kBondOrders[] = {1014, 1015, 1016};
constexpr int32_t kDoubleBond = 1015;

class BondPopupPicture : public BenzeneWindowTest {
 protected:
  HWND ButtonWindow(int32_t index) {
    PushSketchWindow(window_);
    HWND h = GetPaletteButtonWindow(index);
    PopSketchWindow();
    return h;
  }
};

TEST_F(BondPopupPicture, TheBondButtonsPopupOffersTheThreeOrders) {
  HWND button = ButtonWindow(kBondButton);
  ASSERT_NE(button, HWND(0));
  const char* keep = std::getenv("VOKA_PNG_DIR");
  std::string path = std::string(keep && *keep ? keep : home_.path()) + "/vokadraw-bond-popup.png";
  bool written = false;
  int offered = 0;
  VokaAgentReset();
  VokaAgentWhenWindow("QELPopupPaletteWndClass", nullptr, [&](HWND palette) {
    for (int32_t tool : kBondOrders) offered += GetDlgItem(palette, tool) != 0;
    HWND item = GetDlgItem(palette, kDoubleBond);
    ASSERT_NE(item, HWND(0));
    VokaAgentMouseMove(item, 4, 4);
    VokaAgentAddStep([item] { VokaAgentMouseMove(item, 6, 6); });
    VokaAgentAddStep([&, item] {
      written = VokaWriteWindowPng(0, path.c_str());
      VokaAgentMouseUp(item, 6, 6, VOKA_BUTTON_LEFT);
    });
  });
  ASSERT_TRUE(VokaAgentMouseDown(button, 5, 5, VOKA_BUTTON_LEFT));
  MSG msg;
  for (int i = 0; i < 2000 && (VokaAgentPendingSteps() > 0 || QELGetPaletteChoice(button) != kDoubleBond) &&
                  GetMessageA(&msg, 0, 0, 0);
       ++i) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  Pump();
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(offered, 3);
  ASSERT_TRUE(written) << path;
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
  WithSketchWindow(window_, [](SketchWindowData* d) { EXPECT_EQ(d->toolId, kDoubleBond); });
  PushSketchWindow(window_);
  EXPECT_EQ(GetPaletteButtonTool(kBondButton), kDoubleBond);
  PopSketchWindow();
}

}  // namespace
