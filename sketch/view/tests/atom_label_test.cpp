// Atom labels on screen: where the pieces of a label go, read from the
// log of drawing calls, and the plain-text pieces.
#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/perception/valence_check.h"
#include "sketch/geometry/label_part_list.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/highlight_blink.h"
#include "sketch/view/window_stack.h"
#include "sketch/chem/records/bond.h"
#include "sketch/view/atom_label_drawing.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/tests/picture_output_dir.h"
#include "sketch/view/tests/view_canvas.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

struct Glyph {
  POINT at;  // the text's reference point: baseline centre
  int32_t width;
};

// The label's texts by their characters, measured in the fonts they were
// drawn in.
std::map<std::string, Glyph> Texts(const std::vector<VokaDrawRecord>& log) {
  std::map<std::string, Glyph> out;
  for (const VokaDrawRecord& r : log) {
    if (r.kind != VOKA_DRAW_TEXT || r.logical.empty()) continue;
    out[r.text] = Glyph{r.logical[0], 0};
  }
  return out;
}

void ShowHydrogens(SkAtom* a) { SkAtomSetField(&a->flags, kAtomShiftHShow, 3, 1); }

TEST(AtomLabels, AmmoniumPutsHydrogensRightWithTheCountLoweredAndTheChargeRaised) {
  Sketch* s = NewSketch(4);
  int32_t n = AddAtomObj(s, {1500, 1500});
  SkAtom* a = AtomRec(s, n);
  a->element = 7;
  a->chg = 1;
  ShowHydrogens(a);
  s->items[n].flags &= ~kItemSelected;
  ViewCanvas canvas(s, 400, 400, 1.0);
  UpdateAtomBounds(s, n);
  canvas.Take();
  DrawAtom(s, n, kDrawNormal);
  std::map<std::string, Glyph> t = Texts(canvas.Take());
  ASSERT_EQ(t.count("N"), 1u);
  ASSERT_EQ(t.count("H"), 1u);
  ASSERT_EQ(t.count("4"), 1u);
  ASSERT_EQ(t.count("+"), 1u);
  int32_t font = SkAtomFontIndex(AtomRec(s, n));
  SelectTableFont(font);
  int32_t wN = QELStringWidth("N"), wH = QELStringWidth("H");
  SelectTableFontSmall(font);
  int32_t w4 = QELStringWidth("4"), wPlus = QELStringWidth("+");
  // N on the atom, H to its right on the same baseline.
  EXPECT_NEAR(t["N"].at.x, 1500, 1);
  EXPECT_EQ(t["H"].at.y, t["N"].at.y);
  EXPECT_NEAR(t["H"].at.x - wH / 2, t["N"].at.x + wN / 2, 2);
  // The 4 starts at the H's right edge, lowered.
  EXPECT_NEAR(t["4"].at.x - w4 / 2, t["H"].at.x + wH / 2, 2);
  EXPECT_GT(t["4"].at.y, t["H"].at.y);
  // The + starts there too, raised above the H and the 4.
  EXPECT_NEAR(t["+"].at.x - wPlus / 2, t["H"].at.x + wH / 2, 2);
  EXPECT_LT(t["+"].at.y, t["H"].at.y);
  EXPECT_LT(t["+"].at.y, t["4"].at.y);
}

// A charged nitrogen with three bonds, one of them leaving to the upper
// right where the charge would stand: the charge goes to a corner free of
// bonds, and that bond reaches the label as it does without a charge,
// instead of ending short of the charge. The picture is kept for a person
// (VOKA_PNG_DIR).
struct PaintedNitrogen {
  std::map<std::string, Glyph> texts;
  double upperRightBond = 0;  // drawn length of the bond to the upper right
  std::vector<double> bonds;  // drawn lengths of all three, in drawing order
};

// The sketch laid out and painted with nothing selected; the drawing calls.
std::vector<VokaDrawRecord> PaintLaidOut(Sketch* s, ViewCanvas& canvas) {
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  LayOutSketchForDrawing(s);
  canvas.Clear();
  canvas.Take();
  PaintSketch(s, kDrawNormal, nullptr);
  return canvas.Take();
}

PaintedNitrogen PaintNitrogen(int8_t charge, const char* picture) {
  Sketch* s = NewSketch(8);
  int32_t n = AddAtomObj(s, {1500, 1500});
  int32_t ur = AddAtomObj(s, {1672, 1401});  // up and to the right, 30 degrees
  int32_t left = AddAtomObj(s, {1302, 1500});
  int32_t down = AddAtomObj(s, {1500, 1698});
  AddBondObj(s, 1, n, ur);
  AddBondObj(s, 1, n, left);
  AddBondObj(s, 1, n, down);
  AtomRec(s, n)->element = 7;
  AtomRec(s, n)->chg = charge;
  ViewCanvas canvas(s, 200, 200, 1.0, 1250, 1250);
  std::vector<VokaDrawRecord> log = PaintLaidOut(s, canvas);
  PaintedNitrogen out;
  out.texts = Texts(log);
  for (const LoggedLine& line : LoggedLines(log)) {
    out.bonds.push_back(std::hypot(line.b.x - line.a.x, line.b.y - line.a.y));
    if (std::abs(line.b.x - 1672) < 10 && std::abs(line.b.y - 1401) < 10)
      out.upperRightBond = std::hypot(line.b.x - line.a.x, line.b.y - line.a.y);
  }
  if (picture) canvas.WritePng(PictureOutputDir("voka_label_pictures") + "/" + picture);
  return out;
}

