// Sketch file reader: atoms, bonds, abbreviation groups and the graphic
// and text objects of a PC-order sketch stream, into a molecule slot.
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "converter/formats/molfile.h"
#include "converter/formats/post_read.h"
#include "converter/formats/read_failure.h"
#include "converter/formats/sketch_file.h"
#include "converter/formats/sketch_records.h"
#include "converter/formats/text_columns.h"
#include "converter/perception/alias_expansion.h"
#include "converter/perception/connections.h"
#include "converter/perception/geometry.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/file_buffer.h"
#include "converter/store/graphic_objects.h"
#include "converter/store/mol_store.h"

using fyfmt::Byte;
using fyfmt::Float;
using fyfmt::Short;
using fyfmt::SketchRecord;
using fyfmt::Word;

namespace {
// This is 0x8000 | 272, the form AtomRecord gives an element code. It marks an atom whose text
// Label stores as a group instead of as the atom's own label.
constexpr uint16_t kAliasAtomCode = 0x8110;

int32_t FileToStore(double v) { return fyfmt::StoreCoord(v / 180.0, 10000.0); }

// Reduces a font name to the class in a style byte's low three bits. The prefixes have at most
// five letters, so six upper-cased characters are enough: "Helvetica" becomes "HELVET" and gives
// 1. An unknown or empty name also gives 1, which SketchFontName writes as Arial.
int FontClass(const char* name) {
  std::string n;
  for (int i = 0; i < 6 && name[i]; ++i) {
    n.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(name[i]))));
  }
  auto starts = [&](const char* p) { return n.compare(0, std::strlen(p), p) == 0; };
  if (starts("ARIAL") || starts("HELV")) return 1;
  if (starts("COUR") || starts("SYST")) return 2;
  if (starts("TIMES") || starts("NEWTI") || starts("TMS")) return 3;
  if (starts("SYM")) return 4;
  return 1;
}

// Builds the molecule in two sweeps over the same records: sweep 0 stores atoms and graphics,
// sweep 1 stores bonds. A bond names its ends by object number, so the atoms must carry their
// marks before the first bond is resolved. Sweep resets the nesting counters each time, which
// gives a group the same serial in both passes.
struct Reader {
  int16_t slot;
  MolHeader* h;
  int version = 0;
  bool yx_swapped = false;
  int sweep = 0;
  int depth = 0;
  int object_count[kSketchMaxDepth + 2] = {};
  int group_serial[kSketchMaxDepth + 2] = {};
  // One-based indices of the atom and bond that the following records describe; 0 means there is
  // none and their records are skipped.
  int atom = 0, bond = 0;
  int type = 0;
  int line_attr = 0, end_attr = 0, reversed = 0, flags37 = 0;
  // Set by element code 272 and cleared by the next tag 20. Meanwhile sweep 0 stores no further
  // atoms and sweep 1 marks new bonds hidden.
  bool in_alias = false;
  bool building = false;
  int32_t cx = 0, cy = 0;
  bool too_deep = false;

  // Packs group serial, depth and count into the mark that BondRecord rebuilds to find an atom.
  // The third object at the top level gets 3; the second object of the first group at depth 1 gets
  // 4096 + 512 + 2 = 4610.
  int ObjectNumber(int count) const {
    return (group_serial[depth] << 12) | (depth << 9) | count;
  }

  void Finish() {
    if (building) QvxGraphicEnd();
    building = false;
  }
  void Begin(int kind) {
    Finish();
    QvxGraphicBegin(slot, kind);
    building = true;
  }

  // Counts every object, whatever its type, because bonds refer to atoms by position among all
  // objects of the level. The line attributes are cleared so that one object's arrows do not carry
  // over to the next.
  void ObjectStart(int t) {
    ++object_count[depth];
    Finish();
    type = t;
    line_attr = end_attr = reversed = 0;
    if (sweep == 0) {
      switch (t) {
        case 2: Begin(18); break;
        case 3: Begin(21); break;
        case 4: case 13: case 14: Begin(1); break;
        case 6: case 7: Begin(17); break;
        case 9: Begin(64); break;
        case 21: Begin(19); break;
        default: break;
      }
    }
    if (t == 33 && sweep == 0) {
      atom = 0;
      if (in_alias || h->atom_count >= QvxSlot(slot)->atom_capacity) return;
      h->atom_count = static_cast<uint16_t>(h->atom_count + 1);
      atom = h->atom_count;
      AtomRec* a = QvxAtom(slot, atom);
      std::memset(a, 0, sizeof *a);
      a->atom_code = kCodeC;
      a->mark = static_cast<int16_t>(ObjectNumber(object_count[depth]));
      a->atom_flags = kAtomNoHydrogens;
    } else if (t == 32 && sweep == 1) {
      bond = 0;
      if (h->bond_count >= QvxSlot(slot)->bond_capacity) return;
      h->bond_count = static_cast<uint16_t>(h->bond_count + 1);
      bond = h->bond_count;
      BondRec* b = QvxBond(slot, bond);
      std::memset(b, 0, sizeof *b);
      b->bond_type = kBondSingle;
      b->hidden = in_alias ? 1 : 0;
    } else if (t == 34) {
      atom = 0;
    }
  }

