/*
 * Drives the modeless dialog that sets the type, style, label and repeat pattern of brackets while
 * they are drawn in a sketch window. SyncBracketDialog opens it, points it at the current window's
 * pending edit or ends it as the tool changes. Dialog events change the create attributes, and the
 * common tail of CreateBracketsDialogProc writes them onto the pending S-group. The edit ends by
 * commit, by undo or by discard, and the default attributes keep the values that a discard puts
 * back. Code started by the dialog must reach the sketch through InServedWindow, which locks it
 * and refreshes the pointers.
 */
#include "sketch/chem/dialogs/bracket_dialog.h"

#include "core/controls/combo_boxes.h"
#include "core/dialogs/dialog_engine.h"
#include "core/files/resource_strings.h"
#include "core/framework/framework_messages.h"
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "sketch/chem/dialogs/bracket_fields.h"
#include "sketch/chem/dialogs/dialog_helpers.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/chem/dialogs/sgroup_attributes.h"
#include "sketch/chem/records/bracket_edit_steps.h"
#include "sketch/chem/records/bracket_layout.h"
#include "sketch/chem/records/bracket_tool_ops.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"
#include "sketch/tools/sketch_menus.h"
#include "sketch/tools/palette.h"
#include "sketch/view/window_stack.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kApplyButton = 1;
constexpr uint32_t kTyped = 5;   // CBN_EDITCHANGE
constexpr uint32_t kChosen = 9;  // CBN_SELENDOK
constexpr uint32_t kEditChanged = 0x300;
constexpr int32_t kTitleDrawing = 2065;
constexpr int32_t kTitleOpening = 2066;

// Exists only while the dialog is open; EndDialog frees it, so code that may have closed the
// dialog must test it again.
BracketDialogState* g_state = nullptr;
// Cleared by the first WM_INITDIALOG. Later openings start from the create attributes as they were
// left.
bool g_firstOpen = true;
// Blocks re-entry: opening or ending the dialog changes the active window, and a nested
// SyncBracketDialog returns at once.
bool g_syncing = false;

// What a taken-up S-group had, so that a discard restores it whole.
struct TakenUp {
  QELGlobalHandle sketch = 0;
  int32_t sgroup = -1;
  std::vector<SkRect> brackets;
  std::vector<int32_t> crossingBrackets;
};
TakenUp g_takenUp;

// The dialog's working values, separate from the default attributes, which hold the last loaded or
// committed set.
BracketAttributes& Create() { return GetCreateBracketsAttributes()->bracket; }

// Runs f with the served window as the current sketch window and its
// sketch locked: the pending edit's sketches are reachable only while the
// window's record is locked, which the dialog's own events and the shell's
// close query do not hold.
template <class F>
void InServedWindow(F f) {
  QELWindowRecord* w = g_state ? g_state->servedWindow : nullptr;
  // Pushed only when another window is current, so a nested call pushes nothing and the pop below
  // matches its own push.
  bool pushed = w && w != GetSketchWindow() && PushSketchWindow(w);
  SketchWindowData* data = w && GetSketchWindow() == w ? LockSketchWindowData() : nullptr;
  // The sketch pointer is taken afresh from each lock, so the pending edit and editSketch are
  // rebound to it before f uses them.
  if (data && data->sketch && g_state) {
    if (g_state->pendingEdit) RebindBracketEdit(g_state->pendingEdit, data->sketch);
    if (g_state->editSketch) g_state->editSketch = data->sketch;
  }
  // Runs even when there is no window to lock, so callers still get their result.
  f();
  if (data) UnlockSketchWindowData();
  if (pushed) PopSketchWindow();
}


void SetTitle(QELWindowRecord* d, int32_t id, bool dropPeriod) {
  char t[128] = {};
  QELLoadString(id, t, sizeof t);
  size_t n = std::strlen(t);
  if (dropPeriod && n && t[n - 1] == '.') t[n - 1] = 0;
  if (d) SetWindowTextA(d->window, t);
}

