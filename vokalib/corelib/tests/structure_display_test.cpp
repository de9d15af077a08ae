// A box's hydrogen and atom-number labels reach the structure it draws:
// the copy scaled for the box shows them, "As Drawn" keeps each atom's own.
#include "vokalib/corelib/structure_display.h"

#include "sketch/chem/records/atom.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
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

}  // namespace
