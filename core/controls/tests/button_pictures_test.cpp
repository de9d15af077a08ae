// A picture of a window with a tool bar of list buttons (text and bitmap
// buttons, up, down and disabled) and a palette button whose palette is
// open with its help picture. Set VOKA_PNG_DIR to keep the pictures.
#include "core/controls/button_lists.h"
#include "core/controls/palettes.h"
#include "core/controls/tests/button_lists_test_bitmaps.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fonts/font_cache.h"
#include "core/framework/tests/framework_fixture.h"

#include <cstdlib>
#include <filesystem>

namespace {

// Bitmaps painted in memory become a tool bar of eight list buttons and a palette button, and a
// scripted mouse then opens the palette and picks an item while two pictures are written. The
// fixture registers the bitmaps before the framework starts. The test paints the bar, queues the
// mouse script, presses the palette button and pumps messages until the choice arrives. The values
// below also serve as the ids of the palette's item windows, which is how the script finds item
// 23.
constexpr int32_t kValues[] = {21, 22, 23, 24, 25, 26};
constexpr int32_t kHelpIds[] = {7411, 7412, 7413, 7413, 7414, 7414};

// A tool picture: a coloured shape on a light grey face with raised edges.
COLORREF Tool(int32_t x, int32_t y, int32_t size, COLORREF ink, int shape) {
  // The light edges are tested first, so they win at the shared corners: (size - 1, 0) is white,
  // not grey.
  if (x == 0 || y == 0) return RGB(255, 255, 255);
  if (x == size - 1 || y == size - 1) return RGB(128, 128, 128);
  // For a size of 24 the centre is 12, and size / 3 gives the shapes a reach of 8 pixels from it.
  const int32_t c = size / 2, dx = x - c, dy = y - c;
  bool on = false;
  switch (shape) {
    case 0: on = dx * dx + dy * dy <= (size / 3) * (size / 3); break;        // disc
    case 1: on = dx >= -size / 3 && dx <= size / 3 && dy >= -2 && dy <= 2; break;  // bar
    case 2: on = dx >= -size / 3 && dx <= size / 3 && dy >= -size / 3 && dy <= size / 3; break;
    // The triangle widens downwards: with size 24 its half width is (dy + 8) / 2, from 0 at dy =
    // -8 to 8 at dy = 8.
    default: on = dy >= -size / 3 && dy <= size / 3 && (dx < 0 ? -dx : dx) <= (dy + size / 3) / 2; break;
  }
  return on ? ink : RGB(192, 192, 192);
}

class ButtonPictureTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    const COLORREF inks[] = {RGB(200, 0, 0), RGB(0, 120, 0), RGB(0, 0, 200), RGB(160, 0, 160),
                             RGB(0, 140, 140), RGB(90, 90, 0)};
    for (uint16_t k = 0; k < 4; ++k) {
      bitmaps_.AddPainted(7401 + k, 24, 24, [k, inks](int32_t x, int32_t y) {
        return Tool(x, y, 24, inks[k], k);
      });
    }
    // One strip holds six cells of 24 pixels. At x = 50 the cell is 2 and the column within it is
    // 2; the shapes repeat after four cells, so cell 4 is a disc again in another ink.
    bitmaps_.AddPainted(7410, 6 * 24, 24, [inks](int32_t x, int32_t y) {
      return Tool(x % 24, y, 24, inks[x / 24], (x / 24) % 4);
    });
    for (uint16_t k = 0; k < 4; ++k) {
      bitmaps_.AddPainted(7411 + k, 64, 40, [k, inks](int32_t x, int32_t y) {
        return (x / 8 + y / 8) % 2 == 0 ? inks[k] : RGB(255, 255, 224);
      });
    }
    // Registering comes after the last picture, because it turns what has been added so far into
    // resource entries.
    bitmaps_.Register();
  }
  TestBitmapResources bitmaps_;
};

