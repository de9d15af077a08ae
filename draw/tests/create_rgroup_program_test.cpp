// Chemistry > R-Query > Rgroup... over a drawing as the user makes it: the
// molecule and a plus sign drawn with the plus tool, both selected, the
// dialog answered OK.
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/model/sketch_types.h"
#include "sketch/tools/font_attributes.h"
#include "sketch/view/font_description.h"

namespace {

constexpr int32_t kPlusTool = 1105;
constexpr int32_t kSelectAll = 776;
constexpr int32_t kRgroupCommand = 6145;

struct PlusSign {
  int32_t count = 0;
  FontSpec font{};
  SkRect box{};
  uint32_t flags = 0;
};

class CreateRgroupProgram : public CanvasProgramTest {
 protected:
  // The plus signs left at the top of the drawing, and the R-group
  // identifiers made inside its groups.
  PlusSign Plus(int32_t* identifiers) {
    PlusSign out;
    *identifiers = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
        if (d->sketch->items[i].flags & kItemDeleted) continue;
        if (Sketch* c = GetObjChildSketch(d->sketch, i))
          for (int32_t k = 0; k < c->itemCount; ++k) *identifiers += c->items[k].type == kObjRGroupLabel ? 1 : 0;
        if (d->sketch->items[i].type != kObjText) continue;
        ++out.count;
        GetObjFontSpec(d->sketch, i, &out.font);
        out.box = SkHeader(d->sketch, i)->bounds;
        out.flags = d->sketch->items[i].flags;
      }
    });
    return out;
  }
};

// Create Rgroup restyles only what it makes: the plus sign, drawn at its
// own size and selected with the molecule, keeps its font and its place and
// leaves the selection when the dialog is answered OK without a look at its
// Font page.
TEST_F(CreateRgroupProgram, APlusSignSelectedWithTheMoleculeKeepsItsFontAndPlace) {
  Tool(kPlusTool);
  Click(At(150, 0));
  int32_t identifiers = 0;
  PlusSign before = Plus(&identifiers);
  ASSERT_EQ(before.count, 1);
  ASSERT_GT(before.font.fontSize, 0);
  Menu(kSelectAll);
  int asked = 0;
  VokaAgentWhenWindow(nullptr, "Create Rgroup", [&](HWND d) {
    ++asked;
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(kRgroupCommand);
  EXPECT_EQ(asked, 1);
  PlusSign after = Plus(&identifiers);
  EXPECT_EQ(identifiers, 1) << "the ring became an R-group definition";
  ASSERT_EQ(after.count, 1);
  EXPECT_EQ(after.font.fontSize, before.font.fontSize);
  EXPECT_STREQ(after.font.faceName, before.font.faceName);
  EXPECT_EQ(after.box.left, before.box.left);
  EXPECT_EQ(after.box.top, before.box.top);
  EXPECT_EQ(after.box.right, before.box.right);
  EXPECT_EQ(after.box.bottom, before.box.bottom);
  EXPECT_EQ(after.flags & kItemSelected, 0u) << "the plus sign is no part of the definition";
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace
