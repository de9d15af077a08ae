// A data box's life: its block made from the form defaults, deep-copied
// with the object and freed with it; its label typed in place; its data
// area repainted; and the box drawn with only its visible sides, its label
// and its data (data modes) or a caption of its field (Forms mode).
#include "base/forms/box_record.h"
#include "base/browse/zoom_box.h"
#include "base/forms/form_defaults.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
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
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "base/settings/settings_ids.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/window_utils.h"
#include "core/styledtext/edit_text_layout.h"
#include "core/textedit/in_place_edit.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/query/q_language.h"

#include <cstdint>
#include <cstring>

namespace {

// String 5281: the Forms-mode caption of a box whose default is today's date.
constexpr const char kTodaysDate[] = "Today's Date";
// Existing labels are given the same layout flags as the editor, so both lay the text out alike.
constexpr uint32_t kLabelLayoutFlags = 0x8400;

// The terminating zero is copied along, which is why the block is one byte longer than the text.
// The caller frees the handle. It is 0 when there is no memory.
QELGlobalHandle TextHandle(const char* text) {
  int32_t length = static_cast<int32_t>(std::strlen(text));
  QELGlobalHandle handle = qelGlobalAlloc(length + 1);
  if (!handle) return 0;
  std::memcpy(QELGlobalLock(handle), text, static_cast<size_t>(length) + 1);
  QELGlobalUnlock(handle);
  return handle;
}

}  // namespace

void GetBoxCaption(const FieldDisplay* d, char* out, int32_t size) {
  const FieldDisplay& display = *d;
  out[0] = '\0';
  // A field comes before a default: a box with both a field and today's date as its default shows
  // the field's name. Without either the caption stays empty.
  if (display.field > 0) {
    char name[64] = {};
    DSGetFieldName(name, display.field);
    std::strncpy(out, name, static_cast<size_t>(size - 1));
  } else if (display.defaultKind == kDefaultDate) {
    std::strncpy(out, kTodaysDate, static_cast<size_t>(size - 1));
  } else if (display.defaultKind > 0) {
    std::strncpy(out, display.defaultStr, static_cast<size_t>(size - 1));
  }
  // strncpy writes no terminator when the source fills the space. With a size of 8, "Molecular" is
  // cut to "Molecul" and the zero goes to position 7. The size must therefore be at least 1.
  out[size - 1] = '\0';
}

// A set bit leaves its side out: 1 the top, 2 the right, 4 the bottom and 8 the left. A value of 5
// draws just the right and left sides, and 0 draws all four.
void DrawRectSides(const RECT* r, int32_t skip) {
  if (!(skip & 1)) {
    QELMoveTo(r->left, r->top);
    QELLineTo(r->right, r->top);
  }
  if (!(skip & 2)) {
    QELMoveTo(r->right, r->top);
    QELLineTo(r->right, r->bottom);
  }
  if (!(skip & 4)) {
    QELMoveTo(r->right, r->bottom);
    QELLineTo(r->left, r->bottom);
  }
  if (!(skip & 8)) {
    QELMoveTo(r->left, r->bottom);
    QELLineTo(r->left, r->top);
  }
}

// The pen values are kept in the object itself and the other defaults in the block, so an object
// whose block could not be allocated still has its pen.
void InitNewBox(FormObject* object) {
  object->penColor = FormDefaultColor(kSetBorderColor);
  object->penStyle = FormDefaultInt(kSetBorderStyle);
  object->penWidth = FormDefaultInt(kSetBorderWidth);
  QELGlobalHandle handle = qelGlobalAlloc(static_cast<int32_t>(sizeof(BoxRecord)));
  // The handle is stored before it is tested, so after a failed allocation the object holds 0,
  // which the accessors and FreeBoxData accept as having no block.
  object->data = handle;
  if (!handle) return;
  auto* box = static_cast<BoxRecord*>(QELGlobalLock(handle));
  box->sides = FormDefaultInt(kSetSides);
  box->labelAlign = FormDefaultInt(kSetLabelAlign);
  box->labelColor = FormDefaultColor(kSetLabelColor);
  box->patternIndex = FormDefaultInt(kSetPatternStyle);
  box->patternColor = FormDefaultColor(kSetPatternColor);
  InitStructureDisplay(&box->structure);
  InitFieldDisplay(&box->display);
  for (BoxDataSet& set : box->sets) {
    // Data entries start with -1 here and not 0, in both the current and any further set of the
    // box.
    set.entry.reserved = -1;
    set.entry.stringIndex = 0;
  }
  QELGlobalUnlock(handle);
}

