/*
 * Finds atoms and Sgroups by their stored numbers and formats those numbers as label text. Both
 * searches walk the sketch and its nested child sketches through one shared tree search, which
 * returns an item index together with the sketch it belongs to. The position found there is then
 * converted from virtual to device coordinates. The display mode is a single global value that the
 * searches and the formatter do not consult.
 */
#include "sketch/view/debug_numbering.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/view/window_stack.h"

#include <cstdio>

namespace {

int32_t g_mode = 0;

bool Live(Sketch* s, int32_t i) { return s->items[i].rec != nullptr && !(s->items[i].flags & kItemDeleted); }

// The first item of the tree (containers before their contents) for which
// the test holds; its level.
template <typename Test>
int32_t FindInTree(Sketch* s, Test test, Sketch** level) {
  // An item is tested before its child sketch is entered, so with duplicate numbers the first in
  // this order wins. Skipping a deleted container skips its contents too.
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (test(s, i)) {
      *level = s;
      return i;
    }
    if (Sketch* c = GetObjChildSketch(s, i)) {
      int32_t found = FindInTree(c, test, level);
      if (found >= 0) return found;
    }
  }
  return -1;
}

int32_t SgroupNumberOf(Sketch* s, int32_t i) {
  if (s->items[i].type == kObjSgroup) return static_cast<const SkSgroup*>(s->items[i].rec)->sgroupNumber;
  if (s->items[i].type == kObjDataSgroup) return static_cast<const SkDataSgroup*>(s->items[i].rec)->sgroupNumber;
  return -1;
}

void ToDevice(int32_t x, int32_t y, POINT* out) {
  POINT p{x, y};
  // The conversion runs inside a virtual drawing. One is opened only if none is active, and only
  // that one is closed again, so a caller's own drawing stays open.
  const bool open = !IsVirtualDrawing();
  if (open) BeginSketchDrawing();
  QELVirtualToLocalPoint(&p);
  if (open) EndSketchDrawing();
  *out = p;
}

}  // namespace

int32_t GetDebugNumberingMode() { return g_mode; }
void SetDebugNumberingMode(int32_t mode) { g_mode = mode; }

void FormatItemDebugLabel(Sketch* s, int32_t item, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  // Terminated first, so every later exit leaves a valid, possibly empty string.
  buffer[0] = '\0';
  if (s == nullptr || item < 0 || item >= s->itemCount || s->items[item].rec == nullptr) return;
  int32_t number = -1;
  if (s->items[item].type == kObjAtom) number = static_cast<const SkAtom*>(s->items[item].rec)->number;
  if (s->items[item].type == kObjSgroup || s->items[item].type == kObjDataSgroup) number = SgroupNumberOf(s, item);
  // Atoms print whatever number they hold, even a negative one; Sgroups print only from 0 up.
  if (number >= 0 || s->items[item].type == kObjAtom)
    std::snprintf(buffer, static_cast<size_t>(size), "%d", static_cast<int>(number));
}

int FindAtomByNumber(Sketch* s, int32_t number, POINT* out) {
  Sketch* level = nullptr;
  int32_t atom = FindInTree(
      s,
      [number](Sketch* t, int32_t i) {
        return t->items[i].type == kObjAtom && static_cast<const SkAtom*>(t->items[i].rec)->number == number;
      },
      &level);
  if (atom < 0) return 0;
  // The index is valid only in the sketch where the search found it, so the position is read from
  // level, not s.
  SkRealPoint p = SkGetAtomXY(level, atom);
  if (out != nullptr) ToDevice(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y), out);
  return 1;
}

int FindSgroupByNumber(Sketch* s, int32_t number, POINT* out) {
  Sketch* level = nullptr;
  int32_t g = FindInTree(s, [number](Sketch* t, int32_t i) { return SgroupNumberOf(t, i) == number; }, &level);
  if (g < 0) return 0;
  int32_t x = 0, y = 0;
  if (level->items[g].type == kObjSgroup) {
    SkRect bracket{0, 0, 0, 0};
    // The first bracket's top-left corner marks the group.
    if (SkGetSgroupBracketCount(level, g) > 0) SkGetSgroupBracket(level, g, 0, &bracket);
    x = bracket.left;
    y = bracket.top;
  } else {
    const SkRect& r = static_cast<const SkDataSgroup*>(level->items[g].rec)->displayRect;
    // The centre of the display rectangle: edges 10 and 30 give 20.
    x = r.left + (r.right - r.left) / 2;
    y = r.top + (r.bottom - r.top) / 2;
  }
  if (out != nullptr) ToDevice(x, y, out);
  return 1;
}
