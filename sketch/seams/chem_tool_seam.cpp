// Headless stand-in of the view, tool and chemistry services the drawing
// tools call: feedback is counted, the grid and angle constraint are off
// unless a test turns them on, and the sprout direction is computed from
// the neighbours' positions alone.
#include "sketch/seams/chem_tool_seam.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/change_tracking.h"
#include "sketch/seams/text_seam.h"
#include "sketch/model/sketch.h"

#include <cmath>
#include <cstring>

namespace {
ChemToolFeedback g_feedback{};
int g_constraint = 0;
SkPoint g_press = {0, 0};

double Rad(double deg) { return deg * M_PI / 180.0; }
}  // namespace

void XorLine(SkPoint, SkPoint) { ++g_feedback.xorLines; }
void DrawXorText(int32_t x, int32_t y, const char* text) {
  ++g_feedback.xorTexts;
  g_feedback.lastXorText = text ? text : "";
  g_feedback.lastXorTextAt = {x, y};
}
void ShowSnapMarker(int on, SkPoint) {
  if (on) ++g_feedback.snapMarkerShows;
}
void HideSnapMarker() {}
void SetToolCursor(int32_t kind) { g_feedback.cursorKind = kind; }
void UpdateToolCursor(Sketch*, SkPoint, int32_t tool) { g_feedback.lastTool = tool; }
void BeginRubberBand() {}
void EndRubberBand() {}
SkPoint GetToolPressPoint() { return g_press; }
void RedrawMarkedObjs(Sketch* s, uint32_t) { UpdateChangedObjsModified(s); }

int IsAngleConstraintActive() { return g_constraint; }
void ConstrainToBondLength(SkPoint start, SkPoint* end, double length) {
  SnapAngleSteps(start, end, 30, 0);
  double dx = end->x - start.x, dy = end->y - start.y;
  double d = std::hypot(dx, dy);
  if (d == 0) return;
  end->x = start.x + static_cast<int32_t>(std::lround(dx / d * length));
  end->y = start.y + static_cast<int32_t>(std::lround(dy / d * length));
}
void SnapAngleSteps(SkPoint start, SkPoint* end, double degrees, double base) {
  double dx = end->x - start.x, dy = end->y - start.y;
  double d = std::hypot(dx, dy);
  if (d == 0 || degrees <= 0) return;
  double a = std::atan2(dy, dx) * 180.0 / M_PI - base;
  a = std::floor(a / degrees + 0.5) * degrees + base;
  end->x = start.x + static_cast<int32_t>(std::lround(d * std::cos(Rad(a))));
  end->y = start.y + static_cast<int32_t>(std::lround(d * std::sin(Rad(a))));
}

void DoTemplateTool(Sketch*, int32_t tool, SkPoint) {
  ++g_feedback.templateCalls;
  g_feedback.lastTool = tool;
}
void DoChainTool(Sketch*, SkPoint) { ++g_feedback.chainCalls; }
void DoAtomTool(Sketch*, SkPoint, int, int) { ++g_feedback.atomToolCalls; }

void ComputeSproutPoint(Sketch* s, int32_t atom, SkRealPoint* v, int32_t, double length) {
  // Away from the neighbours' mean; for one neighbour at 120 degrees to
  // its bond; an atom without neighbours sprouts along +x at -30 degrees.
  *v = {length * std::cos(Rad(-30)), length * std::sin(Rad(-30))};
  if (!SkValidItem(s, atom) || s->items[atom].type != kObjAtom) return;
  auto* a = SkRec<SkAtom>(s, atom);
  int32_t n = a->bondCount;
  if (n == 0) return;
  SkRealPoint p = SkGetAtomXY(s, atom);
  double sx = 0, sy = 0, first = 0;
  for (int32_t k = 0; k < n; ++k) {
    int32_t o = SkGetAtomNeighbor(s, atom, k);
    if (!SkValidItem(s, o)) continue;
    SkRealPoint q = SkGetAtomXY(s, o);
    double d = std::hypot(q.x - p.x, q.y - p.y);
    if (d == 0) continue;
    if (k == 0) first = std::atan2(q.y - p.y, q.x - p.x);
    sx += (q.x - p.x) / d;
    sy += (q.y - p.y) / d;
  }
  double dir = (n == 1 || std::hypot(sx, sy) < 1e-6) ? first + Rad(120) : std::atan2(-sy, -sx);
  *v = {length * std::cos(dir), length * std::sin(dir)};
}
void FuseOverlappingAtoms(Sketch*, int32_t) {}
void RelayDoubleBondsAtAtom(Sketch*, int32_t) {}
int UpdateBondDrawnEnds(Sketch*, int32_t) { return 0; }
void UpdateBondEndsAtAtom(Sketch*, int32_t) {}
void NumberNewAtoms(Sketch*) {}
int BondAtomsHaveHydrogens(Sketch* s, int32_t bond) {
  // Without valence perception a carbon has hydrogens left while its bond
  // orders sum to less than four.
  auto* b = SkRec<SkBond>(s, bond);
  for (int32_t a : {b->atom1, b->atom2}) {
    if (!SkValidItem(s, a) || s->items[a].type != kObjAtom) return 0;
    auto* r = SkRec<SkAtom>(s, a);
    if (r->element != kElemCarbon || r->orderSum >= 4) return 0;
  }
  return 1;
}
void MarkSgroupsTouchingChanged(Sketch*) {}
void HideReactionLabels() {}

int DrawResidueBond(Sketch*, SkPoint, SkPoint, Sketch*, int32_t, Sketch*, int32_t, int32_t, int32_t) { return 0; }
int32_t AskResidueAttachment(Sketch*, int32_t) { return -1; }
void AddResidueAttachment(Sketch*, int32_t, int32_t, int32_t) {}

int32_t RunEditObjectsDialog(void*, int32_t page, int32_t mode) {
  g_feedback.editObjectsPage = page;
  g_feedback.editObjectsMode = mode;
  return 0;
}

ChemToolFeedback& StubChemToolFeedback() { return g_feedback; }
void StubResetChemToolFeedback() { g_feedback = ChemToolFeedback{}; }
void StubSetAngleConstraint(int on) { g_constraint = on; }
void StubSetToolPressPoint(SkPoint p) { g_press = p; }
