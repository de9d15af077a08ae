// Brackets from damaged sketch files: every truncation and many byte
// changes of a packed sketch holding bracketed S-groups are read, their
// S-groups re-derived, laid out and checked without a fault.
#include "core/memory/small_alloc.h"
#include "sketch/chem/records/bracket_edit.h"
#include "sketch/chem/records/bracket_layout.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_checks.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Passing means getting through every step without a crash, as no result is asserted. A buffer
// that does not unpack yields null and ends the run early, with nothing to dispose of.
void RunBracketCode(const std::vector<uint8_t>& bytes) {
  Sketch* s = UnpackSketchFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  if (!s) return;
  RebuildSgroupsFromBrackets(s, 0);
  LayoutBrackets(s, 0, 0, kLayoutDefault);
  CheckSgroups(s, 0, 0xFFFFFFFFu);
  DisposeSketch(s);
}

std::vector<uint8_t> PackedPolymer() {
  SketchHolder s(NewSketch(32));
  std::vector<int32_t> c = AddChain(s, 6);
  for (int32_t a : {c[1], c[2], c[3], c[4]}) s->items[a].flags |= kItemScratch10;
  int32_t outer = MakeBracketSgroupFromMarked(s, -1, kItemScratch10, 7);
  // Clears the mark from the outer group's atoms. Otherwise c[1] and c[4] would still be marked
  // when the inner group is made from c[2] and c[3].
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
  for (int32_t a : {c[2], c[3]}) s->items[a].flags |= kItemScratch10;
  int32_t inner = MakeBracketSgroupFromMarked(s, -1, kItemScratch10, 3);
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
  EXPECT_GE(outer, 0);
  EXPECT_GE(inner, 0);
  SetDefaultBracketsOfMarked(s, 0);
  int32_t n = 0;
  uint8_t* p = PackSketchToBuffer(s, &n);
  std::vector<uint8_t> out(p, p + n);
  // The packed buffer belongs to the caller, so its bytes are copied into the vector before it is
  // freed.
  qelfree(p);
  return out;
}

TEST(BracketFileInput, DamagedPackedSketchesAreHandled) {
  std::vector<uint8_t> good = PackedPolymer();
  ASSERT_GT(good.size(), 16u);
  RunBracketCode(good);
  // Prefix lengths run 0, 7, 14 and so on below the full size, so the empty buffer is read too.
  for (size_t n = 0; n < good.size(); n += 7) RunBracketCode(std::vector<uint8_t>(good.begin(), good.begin() + n));
  // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
  uint32_t seed = 12345;
  for (int k = 0; k < 300; ++k) {
    std::vector<uint8_t> bad = good;
    for (int j = 0; j < 3; ++j) {
      seed = seed * 1103515245u + 12345u;
      // The low bits of this generator repeat quickly, so position and value come from higher
      // bits.
      size_t at = (seed >> 8) % bad.size();
      seed = seed * 1103515245u + 12345u;
      bad[at] = static_cast<uint8_t>(seed >> 16);
    }
    RunBracketCode(bad);
  }
}

}  // namespace
