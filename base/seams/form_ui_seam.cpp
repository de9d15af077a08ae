// The least of the form user interface the shell relies on: the ruler
// stack (the rulers themselves are not drawn yet).
#include "base/seams/form_ui_seam.h"

namespace {

struct RulerStack {
  RulerState* entries[kRulerStackSize] = {};
  int32_t depth = 0;  // counted pushes included
};

RulerStack& Rulers() {
  static RulerStack stack;
  return stack;
}

}  // namespace

int32_t PushRulerState(RulerState* state) {
  RulerStack& s = Rulers();
  if (s.depth < kRulerStackSize) s.entries[s.depth] = state;
  return ++s.depth;
}

int32_t PopRulerState() {
  RulerStack& s = Rulers();
  if (s.depth > 0) --s.depth;
  if (s.depth < kRulerStackSize) s.entries[s.depth] = nullptr;
  return s.depth;
}

RulerState* CurrentRulerState() {
  RulerStack& s = Rulers();
  if (s.depth == 0) return nullptr;
  return s.entries[(s.depth < kRulerStackSize ? s.depth : kRulerStackSize) - 1];
}

int32_t GetRulerStackDepth() { return Rulers().depth; }

void SetRulerSnap(int32_t snap) {
  if (RulerState* r = CurrentRulerState()) r->snap = snap;
}

void InitRulerStateFromSettings() {
  RulerState* r = CurrentRulerState();
  if (r == nullptr) return;
  r->show = 0;
  r->units = 2;
  r->divisions = 8;
  r->mark1Drawn = 0;
  r->mark2Drawn = 0;
}

void RulersToVirtual() {}
void ComputeRulerThickness() {}
void SetFocusFrameEnabled(int32_t) {}

// Until the table editing of Forms mode is built, table parts are
// selected as a whole and nothing is marked.
void SelectAllTableParts(FormObject*) {}
void DeselectTableParts(FormObject*) {}
void SelectTablePart(FormObject*, int32_t, int32_t) {}
void DrawTablePartMarks(FormObject*) {}
void ApplyPenToTableParts(FormObject*, void*) {}
void RedrawFocusFrame() {}
void SnapToRuler(POINT*) {}
void PartitionFormObj(FormObject*, const int32_t*) {}
void MultiplyFormObj(FormObject*, const int32_t*) {}
void AlignFormObjToRect(FormObject*, const RECT*) {}
void AlignSelectedColumns(FormObject*, int32_t, int32_t) {}
