// MPG writer (version 5.0 record layout).
#include <algorithm>
#include <cstring>
#include <string>

#include "converter/depiction/depiction.h"
#include "converter/formats/mpg.h"
#include "converter/formats/out_file.h"
#include "converter/perception/connections.h"
#include "converter/perception/geometry.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/graphic_objects.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_object.h"
#include "platform/byte_order.h"

namespace {
// Writes a slot as a 92-byte header, a 30-byte record for each visible bond, a text for each
// visible atom that is more than a plain carbon, the graphics, and a closing zero record. Bonds
// must precede texts, because the reader attaches a text only to an atom that already exists.
// QvxWriteMPG flips, moves and may scale the slot itself, so the stored drawing changes. FileCoord
// maps 10000 store units to 200 file units and adds a margin of 200: 10000 becomes 400. Results
// outside 16 bits are clamped.
int16_t FileCoord(int32_t v) {
  double d = v / 10000.0 * 200.0 + 200.0;
  if (d > 32767) d = 32767;
  if (d < -32768) d = -32768;
  return static_cast<int16_t>(d);
}

// The file holds 16-bit coordinates at 200 units per bond length, which
// covers about 160 bond lengths. A wider drawing is scaled down to fit
// (clamped coordinates would put atoms on top of each other); false when
// its bonds would then be too short for a reader to tell their ends apart.
bool FitFileRange(int16_t slot) {
  constexpr double kLimit = (32767.0 - 200.0) / 200.0 * 10000.0;
  int32_t box[4];
  QvxBoundingBox(slot, box);
  // An inverted box means there is nothing to measure, so there is nothing to scale.
  if (box[0] > box[2]) return true;
  // Only the far corner is looked at, which relies on QvxMoveToOrigin having run first.
  double extent = std::max(static_cast<double>(box[2]), static_cast<double>(box[3]));
  if (extent <= kLimit) return true;
  // The limit is 1628350 store units. A drawing twice that wide with a mean bond of 10000 shrinks
  // to 5000; the floor of 2500 is 50 file units, above the 20 within which the reader joins two
  // ends.
  double mean = QvxMeanBondLength(slot) * (kLimit / extent);
  if (mean < 2500) return false;
  QvxScaleToBondLength(slot, static_cast<int32_t>(mean));
  return true;
}

// The 30 bytes match the 12-byte head and 18-byte body that Walk reads. They start as zero, so
// fields not set stay zero. Negative coordinates pass through the unsigned cast and come back
// through S16.
struct Record {
  uint8_t bytes[30] = {};
  void Head(int type, int ax, int ay) {
    voka::PutLE16(bytes, static_cast<uint16_t>(type));
    voka::PutLE16(bytes + 6, static_cast<uint16_t>(ax));
    voka::PutLE16(bytes + 8, static_cast<uint16_t>(ay));
    bytes[10] = 1;
  }
  void Points(int x1, int y1, int x2, int y2) {
    voka::PutLE16(bytes + 12, static_cast<uint16_t>(x1));
    voka::PutLE16(bytes + 14, static_cast<uint16_t>(y1));
    voka::PutLE16(bytes + 16, static_cast<uint16_t>(x2));
    voka::PutLE16(bytes + 18, static_cast<uint16_t>(y2));
  }
};

// The head is 20 bytes, followed by the text and a NUL that tells the reader where it ends, so the
// text itself must hold no NUL. The bytes from 12 on are not used by this reader.
void TextRecord(fyfmt::OutFile& out, int ax, int ay, const std::string& text, bool left) {
  uint8_t head[20] = {};
  voka::PutLE16(head, 16);
  voka::PutLE16(head + 6, static_cast<uint16_t>(ax));
  voka::PutLE16(head + 8, static_cast<uint16_t>(ay));
  head[10] = 1;
  head[12] = 1;
  head[13] = 3;
  if (left) {
    head[14] = static_cast<uint8_t>(text.size());
    voka::PutLE16(head + 16, 32);
  }
  out.Write(head, sizeof head);
  out.Write(text.data(), text.size());
  out.Byte(0);
}

std::string AtomLabel(int16_t slot, int n) {
  const AtomRec* a = QvxAtom(slot, n);
  std::string label;
  // A group label wins over an alias, and an alias over mass, symbol and charge.
  if (a->group) {
    const GroupRec* g = QvxGroup(slot, a->group);
    if (g) label.assign(g->label, strnlen(g->label, sizeof g->label));
    return label;
  }
  if (a->atom_flags & kAtomAlias) {
    for (size_t i = 0; i < sizeof a->label - 1 && a->label[i]; ++i) {
      // Each digit gets a marker in front, so "CH3" is written as C, H, "\x01", 3. The reader
      // drops control characters from an alias and gets "CH3" back.
      if (a->label[i] >= '0' && a->label[i] <= '9') label.push_back('\x01');
      label.push_back(a->label[i]);
    }
    return label;
  }
  if (a->mass) {
    label.push_back('\x02');
    if (a->mass <= 9) {
      label += std::to_string(a->mass);
    } else {
      // The last digit gets a marker of its own: 13 is written as "\x02" 1 "\x02" 3, and 131 as
      // "\x02" 13 "\x02" 1. ParseRaisedLabel joins the runs again.
      label += std::to_string(a->mass / 10);
      label.push_back('\x02');
      label += std::to_string(a->mass % 10);
    }
  }
  char text[24] = {0};
  QvxAtomText(slot, n, text);
  label += text;
  int charge = QvxGetCharge(a);
  if (charge != 0) {
    label.push_back('\x02');
    if (charge < 0) {
      label.push_back('-');
      label.push_back('\x02');
    }
    label += std::to_string(charge < 0 ? -charge : charge);
  }
  return label;
}
}  // namespace

