// The Plus tool and the chemistry tool dispatcher.
#include "sketch/tools/multi_bond_tool.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/tools/plus_tool.h"
#include "sketch/seams/chem_tool_seam.h"
#include "sketch/seams/mouse_track_seam.h"
#include "sketch/seams/text_seam.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/tools/tool_dispatch.h"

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

TEST(PlusTool, AddsAPlusTextCentredOnThePress) {
  SketchHolder s(NewSketch(2));
  StubSetDefaultTextSize(120);
  StubSetMouseTrack({{1000, 1000}, {1010, 1010}});
  int32_t i = DoPlusTool(s, {500, 400});
  ASSERT_GE(i, 0);
  ASSERT_EQ(s->items[i].type, kObjText);
  char text[8] = {};
  EditTextToStr(GetTextObjText(s, i), text, sizeof text);
  EXPECT_STREQ(text, "+");
  SkRect r = SkHeader(s, i)->bounds;
  // The stand-in measures a character 0.6 of the size wide: 108 x 180.
  EXPECT_EQ(r.right - r.left + 1, 108);
  EXPECT_EQ(r.bottom - r.top + 1, 180);
  EXPECT_EQ((r.left + r.right + 1) / 2, 500);
  EXPECT_EQ((r.top + r.bottom + 1) / 2, 400);
  EXPECT_EQ(GetDefaultTextSize(), 120);
}

TEST(ToolDispatch, EachToolIdReachesItsTool) {
  struct Row {
    int32_t tool;
    int32_t templates, chains, atoms;
    int32_t groups;  // mol groups made by the press
  };
  const Row rows[] = {
      {1025, 1, 0, 0, 0}, {1076, 1, 0, 0, 0}, {1106, 0, 1, 0, 0}, {1013, 0, 0, 1, 0},
      {1014, 0, 0, 0, 1}, {1107, 0, 0, 0, 1}, {1105, 0, 0, 0, 0}, {1999, 0, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SketchHolder s(NewSketch(2));
    StubResetChemToolFeedback();
    StubSetToolPressPoint({100, 100});
    StubSetMouseTrack({{300, 100}, {700, 100}});
    DoChemToolAction(s, row.tool, 0, 0, 0);
    const ChemToolFeedback& f = StubChemToolFeedback();
    EXPECT_EQ(f.templateCalls, row.templates) << row.tool;
    EXPECT_EQ(f.chainCalls, row.chains) << row.tool;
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
    EXPECT_EQ(f.lastTool, row.tool);
  }
}

}  // namespace
