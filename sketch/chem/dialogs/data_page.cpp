/*
 * Holds the state behind the data S-group page: a defaults record, the page record its controls
 * edit, and a preview sketch showing that record. Dialog initialisation starts both records afresh
 * and then reads the selection into the page record. Selecting the tab fills the controls from
 * that record, control notifications write back to it and redraw the preview, and leaving the tab
 * checks it and saves it as the defaults. OK writes the record to the selected S-groups. Values
 * travel with set flags, and a value whose flag is not 1 is mixed or untouched and is not written.
 */
#include "sketch/chem/dialogs/data_page.h"

#include "core/controls/combo_boxes.h"
#include "core/dialogs/message_boxes.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/framework_messages.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/chem/dialogs/bracket_preview.h"
#include "sketch/chem/dialogs/dialog_helpers.h"
#include "sketch/tools/preview_frame.h"
#include "sketch/chem/dialogs/sgroup_field_list.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/undo.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

enum : int32_t {
  kNameCombo = 6400,
  kTypeLabel = 1820,
  kTypeCaption = 1821,
  kTagField = 1822,
  kPositionCaption = 1823,
  kPositionCombo = 29696,
  kQueryCombo = 29440,
  kPreviewFrame = 1824,
};
constexpr int32_t kSelectTool = 1000;
// These codes are compared with the high word of the command's wparam.
constexpr uint32_t kTyped = 5;
constexpr uint32_t kChosen = 9;
constexpr uint32_t kEditChanged = 0x300;

SgroupAttributes g_defaults{};
bool g_defaultsMade = false;
// The set flags of a record are indexed 0 field name, 1 tag, 2 tag position, 3 bracket reference,
// 4 query operator.
SgroupAttributes g_page{};
// Owned here: FillDataPage loads it when it is null, and FreeDataPreview disposes of it and sets
// it back to null.
Sketch* g_preview = nullptr;

// The page's set values and the Style page's pen on the preview sketch.
void ApplyPageToPreview(Sketch* s, const DataAttributes& a) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    // Children are entered before the item's own type is tested, so data S-groups nested in groups
    // take the values too.
    if (Sketch* c = GetObjChildSketch(s, i)) ApplyPageToPreview(c, a);
    if (!SkDataSgroupItem(s, i)) continue;
    if (GetDataSetFlag(&a, 1) == 1) SetDataSgroupTag(s, i, static_cast<unsigned char>(a.tagText[0]));
    // A position outside 1 to 10 is written as 1, so both 0 and 12 become 1.
    if (GetDataSetFlag(&a, 2) == 1) SkSetDataSgroupTagAlign(s, i, a.tagPosition >= 1 && a.tagPosition <= 10 ? a.tagPosition : 1);
    if (GetDataSetFlag(&a, 4) == 1) SkSetDataSgroupQueryOp(s, i, a.queryOp);
  }
}

void RedrawPreview(QELWindowRecord* d) {
  StylePagePen pen{};
  GetStylePagePen(&pen);
  DrawDataPreview(&pen, d);
}

Sketch* ActiveSketch() { return GetWindowSketch(GetSketchWindow()); }

void EnableTagPosition(QELWindowRecord* d, SgroupAttributes* r) {
  DataAttributes& a = r->data;
  unsigned char ch = static_cast<unsigned char>(a.tagText[0]);
  // The position can be chosen while the tags are mixed, or when there is a tag that is not blank;
  // a set but empty tag has nothing to place.
  bool on = GetDataSetFlag(&a, 1) != 1 || (ch && !std::isspace(ch));
  HWND list = GetDlgItem(d->window, kPositionCombo);
  if (on) {
    // Tested before the list is enabled below, because just the change from disabled to enabled
    // marks the tag and its position as set. Once the list is enabled, later calls leave the flags
    // alone.
    if (list && !IsWindowEnabled(list)) {
      SetDataSetFlag(&a, 1, 1);
      SetDataSetFlag(&a, 2, 1);
    }
    EnableDlgControl(d, kPositionCombo, true);
    EnableDlgControl(d, kPositionCaption, true);
  } else {
    EnableDlgControl(d, kPositionCombo, false);
    EnableDlgControl(d, kPositionCaption, false);
  }
}

