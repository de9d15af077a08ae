// QvxDraw: page from the structure's extent, bonds, atom marks, graphic
// objects, labels and the title, through the device layer. A page that
// would not fit 16-bit device units is scaled down to fit, an empty slot
// gets a minimal page, and a failed write is reported.
#include "converter/depiction/depiction.h"

#include <cmath>
#include <cstring>

#include "converter/depiction/device_layer.h"
#include "converter/depiction/label_layout.h"
#include "converter/perception/connections.h"
#include "converter/perception/geometry.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/file_buffer.h"
#include "converter/store/file_utils.h"
#include "converter/store/graphic_objects.h"
#include "converter/store/messages.h"
#include "converter/store/mol_store.h"

namespace {
// Draws one structure to a graphics file. QvxDraw opens the file, makes a graphics context
// current, sizes the page from the bounding box and title, fixes the logical-to-device scale, and
// then runs QvxDrawAll for bonds, atom marks and graphic objects before the labels and title. The
// bond helpers work in logical coordinates and reach the driver through the Hd calls, which use
// the current context. That context and the title position are global, so one drawing runs at a
// time, and the title position carries over from one QvxDraw call to the next.
int g_title_position = 0;
constexpr int32_t kMaxDevice = 32767;

// The record is read without a test, so callers check QvxBondIsValid before passing a bond's atom
// numbers.
QvxPoint AtomPos(int16_t slot, int n) {
  AtomRec* a = QvxAtom(slot, n);
  return QvxPoint{a->x, a->y};
}

void Segment(const QvxPoint& a, const QvxPoint& b) {
  HdMoveTo(a.x, a.y);
  HdLineTo(b.x, b.y);
}

// Here bond_stereo selects the line style; for double bonds QvxDrawAll reads the same field as the
// position of the second line.
void BondPicture(int16_t slot, const BondRec* b, QvxPoint p1, QvxPoint p2) {
  MolHeader* h = QvxHeader(slot);
  HmTrace("QvxDrawAll: Bond picture %04x", b->bond_stereo);
  switch (b->bond_stereo) {
    case 1: QvxDrawDashedLine(p1, p2); break;
    case 3: QvxDrawWedge(p1, p2, 1); break;
    case 4: QvxDrawHashedWedge(p1, p2, 0); break;
    case 6: QvxDrawWavyLine(p1, p2); break;
    case 7:
      // The width belongs to the shared context, so it must be put back or the bonds that follow
      // would be bold too. A header width of 2 gives 10 here.
      HdSetLineWidth(h->line_width * 5);
      Segment(p1, p2);
      HdSetLineWidth(h->line_width);
      break;
    case 10: QvxDrawHashedWedge(p1, p2, 1); break;
    default:
      HmTrace("QvxDrawAll: Single bond MoveTo/LineTo");
      if (b->line_width > 0 && b->line_width != h->line_width) {
        HdSetLineWidth(b->line_width);
        Segment(p1, p2);
        HdSetLineWidth(h->line_width);
      } else {
        Segment(p1, p2);
      }
  }
}

void CentredPair(int16_t slot, const BondRec* b, QvxPoint p1, QvxPoint p2) {
  HmTrace("QvxDrawAll: Equal dbl MoveTo/LineTo");
  QvxPoint o;
  QvxPerpendicular(p1, p2, 1250, &o);
  int32_t len = static_cast<int32_t>(QvxPointDistance(p1, p2));
  int32_t e = static_cast<int32_t>(std::trunc(len * 0.05));
  double theta = QvxPointBearing(p1, p2);
  // An end with further bonds is lengthened by 5% of the bond, away from the other end: a bond of
  // 10000 grows by 500 there. Terminal ends keep their length.
  if (QvxAtomBondCount(slot, b->atom1) > 1) p1 = QvxPointAt(p1, theta + kQvxPi, e);
  if (QvxAtomBondCount(slot, b->atom2) > 1) p2 = QvxPointAt(p2, theta, e);
  Segment(QvxPoint{p1.x + o.x, p1.y + o.y}, QvxPoint{p2.x + o.x, p2.y + o.y});
  Segment(QvxPoint{p1.x - o.x, p1.y - o.y}, QvxPoint{p2.x - o.x, p2.y - o.y});
}

void SidePair(int16_t slot, int bond, const BondRec* b, QvxPoint p1, QvxPoint p2, int position) {
  HmTrace("QvxDrawAll: Flip dbl MoveTo/LineTo");
  Segment(p1, p2);
  QvxPoint o;
  QvxPerpendicular(p1, p2, 2500, &o);
  int side = position;
  if (position == -1) {
    HmTrace("QvxDrawAll: Calc ring bond");
    QvxPoint c{0, 0};
    QvxRingCentre(slot, QvxPreferredRing(slot, bond), 1, &c);
    // The second line goes on the side nearer the ring centre, so it lies inside the ring.
    side = QvxSideOfCentre(p1, p2, o, c) > 0 ? 1 : 2;
  }
  (void)b;
  QvxPoint q1, q2;
  if (side == 1) {
    q1 = QvxPoint{p1.x + o.x, p1.y + o.y};
    q2 = QvxPoint{p2.x + o.x, p2.y + o.y};
  } else {
    q1 = QvxPoint{p1.x - o.x, p1.y - o.y};
    q2 = QvxPoint{p2.x - o.x, p2.y - o.y};
  }
  // The shifted line can enter a label that the main line misses, so it is checked separately. The
  // 15% cut at each end comes afterwards and is measured on what is left: 10000 becomes 7000.
  QvxCheckLineOverlap(&q1, &q2);
  int32_t dx = static_cast<int32_t>(std::trunc((q2.x - q1.x) * 0.15));
  int32_t dy = static_cast<int32_t>(std::trunc((q2.y - q1.y) * 0.15));
  Segment(QvxPoint{q1.x + dx, q1.y + dy}, QvxPoint{q2.x - dx, q2.y - dy});
}

// The first byte gives the kind of object, and the length is compared with that kind's size before
// its fields are read. Unknown kinds and short records draw nothing.
void DrawObject(int16_t slot, int n) {
  uint8_t* o = QvxGraphic(slot, n);
  uint16_t len = QvxGraphicLength(slot, n);
  if (!o) return;
  if (o[0] == kGraphicLine && len >= kLineObjectSize) {
    QvxPoint p1{GobjGet32(o, gobj::kX1), GobjGet32(o, gobj::kY1)};
    QvxPoint p2{GobjGet32(o, gobj::kX2), GobjGet32(o, gobj::kY2)};
    if (o[gobj::kLineStyle] == 1) QvxDrawDashedLine(p1, p2);
    else if (o[gobj::kArrowFlags] == 0) Segment(p1, p2);
    else QvxDrawArrowLine(o);
  } else if (o[0] == kGraphicShape && len >= kShapeObjectSize) {
    int32_t x1 = GobjGet32(o, gobj::kX1), y1 = GobjGet32(o, gobj::kY1);
    int32_t x2 = GobjGet32(o, gobj::kX2), y2 = GobjGet32(o, gobj::kY2);
    switch (o[1]) {
      case kShapeEllipse: {
        double dx = std::fabs(static_cast<double>(x2) - x1), dy = std::fabs(static_cast<double>(y2) - y1);
        // The ratio is 0, which forces the arc path, when the angles differ or the box has no
        // height. A 10000 by 9500 box with equal angles gives about 1.05 and is drawn as a circle
        // of radius 5000.
        double r = GobjGet16(o, gobj::kStartAngle) != GobjGet16(o, gobj::kEndAngle) || dy == 0 ? 0 : dx / dy;
        if (r > 0.9 && r < 1.1) {
          HdCircle(static_cast<int32_t>((static_cast<int64_t>(x1) + x2) / 2),
                   static_cast<int32_t>((static_cast<int64_t>(y1) + y2) / 2), static_cast<int32_t>(dx / 2));
        } else {
          QvxDrawArc(o);
        }
        break;
      }
      case kShapeRectangle:
        HdMoveTo(x1, y1);
        HdLineTo(x1, y2);
        HdLineTo(x2, y2);
        HdLineTo(x2, y1);
        HdLineTo(x1, y1);
        break;
      case kShapeBrackets:
        HdMoveTo(x1, y1);
        HdLineTo(x1, y2);
        HdLineTo(x1 + 3500, y2);
        HdMoveTo(x1, y1);
        HdLineTo(x1 + 3500, y1);
        HdMoveTo(x2, y1);
        HdLineTo(x2, y2);
        HdLineTo(x2 - 3500, y2);
        HdMoveTo(x2, y1);
        HdLineTo(x2 - 3500, y1);
        break;
      case kShapeRoundRect:
        // The corners are put in ascending y order in the record itself, because QvxDrawRoundRect
        // reads them from there.
        if (y1 > y2) {
          GobjPut32(o, gobj::kY1, y2);
          GobjPut32(o, gobj::kY2, y1);
        }
        QvxDrawRoundRect(o);
        break;
      default: break;
    }
  } else if (o[0] == kGraphicText && len >= kTextObjectExtra) {
    QvxDrawTextObject(o, len);
  }
}
}  // namespace

