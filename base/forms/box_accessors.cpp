// One field of a box's block at a time, each under the box's own lock; a
// box without a block answers with nothing.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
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
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "core/fonts/font_cache.h"
#include "core/styledtext/edit_text_layout.h"

#include <cstdint>
#include <cstring>

namespace {

// Runs body on the locked block; false when the box has none.
template <typename Body>
bool WithBox(FormObject* object, Body body) {
  // The tests run from left to right, so neither the kind nor the lock is touched for a null
  // object. When one of them fails, the body does not run and the caller's preset result stands.
  if (!object || object->kind != kObjBox || !LockFormObj(object)) return false;
  // A return inside the body leaves only the body, so the unlock below still follows.
  body(object->box);
  UnlockFormObj(object);
  return true;
}

// The target needs max + 1 bytes. With max 4, "abcdef" is stored as "abcd" with the zero at
// position 4. A null source gives an empty string.
void CopyText(char* to, const char* from, int32_t max) {
  std::strncpy(to, from ? from : "", static_cast<size_t>(max));
  to[max] = '\0';
}

}  // namespace

// The box takes the text over and frees its former label, unless it is given the same handle
// again. An empty text is deleted at once and leaves the box without a label.
void SetBoxLabel(FormObject* object, EditTextHandle text) {
  WithBox(object, [&](BoxRecord* box) {
    if (box->label && box->label != text) QELEditTextDelete(box->label);
    // Clearing the field first means that the two early returns below leave no handle to a deleted
    // text behind.
    box->label = 0;
    if (!text) return;
    if (QELEditTextIsEmpty(text)) {
      QELEditTextDelete(text);
      return;
    }
    // The alignment kept in the box overrides the one the text came with, and it is set before the
    // text is laid out again to the object's coordinates.
    QELEditTextSetAlign(text, AlignToEditTextFlags(static_cast<uint32_t>(box->labelAlign)));
    QELEditTextReformat(text, &object->coords);
    box->label = text;
    object->flags |= kObjModified;
  });
}

// The handle still belongs to the box and must not be deleted by the caller. The answer is 0 both
// for a box without a label and for an object that is no box.
EditTextHandle GetBoxLabel(FormObject* object) {
  EditTextHandle label = 0;
  WithBox(object, [&](BoxRecord* box) { label = box->label; });
  return label;
}

// The field is cleared after the delete, so a repeated call does nothing and a later SetBoxLabel
// does not free the text again.
void DeleteBoxLabel(FormObject* object) {
  WithBox(object, [&](BoxRecord* box) {
    if (box->label) QELEditTextDelete(box->label);
    box->label = 0;
  });
}

// The word is kept even when there is no label yet, and SetBoxLabel applies it to the next one.
// The text itself gets the converted flags, not the word.
void SetBoxLabelAlign(FormObject* object, int32_t word) {
  WithBox(object, [&](BoxRecord* box) {
    box->labelAlign = word;
    if (box->label) QELEditTextSetAlign(box->label, AlignToEditTextFlags(static_cast<uint32_t>(word)));
  });
}

int32_t GetBoxLabelAlign(FormObject* object) {
  int32_t word = 0;
  WithBox(object, [&](BoxRecord* box) { word = box->labelAlign; });
  return word;
}

void SetBoxLabelColor(FormObject* object, COLORREF color) {
  WithBox(object, [&](BoxRecord* box) { box->labelColor = color; });
}

// The output is left untouched when the object is no box or has no block, so the caller should
// preset it. GetBoxDataColor works the same way.
void GetBoxLabelColor(FormObject* object, COLORREF* out) {
  WithBox(object, [&](BoxRecord* box) { *out = box->labelColor; });
}

void SetBoxDataAlign(FormObject* object, int32_t word) {
  WithBox(object, [&](BoxRecord* box) { box->display.dataAlign = word; });
}

int32_t GetBoxDataAlign(FormObject* object) {
  int32_t word = 0;
  WithBox(object, [&](BoxRecord* box) { word = box->display.dataAlign; });
  return word;
}

void SetBoxDataColor(FormObject* object, COLORREF color) {
  WithBox(object, [&](BoxRecord* box) { box->display.dataColor = color; });
}

void GetBoxDataColor(FormObject* object, COLORREF* out) {
  WithBox(object, [&](BoxRecord* box) { *out = box->display.dataColor; });
}

// Longer names are cut to kObjNameMax characters, and a null name clears the stored one.
void SetBoxName(FormObject* object, const char* name) {
  WithBox(object, [&](BoxRecord* box) { CopyText(box->name, name, kObjNameMax); });
}

// The buffer needs kObjNameMax + 1 bytes. It is emptied first, so a caller gets an empty string
// and not old contents if there is no box to read.
void GetBoxName(FormObject* object, char* out) {
  out[0] = '\0';
  WithBox(object, [&](BoxRecord* box) { CopyText(out, box->name, kObjNameMax); });
}

void SetBoxTrigger(FormObject* object, const char* name) {
  WithBox(object, [&](BoxRecord* box) { CopyText(box->trigger, name, kTriggerNameMax); });
}

