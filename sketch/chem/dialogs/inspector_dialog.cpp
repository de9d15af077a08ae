// The inspector dialog: its state, opening and re-checking, the events of
// the dialog, the result list and the highlighting of a rule's objects.
#include "sketch/chem/dialogs/inspector_dialog.h"

#include "core/controls/toggle_buttons.h"
#include "core/dialogs/dialog_engine.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/files/resource_strings.h"
#include "core/framework/framework_messages.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_ops.h"
#include "core/locale/country.h"
#include "core/memory/mem_convert.h"
#include "core/menus/menu_table.h"
#include "core/menus/popup_control_calls.h"
#include "platform/controls.h"
#include "sketch/chem/dialogs/bracket_dialog.h"
#include "sketch/chem/dialogs/inspector_result_lines.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/tools/select_state.h"
#include "sketch/view/plain_text_wrap.h"
#include "sketch/view/window_stack.h"

#include <cstring>
#include <new>

namespace {

// The inspector in use, or null. RunChemInspector creates it and CloseChemInspector clears it; the
// dialog procedure ignores events while it is null.
InspectorState* g_state = nullptr;
// The use last picked in the popup. It outlives the dialog, and 0 means none was picked yet, for
// which InitDialog takes kFirstUse.
int32_t g_lastUse = 0;
int32_t g_lastCheckSelected = 0;
// Whether the explanation panel is shown at the next opening; it follows the user's last toggle.
int g_panelDefault = 0;
// While nonzero, CheckForUse still runs the checks but does not show their results.
int g_suppressDisplay = 0;
// The texts of the results popup, item 1 at index 0. They run parallel to the state's itemLines,
// so both are filled and emptied together.
std::vector<std::string> g_items;

constexpr int32_t kFirstUse = 7169;
constexpr int32_t kLastUse = 7180;
constexpr int32_t kWorkingText = 2007;
constexpr int32_t kExplanationText = 2008;
constexpr int32_t kHelpContext = 2070;
constexpr int32_t kCloseButton = 1011;
constexpr int32_t kJapan = 81;

HWND Control(QELWindowRecord* d, int32_t id) { return d && d->window ? GetDlgItem(d->window, id) : HWND(0); }

void SetText(QELWindowRecord* d, int32_t id, const char* text) {
  if (d && d->window) SetDlgItemTextA(d->window, id, text);
}

void SetStringText(QELWindowRecord* d, int32_t id, int32_t stringId) {
  char t[256] = {};
  QELLoadString(stringId, t, sizeof t);
  SetText(d, id, t);
}

// Growing and shrinking both take the height from here, so that hiding the panel undoes exactly
// what showing it added.
int32_t PanelHeight() { return QELGetCountry() == kJapan ? 92 : kExplanationPanelHeight; }

void GrowDialog(QELWindowRecord* d, int32_t by) {
  if (!d || !d->window) return;
  RECT r{};
  GetWindowRect(d->window, &r);
  SetWindowPos(d->window, 0, 0, 0, r.right - r.left, r.bottom - r.top + by, SWP_NOMOVE | SWP_NOZORDER);
}

void ShowUse(QELWindowRecord* d, int32_t use) {
  // A use number is the popup's id plus the item number, and it also serves as the id of the
  // string with the use's name.
  QELPopupSetCurrent(d, kInspectorUsePopup, use - kInspectorUsePopup);
  char name[81] = {};
  QELLoadString(use, name, sizeof name);
  QELPopupSetVisibleString(d, kInspectorUsePopup, 0, name);
}

void CheckRadio(QELWindowRecord* d, int selected) {
  if (d && d->window)
    CheckRadioButton(d->window, kInspectorCheckSelected, kInspectorCheckEntire,
                     selected ? kInspectorCheckSelected : kInspectorCheckEntire);
}

void DeleteResultItems() {
  // Deleting from the last item down means no deletion can shift an item that is still to go.
  for (int32_t k = QELGetMenuItemCount(kInspectorResultsPopup); k >= 1; --k)
    QELDeleteMenuItem(kInspectorResultsPopup + k);
  g_items.clear();
  if (g_state) g_state->itemLines.clear();
}

// The first popup item (1-based) of a result line; 0 when not shown.
int32_t FirstItemOfLine(InspectorState* st, int32_t line) {
  // A result line broken over several items occurs several times in itemLines, and the first match
  // is where it begins.
  for (size_t k = 0; k < st->itemLines.size(); ++k)
    if (st->itemLines[k] == line) return static_cast<int32_t>(k) + 1;
  return 0;
}

// Runs f with the window as the current sketch window.
template <class F>
void InWindow(QELWindowRecord* w, F f) {
  // With no window, f runs on whichever window is current. The pop depends on the push having
  // succeeded, so the window stack stays balanced.
  bool pushed = w && PushSketchWindow(w);
  f();
  if (pushed) PopSketchWindow();
}

// True for an info rule whose mask has any of the bits 4, 8 and 16; mask 0x8 qualifies and mask
// 0x1 does not. The callers highlight no objects for such lines.
bool WeightLines(uint16_t kind, uint32_t mask) { return kind == kRuleInfo && (mask & 0x1Cu); }

void HighlightInCheckedWindow(InspectorState* st, uint16_t kind, uint32_t mask) {
  if (!st->settings) return;
  InWindow(static_cast<QELWindowRecord*>(st->settings->window), [&] {
    // Between events the window's sketch is unlocked: the objects are
    // walked in the sketch as the window holds it locked now.
    SketchWindowData* data = st->settings->window ? LockSketchWindowData() : nullptr;
    // When no window data could be locked, the walk uses the sketch the settings already hold.
    if (data && data->sketch) SetInspectorSketch(st->settings, data->sketch);
    BeginSketchDrawing();
    HighlightRuleObjects(st, kind, mask);
    EndSketchDrawing();
    if (data) UnlockSketchWindowData();
  });
}

void FillExplanation(InspectorState* st, QELWindowRecord* d) {
  HWND list = Control(d, kInspectorExplanationList);
  if (list) SendMessageA(list, LB_RESETCONTENT, 0, 0);
  // ShowInspectorResults takes an empty text as the sign that the panel has to be filled again, so
  // it is cleared ahead of the early returns.
  st->explanationText.clear();
  // The results popup is enabled exactly while it has items.
  if (g_items.empty()) return;
  // Field 1 of a line is the id of its explanation; a negative value means there is none.
  int64_t id = GetRuleField(st, st->selectedLine, 1);
  if (id < 0) return;
  std::string text = LoadExplanation(static_cast<int32_t>(id), 2000);
  if (text.empty()) return;
  // The lines are broken where the list box shows them, in its own font:
  // the list box does not scroll sideways, so a wider line would lose its
  // end.
  RECT client{};
  if (list)
    GetClientRect(list, &client);
  else
    GetClientRect(d->window, &client);
  // Four less than the client width, so a list 204 wide wraps at 200; the height is in effect
  // unlimited.
  RECT box{0, 0, client.right - client.left - 4, 0x7FFF};
  PlainTextWrap wrap{};
  std::strcpy(wrap.faceName, "System");
  wrap.fontSize = 10;
  wrap.mode = 1;
  HFONT listFont = list ? static_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)) : HFONT(0);
  wrap.font = listFont;
  QELGlobalHandle h = qelStrToGlobalHandle(text.c_str());
  // The words are measured with the dialog as the drawing target.
  bool pushed = QELPushWindow(d) != 0;
  // The handle that comes back replaces the one passed in, and it is the one unlocked and freed
  // below.
  h = h ? WrapPlainText(&box, &wrap, h) : 0;
  if (pushed) QELPopWindow();
  // A font that the wrapping put there is deleted here. The list box's own font is merely borrowed
  // and must survive.
  if (wrap.font && wrap.font != listFont) DeleteObject(wrap.font);
  if (!h) return;
  const char* p = static_cast<const char*>(QELGlobalLock(h));
  while (p && *p) {
    char line[256] = {};
    // Each call copies one line and returns where the next begins; the loop ends at a null pointer
    // or at the end of the text.
    p = CopyPlainTextLine(line, sizeof line, p);
    st->explanationText.push_back(line);
  }
  QELGlobalUnlock(h);
  qelGlobalFree(h);
  for (const std::string& line : st->explanationText)
    if (list) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  // Index -1 leaves the list without a selected line.
  if (list) SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void SendExplain(QELWindowRecord* d) {
  // Sent, not posted: FillExplanation has run through the dialog procedure by the time this
  // returns.
  if (d && d->window) SendMessageA(d->window, kInspectorExplainMessage, 0, 0);
}