  void Rect(const SketchRecord& r) {
    int32_t x1 = FileToStore(Short(r, 0)), y1 = FileToStore(Short(r, 2));
    int32_t x2 = FileToStore(Short(r, 4)), y2 = FileToStore(Short(r, 6));
    cx = (x1 + x2) / 2;
    cy = (y1 + y2) / 2;
    if (!building) return;
    if (type == 9) {
      QvxGraphicPoints(x1, y1, x1, y1);
    } else if (type == 13) {
      // The cross takes two line graphics: the horizontal stroke goes into the one ObjectStart
      // opened, the vertical one needs its own.
      QvxGraphicPoints(x1, cy, x2, cy);
      Begin(1);
      QvxGraphicPoints(cx, y1, cx, y2);
    } else if (type == 14) {
      QvxGraphicPoints(x1, y1, x2, y2);
      QvxGraphicProperty(4, 1);
      QvxGraphicProperty(5, 1);
    } else {
      QvxGraphicPoints(x1, y1, x2, y2);
    }
  }

  // Needs the object's record 13 before its record 16, since cx and cy come from Rect;
  // WriteGraphic keeps that order.
  void Arc(const SketchRecord& r) {
    int32_t px = FileToStore(Short(r, 0)), py = FileToStore(Short(r, 2));
    int32_t qx = FileToStore(Short(r, 4)), qy = FileToStore(Short(r, 6));
    auto angle = [&](int32_t x, int32_t y) {
      return static_cast<int>(QvxBearing(cx, cy, x, y) * 360.0 / 6.283185308) % 360;
    };
    QvxGraphicProperty(11, angle(px, py));
    QvxGraphicProperty(10, angle(qx, qy));
  }

  // Turns a list of points into separate line graphics, one for each pair of neighbours: four
  // points give three lines, and a fourth line closes a type 5 outline whose ends differ. Zero or
  // one point draws nothing.
  void Polyline(const SketchRecord& r) {
    int n = Short(r, 2);
    if (n < 0) n = 0;
    // The point count is limited to what was kept after the 4-byte head; a full 1024-byte buffer
    // holds (1024 - 4) / 4 = 255 points.
    int max_points = r.kept >= 4 ? (r.kept - 4) / 4 : 0;
    if (n > max_points) n = max_points;
    std::vector<int32_t> xs(n), ys(n);
    for (int k = 0; k < n; ++k) {
      int a = Short(r, 4 + 4 * k), b = Short(r, 6 + 4 * k);
      xs[k] = FileToStore(yx_swapped ? b : a);
      ys[k] = FileToStore(yx_swapped ? a : b);
    }
    bool closed = type == 5;
    for (int k = 1; k < n; ++k) {
      if (k > 1 || !building) Begin(1);
      QvxGraphicPoints(xs[k - 1], ys[k - 1], xs[k], ys[k]);
      // Records 56 and 57 have to precede the points, because line_attr and end_attr are applied
      // while the segments are made.
      if (k == 1 && (line_attr & 2)) {
        QvxGraphicProperty(4, 2);
        QvxGraphicProperty(5, end_attr);
      }
      if (!closed && k == n - 1) {
        QvxGraphicProperty(4, (line_attr & 1) ? 1 : line_attr);
        QvxGraphicProperty(5, end_attr);
      }
    }
    if (closed && n > 1 && (xs[0] != xs[n - 1] || ys[0] != ys[n - 1])) {
      Begin(1);
      QvxGraphicPoints(xs[n - 1], ys[n - 1], xs[0], ys[0]);
    }
  }