// The repeat pattern is offered only for types that have one; for the others the list and its
// caption are disabled and the selection is left alone.
void EnablePatternList(QELWindowRecord* d, const BracketAttributes& r) {
  bool listed = SgroupTypeListedFor(r.sgroupType, 1) != 0;
  EnableDlgControl(d, kBracketPatternList, listed);
  EnableDlgControl(d, kBracketPatternCaption, listed);
  if (listed) SelectRepeatPattern(d, kBracketPatternList, &r);
}

// With lists true it also loads the list contents and the opening title; otherwise it only shows
// the current values.
void FillCreateBracketsDialog(QELWindowRecord* d, bool lists) {
  BracketAttributes& r = Create();
  if (lists) {
    FillBracketTypeList(d, kBracketTypeList);
    QELComboBoxClearList(d, kBracketStyleList);
    QELComboBoxLoadList(d, kBracketStyleList, kBracketStyleList);
    QELComboBoxClearList(d, kBracketPatternList);
    QELComboBoxLoadList(d, kBracketPatternList, kBracketPatternList);
    SetTitle(d, kTitleOpening, false);
  }
  // List positions count from 0 while the combo box counts from 1, hence the + 1 here and the - 1
  // in OnCommand.
  QELComboBoxSetCurrent(d, kBracketTypeList, BracketTypeListPos(r.sgroupType) + 1);
  // An empty label or a single space becomes "n" before the field is shown, so the user sees the
  // label that will be used.
  if (!r.sruLabel[0] || (r.sruLabel[0] == ' ' && !r.sruLabel[1])) std::snprintf(r.sruLabel, sizeof r.sruLabel, "n");
  ShowBracketLabelField(d, &r, kBracketLabelField, kBracketLabelCaption);
  QELComboBoxSetCurrent(d, kBracketStyleList, r.bracketStyle + 1);
  EnablePatternList(d, r);
}

void LoadPendingSgroup(QELWindowRecord* d) {
  BracketEdit* e = g_state ? g_state->pendingEdit : nullptr;
  if (e && SkSgroupItem(e->sketch, e->sgroup) && !IsObjExcluded(e->sketch, e->sgroup)) {
    SgroupAttributes* c = GetCreateBracketsAttributes();
    // The height units and correspondence belong to the dialog, so they are saved around a read
    // that would replace them.
    int32_t units = c->bracket.heightUnits, correspondence = c->bracket.correspondence;
    GetSgroupAttributes(e->sketch, e->sgroup, c, kAttrBracket);
    c->bracket.heightUnits = units;
    c->bracket.correspondence = correspondence;
  }
  // Makes the values just read the defaults, which DiscardPendingBracketEdit writes back to an
  // existing S-group.
  SetDefaultBracketAttributes(GetCreateBracketsAttributes());
  FillCreateBracketsDialog(d, false);
  // The ladder flag must be current before the pattern list is filled from the same record.
  CheckPendingLadder();
  FillRepeatPatternList(d, kBracketPatternList, &Create());
}

// Shows a taken-up S-group's order +1 for the next component.
void AdvanceComponentOrder(QELWindowRecord* d) {
  BracketAttributes& a = GetDefaultBracketAttributes()->bracket;
  // Order 0, typed as "none", is not advanced. The upper limit keeps the result at 32767 or below:
  // 1 becomes 2, and 32766 is the last value to move.
  if (a.sgroupType != 13 || a.componentOrder < 1 || a.componentOrder > 32766) return;
  ++a.componentOrder;
  Create().componentOrder = a.componentOrder;
  char t[16];
  std::snprintf(t, sizeof t, "%d", a.componentOrder);
  if (d) SetDlgItemTextA(d->window, kBracketLabelField, t);
  ApplyDialogToPendingSgroup(1, 0);
}

