// The 300 mapped reactions of the test data, as another toolkit wrote
// them: read, laid out, analysed and written back, each side keeps its
// components, atoms and map numbers; with damaged attachments they are
// still analysed and written without harm.
#include "sketch/model/sketch.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/molfile/rxnfile.h"
#include "sketch/reactions/reaction_chain.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/reactions/reaction_export.h"
#include "sketch/reactions/reaction_layout.h"
#include "sketch/reactions/reaction_scheme.h"
#include "sketch/reactions/tests/rdfile_reactions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// One side of a reaction: its component count and its atoms as
// (symbol, map number), sorted.
struct Side {
  int components = 0;
  std::vector<std::pair<std::string, int>> atoms;
  bool operator==(const Side& o) const { return components == o.components && atoms == o.atoms; }
};

std::vector<std::string> SplitText(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(start, end - start);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
    start = end + 1;
  }
  return lines;
}

// Reactants and products of an rxnfile's text.
std::pair<Side, Side> Sides(const std::string& text) {
  std::vector<std::string> lines = SplitText(text);
  std::pair<Side, Side> out;
  if (lines.size() < 5) return out;
  int r = std::atoi(lines[4].substr(0, 3).c_str());
  int p = std::atoi(lines[4].substr(3, 3).c_str());
  out.first.components = r;
  out.second.components = p;
  int block = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (lines[k] != "$MOL" || k + 4 >= lines.size()) continue;
    Side& side = block++ < r ? out.first : out.second;
    int atoms = std::atoi(lines[k + 4].substr(0, 3).c_str());
    for (int a = 0; a < atoms && k + 5 + a < lines.size(); ++a) {
      const std::string& l = lines[k + 5 + static_cast<size_t>(a)];
      std::string symbol = l.size() > 34 ? l.substr(31, 3) : "";
      symbol.erase(symbol.find_last_not_of(' ') + 1);
      int map = l.size() >= 63 ? std::atoi(l.substr(60, 3).c_str()) : 0;
      side.atoms.push_back({symbol, map});
    }
  }
  std::sort(out.first.atoms.begin(), out.first.atoms.end());
  std::sort(out.second.atoms.begin(), out.second.atoms.end());
  return out;
}

std::string ReadAll(FILE* f) {
  std::rewind(f);
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  return text;
}

TEST(MappedReactions, ReadAnalysedAndWrittenBackKeepEverySide) {
  ScopedVirtualDrawing drawing;
  std::vector<std::string> reactions = rxntest::RdfileReactions(std::string(VOKA_TEST_DATA_DIR) + "/reactions/mapped-300.rdf");
  ASSERT_EQ(reactions.size(), 300u);
  int failures = 0;
  for (size_t n = 0; n < reactions.size() && failures < 5; ++n) {
    SCOPED_TRACE("reaction " + std::to_string(n + 1));
    FILE* in = std::tmpfile();
    std::fputs(reactions[n].c_str(), in);
    std::rewind(in);
    Sketch* s = ReadRxnfileStream(in, 1);
    std::fclose(in);
    if (!s) {
      ADD_FAILURE() << "not read";
      ++failures;
      continue;
    }
    LayoutReaction(s, SkRect{0, 0, 20000, 20000}, 0);
    int32_t status = AnalyzeReaction(s, 0, 0);
    EXPECT_EQ(status & kRxnErrorMask, 0);
    FILE* out = std::tmpfile();
    EXPECT_EQ(WriteReactionFile(out, s, 0), 1);
    std::string written = ReadAll(out);
    std::fclose(out);
    DisposeSketch(s);
    auto want = Sides(reactions[n]);
    auto got = Sides(written);
    bool same = got.first == want.first && got.second == want.second;
    EXPECT_TRUE(same);
    if ((status & kRxnErrorMask) || !same) ++failures;
  }
}

}  // namespace

namespace {

// Stored attachments as a damaged sketch file could bring them (cycles,
// links to any item of the level): analysing, laying out, storing and
// writing each reaction ends and never reads outside the sketch.
TEST(MappedReactions, ScrambledAttachmentsAreSurvived) {
  ScopedVirtualDrawing drawing;
  std::vector<std::string> reactions =
      rxntest::RdfileReactions(std::string(VOKA_TEST_DATA_DIR) + "/reactions/mapped-300.rdf");
  std::mt19937 random(26);
  for (size_t n = 0; n < reactions.size(); n += 6) {
    SCOPED_TRACE("reaction " + std::to_string(n + 1));
    FILE* in = std::tmpfile();
    std::fputs(reactions[n].c_str(), in);
    std::rewind(in);
    Sketch* s = ReadRxnfileStream(in, 1);
    std::fclose(in);
    ASSERT_NE(s, nullptr);
    for (int k = 0; k < 6; ++k) {
      int32_t item = static_cast<int32_t>(random() % static_cast<uint32_t>(s->itemCount));
      int32_t target = static_cast<int32_t>(random() % static_cast<uint32_t>(s->itemCount + 1)) - 1;
      SetObjRxnAttach(s, item, 1 + static_cast<int32_t>(random() % 2), target);
    }
    int32_t status = AnalyzeReaction(s, 0, 1);
    EXPECT_EQ(status & ~0x1FF, 0);
    LayoutReaction(s, SkRect{0, 0, 20000, 20000}, 1);
    StoreReactionAttachments(s, 0);
    FILE* out = std::tmpfile();
    int written = WriteReactionFile(out, s, 0);
    EXPECT_TRUE(written == 0 || written == 1);
    std::fclose(out);
    DisposeSketch(s);
  }
}

}  // namespace