TEST(AtomLabels, TheChargeOfANitrogenWithThreeBondsStandsClearOfThem) {
  PaintedNitrogen plain = PaintNitrogen(0, nullptr);
  PaintedNitrogen charged = PaintNitrogen(1, "charged_nitrogen_three_bonds.png");
  ASSERT_EQ(charged.texts.count("N"), 1u);
  ASSERT_EQ(charged.texts.count("+"), 1u);
  // The + leaves the upper right to its bond.
  EXPECT_FALSE(charged.texts["+"].at.x > charged.texts["N"].at.x && charged.texts["+"].at.y < charged.texts["N"].at.y);
  // Every bond is as long as without the charge: the + stands where no
  // bond passes near enough to be ended at it.
  ASSERT_GT(plain.upperRightBond, 0);
  EXPECT_NEAR(charged.upperRightBond, plain.upperRightBond, 2);
  ASSERT_EQ(charged.bonds.size(), plain.bonds.size());
  for (size_t k = 0; k < plain.bonds.size(); ++k) EXPECT_NEAR(charged.bonds[k], plain.bonds[k], 2) << k;
}

// Superscripts and numbers keep clear of the atom's bonds and of each
// other, on crowded atoms like those of metal complexes and quaternary
// nitrogens: a charged atom with a valence whose bonds leave at the given
// clock places (3 is to the right, 12 up). Each neighbour is a carbon,
// labelled when asked (then its symbol is kept clear of too).
struct CrowdedAtom {
  const char* name;
  int32_t element;
  int8_t charge;
  uint8_t valence;
  std::vector<int> clocks;
  bool labelledNeighbours;
};

// The rectangle of a painted small text around its reference point
// (baseline centre), in virtual units.
SkRect SmallTextRect(const Glyph& g, const char* text, int32_t font) {
  SelectTableFontSmall(font);
  int32_t w = QELStringWidth(text), a = QELAscent();
  return SkRect{g.at.x - w / 2, g.at.y - a, g.at.x + w / 2, g.at.y};
}

bool LineCrossesRect(const LoggedLine& line, const SkRect& r) {
  // Sampled along the line: enough for segments a few hundred units long.
  for (int k = 0; k <= 200; ++k) {
    double x = line.a.x + (line.b.x - line.a.x) * k / 200.0, y = line.a.y + (line.b.y - line.a.y) * k / 200.0;
    if (x > r.left && x < r.right && y > r.top && y < r.bottom) return true;
  }
  return false;
}

