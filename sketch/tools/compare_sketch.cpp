/*
 * Compares the sketch in the window with a reference drawing read from a file and shows a passed
 * or failed dialog. The reference is first scaled onto the current sketch's rectangle; then both
 * trees are flattened into lists and compared pair by pair, stopping at the first difference that
 * counts. The comparers share g_test, which holds the tolerance, the scaling and leniency switches
 * and the open log. The tolerance must therefore be set, and the reference fitted, before objects
 * are compared. Differences go to the log through WriteTestLog, some of them only as notes that do
 * not fail the test.
 */
#include "sketch/tools/compare_sketch.h"

#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/files/directories.h"
#include "core/files/text_files.h"
#include "core/memory/global_handle.h"
#include "core/styledtext/edit_text.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_list_text.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/geometry/control_points.h"
#include "sketch/geometry/scaling.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_header.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/no_structure_items.h"
#include "sketch/model/obj_types.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/query3d/feature3d_object.h"
#include "sketch/query3d/fields3d.h"
#include "sketch/query3d/geometry3d.h"
#include "sketch/residues/residue_output.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/model/sketch.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kLogFileType = 45;


// The dialog fills reference and tolerance, FitReferenceSketch sets scaled, and log is open only
// while CompareWithReferenceFile runs. The reference buffer has one byte more than the 80 the
// dialog asks for.
struct TestState {
  char reference[81] = "";
  double tolerance = 0;
  int scaled = 0;
  int lenientAliases = 0;
  FILE* log = nullptr;
};
TestState g_test;

using Walk = std::vector<std::pair<Sketch*, int32_t>>;

// The comparers read an object's record without checking it. They rely on Flatten having let only
// live items through.
bool Live(Sketch* s, int32_t i) { return s->items[i].rec != nullptr && !(s->items[i].flags & kItemDeleted); }

// Depth first, each container before its contents.
void Flatten(Sketch* s, Walk* out) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    // The index is the item's place on its own level, not its place in the walk, so each pair
    // needs its sketch to be meaningful.
    out->emplace_back(s, i);
    if (Sketch* c = GetObjChildSketch(s, i)) Flatten(c, out);
  }
}

// Contents of groups are not counted, and deleted slots are left out, so this can be smaller than
// itemCount.
int32_t TopLevelCount(Sketch* s) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) n += Live(s, i) ? 1 : 0;
  return n;
}

// The limit itself still passes, so a tolerance of 0 demands equal values rather than failing
// everything.
bool Within(double a, double b, double t) { return std::fabs(a - b) <= t; }
// Each edge is tested on its own: a box shifted by less than the tolerance passes, but one long
// edge is not excused by three exact ones.
bool RectWithin(const SkRect& a, const SkRect& b, double t) {
  return Within(a.left, b.left, t) && Within(a.top, b.top, t) && Within(a.right, b.right, t) &&
         Within(a.bottom, b.bottom, t);
}

// Always false, so a comparer can log and leave in one return statement.
bool Fail(const char* message, int32_t index) {
  WriteTestLog(message, index);
  return false;
}

bool SameText(HGLOBAL a, HGLOBAL b) {
  // A missing text equals only another missing text; it differs from one that is present but
  // empty.
  if (a == 0 || b == 0) return a == b;
  const char* pa = static_cast<const char*>(QELGlobalLock(a));
  const char* pb = static_cast<const char*>(QELGlobalLock(b));
  // A handle that cannot be locked makes the texts unequal. Both are unlocked again whatever the
  // result.
  bool same = pa != nullptr && pb != nullptr && std::strcmp(pa, pb) == 0;
  QELGlobalUnlock(a);
  QELGlobalUnlock(b);
  return same;
}

// The plain characters of two styled texts (both absent are equal).
bool SameStyledText(EditTextHandle a, EditTextHandle b) {
  if (a == 0 || b == 0) return a == b;
  // Different lengths settle the matter without copying. The buffers are one character longer than
  // the text to leave room for the terminator.
  int32_t na = QELEditTextStrSize(a), nb = QELEditTextStrSize(b);
  if (na != nb) return false;
  std::vector<char> ta(static_cast<size_t>(na) + 1, '\0'), tb(static_cast<size_t>(nb) + 1, '\0');
  QELEditTextToStr(a, ta.data(), na + 1);
  QELEditTextToStr(b, tb.data(), nb + 1);
  return std::strcmp(ta.data(), tb.data()) == 0;
}

// Two entries of the molecule-font table name the same font when face and
// style agree and the sizes round to the same half point: a drawing read
// again takes another entry for it, and a size a scaling made (11.9 points
// for 12) comes back from its file at the whole point.
bool SameFont(int32_t a, int32_t b) {
  if (a == b) return true;
  FontSpec fa{}, fb{};
  // Equal indexes have already passed above, even two negative ones. From here on a negative index
  // or an entry that cannot be read means the fonts differ.
  if (a < 0 || b < 0 || !GetTableFont(a, &fa) || !GetTableFont(b, &fb)) return false;
  // Face and style must match exactly, while sizes may lie up to 5 apart: 120 and 125 pass, 120
  // and 126 do not.
  return std::strcmp(fa.faceName, fb.faceName) == 0 && fa.fontStyle == fb.fontStyle &&
         std::abs(fa.fontSize - fb.fontSize) <= 5;
}

SkGraphicRec& Graphic(Sketch* s, int32_t i) { return *static_cast<SkGraphicRec*>(s->items[i].rec); }

