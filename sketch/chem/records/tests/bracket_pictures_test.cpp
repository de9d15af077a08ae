// Pictures of bracketed S-groups as the sketch window paints them, read
// from V2000 molfiles: an SRU between star atoms, a ladder polymer, an
// ordered mixture of two components, a superatom and a data field. Each is
// written for a person to look at (into VOKA_PNG_DIR when set) and compared
// with the committed picture in tests/pictures/; VOKA_UPDATE_PICTURES=1
// writes the committed pictures anew instead (look at them first).
#include "core/styledtext/edit_text.h"
#include "sketch/chem/records/bracket_layout.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/tests/view_canvas.h"
#include "sketch/view/tests/picture_output_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {


// Atoms 2 and 3 are the repeat unit. Bonds 1 and 3 are listed as crossing because each has one end
// outside it, while bond 2 lies wholly inside. The bracket lines at x 0.5 and 2.5 pass through the
// middles of those crossing bonds, which run from 0 to 1 and from 2 to 3.
const char kSru[] =
    "SRU between star atoms\n  voka\n\n"
    "  4  3  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 *   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.0000    0.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    3.0000    0.5000    0.0000 *   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\n"
    "M  STY  1   1 SRU\n"
    "M  SAL   1  2   2   3\n"
    "M  SBL   1  2   1   3\n"
    "M  SDI   1  4    0.5000   -0.2000    0.5000    0.7000\n"
    "M  SDI   1  4    2.5000    0.7000    2.5000   -0.2000\n"
    "M  SMT   1 n\n"
    "M  END\n";

// Two rails of three bonds each, joined by the rungs 2-6 and 3-7. With atoms 2, 3, 6 and 7 inside,
// bonds 1, 3, 4 and 6 cross, two on each side, so one bracket has to span both rails: its line
// runs from y -0.3 to 1.3, past the rails at 0 and 1.
const char kLadder[] =
    "Ladder polymer\n  voka\n\n"
    "  8  8  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 *   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    3.0000    0.0000    0.0000 *   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.0000    1.0000    0.0000 *   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.0000    1.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.0000    1.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    3.0000    1.0000    0.0000 *   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\n  5  6  1  0\n"
    "  6  7  1  0\n  7  8  1  0\n  2  6  1  0\n  3  7  1  0\n"
    "M  STY  1   1 SRU\n"
    "M  SAL   1  4   2   3   6   7\n"
    "M  SBL   1  4   1   3   4   6\n"
    "M  SDI   1  4    0.5000   -0.3000    0.5000    1.3000\n"
    "M  SDI   1  4    2.5000    1.3000    2.5000   -0.3000\n"
    "M  SMT   1 n\n"
    "M  END\n";

// S-group 1 encloses all four atoms and is the parent of components 2 and 3, whose order numbers
// are 1 and 2. There is no crossing bond list, since both bonds lie inside component 2 and atom 4
// has none. The brackets nest: the outer pair at -0.7 and 4.2 stands clear of the inner pairs,
// -0.4 to 2.4 and 3.1 to 3.9.
const char kOrderedMixture[] =
    "Ordered mixture\n  voka\n\n"
    "  4  2  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.0000    0.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    3.5000    0.2500    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n  2  3  1  0\n"
    "M  STY  3   1 FOR   2 COM   3 COM\n"
    "M  SAL   1  4   1   2   3   4\n"
    "M  SAL   2  3   1   2   3\n"
    "M  SAL   3  1   4\n"
    "M  SPL  2   2   1   3   1\n"
    "M  SNC  2   2   1   3   2\n"
    "M  SDI   1  4   -0.7000   -0.6000   -0.7000    1.1000\n"
    "M  SDI   1  4    4.2000    1.1000    4.2000   -0.6000\n"
    "M  SDI   2  4   -0.4000   -0.4000   -0.4000    0.9000\n"
    "M  SDI   2  4    2.4000    0.9000    2.4000   -0.4000\n"
    "M  SDI   3  4    3.1000   -0.2000    3.1000    0.7000\n"
    "M  SDI   3  4    3.9000    0.7000    3.9000   -0.2000\n"
    "M  END\n";

