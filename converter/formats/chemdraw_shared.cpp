/*
 * Holds what the binary ChemDraw readers and writers have in common: big-endian word access, the
 * coordinate scale, and the translation of symbols, labels, bonds and captions to and from the
 * store. A reader pulls words through WordReader and hands them to the functions that add atoms,
 * bonds and graphics to a slot. A writer calls PrepareSlot first and then sends the slot's records
 * through WordWriter. Both classes remember trouble in a flag, ended or overflow, instead of
 * stopping, so callers must test it before they use the result.
 */
#include "converter/formats/chemdraw_shared.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "converter/perception/connections.h"
#include "converter/perception/geometry.h"
#include "converter/perception/hydrogens.h"
#include "converter/formats/chemdraw_ct.h"
#include "converter/store/element_table.h"
#include "converter/store/file_buffer.h"
#include "converter/store/graphic_objects.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_object.h"

namespace fyfmt::chemdraw {

int WordReader::Byte() {
  int c = HbGetByte(b_);
  if (c < 0) {
    ended_ = true;
    return 0xFF;
  }
  return c;
}

int WordReader::Word() { return static_cast<int16_t>(UWord()); }

unsigned WordReader::UWord() {
  // Two statements fix the order: inside one expression the compiler could read the low byte
  // first.
  unsigned hi = static_cast<unsigned>(Byte());
  return (hi << 8) | static_cast<unsigned>(Byte());
}

// Stops at the end of the data, so a huge length from a damaged file costs no more than the bytes
// left. Zero and negative lengths do nothing.
void WordReader::Skip(long bytes) {
  for (long i = 0; i < bytes && !ended_; ++i) Byte();
}

void WordReader::SkipToEndMarker() {
  int run = 0;
  while (!ended_ && run < 2) run = Byte() == 0xFF ? run + 1 : 0;
}

void WordReader::Seek(uint32_t offset) {
  HbSeek(b_, 0, static_cast<int32_t>(offset));
  ended_ = false;
}

uint32_t WordReader::Tell() const { return HbTell(b_); }

void WordWriter::Word(int v) {
  // The low 16 bits are written even when the value does not fit, which keeps the layout but not
  // the number; the caller must test overflow() before it keeps the file.
  if (v < -32768 || v > max_) overflow_ = true;
  out_->Byte((v >> 8) & 0xFF);
  out_->Byte(v & 0xFF);
}

void WordWriter::Point(int32_t x, int32_t y) {
  Word(WriteCoord(y));
  Word(WriteCoord(x));
}

// 440 file units are 10000 in the store: 220 gives 5000, and 1 gives 22 because the fraction is
// cut.
int32_t ReadCoord(int v) { return static_cast<int32_t>(std::trunc(v / 440.0 * 10000.0)); }

// Shifts by 10000 before scaling, so 0 becomes 440 and reads back as 10000. Distances survive a
// round trip up to rounding, positions do not.
int WriteCoord(int32_t store) {
  return static_cast<int>(std::trunc((static_cast<double>(store) + 10000.0) / 10000.0 * 440.0));
}

namespace {

void Line(int16_t slot, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int style, int heads) {
  QvxGraphicBegin(slot, kGraphicLine);
  // The record's first point carries the head: the line runs towards it.
  QvxGraphicPoints(x2, y2, x1, y1);
  QvxGraphicProperty(2, style);
  QvxGraphicProperty(4, heads);
  QvxGraphicProperty(5, 4);
  QvxGraphicEnd();
}

// Quarter-turn offsets of the four arc codes of each family.
void Arc(int16_t slot, int32_t x1, int32_t y1, int32_t cx, int32_t cy, int family, int k) {
  // The first point is an end of the arc and the second its centre.
  double r = std::hypot(static_cast<double>(x1) - cx, static_cast<double>(y1) - cy);
  double angle = std::atan2(static_cast<double>(y1) - cy, static_cast<double>(x1) - cx);
  int a = static_cast<int>(std::trunc(angle / 6.2831853 * 360.0)) % 360;
  if (a < 0) a += 360;
  // The four codes stand for sweeps of 90, 180, 240 and 270 degrees. With a = 30 and k = 0 the arc
  // ending at a starts at 300; with k = 2 the arc starting at a ends at 270.
  static const int kToStart[] = {270, 180, 120, 90};  // end at a
  static const int kToEnd[] = {90, 180, 240, 270};    // start at a
  int start = a, end = a, heads = 0;
  if (family == 1) {  // head at the end
    start = (a + kToStart[k]) % 360;
    heads = 1;
  } else if (family == 2) {  // head at the start
    end = (a + kToEnd[k]) % 360;
    heads = 2;
  } else {
    start = (a + kToStart[k]) % 360;
  }
  int32_t ir = static_cast<int32_t>(r);
  QvxGraphicBegin(slot, kShapeEllipse);
  QvxGraphicPoints(cx - ir, cy - ir, cx + ir, cy + ir);
  QvxGraphicProperty(12, start);
  QvxGraphicProperty(13, end);
  QvxGraphicProperty(2, 0);
  if (heads) {
    QvxGraphicProperty(4, heads);
    QvxGraphicProperty(5, 4);
  }
  QvxGraphicEnd();
}

void Shape(int16_t slot, int shape, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  QvxGraphicBegin(slot, shape);
  QvxGraphicPoints(x1, y1, x2, y2);
  QvxGraphicEnd();
}

}  // namespace

// Returns 0 and adds nothing for a code that has no graphic here. Within an arc family the offset
// from its first code picks the sweep: 8 gives k = 2, which is 240 degrees.
int AddSymbol(int16_t slot, int code, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (code >= 0 && code <= 2) {
    Line(slot, x1, y1, x2, y2, 0, 1);
  } else if (code >= 18 && code <= 20) {
    Line(slot, x1, y1, x2, y2, 1, 1);
  } else if (code >= 68 && code <= 70) {
    Line(slot, x1, y1, x2, y2, 0, 3);
  } else if (code >= 6 && code <= 9) {
    Arc(slot, x1, y1, x2, y2, 1, code - 6);
  } else if (code >= 12 && code <= 15) {
    Arc(slot, x1, y1, x2, y2, 2, code - 12);
  } else if (code >= 35 && code <= 38) {
    Arc(slot, x1, y1, x2, y2, 0, code - 35);
  } else if (code == 39) {
    Shape(slot, kShapeBrackets, x1, y1, x2, y2);
  } else if (code >= 42 && code <= 45) {
    Shape(slot, kShapeRectangle, x1, y1, x2, y2);
  } else if (code == 46) {
    // A full ellipse in the rectangle of its two corners, as the writers
    // write it, so that it reads back as written.
    Shape(slot, kShapeEllipse, x1, y1, x2, y2);
  } else {
    return 0;
  }
  return 1;
}

int SymbolFor(const uint8_t* o, int length, bool round_rect_as_rect, Symbol* s) {
  if (!o || length <= 0) return -1;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if ((o[0] == kGraphicLine && length >= kLineObjectSize) ||
      (o[0] == kGraphicShape && length >= kShapeObjectSize)) {
    x1 = GobjGet32(o, gobj::kX1);
    y1 = GobjGet32(o, gobj::kY1);
    x2 = GobjGet32(o, gobj::kX2);
    y2 = GobjGet32(o, gobj::kY2);
  } else {
    return -1;
  }
  *s = Symbol{-1, x1, y1, x2, y2};
  if (o[0] == kGraphicLine) {
    switch (o[gobj::kArrowFlags]) {
      // Line stores the head's point first, so the points are exchanged to run towards the head
      // again, as AddSymbol expects for code 1.
      case 1: *s = Symbol{1, x2, y2, x1, y1}; break;
      case 2: s->code = 1; break;
      case 3: s->code = 69; break;
      default: s->code = 58; break;
    }
    return s->code;
  }
  if (o[1] == kShapeEllipse) {
    // Equal angles mean a full ellipse; an arc keeps -1 and is not written.
    if (GobjGet16(o, gobj::kStartAngle) == GobjGet16(o, gobj::kEndAngle)) s->code = 46;
  } else if (o[1] == kShapeRectangle || (round_rect_as_rect && o[1] == kShapeRoundRect)) {
    s->code = 42;
  } else if (o[1] == kShapeBrackets) {
    s->code = 39;
  }
  return s->code;
}

int LabelCharge(const char* text) {
  int charge = 0;
  for (const char* p = text; *p; ++p) {
    if (*p != '+' && *p != '-') continue;
    int sign = *p == '+' ? 1 : -1;
    charge += sign;
    // A digit after the sign replaces the sum so far: "Fe+3" counts 1, then becomes 3, while "O--"
    // adds up to -2.
    if (std::isdigit(static_cast<unsigned char>(p[1]))) charge = sign * (p[1] - '0');
  }
  return charge;
}

namespace {
// The element of a symbol of one letter, or two when the second is lower
// case; 0 when it is none.
uint16_t SymbolAt(const char* p, size_t n) {
  char sym[3] = {p[0], 0, 0};
  if (n > 1 && std::islower(static_cast<unsigned char>(p[1]))) sym[1] = p[1];
  return QvxSymbolCode(sym);
}
}  // namespace

// A text that is an element symbol as a whole just sets the atom. Other text is kept as an alias,
// with the charge its signs give.
void ApplyLabel(AtomRec* a, const char* text) {
  if (uint16_t code = QvxSymbolCode(text)) {
    a->atom_code = code;
    a->atom_flags = kAtomTerminalLabel;
    return;
  }
  size_t n = std::strlen(text);
  uint16_t code = n ? SymbolAt(text, n) : 0;
  // A longer label that starts with H names its atom at the end: "HO" is
  // a hydroxyl drawn to the left, "H2N" an amino group.
  if (code == kCodeH && n >= 2) {
    size_t at = n - 1;
    if (std::islower(static_cast<unsigned char>(text[n - 1]))) at = n - 2;
    code = SymbolAt(text + at, n - at);
    if (!code) code = kCodeC;
  }
  if (code) a->atom_code = code;
  QvxSetCharge(a, LabelCharge(text));
  std::snprintf(a->label, sizeof a->label, "%s", text);
  a->atom_flags = kAtomAlias;
}

// Takes file coordinates and scales them. It does not test the room in the slot, so the caller
// must have reserved a record for each atom, as RDCD2 does by counting first.
AtomRec* NewAtom(int16_t slot, int key, int x, int y) {
  MolHeader* h = QvxHeader(slot);
  AtomRec* a = QvxAtom(slot, ++h->atom_count);
  *a = AtomRec{};
  a->atom_code = kCodeC;
  a->atom_key = static_cast<uint16_t>(key);
  a->atom_flags = kAtomNoHydrogens;
  a->x = ReadCoord(x);
  a->y = ReadCoord(y);
  return a;
}

void NewBond(int16_t slot, int first, int second, uint16_t type, uint16_t stereo) {
  // File numbers start at 0 and keys at 1. The range test keeps first + 1 within 16 bits; 65535
  // would wrap to key 0.
  int a1 = first >= 0 && first < 0xFFFF ? QvxFindAtomKey(slot, static_cast<uint16_t>(first + 1)) : 0;
  int a2 = second >= 0 && second < 0xFFFF ? QvxFindAtomKey(slot, static_cast<uint16_t>(second + 1)) : 0;
  // A bond needs two atoms; a record naming a missing atom would leave a
  // bond to atom 0 for the perception to trip over.
  if (a1 <= 0 || a2 <= 0 || a1 == a2) return;
  MolHeader* h = QvxHeader(slot);
  if (h->bond_count >= QvxSlot(slot)->bond_capacity) return;
  BondRec* b = QvxBond(slot, ++h->bond_count);
  *b = BondRec{};
  b->atom1 = static_cast<uint16_t>(a1);
  b->atom2 = static_cast<uint16_t>(a2);
  b->bond_type = type;
  b->bond_stereo = stereo;
}

// Changes the slot in place. Hidden records go last before the connections and neighbours are
// built, so these see the final order.
void PrepareSlot(int16_t slot, int* atoms, int* bonds) {
  QvxFlipVertical(slot);
  QvxMoveToOrigin(slot);
  QvxMoveHiddenLast(slot);
  QvxBuildConnections(slot);
  QvxBuildNeighbours(slot);
  *atoms = 0;
  *bonds = 0;
  for (int i = 1; i <= QvxAtomCount(slot); ++i) *atoms += !(QvxAtom(slot, i)->hidden & 1);
  for (int i = 1; i <= QvxBondCount(slot); ++i) *bonds += !(QvxBond(slot, i)->hidden & 1);
}

std::string LabelText(int16_t slot, int n) {
  AtomRec* a = QvxAtom(slot, n);
  int charge = QvxGetCharge(a);
  // An alias read from these formats keeps its charge marks ("N+"): more
  // marks after it would double the charge at every round trip.
  if ((a->atom_flags & kAtomAlias) && !a->group && charge != 0 && a->label[0] &&
      LabelCharge(a->label) == charge) {
    return std::string(a->label, strnlen(a->label, sizeof a->label));
  }
  char text[48] = {0};
  QvxChemDrawLabel(slot, a, n, text);
  return text;
}

int OrderByte(uint16_t bond_type) {
  switch (bond_type & 0x1F) {
    case 2:
    case 16: return 2;
    case 4: return 3;
    default: return 1;
  }
}

// Undoes the reader's Stereo, except that displays 5 and 8 are not produced: after the exchange of
// ends they are written as 4 and 7.
int DisplayByte(uint16_t stereo) {
  switch (stereo) {
    case 1: return 2;
    case 3: return 7;
    case 4: return 4;
    case 6: return 9;
    case 7: return 6;
    case 10: return 3;
    default: return 1;
  }
}

void WriteBond(WordWriter* w, const BondRec* b) {
  w->Word(b->atom1 - 1);
  w->Word(b->atom2 - 1);
  w->Byte(OrderByte(b->bond_type));
  w->Byte(DisplayByte(b->bond_stereo));
}

CaptionRun ReadTenWordRun(WordReader* r) {
  CaptionRun run{};
  r->Word();
  run.start = r->Word();
  r->Skip(4);
  run.font = r->Word();
  run.face = r->Word();
  run.size = r->Word();
  r->Skip(6);
  return run;
}

// The low three bits name the typeface and the higher ones its variations: font 20 with face
// 0x0300 gives 0x33. With clipboard_bits the face bits 0x2000 and 0x4000 set a style each and only
// both together mean a formula; without it either one does.
int RunStyle(const CaptionRun& run, bool clipboard_bits, bool* formula) {
  int face = 1;
  switch (run.font) {
    case 0:
    case 22: face = 2; break;
    case 2:
    case 9:
    case 20: face = 3; break;
    case 23: face = 4; break;
    default: break;
  }
  int hi = (run.face >> 8) & 0xFF;
  int style = face;
  if (hi & 0x01) style |= 0x10;
  if (hi & 0x02) style |= 0x20;
  if (hi & 0x04) style |= 0x40;
  if (clipboard_bits) {
    if (hi & 0x20) style |= 0x80;
    if (hi & 0x40) style |= 0x08;
    *formula = (hi & 0x60) == 0x60;
  } else {
    *formula = (hi & 0x60) != 0;
  }
  return style;
}

void AddCaption(int16_t slot, int32_t x, int32_t y, const std::string& chars,
                const std::vector<CaptionRun>& runs, int height_per_point, bool clipboard_bits) {
  std::string pairs;
  int style = 1;
  size_t next = 0;
  bool formula = false;
  for (size_t i = 0; i < chars.size(); ++i) {
    // Of several runs that start at or before this character, the last one wins.
    while (next < runs.size() && runs[next].start <= static_cast<int>(i)) {
      style = RunStyle(runs[next++], clipboard_bits, &formula);
    }
    int s = style;
    if (formula) {
      // In a formula the run's own 0x80 and 0x08 give way to a mark on digits alone: in "H2O" only
      // the 2 gets 0x80.
      s &= ~0x88;
      if (std::isdigit(static_cast<unsigned char>(chars[i]))) s |= 0x80;
    }
    pairs.push_back(chars[i]);
    pairs.push_back(static_cast<char>(s));
  }
  while (next < runs.size()) style = RunStyle(runs[next++], clipboard_bits, &formula);
  pairs.push_back('\0');
  pairs.push_back(static_cast<char>(style));
  int size = runs.empty() ? 0 : runs.front().size;
  QvxGraphicBegin(slot, kGraphicText);
  QvxGraphicPoints(x, y, x, y);
  QvxGraphicProperty(18, size);
  QvxGraphicProperty(17, height_per_point * size);
  if (QvxGraphicText(static_cast<int32_t>(chars.size() * 2))) {
    QvxGraphicTextData(pairs.data(), static_cast<int32_t>(pairs.size()));
  }
  QvxGraphicEnd();
}

int CaptionSize(const uint8_t* o) {
  int32_t points = GobjGet32(o, gobj::kPointSize);
  if (points != 0) return points;
  // Used when no point size is stored: a height of 5000 gives 9.
  return static_cast<int>(std::trunc(GobjGet32(o, gobj::kLogHeight) / 10000.0 * 18.0));
}

std::vector<TextRun> TextRuns(const uint8_t* o, int length) {
  std::vector<TextRun> runs;
  int n = QvxTextObjectRuns(o, length);
  for (int k = 0; k < n; ++k) {
    int start = 0, style = 0;
    // The call names no object, so it depends on QvxTextObjectRuns having just been called for
    // this one.
    if (!QvxTextObjectRun(k, &start, &style)) break;
    int face = 0;
    if (style & 0x10) face |= 0x0100;
    if (style & 0x20) face |= 0x0200;
    if (style & 0x40) face |= 0x0400;
    if (style & 0x80) face |= 0x2000;
    if (style & 0x08) face |= 0x4000;
    // Style 0x93 becomes face code 3 with face word 0x2100.
    runs.push_back(TextRun{start, style & 0x07, face});
  }
  return runs;
}

}  // namespace fyfmt::chemdraw