int QvxSetTitlePosition(int16_t flags) { return g_title_position = flags; }

// Compares the bond's midpoint, shifted by plus and by minus the offset, with the centre. Returns
// 1 when the plus side is nearer or both are equally far, otherwise -1.
int QvxSideOfCentre(const QvxPoint& p1, const QvxPoint& p2, const QvxPoint& offset,
                    const QvxPoint& centre) {
  QvxPoint m{static_cast<int32_t>((static_cast<int64_t>(p1.x) + p2.x) / 2),
             static_cast<int32_t>((static_cast<int64_t>(p1.y) + p2.y) / 2)};
  long double minus = QvxDistance(m.x - offset.x, m.y - offset.y, centre.x, centre.y);
  long double plus = QvxDistance(m.x + offset.x, m.y + offset.y, centre.x, centre.y);
  return minus >= plus ? 1 : -1;
}

// Returns 0 for a bond that is missing, invalid or in no ring; otherwise 1 or -1 by the side of
// the atom1 to atom2 direction on which the ring centre lies.
int QvxDoubleBondSide(int16_t slot, int bond) {
  BondRec* b = QvxBond(slot, bond);
  int ring = b ? QvxPreferredRing(slot, bond) : 0;
  if (!ring || !QvxBondIsValid(slot, bond)) return 0;
  QvxPoint c{0, 0};
  QvxRingCentre(slot, ring, 1, &c);
  QvxPoint a1 = AtomPos(slot, b->atom1), a2 = AtomPos(slot, b->atom2);
  double b1 = QvxPointBearing(a1, c), b2 = QvxPointBearing(a1, a2);
  // Keeps the difference from going negative. With bearings 1.0 to the centre and 2.0 to atom2, it
  // becomes 7.28 - 2.0 = 5.28, which is over pi and gives -1.
  if (b2 > b1) b1 += kQvxTwoPi;
  return b1 - b2 >= 3.1415927 ? -1 : 1;
}

