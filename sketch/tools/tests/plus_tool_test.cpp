// The Plus tool and the chemistry tool dispatcher.
#include "sketch/tools/multi_bond_tool.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/tools/plus_tool.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/tests/agent_mouse.h"
#include "sketch/model/item_texts.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/tools/tool_dispatch.h"
#include "core/files/tests/temp_home.h"
#include "core/styledtext/edit_text.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/display_units.h"
#include "sketch/view/grid.h"
#include "sketch/view/tests/bitmap_target.h"

#include "sketch/chem/records/atom_label_editor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(PlusTool, TextSizeFollowsTheBondLengthWithAMinimum) {
  EXPECT_EQ(PlusSignTextSize(198.4248), 180);
  EXPECT_EQ(PlusSignTextSize(396.8496), 360);
  EXPECT_EQ(PlusSignTextSize(50), 80);
  EXPECT_EQ(PlusSignTextSize(0), 80);
}

// The sign's size follows the standard bond length, and its box is the
// measured "+" in that size, centred on the press.
TEST(PlusTool, SignSizeAndBoxFollowTheBondLength) {
  TempHome home;
  BitmapTarget target(20, 20);
  QELEditTextStyle("Arial", 120, 0);
  struct Case {
    int32_t fixedLength;
    int32_t size;
  } cases[] = {{0, 180}, {397 * kFixedOne, 360}};
  int32_t heights[2] = {0, 0};
  int k = 0;
  for (const Case& c : cases) {
    SetStdBondLength(c.fixedLength);
    SketchHolder s(NewSketch(2));
    AgentMouse mouse;
    mouse.Drag({{1000, 1000}, {1010, 1010}});
    int32_t i = DoPlusTool(s, {500, 400});
    ASSERT_GE(i, 0);
    ASSERT_EQ(s->items[i].type, kObjText);
    QELGlobalHandle text = GetTextObjText(s, i);
    char plain[8] = {};
    EditTextToStr(text, plain, sizeof plain);
    EXPECT_STREQ(plain, "+");
    int32_t size = 0;
    QELEditTextGetStyleFromHdl(text, nullptr, &size, nullptr, nullptr);
    EXPECT_EQ(size, c.size);
    // The box is what the font measures for "+" at that size.
    SkRect r = SkHeader(s, i)->bounds;
    int32_t w = 0, h = 0;
    SetDefaultTextSize(c.size);
    EditTextDelete(MakeDefaultStyleText("+", &w, &h));
    SetDefaultTextSize(120);
    EXPECT_EQ(r.right - r.left + 1, w);
    EXPECT_EQ(r.bottom - r.top + 1, h);
    EXPECT_NEAR((r.left + r.right + 1) / 2, 500, 1);
    EXPECT_NEAR((r.top + r.bottom + 1) / 2, 400, 1);
    heights[k++] = h;
    EXPECT_EQ(GetDefaultTextSize(), 120);
  }
  // Twice the bond length, twice the sign.
  EXPECT_NEAR(heights[1], 2 * heights[0], 16);
  SetStdBondLength(0);
}

TEST(ToolDispatch, EachToolIdReachesItsTool) {
  struct Row {
    int32_t tool;
    int32_t templates, atoms;
    int32_t groups;  // mol groups made by the press
    int32_t cursor;  // the cursor the tool shows afterwards
  };
  const Row rows[] = {
      {1025, 1, 0, 0, 4},  {1076, 1, 0, 0, 4},  {1106, 0, 0, 1, 16}, {1013, 0, 1, 0, 2},
      {1014, 0, 0, 1, 3},  {1107, 0, 0, 1, 16}, {1105, 0, 0, 0, 16}, {1999, 0, 0, 0, 16},
  };
  for (const Row& row : rows) {
    SketchHolder s(NewSketch(2));
    AgentMouse mouse;
    mouse.PressAndDrag({100, 100}, {{300, 100}, {700, 100}});
    DoChemToolAction(s, row.tool, 0, 0, 0);
    if (row.templates) {
      EXPECT_EQ(s->itemCount, 0) << row.tool;
    }
    // The atom tool opens its label editor.
    EXPECT_EQ(IsAtomLabelEditorOpen(), row.atoms) << row.tool;
    ForgetAtomLabelEditor();
    int32_t groups = 0, texts = 0;
    for (int32_t i = 0; i < s->itemCount; ++i) {
      groups += s->items[i].type == kObjMolGroup;
      texts += s->items[i].type == kObjText;
    }
    EXPECT_EQ(groups, row.groups) << row.tool;
    EXPECT_EQ(texts, row.tool == 1105 ? 1 : 0) << row.tool;
    // The cursor is chosen for the tool afterwards.
    EXPECT_EQ(GetCurrentCursorKind(), row.cursor) << row.tool;
  }
}

}  // namespace
