// The Text tool's press and the data attachment targets it picks.
#include "sketch/tools/text_tool_press.h"

#include "core/dialogs/message_boxes.h"
#include "core/drawing/drawing_layer.h"
#include "core/framework/input_and_timers.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/chem/dialogs/attach_selection.h"
#include "sketch/chem/dialogs/sgroup_field_list.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/geometry/point_array.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/tools/drag_selection.h"
#include "sketch/tools/palette.h"
#include "sketch/tools/select_picking.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/select_tool.h"
#include "sketch/tools/text_tool_edit.h"
#include "sketch/view/highlight_blink.h"
#include "sketch/view/window_stack.h"

namespace {

constexpr int32_t kTextTool = 1010;
constexpr int32_t kSelectTool = 1000;
constexpr int32_t kMsgPickTarget = 1224;
constexpr int32_t kMinLassoPoints = 4;
constexpr int32_t kMaxMembers = 4096;
constexpr int32_t kTextButton = 27;

int g_emptyClickPending = 0;

SkPoint MousePoint() {
  POINT m{};
  QELGetMousePos(&m);
  return {m.x, m.y};
}

bool Live(Sketch* s, int32_t i) { return s && SkValidItem(s, i) && !(s->items[i].flags & kItemDeleted); }

// Whether any item of the tree carries the bits.
bool AnyCarries(Sketch* s, uint32_t bits) {
  for (int32_t i = 0; bits && s && i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemDeleted) continue;
    if (s->items[i].flags & bits) return true;
    if (AnyCarries(GetObjChildSketch(s, i), bits)) return true;
  }
  return false;
}

// Moves the selection of the tree into the bits; a selected molecule group
// stands for all its members.
void SelectionToBits(Sketch* s, uint32_t bits, bool whole = false) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemDeleted) continue;
    bool selected = whole || (s->items[i].flags & kItemSelected);
    if (selected) s->items[i].flags |= bits;
    SelectionToBits(GetObjChildSketch(s, i), bits, selected && s->items[i].type == kObjMolGroup);
  }
}

// Selected items not yet highlighted get the highlight and a scratch mark
// that names them.
void MarkNewHighlight(Sketch* s, uint32_t bit, uint32_t mark, bool whole = false) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    uint32_t& f = s->items[i].flags;
    if (f & kItemDeleted) continue;
    bool selected = whole || (f & kItemSelected);
    if (selected && !(f & bit)) f |= bit | mark;
    MarkNewHighlight(GetObjChildSketch(s, i), bit, mark, selected && s->items[i].type == kObjMolGroup);
  }
}

void DropNewHighlight(Sketch* s, uint32_t bit, uint32_t mark) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    uint32_t& f = s->items[i].flags;
    if (f & mark) f &= ~bit;
    DropNewHighlight(GetObjChildSketch(s, i), bit, mark);
  }
}

// Opens the dialog on the sketch unless it is open, gives it the mode and
// refreshes it.
void OpenDialogOn(Sketch* s, int32_t mode, WPARAM refresh) {
  if (!GetAttachDataState()) AttachDataToolChanged(kTextTool, 1);
  SetAttachTargetSketch(s);
  SetAttachStep(mode);
  SendAttachDataMessage(kAttachDataMessage, refresh, 0);
}

// The mode the highlighted objects give the dialog: 0 no valid target, 2
// exactly one S-group or molecule group, else 1.
int32_t TargetMode(Sketch* s, uint32_t bit) {
  // A mixture that can take no data (two S-groups, an S-group with atoms)
  // is refused with its message.
  if (!HasAttachTargets(s) || !CheckAttachSelection(s, bit)) return 0;
  if (CountIfAllOfKind(s, kObjSgroup, bit) == 1 || CountIfAllOfKind(s, kObjMolGroup, bit) == 1) return 2;
  return 1;
}

void HighlightMembers(Sketch* level, int32_t group, uint32_t bit) {
  static int32_t members[kMaxMembers];
  int32_t n = GetDataSgroupMembers(level, group, members, kMaxMembers);
  for (int32_t k = 0; k < n; ++k)
    if (Live(level, members[k])) level->items[members[k]].flags |= bit;
}

// A data S-group's value is taken up for editing with its members
// highlighted.
void EditDataSgroup(Sketch* s, Sketch* level, int32_t group, uint32_t bit) {
  HighlightMembers(level, group, bit);
  level->items[group].flags |= bit;
  OpenDialogOn(s, 2, 2);
  SetCurrentDataSgroup(level, group);
  StartTextEdit(s);
}

// A lasso of enough points became the highlight; 1 when the press ended
// with it, 0 when it was too short and counts as a click.
int LassoPick(Sketch* s, SkPoint p, int shift, uint32_t bit) {
  int32_t n = 0;
  QELGlobalHandle path = TrackLasso(s, p, &n, kSelectTool);
  if (!path) return 0;
  EraseLassoPath(path, 1);
  EndSelectionDrag(s);
  if (n < kMinLassoPoints) {
    // Too short: whatever the lasso caught is let go and the press is a
    // click.
    DeselectAll(s);
    return 0;
  }
  PropagateGroupSelection(s, 1, kSelectTool);
  if (shift) {
    // The selection joins the highlight only when together they are a
    // valid target.
    uint32_t mark = AllocTempFlagBit();
    bool valid = false;
    if (mark) {
      MarkNewHighlight(s, bit, mark);
      valid = HasAttachTargets(s) != 0;
      if (!valid) DropNewHighlight(s, bit, mark);
      ClearItemFlagsDeep(s, mark);
      FreeTempFlagBit(mark);
    }
    if (!valid) {
      DeselectAll(s);
      return 1;
    }
  } else {
    ClearItemFlagsDeep(s, bit);
    SelectionToBits(s, bit);
  }
  DeselectAll(s);
  Sketch* dataLevel = nullptr;
  int32_t data = CountIfAllOfKind(s, kObjDataSgroup, bit) == 1 ? OnlyItemOfKind(s, kObjDataSgroup, bit, &dataLevel) : -1;
  int32_t mode = TargetMode(s, bit);
  if (data >= 0) {
    EditDataSgroup(s, dataLevel, data, bit);
  } else if (!mode) {
    EndBlink();
  } else {
    OpenDialogOn(s, mode, 2);
  }
  return 1;
}

