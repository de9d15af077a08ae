// What a sketch holds, for the question whether new settings should change
// it, and the settings following a sketch that was scaled.
#include "draw/draw_settings.h"
#include "draw/sketch_items.h"

#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

namespace {

// Sums up what the current sketch holds as a set of bits, and lets the program settings follow a
// sketch that was scaled. Scaling asks the user only when the sketch has a molecule and all its
// molecules are selected. Yes multiplies the lengths and sizes in the program settings and applies
// them to the sketch. Other answers collect their factors in a variable shared by all sketches,
// which the next Yes uses up.
constexpr int32_t kScaleQuestionDialog = 2072;
constexpr double kMaxScaleFactor = 1000.0;

// Product of the factors not yet applied; 1.0 means none is waiting.
double g_pendingFactor = 1.0;


// An atom needing annotations, a marked reacting centre, anywhere below.
bool HasAnnotations(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!IsLiveSketchItem(s, i)) continue;
    int32_t type = s->items[i].type;
    if (type == kObjAtom) {
      if (const SkAtom* atom = SkAtomItem(s, i); atom != nullptr && SkAtomHasAnnotations(atom)) return true;
    } else if (type == kObjBond) {
      if (IsBondCenterMarked(s, i)) return true;
    } else if (type == kObjDataSgroup) {
      return true;
    }
    // Child sketches are searched in the same way, and the first find ends the whole search.
    if (Sketch* child = GetObjChildSketch(s, i); child != nullptr && HasAnnotations(child)) return true;
  }
  return false;
}

bool HasMolecule(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (IsLiveSketchItem(s, i) && s->items[i].type == kObjMolGroup) return true;
  }
  return false;
}

// True for a sketch without molecules, so ScaleDrawSettings asks HasMolecule first.
bool AllMoleculesSelected(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (IsLiveSketchItem(s, i) && s->items[i].type == kObjMolGroup && !(s->items[i].flags & kItemSelected)) {
      return false;
    }
  }
  return true;
}

void Scale(UnitLength* length, double f) { length->value *= f; }

}  // namespace

// Bit 1 is a molecule or Sgroup, 2 an annotation or data Sgroup, 4 an item of a type not listed
// below. An annotated molecule beside such an item gives 1 + 2 + 4 = 7; text alone gives 0.
int32_t GetSketchContentKinds() {
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr) return 0;
  Sketch* s = d->sketch;
  int32_t kinds = 0;
  bool chemistry = false;
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (!IsLiveSketchItem(s, i)) continue;
    switch (s->items[i].type) {
      case kObjMolGroup:
      case kObjSgroup:
        chemistry = true;
        kinds |= 1;
        break;
      case kObjDataSgroup:
        kinds |= 2;
        break;
      case kObjText:
      case kObjNoStruct:
      case kObjRLogic:
      case kObjChiral:
      case kObjRGroupLabel:
        break;
      default:
        kinds |= 4;
        break;
    }
  }
  // The chemistry flag is set only inside the loop, so a null sketch never reaches the search.
  if (chemistry && HasAnnotations(s)) kinds |= 2;
  UnlockSketchWindowData();
  return kinds;
}

int HasAnnotatedSketchContent() { return (GetSketchContentKinds() & 2) != 0 ? 1 : 0; }

void ResetPendingScaleFactorForTest() { g_pendingFactor = 1.0; }

int ScaleDrawSettings(Sketch* sketch, double factor) {
  if (sketch == nullptr || !HasMolecule(sketch) || !AllMoleculesSelected(sketch)) return 0;
  RefreshSketch(sketch);
  INT_PTR answer = DialogBoxParamA(0, MAKEINTRESOURCE(kScaleQuestionDialog), 0,
                                   [](HWND dialog, UINT message, WPARAM wparam, LPARAM) -> INT_PTR {
                                     if (message == WM_COMMAND &&
                                         (LOWORD(wparam) == IDYES || LOWORD(wparam) == IDNO ||
                                          LOWORD(wparam) == IDCANCEL)) {
                                       EndDialog(dialog, LOWORD(wparam));
                                       return TRUE;
                                     }
                                     return message == WM_INITDIALOG ? TRUE : FALSE;
                                   },
                                   0);
  if (answer != IDYES) {
    // No (and a closed question) remembers the factor for the next Yes.
    g_pendingFactor *= factor;
    return 0;
  }
  // The limits apply to the new factor alone; one outside them counts as 1, and the waiting factor
  // still takes effect.
  if (factor > kMaxScaleFactor || factor <= 0) factor = 1;
  // After a No to 2.0, a Yes to 1.5 scales by 3.0.
  double f = factor * g_pendingFactor;
  g_pendingFactor = 1.0;
  DrawSettings* r = GetDrawProgramSettings();
  Scale(&r->chem.stdBondLength, f);
  Scale(&r->chem.hashSpacing, f);
  Scale(&r->chem.stereoWidth, f);
  Scale(&r->chem.labelMargin, f);
  Scale(&r->line.arrowLength, f);
  Scale(&r->bracket.height, f);
  r->bracket.width *= f;
  // Sizes are cut to whole numbers: 10 times 1.25 gives 12.
  r->chem.numberSize = static_cast<int32_t>(r->chem.numberSize * f);
  r->font.font.fontSize = static_cast<int32_t>(r->font.font.fontSize * f);
  // Comes last, so that the sketch gets the complete set of scaled values.
  ApplySettingsToSketch(0);
  return 1;
}
