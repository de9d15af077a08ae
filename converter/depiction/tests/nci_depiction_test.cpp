// Every NCI structure, cleaned and drawn: the page holds every point that
// is drawn, and every bond is drawn.
#include <gtest/gtest.h>

#include <string>

#include "converter/depiction/depiction.h"
#include "converter/perception/clean.h"
#include "converter/perception/tests/sd_test_reader.h"
#include "converter/store/mol_store.h"
#include "converter/store/tests/test_dir.h"
#include "recording_device.h"

namespace {

// Slot 1 is loaded afresh for each of the 200 records, and a failure message gives the record's
// place counted from one.
TEST(NciDepiction, EveryStructureFitsItsPage) {
  auto records = ReadSdRecords(std::string(VOKA_TEST_DATA_DIR) + "/molecules/nci-200.sdf");
  ASSERT_EQ(records.size(), 200u);
  TestDir dir;
  RecordingDevice rec(HD_EPS);
  for (size_t m = 0; m < records.size(); ++m) {
    ASSERT_TRUE(LoadMolfile(1, records[m]));
    PerceiveSlot(1);
    QvxClean(1, 0);
    // The recorder lives through the whole loop: calls left from the record before would be held
    // against this page's size and could make up for missing bonds.
    rec.calls.clear();
    ASSERT_NE(QvxDraw(1, static_cast<int16_t>(HD_EPS), dir.File("m.eps").c_str()), 0) << m + 1;
    int single_lines = 0;
    for (const Recorded& r : rec.calls) {
      if (r.op == "line" || r.op == "char" || r.op == "text") {
        EXPECT_GE(r.x1, 0) << m + 1;
        EXPECT_LE(r.x1, rec.width) << m + 1;
        EXPECT_GE(r.y1, 0) << m + 1;
        EXPECT_LE(r.y1, rec.height) << m + 1;
      }
      // Lines and polygons both count, and a bond may take more than one of them, so the bond
      // count is only a lower bound.
      single_lines += r.op == "line" || r.op == "polygon";
    }
    EXPECT_GE(single_lines, QvxBondCount(1)) << m + 1;
  }
}

}  // namespace