  // The data holds a 28-byte head with the character count at 14 and the run count at 18, then 35
  // bytes per run (32 name, 1 flags, 2 size), then character and run byte pairs.
  void Text(const SketchRecord& r) {
    int c = Word(r, 14);
    int n = Word(r, 18);
    if (n > 20) n = 20;
    // Characters beyond the kept data are dropped: with one run, (1024 - 28 - 35) / 2 = 480 can
    // remain.
    int max_chars = (r.kept - 28 - 35 * n) / 2;
    if (max_chars < 0) max_chars = 0;
    if (c > max_chars) c = max_chars;
    std::vector<int> style(n), height(n), points(n);
    for (int k = 0; k < n; ++k) {
      const uint8_t* e = r.data + 28 + 35 * k;
      char name[33];
      std::memcpy(name, e, 32);
      name[32] = 0;
      int flags = e[32];
      int size = e[33] | (e[34] << 8);
      // The size is in tenths of a point: 120 gives a height of 6666 and 12 points.
      height[k] = static_cast<int>(size / 180.0 * 10000.0);
      points[k] = size / 10;
      int b = FontClass(name);
      if (flags & 1) b |= 0x10;
      if (flags & 2) b |= 0x20;
      if (flags & 4) b |= 0x40;
      if (flags & 8) b |= 0x08;
      if (flags & 0x10) b |= 0x80;
      if (flags & 0x20) b |= 0x88;
      style[k] = b;
    }
    std::vector<uint8_t> pairs;
    const uint8_t* p = r.data + 28 + 35 * n;
    for (int i = 0; i < c; ++i) {
      int ch = p[2 * i], a = p[2 * i + 1];
      int k = a & 15;
      int st = k < n ? style[k] : 1;
      if (i == 0 && k < n) {
        QvxGraphicProperty(17, height[k]);
        QvxGraphicProperty(18, points[k]);
      }
      // A run with both 0x08 and 0x80 is settled for each character: a digit keeps 0x80 and any
      // other character loses both. In "H2O" just the 2 gets 0x80.
      if ((st & 0x88) == 0x88) {
        st = (ch >= '0' && ch <= '9') ? ((st & ~0x08) | 0x80) : (st & ~0x88);
      }
      if (ch > 31) {
        pairs.push_back(static_cast<uint8_t>(ch));
        pairs.push_back(static_cast<uint8_t>(st));
      }
      // A line break is a flag on the run byte. AppendSketchTextChar stores it as character 10
      // with 0x80 set; the 10 is dropped by the test above and the 13 is added here.
      if (a & 0xC0) {
        pairs.push_back(13);
        pairs.push_back(static_cast<uint8_t>(st));
      }
    }
    pairs.push_back(0);
    pairs.push_back(0);
    if (QvxGraphicText(static_cast<int32_t>(pairs.size()))) {
      QvxGraphicTextData(pairs.data(), static_cast<int32_t>(pairs.size()));
    }
  }

  // Must follow the atom's record 23, because the element code decides whether the text becomes a
  // group or a label. Text that starts with a character of code 33 or below is ignored.
  void Label(const SketchRecord& r, AtomRec* a) {
    int n = Byte(r, 0);
    if (n > r.kept - 1) n = r.kept - 1;
    if (n <= 0 || Byte(r, 1) <= 33) return;
    const char* text = reinterpret_cast<const char*>(r.data + 1);
    if (a->atom_code == kAliasAtomCode) {
      if (!QvxGroupGrow(slot, 1)) return;
      h->group_count = static_cast<uint16_t>(h->group_count + 1);
      GroupRec* g = QvxGroup(slot, h->group_count);
      std::memset(g, 0, sizeof *g);
      int k = 0;
      for (int i = 0; i < n && k < 18; ++i) {
        if (text[i] != '^') g->label[k++] = text[i];
      }
      g->atom = h->atom_count;
      return;
    }
    std::memset(a->label, 0, sizeof a->label);
    int k = 0;
    for (int i = 0; i < n; ++i) {
      // A caret marks the character at which bonds attach and is not stored. "HOO^C" gives the
      // label "HOOC" with 3, the index of the C, in label[19]. A caret at either end sets a
      // hydrogen side flag instead, and label[19] then returns to 0.
      if (text[i] == '^') {
        if (i == 0) a->atom_flags |= kAtomHRight;
        if (i == n - 1) a->atom_flags |= kAtomHLeft;
        a->label[19] = static_cast<char>(k);
        continue;
      }
      if (k < 18) a->label[k++] = text[i];
    }
    if (a->atom_flags & (kAtomHAbove | kAtomHBelow | kAtomHRight | kAtomHLeft)) a->label[19] = 0;
    a->atom_flags |= kAtomAlias | kAtomTerminalLabel;
    // An element after radium has no element code in the file, only its
    // symbol as the label: it is that element, not a carbon with a text.
    if (a->atom_code == kCodeC && QvxIsHeavyElementSymbol(a->label)) {
      a->atom_code = 0;
      a->atom_flags = static_cast<uint16_t>(a->atom_flags & ~(kAtomAlias | kAtomTerminalLabel));
    }
  }

