// A value entering a box for display: trigger events 6 and 7 around it,
// texts wrapped and structures fitted to the query and scaled into the box,
// the laid-out extent measured, and the overflow flag set when the data is
// larger than the box. Table cells share the preparation and drawing.
#include "base/forms/box_display.h"
#include "core/framework/window_utils.h"
#include "core/styledtext/edit_text.h"

#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/sketch_handles.h"
#include "base/database/connection_dialogs.h"
#include "base/database/new_database.h"
#include "base/database/object_manager.h"
#include "base/definition/definition_text.h"
#include "base/definition/edit_definition.h"
#include "base/definition/vocabulary.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
#include "base/print/page_layout.h"
#include "base/print/page_view.h"
#include "base/settings/settings_records.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "platform/win_types.h"
#include "base/triggers/base_event_state.h"
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/settings/cfs_settings.h"
#include "core/dialogs/message_boxes.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "vokalib/corelib/structure_display.h"

#include <cstdint>

#include "vokalib/corelib/host_callbacks.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr int32_t kMsgUnableToDisplay = 5783;
constexpr double kStructureOverflow = 0.04;
constexpr int32_t kFloatLabelRoom = 30;
constexpr int32_t kFontFormula = 0x20;

bool IsTextClass(int32_t c) { return c == 1 || c == 4 || c == 5 || c == 6; }

// The largest label font of a reaction's floating boxes plus room.
int32_t FloatBorder(QELGlobalHandle floats) {
  if (!floats) return 0;
  auto* block = static_cast<RxnFloatBlock*>(QELGlobalLock(floats));
  if (!block) return 0;
  int32_t largest = 0;
  for (const FieldDisplay& e : block->entries)
    if (e.field >= 0) largest = std::max(largest, e.fontSize);
  QELGlobalUnlock(floats);
  return largest > 0 ? largest + kFloatLabelRoom : 0;
}

void ScaleDisplayCopy(const RECT* rect, DataEntry* entry, int32_t border) {
  // Map numbers and marks change the labels' extents: the window's flags
  // are in force before the copy is scaled.
  CallWndoSettings();
  SetDisplayBorder(border);
  ScaleSketch(entry->displayCopy, rect);
  SetDisplayBorder(0);
}

// Sketch bounds exist only in virtual units. A mode change prepares the
// record with the window's mapping off; without it the structure would be
// neither scaled nor measured, and drawn shifted by the whole alignment.
class VirtualMappingForSketch {
 public:
  VirtualMappingForSketch() : switched_(qelCurrentTarget() != nullptr && !QELIsVirtualOn()) {
    if (switched_) QELSetVirtualOn();
  }
  ~VirtualMappingForSketch() {
    if (switched_) QELSetVirtualOff();
  }
  VirtualMappingForSketch(const VirtualMappingForSketch&) = delete;
  VirtualMappingForSketch& operator=(const VirtualMappingForSketch&) = delete;

 private:
  bool switched_;
};

void UpperCase(QELGlobalHandle handle) {
  char* text = static_cast<char*>(QELGlobalLock(handle));
  if (!text) return;
  for (char* c = text; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  QELGlobalUnlock(handle);
}

}  // namespace

void ApplyStructureDisplayOptions(const StructureDisplayOptions& o) {
  SetStructureDisplayOptions(o.bondScale, o.bondLength, o.hydrogenLabels, o.atomNumbers, o.atomFont.face,
                             o.atomFont.size, o.atomFont.style);
  SetSequenceShowFields(o.residueBrackets, o.leavingGroups, o.sequenceBonds, o.crosslinkBonds);
  if (o.queryHilite) SetQueryHiliteColor(o.queryHiliteColor);
}

void RegisterQuerySketch(const FieldDisplay* display, QELGlobalHandle sketch) {
  if (!display || !sketch || !DSStructType(DSGetFieldType(display->field))) return;
  RegisterQuerySketchHandle(sketch, display->field);
}

void ReleaseQuerySketch(const FieldDisplay* display, QELGlobalHandle sketch) {
  if (!display || !sketch || display->displayClass != kDisplayStructure) return;
  ReleaseQuerySketchHandle(sketch);
}

