// Applying the working copy to boxes and comparing boxes with it. Every
// step looks at its difference bit first, so an undecided property keeps
// each box's own value.
#include "base/forms/box_record.h"
#include "base/properties/box_properties.h"
#include "base/properties/floating_block_edit.h"
#include "base/properties/property_differences.h"
#include "base/properties/structure_display_edit.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "core/framework/window_utils.h"
#include "vokalib/ds/ds_fields.h"

#include <cstdint>
#include <cstring>

namespace {

// Carries property values between one working copy and the boxes it stands for.
// CompareBoxProperties sets a difference bit where a further box disagrees with the copy, and
// ApplyBoxProperties later writes to a box what is not marked. Both work on the BoxEdit passed in,
// whose boxDiff, chemDiff and floatDiff hold the marks and whose kinds records the field types met
// so far. Comparing can also change the copy, which takes over a label, structure settings or a
// floating block that it had no counterpart for. Both do nothing until haveCopy is set.
struct SideBit {
  uint32_t diff;
  int32_t hidden;  // the box's hidden-side bit
};
constexpr SideBit kSides[] = {{kDiffTopSide, 1}, {kDiffRightSide, 2}, {kDiffBottomSide, 4}, {kDiffLeftSide, 8}};

// The defaults (empty face, size -1, mask 0) stand for no known value, and are what StyleOf
// returns for a missing label.
struct LabelStyle {
  char face[32] = {};
  int32_t size = -1;
  uint8_t mask = 0;
  uint8_t style = 0;
};

LabelStyle StyleOf(EditTextHandle label) {
  LabelStyle s;
  if (label) QELEditTextGetStyleFromHdl(label, s.face, &s.size, &s.mask, &s.style);
  return s;
}

bool IsGraphicType(int32_t type) { return type == 9 || type == 10 || type == 15; }

}  // namespace

// One static instance, so state from an earlier run stays in it until it is overwritten.
BoxEdit& CurrentBoxEdit() {
  static BoxEdit edit;
  return edit;
}

void ApplyBoxProperties(BoxEdit& edit, FormObject* box) {
  if (box == nullptr || box->kind != kObjBox || !edit.haveCopy) return;
  uint32_t b = edit.boxDiff;
  const FormObject& copy = edit.copy;
  BoxRecord* work = copy.box;
  if (!LockFormObj(box)) return;
  BoxRecord* record = box->box;
  // Replaces one side's bit and leaves the others. With sides 5 in the box and 2 in the copy, and
  // only the right side decided, the result is 7.
  for (const SideBit& s : kSides) {
    if (b & s.diff) continue;
    record->sides = (record->sides & ~s.hidden) | (work->sides & s.hidden);
  }
  if (!(b & kDiffBorderWidth)) box->penWidth = copy.penWidth;
  if (!(b & kDiffBorderStyle)) box->penStyle = copy.penStyle;
  if (!(b & kDiffBorderColor)) box->penColor = copy.penColor;
  if (!(b & kDiffHidden)) box->hidden = copy.hidden;
  if (!(b & kDiffLabelColor)) record->labelColor = work->labelColor;
  if (!(b & kDiffLabelAlign)) SetBoxLabelAlign(box, work->labelAlign);
  if (!(b & kDiffFillColor)) record->patternColor = work->patternColor;
  if (!(b & kDiffFillPattern)) record->patternIndex = work->patternIndex;
  if (!(b & kDiffFunction)) std::memcpy(record->trigger, work->trigger, sizeof record->trigger);
  if (!edit.several) {
    // A duplicate is handed over, so the working copy keeps its own label handle. Text and name
    // are written for a single box only; several boxes keep their own.
    SetBoxLabel(box, work->label ? QELEditTextCopyBuffer(work->label) : 0);
    std::memcpy(record->name, work->name, sizeof record->name);
  } else if (record->label && work->label) {
    // With several boxes only the label's style is carried over. Undecided parts are reset to the
    // no-value settings of LabelStyle before the restyle.
    LabelStyle s = StyleOf(work->label);
    if (b & kDiffLabelFace) s.face[0] = '\0';
    if (b & kDiffLabelSize) s.size = -1;
    if (b & kDiffLabelStyle) s.mask = 0, s.style = 0;
    QELEditTextRestyleFromHdl(record->label, s.face, s.size, s.mask, s.style);
  }
  // Has to come before ApplyFieldDisplay, while the box's old field can still be compared with the
  // new one; the data sets are reset only when the field really changes.
  if (!(b & kDiffField) && record->display.field != work->display.field) {
    for (int32_t set = 0; set < kDataSets; ++set) ResetFormObjDataSet(box, set);
  }
  ApplyFieldDisplay(&record->display, &work->display, &edit.boxDiff, edit.several ? 0 : 1);
  // Read after the field display was applied, so the steps below go by the type the box has now.
  int32_t type = record->display.fieldType;
  if (IsGraphicType(type)) ApplyStructureDisplay(&record->structure, &work->structure, &edit.chemDiff);
  // Only type 10 keeps a floating block: an existing one is updated, a missing one is copied from
  // the working copy, and for other types it is freed and its handle zeroed.
  if (type == 10) {
    if (record->floatBlock) {
      ApplyFloatingBlock(record->floatBlock, work->floatBlock, &edit.floatDiff);
    } else if (work->floatBlock) {
      record->floatBlock = CopyFloatingBlock(work->floatBlock);
    }
  } else if (record->floatBlock) {
    FreeFloatingBlock(record->floatBlock);
    record->floatBlock = 0;
  }
  box->flags |= kObjModified;
  UnlockFormObj(box);
  InvalidateFormObj(box, 1);
}

