// Connection-table text in memory buffers.
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/file/ct_buffers.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/file/pack_primitives.h"
#include "sketch/molfile/ct_line_io.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include "core/memory/small_alloc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A block of packed lines.
QELGlobalHandle Lines(const std::vector<std::string>& lines, int32_t* length) {
  // Packs through WriteCTLine so that the block has the same form as one made by the real writer.
  // The caller frees the handle.
  PackBufferInit();
  for (const auto& l : lines) WriteCTLine(l.c_str());
  int32_t n = 0;
  uint8_t* bytes = PackGetBuffer(&n);
  QELGlobalHandle h = qelGlobalAlloc(n);
  std::memcpy(QELGlobalLock(h), bytes, static_cast<size_t>(n));
  QELGlobalUnlock(h);
  qelfree(bytes);
  *length = n;
  return h;
}

// Collects lines until ReadCTLine reports no more; size is the capacity of the line buffer, which
// lets a test make it too small on purpose.
std::vector<std::string> ReadAll(QELGlobalHandle h, int32_t length, int32_t size) {
  std::vector<std::string> out;
  UnpackBufferInit(QELGlobalLock(h), length);
  std::vector<char> buffer(static_cast<size_t>(size));
  while (ReadCTLine(buffer.data(), size)) out.emplace_back(buffer.data());
  UnpackBufferEnd();
  QELGlobalUnlock(h);
  return out;
}

TEST(CTBuffers, AMoleculeIsWrittenAsPackedMolfileLines) {
  // The name line is the process's molfile name, which other reads and
  // writes set.
  SetMolfileName("");
  SetMolfileComment("");
  SketchHolder s(NewSketch(4));
  AddChain(s, 3);
  int32_t length = 0;
  QELGlobalHandle h = WriteSketchCTText(s, &length);
  ASSERT_NE(h, 0u);
  auto lines = ReadAll(h, length, 256);
  ASSERT_EQ(lines.size(), 3u + 1u + 3u + 2u + 1u);  // header, counts, atoms, bonds, end
  // The counts line uses columns three wide: three atoms, two bonds.
  EXPECT_EQ(lines[3].substr(0, 6), "  3  2");
  // Three coordinates of ten characters and a space put the element symbol at index 31.
  EXPECT_EQ(lines[4].substr(31, 1), "C");
  EXPECT_EQ(lines.back(), "M  END");
  const uint8_t* bytes = static_cast<const uint8_t*>(QELGlobalLock(h));
  EXPECT_EQ(bytes[0], 0);  // the empty name line: a length byte alone
  QELGlobalUnlock(h);
  // The writer must switch memory line mode off again, or later line output would still be
  // affected.
  EXPECT_EQ(IsMemoryLineModeForTest(), 0);
  qelGlobalFree(h);
}

// The arrow alone decides the format: the sketch has no reactant and no product, yet the first
// line is the reaction tag.
TEST(CTBuffers, ASketchWithAReactionArrowIsWrittenAsAnRxnfile) {
  SketchHolder s(NewSketch(4));
  SkRect r = {0, 0, 100, 0};
  AddRxnArrowObj(s, -1, -1, &r);
  int32_t length = 0;
  QELGlobalHandle h = WriteSketchCTText(s, &length);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(ReadAll(h, length, 256).front(), "$RXN");
  qelGlobalFree(h);
}

// The left chain starts at x 0, the right one at 3000, and the arrow runs from 1000 to 2000. Roles
// must follow these places and not the item order, which is why the product is added first.
TEST(CTBuffers, AReactionComesBackWithItsReactantsAndProductsAroundAnArrow) {
  // Bounds are computed in this test, and they need a drawing context.
  ScopedVirtualDrawing drawing;
  SketchHolder s(NewSketch(4));
  Sketch* left = NewSketch(4);
  AddChain(left, 2, 0, 0);
  Sketch* right = NewSketch(4);
  AddChain(right, 3, 3000, 0);
  // The child sketches are handed over to the parent here and are not disposed of separately.
  AddChildSketchObj(s, right);  // the product comes first in the sketch
  AddChildSketchObj(s, left);
  SkRect r = {1000, 0, 2000, 0};
  AddRxnArrowObj(s, -1, -1, &r);
  RecalcChangedBounds(s);
  int32_t length = 0;
  QELGlobalHandle h = WriteSketchCTText(s, &length);
  ASSERT_NE(h, 0u);
  auto lines = ReadAll(h, length, 256);
  ASSERT_GE(lines.size(), 6u);
  // One reactant and one product; the line follows the tag and three header lines.
  EXPECT_EQ(lines[4], "  1  1");
  EXPECT_EQ(lines[5], "$MOL");
  Sketch* back = ReadSketchCTText(h, length);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->itemCount, 3);
  EXPECT_EQ(back->items[0].type, kObjMolGroup);
  EXPECT_EQ(back->items[1].type, kObjMolGroup);
  EXPECT_EQ(back->items[2].type, kObjRxnArrow);
  // The two-atom chain was added last but comes back first, as the reactant, and the three-atom
  // product second.
  EXPECT_EQ(CountAtomsInTree(GetObjChildSketch(back, 0), 0, 1), 2);
  EXPECT_EQ(CountAtomsInTree(GetObjChildSketch(back, 1), 0, 1), 3);
  SkRect arrow;
  GetObjBounds(back, 2, &arrow);
  // The arrow read back must lie in the gap between the two groups without touching either.
  EXPECT_GT(arrow.left, SkHeader(back, 0)->bounds.right);
  EXPECT_LT(arrow.right, SkHeader(back, 1)->bounds.left);
  DisposeSketch(back);
  qelGlobalFree(h);
}