// Atoms 2, 3 and 4 form the group, and bond 1 to atom 1 is the single bond leaving it. No bracket
// coordinates are given.
const char kSuperatom[] =
    "Superatom\n  voka\n\n"
    "  4  3  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.5000    0.8660    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.5000   -0.8660    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n  2  3  2  0\n  2  4  1  0\n"
    "M  STY  1   1 SUP\n"
    "M  SAL   1  3   2   3   4\n"
    "M  SBL   1  1   1\n"
    "M  SMT   1 COOH\n"
    // Drawn out: a reader contracts a superatom that is not.
    "M  SDS EXP  1   1\n"
    "M  END\n";

// The field bp with the value 78.4 covers all three atoms, so no bond crosses. The run of blanks
// after the field name belongs to the fixed columns of the line: keep its width when changing the
// name.
const char kDataField[] =
    "Data field\n  voka\n\n"
    "  3  2  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.0000    0.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n  2  3  1  0\n"
    "M  STY  1   1 DAT\n"
    "M  SAL   1  3   1   2   3\n"
    "M  SDT   1 bp                            N\n"
    "M  SDD   1     0.0000    1.2000    DA    ALL  1       5\n"
    "M  SED   1 78.4\n"
    "M  END\n";

struct Picture {
  // Also the stem of the picture's file name: "sru" is compared with sru.png, so renaming an entry
  // means renaming its committed picture.
  const char* name;
  // Has to end in a null character, because Read takes the length from the text itself.
  const char* molfile;
};
// A new entry needs a committed picture of the same name in the fixture directory before the
// comparison can pass.
const Picture kPictures[] = {{"sru", kSru},
                             {"ladder", kLadder},
                             {"ordered_mixture", kOrderedMixture},
                             {"superatom", kSuperatom},
                             {"data_field", kDataField}};

std::string OutputDir() { return PictureOutputDir("voka_bracket_pictures"); }

std::string FixtureDir() { return std::string(VOKA_SOURCE_ROOT) + "/sketch/chem/records/tests/pictures"; }

// Value texts read take the current text style: the data fields' own small
// default font makes the pictures independent of what ran before.
Sketch* Read(const char* text) {
  FontSpec f;
  // If the font is not found the current text style stays in force.
  if (GetTableFont(AddSmallDefaultFont(), &f)) QELEditTextStyle(f.faceName, f.fontSize, static_cast<uint8_t>(f.fontStyle));
  // The stream is opened for reading only, so casting away const does not lead to writes into the
  // literal. The length leaves out the terminating null, which is not part of the molfile.
  FILE* in = fmemopen(const_cast<char*>(text), std::char_traits<char>::length(text), "r");
  if (!in) return nullptr;
  Sketch* s = ReadMolfileStream(in, 0);
  std::fclose(in);
  // Reading sets the program-wide molfile name and comment. Emptying them here keeps one picture's
  // header from reaching the next read or a later test.
  SetMolfileName("");
  SetMolfileComment("");
  return s;
}

// Clears the selection at every level by descending into each item's child sketch. The null test
// in the loop condition ends the descent at items without a child, and also makes a null argument
// harmless.
void Deselect(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    s->items[i].flags &= ~kItemSelected;
    Deselect(GetObjChildSketch(s, i));
  }
}

TEST(BracketPictures, PaintedSgroupsMatchTheCommittedPictures) {
  TempHome home;
  // Only the presence of the variable counts, not its value: setting it to 0 also selects
  // updating.
  bool update = std::getenv("VOKA_UPDATE_PICTURES") != nullptr;
  std::string out = OutputDir();
  for (const Picture& p : kPictures) {
    Sketch* s = Read(p.molfile);
    // A failed read ends the whole test, so the pictures after it in the table are neither painted
    // nor compared.
    ASSERT_NE(s, nullptr) << p.name;
    Deselect(s);
    ViewCanvas canvas(s, 200, 200, 1);
    // Brackets are laid out over the bonds as drawn.
    LayOutSketchForDrawing(canvas.sketch());
    // Has to follow the first drawing layout, which settles how the bonds are drawn, and come
    // before the second, which takes in the brackets placed here.
    LayoutBrackets(canvas.sketch(), 0, 0, kLayoutDefault);
    // The extent comes from this second pass. The rectangle of the first pass is dropped, as it
    // was measured before the brackets were laid out.
    SkRect extent = LayOutSketchForDrawing(canvas.sketch());
    CheckPaintedPicture(canvas, extent, 1, out, FixtureDir(), std::string(p.name) + ".png", update);
  }
}

}  // namespace
