// Sketch file writer (PC byte order, version 2.0 or 1.x).
#include <cstring>
#include <string>
#include <vector>

#include "converter/formats/out_file.h"
#include "converter/formats/molfile.h"
#include "converter/formats/sketch_file.h"
#include "converter/formats/sketch_records.h"
#include "converter/formats/sketch_text_record.h"
#include "converter/perception/geometry.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/graphic_objects.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_object.h"
#include "platform/byte_order.h"

namespace {
// The scale is 180 file units per 10000 store units after a shift of 10000, so 0 becomes 180 and
// 10000 becomes 360.
float FileCoord(int32_t v) { return static_cast<float>((v + 10000) / 10000.0 * 180.0); }
int16_t FileShort(int32_t v) {
  double d = (v + 10000) / 10000.0 * 180.0;
  // Clamped first, because converting a double outside the int16_t range is undefined.
  if (d > 32767) d = 32767;
  if (d < -32768) d = -32768;
  return static_cast<int16_t>(d);
}

// Emits records as a tag byte, a 16-bit length and the data. The length counts its own two bytes,
// so one data byte is announced as 3 and a word as 4. After Head the caller must write exactly
// length - 2 bytes, or NextSketchRecord loses its place.
class Writer {
 public:
  explicit Writer(fyfmt::OutFile& out) : out_(out) {}
  void Head(int tag, int length) {
    out_.Byte(tag);
    out_.Word(static_cast<unsigned>(length));
  }
  void ByteRec(int tag, int value) {
    Head(tag, 3);
    out_.Byte(value);
  }
  void WordRec(int tag, int value) {
    Head(tag, 4);
    out_.Word(static_cast<unsigned>(value));
  }
  void FloatVal(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    uint8_t b[4];
    voka::PutLE32(b, bits);
    out_.Write(b, 4);
  }
  void Rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Head(13, 10);
    out_.Word(static_cast<uint16_t>(FileShort(x1)));
    out_.Word(static_cast<uint16_t>(FileShort(y1)));
    out_.Word(static_cast<uint16_t>(FileShort(x2)));
    out_.Word(static_cast<uint16_t>(FileShort(y2)));
  }
  fyfmt::OutFile& out() { return out_; }

 private:
  fyfmt::OutFile& out_;
};

