// The Font command of Forms mode over texts, box labels and data, and
// table column headers and data.
#include "base/formedit/form_fonts.h"

#include "base/formedit/form_undo.h"
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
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
#include "core/drawing/drawing_layer.h"
#include "core/fontdialog/font_dialog.h"
#include "core/styledtext/edit_text_layout.h"
#include "core/textedit/in_place_edit.h"

#include <cstdint>
#include <cstring>

namespace {

// Reads one font out of the selection, lets the user change it in the font dialog and writes the
// result back to the selected parts. A FormFont carries the state between the steps. When it is
// applied to objects, an empty face or a size not above zero leaves that property alone, so parts
// with mixed fonts keep their differences until a value is chosen. While a text is being edited,
// both the reading and the writing go to that edit and the objects are not visited. The form is
// locked for the reading and again for the writing, but not while the dialog is open.
constexpr uint32_t kSelectedAny = 0x1 | 0x4;

FormRecord* Lock(QELGlobalHandle form) { return static_cast<FormRecord*>(QELGlobalLock(form)); }

// Style bits outside the mask are dropped, so mask 5 with style 7 is stored as style 5.
// MergeFormFont compares styles bit by bit and so works on a known value.
FormFont TextStyleFont(EditTextHandle text) {
  FormFont f{};
  uint8_t mask = 0;
  uint8_t style = 0;
  int32_t size = 0;
  QELEditTextGetStyleFromHdl(text, f.face, &size, &mask, &style);
  f.face[sizeof f.face - 1] = '\0';
  f.size = size;
  f.styleMask = mask;
  f.style = style & mask;
  return f;
}

// A field display has one font for the whole part, so the mask covers all styles. The zeroed
// struct keeps the last byte of the face zero, which ends a name that strncpy had to cut.
FormFont DisplayFont(const FieldDisplay& d) {
  FormFont f{};
  std::strncpy(f.face, d.faceName, sizeof f.face - 1);
  f.size = d.fontSize;
  f.styleMask = kFormFontAllStyles;
  f.style = d.fontStyle;
  return f;
}

// Each of the bits 1, 2, 4 and 0x20 in the mask comes from the chosen
// style; the others stay.
int32_t MergeStyleBits(int32_t old, const FormFont& font) {
  // With old style 0x09, mask 0x03 and style 0x02, the bits to replace are 0x03. The old value
  // keeps 0x08, takes 0x02 and becomes 0x0A.
  int32_t bits = font.styleMask & (1 | 2 | 4 | 0x20);
  return (old & ~bits) | (font.style & bits);
}

}  // namespace

// Packs two fields of the alignment word into one code: the part from bit 8 up moves to bit 4, and
// bits 4 to 6 move to the bottom. Word 0x110 gives 0x10 | 1 = 17, the code the callers use as
// their default.
uint32_t AlignmentToFontDialogCode(uint32_t word) { return (((word >> 8) << 4) & 0x7F) | ((word >> 4) & 7); }

// Folds one more font into the running result. The first font is copied whole, because the initial
// contents of the result are no font to compare with.
void MergeFormFont(FormFont* into, const FormFont& font, bool first) {
  if (first) {
    *into = font;
    return;
  }
  if (std::strcmp(into->face, font.face) != 0) into->face[0] = '\0';
  if (into->size != font.size) into->size = -1;
  // The exclusive or marks the bits whose values differ. With both masks 7 and styles 1 and 3, bit
  // 2 differs and the mask becomes 5. A bit once cleared stays cleared, whatever fonts follow.
  into->styleMask &= font.styleMask & ~(into->style ^ font.style);
}

