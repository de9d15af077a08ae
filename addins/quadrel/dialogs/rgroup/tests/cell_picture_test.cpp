// Pieces of a cell gathered into one picture over the PL's chemistry host.
#include "addins/quadrel/cell_picture.h"

#include "addins/common/host_call.h"
#include "addins/common/sketch_preview.h"

#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/structure/tests/quadrel_host_fixture.h"
#include "core/fonts/font_list.h"
#include "core/framework/window_table.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class CellPicture : public quadrel_test::QuadrelHostTest {
 protected:
  void SetUp() override {
    QuadrelHostTest::SetUp();
    app.hostCallback = XILCallbackFunction;
    // Texts are text objects of the program's active window: the frame is
    // the program's, as in the running database program.
    savedFrame_ = qelFramework().frame;
    qelFramework().frame = frame_;
    // The fonts the program knows at start-up: without them a text is
    // measured as empty.
    QELBuildFontList();
  }
  void TearDown() override {
    QELFreeFontLists();
    qelFramework().frame = savedFrame_;
    QuadrelHostTest::TearDown();
  }
  HWND savedFrame_ = 0;
  // Propane drawn tall, bonds 0.4 inch (the fixture's units are 1/720 inch).
  int32_t Tall() {
    int32_t mol = NewMol();
    int32_t a = AddAtom(mol, 6, 1000, 1000);
    int32_t b = AddAtom(mol, 6, 1200, 1200);
    int32_t c = AddAtom(mol, 6, 1000, 1400);
    AddBond(a, b);
    AddBond(b, c);
    return InSketch(mol);
  }
  // Ethane drawn flat.
  int32_t Flat() {
    int32_t mol = NewMol();
    AddBond(AddAtom(mol, 6, 3000, 500), AddAtom(mol, 6, 3288, 500));
    return InSketch(mol);
  }
  quadrel::CQuadrelApp app;
};

// The pieces land in one picture while the caller keeps its own.
TEST_F(CellPicture, StructuresGoIntoOnePictureAndTheCallersStay) {
  int32_t tall = Tall();
  int32_t flat = Flat();
  quadrel::CCellPicture cell(&app, "Arial", 100, 0, 15);
  cell.AppendStructure(tall);
  cell.AppendStructure(flat);
  cell.AppendText(";Et");
  int32_t picture = cell.Take();
  ASSERT_NE(picture, 0);
  EXPECT_EQ(quadrel::GetTotalSkObjs(picture), 3);
  EXPECT_EQ(quadrel::GetTotalSkObjs(tall), 1);
  EXPECT_EQ(quadrel::GetTotalSkObjs(flat), 1);
  quadrel::DeleteSketch(picture);
  quadrel::DeleteSketch(tall);
  quadrel::DeleteSketch(flat);
}

// The picture at its own size in a window, kept as a PNG for a person.
void KeepSketchPng(int32_t picture, const char* folder, const char* name) {
  mkdir(folder, 0755);
  HWND window = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 120, 0, 0, 0, nullptr);
  DrawSketchPreview(XILCallbackFunction, window, picture, false, 34);
  VokaWriteWindowPng(window, (std::string(folder) + "/" + name).c_str());
  DestroyWindow(window);
}

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
};

// The boxes of the picture's objects in the order they were placed, in
// 1/720 inch.
std::vector<Box> ObjectBoxes(int32_t picture) {
  quadrel::SetUnits(3);
  std::vector<Box> boxes;
  for (int32_t i = 1; i <= quadrel::GetTotalSkObjs(picture); ++i) {
    Box b;
    HostCall call;
    call.Int(0, quadrel::GetSkObjId(picture, i));
    call.Ref(1, &b.left);
    call.Ref(2, &b.top);
    call.Ref(3, &b.right);
    call.Ref(4, &b.bottom);
    call.Make(XILCallbackFunction, 3002);
    boxes.push_back(b);
  }
  return boxes;
}