bool IsSketchWindowRecord(QELWindowRecord* w) {
  if (!w) return false;
  bool is = false;
  // The test is whether window data can be locked while the window is current; the lock is given
  // back at once.
  InWindow(w, [&] {
    is = LockSketchWindowDataNoSketch() != nullptr;
    if (is) UnlockSketchWindowData();
  });
  return is;
}

// A use chosen for the inspected window: remember it there, take up the
// window's sketch and check it when the use's row changed or a re-check
// was asked for.
void CheckForUse(InspectorState* st, QELWindowRecord* d, int32_t use) {
  QELWaitCursor();
  ShowUse(d, use);
  InWindow(st->window, [&] {
    SketchWindowData* data = st->window ? LockSketchWindowData() : nullptr;
    if (data) {
      // A linked window derives its use from its transfer fields, so the choice is not stored over
      // its own setting.
      if (!data->baseLinked) data->inspectorUse = use;
      Sketch* sketch = data->sketch;
      // Settings are replaced just when the window holds another sketch. They are copied into the
      // state, which is why the fresh ones are freed here.
      if (sketch && GetInspectorSketch(st->settings) != sketch) {
        InspectorSettings* fresh = NewInspectorSettingsFor(sketch);
        if (fresh) SetInspectorStateSettings(st, fresh);
        FreeInspectorSettings(fresh);
      }
    }
    SetInspectorUse(st, use);
    int32_t row = FindTargetIndex(use);
    InspectorSettings* s = st->settings;
    // Choosing the use that was checked last does nothing unless a re-check was asked for, and a
    // use without a row in the target table is not checked.
    if (s && row >= 0 && (s->targetIndex != row || s->recheck)) {
      SetInspectorTargetIndex(s, row);
      SetStringText(d, kInspectorResultsTitle, kWorkingText);
      // Paints the working text now, since the checks below run before the next paint message
      // would be handled.
      if (d && d->window) UpdateWindow(d->window);
      RunInspectorChecks(s, use, st->checkSelected);
      SetInspectorRecheck(s, 0);
      if (!g_suppressDisplay) ShowInspectorResults(st, d);
    }
    // The sketch stays locked until the results are shown, because the display may highlight
    // objects in it.
    if (data) UnlockSketchWindowData();
  });
  QELResetCursor();
}

