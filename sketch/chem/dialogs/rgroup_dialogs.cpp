/*
 * Runs two R-group choosers built on the same 32 toggle buttons. RunRGroupAtomDialog lends an atom
 * a working list, lets RGroupAtomDialogProc add and remove numbers in it, then keeps that list or
 * puts the old one back. RGroupPageProc treats the toggles as a single choice held in g_number. On
 * OK it renumbers the label found at initialisation or, when alone, builds a new definition from
 * the selection. The dialog state is in file statics, so one run at a time is assumed.
 */
#include "sketch/chem/dialogs/rgroup_dialogs.h"

#include "core/controls/toggle_buttons.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/framework/framework_messages.h"
#include "sketch/chem/dialogs/dialog_helpers.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_chains.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/tools/group_commands.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/window_stack.h"

namespace {

constexpr int32_t kRGroupCount = 32;
constexpr int32_t kHelpAlone = 2000;

// Set just for the modal run of the atom dialog; RGroupAtomDialogProc ignores messages while it is
// null.
SkAtom* g_atom = nullptr;
int32_t g_number = 0;
// Item index in g_targetSketch, found when the page is initialised and used again on OK.
int32_t g_target = -1;
Sketch* g_targetSketch = nullptr;

int32_t ToggleNumber(uint32_t id) {
  // Id 1200 gives 1 and 1231 gives 32; ids outside that range give 0, which callers take as no
  // toggle.
  int32_t n = static_cast<int32_t>(id) - (kRGroupFirstToggle - 1);
  return n >= 1 && n <= kRGroupCount ? n : 0;
}

void ShowToggle(QELWindowRecord* d, int32_t n, bool pressed) {
  QELSetToggleButton(d, kRGroupFirstToggle - 1 + n, pressed ? 1 : 0, 1);
}

Sketch* ActiveSketch() { return GetWindowSketch(GetSketchWindow()); }

bool HoldsSelectedMolGroup(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (s->items[i].rec && !(s->items[i].flags & kItemDeleted) && s->items[i].type == kObjMolGroup &&
        (s->items[i].flags & kItemSelected))
      return true;
  return false;
}

}  // namespace

int32_t RGroupAtomDialogProc(QELEvent* ev) {
  if (!ev || !ev->record || !g_atom) return 0;
  QELWindowRecord* d = ev->record;
  switch (ev->message) {
    case WM_INITDIALOG:
      for (int32_t n = 1; n <= kRGroupCount; ++n) ShowToggle(d, n, SkFindAtomRecListElement(g_atom, n) > 0);
      return 1;
    case WM_COMMAND: {
      uint32_t id = LOWORD(ev->wparam);
      if (id == IDOK || id == IDCANCEL) {
        QELEndDialog(d, id == IDOK ? 1 : 0);
        return 1;
      }
      int32_t n = ToggleNumber(id);
      if (!n) return 0;
      // The list itself tells whether a number is chosen: the position found is removed, and 0
      // means the number is still to be added.
      if (int32_t at = SkFindAtomRecListElement(g_atom, n)) {
        SkRemoveAtomRecListElement(g_atom, at);
        ShowToggle(d, n, false);
      } else if (SkAddAtomRecListElement(g_atom, n)) {
        ShowToggle(d, n, true);
      } else {
        QELErrorWindow(d, kMsgAtomListFull, nullptr, nullptr);
        // The number was not added, so its button must not stay pressed.
        ShowToggle(d, n, false);
      }
      return 1;
    }
    default:
      return 0;
  }
}

int32_t RunRGroupAtomDialog(QELWindowRecord* window, SkAtom* atom) {
  if (!atom) return 0;
  int32_t element = atom->element;
  HGLOBAL list = atom->list;
  // The dialog works on its own list; the atom's stays until OK.
  atom->list = 0;
  bool ok;
  if (element == kElemRGroup && list) {
    // A temporary record holding the old list's handle, so that the list can be copied into the
    // atom without giving up the original.
    SkAtom source{};
    source.list = list;
    SkCopyAtomList(&source, atom);
    ok = atom->list != 0;
  } else {
    ok = SkNewAtomRecList(atom) != 0;
  }
  atom->element = kElemRGroup;
  int32_t answer = 0;
  if (ok) {
    g_atom = atom;
    answer = QELDialogBox(window, kRGroupAtomTemplate, RGroupAtomDialogProc);
    g_atom = nullptr;
  }
  // OK with no number chosen counts as Cancel, so an R-group atom is not left with an empty list.
  if (answer == 1 && SkGetAtomRecListCount(atom) > 0) {
    // The atom now owns the working list, so the one it replaced is freed here.
    if (list) qelGlobalFree(list);
    return kElemRGroup;
  }
  // Frees the working list before the old handle goes back; the other order would free the atom's
  // own list.
  SkFreeAtomList(atom);
  atom->list = list;
  atom->element = element;
  return 0;
}

