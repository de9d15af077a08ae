// The Object and Options menu dispatchers.
#include "sketch/tools/object_commands_menu.h"

#include "core/files/resource_strings.h"
#include "core/menus/menu_table.h"
#include "sketch/chem/perception/clean_layout.h"
#include "sketch/chem/perception/fuse_atoms.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bracket_edit_steps.h"
#include "sketch/chem/records/bracket_layout.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/geometry/scaling.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/text_tool_edit.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/font_description.h"
#include "sketch/tools/settings_services.h"
#include "sketch/tools/compare_sketch.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/align_objects.h"
#include "sketch/tools/edit_objects_frame.h"
#include "sketch/tools/grid_pick.h"
#include "sketch/tools/group_selection.h"
#include "sketch/tools/object_commands.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/text_tool_press.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/grid.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/rulers.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"
#include "sketch/view/atom_map_display.h"

#include <cstring>

namespace {

constexpr int32_t kObjectMenuKey = 1280;
constexpr int32_t kOptionsMenuKey = 1024;
constexpr int32_t kCleanBracketsText = 2303;
constexpr int32_t kSelectTool = 1000;
// A scratch bit that lives only within one level's turn of SnapTree: MarkSnapped sets it,
// SnapMarked reads it and SnapTree clears it.
constexpr uint32_t kSnapMark = kItemScratch8;

// The range is checked too, so this may be asked about indices taken from records, such as a
// bond's atoms.
bool Live(Sketch* s, int32_t i) { return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted); }

// The first selected bond of the tree and its sketch.
int32_t FirstSelectedBond(Sketch* s, Sketch** where) {
  // The search is depth first in item order: a bond nested in item 2 is found before a selected
  // bond at item 5. *where is set only when a bond is found.
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (s->items[i].type == kObjBond && (s->items[i].flags & kItemSelected)) {
      *where = s;
      return i;
    }
    if (Sketch* c = GetObjChildSketch(s, i)) {
      int32_t b = FirstSelectedBond(c, where);
      if (b >= 0) return b;
    }
  }
  return -1;
}

// Marks what snaps in one molecule's sketch: everything of a selected
// molecule, else the selected atoms, the atoms of selected bonds and the
// selected other items.
void MarkSnapped(Sketch* c, bool all) {
  for (int32_t i = 0; i < c->itemCount; ++i) {
    if (!Live(c, i)) continue;
    bool selected = (c->items[i].flags & kItemSelected) != 0;
    // A selected bond is not marked itself, because a bond has no position of its own to snap; its
    // two atoms are marked instead, even when they are not selected.
    if (all || (selected && c->items[i].type != kObjBond)) c->items[i].flags |= kSnapMark;
    if (!all && selected && c->items[i].type == kObjBond) {
      auto* b = SkRec<SkBond>(c, i);
      if (Live(c, b->atom1)) c->items[b->atom1].flags |= kSnapMark;
      if (Live(c, b->atom2)) c->items[b->atom2].flags |= kSnapMark;
    }
  }
}

void SnapMarked(Sketch* c) {
  for (int32_t i = 0; i < c->itemCount; ++i) {
    if (!Live(c, i) || !(c->items[i].flags & kSnapMark)) continue;
    MarkObjChanged(c, i);
    // Everything marked has been reported as changed by now, but only unlocked atoms are moved.
    if (c->items[i].type != kObjAtom || (c->items[i].flags & kItemLocked)) continue;
    SkRealPoint at = SkGetAtomXY(c, i);
    // The snap works on whole units, yet the move is measured from the exact position so that the
    // fraction disappears as well. An atom at 103.7 is tried as 103; if the grid answers 100, it
    // moves by -3.7 and lands exactly on 100. When SnapToGrid declines, the atom keeps its
    // fraction.
    SkPoint p{static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)};
    SkPoint q = p;
    if (SnapToGrid(&q)) MoveAtomXY(c, i, q.x - at.x, q.y - at.y);
  }
}

// One level of the tree: its own atoms, then every group inside it; what
// lies in a selected group snaps whole.
void SnapTree(Sketch* c, bool all) {
  // Marking is finished for the whole level before anything moves, since a bond late in the list
  // can mark an atom that comes earlier.
  MarkSnapped(c, all);
  SnapMarked(c);
  // Atoms moved onto the same grid point become one.
  FuseAllOverlappingAtoms(c, 0);
  // The bit is cleared on every item, deleted ones included, so that no stale mark is taken up by
  // a later snap.
  for (int32_t k = 0; k < c->itemCount; ++k) c->items[k].flags &= ~kSnapMark;
  // Children come after their parent level is fused and cleared. Once a selected item is entered,
  // all is true and stays true for everything below it; under an unselected item the search for
  // selected atoms and bonds goes on.
  for (int32_t i = 0; i < c->itemCount; ++i)
    if (Live(c, i))
      if (Sketch* child = GetObjChildSketch(c, i)) SnapTree(child, all || (c->items[i].flags & kItemSelected));
}

