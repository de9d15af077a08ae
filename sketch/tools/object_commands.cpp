// Object menu commands on the selection.
#include "sketch/tools/object_commands.h"

#include "core/dialogs/message_boxes.h"
#include "platform/platform.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/geometry/control_points.h"
#include "sketch/geometry/point_array.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/residues/residue_commands.h"
#include "sketch/tools/object_flip.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/object_bounds.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kSmoothTooLong = 1078;
constexpr int32_t kScalePrompt = 1084;
constexpr int32_t kScaleRange = 1144;

// The index is used without a range check, so callers must pass one from 0 to itemCount - 1.
bool Live(Sketch* s, int32_t i) { return !(s->items[i].flags & kItemDeleted) && s->items[i].rec; }

bool IsSmoothable(Sketch* s, int32_t i) {
  return Live(s, i) && (s->items[i].flags & kItemSelected) && !(s->items[i].flags & kItemLocked) &&
         (s->items[i].type == kObjPolygon || s->items[i].type == kObjSpline);
}

bool HasChiralFlag(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i) && s->items[i].type == kObjChiral) return true;
  return false;
}

// Adds the flag at the top right of everything in the sketch; its index.
int32_t AddFlagAtTopRight(Sketch* s) {
  SkRect all = {0, 0, 0, 0};
  bool have = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    SkRect r;
    GetObjBoundingBox(s, i, &r);
    // The first box is taken alone instead of being united with the zero rectangle. Otherwise a
    // single object with its top at 100 would give a top of 0, and the flag would land far above
    // it. A sketch with no live object keeps the zero rectangle.
    all = have ? SkUnionRect(all, r) : r;
    have = true;
  }
  InflateByHandle(&all);
  return AddChiralObj(s, all.right, all.top);
}

void Deselect(Sketch* s, int32_t i) {
  if (!(s->items[i].flags & kItemSelected)) return;
  // The marks are toggled while the item still counts as selected; calling this for an unselected
  // item would draw marks instead of erasing them, hence the test above.
  DrawSelectionMarks(s, i);
  s->items[i].flags &= ~kItemSelected;
}

void CollectChiralTargets(Sketch* s, std::vector<std::pair<Sketch*, int32_t>>* groups,
                          std::vector<Sketch*>* atomLevels) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (s->items[i].type == kObjMolGroup && (s->items[i].flags & kItemSelected)) {
      groups->push_back({s, i});
      // A selected group is taken as a whole: its inside is not searched, so atoms selected within
      // it do not list their sketch a second time.
      continue;
    }
    if (s->items[i].type == kObjAtom && (s->items[i].flags & kItemSelected)) {
      bool known = false;
      // Each sketch is listed once, so five selected atoms of one molecule lead to one flag.
      for (Sketch* k : *atomLevels) known = known || k == s;
      if (!known) atomLevels->push_back(s);
    }
    // An item without a child sketch may pass null here; the loop condition then ends the call at
    // once.
    CollectChiralTargets(GetObjChildSketch(s, i), groups, atomLevels);
  }
}

}  // namespace

void SmoothSelected(Sketch* s) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    // Items already smoothed are skipped before the length test, so a repeated command neither
    // shows the message nor marks them changed.
    if (!IsSmoothable(s, i) || (s->items[i].flags & kItemSmoothed)) continue;
    // 50 points still pass, 51 bring the message; the loop goes on, so the other selected items
    // are smoothed all the same.
    if (GetObjPointCount(s, i) > kSmoothMaxPoints) {
      QELMessageDialog(nullptr, kSmoothTooLong, nullptr, nullptr, MB_OK | MB_ICONEXCLAMATION);
      continue;
    }
    MarkObjChanged(s, i);
    s->items[i].flags |= kItemSmoothed;
  }
}

void UnsmoothSelected(Sketch* s) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!IsSmoothable(s, i)) continue;
    MarkObjChanged(s, i);
    s->items[i].flags &= ~kItemSmoothed;
  }
}

void AddChiralFlagToGroup(Sketch* s, int32_t g) {
  Sketch* c = GetObjChildSketch(s, g);
  if (!c || HasChiralFlag(c)) return;
  int32_t f = AddFlagAtTopRight(c);
  if (f < 0) return;
  // The flag is left unselected inside the group, and the group is marked changed only after a
  // flag was really added.
  c->items[f].flags &= ~kItemSelected;
  MarkObjChanged(s, g);
}

void CreateChiralFlags(Sketch* s) {
  if (!s) return;
  std::vector<std::pair<Sketch*, int32_t>> groups;
  std::vector<Sketch*> atomLevels;
  // All targets are gathered before the first flag is added, because adding one puts a new item
  // into a sketch that the walk would still be going through.
  CollectChiralTargets(s, &groups, &atomLevels);
  for (Sketch* level : atomLevels) {
    // A molecule has at most one flag made here; one that already has a flag also keeps its
    // selection as it is.
    if (HasChiralFlag(level)) continue;
    int32_t f = AddFlagAtTopRight(level);
    if (f < 0) continue;
    // The new flag is the level's selection now.
    for (int32_t i = 0; i < level->itemCount; ++i)
      if (i != f && Live(level, i)) Deselect(level, i);
    level->items[f].flags |= kItemSelected;
  }
  for (const auto& g : groups) {
    Sketch* c = GetObjChildSketch(g.first, g.second);
    if (!c || HasChiralFlag(c)) continue;
    int32_t f = AddFlagAtTopRight(c);
    if (f < 0) continue;
    c->items[f].flags &= ~kItemSelected;
    MarkObjChanged(g.first, g.second);
    // Toggling the group's selection keeps the marks right.
    DrawSelectionMarks(g.first, g.second);
    DrawSelectionMarks(g.first, g.second);
  }
}

int ParseScalePercent(const char* text, int32_t* percent) {
  if (!text) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  // Reading stops at the first character that is no digit, so "150%" gives 150. Text without a
  // leading number leaves end at p and fails.
  long v = std::strtol(p, &end, 10);
  if (end == p) return 0;
  // The range is tested on the long, before the value is narrowed to 32 bits; 10 and 1000
  // themselves are accepted.
  if (v < 10 || v > 1000) return 0;
  if (percent) *percent = static_cast<int32_t>(v);
  return 1;
}

int32_t AskScalePercent() {
  for (;;) {
    // The buffer is emptied for each round, and the limit of 8 leaves its ninth byte for the
    // terminator. Since valid values start at 10, the answer 0 is free to mean Cancel.
    char buffer[9] = "";
    if (!QELPromptBox(nullptr, kScalePrompt, buffer, 8)) return 0;
    int32_t percent = 0;
    if (ParseScalePercent(buffer, &percent)) return percent;
    QELMessageDialog(nullptr, kScaleRange, nullptr, nullptr, MB_OK | MB_ICONEXCLAMATION);
  }
}

void DoFlipCommand(Sketch* s, int32_t item) {
  if (!s || item < 1 || item > 3) return;
  SaveUndoSnapshot();
  if (AskLoseCoordsPartlySelected(s) != 1) return;
  if (item == 3)
    FlipChemGroupCommand(s);
  else
    FlipSelection(s, item == 2 ? 1 : 0);
}
