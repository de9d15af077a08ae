// The transfer's menu item, toolbar button and animation.
#include "base/link/transfer_ui.h"

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/table_screen.h"
#include "base/link/transfer_link.h"
#include "base/shell/form_window_record.h"
#include "core/controls/button_lists.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/files/resource_strings.h"
#include "core/framework/input_and_timers.h"
#include "core/menus/menu_table.h"
#include "vokalib/ds/ds_fields.h"

namespace {

// Decides when a structure transfer is offered and draws its animation. The menu item and the
// toolbar button follow the same test, the current object's field type passed through
// IsTransferableFieldType, and RefreshStructureTransferButton updates both. A chosen menu item
// goes on to SendStructureToDraw, which calls back here for the animation. The item number in
// g_transferItem is shared by adding, enabling and recognizing the item, and 0 means it is not in
// the menu.
constexpr int32_t kTransferItemText = 5260;
constexpr int32_t kAfterLastItem = 99;
constexpr int32_t kEnabled = 0;
constexpr int32_t kDisabled = 2;
constexpr int32_t kFrameWaitMs = 50;
constexpr uint32_t kDottedPen = 2;

int32_t g_transferItem = 0;
int32_t g_separatorItem = 0;

// The menu position fills the high byte and the item number the low one: item 12 of menu 3 is 768
// + 12 = 780.
QELCommandId TransferCommand() { return (kEditMenuPosition << 8) | g_transferItem; }

}  // namespace

int32_t IsTransferableFieldType(int32_t type) { return type == 9 || type == 10 || type == 15 ? 1 : 0; }

int32_t GetCurObjFieldType(FormWindowRecord* record, int32_t mode) {
  if (record == nullptr || record->form == 0) return 0;
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  if (form == nullptr) return 0;
  FormObject* object = GetCurFormObj(form);
  // The marker for no field is -1, so field 0 is still looked up.
  int32_t field = -1;
  if (object != nullptr && object->kind == kObjBox) {
    field = GetBoxField(object);
  } else if (object != nullptr && object->kind == kObjTable) {
    field = GetColumnField(object, GetTableCurColumn(object, IsQueryMode(mode) ? 1 : 0));
  }
  QELGlobalUnlock(record->form);
  return field >= 0 ? DSGetFieldType(field) : 0;
}

int32_t GetTransferMenuItemForTest() { return g_transferItem; }

void UpdateTransferMenuItem(FormWindowRecord* record) {
  if (record == nullptr) return;
  char shown[80] = {};
  // A menu bar made again (a new program run in the same process) lost it.
  if (g_transferItem != 0 && QELGetMenuString(TransferCommand(), shown) == 0) g_transferItem = 0;
  if (g_transferItem == 0) {
    // The low byte of the returned command is the item number, the form in which both items are
    // kept.
    g_separatorItem = QELInsertMenuSeparator(kEditMenuPosition << 8, kAfterLastItem) & 0xFF;
    char text[80] = {};
    QELLoadString(kTransferItemText, text, sizeof text);
    g_transferItem = QELAppendMenuItem(kEditMenuPosition << 8, text) & 0xFF;
    if (g_transferItem == 0) return;
  }
  if (record->mode != kModeForms && IsTransferableFieldType(GetCurObjFieldType(record, record->mode))) {
    QELEnableMenuItem(TransferCommand());
  } else {
    QELDisableMenuItem(TransferCommand());
  }
}

void TransferMenuCommand(FormWindowRecord* record, int32_t item) {
  // The test for 0 keeps an item number of 0 from matching while the item has not been added.
  if (record != nullptr && g_transferItem != 0 && item == g_transferItem)
    SendStructureToDraw(record, record->mode);
}

int32_t TransferObjToDraw(FormWindowRecord* record, int32_t mode) { return SendStructureToDraw(record, mode); }

void RefreshStructureTransferButton(FormWindowRecord* record) {
  UpdateTransferMenuItem(record);
  UpdateTransferButtonState(record);
}

void UpdateTransferButtonState(FormWindowRecord* record) {
  // The mode indexes the button lists and toolbars below, so it must be in range first.
  if (record == nullptr || record->mode < 0 || record->mode >= kFormModes) return;
  uint32_t list = record->buttonLists[record->mode];
  // The button's id follows the mode's tools: with 6 tools it is 149 + 6 = 155.
  int32_t id = kTransferButtonBase + record->toolbars[record->mode].toolCount;
  int32_t index = QELFindButtonNumberFromId(list, id);
  if (list == 0 || index < 0) return;
  int32_t wanted = IsTransferableFieldType(GetCurObjFieldType(record, record->mode)) ? kEnabled : kDisabled;
  // An unchanged state ends here, so moving between objects of the same sort causes no redraw.
  if (QELGetButtonState(list, index) == wanted) return;
  bool virtualOn = QELIsVirtualOn() != 0;
  // Virtual drawing is switched off for the redraw and back on only if it was on before.
  if (virtualOn) QELSetVirtualOff();
  QELSetButtonState(list, id, wanted);
  if (record->window != nullptr) QELRedrawButton(record->window, list, index);
  if (virtualOn) QELSetVirtualOn();
}

// Both directions show the same three frames in opposite order. For a rectangle 0,0,80,40 the
// steps are 10 and 5: direction 1 draws 10,5,70,35, then 20,10,60,30, then 30,15,50,25, and
// direction 0 starts at the last and ends at the first.
void ZoomRectAnimation(const RECT* rect, int32_t direction) {
  if (rect == nullptr) return;
  bool virtualOn = QELIsVirtualOn() != 0;
  if (virtualOn) QELSetVirtualOff();
  int32_t width = rect->right - rect->left;
  int32_t height = rect->bottom - rect->top;
  int32_t qw = width / 4;
  int32_t qh = height / 4;
  int32_t step = direction ? 1 : -1;
  RECT frame = *rect;
  if (direction) {
    InflateRect(&frame, -(qw / 2), -(height / 8));
  } else {
    int32_t cx = rect->left + width / 2;
    int32_t cy = rect->top + height / 2;
    frame = RECT{cx - qw / 2, cy - qh / 2, cx - qw / 2 + qw, cy - qh / 2 + qh};
  }
  int was = QELXOR(1);
  QELPenSize(0);
  QELPenStyle(kDottedPen);
  for (int i = 0; i < 3; ++i) {
    QELFrameRect(&frame);
    QELNoYield(kFrameWaitMs);
    QELFrameRect(&frame);
    InflateRect(&frame, -step * qw / 2, -step * qh / 2);
  }
  QELXOR(was);
  if (virtualOn) QELSetVirtualOn();
}

void AnimateObjTransfer(FormWindowRecord* record, FormObject* object, int32_t column, int32_t direction) {
  if (record == nullptr || object == nullptr) return;
  int32_t set = IsQueryMode(record->mode) ? 1 : 0;
  // Cell rectangles are read from the rows, which must be locked for that; the copy in rect
  // outlives the unlock, so drawing runs without the lock.
  if (!LockFormObjRows(object, set)) return;
  RECT rect{};
  if (object->kind == kObjBox) {
    GetObjInnerRect(object, &rect);
  } else {
    GetTableCellRect(object, set, GetTableCurRow(object, set), column, &rect);
  }
  UnlockFormObjRows(object, set);
  QELVirtualToLocalRect(&rect);
  ZoomRectAnimation(&rect, direction);
}