void ChooseResultItem(InspectorState* st, QELWindowRecord* d, int32_t item, bool byUser) {
  // Items count from 1, so 0, which FirstItemOfLine returns for a line not shown, changes nothing.
  if (item < 1 || item > static_cast<int32_t>(st->itemLines.size())) return;
  int32_t line = st->itemLines[static_cast<size_t>(item - 1)];
  QELPopupSetCurrent(d, kInspectorResultsPopup, item);
  st->selectedLine = static_cast<int16_t>(line);
  // Fields 2 and 3 of a line are the rule's kind and its mask; together they identify the rule
  // again after the next check.
  st->selectedKind = static_cast<uint16_t>(GetRuleField(st, line, 2));
  st->selectedMask = static_cast<uint32_t>(GetRuleField(st, line, 3));
  // A choice made by the program just records the rule; ShowInspectorResults decides on
  // highlighting and explaining itself.
  if (!byUser) return;
  if (st->selectedMask && !WeightLines(st->selectedKind, st->selectedMask))
    HighlightInCheckedWindow(st, st->selectedKind, st->selectedMask);
  if (st->explanationShown) SendExplain(d);
}

void ToggleExplanation(InspectorState* st, QELWindowRecord* d) {
  if (st->explanationShown) {
    GrowDialog(d, -PanelHeight());
    st->explanationShown = 0;
    g_panelDefault = 0;
    SetText(d, kInspectorExplanationCaption, "");
    QELSetToggleButton(d, kInspectorExplainButton, 0, 1);
  } else {
    GrowDialog(d, PanelHeight());
    st->explanationShown = 1;
    g_panelDefault = 1;
    QELSetToggleButton(d, kInspectorExplainButton, 1, 1);
    SetStringText(d, kInspectorExplanationCaption, kExplanationText);
    SendExplain(d);
  }
}