// A picked object: the highlight, a data value or a text to edit.
void PickObject(Sketch* s, Sketch* level, int32_t item, int shift, uint32_t bit) {
  if (!shift) ClearItemFlagsDeep(s, bit);
  int32_t type = level->items[item].type;
  bool sgroupTarget = type == kObjSgroup && SkGetSgroupType(level, item) >= 3;
  if (type == kObjAtom || type == kObjBond || type == kObjMolGroup || sgroupTarget) {
    ToggleBlinkHighlight(level, item);
    OpenDialogOn(s, type == kObjAtom || type == kObjBond ? 1 : 2, 3);
    int32_t mode = TargetMode(s, bit);
    if (mode)
      SetAttachStep(mode);
    else
      ToggleBlinkHighlight(level, item);
  } else if (type == kObjDataSgroup) {
    EditDataSgroup(s, level, item, bit);
  } else if (type == kObjText) {
    AttachDataToolChanged(kTextTool, 0);
    StartTextEdit(s);
  } else {
    StartTextEdit(s);
  }
}

}  // namespace

int IsEmptyClickPendingForTest() { return g_emptyClickPending; }

void ToggleBlinkHighlight(Sketch* s, int32_t item) {
  uint32_t bit = GetBlinkFlag();
  if (!bit || !Live(s, item)) return;
  s->items[item].flags ^= bit;
  PropagateGroupSelectionMask(GetRootSketch(s), 0, kSelectTool, bit);
  StartBlink();
}

void TextToolClick(Sketch* s, int shift, int ctrl) {
  if (!s) return;
  SkPoint p = MousePoint();
  DeselectAll(s);
  if (!IsWindowBlinking()) {
    GetBlinkBit(nullptr, 0);
    StartBlink();
  }
  uint32_t bit = GetBlinkFlag();

  if (HasCurrentDataSgroup() && !shift) {
    // The value typed for the dialog's field is taken over first; an
    // invalid field name keeps the press from going on.
    if (ValidateDialogFieldName(1) != 0) return;
    EndTextEdit(s, 0);
    if (!RecordDialogFieldName()) return;
    ClearItemFlagsDeep(s, bit);
    g_emptyClickPending = 0;
  }

  Sketch* level = nullptr;
  int32_t picked = FindObjectAtPoint(s, p, ctrl ? 1u : 0u, kSelectTool, &level);
  bool highlighted = AnyCarries(s, bit);
  if (picked >= 0 && (!highlighted || shift)) {
    int32_t type = level->items[picked].type;
    if (type == kObjText) {
      AttachDataToolChanged(kTextTool, 0);
      StartTextEdit(s);
      return;
    }
    if (type == kObjDataSgroup) {
      PickObject(s, level, picked, shift, bit);
      return;
    }
  }
  if (!highlighted || shift) {
    if (LassoPick(s, p, shift, bit)) return;
  }

  picked = FindObjectAtPoint(s, p, ctrl ? 1u : 0u, kSelectTool, &level);
  highlighted = AnyCarries(s, bit);
  if (picked < 0 || (highlighted && !shift)) {
    if (GetAttachDataState()) {
      if (highlighted) {
        g_emptyClickPending = 0;
        SetAttachStep(2);
        SendAttachDataMessage(kAttachDataMessage, 2, 0);
        StartTextEdit(s);
      } else {
        if (g_emptyClickPending) QELMessageDialog(GetSketchWindow(), kMsgPickTarget, nullptr, nullptr, MB_OK);
        g_emptyClickPending = 1;
      }
    } else {
      if (highlighted) OpenDialogOn(s, 2, 2);
      StartTextEdit(s);
    }
    return;
  }
  PickObject(s, level, picked, shift, bit);
}

void AttachDataToObjects(Sketch* s) {
  if (!s) return;
  bool valid = false;
  if (AnyCarries(s, kItemSelected)) {
    bool blinking = IsWindowBlinking() != 0;
    if (uint32_t bit = GetBlinkBit(nullptr, 0)) {
      ClearItemFlagsDeep(s, bit);
      SelectionToBits(s, bit);
      valid = SelectionHasAttachables(s, bit) && CheckAttachSelection(s, bit);
      if (!valid) ClearItemFlagsDeep(s, bit);
    }
    if (!valid) {
      if (!blinking) EndBlink();
      DeselectAll(s);
    }
  }
  SetAttachOpenedByMenu(1);
  AttachDataToolChanged(kTextTool, 1);
  if (valid) {
    StartBlink();
    OpenDialogOn(s, TargetMode(s, GetBlinkFlag()), 2);
  }
  if (QELWindowRecord* w = GetSketchWindow()) SelectTool(w, GetPaletteButtonTool(kTextButton), kTextButton);
}