void FillDataPage(QELWindowRecord* d, SgroupAttributes* r) {
  DataAttributes& a = r->data;
  QELComboBoxClearList(d, kQueryCombo);
  QELComboBoxLoadList(d, kQueryCombo, kQueryCombo);
  QELComboBoxClearList(d, kPositionCombo);
  QELComboBoxLoadList(d, kPositionCombo, kPositionCombo);
  FillFieldNameList(d, kNameCombo);
  if (GetDataSetFlag(&a, 0) == 1) {
    int32_t i = FindFieldByName(a.fieldName);
    // A name found in the table takes the table's spelling and kind, so that the record and the
    // list entry agree.
    if (i >= 0) {
      std::snprintf(a.fieldName, sizeof a.fieldName, "%s", GetFieldName(i));
      a.fieldType = FieldKind(i);
      QELComboBoxSelectString(d, kNameCombo, a.fieldName);
    }
    ShowFieldType(d, kTypeLabel, r, r);
    EnableFieldTypeLabel(d, kTypeLabel, kTypeCaption, r);
  } else {
    QELComboBoxSetText(d, kNameCombo, "");
    EnableFieldTypeLabel(d, kTypeLabel, kTypeCaption, nullptr);
  }
  if (GetDataSetFlag(&a, 1) == 1) {
    if (a.tagPosition == 0) a.tagPosition = 1;
    SetDlgItemTextA(d->window, kTagField, a.tagText);
  } else {
    SetDlgItemTextA(d->window, kTagField, "");
  }
  if (GetDataSetFlag(&a, 2) == 1) {
    if (a.tagPosition == 0) a.tagPosition = 1;
    QELComboBoxSetCurrent(d, kPositionCombo, a.tagPosition);
  } else {
    QELComboBoxSetText(d, kPositionCombo, "");
  }
  // Combo entries are one higher than the stored operator: operator 0 is entry 1. OnCommand
  // subtracts the 1 again.
  if (GetDataSetFlag(&a, 4) == 1)
    QELComboBoxSetCurrent(d, kQueryCombo, a.queryOp + 1);
  else
    QELComboBoxSetText(d, kQueryCombo, "");
  // Comes after the tag and position are filled in, since it decides from the record and may raise
  // their flags.
  EnableTagPosition(d, r);
  if (!g_preview) g_preview = LoadPreviewSketch("PREVIEW2", kPreviewData);
}

void OnCommand(QELWindowRecord* d, uint32_t id, uint32_t code) {
  DataAttributes& a = g_page.data;
  switch (id) {
    case kTagField: {
      if (code != kEditChanged) return;
      // Takes up to nine characters, more than a valid tag has, so that ValidateTagChar can refuse
      // a longer entry when the page is left.
      char t[10] = {};
      GetDlgItemTextA(d->window, kTagField, t, sizeof t);
      const char* p = t;
      while (*p == ' ') ++p;
      std::snprintf(a.tagText, sizeof a.tagText, "%s", p);
      // An emptied box leaves the flag as it was: a tag that was set stays set and is written as
      // character 0, while mixed tags stay mixed.
      if (a.tagText[0]) SetDataSetFlag(&a, 1, 1);
      EnableTagPosition(d, &g_page);
      break;
    }
    case kNameCombo:
      if (code == kChosen) {
        int32_t choice = QELComboBoxGetCurrent(d, kNameCombo);
        char name[kFieldTextMax + 1] = {};
        QELComboBoxGetSelectedString(d, kNameCombo, name, kFieldTextMax);
        (void)choice;
        // Trailing blanks of the list entry are cut, so "MASS  " is stored as "MASS" and can be
        // found in the field table.
        size_t n = std::strlen(name);
        while (n && name[n - 1] == ' ') name[--n] = 0;
        std::snprintf(a.fieldName, sizeof a.fieldName, "%s", name);
        // The name must be in the record by now, because the type is looked up from it and stored
        // beside it.
        ShowFieldType(d, kTypeLabel, &g_page, &g_page);
        EnableFieldTypeLabel(d, kTypeLabel, kTypeCaption, &g_page);
        SetDataSetFlag(&a, 0, 1);
      } else if (code == kTyped) {
        QELComboBoxGetText(d, kNameCombo, a.fieldName, kFieldTextMax + 1);
        // Deleting the typed name withdraws it: with the flag at 0, ApplyDataPage leaves the field
        // names of the S-groups as they are.
        SetDataSetFlag(&a, 0, a.fieldName[0] ? 1 : 0);
      }
      break;
    case kPositionCombo:
      if (code == kChosen) {
        a.tagPosition = QELComboBoxGetCurrent(d, kPositionCombo);
        SetDataSetFlag(&a, 2, 1);
      }
      break;
    case kQueryCombo:
      if (code == kChosen) {
        a.queryOp = QELComboBoxGetCurrent(d, kQueryCombo) - 1;
        SetDataSetFlag(&a, 4, 1);
      }
      break;
    default:
      return;
  }
  RedrawPreview(d);
}

}  // namespace