// Works on a copy, because codes, labels and masses are rewritten for the file while the slot's
// atom has to stay as it is.
void WriteAtom(Writer& w, int16_t slot, int i, int version) {
  const AtomRec* atom = QvxAtom(slot, i);
  AtomRec copy = *atom;
  w.ByteRec(3, 33);
  w.Head(22, 10);
  w.FloatVal(FileCoord(copy.x));
  w.FloatVal(FileCoord(copy.y));
  if (copy.z != 0) {
    w.Head(78, 6);
    w.FloatVal(static_cast<float>(copy.z / 10000.0 * 180.0));
  }
  int c = copy.atom_code & 0x7FFF;
  // Plain carbon gets no element record, since the reader starts each atom as carbon.
  if ((copy.atom_code & 0x8000) && c < 200 && copy.atom_code != kCodeC) {
    // Hydrogen of mass 2 or 3 goes out under its own element code; the mass is cleared so that no
    // record 29 repeats it.
    if (copy.atom_code == kCodeH && copy.mass == 2) {
      copy.atom_code = kCodeD;
      copy.mass = 0;
    } else if (copy.atom_code == kCodeH && copy.mass == 3) {
      copy.atom_code = kCodeT;
      copy.mass = 0;
    }
    w.WordRec(23, copy.atom_code & 0x7FFF);
  } else if ((copy.atom_code & 0x8000) && c > 200) {
    // Two codes above 200 have file codes of their own. The others are written as a label with the
    // symbol, which Label can turn back into an element.
    if (c == 201) {
      w.WordRec(23, 106);
    } else if (c == 203) {
      w.WordRec(23, 107);
    } else {
      char sym[4];
      QvxElementSymbol(&copy, sym);
      std::memset(copy.label, 0, sizeof copy.label);
      std::snprintf(copy.label, sizeof copy.label, "%.3s", sym);
      copy.atom_flags |= kAtomAlias;
    }
  } else if (!(copy.atom_code & 0x8000)) {
    // An atom known only by its label keeps that label; a code without the
    // element bit holds two characters of text.
    if (copy.atom_code != 0) {
      std::memset(copy.label, 0, sizeof copy.label);
      // The low byte is the first character: 0x6C43 gives "Cl".
      copy.label[0] = static_cast<char>(copy.atom_code & 0xFF);
      copy.label[1] = static_cast<char>(copy.atom_code >> 8);
    } else if (!copy.label[0] && copy.group >= 1 && copy.group <= QvxHeader(slot)->group_count) {
      // An abbreviation (COOH) stands on its atom only through its group
      // record: written without its text the atom would read back as
      // carbon, so the text goes out as the atom's label.
      std::memset(copy.label, 0, sizeof copy.label);
      std::snprintf(copy.label, 19, "%.18s", QvxGroup(slot, copy.group)->label);
    }
    if (copy.label[0]) copy.atom_flags |= kAtomAlias;
  }
  if (copy.atom_flags & kAtomAlias) {
    char label[24] = {0};
    std::memcpy(label, copy.label, 19);
    size_t n = std::strlen(label);
    // A carriage return next to the H means that the hydrogen is stacked over or under the rest.
    // Such a label is written as placement records, with different values for version 1, and not
    // as text.
    if (n >= 2 && label[1] == 13 && label[0] == 'H') {
      if (version == 1) {
        w.WordRec(37, 1);
        w.ByteRec(38, 3);
      } else {
        w.ByteRec(98, 3);
        w.ByteRec(38, 4);
      }
    } else if (n >= 3 && label[1] == 13 && label[2] == 'H') {
      if (version == 1) {
        w.WordRec(37, 1);
        w.ByteRec(38, 4);
      } else {
        w.ByteRec(98, 3);
        w.ByteRec(38, 5);
      }
    } else if (n > 0) {
      std::string text(label);
      if (QvxLabelLeftOfNeighbours(slot, i)) {
        // The bonds attach at the label's last character.
        std::string marked(text, 0, n - 1);
        // For "HOOC" the text becomes "HOO^C", from which Label restores the four letters and
        // index 3.
        marked.push_back('^');
        marked.push_back(label[n - 1]);
        text = marked;
      }
      w.Head(25, static_cast<int>(text.size()) + 3);
      w.out().Byte(static_cast<int>(text.size()));
      w.out().Write(text.data(), text.size());
    }
  }
  int charge = QvxGetCharge(&copy);
  if (charge) w.ByteRec(27, charge + 16);
  // Written as a difference from the element's mass number with 19 as zero, so one unit heavier is
  // 20.
  if (copy.mass) w.ByteRec(29, copy.mass - QvxElementMassNumber(&copy) + 19);
  // The radical and a molfile's valence field ride on the sketch file's own
  // atom records, so that [S], [I] or [P] do not gain a hydrogen.
  if (int radical = QvxGetRadical(&copy)) w.ByteRec(28, radical);
  if (int valence = QvxMolfileValence(&copy)) w.ByteRec(30, valence);
  if (copy.atom_flags & (0x02 | 0x20)) {
    if (version == 1) {
      w.WordRec(37, (copy.atom_flags & 0x20) ? 33 : 32);
    } else {
      w.ByteRec(98, 3);
    }
  }
  if ((copy.atom_flags & 0x04) && version != 1) w.ByteRec(98, 2);
}

