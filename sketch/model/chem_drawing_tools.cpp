// The bond tools and their mouse loop.
#include "sketch/model/chem_drawing_tools.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/seams/mouse_track_seam.h"
#include "sketch/model/seams/shell_seam.h"
#include "sketch/model/seams/view_seam.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"

#include <cstdlib>

namespace {

// The test is a square, not a circle: with a handle size of 3, offsets of up to 6 on each axis
// count as no drag.
bool WithinHandle(SkPoint a, SkPoint b) {
  int32_t h = GetSelectionHandleSize() * 2;
  return std::abs(a.x - b.x) <= h && std::abs(a.y - b.y) <= h;
}

bool Locked(Sketch* s, int32_t i) { return (s->items[i].flags & kItemLocked) != 0; }

// Cycles single -> double -> triple -> single for the single-bond tool;
// other tools set their kind.
void ApplyToolToBond(Sketch* s, int32_t bond, int32_t descriptor) {
  auto* b = SkRec<SkBond>(s, bond);
  int32_t type = SkBondType(b);
  // The low four bits of a descriptor are the bond kind, and bits 4 to 6 go to bits 17 to 19 of
  // typeWord. Descriptor 0x61 therefore stores kind 1 in the type byte and 6 in the three-bit
  // field.
  int32_t want = descriptor & 0xF;
  // Exactly descriptor 1 cycles, so 0x11 or 0x61 sets kind 1 whatever the bond was. Types above 3
  // also return to 1.
  if (descriptor == 1) want = type >= 3 ? 1 : type + 1;
  b->typeWord = (b->typeWord & ~(0xFFu << 8)) | (static_cast<uint32_t>(want) << 8);
  b->typeWord = (b->typeWord & ~(7u << 17)) | ((static_cast<uint32_t>(descriptor >> 4) & 7) << 17);
  MarkObjChanged(s, bond);
}

}  // namespace

int32_t BondDescriptorOfTool(int32_t tool) {
  switch (tool) {
    case 1014: return 0x1;
    case 1015: return 0x2;
    case 1016: return 0x3;
    case 1017: return 0x11;
    case 1020: return 0x111;
    case 1021: return 0x161;
    case 1018: return 0x61;
    case 1019: return 0x41;
    default: return 0;
  }
}

// The level itself is searched before its mol groups, and the first hit ends the search. The
// answer is an index into *level, which may be a nested sketch, so it must not be used with s.
// *level is left untouched when nothing is found.
int32_t FindAtomInTree(Sketch* s, SkPoint p, Sketch** level) {
  if (!s) return -1;
  int32_t a = FindAtomNearPoint(s, p);
  if (a >= 0) {
    if (level) *level = s;
    return a;
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjMolGroup || (s->items[i].flags & kItemDeleted)) continue;
    if (Sketch* c = GetObjChildSketch(s, i)) {
      int32_t k = FindAtomInTree(c, p, level);
      if (k >= 0) return k;
    }
  }
  return -1;
}

Sketch* NewMoleculeWithAtom(Sketch* s, SkPoint p, int32_t* atom) {
  if (atom) *atom = -1;
  Sketch* child = NewSketch(10);
  if (!child) return nullptr;
  int32_t a = AddAtomObj(child, p);
  // Until the container is added the child belongs to this method, so either failure has to
  // dispose of it.
  if (a < 0 || AddContainerObj(s, child, kObjMolGroup) < 0) {
    DisposeSketch(child);
    return nullptr;
  }
  // The container may have been re-read: find the child again.
  for (int32_t i = s->itemCount - 1; i >= 0; --i)
    if (s->items[i].type == kObjMolGroup) {
      // The scan runs backwards because the group just added is expected to be the last mol group
      // on the level.
      child = GetObjChildSketch(s, i);
      break;
    }
  if (atom) *atom = a;
  return child;
}

