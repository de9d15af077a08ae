// Filling a form from its record path: the current object first, then
// branched tables, then everything else, each with the cursor context
// kept; default data last, in sequence order, so that an expression box
// sees the boxes before it already filled.
#include "base/browse/record_display.h"
#include "vokalib/corelib/structure_display.h"

#include "base/browse/branch_cursors.h"
#include "base/browse/expression_functions.h"
#include "base/browse/status_line.h"
#include "base/browse/table_browse_rows.h"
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
#include "base/shell/form_window_events.h"
#include "core/framework/window_table.h"
#include "base/shell/menu_states.h"
#include "base/shell/menu_commands.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "core/drawing/drawing_layer.h"
#include "core/locale/date_time.h"
#include "base/browse/sketch_values.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/ds_types.h"
#include "core/dialogs/message_boxes.h"
#include "base/shell/form_window_stack.h"
#include "vokalib/query/q_language.h"

#include <cstdint>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Set while ShowFormRecord runs. A second call that arrives meanwhile returns at once and does
// nothing.
bool g_showing = false;
constexpr int32_t kMsgLayerText = 5239;  // "%Fs"
// FillGroup switches this off while it fills a group's nested form and then puts back the value it
// found, so a group inside a group leaves it off until the outermost one is done.
bool g_cellFrame = true;

// The block holds the text with its closing zero and belongs to the caller. The result is 0 when
// no memory can be had.
QELGlobalHandle TextHandle(const char* text) {
  size_t n = std::strlen(text);
  QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(n) + 1);
  if (h == 0) return 0;
  std::memcpy(QELGlobalLock(h), text, n + 1);
  QELGlobalUnlock(h);
  return h;
}

// The significant digits (at most `most`) that show the number as well as
// `most` digits do.
int32_t GetFloatPlaces(double x, int32_t most) {
  char full[400];
  std::snprintf(full, sizeof full, "%.*g", most, x);
  // The target is the number as rounded to `most` digits, not x itself. With most = 8, 2.5 reads
  // back as 2 from one digit and as 2.5 from two, so the result is 2; one third matches at no
  // shorter length and gives 8.
  double target = std::strtod(full, nullptr);
  for (int32_t n = 1; n < most; ++n) {
    char shorter[400];
    std::snprintf(shorter, sizeof shorter, "%.*g", n, x);
    if (std::strtod(shorter, nullptr) == target) return n;
  }
  return most;
}

// `c` must be given in lower case, because only the characters of the text are lowered before the
// comparison.
bool ContainsCharNoCase(const char* text, char c) {
  for (const char* p = text; *p != '\0'; ++p)
    if (std::tolower(static_cast<unsigned char>(*p)) == c) return true;
  return false;
}

std::string FormatReal(double x, const FieldDisplay* display) {
  char format[24] = {};
  DSSetFormatStr(format, 4, display->scientific, display->decimals);
  format[20] = '\0';
  double a = std::fabs(x);
  // Fixed notation is given up for very large and very small magnitudes: above 1e40 it would write
  // more than 40 digits before the point. Zero also lies below 1e-40, so under a fixed format it
  // prints as a plain 0.
  if ((a > 1e40 || a < 1e-40) && ContainsCharNoCase(format, 'f')) std::strcpy(format, "%g");
  // An s in the format cannot take a double. It stands for the shortest form that is good to 8
  // digits: 2.5 needs two digits, so the format becomes %.2g.
  if (ContainsCharNoCase(format, 's')) std::snprintf(format, sizeof format, "%%.%dg", GetFloatPlaces(x, 8));
  char text[128];
  std::snprintf(text, sizeof text, format, x);
  return text;
}

// `displayClass` must be the class of the value itself, since it picks the way to free: a
// structure is a sketch handle and goes through DeleteSketchHandle, anything else is a plain
// global block.
void FreeValue(QELGlobalHandle value, int32_t displayClass) {
  if (value == 0) return;
  if (displayClass == kDisplayStructure) DeleteSketchHandle(value);
  else qelGlobalFree(value);
}