void InitDialog(InspectorState* st, QELWindowRecord* d) {
  BuildInspectorRules(st);
  if (g_panelDefault) {
    st->explanationShown = 1;
  } else {
    // The dialog comes with room for the panel, which is taken away when the panel starts hidden.
    GrowDialog(d, -PanelHeight());
    st->explanationShown = 0;
    SetText(d, kInspectorExplanationCaption, "");
  }
  QELSetToggleButton(d, kInspectorExplainButton, st->explanationShown, 0);
  SetStringText(d, kInspectorResultsTitle, kWorkingText);
  QELPopupSetVisibleString(d, kInspectorResultsPopup, 0, "");
  if (!g_lastUse) g_lastUse = kFirstUse;
  ShowUse(d, g_lastUse);
  st->checkSelected = g_lastCheckSelected;
  CheckRadio(d, st->checkSelected);
  QELMakePushButton(d, kInspectorRecheckButton);
  QELMakePushButton(d, kInspectorHelpButton);
}

void WindowBecameActive(InspectorState* st, QELWindowRecord* d, WPARAM f, QELWindowRecord* w) {
  // A nonzero f skips a window that is already being inspected. OpenInspectorDialog sends 0, so
  // its window is taken up in any case.
  if (f && w == st->window) return;
  st->window = w;
  if (!w) return;
  int32_t use = 0;
  InWindow(w, [&] {
    SketchWindowData* data = LockSketchWindowDataNoSketch();
    if (!data) return;
    use = data->baseLinked ? GetLinkedWindowUse(data) : data->inspectorUse;
    // GetLinkedWindowUse gives -1 for a link it cannot place; then the use stored in the window
    // applies, and failing that kFirstUse.
    if (use < 1) use = data->inspectorUse ? data->inspectorUse : kFirstUse;
    UnlockSketchWindowData();
  });
  // The use goes out as a command, which OnCommand passes to CheckForUse. It is still 0 when the
  // window has no sketch data, and then nothing is checked.
  if (use > 0 && d && d->window) SendMessageA(d->window, WM_COMMAND, static_cast<WPARAM>(use), 0);
}

void OnCommand(InspectorState* st, QELWindowRecord* d, int32_t id, LPARAM lparam) {
  bool popupChoice = lparam == kPopupChoiceCode;
  if ((id & 0xFF00) == kInspectorUsePopup && popupChoice) {
    // The low byte is the item number: 0x1C01, which is 7169, gives item 1.
    int32_t use = kInspectorUsePopup + (id & 0xFF);
    if (use < kFirstUse || use > kLastUse) return;
    g_lastUse = use;
    // The same number comes back as a plain command. With lparam 0 it is not taken for a popup
    // choice again and reaches CheckForUse below.
    SendMessageA(d->window, WM_COMMAND, static_cast<WPARAM>(use), 0);
    return;
  }
  if ((id & 0xFF00) == kInspectorResultsPopup) {
    // The popup code tells a choice by the user, which also highlights and explains, from a
    // command sent by the program.
    ChooseResultItem(st, d, id & 0xFF, popupChoice);
    return;
  }
  if (id >= kFirstUse && id <= kLastUse) {
    CheckForUse(st, d, id);
    return;
  }
  switch (id) {
    case kInspectorExplainButton:
      ToggleExplanation(st, d);
      break;
    case IDCANCEL:
    case kCloseButton:
      // Handling this message deletes the state, so st must not be used after it.
      SendMessageA(d->window, QELM_CLOSE, 0, 0);
      break;
    case kInspectorRecheckButton:
      SetStringText(d, kInspectorResultsTitle, kWorkingText);
      RecheckChemInspector();
      if (g_state) QELSetToggleButton(d, kInspectorRecheckButton, 0, 1);
      break;
    case kInspectorCheckSelected:
    case kInspectorCheckEntire:
      // Also moves the radio buttons; the value is then remembered for the next opening.
      SetInspectorCheckSelected(st, id == kInspectorCheckSelected);
      g_lastCheckSelected = st->checkSelected;
      SetStringText(d, kInspectorResultsTitle, kWorkingText);
      RecheckChemInspector();
      break;
    default:
      break;
  }
}

}  // namespace

