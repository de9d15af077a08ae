/*
 * Carries out the Edit commands on a sketch and works out which menu items can be used. DoEditMenu
 * first offers a command to the typed-sequence handler, then switches on the item number, and
 * passes numbers it does not know to the OLE code. The state side runs separately:
 * GetEditMenuFacts gathers the selection summary, tool and text-editor state once, and
 * UpdateEditMenuStatesOf turns those facts into toggles. Both sides depend on the selected flag of
 * the sketch items, which may sit at any nesting depth.
 */
#include "draw/edit_commands.h"
#include "draw/ole_commands.h"

#include "core/clipboard/data_formats.h"
#include "core/dialogs/message_boxes.h"
#include "core/framework/input_and_timers.h"
#include "core/memory/global_handle.h"
#include "core/textedit/clipboard_text.h"
#include "core/menus/menu_table.h"
#include "core/textedit/in_place_edit.h"
#include "draw/chemistry_menus.h"
#include "draw/menu_commands.h"
#include "draw/sketch_items.h"
#include "platform/clipboard.h"
#include "sketch/tools/rotation_centre.h"
#include "sketch/chem/dialogs/renumber_atoms.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/connected.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/tools/align_objects.h"
#include "sketch/tools/edit_objects_frame.h"
#include "sketch/tools/group_selection.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/tools/tool_ids.h"
#include "sketch/view/grid.h"
#include "sketch/view/text_menu_commands.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

namespace {

// A duplicate lands this far right of and below what it copies.
constexpr int32_t kDuplicateOffset = 90;
// Two texts for menu item 1287, swapped by UpdateEditMenuStatesOf as the selection changes.
constexpr int32_t kCleanMoleculeText = 2202;
constexpr int32_t kCleanBracketsText = 2303;


bool IsMapTool(int32_t tool) { return tool == tid::kMapAtoms || tool == tid::kUnmapAtoms; }

constexpr int32_t kMsgClipboardUnreadable = 1022;

// The Windows clipboard offered a structure that the paste could not
// read: the user is told instead of seeing nothing happen.
bool ClipboardStructureUnread() {
  // This tests only which formats are on offer, not why a paste failed, so it means something only
  // after EditPaste has returned 0.
  return IsSystemClipboardCurrent() && (IsClipboardFormatAvailable(QELGetDataFormat(kQELDataFormatSketch)) ||
                                        IsClipboardFormatAvailable(QELGetDataFormat(kQELDataFormatCtab)));
}

// 1 when the level or a level inside it holds a selected object.
bool HoldsSelection(Sketch* s) {
  // The null test sits in the loop condition, so an item without a child sketch ends the recursion
  // with false.
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (!IsLiveSketchItem(s, i)) continue;
    if (s->items[i].flags & kItemSelected) return true;
    if (HoldsSelection(GetObjChildSketch(s, i))) return true;
  }
  return false;
}

void Duplicate(Sketch* sketch) {
  // The copy is taken first, so a null result returns with the undo snapshot and the selection
  // untouched. It must also precede DeselectAll, which clears the selected flags.
  Sketch* copy = ExtractSketchPart(sketch, 0, 1);
  if (copy == nullptr) return;
  SaveUndoSnapshot();
  DeselectAll(sketch);
  MoveSketchObjs(copy, kDuplicateOffset, kDuplicateOffset);
  MergeSketch(sketch, copy, 0);
  NumberNewAtoms(sketch, 0, 1);
  // Merging leaves the extracted sketch itself with this function, which has to dispose of it.
  DisposeSketch(copy);
  // A copy of aligned objects is no anchor for the next alignment.
  ClearAlignedMark(sketch, kItemSelected);
  sketch->flags |= kSketchModified;
  HideReactionLabels();
}

// Extends the selection inside each top-level molecule group that is selected itself or holds a
// selected object at any depth. Loose atoms and bonds at the top level are passed over.
void SelectChemGroup(Sketch* sketch) {
  for (int32_t i = 0; i < sketch->itemCount; ++i) {
    if (!IsLiveSketchItem(sketch, i) || sketch->items[i].type != kObjMolGroup) continue;
    Sketch* child = GetObjChildSketch(sketch, i);
    if (child == nullptr) continue;
    if ((sketch->items[i].flags & kItemSelected) || HoldsSelection(child)) SelectConnected(child, 1, 1);
  }
  HideReactionLabels();
  PlaceRotationCentre(sketch);
}

void Toggle(int32_t id, bool on) { QELToggleMenuItem(id, on ? 1 : 0); }

}  // namespace

