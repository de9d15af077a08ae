// A molecule with attached data saved and opened again: Select All frames
// the molecule and its data value where they stand, not from the window's
// top left corner.
#include "core/framework/window_ops.h"
#include "core/styledtext/edit_text.h"
#include "draw/file_commands.h"
#include "draw/tests/canvas_program.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include <string>
#include <vector>

namespace {

// Builds a data value beside the ring in one window, writes the sketch to disk and opens it in a
// second window. Everything compared comes from that second window, so the numbers have been
// through the writer and the reader. The boxes are collected inside one drawing bracket and judged
// after Select All.
constexpr int32_t kSelectAll = 776;

// Both boxes are left untouched when nothing matches, so the caller passes them zeroed; with
// several groups or values the last live one wins.
class DataSgroupReopen : public CanvasProgramTest {
 protected:
  // The selected molecule group's box and the data value's box.
  void Boxes(QELWindowRecord* window, SkRect* group, SkRect* value) {
    WithSketchWindow(window, [&](SketchWindowData* d) {
      BeginSketchDrawing();
      for (int32_t g = 0; g < d->sketch->itemCount; ++g) {
        if (d->sketch->items[g].type != kObjMolGroup || !d->sketch->items[g].rec) continue;
        GetObjBoundingBox(d->sketch, g, group);
        Sketch* c = GetObjChildSketch(d->sketch, g);
        for (int32_t i = 0; c != nullptr && i < c->itemCount; ++i)
          if (c->items[i].type == kObjDataSgroup && c->items[i].rec) GetObjBounds(c, i, value);
      }
      EndSketchDrawing();
    });
  }
};

TEST_F(DataSgroupReopen, SelectAllFramesTheMoleculeAndItsValueAfterOpening) {
  // A value attached to the first atom, right of the ring.
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* ring = GetObjChildSketch(d->sketch, 0);
    ASSERT_NE(ring, nullptr);
    int32_t atom = -1;
    for (int32_t i = 0; i < ring->itemCount && atom < 0; ++i)
      if (ring->items[i].type == kObjAtom) atom = i;
    ASSERT_GE(atom, 0);
    // The scratch flag marks the member atom for the call below, which gets the same bit as its
    // mask; it is cleared before the sketch is saved.
    ring->items[atom].flags |= kItemScratch8;
    SkRect box{};
    GetObjBoundingBox(d->sketch, 0, &box);
    // Starts 300 units right of the ring: a right edge of 1000 gives a value from 1300 to 1600,
    // outside the ring's own box.
    SkRect at{box.right + 300, box.top, box.right + 600, box.top + 120};
    RECT r{at.left, at.top, at.right, at.bottom};
    EditTextHandle text = QELEditTextFromStr("123", &r, 0, 0);
    Sketch* out = nullptr;
    ASSERT_GE(AttachDataSgroup(ring, kItemScratch8, "mp", 1, "", text, at, 1, &out, 0), 0);
    ring->items[atom].flags &= ~kItemScratch8;
  });
  std::string path = Doc("with-data.skc");
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  WithSketchWindow(window_, [&](SketchWindowData* d) { ASSERT_EQ(SaveFileOfType(name.data(), d->sketch, 30), 1); });

  QELWindowRecord* opened = OpenFileInWindow(name.data(), 30);
  ASSERT_NE(opened, nullptr);
  window_ = opened;
  QELMakeWindowActive(opened);
  Pump();
  Menu(kSelectAll);
  SkRect group{}, value{};
  Boxes(opened, &group, &value);
  // A value that was not found leaves 0 and 0, which fails here.
  ASSERT_GT(value.right, value.left);
  // A frame stretched to the page's corner would start near 0.
  EXPECT_GT(group.left, 500) << "the frame starts at the ring, not at the page's corner";
  EXPECT_GT(group.top, 500);
  EXPECT_GE(group.right, value.right) << "the value lies inside the frame";
}

}  // namespace
