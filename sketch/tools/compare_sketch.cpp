#include "sketch/tools/compare_sketch.h"

#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/files/directories.h"
#include "core/files/text_files.h"
#include "core/memory/global_handle.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/geometry/scaling.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_header.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kLogFileType = 45;


struct TestState {
  char reference[81] = "";
  double tolerance = 0;
  int scaled = 0;
  int lenientAliases = 0;
  FILE* log = nullptr;
};
TestState g_test;

using Walk = std::vector<std::pair<Sketch*, int32_t>>;

bool Live(Sketch* s, int32_t i) { return s->items[i].rec != nullptr && !(s->items[i].flags & kItemDeleted); }

// Depth first, each container before its contents.
void Flatten(Sketch* s, Walk* out) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    out->emplace_back(s, i);
    if (Sketch* c = GetObjChildSketch(s, i)) Flatten(c, out);
  }
}

int32_t TopLevelCount(Sketch* s) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) n += Live(s, i) ? 1 : 0;
  return n;
}

bool Within(double a, double b, double t) { return std::fabs(a - b) <= t; }
bool RectWithin(const SkRect& a, const SkRect& b, double t) {
  return Within(a.left, b.left, t) && Within(a.top, b.top, t) && Within(a.right, b.right, t) &&
         Within(a.bottom, b.bottom, t);
}

bool Fail(const char* message, int32_t index) {
  WriteTestLog(message, index);
  return false;
}

bool SameText(HGLOBAL a, HGLOBAL b) {
  if (a == 0 || b == 0) return a == b;
  const char* pa = static_cast<const char*>(QELGlobalLock(a));
  const char* pb = static_cast<const char*>(QELGlobalLock(b));
  bool same = pa != nullptr && pb != nullptr && std::strcmp(pa, pb) == 0;
  QELGlobalUnlock(a);
  QELGlobalUnlock(b);
  return same;
}

bool IsOneOf(int32_t type, std::initializer_list<int32_t> types) {
  for (int32_t t : types)
    if (t == type) return true;
  return false;
}

bool CompareCommonAttrs(const SkObjHeader& c, const SkObjHeader& r, int32_t type, int32_t index) {
  const double t = g_test.tolerance;
  if (type != kObjAtom && !RectWithin(c.bounds, r.bounds, 1.5 * t)) return Fail(" Differ in object box  ** ", index);
  const bool drawn = IsOneOf(type, {2, 3, 4, 5, 6, 7, 8, 21, 24, 25});
  if (IsOneOf(type, {2, 3, 5, 6, 7}) && (c.fillStyle != r.fillStyle || c.fillColor != r.fillColor))
    return Fail(" Differ in object fill ** ", index);
  if (drawn && (c.penStyle != r.penStyle || c.penColor != r.penColor))
    return Fail(" Differ in object pen style, color ** ", index);
  if (drawn && c.penWidth != r.penWidth) return Fail(" Differ in object pen width ** ", index);
  if (IsOneOf(type, {4, 7, 8, 14, 24, 25})) {
    if (c.arrowLength != r.arrowLength || c.lengthUnitWord != r.lengthUnitWord || c.arrowWidth != r.arrowWidth ||
        (c.arrowWord & 0xFF00) != (r.arrowWord & 0xFF00))
      return Fail(" Differ in object Arrow Length, Unit, type, width ** ", index);
    if (type != kObjLine && (c.arrowWord & 0xFF) != (r.arrowWord & 0xFF))
      return Fail(" Differ in object Arrow Dir ** ", index);
  }
  return true;
}

