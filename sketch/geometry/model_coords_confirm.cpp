// The model-coordinate questions and their effects on the model states.
#include "sketch/geometry/model_coords_confirm.h"

#include "core/dialogs/dialog_engine.h"
#include "core/framework/framework_messages.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/tree_utils.h"

namespace {

// Asks the user about edits that cost a model its original coordinates and turns the answer into
// cleared model states, a return code or a request to undo. The AskLose functions put their
// question before the change and answer go on or cancelled. The Confirm functions use the other
// dialog, whose refusal means undo. EditSpoilsModel and ClearStretchedModels share one tree walk
// that finds the affected models. The undo request is a single flag for the program and stays set
// until SetPendingUndoRequest clears it.
constexpr int32_t kLostCoordsDialog = 2031;
constexpr int32_t kLoseCoordsDialog = 2032;
constexpr int32_t kGoOn = 1;
constexpr int32_t kCancelled = 2;

int g_pendingUndo = 0;
LostCoordsQuestion g_lostQuestion = nullptr;

// Serves both dialogs: button 1 ends with 1, button 2 with 0.
int32_t ModelCoordsEvent(QELEvent* event) {
  if (event->message == QELM_INITDIALOG) return 1;
  if (event->message == WM_COMMAND) {
    int id = LOWORD(event->wparam);
    if (id == 1 || id == 2) {
      QELEndDialog(event->record, id == 1 ? 1 : 0);
      return 1;
    }
  }
  return 0;
}

bool SelfOrParentModel(Sketch* s) { return IsModelSketch(s) || IsParentSketchModel(s, nullptr); }

bool LiveItem(Sketch* s, int32_t i) { return s->items[i].rec && !(s->items[i].flags & kItemDeleted); }

// Needs all the given bits at once. Zero bits match nothing, which is how a top-only edit keeps
// deeper items from counting by themselves.
bool Carries(Sketch* s, int32_t i, uint32_t bits) { return bits && (s->items[i].flags & bits) == bits; }

// The atoms of a subtree the edit took (in) and left (out).
void CountEditedAtoms(Sketch* s, uint32_t bits, uint32_t deeper, bool all, int32_t* in, int32_t* out) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!LiveItem(s, i)) continue;
    bool edited = all || Carries(s, i, bits);
    if (s->items[i].type == kObjAtom) ++*(edited ? in : out);
    // An edited container passes its state down, so its atoms count as taken whatever their own
    // flags. A marked group of 3 atoms beside 2 unmarked ones gives in 3 and out 2.
    CountEditedAtoms(GetObjChildSketch(s, i), deeper, deeper, edited, in, out);
  }
}

// Calls f for every model the edit spoiled until it returns true; true
// when it did.
template <typename F>
bool ForEachSpoiledModel(Sketch* s, uint32_t bits, uint32_t deeper, bool all, bool stretch, F&& f) {
  if (!s) return false;
  if (IsModelSketch(s)) {
    int32_t in = 0, out = 0;
    CountEditedAtoms(s, bits, deeper, all, &in, &out);
    // With 3 atoms taken and 2 left, either kind of edit spoils the model; with all 5 taken, only
    // a stretch does. When f returns false the walk goes on into nested models.
    if ((stretch ? in > 0 : in > 0 && out > 0) && f(s)) return true;
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!LiveItem(s, i)) continue;
    bool edited = all || Carries(s, i, bits);
    // Moving or scaling a whole container keeps its models' shape.
    if (edited && !stretch) continue;
    if (ForEachSpoiledModel(GetObjChildSketch(s, i), deeper, deeper, edited, stretch, f)) return true;
  }
  return false;
}

}  // namespace

int GetPendingUndoRequest() { return g_pendingUndo; }
void SetPendingUndoRequest(int on) { g_pendingUndo = on ? 1 : 0; }

