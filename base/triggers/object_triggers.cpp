// Firing the trigger procedures that boxes and table columns name. The
// object's id is negated while its trigger runs: a trigger that changes its
// own box does not fire itself again.
#include "base/triggers/object_triggers.h"

#include "base/forms/box_display.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/triggers/trigger_form_table.h"
#include "pl/core/host_calls.h"
#include "pl/host/trigger_state.h"

#include <cstring>

namespace {

// Steps 3 and 4 of every object trigger: the trigger name, the id negated
// around the firing.
int32_t FireOwnTrigger(FormObject* object, int32_t row, int32_t column, int32_t event) {
  char name[34] = "";  // 32 characters, the terminator and one spare
  GetObjTriggerName(object, column, name);
  name[sizeof name - 1] = '\0';
  // FireNamedObjTrigger refuses ids below 1, so it gets the saved positive id while the object
  // itself carries the negated one. A nested firing for the same object then stops at the id <= 0
  // test of the entry functions and answers 0.
  int32_t id = object->id;
  object->id = -id;
  int32_t result = FireNamedObjTrigger(name, row, column, id, event);
  object->id = id;
  return result;
}

}  // namespace

// Scales each axis on its own and cuts the fraction off. With a display from 100 to 300 and a
// structure from 0 to 1000 the x scale is 5, so x = 150 maps to 0 + 50 * 5 = 250.
POINT MapPointToStructure(POINT point, const RECT& display, const RECT& structure) {
  double dw = display.right - display.left;
  double dh = display.bottom - display.top;
  double xs = dw != 0 ? (structure.right - structure.left) / dw : 1.0;
  double ys = dh != 0 ? (structure.bottom - structure.top) / dh : 1.0;
  POINT mapped;
  mapped.x = static_cast<LONG>(structure.left + (point.x - display.left) * xs);
  mapped.y = static_cast<LONG>(structure.top + (point.y - display.top) * ys);
  return mapped;
}

// Form 3 and object 5 give 3 * 65536 + 5 = 196613. The mask keeps the upper bits of a negative id
// out of the form number.
int32_t MakeObjectRef(int32_t formNumber, int32_t id) {
  return static_cast<int32_t>((static_cast<uint32_t>(formNumber) << 16) |
                              (static_cast<uint32_t>(id) & 0xFFFFu));
}

int32_t FireObjTrigger(FormObject* object, int32_t row, int32_t column, int32_t event) {
  if (object == nullptr || object->id <= 0) return 0;
  pl::PLSetTriggerValues(0, nullptr, 0, false);
  InvalidateTriggerPoint();
  return FireOwnTrigger(object, row, column, event);
}

int32_t FireObjTriggerAtPoint(FormObject* object, int32_t row, int32_t column, int32_t event,
                              POINT point) {
  if (object == nullptr || object->id <= 0) return 0;
  pl::PLSetTriggerValues(0, nullptr, 0, false);
  InvalidateTriggerPoint();
  // The point in the data's own units: a structure's own coordinates.
  RECT display{}, data{};
  // Query mode reads rectangle set 1, other modes set 0. When the object is no box or has no data
  // rectangles, the point stays invalid and the trigger still fires.
  int32_t set = CurrentFormMode() == kModeQuery ? 1 : 0;
  if (object->kind == kObjBox && GetBoxDataRects(object, set, &display, &data))
    SetTriggerPoint(MapPointToStructure(point, display, data));
  return FireOwnTrigger(object, row, column, event);
}

int32_t FireObjTriggerWithValue(FormObject* object, int32_t row, int32_t column, int32_t event,
                                int32_t value) {
  if (object == nullptr || object->id <= 0) return 0;
  pl::PLSetTriggerValues(value, nullptr, 0, false);
  InvalidateTriggerPoint();
  return FireOwnTrigger(object, row, column, event);
}

int32_t FireObjAccessTrigger(FormObject* object, int32_t row, int32_t column, int32_t access) {
  // A firing that finds no routine yields 0 and therefore lets the access go on.
  return FireObjTriggerWithValue(object, row, column, kTriggerEditAction, access) == 1 ? 0 : 1;
}

int32_t FireNamedObjTrigger(const char* name, int32_t row, int32_t column, int32_t id,
                            int32_t event) {
  if (id < 1 || name == nullptr || name[0] == '\0') return 0;
  SetTriggerRowColumn(row, column);
  // The form number comes from the current trigger form and not from the object, so that form must
  // be the one holding the object.
  return FirePLTrigger(name, event, MakeObjectRef(GetCurTriggerFormNumber(), id));
}

int32_t FirePLTrigger(const char* name, int32_t event, int32_t reference) {
  pl::PLSetTriggerEvent(event);
  SetTriggerObjectRef(reference);
  int32_t result = 0;
  // A failed call is folded into 0, so callers cannot tell it from a routine that returned 0.
  if (pl::CallPLIntFunctionByName(name, &result) != 0) result = 0;
  return result;
}