// An Options switch turned from what it is (a check mark may be stale
// when the switch was set by the settings); its new state, also checked.
int FlipCheck(int32_t command, int now) {
  int on = now ? 0 : 1;
  QELCheckMenuItem(command, on);
  return on;
}

}  // namespace

void SnapSelectedAtomsToGrid(Sketch* s) {
  if (!s) return;
  // The switch must be on while SnapTree calls SnapToGrid and off again afterwards; an early
  // return added between the two calls would leave it on.
  SetGridSnapAlways(1);
  SnapTree(s, false);
  SetGridSnapAlways(0);
}

void CleanMoleculeCommand(Sketch* s) {
  if (!s) return;
  char text[80] = "", brackets[80] = "";
  QELGetMenuString(kObjectMenuKey + kObjCleanMolecule, text);
  QELLoadString(kCleanBracketsText, brackets, sizeof brackets);
  // One menu item serves two commands, and its present text tells which. The test for an empty
  // string matters: if neither text could be read, both would be "" and compare equal, and a full
  // clean would turn into a bracket clean.
  if (brackets[0] && std::strcmp(text, brackets) == 0) {
    SaveUndoSnapshot();
    CleanBrackets(s);
    HideReactionLabels();
    return;
  }
  // The question comes before the snapshot, so a refusal leaves no undo step for a command that
  // did nothing.
  if (AskLoseCoordsSelected(s, 0) != 1) return;
  SaveUndoSnapshot();
  UpdateDocumentBrackets(0);
  CleanMolecule(s);
  // The brackets follow the molecules, because CleanMolecule may have moved the atoms they belong
  // to.
  CleanBrackets(s);
  // Component labels shown before would stand where the atoms were.
  HideReactionLabels();
}

int DoObjectMenuCommand(Sketch* s, int32_t item) {
  switch (item) {
    case kObjEdit:
      OpenEditObjectsDialog();
      ClearDefaultMoleculeFonts();
      break;
    case kObjBringToFront:
      SaveUndoSnapshot();
      BringSelectionToFront(s);
      break;
    case kObjSendToBack:
      SaveUndoSnapshot();
      SendSelectionToBack(s);
      break;
    case kObjAlign:
      AlignDialogCommand(s);
      break;
    case kObjCleanMolecule:
      // No snapshot is taken here: CleanMoleculeCommand saves its own, on one path only after its
      // question is answered.
      CleanMoleculeCommand(s);
      break;
    case kObjAttachData:
      AttachDataToObjects(s);
      break;
    case kObjGroup:
      SaveUndoSnapshot();
      GroupSelection(s, 1);
      break;
    case kObjUngroup:
      SaveUndoSnapshot();
      UngroupSelection(s);
      break;
    case kObjCrop:
      SaveUndoSnapshot();
      SelectToolById(kSelectTool);
      StartCropMode(s);
      break;
    case kObjSmooth:
      SaveUndoSnapshot();
      SmoothSelected(s);
      break;
    case kObjUnsmooth:
      SaveUndoSnapshot();
      UnsmoothSelected(s);
      break;
    case kObjSnapToGrid:
      SaveUndoSnapshot();
      // The marks are drawn in exclusive-or: drawing them again erases them.
      for (int32_t i = 0; i < s->itemCount; ++i)
        if (Live(s, i) && (s->items[i].flags & kItemSelected)) DrawSelectionMarks(s, i);
      // The order matters: the marks have to be erased while the atoms still stand where the marks
      // were drawn. Drawn again after the move, they would appear at the new places and leave the
      // old ones on the screen.
      SnapSelectedAtomsToGrid(s);
      break;
    case kObjCompareSketch:
      RunSketchTest(kRunCompareSketch);
      break;
    default:
      break;
  }
  // Every item gets here, unknown ones too, and the answer is 1 for all of them.
  HideReactionLabels();
  return 1;
}

void DoRotateBondCommand(Sketch* s, int32_t item) {
  if (!s || (item != 1 && item != 2)) return;
  Sketch* where = nullptr;
  // The bond may lie in a nested sketch; from here on the model state read, cleared and set is
  // that of the sketch holding it, while the question is asked for the whole sketch s.
  int32_t bond = FirstSelectedBond(s, &where);
  if (bond < 0) return;
  SaveUndoSnapshot();
  if (where->modelState && AskLoseCoordsSelected(s, 0) != 1) return;
  // The state is remembered before ClearModelState wipes it. Afterwards 1 and 17 both end as 17;
  // any other state is not put back.
  int32_t state = where->modelState;
  ClearModelState(where);
  AlignBondAxis(where, bond, item == 1 ? 0 : 1);
  if (state == 1 || state == 17) where->modelState = 17;
}