  void AtomRecord(const SketchRecord& r) {
    if (sweep == 1 && r.tag == 23 && Word(r, 0) == 272) in_alias = true;
    if (sweep != 0 || !atom) return;
    AtomRec* a = QvxAtom(slot, atom);
    switch (r.tag) {
      case 22:
        a->x = FileToStore(Float(r, 0));
        a->y = FileToStore(Float(r, 4));
        break;
      case 78: a->z = FileToStore(Float(r, 0)); break;
      case 23: {
        int code = Word(r, 0);
        if (code == 272) {
          a->atom_code = kAliasAtomCode;
          in_alias = true;
        } else if (code > 131) {
          // Codes above 131, apart from 272, are not kept as atoms. The one to remove is the last
          // in the slot, and its object number stays used, so later marks still match the file.
          h->atom_count = static_cast<uint16_t>(h->atom_count - 1);
          atom = 0;
        } else {
          a->atom_code = static_cast<uint16_t>(0x8000 | code);
          if (code == 106) a->atom_code = 0x80C9;
          if (code == 107) a->atom_code = 0x80CB;
        }
        break;
      }
      case 25: Label(r, a); break;
      case 26:
        a->group = static_cast<uint8_t>(Word(r, 0) & 0xFF);
        // The number is negative unless bit 4 of record 37 is set; case 37 turns it positive when
        // that bit arrives afterwards.
        a->label_number = static_cast<int16_t>((flags37 & 4) ? Short(r, 0) : -Short(r, 0));
        break;
      case 27: QvxSetCharge(a, Byte(r, 0) - 16); break;
      case 28: QvxSetRadical(a, Byte(r, 0)); break;
      case 30: QvxSetMolfileValence(a, Byte(r, 0)); break;
      // The byte is the difference from the element's mass number plus 19, so 20 means one unit
      // heavier. The element code must be set first.
      case 29: a->mass = static_cast<uint8_t>(Byte(r, 0) + QvxElementMassNumber(a) - 19); break;
      case 37: {
        flags37 = Word(r, 0);
        if ((flags37 & 1) && version < 4) {
          a->atom_flags = static_cast<uint16_t>((a->atom_flags & ~kAtomNoHydrogens) | 0x02);
        }
        if (flags37 & 0x20) a->atom_flags |= 0x02;
        if ((flags37 & 4) && a->label_number < 0) a->label_number = static_cast<int16_t>(-a->label_number);
        break;
      }
      case 38: {
        int v = Byte(r, 0);
        if (!v) break;
        a->atom_flags = static_cast<uint16_t>((a->atom_flags & ~kAtomNoHydrogens) | 0x02);
        static const uint16_t kPlace[7] = {0, 0x1000, 0x2000, 0x400, 0x800, 0x40, 0x80};
        if (v <= 6) a->atom_flags |= kPlace[v];
        break;
      }
      case 98: {
        int v = Byte(r, 0);
        if (!v) break;
        a->atom_flags &= static_cast<uint16_t>(~kAtomNoHydrogens);
        bool carbon = a->atom_code == kCodeC;
        if ((v == 1 || v == 2) && !carbon) a->atom_flags |= 0x22;
        if (v == 2) a->atom_flags |= 0x04;
        if (v == 3) a->atom_flags |= 0x22;
        break;
      }
      default: break;
    }
  }

