#include "core/files/directories.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ids.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_builder.h"
#include "sketch/residues/sequence_edit.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_layout.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/residues/tests/residue_library_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

struct SequenceLayout : ::testing::Test {
  void SetUp() override {
    WriteFixtureResidueLibrary();
    FreeResidueLibrary();
    LoadSequenceShowFieldsFrom(DefaultSequenceFormat());
    SetCurrentResidueMap("aa.map", 1, '-');
    SetKeepSequenceLayout(1);
    root = NewSketch(4);
    SkPoint at = {1000, 1000};
    firstID = InsertResidueByCode(root, "A", 0, &at, 1, 0);
    c = GetObjChildSketch(root, 0);
    for (const char* code : {"C", "D", "E", "G", "K", "A", "C", "D", "E"})
      InsertResidueByCode(c, code, firstID, nullptr, 1, 0);
  }
  void TearDown() override {
    DisposeSketch(root);
    FreeResidueLibrary();
  }
  std::vector<SkPoint> Anchors() {
    std::vector<SkPoint> out;
    for (int32_t r = GetObjIndexFromID(c, firstID), k = 0; r >= 0 && k < 20; r = NextSequenceResidue(c, r), ++k)
      out.push_back(GetResidueAnchorPoint(c, r));
    return out;
  }
  Sketch* root = nullptr;
  Sketch* c = nullptr;
  int32_t firstID = 0;
};

void SelectAll(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags |= kItemSelected;
}

}  // namespace

// Expanding every residue of a sequence laid out in two lines and
// contracting them again puts each residue back where it was.
TEST_F(SequenceLayout, ExpandAndContractKeepTheGapsOfTwoLines) {
  ReflowSequence(c, GetObjIndexFromID(c, firstID), 0, 6, 0, 400, 0, 600, 0, 0, 0);
  std::vector<SkPoint> before = Anchors();
  ASSERT_EQ(before.size(), 10u);
  ASSERT_GT(before[6].y, before[5].y);  // the second line
  SelectAll(c);
  ASSERT_EQ(ExpandResidues(c, kItemSelected), 1);
  int32_t residues = 0;
  for (int32_t i = 0; i < c->itemCount; ++i) residues += IsResidueAtom(c, i);
  EXPECT_EQ(residues, 0);
  SelectAll(c);
  ASSERT_EQ(ContractResidues(c, kItemSelected), 1);
  firstID = 0;
  for (int32_t i = 0; i < c->itemCount && !firstID; ++i)
    if (IsResidueAtom(c, i) && HasResidueClass(c, i) && PrevSequenceResidue(c, i) < 0) firstID = GetObjID(c, i);
  std::vector<SkPoint> after = Anchors();
  ASSERT_EQ(after.size(), before.size());
  for (size_t k = 0; k < before.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_LE(std::abs(after[k].x - before[k].x), 2);
    EXPECT_LE(std::abs(after[k].y - before[k].y), 2);
  }
}

// The shipped amino acids join at different inner atoms on their left and
// right, so expanding moves the neighbours; contracting puts them back.
TEST(SequenceLayoutShipped, ExpandAndContractPutTheNeighboursBack) {
  QELSetDirStr(VOKA_SOURCE_ROOT "/sketch/residues/templates/", kQELDirTemplate);
  FreeResidueLibrary();
  LoadSequenceShowFieldsFrom(DefaultSequenceFormat());
  SetCurrentResidueMap("aas.map", 1, '-');
  SetKeepSequenceLayout(1);
  Sketch* root = NewSketch(4);
  SkPoint at = {1000, 1000};
  int32_t first = InsertResidueByCode(root, "G", 0, &at, 1, 0);
  ASSERT_GT(first, 0);
  Sketch* c = GetObjChildSketch(root, 0);
  for (const char* code : {"A", "S", "K"}) ASSERT_GT(InsertResidueByCode(c, code, first, nullptr, 1, 0), 0);
  auto anchors = [&]() {
    std::vector<SkPoint> out;
    for (int32_t i = 0; i < c->itemCount; ++i)
      if (IsResidueAtom(c, i) && HasResidueClass(c, i)) out.push_back(SkGetAtomPoint(c, i));
    // Contraction appends the new residue atom: compare along x.
    std::sort(out.begin(), out.end(), [](SkPoint a, SkPoint b) { return a.x < b.x; });
    return out;
  };
  std::vector<SkPoint> before = anchors();
  ASSERT_EQ(before.size(), 4u);
  // The second residue alone: its neighbours must make room and come back.
  int32_t second = NextSequenceResidue(c, GetObjIndexFromID(c, first));
  for (int32_t i = 0; i < c->itemCount; ++i) c->items[i].flags &= ~kItemSelected;
  c->items[second].flags |= kItemSelected;
  ASSERT_EQ(ExpandResidues(c, kItemSelected), 1);
  // The drawn-out residue is wider than its label: the residues after it
  // make room, keeping the gap between the edges.
  std::vector<SkPoint> expanded = anchors();
  ASSERT_EQ(expanded.size(), 3u);
  EXPECT_GT(expanded[1].x, before[2].x);
  EXPECT_EQ(expanded[2].x - expanded[1].x, before[3].x - before[2].x);
  ASSERT_EQ(ContractResidues(c, kItemSelected), 1);
  std::vector<SkPoint> after = anchors();
  ASSERT_EQ(after.size(), before.size());
  for (size_t k = 0; k < before.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_LE(std::abs(after[k].x - before[k].x), 2);
    EXPECT_LE(std::abs(after[k].y - before[k].y), 2);
  }
  DisposeSketch(root);
  FreeResidueLibrary();
}

