// The 2-D clean over the 200 NCI structures: every structure is laid out,
// its bonds keep the standard length, and atoms rarely fall together.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "converter/perception/clean.h"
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

}  // namespace