// Compares what the object types have in common. Whether an attribute applies is asked of the
// current object only, which is enough because CompareSketchTrees has already found both types
// equal.
bool CompareCommonAttrs(Sketch* cs, int32_t ci, Sketch* rs, int32_t ri, int32_t index) {
  const double t = g_test.tolerance;
  const int32_t type = cs->items[ci].type;
  const auto& c = *static_cast<const SkObjHeader*>(cs->items[ci].rec);
  const auto& r = *static_cast<const SkObjHeader*>(rs->items[ri].rec);
  // Atoms are compared by their position; these 3D features have no box of
  // their own.
  const bool boxless = type == kObjAtom || type == 50 || type == 51 || type == 54 || type == 55 || type == 53;
  // Boxes get half as much slack again as points: with a tolerance of 10, an edge may be off by
  // 15.
  if (!boxless && !RectWithin(c.bounds, r.bounds, 1.5 * t)) return Fail(" Differ in object box  ** ", index);
  if (ObjCanBeFilled(cs, ci) && (c.fillStyle != r.fillStyle || c.fillColor != r.fillColor))
    return Fail(" Differ in object fill ** ", index);
  if (ObjHasFont(cs, ci) && !SameFont(GetObjFontIndex(cs, ci), GetObjFontIndex(rs, ri)))
    return Fail(" Differ in object font style** ", index);
  if (ObjHasPenStyle(cs, ci) && (c.penStyle != r.penStyle || c.penColor != r.penColor))
    return Fail(" Differ in object pen style, color ** ", index);
  if (ObjHasOpacity(cs, ci) && (cs->items[ci].flags & kItemOpaque) != (rs->items[ri].flags & kItemOpaque))
    return Fail(" Differ in object transparency ** ", index);
  // Number and unit must both agree, so the same width stated in another unit counts as a
  // difference.
  if (ObjHasPenWidth(cs, ci) && (c.penWidth != r.penWidth || c.penWidthUnit != r.penWidthUnit))
    return Fail(" Differ in object pen width ** ", index);
  if (ObjHasArrowSize(cs, ci)) {
    // The arrowhead's kind is the word's low byte, the ends that carry it
    // the byte above.
    if (c.arrowLength != r.arrowLength || c.lengthUnitWord != r.lengthUnitWord || c.arrowWidth != r.arrowWidth ||
        c.widthUnitWord != r.widthUnitWord || (c.arrowWord & 0xFF) != (r.arrowWord & 0xFF))
      return Fail(" Differ in object Arrow Length, Unit, type, width ** ", index);
    // For a word of 0x0102 the test above compares 0x02 and this one 0x01. Plain lines are exempt
    // from the second test.
    if (type != kObjLine && (c.arrowWord & 0xFF00) != (r.arrowWord & 0xFF00))
      return Fail(" Differ in object Arrow Dir ** ", index);
  }
  if (GetObjSgroupLink(cs, ci) != GetObjSgroupLink(rs, ri)) return Fail(" Differ in sgroup parent ** ", index);
  return true;
}

// Shapes with control points: with as many points on both sides, each
// point within the tolerance; a moved point fails without a line.
bool CompareCtrlPoints(Sketch* cs, int32_t ci, Sketch* rs, int32_t ri) {
  if (!ObjHasCtrlPoints(cs, ci) || !ObjHasCtrlPoints(rs, ri)) return true;
  const int32_t n = GetObjNumCtrlPoints(cs, ci);
  // Points are compared only in pairs, so unequal counts leave the verdict to the other checks.
  if (n != GetObjNumCtrlPoints(rs, ri)) return true;
  for (int32_t k = 0; k < n; ++k) {
    SkPoint a{}, b{};
    GetObjCtrlPoint(cs, ci, k, &a);
    GetObjCtrlPoint(rs, ri, k, &b);
    if (!Within(a.x, b.x, g_test.tolerance) || !Within(a.y, b.y, g_test.tolerance)) return false;
  }
  return true;
}

bool CompareTexts(Sketch* cs, int32_t ci, Sketch* rs, int32_t ri, int32_t index) {
  EditTextHandle c = GetTextObjText(cs, ci), r = GetTextObjText(rs, ri);
  // The style is compared only when both texts exist. If just one is missing, SameStyledText below
  // reports the difference.
  if (c != 0 && r != 0) {
    char cf[64] = "", rf[64] = "";
    int32_t csize = 0, rsize = 0;
    uint8_t cmask = 0, rmask = 0, cstyle = 0, rstyle = 0;
    QELEditTextGetStyleFromHdl(c, cf, &csize, &cmask, &cstyle);
    QELEditTextGetStyleFromHdl(r, rf, &rsize, &rmask, &rstyle);
    if (cstyle != rstyle) return Fail(" Differ in Text emphasis ** ", index);
    if (cmask != rmask) return Fail(" Differ in Text emphMask ** ", index);
    if (QELEditTextGetAlign(c) != QELEditTextGetAlign(r)) return Fail(" Differ in Text align ** ", index);
    // The size must match exactly here, without the allowance SameFont makes for table fonts.
    if (std::strcmp(cf, rf) != 0 || csize != rsize) return Fail(" Differ in Text Font Name ** ", index);
  }
  if (!SameStyledText(c, r)) return Fail(" Differ in Text Handle** ", index);
  return true;
}