void EndDialog(BracketDialogState* st) {
  QELWindowRecord* dialog = st->dialogWindow;
  // Cleared before the dialog is ended, so events sent while it closes find no state to work on.
  g_state = nullptr;
  EnableSketchMenus();
  if (dialog) QELEndModelessDialog(dialog);
  delete st;
}

void OpenBracketDialog(QELWindowRecord* window) {
  // Created before the dialog, because WM_INITDIALOG already reads it through UpdateApplyButton.
  // If no dialog results, it is freed again.
  g_state = new BracketDialogState{};
  g_state->servedWindow = window;
  QELWindowRecord* d = QELModelessDialogBox(nullptr, kCreateBracketsTemplate, CreateBracketsDialogProc);
  if (!d) {
    delete g_state;
    g_state = nullptr;
    return;
  }
  g_state->dialogWindow = d;
  g_state->servedWindow = window;
  SendBracketDialogMessage(kBracketDialogMessage, 0, reinterpret_cast<LPARAM>(window));
  DisableSketchMenus();
  // Undo and Clear work on the pending S-group: the Edit menu stays.
  if (QELIsMenuItemDisabled(kEditMenu)) {
    QELEnableMenuItem(kEditMenu);
    QELDrawMenuBar();
  }
  if (window) QELMakeWindowActive(window);
}

// Points the dialog at the current window and its pending edit. Message 1 then loads that
// S-group's attributes into the controls; without an edit the controls keep their values.
void AdoptActiveWindowBracketEdit() {
  if (!g_state) return;
  g_state->servedWindow = GetSketchWindow();
  g_state->pendingEdit = GetPendingBracketEdit();
  if (g_state->pendingEdit) {
    g_state->editSketch = GetRootSketch(g_state->pendingEdit->sketch);
    SendBracketDialogMessage(kBracketDialogMessage, 1, 0);
  }
}

void RestoreTakenUp(Sketch* s, int32_t g) {
  // Restores only the S-group that was remembered, matched by sketch handle and index.
  if (!s || g_takenUp.sketch != s->self || g_takenUp.sgroup != g || !SkSgroupItem(s, g)) return;
  // Deleted from the last to the first, so the remaining indexes stay valid.
  for (int32_t i = SkGetSgroupBracketCount(s, g) - 1; i >= 0; --i) SkDeleteSgroupBracket(s, g, i);
  for (const SkRect& r : g_takenUp.brackets) SkAddSgroupBracket(s, g, r);
  int32_t n = SkGetSgroupXBondCount(s, g);
  // The crossing bonds refer to brackets by index, so they are set once the brackets are back.
  // Bonds beyond the remembered number are left as they are.
  for (int32_t k = 0; k < n && k < static_cast<int32_t>(g_takenUp.crossingBrackets.size()); ++k)
    SkSetSgroupXBondBracket(s, g, k, g_takenUp.crossingBrackets[static_cast<size_t>(k)]);
  MarkObjChanged(s, g);
}

