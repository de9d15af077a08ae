/*
 * Writes short sequence texts beside a fixture residue library, reads them into sketches and
 * checks the residues, end caps, layout and text that result. A read yields a sketch and the ID of
 * its first residue; Container turns that ID into an index within the child sketch holding it, and
 * walks along the chain start there. The current residue map and the show fields are shared state
 * outside the fixture, so SetUp sets both, and a test wanting other values must change them before
 * the read or the text that depends on them. Each test disposes of the sketches it gets.
 */
#include "core/files/directories.h"
#include "core/memory/global_handle.h"
#include "platform/dialogs.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ids.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_builder.h"
#include "sketch/residues/sequence_edit.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_layout.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/residues/tests/residue_library_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct SequenceFiles : ::testing::Test {
  void SetUp() override {
    dir = WriteFixtureResidueLibrary();
    QELSetDirStr(dir.c_str(), kQELDirDocument);
    // Drops a library left by an earlier test once the directory points at the fixture's files, so
    // that later lookups do not use old residues.
    FreeResidueLibrary();
    LoadSequenceShowFieldsFrom(DefaultSequenceFormat());
    // The second argument is the code length: 1 takes each character as a code, while 0 makes
    // codes end at the delimiter.
    SetCurrentResidueMap("aa.map", 1, '-');
  }
  void TearDown() override {
    FreeResidueLibrary();
    LoadSequenceShowFieldsFrom(DefaultSequenceFormat());
  }
  void WriteText(const char* name, const std::string& text) {
    // The name is joined to dir without a separator, so dir must end in one. Binary mode keeps
    // line ends and control characters as the test gave them.
    FILE* f = std::fopen((dir + name).c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  std::string ReadText(const char* name) {
    std::string out;
    FILE* f = std::fopen((dir + name).c_str(), "rb");
    if (!f) return out;
    // c is an int so that EOF stays distinct from a byte of value 255.
    for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<char>(c));
    std::fclose(f);
    return out;
  }
  static std::string Codes(Sketch* s, int32_t first) { return SequenceCodes(s, first); }
  static std::string Label(Sketch* s, int32_t r) {
    char code[kResidueCodeSize] = "";
    GetResidueLabel(s, r, code, sizeof code);
    return code;
  }
  static std::string Text(Sketch* s) {
    // The text is copied into a string before the handle is unlocked and freed. A null handle
    // becomes a visible "<null>", which fails a comparison instead of crashing.
    QELGlobalHandle h = BuildSequenceText(s, 0);
    if (!h) return "<null>";
    std::string t = static_cast<const char*>(QELGlobalLock(h));
    QELGlobalUnlock(h);
    qelGlobalFree(h);
    return t;
  }
  // The container sketch and the first residue of a read.
  static Sketch* Container(Sketch* s, int32_t firstID, int32_t* first) {
    // Tries each child sketch in turn, since an index means something only within its own sketch.
    // On a null return *first holds no usable index.
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (Sketch* c = GetObjChildSketch(s, i)) {
        *first = GetObjIndexFromID(c, firstID);
        if (*first >= 0) return c;
      }
    return nullptr;
  }
  std::string dir;
};

}  // namespace

TEST_F(SequenceFiles, FourCodesGiveFourJoinedResiduesCappedAtBothEnds) {
  WriteText("acde.seq", "ACDE\n");
  int32_t id = 0;
  Sketch* s = ReadSequenceFileToSketch("acde.seq", &id);
  ASSERT_NE(s, nullptr);
  int32_t first = -1;
  Sketch* c = Container(s, id, &first);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Codes(c, first), "[H]A,C,D,E[OH]");
  // The caps are part of the codes but not of the text, and the line ends in CR LF although the
  // file had a bare LF.
  EXPECT_EQ(Text(s), "ACDE\r\n");
  // With no place given the first residue stands at (250, 200).
  const SkAtom* a = SkRec<SkAtom>(c, first);
  EXPECT_EQ(a->xInt, 250);
  EXPECT_EQ(a->yInt, 200);
  DisposeSketch(s);
}