// Plus signs, reaction arrows, R-group identifiers and R-group groups.
bool CompareLabels(Sketch* cs, int32_t ci, Sketch* rs, int32_t ri, int32_t index) {
  // Runs after CompareCommonAttrs, which allowed the header box 1.5 tolerances; the box chosen
  // below has to fit within a single one.
  const SkGraphicRec& c = Graphic(cs, ci);
  const SkGraphicRec& r = Graphic(rs, ri);
  // Object IDs are handed out while a sketch is worked on and are not
  // kept in its file: the molecule number and the R-group number stand
  // for them.
  if (c.molIndex != r.molIndex || c.rgroupNumber != r.rgroupNumber)
    return Fail(" Differ in molNo, ID.... ...** ", index);
  const int32_t type = cs->items[ci].type;
  // Plus signs and R-group labels are measured by their label box, arrows and R-group groups by
  // the box in the header. The same choice is made for both sides.
  const SkRect& cb = (type == kObjRxnPlus || type == kObjRGroupLabel) ? c.labelBox : c.hdr.bounds;
  const SkRect& rb = (type == kObjRxnPlus || type == kObjRGroupLabel) ? r.labelBox : r.hdr.bounds;
  if (!RectWithin(cb, rb, g_test.tolerance)) return Fail(" Differ in bounding box ...** ", index);
  if (type == kObjRxnArrow)
    for (int k = 0; k < 2; ++k)
      if (!SameStyledText(c.texts[k], r.texts[k])) return Fail(" Differ in Text Handle** ", index);
  return true;
}

bool CompareChiralFlags(Sketch* cs, int32_t ci, Sketch* rs, int32_t ri, int32_t index) {
  const SkGraphicRec& c = Graphic(cs, ci);
  const SkGraphicRec& r = Graphic(rs, ri);
  // A different molecule number or flag fails without a line in the log; only a moved box is
  // reported.
  if (c.molIndex != r.molIndex || c.plusFlag != r.plusFlag) return false;
  if (!RectWithin(c.geom, r.geom, g_test.tolerance)) return Fail(" Differ in bounding box ...** ", index);
  return true;
}

// Compares the box, then the number of entries and the font, then the table entry by entry. The
// two tables must list their R-groups in the same order.
bool CompareRLogic(Sketch* cs, int32_t ci, Sketch* rs, int32_t ri, int32_t index) {
  const SkGraphicRec& c = Graphic(cs, ci);
  const SkGraphicRec& r = Graphic(rs, ri);
  if (!RectWithin(c.geom, r.geom, g_test.tolerance)) return Fail(" Differ in bounding box ...** ", index);
  int32_t nc = 0, nr = 0;
  QELGlobalHandle tc = GetRLogicTable(cs, ci, &nc), tr = GetRLogicTable(rs, ri, &nr);
  if (nc != nr || c.fontIndex != r.fontIndex) return Fail(" Differ in font No and numRGroup ...** ", index);
  // Both counts are equal by now, so with no entries, or without a table on either side, nothing
  // is left to compare.
  if (nc <= 0 || tc == 0 || tr == 0) return true;
  const auto* pc = static_cast<const unsigned char*>(QELGlobalLock(tc));
  const auto* pr = static_cast<const unsigned char*>(QELGlobalLock(tr));
  bool ok = true;
  const char* message = nullptr;
  // Stops at the first differing entry but does not return from inside the loop, so both tables
  // are unlocked on one path. The message is set whenever ok turns false, so Fail never gets a
  // null one.
  for (int32_t k = 0; ok && pc && pr && k < nc; ++k) {
    const unsigned char* ec = pc + static_cast<size_t>(k) * kRLogicEntrySize;
    const unsigned char* er = pr + static_cast<size_t>(k) * kRLogicEntrySize;
    // Fields are compared as bytes at fixed offsets into the entry, which avoids reading numbers
    // through possibly misaligned pointers. The occurrence text is compared as a string of at most
    // 60 characters, so bytes after its terminator do not matter.
    if (std::memcmp(ec + kRLogicNumber, er + kRLogicNumber, 4) != 0) {
      ok = false;
      message = " Differ in RLOGIC Rgroup NUmber  ** ";
    } else if (std::strncmp(reinterpret_cast<const char*>(ec + kRLogicOccurrence),
                            reinterpret_cast<const char*>(er + kRLogicOccurrence), 60) != 0 ||
               std::memcmp(ec + kRLogicRestH, er + kRLogicRestH, 4) != 0 ||
               std::memcmp(ec + kRLogicIfThen, er + kRLogicIfThen, 4) != 0) {
      ok = false;
      message = " Differ in RLOGIC Rgroup value  ** ";
    }
  }
  QELGlobalUnlock(tc);
  QELGlobalUnlock(tr);
  return ok ? true : Fail(message, index);
}