// Walks the objects with a selection flag and merges the font of each marked part. With a zero
// handle or nothing marked, the result is an empty face, size 0, the full style mask and code 17.
void GetSelectionFont(QELGlobalHandle handle, FormFont* out, uint32_t* align) {
  FormFont merged{};
  merged.styleMask = kFormFontAllStyles;
  uint32_t code = 17;
  if (QELEditTextActive()) {
    uint8_t mask = 0;
    uint8_t style = 0;
    QELEditTextGetStyle(merged.face, &merged.size, &mask, &style);
    merged.styleMask = mask;
    merged.style = style;
    *out = merged;
    if (align != nullptr) *align = code;
    return;
  }
  bool first = true;
  // The alignment is not merged: the first part found supplies the code, and later parts affect
  // only the font.
  auto add = [&](const FormFont& f, uint32_t a) {
    MergeFormFont(&merged, f, first);
    if (first) code = a;
    first = false;
  };
  FormRecord* form = handle != 0 ? Lock(handle) : nullptr;
  for (int32_t i = 0; form != nullptr && i < form->count; ++i) {
    FormObject* o = FormObjAt(form, i);
    if (!(o->flags & kSelectedAny)) continue;
    if (o->kind == kObjText && o->data != 0) {
      // Data and label of a box are alternatives here, so when both are marked the data's font
      // stands for the box. The box record is read between LockFormObj and UnlockFormObj, and a
      // box that can't be locked is passed over.
      add(TextStyleFont(o->data), 17);
    } else if (o->kind == kObjBox && LockFormObj(o)) {
      if (o->flags & kObjDataSelected) {
        add(DisplayFont(o->box->display), AlignmentToFontDialogCode(static_cast<uint32_t>(o->box->display.dataAlign)));
      } else if ((o->flags & kObjLabelSelected) && o->box->label != 0) {
        add(TextStyleFont(o->box->label), AlignmentToFontDialogCode(static_cast<uint32_t>(o->box->labelAlign)));
      }
      UnlockFormObj(o);
    } else if (o->kind == kObjTable) {
      int32_t columns = GetTableColumnCount(o);
      // Unlike a box, a column adds both its data font and its label font when both are marked,
      // and the columns are merged one after another like separate objects.
      for (int32_t c = 0; c < columns; ++c) {
        if (TestColumnFlags(o, c, kColumnDataSelected)) {
          FieldDisplay d{};
          GetColumnFieldDisplay(o, c, &d);
          add(DisplayFont(d), AlignmentToFontDialogCode(static_cast<uint32_t>(d.dataAlign)));
        }
        if (TestColumnFlags(o, c, kColumnLabelSelected)) {
          if (EditTextHandle label = GetColumnLabel(o, c))
            add(TextStyleFont(label),
                AlignmentToFontDialogCode(static_cast<uint32_t>(GetColumnLabelAlign(o, c))));
        }
      }
    }
  }
  if (form != nullptr) QELGlobalUnlock(handle);
  *out = merged;
  if (align != nullptr) *align = code;
}

// Copies the font into the dialog's own record and back. After any result other than 1 the
// function returns before the copying back, so the caller's font and alignment stay as they were.
int32_t RunFormFontDialog(QELWindowRecord* window, FormFont* font, uint32_t* align) {
  QELFontDlgInfo info{};
  std::strncpy(info.face, font->face, sizeof info.face - 1);
  info.size = font->size;
  info.mask = static_cast<uint32_t>(font->styleMask);
  info.style = static_cast<uint32_t>(font->style);
  info.align = align != nullptr ? *align : 17;
  // An empty face or a negative size is how MergeFormFont reports fonts that differ, and the
  // dialog is told so here.
  info.multiple = font->face[0] == '\0' || font->size < 0 ? 1 : 0;
  if (QELSelectFontDialog(window, &info, kQELFontGroupAll) != 1) return 0;
  std::strncpy(font->face, info.face, sizeof font->face - 1);
  // The target still holds the old face, so its last byte isn't known to be zero, and strncpy
  // writes no terminator when the name fills the space.
  font->face[sizeof font->face - 1] = '\0';
  font->size = info.size;
  font->styleMask = static_cast<int32_t>(info.mask);
  font->style = static_cast<int32_t>(info.style);
  if (align != nullptr) *align = info.align;
  return 1;
}

