#include "converter/depiction/depiction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>

#include "converter/store/tests/test_dir.h"
#include "converter/depiction/device_layer.h"
#include "converter/depiction/label_layout.h"
#include "converter/perception/connections.h"
#include "converter/perception/geometry.h"
#include "converter/store/file_buffer.h"
#include "converter/store/graphic_objects.h"
#include "converter/store/mol_store.h"
#include "recording_device.h"

namespace {

constexpr uint16_t C = 0x8006, O = 0x8008;

void Atoms(std::initializer_list<std::tuple<uint16_t, int32_t, int32_t>> atoms,
           std::initializer_list<std::array<int, 3>> bonds) {
  QvxMem(1, 1, static_cast<int32_t>(atoms.size()), static_cast<int32_t>(bonds.size()));
  MolHeader* h = QvxHeader(1);
  for (auto [code, x, y] : atoms) {
    AtomRec* a = QvxAtom(1, ++h->atom_count);
    a->atom_code = code;
    a->x = x;
    a->y = y;
  }
  for (auto b : bonds) {
    BondRec* r = QvxBond(1, ++h->bond_count);
    r->atom1 = static_cast<uint16_t>(b[0]);
    r->atom2 = static_cast<uint16_t>(b[1]);
    r->bond_type = static_cast<uint16_t>(b[2]);
  }
  QvxBuildConnections(1);
  Findring(1);
  QvxPerceiveAromatic(1);
}

class Depiction : public ::testing::Test {
 protected:
  std::string Out() const { return dir_.File("out.eps"); }
  TestDir dir_;
};

TEST_F(Depiction, TwoAtomsGiveA900By360EpsWindow) {
  RecordingDevice rec(HD_EPS);
  Atoms({{C, 0, 0}, {C, 10000, 0}}, {{1, 2, 1}});
  ASSERT_NE(QvxDraw(1, static_cast<int16_t>(HD_EPS), Out().c_str()), 0);
  EXPECT_EQ(rec.width, 900);
  EXPECT_EQ(rec.height, 360);
  EXPECT_EQ(rec.calls.front().op, "init");
  EXPECT_EQ(rec.calls.back().op, "end");
  auto lines = rec.All("line");
  ASSERT_EQ(lines.size(), 1u);
  // 2 U of margin at a quarter inch per U; the scale is 900 * 2048 / 50000
  // device units per logical unit in fixed point, truncated to 36/2048.
  EXPECT_EQ(lines[0]->x1, (20000 * 36 + 1024) / 2048);
  EXPECT_EQ(lines[0]->x2, (30000 * 36 + 1024) / 2048);
  EXPECT_EQ(lines[0]->y2, (10000 * 36 + 1024) / 2048);
  EXPECT_EQ(rec.Count("text") + rec.Count("char"), 0);  // carbons carry no label
  EXPECT_EQ(HdCurrentGC(), nullptr);
}

TEST_F(Depiction, EmptySlotDrawsAMinimalPage) {
  RecordingDevice rec(HD_EPS);
  QvxMem(1, 1, 1, 1);
  ASSERT_NE(QvxDraw(1, static_cast<int16_t>(HD_EPS), Out().c_str()), 0);
  EXPECT_EQ(rec.width, 720);
  EXPECT_EQ(rec.height, 360);
}

TEST_F(Depiction, LargeDrawingsAreScaledToSixteenBitUnits) {
  RecordingDevice rec(HD_WMF);
  Atoms({{C, 0, 0}, {C, 3000000, 100000}}, {{1, 2, 1}});
  ASSERT_NE(QvxDraw(1, static_cast<int16_t>(HD_WMF), Out().c_str()), 0);
  EXPECT_EQ(rec.width, 32767);
  EXPECT_GT(rec.height, 0);
  auto lines = rec.All("line");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_GT(lines[0]->x2, lines[0]->x1);
  EXPECT_LE(lines[0]->x2, 32767);
  EXPECT_GE(lines[0]->y1, 0);
}

TEST_F(Depiction, FailuresToOpenOrWriteAreReported) {
  RecordingDevice rec(HD_EPS);
  Atoms({{C, 0, 0}, {C, 10000, 0}}, {{1, 2, 1}});
  EXPECT_EQ(QvxDraw(1, static_cast<int16_t>(HD_EPS), dir_.File("no/such/dir.eps").c_str()), 0);
  EXPECT_EQ(HdCurrentGC(), nullptr);
  FILE* probe = std::fopen("/dev/full", "wb");
  if (!probe) GTEST_SKIP() << "no /dev/full";
  std::fclose(probe);
  // A driver that writes through the buffer: the full disk shows at the end.
  static HdDriver writer{};
  writer.init = [](HdGC* gc) {
    for (int i = 0; i < 20000; ++i) HbPutByte(gc->buffer, 'x');
  };
  HdSetDriver(HD_HPGL, &writer);
  EXPECT_EQ(QvxDraw(1, static_cast<int16_t>(HD_HPGL), "/dev/full"), 0);
  HdSetDriver(HD_HPGL, nullptr);
}

TEST_F(Depiction, DevicesWithoutADriverDrawNothing) {
  Atoms({{C, 0, 0}, {C, 10000, 0}}, {{1, 2, 1}});
  EXPECT_EQ(QvxDraw(1, static_cast<int16_t>(HD_CGM), Out().c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(Out()));
}

TEST_F(Depiction, TextObjectsOnStyledDevicesCarryInlineCodes) {
  RecordingDevice rec(HD_EPS);
  Atoms({{C, 0, 0}}, {});
  QvxGraphicBegin(1, 64);
  QvxGraphicPoints(0, 0, 0, 0);
  QvxGraphicProperty(17, 4000);
  QvxGraphicText(12);
  // "H", superscript "2", subscript "3", then the end pair.
  const uint8_t data[12] = {'H', 0, '2', 0x08, '3', 0x80, 'X', 0x10, 0, 0, 0, 0};
  QvxGraphicTextData(data, 12);
  QvxGraphicEnd();
  ASSERT_NE(QvxDraw(1, static_cast<int16_t>(HD_EPS), Out().c_str()), 0);
  auto texts = rec.All("text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, std::string("H\x02" "2\x01" "3\x03X"));
  EXPECT_EQ(GobjGet32(QvxGraphic(1, 1), gobj::kLogHeight), 4000);
}

TEST_F(Depiction, TextObjectsOnOtherDevicesDrawRunByRun) {
  RecordingDevice rec(HD_HPGL);
  Atoms({{C, 0, 0}}, {});
  QvxGraphicBegin(1, 64);
  QvxGraphicPoints(0, 0, 0, 0);
  QvxGraphicProperty(17, 4000);
  QvxGraphicText(12);
  // "d" in typeface 1: a run of its own, neither raised nor lowered.
  const uint8_t data[12] = {'a', 0, 'b', 0x80, 13, 0, 'c', 0, 'd', 0x01, 0, 0};
  QvxGraphicTextData(data, 12);
  QvxGraphicEnd();
  ASSERT_NE(QvxDraw(1, static_cast<int16_t>(HD_HPGL), Out().c_str()), 0);
  auto texts = rec.All("text");
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0]->text, "a");
  EXPECT_EQ(texts[1]->text, "b");
  EXPECT_LT(texts[1]->y1, texts[0]->y1);  // subscript lowered
  // The character box is 3h/4 wide and the pen moves by it: "b" starts one
  // box right of "a".
  const Recorded* box = nullptr;
  for (const Recorded& r : rec.calls) {
    if (&r == texts[0]) break;
    if (r.op == "select") box = &r;
  }
  ASSERT_NE(box, nullptr);
  EXPECT_NEAR(box->x1, box->y1 * 3 / 4, 1);
  EXPECT_NEAR(texts[1]->x1 - texts[0]->x1, box->x1, 1);
  EXPECT_EQ(texts[2]->text, "c");
  EXPECT_EQ(texts[2]->x1, texts[0]->x1);  // a new line starts at the anchor
  EXPECT_LT(texts[2]->y1, texts[0]->y1);
  EXPECT_EQ(texts[3]->text, "d");
  EXPECT_EQ(texts[3]->y1, texts[2]->y1);
}

TEST_F(Depiction, TitleWidensThePageSymmetrically) {
  RecordingDevice rec(HD_WMF);
  Atoms({{C, 0, 0}, {C, 10000, 0}}, {{1, 2, 1}});
  QvxSetName(1, std::string(30, 'T').c_str());
  QvxSetTitlePosition(1);
  ASSERT_NE(QvxDraw(1, static_cast<int16_t>(HD_WMF), Out().c_str()), 0);
  // 30 characters of 2500 units: 75000 units wide, a strip of 5000 above.
  EXPECT_EQ(rec.width, static_cast<int>(2540 / 4.0 * 7.5));
  EXPECT_EQ(rec.height, static_cast<int>(2540 / 4.0 * 2.5));
  ASSERT_EQ(rec.Count("centred"), 1);
  EXPECT_NEAR(rec.All("centred")[0]->x1, rec.width / 2, 1);
  QvxSetName(1, "");
  rec.calls.clear();
  ASSERT_NE(QvxDraw(1, static_cast<int16_t>(HD_WMF), Out().c_str()), 0);
  EXPECT_EQ(rec.Count("centred"), 0);
  EXPECT_EQ(rec.width, static_cast<int>(2540 / 4.0 * 5));
  QvxSetTitlePosition(0);
}

TEST_F(Depiction, DoubleAndTripleBonds) {
  RecordingDevice rec(HD_EPS);
  // A terminal C=O: a centred pair.
  Atoms({{C, 0, 0}, {O, 10000, 0}, {C, -5000, 8660}}, {{1, 2, 2}, {1, 3, 1}});
  QvxDraw(1, static_cast<int16_t>(HD_EPS), Out().c_str());
  EXPECT_EQ(rec.Count("line"), 3);
  rec.calls.clear();
  Atoms({{C, 0, 0}, {C, 10000, 0}}, {{1, 2, 4}});
  QvxDraw(1, static_cast<int16_t>(HD_EPS), Out().c_str());
  auto lines = rec.All("line");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(std::abs(lines[0]->y1 - lines[1]->y1), 2 * ((1250 * 36 + 1024) / 2048));  // +-1250 units
  EXPECT_EQ(lines[2]->y1, (lines[0]->y1 + lines[1]->y1) / 2);
  rec.calls.clear();
  Atoms({{C, 0, 0}, {C, 10000, 0}}, {{1, 2, 1}});
  QvxBond(1, 1)->hidden = 1;
  QvxDraw(1, static_cast<int16_t>(HD_EPS), Out().c_str());
  EXPECT_EQ(rec.Count("line"), 0);
}

TEST_F(Depiction, RingDoubleBondsLieInsideTheRing) {
  RecordingDevice rec(HD_EPS);
  Atoms({{C, 0, 10000}, {C, 8660, 5000}, {C, 8660, -5000}, {C, 0, -10000}, {C, -8660, -5000},
         {C, -8660, 5000}},
        {{1, 2, 2}, {2, 3, 1}, {3, 4, 2}, {4, 5, 1}, {5, 6, 2}, {6, 1, 1}});
  QvxDraw(1, static_cast<int16_t>(HD_EPS), Out().c_str());
  auto lines = rec.All("line");
  ASSERT_EQ(lines.size(), 9u);
  // The six ring bonds are the long lines; the three inner lines lie
  // nearer to the centre than any of them.
  std::sort(lines.begin(), lines.end(), [](const Recorded* a, const Recorded* b) {
    return std::hypot(a->x2 - a->x1, a->y2 - a->y1) > std::hypot(b->x2 - b->x1, b->y2 - b->y1);
  });
  double cx = 0, cy = 0;
  for (int i = 0; i < 6; ++i) {
    cx += (lines[i]->x1 + lines[i]->x2) / 12.0;
    cy += (lines[i]->y1 + lines[i]->y2) / 12.0;
  }
  auto dist = [&](const Recorded* l) { return std::hypot((l->x1 + l->x2) / 2.0 - cx, (l->y1 + l->y2) / 2.0 - cy); };
  for (int i = 6; i < 9; ++i) {
    for (int j = 0; j < 6; ++j) EXPECT_LT(dist(lines[i]), dist(lines[j]) - 20) << i << " " << j;
  }
}

TEST_F(Depiction, BondPictures) {
  RecordingDevice rec(HD_EPS);
  struct Case {
    int stereo;
    const char* op;
    int count;
  } cases[] = {{3, "polygon", 1}, {4, "line", 5}, {1, "line", 4}, {10, "line", 5}, {6, "line", 50}};
  for (const Case& c : cases) {
    Atoms({{C, 0, 0}, {C, 10000, 0}}, {{1, 2, 1}});
    QvxBond(1, 1)->bond_stereo = static_cast<uint16_t>(c.stereo);
    rec.calls.clear();
    QvxDraw(1, static_cast<int16_t>(HD_EPS), Out().c_str());
    if (c.stereo == 6) {
      EXPECT_GT(rec.Count(c.op), c.count) << c.stereo;
    } else {
      EXPECT_EQ(rec.Count(c.op), c.count) << c.stereo;
    }
  }
}

TEST_F(Depiction, LabelsPullBondEndsOutOfTheirBoxes) {
  RecordingDevice rec(HD_EPS);
  Atoms({{C, 0, 0}, {O, 10000, 0}}, {{1, 2, 1}});
  QvxDraw(1, static_cast<int16_t>(HD_EPS), Out().c_str());
  auto lines = rec.All("line");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_LT(lines[0]->x2, 540);
  EXPECT_GE(lines[0]->x2, 540 - 11 * 18);
  ASSERT_EQ(rec.Count("text"), 1);
  EXPECT_EQ(rec.All("text")[0]->text, "OH");
}

// The numbers of the drawing, each held by a case: the side line's 70 %,
// the centred pair's 5 % at an end with further bonds, the automatic side
// rule (both ends bonded further, or an unlabelled end between two double
// bonds), stereo value 3 drawn centred.
TEST_F(Depiction, DoubleBondPicturesKeepTheirProportions) {
  RecordingDevice rec(HD_EPS);
  auto length = [](const Recorded* l) { return std::hypot(l->x2 - l->x1, l->y2 - l->y1); };
  // The lines of the last drawing, longest first.
  auto lines = [&]() {
    auto v = rec.All("line");
    std::sort(v.begin(), v.end(), [&](const Recorded* a, const Recorded* b) { return length(a) > length(b); });
    return v;
  };
  // A chain C-C=C-C: the main line and a side line of 70 %.
  Atoms({{C, 0, 0}, {C, 10000, 0}, {C, -5000, 8660}, {C, 15000, 8660}}, {{1, 2, 2}, {1, 3, 1}, {2, 4, 1}});
  QvxDraw(1, static_cast<int16_t>(HD_EPS), Out().c_str());
  auto v = lines();
  ASSERT_EQ(v.size(), 4u);
  const double unit = length(v[0]);  // the three bonds are 1 U long
  EXPECT_NEAR(length(v[3]) / unit, 0.70, 0.01);
  // The same bond marked 3: a centred pair, no line shorter than the bond.
  QvxBond(1, 1)->bond_stereo = 3;
  rec.calls.clear();
  QvxDraw(1, static_cast<int16_t>(HD_EPS), Out().c_str());
  v = lines();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_GT(length(v[3]) / unit, 0.99);
  // A terminal C=C: a centred pair, longer by 5 % at the end with a
  // further bond only.
  Atoms({{C, 0, 0}, {C, 10000, 0}, {C, -5000, 8660}}, {{1, 2, 2}, {1, 3, 1}});
  rec.calls.clear();
  QvxDraw(1, static_cast<int16_t>(HD_EPS), Out().c_str());
  v = lines();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_NEAR(length(v[0]) / length(v[2]), 1.05, 0.005);
  EXPECT_NEAR(length(v[1]) / length(v[2]), 1.05, 0.005);
  // An allene: its middle carbon carries no label and two double bonds, so
  // each double bond is drawn to a side although its outer end has no
  // further bond.
  Atoms({{C, 0, 0}, {C, 10000, 0}, {C, 20000, 0}}, {{1, 2, 2}, {2, 3, 2}});
  rec.calls.clear();
  QvxDraw(1, static_cast<int16_t>(HD_EPS), Out().c_str());
  v = lines();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_NEAR(length(v[2]) / length(v[0]), 0.70, 0.01);
  EXPECT_NEAR(length(v[3]) / length(v[0]), 0.70, 0.01);
}

// A title at the bottom: a strip of U / 2 below, the name centred half a
// U above the page's lower edge; the page is as high as with the title at
// the top. (The metafile is the device that draws titles; its y runs down.)
TEST_F(Depiction, TitleAtTheBottomHasItsStripBelow) {
  RecordingDevice rec(HD_WMF);
  Atoms({{C, 0, 0}, {C, 10000, 0}}, {{1, 2, 1}});
  QvxSetName(1, "ethane");
  for (int position : {1, 2}) {
    rec.calls.clear();
    QvxSetTitlePosition(static_cast<int16_t>(position));
    ASSERT_NE(QvxDraw(1, static_cast<int16_t>(HD_WMF), Out().c_str()), 0);
    // 2 U of margins around the atoms and the strip: 2.5 U, a quarter
    // inch each at 2540 units per inch.
    EXPECT_EQ(rec.height, static_cast<int>(2540 / 4.0 * 2.5)) << position;
    ASSERT_EQ(rec.Count("centred"), 1) << position;
    // Half a U from the page's edge: 317.5 units.
    const int y = rec.All("centred")[0]->y1;
    EXPECT_NEAR(position == 2 ? rec.height - y : y, 317.5, 1.5) << position;
  }
  QvxSetTitlePosition(0);
  QvxSetName(1, "");
}

// Labels of a set font size are 555 units a point high and three quarters
// of that wide; the label box comes back after a text object of another
// size; an arrow head of style 4 (size 2) is 4998 units long.
TEST_F(Depiction, FontSizeTextBoxAndArrowHeadLength) {
  RecordingDevice rec(HD_HPGL);
  Atoms({{C, 0, 0}, {O, 10000, 0}}, {{1, 2, 1}});
  QvxHeader(1)->font_size = 20;
  QvxGraphicBegin(1, kGraphicText);
  QvxGraphicPoints(0, 20000, 0, 20000);
  QvxGraphicProperty(17, 24000);
  QvxGraphicText(4);
  const uint8_t data[4] = {'T', 0, 0, 0};
  QvxGraphicTextData(data, 4);
  QvxGraphicEnd();
  ASSERT_NE(QvxDraw(1, static_cast<int16_t>(HD_HPGL), Out().c_str()), 0);
  // HP-GL: 1000 units an inch, a U a quarter inch: 250 units a U.
  auto selects = rec.All("select");
  ASSERT_GE(selects.size(), 3u);
  EXPECT_NEAR(selects.front()->y1, 20 * 555 * 250 / 10000, 1);
  EXPECT_NEAR(selects.front()->x1, 20 * 555 * 3 / 4 * 250 / 10000, 1);
  // The labels come after the text object, in the box of the font size.
  const Recorded* before_labels = nullptr;
  for (const Recorded& r : rec.calls) {
    if (r.op == "select") before_labels = &r;
    if ((r.op == "text" || r.op == "char") && r.text.find('O') != std::string::npos) break;
  }
  ASSERT_NE(before_labels, nullptr);
  EXPECT_EQ(before_labels->y1, selects.front()->y1);
  EXPECT_EQ(before_labels->x1, selects.front()->x1);
  // 72 points: 39,960 units high; this larger page gives a U 249 HP-GL
  // units, so 995, where a factor one off would be two units away.
  rec.calls.clear();
  QvxHeader(1)->font_size = 72;
  ASSERT_NE(QvxDraw(1, static_cast<int16_t>(HD_HPGL), Out().c_str()), 0);
  selects = rec.All("select");
  ASSERT_FALSE(selects.empty());
  EXPECT_NEAR(selects.front()->y1, 72 * 555 * 249 / 10000.0, 0.5);
  EXPECT_NEAR(selects.front()->x1, 72 * 555 * 0.75 * 249 / 10000.0, 0.5);

  rec.calls.clear();
  Atoms({{C, 0, 0}}, {});
  QvxGraphicBegin(1, kGraphicLine);
  QvxGraphicPoints(0, 0, 40000, 0);
  QvxGraphicProperty(4, 1);
  QvxGraphicProperty(5, 4);
  QvxGraphicEnd();
  ASSERT_NE(QvxDraw(1, static_cast<int16_t>(HD_HPGL), Out().c_str()), 0);
  auto polys = rec.All("polygon");
  ASSERT_EQ(polys.size(), 1u);
  ASSERT_EQ(rec.Count("line"), 1);
  // Tip and line end 4998 units apart: 125 HP-GL units (4998 / 40).
  EXPECT_NEAR(polys[0]->points[0].x - rec.All("line")[0]->x2, 4998 / 40.0, 1.0);
}

// An end that stays inside a label box is pulled back at most eleven
// times by a tenth of the bond: two labelled oxygens 1009 units apart
// (each box covers the whole bond) leave their bond drawn beyond the
// first oxygen, where ten steps would leave it between the two.
TEST_F(Depiction, ElevenStepsOutOfALabelBox) {
  RecordingDevice rec(HD_HPGL);
  Atoms({{O, 0, 0}, {O, 1009, 0}, {C, 0, 40000}}, {{1, 2, 1}});
  ASSERT_NE(QvxDraw(1, static_cast<int16_t>(HD_HPGL), Out().c_str()), 0);
  auto lines = rec.All("line");
  ASSERT_EQ(lines.size(), 1u);
  // The page starts 2 U left of the first oxygen, 1025 units for 41009:
  // 51/2048 of a unit each, the oxygen at 498. Eleven steps leave the
  // ends at -99 and -91 (496), ten would leave them at 0 and 9 (498).
  EXPECT_EQ(rec.width, 1025);
  EXPECT_EQ(lines[0]->x1, 496);
  EXPECT_EQ(lines[0]->x2, 496);
}

}  // namespace