// Whether a value's structure or non-structure kind suits the field type.
bool ValueSuitsField(QELGlobalHandle value, int32_t displayClass, const FieldDisplay* display) {
  // Without a bound field there is only the display's type to go by: text passes whatever the type
  // is, and a structure needs a structure type.
  if (display->field < 0) return displayClass != kDisplayStructure || DSStructType(display->fieldType);
  return ValueKindSuitsType(display->fieldType, value, displayClass == kDisplayStructure) != 0;
}

int32_t ObjectContextField(FormObject* object) { return CalcObjParentField(object); }

// Tells whether a change of record at `context` concerns the object. A box counts when its own
// context lies at or under that one, a table when FindTableContext finds a match. Objects that
// fail the test keep what they show, and boxes among them stay open to the default pass.
bool ObjectAffected(FormObject* object, int32_t context) {
  if (object->kind == kObjBox) {
    int32_t own = ObjectContextField(object);
    // A reaction box also shows the fields of its floating boxes, which may
    // lie under a context that the reaction field itself does not.
    return (own >= 0 && DSIsParent(context, own)) || BoxFloatsUseParent(object, context) != 0;
  }
  if (object->kind == kObjTable) return FindTableContext(object, context) >= 0;
  return true;
}

// A group holds a whole form of its own in `data`, filled by the same routine one level deeper.
// The depth above 0 keeps the nested call from saving the cursor, changing the expression form or
// running the defaults; the outermost call does these once for the groups too.
void FillGroup(FormObject* group, int32_t set, QELGlobalHandle path, int32_t context, int32_t redraw,
               int32_t resetRows, int32_t rebuildRows, int32_t depth) {
  if (group->data == 0) return;
  auto* nested = static_cast<FormRecord*>(QELGlobalLock(group->data));
  if (nested == nullptr) return;
  bool frame = g_cellFrame;
  EnableCellFrame(0);
  FillFormData(nested, set, path, context, redraw, resetRows, rebuildRows, depth + 1);
  EnableCellFrame(frame ? 1 : 0);
  QELGlobalUnlock(group->data);
}

// One pass fills the boxes that carry this one sequence number. It goes down into groups with the
// same number, so boxes in a group share one order with those of the outer form.
void DefaultsOfSequence(FormRecord* form, int32_t set, int32_t sequence, int32_t redraw) {
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if ((object->flags & kObjRemoved) != 0) continue;
    if (object->kind == kObjBox && object->sequence == sequence) {
      FillBoxDefault(object, set, redraw);
    } else if (object->kind == kObjGroup && object->data != 0) {
      auto* nested = static_cast<FormRecord*>(QELGlobalLock(object->data));
      if (nested != nullptr) DefaultsOfSequence(nested, set, sequence, redraw);
      QELGlobalUnlock(object->data);
    }
  }
}

// Sets the flag on the field of each bound box and column, groups included. A negative field means
// that the object is bound to none.
void MarkFields(FormRecord* form) {
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if ((object->flags & kObjRemoved) != 0) continue;
    if (object->kind == kObjBox) {
      int32_t field = GetBoxField(object);
      if (field >= 0) DSOrFieldFlags(field, 0x100000);
    } else if (object->kind == kObjTable) {
      for (int32_t c = 0; c < GetTableColumnCount(object); ++c) {
        int32_t field = GetColumnField(object, c);
        if (field >= 0) DSOrFieldFlags(field, 0x100000);
      }
    } else if (object->kind == kObjGroup && object->data != 0) {
      auto* nested = static_cast<FormRecord*>(QELGlobalLock(object->data));
      if (nested != nullptr) MarkFields(nested);
      QELGlobalUnlock(object->data);
    }
  }
}

}  // namespace

void EnableCellFrame(int32_t on) { g_cellFrame = on != 0; }
int32_t IsCellFrameEnabled() { return g_cellFrame ? 1 : 0; }