TEST_F(SequenceLayout, ResidueEdgesLieOnTheLabelBox) {
  int32_t r = GetObjIndexFromID(c, firstID);
  SkRealPoint centre = ResidueCentre(c, r);
  SkRealPoint right = ResidueRightEdge(c, r), left = ResidueLeftEdge(c, r);
  EXPECT_GE(right.x, centre.x);
  EXPECT_LE(left.x, centre.x);
  EXPECT_EQ(right.y, centre.y);
  EXPECT_EQ(ResidueCentre(c, -1).x, 0);
}

TEST_F(SequenceLayout, AFormatReflowsTheSequencesOfTheTree) {
  SequenceFormat f = DefaultSequenceFormat();
  f.wrap = 4;
  f.blockSize = 0;
  ApplySequenceFormat(root, 0, f);
  std::vector<SkPoint> p = Anchors();
  ASSERT_EQ(p.size(), 10u);
  // Four to a line; the first residue stays.
  EXPECT_EQ(p[0].x, 1000);
  EXPECT_EQ(p[0].y, 1000);
  EXPECT_EQ(p[4].x, p[0].x);
  EXPECT_GT(p[4].y, p[3].y);
  EXPECT_EQ(p[8].x, p[0].x);
  EXPECT_GT(p[8].y, p[4].y);
  // Only the selection: nothing is selected, so nothing moves.
  f.wrap = 2;
  for (int32_t i = 0; i < c->itemCount; ++i) c->items[i].flags &= ~kItemSelected;
  ApplySequenceFormat(root, 1, f);
  std::vector<SkPoint> q = Anchors();
  for (size_t k = 0; k < p.size(); ++k) EXPECT_EQ(q[k].y, p[k].y);
}

// The layout helpers the sequence code offers: a run of residues is marked
// with its own parts and without the bonds that lead out of it at both
// ends; a residue moved to a point has its anchor there; the S-group flag
// helper clears bits on the S-groups of one level only.
TEST_F(SequenceLayout, ARunIsMarkedWithoutItsOutgoingBondsAndAResidueMovesToAPoint) {
  std::vector<int32_t> run;
  for (int32_t r = GetObjIndexFromID(c, firstID), k = 0; r >= 0 && k < 20; r = NextSequenceResidue(c, r), ++k)
    run.push_back(r);
  ASSERT_EQ(run.size(), 10u);
  const uint32_t bit = kItemScratch10;
  for (int32_t i = 0; i < c->itemCount; ++i) c->items[i].flags &= ~bit;
  MarkResidueRun(c, run[3], run[5], bit);
  for (size_t k = 0; k < run.size(); ++k)
    EXPECT_EQ((c->items[run[k]].flags & bit) != 0, k >= 3 && k <= 5) << k;
  int32_t in = -1, out = -1;
  ASSERT_TRUE(GetLeftAttachment(c, run[3], &in, nullptr));
  ASSERT_TRUE(GetRightAttachment(c, run[5], &out, nullptr));
  EXPECT_FALSE(c->items[in].flags & bit) << "the bond into the run";
  EXPECT_FALSE(c->items[out].flags & bit) << "the bond out of the run";
  int32_t inner = -1;
  ASSERT_TRUE(GetRightAttachment(c, run[3], &inner, nullptr));
  EXPECT_TRUE(c->items[inner].flags & bit) << "a bond inside the run";
  for (int32_t i = 0; i < c->itemCount; ++i) c->items[i].flags &= ~bit;

  const SkPoint target = {5000, 7000};
  MoveResidueTo(c, run[4], target);
  SkPoint at = GetResidueAnchorPoint(c, run[4]);
  EXPECT_EQ(at.x, target.x);
  EXPECT_EQ(at.y, target.y);

  for (int32_t i = 0; i < c->itemCount; ++i) c->items[i].flags |= bit;
  ClearSgroupFlag(c, bit);
  for (int32_t i = 0; i < c->itemCount; ++i)
    EXPECT_EQ((c->items[i].flags & bit) != 0, c->items[i].type != kObjSgroup) << i;
  for (int32_t i = 0; i < c->itemCount; ++i) c->items[i].flags &= ~bit;
}