void InitDataDefaults() {
  if (g_defaultsMade) return;
  int32_t flags[5];
  // The flags are carried over the reset, so fresh defaults have fresh values but the same values
  // count as set. ResetDataDefaultsSession empties the whole record first and so clears the flags
  // as well.
  std::memcpy(flags, g_defaults.data.set, sizeof flags);
  g_defaults.data = DataAttributes{};
  std::memcpy(g_defaults.data.set, flags, sizeof flags);
  g_defaults.data.tagPosition = 1;
  g_defaultsMade = true;
}

void ResetDataDefaultsSession() {
  g_defaults = SgroupAttributes{};
  g_defaultsMade = false;
  g_page = SgroupAttributes{};
  InitDataDefaults();
}

void SetDataDefaults(const SgroupAttributes* r) {
  if (r) {
    // Marks the defaults as made before the copy; otherwise the next InitDataDefaults would
    // overwrite the values stored here.
    InitDataDefaults();
    g_defaults.data = r->data;
    return;
  }
  g_defaultsMade = false;
  InitDataDefaults();
}

void ResetDataAttributes(const SgroupAttributes* source, SgroupAttributes* dest) {
  if (!dest) return;
  if (source) {
    dest->data = source->data;
    return;
  }
  // Without a source the shared defaults themselves are started afresh, not just the destination.
  SetDataDefaults(nullptr);
  dest->data = g_defaults.data;
}

SgroupAttributes* GetDefaultDataAttributes() {
  InitDataDefaults();
  // The caller gets the shared record itself, so what it writes there changes the defaults.
  return &g_defaults;
}

void SetAllDataFlags(DataAttributes* r) {
  if (r)
    for (int32_t& f : r->set) f = 1;
}

