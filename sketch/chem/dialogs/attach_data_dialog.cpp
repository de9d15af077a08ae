#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/chem/dialogs/dialog_helpers.h"
#include "sketch/tools/preview_frame.h"

#include "core/controls/combo_boxes.h"
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/framework_messages.h"
#include "core/framework/window_ops.h"
#include "core/textedit/in_place_edit.h"
#include "core/textedit/text_edit.h"
#include "sketch/chem/dialogs/attach_selection.h"
#include "sketch/chem/dialogs/data_page.h"
#include "sketch/chem/dialogs/sgroup_field_list.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/undo.h"
#include "sketch/tools/palette.h"
#include "sketch/tools/text_tool_edit.h"
#include "sketch/view/highlight_blink.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kTyped = 5;   // CBN_EDITCHANGE
constexpr uint32_t kChosen = 9;  // CBN_SELENDOK
constexpr uint32_t kFocused = 3;  // CBN_SETFOCUS
constexpr COLORREF kMarkerDue = RGB(0, 0, 0);
constexpr COLORREF kMarkerOther = RGB(192, 192, 192);

AttachDataState* g_state = nullptr;
// Set while the dialog is being filled: the focus it gives the name field
// then is none the user gave it.
bool g_filling = false;
// Set while the field shows the hint and the user has typed nothing into it.
bool g_hintShown = false;
int32_t g_step = 1;
int g_openedByMenu = 1;
int g_modeAtSnapshot = 0;
int32_t g_stepAtSnapshot = 1;
bool g_firstOpen = true;
EditTextHandle g_savedText = 0;
SgroupAttributes g_attach{};

// Container items from the window's root sketch down to the level of the
// current data S-group. The sketches are reached only while the window's
// record is locked (the shell holds a lock for each of its events, the
// dialog's own events hold none), and a lock may give them other
// addresses, so the level is found again from the root on each use.
std::vector<int32_t> g_currentPath;

bool PathTo(Sketch* from, Sketch* level, std::vector<int32_t>* path) {
  if (from == level) return true;
  for (int32_t i = 0; from && i < from->itemCount; ++i) {
    Sketch* child = GetObjChildSketch(from, i);
    if (!child) continue;
    path->push_back(i);
    if (PathTo(child, level, path)) return true;
    path->pop_back();
  }
  return false;
}

// Points the state at the sketches of its window as they are locked now;
// nothing changes while the window is not locked.
void RefreshStateSketches() {
  if (!g_state || !g_state->servedWindow) return;
  Sketch* root = GetWindowSketch(g_state->servedWindow);
  if (!root) return;
  g_state->targetSketch = root;
  if (g_state->current.item == -1 || !g_state->current.sketch) return;
  Sketch* level = root;
  for (int32_t i : g_currentPath) level = level && i < level->itemCount ? GetObjChildSketch(level, i) : nullptr;
  if (level && g_state->current.item < level->itemCount) {
    g_state->current.sketch = level;
  } else {
    g_state->current = {nullptr, -1};
    g_currentPath.clear();
  }
}

// Runs f with the state's window as the current sketch window and its
// sketch locked.
template <class F>
void InStateWindow(F f) {
  QELWindowRecord* w = g_state ? g_state->servedWindow : nullptr;
  bool pushed = w && w != GetSketchWindow() && PushSketchWindow(w);
  SketchWindowData* data = w && GetSketchWindow() == w ? LockSketchWindowData() : nullptr;
  RefreshStateSketches();
  f();
  if (data) UnlockSketchWindowData();
  if (pushed) PopSketchWindow();
}

void FreeSavedText() {
  if (g_savedText) QELEditTextDelete(g_savedText);
  g_savedText = 0;
}

// Whether the window's data tool has objects highlighted to attach to.
bool AttachingIn(QELWindowRecord* w) {
  if (!w) return false;
  bool pushed = w != GetSketchWindow() && PushSketchWindow(w);
  bool targets = GetCurrentTool() == kDataTool && HasAttachTargets(GetWindowSketch(w));
  if (pushed) PopSketchWindow();
  return targets;
}