TEST_F(ButtonPictureTest, ToolBarAndOpenPalette) {
  ASSERT_EQ(Start(), kQELInitOk);
  QELWindowRecord* window = NewChild(RecordingCallback, "Buttons");
  ASSERT_NE(window, nullptr);
  PumpMessages();
  // The list is created with 4 and ends with eight buttons, so the handle returned by each add
  // must replace the one held before.
  uint32_t list = QELCreateButtonList(4);
  // Sizes are in device units here: the window has no virtual mapping.
  HFONT font = QELLoadFontName("Arial", 14, 0);
  ASSERT_TRUE(QELPushWindow(window));
  list = QELAddTextButton(list, 0, 0, POINT{8, 8}, 0, 1, 0, 1, kQELButtonRadio, "Atom", font);
  // The low part of the placement is the id of the neighbour: this button stands in the row of
  // button 1, two pixels to its right.
  list = QELAddTextButton(list, 0, 0, POINT{2, 0}, kQELButtonSameRow | 1, 2, 1, 1,
                          kQELButtonRadio, "Bond", font);
  list = QELAddTextButton(list, 0, 0, POINT{2, 0}, kQELButtonSameRow | 2, 3, 2, 1,
                          kQELButtonRadio, "Ring", font);
  list = QELAddTextButton(list, 70, 0, POINT{2, 0}, kQELButtonSameRow | 3, 4, 0, 0,
                          kQELButtonPush, "Clean", font);
  QELPopWindow();
  list = QELAddResBitmapButton(list, POINT{8, 40}, 0, 11, 0, 2, kQELButtonToggle, 7401, 0, 0);
  list = QELAddResBitmapButton(list, POINT{2, 0}, kQELButtonSameRow | 11, 12, 1, 2,
                               kQELButtonToggle, 7402, 0, 0);
  list = QELAddResBitmapButton(list, POINT{2, 0}, kQELButtonSameRow | 12, 13, 2, 2,
                               kQELButtonToggle, 7403, 0, 0);
  list = QELAddResBitmapButton(list, POINT{2, 0}, kQELButtonSameRow | 13, 14, 0, 2,
                               kQELButtonToggle, 7404, 0, 0);
  ASSERT_EQ(qelButtonCount(list), 8);
  QELSetWindowsButtonList(window, list);
  ASSERT_TRUE(QELPushWindow(window));
  RECT bar{0, 0, 400, 80};
  QELPaintButtonBackgroundRect(&bar);
  QELPaintButtons(window, &bar);
  QELPopWindow();

  RECT place{8, 90, 31, 113};
  HWND palette_button = QELCreatePaletteButton(window, &place, 1, 6, 0, 7410, 3, 2, 22, kValues,
                                               kHelpIds, nullptr);
  ASSERT_NE(palette_button, 0u);
  UpdateWindow(palette_button);

  const char* keep = std::getenv("VOKA_PNG_DIR");
  std::string folder = keep != nullptr ? keep : home_.path();
  std::string window_png = folder + "/button_list_and_palette.png";
  std::string screen_png = folder + "/button_list_and_palette_screen.png";
  bool written = false;
  VokaTestAgentEnable(true);
  VokaAgentReset();
  // The script is set up before the press that opens the palette, since it has to be waiting when
  // the palette's window appears.
  VokaAgentWhenWindow("QELPopupPaletteWndClass", nullptr, [&](HWND palette) {
    HWND item = GetDlgItem(palette, 23);
    ASSERT_NE(item, 0u);
    VokaAgentMouseMove(item, 3, 3);
    VokaAgentAddStep([item] { VokaAgentMouseMove(item, 5, 5); });
    // Both pictures are taken in the step before the button is released, while the palette is
    // still open. Window 0 stands for the whole screen.
    VokaAgentAddStep([&, item] {
      written = VokaWriteWindowPng(window->window, window_png.c_str()) &&
                VokaWriteWindowPng(0, screen_png.c_str());
      VokaAgentMouseUp(item, 5, 5, VOKA_BUTTON_LEFT);
    });
  });
  ASSERT_TRUE(VokaAgentMouseDown(palette_button, 5, 5, VOKA_BUTTON_LEFT));
  MSG msg;
  // The loop runs on until the script has no steps left and the choice is 23. The limit of 2000
  // messages stops it if messages keep coming but the choice never does.
  for (int i = 0; i < 2000 && (VokaAgentPendingSteps() > 0 || QELGetPaletteChoice(palette_button) != 23) &&
                  GetMessageA(&msg, 0, 0, 0);
       ++i) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  EXPECT_TRUE(written);
  EXPECT_EQ(QELGetPaletteChoice(palette_button), 23);
  EXPECT_GT(std::filesystem::file_size(window_png), 1000u);
  EXPECT_GT(std::filesystem::file_size(screen_png), 1000u);
  QELDestroyPaletteButton(palette_button);
  // The window gives up the list before it is freed.
  QELSetWindowsButtonList(window, 0);
  QELFreeButtonList(list);
  QELDeleteFont(font);
}

}  // namespace
