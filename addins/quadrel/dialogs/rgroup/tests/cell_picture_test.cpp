// Pieces of a cell gathered into one picture over the PL's chemistry host.
#include "addins/quadrel/cell_picture.h"

#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/structure/tests/quadrel_host_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CellPicture : public quadrel_test::QuadrelHostTest {
 protected:
  void SetUp() override {
    QuadrelHostTest::SetUp();
    app.hostCallback = XILCallbackFunction;
  }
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

// The placement itself is measured with the host's bounding boxes, which
// this host leaves empty outside a window; here the pieces are checked to
// land in one picture while the caller keeps its own.
TEST_F(CellPicture, StructuresGoIntoOnePictureAndTheCallersStay) {
  int32_t tall = Tall();
  int32_t flat = Flat();
  quadrel::CCellPicture cell(&app, "Arial", 100, 0, 15);
  cell.AppendStructure(tall);
  cell.AppendStructure(flat);
  // Texts are text objects of the host's active window (the database
  // program's); this host has none, so the text adds nothing.
  cell.AppendText(";Et");
  int32_t picture = cell.Take();
  ASSERT_NE(picture, 0);
  EXPECT_EQ(quadrel::GetTotalSkObjs(picture), 2);
  EXPECT_EQ(quadrel::GetTotalSkObjs(tall), 1);
  EXPECT_EQ(quadrel::GetTotalSkObjs(flat), 1);
  quadrel::DeleteSketch(picture);
  quadrel::DeleteSketch(tall);
  quadrel::DeleteSketch(flat);
}

TEST_F(CellPicture, NothingPlacedGivesNoPicture) {
  quadrel::CCellPicture cell(&app, "Arial", 100, 0, 15);
  cell.AppendText("");
  cell.AppendStructure(0);
  EXPECT_EQ(cell.Take(), 0);
}

}  // namespace
