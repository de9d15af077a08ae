/*
 * Runs the floating page, where radio buttons choose one of six positions around a reaction and
 * the other controls show that position's field, label, number format and font. ShowFloatPage
 * fills the tree and g_fields, FloatPageCommand handles the user's changes, and LeaveFloatPage
 * reads the remaining controls back. Fields and fonts are stored as they are chosen; the label and
 * the scientific setting wait until the position or the page is left. Box and column pages share
 * this code and g_position, and differ in their control ids and captions.
 */
#include "base/properties/floating_page.h"

#include "base/forms/box_record.h"
#include "base/properties/box_pages.h"
#include "base/definition/field_trees.h"
#include "base/properties/floating_block_edit.h"
#include "base/properties/property_differences.h"
#include "base/settings/dialog_values.h"
#include "core/controls/dialog_controls.h"
#include "core/controls/edit_selection.h"
#include "core/controls/tree_lists.h"
#include "core/memory/small_alloc.h"
#include "core/files/resource_strings.h"
#include "core/fontdialog/font_dialog.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_fields.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kNoFieldCaption = 5140;
constexpr int32_t kFirstPositionText = 5686;
constexpr size_t kChosenCaptionMax = 30;
// The tree's selection-change notice, as a command's code.
constexpr int32_t kTreeSelectionChanged = 1;

// Kept after the page closes, so the next showing starts at the same position, on the box page and
// the column page alike.
int32_t g_position = 0;
// The field of each tree item (its item data indexes this).
std::vector<int32_t> g_fields;
// Set while the page selects a tree item itself: that is no choice.
bool g_showing = false;

// Holds the block's lock for one scope. A zero handle or a failed lock gives a null block, which
// callers test, and then nothing is unlocked. Don't copy it: each copy would unlock the handle
// again.
struct Locked {
  explicit Locked(QELGlobalHandle h) : handle(h), block(h ? static_cast<RxnFloatBlock*>(QELGlobalLock(h)) : nullptr) {}
  ~Locked() {
    if (block != nullptr) QELGlobalUnlock(handle);
  }
  QELGlobalHandle handle;
  RxnFloatBlock* block;
};

std::string Text(QELWindowRecord* d, int32_t id, int32_t max) {
  std::vector<char> buffer(static_cast<size_t>(max) + 1, '\0');
  QELGetDlgItemText2(d, id, buffer.data(), max + 1);
  return buffer.data();
}

// Where the objects' fields differ, the column page leaves the radio button's caption alone, while
// the box page blanks it.
void Caption(QELWindowRecord* d, const FloatPageIds& ids, int32_t p, const FieldDisplay& e, uint32_t bits) {
  bool undecided = (bits & FloatFieldBit(p)) != 0;
  if (ids.column && undecided) return;
  char text[64] = {};
  if (ids.column) {
    GetFieldNameText(e.field, text, sizeof text);
  } else if (!undecided) {
    if (e.field == -1) {
      QELLoadString(kNoFieldCaption, text, sizeof text);
    } else if (e.field >= 0) {
      DSGetFieldName(text, e.field);
    }
  }
  // Relies on the six radio buttons having consecutive ids from firstRadio.
  QELSetDlgItemText2(d, ids.firstRadio + p, text);
}

// A chosen field names its position as the column pages name fields.
void ChosenCaption(QELWindowRecord* d, const FloatPageIds& ids, int32_t p, int32_t field) {
  char text[64] = {};
  GetFieldNameText(field, text, sizeof text);
  // Cuts the caption to 30 characters; the 64-byte buffer keeps this index in range.
  text[kChosenCaptionMax] = '\0';
  QELSetDlgItemText2(d, ids.firstRadio + p, text);
}