// A negative atom index means that end has no atom yet. With neither end given a new molecule is
// made, with one given the missing atom joins that atom's sketch, and with both given they must
// share a level. The bond is then added, or an existing bond between the two atoms is changed
// instead of doubled.
int ConnectNewBond(Sketch* s, SkPoint start, SkPoint end, Sketch* ss, int32_t sa, Sketch* es, int32_t ea,
                   int32_t descriptor, int* bothExisted, int* existingChanged) {
  if (existingChanged) *existingChanged = 0;
  if (bothExisted) *bothExisted = 0;
  Sketch* level = nullptr;
  if (sa < 0 && ea < 0) {
    level = NewMoleculeWithAtom(s, start, &sa);
    if (!level) return 0;
    level->items[sa].flags &= ~kItemSelected;
    ea = AddAtomObj(level, end);
  } else if (sa < 0) {
    level = es;
    sa = AddAtomObj(level, start);
    if (sa >= 0) level->items[sa].flags &= ~kItemSelected;
  } else if (ea < 0) {
    level = ss;
    ea = AddAtomObj(level, end);
  } else {
    // Atoms of two different molecules are joined by the grouping code,
    // which is not part of the bond tool here: the bond is not drawn.
    if (ss != es) return 0;
    level = ss;
    if (bothExisted) *bothExisted = 1;
  }
  if (!level || sa < 0 || ea < 0) return 0;
  int32_t existing = SkGetBondBetweenAtoms(level, sa, ea);
  if (existing >= 0) {
    ApplyToolToBond(level, existing, descriptor);
    if (existingChanged) *existingChanged = 1;
    return 1;
  }
  int32_t b = AddBondObj(level, descriptor, sa, ea);
  if (b < 0) return 0;
  // Unless the last drawn bond is to stay highlighted, the bond and its end atom lose their
  // selection, even when the end atom existed before.
  if (!GetDrawSettings() || !GetDrawSettings()->highlightLastDrawn) {
    level->items[b].flags &= ~kItemSelected;
    level->items[ea].flags &= ~kItemSelected;
  }
  MarkObjChanged(level, sa);
  MarkObjChanged(level, ea);
  return 1;
}

int TrackNewBond(Sketch* s, Sketch* ss, int32_t sa, SkPoint* point, int32_t descriptor, int takeUndo,
                 int* handled, int* existingChanged) {
  if (handled) *handled = 0;
  if (existingChanged) *existingChanged = 0;
  SkPoint start = *point;
  SkPoint p = start;
  Sketch* es = nullptr;
  int32_t ea = -1;
  // The release point is handled like the others before the loop ends. Each turn decides the end
  // anew, so moving off an atom drops it again.
  for (;;) {
    SkPoint q;
    int down = NextTrackPoint(&q);
    Sketch* level = nullptr;
    int32_t hit = FindAtomInTree(s, q, &level);
    // A locked atom is no target: the end stays at the pointer instead of snapping to the atom.
    if (hit >= 0 && !Locked(level, hit)) {
      q = {SkRec<SkAtom>(level, hit)->xInt, SkRec<SkAtom>(level, hit)->yInt};
      es = level;
      ea = hit;
    } else {
      es = nullptr;
      ea = -1;
    }
    p = q;
    if (!down) break;
  }
  *point = p;
  // The snapshot has to be taken before ConnectNewBond edits the sketch.
  if (takeUndo) SaveUndoSnapshot();
  if (WithinHandle(start, p)) return 0;
  // When the start point was not the atom's own position, a drag can end on the start atom without
  // being caught above. Dropping the end atom prevents a bond from an atom to itself.
  if (ea == sa && es == ss) {
    es = nullptr;
    ea = -1;
  }
  int both = 0;
  ConnectNewBond(s, start, p, ss, sa, es, ea, descriptor, &both, existingChanged);
  if (handled) *handled = 1;
  return 1;
}

int DoBondTool(Sketch* s, SkPoint point, int32_t descriptor) {
  if (!s) return 0;
  Sketch* level = nullptr;
  int32_t a = FindAtomInTree(s, point, &level);
  if (a >= 0) {
    if (Locked(level, a)) {
      SkPoint q;
      // The press on a locked atom is followed up to its release, and nothing is drawn.
      while (NextTrackPoint(&q)) {
      }
      return 0;
    }
    // The drag is measured from the atom's position rather than from the press, so releasing on
    // the same atom counts as no drag.
    point = {SkRec<SkAtom>(level, a)->xInt, SkRec<SkAtom>(level, a)->yInt};
  }
  int handled = 0, changed = 0;
  if (!TrackNewBond(s, a >= 0 ? level : nullptr, a, &point, descriptor, 1, &handled, &changed)) return 0;
  return handled;
}
