// Rxnfiles: the reaction a file describes, and the reactions of the
// mapped test set read, written and read again with their atom maps.
#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/molfile/rxnfile.h"
#include "sketch/molfile/tests/molfile_test_support.h"
#include "sketch/reactions/reaction_export.h"
#include "sketch/reactions/tests/rdfile_reactions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using molfile_test::Slurp;
using molfile_test::SplitLines;
using molfile_test::TextFile;

// Builds a straight chain of carbons one unit apart, each mapped with its own position counted
// from 1. The bond count is atoms - 1, so at least one atom is needed, and the three-column fields
// hold numbers up to 999. Three atoms give the counts "  3  2" and the bonds 1-2 and 2-3.
std::string Molfile(const char* name, int atoms) {
  std::string text = std::string(name) + "\n  -VOKA-\n\n";
  char counts[64];
  std::snprintf(counts, sizeof counts, "%3d%3d  0  0  0  0  0  0  0  0999 V2000\n", atoms, atoms - 1);
  text += counts;
  for (int a = 0; a < atoms; ++a) {
    char line[96];
    // The map number lands in columns 61 to 63, where FileComponents also looks for it.
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f C   0  0  0  0  0  0  0  0  0%3d  0  0\n", a * 1.0, 0.0, 0.0,
                  a + 1);
    text += line;
  }
  for (int b = 1; b < atoms; ++b) {
    char line[32];
    std::snprintf(line, sizeof line, "%3d%3d  1  0\n", b, b + 1);
    text += line;
  }
  return text + "M  END\n";
}

// Looks at the top level of the given sketch only; atoms inside a component's group are counted
// only when its child sketch is passed.
int32_t Count(Sketch* s, int32_t type) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) n += s->items[i].type == type;
  return n;
}

TEST(Rxnfile, TwoReactantsAndOneProductMakeAReaction) {
  std::string text = "$RXN\nreaction\n      VOKA     010120261200\n\n  2  1\n$MOL\n" + Molfile("first", 2) +
                     "$MOL\n" + Molfile("second", 3) + "$MOL\n" + Molfile("last", 5);
  FILE* f = TextFile(text);
  Sketch* s = ReadRxnfileStream(f, 1);
  std::fclose(f);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Count(s, kObjMolGroup), 3);
  EXPECT_EQ(Count(s, kObjText), 1);  // the plus sign
  EXPECT_EQ(Count(s, kObjRxnArrow), 1);
  EXPECT_EQ(s->reactantCount, 2);
  EXPECT_EQ(s->productCount, 1);
  EXPECT_STREQ(GetMolfileName(), "last");  // the last component's name

  // Written back: empty component names, the program line's length.
  SetMolfileName("again");
  FILE* out = std::tmpfile();
  ASSERT_EQ(WriteReactionFile(out, s, 0), 1);
  auto lines = SplitLines(Slurp(out));
  std::fclose(out);
  ASSERT_GT(lines.size(), 8u);
  EXPECT_EQ(lines[0], "$RXN");
  EXPECT_EQ(lines[1], "again");
  EXPECT_EQ(lines[2].size(), 27u);
  EXPECT_EQ(lines[4], "  2  1");
  // The reaction's header and counts take lines[0] to lines[4], so the first component starts at
  // lines[5] and its name is lines[6].
  EXPECT_EQ(lines[5], "$MOL");
  EXPECT_EQ(lines[6], "");
  // The name set before the write went into the header; none is left in the shared state
  // afterwards.
  EXPECT_STREQ(GetMolfileName(), "");
  DisposeSketch(s);
}

TEST(Rxnfile, AMissingComponentFailsTheRead) {
  // The counts promise two reactants, but the text ends right after the second "$MOL".
  std::string text = "$RXN\nreaction\n\n\n  2  0\n$MOL\n" + Molfile("first", 2) + "$MOL\n";
  FILE* f = TextFile(text);
  EXPECT_EQ(ReadRxnfileStream(f, 1), nullptr);
  std::fclose(f);
  int32_t stage = 0;
  // The stage is kept outside the sketch, so it can be asked for although the read returned null.
  GetMolfileReadState(&stage);
  EXPECT_EQ(stage, kStageHeader);  // inside the second component's header
  EXPECT_STREQ(GetMolfileName(), "");
}