// The result is 1 only if a new block was made. The target's former handle is overwritten and not
// freed, so the target must not own a block when it is passed in.
int CopyBoxData(FormObject* to, const FormObject* from) {
  to->data = 0;
  if (!from->data) return 0;
  int32_t size = static_cast<int32_t>(sizeof(BoxRecord));
  QELGlobalHandle handle = qelGlobalAlloc(size);
  if (!handle) return 0;
  auto* source = static_cast<BoxRecord*>(QELGlobalLock(from->data));
  auto* copy = static_cast<BoxRecord*>(QELGlobalLock(handle));
  *copy = *source;
  // The assignment above copied the handles as they are. The label and the floating block need
  // copies of their own, or freeing one box would leave the other with dead handles.
  copy->label = source->label ? QELEditTextCopyBuffer(source->label) : 0;
  copy->floatBlock = source->floatBlock ? CopyFloatingBlock(source->floatBlock) : 0;
  // The cached font and the data handles still name the source's.
  ForgetDisplayFont(&copy->display);
  // The copy starts without data. Its entries are only forgotten, because the data they name
  // belongs to the source.
  ClearBoxDataSets(copy);
  QELGlobalUnlock(handle);
  QELGlobalUnlock(from->data);
  to->data = handle;
  return 1;
}

// The order matters: the label and the data sets are released through the block, so they go while
// it still exists. An object without a block is left alone, which makes a second call harmless.
void FreeBoxData(FormObject* object) {
  if (!object->data) return;
  DeleteBoxLabel(object);
  ResetBoxDataSets(object);
  if (LockFormObj(object)) {
    BoxRecord* box = object->box;
    SetDisplayFontParts(&box->display, 0, 0, 0, 0, 0, nullptr);
    QFree(box->display.compiledCalc);
    box->display.compiledCalc = nullptr;
    if (box->floatBlock) FreeFloatingBlock(box->floatBlock);
    box->floatBlock = 0;
    UnlockFormObj(object);
  }
  // Every lock of the block ends with the object.
  while (object->lockCount > 0) UnlockFormObj(object);
  // The block may be freed only after the loop has brought the lock count to zero. Clearing the
  // handle then marks the object as empty.
  qelGlobalFree(object->data);
  object->data = 0;
}

// The label's handle is lent to the editor while the box still names it. If the edit ends with the
// same handle, SetBoxLabel keeps it alive. A positive firstChar is the key that started the edit
// and becomes the first typed character.
void EditBoxLabel(FormObject* object, int32_t firstChar) {
  if (!LockFormObj(object) || !object->box) {
    if (object && object->lockCount) UnlockFormObj(object);
    return;
  }
  BoxRecord* box = object->box;
  RECT rect;
  GetObjInnerRect(object, &rect);
  int32_t inset = QELXVirtual(2);
  // DrawBox insets the label by the same two pixels, so the text does not jump when the editor
  // opens over it.
  QELInsetRect(&rect, inset, inset);

  char face[64] = {};
  int32_t size = 0;
  uint8_t mask = 0;
  uint8_t style = 0;
  // An existing label is edited in its own font, and only a new one starts with the label font
  // from the form defaults.
  if (box->label) {
    QELEditTextGetStyleFromHdl(box->label, face, &size, &mask, &style);
  } else {
    FormFont font;
    FormDefaultFont(kSetLabelFont, &font);
    // The buffer was zeroed and its last byte is not written, so the name is terminated even if it
    // is cut.
    std::strncpy(face, font.face, sizeof face - 1);
    size = font.size;
    style = static_cast<uint8_t>(font.style);
  }
  // The style has to be set before the editor is created, as in the text tool.
  QELEditTextStyle(face, size, style);
  uint32_t align = AlignToEditTextFlags(static_cast<uint32_t>(box->labelAlign));
  if (box->label) QELEditTextSetFlags(box->label, kLabelLayoutFlags);
  QELWindowRecord* window = CurrentFormWindow();
  if (window) {
    CreateInPlaceTextEdit(window, &rect, box->label, align, kLabelLayoutFlags);
    // The character can be put in only once the editor exists, so a box without a form window
    // drops it.
    if (firstChar > 0) QELEditTextPokeChar(firstChar);
  }
  UnlockFormObj(object);
}

// The set number is checked before the rows are locked, as it is used as an index into the box's
// sets. A return of 0 from the checks means that nothing was marked for repainting.
int InvalidateBoxData(FormObject* object, int32_t set) {
  if (!object || object->kind != kObjBox || set < 0 || set >= kDataSets || !LockFormObjRows(object, set)) return 0;
  BoxRecord* box = object->box;
  RECT area;
  // With data present, only the rectangle the data takes up is repainted. Without data there is no
  // such rectangle, so the whole inside of the box is.
  if (box->sets[set].entry.data) {
    AlignRectInRect(&area, box->display.dataAlign, &object->coords, &box->sets[set].rect);
    // Data can be larger than its box, and the repainted area must not reach beyond it. If the box
    // ends at 900 and the aligned data at 1100, the right edge becomes 900.
    if (area.left < object->coords.left) area.left = object->coords.left;
    if (area.top < object->coords.top) area.top = object->coords.top;
    if (area.right > object->coords.right) area.right = object->coords.right;
    if (area.bottom > object->coords.bottom) area.bottom = object->coords.bottom;
  } else {
    GetObjInnerRect(object, &area);
  }
  QELInvalidateRect(&area, 1);
  return UnlockFormObjRows(object, set);
}

