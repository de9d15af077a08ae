/*
 * Keeps a linked sketch window in step with its transfer link: the title, the mode menu, the place
 * of a received structure and the link options. The state lives in SketchWindowData, reached
 * through paired lock and unlock calls, and a function may lock again while its caller still holds
 * a lock. A mode change stores the mode and its name, then goes through UpdateTransferTitle, which
 * also refreshes the menu and the inspector. The options dialog gathers check box states and hands
 * them to ApplyTransferOptions, which may place the sketch again and then sets the kind of link.
 */
#include "draw/transfer_window.h"

#include "core/controls/dialog_controls.h"
#include "core/dde/dde_engine.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/drawing/drawing_layer.h"
#include "core/files/file_names.h"
#include "core/files/resource_strings.h"
#include "core/framework/window_ops.h"
#include "core/menus/popup_control_calls.h"
#include "core/strings/string_copy.h"
#include "draw/sketch_windows.h"
#include "draw/transfer_close.h"
#include "draw/transfer_link.h"
#include "sketch/geometry/scaling.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"
#include "sketch/view/zoom_animation.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kTransferMargin = 45;

// The hot flag the open Transfer Options dialog found at its opening.
int g_dialogHotAtOpening = 0;

void Append(char* buffer, const char* text) { QELstrncat(buffer, text, kTransferTitleMax); }

// A sketch can have a nonzero itemCount and still be empty: slots without a record and items
// flagged deleted don't count.
bool HasItems(const Sketch* s) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i)
    if (s->items[i].rec != nullptr && !(s->items[i].flags & kItemDeleted)) return true;
  return false;
}

bool SketchBounds(Sketch* s, SkRect* out) {
  *out = {0, 0, 0, 0};
  return SketchObjOp(s, kOpUnionBounds, 0, reinterpret_cast<intptr_t>(out), 1, 0) > 0;
}

}  // namespace

// Browse (2) is not stored as sent: the return mode takes its place, or 1 when none is remembered,
// and modeName is then ignored. With return mode 3 the window gets mode 3 and string 1215 + 3 =
// 1218 as its name.
void SetTransferMode(SketchWindowData* d, int32_t mode, const char* modeName) {
  if (d == nullptr) return;
  char name[kTransferFieldSize] = {};
  if (mode == 2) {
    mode = GetReturnMode() == 0 ? 1 : GetReturnMode();
    QELLoadString(kModeNameBase + mode, name, sizeof name);
  } else {
    QELstrncpy(name, modeName, kTransferFieldSize - 1);
  }
  QELstrncpy(d->transferModeText, name, kTransferFieldSize - 1);
  d->transferMode = mode;
  // This works on the current window, not on d, so the title and menu show the change only when d
  // belongs to that window.
  UpdateTransferTitle();
}

void RememberReturnMode(int32_t mode) {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (d == nullptr) return;
  // The test reads transferSentMode because SetTransferMode replaces a 2 in transferMode, which
  // therefore can't tell how the link was opened.
  if (d->transferSentMode == 2) SetReturnMode(mode);
  UnlockSketchWindowData();
}

int IsTransferMode(int32_t mode) {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (d == nullptr) return 0;
  int is = d->transferWindow && d->transferMode == mode ? 1 : 0;
  UnlockSketchWindowData();
  return is;
}

int IsTransferWindowClean(SketchWindowData* d) {
  if (d == nullptr) return 1;
  if (d->transferMode == 2) return 1;
  // d serves only for the mode test; the modified flag is read from the current window's sketch
  // through a second lock. A window without a sketch counts as unchanged.
  SketchWindowData* withSketch = LockSketchWindowData();
  bool changed = withSketch != nullptr && withSketch->sketch != nullptr &&
                 (withSketch->sketch->flags & kSketchModified) != 0;
  if (withSketch != nullptr) UnlockSketchWindowData();
  return changed ? 0 : 1;
}

// The buffer must hold kTransferTitleMax + 1 bytes. The mode name is accepted but not shown: label
// "Mol", topic "parts" and form "Main" give the automatic or manual prefix followed by "Mol,
// parts/Main".
void FormatTransferTitle(char* buffer, const char* topic, const char* formName, const char* fieldLabel,
                         const char*, int hot) {
  buffer[0] = '\0';
  QELLoadString(hot ? kMsgAutomaticTransfer : kMsgManualTransfer, buffer, kTransferTitleMax + 1);
  Append(buffer, fieldLabel);
  Append(buffer, ", ");
  char shortTopic[kTransferTitleMax + 1] = {};
  QELStripPath(shortTopic, topic);
  Append(buffer, shortTopic);
  Append(buffer, "/");
  Append(buffer, formName);
}