InspectorState* GetInspectorState() { return g_state; }
void SetInspectorState(InspectorState* state) { g_state = state; }

InspectorState* NewInspectorState() { return new (std::nothrow) InspectorState{}; }

InspectorState* NewInspectorStateFrom(const InspectorSettings* settings) {
  InspectorState* st = NewInspectorState();
  if (st && settings) {
    // The settings are copied, so the caller keeps and frees its own.
    SetInspectorStateSettings(st, settings);
    BuildInspectorRules(st);
  }
  return st;
}

int SetInspectorStateSettings(InspectorState* st, const InspectorSettings* settings) {
  if (!st || !settings) return 0;
  // The state's settings are created once and later copied into, so a pointer from
  // GetInspectorStateSettings stays valid until the inspector closes.
  if (!st->settings) st->settings = NewInspectorSettings();
  if (!st->settings) return 0;
  return CopyInspectorSettings(st->settings, settings);
}

int IsChemInspectorOpen(InspectorState* st) { return st ? st->open : 0; }
QELWindowRecord* GetInspectorDialog(InspectorState* st) { return st ? st->dialog : nullptr; }
InspectorSettings* GetInspectorStateSettings(InspectorState* st) { return st ? st->settings : nullptr; }
int GetExplanationShown(InspectorState* st) { return st ? st->explanationShown : 0; }
int32_t GetSelectedLine(InspectorState* st) { return st ? st->selectedLine : -1; }
QELWindowRecord* GetInspectedWindow(InspectorState* st) { return st ? st->window : nullptr; }
void SetInspectorDialog(InspectorState* st, QELWindowRecord* d) {
  if (st) st->dialog = d;
}
void SetExplanationShown(InspectorState* st, int shown) {
  if (st) st->explanationShown = static_cast<int16_t>(shown);
}
void SetSelectedLine(InspectorState* st, int32_t line) {
  if (st) st->selectedLine = static_cast<int16_t>(line);
}
void SetInspectedWindow(InspectorState* st, QELWindowRecord* w) {
  if (st) st->window = w;
}
void SetSelectedRule(InspectorState* st, uint16_t kind, uint32_t mask) {
  if (!st) return;
  st->selectedKind = static_cast<int16_t>(kind);
  st->selectedMask = mask;
}
void GetSelectedRule(InspectorState* st, uint16_t* kind, uint32_t* mask) {
  if (kind) *kind = st ? static_cast<uint16_t>(st->selectedKind) : 0;
  if (mask) *mask = st ? st->selectedMask : 0;
}
void SetInspectorUse(InspectorState* st, int32_t use) {
  if (st) SetInspectorTarget(st->settings, use);
}
int32_t GetInspectorUse(InspectorState* st) { return st ? GetInspectorTarget(st->settings) : 0; }

void SetExplanationPanelDefault(int flag) { g_panelDefault = flag ? 1 : 0; }
int GetExplanationPanelDefault() { return g_panelDefault; }