namespace {

// The Edit commands while a sequence is typed act on the typed residues.
bool TypedSequenceCommand(Sketch* sketch, int32_t item) {
  if (!IsTypingSequence()) return false;
  switch (item) {
    case 3:
    case 4:
    case 6:
      SequenceTypingEditCommand(sketch, item);
      return true;
    case 5:
      // The text handle belongs to this function once returned, so it is freed even when locking
      // it fails.
      if (QELGlobalHandle text = QELGetClipboardText()) {
        if (const char* chars = static_cast<const char*>(QELGlobalLock(text))) {
          PasteSequenceText(sketch, chars);
          QELGlobalUnlock(text);
        }
        qelGlobalFree(text);
      }
      // Paste counts as handled even without clipboard text; otherwise DoEditMenu would go on to
      // an ordinary object paste in the middle of typing.
      return true;
    case 8:
      SelectWholeSequence(sketch);
      return true;
    default:
      return false;
  }
}

}  // namespace

// A command taken by the typed sequence ends here, so it never also acts on the selected objects.
// Each way out after the wait cursor is set must reset it.
void DoEditMenu(Sketch* sketch, int32_t item) {
  if (sketch == nullptr) return;
  QELWaitCursor();
  if (TypedSequenceCommand(sketch, item)) {
    QELResetCursor();
    return;
  }
  switch (item) {
    case 1:
      RestoreUndoSnapshot();
      break;
    case 3:
    case 4:
    case 6:
      // With a map tool current, cut, copy and clear do nothing, matching the menu states that
      // disable them.
      if (!IsMapTool(GetActiveTool())) {
        EditCutCopyClear(sketch, item);
        HideReactionLabels();
      }
      break;
    case 5:
      if (!EditPaste(sketch, GetZoomIndex()) && ClipboardStructureUnread()) {
        // The normal cursor has to be back before the message box waits for the user.
        QELResetCursor();
        QELErrorWindow(GetSketchWindow(), kMsgClipboardUnreadable, nullptr, nullptr);
      }
      ClearAlignedMark(sketch, kItemSelected);
      break;
    case 8:
      // An open text editor takes Select All for its own text, and the object selection stays as
      // it was.
      if (QELEditTextActive()) {
        QELEditTextSelectAll();
      } else {
        SelectAllObjects(sketch);
        HideReactionLabels();
        PlaceRotationCentre(sketch);
      }
      break;
    case 9:
      Duplicate(sketch);
      break;
    case 10:
      SelectChemGroup(sketch);
      break;
    default:
      DoOle1EditItem(sketch, item);
      break;
  }
  QELResetCursor();
}

int32_t CountSelectedMolecules(Sketch* sketch) {
  int32_t count = 0;
  // Callers only need to tell none, one and several apart, so the scan stops at the second
  // molecule.
  for (int32_t i = 0; sketch != nullptr && i < sketch->itemCount && count < 2; ++i) {
    if (!IsLiveSketchItem(sketch, i)) continue;
    int32_t type = sketch->items[i].type;
    bool selected = (sketch->items[i].flags & kItemSelected) != 0;
    if (type == kObjMolGroup) {
      Sketch* child = GetObjChildSketch(sketch, i);
      if (selected || HoldsSelection(child)) ++count;
    } else if ((type == kObjAtom || type == kObjBond) && selected) {
      // Loose chemistry at the top level is one molecule of its own.
      ++count;
      // Skips the rest of the adjoining atoms and bonds so that they count once. For a selected
      // atom, a bond, another selected atom and then a group with a selected bond, the first three
      // items give 1 and the group makes it 2.
      while (i + 1 < sketch->itemCount && (sketch->items[i + 1].type == kObjAtom || sketch->items[i + 1].type == kObjBond))
        ++i;
    }
  }
  return count > 2 ? 2 : count;
}

void GetEditMenuFacts(Sketch* sketch, EditMenuFacts* out) {
  *out = EditMenuFacts{};
  GetSelectionSummary(sketch, &out->summary);
  out->selected = out->summary.selectedCount > 0;
  int32_t tool = GetActiveTool();
  out->mapTool = IsMapTool(tool);
  out->bracketTool = tool == tid::kBracket;
  out->editingText = QELEditTextActive();
  // The editor is asked for its selection only while it is open.
  out->textSelection = out->editingText && QELEditTextSelection();
  out->notEmpty = sketch != nullptr && !IsSketchEmpty(sketch);
}

// The window data stays locked during the whole update because the sketch is reached through it.
void UpdateEditMenuStates() {
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr) return;
  if (d->sketch != nullptr) UpdateEditMenuStatesOf(d->sketch);
  UnlockSketchWindowData();
}