bool CompareNoStructures(Sketch* cs, int32_t ci, Sketch* rs, int32_t ri, int32_t index) {
  const SkGraphicRec& c = Graphic(cs, ci);
  const SkGraphicRec& r = Graphic(rs, ri);
  // The texts are compared only when both sides have one.
  if (c.texts[0] != 0 && r.texts[0] != 0 && !SameStyledText(c.texts[0], r.texts[0]))
    return Fail(" Differ in Text Handle** ", index);
  if (GetNoStructureRegistryNumber(cs, ci) != GetNoStructureRegistryNumber(rs, ri))
    return Fail(" Differ in molNo, ID.... ...** ", index);
  if (c.texts[0] != 0 && r.texts[0] != 0) {
    char cf[64] = "", rf[64] = "";
    int32_t csize = 0, rsize = 0;
    uint8_t cmask = 0, rmask = 0, cstyle = 0, rstyle = 0;
    QELEditTextGetStyleFromHdl(c.texts[0], cf, &csize, &cmask, &cstyle);
    QELEditTextGetStyleFromHdl(r.texts[0], rf, &rsize, &rmask, &rstyle);
    // A scaled reference has its font scaled too: only noted.
    if (g_test.scaled) {
      // With a scaled reference a size difference of 1 is not even noted, and a larger one is
      // logged without failing. Emphasis is left out of this branch.
      if (std::abs(csize - rsize) > 1 || std::strcmp(cf, rf) != 0 || c.fontIndex != r.fontIndex)
        WriteTestLog(" Differ in NOSTRUC font ** ", index);
    } else if (csize != rsize || std::strcmp(cf, rf) != 0 || cmask != rmask || cstyle != rstyle) {
      return Fail(" Differ in NOSTRUC font ** ", index);
    }
  }
  return true;
}

// 3D features: what they rest on, their point in the drawing, their name
// and the values they show.
bool Compare3DFeatures(Sketch* cs, int32_t ci, Sketch* rs, int32_t ri) {
  // None of the differences found here writes a log line; the caller only sees false.
  if (Get3DBasisList(cs, ci) != Get3DBasisList(rs, ri)) return false;
  SkPoint a = Get3DPoint2D(cs, ci), b = Get3DPoint2D(rs, ri);
  if (!Within(a.x, b.x, g_test.tolerance) || !Within(a.y, b.y, g_test.tolerance)) return false;
  char nc[128] = "", nr[128] = "", vc[128] = "", vr[128] = "";
  Get3DName(cs, ci, nc, sizeof nc);
  Get3DName(rs, ri, nr, sizeof nr);
  // Values are compared as the text the drawing shows, so a difference that the formatting does
  // not show does not count.
  Format3DValueText(cs, ci, vc, sizeof vc);
  Format3DValueText(rs, ri, vr, sizeof vr);
  return std::strcmp(nc, nr) == 0 && std::strcmp(vc, vr) == 0;
}

// The text that names an atom of a kind: its list or R-groups, else its
// alias.
std::string KindText(const SkAtom& a) {
  // Other elements give an empty text. CompareAtoms calls this only when the current atom is a
  // list or an R-group.
  char text[256] = "";
  if (a.element == kElemList || a.element == kElemNotList) FormatAtomList(&a, text, sizeof text);
  else if (a.element == kElemRGroup) FormatRGroupList(&a, text, sizeof text);
  return text;
}

// Goes from position to kind, then to charges, display, value, number and sizes. The first
// difference that counts ends it; with lenient aliases a difference in kind or alias may be logged
// and the remaining checks still run.
bool CompareAtoms(const SkAtom& c, const SkAtom& r, Sketch* cs, Sketch* rs, int32_t ci, int32_t ri, int32_t index) {
  const double t = g_test.tolerance;
  SkRealPoint pc = SkGetAtomXY(cs, ci), pr = SkGetAtomXY(rs, ri);
  // A moved atom fails there without a line of its own.
  if (!Within(pc.x, pr.x, t) || !Within(pc.y, pr.y, t)) return false;
  const bool referenceAlias = r.alias != 0;
  // A reference atom with an alias may have another element without failing for that alone. The
  // current atom's element then picks the test: its alias, its R-groups or its list.
  if (c.element == r.element || referenceAlias) {
    const char* message = nullptr;
    if (c.element >= kElemResidue && c.element != kElemRGroup) {
      if (!SameText(c.alias, r.alias)) message = " Differ in ATOM Alias ** ";
    } else if (c.element == kElemRGroup) {
      if (c.element != r.element || KindText(c) != KindText(r)) message = " Differ in ATOM RGroup ** ";
    } else if (c.element == kElemList || c.element == kElemNotList) {
      if (c.element != r.element || KindText(c) != KindText(r)) message = " Differ in ATOM List ** ";
    } else if (c.element != kElemCarbon && !SameText(c.alias, r.alias)) {
      message = " Differ in ATOM Alias ** ";
    }
    if (message != nullptr) {
      // The self-test labels atoms with symbols: such a difference is noted.
      if (!g_test.lenientAliases) return Fail(message, index);
      WriteTestLog(message, index);
    }
  } else {
    // Reached when the elements differ and the reference has no alias. A current atom with an
    // alias is then an alias difference, which leniency may excuse; one without is a plain type
    // difference, which always fails.
    if (!SameText(c.alias, r.alias)) {
      if (!g_test.lenientAliases) return Fail(" Differ in ATOM Alias ** ", index);
      WriteTestLog(" Differ in ATOM Alias ** ", index);
    } else {
      return Fail(" Differ in Atom type ** ", index);
    }
  }
  if (c.chg != r.chg || c.rad != r.rad || c.msdif != r.msdif || c.valence != r.valence)
    return Fail(" Differ in ATOM chg, rad, msdif, valnc ** ", index);
  // The display word holds the atom's font index (bits 4-11): the font is
  // compared by what it names, the other bits as they are.
  constexpr uint32_t kFontBits = 0xFF0;
  // The exclusive-or leaves only the differing bits, and the mask drops the font's. A display word
  // of 0x125 carries font index 0x12, or 18, and its remaining 0x005 must match exactly.
  if (c.flags != r.flags || ((c.displayInfo ^ r.displayInfo) & ~kFontBits) != 0 ||
      !SameFont(static_cast<int32_t>((c.displayInfo & kFontBits) >> 4), static_cast<int32_t>((r.displayInfo & kFontBits) >> 4)))
    return Fail(" Differ in ATOM stereo, hshow, displayvalue, hPos, flag ** ", index);
  if (c.implicitH != r.implicitH) return Fail("differ in ATOM h0bit, unsat ..** ", index);
  if (!SameText(c.value, r.value)) return Fail(" Differ in ATOM value ** ", index);
  if (c.number != r.number || c.numberOffsetX != r.numberOffsetX || c.numberOffsetY != r.numberOffsetY)
    return Fail(" Differ in ATOM number, numPos ** ", index);
  if (g_test.scaled) {
    // True when the two differ by more than a tenth of their mean: 100 and 110 pass (100 against
    // 105), 100 and 111 do not (110 against 105.5). In a scaled comparison this is only noted.
    auto relative = [](int32_t a, int32_t b) { return std::abs(a - b) * 10.0 > (a + b) / 2.0; };
    if (relative(c.dotWidth, r.dotWidth) || relative(c.marginWidth, r.marginWidth) ||
        relative(c.numSize, r.numSize))
      WriteTestLog(" Difference should be compared", index);
  } else if (c.dotWidth != r.dotWidth || c.marginWidth != r.marginWidth || c.numSize != r.numSize) {
    return Fail(" Differ in ATOM dotwidth, marginwdith, numSize ** ", index);
  }
  if (c.attachLen != r.attachLen) return Fail(" Differ in ATOM number, rGroupAtch.. ** ", index);
  return true;
}

