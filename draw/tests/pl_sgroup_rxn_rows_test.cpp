// The reaction-file and S-group correspondence and nesting built-ins run
// from PL programs loaded into the running drawing program.
#include "draw/tests/draw_program.h"
#include "pl/host/object_handles.h"
#include "pl/host/tests/sgroup_rxn_rows.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_data_access.h"

#include <string>
#include <vector>

namespace {

TEST_F(BenzeneWindowTest, ReactionFileRowsFromAProgram) {
  pl_rows::RunRows(pl_rows::ReactionFileRows(), Doc("rxn_rows.epl"));
}

TEST_F(BenzeneWindowTest, SgroupCorrespondenceAndNestingRowsFromAProgram) {
  pl_rows::RunRows(pl_rows::SgroupCorrespondenceRows(), Doc("sgroup_rows.epl"));
}

}  // namespace

namespace {

TEST_F(BenzeneWindowTest, ChiralFlagLayoutRowsFromAProgram) {
  pl_rows::RunRows(pl_rows::ChiralFlagRows(), Doc("chiral_rows.epl"));
}

}  // namespace

namespace {

// A reaction a program reads while a window is current (as the PL menu
// makes the active window current) is laid out in that window's view: its
// row's top stands 180 units below the top of the visible area and the
// row is centred across it.
TEST_F(BenzeneWindowTest, AReactionReadByAProgramIsLaidOutInTheView) {
  using namespace pl_rows;
  std::vector<Row> rows = ReactionFileRows();
  size_t read = 0;
  while (read < rows.size() && rows[read].what != "rxnfile read") ++read;
  ASSERT_LT(read, rows.size());
  // The read sketch's id, kept by the reading row in global 10.
  rows.push_back({"its id", G(10), std::nullopt});
  LoadRows(rows, Doc("rxn_layout_rows.epl"));
  ASSERT_FALSE(HasFatalFailure());
  PushSketchWindow(window_);
  CheckRows(rows, 0, read + 1);
  int32_t id = 0;
  ASSERT_EQ(pl::CallPLIntFunctionByName(("R" + std::to_string(rows.size() - 1)).c_str(), &id), 0);
  SkRect visible{};
  GetVisibleSketchRect(&visible);
  PopSketchWindow();
  Sketch* s = pl::PLLockSketch(id);
  ASSERT_NE(s, nullptr);
  SkRect row{};
  bool any = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
    SkRect b{};
    GetObjBoundingBox(s, i, &b);
    row = any ? SkUnionRect(row, SkNormalRect(b)) : SkNormalRect(b);
    any = true;
  }
  pl::PLUnlockSketches(s, nullptr);
  ASSERT_TRUE(any);
  EXPECT_GT(visible.right, visible.left) << "a view to lay out in";
  EXPECT_NEAR(row.top, visible.top + 180, 2);
  EXPECT_NEAR((row.left + row.right) / 2, (visible.left + visible.right) / 2, 2);
}

}  // namespace

namespace {

// A program builds a reaction one component at a time: propane, then
// methane well to its right as the product. The arrow moves from where
// the empty reaction put it into the gap between the two, 200 units long
// and level with them.
TEST_F(BenzeneWindowTest, AnArrowAddedToByAProgramStandsBetweenItsComponents) {
  using namespace pl_rows;
  enum { kM2 = 6, kRxn };
  const std::string positive = "  pushi 0\n  gti\n  btoi\n";
  std::vector<Row> rows = ChainRows(100);
  std::vector<Row> more = {
      {"methane", Keep("CreateMol", "", kM2) + Pop + Call("CreateAtom", G(kM2) + Real(3000) + Real(0) + Real(0)) + positive,
       1},
      {"reaction", Keep("CreateRxn", "", kRxn) + Pop + Call("AddRxnComponent", G(kRxn) + G(0) + Int(1)) + Pop +
                       Call("AddRxnComponent", G(kRxn) + G(kM2) + Int(2)) + Pop + Call("GetRxnComponentTotal", G(kRxn)),
       2},
      {"its id", G(kRxn), std::nullopt},
  };
  rows.insert(rows.end(), more.begin(), more.end());
  LoadRows(rows, Doc("rxn_arrow_rows.epl"));
  ASSERT_FALSE(HasFatalFailure());
  CheckRows(rows, 0, rows.size() - 1);
  int32_t id = 0;
  ASSERT_EQ(pl::CallPLIntFunctionByName(("R" + std::to_string(rows.size() - 1)).c_str(), &id), 0);
  Sketch* s = pl::PLLockSketch(id);
  ASSERT_NE(s, nullptr);
  SkRect arrow{}, groups[2]{};
  int found = 0, arrows = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].type == kObjRxnArrow) {
      GetObjBounds(s, i, &arrow);
      ++arrows;
    } else if (s->items[i].type == kObjMolGroup && found < 2) {
      groups[found++] = SkHeader(s, i)->bounds;
    }
  }
  pl::PLUnlockSketches(s, nullptr);
  ASSERT_EQ(arrows, 1);
  ASSERT_EQ(found, 2);
  const SkRect& left = groups[0].left < groups[1].left ? groups[0] : groups[1];
  const SkRect& right = groups[0].left < groups[1].left ? groups[1] : groups[0];
  EXPECT_GT(right.left, left.right) << "a gap between the molecules";
  EXPECT_NEAR((arrow.left + arrow.right) / 2, (left.right + right.left) / 2, 1);
  EXPECT_EQ(arrow.right - arrow.left, 200);
  EXPECT_NEAR((arrow.top + arrow.bottom) / 2, (left.top + left.bottom + right.top + right.bottom) / 4, 1);
}

}  // namespace