// The ends are written as the atoms' marks, which QvxWriteSketch has set to index - 1. This works
// because atoms are the first objects in the file, so object number and atom number agree. For
// double and triple bonds the stereo value is cleared in the slot itself, not in a copy.
void WriteBond(Writer& w, int16_t slot, int i) {
  BondRec* b = QvxBond(slot, i);
  w.ByteRec(3, 32);
  w.Head(39, 6);
  w.out().Word(static_cast<uint16_t>(QvxAtom(slot, b->atom1)->mark));
  w.out().Word(static_cast<uint16_t>(QvxAtom(slot, b->atom2)->mark));
  int t = b->bond_type & 0x1F;
  int order = 1;
  if (t == kBondDouble || t == kBondAromDouble) {
    order = 2;
    b->bond_stereo = 0;
  } else if (t == kBondTriple) {
    order = 3;
    b->bond_stereo = 0;
  }
  // The order has to precede record 41, because the reader accepts "either" just on a bond it
  // already knows to be double.
  w.ByteRec(40, order);
  // A double bond of unknown configuration is the sketch file's
  // "double either" (3): without it, readers take E or Z from coordinates.
  if (order == 2 && QvxBondIsEither(b)) w.ByteRec(41, 3);
  // Record 82 marks a reversed bond: 82 followed by a 41 of 6 reads back as 1, and followed by a
  // 41 of 1 as 7. Stereo 2 comes back as 1, and 10 as 4.
  switch (b->bond_stereo) {
    case 1: case 2:
      w.ByteRec(82, 1);
      w.ByteRec(41, 6);
      break;
    case 3: w.ByteRec(41, 1); break;
    case 4: case 10: w.ByteRec(41, 6); break;
    case 6: w.ByteRec(41, 4); break;
    case 7:
      w.ByteRec(82, 1);
      w.ByteRec(41, 1);
      break;
    default: break;
  }
}

void WriteText(Writer& w, const uint8_t* obj, int length) {
  int32_t box[4];
  QvxTextObjectExtent(obj, length, box);
  w.ByteRec(3, 9);
  w.Head(8, 2);
  w.Rect(box[0], box[1], box[2], box[3]);
  int c = QvxTextObjectLength(obj, length);
  int runs = QvxTextObjectRuns(obj, length);
  if (runs < 1) runs = 1;
  if (runs > 19) runs = 19;
  int32_t point = GobjGet32(obj, gobj::kPointSize);
  int32_t height = GobjGet32(obj, gobj::kLogHeight);
  int size = point ? point * 10 : height / 14;
  std::vector<int> starts(runs), styles(runs);
  for (int k = 0; k < runs; ++k) {
    int s = 0, st = 1;
    QvxTextObjectRun(k, &s, &st);
    starts[k] = s;
    styles[k] = st;
  }
  std::vector<uint8_t> d = fyfmt::SketchTextRecordHead(c, styles, size);
  const uint8_t* pairs = obj + gobj::kTextData;
  int avail = (length - gobj::kTextData) / 2;
  for (int i = 0; i < c && i < avail; ++i) {
    int ch = pairs[2 * i];
    int run = 0;
    // The last run that starts at or before the character wins, which relies on ascending starts:
    // with starts 0 and 5, character 4 is in run 0 and character 5 in run 1.
    for (int k = 0; k < runs; ++k) {
      if (i >= starts[k]) run = k;
    }
    // The reader drops characters below 32, so a tab would vanish.
    if (ch == 9) ch = ' ';
    fyfmt::AppendSketchTextChar(&d, ch, run);
  }
  w.Head(21, static_cast<int>(d.size()) + 2);
  w.out().Write(d.data(), d.size());
}

