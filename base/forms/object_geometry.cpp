// The outer rectangle of an object (its coordinates grown for the pen, for
// hit tests and repainting) and the inner one (shrunk for the pen, where a
// box lays out its data), and a table box's rows area and geometry.
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "core/drawing/drawing_layer.h"

#include <algorithm>

void CalcObjOuterRect(RECT* out, const RECT* coords, int32_t penWidth) {
  int32_t p = QELXVirtual(1);
  int32_t grow = p + (std::max(penWidth, p) - p) / 2;
  out->left = coords->left - grow;
  out->top = coords->top - grow;
  out->right = coords->right + grow;
  out->bottom = coords->bottom + grow;
}

void GetObjInnerRect(const FormObject* object, RECT* out) {
  int32_t p = QELXVirtual(1);
  int32_t w = object->penWidth;
  int32_t inset = w != 0 ? (w + p) / 2 : p;
  out->left = object->coords.left + inset;
  out->top = object->coords.top + inset;
  out->right = object->coords.right - inset;
  out->bottom = object->coords.bottom - inset;
}

void UpdateTableRowsRect(FormObject* table) {
  if (!LockFormObj(table)) return;
  if (table->table) {
    RECT inner;
    GetObjInnerRect(table, &inner);
    int32_t p = QELYVirtual(1);
    int32_t hw = table->table->headerWidth != 0 ? table->table->headerWidth : p;
    inner.top = inner.top + table->table->headerHeight + p + (hw - p) / 2;
    table->table->rowsRect = inner;
  }
  UnlockFormObj(table);
}

namespace {

void UpdateGeometry(FormObject* table, int scale) {
  UpdateTableRowsRect(table);
  LayoutTableColumns(table, scale);
  CalcObjOuterRect(&table->outer, &table->coords, table->penWidth);
}

}  // namespace

void UpdateTableGeometry(FormObject* table) { UpdateGeometry(table, 0); }

void UpdateTableGeometryScaled(FormObject* table) { UpdateGeometry(table, 1); }