bool CompareBonds(const SkBond& c, const SkBond& r, int32_t index) {
  const double t = g_test.tolerance;
  // Atoms are compared by index and in order, so a bond stored from the other end counts as
  // different. The indexes can be compared because CompareSketchTrees requires matching indexes on
  // both sides.
  if (c.atom1 != r.atom1 || c.atom2 != r.atom2) return Fail(" Differ in BOND atom1, sgroup** ", index);
  if (c.crosslinkNumber != r.crosslinkNumber) return Fail(" Differ in BOND pointNum, crosslinkNumber** ", index);
  // The drawn ends are compared as well as the atoms, so a bond whose line starts elsewhere fails
  // even between the same atoms.
  if (!Within(c.drawnEnd1.x, r.drawnEnd1.x, t) || !Within(c.drawnEnd1.y, r.drawnEnd1.y, t))
    return Fail(" Differ in BOND xy1 ** ", index);
  if (!Within(c.drawnEnd2.x, r.drawnEnd2.x, t) || !Within(c.drawnEnd2.y, r.drawnEnd2.y, t))
    return Fail(" Differ in BOND xy2  ** ", index);
  // The bond type and stereo as drawn; the perceived ring and aromatic
  // states are recomputed on reading.
  constexpr uint32_t kTypeAndStereo = 0xFFu << 8 | 7u << 17;
  // kTypeAndStereo covers bits 8 to 15 and 17 to 19 and so leaves out bit 16, which is tested by
  // itself below and reported with the crossed bit.
  constexpr uint32_t kAltStereo = 1u << 16, kCrossed = 1u << 4;
  if ((c.typeWord & kTypeAndStereo) != (r.typeWord & kTypeAndStereo))
    return Fail(" Differ in BOND btype...** ", index);
  if ((c.displayWord & kCrossed) != (r.displayWord & kCrossed) || (c.typeWord & kAltStereo) != (r.typeWord & kAltStereo))
    return Fail(" Differ in BOND crossed, altster...** ", index);
  return true;
}

