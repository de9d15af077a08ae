/*
 * Carries out the template, chemistry, residue, 3D, R-group and molecule value menu commands, and
 * enables or disables items to suit the selection. DoChemistryMenus picks a handler by group, and
 * the handler picks the command by item number. Editing commands need an undo snapshot taken
 * before they touch the sketch; the handlers take it unless the command does so itself.
 * UpdateChemistryMenuStates is separate: it reads a selection summary and the editing mode, and
 * changes menu items only.
 */
#include "draw/chemistry_menus.h"
#include "sketch/tools/group_commands.h"

#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/framework/input_and_timers.h"
#include "core/menus/menu_table.h"
#include "draw/menu_commands.h"
#include "draw/mol_values.h"
#include "draw/sketch_items.h"
#include "sketch/chem/dialogs/atom_page.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/chem/dialogs/bracket_dialog.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/chem/dialogs/renumber_atoms.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/query3d/menu3d.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/residues/residue_commands.h"
#include "sketch/residues/residue_windows.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/tools/edit_objects_pages.h"
#include "sketch/tools/edit_objects_frame.h"
#include "sketch/tools/object_commands.h"
#include "sketch/tools/template_windows.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

namespace {

constexpr int32_t kReactionHelpDialog = 2013;
constexpr int32_t kCreateNoStructVariant = 10;
constexpr int32_t kReactionCheckUse = 7180;
constexpr int32_t kResidueNamePrompt = 1053;
constexpr int32_t kResidueNameMax = 80;


// Returns 1 for the messages it deals with and 0 for the rest. OK and Cancel both close the
// dialog, with the button's id as its result.
int32_t ReactionHelpDlgProc(QELEvent* event) {
  if (event->message == WM_INITDIALOG) return 1;
  if (event->message == WM_COMMAND && (LOWORD(event->wparam) == IDOK || LOWORD(event->wparam) == IDCANCEL)) {
    QELEndDialog(event->record, LOWORD(event->wparam));
    return 1;
  }
  return 0;
}

// Goes down into the child sketch of each live item, selected or not, but renames an atom only if
// its own selected flag is set. A null child ends the recursion, since the loop condition tests
// for it.
void RenameResidueAtoms(Sketch* s, const char* name) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (!IsLiveSketchItem(s, i)) continue;
    if (s->items[i].type == kObjAtom && (s->items[i].flags & kItemSelected) &&
        SkRec<SkAtom>(s, i)->element == kElemResidue) {
      MarkObjChanged(s, i);
      SkSetAtomAlias(s, i, name);
    }
    RenameResidueAtoms(GetObjChildSketch(s, i), name);
  }
}

void DoResidueMenu(Sketch* sketch, int32_t item) {
  switch (item) {
    case 1:
      SaveUndoSnapshot();
      CreateResidueCommand(sketch);
      HideReactionLabels();
      break;
    case 2:
      SaveUndoSnapshot();
      RenameResidue(sketch);
      break;
    case 4:
      // Raises the residue's window, or opens one on a copy of it.
      OpenSelectedResidue(sketch);
      break;
    case 5:
    case 6:
      // Expand refuses a residue open in a residue window (message 2057);
      // Contract reports a bad connection (1096).
      QELWaitCursor();
      SaveUndoSnapshot();
      if (item == 5) {
        ExpandResidueCommand(sketch);
      } else {
        ContractResidueCommand(sketch);
      }
      QELResetCursor();
      HideReactionLabels();
      break;
    default:
      break;
  }
}

void DoRQueryMenu(Sketch* sketch, int32_t item) {
  // Handled ahead of the switch so that the snapshot below is not taken for it.
  if (item == 4) {
    // The command keeps the undo copy only when the dialog changed atoms.
    RGroupAtomCommand(sketch);
    HideReactionLabels();
    return;
  }
  SaveUndoSnapshot();
  switch (item) {
    case 1:
      DefineRGroupFromSelection(sketch);
      break;
    case 2:
      OpenCreateObjectDialog(kCreateRLogic);
      break;
    case 3:
      RunAttachmentDialog(sketch);
      break;
    default:
      break;
  }
  HideReactionLabels();
}

void Toggle(int32_t id, bool on) { QELToggleMenuItem(id, on ? 1 : 0); }

// A selected atom (or one inside a selected container) that is not an
// R-group atom: Rgroup Atom has something to make one.
bool HasSelectedPlainAtom(Sketch* s, bool inSelected) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (!IsLiveSketchItem(s, i)) continue;
    // Selection is inherited: an unflagged atom inside a selected container counts as selected, as
    // do atoms nested deeper in it.
    bool selected = inSelected || (s->items[i].flags & kItemSelected) != 0;
    if (s->items[i].type == kObjAtom && selected && SkRec<SkAtom>(s, i)->element != kElemRGroup) return true;
    if (HasSelectedPlainAtom(GetObjChildSketch(s, i), selected)) return true;
  }
  return false;
}

}  // namespace

