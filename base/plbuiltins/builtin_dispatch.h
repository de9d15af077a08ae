// The database program's own PL built-ins: the two group dispatchers
// (7000-7051 and 8000-8213), the families that serve the numbers, and what
// every built-in shares (arguments, neutral results, errors, the lock frame
// of a PL form object and deferral through the PL work queue).
#pragma once

#include "core/memory/global_handle.h"
#include "pl/core/pl_types.h"
#include "pl/host/intrinsic_args.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string>

struct FormObject;
struct FormRecord;

// The group dispatchers the PL library calls with the argument record and
// the number's index within the group (number - 7000, number - 8000).
// Indices that belong to the library's own built-ins do nothing.
void BaseWindowDispatcher(XILArgs* args, int index);
void BaseSpecificDispatcher(XILArgs* args, int index);

// Installs both dispatchers over the shared groups (group 7000 and 8000).
void InstallBasePLGroups();

// The families. Each answers 1 when it served the number (7000-7051 or
// 8000-8213), 0 when the number is not its own.
int ServeFormBuiltin(int number, XILArgs* args);       // forms and form objects
int ServeAttributeBuiltin(int number, XILArgs* args);  // box and column attributes
int ServeTableBuiltin(int number, XILArgs* args);      // table boxes
int ServeDataBuiltin(int number, XILArgs* args);       // box data
int ServeDatabaseBuiltin(int number, XILArgs* args);   // database objects, records, queries
int ServeWindowBuiltin(int number, XILArgs* args);     // form windows, trigger context, settings
int ServePrintBuiltin(int number, XILArgs* args);      // printing and page set-up

// Whether the number is one of the database program's own (served by a
// family); false for the library's numbers inside the two ranges.
bool IsBaseBuiltinNumber(int number);

// Argument access: a built-in reads its arguments and writes its result
// through pl::HostArgs (Int, Real, Bool, Str, SetIntRef, SetStrRef, ...).
using BuiltinArgs = pl::HostArgs;
inline BuiltinArgs ArgsOf(XILArgs* args) {
  BuiltinArgs a;
  a.r = args;
  return a;
}

// Error codes of the intrinsic-argument error table that these built-ins
// report.
enum BaseBuiltinError : int {
  kBuiltinErrFailed = 0,
  kBuiltinErrNoWindow = 6,
  kBuiltinErrIndex = 7,
  kBuiltinErrValue = 9,
  kBuiltinErrFieldType = 16,
  kBuiltinErrFormId = 17,
  kBuiltinErrObjectId = 18,
  kBuiltinErrObjectType = 19,
  kBuiltinErrRowColumn = 20,
  kBuiltinErrNoInitButton = 21,
  kBuiltinErrLockedObject = 22,
  kBuiltinErrPrintOption = 29,
  kBuiltinErrEplFile = 31,
  kBuiltinErrEplVersion = 32,
  kBuiltinErrReadOnly = 33,
  kBuiltinErrFile = 34,
  kBuiltinErrMemory = 35,
  kBuiltinErrPLObjectName = 36,
};

// Reports an argument error through the PL diagnostics; the built-in then
// goes on with its neutral result.
void BuiltinError(int code);

// Writes the neutral result of a failed built-in by its descriptor: 0, 0.0,
// false or the empty string for the result, and (with clearVars) the same
// for its by-reference arguments. A by-reference string is cleared within
// the capacity the integer argument before it gives.
void SetNeutralResult(int number, XILArgs* args, bool clearVars = true);

// Both: the error, then the neutral result.
void FailBuiltin(int number, XILArgs* args, int code, bool clearVars = true);

// Copies a text into a caller's var string of bufLen bytes: at most
// bufLen - 1 characters and the terminator; nothing when bufLen < 1.
void CopyToVarString(char* target, int32_t bufLen, const std::string& text);