void DoScaleCommand(Sketch* s, int32_t item) {
  if (!s) return;
  switch (item) {
    case 1:
      SaveUndoSnapshot();
      NormalizeBondLength(s, kItemSelected, 0);
      break;
    case 2:
      SaveUndoSnapshot();
      SelectAllObjects(s);
      FitSketchToWindow(s);
      break;
    case 3: {
      int32_t percent = AskScalePercent();
      // Cancel gives 0 and leaves before the snapshot is saved.
      if (!percent) return;
      SaveUndoSnapshot();
      if (AskLoseCoordsSelected(s, 0) != 1) return;
      ScaleSelectionDeep(s, percent);
      // This stays true unless a live top-level molecule group is unselected, so a sketch without
      // such groups counts as well. The settings are offered the factor, not the percentage: 150
      // becomes 1.5.
      bool allGroups = true;
      for (int32_t i = 0; i < s->itemCount; ++i)
        if (Live(s, i) && s->items[i].type == kObjMolGroup && !(s->items[i].flags & kItemSelected)) allGroups = false;
      if (allGroups) OfferSettingsScale(s, percent * 0.01);
      break;
    }
    default:
      break;
  }
}

void DoOptionsMenuCommand(int32_t item) {
  const int32_t command = kOptionsMenuKey + item;
  switch (item) {
    case kOptGrid:
      // Grid and snap to ruler exclude each other: switching either one turns the other off and
      // removes its check mark. The kOptSnapToRuler case does the same the other way round, and
      // both must change together.
      if (GetSnapToRuler()) {
        SetSnapToRuler(0);
        QELCheckMenuItem(kOptionsMenuKey + kOptSnapToRuler, 0);
      }
      SetGridOn(FlipCheck(command, IsGridOn()));
      InvalidateSketchArea();
      break;
    case kOptRuler: {
      InvalidateSketchArea();
      int on = GetRulerShown() ? 0 : 1;
      SetRulerShown(on);
      QELCheckMenuItem(command, on);
      // The unlock belongs inside the test, as it pairs only with a lock that returned data.
      if (SketchWindowData* data = LockSketchWindowDataNoSketch()) {
        UpdateScrollGeometry(GetSketchWindow(), data);
        UnlockSketchWindowData();
      }
      // UpdateWindow has the pending paint done at once rather than when the message queue runs
      // empty, here only when the ruler appears.
      if (on && GetSketchWindow()) UpdateWindow(GetSketchWindow()->window);
      break;
    }
    case kOptSnapToRuler:
      if (IsGridOn()) {
        SetGridOn(0);
        QELCheckMenuItem(kOptionsMenuKey + kOptGrid, 0);
        InvalidateSketchArea();
      }
      SetSnapToRuler(FlipCheck(command, GetSnapToRuler()));
      break;
    case kOptSnapToObject:
      SetSnapToObject(FlipCheck(command, GetSnapToObject()));
      break;
    case kOptPickGrid:
      StartGridPick();
      break;
    case kOptAtomMaps: {
      int on = GetWindowShowAtomMaps() ? 0 : 1;
      // The new state goes to three places that must agree: the window's data, the menu's check
      // mark and the shared flag behind the pointer. The relabelling comes last so that it works
      // with the new state.
      SetWindowShowAtomMaps(on);
      QELCheckMenuItem(command, on);
      *GetShowAtomMapsPtr() = on;
      // The labels change size: their atoms are measured and repainted.
      if (Sketch* s = GetWindowSketch(GetSketchWindow())) MarkRxnMarkedObjs(s, 0, 0);
      break;
    }
    case kOptInvRetMarks: {
      int on = GetWindowShowInvRetMarks() ? 0 : 1;
      SetWindowShowInvRetMarks(on);
      QELCheckMenuItem(command, on);
      *GetShowInvRetMarksPtr() = on;
      // The second argument is what separates this from the atom map case, which passes 0.
      if (Sketch* s = GetWindowSketch(GetSketchWindow())) MarkRxnMarkedObjs(s, 1, 0);
      break;
    }
    case kOptSettings:
      RunSettingsDialog();
      ClearDefaultMoleculeFonts();
      break;
    case kOptReadSettings:
      ReadCustomSettingsCommand();
      break;
    case kOptApplySettings:
      if (Sketch* s = GetWindowSketch(GetSketchWindow())) {
        // The snapshot is saved only when a sketch window has a sketch, and before the settings
        // alter it.
        SaveUndoSnapshot();
        ApplyCurrentSettingsToSketch(s);
      }
      break;
    default:
      break;
  }
}