void GrowDialog(QELWindowRecord* d, int32_t by) {
  if (!d || !d->window) return;
  RECT r{};
  GetWindowRect(d->window, &r);
  MoveWindow(d->window, r.left, r.top, r.right - r.left, r.bottom - r.top + by, TRUE);
}

void FillAttachDataDialog(QELWindowRecord* d, SgroupAttributes* r, bool instructions) {
  struct Filling {
    Filling() { g_filling = true; }
    ~Filling() { g_filling = false; }
  } filling;
  DataAttributes& a = r->data;
  FillFieldNameList(d, kAttachNameCombo);
  if (instructions) {
    if (!a.fieldName[0] && GetFieldName(0)) std::snprintf(a.fieldName, sizeof a.fieldName, "%s", GetFieldName(0));
    int show = g_state ? g_state->showInstructions : 1;
    CheckDlgButton(d->window, kAttachInstructionsBox, show ? BST_CHECKED : BST_UNCHECKED);
    if (show) GrowDialog(d, kAttachInstructionsHeight);
  }
  int32_t i = a.fieldName[0] ? FindFieldByName(a.fieldName) : -1;
  g_hintShown = false;
  if (i >= 0) {
    a.fieldType = FieldKind(i);
    QELComboBoxSelectString(d, kAttachNameCombo, a.fieldName);
  } else {
    QELComboBoxSetText(d, kAttachNameCombo, kFieldNamePlaceholder);
    g_hintShown = true;
    QELComboBoxSetFocus(d, kAttachNameCombo);
  }
  ShowFieldType(d, kAttachTypeLabel, r, r);
  QELComboBoxClearList(d, kAttachQueryList);
  QELComboBoxLoadList(d, kAttachQueryList, kAttachQueryList);
  QELComboBoxSetCurrent(d, kAttachQueryList, a.queryOp + 1);
  EnableFieldTypeLabel(d, kAttachTypeLabel, kAttachTypeCaption, r);
}

void OpenAttachDataDialog(QELWindowRecord* window) {
  if (!g_state) {
    g_state = new AttachDataState{};
    g_state->current = {nullptr, -1};
    g_currentPath.clear();
    g_state->doneEnabled = 1;
    g_state->showInstructions = 1;
  }
  g_state->servedWindow = window;
  BuildFieldListFromText();
  QELWindowRecord* d = QELModelessDialogBox(nullptr, kAttachDataTemplate, AttachDataDialogProc);
  if (!d) {
    delete g_state;
    g_state = nullptr;
    return;
  }
  g_state->dialogWindow = d;
  DrawPreviewWhenFramePaints(d, kAttachStep1Marker, DrawStepMarkers);
  DrawPreviewWhenFramePaints(d, kAttachStep2Marker, DrawStepMarkers);
  // The window becomes the one the dialog serves, and the dialog keeps the
  // keyboard: the user's next step is its field name.
  if (window) QELMakeWindowCurrent(window);
}

void EndAttachDialog() {
  AttachDataState* st = g_state;
  QELWindowRecord* dialog = st->dialogWindow;
  InStateWindow([] { EndBlink(); });
  g_state = nullptr;
  if (dialog) QELEndModelessDialog(dialog);
  delete st;
  FreeSavedText();
}

void RestoreExisting(Sketch* s, int32_t g) {
  SgroupAttributes r = *GetDefaultDataAttributes();
  EditTextHandle old = 0;
  SkGetDataSgroupValueText(s, g, &old);
  r.data.valueText = TakeSavedValueText();
  SetSgroupAttributes(s, g, &r, kAttrData);
  // The item now holds the saved copy; the edited text is dropped.
  if (r.data.valueText && old && old != r.data.valueText) QELEditTextDelete(old);
}