bool CompareAtoms(const SkAtom& c, const SkAtom& r, Sketch* cs, Sketch* rs, int32_t ci, int32_t ri, int32_t index) {
  const double t = g_test.tolerance;
  SkRealPoint pc = SkGetAtomXY(cs, ci), pr = SkGetAtomXY(rs, ri);
  // A moved atom fails there without a line of its own.
  if (!Within(pc.x, pr.x, t) || !Within(pc.y, pr.y, t)) return false;
  if (c.element != r.element) return Fail(" Differ in Atom type ** ", index);
  if (!SameText(c.alias, r.alias)) {
    if (!g_test.lenientAliases) return Fail(" Differ in ATOM Alias ** ", index);
    WriteTestLog(" Differ in ATOM Alias ** ", index);
  }
  if (!SameText(c.list, r.list)) return Fail(" Differ in ATOM List ** ", index);
  if (c.chg != r.chg || c.rad != r.rad || c.msdif != r.msdif || c.valence != r.valence)
    return Fail(" Differ in ATOM chg, rad, msdif, valnc ** ", index);
  if (c.flags != r.flags || c.displayInfo != r.displayInfo)
    return Fail(" Differ in ATOM stereo, hshow, displayvalue, hPos, flag ** ", index);
  if (c.implicitH != r.implicitH) return Fail("differ in ATOM h0bit, unsat ..** ", index);
  if (!SameText(c.value, r.value)) return Fail(" Differ in ATOM value ** ", index);
  if (c.number != r.number || c.numberOffsetX != r.numberOffsetX || c.numberOffsetY != r.numberOffsetY)
    return Fail(" Differ in ATOM number, numPos ** ", index);
  if (g_test.scaled) {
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
  if (c.atom1 != r.atom1 || c.atom2 != r.atom2) return Fail(" Differ in BOND atom1, sgroup** ", index);
  if (c.crosslinkNumber != r.crosslinkNumber) return Fail(" Differ in BOND pointNum, crosslinkNumber** ", index);
  if (!Within(c.drawnEnd1.x, r.drawnEnd1.x, t) || !Within(c.drawnEnd1.y, r.drawnEnd1.y, t))
    return Fail(" Differ in BOND xy1 ** ", index);
  if (!Within(c.drawnEnd2.x, r.drawnEnd2.x, t) || !Within(c.drawnEnd2.y, r.drawnEnd2.y, t))
    return Fail(" Differ in BOND xy2  ** ", index);
  // The bond type and stereo as drawn; the perceived ring and aromatic
  // states are recomputed on reading.
  constexpr uint32_t kTypeAndStereo = 0xFFu << 8 | 7u << 17;
  constexpr uint32_t kAltStereo = 1u << 16, kCrossed = 1u << 4;
  if ((c.typeWord & kTypeAndStereo) != (r.typeWord & kTypeAndStereo))
    return Fail(" Differ in BOND btype...** ", index);
  if ((c.displayWord & kCrossed) != (r.displayWord & kCrossed) || (c.typeWord & kAltStereo) != (r.typeWord & kAltStereo))
    return Fail(" Differ in BOND crossed, altster...** ", index);
  return true;
}

bool CompareSgroups(Sketch* cs, Sketch* rs, int32_t ci, int32_t ri, int32_t index) {
  const auto& c = *static_cast<const SkSgroup*>(cs->items[ci].rec);
  const auto& r = *static_cast<const SkSgroup*>(rs->items[ri].rec);
  if (c.context != r.context) return Fail(" Differ in Sgroup context.. ** ", index);
  if (c.fontSize != r.fontSize) return Fail(" Differ in Sgroup font size.. ** ", index);
  if (c.natch != r.natch) return Fail(" Differ in Sgroup natch.. ** ", index);
  if (c.linkValue != r.linkValue) return Fail(" Differ in Sgroup link value...** ", index);
  if (c.typeWord != r.typeWord) return Fail(" Differ in Sgroup type...** ", index);
  if (!SameText(c.label, r.label)) return Fail(" Differ in Sgroup label...**", index);
  if (c.repeatCount != r.repeatCount) return Fail(" Differ in Sgroup repeatCount...** ", index);
  if (c.componentOrder != r.componentOrder) return Fail(" Differ in Sgroup componentOrder...** ", index);
  if (c.bracketWidth != r.bracketWidth) return Fail(" Differ in Sgroup bracket width...** ", index);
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

bool CompareDataSgroups(const SkDataSgroup& c, const SkDataSgroup& r, int32_t index) {
  if (std::strcmp(c.fieldName, r.fieldName) != 0) return Fail(" Differ in DataSgroup fieldName...** ", index);
  if (c.fieldType != r.fieldType) return Fail(" Differ in DataSgroup field type...** ", index);
  if (!RectWithin(c.displayRect, r.displayRect, g_test.tolerance))
    return Fail(" Differ in DataSgroup coodinates...** ", index);
  if (c.tagChar != r.tagChar) return Fail(" Differ in DataSgroup tag Character...** ", index);
  if (c.tagAlign != r.tagAlign) return Fail(" Differ in DataSgroup tag Alignment...** ", index);
  return true;
}

bool CompareObject(Sketch* cs, int32_t ci, Sketch* rs, int32_t ri) {
  const int32_t type = cs->items[ci].type;
  const auto& ch = *static_cast<const SkObjHeader*>(cs->items[ci].rec);
  const auto& rh = *static_cast<const SkObjHeader*>(rs->items[ri].rec);
  switch (type) {
    case kObjAtom:
      return CompareCommonAttrs(ch, rh, type, ci) &&
             CompareAtoms(*static_cast<const SkAtom*>(cs->items[ci].rec),
                          *static_cast<const SkAtom*>(rs->items[ri].rec), cs, rs, ci, ri, ci);
    case kObjBond:
      return CompareCommonAttrs(ch, rh, type, ci) &&
             CompareBonds(*static_cast<const SkBond*>(cs->items[ci].rec),
                          *static_cast<const SkBond*>(rs->items[ri].rec), ci);
    case kObjSgroup:
      return CompareSgroups(cs, rs, ci, ri, ci);
    case kObjDataSgroup:
      return CompareDataSgroups(*static_cast<const SkDataSgroup*>(cs->items[ci].rec),
                                *static_cast<const SkDataSgroup*>(rs->items[ri].rec), ci);
    default:
      return CompareCommonAttrs(ch, rh, type, ci);
  }
}

SkRect Bounds(Sketch* s) {
  SkRect r{0, 0, 0, 0};
  SketchObjOp(s, kOpUnionBounds, 0, reinterpret_cast<intptr_t>(&r), 1, 0);
  return r;
}

// Maps the reference onto the current sketch's rectangle; false when the
// top-level object counts differ.
bool FitReferenceSketch(Sketch* current, Sketch* reference) {
  const int32_t nc = TopLevelCount(current), nr = TopLevelCount(reference);
  if (nc != nr) return Fail(" Differ in object number ", nr);
  SkRect cb = Bounds(current), rb = Bounds(reference);
  const int32_t ch = cb.bottom - cb.top, rh = rb.bottom - rb.top;
  // A current sketch without height cannot be divided by: it scales by 1.
  double factor = ch != 0 ? std::fabs(rh * 1000.0 / ch / 1000.0) + 0.005 : 1.0;
  factor = std::floor(factor * 100.0) / 100.0;
  g_test.scaled = factor != 1.0 ? 1 : 0;
  if (cb.left != rb.left || cb.top != rb.top || cb.right != rb.right || cb.bottom != rb.bottom) {
    SkScaleSpec spec{&rb, &cb, 1, 1, &factor, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
    SketchObjOp(reference, kOpRescale, 0, reinterpret_cast<intptr_t>(&spec), 1, 0);
    RecalcChangedBounds(reference);
  }
  return true;
}

bool CompareSketchTrees(Sketch* current, Sketch* reference) {
  Walk a, b;
  Flatten(current, &a);
  Flatten(reference, &b);
  for (size_t k = 0; k < a.size() || k < b.size(); ++k) {
    if (k >= a.size() || k >= b.size() || a[k].second != b[k].second)
      return Fail(" Object mismatch ", k < a.size() ? a[k].second : b[k].second);
    if (a[k].first->items[a[k].second].type != b[k].first->items[b[k].second].type)
      return Fail(" Type mismatch ", a[k].second);
    if (!CompareObject(a[k].first, a[k].second, b[k].first, b[k].second)) return false;
  }
  return true;
}

int32_t ResultDlgProc(QELEvent* e) {
  if (e->message == WM_INITDIALOG) return 1;
  if (e->message == WM_COMMAND && (LOWORD(e->wparam) == IDOK || LOWORD(e->wparam) == IDCANCEL)) {
    QELEndDialog(e->record, 1);
    return 1;
  }
  return 0;
}

}  // namespace

void SetCompareToleranceForTest(double tolerance) { g_test.tolerance = tolerance; }
void SetCompareLenientAliases(int flag) { g_test.lenientAliases = flag; }
double GetCompareTolerance() { return g_test.tolerance; }

void WriteTestLog(const char* message, int32_t index) {
  if (g_test.log != nullptr) std::fprintf(g_test.log, "%s%d\n", message, static_cast<int>(index));
}

int32_t CompareWithReferenceFile(const char* name) {
  Sketch* reference = ReadDrawSketch(name);
  if (reference == nullptr) return -1;
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr || d->sketch == nullptr) {
    if (d != nullptr) UnlockSketchWindowData();
    DisposeSketch(reference);
    return -1;
  }
  g_test.log = QELOpenAsciiFile(kTestLogName, "w", kLogFileType, kQELDirDocument);
  BeginSketchDrawing();
  CalcSketchBounds(reference);
  CalcSketchBounds(d->sketch);
  EndSketchDrawing();
  const bool passed = FitReferenceSketch(d->sketch, reference) && CompareSketchTrees(d->sketch, reference);
  UnlockSketchWindowData();
  DisposeSketch(reference);
  RunSketchTest(passed ? kShowPassed : kShowFailed);
  if (g_test.log != nullptr) std::fclose(g_test.log);
  g_test.log = nullptr;
  return passed ? 1 : 0;
}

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
      if (text[0] != '\0') {
        SketchWindowData* d = LockSketchWindowDataNoSketch();
        const double right = d != nullptr ? d->pageVirtualRect.right : 0;
        if (d != nullptr) UnlockSketchWindowData();
        g_test.tolerance = std::atof(text) * (right / 1000.0);
      }
      return 1;
    }
    case IDOK:
      QELEndDialog(dialog, 1);
      return 1;
    case IDCANCEL:
      QELEndDialog(dialog, 0);
      return 1;
  }
  return 0;
}

void RunSketchTest(int32_t which) {
  switch (which) {
    case kRunCompareSketch:
      if (QELDialogBox(GetSketchWindow(), kCompareSketchDialog, CompareSketchDlgProc) != 1) break;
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