void GetInspectorConfig(int32_t* use, int32_t* flag) {
  if (use) {
    *use = 0;
    // The use belongs to the current sketch window and reads as 0 without one, while the panel
    // flag is shared by the whole program.
    if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
      *use = d->inspectorUse;
      UnlockSketchWindowData();
    }
  }
  if (flag) *flag = GetExplanationPanelDefault();
}

void SetInspectorConfig(int32_t use, int32_t flag) {
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    d->inspectorUse = use;
    UnlockSketchWindowData();
  }
  SetExplanationPanelDefault(flag);
}
void SetSuppressInspectorDisplay(int flag) { g_suppressDisplay = flag; }
int32_t GetLastInspectorUseForTest() { return g_lastUse; }
void ResetInspectorDefaultsForTest() {
  g_lastUse = 0;
  g_lastCheckSelected = 0;
  g_panelDefault = 0;
  g_suppressDisplay = 0;
}
const std::vector<std::string>& GetInspectorResultItemsForTest() { return g_items; }

void SetInspectorCheckSelected(InspectorState* st, int selected) {
  if (!st) return;
  st->checkSelected = selected ? 1 : 0;
  CheckRadio(st->dialog, st->checkSelected);
}

int32_t InspectorTemplateId() {
  // The low word is the average character width of the system font in pixels: 8 picks the normal
  // template, 10 the large one.
  return LOWORD(GetDialogBaseUnits()) >= 10 ? kInspectorTemplateLarge : kInspectorTemplate;
}

int RunChemInspector(int32_t use) {
  if (!g_state) g_state = NewInspectorState();
  if (!g_state) return 0;
  if (g_state->dialog) {
    if (use > 0) SetInspectorUse(g_state, use);
    RecheckChemInspector();
    return 1;
  }
  // The use is stored in the window before the dialog opens, because opening reads it back from
  // there in WindowBecameActive.
  if (use > 0) {
    SketchWindowData* d = LockSketchWindowDataNoSketch();
    if (d) {
      d->inspectorUse = use;
      UnlockSketchWindowData();
    }
  }
  return OpenInspectorDialog(g_state, InspectorTemplateId());
}

int SetChemInspectorUse(int32_t use) {
  if (g_state) {
    if (g_state->dialog && use > 0) {
      SetInspectorUse(g_state, use);
      RecheckChemInspector();
    }
    return 1;
  }
  // Without an inspector the use is just left in the current window, where the next opening finds
  // it; 0 reports that nothing was stored.
  if (use <= 0) return 0;
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return 0;
  d->inspectorUse = use;
  UnlockSketchWindowData();
  return 1;
}

int RecheckChemInspector() {
  if (!g_state) return 0;
  // The bracket and attach-data dialogs have to close first; if either stays open, nothing is
  // checked again.
  if (!CloseBracketDialog(0) || !CloseAttachDataDialog(0, 1)) return 0;
  QELWindowRecord* d = g_state->dialog;
  if (!d) return 0;
  QELMakeWindowActive(d);
  if (g_state->settings) {
    // Without this flag CheckForUse would skip the checks, since the target's row has not changed.
    SetInspectorRecheck(g_state->settings, 1);
    SendMessageA(d->window, WM_COMMAND, static_cast<WPARAM>(GetInspectorTarget(g_state->settings)), 0);
  }
  return 1;
}

void CloseChemInspector(InspectorState* st) {
  if (!st) return;
  QELWindowRecord* d = st->dialog;
  // The dialog and g_state are cleared before the dialog ends, so events arriving while it goes
  // down find no inspector and are ignored.
  st->dialog = nullptr;
  if (st == g_state) g_state = nullptr;
  if (d) QELEndModelessDialog(d);
  FreeInspectorSettings(st->settings);
  delete st;
}

