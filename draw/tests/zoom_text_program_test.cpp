// A Zoom item chosen while a text is typed ends the typing first: the text
// is kept in the sketch and the editor is closed before the view changes.
#include "core/textedit/in_place_edit.h"
#include "draw/tests/canvas_program.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_data_access.h"

namespace {

constexpr int32_t kTextTool = 1010, kZoom200 = 6918;

class ZoomTextProgram : public EmptyCanvasProgramTest {
 protected:
  int32_t Texts() {
    int32_t n = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        n += d->sketch->items[i].type == kObjText && d->sketch->items[i].rec &&
             !(d->sketch->items[i].flags & kItemDeleted);
    });
    return n;
  }
};

TEST_F(ZoomTextProgram, ChoosingAZoomWhileTypingKeepsTheText) {
  Tool(kTextTool);
  POINT p = At(-40, 20);
  VokaAgentMouseDown(window_->window, p.x, p.y, VOKA_BUTTON_LEFT);
  VokaAgentMouseUp(window_->window, p.x, p.y, VOKA_BUTTON_LEFT);
  Pump();
  VokaAgentTypeText("abc");
  Pump();
  ASSERT_NE(QELEditTextActive(), 0) << "the text is being typed";
  Menu(kZoom200);
  EXPECT_EQ(QELEditTextActive(), 0) << "the typing ended";
  EXPECT_EQ(Texts(), 1) << "the typed text stays";
  int32_t zoom = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) { zoom = d->zoomIndex; });
  EXPECT_EQ(zoom, 6);
}

}  // namespace