// The text of the field when the user first typed into the shown hint (or
// deleted a part of it): the typed characters, without the hint's; false
// when the text is still the hint.
bool TypedIntoHint(const char* text, std::string* typed) {
  std::string now = text, hint = kFieldNamePlaceholder;
  if (now == hint) return false;
  size_t prefix = 0;
  while (prefix < now.size() && prefix < hint.size() && now[prefix] == hint[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < now.size() - prefix && suffix < hint.size() - prefix &&
         now[now.size() - 1 - suffix] == hint[hint.size() - 1 - suffix])
    ++suffix;
  // A part of the hint replaced by what was typed.
  *typed = now.substr(prefix, now.size() - prefix - suffix);
  return true;
}

// The command part of the dialog's events.
void OnCommand(QELWindowRecord* d, uint32_t id, uint32_t code) {
  DataAttributes& a = g_attach.data;
  switch (id) {
    case IDOK:
    case IDCANCEL:
      CloseAttachDataDialog(0, 1);
      return;
    case kAttachCancelButton:
      if (g_state && g_state->doneEnabled) InStateWindow([] { CancelPendingDataSgroup(); });
      CloseAttachDataDialog(0, 0);
      return;
    case kAttachInstructionsBox:
      if (!g_state) return;
      g_state->showInstructions = !g_state->showInstructions;
      CheckDlgButton(d->window, kAttachInstructionsBox, g_state->showInstructions ? BST_CHECKED : BST_UNCHECKED);
      GrowDialog(d, g_state->showInstructions ? kAttachInstructionsHeight : -kAttachInstructionsHeight);
      break;
    case kAttachQueryList:
      if (code != kChosen) return;
      a.queryOp = QELComboBoxGetCurrent(d, kAttachQueryList) - 1;
      if (QELEditTextActive())
        InStateWindow([&] {
          if (EditTextHandle t = QELEditTextBuffer()) SetQueryOpOfValueText(t, a.queryOp);
        });
      break;
    case kAttachNameCombo:
      if (code == kFocused) {
        // The hint is no text of the user's: it goes when the user comes
        // into the field to type, so that a click cannot put the caret
        // inside it. While the dialog is being filled it stays on show.
        char shown[kFieldTextMax + 1] = {};
        QELComboBoxGetText(d, kAttachNameCombo, shown, sizeof shown);
        if (!g_filling && std::strcmp(shown, kFieldNamePlaceholder) == 0) {
          QELComboBoxSetText(d, kAttachNameCombo, "");
          g_hintShown = false;
        }
        return;
      }
      if (code == kTyped) {
        QELComboBoxGetText(d, kAttachNameCombo, a.fieldName, kFieldTextMax + 1);
        // The dialog holds the focus in the field from its opening, with the
        // hint on show: what the user typed into the hint is the name
        // alone, wherever the caret stood in it.
        std::string typed;
        bool hint = g_hintShown;
        g_hintShown = false;
        if (hint && TypedIntoHint(a.fieldName, &typed)) {
          std::snprintf(a.fieldName, sizeof a.fieldName, "%s", typed.c_str());
          QELComboBoxSetText(d, kAttachNameCombo, a.fieldName);
          HWND combo = GetDlgItem(d->window, kAttachNameCombo);
          int end = static_cast<int>(typed.size());
          if (combo) SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(end, end));
        }
        return;
      }
      if (code != kChosen) return;
      g_hintShown = false;
      {
        char name[kFieldTextMax + 1] = {};
        QELComboBoxGetSelectedString(d, kAttachNameCombo, name, kFieldTextMax);
        std::snprintf(a.fieldName, sizeof a.fieldName, "%s", name);
        QELComboBoxSelectString(d, kAttachNameCombo, a.fieldName);
        ShowFieldType(d, kAttachTypeLabel, &g_attach, &g_attach);
        EnableFieldTypeLabel(d, kAttachTypeLabel, kAttachTypeCaption, &g_attach);
      }
      break;
    default:
      return;
  }
  // The served window is made current again, but the user works on in the
  // dialog: the keyboard stays there (a window taking it back while the
  // pointer rests in the dialog would get the Tabs and Enters typed next).
  if (g_state && g_state->servedWindow) QELMakeWindowCurrent(g_state->servedWindow);
}

}  // namespace

AttachDataState* GetAttachDataState() { return g_state; }

