// Expression functions of default-data boxes. A box read by an expression
// gets its own default data first, so the order of the boxes on the form
// does not change what an expression sees.
#include "base/browse/expression_functions.h"

#include "base/browse/record_display.h"
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/sketch_handles.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/box_display.h"
#include "base/forms/current_object.h"
#include "base/forms/field_values.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "core/memory/global_handle.h"
#include "platform/win_types.h"
#include "base/shell/zoom_window.h"
#include "core/files/resource_strings.h"
#include "core/memory/small_alloc.h"
#include "core/strings/string_search.h"
#include "base/browse/sketch_values.h"
#include "vokalib/ds/ds_fields.h"

#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The form in which Box looks up names. Only the pointer is held, so the record must stay valid
// and in place while expressions are evaluated; while it is null, Box gives no value.
FormRecord* g_expressionForm = nullptr;

constexpr int32_t kStrTrue = 1972;
constexpr int32_t kStrFalse = 1973;
// A function returns one of these to say which member of QData it filled: text, integer or real. A
// return of 0 means there is no value.
constexpr int32_t kTypeString = 1;
constexpr int32_t kTypeInteger = 3;
constexpr int32_t kTypeReal = 4;

// An entry holds the name, the argument type, the function and the result type. Box is listed with
// an integer result, but what it returns at run time is the type of the object it found.
const QAppFunctionEntry kFunctions[] = {
    {"Box", kTypeString, Box, kTypeInteger},
    {"TrueFalse", kTypeReal, TrueFalse, kTypeString},
    {"Round", kTypeReal, Round, kTypeReal},
    {"Trunc", kTypeReal, Trunc, kTypeInteger},
};

// Cuts toward zero: 2.7 gives 2 and -2.7 gives -2, while 3000000000.0 gives 2147483647. The range
// is tested before the cast because converting a double that does not fit is undefined in C++.
int32_t TruncToInt(double x) {
  double t = x < 0 ? std::ceil(x) : std::floor(x);
  // Outside the 32-bit range the result stays at its nearest end.
  if (t >= 2147483647.0) return INT32_MAX;
  if (t <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(t);
}

// A value's text for the evaluator: a copy without the display marks,
// converted for the field type.
int32_t ConvertText(int32_t fieldType, const char* text, QData* value) {
  // StripMarkChars changes its buffer in place, so it gets a copy and the caller's text keeps its
  // marks.
  std::string copy = text != nullptr ? text : "";
  std::vector<char> buffer(copy.begin(), copy.end());
  buffer.push_back('\0');
  StripMarkChars(buffer.data());
  return QConvertData(fieldType, buffer.data(), value);
}

}  // namespace

void SetExpressionForm(FormRecord* form) { g_expressionForm = form; }
FormRecord* GetExpressionForm() { return g_expressionForm; }

const QAppFunctionEntry* BaseAppFunctions(int32_t* count) {
  if (count != nullptr) *count = static_cast<int32_t>(sizeof kFunctions / sizeof kFunctions[0]);
  return kFunctions;
}

int32_t RegisterExpressionFunctions() {
  int32_t count = 0;
  const QAppFunctionEntry* table = BaseAppFunctions(&count);
  return QSetAppFunctions(table, count);
}

int32_t Box(void* argument, QData* result) {
  // The argument points to a char pointer, not to the characters themselves.
  const char* name = argument != nullptr ? *static_cast<char**>(argument) : nullptr;
  if (name == nullptr || g_expressionForm == nullptr) return 0;
  int32_t type = 0;
  // The returned index is not needed: type stays 0 when no object has the name, and that already
  // means no value.
  FindNamedFormObj(g_expressionForm, name, nullptr, result, &type);
  return type;
}

int32_t TrueFalse(void* argument, QData* result) {
  double x = argument != nullptr ? *static_cast<double*>(argument) : 0.0;
  char word[20] = {};
  QELLoadString(x == 0.0 ? kStrFalse : kStrTrue, word, sizeof word);
  // When the string resource gives no word, the English one is used, so the result is not empty.
  if (word[0] == '\0') std::strcpy(word, x == 0.0 ? "False" : "True");
  // The text leaves with the result and is not freed here, so it needs memory of its own; word
  // ends with this call.
  char* text = static_cast<char*>(qelmalloc(static_cast<int32_t>(std::strlen(word)) + 1));
  if (text == nullptr) return 0;
  std::strcpy(text, word);
  result->text = text;
  return kTypeString;
}

int32_t Trunc(void* argument, QData* result) {
  double x = argument != nullptr ? *static_cast<double*>(argument) : 0.0;
  result->integer = TruncToInt(x);
  return kTypeInteger;
}