// Pulls first q and then p back along the line until neither lies in a label, changing both in
// place. The second round measures the line as the first one left it.
int QvxCheckLineOverlap(QvxPoint* p, QvxPoint* q) {
  for (int end = 0; end < 2; ++end) {
    QvxPoint* moving = end == 0 ? q : p;
    QvxPoint* fixed = end == 0 ? p : q;
    int32_t len = static_cast<int32_t>(QvxPointDistance(*p, *q));
    // Each step is a tenth of the length, negative so that it shortens: 10000 gives -1000. Below
    // 10 the step is 0 and len stays put, so the limit of 11 passes ends the loop.
    int32_t step = len / -10;
    double theta = QvxPointBearing(*fixed, *moving);
    for (int i = 0; i < 11 && len > 0; ++i) {
      if (!QvxPointInLabel(moving->x, moving->y)) break;
      double d = static_cast<double>(QvxPointDistance(*fixed, *moving)) + step;
      *moving = QvxPointAt(*fixed, theta, d);
      len += step;
    }
  }
  return 1;
}

// Draws into the current context, in the order bonds, atom marks, graphic objects. Numbering
// starts at 1 in all three loops, and a slot without a header counts as done.
int QvxDrawAll(int16_t slot) {
  MolHeader* h = QvxHeader(slot);
  if (!h) return 1;
  const int nb = h->bond_count;
  HmTrace("QvxDrawAll: %d bonds.", nb);
  for (int i = 1; i <= nb; ++i) {
    HmTrace("\nQvxDrawAll: Bond %d", i);
    BondRec* b = QvxBond(slot, i);
    if ((b->hidden & 1) || !QvxBondIsValid(slot, i)) continue;
    QvxPoint p1 = AtomPos(slot, b->atom1), p2 = AtomPos(slot, b->atom2);
    // Trimming changes only these local copies, never the stored atom positions.
    QvxCheckLineOverlap(&p1, &p2);
    int order = b->bond_type & 0x1F;
    HmTrace("QvxDrawAll: Bond order %04x", order);
    if (order == kBondDouble || order == kBondAromDouble) {
      HmTrace("QvxDrawAll: Double bond");
      int position;
      if (b->bond_ring & 1) {
        position = -1;
      } else {
        position = b->bond_stereo;
        // With no stored position, the second line goes to one side if both atoms have other
        // bonds, or if an unlabelled atom has cumulated double bonds. Otherwise, as for a bond to
        // a terminal atom, the pair is centred.
        if (position == 0) {
          AtomRec* a1 = QvxAtom(slot, b->atom1);
          AtomRec* a2 = QvxAtom(slot, b->atom2);
          if (QvxAtomBondCount(slot, b->atom1) > 1 && QvxAtomBondCount(slot, b->atom2) > 1) position = 1;
          HmTrace("QvxDrawAll: Check should draw label");
          // QvxShouldDrawLabel takes a writable record, so it gets copies and anything it writes
          // there stays out of the slot.
          AtomRec c1 = *a1, c2 = *a2;
          if ((!QvxShouldDrawLabel(&c1, slot, b->atom1) && QvxHasCumulatedDoubleBonds(slot, b->atom1)) ||
              (!QvxShouldDrawLabel(&c2, slot, b->atom2) && QvxHasCumulatedDoubleBonds(slot, b->atom2))) {
            position = 1;
          }
        } else if (position == 3) {
          position = 0;
        }
      }
      if (position == 0) CentredPair(slot, b, p1, p2);
      else SidePair(slot, i, b, p1, p2, position);
    } else if (order == kBondTriple) {
      HmTrace("QvxDrawAll: Draw split under triple");
      // CentredPair takes its points by value, so lengthening the outer lines leaves p1 and p2
      // unchanged for the middle one.
      CentredPair(slot, b, p1, p2);
      BondPicture(slot, b, p1, p2);
    } else {
      BondPicture(slot, b, p1, p2);
    }
    HmTrace("QvxDrawAll: Bond %d complete", i);
  }
  HmTrace("QvxDrawAll: After bonds, %d atoms.", h->atom_count);
  for (int i = 1; i <= h->atom_count; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    if (a->atom_flags & kAtomDot) QvxDrawAtomMark(QvxPoint{a->x, a->y}, 1000, 1);
    if (a->atom_flags & kAtomCircle) QvxDrawAtomMark(QvxPoint{a->x, a->y}, 1000, 0);
  }
  HmTrace("QvxDrawAll: After atoms.");
  HmTrace("QvxDrawAll: %d symbols", h->graphic_count);
  for (int i = 1; i <= h->graphic_count; ++i) {
    uint8_t* o = QvxGraphic(slot, i);
    if (!o) break;
    // The height field is saved before drawing and written back afterwards, so that a draw leaves
    // a text object's stored height as it was.
    int32_t stored_height = o[0] == kGraphicText && QvxGraphicLength(slot, i) >= kTextObjectExtra
                                ? GobjGet32(o, gobj::kLogHeight) : 0;
    DrawObject(slot, i);
    if (o[0] == kGraphicText && QvxGraphicLength(slot, i) >= kTextObjectExtra) {
      GobjPut32(o, gobj::kLogHeight, stored_height);
    }
  }
  HmTrace("QvxDrawAll: completed drawing.");
  return 1;
}