// The command part of the dialog's events; true when the common tail runs.
bool OnCommand(QELWindowRecord* d, uint32_t id, uint32_t code, bool* changed, bool* relayout, bool* activate) {
  BracketAttributes& r = Create();
  int32_t choice = QELComboBoxGetCurrent(d, static_cast<int32_t>(id));
  switch (id) {
    case kBracketTypeList:
      if (code == kTyped) {
        // Text typed into a list is not accepted; the stored choice is selected again. The other
        // two lists do the same.
        QELComboBoxSetCurrent(d, kBracketTypeList, BracketTypeListPos(r.sgroupType) + 1);
      } else if (code == kChosen && BracketTypeFromListPos(choice - 1) > 0) {
        r.sgroupType = BracketTypeFromListPos(choice - 1);
        ShowBracketLabelField(d, &r, kBracketLabelField, kBracketLabelCaption);
        EnablePatternList(d, r);
        *changed = *activate = true;
      }
      return true;
    case kBracketStyleList:
      if (code == kTyped) {
        QELComboBoxSetCurrent(d, kBracketStyleList, r.bracketStyle + 1);
      } else if (code == kChosen && choice > 0) {
        r.bracketStyle = choice - 1;
        *changed = *relayout = *activate = true;
      }
      return true;
    case kBracketPatternList:
      if (code == kTyped) {
        SelectRepeatPattern(d, kBracketPatternList, &r);
      } else if (code == kChosen && choice > 0) {
        // For a ladder the choice stands for a flip combination that PatternFromFlipChoice
        // decodes; otherwise it is the connectivity counted from 1.
        if (r.ladder == 1)
          PatternFromFlipChoice(&r, choice);
        else
          r.connectivity = choice - 1;
        *changed = *activate = true;
      }
      return true;
    case kBracketLabelField: {
      if (code != kEditChanged) return true;
      char t[10] = {};
      GetDlgItemTextA(d->window, kBracketLabelField, t, sizeof t);
      // The one field serves three S-group types: label text for type 3, a component order for 13
      // and a repeat count for 16.
      if (r.sgroupType == 3) {
        if (std::strcmp(t, r.sruLabel) != 0) {
          std::snprintf(r.sruLabel, sizeof r.sruLabel, "%s", t);
          // A label of one character is not checked yet, so that typing can go on without a
          // message; the commit validates it in any case.
          if (std::strlen(t) >= 2) ValidateBracketLabelField(d, &r, kBracketLabelField);
        }
      } else if (r.sgroupType == 13) {
        // Lower-cased so that "None" and "NONE" also mean order 0.
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        r.componentOrder = std::strcmp(t, "none") == 0 ? 0 : std::atoi(t);
      } else if (r.sgroupType == 16) {
        r.repeatCount = std::atoi(t);
      }
      *changed = true;
      return true;
    }
    case kApplyButton:
    case IDCANCEL: {
      Sketch* s = nullptr;
      int32_t g = -1;
      // A successful Apply keeps the dialog open for the next brackets, while closing commits
      // first and then ends it.
      if (CommitPendingBracketEdit(d, 1, &s, &g)) {
        *activate = true;
        if (id == IDCANCEL) {
          CloseBracketDialog(0);
          return false;
        }
        return true;
      }
      // The commit failed although the brackets are complete, as when the label is rejected: the
      // dialog stays open for a correction. With nothing that could be committed, the edit is
      // cancelled and the dialog closes.
      if (CanCommitBracketEdit()) return false;
      CancelPendingBracketEdit();
      CloseBracketDialog(0);
      return false;
    }
    case kBracketCancelButton:
      CancelPendingBracketEdit();
      CloseBracketDialog(0);
      return false;
    default:
      return true;
  }
}

}  // namespace

BracketDialogState* GetBracketDialogState() { return g_state; }

int HasPendingBracketEdit() { return g_state && g_state->pendingEdit ? 1 : 0; }

// Replaces the edit in both places that hold it, and keeps the mark that tells whether it works on
// an existing S-group.
void SetDialogPendingEdit(BracketDialogState* st, BracketEdit* e) {
  SetPendingBracketEdit(e, IsPendingEditOfExisting());
  if (st) st->pendingEdit = e;
}

int IsBracketDialogWindowActive() {
  return g_state && g_state->servedWindow && QELGetActiveWindow() == g_state->servedWindow ? 1 : 0;
}

void SendBracketDialogMessage(uint32_t message, WPARAM wparam, LPARAM lparam) {
  if (g_state && g_state->dialogWindow && g_state->dialogWindow->window)
    SendMessageA(g_state->dialogWindow->window, message, wparam, lparam);
}