void PrepareDataForDisplay(const RECT* rect, FieldDisplay* display, QELGlobalHandle floats, int32_t hilite,
                           DataEntry* entry, QELGlobalHandle query, int32_t expand, int32_t set) {
  if (!entry->data) return;
  if (display->displayClass != kDisplayStructure) {
    if (display->displayClass == kDisplayBinary) {
      qelGlobalFree(entry->data);
      entry->data = MakeBinaryDataText(display, entry->value);
      if (!entry->data) return;
    }
    WrapTextToWidth(rect, display, &entry->data);
    entry->displayCopy = 0;
    if (DSNumericType(display->field) && display->scientific) UpperCase(entry->data);
    return;
  }

  if (entry->displayCopy && entry->displayCopy != entry->data) DeleteSketchHandle(entry->displayCopy);
  entry->displayCopy = 0;
  VirtualMappingForSketch mapping;
  bool plain = set == 1 || !DSValidNonRootField(display->field);
  if (!plain && hilite && DSStructType(display->fieldType) && query && !NoStructureExists(query)) {
    if (QELGlobalHandle fitted = FitSketchToQuery(display->field, entry->data, query)) {
      entry->data = fitted;
      ReadySketch(fitted);
    }
  }
  entry->displayCopy = CopySketchHandle(entry->data);
  if (entry->displayCopy) {
    if (expand) ExpandAllAbbrevsFromHandle(entry->displayCopy);
    COLORREF color = display->dataColor;
    SetSketchPenColor(entry->displayCopy, color);
    ScaleDisplayCopy(rect, entry, plain ? 0 : FloatBorder(floats));
    if (!plain) SetReactionFloatTexts(display->field, entry->displayCopy, floats, -1);
  } else {
    QELErrorWindow(nullptr, kMsgUnableToDisplay, nullptr, nullptr);
    DeleteSketchHandle(entry->data);
    entry->data = 0;
  }
}

void MeasureDataContent(RECT* out, FieldDisplay* display, const DataEntry* entry, QELSTable cache) {
  *out = RECT{0, 0, 0, 0};
  if (display->displayClass == kDisplayStructure) {
    VirtualMappingForSketch mapping;
    if (entry->displayCopy) GetSketchBoundingBox(entry->displayCopy, out);
    return;
  }
  bool formula = display->displayClass == kDisplayFormula || (display->fontStyle & kFontFormula);
  if (entry->data) {
    const char* text = static_cast<const char*>(QELGlobalLock(entry->data));
    LayoutTextLines(text, 0, 0, display, out, 0, formula);
    QELGlobalUnlock(entry->data);
  } else if (entry->stringIndex > 0 && cache) {
    char text[32768];
    QELGetSTableString(cache, entry->stringIndex, text, static_cast<int32_t>(sizeof text) - 1);
    LayoutTextLines(text, 0, 0, display, out, 0, formula);
  }
}

void DrawDataEntry(FieldDisplay* display, const RECT* frame, const RECT* dataRect, const DataEntry* entry,
                   QELSTable cache) {
  if (!entry->data && !(entry->stringIndex > 0 && cache)) return;
  COLORREF saved = 0;
  QELGetPenColor(&saved);
  bool text = IsTextClass(display->displayClass) || display->displayClass == kDisplayNone;
  if (text) SelectDisplayFont(display);
  RECT placed{};
  AlignRectInRect(&placed, display->dataAlign, frame, dataRect);
  QELSetPenColor(&display->dataColor);
  if (text) {
    bool formula = display->displayClass == kDisplayFormula || (display->fontStyle & kFontFormula);
    RECT width{placed.left, placed.top, placed.left + (dataRect->right - dataRect->left), placed.bottom};
    if (entry->data) {
      const char* chars = static_cast<const char*>(QELGlobalLock(entry->data));
      LayoutTextLines(chars, placed.left, placed.top, display, &width, 1, formula);
      QELGlobalUnlock(entry->data);
    } else {
      char chars[32768];
      QELGetSTableString(cache, entry->stringIndex, chars, static_cast<int32_t>(sizeof chars) - 1);
      LayoutTextLines(chars, placed.left, placed.top, display, &width, 1, formula);
    }
  } else if (display->displayClass == kDisplayStructure && entry->displayCopy) {
    // The structure keeps its own coordinates; the origin moves it to where
    // the alignment placed its extent.
    int32_t dx = placed.left - dataRect->left;
    int32_t dy = placed.top - dataRect->top;
    POINT origin{0, 0};
    GetWindowOrgEx(QELGetTargetDC(), &origin);
    QELApplyWindowOrigin(origin.x - dx, origin.y - dy);
    // Each window shows atom maps and marks by its own mode's settings.
    CallWndoSettings();
    // Labels measured in the mapping drawn with (a printer's differs from
    // the screen's), so that the bonds end at the labels as drawn.
    ReadySketch(entry->displayCopy);
    DrawSketch(entry->displayCopy);
    QELApplyWindowOrigin(origin.x, origin.y);
  }
  QELSetPenColor(&saved);
}

