// The cursor over the sketch window of the drawing program as the mouse
// moves without a button: each tool's own cursor over empty canvas, the
// hand over the selected ring, the resize arrows over its handles.
#include "core/files/directories.h"
#include "core/framework/window_table.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/hover.h"
#include "sketch/view/window_stack.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

class ToolCursorProgram : public CanvasProgramTest {
 protected:
  int32_t KindAt(POINT p) {
    // Two steps, so that the move is a move.
    VokaAgentMouseMove(window_->window, p.x + 3, p.y + 3);
    VokaAgentMouseMove(window_->window, p.x, p.y);
    Pump();
    return GetCurrentCursorKind();
  }
};

TEST_F(ToolCursorProgram, EachToolShowsItsCursorOverEmptyCanvas) {
  // The Sequence tool is only taken with the shipped sequence map in the
  // template directory.
  char dir[300] = {};
  QELGetDirStr(dir, kQELDirTemplate);
  std::filesystem::create_directories(dir);
  for (const char* name : {"aas.map", "aas.skc"})
    std::filesystem::copy_file(std::string(VOKA_SOURCE_ROOT) + "/sketch/residues/templates/" + name,
                               std::string(dir) + "/" + name, std::filesystem::copy_options::overwrite_existing);
  struct Case {
    int32_t tool, kind;
  } cases[] = {
      {1000, kCursorFrameArrow}, {1001, kCursorRotate2D},  {1002, kCursorEraserTool}, {1003, kCursorCrossHair},
      {1013, kCursorAtomTool},   {1014, kCursorBondTool},  {1021, kCursorBondTool},   {1027, kCursorTemplateTool},
      {1129, kCursorRotate3D},   {1110, kCursorIBeam},
  };
  POINT empty = At(-250, 150);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    Tool(c.tool);
    EXPECT_EQ(KindAt(empty), c.kind);
  }
}

TEST_F(ToolCursorProgram, TheSelectedRingShowsTheHandAndItsCornersTheResizeArrows) {
  Tool(1000);
  Menu(776);
  std::vector<POINT> ring = RingAtoms();
  ASSERT_EQ(ring.size(), 6u);
  EXPECT_EQ(KindAt(ring[0]), kCursorHand) << "over an atom of the selection";
  SkRect box{};
  POINT topLeft{}, bottomLeft{};
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    GetObjBoundingBox(d->sketch, 0, &box);
    SkPoint a = VirtualToDevicePoint(SkPoint{box.left, box.top});
    SkPoint b = VirtualToDevicePoint(SkPoint{box.left, box.bottom});
    topLeft = POINT{a.x, a.y};
    bottomLeft = POINT{b.x, b.y};
  });
  EXPECT_EQ(KindAt(topLeft), kCursorResizeDown) << "top left to bottom right";
  EXPECT_EQ(KindAt(bottomLeft), kCursorResizeUp) << "top right to bottom left";
  EXPECT_EQ(KindAt(At(-250, 150)), kCursorFrameArrow);
}

// With the Text tool the cross-hair turns into the I-beam over a text
// object, stays so while the mouse moves over it, and comes back off it.
TEST_F(ToolCursorProgram, TheTextToolShowsTheIBeamOverAText) {
  ClearWindow();
  POINT at = At(-150, -60);
  Tool(1010);
  Click(at);
  VokaAgentTypeText("Word");
  Pump();
  Tool(1000);
  Menu(776);
  Menu(776);  // the text made, then nothing selected
  Click(At(250, 150));
  POINT middle{};
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    SkRect b{};
    GetObjBounds(d->sketch, 0, &b);
    SkPoint c = VirtualToDevicePoint(SkPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    middle = POINT{c.x, c.y};
  });
  Tool(1010);
  // The cursor shown, not the kind asked for: the cross-hair's kind shows
  // the I-beam while a text's hover mark is up.
  HCURSOR beam = LoadCursorA(0, IDC_IBEAM);
  auto beamAt = [&](POINT p) {
    KindAt(p);
    return qelFramework().current_cursor == beam;
  };
  POINT empty = At(200, 150);
  EXPECT_FALSE(beamAt(empty));
  EXPECT_EQ(GetCurrentCursorKind(), kCursorCrossHair);
  EXPECT_TRUE(beamAt(middle)) << "over the text";
  EXPECT_TRUE(beamAt(POINT{middle.x + 2, middle.y})) << "a further move over the text";
  EXPECT_FALSE(beamAt(empty)) << "off the text";
  EXPECT_EQ(GetCurrentCursorKind(), kCursorCrossHair);
}

// Over a selected rectangle's top-left handle (on its bounding box) the
// resize cursor shows with a hover square on the handle; over a selected
// line's end only the arrow shows, at 100 % and 200 %.
TEST_F(ToolCursorProgram, ABoxHandleShowsTheResizeArrowsALineEndTheArrow) {
  constexpr int32_t kZooms[] = {6913, 6918};
  for (int32_t zoom : kZooms) {
    SCOPED_TRACE(zoom);
    ClearWindow();
    Menu(zoom);
    Tool(1003);
    Drag(At(-150, -60), At(-60, 20));
    Tool(1005);
    Drag(At(20, -60), At(120, 10));
    Tool(1000);
    Menu(776);
    SkRect box{}, line{};
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      GetObjBoundingBox(d->sketch, 0, &box);
      GetObjBounds(d->sketch, 1, &line);
    });
    POINT corner = DevicePoint(box.left, box.top), end = DevicePoint(line.right, line.bottom);
    EXPECT_EQ(KindAt(corner), kCursorResizeDown);
    EXPECT_TRUE(IsHoverShownIn(window_));
    Sketch* hs = nullptr;
    int32_t handle = 0, part = 0;
    WithSketchWindow(window_, [&](SketchWindowData*) { GetHoverItemForTest(&hs, &handle, &part); });
    EXPECT_EQ(handle, 9) << "the top-left handle is marked";
    EXPECT_EQ(KindAt(end), kCursorFrameArrow) << "a line end offers no resize";
  }
}

}  // namespace