// Matches the dialog to the tool. Choosing the bracket tool opens the dialog or adopts the current
// window's edit. Leaving the tool ends the dialog, unless the dialog itself is active or an edit
// is pending; a pending edit without a dialog opens one.
void SyncBracketDialog(int32_t tool, int activate) {
  if (g_syncing) return;
  g_syncing = true;
  if (activate && tool == kBracketTool) {
    if (g_state)
      AdoptActiveWindowBracketEdit();
    else
      OpenBracketDialog(GetSketchWindow());
  } else if (!activate && g_state) {
    QELWindowRecord* active = QELGetActiveWindow();
    if ((active && active == g_state->dialogWindow) || GetPendingBracketEdit())
      AdoptActiveWindowBracketEdit();
    else
      EndDialog(g_state);
  } else if (!activate && GetPendingBracketEdit()) {
    OpenBracketDialog(GetSketchWindow());
    // OpenBracketDialog does not pick up the pending edit, so it is adopted in a second step.
    AdoptActiveWindowBracketEdit();
  }
  g_syncing = false;
}

// Commits an edit that is complete and cancels one that is not, then ends the dialog. It returns 0
// with the dialog still open when the commit fails, so a caller must not assume that it closed.
int CloseBracketDialog(int selectDefault) {
  if (!g_state) return 1;
  bool failed = false;
  InServedWindow([&] {
    if (!g_state->pendingEdit) return;
    if (CanCommitBracketEdit()) {
      Sketch* s = nullptr;
      int32_t g = -1;
      failed = !CommitPendingBracketEdit(g_state->dialogWindow, 1, &s, &g);
    } else {
      CancelPendingBracketEdit();
    }
  });
  if (failed) {
    QELWindowRecord* d = g_state->dialogWindow;
    if (d && QELGetActiveWindow() != d) {
      QELMakeWindowActive(d);
      if (HWND f = GetDlgItem(d->window, kBracketLabelField)) SetFocus(f);
    }
    return 0;
  }
  // Copied out first, because EndDialog deletes the state.
  QELWindowRecord* served = g_state->servedWindow;
  EndDialog(g_state);
  if (selectDefault && served) SelectTool(served, GetPaletteButtonTool(15), 15);
  return 1;
}

int CanCommitBracketEdit() {
  BracketEdit* e = g_state ? g_state->pendingEdit : nullptr;
  if (!e) return 0;
  int can = 0;
  InServedWindow([&] {
    Sketch* ps = nullptr;
    // A single bracket is enough only when a partner S-group is found for it; otherwise two are
    // needed.
    can = SkGetSgroupBracketCount(e->sketch, e->sgroup) > 1 || FindPartnerSgroup(e, &ps) >= 0;
  });
  return can;
}

void UpdateApplyButton(QELWindowRecord* d) {
  if (!d || !d->window) return;
  HWND apply = GetDlgItem(d->window, kApplyButton);
  if (!apply) return;
  if (g_state && g_state->pendingEdit) {
    // The costlier check runs only while the button is disabled. Once enabled, the button stays so
    // until the edit is gone.
    if (!IsWindowEnabled(apply) && CanCommitBracketEdit()) EnableWindow(apply, TRUE);
  } else if (IsWindowEnabled(apply)) {
    EnableWindow(apply, FALSE);
  }
}

// Writes the create attributes onto the pending S-group and, if asked, lays its brackets out
// again. It returns the repaint request still open: 0 once it has drawn, otherwise the value
// passed in.
int ApplyDialogToPendingSgroup(int repaint, int relayout) {
  BracketEdit* e = g_state ? g_state->pendingEdit : nullptr;
  if (!e) return repaint;
  SetSgroupAttributes(e->sketch, e->sgroup, GetCreateBracketsAttributes(), kAttrBracket);
  if (relayout) LayoutEditBrackets(e);
  if (repaint) {
    // A dialog event draws nothing itself: the change is measured in the
    // served window's mapping, or no area would be repainted.
    bool open = !IsVirtualDrawing();
    if (open) BeginSketchDrawing();
    RefreshSketch(g_state->editSketch ? g_state->editSketch : GetRootSketch(e->sketch));
    if (open) EndSketchDrawing();
    return 0;
  }
  return repaint;
}

