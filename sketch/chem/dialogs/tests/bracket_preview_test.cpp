// The preview sketches travel as resources packed by the sketch model; the
// Settings page previews the bracket settings on the SRU preview.
#include "sketch/chem/dialogs/bracket_preview.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_bracket_label.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/view/geometry_ops.h"

#include <gtest/gtest.h>

namespace {

// Checks the packed preview sketches and how bracket settings are applied to one. S-groups may sit
// inside child sketches, so Find and CountStars descend recursively, and a null child ends the
// descent. An index from Find is meaningful only with the sketch it stores in level. A sketch from
// LoadPreviewSketch is disposed by the test, while the one from GetBracketPreview is shared and
// goes with FreeBracketPreviews.
int32_t Find(Sketch* s, int32_t kind, Sketch** level) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (SkType(s, i) == kind) {
      *level = s;
      return i;
    }
    if (int32_t g = Find(GetObjChildSketch(s, i), kind, level); g >= 0) return g;
  }
  return -1;
}

int32_t CountStars(Sketch* s) {
  int32_t n = 0;
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (SkType(s, i) == kObjAtom && SkAtomItem(s, i)->element == kElemStar) ++n;
    n += CountStars(GetObjChildSketch(s, i));
  }
  return n;
}

TEST(PreviewSketches, ResourcesHoldTheirSgroups) {
  struct Case {
    const char* type;
    int32_t id;
    int32_t sgroupType;
    int32_t crossing;
  } cases[] = {{"PREVIEW1", kPreviewSru, 3, 2}, {"PREVIEW5", kPreviewMonomer, 4, 0}, {"PREVIEW2", kPreviewData, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Sketch* s = LoadPreviewSketch(c.type, c.id);
    ASSERT_NE(s, nullptr);
    Sketch* level = nullptr;
    int32_t g = Find(s, kObjSgroup, &level);
    ASSERT_GE(g, 0);
    EXPECT_EQ(SkGetSgroupType(level, g), c.sgroupType);
    EXPECT_EQ(SkGetSgroupXBondCount(level, g), c.crossing);
    EXPECT_EQ(SkGetSgroupBracketCount(level, g), 2);
    Sketch* dl = nullptr;
    // Compared both ways: the data preview must hold a data S-group, and the SRU and monomer
    // previews must not.
    EXPECT_EQ(Find(s, kObjDataSgroup, &dl) >= 0, c.id == kPreviewData);
    DisposeSketch(s);
  }
  EXPECT_EQ(LoadPreviewSketch("PREVIEW9", 3009), nullptr);
}

TEST(PreviewSketches, SettingsPreviewTakesHeightWidthAndStars) {
  Sketch* s = GetBracketPreview(kPreviewSru);
  ASSERT_NE(s, nullptr);
  // The same pointer has to come back, so settings applied to the sketch stay visible to the next
  // caller.
  EXPECT_EQ(GetBracketPreview(kPreviewSru), s);  // loaded once a visit
  Sketch* level = nullptr;
  int32_t g = Find(s, kObjSgroup, &level);
  ASSERT_GE(g, 0);
  int32_t stars = CountStars(s);
  EXPECT_EQ(stars, 2);
  BracketSettings st{500, 1, 25, 0};
  ApplySettingsToPreview(s, &st);
  EXPECT_EQ(SkSgroupItem(level, g)->bracketWidth, 25);
  SkRect b;
  SkGetSgroupBracket(level, g, 0, &b);
  EXPECT_NEAR(CoordDistance(b.left, b.top, b.right, b.bottom), 500, 2);
  EXPECT_EQ(CountStars(s), 0);  // the switch off shows carbons
  st.autoStarAtoms = 1;
  st.bracketHeight = 3;  // below 10 units shows 10
  // Applied to the same sketch, which holds no star atoms after the first call, so the two end
  // atoms must still be recognised to become stars again.
  ApplySettingsToPreview(s, &st);
  EXPECT_EQ(CountStars(s), 2);
  // The second bracket is measured here and the first one above, so between them the checks cover
  // both.
  SkGetSgroupBracket(level, g, 1, &b);
  EXPECT_NEAR(CoordDistance(b.left, b.top, b.right, b.bottom), 10, 2);
  FreeBracketPreviews();
}

}  // namespace
