// Stand-in of the residue code's S-group building: the checks for illegal
// objects and overlaps, then the S-group code's own builder on the level
// that holds the marked atoms.
#include "sketch/seams/residue_sgroup_seam.h"

#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/view/molecule_font_table.h"

namespace {

// The level holding the first marked atom, searched depth first.
Sketch* MarkedLevel(Sketch* s, uint32_t filter) {
  // An item without a child sketch ends the recursion through the null test in the loop condition.
  // Deleted atoms do not make a level count as marked.
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (s->items[i].type == kObjAtom && (s->items[i].flags & filter) && !(s->items[i].flags & kItemDeleted)) return s;
    if (Sketch* found = MarkedLevel(GetObjChildSketch(s, i), filter)) return found;
  }
  return nullptr;
}

// Judges only the marked, undeleted items of this one level; marked items in child sketches are
// not looked at.
bool Legal(Sketch* s, uint32_t filter) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!(s->items[i].flags & filter) || (s->items[i].flags & kItemDeleted)) continue;
    int32_t t = s->items[i].type;
    if (t != kObjAtom && t != kObjBond && t != kObjSgroup && t != kObjDataSgroup && t != kObjMolGroup) return false;
  }
  return true;
}

}  // namespace

// Without a filter this makes an S-group with no atoms directly in s. Otherwise it finds the
// level, checks it and only then builds, so a refused set leaves the sketch unchanged.
int32_t NewSgroup(Sketch* s, uint32_t filter, int32_t type, Sketch** out, int32_t* error) {
  if (error) *error = 0;
  // Stays s on each early return; it becomes the marked level only once the builder has run, even
  // if that fails.
  if (out) *out = s;
  if (!s) return -1;
  if (filter == 0) {
    int32_t g = AddSgroupObj(s);
    if (g < 0) {
      if (error) *error = kResidueNoMemory;
      return -1;
    }
    SkSetSgroupType(s, g, type);
    if (type > 2) SetObjFontIndex(s, g, AddSmallDefaultFont());
    return g;
  }
  Sketch* level = MarkedLevel(s, filter);
  // With no marked atom in the tree the work stays on s, where marked items of other types are
  // still checked.
  if (!level) level = s;
  if (!Legal(level, filter)) {
    if (error) *error = kResidueIllegalObjects;
    return -1;
  }
  if (SgroupsCutBySet(level, filter, -1)) {
    if (error) *error = kResidueOverlap;
    return -1;
  }
  int32_t g = MakeBracketSgroupFromMarked(level, -1, filter, type);
  // The builder returns only an index, so the reason for a failure is fetched from the create
  // status right after it.
  if (g < 0 && error) *error = GetSgroupCreateStatus();
  if (out) *out = level;
  return g;
}

// Works on *sgroup in *sketch and writes *sgroup only on success. The builder's index replaces the
// old one, so callers must read it again.
int RebuildSgroupFromMarked(Sketch* root, uint32_t bit, int32_t type, Sketch** sketch, int32_t* sgroup,
                            int32_t* error) {
  if (error) *error = 0;
  if (!sketch || !*sketch || !sgroup) return 0;
  Sketch* s = *sketch;
  int32_t g = *sgroup;
  if (bit == 0) {
    // A zero bit keeps the S-group but empties its entry list and sets the new type.
    SkSetSgroupEntryCounts(s, g, 0);
    SkSetSgroupType(s, g, type);
    return 1;
  }
  // The search starts at root rather than *sketch, so the first marked atom in the whole tree
  // decides the level. If that is another sketch than *sketch, the rebuild is refused below.
  Sketch* level = MarkedLevel(root, bit);
  if (!level) level = s;
  if (!Legal(level, bit)) {
    if (error) *error = kResidueIllegalObjects;
    return 0;
  }
  if (level != s) {
    // Moving an S-group between sketches is the residue code's.
    if (error) *error = kResidueNoMemory;
    return 0;
  }
  if (SgroupsCutBySet(s, bit, g)) {
    if (error) *error = kResidueOverlap;
    return 0;
  }
  int32_t made = MakeBracketSgroupFromMarked(s, g, bit, type);
  if (made < 0) {
    if (error) *error = GetSgroupCreateStatus();
    return 0;
  }
  *sgroup = made;
  return 1;
}