// Each early return after the context is allocated clears the current context and frees it, and
// closes the file if it was opened.
int QvxDraw(int16_t slot, int16_t device, const char* output_path) {
  const uint16_t dev = static_cast<uint16_t>(device);
  // A device without a driver cannot draw: no empty file is left behind.
  if (!HdGetDriver(dev)) return 0;
  HmTrace("QvxDraw: About to HdAllocGC()");
  HdGC* gc = HdAllocGC();
  HmTrace("QvxDraw: HdAllocGC() finished");
  if (!gc) {
    HmTrace("QvxDraw: HdAllocGC() failed");
    return 0;
  }
  HmTrace("QvxDraw: HdAllocGC() successful");
  HdSetCurrentGC(gc);
  gc->coord_width = 1;
  QvxSetPointMode(1);
  gc->device = dev;
  gc->device_flags = HdDeviceFlagsOf(dev);
  gc->flip_y = dev == HD_WMF ? 1 : 0;
  gc->text_style = 1;
  // Reads the device from the current context, so the context must be current and its device set
  // by now. The page size below depends on the resolution.
  HdDeviceResolution();
  HmTrace("QvxDraw: About to FILE_open() output");
  FILE* f = FILE_open(output_path, kFileWrite | kFileBinary);
  if (!f) {
    HmTrace("QvxDraw: FILE_open() failed");
    HdSetCurrentGC(nullptr);
    HdFreeGC(gc);
    return 0;
  }
  HmTrace("QvxDraw: About to register file buffer");
  gc->file = f;
  gc->buffer = HbRegisterFileBuffer(f, 0);
  if (!gc->buffer) {
    std::fclose(f);
    HdSetCurrentGC(nullptr);
    HdFreeGC(gc);
    return 0;
  }
  MolHeader* h = QvxHeader(slot);
  HmTrace("QvxDraw: %d atoms to be drawn", h ? h->atom_count : 0);
  int32_t box[4];
  QvxBoundingBox(slot, box);
  if (box[0] > box[2] || box[1] > box[3]) {
    // An empty slot: a page of the margins alone.
    box[0] = box[1] = box[2] = box[3] = 0;
  }
  HmTrace("QvxDraw: AfterAtoms point");
  HmTrace("QvxDraw: Initializing geometry");
  // The margins are two units left and right and one above and below, so an empty slot gets a page
  // of 40000 by 20000.
  gc->log_x1 = box[0] - 2 * kDrawUnit;
  gc->log_x2 = box[2] + 2 * kDrawUnit;
  gc->log_y1 = box[1] - kDrawUnit;
  gc->log_y2 = box[3] + kDrawUnit;
  QvxSetStereoUnits(kDrawUnit, kBondOffset);
  char name[kMolNameSize];
  int name_len = QvxGetName(slot, name);
  HmTrace("QvxDraw: Mol title retrieved (%d)", name_len);
  bool title = name_len > 0 && g_title_position != 0;
  if (title) {
    // Position 2 adds a strip for the title at the low y edge, position 1 at the high y edge.
    if (g_title_position == 2) gc->log_y1 -= 5000;
    if (g_title_position == 1) gc->log_y2 += 5000;
    int64_t width = static_cast<int64_t>(gc->log_x2) - gc->log_x1;
    // Allows 2500 per character and widens both sides equally to keep the drawing centred. A title
    // of 40 characters wants 100000, so a page 60000 wide gains 20000 on each side.
    int64_t want = static_cast<int64_t>(name_len) * 2500;
    if (want > width) {
      gc->log_x1 -= static_cast<int32_t>((want - width) / 2);
      gc->log_x2 += static_cast<int32_t>((want - width) / 2);
    }
  }
  // 10000 logical units become a quarter of the resolution: at 1000 units per inch, a width of
  // 40000 gives 1000 device units.
  double w = std::trunc(gc->res_x / 4.0 * ((static_cast<double>(gc->log_x2) - gc->log_x1) / 10000.0));
  double ht = std::trunc(gc->res_y / 4.0 * ((static_cast<double>(gc->log_y2) - gc->log_y1) / 10000.0));
  double biggest = w > ht ? w : ht;
  if (biggest > kMaxDevice) {
    // Scale the page down so that it fits 16-bit device units.
    double f2 = kMaxDevice / biggest;
    w = std::trunc(w * f2);
    ht = std::trunc(ht * f2);
  }
  gc->dev_x1 = gc->dev_y1 = 0;
  gc->dev_x2 = static_cast<int16_t>(w);
  gc->dev_y2 = static_cast<int16_t>(ht);
  HmTrace("QvxDraw: About to HdRecalcGC()");
  // Needs both the logical and the device extents; the unit conversions below use the scale it
  // computes.
  HdRecalcGC();
  HmTrace("QvxDraw: HdRecalcGC() successful");
  int32_t cw = 3000, ch = 4000;
  if (h && h->font_size) {
    // Width is three quarters of height, as in the defaults: size 12 gives 6660 high and 4995
    // wide.
    ch = h->font_size * 555;
    cw = static_cast<int32_t>(h->font_size * 555 * 0.75);
  }
  HmTrace("QvxDraw: About to HdLogToPhysUnits()");
  HdDevPoint dsize = HdLogToPhysUnits(cw, ch);
  gc->log_char_w = cw;
  gc->log_char_h = ch;
  gc->dev_char_w = dsize.x;
  gc->dev_char_h = dsize.y;
  HmTrace("QvxDraw: About to QvxCalcDrawText()");
  QvxCalcDrawText(slot);
  HmTrace("QvxDraw: About to HdDrawInit()");
  // The driver's opening records must reach the file before the first text selection or line.
  HdDrawInit();
  HmTrace("QvxDraw: About to HdTextSelect()");
  HdTextSelect(cw, ch, 1);
  HdSetLineWidth(h ? h->line_width : 0);
  HmTrace("QvxDraw: About to HdDrawAll()");
  QvxDrawAll(slot);
  HmTrace("QvxDraw: HdDrawAll() finished");
  // Selected again so that the labels get this size whatever was selected while drawing the
  // objects.
  HdTextSelect(cw, ch, 1);
  HmTrace("QvxDraw: About to HdDrawAllText()");
  HdDrawAllText();
  HmTrace("QvxDraw: HdDrawAllText() successful");
  if (title) {
    HmTrace("QvxDraw: Adding optional label");
    int32_t ax = static_cast<int32_t>((static_cast<int64_t>(gc->log_x1) + gc->log_x2) / 2);
    int32_t ay = g_title_position == 2 ? gc->log_y1 + 5000 : gc->log_y2 - 5000;
    HdCentredText(HdLogToPhys(ax, ay), name);
  }
  HmTrace("QvxDraw: About to HdEndDraw()");
  HdEndDraw();
  HmTrace("QvxDraw: About to QvxFreeAllText()");
  QvxFreeAllText();
  HmTrace("QvxDraw: About to free buffers and close file");
  // The buffer is released while its file is still open. Either this call or fclose can report the
  // failure, since fclose also flushes stdio's own data.
  int ok = HbUnregister(gc->buffer);
  if (std::fclose(f) != 0) ok = 0;
  HdSetCurrentGC(nullptr);
  HdFreeGC(gc);
  HmTrace("QvxDraw: Ending...");
  return ok;
}