  void BondRecord(const SketchRecord& r) {
    if (r.tag == 82) reversed = Byte(r, 0);
    if (sweep != 1 || !bond) return;
    BondRec* b = QvxBond(slot, bond);
    switch (r.tag) {
      case 39: {
        int base = (group_serial[depth] << 12) | (depth << 9);
        // The file counts objects from 0 and marks count from 1, hence the + 1: at the top level a
        // stored 0 finds mark 1. Both ends are looked up in the bond's own group.
        int a1 = QvxFindAtomMark(slot, static_cast<int16_t>(base | (Word(r, 0) + 1)));
        int a2 = QvxFindAtomMark(slot, static_cast<int16_t>(base | (Word(r, 2) + 1)));
        // A bond with an end that was not stored as an atom is dropped; it is the last one in the
        // slot, so lowering the count removes it.
        if (!a1 || !a2 || a1 == a2) {
          h->bond_count = static_cast<uint16_t>(h->bond_count - 1);
          bond = 0;
          return;
        }
        b->atom1 = static_cast<uint16_t>(a1);
        b->atom2 = static_cast<uint16_t>(a2);
        break;
      }
      case 40: {
        static const uint16_t kType[5] = {0, kBondSingle, kBondDouble, kBondTriple, kBondAromSingle};
        int v = Byte(r, 0);
        if (v >= 1 && v <= 4) b->bond_type = kType[v];
        break;
      }
      case 41: {
        int v = Byte(r, 0);
        // Works with record 82 on either side: reversed is used here if it came first, and case 82
        // converts 3 to 7 and 4 to 1 if it came later.
        if (v == 1) b->bond_stereo = reversed ? 7 : 3;
        if (v == 6) b->bond_stereo = reversed ? 1 : 4;
        if (v == 4) b->bond_stereo = 6;
        // Record 40 must come before this one, otherwise the bond still has its initial single
        // type and the mark is lost.
        if (v == 3 && (b->bond_type == kBondDouble || b->bond_type == kBondAromDouble)) {
          QvxSetBondEither(b, true);
        }
        break;
      }
      case 46: {
        int v = Byte(r, 0);
        b->bond_stereo = static_cast<uint16_t>(v == 1 ? 2 : v == 2 ? 1 : v);
        break;
      }
      case 82:
        if (b->bond_stereo == 3 && reversed) b->bond_stereo = 7;
        if (b->bond_stereo == 4 && reversed) b->bond_stereo = 1;
        break;
      case 5: b->line_width = static_cast<uint8_t>(Byte(r, 0)); break;
      default: break;
    }
  }

  // One sweep; false when the nesting is deeper than supported.
  bool Sweep(FileBuffer* buf) {
    depth = 0;
    std::memset(object_count, 0, sizeof object_count);
    std::memset(group_serial, 0, sizeof group_serial);
    atom = bond = 0;
    in_alias = false;
    building = false;
    HbSeek(buf, 0, 0);
    bool header = false, swapped = false;
    SketchRecord r;
    while (fyfmt::NextSketchRecord(buf, &header, &swapped, &r)) {
      if (!header) continue;
      if (r.tag == 1) continue;
      if (r.tag == 19) {
        if (++depth > kSketchMaxDepth) {
          too_deep = true;
          break;
        }
        // A new group counts its objects afresh, and its raised serial keeps its marks apart from
        // those of earlier groups at the same depth.
        object_count[depth] = 0;
        ++group_serial[depth];
        continue;
      }
      if (r.tag == 20) {
        in_alias = false;
        if (--depth < 0) break;
        continue;
      }
      if (r.tag < 3 || r.tag > 98) continue;
      switch (r.tag) {
        case 3: ObjectStart(Byte(r, 0)); break;
        case 5:
          // Tag 5 is the bond's own width in sweep 1. In sweep 0 it sets the open graphic's
          // property and the header's line width, where the last one read stays.
          if (sweep == 1 && bond) {
            BondRecord(r);
          } else if (sweep == 0) {
            if (building) QvxGraphicProperty(1, Byte(r, 0));
            h->line_width = static_cast<uint8_t>(Byte(r, 0));
          }
          break;
        case 6:
          if (sweep == 0 && building) QvxGraphicProperty(2, Byte(r, 0));
          break;
        case 11: {
          // The size follows a name of variable length: after the length byte 5 and "Arial" it
          // sits at offset 6. It is held between 80 and 160 tenths, so 120 gives 12 and a missing
          // size gives 8.
          int n = Byte(r, 0);
          int size = Word(r, 1 + n);
          if (size < 80) size = 80;
          if (size > 160) size = 160;
          h->font_size = static_cast<uint8_t>(size / 10);
          break;
        }
        case 13:
          if (sweep == 0) Rect(r);
          break;
        case 15:
          if (sweep == 0 && building) {
            QvxGraphicProperty(12, FileToStore(Short(r, 0)));
            QvxGraphicProperty(13, FileToStore(Short(r, 2)));
          }
          break;
        case 16:
          if (sweep == 0 && building) Arc(r);
          break;
        case 17:
          if (sweep == 0) Polyline(r);
          break;
        case 21:
          if (sweep == 0 && building && type == 9) Text(r);
          break;
        case 56:
          // Kept even when no graphic is open, because Polyline applies it to lines it begins
          // later.
          line_attr = Byte(r, 0);
          if (sweep == 0 && building) QvxGraphicProperty(4, line_attr);
          break;
        case 57:
          end_attr = Byte(r, 0);
          if (sweep == 0 && building) QvxGraphicProperty(5, end_attr);
          break;
        case 22: case 23: case 25: case 26: case 27: case 28: case 29: case 30: case 37: case 38:
        case 78: case 98:
          AtomRecord(r);
          break;
        case 39: case 40: case 41: case 46: case 82:
          BondRecord(r);
          break;
        default: break;
      }
    }
    Finish();
    return !too_deep;
  }
};

