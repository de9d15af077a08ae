// The Create command and the Create 3D Object dialog.
#include "sketch/query3d/create3d.h"

#include "core/dialogs/dialog_engine.h"
#include "core/menus/popup_control.h"
#include "core/menus/menu_table.h"
#include "core/menus/popup_control_calls.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"
#include "sketch/query3d/commands3d.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/query3d/feature3d_object.h"
#include "sketch/query3d/fields3d.h"
#include "sketch/query3d/geometry3d.h"
#include "sketch/query3d/page3d.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/residues/selection_fragments.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/view/window_stack.h"

#include <vector>

namespace {

// Creates a 3D feature from the selection through a modal dialog. Create3DObjectCommand finds the
// types on offer, gathers the selection into a working sketch, builds the basis list and puts all
// of it in g_create, which is how the dialog procedure gets its data. On OK the procedure makes
// the feature there and sets created; the command then merges the working sketch back, frees a
// list that was not used and resets g_create. Because that state is shared, one run must end
// before another begins.
constexpr int32_t kDialog = 2020;
constexpr int32_t kPopup = 25088;
// The same mark goes to the gather and to the merge calls, so change it for both together.
constexpr uint32_t kGatherMark = 2048;
// Popup entries 1 to 11 and their classes.
constexpr int32_t kClassOfEntry[12] = {0, 9, 10, 11, 7, 8, 2, 3, 4, 1, 5, 6};

struct CreateState {
  Sketch* sketch = nullptr;
  QELGlobalHandle list = 0;
  int32_t count = 0;
  int32_t types[12] = {};
  int32_t entry = 0;
  // Kept apart from the dialog's result, because OK also closes the dialog when no feature could
  // be made.
  int created = 0;
};

CreateState g_create;
int32_t g_lastEntry = 0;  // the entry of the last creation

int32_t TypeOfEntry(int32_t entry) {
  // Gives -1 both for an entry out of range and for a class the selection cannot make, so callers
  // need a single test.
  return entry >= 1 && entry <= 11 ? g_create.types[kClassOfEntry[entry]] : -1;
}

std::vector<int32_t> ListEntries() {
  std::vector<int32_t> v;
  if (!g_create.list) return v;
  // Reading stops at count or at the handle's capacity, whichever is smaller.
  int32_t room = (QELGlobalSize(g_create.list) - 1) / 4;
  auto* p = static_cast<const int32_t*>(QELGlobalLock(g_create.list));
  for (int32_t k = 0; k < g_create.count && k < room; ++k) v.push_back(p[k]);
  QELGlobalUnlock(g_create.list);
  return v;
}

void FillForCreation(QELWindowRecord* d) {
  int32_t type = TypeOfEntry(g_create.entry);
  if (HWND popup = GetDlgItem(d->window, kPopup)) QELPopupSetCurrent(popup, g_create.entry);
  std::vector<int32_t> basis = ListEntries();
  int32_t c = Sk3DClassOf(type), n = static_cast<int32_t>(basis.size());
  // Classes below 7 have no measured value. A line needs at least 3 points and a plane at least 4,
  // since 2 points always lie on a line and 3 on a plane.
  bool measured = c >= 7 && !(type == kObj3DLine && n < 3) && !(type == kObj3DPlanePoint && n < 4) &&
                  type != kObj3DPlaneLine;
  double v = measured ? Measure3DFeature(g_create.sketch, type, basis) : 0;
  Fill3DObjectFields(d, type, measured ? 1 : 0, v);
}

// Makes the feature from the dialog's texts; the list passes to it.
void CreateFromDialog(QELWindowRecord* d, int32_t type) {
  int32_t n = g_create.count;
  // The check may drop centroids and lower n, so New3DObject gets n and not g_create.count.
  if (!Check3DBasisList(g_create.sketch, g_create.list, &n, -1, type)) return;
  int32_t item = New3DObject(g_create.sketch, type, g_create.list, n);
  if (item < 0) return;
  // The new object now owns the list; clearing the handle keeps Create3DObjectCommand from freeing
  // it. On the early returns above the handle stays set and is freed there.
  g_create.list = 0;
  // Each text holds up to 61 characters and the closing zero.
  char value[62] = {}, name[62] = {};
  GetDlgItemTextA(d->window, 1083, value, sizeof value);
  GetDlgItemTextA(d->window, 1085, name, sizeof name);
  int allow = IsDlgButtonChecked(d->window, 1086) == BST_CHECKED ? 1 : 0;
  Apply3DObjectTexts(g_create.sketch, item, value, name, allow, 1);
  g_create.created = 1;
}

}  // namespace

void ResetCreate3DChoiceForTests() { g_lastEntry = 0; }

int32_t Create3DEntryOfClassForTest(int32_t cls) {
  for (int32_t e = 1; e <= 11; ++e)
    if (kClassOfEntry[e] == cls) return e;
  return 0;
}

int32_t Create3DClassOfEntry(int32_t entry) { return entry >= 1 && entry <= 11 ? kClassOfEntry[entry] : 0; }