// A cap on an attachment with a side sits 198 units from its residue,
// along the bond the library drew.
TEST_F(SequenceFiles, CapsStandTheirDistanceFromTheirResidues) {
  WriteText("ac.seq", "AC\n");
  int32_t id = 0, first = -1;
  Sketch* s = ReadSequenceFileToSketch("ac.seq", &id);
  ASSERT_NE(s, nullptr);
  Sketch* c = Container(s, id, &first);
  ASSERT_NE(c, nullptr);
  int32_t last = NextSequenceResidue(c, first);
  ASSERT_GE(last, 0);
  struct End {
    int32_t residue, side;
  } ends[] = {{first, -1}, {last, 1}};
  for (const End& e : ends) {
    int32_t k = FindUsedAttachByDirection(c, e.residue, e.side);
    ASSERT_GE(k, 0);
    int32_t cap = GetAttachedLeavingGroup(c, e.residue, k);
    ASSERT_GE(cap, 0) << e.side;
    SkPoint r = SkGetAtomPoint(c, e.residue), g = SkGetAtomPoint(c, cap);
    EXPECT_NEAR(std::hypot(g.x - r.x, g.y - r.y), 198, 1.5) << e.side;
  }
  DisposeSketch(s);
}

TEST_F(SequenceFiles, BlanksAndUnknownCodesDoNotStopTheRead) {
  // A delimited code ends after 80 characters: the next begins there.
  const std::string eightyThenAla = std::string(80, 'X') + "Ala";
  // Length 1 or 3 cuts codes by count, 0 by delimiter or blank. A code the library lacks becomes
  // one "?" residue, as does a short rest: "AlaGl" at length 3 gives Ala and then "Gl" as "?". The
  // last case has 83 characters and no delimiter, so it splits into 80 and 3.
  struct Case {
    const char* text;
    int32_t length;
    const char* codes;
  } cases[] = {
      {"AC DE", 1, "[H]A,C,D,E[OH]"},
      {"AWE", 1, "[H]A,?,E[OH]"},
      {"Ala-Gly-Ser", 0, "[H]Ala,Gly,Ser[OH]"},
      {"Ala-Gly Ser", 0, "[H]Ala,Gly,Ser[OH]"},
      {"AlaGlySer", 3, "[H]Ala,Gly,Ser[OH]"},
      {"AlaGl", 3, "[H]Ala,?[OH]"},
      {eightyThenAla.c_str(), 0, "[H]?,Ala[OH]"},
  };
  for (const Case& k : cases) {
    SetCurrentResidueMap("aa.map", k.length, '-');
    WriteText("case.seq", std::string(k.text) + "\r\n");
    int32_t id = 0, first = -1;
    Sketch* s = ReadSequenceFileToSketch("case.seq", &id);
    ASSERT_NE(s, nullptr) << k.text;
    Sketch* c = Container(s, id, &first);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Codes(c, first), k.codes) << k.text;
    DisposeSketch(s);
  }
}

TEST_F(SequenceFiles, DelimitedCodesWriteBackTheSameText) {
  SetCurrentResidueMap("aa.map", 0, '-');
  WriteText("ags.seq", "Ala-Gly-Ser\n");
  int32_t id = 0;
  Sketch* s = ReadSequenceFileToSketch("ags.seq", &id);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Text(s), "Ala-Gly-Ser\r\n");
  DisposeSketch(s);
}

TEST_F(SequenceFiles, WrapAndBlocksBreakTheText) {
  SequenceFormat f = DefaultSequenceFormat();
  f.wrap = 10;
  f.blockSize = 5;
  // Must be loaded before the text is built; TearDown puts the default format back for the next
  // test.
  LoadSequenceShowFieldsFrom(f);
  WriteText("twenty.seq", "ACDEGKACDEGKACDEGKAC\n");
  int32_t id = 0;
  Sketch* s = ReadSequenceFileToSketch("twenty.seq", &id);
  ASSERT_NE(s, nullptr);
  // A blank follows the 5th code and a line break the 10th, with no blank before the break; the
  // second line repeats this for codes 11 to 20.
  EXPECT_EQ(Text(s), "ACDEG KACDE\r\nGKACD EGKAC\r\n");
  DisposeSketch(s);
}