// Form and object ids: the form number in the upper 16 bits, the object
// number (0 for the form itself) in the lower 16 bits.
inline int32_t PLFormNumberOf(int32_t id) { return static_cast<int32_t>(static_cast<uint32_t>(id) >> 16); }
inline int32_t PLObjectNumberOf(int32_t id) { return id & 0xFFFF; }
inline int32_t MakePLObjectId(int32_t formNumber, int32_t objectNumber) {
  return static_cast<int32_t>((static_cast<uint32_t>(formNumber) << 16) | (static_cast<uint32_t>(objectNumber) & 0xFFFF));
}

// Lengths and positions between the PL program's units and deci-points.
int32_t PLUnitsToDeciPoints(double value);
double DeciPointsToPLUnits(int32_t value);

// The lock state of one built-in call.
struct PLFormObjLock {
  QELGlobalHandle formHandle;  // 0 when no form is locked
  FormRecord* form;            // the locked form
  FormObject* object;          // the object found in it, or null
  int32_t dataSet;             // 0 Browse/Update, 1 Query, 2 the third data set
};

// Sets the data set, finds the form of the upper 16 bits in the PL form
// table (none: error 18, false), locks it and finds the object of the lower
// 16 bits; true when both were found. A form without that object stays
// locked, so the form-level built-ins go on with the form alone.
bool LockPLFormObject(int32_t objId);
// Unlocks the form if one was locked and clears the lock state.
void UnlockPLFormObject();
// The lock state (valid between LockPLFormObject and UnlockPLFormObject).
const PLFormObjLock& PLLockedFormObject();
// A built-in whose trigger runs a PL program that calls built-ins again:
// the dispatcher takes the outer lock state aside (its form stays locked)
// and puts it back once the inner built-in has released its own.
PLFormObjLock TakePLFormObjLock();
void RestorePLFormObjLock(const PLFormObjLock& outer);
// True when the locked object is a table box and 0 <= index < its column
// count (index: the 1-based column minus 1).
bool IsPLColumn(int32_t index);

// Locks and unlocks for the span of one built-in.
class PLFormObjLockFrame {
 public:
  explicit PLFormObjLockFrame(int32_t objId) : ok_(LockPLFormObject(objId)) {}
  ~PLFormObjLockFrame() { UnlockPLFormObject(); }
  PLFormObjLockFrame(const PLFormObjLockFrame&) = delete;
  PLFormObjLockFrame& operator=(const PLFormObjLockFrame&) = delete;
  bool ok() const { return ok_; }                                    // form and object
  bool formOk() const { return PLLockedFormObject().form != nullptr; }  // form at least
  FormRecord* form() const { return PLLockedFormObject().form; }
  FormObject* object() const { return PLLockedFormObject().object; }
  QELGlobalHandle formHandle() const { return PLLockedFormObject().formHandle; }
  int32_t dataSet() const { return PLLockedFormObject().dataSet; }

 private:
  bool ok_;
};

// Reports error 18 for an object the lock did not find in a form it found
// (an unknown form was reported by the lock already).
inline void ReportMissingObject(const PLFormObjLockFrame& lock) {
  if (!lock.ok() && lock.formOk()) BuiltinError(kBuiltinErrObjectId);
}

// The fixed data set of the data built-ins: -1 follows the mode of the
// current form window; 0, 1 or 2 fixes it; asEntry stores values as user
// entries.
struct PLDataSetChoice {
  int32_t dataSet;
  int32_t asEntry;
};
PLDataSetChoice& PLDataSetChoiceState();
// The data set a built-in uses now (the fixed one, or by the window mode).
int32_t CurrentPLDataSet();

// The form handle of a PL form or object id (upper 16 bits), 0 when the PL
// form table has none.
QELGlobalHandle PLFormHandleOf(int32_t id);
// True when a form window shows the form of that number.
bool IsPLFormShown(int32_t formNumber);
// Invalidates a rectangle of the form in the current form window when a
// window shows the form; nothing for a form no window shows.
void InvalidatePLFormRect(int32_t formNumber, const RECT& rect, int32_t erase);
// Posts a deferred change to the PL work queue (kinds of pl_work_queue.h);
// false (error 0 reported) when the queue is full.
bool DeferPLChange(int32_t kind, int32_t reference, int32_t mode, const char* name);