// A reactant whose atoms are split over fragments is read as a nesting
// group of its fragments; one whose atoms all hang together stays a plain
// group.
TEST(Rxnfile, OnlyAComponentOfSeveralFragmentsIsReadAsNesting) {
  // No bond joins the two carbons, so they make two fragments and the group is expected to hold
  // two inner groups.
  const std::string twoApart =
      "two\n  -VOKA-\n\n  2  0  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    3.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\nM  END\n";
  const struct {
    const char* name;
    std::string component;
    int32_t molType;
    int32_t groupsInside;
  } cases[] = {
      {"one chain", Molfile("chain", 3), kMolTypePlain, 0},
      {"two separate atoms", twoApart, kMolTypeNesting, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "$RXN\nreaction\n\n\n  1  1\n$MOL\n" + c.component + "$MOL\n" + Molfile("product", 2);
    FILE* f = TextFile(text);
    Sketch* s = ReadRxnfileStream(f, 1);
    std::fclose(f);
    ASSERT_NE(s, nullptr);
    int32_t first = FindNextObjOfType(s, kObjMolGroup, 0);
    ASSERT_GE(first, 0);
    EXPECT_EQ(GetMolType(s, first), c.molType);
    Sketch* child = GetObjChildSketch(s, first);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(Count(child, kObjMolGroup), c.groupsInside);
    DisposeSketch(s);
  }
}

// A reaction kept in one molfile: carbons 4 units apart with the given
// component types, numbered in order, then the component lines.
Sketch* ReadOneFileReaction(const std::string& counts, const std::vector<int>& types,
                            const std::string& components) {
  std::string text = "one file\n\n\n" + counts;
  for (size_t a = 0; a < types.size(); ++a) {
    char line[96];
    // The component type goes to columns 55 to 57 and the atom's number, counted from 0, to
    // columns 58 to 60; the map column after them stays 0.
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f C   0  0  0  0  0  0  0%3d%3d  0  0  0\n", a * 4.0, 0.0,
                  0.0, types[a], static_cast<int>(a));
    text += line;
  }
  FILE* f = TextFile(text + components + "M  END\n");
  Sketch* s = ReadRxnfileStream(f, 1);
  std::fclose(f);
  return s;
}

TEST(Rxnfile, AMolfileWithComponentLinesReadsAsAReaction) {
  // The counts give two atoms, no bonds, three component lines, one reactant and one product: one
  // component line more than there are components. Type 1 marks the reactant's atom and type 2 the
  // product's.
  Sketch* s = ReadOneFileReaction("  2  0  0  0  0  0  3  1  1  0999 V2000\n", {1, 2},
                                   "  0    0.0000    0.0000    0.0000    0.0000\n"
                                   "  2    1.0000    0.0000    3.0000    0.0000\n"
                                   "  0    0.0000    0.0000    0.0000    0.0000\n");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Count(s, kObjMolGroup), 2);
  EXPECT_EQ(Count(s, kObjRxnArrow), 1);
  EXPECT_EQ(Count(s, kObjAtom), 0);  // each atom went into its component
  EXPECT_STREQ(GetMolfileName(), "one file");
  DisposeSketch(s);
}

TEST(Rxnfile, ComponentLinesAreWrittenWithTheirConnectors) {
  // A + B -> C in one molfile: a plus sign between A and B, an arrow
  // between B and C.
  Sketch* s = ReadOneFileReaction("  3  0  0  0  0  0  4  2  1  0999 V2000\n", {1, 1, 2},
                                   "  0    0.0000    0.0000    0.0000    0.0000\n"
                                   "  1    1.5000    0.5000    2.5000   -0.5000\n"
                                   "  2    5.0000    0.0000    7.0000    0.0000\n"
                                   "  0    0.0000    0.0000    0.0000    0.0000\n");
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(Count(s, kObjRxnArrow), 1);
  std::vector<std::string> lines = SplitLines(molfile_test::WriteText(s));
  DisposeSketch(s);
  ASSERT_GT(lines.size(), 10u);
  // Columns 19 to 21 count the component lines: three components need four, the two connectors
  // standing between a first and a last line of kind 0.
  EXPECT_EQ(lines[3].substr(18, 3), "  4");
  std::vector<std::string> kinds;
  // Three header lines, the counts and three atom lines take lines[0] to lines[6], and there are
  // no bonds, so the component lines are lines[7] to lines[10].
  for (size_t k = 7; k < 11; ++k) kinds.push_back(lines[k].substr(0, 3));
  EXPECT_EQ(kinds, (std::vector<std::string>{"  0", "  1", "  2", "  0"})) << lines[8] << "\n" << lines[9];
  // The arrow keeps its place through the round trip, each end point in
  // its columns.
  EXPECT_EQ(lines[9], "  2    5.0000    0.0000    7.0000    0.0000");
  EXPECT_EQ(lines[7], "  0    0.0000    0.0000    0.0000    0.0000");
}

// Element symbol and map number of each atom, per component.
using Sequence = std::vector<std::pair<std::string, int32_t>>;

// Goes down into child sketches so that a component read as nested groups still gives one flat
// list. Atoms come in item order, and the comparison with the file relies on that being the order
// of the atom lines.
void CollectAtoms(Sketch* s, Sequence* out) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (Sketch* c = GetObjChildSketch(s, i)) CollectAtoms(c, out);
    if (s->items[i].type != kObjAtom) continue;
    char symbol[8] = {};
    AtomicNumberToSymbol(SkRec<SkAtom>(s, i)->element, symbol);
    out->push_back({symbol, SkRec<SkAtom>(s, i)->aamapNum});
  }
}

// Plus signs and arrows are passed over. Groups are taken at the top level only, because
// CollectAtoms already goes into nested ones; a sequence for each of those would split or repeat a
// component.
std::vector<Sequence> ReadComponents(Sketch* s) {
  std::vector<Sequence> out;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjMolGroup) continue;
    out.emplace_back();
    CollectAtoms(GetObjChildSketch(s, i), &out.back());
  }
  return out;
}