TEST_F(SequenceFiles, ALongLineReadsBackWhole) {
  std::string codes;
  for (int k = 0; k < 300; ++k) codes += "ACDEGK"[k % 6];
  WriteText("long.seq", codes + "\n");
  int32_t id = 0;
  Sketch* s = ReadSequenceFileToSketch("long.seq", &id);
  ASSERT_NE(s, nullptr);
  // The 300 codes come back on one line, so the default format does not wrap at this length.
  EXPECT_EQ(Text(s), codes + "\r\n");
  ASSERT_EQ(WriteSequenceFile(s, "back.seq"), 0);  // nothing selected
  DisposeSketch(s);
}

TEST_F(SequenceFiles, BadFilesFailCleanly) {
  // Starts at a value other than 0 to show that a failed read resets the ID.
  int32_t id = 7;
  EXPECT_EQ(ReadSequenceFileToSketch("missing.seq", &id), nullptr);
  EXPECT_EQ(id, 0);
  // The literal is split after \x01 because a hex escape would also take the D and E that follow
  // as digits.
  WriteText("control.seq", std::string("AC\x01" "DE\n"));
  EXPECT_EQ(ReadSequenceFileToSketch("control.seq", &id), nullptr);
  WriteText("empty.seq", "\n  \n");
  EXPECT_EQ(ReadSequenceFileToSketch("empty.seq", &id), nullptr);
}

TEST_F(SequenceFiles, AppendingAfterAResidueWithoutARightAttachmentIsRefused) {
  Sketch* s = NewSketch(4);
  SequenceBuilder b;
  InitSequenceBuilder(&b);
  ASSERT_GT(AppendResidueSketch(s, MakeResidueFromCode("A"), &b), 0);
  // The builder keeps the last residue as an ID, which must be turned into an index in its
  // container before use.
  int32_t last = GetObjIndexFromID(b.container, b.last);
  // Take the right attachment away: the right cap goes and its entry with it.
  int32_t right = FindAttachByDirection(b.container, last, 1);
  SetAttachDirection(b.container, last, right, 0);
  int32_t items = b.container->itemCount;
  // The headless count runs on across tests, so only the difference of one box is checked.
  int boxes = VokaMessageBoxHeadlessCount();
  PrepareNextResiduePoint(&b);
  EXPECT_EQ(AddResidueToSequence(&b, MakeResidueFromCode("C")), 0);
  EXPECT_EQ(b.lastMessage, kMsgLastNoRight);
  EXPECT_EQ(VokaMessageBoxHeadlessCount(), boxes + 1);
  // An unchanged item count shows that the refused residue left nothing behind in the container.
  EXPECT_EQ(b.container->itemCount, items);
  DisposeSketch(s);
}

TEST_F(SequenceFiles, AlternateFlippingFlipsEverySecondResidue) {
  // The old text is read in full before WriteText opens the file and truncates it. The map must
  // then be closed, or the copy already in memory would serve the read without the new line.
  WriteText("aa.map", ReadText("aa.map") + "FlipAlternateResidues:\n");
  CloseCurrentResidueMap();
  WriteText("six.seq", "AAAAAA\n");
  int32_t id = 0, first = -1;
  Sketch* s = ReadSequenceFileToSketch("six.seq", &id);
  ASSERT_NE(s, nullptr);
  Sketch* c = Container(s, id, &first);
  ASSERT_NE(c, nullptr);
  std::string pattern;
  for (int32_t r = first; r >= 0; r = NextSequenceResidue(c, r)) {
    // The library draws a side atom below the inner atom; flipped, it
    // lies above.
    Sketch* f = SkLockAtomSubSketch(c, r);
    ASSERT_NE(f, nullptr);
    int32_t inner = SkGetSgroupEntryAtom(f, FindFragmentResidueSgroup(f), 0);
    // y grows downward, so a side atom with the larger y lies below the inner atom and gives "v".
    // If no atom differs in height the residue gives "-".
    int32_t below = 0;
    for (int32_t i = 0; i < f->itemCount; ++i)
      if (SkAtomItem(f, i) && SkGetAtomPoint(f, i).y != SkGetAtomPoint(f, inner).y)
        below = SkGetAtomPoint(f, i).y > SkGetAtomPoint(f, inner).y ? 1 : -1;
    SkUnlockAtomSubSketch(c, r, f);
    pattern += below > 0 ? "v" : below < 0 ? "^" : "-";
  }
  EXPECT_EQ(pattern, "v^v^v^");
  DisposeSketch(s);
}