void GetBoxDataFrame(FormObject* object, const RECT* placed, RECT* frame) {
  // The caller holds the box locked.
  GetObjInnerRect(object, frame);
  BoxRecord* box = object->box;
  if (box == nullptr || box->label == 0 || QELEditTextIsEmpty(box->label)) return;
  RECT labelArea = *frame;
  int32_t inset = QELXVirtual(2);
  QELInsetRect(&labelArea, inset, inset);
  RECT label{};
  uint32_t flags = QELEditTextGetFlags(box->label);
  AlignTextInRect(box->label, box->labelAlign, &labelArea, 0, &label);
  QELEditTextSetFlags(box->label, flags);
  int32_t height = frame->bottom - frame->top;
  // Only a label in the upper half has a band the data can keep below; a
  // box too small for both keeps its whole inner rectangle. A structure
  // gives up little of its height: shrunk further, its bonds between two
  // labels would vanish under them.
  if (label.bottom <= label.top || label.top - frame->top > height / 2) return;
  bool structure = box->display.displayClass == kDisplayStructure;
  int32_t left = frame->bottom - label.bottom;
  if (structure ? left * 4 < height * 3 : left * 3 < height) return;
  if (!structure) {
    bool over = placed != nullptr && placed->left < label.right && label.left < placed->right &&
                placed->top < label.bottom && label.top < placed->bottom;
    if (!over) return;
  }
  frame->top = label.bottom;
}

int32_t GetBoxDataRects(FormObject* object, int32_t set, RECT* display, RECT* data) {
  if (!object || object->kind != kObjBox || set < 0 || set >= kDataSets || !LockFormObjRows(object, set)) return 0;
  BoxRecord* box = object->box;
  int32_t shown = box->sets[set].entry.data ? 1 : 0;
  if (shown) {
    // Where DrawBox places the data: the data rectangle aligned in the
    // box's data frame.
    RECT inner;
    GetObjInnerRect(object, &inner);
    *data = box->sets[set].rect;
    AlignRectInRect(display, box->display.dataAlign, &inner, data);
    RECT frame;
    GetBoxDataFrame(object, display, &frame);
    AlignRectInRect(display, box->display.dataAlign, &frame, data);
  }
  UnlockFormObjRows(object, set);
  return shown;
}

int GetBoxDataEntry(FormObject* object, int32_t set, DataEntry* out) {
  *out = DataEntry{};
  if (!object || object->kind != kObjBox || set < 0 || set >= kDataSets || !LockFormObj(object)) return 0;
  *out = object->box->sets[set].entry;
  UnlockFormObj(object);
  return 1;
}