QELWindowRecord* GetAttachDataDialog() { return g_state ? g_state->dialogWindow : nullptr; }

QELWindowRecord* GetAttachDataWindow() { return g_state ? g_state->servedWindow : GetSketchWindow(); }

void SendAttachDataMessage(uint32_t message, WPARAM wparam, LPARAM lparam) {
  if (g_state && g_state->dialogWindow && g_state->dialogWindow->window)
    SendMessageA(g_state->dialogWindow->window, message, wparam, lparam);
}

void SetAttachTargetSketch(Sketch* s) {
  if (g_state) g_state->targetSketch = s;
}

void SetCurrentDataSgroup(Sketch* s, int32_t item) {
  if (!g_state) return;
  g_state->current = {s, item};
  g_currentPath.clear();
  Sketch* root = g_state->servedWindow ? GetWindowSketch(g_state->servedWindow) : nullptr;
  if (s && root && !PathTo(root, s, &g_currentPath)) g_currentPath.clear();
}

DataSgroupRef* GetCurrentDataSgroupRef(AttachDataState* st) {
  if (st && st == g_state) RefreshStateSketches();
  return st ? &st->current : nullptr;
}

int HasCurrentDataSgroup() {
  RefreshStateSketches();
  return g_state && g_state->current.sketch && g_state->current.item != -1 ? 1 : 0;
}

Sketch* GetAttachTargetSketch() {
  RefreshStateSketches();
  return g_state ? g_state->targetSketch : nullptr;
}

void SetAttachStep(int32_t step) { g_step = step; }
int32_t GetAttachStep() { return g_step; }
void SetAttachOpenedByMenu(int value) { g_openedByMenu = value; }
int IsAttachOpenedByMenu() { return g_openedByMenu; }

void SetAttachTarget(Sketch* s, int32_t step) {
  SendAttachDataMessage(kAttachDataMessage, 3, 0);
  SetAttachTargetSketch(s);
  g_step = step;
  DrawStepMarkers(GetAttachDataDialog());
}

void ClearCurrentDataSgroup(AttachDataState* st) {
  if (st) {
    st->current = {nullptr, -1};
    g_currentPath.clear();
    st->editingExisting = 0;
  }
  g_step = 1;
  DrawStepMarkers(st ? st->dialogWindow : nullptr);
}

int AttachDataToolChanged(int32_t tool, int activate) {
  if (activate) {
    if (tool == kDataTool) {
      if (g_state && g_state->servedWindow)
        QELMakeWindowActive(g_state->servedWindow);
      else if (!g_state)
        OpenAttachDataDialog(GetSketchWindow());
    } else if (g_state) {
      CloseAttachDataDialog(0, 1);
    }
    return 1;
  }
  if (!g_state) return 1;
  QELWindowRecord* served = g_state->servedWindow;
  QELWindowRecord* active = GetSketchWindow();
  bool keep = AttachingIn(served);
  if (active && active != served) {
    Sketch* s = nullptr;
    InStateWindow([&] {
      s = GetWindowSketch(served);
      CommitDataTextEdit(s, 0);
    });
    keep = false;
  }
  if (keep) return 1;
  if (!g_openedByMenu) return CloseAttachDataDialog(0, 0);
  // Opened by the menu, the dialog follows the active window.
  if (active && active != served && g_state) {
    ClearCurrentDataSgroup(g_state);
    g_state->servedWindow = active;
    g_state->targetSketch = GetWindowSketch(active);
  }
  return 1;
}

int CloseAttachDataDialog(int selectDefault, int interactive) {
  if (!g_state) return 1;
  QELWindowRecord* served = g_state->servedWindow;
  QELWindowRecord* dialog = g_state->dialogWindow;
  bool stays = false;
  InStateWindow([&] {
    if (!g_state->doneEnabled) {
      CancelPendingDataSgroup();
    } else if (HasAttachTargets(g_state->targetSketch)) {
      if (!ValidateDialogFieldName(interactive)) {
        CommitDataTextEdit(g_state->targetSketch, 0);
        RecordDialogFieldName();
      } else if (interactive) {
        QELWindowRecord* a = QELGetActiveWindow();
        if (a != served && a != dialog) {
          if (served) QELMakeWindowActive(served);
          if (dialog) QELComboBoxSetFocus(dialog, kAttachNameCombo);
        }
        stays = true;
      } else {
        CancelPendingDataSgroup();
      }
    }
  });
  if (stays) return 0;
  EndAttachDialog();
  if (selectDefault && served) SelectTool(served, GetPaletteButtonTool(15), 15);
  return 1;
}

