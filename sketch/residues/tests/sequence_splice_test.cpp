/*
 * Edits short residue chains by inserting, removing, joining, clearing and writing them, then
 * compares the chain read back as text with the expected order and end caps. A test calls Build to
 * get a container sketch under the shared root, edits through that container, and passes the
 * result to Codes, which shows caps in brackets, as in "[H]A,C[OH]". Residues are remembered by ID
 * and turned into an index again after an edit, because adding or deleting items can shift
 * indices. The last test leaves Build aside and checks cap coordinates on hand-made residues.
 */
#include "core/files/directories.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ids.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_builder.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_splice.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/residues/sequence_walks.h"
#include "sketch/residues/tests/residue_fixture.h"
#include "sketch/residues/residue_library_writer.h"
#include "sketch/residues/tests/residue_library_fixture.h"
#include "sketch/residues/residue_classes.h"
#include "sketch/residues/sequence_edit.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_factory.h"
#include "sketch/tools/select_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

struct SequenceSplice : ::testing::Test {
  void SetUp() override {
    dir = WriteFixtureResidueLibrary();
    // The same folder later receives the sequence file that one test writes.
    QELSetDirStr(dir.c_str(), kQELDirDocument);
    FreeResidueLibrary();
    LoadSequenceShowFieldsFrom(DefaultSequenceFormat());
    SetCurrentResidueMap("aa.map", 1, '-');
    root = NewSketch(4);
  }
  void TearDown() override {
    // The containers hang below root as child sketches, so tests do not dispose of them one by
    // one.
    DisposeSketch(root);
    FreeResidueLibrary();
  }
  static std::string Label(Sketch* s, int32_t r) {
    char code[kResidueCodeSize] = "";
    GetResidueLabel(s, r, code, sizeof code);
    return code;
  }
  // Accepts a residue anywhere in the chain, since it looks up the first one itself. A chain
  // without a first residue gives "<ring>" instead of passing a negative index on.
  static std::string Codes(Sketch* s, int32_t any) {
    int32_t first = GetSequenceFirst(s, any);
    return first < 0 ? "<ring>" : SequenceCodes(s, first);
  }
  // A sequence of the codes in a new container; its first residue's ID.
  int32_t Build(const char* codes, Sketch** container, SkPoint at = {1000, 1000}) {
    // The codes must hold at least one character, as the loop below starts at the second.
    // Neighbour ID 0 with a point starts a new sequence, whose container becomes the last item of
    // root.
    int32_t first = InsertResidueByCode(root, std::string(1, codes[0]).c_str(), 0, &at, 1, 0);
    *container = GetObjChildSketch(root, root->itemCount - 1);
    // The fifth argument 1 appends at the end of the chain that holds first. With 0 each residue
    // would go directly behind first, and "ACD" would come out as A,D,C.
    for (const char* c = codes + 1; *c; ++c)
      InsertResidueByCode(*container, std::string(1, *c).c_str(), first, nullptr, 1, 0);
    return first;
  }
  // File names are appended directly, so it has to end in a path separator for them to land inside
  // the folder.
  std::string dir;
  Sketch* root = nullptr;
};

}  // namespace

TEST_F(SequenceSplice, InsertingBeforeAndAfterSplicesIntoTheChain) {
  Sketch* c = nullptr;
  int32_t a = Build("AC", &c);
  ASSERT_GT(a, 0);
  ASSERT_NE(c, nullptr);
  int32_t cid = GetObjID(c, NextSequenceResidue(c, GetObjIndexFromID(c, a)));
  // The last argument 1 puts D before C, giving A,D,C; the 0 in the next insertion puts E behind
  // A, giving A,E,D,C.
  int32_t d = InsertResidueByCode(c, "D", cid, nullptr, 0, 1);
  ASSERT_GT(d, 0);
  int32_t e = InsertResidueByCode(c, "E", a, nullptr, 0, 0);
  ASSERT_GT(e, 0);
  EXPECT_EQ(Codes(c, GetObjIndexFromID(c, a)), "[H]A,E,D,C[OH]");
  // Each residue stands right of its predecessor.
  int32_t r = GetObjIndexFromID(c, a);
  // Order in the chain alone does not show that the later residues were moved along to make room,
  // so the anchors are compared too.
  for (int32_t next = NextSequenceResidue(c, r); next >= 0; r = next, next = NextSequenceResidue(c, r))
    EXPECT_GT(GetResidueAnchorPoint(c, next).x, GetResidueAnchorPoint(c, r).x);
  // After the last residue is the same as appending.
  int32_t g = InsertResidueByCode(c, "G", cid, nullptr, 0, 0);
  ASSERT_GT(g, 0);
  EXPECT_EQ(Codes(c, GetObjIndexFromID(c, a)), "[H]A,E,D,C,G[OH]");
  // An unknown code and an ID that the container does not hold are both answered with 0.
  EXPECT_EQ(InsertResidueByCode(c, "nope", a, nullptr, 0, 0), 0);
  EXPECT_EQ(InsertResidueByCode(c, "A", 99999, nullptr, 0, 0), 0);
}

