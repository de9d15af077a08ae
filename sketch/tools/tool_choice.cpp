// Choosing tools and the modal tool.
#include "sketch/tools/tool_choice.h"

#include "sketch/tools/text_tool_edit.h"

#include "core/controls/palettes.h"
#include "core/dialogs/message_boxes.h"
#include "sketch/chem/dialogs/bracket_dialog.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/chem/records/bracket_edit_steps.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/grouping.h"
#include "sketch/model/sketch.h"
#include "sketch/query3d/commands3d.h"
#include "sketch/reactions/atom_map_tool.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/tools/template_windows.h"
#include "sketch/chem/records/atom_label_editor.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/palette.h"
#include "sketch/tools/rotate_tools.h"
#include "sketch/tools/rotation_centre.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/tool_ids.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cstdio>

namespace {

using namespace tid;

// Makes a tool current in the sketch window and takes the choice back when the tool refuses to
// start. SelectToolById resolves the ids that stand for a template or a window, loads a template
// where one is needed and passes the result to ApplyTool. That ends pending edits through
// ToolChangeCleanup, writes toolId into the window record and runs the tool's own start step. The
// modal tool and the picked template pair are globals shared by all windows, while the current
// tool and its buttons belong to the window record.
constexpr int32_t kMsgCannotFindTemplate = 1020;
constexpr int32_t kMsgChooseTemplatePage = 1079;
constexpr int32_t kMsgEnterSequenceFirst = 2046;
constexpr int32_t kDefaultButton = 15;
constexpr int32_t kSequenceButton = 25;
constexpr int32_t kTemplateDirectory = 93;
constexpr int32_t kCursorAlign = 1;
constexpr int32_t kCursorArrow = 15;
constexpr int32_t kCursorText = 15;

int32_t g_modalTool = 0;
Sketch* g_picked = nullptr;
Sketch* g_source = nullptr;
int g_pickedUsed = 0;

bool IsMapTool(int32_t t) { return t == kMapAtoms || t == kUnmapAtoms; }

void Message(int32_t id, const char* arg) {
  QELMessageDialog(GetSketchWindow(), id, arg, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

// The window's sketch while its record is locked with it.
struct WindowLock {
  // The destructor releases the lock on an early return too, and only if it was obtained. Locks
  // nest: ApplyTool still holds this one when SetWindowTool and RestorePreviousButton lock the
  // record again.
  SketchWindowData* data = LockSketchWindowData();
  ~WindowLock() {
    if (data) UnlockSketchWindowData();
  }
  Sketch* sketch() const { return data ? data->sketch : nullptr; }
};

void ChooseDefaultButtonTool() {
  QELWindowRecord* w = GetSketchWindow();
  SelectTool(w, GetPaletteButtonTool(kDefaultButton), kDefaultButton);
}

// ApplyTool also uses the result as its deselect flag, so it decides whether the selection
// survives. Going from kSelect (1000) to k2DRotate (1001) without the 3D flag gives false and
// keeps it; going from kSelect to kEraser (1002) gives true and drops it.
bool NeedsRedraw(int32_t tool, int32_t old, int rotate3D) {
  return (tool > k2DRotate && tool != kMoleculeSelect2) || tool == kMoleculeSelect || old == kMoleculeSelect ||
         (rotate3D && (tool == k2DRotate || old == k2DRotate));
}

void SetWindowTool(int32_t tool) {
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    d->toolId = tool;
    d->toolButton = -1;
    UnlockSketchWindowData();
  }
}

// A tool that refused to start leaves the palette as it was: the button
// pressed before the choice shows pushed again.
void RestorePreviousButton() {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return;
  HWND pressed = d->pressedButton;
  int32_t previous = d->previousButton;
  HWND back = GetPaletteButtonWindow(previous);
  // The two buttons trade places: with previousButton 3 and button 7 pressed, 3 becomes the
  // pressed one and 7 the previous. Without a window for the earlier button, or when it is already
  // the pressed one, the record stays as it is.
  if (back && back != pressed) {
    if (pressed) QELSetPaletteButtonState(pressed, kQELPaletteNormalLook);
    QELSetPaletteButtonState(back, kQELPalettePushedLook);
    d->previousButton = FindPaletteButtonIndex(pressed);
    d->pressedButton = back;
    d->paletteTool = GetPaletteButtonTool(previous);
  }
  UnlockSketchWindowData();
}

// The general steps of a change of tool.
void ApplyTool(int32_t tool, int32_t old) {
  WindowLock lock;
  SketchWindowData* d = lock.data;
  if (!d) return;
  Sketch* s = lock.sketch();
  // The id is turned into kPreviousTemplate before the comparisons with old below, so a new pick
  // while that tool is current counts as no change of tool and does not end sequence typing.
  if (tool == kPickedTemplate) {
    SetPickedTemplateUsed(1);
    ShowPaletteButtonPushed(kPreviousTemplateButton);
    CloseAttachDataDialog(0, 0);
    CloseBracketDialog(0);
    tool = kPreviousTemplate;
  }
  BeginSketchDrawing();
  int redraw = NeedsRedraw(tool, old, d->rotate3D) ? 1 : 0;
  // Pending edits end before toolId is written, so they are still finished under the old tool.
  ToolChangeCleanup(s, 0, redraw, 1);
  if (tool == kMoleculeSelect2 && s) PropagateGroupSelection(s, 1, tool);
  // Another tool ends sequence typing and closes the Residue List.
  if (tool != old) EndSequenceTypingAndList();
  else SetSequenceTypingFocus(s, 0);
  d->toolId = tool;
  d->toolButton = -1;
  if (tool == kPreviousTemplate && old != tool) d->toolButton = kPreviousTemplateButton;
  switch (tool) {
    case k2DRotate:
      if (d->rotate3D) {
        if (s) SketchStructureChanged(s, kRoundRect);
      } else {
        SetRotationCentrePending(1);
        PlaceRotationCentre(s);
      }
      break;
    case kText:
    case kBracket:
      UpdateDocumentBrackets(0);
      break;
    case kMoleculeSelect:
      if (s) SketchStructureChanged(s, kRect);
      break;
    case kMapAtoms:
    case kUnmapAtoms:
      // When old is a map tool, SelectToolById has already ended it, so it cannot simply be put
      // back; the default button's tool takes over instead.
      if (!BeginAtomMapTool(s, tool)) {
        EndSketchDrawing();
        if (IsMapTool(old)) {
          ChooseDefaultButtonTool();
        } else {
          SetWindowTool(old);
          RestorePreviousButton();
        }
        return;
      }
      break;
    case kSequence:
      if (!PrepareSequenceTool(s)) {
        EndSketchDrawing();
        SetWindowTool(old);
        RestorePreviousButton();
        return;
      }
      break;
    case kSequenceShape:
      if (!HasClassedResidue(s)) {
        EndSketchDrawing();
        // The tool before stays current until the sequence tool starts.
        SetWindowTool(old);
        Message(kMsgEnterSequenceFirst, nullptr);
        SelectTool(GetSketchWindow(), kSequence, kSequenceButton);
        return;
      }
      break;
    default:
      break;
  }
  if (redraw) InvalidateSketchArea();
  EndSketchDrawing();
}

Sketch* ReadTemplate(int32_t n) {
  char name[32];
  std::snprintf(name, sizeof name, "tpl%d", static_cast<int>(n));
  Sketch* s = ReadSketchFileEx(name, kTemplateDirectory);
  if (s) return s;
  // A file that does not read as a sketch counts as missing.
  std::snprintf(name, sizeof name, "tpl%d.skc", static_cast<int>(n));
  return ReadSketchFileEx(name, kTemplateDirectory);
}

// The palette button that showed the current tool before this choice:
// the pressed one, unless it already shows the tool being chosen.
int32_t ButtonBeforeChoice(int32_t tool) {
  HWND pressed = 0;
  int32_t previous = -1;
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    pressed = d->pressedButton;
    previous = d->previousButton;
    UnlockSketchWindowData();
  }
  // If the chosen tool's button is already pushed, the pressed button says nothing about the tool
  // before, hence previousButton. A negative index passes through, and SelectToolById then goes
  // back by tool id alone.
  int32_t index = FindPaletteButtonIndex(pressed);
  if (index >= 0 && GetPaletteButtonTool(index) == tool) return previous;
  return index;
}

}  // namespace

