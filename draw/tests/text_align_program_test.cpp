// The text alignment of the drawing settings reaches the texts the user
// types with the Text tool once the settings are applied.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/attributes_common.h"

#include <vector>

namespace {

constexpr int32_t kTextTool = 1010, kSelectTool = 1000, kApplySettings = 1038;

class TextAlignProgram : public CanvasProgramTest {
 protected:
  // Types a text at the point with the Text tool and ends the editing by
  // choosing the Select tool; the new text's horizontal alignment.
  int32_t TypeText(POINT p, const char* text) {
    Tool(kTextTool);
    VokaAgentMouseDown(window_->window, p.x, p.y, VOKA_BUTTON_LEFT);
    VokaAgentMouseUp(window_->window, p.x, p.y, VOKA_BUTTON_LEFT);
    Pump();
    VokaAgentTypeText(text);
    Pump();
    Tool(kSelectTool);
    int32_t align = -1;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjText && d->sketch->items[i].rec &&
            !(d->sketch->items[i].flags & kItemDeleted))
          align = GetTextObjHAlign(d->sketch, i);
    });
    return align;
  }
};

TEST_F(TextAlignProgram, AppliedSettingsAlignNewTexts) {
  GetDrawProgramSettings()->font.alignHor = 4;  // right
  Menu(kApplySettings);
  RECT c;
  GetClientRect(window_->window, &c);
  EXPECT_EQ(TypeText(POINT{c.right / 2 - 200, c.bottom - 80}, "abc"), 4);
}

}  // namespace