namespace {

class DrawObjects : public Depiction {
 protected:
  RecordingDevice rec_{HD_EPS};
  void Draw() {
    rec_.calls.clear();
    ASSERT_NE(QvxDraw(1, static_cast<int16_t>(HD_EPS), Out().c_str()), 0);
  }
  void Shape(int kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
             std::initializer_list<std::pair<int, int>> props) {
    Atoms({{C, 0, 0}}, {});
    QvxGraphicBegin(1, kind);
    QvxGraphicPoints(x1, y1, x2, y2);
    for (auto [p, v] : props) QvxGraphicProperty(p, v);
    QvxGraphicEnd();
  }
};

TEST_F(DrawObjects, ArrowHeadsByStyle) {
  // The head kind cycles with the style: open (strokes), filled, hollow.
  struct Row {
    int style, ends, polygons, fill, lines;
  } rows[] = {
      {4, 1, 1, 1, 1},   // size 2, filled; the line stops at the head's base
      {2, 1, 1, 0, 1},   // size 1, a hollow head: the same polygon, unfilled
      {3, 3, 0, 0, 5},   // open heads at both ends are strokes, tip to tip
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.style);
    Shape(1, 0, 0, 30000, 0, {{4, row.ends}, {5, row.style}});
    Draw();
    auto polys = rec_.All("polygon");
    ASSERT_EQ(static_cast<int>(polys.size()), row.polygons);
    ASSERT_EQ(rec_.Count("line"), row.lines);
    if (row.polygons == 0) continue;
    EXPECT_EQ(polys[0]->value, row.fill);
    EXPECT_LT(rec_.All("line")[0]->x2, polys[0]->points[0].x);
  }
}

