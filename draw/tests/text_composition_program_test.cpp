// On a Japanese system a press with the Text tool gives the input
// method's composition window the drawing font and places it at a fixed
// point near the sketch's top left, on the screen.
#include "draw/tests/canvas_program.h"
#include "core/locale/country.h"
#include "platform/imm.h"
#include "platform/profile.h"
#include "sketch/view/text_menu_commands.h"
#include "sketch/view/window_stack.h"

#include <string>

namespace {

// Clicks the canvas with the Text tool while a test input method is installed, then reads back the
// composition form and font held by the window's input context. Press does this for both tests and
// leaves the results in the fixture, where they are compared. The country setting and the input
// method are undone after each test.
constexpr int32_t kTextTool = 1010;

class TextCompositionProgram : public EmptyCanvasProgramTest {
 protected:
  void TearDown() override {
    VokaImeRemove();
    // The null key deletes the whole intl section, so the country reread that follows no longer
    // finds 81.
    WriteProfileString("intl", nullptr, nullptr);
    QELInitCountry();
    EmptyCanvasProgramTest::TearDown();
  }
  void Press(bool japanese) {
    if (japanese) {
      WriteProfileString("intl", "iCountry", "81");
      QELInitCountry();
    }
    VokaInputMethod ime{"Test input method", FALSE, IME_CMODE_NATIVE, 8};
    VokaImeInstall(&ime);
    Tool(kTextTool);
    Click(At(-100, -40));
    HWND w = window_->window;
    HIMC context = ImmGetContext(w);
    // A failure here leaves only Press; the calling test goes on with form_ and font_ still
    // zeroed.
    ASSERT_NE(context, static_cast<HIMC>(0));
    ImmGetCompositionWindow(context, &form_);
    ImmGetCompositionFontA(context, &font_);
    ImmReleaseContext(w, context);
  }
  COMPOSITIONFORM form_{};
  LOGFONTA font_{};
};

TEST_F(TextCompositionProgram, AJapaneseSystemPlacesTheCompositionAtTheSketchsCorner) {
  Press(true);
  POINT expected{};
  FontSpec spec{};
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    // Sketch point (30, 44) becomes client pixels here and screen pixels in ClientToScreen below;
    // the clicked point plays no part.
    SkPoint p = VirtualToDevicePoint(SkPoint{30, 44});
    expected = POINT{p.x, p.y};
    GetCurrentTextFont(d->sketch, &spec);
  });
  ClientToScreen(window_->window, &expected);
  EXPECT_EQ(form_.dwStyle, static_cast<DWORD>(CFS_POINT));
  EXPECT_EQ(form_.ptCurrentPos.x, expected.x);
  EXPECT_EQ(form_.ptCurrentPos.y, expected.y);
  EXPECT_EQ(std::string(font_.lfFaceName), std::string(spec.faceName));
  EXPECT_LT(font_.lfHeight, 0) << "the font has no size";
}

TEST_F(TextCompositionProgram, OtherSystemsLeaveTheCompositionAlone) {
  Press(false);
  EXPECT_EQ(form_.dwStyle, static_cast<DWORD>(CFS_DEFAULT));
  EXPECT_EQ(form_.ptCurrentPos.x, 0);
  EXPECT_EQ(font_.lfFaceName[0], 0);
}

}  // namespace