TEST_F(SequenceFiles, ReflowingBreaksBlocksAndLinesAndKeepsTheFirstResidue) {
  WriteText("twelve.seq", "ACDEGKACDEGK\n");
  int32_t id = 0, first = -1;
  Sketch* s = ReadSequenceFileToSketch("twelve.seq", &id);
  ASSERT_NE(s, nullptr);
  Sketch* c = Container(s, id, &first);
  ASSERT_NE(c, nullptr);
  SkPoint start = GetResidueAnchorPoint(c, first);
  // Ten residues to a line in blocks of five, 300 apart, with 1000 between lines and 200 more
  // between blocks. Counting from 0, residue 5 stands at 5 * 300 + 200 = 1700 from the start, and
  // residue 10 is back at the start's x, 1000 lower.
  ReflowSequence(c, first, 0, 10, 5, 300, 0, 1000, 0, 200, 0);
  std::vector<SkPoint> at;
  for (int32_t r = first; r >= 0; r = NextSequenceResidue(c, r)) at.push_back(GetResidueAnchorPoint(c, r));
  ASSERT_EQ(at.size(), 12u);
  EXPECT_EQ(at[0].x, start.x);
  EXPECT_EQ(at[0].y, start.y);
  EXPECT_EQ(at[4].x, start.x + 4 * 300);
  EXPECT_EQ(at[5].x, start.x + 5 * 300 + 200);  // a block gap after the fifth
  EXPECT_EQ(at[9].y, start.y);
  EXPECT_EQ(at[10].x, start.x);                 // a new line after the tenth
  EXPECT_EQ(at[10].y, start.y + 1000);
  EXPECT_EQ(at[11].x, start.x + 300);
  DisposeSketch(s);
}

namespace {

// The leaving group at the end of the sequence on the side (-1 first, +1
// last residue).
int32_t EndCap(Sketch* c, int32_t first, int32_t side) {
  int32_t r = first;
  // Walks to the last residue; the guard stops after 100 steps, so a chain that closes on itself
  // cannot loop forever.
  if (side > 0)
    for (int32_t n = NextSequenceResidue(c, r), guard = 0; n >= 0 && guard < 100; n = NextSequenceResidue(c, n), ++guard)
      r = n;
  // One step beyond the end residue should reach its cap; anything else there, or nothing, gives
  // -1.
  int32_t g = StepAlongSequence(c, r, side, 1);
  return g >= 0 && IsLeavingGroup(c, g) ? g : -1;
}

double Distance(SkPoint a, SkPoint b) { return std::hypot(double(a.x - b.x), double(a.y - b.y)); }

}  // namespace