void WriteGraphic(Writer& w, const uint8_t* o, int length) {
  int kind = o[0];
  if (kind == kGraphicLine && length >= kLineObjectSize) {
    w.ByteRec(3, 4);
    w.ByteRec(6, o[gobj::kLineStyle]);
    w.ByteRec(56, o[gobj::kArrowFlags]);
    w.ByteRec(57, o[gobj::kHeadStyle]);
    w.Rect(GobjGet32(o, gobj::kX1), GobjGet32(o, gobj::kY1), GobjGet32(o, gobj::kX2),
           GobjGet32(o, gobj::kY2));
  } else if (kind == kGraphicShape && length >= kShapeObjectSize) {
    int sub = o[1];
    int32_t x1 = GobjGet32(o, gobj::kX1), y1 = GobjGet32(o, gobj::kY1);
    int32_t x2 = GobjGet32(o, gobj::kX2), y2 = GobjGet32(o, gobj::kY2);
    // Shapes of other subtypes have no sketch object; their attribute
    // records alone would belong to the previous object.
    if (sub != kShapeEllipse && sub != kShapeRectangle && sub != kShapeBrackets) return;
    if (sub == kShapeEllipse) {
      int a0 = GobjGet16(o, gobj::kStartAngle), a1 = GobjGet16(o, gobj::kEndAngle);
      // Equal start and end angles mean a full ellipse, which needs no end points.
      if (a0 == a1) {
        w.ByteRec(3, 6);
        w.Rect(x1, y1, x2, y2);
      } else {
        w.ByteRec(3, 7);
        w.ByteRec(56, o[gobj::kArcArrows]);
        w.ByteRec(57, 4);
        w.Rect(x1, y1, x2, y2);
        // This is the centre that the reader's Rect derives from record 13, so that record must be
        // written first. The radius is half the width.
        QvxPoint c{(x1 + x2) / 2, (y1 + y2) / 2};
        double r = (x2 - x1) / 2.0;
        QvxPoint p = QvxPointAt(c, a0 * 6.283185308 / 360.0, r);
        QvxPoint q = QvxPointAt(c, a1 * 6.283185308 / 360.0, r);
        w.Head(16, 10);
        w.out().Word(static_cast<uint16_t>(FileShort(p.x)));
        w.out().Word(static_cast<uint16_t>(FileShort(p.y)));
        w.out().Word(static_cast<uint16_t>(FileShort(q.x)));
        w.out().Word(static_cast<uint16_t>(FileShort(q.y)));
      }
    } else if (sub == kShapeRectangle) {
      w.ByteRec(3, 2);
      w.Rect(x1, y1, x2, y2);
    } else {
      w.ByteRec(3, 21);
      w.Rect(x1, y1, x2, y2);
      w.Head(15, 6);
      w.out().Word(60);
      w.out().Word(60);
    }
    w.Head(8, 2);
    w.ByteRec(9, 0);
  } else if (kind == kGraphicText && length >= kTextObjectExtra) {
    WriteText(w, o, length);
  }
}
}  // namespace

// Writing changes the slot: fragments may be reordered, the drawing is flipped, possibly scaled
// and moved, and marks are overwritten. Without a molecule header the file still gets its header,
// font and closing records.
int QvxWriteSketch(int16_t slot, const char* path, int version) {
  fyfmt::OutFile out;
  if (!out.Open(path, true)) return -1;
  MolHeader* h = QvxHeader(slot);
  if (h) {
    if (QvxNumberFragments(slot) > 1) QvxSortByFragment(slot);
    QvxFlipVertical(slot);
    if (QvxMeanBondLength(slot) < 7500) QvxScaleToBondLength(slot, 8000);
    QvxMoveToOrigin(slot);
  }
  int na = h ? h->atom_count : 0, nb = h ? h->bond_count : 0;
  int ng = QvxGraphicCount(slot);
  Writer w(out);
  w.ByteRec(1, version);
  w.WordRec(2, na + nb + ng);
  // Length 11 is 2 for itself, 1 for the name length, 5 for the name, 2 for the size and 1 final
  // byte.
  w.Head(11, 11);
  out.Byte(5);
  out.Write("Arial", 5);
  out.Word(120);
  out.Byte(0);
  for (int i = 1; i <= na; ++i) {
    QvxAtom(slot, i)->mark = static_cast<int16_t>(i - 1);
    WriteAtom(w, slot, i, version);
  }
  for (int i = 1; i <= nb; ++i) WriteBond(w, slot, i);
  for (int n = 1; n <= ng; ++n) {
    const uint8_t* o = QvxGraphic(slot, n);
    int len = QvxGraphicLength(slot, n);
    if (o && len > 0) WriteGraphic(w, o, len);
  }
  // The reader's Count treats a stream without this top-level closing record as cut short and
  // refuses it.
  w.Head(20, 2);
  return out.Close();
}
