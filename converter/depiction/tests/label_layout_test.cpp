#include "converter/depiction/label_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "converter/depiction/device_layer.h"
#include "converter/depiction/font_metrics.h"
#include "converter/perception/connections.h"
#include "converter/store/mol_store.h"

namespace {

constexpr uint16_t C = 0x8006, N = 0x8007, O = 0x8008;
constexpr int32_t kW = 3000, kH = 4000;

class Labels : public ::testing::Test {
 protected:
  void SetUp() override {
    gc_ = HdAllocGC();
    HdSetCurrentGC(gc_);
    gc_->log_char_w = kW;
    gc_->log_char_h = kH;
  }
  void TearDown() override {
    QvxFreeAllText();
    HdFreeGC(gc_);
  }
  // Atoms with coordinates; bonds are single unless given.
  void Mol(const std::vector<std::tuple<uint16_t, int32_t, int32_t>>& atoms,
           const std::vector<std::array<int, 3>>& bonds) {
    QvxMem(1, 1, static_cast<int32_t>(atoms.size()) + 1, static_cast<int32_t>(bonds.size()) + 1);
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
  }
  std::vector<LabelCell> Cells() {
    QvxCalcDrawText(1);
    std::vector<LabelCell> out;
    const LabelCell* c = QvxLabelCellsForTest();
    for (int i = 0; c && i < kLabelCells && c[i].code; ++i) out.push_back(c[i]);
    return out;
  }
  std::string String(const LabelCell& c) { return QvxLabelStringsForTest() + c.offset; }
  HdGC* gc_ = nullptr;
};

TEST_F(Labels, MethylIsUnlabelledAndHydroxylIsAString) {
  Mol({{C, 0, 0}, {O, 10000, 0}}, {{1, 2, 1}});
  auto cells = Cells();
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].code, 26);
  EXPECT_EQ(String(cells[0]), "OH");
  Mol({{C, 10000, 0}, {O, 0, 0}}, {{1, 2, 1}});
  cells = Cells();
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(String(cells[0]), "HO");
  EXPECT_EQ(QvxPointInLabel(0, 0), 1);
  EXPECT_EQ(QvxPointInLabel(10000, 0), 0);
}

TEST_F(Labels, AminoGroupIsLaidOutPerCharacterWithALoweredDigit) {
  Mol({{C, 0, 0}, {N, 10000, 0}}, {{1, 2, 1}});
  auto cells = Cells();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].code, 'N');
  EXPECT_EQ(cells[1].code, 'H');
  EXPECT_EQ(cells[2].code, '2');
  EXPECT_EQ(cells[0].y, 0);
  EXPECT_EQ(cells[2].y, -kH / 2);
  EXPECT_LT(cells[0].x, 10000);  // the first character sits centred on the atom
  EXPECT_LT(cells[0].x, cells[1].x);
}

// In a label laid out leftwards a lowered or raised character moves right
// by a fifth of its width; rightwards it stays where the run puts it.
TEST_F(Labels, LoweredDigitOfALeftwardLabelMovesRightByAFifth) {
  struct Case {
    const char* what;
    int32_t nitrogenX, carbonX;
    bool shifted;
  } cases[] = {{"rightwards", 10000, 0, false}, {"leftwards", 0, 10000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mol({{N, c.nitrogenX, 0}, {C, c.carbonX, 0}}, {{1, 2, 1}});
    const LabelCell* two = nullptr;
    auto cells = Cells();
    for (const LabelCell& cell : cells)
      if (cell.code == '2') two = &cell;
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->y, -kH / 2);
    EXPECT_EQ(two->x - two->x1, c.shifted ? QvxCharWidth('2', kW) / 5 : 0);
    QvxFreeAllText();
  }
}

TEST_F(Labels, IsolatedHeteroatomHasItsBareSymbol) {
  Mol({{O, 0, 0}}, {});
  auto cells = Cells();
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].code, 'O');
}

TEST_F(Labels, RingNitrogenGetsASeparateHydrogenCell) {
  Mol({{N, 0, 10000}, {C, 9511, 3090}, {C, 5878, -8090}, {C, -5878, -8090}, {C, -9511, 3090}},
      {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 1, 1}});
  auto cells = Cells();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].code, 'N');
  EXPECT_EQ(cells[1].code, 'H');
  EXPECT_EQ(cells[1].y, cells[0].y + kH);  // above: away from the ring below
}

// A label drawn as one string has no cell to hang the hydrogen from.
TEST_F(Labels, TwoLetterRingAtomAsAStringGetsNoHydrogenCell) {
  constexpr uint16_t As = 0x8021;
  Mol({{As, 0, 10000}, {C, 9511, 3090}, {C, 5878, -8090}, {C, -5878, -8090}, {C, -9511, 3090}},
      {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 1, 1}});
  AtomRec copy = *QvxAtom(1, 1);
  char text[kLabelTextSize];
  ASSERT_EQ(QvxTextAtomLabel(1, &copy, 1, text), -1) << "one hydrogen, asked above";
  auto cells = Cells();
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].code, 26);
  EXPECT_EQ(String(cells[0]), "As");
}

