// The reaction-file and S-group correspondence and nesting built-ins run
// from PL programs loaded into the running drawing program.
#include "draw/tests/draw_program.h"
#include "pl/host/object_handles.h"
#include "pl/host/tests/sgroup_rxn_rows.h"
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