int32_t Round(void* argument, QData* result) {
  auto* x = static_cast<double*>(argument);
  // A missing argument gives no value here, whereas Trunc and TrueFalse treat it as 0.0.
  if (x == nullptr) return 0;
  // Halves go away from zero: the half is added in the argument itself.
  *x += *x < 0 ? -0.5 : 0.5;
  // 2.5 becomes 3.0 and gives 3, 2.4 becomes 2.9 and gives 2, and -2.5 becomes -3.0 and gives -3.
  // The result is a real but passes through TruncToInt, so it is held to the 32-bit range as well.
  result->real = static_cast<double>(TruncToInt(*x));
  return kTypeReal;
}

// The first match in the form's object order wins, so of two equal names the later is not reached.
// The value is read only when both value and type are given. Groups are searched only in that
// case: a plain lookup of an index does not see names inside them.
int32_t FindNamedFormObj(FormRecord* form, const char* name, int32_t* column, QData* value, int32_t* type) {
  if (form == nullptr || name == nullptr) return -1;
  bool wantValue = value != nullptr && type != nullptr;
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if ((object->flags & kObjRemoved) != 0) continue;
    if (object->kind == kObjBox) {
      char own[kObjNameMax + 1] = {};
      GetBoxName(object, own);
      // Objects without a name are passed over, so an empty search name finds nothing.
      if (own[0] == '\0' || !QELNCequal(own, name)) continue;
      if (column != nullptr) *column = -1;
      if (wantValue) *type = GetExpressionValue(form, i, -1, value);
      return i;
    }
    if (object->kind == kObjTable) {
      int32_t columns = GetTableColumnCount(object);
      for (int32_t c = 0; c < columns; ++c) {
        char own[kObjNameMax + 1] = {};
        GetColumnName(object, c, own);
        if (own[0] == '\0' || !QELNCequal(own, name)) continue;
        if (column != nullptr) *column = c;
        if (wantValue) *type = GetExpressionValue(form, i, c, value);
        return i;
      }
    }
    if (object->kind == kObjGroup && wantValue && object->data != 0) {
      auto* nested = static_cast<FormRecord*>(QELGlobalLock(object->data));
      int32_t found = nested != nullptr ? FindNamedFormObj(nested, name, column, value, type) : -1;
      QELGlobalUnlock(object->data);
      // The index is that of the group in this form, while column and value come from the object
      // inside it. It must not be used as an index into the nested form.
      if (found >= 0) return i;
    }
  }
  return -1;
}

// Returns the type of the value it put into value, or 0 when there is none. Which data set is read
// follows the form's mode: 1 in a query mode, otherwise 0.
int32_t GetExpressionValue(FormRecord* form, int32_t index, int32_t column, QData* value) {
  if (form == nullptr || index < 0 || index >= form->count) return 0;
  FormObject* object = FormObjAt(form, index);
  int32_t set = IsQueryMode(form->mode) ? 1 : 0;
  if (object->kind == kObjBox) {
    // Runs before the entry is looked at, so that a default it fills in is what gets read below.
    FillBoxDefault(object, set, 0);
    if (!LockFormObj(object)) return 0;
    BoxRecord* box = object->box;
    const DataEntry& entry = box->sets[set].entry;
    int32_t type = 0;
    if (entry.data != 0) {
      if (box->display.displayClass == kDisplayStructure) {
        // The expression gets its own copy, so the box's sketch is not shared with it. If copying
        // fails, type stays 0.
        Sketch* copy = DuplicateSketchOfHandle(entry.data);
        if (copy != nullptr) {
          value->sketch = copy;
          type = box->display.fieldType;
        }
      } else {
        std::string text = static_cast<const char*>(QELGlobalLock(entry.data));
        QELGlobalUnlock(entry.data);
        type = ConvertText(box->display.fieldType, text.c_str(), value);
      }
    }
    UnlockFormObj(object);
    return type;
  }
  if (object->kind == kObjTable && column >= 0) {
    // A column's value is taken from the table's current row; without one the expression gets no
    // value.
    int32_t row = GetTableCurRow(object, set);
    if (row < 0) return 0;
    FillCellDefault(object, set, column, row);
    FieldDisplay display{};
    GetColumnFieldDisplay(object, column, &display);
    DataEntry cell{};
    if (!GetTableCell(object, set, row, column, &cell)) return 0;
    if (display.displayClass == kDisplayStructure) {
      if (cell.data == 0) return 0;
      Sketch* copy = DuplicateSketchOfHandle(cell.data);
      if (copy == nullptr) return 0;
      value->sketch = copy;
      return display.fieldType;
    }
    // A cell keeps its text in the data set's string cache.
    if (!LockFormObj(object)) return 0;
    // The lock is needed only to reach the cache. The call returns a separate text, which is freed
    // below once it has been copied into a string.
    QELGlobalHandle text = CopyDisplayedData(&cell, &display, object->table->sets[set].cache, 0);
    UnlockFormObj(object);
    if (text == 0) return 0;
    std::string copy = static_cast<const char*>(QELGlobalLock(text));
    QELGlobalUnlock(text);
    qelGlobalFree(text);
    return ConvertText(display.fieldType, copy.c_str(), value);
  }
  return 0;
}
