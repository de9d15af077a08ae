// Atom labels, drawn and measured by one routine. Pieces are laid out from
// the symbol's rectangle R: the isotope at its top left, hydrogens on
// their side with their count lowered, then charge (raised), radical,
// valence, value and query texts to the right. In measuring mode each
// piece grows the measuring rectangle and joins the list of label pieces,
// which ends the atom's bonds at the label.
#include "sketch/view/atom_label_drawing.h"

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/perception/valence_check.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/geometry/label_part_list.h"
#include "sketch/geometry/text_line_rects.h"
#include "sketch/model/sketch.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/view/drawing_points.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/seams/sketch_file_seam.h"
#include "sketch/tools/number_label_placement.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/atom_label_internal.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/attachment_marks.h"
#include "sketch/view/clock_positions.h"
#include "sketch/view/highlight_blink.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
constexpr int32_t kMaxLabel = 80;

// A label is laid out by adding text extents, dot sizes and bond offsets to
// its anchor. Anchors this far out (only a damaged file puts them there)
// get no label: its pieces could not be held in int32 coordinates.
constexpr int32_t kLabelReach = 1 << 30;

bool WithinLabelReach(SkPoint p) {
  return p.x > -kLabelReach && p.x < kLabelReach && p.y > -kLabelReach && p.y < kLabelReach;
}

struct Label {
  SkAtom* atom;
  Sketch* sketch;
  int32_t item;
  int32_t mode;  // 0 draw, 1 measure
  bool preview;
  int32_t font;
  SkPoint anchor;
  int32_t side;
  int32_t dn, hn;
};

int32_t HydrogenPosition(const SkAtom* a) { return static_cast<int32_t>(SkAtomField(a->flags, kAtomShiftHPos, 0xF)); }
int32_t AutoHydrogenSide(const SkAtom* a) { return static_cast<int32_t>(SkAtomField(a->flags, kAtomShiftHSide, 0xF)); }

void Normal(const Label& l) { SelectTableFont(l.font); }
void Small(const Label& l) { SelectTableFontSmall(l.font); }
int32_t LineHeight() { return QELAscent() + QELDescent(); }

SkRect RectAt(int32_t x, int32_t y, const char* text, uint32_t flags, int32_t charNumber = 0) {
  SkRect r;
  GetTextRectAt(x, y, text, flags, charNumber, &r);
  return r;
}

void Piece(const Label& l, const SkRect& r, const char* text) { DrawLabelPiece(r, text, l.mode == 1 ? 1 : 0); }