TEST_F(Labels, ChargesAreRaisedAndHideHydrogens) {
  Mol({{C, 0, 0}, {N, 10000, 0}}, {{1, 2, 1}});
  QvxSetCharge(QvxAtom(1, 2), 1);
  auto cells = Cells();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].code, 'N');
  EXPECT_EQ(cells[1].code, '+');
  EXPECT_EQ(cells[1].y, kH / 2);
  QvxAtom(1, 2)->atom_flags = 0x20;  // hydrogens wanted after all
  cells = Cells();
  ASSERT_GE(cells.size(), 3u);
  EXPECT_EQ(cells[1].code, 'H');
}

TEST_F(Labels, IsotopePrefixKeepsTheSymbolOnTheAtom) {
  Mol({{C, 0, 0}}, {});
  QvxAtom(1, 1)->mass = 13;
  auto cells = Cells();
  ASSERT_EQ(cells.size(), 3u);  // an isotope label shows no hydrogens
  EXPECT_EQ(cells[0].code, '1');
  EXPECT_EQ(cells[1].code, '3');
  EXPECT_EQ(cells[2].code, 'C');
  EXPECT_EQ(cells[0].y, kH / 2);
  // "C" is drawn where an unprefixed label would put it.
  EXPECT_EQ(cells[2].x, -5 * kW / 12 - 0);
}

TEST_F(Labels, AliasTextIsUsedAsItIs) {
  Mol({{C, 0, 0}, {C, 10000, 0}}, {{1, 2, 1}});
  AtomRec* a = QvxAtom(1, 2);
  a->atom_flags = 0x100;
  std::snprintf(a->label, sizeof a->label, "CO2Et");
  auto cells = Cells();
  ASSERT_EQ(cells.size(), 5u);  // the digit makes it a per-character label
  EXPECT_EQ(cells[2].code, '2');
}

TEST_F(Labels, ListsStopAtTheirSizes) {
  const int n = 700;
  std::vector<std::tuple<uint16_t, int32_t, int32_t>> atoms;
  for (int i = 0; i < n; ++i) atoms.push_back({N, i * 10000, 0});
  Mol(atoms, {});
  QvxCalcDrawText(1);
  const LabelCell* c = QvxLabelCellsForTest();
  int count = 0;
  while (count < kLabelCells && c[count].code) ++count;
  // 600 cells, the last one the zero cell that ends the list.
  EXPECT_EQ(count, 599);
  // Whole-string labels stop at the string list's size, 2000 bytes: the
  // first `longs` labels have 19 characters and a terminator, the rest 2
  // and a terminator.
  const struct {
    int longs, labels;
  } kFills[] = {
      {n, 100},     // 100 x 20 bytes fill it
      {99, 99 + 6}, // 1980 + 6 x 3 = 1998 bytes; a seventh would end past 2000
  };
  for (const auto& f : kFills) {
    Mol(atoms, {});
    for (int i = 1; i <= n; ++i) {
      AtomRec* a = QvxAtom(1, i);
      a->atom_flags = 0x100;
      std::snprintf(a->label, sizeof a->label, "%s", i <= f.longs ? "ABCDEFGHIJKLMNOPQRS" : "AB");
    }
    QvxCalcDrawText(1);
    c = QvxLabelCellsForTest();
    count = 0;
    while (count < kLabelCells && c[count].code) ++count;
    EXPECT_EQ(count, f.labels) << f.longs;
  }
}

TEST_F(Labels, NoContextNoCells) {
  HdSetCurrentGC(nullptr);
  Mol({{O, 0, 0}}, {});
  EXPECT_EQ(QvxCalcDrawText(1), 0);
  EXPECT_EQ(HdDrawAllText(), 0);
  EXPECT_EQ(QvxPointInLabel(0, 0), 0);
  HdSetCurrentGC(gc_);
}

TEST(FontMetrics, GeneratedFileGivesLiberationSansWidths) {
#ifdef VOKA_FONT_METRICS_FILE
  ASSERT_EQ(QvxLoadFontMetrics(VOKA_FONT_METRICS_FILE, 1), 1);
  // Liberation Sans: "C" 1479/2048 em, "l" 455/2048 em, a blank 569/2048.
  EXPECT_EQ(QvxCharWidth('C', 3000), 3000 * 963 / 1000);
  EXPECT_LT(QvxCharWidth('l', 3000), 1000);
  EXPECT_EQ(QvxCharWidth(' ', 3000), 3000);  // codes up to 32: nominal
  EXPECT_EQ(QvxCharWidth(200, 3000), 3000);  // beyond the record: nominal
  // Code 147 is the record's last word (444/1000 em); 148 is past it.
  EXPECT_EQ(QvxCharWidth(147, 3000), 3000 * 444 / 1000);
  EXPECT_EQ(QvxCharWidth(148, 3000), 3000);
  QvxUnloadFontMetrics();
#else
  GTEST_SKIP() << "font metrics not generated in this build";
#endif
  EXPECT_EQ(QvxLoadFontMetrics("/nonexistent/fyfont1.mfm", 1), 0);
  EXPECT_EQ(QvxCharWidth('C', 3000), 3000);
}

}  // namespace