// Zero reactants and zero products, so no molecule blocks follow; the result must still be a
// sketch and not nullptr.
TEST(CTBuffers, ALowerCaseRxnTagStillReadsAsAReaction) {
  int32_t length = 0;
  QELGlobalHandle h = Lines({"$rxn", "", "  VOKA", "", "  0  0"}, &length);
  Sketch* s = ReadSketchCTText(h, length);
  ASSERT_NE(s, nullptr);
  DisposeSketch(s);
  qelGlobalFree(h);
}

// Zero atoms and bonds is a valid table and gives one placeholder item, unlike a damaged table,
// which gives nullptr.
TEST(CTBuffers, AnEmptyTableReadsAsANoStructureItem) {
  int32_t length = 0;
  QELGlobalHandle h = Lines({"name", "  VOKA", "", "  0  0  0  0  0  0  0  0  0  0999 V2000", "M  END"}, &length);
  Sketch* s = ReadSketchCTText(h, length);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->itemCount, 1);
  EXPECT_EQ(s->items[0].type, kObjNoStruct);
  DisposeSketch(s);
  // A length beyond the block is cut to the block.
  Sketch* t = ReadSketchCTText(h, length + 1000);
  ASSERT_NE(t, nullptr);
  DisposeSketch(t);
  qelGlobalFree(h);
  EXPECT_EQ(ReadSketchCTText(0, 10), nullptr);
}

// Starts away from the origin and changes one element and one charge, so lost positions or
// mixed-up atoms would show.
TEST(CTBuffers, AMoleculeComesBackWithItsAtomsBondsAndCharges) {
  SketchHolder s(NewSketch(4));
  auto atoms = AddChain(s, 3, 480, 720);
  AtomRec(s, atoms[2])->chg = -1;
  AtomRec(s, atoms[1])->element = 7;
  int32_t length = 0;
  QELGlobalHandle h = WriteSketchCTText(s, &length);
  ASSERT_NE(h, 0u);
  Sketch* back = ReadSketchCTText(h, length);
  ASSERT_NE(back, nullptr);
  Sketch* mol = GetObjChildSketch(back, 0);
  ASSERT_NE(mol, nullptr);
  // Three atoms and two bonds.
  ASSERT_EQ(mol->itemCount, 5);
  int32_t k = 0, bonds = 0;
  for (int32_t i = 0; i < mol->itemCount; ++i) {
    if (mol->items[i].type == kObjBond) {
      ++bonds;
      continue;
    }
    SkRealPoint p = SkGetAtomXY(mol, i);
    // k counts atoms only, so the expected x values are 480, 720 and 960. The tolerance allows for
    // coordinates that passed through decimal text.
    EXPECT_NEAR(p.x, 480 + 240 * k, 0.05);
    EXPECT_NEAR(p.y, 720, 0.05);
    ++k;
  }
  EXPECT_EQ(bonds, 2);
  EXPECT_EQ(AtomRec(mol, 1)->element, 7);
  EXPECT_EQ(AtomRec(mol, 2)->chg, -1);  // atoms come first, then bonds
  DisposeSketch(back);
  qelGlobalFree(h);
}

// The first table has two atoms, but its second bond names atom 9. The second promises five atoms
// and ends after one. Both must give nullptr and no partial sketch.
TEST(CTBuffers, ATableNamingAMissingAtomOrCutShortReadsNothing) {
  int32_t length = 0;
  QELGlobalHandle h = Lines({"", "", "", "  2  2  0  0  0  0  0  0  0  0999 V2000",
                             "    0.0000    0.0000    0.0000 C   0  0", "    1.0000    0.0000    0.0000 O   0  0",
                             "  1  2  2  0", "  1  9  1  0", "M  END"},
                            &length);
  EXPECT_EQ(ReadSketchCTText(h, length), nullptr);
  qelGlobalFree(h);
  QELGlobalHandle shortTable = Lines({"", "", "", "  5  0", "    0.0000    0.0000    0.0000 C"}, &length);
  EXPECT_EQ(ReadSketchCTText(shortTable, length), nullptr);
  qelGlobalFree(shortTable);
}

// The 40 characters do not fit the 16-byte buffer. The line comes back empty instead of shortened,
// and it still counts as a line, so the reading loop goes on to "after".
TEST(CTBuffers, ALineLongerThanTheBufferIsSkippedAndTheNextOneRead) {
  int32_t length = 0;
  QELGlobalHandle h = Lines({"short", std::string(40, 'x'), "after"}, &length);
  auto lines = ReadAll(h, length, 16);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "short");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "after");
  qelGlobalFree(h);
}

}  // namespace