// Returns 1 with a value the caller must free or hand on, or 0 with `*value` set to 0. The class
// follows the kind of default, so the caller must use the class that comes back, not the one it
// passed in, when it checks or frees the value.
int32_t ComputeDefaultValue(QELGlobalHandle* value, int32_t* displayClass, FieldDisplay* display) {
  *value = 0;
  switch (display->defaultKind) {
    case kDefaultDate: {
      int32_t today = 0;
      QELGetCurrentDate(&today);
      *value = QELDateString(today);
      *displayClass = kDisplayText;
      break;
    }
    case kDefaultString:
      *value = TextHandle(display->defaultStr);
      // A formula box keeps its class, so that the default text is still shown as a formula.
      if (display->displayClass != kDisplayFormula) *displayClass = kDisplayText;
      else *displayClass = kDisplayFormula;
      break;
    case kDefaultSketch: {
      *value = SketchHandleFromFile(display->defaultStr);
      if (*value != 0) *displayClass = kDisplayStructure;
      break;
    }
    case kDefaultCalc: {
      // The expression is parsed anew at each call and the earlier parse is freed first. The new
      // one stays in `display` after the call.
      if (display->compiledCalc != nullptr) QFree(display->compiledCalc);
      display->compiledCalc = QParse(display->defaultStr, 1);
      if (display->compiledCalc == nullptr) break;
      int32_t type = 0;
      QData* result = QEval(display->compiledCalc, &type);
      if (result == nullptr) break;
      std::string text;
      bool produced = true;
      if (DSStructType(type) || type == 15) {
        // The evaluator hands a structure result over to us: a box shows
        // no computed structure, so it is deleted here.
        DisposeSketchValue(result->sketch);
        // Cleared so that QFreeData below does not come upon the sketch just deleted.
        result->sketch = nullptr;
        produced = false;
      } else if (type == 4) {
        text = FormatReal(result->real, display);
      } else if (type == 3) {
        text = std::to_string(result->integer);
      } else if (type == 1) {
        text = result->text != nullptr ? result->text : "";
      } else {
        produced = false;
      }
      // The text has been copied by now, so the evaluator's result can go before the handle is
      // made.
      QFreeData(result, type);
      if (produced) {
        // A box bound to no field has no data type of its own and takes that of the result; a
        // bound one keeps its field's type.
        if (display->field < 0) display->fieldType = type;
        *value = TextHandle(text.c_str());
        *displayClass = kDisplayText;
      }
      break;
    }
    default:
      break;
  }
  return *value != 0 ? 1 : 0;
}

void FillBoxDefault(FormObject* object, int32_t set, int32_t redraw) {
  if (object == nullptr || object->kind != kObjBox || (object->flags & kObjShowsData) != 0) return;
  // Set before anything can fail, so a box is tried once per fill even when it has no default.
  // FillFormObj sets the same flag, which keeps a default from replacing a value just read from
  // the record.
  object->flags |= kObjShowsData;
  if (!LockFormObj(object)) return;
  BoxRecord* box = object->box;
  int32_t kind = box->display.defaultKind;
  bool holds = box->sets[set].entry.data != 0;
  UnlockFormObj(object);
  // A fixed text or sketch only fills an empty box, so what is already there stays. A date or an
  // expression is worked out again each time, since its result may have changed.
  if ((kind == kDefaultString || kind == kDefaultSketch) && holds) return;
  if (kind <= 0) return;
  ResetFormObjDataSet(object, set);
  if (!LockFormObj(object)) return;
  QELGlobalHandle value = 0;
  int32_t displayClass = box->display.displayClass;
  bool ok = ComputeDefaultValue(&value, &displayClass, &object->box->display) &&
            ValueSuitsField(value, displayClass, &object->box->display);
  if (ok) object->box->display.displayClass = displayClass;
  UnlockFormObj(object);
  // An accepted value passes to the box and is not freed here. One that does not suit the field is
  // freed with the class it was made with.
  if (ok) SetBoxData(object, set, value, 0);
  else FreeValue(value, displayClass);
  object->flags |= kObjShowsData;
  if (redraw) {
    RECT inner{};
    GetObjInnerRect(object, &inner);
    QELEraseRect(&inner);
    if (!object->hidden) DrawBox(object, set, 3);
  } else {
    InvalidateBoxData(object, set);
  }
}