TEST_F(SequenceSplice, RemovingAResidueClosesTheGapAndCapsANewEnd) {
  Sketch* c = nullptr;
  int32_t a = Build("ACDE", &c);
  int32_t r = GetObjIndexFromID(c, a);
  int32_t second = NextSequenceResidue(c, r);
  // The place of C, which D must take over once C is gone.
  SkPoint place = GetResidueAnchorPoint(c, second);
  ASSERT_EQ(RemoveResidueFromSequence(c, second), 1);
  r = GetObjIndexFromID(c, a);
  EXPECT_EQ(Codes(c, r), "[H]A,D,E[OH]");
  EXPECT_EQ(GetResidueAnchorPoint(c, NextSequenceResidue(c, r)).x, place.x);
  int32_t last = GetSequenceLast(c, r);
  ASSERT_EQ(RemoveResidueFromSequence(c, last), 1);
  EXPECT_EQ(Codes(c, GetObjIndexFromID(c, a)), "[H]A,D[OH]");
  // This removes the residue whose ID is a, so the survivor cannot be found through that ID and is
  // searched for below.
  ASSERT_EQ(RemoveResidueFromSequence(c, GetObjIndexFromID(c, a)), 1);
  int32_t only = -1;
  // Caps are items of the container as well and must not be mistaken for the remaining residue.
  for (int32_t i = 0; i < c->itemCount; ++i)
    if (IsResidueAtom(c, i) && !IsLeavingGroup(c, i)) only = i;
  ASSERT_GE(only, 0);
  EXPECT_EQ(Codes(c, only), "[H]D[OH]");
}

TEST_F(SequenceSplice, AttachmentsAreNamedByLetterOrDirection) {
  Sketch* c = nullptr;
  int32_t a = Build("A", &c);
  int32_t r = GetObjIndexFromID(c, a);
  // On a lone residue the right attachment holds its cap, so the lookup returns the leaving
  // group's index.
  int32_t right = GetAttachAtomBySpec(c, r, 'r');
  ASSERT_GE(right, 0);
  EXPECT_TRUE(IsLeavingGroup(c, right));
  EXPECT_EQ(Label(c, right), "OH");
  EXPECT_EQ(GetAttachAtomBySpec(c, r, 'x'), -1);
  EXPECT_EQ(GetAttachAtomBySpec(c, r, 'Q'), -1);
}

TEST_F(SequenceSplice, ConnectingTwoSequencesJoinsThemByOneBond) {
  Sketch* c = nullptr;
  int32_t a = Build("AC", &c);
  // With neighbour ID 0 and no point, D does not become part of A,C: the joined chain below reads
  // A,C,E.
  int32_t d = InsertResidueByCode(c, "D", 0, nullptr, 1, 0);
  (void)d;
  // A second sequence in the same container.
  SequenceBuilder b;
  InitSequenceBuilder(&b);
  b.container = c;
  b.nextPoint = {1000, 3000};
  int32_t e = AddResidueToSequence(&b, MakeResidueFromCode("E"));
  ASSERT_GT(e, 0);
  int32_t last = GetSequenceLast(c, GetObjIndexFromID(c, a));
  int32_t er = GetObjIndexFromID(c, e);
  // The right attachment of C is capped, the left one of E too: both caps go.
  ASSERT_EQ(ConnectResidueAttachments(c, last, 'r', 0, er, 'l', 0), 1);
  EXPECT_EQ(Codes(c, GetObjIndexFromID(c, a)), "[H]A,C,E[OH]");
  // An attachment already joined to another residue is not free.
  int32_t ar = GetObjIndexFromID(c, a);
  // A refused connection must leave the container as it was, with no cap removed and no bond
  // added.
  int32_t items = c->itemCount;
  EXPECT_EQ(ConnectResidueAttachments(c, ar, 'r', 0, GetObjIndexFromID(c, e), 'l', 0), 0);
  EXPECT_EQ(c->itemCount, items);
  EXPECT_EQ(ConnectResidueAttachments(c, ar, 'x', 0, GetObjIndexFromID(c, e), 'l', 0), 0);
}