void SetModalTool(int32_t tool) {
  int32_t old = g_modalTool;
  if (old == kModal3DPick && tool != kModal3DPick) ReselectBasisEditObject();
  g_modalTool = tool;
  if (tool == kModalAlignPick) SetToolCursor(kCursorAlign);
  if (tool == kModalGridPick) SetToolCursor(kCursorCrossHair);
  if (tool == 0) SetToolCursor(kCursorArrow);
}

int32_t GetModalTool() { return g_modalTool; }
int32_t GetActiveTool() { return g_modalTool ? g_modalTool : GetCurrentTool(); }


void SetPickedTemplate(Sketch* picked, Sketch* source) {
  // A pointer passed in again is kept, so one of the pair can be replaced without freeing the
  // other.
  if (g_picked && g_picked != picked) DisposeSketch(g_picked);
  if (g_source && g_source != source) DisposeSketch(g_source);
  g_picked = picked;
  g_source = source;
}
Sketch* GetPickedTemplate() { return g_picked; }
int IsPickedTemplateUsed() { return g_pickedUsed; }
void SetPickedTemplateUsed(int flag) { g_pickedUsed = flag ? 1 : 0; }
int32_t GetWindowToolKind() { return 0; }

// Two ids are folded into others, with a flag carrying the difference: kLassoSelect (1128) becomes
// kSelect (1000) with lassoMode 1, and k3DRotate (1129) becomes k2DRotate (1001) with the 3D flag
// set. A null record skips only the lasso flag.
void NormaliseToolChoice(SketchWindowData* d, int32_t* tool) {
  if (!tool) return;
  switch (*tool) {
    case kSelect:
    case kMoleculeSelect2:
      if (d) d->lassoMode = 0;
      break;
    case kLassoSelect:
      if (d) d->lassoMode = 1;
      *tool = kSelect;
      break;
    case k2DRotate:
      Set3DRotateFlag(0);
      break;
    case k3DRotate:
      Set3DRotateFlag(1);
      *tool = k2DRotate;
      break;
    case kInspector:
      RunChemInspector(0);
      break;
    case kText:
      if (d) d->lassoMode = 1;
      SetToolCursor(kCursorText);
      break;
    default:
      break;
  }
}