void UpdateTransferTitle() {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (d == nullptr) return;
  char title[kTransferTitleMax + 1];
  FormatTransferTitle(title, d->transferTopic, d->transferFormName, d->transferFieldLabel, d->transferModeText,
                      d->hotLink);
  QELSetWindowTitle(GetSketchWindow(), title);
  UnlockSketchWindowData();
  UpdateTransferModePopup();
}

void UpdateTransferModePopup() {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (d == nullptr) return;
  if (d->transferMenu != 0) QELPopupSetCurrent(d->transferMenu, kTransferModePopup + d->transferMode);
  UnlockSketchWindowData();
  TellInspectorWindow(QELGetActiveWindow(), 1);
}

// Items 1 to 3 are the modes themselves, and item 5 (27653 - 27648) opens the options; other items
// change nothing.
void TransferModeMenuChoice(QELWindowRecord* window, int32_t item) {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (d == nullptr) return;
  if (item >= 1 && item <= 3) {
    if (d->transferMenu != 0) QELPopupSetCurrent(d->transferMenu, kTransferModePopup + item);
    d->transferMode = item;
    QELLoadString(kModeNameBase + item, d->transferModeText, sizeof d->transferModeText);
    // The lock is released first because the calls below take their own.
    UnlockSketchWindowData();
    RememberReturnMode(item);
    UpdateTransferTitle();
    TellInspectorWindow(window, 0);
    return;
  }
  if (item != kTransferOptionsChoice - kTransferModePopup) {
    UnlockSketchWindowData();
    return;
  }
  // The menu shows the mode again, not the command.
  if (d->transferMenu != 0) QELPopupSetCurrent(d->transferMenu, kTransferModePopup + d->transferMode);
  UnlockSketchWindowData();
  RunTransferOptions();
}

void ActivateTransferWindow() {
  QELMakeWindowActive(QELMasterWindow());
  if (QELWindowRecord* window = GetSketchWindow()) QELMakeWindowActive(window);
}

void PlaceTransferredSketch(SketchWindowData* d) {
  if (d == nullptr || !HasItems(d->sketch)) return;
  Sketch* s = d->sketch;
  CalcSketchBounds(s);
  SkRect area;
  GetVisibleSketchRect(&area);
  // Applying the form box setting can change the sketch, so its bounds are calculated again before
  // they are measured.
  if (ApplyFormBoxSetting(s)) CalcSketchBounds(s);
  SkRect b;
  if (!SketchBounds(s, &b)) return;
  int32_t dx = 0, dy = 0;
  const int32_t areaMidY = area.top + (area.bottom - area.top) / 2;
  // With auto zoom, a sketch that leaves less than 45 units on each side is fitted; in an area
  // 1000 wide the limit is 910. A smaller one, or one that could not be fitted, is centred: a box
  // from 200 to 400 in an area from 0 to 1000 moves by 500 - 300 = 200. Without auto zoom the left
  // edges are aligned and only the height is centred.
  if (d->transferAutoZoom) {
    const bool larger = b.right - b.left > area.right - area.left - 2 * kTransferMargin ||
                        b.bottom - b.top > area.bottom - area.top - 2 * kTransferMargin;
    if (larger && FitSketchIntoRect(s, area)) return;
    dx = area.left + (area.right - area.left) / 2 - (b.left + (b.right - b.left) / 2);
    dy = areaMidY - (b.top + (b.bottom - b.top) / 2);
  } else {
    dx = area.left - b.left;
    dy = areaMidY - (b.top + (b.bottom - b.top) / 2);
  }
  if (dx != 0 || dy != 0) MoveSketchObjs(s, dx, dy);
}

void AnimateTransferRect(SketchWindowData*, const SkRect& rect, int inward) { ZoomRectAnimation(rect, inward); }

// Sets the state of the Update Now button, not of the check box: it is off only when automatic
// transfer is checked and the link is active. A stopped link keeps it on.
void SetAutoTransferCheck(QELWindowRecord* dialog, int checked, int linkActive) {
  QELToggleControl(dialog, kCtlUpdateNow, checked && linkActive ? 0 : 1);
}