void UpdateEditMenuStatesOf(Sketch* sketch) {
  EditMenuFacts f;
  GetEditMenuFacts(sketch, &f);
  const SelectionSummary& s = f.summary;
  // An emptied sketch numbers its next selection from 1 again.
  if (!f.notEmpty) ResetSelectOrderCounter();
  // Map and bracket tools switch off the object commands below, whatever is selected.
  bool tools = !f.mapTool && !f.bracketTool;
  bool total = s.visitedCount > 0;
  bool atoms = s.looseAtomCount > 0;
  bool bonds = s.looseBondCount > 0;
  bool shapes = s.hasGraphic != 0;
  // While text is edited, undo and paste follow the editor and the text clipboard instead of the
  // sketch. The paste state set in either branch is replaced further down when a sequence is being
  // typed.
  if (f.editingText) {
    Toggle(769, QELEditTextCanUndo());
    Toggle(773, IsClipboardFormatAvailable(CF_TEXT));
    Toggle(776, true);
    Toggle(777, false);
  } else {
    Toggle(769, HasUndoSnapshot());
    Toggle(773, tools && (IsClipboardFormatAvailable(CF_METAFILEPICT) || CanPasteSketch()));
    Toggle(776, f.notEmpty && tools);
    // Off when everything counted is 3D: 2 of 2 disables it, 2 of 3 leaves it on.
    Toggle(777, total && tools && !(s.count3D > 0 && s.count3D == s.visitedCount));
  }
  // Typing a sequence pastes text only.
  if (IsTypingSequence()) Toggle(773, IsClipboardFormatAvailable(CF_TEXT));
  UpdateOle1EditMenuStates(sketch, f.editingText, tools, s.selectedCount == 1 && s.hasResidue);
  Toggle(778, (atoms || s.hasBracketSgroup || s.hasSuperatom || s.hasDataSgroup) && tools);
  Toggle(771, (f.selected || f.textSelection) && tools);
  Toggle(774, (f.selected || f.textSelection) && tools);
  Toggle(772, (total || f.textSelection) && tools);
  bool chemistry = s.hasMolecule || atoms || bonds;
  // The inequality is an exclusive or: chemistry without the singleNoStructure flag enables the
  // item, as does the flag without chemistry, but both together do not. Item 2818 needs an
  // arrowhead, so the two are never enabled at once.
  Toggle(2817, s.arrowheadCount == 0 && chemistry != (s.singleNoStructure != 0));
  Toggle(2818, s.arrowheadCount > 0 && !s.hasNoStructure);
  Toggle(2819, s.arrowheadCount > 0);
  Toggle(2820, f.notEmpty);
  Toggle(2821, s.hasClassedResidue != 0);
  Toggle(1283, f.selected && total);
  Toggle(1284, f.selected && total);
  Toggle(1295, s.selectedCount >= 2 && !s.hasExcluded);
  Toggle(1296, s.canUngroup);
  Toggle(1299, s.hasUnsmoothed);
  Toggle(1300, s.hasSmoothed);
  Toggle(25601, f.selected && (s.hasMolecule || s.canUngroup || shapes));
  Toggle(25602, f.selected && (s.hasMolecule || s.canUngroup || shapes));
  Toggle(25603, f.selected && atoms && bonds);
  Toggle(25857, bonds);
  Toggle(25858, bonds);
  Toggle(26113, f.selected && s.hasMolecule);
  Toggle(26114, f.notEmpty && !s.hasExcluded);
  Toggle(26115, f.selected || s.wholeOrBranched);
  Toggle(1298, s.selectedCount == 1 && (s.hasMolecule || shapes || s.hasText));
  // Loose atoms and bonds alone qualify only if they span two molecules: two selected atoms in one
  // run give a selectedCount of 2 but a molecule count of 1.
  Toggle(1286, s.selectedCount > 1 &&
                   (s.hasMolecule || shapes || s.hasText || s.hasBracketSgroup || s.hasDataSgroup ||
                    ((atoms || bonds) && CountSelectedMolecules(sketch) >= 2)));
  Toggle(1302, total && IsGridOn());
  Toggle(1287, f.selected && (s.hasMolecule || s.wholeOrBranched || s.hasBracketSgroup));
  // The command cleans what the selection holds; its text says which.
  QELSetMenuItemString(1287, s.hasMolecule || s.wholeOrBranched ? kCleanMoleculeText : kCleanBracketsText);
  // The remaining menus get the same summary, so their states agree with those set above.
  UpdateEditObjectsCommand(&s, GetActiveTool());
  UpdateTextMenu(sketch, &s);
  UpdateChemistryMenuStates(sketch, &s);
}