void ToolChangeCleanup(Sketch* s, int active, int deselect, int endText) {
  if (active) {
    RecomputeHandleUnit();
  } else {
    if (endText) EndTextEdit(s, 0);
    // A label being typed is committed to the sketch it is typed in, also
    // when the change comes from a menu that names no sketch.
    SketchWindowData* d = s ? nullptr : LockSketchWindowData();
    // With neither a sketch nor a window this passes null. The lock is held until the label is
    // committed, since the sketch then comes from the locked record.
    FinishAtomLabelEdit(s ? s : d ? d->sketch : nullptr);
    if (d) UnlockSketchWindowData();
    HideRotationCentreMarker();
    if (deselect && s) DeselectAll(s);
    // The modal tool ends last: leaving kModal3DPick selects the edited feature again, and a later
    // DeselectAll would undo that.
    SetModalTool(0);
  }
  SetSequenceTypingFocus(s, active ? 1 : 0);
}

int EndPendingToolAction(int deselect) {
  WindowLock lock;
  if (!lock.data) return 0;
  ToolChangeCleanup(lock.sketch(), 0, deselect, 1);
  return 1;
}

void ResetToolAfterAction() {
  const SkDrawSettings* settings = GetDrawSettings();
  if (!settings || !settings->resetMode || g_modalTool) return;
  switch (GetCurrentTool()) {
    case kSelect:
    case k2DRotate:
    case kText:
    case kMoleculeSelect:
    // 1013 is kToolAtom of tool_dispatch.h; tool_ids.h has no name for it.
    case 1013:
    case kSequence:
    case kMoleculeSelect2:
      return;
    default:
      ChooseDefaultButtonTool();
  }
}