// S-groups do not pass through CompareCommonAttrs, so this has to cover their font size and
// brackets itself. The checks run from single fields to the attachment slots and end with the
// bracket boxes.
bool CompareSgroups(Sketch* cs, Sketch* rs, int32_t ci, int32_t ri, int32_t index) {
  const auto& c = *static_cast<const SkSgroup*>(cs->items[ci].rec);
  const auto& r = *static_cast<const SkSgroup*>(rs->items[ri].rec);
  // A superatom shows its label as the alias of its residue.
  if (!SameText(c.label, r.label) && SkSgroupTypeOf(&c) == kSgroupSuperatom)
    return Fail(" Differ in Sgroup alias string ** ", index);
  if (c.context != r.context) return Fail(" Differ in Sgroup context.. ** ", index);
  if (c.fontSize != r.fontSize) return Fail(" Differ in Sgroup font size.. ** ", index);
  if (c.natch != r.natch) return Fail(" Differ in Sgroup natch.. ** ", index);
  // The stored count may exceed the slots a record has room for, so the loop also stops at the
  // smaller capacity: a count of 6 with room for 4 on one side compares 4 slots.
  for (int32_t k = 0; k < c.natch && k < SkSgroupCapacity(&c) && k < SkSgroupCapacity(&r); ++k) {
    const SkSgroupSlot& a = SkSgroupSlots(&c)[k];
    const SkSgroupSlot& b = SkSgroupSlots(&r)[k];
    if (a.atom != b.atom || a.bond != b.bond || a.attachLabel != b.attachLabel)
      return Fail(" Differ in Sgroup atno.. for the attrach point ** ", index);
  }
  if (c.linkValue != r.linkValue) return Fail(" Differ in Sgroup link value...** ", index);
  if (c.typeWord != r.typeWord) return Fail(" Differ in Sgroup type...** ", index);
  // A superatom with a different label has already failed above with its own message; this catches
  // the other group types.
  if (!SameText(c.label, r.label)) return Fail(" Differ in Sgroup label...**", index);
  if (c.repeatCount != r.repeatCount) return Fail(" Differ in Sgroup repeatCount...** ", index);
  if (c.componentOrder != r.componentOrder) return Fail(" Differ in Sgroup componentOrder...** ", index);
  if (c.stateWord != r.stateWord) return Fail(" Differ in Sgroup configuration...** ", index);
  // Compares the whole array byte for byte, so entries not in use must match too.
  if (std::memcmp(c.corrBonds, r.corrBonds, sizeof c.corrBonds) != 0)
    return Fail(" Differ in Sgroup correspondence...** ", index);
  if (c.bracketWidth != r.bracketWidth) return Fail(" Differ in Sgroup bracket width...** ", index);
  // The count is checked before any bracket is read, so the loop asks both sides only for brackets
  // they have.
  const int32_t n = SkGetSgroupBracketCount(cs, ci);
  if (n != SkGetSgroupBracketCount(rs, ri)) return Fail(" Differ in Sgroup numBrackets...** ", index);
  for (int32_t k = 0; k < n; ++k) {
    SkRect bc{}, br{};
    SkGetSgroupBracket(cs, ci, k, &bc);
    SkGetSgroupBracket(rs, ri, k, &br);
    if (!RectWithin(bc, br, g_test.tolerance)) return Fail(" Differ in bracket coordinates ** ", index);
  }
  return true;
}

// Like S-groups, data S-groups are compared without CompareCommonAttrs; the display rectangle
// takes the place of the object box.
bool CompareDataSgroups(const SkDataSgroup& c, const SkDataSgroup& r, int32_t index) {
  if (std::strcmp(c.fieldName, r.fieldName) != 0) return Fail(" Differ in DataSgroup fieldName...** ", index);
  if (c.fieldType != r.fieldType) return Fail(" Differ in DataSgroup field type...** ", index);
  if (!RectWithin(c.displayRect, r.displayRect, g_test.tolerance))
    return Fail(" Differ in DataSgroup coodinates...** ", index);
  if (c.tagChar != r.tagChar) return Fail(" Differ in DataSgroup tag Character...** ", index);
  if (c.tagAlign != r.tagAlign) return Fail(" Differ in DataSgroup tag Alignment...** ", index);
  // The first type word holds the handle of the data text. Both sides must have one or both lack
  // it, and the alignments must agree when both are there.
  const auto cv = static_cast<EditTextHandle>(c.hdr.typeWords[0]), rv = static_cast<EditTextHandle>(r.hdr.typeWords[0]);
  if ((cv != 0 && rv != 0 && QELEditTextGetAlign(cv) != QELEditTextGetAlign(rv)) || (cv == 0) != (rv == 0))
    return Fail(" Differ in DataSgroup data Alignment...** ", index);
  return true;
}

// Picks the comparer by type. The common attributes come first and the && skips the specific part
// once they differ, so the log shows the first difference found.
bool CompareObject(Sketch* cs, int32_t ci, Sketch* rs, int32_t ri) {
  const int32_t type = cs->items[ci].type;
  // The logged number is the object's index on its own level, so objects in different groups can
  // share it.
  const int32_t index = ci;
  if (Is3DType(type)) return CompareCommonAttrs(cs, ci, rs, ri, index) && Compare3DFeatures(cs, ci, rs, ri);
  switch (type) {
    case kObjRect:
    case kObjLine:
    case kObjEllipse:
      return CompareCommonAttrs(cs, ci, rs, ri, index);
    case kObjRoundRect:
    case kObjPolygon:
    case kObjArc:
    case kObjSpline:
    case kObjBracketRect:
    case kObjCircArc:
    case kObjSmoothSpline:
      return CompareCommonAttrs(cs, ci, rs, ri, index) && CompareCtrlPoints(cs, ci, rs, ri);
    case kObjText:
      return CompareCommonAttrs(cs, ci, rs, ri, index) && CompareTexts(cs, ci, rs, ri, index);
    case kObjRxnPlus:
    case kObjRxnArrow:
    case kObjRGroupLabel:
    case kObjRGroupGroup:
      return CompareCommonAttrs(cs, ci, rs, ri, index) && CompareLabels(cs, ci, rs, ri, index);
    case kObjChiral:
      return CompareCommonAttrs(cs, ci, rs, ri, index) && CompareChiralFlags(cs, ci, rs, ri, index);
    case kObjRLogic:
      return CompareCommonAttrs(cs, ci, rs, ri, index) && CompareRLogic(cs, ci, rs, ri, index);
    case kObjNoStruct:
      return CompareCommonAttrs(cs, ci, rs, ri, index) && CompareNoStructures(cs, ci, rs, ri, index);
    case kObjAtom:
      return CompareCommonAttrs(cs, ci, rs, ri, index) &&
             CompareAtoms(*static_cast<const SkAtom*>(cs->items[ci].rec),
                          *static_cast<const SkAtom*>(rs->items[ri].rec), cs, rs, ci, ri, index);
    case kObjBond:
      return CompareCommonAttrs(cs, ci, rs, ri, index) &&
             CompareBonds(*static_cast<const SkBond*>(cs->items[ci].rec),
                          *static_cast<const SkBond*>(rs->items[ri].rec), index);
    case kObjSgroup:
      return CompareSgroups(cs, rs, ci, ri, index);
    case kObjDataSgroup:
      return CompareDataSgroups(*static_cast<const SkDataSgroup*>(cs->items[ci].rec),
                                *static_cast<const SkDataSgroup*>(rs->items[ri].rec), index);
    // Types without a case count as equal. A molecule group needs none, as its contents follow as
    // entries of their own in Flatten's walk.
    default:
      return true;
  }
}

