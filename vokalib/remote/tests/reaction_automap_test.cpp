// The host's reaction mapping against the mapping report on the same
// reactions, and the numbering across several products.
#include "vokalib/remote/reaction_automap.h"

#include "sketch/model/sketch.h"
#include "sketch/molfile/rxnfile.h"
#include "sketch/reactions/reaction_export.h"
#include "sketch/reactions/tests/rdfile_reactions.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ComponentMaps = std::vector<std::vector<int>>;

// Compares the atom-map numbers MapReactionCopy assigns with those of a separate report program,
// and checks the numbering when a reaction has several products. Reaction text is read into a
// Sketch by ReadReaction, mapped into a second Sketch, written back by WriteReaction and reduced
// by MapsOf to one list of numbers per component. The tests own both sketches and dispose of each.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The map field of every atom line, component by component, and the text
// with those fields blanked.
ComponentMaps MapsOf(const std::string& rxn, std::string* unmapped = nullptr) {
  std::vector<std::string> lines = Lines(rxn);
  ComponentMaps maps;
  for (size_t k = 0; k < lines.size(); ++k) {
    // The counts line stands four lines below "$MOL", after three header lines; a block cut off
    // before it is skipped.
    if (lines[k].rfind("$MOL", 0) != 0 || k + 4 >= lines.size()) continue;
    size_t counts = k + 4;
    int atoms = std::atoi(lines[counts].substr(0, 3).c_str());
    std::vector<int> component;
    for (int a = 1; a <= atoms && counts + a < lines.size(); ++a) {
      std::string& line = lines[counts + static_cast<size_t>(a)];
      // The map number fills the three characters from offset 60 of an atom line; a line too short
      // to hold it counts as unmapped, 0.
      component.push_back(line.size() >= 63 ? std::atoi(line.substr(60, 3).c_str()) : 0);
      // The blank has the same width as the field, so whatever follows on the line keeps its
      // column.
      if (line.size() >= 63) line.replace(60, 3, "  0");
    }
    maps.push_back(component);
    // Jumps to the last atom line; the loop's own step then moves on to the line after it.
    k = counts + static_cast<size_t>(atoms);
  }
  if (unmapped) {
    unmapped->clear();
    for (const std::string& line : lines) *unmapped += line + "\n";
  }
  return maps;
}

Sketch* ReadReaction(const std::string& rxn) {
  // fmemopen takes a non-const pointer, but mode "r" never writes through it. The stream is closed
  // before returning, so the text need not outlive the call.
  FILE* f = fmemopen(const_cast<char*>(rxn.data()), rxn.size(), "r");
  Sketch* s = f ? ReadRxnfileStream(f, 1) : nullptr;
  if (f) std::fclose(f);
  return s;
}

std::string WriteReaction(Sketch* s) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&buffer, &size);
  int ok = f ? WriteReactionFile(f, s, 0) : 0;
  // The buffer and size are only final once the stream is closed, so this must come before the
  // string is built. The buffer is then the caller's to free, even after a failed write.
  if (f) std::fclose(f);
  std::string text = ok && buffer ? std::string(buffer, size) : std::string();
  std::free(buffer);
  return text;
}

int ProductCount(const std::string& rxn) {
  std::vector<std::string> lines = Lines(rxn);
  // The fifth line holds the reactant count in its first three characters and the product count in
  // the next three: "  2  1" gives 1.
  return lines.size() > 4 ? std::atoi(lines[4].substr(3, 3).c_str()) : 0;
}

class ReactionAutomap : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time out of each other's files.
  fs::path dir = fs::temp_directory_path() / ("reaction_automap_" + std::to_string(::getpid()));
  std::vector<std::string> all =
      rxntest::RdfileReactions(std::string(VOKA_TEST_DATA_DIR) + "/reactions/mapped-300.rdf");
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  // What the report writes for these reactions (one reaction per product).
  std::vector<ComponentMaps> ReportMaps(const std::vector<std::string>& reactions) {
    std::string in = (dir / "in.rdf").string(), out = (dir / "out.rdf").string();
    {
      // The inner block closes the file, and so flushes it, before the command below reads it.
      std::ofstream f(in, std::ios::binary);
      f << "$RDFILE 1\n$DATM    12/13/26 00:00\n";
      for (const std::string& rxn : reactions) f << "$RFMT\n" << rxn;
    }
    std::string command = std::string("'") + RXMAP_REPORT_PATH + "' '" + in + "' --write '" + out + "' >/dev/null";
    int raw = std::system(command.c_str());
    // system() gives a wait status, not an exit code; a program ended by a signal has to count as
    // failed too.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
    std::vector<ComponentMaps> maps;
    for (const std::string& rxn : rxntest::RdfileReactions(out)) maps.push_back(MapsOf(rxn));
    return maps;
  }
};

