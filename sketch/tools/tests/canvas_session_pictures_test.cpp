// A scripted drawing session through the tool dispatch at two zooms: a
// chain, a rectangle, an ellipse, an arrow, an arc and a text typed in
// place, then a marquee over the chain and the rectangle and the pointer
// resting on an atom. The program's framework runs, as the in-place text
// editor needs its window class. Each window is painted afterwards
// (selection marks and the grey hover mark included) and written as a PNG
// into VOKA_PNG_DIR, or a temporary folder; the pictures in docs/ were
// made that way.
#include "core/framework/tests/framework_fixture.h"
#include "core/textedit/in_place_edit.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/hover.h"
#include "sketch/tools/tests/agent_mouse.h"
#include "sketch/tools/tests/tools_fixtures.h"
#include "sketch/tools/text_tool_edit.h"
#include "sketch/tools/tool_action.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/tests/view_canvas.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"
#include "sketch/view/tests/picture_output_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string OutputDir() { return PictureOutputDir("voka_canvas_pictures"); }

class CanvasSession {
 public:
  CanvasSession(int width, int height, double zoom)
      : width_(width), height_(height), zoom_(zoom), canvas_(nullptr, width, height, zoom) {}
  Sketch* sketch() { return canvas_.sketch(); }
  void Drag(int32_t tool, SkPoint press, const std::vector<SkPoint>& track) {
    Frame();
    SetTool(tool);
    mouse_.PressAndDrag(press, track);
    DoToolAction(sketch(), tool, tool, 0, 0, 0, 0);
  }
  // A Text tool press there, the text typed into the in-place editor and
  // committed; whether the editor opened.
  bool Type(SkPoint at, const char* text) {
    Drag(kTextTool, at, {at});
    if (!QELEditTextActive()) return false;
    QELEditTextInsStr(text);
    return EndTextEdit(sketch(), 0) == 1;
  }
  void Rest(SkPoint at) {
    Frame();
    UpdateToolCursor(sketch(), at, 1000);
  }
  // The window painted as its paint handler paints it.
  bool Write(const std::string& path) {
    Frame();
    PaintSketch(sketch(), 3, nullptr);
    RedrawHoverAfterPaint();
    return canvas_.WritePng(path);
  }
  static constexpr int32_t kTextTool = 1010;
  ~CanvasSession() {
    UpdateHoverFeedback(0);
    FreeUndoSnapshot();
  }

 private:
  // The page mapping of the picture, which a tool's repaint of the test
  // window does not keep.
  void Frame() { canvas_.Reframe(width_, height_, zoom_, 0, 0); }
  void SetTool(int32_t tool) {
    SketchWindowData* d = LockSketchWindowData();
    d->toolId = tool;
    UnlockSketchWindowData();
  }
  int width_, height_;
  double zoom_;
  ViewCanvas canvas_;
  AgentMouse mouse_;
};

// The session in virtual units: a 4500 x 3000 area.
void RunSession(CanvasSession& s) {
  s.Drag(1106, {300, 500}, {{500, 520}, {1300, 540}});
  s.Drag(1003, {1700, 300}, {{1900, 500}, {2500, 900}});
  s.Drag(1007, {2900, 300}, {{3100, 500}, {4000, 900}});
  s.Drag(1300, {300, 1600}, {{700, 1600}, {1800, 1600}});
  s.Drag(1130, {2600, 1900}, {{2800, 1900}, {3100, 1700}});
  EXPECT_TRUE(s.Type({300, 2400}, "Oxidation at 25 C, 2 h"));
  // The marquee catches the chain and the rectangle.
  s.Drag(1000, {150, 150}, {{1000, 800}, {2700, 1100}});
  s.Rest({300, 500});
}

class CanvasSessionPictures : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
  }
};

TEST_F(CanvasSessionPictures, TheSessionDrawsEveryShapeAtBothZooms) {
  const struct {
    int width, height;
    double zoom;
    const char* file;
  } rows[] = {{600, 400, 1.0, "canvas-session-100.png"}, {1200, 800, 2.0, "canvas-session-200.png"}};
  for (const auto& r : rows) {
    CanvasSession session(r.width, r.height, r.zoom);
    RunSession(session);
    Sketch* s = session.sketch();
    EXPECT_GE(CountBelow(s, kObjBond), 3) << r.file;
    EXPECT_EQ(CountBelow(s, kObjRect), 1) << r.file;
    EXPECT_EQ(CountBelow(s, kObjEllipse), 1) << r.file;
    EXPECT_EQ(CountBelow(s, kObjCircArc), 1) << r.file;
    EXPECT_EQ(CountBelow(s, kObjText), 1) << r.file;
    Sketch* level = nullptr;
    EXPECT_GE(GetHoverItemForTest(&level, nullptr, nullptr), 0) << r.file;
    std::string path = OutputDir() + "/" + r.file;
    EXPECT_TRUE(session.Write(path)) << path;
  }
}

}  // namespace