// Any dialog result other than 1 counts as Cancel.
int AskLoseOriginalCoords(void* window) {
  return QELDialogBox(static_cast<QELWindowRecord*>(window), kLoseCoordsDialog, ModelCoordsEvent) == 1 ? 1 : 0;
}

int ShowLostCoordsDialog(void* window) {
  return QELDialogBox(static_cast<QELWindowRecord*>(window), kLostCoordsDialog, ModelCoordsEvent) == 1 ? 1 : 0;
}

void SetLostCoordsQuestionForTest(LostCoordsQuestion ask) { g_lostQuestion = ask; }

int LostOriginalCoordsDialog(void* window) {
  if (g_lostQuestion != nullptr) return g_lostQuestion(window) ? 1 : 0;
  return ShowLostCoordsDialog(window);
}

// The callback returns true, so the walk ends at the first spoiled model.
int EditSpoilsModel(Sketch* s, uint32_t bits, int topOnly, int stretch) {
  return ForEachSpoiledModel(s, bits, topOnly ? 0 : bits, false, stretch != 0, [](Sketch*) { return true; }) ? 1 : 0;
}

// Uses the stretch rule, so one edited atom is enough for a model to lose its state. The callback
// returns false to keep the walk going through the remaining models.
void ClearStretchedModels(Sketch* s, uint32_t bits, int topOnly) {
  ForEachSpoiledModel(s, bits, topOnly ? 0 : bits, false, true, [](Sketch* m) {
    m->modelState = 0;
    return false;
  });
}

int ConfirmSpoiledModels() {
  if (LostOriginalCoordsDialog(nullptr)) return 1;
  g_pendingUndo = 1;
  return 0;
}

// Undo is reported only through the return value; the pending request stays as it was.
int ConfirmModelEdit(Sketch* s) {
  if (!s || !SelfOrParentModel(s)) return 0;
  if (!LostOriginalCoordsDialog(nullptr)) return 1;
  ClearModelState(s);
  return 0;
}

// One question covers both sketches. The result is the shared flag, so a request set earlier is
// returned even when nothing was asked here.
int ConfirmJoinModels(Sketch* a, Sketch* b, int* asked) {
  if (asked) *asked = 0;
  if (!(a && SelfOrParentModel(a)) && !(b && SelfOrParentModel(b))) return g_pendingUndo;
  if (asked) *asked = 1;
  if (LostOriginalCoordsDialog(nullptr)) {
    if (a) ClearModelState(a);
    if (b && b != a) ClearModelState(b);
  } else {
    g_pendingUndo = 1;
  }
  return g_pendingUndo;
}

int32_t AskLoseCoordsPartlySelected(Sketch* s) {
  if (!s || !HasPartlySelectedModel(s)) return kGoOn;
  if (!AskLoseOriginalCoords(nullptr)) return kCancelled;
  ClearPartlySelectedModels(s);
  return kGoOn;
}

// With onlyWhenMixed, no question is put when the selected groups share a model.
int32_t AskLoseCoordsSelected(Sketch* s, int onlyWhenMixed) {
  if (!s) return kGoOn;
  Sketch* model = FindSelectedModel(s, kItemSelected);
  if (!model) return kGoOn;
  if (onlyWhenMixed && SelectedGroupsShareModel(s, nullptr)) return kGoOn;
  if (!AskLoseOriginalCoords(nullptr)) return kCancelled;
  ClearSelectedModels(s, kItemSelected);
  // The model was found before the clearing; if it still counts as one, its state is reset
  // directly.
  if (IsModelSketch(model)) model->modelState = 0;
  return kGoOn;
}

int32_t AskLoseCoordsMultipleModels(Sketch* s) {
  int32_t n = CountModels(s);
  if (n == 0) return kGoOn;
  // A single model needs no question: its state is propagated instead of cleared.
  if (n < 2) {
    PropagateModelState(s);
    return kGoOn;
  }
  if (!AskLoseOriginalCoords(nullptr)) return kCancelled;
  ClearAllModelStates(s);
  return kGoOn;
}