bool Overlap(const SkRect& a, const SkRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(AtomLabels, ChargeAndValenceOfACrowdedAtomCoverNoBondAndNoNeighbour) {
  const CrowdedAtom cases[] = {
      {"quaternary N, methyl to the right", 7, 1, 4, {3, 7, 11}, false},
      {"quaternary N, four bonds", 7, 1, 4, {2, 5, 8, 11}, false},
      {"imine N with a valence", 7, 0, 4, {1, 3, 9}, false},
      {"zinc between four nitrogens", 30, 2, 0, {2, 4, 8, 10}, true},
      {"nickel with a valence", 28, 0, 6, {1, 5, 7, 11}, true},
  };
  for (const CrowdedAtom& c : cases) {
    SCOPED_TRACE(c.name);
    Sketch* s = NewSketch(16);
    int32_t centre = AddAtomObj(s, {1500, 1500});
    for (int clock : c.clocks) {
      double angle = clock * M_PI / 6;
      int32_t o = AddAtomObj(s, {1500 + int32_t(std::lround(198 * std::sin(angle))),
                                 1500 - int32_t(std::lround(198 * std::cos(angle)))});
      if (c.labelledNeighbours) AtomRec(s, o)->element = 7;
      AddBondObj(s, 1, centre, o);
    }
    SkAtom* a = AtomRec(s, centre);
    a->element = c.element;
    a->chg = c.charge;
    a->valence = c.valence;
    ViewCanvas canvas(s, 200, 200, 1.0, 1250, 1250);
    std::vector<VokaDrawRecord> log = PaintLaidOut(s, canvas);
    std::map<std::string, Glyph> texts = Texts(log);
    std::vector<LoggedLine> lines = LoggedLines(log);
    int32_t font = SkAtomFontIndex(AtomRec(s, centre));
    std::vector<SkRect> shown;
    for (const char* t : {"+", "2+", "(IV)", "(VI)"}) {
      if (!texts.count(t)) continue;
      SkRect r = SmallTextRect(texts[t], t, font);
      for (const LoggedLine& line : lines) EXPECT_FALSE(LineCrossesRect(line, r)) << t << " on a bond";
      shown.push_back(r);
    }
    EXPECT_EQ(shown.size(), size_t((c.charge != 0) + (c.valence != 0)));
    if (shown.size() == 2) {
      EXPECT_FALSE(Overlap(shown[0], shown[1])) << "charge and valence on each other";
    }
    if (c.labelledNeighbours) {
      SelectTableFont(font);
      int32_t w = QELStringWidth("N"), asc = QELAscent();
      for (const auto& [t, g] : texts) {
        if (t != "N") continue;
        SkRect n{g.at.x - w / 2, g.at.y - asc, g.at.x + w / 2, g.at.y};
        for (const SkRect& r : shown) EXPECT_FALSE(Overlap(r, n)) << "a superscript on a neighbour's N";
      }
    }
  }
}

// Radical marks and query texts keep clear of the bonds as the charge
// does: a copper with a doublet radical whose bonds leave at the four
// clock quarters (the dot would stand on the bond to the right), the
// triplet mark and a substitution count query beside a double bond to the
// right. A mark that stood on a bond would also end it short.
TEST(AtomLabels, RadicalMarksAndQueryTextsCoverNoBond) {
  struct Case {
    const char* name;
    int32_t element;
    uint8_t rad;
    int8_t substcount;
    std::vector<int> clocks;
    int32_t rightBondType;
  };
  const Case cases[] = {
      {"copper doublet, four bonds", 29, 2, 0, {12, 3, 6, 9}, 1},
      {"copper doublet beside a charge", 29, 2, 0, {3, 5, 9}, 1},
      {"nitrogen singlet to the right", 7, 1, 0, {3, 8, 10}, 1},
      {"nitrogen triplet to the right", 7, 3, 0, {3, 8, 10}, 1},
      {"substitution count by a double bond", 7, 0, 2, {3, 8, 10}, 2},
  };
  // The drawn bonds and the marks of the atom, with or without its marks.
  auto paint = [](const Case& c, bool marked, std::vector<double>* bonds, std::vector<SkRect>* marks) {
    Sketch* s = NewSketch(16);
    int32_t centre = AddAtomObj(s, {1500, 1500});
    for (int clock : c.clocks) {
      double angle = clock * M_PI / 6;
      int32_t o = AddAtomObj(s, {1500 + int32_t(std::lround(198 * std::sin(angle))),
                                 1500 - int32_t(std::lround(198 * std::cos(angle)))});
      AddBondObj(s, clock == 3 ? c.rightBondType : 1, centre, o);
    }
    SkAtom* a = AtomRec(s, centre);
    a->element = c.element;
    if (marked) {
      a->rad = c.rad;
      a->substcount = c.substcount;
    }
    if (c.element == 29 && c.clocks.size() == 3) a->chg = 1;
    ViewCanvas canvas(s, 200, 200, 1.0, 1250, 1250);
    std::vector<VokaDrawRecord> log = PaintLaidOut(s, canvas);
    std::vector<LoggedLine> lines = LoggedLines(log);
    for (const VokaDrawRecord& r : log) {
      if (r.kind == VOKA_DRAW_ELLIPSE && r.logical.size() >= 2)
        marks->push_back(SkRect{r.logical[0].x, r.logical[0].y, r.logical[1].x, r.logical[1].y});
      if (r.kind == VOKA_DRAW_TEXT && !r.logical.empty() && (r.text == "^^" || r.text[0] == '(')) {
        SelectTableFontSmall(SkAtomFontIndex(AtomRec(s, centre)));
        int32_t w = QELStringWidth(r.text.c_str()), asc = QELAscent();
        marks->push_back(SkRect{r.logical[0].x - w / 2, r.logical[0].y - asc, r.logical[0].x + w / 2, r.logical[0].y});
      }
    }
    for (const SkRect& m : *marks)
      for (const LoggedLine& line : lines) EXPECT_FALSE(LineCrossesRect(line, m)) << "a mark on a bond";
    for (const LoggedLine& line : lines) bonds->push_back(std::hypot(double(line.b.x - line.a.x), double(line.b.y - line.a.y)));
    // Four bonds exceed copper's valence: the warning's mark goes with the sketch.
    ClearValenceWarning(canvas.sketch());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> plain, marked;
    std::vector<SkRect> none, marks;
    paint(c, false, &plain, &none);
    paint(c, true, &marked, &marks);
    EXPECT_FALSE(marks.empty());
    // No bond ends short at a mark standing on it or next to it.
    ASSERT_EQ(marked.size(), plain.size());
    for (size_t k = 0; k < plain.size(); ++k) EXPECT_NEAR(marked[k], plain[k], 2) << k;
  }
}

// The map numbers of neighbouring atoms stand clear of each other: on a
// straight chain of short bonds every number would stand above its atom,
// wider than the bond.
TEST(AtomLabels, MapNumbersOfNeighboursDoNotCoverEachOther) {
  Sketch* s = NewSketch(16);
  std::vector<int32_t> chain;
  for (int k = 0; k < 4; ++k) chain.push_back(AddAtomObj(s, {1300 + 100 * k, 1500}));
  for (int k = 0; k + 1 < 4; ++k) AddBondObj(s, 1, chain[k], chain[k + 1]);
  const int32_t maps[] = {116, 110, 112, 111};
  for (int k = 0; k < 4; ++k) AtomRec(s, chain[k])->aamapNum = maps[k];
  ViewCanvas canvas(s, 300, 200, 1.0, 1200, 1250);
  // A second layout sees the numbers that the first placed.
  LayOutSketchForDrawing(s);
  std::map<std::string, Glyph> texts = Texts(PaintLaidOut(s, canvas));
  std::vector<SkRect> boxes;
  for (int32_t m : maps) {
    std::string t = "." + std::to_string(m) + ".";
    ASSERT_EQ(texts.count(t), 1u) << t;
    SkAtom* a = AtomRec(s, chain[0]);
    SelectTableFontAtSize(SkAtomFontIndex(a), GetDrawSettings()->numberSize);
    int32_t w = QELStringWidth(t.c_str()), asc = QELAscent();
    boxes.push_back(SkRect{texts[t].at.x - w / 2, texts[t].at.y - asc, texts[t].at.x + w / 2, texts[t].at.y});
  }
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << i << " " << j;
}

// An atom with bonds at the given clock places (3 is to the right, 12 up),
// painted with its charge, molfile valence and map number; the drawn
// length of each of its bonds, in the order given, and the texts drawn.
struct PaintedAtom {
  std::map<std::string, Glyph> texts;
  std::vector<double> bonds;
  std::vector<LoggedLine> lines;
};

PaintedAtom PaintAtom(int32_t element, int8_t charge, int32_t valence, int32_t map, std::vector<int> clocks,
                      int bondOrder, const char* picture) {
  Sketch* s = NewSketch(16);
  const SkPoint at{1500, 1500};
  int32_t n = AddAtomObj(s, at);
  std::vector<SkPoint> ends;
  for (int clock : clocks) {
    double angle = (3 - clock) * M_PI / 6;
    SkPoint e{at.x + static_cast<int32_t>(std::lround(198 * std::cos(angle))),
              at.y - static_cast<int32_t>(std::lround(198 * std::sin(angle)))};
    int32_t other = AddAtomObj(s, e);
    AddBondObj(s, ends.empty() ? bondOrder : 1, n, other);
    ends.push_back(e);
  }
  SkAtom* a = AtomRec(s, n);
  a->element = element;
  a->chg = charge;
  a->valence = valence;
  a->aamapNum = map;
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  ViewCanvas canvas(s, 200, 200, 1.0, 1250, 1250);
  LayOutSketchForDrawing(s);
  canvas.Clear();
  canvas.Take();
  PaintSketch(s, kDrawNormal, nullptr);
  std::vector<VokaDrawRecord> log = canvas.Take();
  PaintedAtom out;
  out.texts = Texts(log);
  out.lines = LoggedLines(log);
  for (const SkPoint& e : ends) {
    double longest = 0;
    for (const LoggedLine& line : out.lines)
      if (std::abs(line.b.x - e.x) < 10 && std::abs(line.b.y - e.y) < 10)
        longest = std::max(longest, std::hypot(line.b.x - line.a.x, line.b.y - line.a.y));
    out.bonds.push_back(longest);
  }
  if (picture) canvas.WritePng(PictureOutputDir("voka_label_pictures") + "/" + picture);
  return out;
}

// The molfile valence ("(IV)") goes where the charge goes, to a side free
// of bonds: every bond reaches the label as it does without the valence
// (a nitro nitrogen N+(IV), an N-oxide's O-(I), a nitrogen with a bond to
// the upper right).
TEST(AtomLabels, TheValenceTextStandsClearOfTheBonds) {
  struct Case {
    const char* name;
    int32_t element;
    int8_t charge;
    int32_t valence;
    std::vector<int> clocks;
    const char* text;
  } cases[] = {
      {"nitro_nitrogen", 7, 1, 4, {9, 1, 5}, "(IV)"},
      {"nitrogen_bond_upper_right", 7, 0, 4, {2, 9, 6}, "(IV)"},
      {"nitrogen_bonds_right", 7, 1, 4, {3, 11, 7}, "(IV)"},
      {"oxide_oxygen", 8, -1, 1, {3}, "(I)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintedAtom plain = PaintAtom(c.element, c.charge, 0, 0, c.clocks, 1, nullptr);
    PaintedAtom valence = PaintAtom(c.element, c.charge, c.valence, 0, c.clocks, 1,
                                    (std::string("valence_") + c.name + ".png").c_str());
    ASSERT_EQ(valence.texts.count(c.text), 1u);
    for (size_t k = 0; k < c.clocks.size(); ++k) {
      ASSERT_GT(plain.bonds[k], 0) << c.clocks[k];
      EXPECT_NEAR(valence.bonds[k], plain.bonds[k], 2) << "the bond at " << c.clocks[k] << " o'clock";
    }
  }
}

// The map number stands clear of the lines of a triple bond as of a
// single one: the number's reference point is farther from every line of
// the atom's bonds than half its height.
TEST(AtomLabels, TheMapNumberStandsClearOfATripleBond) {
  for (int order : {1, 3}) {
    SCOPED_TRACE(order);
    PaintedAtom p = PaintAtom(6, 0, 0, 13, {3, 9}, order, order == 3 ? "map_number_triple_bond.png" : nullptr);
    ASSERT_EQ(p.texts.count(".13."), 1u);
    POINT t = p.texts[".13."].at;
    for (const LoggedLine& line : p.lines) {
      // Distance from the text's point to the line segment.
      double ax = line.a.x, ay = line.a.y, bx = line.b.x, by = line.b.y;
      double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
      double u = len2 > 0 ? std::clamp(((t.x - ax) * dx + (t.y - ay) * dy) / len2, 0.0, 1.0) : 0;
      double d = std::hypot(t.x - (ax + u * dx), t.y - (ay + u * dy));
      EXPECT_GT(d, 30) << "line " << line.a.x << "," << line.a.y << " - " << line.b.x << "," << line.b.y
                       << " text at " << t.x << "," << t.y;
    }
  }
}

TEST(AtomLabels, ATerminalCarbonWithItsBondToTheRightReadsH3C) {
  Sketch* s = NewSketch(4);
  int32_t c = AddAtomObj(s, {1500, 1500});
  int32_t o = AddAtomObj(s, {1700, 1500});
  AddBondObj(s, 1, c, o);
  // The carbon shows its label (terminal carbons with hydrogens shown).
  SkAtomSetField(&AtomRec(s, c)->flags, kAtomShiftHShow, 3, 2);
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  ViewCanvas canvas(s, 400, 400, 1.0);
  UpdateAtomBounds(s, c);
  canvas.Take();
  DrawAtom(s, c, kDrawNormal);
  std::map<std::string, Glyph> t = Texts(canvas.Take());
  ASSERT_EQ(t.count("C"), 1u);
  ASSERT_EQ(t.count("H"), 1u);
  ASSERT_EQ(t.count("3"), 1u);
  // C stands on the atom; H and its count go to the left.
  EXPECT_NEAR(t["C"].at.x, 1500, 1);
  EXPECT_LT(t["H"].at.x, t["3"].at.x);
  EXPECT_LT(t["3"].at.x, t["C"].at.x);
  EXPECT_GT(t["3"].at.y, t["H"].at.y);
}

TEST(AtomLabels, TextPieces) {
  SkAtom a{};
  a.rbcount = -2;
  a.substcount = -1;
  a.flags = kAtomUnsat;
  char text[64];
  FormatAtomQueryCounts(&a, text, sizeof text);
  EXPECT_STREQ(text, "(r*,s0,u)");
  a.rbcount = 3;
  a.substcount = 0;
  a.flags = 0;
  FormatAtomQueryCounts(&a, text, sizeof text);
  EXPECT_STREQ(text, "(r3)");
  a.flags = kAtomRxnInversion | kAtomExactChange;
  FormatAtomReactionFlags(&a, text, sizeof text);
  EXPECT_STREQ(text, ".inv,ext.");
  a.flags = kAtomRxnRetention;
  FormatAtomReactionFlags(&a, text, sizeof text);
  EXPECT_STREQ(text, ".ret.");
  // A buffer too small is cut, never overrun.
  char small[4];
  a.rbcount = -2;
  a.substcount = -2;
  a.flags = kAtomUnsat;
  FormatAtomQueryCounts(&a, small, sizeof small);
  EXPECT_LT(std::strlen(small), sizeof small);
}

}  // namespace

namespace {

// The Atom page preview: an element common to the atoms edited but not
// shown on them in grey, an element that differs as a grey box.
TEST(AtomLabels, ThePreviewShowsWhatIsNotCommonInGrey) {
  Sketch* s = NewSketch(4);
  int32_t n = AddAtomObj(s, {1500, 1500});
  s->items[n].flags &= ~kItemSelected;
  ViewCanvas canvas(s, 400, 400, 1.0);
  const COLORREF grey = RGB(192, 192, 192);
  struct Case {
    int32_t element;
    uint8_t bonds;
    uint32_t mask;
    const char* text;  // null: a grey box instead
    bool greyText;
  } cases[] = {
      {7, 0, kPreviewElementDetermined, "N", false},  // common and shown
      {6, 2, kPreviewElementDetermined, "C", true},   // common, not shown on a chain carbon
      {7, 0, 0, nullptr, false},                      // not common
  };
  for (const Case& c : cases) {
    SkAtom preview = *AtomRec(s, n);
    preview.hdr.owner = nullptr;
    preview.element = c.element;
    preview.bondCount = c.bonds;
    preview.attrMask = c.mask;
    canvas.Take();
    DrawAtomPreview(&preview);
    std::vector<VokaDrawRecord> log = canvas.Take();
    const VokaDrawRecord* text = nullptr;
    bool greyBox = false;
    for (const VokaDrawRecord& r : log) {
      if (r.kind == VOKA_DRAW_TEXT && r.text == (c.text ? c.text : "N")) text = &r;
      if (r.kind != VOKA_DRAW_TEXT && r.brush_style == BS_SOLID && r.brush_color == grey) greyBox = true;
    }
    if (!c.text) {
      EXPECT_EQ(text, nullptr);
      EXPECT_TRUE(greyBox);
      continue;
    }
    ASSERT_NE(text, nullptr) << c.text;
    EXPECT_EQ(text->text_color == grey, c.greyText) << c.text;
    EXPECT_FALSE(greyBox);
  }
}

TEST(AtomLabels, DebugNumberingWritesTheAtomsLabel) {
  Sketch* s = NewSketch(4);
  int32_t n = AddAtomObj(s, {1500, 1500});
  AtomRec(s, n)->element = 7;
  AtomRec(s, n)->number = 12;
  s->items[n].flags &= ~kItemSelected;
  ViewCanvas canvas(s, 400, 400, 1.0);
  SetDebugNumberingMode(kDebugNumberingOn);
  UpdateAtomBounds(s, n);
  canvas.Take();
  DrawAtom(s, n, kDrawNormal);
  SetDebugNumberingMode(0);
  std::map<std::string, Glyph> t = Texts(canvas.Take());
  EXPECT_EQ(t.count("N"), 1u);
  EXPECT_EQ(t.count("12"), 1u) << "the atom's number";
}

TEST(AtomLabels, CrosslinkNumbersStandOverTheLabelWhileCrosslinksAreHidden) {
  Sketch* s = NewSketch(8);
  int32_t n = AddAtomObj(s, {1500, 1500});
  int32_t a = AddAtomObj(s, {1500, 1800}), b = AddAtomObj(s, {1800, 1500}), c = AddAtomObj(s, {1200, 1500});
  AddBondObj(s, 1, n, a);
  int32_t x1 = AddBondObj(s, 1, n, b), x3 = AddBondObj(s, 1, n, c);
  AtomRec(s, n)->element = 7;
  AtomRec(s, n)->flags |= kAtomSeqNumbers;
  BondRec(s, x1)->crosslinkNumber = 1;
  BondRec(s, x3)->crosslinkNumber = 3;
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  ViewCanvas canvas(s, 400, 400, 1.0);
  char text[kCrosslinkTextSize];
  SkRect r;
  ASSERT_EQ(DrawCrosslinkNumbers(s, n, &r, text, 0), 1);
  EXPECT_STREQ(text, "x1,3");
  SkRect label;
  CalcAtomLabelRect(AtomRec(s, n), &label);
  EXPECT_EQ(r.bottom, label.top);
  EXPECT_NEAR((r.left + r.right) / 2.0, (label.left + label.right) / 2.0, 1.0);
  // Drawn only while the crosslink bonds themselves are hidden.
  for (int32_t show : {1, 0}) {
    SetSequenceShowField(kShowCrosslinkBonds, show);
    UpdateAtomBounds(s, n);
    canvas.Take();
    DrawAtom(s, n, kDrawNormal);
    std::map<std::string, Glyph> t = Texts(canvas.Take());
    EXPECT_EQ(t.count("x1,3"), show ? 0u : 1u);
    if (!show) {
      EXPECT_LE(AtomRec(s, n)->hdr.bounds.top, r.top);
    }
  }
  SetSequenceShowField(kShowCrosslinkBonds, 1);
  // An atom without crosslink bonds has no numbers.
  EXPECT_EQ(DrawCrosslinkNumbers(s, a, &r, text, 0), 0);
  EXPECT_STREQ(text, "");
}

TEST(AtomLabels, WhileBlinkingAnAtomWhoseBondsDoNotBlinkIsOutlinedAlone) {
  Sketch* s = NewSketch(4);
  int32_t n = AddAtomObj(s, {1500, 1500}), c = AddAtomObj(s, {1800, 1500});
  int32_t bond = AddBondObj(s, 1, n, c);
  AtomRec(s, n)->element = 7;
  ViewCanvas canvas(s, 400, 400, 1.0);
  UpdateAtomBounds(s, n);
  uint32_t bit = GetBlinkBit(s, 1);
  ASSERT_NE(bit, 0u);
  LockSketchWindowDataNoSketch()->blinkOn = 1;
  UnlockSketchWindowData();
  auto frames = [&]() {
    int32_t count = 0;
    for (const VokaDrawRecord& r : canvas.Take()) count += r.kind == VOKA_DRAW_FILL_RECT || r.kind == VOKA_DRAW_RECTANGLE;
    return count;
  };
  canvas.Take();
  DrawAtom(s, n, kDrawBlink);
  EXPECT_GT(frames(), 0);
  // With its bond blinking too, the bond's outline stands for it.
  s->items[bond].flags |= bit;
  DrawAtom(s, n, kDrawBlink);
  EXPECT_EQ(frames(), 0);
  // Other outline modes never outline an atom with bonds.
  s->items[bond].flags &= ~bit;
  DrawAtom(s, n, kDrawOwnPen | kDrawOutline);
  EXPECT_EQ(frames(), 0);
  LockSketchWindowDataNoSketch()->blinkOn = 0;
  UnlockSketchWindowData();
  KillBlinkTimer();
}

// A damaged file can put atoms at the edge of the int32 range, with a
// neighbour at the other edge. Their labels are not laid out (the
// measured rectangle is the atom's point); labels of ordinary atoms are.
TEST(AtomLabels, AtomsAtTheEdgeOfTheRangeGetNoLabel) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    SkPoint atom, neighbour;
    bool laidOut;
  };
  const Case cases[] = {
      {{1500, 1500}, {1700, 1500}, true},
      {{kMax, kMax}, {kMin, kMin}, false},
      {{kMin, kMin}, {kMax, kMax}, false},
      {{kMax - 3, kMin + 3}, {kMin + 3, kMax - 3}, false},
      {{kMax, 1500}, {kMin, 1500}, false},
      {{1500, kMin}, {1500, kMax}, false},
  };
  auto same = [](const SkRect& a, const SkRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.atom.x << "," << c.atom.y);
    Sketch* s = NewSketch(4);
    int32_t o = AddAtomObj(s, c.neighbour);
    int32_t n = AddAtomObj(s, c.atom);
    AddBondObj(s, 1, o, n);
    SkAtom* a = AtomRec(s, n);
    a->element = 7;
    a->chg = 1;
    a->rad = 2;
    a->msdif = 1;
    ShowHydrogens(a);
    ViewCanvas canvas(s, 400, 400, 1.0);
    SkRect r;
    CalcAtomLabelRect(AtomRec(s, n), &r);
    SkRect point{c.atom.x, c.atom.y, c.atom.x, c.atom.y};
    if (c.laidOut) {
      EXPECT_LT(r.left, point.left);
      EXPECT_GT(r.right, point.right);
    } else {
      EXPECT_TRUE(same(r, point));
    }
    canvas.Take();
    DrawAtomLabel(AtomRec(s, n), kLabelDraw);
    EXPECT_EQ(!Texts(canvas.Take()).empty(), c.laidOut);
    UpdateAtomBounds(s, n);
    DrawAtom(s, n, kDrawNormal);
    MeasureLabelText(c.atom, "CH^\\s3", SkAtomFontIndex(AtomRec(s, n)), &r);
    if (c.laidOut)
      EXPECT_GT(r.right - r.left, 0);
    else
      EXPECT_TRUE(same(r, point));
  }
}

}  // namespace