int32_t SetBoxData(FormObject* object, int32_t set, QELGlobalHandle data, int32_t value) {
  if (FireFormObjTrigger(object, -1, -1, 6) == 1) {
    // The box took the handle over: a refused value that is not already
    // the box's own data is freed, not lost.
    DataEntry shown{};
    if (data && GetBoxDataEntry(object, set, &shown) && shown.data != data) {
      DataEntry refused{};
      refused.data = data;
      FieldDisplay display{};
      GetBoxFieldDisplay(object, &display);
      FreeDataEntry(&display, &refused, 0);
    }
    return 1;
  }
  if (set >= 0 && set < kDataSets && object->kind == kObjBox && LockFormObjRows(object, set)) {
    BoxRecord* box = object->box;
    if (data) object->flags |= kObjShowsData;
    else object->flags &= ~kObjShowsData;
    RECT inner;
    GetObjInnerRect(object, &inner);
    DataEntry& entry = box->sets[set].entry;
    if (data != entry.data) ResetFormObjDataSet(object, set);
    entry.stringIndex = 0;
    entry.data = data;
    entry.value = value;
    if (box->display.displayClass == kDisplayStructure) {
      if (set == 1) RegisterQuerySketch(&box->display, data);
      ApplyStructureDisplayOptions(box->structure);
      // A structure is fitted below the box's label.
      GetBoxDataFrame(object, nullptr, &inner);
    }
    PrepareDataForDisplay(&inner, &box->display, box->floatBlock, box->structure.queryHilite, &entry,
                          box->sets[1].entry.data, box->structure.expandResidues, set);
    box->sets[set].rect = RECT{0, 0, 0, 0};
    if (entry.data) MeasureDataContent(&box->sets[set].rect, &box->display, &entry, 0);
    object->flags &= ~kObjOverflow;
    if (set == 0) {
      const RECT& r = box->sets[set].rect;
      double w = r.right - r.left, h = r.bottom - r.top;
      double W = object->coords.right - object->coords.left, H = object->coords.bottom - object->coords.top;
      bool over;
      if (box->display.displayClass == kDisplayStructure)
        over = (w > 0 && (w - W) / w > kStructureOverflow) || (h > 0 && (h - H) / h > kStructureOverflow);
      else
        over = w > W || h > H;
      if (over) object->flags |= kObjOverflow;
    }
    // A named box is a DDE item: its advise links hear of the new value.
    // The notice may draw, so the clip area of the caller's drawing is
    // kept around it.
    if (box->name[0]) {
      char name[kObjNameMax + 1];
      std::memcpy(name, box->name, sizeof name);
      QELGetClipArea(nullptr);
      NotifyDDEItem(name);
      QELSetClipArea(nullptr);
    }
    UnlockFormObjRows(object, set);
  }
  return FireFormObjTrigger(object, -1, -1, 7);
}

void RefreshBoxData(FormObject* object, int32_t set) {
  if (!object || object->kind != kObjBox || set < 0 || set >= kDataSets) return;
  // A remote server orients the hits it sends by the box they are shown in.
  if (LockFormObj(object)) {
    if (object->box->display.displayClass == kDisplayStructure) SendCFSOrientation(&object->box->structure.orientHits);
    UnlockFormObj(object);
  }
  if (set != 0) {
    DataEntry entry{};
    GetBoxDataEntry(object, set, &entry);
    SetBoxData(object, set, entry.data, entry.value);
    return;
  }
  if (!LockFormObj(object)) return;
  FieldDisplay display = object->box->display;
  UnlockFormObj(object);
  QELGlobalHandle value = 0;
  int32_t number = 0;
  if (DSValidField(display.field)) {
    int32_t saved = DSGetCursorContext();
    DSSetCursorContext(DSGetFieldParent(display.field));
    value = DSGetFormattedField(display.field, display.formatStr, 0);
    DSSetCursorContext(saved);
    if (value && display.displayClass == kDisplayStructure) {
      QELGlobalHandle packed = value;
      value = UnpackSketchHandle(QELGlobalLock(packed), QELGlobalSize(packed));
      QELGlobalUnlock(packed);
      qelGlobalFree(packed);
    } else if (value && display.displayClass == kDisplayBinary) {
      number = QELGlobalSize(value);
    }
  }
  SetBoxData(object, 0, value, number);
}

void RedrawFormObjData(FormObject* object, int32_t set) {
  if (!object) return;
  if (object->kind == kObjBox) {
    InvalidateBoxData(object, set);
  } else {
    RECT r = object->coords;
    QELInvalidateRect(&r, 1);
  }
}
