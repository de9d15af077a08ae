// The ruler stack and the fields of the current ruler state: the getters
// and setters tolerate an empty stack, so callers outside a form window
// (the settings dialogs, start-up) need no check of their own.
#include "base/formedit/form_rulers.h"

#include "base/settings/settings_ids.h"
#include "base/settings/settings_store.h"
#include "core/drawing/drawing_layer.h"

namespace {

// Entries are borrowed pointers that nothing here frees, so a pushed state must outlive its
// matching pop. The depth may exceed the array size.
struct RulerStack {
  RulerState* entries[kRulerStackSize] = {};
  int32_t depth = 0;  // counted pushes included
};

RulerStack& Rulers() {
  static RulerStack stack;
  return stack;
}

struct Thickness {
  int32_t h = 0;
  int32_t w = 0;
};

Thickness& Thick() {
  static Thickness t;
  return t;
}

int32_t* SettingInt(int32_t id) { return static_cast<int32_t*>(GetSettingPtr(id)); }

}  // namespace

// A push onto a full stack is counted but its pointer is not stored, so the last stored state
// stays current and pops still balance.
int32_t PushRulerState(RulerState* state) {
  RulerStack& s = Rulers();
  if (s.depth < kRulerStackSize) s.entries[s.depth] = state;
  return ++s.depth;
}

int32_t PopRulerState() {
  RulerStack& s = Rulers();
  if (s.depth > 0) --s.depth;
  // With depth one above the array size, the pop brings it down to the size and clears no slot,
  // since the last entry is still in use.
  if (s.depth < kRulerStackSize) s.entries[s.depth] = nullptr;
  return s.depth;
}

RulerState* CurrentRulerState() {
  RulerStack& s = Rulers();
  if (s.depth == 0) return nullptr;
  return s.entries[(s.depth < kRulerStackSize ? s.depth : kRulerStackSize) - 1];
}

int32_t GetRulerStackDepthForTest() { return Rulers().depth; }

int32_t GetRulerShow() {
  RulerState* r = CurrentRulerState();
  return r != nullptr ? r->show : 0;
}

void SetRulerShow(int32_t show) {
  RulerState* r = CurrentRulerState();
  if (r == nullptr) return;
  r->show = show;
  if (!show) {
    // Marks are XORed, so a flag left set would make the next move draw a stray line where it
    // means to erase one.
    r->mark1Drawn = 0;
    r->mark2Drawn = 0;
  }
}

int32_t GetRulerSnap() {
  RulerState* r = CurrentRulerState();
  return r != nullptr ? r->snap : 0;
}

void SetRulerSnap(int32_t snap) {
  if (RulerState* r = CurrentRulerState()) r->snap = snap;
}

int32_t GetRulerUnits() {
  RulerState* r = CurrentRulerState();
  return r != nullptr ? r->units : 2;
}

void SetRulerUnits(int32_t units) {
  if (RulerState* r = CurrentRulerState()) r->units = units;
}

extern "C" int32_t GetRulerDivisions() {
  RulerState* r = CurrentRulerState();
  return r != nullptr ? r->divisions : 0;
}

extern "C" void SetRulerDivisions(int32_t divisions) {
  if (RulerState* r = CurrentRulerState()) r->divisions = divisions;
}

// Fills the state on top of the stack, so it must follow the push; snap keeps its value.
void InitRulerStateFromSettings() {
  RulerState* r = CurrentRulerState();
  if (r == nullptr) return;
  const int32_t* show = SettingInt(kSetRulerShow);
  const int32_t* units = SettingInt(kSetRulerUnits);
  const int32_t* divisions = SettingInt(kSetRulerDivisions);
  r->show = show != nullptr ? *show : 0;
  r->units = units != nullptr ? *units : 2;
  r->divisions = divisions != nullptr ? *divisions : 16;
  r->mark1Drawn = 0;
  r->mark2Drawn = 0;
}

void ComputeRulerThickness() {
  int32_t resX = 96;
  int32_t resY = 96;
  QELQueryRes(&resX, &resY);
  if (resY <= 0) resY = 96;
  int32_t chars = QELSysYSize(3);
  Thickness& t = Thick();
  t.h = (chars + 1) / 2;
  // Half the three-character height, scaled by the ratio of horizontal to vertical resolution and
  // rounded: 49 pixels at 96 by 96 gives (4704 + 96) / 192 = 25, matching the height.
  t.w = (chars * resX + resY) / (2 * resY);
}

// Both thicknesses are zero until ComputeRulerThickness has run, so it must precede layout.
int32_t RulerThicknessH() { return Thick().h; }
int32_t RulerThicknessW() { return Thick().w; }