// The sequences the file gives: per "$MOL" block, symbol and map column.
std::vector<Sequence> FileComponents(const std::vector<std::string>& lines) {
  std::vector<Sequence> out;
  for (size_t k = 0; k < lines.size(); ++k) {
    // Name, program, comment and counts lines follow "$MOL", so the counts are at k + 4 and the
    // atoms start at k + 5. A "$MOL" too near the end of the text to have a counts line is
    // skipped.
    if (lines[k] != "$MOL" || k + 4 >= lines.size()) continue;
    int atoms = std::stoi(lines[k + 4].substr(0, 3));
    out.emplace_back();
    for (int a = 0; a < atoms; ++a) {
      const std::string& l = lines[k + 5 + static_cast<size_t>(a)];
      // The symbol field is padded to three columns; the padding is cut so that "C  " equals the
      // "C" that CollectAtoms gives.
      std::string symbol = l.substr(31, 3);
      while (!symbol.empty() && symbol.back() == ' ') symbol.pop_back();
      // std::stoi skips leading blanks but throws on a field of blanks alone, so each atom line
      // must reach and fill its map column.
      out.back().push_back({symbol, std::stoi(l.substr(60, 3))});
    }
  }
  return out;
}

// The rxnfiles of an RDfile without its wrapper lines and data fields.
std::vector<std::string> Reactions(const std::string& path) { return rxntest::RdfileReactions(path); }

TEST(Rxnfile, MappedReactionsKeepTheirMapsThroughReadingAndWriting) {
  auto reactions = Reactions(std::string(VOKA_TEST_DATA_DIR) + "/reactions/mapped-300.rdf");
  ASSERT_EQ(reactions.size(), 300u);
  int failures = 0;
  // Five counted failures end the loop, so a broken reader does not flood the log with hundreds of
  // reports.
  for (size_t n = 0; n < reactions.size() && failures < 5; ++n) {
    SCOPED_TRACE("reaction " + std::to_string(n + 1));
    auto expected = FileComponents(SplitLines(reactions[n]));
    FILE* f = TextFile(reactions[n]);
    Sketch* s = ReadRxnfileStream(f, 1);
    std::fclose(f);
    if (!s) {
      ADD_FAILURE() << "not read";
      ++failures;
      continue;
    }
    // Comparing with the file's own text, not just one read with the other, shows a reading error
    // that would repeat itself on both sides.
    EXPECT_EQ(ReadComponents(s), expected);
    FILE* out = std::tmpfile();
    EXPECT_EQ(WriteReactionFile(out, s, 0), 1);
    // Writing leaves the position at the end of the file; without the rewind the reader would find
    // nothing there.
    std::rewind(out);
    Sketch* back = ReadRxnfileStream(out, 1);
    std::fclose(out);
    if (!back) {
      ADD_FAILURE() << "written file not read";
      ++failures;
    } else {
      if (ReadComponents(back) != expected) ++failures;
      EXPECT_EQ(ReadComponents(back), expected);
      DisposeSketch(back);
    }
    DisposeSketch(s);
  }
}

TEST(Rxnfile, AHydrogenLeavingGroupIsLeftOutOfItsComponent) {
  // The reactant's leaving hydrogen comes in as an atom with its
  // leaving-group superatom; the written component has neither.
  std::string reactant = Molfile("acid", 2);
  // The closing "M  END" and its line break are seven characters, so the new line goes in just
  // before them.
  reactant.insert(reactant.size() - 7, "M  PXA   2    1.5000    0.8000    0.0000 H   LG\n");
  std::string text = "$RXN\nreaction\n      VOKA     010120261200\n\n  1  1\n$MOL\n" + reactant + "$MOL\n" +
                     Molfile("product", 2);
  FILE* f = TextFile(text);
  Sketch* s = ReadRxnfileStream(f, 1);
  std::fclose(f);
  ASSERT_NE(s, nullptr);
  Sequence read;
  CollectAtoms(s, &read);
  // Two carbons of the reactant, its added hydrogen and two carbons of the product make five.
  ASSERT_EQ(read.size(), 5u) << "the leaving hydrogen is an atom of the drawing";
  FILE* out = std::tmpfile();
  ASSERT_EQ(WriteReactionFile(out, s, 0), 1);
  std::string written = Slurp(out);
  std::fclose(out);
  DisposeSketch(s);
  std::vector<std::string> lines = SplitLines(written);
  ASSERT_GT(lines.size(), 10u);
  // The first "$MOL" is lines[5] and three header lines follow, so lines[9] holds the reactant's
  // counts. They match the chain as it was before the hydrogen was added.
  EXPECT_EQ(lines[9].substr(0, 6), "  2  1") << "two atoms and one bond in the reactant";
  EXPECT_EQ(written.find(" H   0"), std::string::npos) << written;
  EXPECT_EQ(written.find("M  STY"), std::string::npos) << written;
  EXPECT_EQ(written.find("M  PXA"), std::string::npos) << written;
}

}  // namespace