namespace {

// A nitro group N+(IV)(=O)O-(I) on a carbon, turned to each of the twelve
// clock directions: no text of one atom stands on a text of another, and
// no line (bond or minus bar) crosses a valence. The oxide's marks used to
// land on the nitrogen's where the two stand side by side.
TEST(AtomLabels, TheMarksOfANitroGroupStandClearOfEachOther) {
  for (int turn = 0; turn < 12; ++turn) {
    SCOPED_TRACE(turn);
    Sketch* s = NewSketch(16);
    auto along = [](int clock, SkPoint from) {
      double angle = (3 - clock) * M_PI / 6;
      return SkPoint{from.x + int32_t(std::lround(198 * std::cos(angle))),
                     from.y - int32_t(std::lround(198 * std::sin(angle)))};
    };
    const SkPoint carbon{1500, 1500}, nitrogen = along(3 + turn, carbon);
    int32_t c = AddAtomObj(s, carbon), n = AddAtomObj(s, nitrogen);
    int32_t o1 = AddAtomObj(s, along(1 + turn, nitrogen)), o2 = AddAtomObj(s, along(5 + turn, nitrogen));
    AddBondObj(s, 1, c, n);
    AddBondObj(s, 2, n, o1);
    AddBondObj(s, 1, n, o2);
    SkAtom* a = AtomRec(s, n);
    a->element = 7;
    a->chg = 1;
    a->valence = 4;
    AtomRec(s, o1)->element = 8;
    a = AtomRec(s, o2);
    a->element = 8;
    a->chg = -1;
    a->valence = 1;
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
    ViewCanvas canvas(s, 360, 360, 2.0, 1000, 1000);
    LayOutSketchForDrawing(s);
    canvas.Clear();
    canvas.Take();
    PaintSketch(s, kDrawNormal, nullptr);
    std::vector<VokaDrawRecord> log = canvas.Take();
    if (turn == 5) canvas.WritePng(PictureOutputDir("voka_label_pictures") + "/nitro_marks.png");
    int32_t font = SkAtomFontIndex(AtomRec(s, n));
    std::vector<std::pair<std::string, SkRect>> texts;
    for (const VokaDrawRecord& r : log) {
      if (r.kind != VOKA_DRAW_TEXT || r.logical.empty()) continue;
      bool symbol = r.text == "N" || r.text == "O";
      if (symbol)
        SelectTableFont(font);
      else
        SelectTableFontSmall(font);
      int32_t w = QELStringWidth(r.text.c_str()), asc = QELAscent();
      texts.push_back({r.text, SkRect{r.logical[0].x - w / 2, r.logical[0].y - asc, r.logical[0].x + w / 2,
                                      r.logical[0].y}});
    }
    ASSERT_EQ(std::count_if(texts.begin(), texts.end(), [](const auto& t) { return t.first == "(IV)"; }), 1);
    ASSERT_EQ(std::count_if(texts.begin(), texts.end(), [](const auto& t) { return t.first == "(I)"; }), 1);
    for (size_t i = 0; i < texts.size(); ++i)
      for (size_t j = i + 1; j < texts.size(); ++j)
        EXPECT_FALSE(Overlap(texts[i].second, texts[j].second)) << texts[i].first << " on " << texts[j].first;
    for (const auto& [text, r] : texts) {
      if (text != "(IV)" && text != "(I)") continue;
      for (const LoggedLine& line : LoggedLines(log)) EXPECT_FALSE(LineCrossesRect(line, r)) << "a line on " << text;
    }
  }
}

}  // namespace

