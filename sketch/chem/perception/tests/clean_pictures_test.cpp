// Pictures of NCI structures after Clean Molecule, painted as the sketch
// window paints them: a fused ring system, a charged nitro compound, a long
// chain, an "either" double bond and a bridged polycycle. Each picture is
// written for a person to look at (into VOKA_PNG_DIR when set) and compared
// with the committed picture in tests/pictures/; VOKA_UPDATE_PICTURES=1
// writes the committed pictures anew instead (look at them first).
#include "sketch/chem/perception/clean_layout.h"
#include "sketch/chem/perception/tests/nci_structures.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/view/tests/view_canvas.h"
#include "sketch/view/tests/picture_output_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Picture {
  const char* name;
  int record;
};
const Picture kPictures[] = {{"cleaned_fused_rings", 127},
                             {"cleaned_charged_nitro", 2},
                             {"cleaned_long_chain", 16},
                             {"cleaned_either_double_bond", 69},
                             {"cleaned_polycycle", 150}};

std::string OutputDir() { return PictureOutputDir("voka_clean_pictures"); }

void Unselect(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec) continue;
    s->items[i].flags &= ~kItemSelected;
    if (s->items[i].type == kObjAtom) SkAtomSetField(&SkRec<SkAtom>(s, i)->flags, kAtomShiftHShow, 3, 1);
    if (Sketch* c = GetObjChildSketch(s, i)) Unselect(c);
  }
}

TEST(CleanPictures, CleanedStructuresMatchTheCommittedPictures) {
  TempHome home;
  std::vector<std::vector<std::string>> records = nci::ReadRecords();
  ASSERT_GE(records.size(), 200u);
  bool update = std::getenv("VOKA_UPDATE_PICTURES") != nullptr;
  std::string fixtures = std::string(VOKA_SOURCE_ROOT) + "/sketch/chem/perception/tests/pictures";
  for (const Picture& p : kPictures) {
    Sketch* s = nci::ReadRecord(records[static_cast<size_t>(p.record)]);
    ASSERT_NE(s, nullptr) << p.name;
    ASSERT_EQ(CleanMolLayoutSketch(s), 1) << p.name;
    Unselect(s);
    ViewCanvas canvas(s, 200, 200, 1);
    SkRect extent = LayOutSketchForDrawing(canvas.sketch());
    CheckPaintedPicture(canvas, extent, 1, OutputDir(), fixtures, std::string(p.name) + ".png", update);
  }
}

}  // namespace