void ApplyTransferOptions(QELWindowRecord* dialog) {
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr) return;
  const int zoom = QELIsCheckBoxChecked(dialog, kCtlAutoZoom) ? 1 : 0;
  // The sketch is placed again only when the setting changed, so pressing OK alone doesn't move a
  // drawing.
  if (zoom != d->transferAutoZoom) {
    d->transferAutoZoom = zoom;
    // The zoom is reset before placing, because PlaceTransferredSketch measures the visible area.
    if (!zoom && d->zoomIndex != 1) SetZoom(1);
    BeginSketchDrawing();
    PlaceTransferredSketch(d);
    FinishSketchEdit();
    EndSketchDrawing();
    InvalidateSketchArea();
  }
  UnlockSketchWindowData();
  SetTransferLinkType(dialog, QELIsCheckBoxChecked(dialog, kCtlAutoTransfer) ? 1 : 0);
}

int32_t TransferOptionsDlgProc(QELEvent* e) {
  QELWindowRecord* dialog = e->record;
  if (e->message == WM_INITDIALOG) {
    SketchWindowData* d = LockSketchWindowDataNoSketch();
    if (d == nullptr) return 1;
    g_dialogHotAtOpening = d->hotLink;
    QELCheckBox(dialog, kCtlAutoTransfer, d->hotLink ? 1 : 0);
    SetAutoTransferCheck(dialog, d->hotLink, d->transferStopped ? 0 : 1);
    QELCheckBox(dialog, kCtlAutoZoom, d->transferAutoZoom ? 1 : 0);
    UnlockSketchWindowData();
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  const int32_t id = LOWORD(e->wparam);
  switch (id) {
    case kCtlAutoZoom:
      // The handler flips the check mark itself; the window's setting stays as it was until
      // ApplyTransferOptions runs.
      QELCheckBox(dialog, kCtlAutoZoom, QELIsCheckBoxChecked(dialog, kCtlAutoZoom) ? 0 : 1);
      return 1;
    case kCtlAutoTransfer: {
      const int checked = QELIsCheckBoxChecked(dialog, kCtlAutoTransfer) ? 0 : 1;
      QELCheckBox(dialog, kCtlAutoTransfer, checked);
      // For a link that was already hot at opening, Update Now keeps the state it got at
      // WM_INITDIALOG.
      if (!g_dialogHotAtOpening) {
        SketchWindowData* d = LockSketchWindowDataNoSketch();
        SetAutoTransferCheck(dialog, checked, d != nullptr && !d->transferStopped ? 1 : 0);
        if (d != nullptr) UnlockSketchWindowData();
      }
      return 1;
    }
    case kCtlCancelTransfer: {
      char title[kTransferTitleMax + 1] = {};
      QELGetWindowTitle(GetSketchWindow(), title, sizeof title);
      // A refusal leaves the dialog open and the link untouched. After a yes the dialog closes
      // without ApplyTransferOptions, so changed check boxes are dropped.
      if (!QELYesNo(dialog, kMsgCancelTransfer, title, nullptr)) return 1;
      EndTransferLink();
      if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
        DropTransferWindowState(d);
        UnlockSketchWindowData();
      }
      QELEndDialog(dialog, 1);
      return 1;
    }
    case kCtlUpdateNow: {
      SketchWindowData* d = LockSketchWindowDataNoSketch();
      if (d != nullptr && ConfirmTransferOverwrite(d)) {
        // The long timeout covers this one request and is set back to 0 right after it.
        QELClientSetTimeout(kTransferTimeout);
        QELGlobalHandle data = QELDDEClientRequest(d->partnerService, d->transferTopic, d->transferItem,
                                                   d->transferFormat, TransferLinkCallback);
        QELClientSetTimeout(0);
        // LoadTransferData takes over the block, so it must not be freed here. Without a block the
        // present sketch stays.
        if (data != 0) LoadTransferData(data, d->transferFormat, 1);
      }
      if (d != nullptr) UnlockSketchWindowData();
      // The options are applied even when the user declined the overwrite or no data came, and
      // after loading, so that a changed zoom setting places the new sketch.
      ApplyTransferOptions(dialog);
      QELEndDialog(dialog, 1);
      return 1;
    }
    case IDOK:
      ApplyTransferOptions(dialog);
      QELEndDialog(dialog, 1);
      return 1;
    case IDCANCEL:
      QELEndDialog(dialog, 0);
      return 1;
  }
  return 0;
}

int32_t RunTransferOptions() {
  return QELDialogBox(GetSketchWindow(), kTransferOptionsDialog, TransferOptionsDlgProc);
}