void FillCellDefault(FormObject* object, int32_t set, int32_t column, int32_t row) {
  if (object == nullptr || object->kind != kObjTable) return;
  if (TestColumnFlags(object, column, kColumnShowsData) != 0) return;
  // The flag belongs to the column, not to the cell: once it is set, a call for another row of the
  // same column returns at once until the flag is cleared, as SaveDisplayedValues does.
  SetColumnFlagBits(object, column, kColumnShowsData);
  FieldDisplay display{};
  GetColumnFieldDisplay(object, column, &display);
  if (display.defaultKind <= 0) return;
  int32_t saved = GetTableCurRow(object, set);
  // An expression reads other columns at their current cell, so the row being filled must be the
  // current one while the default is computed. The old row is put back at the end.
  SetTableCurRow(object, set, row);
  QELGlobalHandle value = 0;
  int32_t displayClass = display.displayClass;
  if (ComputeDefaultValue(&value, &displayClass, &display) && ValueSuitsField(value, displayClass, &display)) {
    LayoutCell(object, set, row, column, value);
  } else {
    FreeValue(value, displayClass);
  }
  // The compiled expression lives with the column's own display block.
  if (display.compiledCalc != nullptr) QFree(display.compiledCalc);
  SetTableCurRow(object, set, saved);
}

// Returns 1 when the object was taken up for filling, and 0 when it is already filled, is neither
// box nor table, or is not affected by the context. FillFormData uses the result to learn whether
// a branched table was filled.
int32_t FillFormObj(FormRecord* form, int32_t set, QELGlobalHandle path, int32_t context, int32_t redraw,
                    int32_t resetRows, int32_t rebuildRows, int32_t index) {
  FormObject* object = FormObjAt(form, index);
  if ((object->flags & kObjShowsData) != 0) return 0;
  if (object->kind != kObjBox && object->kind != kObjTable) return 0;
  if (!ObjectAffected(object, context)) return 0;
  object->flags |= kObjShowsData;
  RECT clip{};
  if (redraw) {
    QELGetClipBox(&clip);
    ClipToFormObj(form, index);
    if (object->kind == kObjBox) {
      RECT inner{};
      GetObjInnerRect(object, &inner);
      QELEraseRect(&inner);
    }
  }
  if (object->kind == kObjBox) {
    // Filling an earlier object may have moved the cursor, and the path may be a copy adjusted to
    // the branches, so the box sets the path again before it reads its field.
    DSSetPath(path);
    RefreshBoxData(object, set);
    if (redraw && !object->hidden) DrawBox(object, set, 3);
  } else if (LockFormObj(object)) {
    if (resetRows) {
      ClearTableRows(object, set);
      ResetTableDataSet(object, set);
    }
    // Reading rows moves the data source's cursor; the saved state brings it back for the objects
    // that follow.
    QELGlobalHandle state = DSSaveCursorState();
    if (rebuildRows) {
      RebuildTableRows(object, set);
    } else {
      PositionTableAtPath(object, set, path);
    }
    DSRestoreCursorState(state);
    UnlockFormObj(object);
  }
  if (redraw) {
    QELClipRect(&clip);
  } else {
    // The old value may lie anywhere in the object: all of it is painted
    // again, or the window would keep showing it.
    InvalidateFormObj(object, 1);
  }
  return 1;
}