// Mode 1 draws the frame with the pen colour and fill already set by the caller, and mode 2 draws
// the unfilled outline. Mode 3 adds the label and the data, and mode 4 the label and the caption.
void DrawBox(FormObject* object, int32_t set, int32_t mode) {
  // Hidden boxes are still drawn in Forms mode, where they have to be visible to be edited.
  if (CurrentFormMode() != kModeForms && object->hidden) return;
  int32_t width = object->penWidth;
  int32_t style = object->penStyle;
  COLORREF color = object->penColor;
  int32_t pattern = GetBoxPatternIndex(object);
  COLORREF patternColor = GetBoxPatternColor(object);
  int32_t sides = GetObjSides(object);
  COLORREF savedPen = 0;
  // The caller's pen colour is put back at the end, since both the frame and the label change it.
  QELGetPenColor(&savedPen);
  QELGetClipArea(nullptr);
  RECT inner;
  GetObjInnerRect(object, &inner);

  QELPenSize(width);
  QELPenStyle(static_cast<uint32_t>(style));
  if (mode != 1) {
    QELSetPenColor(&color);
    // The outline drawn while moving or resizing is never filled, not even
    // with the background of a box whose pattern is 0.
    if (mode == 2) {
      QELFillAttribute(0, &patternColor);
    } else if (pattern == 0) {
      COLORREF background = 0;
      QELGetBackground(&background);
      // Pattern 0 fills with the window's background colour, so the box covers whatever lies
      // beneath it.
      QELFillAttribute(1, &background);
    } else {
      QELFillAttribute(pattern, &patternColor);
    }
  }
  // A value of 0 leaves no side out, so one rectangle call draws the frame and its filling.
  // Otherwise the area is erased and filled first and the remaining sides are drawn on top, or the
  // filling would cover them.
  if (sides == 0 || mode == 1 || mode == 2) {
    QELPaintRect(&object->coords);
  } else {
    QELEraseRect(&object->coords);
    QELFillRect(&object->coords);
    DrawRectSides(&object->coords, sides);
  }

  // The clip is narrowed only after the frame is drawn, because the frame lies outside the inner
  // rectangle. From here on long labels and data cannot paint over it.
  QELIntersectClipRect(&inner);
  // If the set number is out of range or the rows cannot be locked, the box is still drawn, but as
  // a frame without contents.
  if ((mode == 3 || mode == 4) && set >= 0 && set < kDataSets && LockFormObjRows(object, set)) {
    BoxRecord* box = object->box;
    RECT labelRect = inner;
    int32_t inset = QELXVirtual(2);
    QELInsetRect(&labelRect, inset, inset);
    if (box->label) {
      QELSetPenColor(&box->labelColor);
      QELDrawFormattedText(box->label, &labelRect);
    }
    if (mode == 3) {
      if (box->display.displayClass == kDisplayStructure) {
        const StructureDisplayOptions& o = box->structure;
        // The structure options are handed over before DrawDataEntry runs, so that each box is
        // drawn with its own settings and not those of the box before it.
        ApplyStructureDisplayOptions(o);
      }
      // The data keeps clear of the label where the box has room for both.
      RECT placed{}, frame{};
      // The data is placed in three steps: it is aligned within the inner rectangle, the frame is
      // then worked out from that place, and the entry is drawn into the frame.
      AlignRectInRect(&placed, box->display.dataAlign, &inner, &box->sets[set].rect);
      GetBoxDataFrame(object, &placed, &frame);
      DrawDataEntry(&box->display, &frame, &box->sets[set].rect, &box->sets[set].entry, 0);
      // Drawn on the rectangle a press is tested against.
      if ((object->flags & kObjOverflow) && set != 1) DrawZoomBox(&object->coords);
    } else {
      // The buffer has room for the longest default string and its terminator, so a default text
      // is not cut here.
      char caption[kDefaultStrMax + 1];
      GetBoxCaption(&box->display, caption, static_cast<int32_t>(sizeof caption));
      QELGlobalHandle text = TextHandle(caption);
      if (text) {
        // The handle is passed by address because wrapping may put another one in its place. The
        // handle drawn and freed below is the one left after wrapping.
        WrapTextToWidth(&inner, &box->display, &text);
        DrawAlignedText(&box->display, &inner, text);
        qelGlobalFree(text);
      }
    }
    UnlockFormObjRows(object, set);
  }
  // The narrowed clip has to be lifted again, or whatever is drawn next would be cut to the inside
  // of this box.
  QELSetClipArea(nullptr);
  QELSetPenColor(&savedPen);
}