Sketch* FindRGroupTarget(int alone, int32_t* item, int32_t* number) {
  Sketch* found = nullptr;
  int32_t at = -1, n = 0;
  if (!alone)
    ForSelectedOfType(ActiveSketch(), kObjRGroupLabel, [&](Sketch* s, int32_t i) {
      // The walk goes on after a match, so this test keeps the first one.
      if (found || IsObjExcluded(s, i)) return;
      found = s;
      at = i;
      n = GetRGroupNo(s, i);
    });
  if (item) *item = at;
  if (number) *number = n;
  return found;
}

int32_t GetRGroupPageNumberForTest() { return g_number; }

int32_t RGroupPageProc(QELEvent* ev, int alone) {
  if (!ev || !ev->record) return 0;
  QELWindowRecord* d = ev->record;
  switch (ev->message) {
    case QELM_INITDIALOG:
      g_targetSketch = FindRGroupTarget(alone, &g_target, &g_number);
      // Without a target there is no number to show, so the page starts with R1 pressed.
      if (alone) g_number = 1;
      return 0;
    case QELM_TABSELECT:
      if (!GetDlgItem(d->window, kRGroupFirstToggle)) return 1;
      for (int32_t n = 1; n <= kRGroupCount; ++n) ShowToggle(d, n, n == g_number);
      QELSetDialogHelpID(alone ? kHelpAlone : kRGroupPageTemplate);
      return 1;
    case QELM_TABCHANGE:
      return 1;
    case WM_COMMAND: {
      uint32_t id = LOWORD(ev->wparam);
      // A click on a real button carries its window handle in lparam; the work is done for an IDOK
      // sent without one.
      if (id == IDOK && ev->lparam == 0) {
        Sketch* s = ActiveSketch();
        if (!s) return 0;
        BeginSketchDrawing();
        if (alone) {
          // Comes before the test for selected molecule groups, which then sees the sketch with
          // its containers dissolved.
          DissolveRGroupContainers(s);
          // The marks are drawn exclusive-or: drawn again they go, before
          // the groups move into the definition.
          for (int32_t i = 0; i < s->itemCount; ++i)
            if (s->items[i].rec && !(s->items[i].flags & kItemDeleted) && (s->items[i].flags & kItemSelected))
              DrawSelectionMarks(s, i);
          if (HoldsSelectedMolGroup(s)) {
            // The new definition is a chain group; its identifier is in it.
            int32_t group = BuildRGroupFromSelection(s, g_number);
            Sketch* chain = group >= 0 ? GetObjChildSketch(s, group) : nullptr;
            // The label sits inside the new group's own sketch, so its bounds and change mark are
            // set there and not in s.
            int32_t label = chain ? FindNextObjOfType(chain, kObjRGroupLabel, 0) : -1;
            if (label >= 0) {
              CalcRGroupLabelBounds(chain, label);
              MarkObjChanged(chain, label);
            }
          }
        } else if (g_targetSketch && g_target >= 0 && g_number > 0) {
          SetRGroupNo(g_targetSketch, g_target, g_number);
          CalcRGroupLabelBounds(g_targetSketch, g_target);
          MarkObjChanged(g_targetSketch, g_target);
        }
        EndSketchDrawing();
        RefreshSketch(s);
        return 0;
      }
      int32_t n = ToggleNumber(id);
      if (!n || !GetDlgItem(d->window, kRGroupFirstToggle)) return 0;
      // The toggles act as radio buttons: one stays pressed.
      if (n != g_number && g_number > 0) ShowToggle(d, g_number, false);
      g_number = n;
      ShowToggle(d, n, true);
      return 0;
    }
    default:
      return 0;
  }
}