namespace {

// Small pieces of a label, each drawn alone on one atom: a single minus is
// a bar and no text, a double one the text "2-"; the isotope code -19 on
// carbon is its nominal mass; hydrogen position 5 is a filled dot with no
// hydrogen text.
TEST(AtomLabels, MinusBarIsotopeCodeAndHydrogenDot) {
  struct Case {
    const char* name;
    int32_t element, charge, msdif, hpos;
    std::vector<std::string> texts;  // every text drawn, in order
    int lines, dots;
  };
  const Case cases[] = {
      {"single minus", 8, -1, 0, 0, {"O"}, 1, 0},
      {"double minus", 8, -2, 0, 0, {"O", "2-"}, 0, 0},
      {"isotope code -19", 6, 0, -19, 0, {"C", "12"}, 0, 0},
      {"hydrogen dot", 7, 0, 0, 5, {"N"}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sketch* s = NewSketch(4);
    int32_t n = AddAtomObj(s, {1500, 1500});
    SkAtom* a = AtomRec(s, n);
    a->element = c.element;
    a->chg = c.charge;
    a->msdif = c.msdif;
    if (c.hpos) {
      ShowHydrogens(a);
      SkAtomSetField(&a->flags, kAtomShiftHPos, 0xF, static_cast<uint32_t>(c.hpos));
      a->dotWidth = 40;
    }
    s->items[n].flags &= ~kItemSelected;
    ViewCanvas canvas(s, 400, 400, 1.0);
    UpdateAtomBounds(s, n);
    canvas.Take();
    DrawAtom(s, n, kDrawNormal);
    std::vector<std::string> texts;
    int lines = 0, dots = 0;
    for (const VokaDrawRecord& r : canvas.Take()) {
      if (r.kind == VOKA_DRAW_TEXT) texts.push_back(r.text);
      if (r.kind == VOKA_DRAW_LINE || r.kind == VOKA_DRAW_POLYLINE) ++lines;
      if (r.kind == VOKA_DRAW_ELLIPSE) ++dots;
    }
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(dots, c.dots);
  }
}

}  // namespace

namespace {

// An alias "OMe" with its bond to the right reads to the left: as typed,
// its last character on the atom; with the reverse flag as MeO, the O on
// the atom. (A hydride alias such as CH3 becomes its element instead.)
TEST(AtomLabels, ALeftPointingAliasIsReversedOnlyWithItsFlag) {
  for (bool reverse : {false, true}) {
    SCOPED_TRACE(reverse);
    Sketch* s = NewSketch(4);
    int32_t c = AddAtomObj(s, {1500, 1500});
    int32_t o = AddAtomObj(s, {1700, 1500});
    AddBondObj(s, 1, c, o);
    SkSetAtomAlias(s, c, "OMe");
    if (reverse) AtomRec(s, c)->flags |= kAtomCanReverse;
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
    ViewCanvas canvas(s, 400, 400, 1.0);
    UpdateAtomBounds(s, c);
    canvas.Take();
    DrawAtom(s, c, kDrawNormal);
    // The characters drawn, left to right, and which one stands on the atom.
    std::vector<std::pair<int32_t, std::string>> pieces;
    for (const VokaDrawRecord& r : canvas.Take())
      if (r.kind == VOKA_DRAW_TEXT && !r.logical.empty()) pieces.push_back({r.logical[0].x, r.text});
    std::sort(pieces.begin(), pieces.end());
    std::string read;
    for (const auto& p : pieces) read += p.second;
    EXPECT_EQ(read, reverse ? "MeO" : "OMe");
    // The atom lies under the last character.
    ASSERT_FALSE(pieces.empty());
    const auto& last = pieces.back();
    SelectTableFont(SkAtomFontIndex(AtomRec(s, c)));
    int32_t w = QELStringWidth(last.second.c_str());
    EXPECT_GT(last.first + w, 1500) << "the atom under the last character";
    EXPECT_LT(last.first - w, 1500);
  }
}

}  // namespace