void FillFormData(FormRecord* form, int32_t set, QELGlobalHandle path, int32_t context, int32_t redraw,
                  int32_t resetRows, int32_t rebuildRows, int32_t depth) {
  if (form == nullptr) return;
  // With no record path there is nothing to read, so just the defaults are filled, and at the
  // outermost level alone.
  if (path == 0) {
    if (depth == 0) {
      FillUnfilledBoxes(form, set, redraw);
      SetDefaultFontMetrics();
    }
    return;
  }
  DSCheckForUpdate(context);
  CloseZoomWindow();
  QELGlobalHandle state = 0;
  if (depth == 0) {
    SetExpressionForm(form);
    state = DSSaveCursorState();
  }
  // Clearing the flags opens each object for one new fill. Later passes skip whatever an earlier
  // one has set again.
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if (object->kind == kObjBox || object->kind == kObjGroup || object->kind == kObjTable)
      object->flags &= ~kObjShowsData;
  }
  DoFormObjs(form, 33, 0, &set);

  bool branchedFilled = false;
  int32_t current = form->current;
  if (current >= 0 && current < form->count) {
    int32_t saved = DSGetCursorContext();
    FillFormObj(form, set, path, context, redraw, resetRows, rebuildRows, current);
    DSSetCursorContext(saved);
    FormObject* object = FormObjAt(form, current);
    if (object->kind == kObjTable && (object->flags & kObjUncoupled) != 0) branchedFilled = true;
  }
  // Uncoupled tables come before the rest because the other objects are read along the branches
  // these stand on. With the current object at 0 and an uncoupled table at 2, the order is 0, 2,
  // 1, 3.
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if (i == current || (object->flags & kObjRemoved) != 0) continue;
    if (object->kind != kObjTable || (object->flags & kObjUncoupled) == 0) continue;
    SyncBranchTable(object, path);
    if (FillFormObj(form, set, path, context, redraw, resetRows, rebuildRows, i)) branchedFilled = true;
  }
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if (i == current || (object->flags & kObjRemoved) != 0) continue;
    if (object->kind == kObjTable && (object->flags & kObjUncoupled) != 0) continue;
    if (object->kind != kObjBox && object->kind != kObjGroup && object->kind != kObjTable) continue;
    int32_t saved = DSGetCursorContext();
    if (object->kind == kObjGroup) {
      FillGroup(object, set, path, context, redraw, resetRows, rebuildRows, depth);
    } else if (branchedFilled) {
      // AdjustPathToBranches changes the path it is given, so each object gets its own copy,
      // deleted afterwards, and the form's path stays as it was.
      QELGlobalHandle copy = DSCopyPath(path);
      int32_t objectContext = context;
      AdjustPathToBranches(form, set, copy, i, &objectContext);
      FillFormObj(form, set, copy, objectContext, redraw, resetRows, rebuildRows, i);
      DSDeletePath(copy);
    } else {
      FillFormObj(form, set, path, context, redraw, resetRows, rebuildRows, i);
    }
    DSSetCursorContext(saved);
  }
  if (depth == 0) {
    FillUnfilledBoxes(form, set, redraw);
    SetDefaultFontMetrics();
    if (current >= 0 && current < form->count) {
      FormObject* object = FormObjAt(form, current);
      int32_t field = ObjectContextField(object);
      if (object->kind == kObjTable && (object->flags & kObjUncoupled) != 0) {
        // An uncoupled table counts at its first column's node, or at the second's when the first
        // has none or the cursor cannot be set there.
        field = GetColumnNodeField(object, 0);
        if (field < 0 || !DSSetCursorContext(field)) field = GetColumnNodeField(object, 1);
      }
      DSRestoreCursorState(state);
      // Marks the state as used up, so that the line at the end restores it only when the form has
      // no current object.
      state = 0;
      // The status line counts at the current object's context.
      if (field >= 0) DSSetCursorContext(field);
    }
    if (state != 0) DSRestoreCursorState(state);
  }
}

void FillFormData(QELGlobalHandle handle, int32_t set) {
  auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (form == nullptr) return;
  // A form entering a data mode without a record path stands where the
  // data source stands.
  if (form->path == 0) form->path = DSGetPath(0);
  FillFormData(form, set, form->path, 0, 0, 1, 0, 0);
  QELGlobalUnlock(handle);
}

// Goes through the numbers 0 to form->count in turn: a form of 3 objects gets the passes 0, 1, 2
// and 3, and an expression in a box numbered 2 finds boxes 0 and 1 already filled. Boxes with
// equal numbers follow form order.
void FillUnfilledBoxes(FormRecord* form, int32_t set, int32_t redraw) {
  for (int32_t sequence = 0; sequence <= form->count; ++sequence) DefaultsOfSequence(form, set, sequence, redraw);
}