// Shows the entry at g_position, so e and g_position must belong together. Undecided properties
// appear as no selection, an undecided check box or an empty field.
void ShowPosition(QELWindowRecord* d, const FloatPageIds& ids, FieldDisplay& e, uint32_t bits) {
  int32_t p = g_position;
  int32_t at = -1;
  if (!(bits & FloatFieldBit(p))) at = FindFieldInMap(e.field, g_fields.data(), static_cast<int32_t>(g_fields.size()));
  // Both ways of setting the selection can send a change notice back into FloatPageCommand; the
  // flag makes it ignore them.
  g_showing = true;
  if (at >= 0) {
    QELTreeViewSetCurrent(d, ids.fieldList, at);
  } else {
    SendMessageA(GetDlgItem(d->window, ids.fieldList), TVM_SELECTITEM, TVGN_CARET, 0);
  }
  g_showing = false;
  QELCheckItemLength(d, ids.label, kDefaultStrMax);
  QELSetDlgItemText2(d, ids.label, e.defaultStr);
  char position[64] = {};
  QELLoadString(kFirstPositionText + p, position, sizeof position);
  QELSetDlgItemText2(d, ids.positionText, position);
  // A known field that is not numeric has no number format. Its two controls are closed, and
  // LeavePosition then skips them, so the stored values stay. With no field, or with differing
  // fields, they remain open.
  if (!(bits & FloatFieldBit(p)) && e.field >= 0 && !DSNumericType(e.field)) {
    QELToggleControl(d, ids.scientific, false);
    QELSetDlgItemText2(d, ids.decimals, " ");
    QELToggleControl(d, ids.decimals, false);
    return;
  }
  QELToggleControl(d, ids.scientific, true);
  QELToggleControl(d, ids.decimals, true);
  ShowTriState(d, ids.scientific, bits & FloatScientificBit(p), e.scientific);
  if (bits & FloatDecimalsBit(p)) {
    QELSetDlgItemText2(d, ids.decimals, "");
  } else if (e.decimals == -1) {
    QELSetDlgItemText2(d, ids.decimals, "Auto");
  } else {
    SetSpinLong(d, ids.decimals, e.decimals);
  }
}

// Reads the controls into the entry they were showing. It has to run before g_position moves,
// since the bits it clears are picked by g_position.
void LeavePosition(QELWindowRecord* d, const FloatPageIds& ids, FieldDisplay& e, uint32_t* bits) {
  int32_t p = g_position;
  std::string label = Text(d, ids.label, kDefaultStrMax);
  // CompareFloatingBlock empties a label that differs, so an untouched empty field equals the
  // entry and stays undecided. Only real typing clears the bit.
  if (label != e.defaultStr) {
    *bits &= ~FloatLabelBit(p);
    std::snprintf(e.defaultStr, sizeof e.defaultStr, "%s", label.c_str());
  }
  if (IsWindowEnabled(GetDlgItem(d->window, ids.scientific))) {
    UINT state = IsDlgButtonChecked(d->window, ids.scientific);
    if (state != BST_INDETERMINATE) {
      e.scientific = state == BST_CHECKED;
      *bits &= ~FloatScientificBit(p);
    }
  }
  if (IsWindowEnabled(GetDlgItem(d->window, ids.decimals))) {
    std::string text = Text(d, ids.decimals, 19);
    if (*bits & FloatDecimalsBit(p)) {
      // An empty or single-space text in an undecided field means that nothing was entered; the
      // bit stays and each object keeps its own decimals.
      if (text.empty() || text == " ") return;
      *bits &= ~FloatDecimalsBit(p);
    }
    int32_t value = 0;
    ParseDecimalPlaces(text.c_str(), &value);  // no range check here
    e.decimals = value;
  }
}

}  // namespace

const FloatPageIds& BoxFloatPageIds() {
  static const FloatPageIds ids{400, 404, 414, 413, 410, 10020, 412, 403, false};
  return ids;
}

const FloatPageIds& ColumnFloatPageIds() {
  static const FloatPageIds ids{600, 604, 614, 613, 610, 10030, 612, 603, true};
  return ids;
}

int32_t GetFloatPosition() { return g_position; }
void SetFloatPositionForTest(int32_t position) { g_position = position >= 0 && position < kRxnFloatEntries ? position : 0; }

void ShowFloatPage(QELWindowRecord* d, const FloatPageIds& ids, QELGlobalHandle handle, uint32_t* bits,
                   int32_t objectField, bool several) {
  Locked l(handle);
  if (l.block == nullptr) return;
  if (!several) {
    char name[64] = {};
    GetFieldNameText(objectField, name, sizeof name);
    QELSetDlgItemText2(d, ids.fieldName, name);
  }
  QELTreeViewClearList(d, ids.fieldList);
  // The map lists the field behind each tree item. It is copied into g_fields and freed here; when
  // the build returns null, g_fields ends up empty.
  int32_t* map = BuildFieldTreeWithNone(d, ids.fieldList, 0, kSubtreeAll, 1);
  g_fields.assign(map, map + (map != nullptr ? FieldMapCount() : 0));
  if (map != nullptr) qelfree(map);
  // All the captions are set, though the other controls show just the current position.
  for (int32_t p = 0; p < kRxnFloatEntries; ++p) Caption(d, ids, p, l.block->entries[p], *bits);
  CheckRadioButton(d->window, ids.firstRadio, ids.firstRadio + 5, ids.firstRadio + g_position);
  ShowPosition(d, ids, l.block->entries[g_position], *bits);
}