TEST_F(DrawObjects, RectanglesBracketsCirclesAndRoundedRectangles) {
  Shape(kShapeRectangle, 0, 0, 20000, 10000, {});
  Draw();
  EXPECT_EQ(rec_.Count("line"), 4);
  Shape(kShapeBrackets, 0, 0, 20000, 10000, {});
  Draw();
  EXPECT_EQ(rec_.Count("line"), 6);
  Shape(kShapeEllipse, 0, 0, 10000, 10000, {});
  Draw();
  EXPECT_EQ(rec_.Count("circle"), 1);
  Shape(kShapeEllipse, 0, 0, 20000, 10000, {{10, 90}, {11, 0}});
  Draw();
  EXPECT_EQ(rec_.Count("circle"), 0);
  EXPECT_GT(rec_.Count("line"), 5);
  Shape(kShapeRoundRect, 0, 0, 20000, 10000, {{12, 2000}, {13, 2000}});
  Draw();
  EXPECT_EQ(rec_.Count("line"), 4 + 36);
  Shape(20, 0, 0, 20000, 10000, {});
  Draw();
  EXPECT_EQ(rec_.Count("line"), 0);
}

TEST_F(DrawObjects, AtomMarks) {
  Atoms({{C, 0, 0}}, {});
  QvxAtom(1, 1)->atom_flags = 0x40 | 0x80;
  Draw();
  auto polys = rec_.All("polygon");
  ASSERT_EQ(polys.size(), 2u);
  EXPECT_EQ(polys[0]->points.size(), 37u);
  EXPECT_EQ(polys[0]->value, 1);
  EXPECT_EQ(polys[1]->value, 0);
}

TEST_F(DrawObjects, DoubleBondSideAndSideOfCentre) {
  Atoms({{C, 0, 10000}, {C, 8660, 5000}, {C, 8660, -5000}, {C, 0, -10000}, {C, -8660, -5000},
         {C, -8660, 5000}, {C, 0, 20000}},
        {{1, 2, 2}, {2, 3, 1}, {3, 4, 2}, {4, 5, 1}, {5, 6, 2}, {6, 1, 1}, {1, 7, 1}});
  EXPECT_EQ(QvxDoubleBondSide(1, 1), 1);
  std::swap(QvxBond(1, 1)->atom1, QvxBond(1, 1)->atom2);
  EXPECT_EQ(QvxDoubleBondSide(1, 1), -1);
  EXPECT_EQ(QvxDoubleBondSide(1, 7), 0);
  QvxPoint p1{0, 0}, p2{10000, 0}, off{0, 2500};
  EXPECT_EQ(QvxSideOfCentre(p1, p2, off, QvxPoint{5000, 5000}), 1);
  EXPECT_EQ(QvxSideOfCentre(p1, p2, off, QvxPoint{5000, -5000}), -1);
}

}  // namespace
