// The Text tool and typing in the drawing program: a press on empty
// canvas left empty makes no text; a letter typed with a rectangle
// selected starts a text wrapped inside the rectangle.
#include "core/framework/framework_messages.h"
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/model/item_texts.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include <string>
#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000, kRectangleTool = 1003, kTextTool = 1010;

class TextToolProgram : public EmptyCanvasProgramTest {
 protected:
  struct TextItem {
    std::string text;
    SkRect box;
  };
  std::vector<TextItem> Texts() {
    std::vector<TextItem> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
        if (d->sketch->items[i].type != kObjText || !d->sketch->items[i].rec ||
            (d->sketch->items[i].flags & kItemDeleted))
          continue;
        char buf[128] = {};
        EditTextToStr(GetTextObjText(d->sketch, i), buf, sizeof buf);
        TextItem t{buf, {}};
        GetObjBounds(d->sketch, i, &t.box);
        out.push_back(t);
      }
    });
    return out;
  }
  int32_t LiveItems() {
    int32_t n = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i) n += !(d->sketch->items[i].flags & kItemDeleted);
    });
    return n;
  }
};

TEST_F(TextToolProgram, AnEmptyTextIsNoneAndALetterOverARectangleWrapsInIt) {
  Tool(kTextTool);
  Click(At(-150, 100));
  Tool(kSelectTool);  // another tool ends the edit
  EXPECT_TRUE(Texts().empty()) << "nothing typed, nothing made";

  Tool(kRectangleTool);
  Drag(At(-120, -60), At(20, 0));
  SkRect rect{};
  WithSketchWindow(window_, [&](SketchWindowData* d) { GetObjBounds(d->sketch, 0, &rect); });
  Tool(kSelectTool);
  Menu(776);
  // The first letter opens the editor, which then has the keyboard.
  VokaAgentTypeText("Q");
  Pump();
  VokaAgentTypeText("x");
  Pump();
  Click(At(200, 150));  // a click elsewhere ends the edit
  std::vector<TextItem> texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Qx");
  // The rectangle's box, a little grown.
  EXPECT_LE(texts[0].box.left, rect.left);
  EXPECT_GE(texts[0].box.right, rect.right);
  EXPECT_LT(texts[0].box.right - rect.right, (rect.right - rect.left) / 4);
}

// Letters typed in one go, before the editor the first one opened has the
// keyboard, still go into that editor: one text, not a text and a label.
TEST_F(TextToolProgram, LettersTypedAheadOfTheEditorGoIntoIt) {
  Tool(kRectangleTool);
  Drag(At(-120, -60), At(20, 0));
  Tool(kSelectTool);
  Menu(776);
  VokaAgentTypeText("Qxy");
  Pump();
  Click(At(200, 150));
  std::vector<TextItem> texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Qxy");
  EXPECT_EQ(LiveItems(), 2) << "the rectangle and the text, no atom label";
}

// A letter typed with nothing selected starts a new atom label with the
// Select tool; with the Rectangle tool it makes nothing.
TEST_F(TextToolProgram, ALetterWithNothingSelectedIsALabelOnlyForTheSelectTool) {
  struct Case {
    int32_t tool;
    bool makes;
  };
  for (Case c : {Case{kSelectTool, true}, Case{kRectangleTool, false}}) {
    ClearWindow();
    Tool(c.tool);
    VokaAgentTypeText("N");
    Pump();
    Tool(kTextTool);  // another tool ends any edit
    Tool(kSelectTool);
    EXPECT_EQ(LiveItems() > 0, c.makes) << "tool " << c.tool;
    EXPECT_TRUE(Texts().empty()) << "tool " << c.tool << " made a text object";
  }
}

}  // namespace

namespace {

// Closing the window while a text is being typed commits the text first:
// the close question then counts it, and Cancel keeps it in the drawing.
TEST_F(TextToolProgram, ClosingTheWindowWhileTypingCommitsTheTextBeforeItAsks) {
  Tool(kTextTool);
  Click(At(-150, 100));
  VokaAgentTypeText("Hi");
  Pump();
  std::string asked;
  VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [&asked](HWND box) {
    char said[300] = {};
    GetDlgItemTextA(box, 0xFFFF, said, sizeof said);
    asked = said;
    SendMessageA(box, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(SendMessageA(window_->window, QELM_CLOSE, 0, 0), 0) << "Cancel keeps the window";
  Pump();
  EXPECT_EQ(asked.rfind("Save the changes to ", 0), 0u) << asked;
  std::vector<TextItem> texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Hi");
}

}  // namespace

namespace {

// A text typed with the Text tool on empty canvas keeps a box as large as
// its letters when a click elsewhere ends the edit: the editor's size in
// pixels becomes virtual units of the sketch (at 100 % about 7.5 of them
// to a pixel), not a box a few units wide that shows a dot.
TEST_F(TextToolProgram, ATypedTextKeepsABoxAsLargeAsItsLetters) {
  Tool(kTextTool);
  Click(At(-150, 100));
  VokaAgentTypeText("abcdef");
  Pump();
  Click(At(150, -100));
  std::vector<TextItem> texts = Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].text, "abcdef");
  SkRect b = texts[0].box;
  // Six letters of a label font are some 30 pixels wide and 12 high.
  EXPECT_GT(b.right - b.left, 150) << b.left << ".." << b.right;
  EXPECT_GT(b.bottom - b.top, 60) << b.top << ".." << b.bottom;
}

}  // namespace
