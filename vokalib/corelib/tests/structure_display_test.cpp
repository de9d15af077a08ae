// A box's hydrogen and atom-number labels reach the structure it draws:
// the copy scaled for the box shows them, "As Drawn" keeps each atom's own.
// The box's bond length and atom font make the "Defaults" drawing.
#include "vokalib/corelib/structure_display.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/view/font_description.h"
#include "sketch/view/grid.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#ifndef VOKA_SOURCE_ROOT
#define VOKA_SOURCE_ROOT "."
#endif

namespace {

struct AtomLook {
  int32_t element;
  uint32_t hydrogenShow;
  bool number;
};

QELGlobalHandle Ethanol() {
  FILE* file = std::fopen(VOKA_SOURCE_ROOT "/samples/ethanol.mol", "r");
  if (!file) return 0;
  Sketch* sketch = ReadMolfileStream(file, 0);
  std::fclose(file);
  return sketch ? UnlockSketch(sketch) : 0;
}

std::vector<AtomLook> Looks(QELGlobalHandle handle) {
  std::vector<AtomLook> looks;
  Sketch* s = LockSketch(handle);
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (s->items[i].type != kObjAtom || !s->items[i].rec) continue;
    const SkAtom* a = SkRec<SkAtom>(s, i);
    looks.push_back({a->element, SkAtomField(a->flags, kAtomShiftHShow, 3), (a->flags & kAtomShowNumber) != 0});
  }
  if (s) UnlockSketch(s);
  return looks;
}

TEST(StructureDisplayLabels, TheBoxsHydrogenAndNumberLabelsReachTheDrawnCopy) {
  QELGlobalHandle ethanol = Ethanol();
  ASSERT_NE(ethanol, 0u);
  std::vector<AtomLook> drawn = Looks(ethanol);
  ASSERT_EQ(drawn.size(), 3u);
  RECT box{0, 0, 2000, 2000};

  // Heteroatoms with numbers.
  SetStructureDisplayOptions(3, 0, 2, 1, "Arial", 100, 0);
  ScaleSketch(ethanol, &box);
  for (const AtomLook& look : Looks(ethanol)) {
    EXPECT_EQ(look.hydrogenShow, 1u) << look.element;
    EXPECT_TRUE(look.number) << look.element;
  }
  // All atoms.
  SetStructureDisplayOptions(3, 0, 1, 0, "Arial", 100, 0);
  ScaleSketch(ethanol, &box);
  for (const AtomLook& look : Looks(ethanol)) EXPECT_EQ(look.hydrogenShow, 3u) << look.element;
  // As drawn: each atom keeps what it has.
  std::vector<AtomLook> before = Looks(ethanol);
  SetStructureDisplayOptions(3, 0, -1, 0, "Arial", 100, 0);
  ScaleSketch(ethanol, &box);
  std::vector<AtomLook> after = Looks(ethanol);
  for (size_t k = 0; k < after.size(); ++k) EXPECT_EQ(after[k].hydrogenShow, before[k].hydrogenShow) << k;
  DisposeSketch(LockSketch(ethanol));
}

// "Defaults" draws the structure at the box's bond length with its atom
// font; "As Drawn" keeps both; the program-wide standard length is the
// same afterwards.
TEST(StructureDisplayDefaults, TheBoxsBondLengthAndAtomFontMakeTheDrawing) {
  struct Case {
    int32_t scale;
    int32_t length;
    bool takesBox;
  };
  const Case cases[] = {{2, 360, true}, {2, 150, true}, {3, 360, false}};
  const double standard = GetStdBondLength();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale * 1000 + c.length);
    QELGlobalHandle ethanol = Ethanol();
    ASSERT_NE(ethanol, 0u);
    Sketch* before = LockSketch(ethanol);
    double drawn = GetAverageBondLength(before, 0);
    UnlockSketch(before);
    RECT box{0, 0, 4000, 4000};
    SetStructureDisplayOptions(c.scale, c.length, -1, 0, "Courier New", 200, 1);
    ScaleSketch(ethanol, &box);
    Sketch* s = LockSketch(ethanol);
    double length = GetAverageBondLength(s, 0);
    EXPECT_NEAR(length, c.takesBox ? c.length : drawn, 1.0);
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (s->items[i].type != kObjAtom || !s->items[i].rec) continue;
      FontSpec font{};
      bool found = GetTableFont(GetObjFontIndex(s, i), &font) != 0;
      bool boxs = found && std::string(font.faceName) == "Courier New" && font.fontSize == 200 &&
                  (font.fontStyle & kFontBold) != 0;
      EXPECT_EQ(boxs, c.takesBox) << "atom " << i;
    }
    UnlockSketch(s);
    DisposeSketch(LockSketch(ethanol));
    EXPECT_EQ(GetStdBondLength(), standard);
  }
}

}  // namespace
