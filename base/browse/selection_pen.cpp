// Pens of the selection, collected and applied over the form's objects.
#include "base/browse/selection_pen.h"

#include "base/forms/form_drawing.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"

namespace {

// Sums up the pens of a form's selected objects, merges two such sums, and gives a new pen to the
// selection. GetSelectionAttributes walks the form's objects and feeds their pens to Add, whose
// first call stores a pen and whose later calls can only clear the uniform flags, while Mix marks
// a sum as disagreeing. CombineSelectionPens applies the same rule to finished sums.
// ApplyPenToSelection does not use the sums; it hands the change to the form's object walker.
void Add(SelectionPen* pen, int32_t width, int32_t style, COLORREF color) {
  if (pen == nullptr) return;
  if (!pen->found) {
    *pen = SelectionPen{1, 1, width, 1, style, 1, color};
    return;
  }
  // The stored values stay those of the first pen: widths 2, 3, 2 end as width 2 with widthUniform
  // 0.
  pen->widthUniform &= pen->width == width ? 1 : 0;
  pen->styleUniform &= pen->style == style ? 1 : 0;
  pen->colorUniform &= pen->color == color ? 1 : 0;
}

// Setting found keeps a later Add from taking its first-pen branch and turning the flags back to
// 1.
void Mix(SelectionPen* pen) {
  if (pen == nullptr) return;
  pen->found = 1;
  pen->widthUniform = pen->styleUniform = pen->colorUniform = 0;
}

}  // namespace

void GetSelectionAttributes(QELGlobalHandle handle, SelectionPen* pen, SelectionPen* tableLine,
                            SelectionPen* header) {
  // Cleared before the handle is checked, so a null form still gives found 0.
  for (SelectionPen* p : {pen, tableLine, header})
    if (p != nullptr) *p = SelectionPen{};
  auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (form == nullptr) return;
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if ((object->flags & kObjRemoved) != 0 || (object->flags & (kObjSelected | kObjTablePartSelected)) == 0) continue;
    switch (object->kind) {
      case kObjBox:
      case kObjLine:
      case kObjText:
        Add(pen, object->penWidth, object->penStyle, object->penColor);
        break;
      case kObjGroup:
        Mix(pen);
        Mix(tableLine);
        Mix(header);
        break;
      case kObjTable:
        if (!LockFormObj(object)) break;
        for (int32_t c = 0; c < object->table->columnCount; ++c) {
          const ColumnRecord* col = TableColumn(object->table, c);
          if (col->flags & (kColumnPartSelected | kColumnDividerSelected))
            Add(tableLine, col->lineWidth, col->lineStyle, col->lineColor);
        }
        // The header line counts only when the table itself is selected; selected columns alone do
        // not bring it in.
        if (object->flags & kObjSelected)
          Add(header, object->table->headerWidth, object->table->headerStyle, object->table->headerColor);
        UnlockFormObj(object);
        break;
      default:
        break;
    }
  }
  QELGlobalUnlock(handle);
}

SelectionPen CombineSelectionPens(const SelectionPen& a, const SelectionPen& b) {
  // An empty sum holds zero flags and would make the result look mixed, so the other one is
  // returned whole.
  if (!a.found) return b;
  if (!b.found) return a;
  SelectionPen out = a;
  out.widthUniform = a.widthUniform && b.widthUniform && a.width == b.width;
  out.styleUniform = a.styleUniform && b.styleUniform && a.style == b.style;
  out.colorUniform = a.colorUniform && b.colorUniform && a.color == b.color;
  return out;
}

void ApplyPenToSelection(QELGlobalHandle form, int32_t widthFlag, int32_t width, int32_t styleFlag, int32_t style,
                         int32_t colorFlag, COLORREF color) {
  FormPenChange change{widthFlag, width, styleFlag, style, colorFlag, color};
  // Selected objects and tables with selected parts (filter 5); each
  // changed object is repainted.
  DoFormObjsByHandle(form, 29, 5, &change);
}