// The operation writes its result through the address passed as an integer. The rectangle starts
// as zeros, so that is what remains if nothing is written.
SkRect Bounds(Sketch* s) {
  SkRect r{0, 0, 0, 0};
  SketchObjOp(s, kOpUnionBounds, 0, reinterpret_cast<intptr_t>(&r), 1, 0);
  return r;
}

// Looks through nested groups as well. A child that does not exist arrives as null and simply
// gives false.
bool HasResidueAtoms(Sketch* s) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (IsResidueAtom(s, i) || HasResidueAtoms(GetObjChildSketch(s, i))) return true;
  }
  return false;
}

// Every level of the tree, the deepest first.
template <typename F>
void ForEachLevel(Sketch* s, F&& f) {
  // A level is handed to f only after the loop over it has ended, so f may add or remove items
  // there without disturbing the walk.
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i)
    if (Live(s, i)) ForEachLevel(GetObjChildSketch(s, i), f);
  if (s != nullptr) f(s);
}

// Undone by ContractTreeResidues. CompareWithReferenceFile must call that for the current sketch,
// which the user goes on working with.
void ExpandTreeResidues(Sketch* s) { ForEachLevel(s, [](Sketch* level) { ExpandResiduesForOutput(level); }); }
void ContractTreeResidues(Sketch* s) { ForEachLevel(s, [](Sketch* level) { ContractUnexpandedSuperatoms(level); }); }

// Maps the reference onto the current sketch's rectangle; false when the
// top-level object counts differ. Residues are compared drawn out (a
// contracted residue carries its atoms out of sight).
bool FitReferenceSketch(Sketch* current, Sketch* reference, bool* expanded) {
  *expanded = false;
  // expanded is set before anything can fail, so the caller knows to contract again even when the
  // object counts differ. Both sketches are expanded if either has residues, since otherwise their
  // contents would not correspond.
  if (!IsTypingSequence() && (HasResidueAtoms(current) || HasResidueAtoms(reference))) {
    ExpandTreeResidues(current);
    ExpandTreeResidues(reference);
    *expanded = true;
    BeginSketchDrawing();
    // Expanding moves atoms into view, so the bounds are worked out again before the rectangles
    // are taken from them.
    CalcSketchBounds(reference);
    CalcSketchBounds(current);
    EndSketchDrawing();
  }
  const int32_t nc = TopLevelCount(current), nr = TopLevelCount(reference);
  // The number logged here is the reference's object count, not an index.
  if (nc != nr) return Fail(" Differ in object number ", nr);
  SkRect cb = Bounds(current), rb = Bounds(reference);
  const int32_t ch = cb.bottom - cb.top, rh = rb.bottom - rb.top;
  // A current sketch without height cannot be divided by: it scales by 1.
  double factor = ch != 0 ? std::fabs(rh * 1000.0 / ch / 1000.0) + 0.005 : 1.0;
  // Together with the 0.005 added above this rounds to two decimals. Heights of 1000 over 800 give
  // 1.255 and then 1.25; 1003 over 1000 gives 1.008 and then exactly 1, which counts as unscaled.
  factor = std::floor(factor * 100.0) / 100.0;
  g_test.scaled = factor != 1.0 ? 1 : 0;
  // Tests the rectangles rather than the factor, so a reference of the same size in another place
  // is still moved onto the current sketch.
  if (cb.left != rb.left || cb.top != rb.top || cb.right != rb.right || cb.bottom != rb.bottom) {
    SkScaleSpec spec{&rb, &cb, 1, 1, &factor, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
    SketchObjOp(reference, kOpRescale, 0, reinterpret_cast<intptr_t>(&spec), 1, 0);
    // The comparers read the stored boxes, which must reflect the new positions.
    RecalcChangedBounds(reference);
  }
  return true;
}

// Pairs entries by their place in the walk and also requires equal indexes, which is what makes
// stored references such as a bond's atoms comparable. Indexes 0, 1, 3 against 0, 1, 2 stop at the
// third entry and log 3.
bool CompareSketchTrees(Sketch* current, Sketch* reference) {
  Walk a, b;
  Flatten(current, &a);
  Flatten(reference, &b);
  for (size_t k = 0; k < a.size() || k < b.size(); ++k) {
    // The loop runs to the end of the longer list, so a surplus object on either side is a
    // mismatch. The index logged is the current sketch's, or the reference's when the current list
    // has ended.
    if (k >= a.size() || k >= b.size() || a[k].second != b[k].second)
      return Fail(" Object mismatch ", k < a.size() ? a[k].second : b[k].second);
    // Must come before CompareObject, which casts both records to the type of the current object.
    if (a[k].first->items[a[k].second].type != b[k].first->items[b[k].second].type)
      return Fail(" Type mismatch ", a[k].second);
    if (!CompareObject(a[k].first, a[k].second, b[k].first, b[k].second)) return false;
  }
  return true;
}

int32_t ResultDlgProc(QELEvent* e) {
  if (e->message == WM_INITDIALOG) return 1;
  // OK and Cancel both just close the box; RunSketchTest does not look at the result.
  if (e->message == WM_COMMAND && (LOWORD(e->wparam) == IDOK || LOWORD(e->wparam) == IDCANCEL)) {
    QELEndDialog(e->record, 1);
    return 1;
  }
  return 0;
}

}  // namespace