// A filter of 0 means every object and every part of it. With another filter, an object needs one
// of its flags, and boxes and tables then check which of their parts are marked.
int32_t ApplyFontToSelection(QELGlobalHandle handle, const FormFont* font, uint32_t filter) {
  if (handle == 0 || font == nullptr) return 0;
  const bool setFace = font->face[0] != '\0';
  const bool setSize = font->size > 0;
  const char* face = setFace ? font->face : nullptr;
  const int32_t size = setSize ? font->size : 0;
  const uint8_t mask = static_cast<uint8_t>(font->styleMask);
  const uint8_t style = static_cast<uint8_t>(font->style);
  int32_t changed = 0;
  FormRecord* form = Lock(handle);
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* o = FormObjAt(form, i);
    if (filter != 0 && !(o->flags & filter)) continue;
    switch (o->kind) {
      case kObjGroup:
        // A group's data is itself a form handle. Its objects carry no selection of their own that
        // counts here, so the call goes down with filter 0, and the group adds one to the count
        // however many of its objects changed.
        changed += ApplyFontToSelection(o->data, font, 0) > 0 ? 1 : 0;
        break;
      case kObjBox: {
        bool any = false;
        if (filter == 0 || (o->flags & kObjDataSelected)) {
          int32_t oldStyle = 0;
          char oldFace[kFaceNameMax + 1] = "";
          int32_t oldSize = 0;
          GetBoxFont(o, oldFace, &oldSize, &oldStyle);
          // The style is passed as set in every case. That is harmless to unchosen styles because
          // MergeStyleBits starts from the box's present style, which therefore has to be read
          // first.
          SetBoxFont(o, setSize, size, 1, MergeStyleBits(oldStyle, *font), setFace, face);
          any = true;
        }
        if ((filter == 0 || (o->flags & kObjLabelSelected)) && GetBoxLabel(o) != 0) {
          QELEditTextRestyleFromHdl(GetBoxLabel(o), face, size, mask, style);
          any = true;
        }
        if (any) {
          InvalidateFormObj(o, 1);
          // Counted once per object, even when both data and label took the font.
          ++changed;
        }
        break;
      }
      case kObjTable: {
        bool any = false;
        int32_t columns = GetTableColumnCount(o);
        for (int32_t c = 0; c < columns; ++c) {
          if (filter == 0 || TestColumnFlags(o, c, kColumnDataSelected)) {
            int32_t oldSize = 0;
            int32_t oldStyle = 0;
            char oldFace[kFaceNameMax + 1] = "";
            GetColumnFont(o, c, &oldSize, &oldStyle, oldFace);
            SetColumnFont(o, c, setSize, size, 1, MergeStyleBits(oldStyle, *font), setFace, face);
            any = true;
          }
          if ((filter == 0 || TestColumnFlags(o, c, kColumnLabelSelected)) && GetColumnLabel(o, c) != 0) {
            QELEditTextRestyleFromHdl(GetColumnLabel(o, c), face, size, mask, style);
            any = true;
          }
        }
        if (any) {
          // Comes after the column loop, so the geometry is worked out once from the final fonts,
          // and before the invalidation, which then uses the updated table.
          UpdateTableGeometry(o);
          InvalidateFormObj(o, 1);
          ++changed;
        }
        break;
      }
      case kObjText:
        if (o->data != 0) {
          QELEditTextRestyleFromHdl(o->data, face, size, mask, style);
          uint32_t layout = QELEditTextGetFlags(o->data);
          // With either of these flags the object's rectangle follows its text: the top left
          // stays, and the right and bottom come from the measured extent, turned into virtual
          // units. The outer rectangle is derived from the coordinates and must follow them.
          // Without the flags the rectangle is kept.
          if (layout & (0x4000 | 0x8000)) {
            int32_t extent[2] = {0, 0};
            QELEditTextSizeFromHdl(o->data, extent);
            o->coords.right = o->coords.left + QELXVirtual(extent[0]);
            o->coords.bottom = o->coords.top + QELYVirtual(extent[1]);
            CalcObjOuterRect(&o->outer, &o->coords, 0);
          }
          InvalidateFormObj(o, 1);
          ++changed;
        }
        break;
      default:
        break;
    }
  }
  if (changed > 0) form->flags |= kFormModified;
  QELGlobalUnlock(handle);
  // When no object took the font, it is handed to the text editor's style instead. The filter test
  // keeps the recursive calls for groups from doing this.
  if (changed == 0 && filter != 0) QELEditTextStyle(face, size, style);
  return changed;
}

// An active edit takes the font on its selected text or, with no text selected, as its current
// style. Both cases count as applied, and the form's objects are left alone.
int32_t FontCommand(QELWindowRecord* window, QELGlobalHandle form) {
  FormFont font{};
  uint32_t align = 17;
  GetSelectionFont(form, &font, &align);
  if (!RunFormFontDialog(window, &font, &align)) return 0;
  if (QELEditTextActive()) {
    if (QELEditTextSelection())
      QELEditTextRestyleSelection(font.face, font.size, static_cast<uint8_t>(font.styleMask),
                                  static_cast<uint8_t>(font.style));
    else
      QELEditTextStyle(font.face, font.size, static_cast<uint8_t>(font.style));
    return 1;
  }
  return ApplyFontToSelection(form, &font, kSelectedAny) > 0 ? 1 : 0;
}

int32_t FontCommandWithUndo(QELWindowRecord* window, QELGlobalHandle form) {
  // The copy has to be taken before the dialog, since the command applies the font as soon as the
  // dialog is confirmed. A cancelled dialog or an unchanged selection then drops it.
  TakeFormUndo(window, kUndoFont);
  int32_t applied = FontCommand(window, form);
  if (!applied) DropFormUndo(window);
  return applied;
}
