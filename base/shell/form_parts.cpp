#include "base/shell/form_parts.h"

#include "base/browse/sketch_values.h"
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/table_screen.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "core/drawing/drawing_layer.h"
#include "core/memory/global_handle.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_fields.h"

#include <string>
#include <vector>

namespace {

// A form rectangle on the screen, through the window's zoom and scroll.
RECT OnScreen(HWND hwnd, RECT form) {
  POINT a{form.left, form.top}, b{form.right, form.bottom};
  QELVirtualToLocalPoint(&a);
  QELVirtualToLocalPoint(&b);
  ClientToScreen(hwnd, &a);
  ClientToScreen(hwnd, &b);
  return RECT{a.x, a.y, b.x, b.y};
}

std::string FieldName(int32_t field) {
  if (field <= 0) return "";
  char name[64] = "";
  DSGetFieldName(name, field);
  return name;
}

// What a box shows of its record in a data mode (the value as it stands in
// the box, not the entry being typed): a text as it is, a structure as its
// atom count.
std::string Shown(FormObject* object, int32_t mode) {
  if (mode < 1 || mode > 3 || !LockFormObj(object)) return "";
  std::string text;
  const DataEntry& entry = object->box->sets[mode == 1 ? 1 : 0].entry;
  if (entry.data != 0) {
    if (object->box->display.displayClass == kDisplayStructure) {
      text = std::to_string(SketchHandleAtomCount(entry.data)) + " atoms";
    } else if (const char* value = static_cast<const char*>(QELGlobalLock(entry.data)); value != nullptr) {
      text = value;
      QELGlobalUnlock(entry.data);
    }
  }
  UnlockFormObj(object);
  return text;
}

// What a table cell shows, told the same way as a box's value.
std::string CellShown(FormObject* table, int32_t set, int32_t row, int32_t column) {
  QELGlobalHandle data = CopyTableCellData(table, set, row, column, 0);
  if (data == 0) return "";
  FieldDisplay display{};
  GetColumnFieldDisplay(table, column, &display);
  std::string text;
  if (display.displayClass == kDisplayStructure) {
    text = std::to_string(SketchHandleAtomCount(data)) + " atoms";
  } else if (const char* value = static_cast<const char*>(QELGlobalLock(data)); value != nullptr) {
    text = value;
    QELGlobalUnlock(data);
  }
  qelGlobalFree(data);
  return text;
}

void Describe(QELWindowRecord* window, std::vector<VokaDrawnPart>* parts) {
  FormWindowRecord* record = PushFormWindow(window);
  if (record == nullptr || record->form == 0) {
    PopFormWindow(record);
    return;
  }
  HWND hwnd = window->window;
  auto* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  for (int32_t i = 0; form != nullptr && i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if (object->kind != kObjBox && object->kind != kObjTable) continue;
    int selected = (object->flags & (0x1 | kObjTablePartSelected)) != 0 ? 1 : 0;
    RECT r = OnScreen(hwnd, object->coords);
    if (object->kind == kObjBox) {
      // In a data mode the box the keys go to is told too (Tab moves it
      // without a selection to see).
      if (record->mode != 0 && i == form->current) selected |= 2;
      parts->push_back(VokaDrawnPart{"box", i, r, selected, FieldName(GetBoxField(object))});
      // Beside it, what the box shows, so that a checker can compare two
      // programs' windows with what is stored.
      if (record->mode != 0) parts->push_back(VokaDrawnPart{"shown", i, r, 0, Shown(object, record->mode)});
      continue;
    }
    parts->push_back(VokaDrawnPart{"table", i, r, selected, ""});
    if (!LockFormObj(object)) continue;
    // Each column across the table's full height: where it starts and
    // how wide it is laid out.
    for (int32_t c = 0; c < GetTableColumnCount(object); ++c) {
      int32_t left = ColumnEdgeX(object, c);
      RECT column = OnScreen(hwnd, RECT{left, object->coords.top, left + GetColumnWidth(object, c),
                                        object->coords.bottom});
      parts->push_back(VokaDrawnPart{"column", i * 1000 + c, column, 0, FieldName(GetColumnField(object, c))});
    }
    // In a data mode each cell of the rows in view, where it is drawn and
    // what it shows (its row in the state), as for a box.
    if (record->mode != 0) {
      int32_t set = record->mode == 1 ? 1 : 0;
      int32_t first = GetTableFirstRow(object, set), shown = CountVisibleTableRows(object, set);
      for (int32_t row = first; row < first + shown; ++row)
        for (int32_t c = 0; c < GetTableColumnCount(object); ++c) {
          RECT cell{};
          GetTableCellRect(object, set, row, c, &cell);
          parts->push_back(VokaDrawnPart{"cell", i * 1000 + c, OnScreen(hwnd, cell), row, CellShown(object, set, row, c)});
        }
    }
    UnlockFormObj(object);
  }
  if (form != nullptr) QELGlobalUnlock(record->form);
  PopFormWindow(record);
}

}  // namespace

void DescribeFormPartsToCheckers() {
  static bool added = false;
  if (added) return;
  added = true;
  VokaAgentAddPartDescriber([](HWND hwnd, std::vector<VokaDrawnPart>* parts) {
    for (int32_t i = 0; GetFormWindowEntryDB(i) != -1; ++i) {
      QELWindowRecord* window = GetFormWindowEntryWindow(i);
      if (window != nullptr && window->window == hwnd) Describe(window, parts);
    }
  });
}