int CheckPendingLadder() {
  BracketEdit* e = g_state ? g_state->pendingEdit : nullptr;
  BracketAttributes& r = Create();
  // A ladder needs exactly two brackets and four edit bonds.
  r.ladder = e && SkGetSgroupBracketCount(e->sketch, e->sgroup) == 2 && CountEditBonds(e) == 4 ? 1 : 0;
  return r.ladder;
}

int CommitPendingBracketEdit(QELWindowRecord* d, int layout, Sketch** outSketch, int32_t* outSgroup) {
  // These failures come before anything is changed, so the edit stays pending and the user can
  // correct the input.
  if (!g_state || !CanCommitBracketEdit() || !ValidateBracketAttributes(d, &Create(), kBracketLabelField)) return 0;
  SetDefaultBracketAttributes(GetCreateBracketsAttributes());
  BracketAttributes& a = GetDefaultBracketAttributes()->bracket;
  int ok = 0;
  Sketch* fs = nullptr;
  int32_t fg = -1;
  InServedWindow([&] {
    BeginSketchDrawing();
    BracketEdit* e = g_state->pendingEdit;
    CommitAttributes ca{a.sgroupType};
    int32_t err = 0;
    int committed = CommitBracketEdit(e, &ca, &fs, &fg, &err);
    // The commit ends (and frees) the edit whether or not it succeeded, so
    // nothing is pending afterwards either way.
    g_state->pendingEdit = nullptr;
    SetPendingBracketEdit(nullptr, 0);
    g_takenUp = TakenUp{};
    // The brackets completed an existing S-group of that type.
    if (committed && a.sgroupType == 17 && SkSgroupItem(fs, fg)) a.sgroupType = SkGetSgroupType(fs, fg);
    SgroupAttributes c{};
    c.bracket = a;
    if (a.sgroupType == 5) a.connectivity = 2;
    if (committed && SetSgroupAttributes(fs, fg, &c, kAttrBracket)) {
      StoreSgroupCorrespondence(fs, fg, &a);
      AddStarAtoms(fs, fg);
      AdvanceComponentOrder(d);
      if (layout) LayoutSgroupBrackets(fs, fg, 7);
      ok = 1;
    }
    if (g_state->editSketch) RefreshSketch(g_state->editSketch);
    EndSketchDrawing();
  });
  if (ok) {
    // The ladder flag described the brackets just finished, so the pattern list goes back to its
    // ordinary choices.
    Create().ladder = 0;
    FillRepeatPatternList(d, kBracketPatternList, &Create());
    // The results are written only on success; after a failure the caller's values are untouched.
    if (outSketch) *outSketch = fs;
    if (outSgroup) *outSgroup = fg;
  }
  return ok;
}

void CancelPendingBracketEdit() {
  if (!g_state || !g_state->pendingEdit) return;
  // The snapshot is locked only to learn which window it belongs to. Undo is used only if that is
  // the served window, since restoring another window's snapshot would change the wrong sketch.
  Sketch* snap = HasUndoSnapshot() ? LockSketch(GetUndoSnapshot()) : nullptr;
  void* owner = snap ? snap->ownerWindow : nullptr;
  if (snap) UnlockSketch(snap);
  if (owner && owner == g_state->servedWindow) {
    InServedWindow([] { RestoreUndoSnapshot(); });
    // An undo the shell refused leaves the edit: drop it then.
    if (g_state && g_state->pendingEdit) DiscardPendingBracketEdit();
  } else {
    DiscardPendingBracketEdit();
  }
}