TEST_F(ReactionAutomap, SingleProductReactionsGetTheReportsMaps) {
  ASSERT_EQ(all.size(), 300u);
  std::vector<std::string> chosen;
  for (const std::string& rxn : all)
    if (ProductCount(rxn) == 1 && chosen.size() < 12) chosen.push_back(rxn);
  // The report writes one reaction per product, so only single-product input keeps expected[k] in
  // step with chosen[k].
  std::vector<ComponentMaps> expected = ReportMaps(chosen);
  ASSERT_EQ(expected.size(), chosen.size());
  int mappedAtoms = 0;
  for (size_t k = 0; k < chosen.size(); ++k) {
    std::string unmapped;
    // Only the blanked text is wanted here: the file's own maps must not reach the mapper and make
    // the comparison pass by themselves.
    MapsOf(chosen[k], &unmapped);
    Sketch* reaction = ReadReaction(unmapped);
    ASSERT_NE(reaction, nullptr) << k;
    std::string error;
    Sketch* mapped = MapReactionCopy(reaction, &error);
    ASSERT_NE(mapped, nullptr) << k << ": " << error;
    ComponentMaps ours = MapsOf(WriteReaction(mapped));
    EXPECT_EQ(ours, expected[k]) << "reaction " << k;
    for (const std::vector<int>& component : ours)
      for (int m : component) mappedAtoms += m > 0;
    // The data handed in keep what they held: no maps.
    for (const std::vector<int>& component : MapsOf(WriteReaction(reaction)))
      for (int m : component) EXPECT_EQ(m, 0);
    DisposeSketch(mapped);
    DisposeSketch(reaction);
  }
  // Guards against an empty success, where both sides agree because nothing was mapped.
  EXPECT_GT(mappedAtoms, 100);
}

TEST_F(ReactionAutomap, SeveralProductsShareOneNumbering) {
  size_t checked = 0;
  for (const std::string& rxn : all) {
    if (ProductCount(rxn) < 2 || checked == 3) continue;
    ++checked;
    Sketch* reaction = ReadReaction(rxn);  // maps of the file replaced
    ASSERT_NE(reaction, nullptr);
    std::string error;
    Sketch* mapped = MapReactionCopy(reaction, &error);
    ASSERT_NE(mapped, nullptr) << error;
    ComponentMaps maps = MapsOf(WriteReaction(mapped));
    // Components are written reactants first, so with 4 components and 2 products, indexes 0 and 1
    // are reactants.
    int reactants = static_cast<int>(maps.size()) - ProductCount(rxn);
    // Multisets keep repeats, which is what the counts below look for.
    std::multiset<int> inReactants, inProducts;
    for (size_t c = 0; c < maps.size(); ++c)
      for (int m : maps[c])
        if (m > 0) (static_cast<int>(c) < reactants ? inReactants : inProducts).insert(m);
    EXPECT_FALSE(inProducts.empty());
    for (int m : inProducts) {
      EXPECT_EQ(inProducts.count(m), 1u) << "number " << m << " twice among the products";
      // At most one, not exactly one: a product atom may carry a number that no reactant atom has.
      EXPECT_LE(inReactants.count(m), 1u) << "number " << m;
    }
    for (int m : inReactants) EXPECT_EQ(inReactants.count(m), 1u) << "number " << m << " twice among the reactants";
    DisposeSketch(mapped);
    DisposeSketch(reaction);
  }
  EXPECT_EQ(checked, 3u);
}

TEST_F(ReactionAutomap, DataWithoutAReactionAreRefusedWithAReason) {
  std::string error;
  EXPECT_EQ(MapReactionCopy(nullptr, &error), nullptr);
  EXPECT_FALSE(error.empty());
  Sketch* empty = NewSketch(4);
  ASSERT_NE(empty, nullptr);
  // Cleared so that the text from the null case cannot satisfy the check for the empty sketch.
  error.clear();
  EXPECT_EQ(MapReactionCopy(empty, &error), nullptr);
  EXPECT_FALSE(error.empty());
  DisposeSketch(empty);
}

}  // namespace
