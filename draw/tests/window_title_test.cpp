// A sketch window made with a title shows it without one trailing dot (a
// file name without an extension keeps no bare dot).
#include "core/framework/window_ops.h"
#include "draw/sketch_windows.h"
#include "draw/tests/draw_program.h"
#include "platform/windows.h"

#include <string>

namespace {

class WindowTitle : public DrawProgramTest {};

TEST_F(WindowTitle, ATitleEndingInADotShowsWithoutIt) {
  ASSERT_EQ(Start(), 1);
  struct Case {
    const char* given;
    const char* shown;
  } cases[] = {{"RING.", "RING"}, {"RING.SKC", "RING.SKC"}, {"A..", "A."}};
  for (const Case& c : cases) {
    QELWindowRecord* w = OpenSketchWindow(nullptr, c.given);
    ASSERT_NE(w, nullptr) << c.given;
    char text[64] = {};
    GetWindowTextA(w->window, text, sizeof text);
    EXPECT_EQ(std::string(text).rfind(c.shown, 0), 0u) << c.given << " shows " << text;
    EXPECT_EQ(std::string(text).find(std::string(c.shown) + "."), std::string::npos) << text;
    QELDestroyWindow(w);
    Pump();
  }
}

}  // namespace