void DiscardPendingBracketEdit() {
  if (!g_state || !g_state->pendingEdit) return;
  // Sent before the restore, because the procedure's tail writes the dialog's values onto the
  // S-group once more and the steps below must have the last word.
  SendBracketDialogMessage(kBracketDialogMessage, 3, 0);
  BracketEdit* e = g_state->pendingEdit;
  InServedWindow([&] {
    Sketch* s = e->sketch;
    int32_t g = e->sgroup;
    // An existing S-group gets back its attributes and brackets and stays in the sketch; one
    // created by this edit is deleted and the sketch compacted.
    if (IsPendingEditOfExisting()) {
      SetSgroupAttributes(s, g, GetDefaultBracketAttributes(), kAttrBracket);
      RestoreTakenUp(s, g);
      SetPendingBracketEdit(e, 0);
    } else {
      DeleteObjDeferred(s, g);
      CompactSketch(s, 1);
    }
    BeginSketchDrawing();
    EndBracketEdit(e);
    g_state->pendingEdit = nullptr;
    SetPendingBracketEdit(nullptr, 0);
    g_takenUp = TakenUp{};
    if (g_state->editSketch) RefreshSketch(g_state->editSketch);
    EndSketchDrawing();
  });
}

void RememberTakenUpSgroup(Sketch* s, int32_t g) {
  // Cleared first, so that an invalid index leaves nothing remembered instead of an earlier
  // S-group.
  g_takenUp = TakenUp{};
  if (!SkSgroupItem(s, g)) return;
  // The handle is kept, not the pointer, since a later lock may give another address.
  g_takenUp.sketch = s->self;
  g_takenUp.sgroup = g;
  for (int32_t i = 0; i < SkGetSgroupBracketCount(s, g); ++i) {
    SkRect r;
    SkGetSgroupBracket(s, g, i, &r);
    g_takenUp.brackets.push_back(r);
  }
  for (int32_t k = 0; k < SkGetSgroupXBondCount(s, g); ++k)
    g_takenUp.crossingBrackets.push_back(SkGetSgroupXBondBracket(s, g, k));
}

int32_t CreateBracketsDialogProc(QELEvent* ev) {
  if (!ev || !ev->record) return 0;
  QELWindowRecord* d = ev->record;
  bool changed = false, relayout = false, activate = false;
  switch (ev->message) {
    case WM_INITDIALOG:
      UpdateApplyButton(d);
      if (g_firstOpen) {
        SetDefaultBracketAttributes(nullptr);
        SetAllBracketFlags(&GetDefaultBracketAttributes()->bracket);
        *GetCreateBracketsAttributes() = *GetDefaultBracketAttributes();
        g_firstOpen = false;
      }
      ApplyBracketSettings(GetCreateBracketsAttributes());
      FillCreateBracketsDialog(d, true);
      return 1;
    case kBracketDialogMessage:
      // Message 1 loads the pending S-group and 2 changes the title; other values just run the
      // common tail.
      if (ev->wparam == 1) {
        InServedWindow([&] { LoadPendingSgroup(d); });
      } else if (ev->wparam == 2) {
        SetTitle(d, kTitleDrawing, true);
      }
      break;
    case kBracketLadderMessage:
      // Counting bonds and brackets needs the locked sketch; filling the list afterwards does not.
      InServedWindow([] { CheckPendingLadder(); });
      FillRepeatPatternList(d, kBracketPatternList, &Create());
      break;
    case QELM_CLOSE:
      if (!OnCommand(d, IDCANCEL, 0, &changed, &relayout, &activate)) return 1;
      break;
    case WM_COMMAND: {
      uint32_t id = LOWORD(ev->wparam), code = HIWORD(ev->wparam);
      if (code == 1541 || code == 1542) return 0;
      if (!OnCommand(d, id, code, &changed, &relayout, &activate)) return 1;
      break;
    }
    default:
      return 0;
  }
  // Handling the event may have ended the dialog or opened another, so the tail runs only if this
  // one is still current.
  if (!g_state || g_state->dialogWindow != d) return 1;
  UpdateApplyButton(d);
  // A dialog event holds no window: the pending S-group is reached
  // through its window's sketch, locked for the change.
  InServedWindow([&] { ApplyDialogToPendingSgroup(changed ? 1 : 0, relayout ? 1 : 0); });
  if (activate && g_state->servedWindow) QELMakeWindowActive(g_state->servedWindow);
  return 1;
}