TEST_F(SequenceSplice, WritingOneSequenceWritesOnlyItsResidues) {
  Sketch* c = nullptr;
  int32_t a = Build("ACD", &c);
  SequenceBuilder b;
  InitSequenceBuilder(&b);
  b.container = c;
  b.nextPoint = {1000, 3000};
  // G starts a separate sequence in the same container and must not show up in the file.
  ASSERT_GT(AddResidueToSequence(&b, MakeResidueFromCode("G")), 0);
  std::string path = dir + "one.seq";
  // The residue passed is C, in the middle, yet the file has to start at A.
  ASSERT_EQ(WriteSequenceOfResidue(path.c_str(), c, NextSequenceResidue(c, GetObjIndexFromID(c, a))), 1);
  // Binary mode keeps the carriage return, so the line ending can be compared exactly.
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char text[64] = {};
  size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(text, n), "ACD\r\n");
}

// Clear as the user gives it: the last residue selected takes its leaving
// group along and the new last residue is capped; a leaving group cleared
// on its own leaves its end open.
TEST_F(SequenceSplice, ClearingTheLastResidueCapsTheNewEndButARemovedCapStaysAway) {
  Sketch* c = nullptr;
  int32_t a = Build("ACDE", &c);
  ASSERT_GT(a, 0);
  int32_t last = GetSequenceLast(c, GetObjIndexFromID(c, a));
  ASSERT_GE(last, 0);
  ASSERT_EQ(ToggleSelection(c, last), 1);
  bool capSelected = false;
  // The attachment that joins the last residue to D has no leaving group and gives a negative
  // index, so it is skipped.
  for (int32_t k = 0; k < GetResidueAttachCount(c, last); ++k) {
    int32_t cap = GetAttachedLeavingGroup(c, last, k);
    if (cap >= 0) capSelected = (c->items[cap].flags & kItemSelected) != 0;
  }
  EXPECT_TRUE(capSelected);
  EditCutCopyClear(root, kClipClear);
  EXPECT_EQ(Codes(c, GetObjIndexFromID(c, a)), "[H]A,C,D[OH]");

  // Now the cap alone.
  last = GetSequenceLast(c, GetObjIndexFromID(c, a));
  int32_t cap = -1;
  for (int32_t k = 0; k < GetResidueAttachCount(c, last); ++k)
    if (GetAttachedLeavingGroup(c, last, k) >= 0) cap = GetAttachedLeavingGroup(c, last, k);
  ASSERT_GE(cap, 0);
  // Clearing takes whatever is selected, so the cap has to be the sole selection here.
  DeselectAll(root);
  ASSERT_EQ(ToggleSelection(c, cap), 1);
  EditCutCopyClear(root, kClipClear);
  // No "[OH]" follows D: clearing a cap by itself does not bring a new one.
  EXPECT_EQ(Codes(c, GetObjIndexFromID(c, a)), "[H]A,C,D");
}

// A cap goes 198 units out on a sided attachment and 140 on one without a
// side, towards the attachment's outer atom, the stub 300 units out along
// the attachment's angle. On a slanted attachment the stub's rounded place
// sets the cap's direction, so a stub a unit nearer or farther moves the
// cap by a unit (the 60 and 33 degree rows).
TEST_F(SequenceSplice, ACapStandsItsDistanceByTheAttachmentsSide) {
  // In the 60 degree row the stub rounds to 150 right and 260 up, about 300.17 away. The cap then
  // rises 198 * 260 / 300.17 = 171.50 and lands at y 828, where the exact angle would give 171.47
  // and y 829. Likewise the 33 degree row gets x 1118 instead of 1117.
  const struct {
    int32_t direction;
    // Counted from the right towards the top; y grows downwards, so 60 degrees gives a cap y below
    // 1000.
    double degrees;
    SkPoint cap;
  } rows[] = {{0, 0, {1140, 1000}}, {1, 0, {1198, 1000}}, {-1, 180, {802, 1000}},
              {1, 60, {1099, 828}}, {0, 33, {1118, 924}}};
  for (const auto& row : rows) {
    Sketch* s = NewSketch(8);
    int32_t klass = RegisterSgroupClass("AA");
    LibraryResidue residue{"Xx", {{6, 0, 0}}, {}, {}};
    residue.attachments.push_back({0, 'r', row.direction, row.degrees * M_PI / 180, true});
    int32_t r = AddResidueAtomWithFragment(s, {1000, 1000}, "Xx", klass, residue);
    ASSERT_GE(r, 0);
    int32_t bond = -1;
    // The stub and its bond must exist first, because the cap is placed on the attachment found
    // through that bond.
    ASSERT_GE(MaterializeAttachment(s, r, 0, &bond), 0);
    PlaceLeavingGroup(s, r, FindResidueAttachOfBond(s, r, bond));
    int32_t cap = GetAttachedLeavingGroup(s, r, 0);
    ASSERT_GE(cap, 0) << row.degrees;
    SkPoint p = SkGetAtomPoint(s, cap);
    EXPECT_EQ(p.x, row.cap.x) << row.degrees;
    EXPECT_EQ(p.y, row.cap.y) << row.degrees;
    DisposeSketch(s);
  }
}
