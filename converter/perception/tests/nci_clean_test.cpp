// The 2-D clean over the 200 NCI structures: every structure is laid out,
// its bonds keep the standard length, and atoms rarely fall together.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "converter/perception/clean.h"
#include "converter/perception/layout_check.h"
#include "converter/store/mol_store.h"
#include "sd_test_reader.h"

namespace {

TEST(NciClean, BondsKeepTheirLengthAndAtomsStayApart) {
  auto records = ReadSdRecords(std::string(VOKA_SOURCE_ROOT) + "/testdata/molecules/nci-200.sdf");
  ASSERT_EQ(records.size(), 200u);
  int bonds = 0, standard = 0, clashes = 0;
  for (size_t m = 0; m < records.size(); ++m) {
    ASSERT_TRUE(LoadMolfile(1, records[m]));
    PerceiveSlot(1);
    ASSERT_EQ(QvxClean(1, 0), 1) << m + 1;
    for (int i = 1; i <= QvxBondCount(1); ++i) {
      BondRec* b = QvxBond(1, i);
      AtomRec* p = QvxAtom(1, b->atom1);
      AtomRec* q = QvxAtom(1, b->atom2);
      double d = std::hypot(static_cast<double>(p->x) - q->x, static_cast<double>(p->y) - q->y);
      ++bonds;
      standard += std::fabs(d - 10000) < 50;
    }
    for (int i = 1; i <= QvxAtomCount(1); ++i) {
      EXPECT_NE(QvxAtom(1, i)->mark, 0) << "record " << m + 1 << " atom " << i << " not placed";
      for (int j = i + 1; j <= QvxAtomCount(1); ++j) {
        AtomRec* p = QvxAtom(1, i);
        AtomRec* q = QvxAtom(1, j);
        clashes += std::hypot(static_cast<double>(p->x) - q->x, static_cast<double>(p->y) - q->y) < 1000;
      }
    }
  }
  // Bridges are laid out as zig-zag paths of their own length, and a few
  // crowded structures put a substituent onto another atom (3231 bonds, 6
  // of other length, 6 close pairs when this was written).
  EXPECT_GE(standard, bonds - 10);
  EXPECT_LE(clashes, 10);
}

// The mends for crowded layouts only act where the usual rules would put
// atoms together or bonds across bonds: every structure that was laid out
// without such a fault before keeps its coordinates exactly (written by
// the clean report's --kept before the mends), and the share of
// structures with a fault is at most RDKit's (5 of 200).
TEST(NciClean, FaultlessLayoutsKeepTheirCoordinates) {
  auto records = ReadSdRecords(std::string(VOKA_SOURCE_ROOT) + "/testdata/molecules/nci-200.sdf");
  ASSERT_EQ(records.size(), 200u);
  std::ifstream kept(std::string(VOKA_TEST_SOURCE_DIR) + "/data/nci-200-clean-kept.txt");
  ASSERT_TRUE(kept.is_open());
  std::string word;
  size_t record = 0;
  int atoms = 0, compared = 0;
  while (kept >> word >> record >> atoms) {
    ASSERT_EQ(word, "mol");
    ASSERT_TRUE(record >= 1 && record <= records.size());
    ASSERT_TRUE(LoadMolfile(1, records[record - 1]));
    PerceiveSlot(1);
    ASSERT_EQ(QvxClean(1, 0), 1);
    ASSERT_EQ(QvxAtomCount(1), atoms) << "record " << record;
    for (int i = 1; i <= atoms; ++i) {
      int32_t x = 0, y = 0;
      kept >> x >> y;
      EXPECT_EQ(QvxAtom(1, i)->x, x) << "record " << record << " atom " << i;
      EXPECT_EQ(QvxAtom(1, i)->y, y) << "record " << record << " atom " << i;
    }
    ++compared;
  }
  EXPECT_EQ(compared, 182);
  int faulty = 0;
  for (const auto& r : records) {
    ASSERT_TRUE(LoadMolfile(1, r));
    PerceiveSlot(1);
    QvxClean(1, 0);
    LayoutFaults f = QvxLayoutFaults(1);
    faulty += f.overlaps + f.crossings > 0;
  }
  EXPECT_LE(faulty, 5);
}

}  // namespace