// Takes no undo snapshot, so the caller saves one first, as DoResidueMenu does.
void RenameResidue(Sketch* sketch) {
  char name[kResidueNameMax + 1] = {};
  // The prompt's size counts the NUL: a name may have all 80 characters.
  if (!QELPromptBox(GetSketchWindow(), kResidueNamePrompt, name, sizeof name)) return;
  // An empty name leaves the existing aliases alone.
  if (name[0] == '\0') return;
  RenameResidueAtoms(sketch, name);
}

void DoChemistryMenu(Sketch* sketch, int32_t item) {
  switch (item) {
    case 1:
      QELDialogBox(GetSketchWindow(), kReactionHelpDialog, ReactionHelpDlgProc);
      SetChemInspectorUse(kReactionCheckUse);
      break;
    case 2:
      SaveUndoSnapshot();
      CreateChiralFlags(sketch);
      HideReactionLabels();
      break;
    case 3:
      OpenCreateObjectDialog(kCreateNoStructVariant);
      break;
    case 10:
      SaveUndoSnapshot();
      LinkNodeCommand(sketch);
      HideReactionLabels();
      break;
    case 15:
      // The command asks for the first number and saves the undo copy.
      RenumberAtomsCommand(sketch);
      HideReactionLabels();
      break;
    case 16:
      // Both dialogs must agree to close before the inspector runs. If the bracket dialog refuses,
      // the attach data dialog is not asked at all.
      if (CloseBracketDialog(0) && CloseAttachDataDialog(0, 1)) RunChemInspector(0);
      break;
    default:
      break;
  }
}

// Returns 0 once the group is recognized, even if a null sketch meant nothing was done. An unknown
// group comes back unchanged, so the caller can tell it was not handled.
int32_t DoChemistryMenus(Sketch* sketch, int32_t group, int32_t item) {
  switch (group) {
    case kMenuTemplates:
      // Items 1 to 3 become commands 4 to 6 and item 4 becomes 8; command 7 is skipped.
      TemplatesMenuCommand(item <= 3 ? item + 3 : item + 4);
      return 0;
    case kMenuChemistry:
      if (sketch != nullptr) DoChemistryMenu(sketch, item);
      return 0;
    case kMenuResidue:
      if (sketch != nullptr) DoResidueMenu(sketch, item);
      return 0;
    case kMenu3D:
      // Unlike the other handlers, this one takes the full command id, group plus item.
      if (sketch != nullptr) Run3DMenuCommand(sketch, group + item);
      return 0;
    case kMenuR_Query:
      if (sketch != nullptr) DoRQueryMenu(sketch, item);
      return 0;
    case kMenuMolValues:
      if (item == 1 && sketch != nullptr) CalcMolValues(sketch);
      // The settings need no open sketch, so only item 1 tests for one.
      if (item == 2) RunMolCalcSettingsDialog(GetSketchWindow());
      return 0;
    default:
      return group;
  }
}

// The summary must not be null, but the sketch may be: it is used only for the plain atom search,
// which then finds nothing.
void UpdateChemistryMenuStates(Sketch* sketch, const SelectionSummary* s) {
  bool residueWindow = IsResidueEditWindow() != 0;
  bool typing = IsTypingSequence() != 0;
  bool selected = s->selectedCount > 0;
  bool atoms = s->looseAtomCount > 0;
  bool molecule = s->hasMolecule != 0;
  Toggle(6148, !residueWindow && HasSelectedPlainAtom(sketch, false));
  // A molecule in the selection is enough, while loose atoms also need wholeOrBranched. Two loose
  // atoms with that flag clear leave the item disabled, as does an R-group label or R-logic
  // anywhere in the summary.
  Toggle(6145, selected && !s->hasRgroupLabel && !s->hasRlogic && (molecule || (atoms && s->wholeOrBranched)) &&
                   !residueWindow);
  Toggle(6146, !residueWindow);
  Toggle(6147, (molecule || atoms) && !residueWindow);
  Toggle(5121, (molecule || atoms) && !typing);
  Toggle(5125, s->hasResidue && !typing);
  Toggle(5126, s->hasSuperatom && !typing);
  Toggle(5122, s->hasResidue != 0);
  // Needs exactly one selected object, since the command opens a single residue.
  Toggle(5124, s->selectedCount == 1 && s->hasResidue && !typing);
  // Neither a residue window nor sequence typing disables this one.
  Toggle(3077, atoms || s->hasResidue || s->hasSuperatom || s->wholeOrBranched);
  Toggle(3074, selected && (atoms || molecule) && !residueWindow && !typing);
  // Loose atoms alone enable it; a molecule selected along with them disables it.
  Toggle(3082, atoms && !molecule && !residueWindow);
  // These depend on the editing mode alone, so they stay enabled with nothing selected.
  for (int32_t id : {3073, 3075, 3080, 3081}) Toggle(id, !residueWindow && !typing);
  Toggle(3078, !residueWindow);
}