SkRect Offset(SkRect r, int32_t dx, int32_t dy) { return SkRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The label anchor: the atom's point, its x or y aligned with a neighbour
// of lower index that lies within 10 units of it, so that short vertical
// and horizontal bonds stay straight.
SkPoint LabelAnchor(Sketch* sketch, int32_t atom) {
  SkAtom* a = SkAtomItem(sketch, atom);
  SkPoint p{a->xInt, a->yInt};
  for (int32_t k = 0; k < a->bondCount; ++k) {
    int32_t other = SkGetAtomNeighbor(sketch, atom, k);
    SkAtom* o = SkAtomItem(sketch, other);
    if (!o || other > atom) continue;
    // In int64: a damaged file may hold points at both ends of the range.
    if (p.x != o->xInt && std::abs(int64_t{p.x} - o->xInt) <= 10) p.x = o->xInt;
    if (p.y != o->yInt && std::abs(int64_t{p.y} - o->yInt) <= 10) p.y = o->yInt;
  }
  return p;
}

void DrawDot(const Label& l, const SkRect& r, bool filled) {
  if (l.mode == 1) {
    UnionLabelBounds(r);
    AddLabelPiece(r, 0);
    return;
  }
  RECT rr{r.left, r.top, r.right, r.bottom};
  QELPenState pen;
  QELGetPenState(&pen);
  COLORREF fill;
  QELGetFillColor(&fill);
  QELFillAttribute(filled ? 1 : 0, &pen.colour);
  QELPaintOval(&rr);
  QELFillAttribute(0, &fill);
}

// The length of the bar that stands for a single negative charge in the
// upper right.
int32_t MinusBarLength() { return (2 * QELXSize(1) + 1) / 3 + 40; }

void MinusBar(const Label& l, int32_t x, int32_t y, SkRect* r, int32_t e) {
  int32_t length = MinusBarLength();
  if (l.mode == 1) {
    int32_t half = LineHeight() / 2;
    SkRect m{x, y - half, x + length, y + half};
    UnionLabelBounds(m);
    AddLabelPiece(m, 0);
  } else {
    FontSpec f{};
    bool bold = GetTableFont(l.font, &f) && (f.fontStyle == 1 || f.fontStyle == 3 || f.fontStyle == 5 ||
                                             f.fontStyle == 7);
    int32_t t = bold ? std::abs(e) : std::abs(e / 2);
    if (!bold && t <= 5) t = 0;
    for (int32_t k = 0; k <= t; ++k) {
      QELMoveTo(x + 10, y + k);
      QELLineTo(x + length - 10, y + k);
    }
  }
  r->right = x + length;
}

// Value and query texts: after the symbol, or centred on the anchor when
// there is none (from then on they follow it).
void TrailingText(Label& l, SkRect* R, bool* symbolDrawn, const char* text, bool queryText) {
  Small(l);
  SkRect r;
  if (*symbolDrawn) {
    r = RectAt(R->right, l.anchor.y, text, kTextAlignMiddle);
  } else {
    r = RectAt(l.anchor.x, l.anchor.y, text, (queryText ? 0 : kTextAlignCentre) | kTextAlignMiddle);
    *symbolDrawn = true;
    *R = r;
  }
  Piece(l, r, text);
  R->right = r.right;
}

// The drawn part of each bond of the atom: a segment from where it leaves
// the label's rectangle (or the atom) to the other atom, and the
// half-width its lines take (the side lines of a double or triple bond).
struct BondBand {
  double ax, ay, bx, by;
  double half;
};

std::vector<BondBand> BondBands(const Label& l, const SkRect* label) {
  std::vector<BondBand> out;
  if (!l.sketch || l.item < 0) return out;
  SkAtom* a = SkAtomItem(l.sketch, l.item);
  if (!a) return out;
  for (int32_t k = 0; k < a->bondCount; ++k) {
    int32_t bond = SkAtomBondList(a)[k];
    int32_t other = SkGetAtomNeighbor(l.sketch, l.item, k);
    const SkAtom* o = other >= 0 ? SkAtomItem(l.sketch, other) : nullptr;
    if (!o || !SkValidItem(l.sketch, bond)) continue;
    double ax = l.anchor.x, ay = l.anchor.y, dx = double(o->xInt) - ax, dy = double(o->yInt) - ay;
    double t = 0;
    if (label) {
      // Where the bond leaves the label's rectangle, which holds the anchor.
      double exit = 1;
      if (dx > 0) exit = std::min(exit, (label->right - ax) / dx);
      if (dx < 0) exit = std::min(exit, (label->left - ax) / dx);
      if (dy > 0) exit = std::min(exit, (label->bottom - ay) / dy);
      if (dy < 0) exit = std::min(exit, (label->top - ay) / dy);
      t = std::clamp(exit, 0.0, 1.0);
    }
    const SkBond* b = SkBondItem(l.sketch, bond);
    if (!b) continue;
    double pen = b->hdr.penWidth;
    // A single bond is its line; the others have side lines a spacing off.
    double half = (SkBondType(b) != 1 ? GetBondLineSpacing(l.sketch, bond) : 0) + pen / 2 + 1;
    out.push_back({ax + t * dx, ay + t * dy, ax + dx, ay + dy, half});
  }
  return out;
}

double PointSegmentDistance(double px, double py, const BondBand& b) {
  double dx = b.bx - b.ax, dy = b.by - b.ay, len2 = dx * dx + dy * dy;
  double u = len2 > 0 ? std::clamp(((px - b.ax) * dx + (py - b.ay) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(px - (b.ax + u * dx), py - (b.ay + u * dy));
}

bool SegmentCrossesRect(const BondBand& b, const SkRect& r) {
  // Liang-Barsky clipping of the segment to the rectangle.
  double t0 = 0, t1 = 1, dx = b.bx - b.ax, dy = b.by - b.ay;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {b.ax - r.left, r.right - b.ax, b.ay - r.top, r.bottom - b.ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

// Whether a text rectangle, grown by the margin bonds keep from labels,
// would cover or touch a line of the bands.
bool MeetsBands(SkRect r, const std::vector<BondBand>& bands, int32_t margin = 0) {
  margin = std::max(margin, 0);
  r = SkRect{r.left - margin, r.top - margin, r.right + margin, r.bottom + margin};
  for (const BondBand& b : bands) {
    if (SegmentCrossesRect(b, r)) return true;
    const double corners[4][2] = {{double(r.left), double(r.top)},
                                  {double(r.right), double(r.top)},
                                  {double(r.left), double(r.bottom)},
                                  {double(r.right), double(r.bottom)}};
    for (const auto& c : corners)
      if (PointSegmentDistance(c[0], c[1], b) < b.half) return true;
    auto inside = [&](double x, double y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; };
    auto nearRect = [&](double x, double y) {
      double cx = std::clamp(x, double(r.left), double(r.right)), cy = std::clamp(y, double(r.top), double(r.bottom));
      return std::hypot(x - cx, y - cy) < b.half;
    };
    if (inside(b.ax, b.ay) || inside(b.bx, b.by) || nearRect(b.ax, b.ay) || nearRect(b.bx, b.by)) return true;
  }
  return false;
}

bool MeetsPieces(const SkRect& r, const std::vector<SkRect>& taken) {
  for (const SkRect& t : taken)
    if (r.left < t.right && t.left < r.right && r.top < t.bottom && t.top < r.bottom) return true;
  return false;
}

int32_t NumberPoints(const SkAtom* a) {
  if (a->numSize > 0) return a->numSize;
  const SkDrawSettings* s = GetDrawSettings();
  return s && s->numberSize > 0 ? s->numberSize : 6;
}

// The text of an atom's number label: the renderer's debug label, the map
// number while maps are shown, else the atom number; false when it shows
// none.
bool NumberText(Sketch* sketch, int32_t item, const SkAtom* a, char* text, size_t size) {
  bool showMap = SkAtomMapNumberShown(a) != 0;
  bool debug = sketch && GetDebugNumberingMode();
  if (!debug && !showMap && !(a->flags & kAtomShowNumber)) return false;
  if (debug)
    FormatItemDebugLabel(sketch, item, text, static_cast<int32_t>(size));
  else if (showMap)
    std::snprintf(text, size, ".%d.", a->aamapNum);
  else
    std::snprintf(text, size, "%d", a->number);
  return true;
}

// What the bonded neighbours show near this label: their symbols and, with
// numbers, their number labels where they were last placed. Texts of this
// label keep clear of them. Only stored or recomputed geometry is read, so
// that measuring and drawing choose the same places. The label's font is
// selected again afterwards.
std::vector<SkRect> NeighbourTexts(const Label& l, bool numbers) {
  std::vector<SkRect> out;
  if (!l.sketch || l.item < 0) return out;
  SkAtom* a = SkAtomItem(l.sketch, l.item);
  if (!a) return out;
  for (int32_t k = 0; k < a->bondCount; ++k) {
    int32_t other = SkGetAtomNeighbor(l.sketch, l.item, k);
    const SkAtom* o = other >= 0 ? SkAtomItem(l.sketch, other) : nullptr;
    if (!o || (o->flags & kAtomBlankAlias)) continue;
    SkPoint anchor = LabelAnchor(l.sketch, other);
    if (AtomRecLabelShown(o)) {
      char symbol[kMaxLabel + 1];
      FormatAtomSymbol(o, symbol, sizeof symbol);
      int32_t len = static_cast<int32_t>(std::strlen(symbol));
      bool left = GetLabelHydrogenSide(l.sketch, other) == kHydrogenLeft;
      o = SkAtomItem(l.sketch, other);
      SelectTableFont(SkAtomFontIndex(o));
      out.push_back(RectAt(anchor.x, anchor.y, symbol, kTextAlignMiddle, left && len > 0 ? len : 1));
    }
    char text[kMaxLabel + 1];
    if (numbers && NumberText(l.sketch, other, o, text, sizeof text)) {
      SelectTableFontAtSize(SkAtomFontIndex(o), NumberPoints(o));
      out.push_back(Offset(RectAt(anchor.x, anchor.y, text, kTextAlignTop), o->numberOffsetX, o->numberOffsetY));
    }
  }
  Normal(l);
  return out;
}


// The whole labels (with their charges, valences and numbers) of the atoms
// near this one that were laid out before it: its bonded neighbours and
// theirs, of lower index. Atoms are laid out in index order, so these
// bounds are the ones of this pass; the later atoms keep clear of the
// earlier ones, and measuring and drawing choose the same places.
std::vector<SkRect> EarlierLabels(const Label& l) {
  std::vector<SkRect> out;
  if (!l.sketch || l.item < 0) return out;
  std::vector<int32_t> seen{l.item};
  auto add = [&](int32_t atom) {
    if (atom < 0 || atom >= l.item || std::find(seen.begin(), seen.end(), atom) != seen.end()) return;
    seen.push_back(atom);
    const SkAtom* o = SkAtomItem(l.sketch, atom);
    if (!o || (o->flags & kAtomBlankAlias) || !SkAtomHasAnnotations(o)) return;
    const SkRect& r = o->hdr.bounds;
    if (r.right > r.left && r.bottom > r.top) out.push_back(r);
  };
  const SkAtom* a = SkAtomItem(l.sketch, l.item);
  for (int32_t k = 0; a && k < a->bondCount; ++k) {
    int32_t other = SkGetAtomNeighbor(l.sketch, l.item, k);
    add(other);
    const SkAtom* o = other >= 0 ? SkAtomItem(l.sketch, other) : nullptr;
    for (int32_t j = 0; o && j < o->bondCount; ++j) add(SkGetAtomNeighbor(l.sketch, other, j));
    a = SkAtomItem(l.sketch, l.item);
  }
  return out;
}

void DrawNumbers(Label& l) {
  SkAtom* a = l.atom;
  char text[kMaxLabel + 1];
  if (!NumberText(l.sketch, l.item, a, text, sizeof text)) return;
  // Measured before this label's number font is selected.
  std::vector<SkRect> neighbours = l.mode == 1 ? NeighbourTexts(l, true) : std::vector<SkRect>{};
  a = l.atom = l.sketch ? SkAtomItem(l.sketch, l.item) : l.atom;
  SelectTableFontAtSize(l.font, NumberPoints(a));
  int32_t pieces = GetLabelPieceCount();
  SkRect box = RectAt(l.anchor.x, l.anchor.y, text, kTextAlignCentre | kTextAlignTop);
  if (l.mode == 1) {
    // Clear of the lines of the atom's bonds too (a triple bond's side
    // lines lie outside every label piece), and of the neighbours' symbols
    // and numbers.
    std::vector<BondBand> bands = BondBands(l, nullptr);
    PlaceNumberLabel(a, &box, [&bands, &neighbours](const SkRect& r) {
      return MeetsBands(r, bands) || MeetsPieces(r, neighbours);
    });
    a->numberOffsetX = box.left - l.anchor.x;
    a->numberOffsetY = box.top - l.anchor.y;
  } else {
    box = Offset(RectAt(l.anchor.x, l.anchor.y, text, kTextAlignTop), a->numberOffsetX, a->numberOffsetY);
  }
  Piece(l, box, text);
  // Bonds run under the number: it is no label piece.
  TruncateLabelPieces(pieces);
}

void LayOutAlias(Label& l, const char* alias) {
  SkAtom* a = l.atom;
  std::string text = alias;
  int32_t points = 0;
  if (l.sketch && l.item >= 0 && a->element == kElemResidue && IsLeavingGroup(l.sketch, l.item))
    points = NumberPoints(a);
  if (l.side == kHydrogenLeft && text.find('^') == std::string::npos) {
    if (a->flags & kAtomCanReverse)
      text = ReverseLabelGroups(text);
    else if (text.size() > 79)
      text.resize(79);
    // The last character stands on the atom.
    if (!text.empty()) text.insert(text.size() - 1, "^");
  }
  SkRect r;
  int32_t anchorChar = DrawLabelText(l.anchor, text.c_str(), &r, l.font, l.mode, points);
  Normal(l);
  std::string plain;
  for (char c : text)
    if (c != '^') plain += c;
  size_t from = static_cast<size_t>(anchorChar > 0 ? anchorChar - 1 : 0);
  if (from > plain.size()) from = plain.size();
  a->labelMarginX = QELStringWidth(plain.substr(from).c_str());
  a->labelMarginY = l.hn / 3;
}

void LayOutHydrogens(Label& l, SkRect* R, SkRect* E, const SkRect* isotope) {
  SkAtom* a = l.atom;
  int32_t hpos = HydrogenPosition(a);
  if (a->flags & kAtomH0) {
    Normal(l);
    SkRect h = RectAt(R->right, l.anchor.y, "(H", kTextAlignMiddle);
    Piece(l, h, "(H");
    Small(l);
    SkRect z = RectAt(h.right, (R->top + R->bottom) / 2, "0", kTextAlignTop);
    Piece(l, z, "0");
    Normal(l);
    SkRect c = RectAt(z.right, l.anchor.y, ")", kTextAlignMiddle);
    Piece(l, c, ")");
    R->right = c.right;
    return;
  }
  if (!ShowsImplicitHydrogens(a) || hpos >= 5) return;
  int32_t n = GetImplicitHydrogens(a);
  if (n <= 0) return;
  int32_t p = hpos != 0 ? hpos : AutoHydrogenSide(a);
  if (p < 1 || p > 4) p = kHydrogenRight;
  char count[16];
  std::snprintf(count, sizeof count, "%d", n);
  bool chargeOrValence = a->chg != 0 || a->valence != 0;
  bool measureCount = n > 1 || a->msdif != 0 || (p == kHydrogenUp && chargeOrValence);
  Small(l);
  int32_t ds = QELDescent(), as = QELAscent();
  SkRect C = RectAt(0, 0, count, kTextAlignBaseline);
  int32_t hc = C.bottom - C.top;
  int32_t dc = measureCount ? ds : (Normal(l), QELDescent());
  Normal(l);
  SkRect H = RectAt(0, 0, "H", kTextAlignBaseline);
  int32_t shiftC = hc / 2 + ds - l.dn;
  switch (p) {
    case kHydrogenRight: {
      H = RectAt(R->right, R->bottom, "H", kTextAlignBaseline);
      C = RectAt(H.right, R->bottom + shiftC, count, kTextAlignBaseline);
      R->right = H.right;
      *E = C;
      break;
    }
    case kHydrogenLeft: {
      // The count stands right of the H; a single hydrogen leaves its place
      // empty only beside an isotope, whose mass it must not touch.
      bool placeCount = n > 1 || isotope;
      Small(l);
      C = RectAt(R->left, R->bottom + shiftC, count, kTextAlignBaseline | kTextAlignRight);
      if (isotope && isotope->left < C.right) C = Offset(C, isotope->left - C.right, 0);
      if (!placeCount) C = SkRect{R->left, C.top, R->left, C.bottom};
      Normal(l);
      H = RectAt(C.left, R->bottom, "H", kTextAlignBaseline | kTextAlignRight);
      R->left = C.left;
      R->left = H.left;
      break;
    }
    case kHydrogenUp: {
      int32_t lift = chargeOrValence ? 3 * as / 5 : 0;
      H = RectAt(l.anchor.x, R->top + dc - 4 - lift, "H", kTextAlignBaseline | kTextAlignCentre);
      C = RectAt(H.right, R->top + dc + hc / 2 - 3 * as / 5 + ds - l.dn - lift, count, kTextAlignBaseline);
      R->right = H.right;
      *E = n > 1 ? C : *R;
      break;
    }
    default: {
      int32_t hh = H.bottom - H.top;
      H = RectAt(l.anchor.x, R->bottom + hh - dc + 4, "H", kTextAlignBaseline | kTextAlignCentre);
      R->bottom = H.bottom;
      R->right = H.right;
      C = RectAt(H.right, R->bottom + shiftC, count, kTextAlignBaseline);
      R->bottom = C.bottom;
      *E = C;
      break;
    }
  }
  Normal(l);
  Piece(l, H, "H");
  if (n > 1) {
    Small(l);
    Piece(l, C, count);
    Normal(l);
  }
}

// The marks of a radical after the label: two dots one above the other
// (singlet), one dot (doublet) or "^^" (triplet), at their usual place.
struct RadicalMarks {
  SkRect dots[2];
  int32_t dotCount;
  SkRect caret;  // the "^^" text of a triplet
  SkRect box;    // all of it
  int32_t right; // where the text run continues
};

RadicalMarks RadicalAt(Label& l, const SkRect& R, const SkRect& E) {
  SkAtom* a = l.atom;
  Normal(l);
  RadicalMarks m{};
  if (a->rad == 1) {
    int32_t x = std::max(R.right, E.right);
    SkRect sp = RectAt(x, l.anchor.y, "  ", kTextAlignMiddle);
    int32_t w = (sp.right - sp.left) / 3;
    int32_t top = sp.top + (w / 2) * 3 / 2;
    m.dots[0] = SkRect{sp.left + w, top, sp.left + 2 * w, top + w};
    m.dots[1] = Offset(m.dots[0], 0, 2 * w);
    m.dotCount = 2;
    m.box = SkUnionRect(m.dots[0], m.dots[1]);
    m.right = sp.right;
  } else if (a->rad == 2) {
    SkRect sp = RectAt(R.right, R.top, "  ", kTextAlignTop);
    int32_t w = std::max((sp.right - sp.left) / 3, 20);
    int32_t top = (sp.top + sp.bottom) / 2;
    m.dots[0] = SkRect{sp.left + w, top, sp.left + 2 * w, top + w};
    m.dotCount = 1;
    m.box = m.dots[0];
    m.right = sp.right;
  } else if (a->rad == 3) {
    m.caret = RectAt(R.right, l.anchor.y, "^^", kTextAlignMiddle);
    m.box = m.caret;
    m.right = m.caret.right;
  }
  return m;
}

// Draws the marks moved by (dx, dy).
void DrawRadical(Label& l, const RadicalMarks& m, int32_t dx, int32_t dy) {
  Normal(l);
  for (int32_t k = 0; k < m.dotCount; ++k) DrawDot(l, Offset(m.dots[k], dx, dy), true);
  if (l.atom->rad == 3) Piece(l, Offset(m.caret, dx, dy), "^^");
}

// A place for a text of size w x h around a crowded label, when the usual
// places are all taken: its centre on rings around the anchor, beyond the
// label and growing, at the clock places in the order right, up, down,
// left, then the diagonals' neighbours; blocked says what a place must not
// cover. False when none is free.
bool RingPlace(const Label& l, const SkRect& label, int32_t w, int32_t h,
               const std::function<bool(const SkRect&)>& blocked, SkRect* out) {
  static const int32_t kClocks[] = {3, 12, 6, 9, 2, 10, 4, 8, 1, 11, 5, 7};
  int32_t reach = std::max({label.right - l.anchor.x, l.anchor.x - label.left, label.bottom - l.anchor.y,
                            l.anchor.y - label.top, int32_t{0}});
  for (int step = 0; step < 4; ++step) {
    int32_t r = reach + std::max(w, h) / 2 + step * h / 2;
    for (int32_t clock : kClocks) {
      SkPoint c = PolarOffset(l.anchor, ClockToRadians(clock), r);
      SkRect box{c.x - w / 2, c.y - h / 2, c.x - w / 2 + w, c.y - h / 2 + h};
      if (!blocked(box)) {
        *out = box;
        return true;
      }
    }
  }
  return false;
}

// The place of the charge text beside the label: the upper right (where
// the text run continues), another corner, or straight above or below.
enum class ChargePlace { kUpperRight, kUpperLeft, kLowerRight, kLowerLeft, kAbove, kBelow, kAround };

// Where the charge text stands at a place.
SkRect ChargeRect(const Label& l, ChargePlace place, const SkRect& R, const SkRect& E, int32_t ds, const char* text) {
  switch (place) {
    case ChargePlace::kUpperRight:
      return RectAt(R.right, R.top + ds - l.dn, text, kTextAlignMiddle);
    case ChargePlace::kAbove:
    case ChargePlace::kBelow: {
      SkRect c = RectAt(l.anchor.x, 0, text, kTextAlignCentre | kTextAlignTop);
      int32_t h = c.bottom - c.top;
      int32_t top = place == ChargePlace::kAbove ? std::min(R.top, E.top) - h + ds : std::max(R.bottom, E.bottom);
      return SkRect{c.left, top, c.right, top + h};
    }
    default:
      break;
  }
  bool left = place == ChargePlace::kUpperLeft || place == ChargePlace::kLowerLeft;
  bool upper = place == ChargePlace::kUpperLeft;
  int32_t x = left ? std::min(R.left, E.left) : std::max(R.right, E.right);
  int32_t y = upper ? R.top + ds - l.dn : R.bottom - l.hn / 8;
  return RectAt(x, y, text, (left ? kTextAlignRight : 0) | kTextAlignMiddle);
}

// The place of the charge: the upper right, unless its text there would
// cover a bond of the atom, the isotope or a neighbour's label; then the
// first other corner whose text covers none of them (the upper left not
// beside an isotope or hydrogens on the left, the lower left not beside
// such hydrogens), then above or below the label. With every place taken,
// the upper right.
// A text rectangle at a place covers something: a piece taken or a bond
// (bonds end at a piece as it is kept, its bottom lowered by the descent).
bool PlaceBlocked(SkRect c, int32_t ds, const std::vector<BondBand>& bands, int32_t margin,
                  const std::vector<SkRect>& taken) {
  if (MeetsPieces(c, taken)) return true;
  // A text piece is kept with its bottom lowered by the descent.
  c.bottom += ds;
  return MeetsBands(c, bands, margin);
}

// The place of the charge (its rectangle in *out unless it is the upper
// right): the upper right, unless its text there would cover a bond of the
// atom, the isotope or a neighbour's label; then the first other corner
// whose text covers none of them (the upper left not beside an isotope or
// hydrogens on the left, the lower left not beside such hydrogens), then
// above or below the label, then around a crowded label. With every place
// taken, the upper right.
ChargePlace FreeChargePlace(const Label& l, const SkRect& R, const SkRect& E, int32_t ds, bool hasIsotope,
                            const std::vector<BondBand>& bands, int32_t margin, const std::vector<SkRect>& taken,
                            SkRect* out) {
  const char* text = FormatChargeText(l.atom->chg);
  const ChargePlace order[] = {ChargePlace::kUpperRight, ChargePlace::kUpperLeft, ChargePlace::kLowerRight,
                               ChargePlace::kLowerLeft,  ChargePlace::kAbove,     ChargePlace::kBelow};
  for (ChargePlace place : order) {
    if (place == ChargePlace::kUpperLeft && (hasIsotope || l.side == kHydrogenLeft)) continue;
    if (place == ChargePlace::kLowerLeft && l.side == kHydrogenLeft) continue;
    *out = ChargeRect(l, place, R, E, ds, text);
    SkRect shown = *out;
    // There a single minus is drawn as a bar, longer than its text.
    if (place == ChargePlace::kUpperRight && l.atom->chg == -1)
      shown.right = std::max(shown.right, shown.left + MinusBarLength());
    if (!PlaceBlocked(shown, ds, bands, margin, taken)) return place;
  }
  SkRect first = ChargeRect(l, ChargePlace::kUpperRight, R, E, ds, text);
  auto blocked = [&](const SkRect& c) { return PlaceBlocked(c, ds, bands, margin, taken); };
  if (RingPlace(l, SkUnionRect(R, E), first.right - first.left, first.bottom - first.top, blocked, out))
    return ChargePlace::kAround;
  return ChargePlace::kUpperRight;
}

// A free place for a piece of w x h beside a label whose usual place is
// taken: the corners of the symbol box first, then above and below its
// sides, its sides, straight above and below, then rings around the
// label. False when every place is blocked.
bool FreePieceBox(const Label& l, const SkRect& symbolBox, const SkRect& R, const std::vector<SkRect>& beside,
                  int32_t w, int32_t h, const std::function<bool(const SkRect&)>& blocked, SkRect* out) {
  int32_t left = symbolBox.left, right = std::max(symbolBox.right, R.right);
  for (const SkRect& c : beside) {
    left = std::min(left, c.left);
    right = std::max(right, c.right);
  }
  const int32_t top = R.top, bottom = R.bottom - l.hn / 8, x = l.anchor.x, y = l.anchor.y;
  const int32_t sl = symbolBox.left, sr = symbolBox.right, st = symbolBox.top, sb = symbolBox.bottom;
  auto box = [&](int32_t x0, int32_t y0) { return SkRect{x0, y0, x0 + w, y0 + h}; };
  const SkRect candidates[] = {
      box(sl - w, top - h / 2),    box(sr, bottom - h / 2), box(sl - w, bottom - h / 2),
      box(left - w, top - h / 2),  box(right, top - h / 2), box(x, st - h),
      box(x - w, st - h),          box(x, sb),              box(x - w, sb),
      box(sr, y - h / 2),          box(sl - w, y - h / 2),  box(x - w / 2, st - h),
      box(x - w / 2, sb),
  };
  for (const SkRect& c : candidates) {
    if (!blocked(c)) {
      *out = c;
      return true;
    }
  }
  return RingPlace(l, SkUnionRect(symbolBox, R), w, h, blocked, out);
}

void LayOutSymbolLabel(Label& l, bool* symbolDrawn) {
  SkAtom* a = l.atom;
  char symbol[kMaxLabel + 1];
  FormatAtomSymbol(a, symbol, sizeof symbol);
  Normal(l);
  int32_t len = static_cast<int32_t>(std::strlen(symbol));
  SkRect R = RectAt(l.anchor.x, l.anchor.y, symbol, kTextAlignMiddle, l.side == kHydrogenLeft && len > 0 ? len : 1);
  if (a->element == kElemStar) R.bottom += a->bondCount == 0 ? 2 * l.dn : l.dn;
  if (l.preview && !((a->attrMask & kPreviewElementDetermined) && AtomRecLabelShown(a))) {
    // The Atom page shows an element that is not common to the atoms
    // edited as a grey box, and a common one it does not show in grey.
    QELPenState pen;
    QELGetPenState(&pen);
    COLORREF grey = RGB(192, 192, 192);
    QELSetPenColor(&grey);
    if (a->attrMask & kPreviewElementDetermined) {
      Piece(l, R, symbol);
    } else if (l.mode == 0) {
      COLORREF fill;
      QELGetFillColor(&fill);
      QELFillAttribute(1, &grey);
      RECT box{R.left, R.top, R.right, R.bottom};
      QELPaintRect(&box);
      QELFillAttribute(0, &fill);
    } else {
      Piece(l, R, symbol);
    }
    QELSetPen(&pen);
  } else {
    Piece(l, R, symbol);
  }
  char anchorChar[2] = {symbol[l.side == kHydrogenLeft && len > 0 ? len - 1 : 0], 0};
  a->labelMarginX = QELStringWidth(anchorChar[0] ? anchorChar : "W") / 2;
  a->labelMarginY = (l.hn - l.dn) / 2;
  *symbolDrawn = true;

  SkRect isotope{};
  bool hasIsotope = a->msdif != 0;
  if (hasIsotope) {
    char mass[16];
    std::snprintf(mass, sizeof mass, "%d", GetElementNominalMass(a->element) + (a->msdif == -19 ? 0 : a->msdif));
    Small(l);
    isotope = RectAt(R.left, R.top, mass, kTextAlignRight | kTextAlignMiddle);
    Piece(l, isotope, mass);
    Normal(l);
  }
  SkRect E = R;
  LayOutHydrogens(l, &R, &E, hasIsotope ? &isotope : nullptr);
  R.top -= l.hn / 8;
  // The neighbours' symbols, which the superscripts must not cover either.
  std::vector<SkRect> neighbours = NeighbourTexts(l, false);
  a = l.atom = l.sketch ? SkAtomItem(l.sketch, l.item) : l.atom;
  Small(l);
  int32_t ds = QELDescent();
  // And the labels near it that were placed before, with a gap, so that a
  // charge or valence does not read as theirs.
  for (const SkRect& r : EarlierLabels(l)) neighbours.push_back(SkRect{r.left - ds, r.top - ds, r.right + ds, r.bottom + ds});
  // The label's rectangle before the superscripts, and the pieces the
  // valence text must not cover.
  const SkRect symbolBox = SkUnionRect(R, E);
  // Bonds are drawn from where they leave the symbol's rectangle grown by
  // the margin they keep from labels.
  const int32_t margin = std::max(a->marginWidth, 0);
  const SkRect grownSymbol{symbolBox.left - margin, symbolBox.top - margin, symbolBox.right + margin,
                           symbolBox.bottom + margin};
  const std::vector<BondBand> bands = BondBands(l, &grownSymbol);
  std::vector<SkRect> superscripts;
  if (hasIsotope) superscripts.push_back(isotope);
  // What a superscript must not cover: the others and the neighbours.
  auto covers = [&](const SkRect& r) { return MeetsPieces(r, superscripts) || MeetsPieces(r, neighbours); };
  std::vector<SkRect> taken = neighbours;
  if (hasIsotope) taken.push_back(isotope);
  SkRect c{};
  ChargePlace place =
      a->chg != 0 ? FreeChargePlace(l, R, E, ds, hasIsotope, bands, margin, taken, &c) : ChargePlace::kUpperRight;
  if (place != ChargePlace::kUpperRight) {
    // Its text would cover a bond or a neighbour in the upper right: the
    // charge goes to a free place, so that it neither covers a bond nor
    // cuts it short.
    const char* text = FormatChargeText(a->chg);
    Piece(l, c, text);
    superscripts.push_back(c);
  } else if (a->chg == -1) {
    MinusBar(l, R.right, R.top, &R, ds - l.dn);
  } else if (a->chg != 0) {
    const char* text = FormatChargeText(a->chg);
    c = RectAt(R.right, R.top + ds - l.dn, text, kTextAlignMiddle);
    Piece(l, c, text);
    R.right = c.right;
    superscripts.push_back(c);
  }
  if (a->rad >= 1 && a->rad <= 3) {
    // After the charge; where a bond leaves there, or a neighbour's label
    // stands, at the first free place, as the charge and valence go.
    RadicalMarks m = RadicalAt(l, R, a->rad == 1 ? E : R);
    // The triplet's "^^" is a text piece, kept with its descent; dots are
    // kept as they are.
    const int32_t rds = a->rad == 3 ? QELDescent() : 0;
    auto blocked = [&](const SkRect& c) { return PlaceBlocked(c, rds, bands, margin, {}) || covers(c); };
    SkRect at = m.box;
    if (blocked(at)) {
      // The dots keep a little room around them.
      const int32_t pad = std::max((m.box.bottom - m.box.top) / 2, int32_t{1});
      SkRect free;
      if (FreePieceBox(l, symbolBox, R, superscripts, m.box.right - m.box.left + 2 * pad,
                       m.box.bottom - m.box.top + 2 * pad, blocked, &free))
        at = SkRect{free.left + pad, free.top + pad, free.right - pad, free.bottom - pad};
    }
    DrawRadical(l, m, at.left - m.box.left, at.top - m.box.top);
    superscripts.push_back(at);
    if (at.left == m.box.left && at.top == m.box.top) R.right = m.right;
  }
  if (a->valence != 0) {
    Small(l);
    const char* text = GetValenceNumeral(a->valence);
    // Raised after what stands right of the symbol; where a bond leaves
    // there, at the first other corner (or above, or below the label) whose
    // text covers no bond and no other superscript, as the charge does.
    SkRect v = RectAt(R.right, R.top, text, kTextAlignMiddle);
    auto blocked = [&](const SkRect& c) { return PlaceBlocked(c, ds, bands, margin, {}) || covers(c); };
    if (blocked(v)) {
      SkRect free;
      if (FreePieceBox(l, symbolBox, R, superscripts, v.right - v.left, v.bottom - v.top, blocked, &free)) v = free;
    }
    Piece(l, v, text);
    superscripts.push_back(v);
    R.right = std::max(R.right, v.right);
  }
  R.right = std::max(R.right, E.right);
  // Value and query texts follow on the symbol's line; one that would
  // cover a bond or a neighbour's label goes to the first free place.
  auto trailing = [&](const char* text) {
    Small(l);
    SkRect r = RectAt(R.right, l.anchor.y, text, kTextAlignMiddle);
    auto blocked = [&](const SkRect& c) { return PlaceBlocked(c, ds, bands, margin, {}) || covers(c); };
    bool moved = false;
    if (blocked(r)) {
      // Under the symbol, then over it, reads as the label's; then any
      // free place.
      const int32_t w = r.right - r.left, h = r.bottom - r.top;
      const SkRect under{l.anchor.x - w / 2, symbolBox.bottom, l.anchor.x - w / 2 + w, symbolBox.bottom + h};
      const SkRect over{l.anchor.x - w / 2, symbolBox.top - h, l.anchor.x - w / 2 + w, symbolBox.top};
      SkRect free;
      if (!blocked(under)) {
        free = under;
        moved = true;
      } else if (!blocked(over)) {
        free = over;
        moved = true;
      } else {
        moved = FreePieceBox(l, symbolBox, R, superscripts, w, h, blocked, &free);
      }
      if (moved) r = free;
    }
    Piece(l, r, text);
    superscripts.push_back(r);
    if (!moved) R.right = r.right;
  };
  if (a->value && (a->flags & kAtomShowValue) && l.sketch && l.item >= 0) {
    char value[80];
    if (SkGetAtomValueText(l.sketch, l.item, value, sizeof value)) {
      std::string t = std::string("<") + value + ">";
      trailing(t.c_str());
    }
  }
  char query[kMaxLabel + 1];
  FormatAtomQueryText(a, query, sizeof query);
  if (query[0]) trailing(query);
  if (a->flags & kAtomFixedAtom) trailing("(F)");
}
}  // namespace

int DrawAtomLabel(SkAtom* atom, int32_t mode) {
  if (!atom) return 0;
  ClearLabelPieces();
  Label l{};
  l.atom = atom;
  l.preview = mode == kLabelPreview;
  l.mode = mode == kLabelMeasure ? 1 : 0;
  l.font = SkAtomFontIndex(atom);
  l.sketch = atom->hdr.owner;
  l.item = atom->hdr.ownIndex;
  if (l.sketch && SkAtomItem(l.sketch, l.item) == atom) {
    l.anchor = LabelAnchor(l.sketch, l.item);
    l.side = GetLabelHydrogenSide(l.sketch, l.item);
  } else {
    l.sketch = nullptr;
    l.item = -1;
    l.anchor = SkPoint{atom->xInt, atom->yInt};
    l.side = kHydrogenRight;
  }
  if (!WithinLabelReach(l.anchor)) return 0;
  atom = l.atom = l.sketch ? SkAtomItem(l.sketch, l.item) : atom;
  Normal(l);
  l.dn = QELDescent();
  l.hn = LineHeight();
  char alias[kMaxLabel + 1];
  bool symbolDrawn = false;
  if (SkGetAtomRecAlias(atom, alias, sizeof alias) && !(atom->flags & kAtomBlankAlias)) {
    LayOutAlias(l, alias);
  } else if (AtomRecLabelShown(atom) || l.preview) {
    LayOutSymbolLabel(l, &symbolDrawn);
  } else {
    char query[kMaxLabel + 1];
    SkRect R{l.anchor.x, l.anchor.y, l.anchor.x, l.anchor.y};
    FormatAtomQueryText(atom, query, sizeof query);
    if (query[0]) TrailingText(l, &R, &symbolDrawn, query, true);
  }
  DrawNumbers(l);
  int32_t hpos = HydrogenPosition(atom);
  if (hpos == 5 || hpos == 6) {
    int32_t d = atom->dotWidth;
    SkRect r{l.anchor.x - d / 2, l.anchor.y - d / 2, l.anchor.x - d / 2 + d, l.anchor.y - d / 2 + d};
    DrawDot(l, r, hpos == 5);
  }
  QELSetFont(QELSystemFont());
  return 1;
}

void CalcAtomLabelRect(SkAtom* atom, SkRect* out) {
  if (!atom || !out) return;
  ClearLabelPieces();
  UnionLabelBounds(SkRect{atom->xInt, atom->yInt, atom->xInt, atom->yInt});
  DrawAtomLabel(atom, kLabelMeasure);
  // The measuring rectangle starts at the atom; DrawAtomLabel cleared the
  // list but the rectangle keeps growing from the pieces it recorded.
  SkRect r{atom->xInt, atom->yInt, atom->xInt, atom->yInt};
  for (int32_t k = 0, n = GetLabelPieceCount(); k < n; ++k) {
    SkRect p;
    if (GetLabelPiece(&p, k)) r = SkUnionRect(r, p);
  }
  SkRect u;
  if (GetLabelBounds(&u)) r = SkUnionRect(r, u);
  *out = r;
}

void DrawAtomLabelAt(SkAtom* atom, SkPoint point) {
  if (!atom || !SkAtomHasAnnotations(atom)) return;
  atom->xInt = point.x;
  atom->yInt = point.y;
  DrawAtomLabel(atom, kLabelDraw);
}

void DrawAtomPreview(SkAtom* atom) { DrawAtomLabel(atom, kLabelPreview); }

int32_t DrawLabelText(SkPoint anchor, const char* text, SkRect* out, int32_t font, int32_t mode, int32_t points) {
  struct Glyph {
    std::string text;
    int kind;  // 0 normal, 1 superscript, 2 subscript
  };
  if (!WithinLabelReach(anchor)) {
    if (out) *out = SkRect{anchor.x, anchor.y, anchor.x, anchor.y};
    return 1;
  }
  std::vector<Glyph> glyphs;
  int32_t anchorIndex = 0;
  int state = 0;  // 0 default, 1 super, 2 sub, 3 plain
  bool mark = false;
  const char* p = text ? text : "";
  while (*p) {
    if (*p == '^') {
      mark = true;
      ++p;
      continue;
    }
    if (*p == '\\' && p[1]) {
      char c = p[1];
      if (c == 'S' || c == 's' || c == 'n') {
        state = c == 'S' ? 1 : (c == 's' ? 2 : 3);
        p += 2;
        continue;
      }
    }
    Glyph g;
    g.text = std::string(1, *p);
    bool digit = *p >= '0' && *p <= '9';
    g.kind = state == 1 ? 1 : ((state == 2 || (digit && state != 3)) ? 2 : 0);
    if (mark) {
      anchorIndex = static_cast<int32_t>(glyphs.size()) + 1;
      mark = false;
    }
    glyphs.push_back(g);
    ++p;
  }
  auto select = [&](int kind) {
    if (points > 0)
      SelectTableFontAtSize(font, points);
    else if (kind == 0)
      SelectTableFont(font);
    else
      SelectTableFontSmall(font);
  };
  select(0);
  int32_t f = LineHeight() - QELInternalLeading() - QELDescent();
  int32_t baseline = anchor.y + f / 2;
  struct Placed {
    SkRect rect;
    int kind;
  };
  std::vector<Placed> placed;
  int32_t x = 0;
  for (const Glyph& g : glyphs) {
    select(g.kind);
    int32_t w = QELStringWidth(g.text.c_str());
    int32_t base = baseline;
    if (g.kind == 1) base -= 6 * f / 8;
    if (g.kind == 2 && points <= 0) base += (LineHeight() - QELInternalLeading()) / 2;
    int32_t height = LineHeight() - QELInternalLeading();
    int32_t bottom = base + QELDescent();
    placed.push_back({SkRect{x, bottom - height, x + w, bottom}, g.kind});
    x += w;
  }
  int32_t centreOn = anchorIndex > 0 ? anchorIndex - 1 : 0;
  int32_t shift = anchor.x;
  if (!placed.empty()) shift -= (placed[centreOn].rect.left + placed[centreOn].rect.right) / 2;
  SkRect end{anchor.x, anchor.y, anchor.x, anchor.y};
  for (size_t k = 0; k < placed.size(); ++k) {
    select(placed[k].kind);
    SkRect r = Offset(placed[k].rect, shift, 0);
    DrawLabelPiece(r, glyphs[k].text.c_str(), mode == 1 ? 1 : 0);
    end = r;
  }
  if (out) *out = end;
  return anchorIndex > 0 ? anchorIndex : 1;
}

void MeasureLabelText(SkPoint point, const char* text, int32_t font, SkRect* out) {
  ClearLabelPieces();
  DrawLabelText(point, text, nullptr, font, 1, 0);
  SkRect r{point.x, point.y, point.x, point.y};
  if (!GetLabelBounds(&r)) r = SkRect{point.x, point.y, point.x, point.y};
  if (out) *out = r;
}

int DrawCrosslinkNumbers(Sketch* sketch, int32_t atom, SkRect* out, char* buffer, int32_t pointSize) {
  if (buffer) buffer[0] = 0;
  SkAtom* a = SkAtomItem(sketch, atom);
  if (!a || !buffer) return 0;
  std::string text;
  for (int32_t k = 0; k < a->bondCount; ++k) {
    int32_t bond = SkAtomBondList(a)[k];
    if (!SkValidItem(sketch, bond) || SkType(sketch, bond) != kObjBond) continue;
    int32_t number = SkRec<SkBond>(sketch, bond)->crosslinkNumber;
    if (number <= 0) continue;
    text += (text.empty() ? "x" : ",") + std::to_string(number);
  }
  if (text.empty()) return 0;
  if (text.size() >= static_cast<size_t>(kCrosslinkTextSize)) text.resize(kCrosslinkTextSize - 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  // Measuring the label again must not move what the last layout placed.
  int32_t keep[4] = {a->numberOffsetX, a->numberOffsetY, a->labelMarginX, a->labelMarginY};
  SkRect label;
  CalcAtomLabelRect(a, &label);
  a = SkAtomItem(sketch, atom);
  a->numberOffsetX = keep[0];
  a->numberOffsetY = keep[1];
  a->labelMarginX = keep[2];
  a->labelMarginY = keep[3];
  SelectTableFontAtSize(SkAtomFontIndex(a), pointSize > 0 ? pointSize : NumberPoints(a));
  int32_t w = QELStringWidth(buffer), h = LineHeight();
  int32_t left = (label.left + label.right) / 2 - w / 2;
  if (out) *out = SkRect{left, label.top - h, left + w, label.top};
  QELSetFont(QELSystemFont());
  return 1;
}

namespace {
bool AnyBondBlinks(Sketch* sketch, int32_t atom) {
  uint32_t bit = static_cast<uint32_t>(GetBlinkFlag());
  SkAtom* a = SkAtomItem(sketch, atom);
  if (!bit || !a) return false;
  for (int32_t k = 0; k < a->bondCount; ++k) {
    int32_t bond = SkAtomBondList(a)[k];
    if (SkValidItem(sketch, bond) && (sketch->items[bond].flags & bit)) return true;
  }
  return false;
}
}  // namespace

void DrawAtom(Sketch* sketch, int32_t atom, int32_t mode) {
  SkAtom* a = SkAtomItem(sketch, atom);
  if (!a) return;
  if (a->element == kElemResidue && !GetSequenceShowField(kShowLeavingGroups) && IsLeavingGroup(sketch, atom)) return;
  SetLabelPieceOpaque(0);
  if (mode & 4) {
    // While blinking, an atom none of whose bonds blinks is outlined alone.
    bool alone = mode == 20 && !AnyBondBlinks(sketch, atom);
    if (!alone && (a->bondCount > 0 || !SkAtomHasAnnotations(a))) return;
    a = SkAtomItem(sketch, atom);
    if (Is3DRotateRedraw()) {
      DrawAtomLabel(a, kLabelDraw);
      return;
    }
    SkRect r;
    GetAtomRect(sketch, atom, &r);
    if (mode == 20) {
      int32_t px = QELXVirtual(2);
      r.left += px;
      r.top += px;
      r.right -= px;
      r.bottom -= px;
    }
    RECT rr{r.left, r.top, r.right, r.bottom};
    QELFrameRect(&rr);
    return;
  }
  if (!SkAtomHasAnnotations(a)) return;
  DrawAtomLabel(a, kLabelDraw);
  a = SkAtomItem(sketch, atom);
  DrawAtomMarks(sketch, atom);
  a = SkAtomItem(sketch, atom);
  char crosslinks[kCrosslinkTextSize];
  SkRect r;
  if ((a->flags & kAtomSeqNumbers) && !GetSequenceShowField(kShowCrosslinkBonds) &&
      DrawCrosslinkNumbers(sketch, atom, &r, crosslinks, 0)) {
    a = SkAtomItem(sketch, atom);
    SelectTableFontAtSize(SkAtomFontIndex(a), NumberPoints(a));
    QELTextAlign(TA_TOP | TA_LEFT);
    QELDrawText(r.left, r.top, crosslinks, 1);
    QELSetFont(QELSystemFont());
  }
}

void UpdateAtomBounds(Sketch* sketch, int32_t atom) {
  SkAtom* a = SkAtomItem(sketch, atom);
  if (!a) return;
  // Resolves a hydride alias and marks the atom when it went over its
  // valence, for the warning at the end of the edit.
  CheckAtomValence(sketch, atom);
  a = SkAtomItem(sketch, atom);
  a->labelMarginX = a->labelMarginY = 0;
  SkRect r{a->xInt, a->yInt, a->xInt, a->yInt};
  if (SkAtomHasAnnotations(a)) {
    uint32_t savedDirection = a->displayInfo & 0xF;
    bool placeNumber = ((a->flags & kAtomShowNumber) && savedDirection == 0) ||
                       (!(a->flags & kAtomShowNumber) && SkAtomMapNumberShown(a)) || GetDebugNumberingMode();
    if (placeNumber) {
      int32_t dir = GetAtomFreeDirection(sketch, atom);
      a = SkAtomItem(sketch, atom);
      a->displayInfo = (a->displayInfo & ~0xFu) | (static_cast<uint32_t>(dir) & 0xF);
    }
    if (ShowsImplicitHydrogens(a) && HydrogenPosition(a) == 0) {
      int32_t side = ChooseHydrogenSide(sketch, atom);
      a = SkAtomItem(sketch, atom);
      SkAtomSetField(&a->flags, kAtomShiftHSide, 0xF, static_cast<uint32_t>(side));
    }
    CalcAtomLabelRect(a, &r);
    a = SkAtomItem(sketch, atom);
    if (placeNumber) a->displayInfo = (a->displayInfo & ~0xFu) | savedDirection;
    SkRect marks;
    if (GetAtomMarksRect(sketch, atom, &marks)) r = SkUnionRect(r, marks);
    a = SkAtomItem(sketch, atom);
    char crosslinks[kCrosslinkTextSize];
    if ((a->flags & kAtomSeqNumbers) && !GetSequenceShowField(kShowCrosslinkBonds) &&
        DrawCrosslinkNumbers(sketch, atom, &marks, crosslinks, 0))
      r = SkUnionRect(r, marks);
  } else if (SkFlags(sketch, atom) & kItemSelected) {
    MakeHandleRect(&r, a->xInt, a->yInt, 1);
  }
  a = SkAtomItem(sketch, atom);
  a->hdr.bounds = r;
}
