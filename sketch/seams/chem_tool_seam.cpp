// Headless stand-in of the view, tool and chemistry services the drawing
// tools call: feedback is counted, the grid and angle constraint are off
// unless a test turns them on.
#include "sketch/seams/chem_tool_seam.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/change_tracking.h"
#include "sketch/residues/residue_attachment_choice.h"
#include "sketch/model/item_texts.h"
#include "sketch/model/sketch.h"

#include <cmath>
#include <cstring>

namespace {
ChemToolFeedback g_feedback{};

double Rad(double deg) { return deg * M_PI / 180.0; }
}  // namespace

void RedrawMarkedObjs(Sketch* s, uint32_t) { UpdateChangedObjsModified(s); }

void SnapAngleSteps(SkPoint start, SkPoint* end, double degrees, double base) {
  double dx = end->x - start.x, dy = end->y - start.y;
  double d = std::hypot(dx, dy);
  if (d == 0 || degrees <= 0) return;
  double a = std::atan2(dy, dx) * 180.0 / M_PI - base;
  a = std::floor(a / degrees + 0.5) * degrees + base;
  end->x = start.x + static_cast<int32_t>(std::lround(d * std::cos(Rad(a))));
  end->y = start.y + static_cast<int32_t>(std::lround(d * std::sin(Rad(a))));
}


void MarkSgroupsTouchingChanged(Sketch*) {}

// The residue code asks and adds; the callers' arguments are mapped onto
// its own (the new bond leaves the residue towards the added atom).
int32_t AskResidueAttachment(Sketch* s, int32_t residueAtom) {
  int32_t existing = -1;
  SkPoint at = SkGetAtomPoint(s, residueAtom);
  return ChooseResidueAttachmentAtom(s, residueAtom, at, at, &existing, 1);
}
void AddResidueAttachment(Sketch* s, int32_t residueAtom, int32_t attachment, int32_t innerAtom) {
  SkPoint from = SkGetAtomPoint(s, residueAtom);
  SkPoint to = SkValidItem(s, innerAtom) && s->items[innerAtom].type == kObjAtom ? SkGetAtomPoint(s, innerAtom)
                                                                                 : SkPoint{from.x + 1, from.y};
  AddResidueAttachment(s, residueAtom, attachment, from, to);
}


ChemToolFeedback& StubChemToolFeedback() { return g_feedback; }
void StubResetChemToolFeedback() { g_feedback = ChemToolFeedback{}; }
