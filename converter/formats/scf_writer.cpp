// SoftShell SCF writer: atoms, bonds with their drawing keywords, then the
// molecule's graphics. Coordinates are drawing units, shifted by 36 so the
// drawing keeps clear of the page corner.
#include <cstring>
#include <string>

#include "converter/depiction/depiction.h"
#include "converter/depiction/label_layout.h"
#include "converter/formats/out_file.h"
#include "converter/formats/scf.h"
#include "converter/perception/connections.h"
#include "converter/perception/geometry.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/graphic_objects.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_object.h"

namespace {

// Drawing units per store unit. The reader divides by the same number, so both constants must
// change together: 10000 store units are 18 drawing units.
constexpr double kUnit = 0.0018;
// A working bit in ring_flags, which holds other flags too, so it is set and cleared by mask.
constexpr uint8_t kLabelled = 0x40;

double Scf(int32_t v) { return v * kUnit + 36; }

// A label's side: the H-position flags decide when set, else the neighbours.
bool LabelLeft(int16_t slot, int n, const AtomRec* a) {
  // Once one of the four position bits is set, 0x2000 alone decides: 0x0400 puts the label right
  // without asking about the neighbours.
  if (a->atom_flags & 0x3C00) return (a->atom_flags & 0x2000) != 0;
  return QvxLabelLeftOfNeighbours(slot, n) != 0;
}

// Atoms count from 0 in the file and from 1 in the store; WriteBond makes the same shift. Both
// atoms of a bond must pass through here before the bond does, because the mark left on a labelled
// atom shortens the line.
void WriteAtom(fyfmt::OutFile& out, int16_t slot, int n) {
  AtomRec* a = QvxAtom(slot, n);
  double x = Scf(a->x), y = Scf(a->y);
  char label[64] = {0};
  QvxTextAtomLabel(slot, a, n, label);
  std::string t = label;
  int charge = QvxGetCharge(a);
  // Labels that already show the charge (the depiction's "Fe+3", an alias
  // "NH3+") get no more signs, or the charge would read back doubled.
  if (QvxSCFLabelCharge(t.c_str()) == charge) charge = 0;
  // One sign per unit of charge: "O" with charge -2 becomes "O--", which QvxSCFLabelCharge counts
  // back to -2.
  t.append(static_cast<size_t>(charge > 0 ? charge : -charge), charge > 0 ? '+' : '-');
  out.Printf("atom %d %.2lf %.2lf ", n - 1, x, y);
  // A bare C gets no label, and the reader takes an atom without one as carbon.
  if (t != "C") {
    // Each character counts as 7 units wide. A left label is moved by all its characters but one,
    // so the last one meets the atom: "HO" at x 100 starts at 90, a right label at 97.
    double tx = LabelLeft(slot, n, a) ? x - 3 - 7.0 * (static_cast<double>(t.size()) - 1) : x - 3;
    out.Printf("\"\\f0 \\s10 \\FN75 3 %s\" %.2lf %.2lf ", t.c_str(), tx, y + 4.5);
    a->ring_flags |= kLabelled;
  }
  out.Printf(";\n");
}

void WriteBond(fyfmt::OutFile& out, int16_t slot, int n) {
  const BondRec* r = QvxBond(slot, n);
  const char* p = "1.00 0.00 0";
  char side[32];
  int type = r->bond_type & 0x1F;
  out.Printf("bond %d %d ", r->atom1 - 1, r->atom2 - 1);
  if (type == kBondTriple) {
    out.Printf("TRIPLEBOND ");
    p = "3.00 0.00 0";
  } else if (type == kBondDouble || type == kBondAromDouble) {
    // For a double bond in a ring the tail carries the side from QvxDoubleBondSide. p then points
    // into side, which must live until the last Printf.
    if (r->bond_ring & 1) {
      std::snprintf(side, sizeof side, "2.25 2.25 %d", QvxDoubleBondSide(slot, n));
      out.Printf("INSIDEBOND ");
      p = side;
    } else {
      out.Printf("DOUBLEBOND ");
      p = "3.00 0.00 0";
    }
  }
  // Stereo replaces the tail chosen from the bond type. Codes 1, 3, 4, 6 and 10 are those
  // SetBondKind in the reader gives for these keywords.
  switch (r->bond_stereo) {
    case 1: out.Printf("DASHBOND "); p = "3.00 3.00 0"; break;
    case 3: out.Printf("WEDGEBOND "); p = "3.00 3.00 1"; break;
    case 4: out.Printf("HWEDGEBOND "); p = "3.00 3.00 1"; break;
    case 6: out.Printf("ZIGZAGBOND "); p = "3.00 3.00 0"; break;
    case 7: out.Printf("BOLDBOND "); p = "3.00 3.00 0"; break;
    case 10: out.Printf("HASHBOND "); p = "3.00 3.00 0"; break;
    default:
      if (r->bond_type & (kBondSingle | kBondAromSingle)) out.Printf("NORMALBOND ");
  }
  const AtomRec* a1 = QvxAtom(slot, r->atom1);
  const AtomRec* a2 = QvxAtom(slot, r->atom2);
  // Copies, so shortening them leaves the stored atoms in place; 3500 store units are 6.3 drawing
  // units.
  QvxPoint s{a1->x, a1->y}, e{a2->x, a2->y};
  // Bond ends stop short of a label so the line does not run through it.
  if (a1->ring_flags & kLabelled) QvxStretchSegment(1, &e, &s, -3500);
  if (a2->ring_flags & kLabelled) QvxStretchSegment(1, &s, &e, -3500);
  out.Printf("%.2lf %.2lf %.2lf %.2lf %s ;\n", Scf(s.x), Scf(s.y), Scf(e.x), Scf(e.y), p);
}

// A line becomes two atoms and a bond in a compound of their own. The reader keys atoms by
// compound, so 0 and 1 do not clash with the molecule's numbers.
void WriteLine(fyfmt::OutFile& out, const uint8_t* o) {
  double x1 = Scf(GobjGet32(o, gobj::kX1)), y1 = Scf(GobjGet32(o, gobj::kY1));
  double x2 = Scf(GobjGet32(o, gobj::kX2)), y2 = Scf(GobjGet32(o, gobj::kY2));
  uint8_t arrows = o[gobj::kArrowFlags];
  out.Printf("compound ;\n");
  if (arrows & 1) {
    out.Printf("atom 1 %.2lf %.2lf ;\natom 0 %.2lf %.2lf ;\n", x2, y2, x1, y1);
    out.Printf("bond 0 1 NORMALBOND %.2lf %.2lf %.2lf %.2lf ", x2, y2, x1, y1);
  } else {
    out.Printf("atom 1 %.2lf %.2lf ;\natom 0 %.2lf %.2lf ;\n", x1, y1, x2, y2);
    out.Printf("bond 0 1 NORMALBOND %.2lf %.2lf %.2lf %.2lf ", x1, y1, x2, y2);
  }
  out.Printf("1.00 0.00 -1 ");
  // The 1 lands in field 12 of the statement. A positive value there makes the reader draw an
  // arrow and drop the two atoms.
  if (arrows) out.Printf("1 10.0 2.5");
  out.Printf(" ;\n");
}

void WriteShape(fyfmt::OutFile& out, const uint8_t* o) {
  double x1 = Scf(GobjGet32(o, gobj::kX1)), y1 = Scf(GobjGet32(o, gobj::kY1));
  double x2 = Scf(GobjGet32(o, gobj::kX2)), y2 = Scf(GobjGet32(o, gobj::kY2));
  switch (o[1]) {
    case kShapeEllipse: {
      int start = GobjGet16(o, gobj::kStartAngle), end = GobjGet16(o, gobj::kEndAngle);
      out.Printf("linewidth 5 ;\n");
      if (start == end) {
        // An oval is a corner and the centre. Corners at 40 and 60 give 40 and 50, from which the
        // reader gets back 2 * 50 - 40 = 60.
        out.Printf("oval %.2lf %.2lf %.2lf %.2lf 0 0 ;\n", x1, y1, (x1 + x2) / 2, (y1 + y2) / 2);
      } else {
        out.Printf("oval %.2lf %.2lf %.2lf %.2lf 0 0 %d %d ;\n", x1, y1, (x1 + x2) / 2, (y1 + y2) / 2, start, end);
        if (o[gobj::kArcArrows]) out.Printf("arrow FULLARROW 10 2.5 ;");
      }
      break;
    }
    case kShapeRectangle:
      out.Printf("linewidth 5 ;\nrectangle %.2lf %.2lf %.2lf %.2lf 0 0 0 ;\n", x1, y1, x2, y2);
      break;
    case kShapeBrackets:
      out.Printf("linewidth 5 ;\nbracket %.2lf %.2lf %.2lf %.2lf 2 5.0 ;\n", x1, y1, x2, y2);
      break;
    case kShapeRoundRect:
      out.Printf("linewidth 5 ;\nrectangle %.2lf %.2lf %.2lf %.2lf 10 0 0 ;\n", x1, y1, x2, y2);
      break;
    default: break;
  }
}

void WriteText(fyfmt::OutFile& out, const uint8_t* o, int len) {
  int32_t size = GobjGet32(o, gobj::kPointSize);
  out.Printf("text %.0lf %.0lf \"\\s%d ", Scf(GobjGet32(o, gobj::kTextX)), Scf(GobjGet32(o, gobj::kTextY)),
             size ? size : 12);
  char esc[1024] = {0};
  int n = QvxTextObjectEscaped(o, len, esc, sizeof esc);
  // Control bytes become backslash codes. The byte after a 7 is the font number, and stepping i
  // over it keeps it out of the text. Line ends become a written \n, since a statement must stay
  // on one line.
  for (int i = 0; i < n && i < static_cast<int>(sizeof esc); ++i) {
    unsigned char c = static_cast<unsigned char>(esc[i]);
    if (c == 1) out.Printf("\\FF75 4");
    else if (c == 3) out.Printf("\\B");
    else if (c == 4) out.Printf("\\I");
    else if (c == 5) out.Printf("\\U");
    else if (c == 7 && i + 1 < n) out.Printf("\\f%d ", static_cast<unsigned char>(esc[++i]));
    else if (c == 13 || c == 10) out.Printf("\\n");
    else out.Byte(c);
  }
  out.Printf("\" ;\n");
}

}  // namespace