void CollectDataAttributes(SgroupAttributes* rec) {
  if (!rec) return;
  DataAttributes& r = rec->data;
  int32_t tool = GetActiveTool();
  if (tool == kDataTool) {
    DataSgroupRef* cur = GetCurrentDataSgroupRef(GetAttachDataState());
    if (cur && SkDataSgroupItem(cur->sketch, cur->item) && !IsObjExcluded(cur->sketch, cur->item)) {
      GetSgroupAttributes(cur->sketch, cur->item, rec, kAttrData);
      SetAllDataFlags(&r);
      AddFieldOfDataSgroup(cur->sketch, cur->item, r.fieldName);
    }
    return;
  }
  // The window's own select tool numbers and a window without a tool
  // count as the select tool.
  if (tool != kSelectTool && tool != kToolSelect && tool != kToolNone) return;
  bool first = true;
  // The first S-group supplies the values and sets the flags; each later one clears the flag of a
  // value that differs from the first. Field names A, A, B leave A in the record with flag 0
  // cleared. With nothing selected the record stays as the caller prepared it.
  ForSelectedOfType(ActiveSketch(), kObjDataSgroup, [&](Sketch* s, int32_t g) {
    if (IsObjExcluded(s, g)) return;
    SgroupAttributes w{};
    GetSgroupAttributes(s, g, &w, kAttrData);
    DataAttributes& b = w.data;
    // A tagged S-group without a position counts as position 1, so that 0 and 1 are not taken for
    // a difference.
    if (b.tagText[0] && b.tagPosition == 0) b.tagPosition = 1;
    if (first) {
      r = b;
      SetAllDataFlags(&r);
      AddFieldOfDataSgroup(s, g, r.fieldName);
      first = false;
      return;
    }
    if (std::strcmp(b.fieldName, r.fieldName) != 0) SetDataSetFlag(&r, 0, 0);
    if (std::strcmp(b.tagText, r.tagText) != 0) SetDataSetFlag(&r, 1, 0);
    if (b.tagPosition != r.tagPosition) SetDataSetFlag(&r, 2, 0);
    if (b.bracketRef != r.bracketRef) SetDataSetFlag(&r, 3, 0);
    if (b.queryOp != r.queryOp) SetDataSetFlag(&r, 4, 0);
  });
}

void FillFieldNameList(QELWindowRecord* d, int32_t combo) {
  QELComboBoxClearList(d, combo);
  int32_t n = CountFieldTable();
  for (int32_t i = 0; i < n; ++i) QELComboBoxAddString(d, combo, GetFieldName(i));
}

void ShowFieldType(QELWindowRecord* d, int32_t label, const SgroupAttributes* r, SgroupAttributes* out) {
  if (!d || !r) return;
  int32_t i = FindFieldByName(r->data.fieldName);
  // For an unknown or empty name the label is emptied and the field type in out is left alone.
  if (i < 0 || !r->data.fieldName[0]) {
    SetDlgItemTextA(d->window, label, "");
    return;
  }
  char t[80];
  SetDlgItemTextA(d->window, label, FormatFieldTypeLabel(i, t, sizeof t));
  if (out) out->data.fieldType = FieldKind(i);
}

void EnableFieldTypeLabel(QELWindowRecord* d, int32_t label, int32_t caption, const SgroupAttributes* r) {
  // The record is tested for null and nothing else; callers pass null to grey the label and
  // caption.
  EnableDlgControl(d, label, r != nullptr);
  EnableDlgControl(d, caption, r != nullptr);
}

int StoreTypedFieldName(QELWindowRecord* d, int32_t combo, int32_t label, SgroupAttributes* r) {
  if (!d || !r) return 0;
  char text[kFieldTextMax + 1] = {};
  QELComboBoxGetText(d, combo, text, sizeof text);
  const char* p = text;
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (p != text) std::snprintf(r->data.fieldName, sizeof r->data.fieldName, "%s", p);
  // A mixed name on the Data page is neither checked nor added to the table.
  if (combo == kNameCombo && GetDataSetFlag(&r->data, 0) != 1) return 0;
  if (ValidateFieldName(d, p, combo, 0)) return 0;
  if (QELComboBoxFindString(d, combo, p) <= 0) {
    QELComboBoxAddString(d, combo, p);
    QELComboBoxSelectString(d, combo, p);
    // Must come before ShowFieldType, which finds the type through the table.
    AppendField(p, "", "", "");
  } else {
    QELComboBoxSelectString(d, combo, p);
  }
  ShowFieldType(d, label, r, r);
  return 1;
}

int ValidateTagChar(QELWindowRecord* d, const char* tag, int32_t control) {
  const char* t = tag ? tag : "";
  unsigned char ch = static_cast<unsigned char>(t[0]);
  if (!ch) return 0;
  // One visible character passes. "ab" fails on its second character, a blank fails isgraph, and
  // "<" and ">" are excluded by name.
  if (!t[1] && std::isgraph(ch) && ch != '<' && ch != '>') return 0;
  QELErrorWindow(d, kMsgTagChar, nullptr, nullptr);
  if (d)
    if (HWND h = GetDlgItem(d->window, control)) SetFocus(h);
  return 1;
}