void CompareBoxProperties(BoxEdit& edit, FormObject* box) {
  if (box == nullptr || box->kind != kObjBox || !edit.haveCopy) return;
  if (!LockFormObj(box)) return;
  BoxRecord* record = box->box;
  FormObject& copy = edit.copy;
  BoxRecord* work = copy.box;
  // A reference, so marks add up over successive calls, one for each further box.
  uint32_t& b = edit.boxDiff;
  for (const SideBit& s : kSides) {
    if ((record->sides & s.hidden) != (work->sides & s.hidden)) b |= s.diff;
  }
  if (box->penWidth != copy.penWidth) b |= kDiffBorderWidth;
  if (box->penStyle != copy.penStyle) b |= kDiffBorderStyle;
  if (!QELColorsEqual(&box->penColor, &copy.penColor)) b |= kDiffBorderColor;
  if (box->hidden != copy.hidden) b |= kDiffHidden;
  if (!QELColorsEqual(&record->labelColor, &work->labelColor)) b |= kDiffLabelColor;
  if (record->labelAlign != work->labelAlign) b |= kDiffLabelAlign;
  if (!QELColorsEqual(&record->patternColor, &work->patternColor)) b |= kDiffFillColor;
  if (record->patternIndex != work->patternIndex) b |= kDiffFillPattern;
  // Once two functions differ the copy's text is emptied. A later box with an empty function then
  // compares equal, but the bit stays set.
  if (std::strncmp(record->trigger, work->trigger, sizeof record->trigger) != 0) {
    b |= kDiffFunction;
    work->trigger[0] = '\0';
  }
  if (work->label) {
    const uint32_t all = kDiffLabelFace | kDiffLabelSize | kDiffLabelStyle;
    // Skipped once face, size and style are all marked, as nothing more could be learned.
    if ((b & all) != all && record->label) {
      LabelStyle mine = StyleOf(record->label);
      LabelStyle theirs = StyleOf(work->label);
      if (std::strncmp(mine.face, theirs.face, sizeof mine.face) != 0) b |= kDiffLabelFace;
      // A size of -1 or a mask of 0 on either side counts as a difference, even when both sides
      // have it.
      if (mine.size == -1 || theirs.size == -1 || mine.size != theirs.size) b |= kDiffLabelSize;
      if (mine.mask == 0 || theirs.mask == 0 || mine.style != theirs.style) b |= kDiffLabelStyle;
    }
  } else if (record->label) {
    // The copy had no label so far, so this one becomes the reference for later boxes, and no
    // style bit is set.
    work->label = QELEditTextCopyBuffer(record->label);
  }
  int32_t type = record->display.fieldType;
  if (IsGraphicType(type)) {
    // The copy's structure settings are compared only if an earlier box was of a graphic kind;
    // otherwise this box's settings become the reference without a mark.
    if (edit.kinds & (kKindStructure | kKindReaction | kKindSketch)) {
      CompareStructureDisplay(&record->structure, &work->structure, &edit.chemDiff);
    } else {
      work->structure = record->structure;
    }
  }
  if (type == 10 && record->floatBlock) {
    if (edit.kinds & kKindReaction) {
      CompareFloatingBlock(record->floatBlock, work->floatBlock, &edit.floatDiff);
    } else {
      // Frees the copy's old block before the handle is overwritten, which would otherwise leak
      // it.
      if (work->floatBlock) FreeFloatingBlock(work->floatBlock);
      work->floatBlock = CopyFloatingBlock(record->floatBlock);
    }
  }
  CompareFieldDisplay(&record->display, &work->display, &b);
  // Comes after the tests of kinds above; if this box's own type were added earlier, its settings
  // would be compared with a copy that never held any.
  AddFieldKind(type, &edit.kinds);
  UnlockFormObj(box);
}