// Atoms and bonds of the whole stream; false for nesting beyond the limit
// and for a stream that ends early: every writer closes the top level with
// its own record, so a stream without it was cut, even when it stops
// between two records after as many objects as its count record gives
// (the last object's later records may be what was lost).
bool Count(FileBuffer* buf, int* atoms, int* bonds, int* version) {
  HbSeek(buf, 0, 0);
  bool header = false, swapped = false;
  fyfmt::SketchRecord r;
  int depth = 0;
  bool closed = false;
  *atoms = *bonds = 0;
  while (fyfmt::NextSketchRecord(buf, &header, &swapped, &r)) {
    if (!header) continue;
    if (r.tag == 1 && !*version) *version = fyfmt::Byte(r, 0);
    if (r.tag == 3 && fyfmt::Byte(r, 0) == 33) ++*atoms;
    if (r.tag == 3 && fyfmt::Byte(r, 0) == 32) ++*bonds;
    if (r.tag == 19 && ++depth > kSketchMaxDepth) return false;
    if (r.tag == 20 && --depth < 0) {
      closed = true;
      break;
    }
  }
  if (!closed) fyfmt::NoteReadFailure(fyfmt::ReadFailure::kCutShort);
  return closed;
}
}  // namespace

// Count runs first because the slot is sized from its totals, and a stream that was cut is refused
// before the slot is touched. The counts restart at 0 since ObjectStart adds one for each object
// it stores. Returns 1 on success and 0 on failure.
int QvxReadSketch(FileBuffer* buffer, int16_t slot) {
  int atoms = 0, bonds = 0, version = 0;
  if (!Count(buffer, &atoms, &bonds, &version)) return 0;
  if (!QvxMem(slot, 1, atoms, bonds)) return 0;
  Reader rd;
  rd.slot = slot;
  rd.h = QvxHeader(slot);
  rd.h->atom_count = rd.h->bond_count = rd.h->group_count = 0;
  rd.h->line_width = 5;
  rd.version = version;
  HbSeek(buffer, 0, 0);
  {
    bool header = false, swapped = false;
    fyfmt::SketchRecord r;
    while (fyfmt::NextSketchRecord(buffer, &header, &swapped, &r) && !header) {
    }
    rd.yx_swapped = swapped;
  }
  for (rd.sweep = 0; rd.sweep < 2; ++rd.sweep) {
    if (!rd.Sweep(buffer)) return 0;
  }
  fyfmt::SettleAliasAtoms(slot);
  if (QvxGetExpandAliases()) fyfmt::ExpandAliasLabels(slot, kAtomNoHydrogens);
  fyfmt::SettleGroups(slot);
  if (fyfmt::TooLarge(slot)) return 0;
  // The file's y axis runs opposite to the store's; QvxWriteSketch flips before writing for the
  // same reason.
  QvxFlipVertical(slot);
  QvxRemoveHydrogens(slot);
  QvxMoveHiddenLast(slot);
  QvxBuildConnections(slot);
  Findring(slot);
  QvxCountElements(slot);
  QvxPerceiveAromatic(slot);
  return fyfmt::PerceptionTooLarge(slot) ? 0 : 1;
}
