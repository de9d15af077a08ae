// The trigger procedures that boxes and table columns name for their own
// events, and the values a running trigger reads back through the PL
// built-ins. An object's id is negated while its own trigger runs, so the
// trigger cannot fire itself again.
#pragma once

#include "core/memory/global_handle.h"
#include "platform/win_types.h"

#include <cstdint>

struct FormObject;

// Box and cell events.
enum : int32_t {
  kTriggerBeforeDisplay = 6,
  kTriggerAfterDisplay = 7,
  kTriggerBeforeEntry = 8,
  kTriggerEntryUnchanged = 9,
  kTriggerValueEntered = 10,
  kTriggerEditAction = 23,
};

// Access codes of the edit-action trigger.
enum : int32_t { kAccessClear = 1, kAccessCopy = 2, kAccessCut = 3, kAccessPaste = 4 };

// The routine's integer result, 0 when nothing fired.
int32_t FireObjTrigger(FormObject* object, int32_t row, int32_t column, int32_t event);
int32_t FireObjTriggerAtPoint(FormObject* object, int32_t row, int32_t column, int32_t event,
                              POINT point);
int32_t FireObjTriggerWithValue(FormObject* object, int32_t row, int32_t column, int32_t event,
                                int32_t value);
// 1 lets the access go on; 0 when the routine answered 1.
int32_t FireObjAccessTrigger(FormObject* object, int32_t row, int32_t column, int32_t access);
// form number x 65536 + object id, in the 32 bits of a reference.
int32_t MakeObjectRef(int32_t formNumber, int32_t id);
inline int32_t RefFormNumber(int32_t reference) { return static_cast<int32_t>(static_cast<uint32_t>(reference) >> 16); }
inline int32_t RefObjectId(int32_t reference) { return reference & 0xFFFF; }
// The common tails: the object's trigger by name, and any routine with an
// event and an object reference (form number x 65536 + object id).
int32_t FireNamedObjTrigger(const char* name, int32_t row, int32_t column, int32_t id,
                            int32_t event);
int32_t FirePLTrigger(const char* name, int32_t event, int32_t reference);

// A mouse point in a box's display rectangle, mapped to the structure's
// own rectangle (a side of 0 maps 1:1).
POINT MapPointToStructure(POINT point, const RECT& display, const RECT& structure);

// Values of the running trigger, for the PL built-ins.
void GetTriggerRowColumn(int32_t* row, int32_t* column);
void SetTriggerRowColumn(int32_t row, int32_t column);
int32_t GetTriggerObjectRef();
void SetTriggerObjectRef(int32_t reference);
// Null unless the point of a mouse trigger is valid.
const POINT* GetTriggerPoint();
void InvalidateTriggerPoint();
void SetTriggerPoint(POINT point);
// The value being entered while the value-entered trigger runs.
void SetLastEntry(QELGlobalHandle value, int32_t field, int32_t displayClass);
QELGlobalHandle GetLastEntry(int32_t* field, int32_t* displayClass);
