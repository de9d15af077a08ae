// Where HP-GL and CGM put labels and how they write text sizes, polygons and
// line widths: the whole file after its header, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "driver_capture.h"

namespace {

std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s.push_back(static_cast<char>(b));
  return s;
}

const int32_t kWedge[4][2] = {{0, 0}, {100, 0}, {50, 100}, {0, 0}};

// A label character sits a third of the character height lower; a label
// string also starts a third of the character width to the right.
TEST(HpglLabels, OffsetsSizesAndPolygonPens) {
  DriverCapture f(HD_HPGL, 5000, 5000);
  HdTextSelect(300, 600, 1);
  HdChar(1000, 2000, 'N');
  HdText(1000, 2000, "OH");
  HdPolygon(4, kWedge, 1);
  HdPolygon(4, kWedge, 0);
  EXPECT_EQ(f.Finish(),
            "IN;SI0.450,0.900;SL0.0;DI1,0;"
            "PU1000,1800;LBN\x03"
            "PU1100,1800;LBOH\x03"
            "PU0,0;PD100,0;PD50,100;PD0,0;"
            "PU0,0;PD0,0;PD100,0;PD50,100;PD0,0;"
            "SP0;PG1;IN;");
}

// The header is 90 bytes and LINE WIDTH 1 follows it.
TEST(CgmElements, TextSizeOffsetInteriorAndLineWidth) {
  DriverCapture f(HD_CGM, 5000, 5000);
  HdTextSelect(100, 400, 1);
  HdTextSelect(100, 200, 1);
  HdChar(1000, 2000, 'N');
  HdPolygon(3, kWedge, 1);
  HdPolygon(3, kWedge, 0);
  HdSetLineWidth(300);
  std::string s = f.Finish();
  ASSERT_GT(s.size(), 94u);
  EXPECT_EQ(s.substr(90, 4), Bytes({0x50, 0x62, 0x00, 0x01}));
  std::string want = Bytes({
      // height 400: CHARACTER HEIGHT 300, up (0, 300), base (600, 0), font 1,
      0x51, 0xE2, 0x01, 0x2C, 0x52, 0x08, 0x00, 0x00, 0x01, 0x2C, 0x02, 0x58, 0x00, 0x00,
      0x51, 0x42, 0x00, 0x01,
      // and the alignment, with the file's first selection only;
      0x52, 0x4C, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      // height 200: 150, (0, 150), (300, 0), font 1.
      0x51, 0xE2, 0x00, 0x96, 0x52, 0x08, 0x00, 0x00, 0x00, 0x96, 0x01, 0x2C, 0x00, 0x00,
      0x51, 0x42, 0x00, 0x01,
      // TEXT at (1000, 2000 + 200 / 5), final, "N".
      0x40, 0x88, 0x03, 0xE8, 0x07, 0xF8, 0x00, 0x01, 0x01, 'N',
      // INTERIOR STYLE solid, then hollow, each before its POLYGON.
      0x52, 0xC2, 0x00, 0x01, 0x40, 0xEC, 0, 0, 0, 0, 0x00, 0x64, 0, 0, 0x00, 0x32, 0x00, 0x64,
      0x52, 0xC2, 0x00, 0x00, 0x40, 0xEC, 0, 0, 0, 0, 0x00, 0x64, 0, 0, 0x00, 0x32, 0x00, 0x64,
      // LINE WIDTH keeps the width's low byte: 300 gives 0x2C.
      0x50, 0x62, 0x00, 0x2C,
      0x00, 0xA0, 0x00, 0x40});
  EXPECT_EQ(s.substr(94), want);
}

}  // namespace