// Stays in force until it is set again or the dialog's deviation field replaces it.
void SetCompareToleranceForTest(double tolerance) { g_test.tolerance = tolerance; }
void SetCompareLenientAliases(int flag) { g_test.lenientAliases = flag; }

// Does nothing while no log is open, so the comparers also work without one. The number follows
// the message directly, which is why most messages end in a blank.
void WriteTestLog(const char* message, int32_t index) {
  if (g_test.log != nullptr) std::fprintf(g_test.log, "%s%d\n", message, static_cast<int>(index));
}

// Returns 1 for a pass, 0 for a difference and -1 when the file cannot be read or the window has
// no sketch. In the -1 cases no log is opened and no result dialog appears.
int32_t CompareWithReferenceFile(const char* name) {
  Sketch* reference = ReadDrawSketch(name);
  if (reference == nullptr) return -1;
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr || d->sketch == nullptr) {
    // The lock can succeed for a window without a sketch, so it has to be released here. The
    // reference belongs to this function and is disposed of on every path after it has been read.
    if (d != nullptr) UnlockSketchWindowData();
    DisposeSketch(reference);
    return -1;
  }
  // If the file cannot be opened the comparison still runs, only without a log.
  g_test.log = QELOpenAsciiFile(kTestLogName, "w", kLogFileType, kQELDirDocument);
  BeginSketchDrawing();
  // Both sketches get fresh bounds in the same drawing session, so their boxes are measured alike.
  CalcSketchBounds(reference);
  CalcSketchBounds(d->sketch);
  EndSketchDrawing();
  bool expanded = false;
  const bool passed =
      FitReferenceSketch(d->sketch, reference, &expanded) && CompareSketchTrees(d->sketch, reference);
  // Only the current sketch is contracted again, whatever the result; the reference is about to be
  // disposed of.
  if (expanded) {
    ContractTreeResidues(d->sketch);
    InvalidateSketchArea();
  }
  // The window data is released and the reference freed before the result dialog opens and waits
  // for the user.
  UnlockSketchWindowData();
  DisposeSketch(reference);
  RunSketchTest(passed ? kShowPassed : kShowFailed);
  if (g_test.log != nullptr) std::fclose(g_test.log);
  // Cleared so that a later WriteTestLog does not write to a closed file.
  g_test.log = nullptr;
  return passed ? 1 : 0;
}

// Gathers the reference name and the tolerance in g_test as the fields report commands, so OK has
// nothing left to read and only ends the dialog.
int32_t CompareSketchDlgProc(QELEvent* e) {
  QELWindowRecord* dialog = e->record;
  if (e->message == WM_INITDIALOG) {
    QELSetDlgItemText2(dialog, kCtlReferenceFile, "");
    QELSetDlgItemText2(dialog, kCtlDeviation, "1");
    g_test.reference[0] = '\0';
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  switch (LOWORD(e->wparam)) {
    case kCtlReferenceFile:
      QELGetDlgItemText2(dialog, kCtlReferenceFile, g_test.reference, 80);
      return 1;
    case kCtlDeviation: {
      char text[10] = "";
      QELGetDlgItemText2(dialog, kCtlDeviation, text, 9);
      // An emptied field leaves the last tolerance in place.
      if (text[0] != '\0') {
        SketchWindowData* d = LockSketchWindowDataNoSketch();
        const double right = d != nullptr ? d->pageVirtualRect.right : 0;
        if (d != nullptr) UnlockSketchWindowData();
        // The deviation is given in thousandths of the page's right edge: 1 on a page reaching to
        // 14000 gives a tolerance of 14. Without window data the edge is taken as 0 and so is the
        // tolerance.
        g_test.tolerance = std::atof(text) * (right / 1000.0);
      }
      return 1;
    }
    case IDOK:
      QELEndDialog(dialog, 1);
      return 1;
    case IDCANCEL:
      // Any result but 1 makes RunSketchTest leave without comparing.
      QELEndDialog(dialog, 0);
      return 1;
  }
  return 0;
}

// Serves both as the entry that asks for a reference and, called again from
// CompareWithReferenceFile, as the way to show the result.
void RunSketchTest(int32_t which) {
  switch (which) {
    case kRunCompareSketch:
      if (QELDialogBox(GetSketchWindow(), kCompareSketchDialog, CompareSketchDlgProc) != 1) break;
      // One reserved name starts the atom type self-test; any other text is taken as the name of a
      // reference file.
      if (std::strcmp(g_test.reference, kSelfTestName) == 0) RunAtomTypeSelfTest();
      else CompareWithReferenceFile(g_test.reference);
      break;
    case kShowFailed:
      QELDialogBox(GetSketchWindow(), kFailedDialog, ResultDlgProc);
      break;
    case kShowPassed:
      QELDialogBox(GetSketchWindow(), kPassedDialog, ResultDlgProc);
      break;
    default:
      break;
  }
}