int OpenInspectorDialog(InspectorState* st, int32_t templateId) {
  if (!st) return 0;
  // The window the inspector serves is the one active before it opens.
  QELWindowRecord* active = QELGetActiveWindow();
  if (!IsSketchWindowRecord(active)) active = GetSketchWindow();
  // The dialog procedure finds its state through g_state, so st must already be stored there.
  // InitDialog runs before st->dialog is set and therefore works on the record it is given.
  QELWindowRecord* d = QELModelessDialogBox(nullptr, templateId, InspectorDialogProc);
  if (!d) return 0;
  st->dialog = d;
  st->open = 1;
  SendMessageA(d->window, kInspectorWindowMessage, 0, reinterpret_cast<LPARAM>(active));
  return 1;
}

int32_t InspectorDialogProc(QELEvent* ev) {
  if (!ev || !ev->record || !g_state) return 0;
  InspectorState* st = g_state;
  QELWindowRecord* d = ev->record;
  switch (ev->message) {
    case WM_INITDIALOG:
      InitDialog(st, d);
      return 1;
    case WM_MOUSEMOVE:
      QELSetDialogHelpID(kHelpContext);
      return 0;
    case QELM_CLOSE:
      st->explanationShown = 0;
      // Must precede the close, because emptying the list reaches the state through g_state.
      DeleteResultItems();
      CloseChemInspector(st);
      return 1;
    case kInspectorExplainMessage:
      FillExplanation(st, d);
      return 1;
    case kInspectorWindowMessage:
      WindowBecameActive(st, d, ev->wparam, reinterpret_cast<QELWindowRecord*>(ev->lparam));
      return 1;
    case WM_COMMAND: {
      uint32_t code = HIWORD(ev->wparam);
      if (code == 1541 || code == 1542) return 0;
      OnCommand(st, d, LOWORD(ev->wparam), ev->lparam);
      return 1;
    }
    default:
      return 0;
  }
}

void ShowInspectorResults(InspectorState* st, QELWindowRecord* d, bool highlight) {
  if (!st || !BuildInspectorResults(st)) return;
  FillResultsList(st, d);
  HWND popup = Control(d, kInspectorResultsPopup);
  if (g_items.empty()) {
    QELPopupSetVisibleString(d, kInspectorResultsPopup, 0, "");
    // A disabled popup stands for no results; the explanation sent for next then clears what the
    // last line left behind.
    if (popup) EnableWindow(popup, FALSE);
    SendExplain(d);
    return;
  }
  // The earlier choice is sought by kind and mask, since line numbers are given out anew each time
  // the list is filled.
  int32_t line = FindRuleLine(st, static_cast<uint16_t>(st->selectedKind), st->selectedMask);
  bool fresh = false;
  if (line == -1 || static_cast<uint16_t>(GetRuleField(st, 0, 2)) < static_cast<uint16_t>(st->selectedKind)) {
    line = 1;
    fresh = true;
  }
  if (popup) {
    EnableWindow(popup, TRUE);
    InvalidateRect(popup, nullptr, TRUE);
  }
  ChooseResultItem(st, d, FirstItemOfLine(st, line), false);
  // While a sequence is being typed the highlighting is left out, as it would change the
  // selection.
  if (highlight && st->selectedMask && !WeightLines(st->selectedKind, st->selectedMask) && !IsTypingSequence())
    HighlightInCheckedWindow(st, st->selectedKind, st->selectedMask);
  // A kept line is explained again when the panel was emptied meanwhile
  // (another window's check found nothing), or it would stay blank.
  if ((fresh || st->explanationText.empty()) && st->explanationShown) SendExplain(d);
  char text[81] = {};
  GetPopupCurrentText(d, kInspectorResultsPopup, text);
  QELPopupSetVisibleString(d, kInspectorResultsPopup, 0, text);
}