// Leaving groups knocked off the line are swung back level with their
// residues when the sequence is laid out again, at the distance they had.
TEST_F(SequenceFiles, ReflowingSwingsBothEndCapsLevelWithTheirResidues) {
  WriteText("twelve.seq", "ACDEGKACDEGK\n");
  int32_t id = 0, first = -1;
  Sketch* s = ReadSequenceFileToSketch("twelve.seq", &id);
  ASSERT_NE(s, nullptr);
  Sketch* c = Container(s, id, &first);
  ASSERT_NE(c, nullptr);
  int32_t left = EndCap(c, first, -1), right = EndCap(c, first, 1);
  ASSERT_GE(left, 0);
  ASSERT_GE(right, 0);
  int32_t last = GetLeavingGroupOwner(c, right);
  ASSERT_GE(last, 0);
  MoveResidueBy(c, left, {0, -150});
  MoveResidueBy(c, right, {0, 150});
  // Measured after the caps are moved, because the reflow keeps the distance it finds. A level cap
  // 198 away that is moved by 150 is then about 248 away, and that is the length it must keep.
  double leftReach = Distance(GetResidueAnchorPoint(c, left), GetResidueAnchorPoint(c, first));
  double rightReach = Distance(GetResidueAnchorPoint(c, right), GetResidueAnchorPoint(c, last));
  ReflowSequence(c, first, 0, 10, 5, 300, 0, 1000, 0, 200, 0);
  SkPoint f = GetResidueAnchorPoint(c, first), l = GetResidueAnchorPoint(c, last);
  SkPoint lg = GetResidueAnchorPoint(c, left), rg = GetResidueAnchorPoint(c, right);
  EXPECT_NEAR(lg.y, f.y, 1);
  EXPECT_LT(lg.x, f.x);
  EXPECT_NEAR(Distance(lg, f), leftReach, 2);
  EXPECT_NEAR(rg.y, l.y, 1) << "the last residue moved to the second line; its cap went along, level";
  EXPECT_GT(rg.x, l.x);
  EXPECT_NEAR(Distance(rg, l), rightReach, 2);
  DisposeSketch(s);
}

// Flipping a residue mirrors its whole fragment, bonds included: an up
// wedge comes out as a down wedge.
TEST_F(SequenceFiles, FlippingAResidueMirrorsItsWedgesToo) {
  WriteText("one.seq", "K\n");
  int32_t id = 0, first = -1;
  Sketch* s = ReadSequenceFileToSketch("one.seq", &id);
  ASSERT_NE(s, nullptr);
  Sketch* c = Container(s, id, &first);
  ASSERT_NE(c, nullptr);
  Sketch* frag = SkLockAtomSubSketch(c, first);
  ASSERT_NE(frag, nullptr);
  int32_t wedge = -1;
  std::vector<int32_t> ys;
  for (int32_t i = 0; i < frag->itemCount; ++i) {
    if (SkAtomItem(frag, i)) ys.push_back(SkGetAtomPoint(frag, i).y);
    if (wedge < 0 && frag->items[i].type == kObjBond) wedge = i;
  }
  ASSERT_GE(wedge, 0);
  // Bits 17 to 19 hold the wedge direction: the mask clears them and leaves the rest of the word
  // alone, then 1 is set for up. The flip must turn this into 6.
  SkRec<SkBond>(frag, wedge)->typeWord = (SkRec<SkBond>(frag, wedge)->typeWord & ~(7u << 17)) | (1u << 17);
  // The fragment is given back before FlipResidue works on it and locked afresh afterwards, so the
  // earlier pointer is not used across the flip.
  SkUnlockAtomSubSketch(c, first, frag);
  FlipResidue(c, first);
  frag = SkLockAtomSubSketch(c, first);
  ASSERT_NE(frag, nullptr);
  EXPECT_EQ((SkRec<SkBond>(frag, wedge)->typeWord >> 17) & 7, 6u) << "the up wedge points down";
  // Top to bottom about the middle: the highest atom is now where the
  // lowest was.
  std::vector<int32_t> flipped;
  for (int32_t i = 0; i < frag->itemCount; ++i)
    if (SkAtomItem(frag, i)) flipped.push_back(SkGetAtomPoint(frag, i).y);
  SkUnlockAtomSubSketch(c, first, frag);
  ASSERT_EQ(flipped.size(), ys.size());
  // Mirroring about the middle keeps the extent: heights 0, 100 and 300 become 300, 200 and 0,
  // with the same least and greatest value.
  EXPECT_NEAR(*std::min_element(flipped.begin(), flipped.end()), *std::min_element(ys.begin(), ys.end()), 1);
  EXPECT_NEAR(*std::max_element(flipped.begin(), flipped.end()), *std::max_element(ys.begin(), ys.end()), 1);
  DisposeSketch(s);
}