void CancelPendingDataSgroup() {
  if (!g_state) return;
  RefreshStateSketches();
  if (HasCurrentDataSgroup()) {
    Sketch* s = g_state->current.sketch;
    int32_t g = g_state->current.item;
    if (g_state->editingExisting) {
      RestoreExisting(s, g);
    } else {
      DeleteObjDeferred(s, g);
      CompactSketch(s, 1);
    }
  }
  ClearCurrentDataSgroup(g_state);
  InStateWindow([] {
    EndBlink();
    if (g_state->targetSketch) RefreshSketch(g_state->targetSketch);
    if (QELEditTextActive()) EndInPlaceTextEdit();
    RestoreDefaultFontSize();
  });
}

int RecordDialogFieldName() {
  QELWindowRecord* d = GetAttachDataDialog();
  if (d && !StoreTypedFieldName(d, kAttachNameCombo, kAttachTypeLabel, &g_attach)) return 0;
  if (HasCurrentDataSgroup()) {
    SkSetDataSgroupFieldName(g_state->current.sketch, g_state->current.item, g_attach.data.fieldName);
    ClearCurrentDataSgroup(g_state);
    SetDataDefaults(&g_attach);
    // The list goes back to "none", and so does the operator the next
    // data S-group is made with.
    g_attach.data.queryOp = 0;
    if (d) QELComboBoxSetCurrent(d, kAttachQueryList, 1);
  }
  return 1;
}

int ValidateDialogFieldName(int interactive) {
  QELWindowRecord* d = GetAttachDataDialog();
  if (!d) return 0;
  return ValidateFieldName(d, g_attach.data.fieldName, kAttachNameCombo, interactive);
}

void StoreAttachRecord(const SgroupAttributes* r) {
  if (r) g_attach = *r;
}

void ResetAttachDataSession() {
  g_attach = SgroupAttributes{};
  g_firstOpen = true;
  // The program-wide values start as in a new process: the step marker,
  // the way the dialog was opened and what the last snapshot noted.
  g_step = 1;
  g_openedByMenu = 1;
  g_modeAtSnapshot = 0;
  g_stepAtSnapshot = 1;
  g_currentPath.clear();
  g_hintShown = false;
}

void GetAttachRecord(SgroupAttributes* r) {
  if (r) *r = g_attach;
}

SgroupAttributes* GetAttachDataAttributesForTest() { return &g_attach; }

void SaveEditedValueText(EditTextHandle text) {
  FreeSavedText();
  if (text) g_savedText = QELEditTextCopyBuffer(text);
}

EditTextHandle TakeSavedValueText() {
  EditTextHandle t = g_savedText;
  g_savedText = 0;
  return t;
}

void AttachDataUndoSaved() {
  g_modeAtSnapshot = AttachingIn(GetSketchWindow()) ? 1 : 0;
  g_stepAtSnapshot = g_step;
}

int AttachDataUndoHook() {
  QELWindowRecord* w = GetSketchWindow();
  if (!AttachingIn(w)) return 0;
  SaveUndoSnapshot();
  InvalidateSketchArea();
  StopWindowBlink();
  ClearCurrentDataSgroup(g_state);
  return 1;
}