// Returns -1 with the slot untouched when the file does not open, else what Close returns. The
// flip and the moves change the slot itself and are not undone here.
int QvxWriteSCF(int16_t slot, const char* path) {
  fyfmt::OutFile out;
  if (!out.Open(path, false)) return -1;
  QvxFlipVertical(slot);
  QvxMoveToOrigin(slot);
  QvxMoveHiddenLast(slot);
  QvxBuildConnections(slot);
  QvxBuildNeighbours(slot);
  QvxSetPointMode(1);
  out.Printf("compound ;\nlinewidth 5 ;\nfont 0 \"Arial\" ;\n");
  out.Printf("font 1 \"Arial\" ;\nfont 2 \"Courier New\" ;\nfont 3 \"Times New Roman\" ;\nfont 4 \"Symbol\" ;\n");
  // WriteAtom sets the mark but does not clear it, so one left by an earlier write would shorten
  // bonds at atoms that have no label now.
  for (int i = 1; i <= QvxAtomCount(slot); ++i) QvxAtom(slot, i)->ring_flags &= static_cast<uint8_t>(~kLabelled);
  for (int n = QvxAtomCount(slot); n >= 1; --n) {
    if (!(QvxAtom(slot, n)->hidden & 1)) WriteAtom(out, slot, n);
  }
  for (int n = 1; n <= QvxBondCount(slot); ++n) {
    if (!(QvxBond(slot, n)->hidden & 1)) WriteBond(out, slot, n);
  }
  // Graphics come last: WriteLine opens new compounds, and a molecule bond after one would be
  // looked up among the wrong atoms. The length tests come before any read at a fixed offset.
  for (int n = 1; n <= QvxGraphicCount(slot); ++n) {
    const uint8_t* o = QvxGraphic(slot, n);
    int len = QvxGraphicLength(slot, n);
    if (!o || len <= 0) continue;
    if (o[0] == kGraphicLine && len >= kLineObjectSize) WriteLine(out, o);
    else if (o[0] == kGraphicShape && len >= kShapeObjectSize) WriteShape(out, o);
    else if (o[0] == kGraphicText && len >= kTextObjectExtra) WriteText(out, o, len);
  }
  return out.Close();
}