// Each piece goes to the right of what is there, one spacing apart,
// centred on the height of what is there; the first at the origin.
TEST_F(CellPicture, PiecesFollowEachOtherCentredOnWhatIsThere) {
  constexpr int16_t kSpacing = 15;
  int32_t tall = Tall();
  int32_t flat = Flat();
  quadrel::CCellPicture cell(&app, "Arial", 100, 0, kSpacing);
  cell.AppendText("Me;");
  cell.AppendStructure(tall);
  cell.AppendText(";Et");
  cell.AppendStructure(flat);
  int32_t picture = cell.Take();
  ASSERT_NE(picture, 0);
  std::vector<Box> b = ObjectBoxes(picture);
  ASSERT_EQ(b.size(), 4u);
  for (const Box& box : b) {
    EXPECT_GT(box.Width(), 0);
    EXPECT_GT(box.Height(), 0);
  }
  EXPECT_NEAR(b[0].left, 0, 1);
  EXPECT_NEAR(b[0].top, 0, 1);
  // What is there before each piece: the box around all earlier ones.
  Box there = b[0];
  for (size_t i = 1; i < b.size(); ++i) {
    EXPECT_NEAR(b[i].left, there.Width() + kSpacing, 1) << i;
    EXPECT_NEAR(b[i].top, there.top + (there.Height() - b[i].Height()) / 2, 1) << i;
    there.left = std::min(there.left, b[i].left);
    there.top = std::min(there.top, b[i].top);
    there.right = std::max(there.right, b[i].right);
    there.bottom = std::max(there.bottom, b[i].bottom);
  }
  // The tall structure is higher than the text: it reaches above it; the
  // flat one after it lies within its height, about its middle.
  EXPECT_LT(b[1].top, b[0].top);
  EXPECT_GT(b[3].top, b[1].top);
  EXPECT_LT(b[3].bottom, b[1].bottom);
  if (const char* keep = std::getenv("VOKA_PNG_DIR")) KeepSketchPng(picture, keep, "cell_side_by_side.png");
  quadrel::DeleteSketch(picture);
  quadrel::DeleteSketch(tall);
  quadrel::DeleteSketch(flat);
}

// A text piece is drawn in the column's font: face, size and emphasis,
// none of them the program's default for new texts, and the piece takes
// the room of the text in that font.
TEST_F(CellPicture, TextPiecesTakeTheColumnsFont) {
  std::vector<Box> heights;
  for (int32_t size : {80, 240}) {
    quadrel::CCellPicture cell(&app, "Times New Roman", size, 1, 15);
    cell.AppendText("Me");
    int32_t picture = cell.Take();
    ASSERT_NE(picture, 0);
    ASSERT_EQ(quadrel::GetTotalSkObjs(picture), 1);
    heights.push_back(ObjectBoxes(picture)[0]);
    // The piece lies in the picture as a group holding the text.
    int32_t inside = quadrel::GetMolIdOfSkObj(quadrel::GetSkObjId(picture, 1));
    ASSERT_GT(inside, 0);
    char face[64] = {};
    int32_t gotSize = 0, emphasis = 0;
    HostCall font;
    font.Int(0, quadrel::GetSkObjId(inside, 1));
    font.Int(1, sizeof face);
    font.Ref(2, face);
    font.Ref(3, &gotSize);
    font.Ref(4, &emphasis);
    font.Make(XILCallbackFunction, 3023);
    EXPECT_STREQ(face, "Times New Roman");
    EXPECT_EQ(gotSize, size);
    EXPECT_EQ(emphasis, 1);
    quadrel::DeleteSketch(picture);
  }
  // Three times the size: well over twice the height and the width.
  EXPECT_GT(heights[1].Height(), 2 * heights[0].Height());
  EXPECT_GT(heights[1].Width(), 2 * heights[0].Width());
}

TEST_F(CellPicture, NothingPlacedGivesNoPicture) {
  quadrel::CCellPicture cell(&app, "Arial", 100, 0, 15);
  cell.AppendText("");
  cell.AppendStructure(0);
  EXPECT_EQ(cell.Take(), 0);
}

}  // namespace