void AttachDataUndoRestored() {
  QELWindowRecord* w = GetSketchWindow();
  // The exchange put the sketch the dialog worked on aside with the
  // snapshot: it serves the restored one, and no data S-group is current.
  if (g_state && g_state->servedWindow == w) {
    g_state->targetSketch = GetWindowSketch(w);
    g_state->current = {nullptr, -1};
    g_currentPath.clear();
    g_state->editingExisting = 0;
  }
  if (g_modeAtSnapshot) {
    if (GetCurrentTool() != kDataTool) SelectTool(w, kDataTool, kDataToolButton);
    AttachDataToolChanged(kDataTool, 1);
    SetAttachTarget(GetWindowSketch(w), g_stepAtSnapshot);
    g_stepAtSnapshot = 1;
  }
  g_modeAtSnapshot = 0;
}

void DrawStepMarkers(QELWindowRecord* d) {
  if (!d || !d->window || !QELPushWindow(d)) return;
  // Each marker is drawn into its frame control, which lies over the
  // dialog: drawn beneath it, the triangle would not be seen.
  int wasVirtual = QELIsVirtualOn();
  QELSetVirtualOff();
  const int32_t markers[2] = {kAttachStep1Marker, kAttachStep2Marker};
  for (int32_t k = 0; k < 2; ++k) {
    HWND frame = GetDlgItem(d->window, markers[k]);
    RECT r{};
    if (!frame || !GetClientRect(frame, &r) || r.right <= 0 || r.bottom <= 0) continue;
    HDC dc = GetDC(frame);
    if (!dc) continue;
    // The triangle is the whole marker: the frame's own border goes.
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    QELSwapTargetDC(dc);
    COLORREF c = g_step == k + 1 ? kMarkerDue : kMarkerOther;
    POINT tri[3] = {{r.left, r.top}, {r.left, r.bottom}, {r.right, r.top + (r.bottom - r.top) / 2}};
    QELSetPenColor(&c);
    QELSetFillColor(&c);
    QELPaintPolygon(tri, 3);
    QELSwapTargetDC(0);
    ReleaseDC(frame, dc);
  }
  QELResetPenAndFill();
  if (wasVirtual) QELSetVirtualOn();
  QELPopWindow();
}

int32_t AttachDataDialogProc(QELEvent* ev) {
  if (!ev || !ev->record) return 0;
  QELWindowRecord* d = ev->record;
  int32_t result = 1;
  switch (ev->message) {
    case WM_INITDIALOG:
      if (g_firstOpen) {
        SetDataDefaults(nullptr);
        g_attach.data = GetDefaultDataAttributes()->data;
        g_firstOpen = false;
      }
      g_attach.data.queryOp = 0;
      FillAttachDataDialog(d, &g_attach, true);
      break;
    case kAttachDataMessage:
      if (!g_state) break;
      if (ev->wparam == 2) {
        if (!g_state->doneEnabled) EnableWindow(GetDlgItem(d->window, IDOK), TRUE);
        g_state->doneEnabled = 1;
      } else if (ev->wparam == 3) {
        if (g_state->doneEnabled) EnableWindow(GetDlgItem(d->window, IDOK), FALSE);
        g_state->doneEnabled = 0;
      } else if (ev->wparam == 1) {
        g_state->editingExisting = 1;
        CollectDataAttributes(&g_attach);
        FillAttachDataDialog(d, &g_attach, false);
      }
      break;
    case QELM_TEXTENTER:
      if (ValidateDialogFieldName(1) == 0) {
        InStateWindow([] {
          CommitDataTextEdit(g_state ? g_state->targetSketch : nullptr, 0);
          RecordDialogFieldName();
        });
      } else {
        result = 0;
      }
      break;
    case QELM_CLOSE:
      CloseAttachDataDialog(0, 1);
      result = 0;
      break;
    case QELM_SIZE:
    case QELM_ACTIVATE:
      break;
    case WM_PAINT:
      QELBeginPaint(d, nullptr);
      DrawStepMarkers(d);
      QELEndPaint(d);
      return 1;
    case WM_COMMAND: {
      uint32_t code = HIWORD(ev->wparam);
      if (code == 1541 || code == 1542) return 0;
      OnCommand(d, LOWORD(ev->wparam), code);
      break;
    }
    default:
      return 0;
  }
  if (g_state && g_state->dialogWindow == d) DrawStepMarkers(d);
  return result;
}