void HighlightRuleObjects(InspectorState* st, uint16_t kind, uint32_t mask) {
  Sketch* s = st ? GetInspectorSketch(st->settings) : nullptr;
  if (!s) return;
  bool reaction = (kind == kRuleWarning && mask == 0x8000) || (kind == kRuleInfo && mask == 0x1);
  // Each kind has its own word of mark bits in an item's header. An unknown kind gives -1, which
  // marks nothing, so the selection is cleared.
  int word = kind == kRuleError ? 0 : kind == kRuleFormat ? 1 : kind == kRuleWarning ? 2 : kind == kRuleInfo ? 3 : -1;
  if (!reaction) ShowReactionLabels(s, 0);
  SkIterator* it = CreateSkIterator(s, 0, 0);
  Sketch* level = nullptr;
  for (int32_t i = it ? SkIterNextDeep(it, &level) : -1; i >= 0; i = SkIterNextDeep(it, &level)) {
    if (!level->items[i].rec || (level->items[i].flags & kItemDeleted)) continue;
    bool marked = word >= 0 && (SkHeader(level, i)->markWords[word] & mask);
    bool selected = (level->items[i].flags & kItemSelected) != 0;
    // Toggling just where the two differ makes the selection equal to the marked items: a marked
    // item already selected stays so, and an unmarked one is deselected.
    if (marked != selected) ToggleSelection(level, i);
  }
  if (it) FreeSkIterator(it);
  if (reaction) ShowReactionLabels(s, 1);
}

void FillResultsList(InspectorState* st, QELWindowRecord* d) {
  DeleteResultItems();
  if (!st) return;
  int32_t screenWidth = 0, screenHeight = 0;
  QELQueryScreenSize(&screenWidth, &screenHeight);
  int16_t shown = 0;
  int32_t errors = 0, warnings = 0;
  for (InspectorRule& r : st->rules) {
    // Kind 0 ends the rules in use.
    if (!r.kind) break;
    // A rule that gets no line below keeps -1, so no line from an earlier check remains.
    r.line = -1;
    if (r.count <= 0 && r.text.empty()) continue;
    char message[241] = {};
    if (QELLoadString(r.messageId, message, sizeof message) <= 0) continue;
    for (const std::string& item : SplitResultLine(FormatResultLine(r, message), screenHeight)) {
      QELPopupAppendItem(d, kInspectorResultsPopup, item.c_str());
      g_items.push_back(item);
      st->itemLines.push_back(shown);
    }
    // The number advances once per rule, however many items it took: a first rule in two pieces
    // and a second in one give itemLines 0, 0, 1.
    r.line = shown++;
    if (r.kind == kRuleError) ++errors;
    if (r.kind == kRuleFormat || r.kind == kRuleWarning) ++warnings;
  }
  SetText(d, kInspectorResultsTitle, ResultsTitle(errors, warnings).c_str());
}

int32_t GetLinkedWindowUse(const SketchWindowData* w) {
  if (!w || !w->baseLinked) return -1;
  // Remote adds 4, field type 10 adds 2, and modes 2 and 3 add 1: a remote window with type 10 and
  // mode 3 gives 7173 + 2 + 1 = 7176.
  int32_t base = w->transferRemote == 0 ? 7169 : 7173;
  if (w->transferFieldType == 10) base += 2;
  else if (w->transferFieldType != 9) return -1;
  if (w->transferMode == 1) return base;
  if (w->transferMode == 2 || w->transferMode == 3) return base + 1;
  return -1;
}

int GetPopupCurrentText(QELWindowRecord* d, int32_t popupId, char* text) {
  if (!text) return 0;
  text[0] = 0;
  int32_t current = QELPopupGetCurrent(d, popupId);
  // Result texts come from g_items rather than from the menu. The caller's buffer must hold 81
  // bytes, as a longer text is cut to 80 characters and a zero.
  if (popupId == kInspectorResultsPopup && current >= 1 && current <= static_cast<int32_t>(g_items.size())) {
    std::strncpy(text, g_items[static_cast<size_t>(current - 1)].c_str(), 80);
    text[80] = 0;
    return 0;
  }
  if (current > 0) {
    char buffer[81] = {};
    QELGetMenuString(popupId + current, buffer);
    // Copies all 81 bytes whatever the length of the string, so a smaller buffer would be overrun.
    std::memcpy(text, buffer, sizeof buffer);
  }
  return 0;
}

int SetInspectorDocument(Sketch* sketch) {
  if (!g_state) return 0;
  SetInspectorSketch(g_state->settings, sketch);
  return 1;
}