SgroupAttributes* GetDataPageAttributes() { return &g_page; }

Sketch* GetDataPreviewForTest() { return g_preview; }

void FreeDataPreview() {
  if (g_preview) DisposeSketch(g_preview);
  g_preview = nullptr;
}

int DrawDataPreview(const StylePagePen* pen, QELWindowRecord* d) {
  Sketch* s = g_preview;
  if (!s || !d) return 0;
  ApplyStylePenToPreview(s, pen);
  ApplyPageToPreview(s, g_page.data);
  return DrawFittedPreview(d, kPreviewFrame, s);
}

void ApplyDataPage(SgroupAttributes* rec, QELWindowRecord*) {
  if (!rec) return;
  const DataAttributes& a = rec->data;
  // The snapshot precedes the first change, so that undo brings back the S-groups as they were.
  SaveUndoSnapshot();
  ForSelectedOfType(ActiveSketch(), kObjDataSgroup, [&](Sketch* s, int32_t g) {
    if (GetDataSetFlag(&a, 0) == 1) SkSetDataSgroupFieldName(s, g, a.fieldName);
    if (GetDataSetFlag(&a, 1) == 1) SetDataSgroupTag(s, g, static_cast<unsigned char>(a.tagText[0]));
    if (GetDataSetFlag(&a, 2) == 1) SkSetDataSgroupTagAlign(s, g, a.tagPosition >= 1 && a.tagPosition <= 10 ? a.tagPosition : 1);
    if (GetDataSetFlag(&a, 4) == 1) SkSetDataSgroupQueryOp(s, g, a.queryOp);
    MarkObjChanged(s, g);
  });
  RefreshSketch(ActiveSketch());
}

int32_t DataPageProc(QELEvent* ev) {
  if (!ev || !ev->record) return 0;
  QELWindowRecord* d = ev->record;
  switch (ev->message) {
    case QELM_INITDIALOG:
      ResetDataAttributes(nullptr, &g_page);
      // The table is built before the selection is read, because reading adds the first S-group's
      // field name to it.
      BuildFieldListFromText();
      CollectDataAttributes(&g_page);
      return 0;
    case QELM_TABSELECT:
      FillDataPage(d, &g_page);
      DrawPreviewWhenFramePaints(d, kPreviewFrame, [](QELWindowRecord* dialog) {
        if (g_preview) RedrawPreview(dialog);
      });
      RedrawPreview(d);
      return 1;
    case QELM_TABCHANGE:
      if (!GetDlgItem(d->window, kTagField)) return 1;
      // A refused tag or name answers 0 before anything is stored, so the defaults and the preview
      // stay as they are.
      if (ValidateTagChar(d, g_page.data.tagText, kTagField)) return 0;
      if (GetDataSetFlag(&g_page.data, 0) == 1 && ValidateFieldName(d, g_page.data.fieldName, kNameCombo, 1)) return 0;
      StoreTypedFieldName(d, kNameCombo, kTypeLabel, &g_page);
      SetDataDefaults(&g_page);
      FreeDataPreview();
      return 1;
    case WM_PAINT:
      if (!g_preview || !GetDlgItem(d->window, kPreviewFrame)) return 0;
      QELBeginPaint(d, nullptr);
      RedrawPreview(d);
      QELEndPaint(d);
      return 1;
    case WM_COMMAND:
      // An lparam of 0 means the command does not come from a control, which would send its window
      // handle there.
      if (LOWORD(ev->wparam) == IDOK && ev->lparam == 0) {
        ApplyDataPage(&g_page, d);
        return 0;
      }
      if (GetDlgItem(d->window, kTagField)) OnCommand(d, LOWORD(ev->wparam), HIWORD(ev->wparam));
      return 0;
    default:
      return 0;
  }
}