namespace {

// A stored value that does not read leaves its box empty; an empty box must
// not pass for an empty value, so the layer's word for it (which field, and
// that the file is damaged) is shown once the record stands.
void ForgetPendingError() {
  // The text is fetched and dropped, so that an error left from earlier work is not reported as
  // one of the fill about to start.
  char text[261];
  int32_t major = 0, minor = 0;
  if (DSPeekError()) DSGetErrorText(text, sizeof text, &major, &minor);
}

void ReportUnreadableValues() {
  char text[261] = "";
  int32_t major = 0, minor = 0;
  if (!DSPeekError() || !DSGetErrorText(text, sizeof text, &major, &minor)) return;
  // Just errors of the file class are shown; others fetched here are dropped.
  if (major == kDSErrFile && text[0] != '\0') QELErrorWindow(GetCurFormWindow(), kMsgLayerText, text, nullptr);
}

}  // namespace

void ShowFormRecord(FormRecord* form, int32_t set, int32_t context, int32_t redraw, int32_t resetRows,
                    int32_t rebuildRows, int32_t object) {
  if (g_showing || form == nullptr) return;
  g_showing = true;
  ForgetPendingError();
  // The mark is toggled, not set, so this call and the one after the fill must stay a pair.
  ToggleCurObjMark(form);
  RECT clip{};
  QELGetClipBox(&clip);
  ResetBranchCursors(form, object, context, 0);
  FillFormData(form, set, form->path, context, redraw, resetRows, rebuildRows, 0);
  QELClipRect(&clip);
  ToggleCurObjMark(form);
  UpdateRecordCounter();
  // Cleared before the error window opens, so a request to show the form while that window is up
  // is not turned away.
  g_showing = false;
  ReportUnreadableValues();
}

// Drops and rebuilds the table rows, as is needed after a deletion, when the old rows may name
// entries that are gone. The result is 0 only when the form cannot be locked.
int32_t RedisplayFormRecord(QELGlobalHandle handle, int32_t set, int32_t context, int32_t redraw) {
  auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (form == nullptr) return 0;
  DSSetPath(form->path);
  ShowFormRecord(form, set, context, redraw, 1, 1, -1);
  QELGlobalUnlock(handle);
  return 1;
}

// Brings the other displays of `field` up to date after a change in object `except`, which is
// skipped because it holds the edit. An `except` of -1 skips nothing and leaves the defaults
// alone; NewFormRecord uses that before it shows the whole record.
void RefreshFieldDisplays(FormRecord* form, int32_t except, int32_t set, int32_t field) {
  if (form == nullptr || field < 1) return;
  if (except >= 0) SetExpressionForm(form);
  DoFormObjs(form, 33, 0, &set);
  for (int32_t i = 0; i < form->count; ++i) {
    if (i == except) continue;
    FormObject* object = FormObjAt(form, i);
    if ((object->flags & kObjRemoved) != 0) continue;
    if (object->kind == kObjTable) {
      if (GetTableKind(object) == kTableSimple && HasColumnWithField(object, field)) RefreshColumnCells(object, set, field);
    } else if (object->kind == kObjBox) {
      int32_t own = GetBoxField(object);
      if (own == field) {
        RefreshBoxData(object, set);
        DrawBox(object, set, 3);
        InvalidateBoxData(object, set);
      } else if (own < 0) {
        // An unbound box may hold an expression that depends on the changed field. Clearing the
        // flag lets the default pass at the end compute it again.
        object->flags &= ~kObjShowsData;
      }
    } else if (object->kind == kObjGroup && object->data != 0) {
      auto* nested = static_cast<FormRecord*>(QELGlobalLock(object->data));
      // The index in `except` counts in the outer form and means nothing in the nested one.
      // Passing -1 also leaves the defaults to the outermost call, which reaches into groups
      // itself.
      if (nested != nullptr) RefreshFieldDisplays(nested, -1, set, field);
      QELGlobalUnlock(object->data);
    }
  }
  if (except >= 0) FillUnfilledBoxes(form, set, 1);
}

void MarkFormFields(QELGlobalHandle handle, int32_t first) {
  auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (form == nullptr) return;
  // A nonzero `first` wipes the earlier marks, so the fields of several forms can be gathered by
  // passing 1 for the first form and 0 for the others.
  if (first) DSClearChildFlags(0, 0x100000);
  MarkFields(form);
  QELGlobalUnlock(handle);
}