// Returns 1 for a command it handled and 0 for others or when the block cannot be locked. The
// reference e stays with the position that was current on entry, even after g_position changes.
int FloatPageCommand(QELWindowRecord* d, const FloatPageIds& ids, QELGlobalHandle handle, uint32_t* bits,
                     WPARAM wparam) {
  int32_t id = LOWORD(wparam);
  int32_t code = HIWORD(wparam);
  Locked l(handle);
  if (l.block == nullptr) return 0;
  FieldDisplay& e = l.block->entries[g_position];
  if (id >= ids.firstRadio && id < ids.firstRadio + kRxnFloatEntries) {
    // The order counts: store the old position, move g_position, then show the new entry, which is
    // looked up again because e still refers to the old one.
    LeavePosition(d, ids, e, bits);
    g_position = id - ids.firstRadio;
    CheckRadioButton(d->window, ids.firstRadio, ids.firstRadio + 5, id);
    ShowPosition(d, ids, l.block->entries[g_position], *bits);
    return 1;
  }
  if (id == ids.fieldList && code == kTreeSelectionChanged) {
    if (g_showing) return 1;
    HWND tree = GetDlgItem(d->window, ids.fieldList);
    // No selected item means that the selection was cleared, which is not a choice of "no field".
    if (SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0) == 0) return 1;
    LPARAM at = QELTreeViewGetCurrent(d, ids.fieldList);
    // Guards against item data that lies outside the current map, for example after LeaveFloatPage
    // has emptied it.
    if (at < 0 || static_cast<size_t>(at) >= g_fields.size()) return 1;
    int32_t field = g_fields[static_cast<size_t>(at)];
    // A refused field decides nothing: objects whose fields differ here
    // keep them.
    if (CheckFloatingField(d, field, g_position)) {
      *bits &= ~FloatFieldBit(g_position);
      // The type is set before the display class, which is worked out from the entry.
      e.fieldType = DSGetFieldType(field);
      SetDisplayField(&e, field);
      e.displayClass = DisplayClassOfFieldType(&e);
      ChosenCaption(d, ids, g_position, field);
    }
    // After a refusal this puts the tree back on the stored field; after a choice it opens or
    // closes the number controls to suit the new field.
    ShowPosition(d, ids, e, *bits);
    return 1;
  }
  // The label takes no more characters than the position stores.
  if (id == ids.label && code == EN_CHANGE) return QELCheckItemLength(d, ids.label, kDefaultStrMax);
  if (id == ids.decimals && code == EN_CHANGE) {
    std::string text = Text(d, ids.decimals, 19);
    // ShowPosition writes these blank texts itself, and that also raises EN_CHANGE, so they must
    // not be taken as a value. The difference bit is cleared later, in LeavePosition.
    if (text.empty() || text == " ") return 1;
    e.decimals = ReadDecimalsSpin(d, ids.decimals);  // -1 is shown as "Auto"
    return 1;
  }
  if (id == ids.scientific) {
    // Changes only the check box; LeavePosition stores its state.
    ClickTriState(d, id, *bits & FloatScientificBit(g_position));
    return 1;
  }
  if (id == ids.font) {
    QELFontDlgInfo info{};
    info.mask = 63;
    // Where the fonts differ the dialog opens without a preset face, size or style. Cancelling it
    // keeps the difference.
    if (!(*bits & FloatFontBit(g_position))) {
      std::snprintf(info.face, sizeof info.face, "%s", e.faceName);
      info.size = e.fontSize;
      info.style = static_cast<uint32_t>(e.fontStyle);
      info.align = static_cast<uint32_t>(e.dataAlign);
    }
    if (QELSelectFontDialog(d, &info, kQELFontGroupAll) != 1) return 1;
    *bits &= ~FloatFontBit(g_position);
    e.fontSize = info.size;
    e.fontStyle = static_cast<int32_t>(info.style);
    // Clearing the whole array first removes the tail of a longer old name.
    std::memset(e.faceName, 0, sizeof e.faceName);
    std::memcpy(e.faceName, info.face, strnlen(info.face, kFaceNameMax));
    ForgetDisplayFont(&e);
    return 1;
  }
  return 0;
}

// Nothing on this page can refuse to be left, so the result is 1 even without a block.
int LeaveFloatPage(QELWindowRecord* d, const FloatPageIds& ids, QELGlobalHandle handle, uint32_t* bits) {
  Locked l(handle);
  if (l.block != nullptr) LeavePosition(d, ids, l.block->entries[g_position], bits);
  g_fields.clear();
  return 1;
}