Sketch* LoadTemplateToolSketch(int32_t n) { return ReadTemplate(n); }

int LoadTemplateTool(int32_t n) {
  if (n == GetToolTemplateNumber()) return 1;
  FreeToolTemplate();
  BeginSketchDrawing();
  Sketch* t = ReadTemplate(n);
  while (!t && ChooseTemplateDirectory()) t = ReadTemplate(n);
  EndSketchDrawing();
  if (!t) {
    ChooseDefaultButtonTool();
    return 0;
  }
  SetToolTemplate(t, n);
  return 1;
}

void SelectToolById(int32_t tool) {
  int32_t began = GetCurrentTool();
  int rotate3D = 0;
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    rotate3D = d->rotate3D;
    UnlockSketchWindowData();
  }
  if (IsMapTool(began) && tool != began) {
    WindowLock lock;
    EndAtomMapTool(lock.sketch());
  }
  if (tool == kOpenTemplatePage) {
    if (!ActivateTemplateWindow()) Message(kMsgChooseTemplatePage, nullptr);
    return;
  }
  // A waiting pick becomes kPickedTemplate so that the equality test at the end lets it through
  // even when kPreviousTemplate is current. With no pick and a tool template numbered other than
  // -2 there is nothing to return to, and the choice falls back to the current tool.
  if (tool == kPreviousTemplate) {
    if (g_picked) {
      // The tool template becomes a fresh copy of the source; the picked
      // template itself is forgotten.
      FreeToolTemplate();
      if (Sketch* copy = g_source ? DuplicateSketch(g_source) : nullptr) SetToolTemplate(copy, kPickedTemplateNumber);
      DisposeSketch(g_picked);
      g_picked = nullptr;
      tool = kPickedTemplate;
    } else if (GetToolTemplateNumber() != kPickedTemplateNumber) {
      tool = began;
    }
    // Else the template this window took before is drawn again (the space
    // bar's way back to it, or its button chosen after another tool).
  }
  if (tool >= 1027 && tool <= 1076) {
    // Ids 1027 to 1076 stand for templates 1 to 50, so 1030 loads template 4.
    int32_t n = tool - 1026;
    // Asked before the load, because a failed load pushes the default button.
    int32_t pressed = ButtonBeforeChoice(tool);
    if (!LoadTemplateTool(n)) {
      if (TemplateFileExists(n)) {
        char name[32];
        std::snprintf(name, sizeof name, "tpl%d", static_cast<int>(n));
        Message(kMsgCannotFindTemplate, name);
      }
      // With 1030 current and 1040 failing, back is kSelect, as LoadTemplateTool has already freed
      // the template of 1030; with kLine (1005) current, back is 1005.
      int32_t back = began >= kPreviousTemplate && began <= 1075 ? kSelect : began;
      // The palette shows the button of the tool that comes back, not the
      // default button that the failed load pushed.
      if (pressed >= 0 && back == began)
        SelectTool(GetSketchWindow(), back, pressed);
      else if (back != GetCurrentTool())
        SelectToolById(back);
      return;
    }
  }
  // Choosing the current tool again leaves a text edit and the selection alone. k2DRotate with the
  // 3D flag still goes on, because k3DRotate shares its id and the id alone does not show a switch
  // to 3D.
  if (tool == began && tool != kPickedTemplate && !(began == k2DRotate && rotate3D)) return;
  ApplyTool(tool, began);
}