// The trigger's name follows the rules of the box name but has its own limit, so the buffer needs
// kTriggerNameMax + 1 bytes.
void GetBoxTrigger(FormObject* object, char* out) {
  out[0] = '\0';
  WithBox(object, [&](BoxRecord* box) { CopyText(out, box->trigger, kTriggerNameMax); });
}

void SetBoxField(FormObject* object, int32_t field) {
  WithBox(object, [&](BoxRecord* box) { SetDisplayField(&box->display, field); });
}

// A result of 0 may mean a box without a field or an object that is no box.
int32_t GetBoxField(FormObject* object) {
  int32_t field = 0;
  WithBox(object, [&](BoxRecord* box) { field = box->display.field; });
  return field;
}

void SetBoxFieldDisplay(FormObject* object, const FieldDisplay* block) {
  WithBox(object, [&](BoxRecord* box) { CopyFieldDisplay(&box->display, block); });
}

// As with the colours, the output block is written only if there is a box to read from.
void GetBoxFieldDisplay(FormObject* object, FieldDisplay* out) {
  WithBox(object, [&](BoxRecord* box) { CopyFieldDisplay(out, &box->display); });
}

void SetBoxFont(FormObject* object, int setSize, int32_t size, int setStyle, int32_t style, int setFace,
                const char* face) {
  WithBox(object,
          [&](BoxRecord* box) { SetDisplayFontParts(&box->display, setSize, size, setStyle, style, setFace, face); });
}

// Each pointer may be null when that part is not wanted. The face buffer needs kFaceNameMax + 1
// bytes, and without a box none of the three is written.
void GetBoxFont(FormObject* object, char* face, int32_t* size, int32_t* style) {
  WithBox(object, [&](BoxRecord* box) {
    if (face) CopyText(face, box->display.faceName, kFaceNameMax);
    if (size) *size = box->display.fontSize;
    if (style) *style = box->display.fontStyle;
  });
}

void ForgetBoxFont(FormObject* object) {
  WithBox(object, [&](BoxRecord* box) { ForgetDisplayFont(&box->display); });
}

void SetBoxDefault(FormObject* object, int32_t kind, const char* text) {
  WithBox(object, [&](BoxRecord* box) {
    // A null text keeps the stored string and changes just the kind. The string is in place before
    // the kind is set, so SetDisplayDefaultKind finds the two matching.
    if (text) CopyText(box->display.defaultStr, text, kDefaultStrMax);
    SetDisplayDefaultKind(&box->display, kind);
  });
}

int32_t GetBoxDefault(FormObject* object, char* text) {
  int32_t kind = 0;
  // The string is emptied before the lookup, so an object without a block gives kind 0 and an
  // empty text.
  if (text) text[0] = '\0';
  WithBox(object, [&](BoxRecord* box) {
    kind = box->display.defaultKind;
    if (text) CopyText(text, box->display.defaultStr, kDefaultStrMax);
  });
  return kind;
}

void SetBoxPatternColor(FormObject* object, COLORREF color) {
  WithBox(object, [&](BoxRecord* box) { box->patternColor = color; });
}

// The 0 returned for an object without a block is also the colour value of black, so it does not
// tell the two cases apart.
COLORREF GetBoxPatternColor(FormObject* object) {
  COLORREF color = 0;
  WithBox(object, [&](BoxRecord* box) { color = box->patternColor; });
  return color;
}

void SetBoxPatternIndex(FormObject* object, int32_t index) {
  WithBox(object, [&](BoxRecord* box) { box->patternIndex = index; });
}

int32_t GetBoxPatternIndex(FormObject* object) {
  int32_t index = 0;
  WithBox(object, [&](BoxRecord* box) { index = box->patternIndex; });
  return index;
}

// The box owns its floating block. The old one is freed when another or 0 replaces it, but setting
// the same handle again must not free it.
void SetBoxFloatBlock(FormObject* object, QELGlobalHandle block) {
  WithBox(object, [&](BoxRecord* box) {
    if (box->floatBlock && box->floatBlock != block) FreeFloatingBlock(box->floatBlock);
    box->floatBlock = block;
  });
}

// The handle is lent and not copied: the box still frees it in SetBoxFloatBlock and FreeBoxData.
QELGlobalHandle GetBoxFloatBlock(FormObject* object) {
  QELGlobalHandle block = 0;
  WithBox(object, [&](BoxRecord* box) { block = box->floatBlock; });
  return block;
}

void SetBoxPartColor(FormObject* object, COLORREF color) {
  WithBox(object, [&](BoxRecord* box) {
    // The parts are tested one by one, so a box with both its label and its data selected gets the
    // colour in both places.
    if (object->flags & kObjLabelSelected) box->labelColor = color;
    if (object->flags & kObjDataSelected) box->display.dataColor = color;
  });
  // The frame's colour lives in the object and not in its block, so it is set outside the lock and
  // works for objects of other kinds too.
  if (object && (object->flags & kObjFrameSelected)) object->penColor = color;
}
