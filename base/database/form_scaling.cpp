// ScaleFormObject: the form revup's per-object scaling.
#include "base/database/form_scaling.h"

#include "base/forms/box_record.h"
#include "base/forms/form_drawing.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/table_screen.h"
#include "core/fonts/font_cache.h"
#include "core/styledtext/edit_text.h"
#include "core/styledtext/edit_text_layout.h"

namespace {

// Scales one form object in place according to a packed code that FormScaleCode builds and
// ScaleFormObject takes apart. The rectangle goes first, because labels are then reflowed inside
// the new one; fonts, column widths and outer rectangles follow by kind. A group hands the same
// code to its members through the form-object walk and afterwards takes its own rectangle from
// them.
constexpr int32_t kFontFace = 64;
constexpr int32_t kGroupScaleOperation = 51;
constexpr int32_t kUnionOperation = 5;

// The product is formed in 64 bits so that large coordinates do not overflow, and the division
// drops the fraction: 333 at 950 gives 316350 / 1000 = 316.
int32_t Scaled(int32_t v, int32_t s) { return static_cast<int32_t>(static_cast<int64_t>(v) * s / 1000); }

// A label: leading off (fit), then scaled, reflowed in the rectangle.
void ScaleLabel(EditTextHandle label, const RECT& rect, int32_t s, bool fit) {
  if (label == 0) return;
  // Fitting and scaling are independent steps, and the label is reflowed after each because both
  // change its text sizes.
  if (fit) {
    QELEditTextSubtractIntLeading(label);
    QELEditTextReformat(label, &rect);
  }
  if (s != 1000) {
    QELEditTextScaleFromHdl(label, s);
    QELEditTextReformat(label, &rect);
  }
}

int32_t ScaledFontSize(const char* face, int32_t size, int32_t style, int32_t s, bool fit) {
  // The leading comes off at the original size, before the factor is applied. Without fitting,
  // size 12 at 950 becomes 11.
  if (fit) size = QELSubtractInternalLeading(face, size, static_cast<uint32_t>(style));
  if (s != 1000) size = Scaled(size, s);
  return size;
}

}  // namespace

int32_t FormScaleCode(int scaleDown, int fitFonts) {
  // Both options together give 950 + 10000 = 10950; neither gives 1000.
  return (scaleDown ? 950 : 1000) + (fitFonts ? 10000 : 0);
}

void ScaleFormObject(FormObject* object, int32_t set, int32_t code) {
  if (object == nullptr) return;
  int32_t s = code % 10000;
  // Unfitted codes are at most 1000, so anything larger carries the 10000: 10950 splits into a
  // factor of 950 and fit.
  bool fit = code > 1000;
  if (s <= 0) return;
  // A group is left out because its rectangle is computed from its members further down.
  if (object->kind != kObjGroup && s != 1000) {
    RECT r = object->coords;
    r.left = Scaled(r.left, s);
    r.top = Scaled(r.top, s);
    r.right = Scaled(r.right, s);
    r.bottom = Scaled(r.bottom, s);
    SetFormObjRect(object, &r, 1);
  }
  switch (object->kind) {
    case kObjBox: {
      ScaleLabel(GetBoxLabel(object), object->coords, s, fit);
      char face[kFontFace] = {};
      int32_t size = 0;
      int32_t style = 0;
      GetBoxFont(object, face, &size, &style);
      if (fit || s != 1000)
        SetBoxFont(object, 1, ScaledFontSize(face, size, style, s, fit), 0, 0, 0, nullptr);
      break;
    }
    case kObjTable: {
      ShowTableCurCell(object, set, 0);
      int32_t columns = GetTableColumnCount(object);
      for (int32_t c = 0; c < columns; ++c) {
        ScaleLabel(GetColumnLabel(object, c), object->coords, s, fit);
        char face[kFontFace] = {};
        int32_t size = 0;
        int32_t style = 0;
        GetColumnFont(object, c, &size, &style, face);
        if (fit || s != 1000)
          SetColumnFont(object, c, 1, ScaledFontSize(face, size, style, s, fit), 0, 0, 0, nullptr);
        if (s != 1000) SetColumnWidth(object, c, Scaled(GetColumnWidth(object, c), s));
      }
      // The layout is redone once all columns have their new widths and fonts, and the current
      // cell is switched back on only after that.
      LayoutTableColumns(object, 1);
      UpdateTableGeometry(object);
      ShowTableCurCell(object, set, 1);
      break;
    }
    case kObjText:
      ScaleLabel(static_cast<EditTextHandle>(object->data), object->coords, s, fit);
      CalcObjOuterRect(&object->outer, &object->coords, 0);
      break;
    case kObjGroup:
      if (object->data != 0) {
        int32_t argument = code;
        // Members receive the undivided code and each splits it again, so nested groups scale by
        // the same rule.
        DoFormObjsByHandle(object->data, kGroupScaleOperation, 0, &argument);
        RECT members{};
        // With no member to unite, the group keeps its old rectangle.
        if (DoFormObjsByHandle(object->data, kUnionOperation, 0, &members) > 0) object->coords = members;
        CalcObjOuterRect(&object->outer, &object->coords, object->penWidth);
      }
      break;
    default:
      break;
  }
}
