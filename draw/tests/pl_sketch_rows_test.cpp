// The sketch and graphic-object built-ins run from a PL program loaded into
// the running drawing program, with benzene open in the active window: each
// row's answer and error, and what the window shows afterwards.
#include "core/files/directories.h"
#include "draw/tests/draw_program.h"
#include "pl/host/tests/chem_rows.h"
#include "pl/host/tests/sketch_rows.h"
#include "pl/host/tests/pl_rows.h"
#include "sketch/model/obj_header.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using namespace pl_rows;

// Global slots of the window's rows, after those of the sketch rows.
enum WindowSlot { kWin = kFirstFreeSlot, kWinSketch, kWinRect };

int32_t SelectedItems(QELWindowRecord* window) {
  int32_t n = 0;
  WithSketchWindow(window, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i)
      if (d->sketch->items[i].rec != nullptr && (d->sketch->items[i].flags & 1) != 0) ++n;
  });
  return n;
}

TEST_F(BenzeneWindowTest, SketchAndGraphicObjectRowsFromAProgram) {
  const int32_t windowItems = ItemsOf(window_);
  ASSERT_GT(windowItems, 0);
  const std::string picture = Doc("rows.wmf");
  std::vector<Row> rows = {
      {"units", Call("SetUnits", Int(3), kNone), 0},
      {"window", Keep("GetActiveWindowId", "", kWin), std::nullopt},
      {"its sketch", Keep("GetWindowSketch", G(kWin), kWinSketch), std::nullopt},
      {"window items", Call("GetTotalSkObjs", G(kWinSketch)), windowItems},
  };
  std::vector<Row> own = SketchRows(docs_, false);
  rows.insert(rows.end(), own.begin(), own.end());
  // A picture file named without a folder goes to the documents folder.
  QELSetDirStr((docs_ + "/").c_str(), kQELDirDocument);
  std::vector<Row> window = {
      {"picture file named alone", Call("WriteSystemMetaFile", G(kSk) + Str("alone"), kNone), 0},
      // Into the window: a rectangle the selection tool finds at a point,
      // the copy pasted into the window's drawing as its selection, and the
      // selection moved.
      {"window rect", Keep("CreateRectangle", G(kWinSketch) + Real(-3000) + Real(-3000) + Real(-2000) + Real(-2000), kWinRect),
       std::nullopt},
      {"touched", Call("GetSkObjIDOfTouchedObject", G(kWinSketch) + Real(-3000) + Real(-2500)) + SameAs(kWinRect), 1},
      {"touched nothing", Call("GetSkObjIDOfTouchedObject", G(kWinSketch) + Real(-9000) + Real(-9000)), 0},
      {"pasted", Call("PasteSelectedSkObj", G(kCopy) + G(kWinSketch), kNone) + Pop +
                     Call("GetTotalSkObjs", G(kWinSketch)),
       windowItems + 2},
      {"window rect not selected", Call("IsSkObjSelected", G(kWinRect), kBool), 0},
      {"selection moved up", Call("GetSketchBoundingBox", G(kWinSketch) + RefR(0) + RefR(1) + RefR(2) + RefR(3), kNone) + Pop +
                          "  loadr 1 409\n  storer 1 441\n" +
                          Call("MoveSelectedSkObjs", G(kWinSketch) + Real(0) + Real(-5000) + Real(0), kNone) + Pop +
                          Call("GetSketchBoundingBox", G(kWinSketch) + RefR(0) + RefR(1) + RefR(2) + RefR(3), kNone) +
                          Pop + "  loadr 1 441\n  loadr 1 409\n  subr\n  rtoi\n",
       std::nullopt},
  };
  rows.insert(rows.end(), window.begin(), window.end());
  RunRows(rows, Doc("sketch_rows.epl"));
  struct stat st {};
  EXPECT_EQ(stat(picture.c_str(), &st), 0) << "the picture file";
  EXPECT_GT(st.st_size, 0);
  EXPECT_EQ(stat(Doc("alone.wmf").c_str(), &st), 0) << "the picture file named alone";
  EXPECT_EQ(ItemsOf(window_), windowItems + 2) << "the window shows the rectangle and the pasted item";
  EXPECT_EQ(SelectedItems(window_), 1) << "the pasted item is the window's selection";
  // The selection went up 5000 units: the window's drawing now reaches
  // above the rectangle drawn at -3000.
  SkRect bounds{};
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
      if (d->sketch->items[i].rec == nullptr || (d->sketch->items[i].flags & 1) == 0) continue;
      bounds = static_cast<SkObjHeader*>(d->sketch->items[i].rec)->bounds;
    }
  });
  EXPECT_LT(bounds.top, -3000);
}

}  // namespace

namespace {

// The chemistry rows in the drawing program; the window keeps its drawing.
TEST_F(BenzeneWindowTest, ChemistryRowsFromAProgram) {
  const int32_t items = ItemsOf(window_);
  pl_rows::RunRows(pl_rows::ChemistryRows(), Doc("chemistry_rows.epl"));
  EXPECT_EQ(ItemsOf(window_), items);
}

}  // namespace

namespace {

TEST_F(BenzeneWindowTest, ChemistryGroupRowsFromAProgram) {
  pl_rows::RunRows(pl_rows::ChemistryGroupRows(), Doc("group_rows.epl"));
}

}  // namespace

namespace {

TEST_F(BenzeneWindowTest, ChemistryTextAbbreviationAndReactionRowsFromAProgram) {
  pl_rows::RunRows(pl_rows::ChemistryMoreRows(), Doc("more_rows.epl"));
}

}  // namespace

namespace {

TEST_F(BenzeneWindowTest, ChemistryNeighbourRowsFromAProgram) {
  pl_rows::RunRows(pl_rows::ChemistryNeighbourRows(), Doc("neighbour_rows.epl"));
}

}  // namespace

namespace {

TEST_F(BenzeneWindowTest, ASingleMolfileIsNotReadByName) {
  pl_rows::RunRows({{"nothing read", pl_rows::Call("ReadSingleMolFile", pl_rows::Str(Fixture("benzene.mol", "b2.mol"))), 0},
                    {"nor a reaction", pl_rows::Call("ReadSingleRxnFile", pl_rows::Str(Fixture("benzene.mol", "b3.mol"))), 0}},
                   Doc("single.epl"));
}

}  // namespace