int32_t Create3DDialogProc(QELEvent* event) {
  if (!event || !event->record) return 0;
  QELWindowRecord* d = event->record;
  switch (event->message) {
    case WM_INITDIALOG: {
      // The kinds the selection cannot make are greyed, so that the list
      // shows what the selection offers.
      for (int32_t e = 1; e <= 11; ++e) {
        if (TypeOfEntry(e) >= 0)
          QELEnableMenuItem(kPopup + e);
        else
          QELDisableMenuItem(kPopup + e);
      }
      // Entry 0 has no type, so a session without a creation falls through to the first entry on
      // offer, in popup order. For two atoms entries 1 and 2 (classes 9 and 10) are empty and
      // entry 3 (class 11) is chosen.
      g_create.entry = TypeOfEntry(g_lastEntry) >= 0 ? g_lastEntry : 0;
      for (int32_t e = 1; e <= 11 && g_create.entry == 0; ++e)
        if (TypeOfEntry(e) >= 0) g_create.entry = e;
      FillForCreation(d);
      return 0;
    }
    case WM_COMMAND: {
      int32_t id = LOWORD(event->wparam);
      // The high byte identifies the popup and the low byte is the entry: 25091 is entry 3.
      if ((id & 0xFF00) == kPopup && event->lparam == QELM_POPUPNOTIFY) {
        int32_t entry = id & 0xFF;
        // A choice that is not on offer changes nothing but still counts as handled.
        if (TypeOfEntry(entry) >= 0) {
          g_create.entry = entry;
          FillForCreation(d);
        }
        return 1;
      }
      if (id == 1086) {
        CheckDlgButton(d->window, 1086, IsDlgButtonChecked(d->window, 1086) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        return 1;
      }
      if (id == IDOK) {
        int32_t type = TypeOfEntry(g_create.entry);
        // Returning here leaves the dialog open so that the fields can be corrected.
        if (type < 0 || !Validate3DObjectFields(d, type)) return 1;
        // The snapshot must come before the sketch changes, so that undo removes the new feature.
        SaveUndoSnapshot();
        BeginSketchDrawing();
        // CreateFromDialog has early returns of its own; keeping the drawing calls outside it
        // means EndSketchDrawing runs on each of them.
        CreateFromDialog(d, type);
        g_lastEntry = g_create.entry;
        EndSketchDrawing();
        QELEndDialog(d, 1);
        HideReactionLabels();
        return 1;
      }
      if (id == IDCANCEL) {
        QELEndDialog(d, 2);
        return 1;
      }
      return 0;
    }
    default: return 0;
  }
}

int Create3DObjectCommand(Sketch* root) {
  if (!root) return 0;
  Sk3DSelection sel = Summarize3DSelection(root);
  g_create = CreateState{};
  if (!Find3DTypesForSelection(sel, g_create.types)) return 0;
  // Cleared before the gather, which may raise it, and read again after the dialog; a value left
  // from an earlier run would bring up the question below.
  SetLostCoordsFlag(0);
  Sketch* work = nullptr;
  int32_t k = 0;
  if (GatherSelectionSketch(root, &work, &k, kGatherMark, 0) == 0) {
    // A selection at the top level of the sketch gathers into that sketch.
    if (!HasSelectedBasisObj(root)) return 0;
    work = root;
  }
  g_create.sketch = work;
  // ListEntries reads no further than count, so count starts at the selection's total and is then
  // cut to the entries really in the list.
  g_create.count = sel.n;
  g_create.list = Build3DBasisList(work, sel.n);
  g_create.count = static_cast<int32_t>(ListEntries().size());
  // Cancel ends the dialog with 2, so comparing with 1 accepts OK alone.
  int accepted = QELDialogBox(GetSketchWindow(), kDialog, Create3DDialogProc) == 1;
  if (accepted) {
    for (int32_t i = 0; i < root->itemCount; ++i)
      if (HasSelectedBasisObj(GetObjChildSketch(root, i))) MarkObjChanged(root, i);
    RefreshSketch(root);
  }
  if (k > 1) {
    // The last argument is 1 just when a feature was made; a cancelled dialog or a failed creation
    // passes 0.
    MergeSelectionSketch(root, work, kGatherMark, accepted && g_create.created);
    if (accepted && g_create.created) TidySketchTree(root);
  } else if (k == 1) {
    MergeSelectionSketch(root, nullptr, kGatherMark, 0);
  }
  if (g_create.list) qelGlobalFree(g_create.list);
  g_create.list = 0;
  // The question appears only after OK with the flag raised. A zero answer requests an undo, which
  // goes back to the snapshot taken on OK.
  if (accepted && GetLostCoordsFlag() && !LostOriginalCoordsDialog(GetSketchWindow())) SetPendingUndoRequest(1);
  // Read the result before the reset on the next line clears it.
  int created = g_create.created;
  g_create = CreateState{};
  return created;
}
