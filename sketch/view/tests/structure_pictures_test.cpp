// Pictures of structures as the sketch window paints them: four of the NCI
// structures (a fused ring system, a charged nitro compound, a long chain,
// an "either" double bond), a small structure of our own (wedge, hashed
// wedge, wavy bond, an atom with isotope, charge and hydrogens) and two of
// wedges and bold bonds joined at their ends, each at 100 % and 200 %.
// Every picture is written for a person to look at (into VOKA_PNG_DIR when
// set) and compared with the committed picture in
// tests/pictures/; VOKA_UPDATE_PICTURES=1 writes the committed pictures
// anew instead (look at them before committing).
#include "sketch/chem/perception/tests/nci_structures.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/tests/view_canvas.h"
#include "sketch/view/tests/picture_output_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Share of the drawn pixels (not white in either picture) that may differ
// clearly: room for antialiased text on another machine, too little for a
// moved line.

const std::vector<std::string> kOwnStructure = {
    "Handmade stereo and label fixture",
    "  voka",
    "",
    "  6  5  0  0  0  0  0  0  0  0999 V2000",
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "   -0.8250   -0.4760    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    0.0000    0.9530    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0",
    "    0.8250   -0.4760    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    1.6500    0.0000    0.0000 N   1  3  0  0  0  0  0  0  0  0  0  0",
    "   -1.6500    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "  1  2  1  0",
    "  1  3  1  1",
    "  1  4  1  6",
    "  4  5  1  0",
    "  2  6  1  4",
    "M  END",
};

// Wedges whose wide ends meet: at an angle, in line, and a wedge meeting a
// hashed wedge's wide end.
const std::vector<std::string> kJoinedWedges = {
    "Wedges meeting at their wide ends",
    "  voka",
    "",
    "  9  8  0  0  0  0  0  0  0  0999 V2000",
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    0.8250   -0.4760    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    1.6500    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    2.4750   -0.4760    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    3.3000   -0.4760    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    4.1250   -0.4760    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    4.9500    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    5.7750   -0.4760    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    4.9500    0.9530    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "  1  2  1  1",
    "  3  2  1  1",
    "  3  4  1  0",
    "  4  5  1  1",
    "  6  5  1  1",
    "  6  7  1  0",
    "  8  7  1  6",
    "  9  7  1  1",
    "M  END",
};

// A zigzag of wedges that the picture draws as bold bonds, with plain
// branches at the middle atoms.
const std::vector<std::string> kBoldChain = {
    "Bold bonds joined and mitred",
    "  voka",
    "",
    "  6  5  0  0  0  0  0  0  0  0999 V2000",
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    0.8250   -0.4760    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    1.6500    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    2.4750   -0.4760    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    0.8250   -1.4290    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    1.6500    0.9530    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "  1  2  1  1",
    "  2  3  1  1",
    "  3  4  1  1",
    "  2  5  1  0",
    "  3  6  1  0",
    "M  END",
};

struct Picture {
  const char* name;
  int record;  // of the SD file; -1 the structure below
  const std::vector<std::string>* own = nullptr;
  bool bold = false;  // wedges drawn as bold bonds
};
const Picture kPictures[] = {{"fused_rings", 127},
                             {"charged_nitro", 2},
                             {"long_chain", 16},
                             {"either_double_bond", 69},
                             {"stereo_and_labels", -1, &kOwnStructure},
                             {"joined_wedges", -1, &kJoinedWedges},
                             {"bold_bonds", -1, &kBoldChain, true}};

std::string OutputDir() { return PictureOutputDir("voka_structure_pictures"); }

std::string FixtureDir() { return std::string(VOKA_SOURCE_ROOT) + "/sketch/view/tests/pictures"; }

void PrepareForPicture(Sketch* s, bool bold) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec) continue;
    // Read structures come in selected, as new items do; the pictures show
    // them unselected.
    s->items[i].flags &= ~kItemSelected;
    if (s->items[i].type == kObjAtom) SkAtomSetField(&SkRec<SkAtom>(s, i)->flags, kAtomShiftHShow, 3, 1);
    if (bold && s->items[i].type == kObjBond && BondStyleCode(SkRec<SkBond>(s, i)) == 17)
      SkRec<SkBond>(s, i)->typeWord |= kBondAltStereo;
    if (Sketch* c = GetObjChildSketch(s, i)) PrepareForPicture(c, bold);
  }
}

class StructurePictures : public ::testing::Test {
 protected:
  TempHome home_;
};

TEST_F(StructurePictures, PaintedStructuresMatchTheCommittedPictures) {
  std::vector<std::vector<std::string>> records = nci::ReadRecords();
  ASSERT_GE(records.size(), 200u);
  bool update = std::getenv("VOKA_UPDATE_PICTURES") != nullptr;
  std::string out = OutputDir();
  for (const Picture& p : kPictures) {
    for (int zoom : {1, 2}) {
      Sketch* s = nci::ReadRecord(p.record < 0 ? *p.own : records[static_cast<size_t>(p.record)]);
      ASSERT_NE(s, nullptr) << p.name;
      // Hydrogens are written on hetero atoms, as the drawing settings say.
      PrepareForPicture(s, p.bold);
      ViewCanvas canvas(s, 200, 200, zoom);
      // Bounds are measured with the fonts of the zoom drawn at.
      SkRect extent = LayOutSketchForDrawing(canvas.sketch());
      std::string file = std::string(p.name) + "_" + std::to_string(zoom * 100) + ".png";
      CheckPaintedPicture(canvas, extent, zoom, out, FixtureDir(), file, update);
    }
  }
}

}  // namespace
