// Residue > Open, the residue of a window, and storing an edited residue.
#include "sketch/residues/residue_windows.h"

#include "core/dialogs/dialog_engine.h"
#include "core/files/resource_strings.h"
#include "core/framework/framework_messages.h"
#include "core/framework/window_ops.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_nesting.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/residues/residue_attachment_choice.h"
#include "sketch/residues/residue_edit_window.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/view/window_stack.h"

#include <cstdio>
#include <cstring>

namespace {

// Opens a residue atom's fragment as a working copy in an edit window and later makes the edited
// copy the atom's fragment again. The atom's editWindow field links the two: OpenResidueWindow
// sets it, and the tree searches follow it from a window back to its atom. A copy is accepted only
// while CheckEditedResidue still finds the S-group being edited, and StoreEditedResidue runs that
// check itself before it replaces the old fragment. The save dialog exchanges its texts through
// g_save, which is filled only while the dialog runs.
constexpr int32_t kSaveDialog = 2030;
constexpr int32_t kSaveText = 1353;
constexpr int32_t kSaveName = 1354;
constexpr int32_t kStructureFormMolecules = 1003;
constexpr int kMaxDepth = 64;  // sketch trees are shallow; a damaged one stops here

bool Live(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

// Filter 0 takes every item. kFilterUnselected is a request of its own, not a mask, so it is
// compared before the bit test; for other filters one shared bit is enough.
bool Passes(Sketch* s, int32_t i, uint32_t filter) {
  uint32_t f = s->items[i].flags;
  if (filter == 0) return true;
  if (filter == kFilterUnselected) return !(f & kItemSelected);
  return (f & filter) != 0;
}

// Searches depth first in item order. *s moves to the holding sketch only on success, so index and
// sketch stay a pair and a failed branch leaves the caller's pointer alone.
int32_t FirstSelectedAtom(Sketch** s, int depth) {
  Sketch* level = *s;
  for (int32_t i = 0; level && depth < kMaxDepth && i < level->itemCount; ++i) {
    if (!Live(level, i)) continue;
    bool selected = (level->items[i].flags & kItemSelected) != 0;
    if (level->items[i].type == kObjAtom) {
      if (selected) return i;
      continue;
    }
    if (Sketch* c = GetObjChildSketch(level, i)) {
      Sketch* inner = c;
      // Everything inside a selected container counts as selected; in
      // another container its own selected atoms do.
      for (int32_t k = 0; selected && k < inner->itemCount; ++k)
        if (Live(inner, k) && inner->items[k].type == kObjAtom) {
          *s = inner;
          return k;
        }
      int32_t found = FirstSelectedAtom(&inner, depth + 1);
      if (found >= 0) {
        *s = inner;
        return found;
      }
    }
  }
  return -1;
}

int32_t FindOfWindow(Sketch** s, QELWindowRecord* window, int depth) {
  Sketch* level = *s;
  // A null window ends the search at once, since it would otherwise match the first atom that has
  // no window.
  for (int32_t i = 0; level && window && depth < kMaxDepth && i < level->itemCount; ++i) {
    if (!Live(level, i)) continue;
    if (level->items[i].type == kObjAtom) {
      if (SkAtomItem(level, i)->editWindow == window) return i;
    } else if (Sketch* c = GetObjChildSketch(level, i)) {
      Sketch* inner = c;
      int32_t found = FindOfWindow(&inner, window, depth + 1);
      if (found >= 0) {
        *s = inner;
        return found;
      }
    }
  }
  return -1;
}

bool AnyOpen(Sketch* s, uint32_t filter, int depth) {
  for (int32_t i = 0; s && depth < kMaxDepth && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    bool passes = Passes(s, i, filter);
    if (passes && IsResidueOpenInWindow(s, i)) return true;
    // A passing container hands down filter 0, so its whole content passes; any other hands down
    // the filter unchanged, so a selected residue in an unselected group is still found.
    if (Sketch* c = GetObjChildSketch(s, i))
      if (AnyOpen(c, passes ? 0 : filter, depth + 1)) return true;
  }
  return false;
}

// The top-level molecule group whose sketch holds the open S-group.
int32_t GroupHoldingEdited(Sketch* e) {
  for (int32_t i = 0; i < e->itemCount; ++i)
    if (Live(e, i) && e->items[i].type == kObjMolGroup)
      if (Sketch* c = GetObjChildSketch(e, i); c && FindEditedResidueSgroup(c) >= 0) return i;
  return -1;
}

struct SaveState {
  char title[261];
  char* name;
};
SaveState g_save;

int32_t SaveEvent(QELEvent* event) {
  HWND dialog = event->record ? event->record->window : HWND{};
  switch (event->message) {
    case QELM_INITDIALOG: {
      // Large enough: 17 characters before the title, at most 260 of title, 2 after it and the NUL
      // make 280.
      char text[400];
      std::snprintf(text, sizeof text, "Save changes to \"%s\"?", g_save.title);
      SetDlgItemTextA(dialog, kSaveText, text);
      SetDlgItemTextA(dialog, kSaveName, g_save.name);
      return 1;
    }
    case WM_COMMAND: {
      int id = LOWORD(event->wparam);
      // Only Yes writes the caller's buffer, which must hold 81 bytes; No and Cancel leave the
      // name as it was. The field is read before QELEndDialog, while the dialog still exists.
      if (id == IDYES) {
        char text[kResidueNameChars + 1] = "";
        GetDlgItemTextA(dialog, kSaveName, text, sizeof text);
        std::snprintf(g_save.name, kResidueNameChars + 1, "%s", text);
      }
      if (id == IDYES || id == IDNO || id == IDCANCEL) {
        QELEndDialog(event->record, id);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace

int IsResidueOpenInWindow(Sketch* s, int32_t r) {
  if (!IsResidueAtom(s, r)) return 0;
  if (SkAtomItem(s, r)->editWindow) return 1;
  // A fragment saved while its window was open still carries the bit.
  ResidueRecordRef ref;
  SkSgroup* g = LockResidueRecord(s, r, &ref);
  if (!g) return 0;
  bool open = (g->stateWord & kResidueOpenInWindow) != 0;
  UnlockResidueRecord(s, &ref);
  return open ? 1 : 0;
}

int AnyResidueOpenInWindow(Sketch* s, uint32_t filter) { return AnyOpen(s, filter, 0) ? 1 : 0; }

int OpenSelectedResidue(Sketch* s) {
  Sketch* level = s;
  int32_t atom = FirstSelectedAtom(&level, 0);
  // Only the first selected atom decides: when it is an ordinary atom the result is 0, even if a
  // residue is selected further on.
  if (atom < 0 || !IsResidueAtom(level, atom)) return 0;
  return OpenResidueWindow(level, atom);
}

int OpenResidueWindow(Sketch* s, int32_t r) {
  if (!IsResidueAtom(s, r)) return 0;
  EndSequenceTyping();
  if (IsLeavingGroup(s, r)) return 0;
  // One window per residue: with a second working copy, whichever is stored last would overwrite
  // the edits of the other.
  if (auto* open = static_cast<QELWindowRecord*>(SkAtomItem(s, r)->editWindow)) {
    ActivateSketchWindow(open);
    return 1;
  }
  SkRect view;
  Sketch* copy = MakeResidueWorkingCopy(s, r, &view);
  if (!copy) return 0;
  SetSketchStructureForm(copy, kStructureFormMolecules);
  char code[kResidueNameChars + 1] = "";
  GetResidueLabel(s, r, code, sizeof code);
  QELWindowRecord* window = OpenResidueEditWindow(GetSketchWindow(), code, view, copy);
  if (!window) {
    DisposeSketch(copy);
    return 0;
  }
  // The open mark is drawn, not stored: the document itself is unchanged.
  SkAtomItem(s, r)->editWindow = window;
  RepaintObjArea(s, r);
  return 1;
}

int32_t FindResidueOfWindow(Sketch** s, QELWindowRecord* window) {
  if (!s || !*s) return -1;
  return FindOfWindow(s, window, 0);
}

int CheckEditedResidue(Sketch* e) {
  if (!e) return 0;
  if (FindEditedResidueSgroup(e) < 0) {
    int32_t group = GroupHoldingEdited(e);
    if (group < 0) return 0;
    UngroupMolGroup(e, group);
    bool deleted = false;
    for (int32_t i = 0; i < e->itemCount; ++i)
      if (Live(e, i) && e->items[i].type == kObjMolGroup && !GetObjChildSketch(e, i)) {
        DeleteObj(e, i);
        deleted = true;
      }
    if (deleted) CompactSketch(e, 1);
  }
  // Ungrouping and compacting can renumber the items, so the S-group is looked up again instead of
  // keeping an earlier index.
  int32_t g = FindEditedResidueSgroup(e);
  if (g < 0) return 0;
  if (GetSgroupNestLevel(e, g) != 0) {
    // The residue outlines everything: the other S-groups nest inside it.
    SkSgroupItem(e, g)->parentSgroup = -1;
    RebuildSgroupNesting(e, 0);
  }
  return 1;
}

// Takes ownership of e on every path: it is either freed or becomes the atom's fragment, so the
// caller must not free it afterwards.
void StoreEditedResidue(Sketch* owner, int32_t r, Sketch* e) {
  if (!e) return;
  if (!IsResidueAtom(owner, r) || !CheckEditedResidue(e)) {
    DisposeSketch(e);
    return;
  }
  int32_t g = FindEditedResidueSgroup(e);
  // Molecule groups that are not yet entries of the residue S-group, such as ones made during
  // editing, are added to it; the lookup prevents double entries.
  for (int32_t i = 0; i < e->itemCount; ++i)
    if (Live(e, i) && e->items[i].type == kObjMolGroup && GetObjChildSketch(e, i) && SkFindSgroupEntry(e, g, i) < 0)
      SkAddSgroupMemberAtom(e, g, i);
  SkSetSgroupBeingEdited(e, g, 0);
  e->items[g].flags |= kItemScratch20;  // held contracted
  for (int32_t i = 0; i < e->itemCount; ++i) e->items[i].flags &= ~kItemSelected;
  // The old fragment is freed while the atom's sub-sketch is locked, and the unlock then installs
  // e in its stead.
  if (Sketch* old = SkLockAtomSubSketch(owner, r)) DisposeSketch(old);
  e->flags &= ~kSketchModified;
  SkUnlockAtomSubSketch(owner, r, e);
  MarkObjChanged(owner, r);
}

int32_t AskSaveResidueChanges(QELWindowRecord* window, char* name) {
  if (!name) return IDCANCEL;
  g_save = SaveState{};
  QELGetWindowTitle(window, g_save.title, sizeof g_save.title);
  g_save.name = name;
  int32_t answer = QELDialogBox(window, kSaveDialog, SaveEvent);
  g_save = SaveState{};
  // Any other result of the dialog counts as Cancel, so an unexpected value is not taken for a
  // decision to save or discard.
  return answer == IDYES || answer == IDNO ? answer : IDCANCEL;
}
