// The numbers of the connection trees, read from the trace of a mapping:
// a tree counts at most seven levels, and a combination of d members takes
// the sum of their descriptors divided by d + 1. Neither changes the map of
// a small reaction (both sides are treated alike), so the trace the user can
// ask for is where they show. Each case runs in a child process of its own,
// inside a fresh temporary directory, because the trace files live in the
// current directory and the trace levels are library state.
#include "reaction/rxmap32/tests/test_molecules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace rxtest;

namespace {

template <typename F>
void inTempDir(F body) {
  char pattern[] = "/tmp/rxmap-levels-XXXXXX";
  char* dir = mkdtemp(pattern);
  ASSERT_NE(dir, nullptr);
  ASSERT_EQ(chdir(dir), 0);
  body();
  std::filesystem::remove_all(dir);
}

#define IN_CHILD(body) \
  EXPECT_EXIT({ body; std::exit(::testing::Test::HasFailure() ? 1 : 0); }, ::testing::ExitedWithCode(0), "")

// Maps `m` onto itself with the sphere search and the connection trees
// traced at level 3, and returns the trace.
std::string traceOfIdentity(const TestMolecule& m) {
  {
    std::ofstream def("trace.def");
    def << "connection trees\n";
    for (int fn = 1; fn <= 20; ++fn) def << (fn == 10 || fn == 14 || fn == 15 ? "3\n" : "0\n");
  }
  TestReaction r(m, {m});
  EXPECT_EQ(r.map(1), 0);
  std::ifstream in("mapping.trc");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The values of the vector dump titled `title` that starts at or after
// `from`; `at` receives where the title stands (npos when none).
std::vector<int64_t> dumpAfter(const std::string& trc, const std::string& title, size_t from, size_t& at) {
  std::vector<int64_t> values;
  at = trc.find("\n " + title + " \n", from);
  if (at == std::string::npos) return values;
  size_t dim = trc.find("Dimension  = ", at);
  size_t end = trc.find("*****", dim);
  std::istringstream body(trc.substr(dim + 13, end - dim - 13));
  int64_t count = 0, v = 0;
  body >> count;
  while (static_cast<int64_t>(values.size()) < count && body >> v) values.push_back(v);
  return values;
}

// Pentane's middle atom grows on both ends at once: one combination of two
// members. Its descriptor is the sum of two member descriptors of the
// sphere's candidate list divided by 3, and by nothing else near it.
TEST(ConnectionTreeLimits, CombinationDescriptorIsTheMemberSumDividedByDegreePlusOne) {
  IN_CHILD(inTempDir([] {
    std::string trc = traceOfIdentity(chain(5));
    size_t start = trc.find("Start Function #15  conectTre()");
    ASSERT_NE(start, std::string::npos) << trc;
    // The last candidate list of the sphere before the connection trees.
    std::vector<int64_t> members;
    size_t at = 0;
    for (size_t from = 0;;) {
      std::vector<int64_t> v = dumpAfter(trc, "edNIV Descr", from, at);
      if (at == std::string::npos || at > start) break;
      members = v;
      from = at + 1;
    }
    ASSERT_FALSE(members.empty()) << trc;
    size_t degree = trc.find("DEGREE:2", start);
    ASSERT_NE(degree, std::string::npos) << trc;
    std::vector<int64_t> combined = dumpAfter(trc, "Edu CmbDescr", degree, at);
    ASSERT_EQ(combined.size(), 1u) << trc;
    std::set<int64_t> distinct(members.begin(), members.end());
    std::set<int64_t> quotients[3];  // member sums divided by 2, 3 and 4
    for (int64_t x : distinct)
      for (int64_t y : distinct)
        for (int k = 0; k < 3; ++k) quotients[k].insert((x + y) / (k + 2));
    EXPECT_TRUE(quotients[1].count(combined[0])) << combined[0];
    EXPECT_FALSE(quotients[0].count(combined[0])) << combined[0];
    EXPECT_FALSE(quotients[2].count(combined[0])) << combined[0];
  }));
}

// A star of 29 atoms: a centre with four arms, each arm with three
// branches that end in a nitrogen. Trees that grow from the centre meet
// twelve branch atoms with members in one sphere, more than the seven levels
// a combination tree counts, so the largest level count is exactly 7.
TEST(ConnectionTreeLimits, CombinationTreesCountAtMostSevenLevels) {
  IN_CHILD(inTempDir([] {
    TestMolecule star;
    star.elements = {6};
    for (int arm = 0; arm < 4; ++arm) {
      int a = static_cast<int>(star.elements.size()) + 1;
      star.elements.push_back(6);
      star.bonds.push_back({1, a, 1});
      for (int b = 0; b < 3; ++b) {
        int branch = static_cast<int>(star.elements.size()) + 1;
        star.elements.push_back(6);
        star.elements.push_back(7);
        star.bonds.push_back({a, branch, 1});
        star.bonds.push_back({branch, branch + 1, 1});
      }
    }
    std::string trc = traceOfIdentity(star);
    EXPECT_NE(trc.find("LVMAXP - Maximale ConnectTree: 7"), std::string::npos) << trc.substr(0, 4000);
    EXPECT_NE(trc.find("TreeLevCnt:7\n"), std::string::npos);
    for (const char* beyond : {"LVMAXP - Maximale ConnectTree: 8", "TreeLevCnt:8\n", "DEGREE:8"})
      EXPECT_EQ(trc.find(beyond), std::string::npos) << beyond;
  }));
}

}  // namespace