int QvxWriteMPG(int16_t slot, const char* path) {
  fyfmt::OutFile out;
  if (!out.Open(path, true)) return -1;
  QvxFlipVertical(slot);
  QvxMoveToOrigin(slot);
  // Returning without Close lets the destructor of out abandon the unfinished output.
  if (!FitFileRange(slot)) return -1;
  uint8_t header[92] = {};
  std::memcpy(header, "MPG5.0", 6);
  voka::PutLE16(header + 10, 50);
  voka::PutLE16(header + 22, 200);
  voka::PutLE16(header + 26, 2);
  voka::PutLE16(header + 28, 1);
  voka::PutLE16(header + 30, 3);
  out.Write(header, sizeof header);
  QvxSetPointMode(1);
  int na = QvxAtomCount(slot), nb = QvxBondCount(slot);
  for (int i = 1; i <= nb; ++i) {
    const BondRec* b = QvxBond(slot, i);
    if (b->hidden & 1) continue;
    const AtomRec* a1 = QvxAtom(slot, b->atom1);
    const AtomRec* a2 = QvxAtom(slot, b->atom2);
    int x1 = FileCoord(a1->x), y1 = FileCoord(a1->y), x2 = FileCoord(a2->x), y2 = FileCoord(a2->y);
    Record r;
    r.Head(1, (x1 + x2) / 2, (y1 + y2) / 2);
    r.Points(x1, y1, x2, y2);
    r.bytes[20] = static_cast<uint8_t>(b->bond_type & 0x1F);
    r.bytes[21] = static_cast<uint8_t>(b->bond_stereo & 0xFF);
    r.bytes[22] = 1;
    r.bytes[28] = (b->bond_ring & 1) ? 2 : 0;
    // A double bond in a ring also stores an offset of 2500 store units at right angles to the
    // bond, turned towards the centre of its preferred ring. It is a vector, not a position, so it
    // is divided by 50 without the margin. Without a ring centre it stays zero.
    if ((b->bond_type & (kBondDouble | kBondAromDouble)) && (b->bond_ring & 1)) {
      int ring = QvxPreferredRing(slot, i);
      QvxPoint c{0, 0};
      if (ring && QvxRingCentre(slot, ring, 1, &c)) {
        QvxPoint p{a1->x, a1->y}, q{a2->x, a2->y}, v{0, 0};
        QvxPerpendicular(p, q, 2500, &v);
        if (QvxSideOfCentre(p, q, v, c) != 1) v = QvxPoint{-v.x, -v.y};
        voka::PutLE16(r.bytes + 24, static_cast<uint16_t>(v.x / 50));
        voka::PutLE16(r.bytes + 26, static_cast<uint16_t>(v.y / 50));
      }
    }
    out.Write(r.bytes, sizeof r.bytes);
  }
  for (int i = 1; i <= na; ++i) {
    const AtomRec* a = QvxAtom(slot, i);
    if (a->hidden & 1) continue;
    // A charged carbon keeps its charge only when its label is written.
    bool plain = a->atom_code == kCodeC && a->mass == 0 && a->group == 0 &&
                 QvxGetCharge(a) == 0 && !(a->atom_flags & kAtomAlias);
    // The reader makes every new bond end a carbon, so such an atom needs no text.
    if (plain) continue;
    TextRecord(out, FileCoord(a->x), FileCoord(a->y), AtomLabel(slot, i),
               QvxLabelLeftOfNeighbours(slot, i) != 0);
  }
  int ng = QvxGraphicCount(slot);
  for (int n = 1; n <= ng; ++n) {
    const uint8_t* o = QvxGraphic(slot, n);
    int len = QvxGraphicLength(slot, n);
    if (!o || len <= 0) continue;
    if (o[0] == kGraphicLine && len >= kLineObjectSize) {
      int x1 = FileCoord(GobjGet32(o, gobj::kX1)), y1 = FileCoord(GobjGet32(o, gobj::kY1));
      int x2 = FileCoord(GobjGet32(o, gobj::kX2)), y2 = FileCoord(GobjGet32(o, gobj::kY2));
      Record r;
      // Arrow flags choose the record: type 2 with 0x0100, whose high byte AddGraphic recognises,
      // or else a type 1 record with bond type 1.
      r.Head(o[gobj::kArrowFlags] ? 2 : 1, (x1 + x2) / 2, (y1 + y2) / 2);
      r.Points(x1, y1, x2, y2);
      if (o[gobj::kArrowFlags]) {
        voka::PutLE16(r.bytes + 20, 0x0100);
        voka::PutLE16(r.bytes + 24, 1);
        voka::PutLE16(r.bytes + 26, 3);
      } else {
        r.bytes[20] = 1;
        r.bytes[22] = 1;
      }
      out.Write(r.bytes, sizeof r.bytes);
    } else if (o[0] == kGraphicShape && len >= kShapeObjectSize) {
      int x1 = FileCoord(GobjGet32(o, gobj::kX1)), y1 = FileCoord(GobjGet32(o, gobj::kY1));
      int x2 = FileCoord(GobjGet32(o, gobj::kX2)), y2 = FileCoord(GobjGet32(o, gobj::kY2));
      Record r;
      if (o[1] == kShapeEllipse &&
          GobjGet16(o, gobj::kStartAngle) == GobjGet16(o, gobj::kEndAngle)) {
        // Only an ellipse with equal start and end angles gets here. A box from 200 to 320 both
        // ways gives centre 260 and py = 260 + 60 = 320, so the reader finds a radius of 60.
        int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
        // The point lies on the circle, so the radius reads back unchanged.
        int py = cy + (y2 - y1) / 2;
        r.Head(2, cx, cy);
        r.Points(cx, py, cx, py);
        voka::PutLE16(r.bytes + 20, 0x0200);
        voka::PutLE16(r.bytes + 24, static_cast<uint16_t>(cx));
        voka::PutLE16(r.bytes + 26, static_cast<uint16_t>(cy));
        out.Write(r.bytes, sizeof r.bytes);
      } else if (o[1] == kShapeBrackets) {
        r.Head(2, x1, (y1 + y2) / 2);
        r.Points(x1, y1, x2, y2);
        voka::PutLE16(r.bytes + 20, 0x4010);
        out.Write(r.bytes, sizeof r.bytes);
      }
    } else if (o[0] == kGraphicText && len >= kTextObjectExtra) {
      int32_t box[4];
      QvxTextObjectExtent(o, len, box);
      char plain[512] = {0};
      QvxTextObjectPlain(o, len, plain, sizeof plain);
      std::string text(plain);
      // Line breaks become spaces, and bytes 1 and 2 cannot be taken for the markers used in atom
      // labels.
      for (char& ch : text) {
        if (static_cast<unsigned char>(ch) < 32) ch = ' ';
      }
      TextRecord(out, FileCoord(box[0]), FileCoord((box[1] + box[3]) / 2), text, false);
    }
  }
  // Its type is 0, which is where Walk stops; without it the reader would report a file cut short.
  uint8_t end[30] = {};
  out.Write(end, sizeof end);
  return out.Close();
}
