// The high-degree loop of the skeleton search: after a pass whose best block
// holds an atom with five or more bonds, the block's pairs are searched again
// with priority values, 0.9 x the element's high value less 0.00067 for each
// position after the first, equal on both sides. The search driver's trace
// (function 7) dumps each pass's neighbour descriptors, which show them.
#include "reaction/rxmap32/element_values.h"
#include "reaction/rxmap32/rx_clock.h"
#include "reaction/rxmap32/skeleton_data.h"
#include "reaction/rxmap32/tests/test_molecules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace rxtest;

namespace {

rxmap::RxClockReading fixedClock() {
  rxmap::RxClockReading r;
  r.seconds = 1797157230;
  r.millis = 250;
  return r;
}

// Runs body in a fresh temporary directory: the trace files live in the
// current directory.
template <typename F>
void inTempDir(F body) {
  char pattern[] = "/tmp/rxmap-priority-XXXXXX";
  char* dir = mkdtemp(pattern);
  ASSERT_NE(dir, nullptr);
  ASSERT_EQ(chdir(dir), 0);
  rxmap::setRxClockForTest(fixedClock);
  body();
  std::filesystem::remove_all(dir);
}

std::string slurp(const char* path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The trace levels are library state: each case runs in a child process.
#define IN_CHILD(body) \
  EXPECT_EXIT({ body; std::exit(::testing::Test::HasFailure() ? 1 : 0); }, ::testing::ExitedWithCode(0), "")

// The descriptor of a one-bond neighbour choice of a root of value x whose
// neighbour has value y (both below 1).
long oneBondDescriptor(double x, double y) {
  return static_cast<long>((x + 0.75 * y) * rxmap::kDescriptorScale);
}

// The descriptor the dump shows for the only neighbour choice of root atom
// `root` in the `pass`-th dump of `side` ("EDUCT" or "PRODUCT") of the first
// search; -1 when absent.
long memberDescriptor(const std::string& trc, const char* side, int pass, int root) {
  size_t end = trc.find("End Function #7");
  size_t at = 0;
  std::string head = std::string("GGSAtomData ") + side + " ";
  for (int k = 0; k < pass; ++k) {
    at = trc.find(head, at + 1);
    if (at == std::string::npos || at > end) return -1;
  }
  size_t r = trc.find("GGSRoot(VLDAT):" + std::to_string(root) + " ", at);
  size_t next = trc.find("GGSAtomData", at + 1);
  if (r == std::string::npos || r > next) return -1;
  size_t d = trc.find("Descriptor:", r);
  if (d == std::string::npos || d > next) return -1;
  return std::strtol(trc.c_str() + d + 11, nullptr, 10);
}

// PCl5 with water gives POCl3. Phosphorus has five bonds in the educt, so the
// search runs a second pass. The best block of the first pass pairs P (block
// position 0) and one chlorine, skeleton atom 2 (position 1).
TEST(HighDegreeLoop, TheSecondPassGivesTheBlockPairsTheirPriorityValues) {
  IN_CHILD(inTempDir([] {
    std::string def = "title\n";
    for (int n = 1; n <= 20; ++n) def += n == 7 ? "1\n" : "0\n";
    std::ofstream("trace.def") << def;
    TestMolecule pcl5;
    pcl5.elements = {15, 17, 17, 17, 17, 17};
    for (int a = 2; a <= 6; ++a) pcl5.bonds.push_back({1, a, 1});
    TestMolecule water;
    water.elements = {8};
    water.hydrogens = {2};
    TestMolecule pocl3;
    pocl3.elements = {15, 17, 17, 17, 8};
    pocl3.bonds = {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 2}};
    TestReaction r(pocl3, {pcl5, water});
    EXPECT_EQ(r.map(1), 0);
    std::string trc = slurp("mapping.trc");
    double phosphorus = 0.9 * rxmap::highValue(15) + 0.00067 * (0 - 0 - 1);
    double chlorine = 0.9 * rxmap::highValue(17) + 0.00067 * (0 - 1 - 1);
    double plainChlorine = rxmap::skeletonAtomValue(17, 35);
    struct Row {
      const char* side;
      int pass, root;
      long expected;
    } rows[] = {
        // First pass: every chlorine of PCl5 has its plain value.
        {"EDUCT", 1, 2, oneBondDescriptor(plainChlorine, rxmap::skeletonAtomValue(15, 31))},
        // Second pass: the paired chlorine and phosphorus have priority values
        // on both sides; the other chlorines keep theirs.
        {"EDUCT", 2, 2, oneBondDescriptor(chlorine, phosphorus)},
        {"PRODUCT", 2, 2, oneBondDescriptor(chlorine, phosphorus)},
        {"EDUCT", 2, 3, oneBondDescriptor(plainChlorine, phosphorus)},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << row.side << " pass " << row.pass << " root " << row.root);
      long shown = memberDescriptor(trc, row.side, row.pass, row.root);
      EXPECT_NEAR(shown, row.expected, 1) << trc.substr(0, 6000);
    }
    // The pairs of the block are the map.
    EXPECT_EQ(r.maps[300 + 1], 1);
    EXPECT_EQ(r.maps[300 + 2], 2);
  }));
}

}  // namespace
