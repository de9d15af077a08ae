// Database object, record and query built-ins: the stored forms, queries
// and PL programs of the current database by PL index, the database's
// embedded start-up program, the form's query text and last search, record
// moves and the end or abandonment of an update, and the data-source
// switches a PL program may read and set.
#include "base/plbuiltins/builtin_dispatch.h"
#include "base/plbuiltins/current_form_window.h"

#include "base/browse/cell_entry.h"
#include "base/browse/new_records.h"
#include "base/browse/record_display.h"
#include "base/browse/record_navigation.h"
#include "base/browse/status_line.h"
#include "base/database/auto_temp_lists.h"
#include "base/database/field_choice.h"
#include "base/forms/current_object.h"
#include "base/forms/form_record.h"
#include "base/query/query_record.h"
#include "base/query/query_save.h"
#include "base/query/query_text.h"
#include "base/settings/access_setting.h"
#include "base/shell/form_windows.h"
#include "base/triggers/database_pl.h"
#include "core/dialogs/message_boxes.h"
#include "core/framework/input_and_timers.h"
#include "core/memory/global_handle.h"
#include "pl/core/pl_buffers.h"
#include "pl/core/program_table.h"
#include "pl/host/pl_dialogs_stack.h"
#include "vokalib/corelib/backgrounding.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t kFormType = -3;
constexpr int32_t kQueryType = -4;
constexpr int32_t kNameMax = 255;
constexpr int32_t kObjectNameMax = 12;
constexpr int32_t kDescriptionMax = 40;
// Last-search types cross to PL as menu commands: type 3 is given out as 1795, and 1795 is taken
// back as 3.
constexpr int32_t kSearchMenuBase = 1792;  // menu 7 x 256
constexpr int32_t kMsgUpdateFailed = 5047;
constexpr int32_t kAutoTempListSetting = 304;
constexpr const char* kEmbeddedPLName = "EmbedEPL0";
constexpr const char* kEmbeddedPLFileName = "eplfilename";

// Objects of one type by PL index: 1 for the first of the type in object
// order; 0 names none.
int32_t ObjectNumberOfIndex(int32_t index, int32_t type) {
  // Returns the object number, or -1 for an index below 1 or past the last object of the type.
  // With types -3, -4, -3 in object order, form index 2 gives object number 2. Indexes are
  // positions counted afresh on each call, so a program shouldn't rely on one after objects were
  // added or deleted.
  if (index < 1) return -1;
  int32_t seen = 0;
  int32_t count = DSGetMaxObjs();
  for (int32_t n = 0; n < count; ++n) {
    int32_t flags = 0, t = 0;
    char name[64] = "";
    // Numbers without object information are passed over and don't count towards the index.
    if (!DSGetObjInfo(n, &flags, &t, name, sizeof name) || t != type) continue;
    if (++seen == index) return n;
  }
  return -1;
}

// The reverse of ObjectNumberOfIndex: counts the objects of the type up to and including the named
// one, so the first gives 1. An unknown name gives 0, which the index functions accept as no
// object.
int32_t IndexOfObjectName(const char* name, int32_t type) {
  int32_t number = DSGetObjNumberFromName(type, name);
  if (number < 0) return 0;
  int32_t index = 0;
  for (int32_t n = 0; n <= number; ++n) {
    int32_t flags = 0, t = 0;
    char other[64] = "";
    if (DSGetObjInfo(n, &flags, &t, other, sizeof other) && t == type) ++index;
  }
  return index;
}

std::string ObjectName(int32_t index, int32_t type) {
  int32_t number = ObjectNumberOfIndex(index, type);
  int32_t flags = 0, t = 0;
  char name[64] = "";
  if (number < 0 || !DSGetObjInfo(number, &flags, &t, name, sizeof name)) return std::string();
  // At most 12 characters are handed on, whatever the data source wrote. An empty result also
  // stands for no such object, and the PL program functions below test for it.
  return std::string(name, strnlen(name, kObjectNameMax));
}

// A missing object and an empty description both come back as an empty string; the date and time
// are fetched only because the call returns them together.
std::string ObjectDescription(int32_t index, int32_t type) {
  int32_t number = ObjectNumberOfIndex(index, type);
  int32_t date = 0, time = 0;
  char description[kDescriptionMax + 8] = "";
  if (number < 0 || !DSGetObjDesc(number, &date, &time, description, sizeof description)) return std::string();
  return description;
}

// Errors 7 (no such object) and 22 (locked).
void DeleteObjectOfIndex(int32_t index, int32_t type) {
  int32_t number = ObjectNumberOfIndex(index, type);
  if (number < 0) return BuiltinError(kBuiltinErrIndex);
  // The lock has to be tested here, before the delete, so that a locked object gets its own error.
  if (DSGetObjLock(number)) return BuiltinError(kBuiltinErrLockedObject);
  DSDeleteObj(number);
}

// A new PL buffer with the text and its terminator: its id, the size
// through size (0 and 0 when none could be made).
int32_t TextToNewPLBuffer(const char* text, int32_t* size) {
  *size = 0;
  // The terminator counts: "abc" gives a size of 4, and an empty text a size of 1. A size of 0
  // therefore always means that no buffer was made.
  int32_t length = static_cast<int32_t>(std::strlen(text)) + 1;
  int32_t id = 0;
  uint8_t* buffer = pl::PLAllocatePLBuffer(static_cast<uint32_t>(length), &id);
  if (buffer == nullptr) return 0;
  std::memcpy(buffer, text, static_cast<size_t>(length));
  *size = length;
  return id;
}

// Copies the text out, so the caller may unlock or free the handle's owner afterwards. The scan
// stops at the handle's size, and a 0 handle gives an empty text.
std::string HandleText(QELGlobalHandle h) {
  if (h == 0) return std::string();
  const char* p = static_cast<const char*>(QELGlobalLock(h));
  std::string text(p, strnlen(p, static_cast<size_t>(QELGlobalSize(h))));
  QELGlobalUnlock(h);
  return text;
}

// Returns the query text as the form holds it now, without building it. Callers that need it up to
// date build it first, as GetFormQueryBuffer does.
std::string FormQueryText(QELGlobalHandle form) {
  FormRecord* f = static_cast<FormRecord*>(QELGlobalLock(form));
  std::string text = f != nullptr ? HandleText(f->queryText) : std::string();
  QELGlobalUnlock(form);
  return text;
}

void RestoreQuery(const BuiltinArgs& a) {
  // The id and size are zeroed first, so each early return below reports no query.
  a.SetInt(0);
  a.SetIntRef(1, 0);
  int32_t number = DSGetObjNumberFromName(kQueryType, a.Str(0));
  if (number < 0) return;
  int32_t size = 0;
  QELGlobalHandle h = DSGetObjHandle(number, &size);
  if (h == 0) return;
  QueryRecord* record = UnpackQueryRecord(QELGlobalLock(h), size, 0);
  QELGlobalUnlock(h);
  // The packed object is freed as soon as it has been unpacked and before the null check, so a
  // record that fails to unpack doesn't leak it.
  qelGlobalFree(h);
  if (record == nullptr) return;
  // The text is copied before the record is freed, because the text handle belongs to that record.
  std::string text = HandleText(record->text);
  FreeQueryRecord(record);
  int32_t bytes = 0;
  int32_t id = TextToNewPLBuffer(text.c_str(), &bytes);
  a.SetIntRef(1, bytes);
  a.SetInt(id);
}

// An existing query of the name stays unless the new one is stored: the
// store replaces it in one step.
bool SaveFormQuery(const BuiltinArgs& a) {
  const char* name = a.Str(0);
  int32_t existing = DSGetObjNumberFromName(kQueryType, name);
  bool writable = DSLocalFileIsWriteable() != 0;
  // Replacing a query needs a writable file and an unlocked object. A new name passes even in a
  // read-only file, but is then saved with permanent at 0.
  if (existing >= 0 && (!writable || DSGetObjLock(existing))) return false;
  int32_t permanent = writable && a.Bool(3) ? 1 : 0;
  int32_t fromContents = a.Bool(2) ? 1 : 0;
  CurrentFormWindow w;
  if (w.form() == 0) return false;
  // The source the caller picked must hold something: the query boxes' contents when a.Bool(2) is
  // set, otherwise the form's query text.
  bool has = fromContents ? FormHasQueryData(w.form()) != 0 : FormHasQueryText(w.form()) != 0;
  if (!has) return false;
  FinishTextEdit(w.form(), w.record()->mode);
  int32_t type = 0, field = -1;
  GetLastSearch(w.window(), &type, &field);
  // Query modes look at data set 1 and the other modes at data set 0, the same rule used by the
  // redisplay functions below.
  int32_t currentField = GetCurObjField(w.form(), IsQueryMode(w.record()->mode) ? 1 : 0);
  SaveQuery(w.window(), w.form(), currentField, type, field, name, a.Str(1), permanent, &fromContents, 0);
  return DSGetObjNumberFromName(kQueryType, name) >= 0;
}

bool RunStoredQuery(const BuiltinArgs& a) {
  // An unknown name is refused before anything happens to the window, so the open edit and pending
  // updates stay as they were.
  if (DSGetObjNumberFromName(kQueryType, a.Str(0)) < 0) return false;
  CurrentFormWindow w;
  if (w.form() == 0) return false;
  // The open text edit is ended first so that its text is part of what the flush writes.
  FinishTextEdit(w.form(), w.record()->mode);
  // A failed flush has said why (another user's change, a read-only file).
  if (FlushFormUpdates(w.window(), w.form(), 0) == kFlushFailed) return false;
  EnableCellFrame(1);
  int32_t flag = 0, value = 0;
  if (AccessSetting(0, kAutoTempListSetting, &flag, &value, nullptr, nullptr, nullptr, nullptr, nullptr) &&
      (flag != 0 || value != 0)) {
    SaveAutoTempList(w.window(), 0, kAutoListFlagList | kAutoListFlagQuery);
  }
  // Locked only to read the current object's index; the lock is given back before
  // RestoreSavedQuery works on the same form. Without a current object the query isn't run.
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(w.form()));
  bool hasCurrent = form->current >= 0;
  QELGlobalUnlock(w.form());
  if (!hasCurrent) return false;
  RestoreSavedQuery(w.window(), w.form(), a.Str(0), 0);
  EnableCellFrame(1);
  UpdateRecordCounter();
  return true;
}

// Takes any form id, not just the form shown. The text is built into the form, then read back and
// copied to a new PL buffer.
void GetFormQueryBuffer(const BuiltinArgs& a) {
  a.SetInt(0);
  a.SetIntRef(2, 0);
  QELGlobalHandle form = PLFormHandleOf(a.Int(0));
  if (form == 0) return BuiltinError(kBuiltinErrFormId);
  {
    CurrentFormWindow w;
    // Only the form in the current window can have its edit ended here. The inner block releases
    // the window record again before the query text is built.
    if (w.form() == form) FinishTextEdit(form, w.record()->mode);
  }
  if (a.Bool(1)) BuildLevelQueryText(form);
  else BuildFormQueryText(form);
  int32_t size = 0;
  int32_t id = TextToNewPLBuffer(FormQueryText(form).c_str(), &size);
  a.SetIntRef(2, size);
  a.SetInt(id);
}

void GetLastSearchBuiltin(const BuiltinArgs& a) {
  // Defaults for a call without a window: the menu base with type 0, field -1, and no buffer.
  a.SetIntRef(0, kSearchMenuBase);
  a.SetIntRef(1, -1);
  a.SetIntRef(2, 0);
  a.SetIntRef(3, 0);
  CurrentFormWindow w;
  if (w.record() == nullptr) return BuiltinError(kBuiltinErrNoWindow);
  int32_t type = 0, field = -1;
  GetLastSearch(w.window(), &type, &field);
  a.SetIntRef(0, kSearchMenuBase + type);
  a.SetIntRef(1, field);
  // The search type and field belong to the window, so they are returned even when no form is
  // shown; only the text needs a form.
  if (w.form() == 0) return;
  int32_t size = 0;
  int32_t id = TextToNewPLBuffer(FormQueryText(w.form()).c_str(), &size);
  a.SetIntRef(2, id);
  a.SetIntRef(3, size);
}

bool SetLastSearchBuiltin(const BuiltinArgs& a) {
  CurrentFormWindow w;
  if (w.record() == nullptr) {
    BuiltinError(kBuiltinErrNoWindow);
    return false;
  }
  // The search is stored in the window before the form is looked at, so it stays set even when
  // false is returned further down.
  SetLastSearch(w.window(), a.Int(0) - kSearchMenuBase, a.Int(1));
  if (w.form() == 0) return false;
  // The old text is dropped first. If the buffer id turns out to be invalid, the form is left
  // without query text instead of with one from another search.
  SetFormQueryText(w.form(), 0);
  int32_t n = 0;
  const uint8_t* bytes = pl::PLBufferBytes(a.Int(2), 0, &n);
  if (bytes == nullptr) return false;
  // The text ends at the first zero byte or at the buffer's end: a 10-byte buffer without a zero
  // byte gives a length of 10 and a handle of 11 bytes.
  size_t length = strnlen(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
  // The form's query text is read as a C string: it keeps its terminator
  // even when the buffer's text runs to the buffer's end.
  QELGlobalHandle text = qelGlobalAlloc(static_cast<int32_t>(length + 1));
  if (text == 0) return false;
  auto* copy = static_cast<char*>(QELGlobalLock(text));
  std::memcpy(copy, bytes, length);
  copy[length] = '\0';
  QELGlobalUnlock(text);
  // The handle passes to the form here and must not be freed afterwards.
  SetFormQueryText(w.form(), text);
  return true;
}

// PL objects (compiled programs stored as objects of type -8).
void ImportPLObj(const BuiltinArgs& a) {
  const char* name = a.Str(1);
  int32_t existing = DSGetObjNumberFromName(kStoredPLType, name);
  // The lock is tested before write access, so a locked object in a read-only file reports the
  // lock.
  if (existing >= 0 && DSGetObjLock(existing)) return BuiltinError(kBuiltinErrLockedObject);
  if (!DSLocalFileIsWriteable()) return BuiltinError(kBuiltinErrReadOnly);
  // The store's result codes are mapped to PL errors; a code without its own case is reported as a
  // general file error.
  switch (StorePLProgramObject(a.Str(0), name, a.Str(2), a.Bool(3) ? 1 : 0)) {
    case 0: return;
    case 1: return BuiltinError(kBuiltinErrEplFile);
    case 2: return BuiltinError(kBuiltinErrEplVersion);
    case 3: return BuiltinError(kBuiltinErrReadOnly);
    case 6: return BuiltinError(kBuiltinErrMemory);
    case 7: return BuiltinError(kBuiltinErrPLObjectName);
    default: return BuiltinError(kBuiltinErrFile);
  }
}

// Turns an index into the name under which the program table knows a stored program. UnloadPLObj
// and IsPLObjLoaded must both use this name, since the object's own name isn't what they look up.
std::string ProgramNameOfIndex(int32_t index) {
  std::string name = ObjectName(index, kStoredPLType);
  if (name.empty()) return name;
  char program[300] = "";
  if (!MakeStoredPLProgramName(program, name.c_str(), sizeof program)) return std::string();
  return program;
}

int32_t LoadPLObj(const BuiltinArgs& a) {
  std::string name = ObjectName(a.Int(0), kStoredPLType);
  // An index without an object gives 0 here, whereas UnloadPLObj gives -1 for the same case.
  if (name.empty()) return 0;
  return LoadStoredPLProgram(name.c_str(), 0, a.Bool(1) ? 1 : 0, a.Bool(2) ? 1 : 0);
}

int32_t UnloadPLObj(int32_t index) {
  std::string program = ProgramNameOfIndex(index);
  return program.empty() ? -1 : pl::UnloadPLProgram(program.c_str());
}

bool IsPLObjLoaded(int32_t index) {
  std::string program = ProgramNameOfIndex(index);
  // FindPLProgram returns a table position, so 0 is a loaded program and only negative values mean
  // not found.
  return !program.empty() && pl::FindPLProgram(program.c_str()) >= 0;
}

bool EmbeddedPLLocked() {
  int32_t lock = 0;
  // A lock that can't be read counts as not set. GetPLStartupLock keeps the two cases apart by
  // returning false when the read fails.
  return GetEmbeddedPLLock(&lock) != 0 && lock != 0;
}

void ImportPLStartupProgram(const char* file) {
  if (EmbeddedPLLocked()) return BuiltinError(kBuiltinErrLockedObject);
  ImportEmbeddedPL(file);
}

void DeletePLStartupProgram() {
  if (EmbeddedPLLocked()) return BuiltinError(kBuiltinErrLockedObject);
  DeleteEmbeddedPL();
}

void GetPLStartupProgramName(const BuiltinArgs& a) {
  // Starts empty, so the PL program gets an empty string if no name is written into it.
  char name[kNameMax + 1] = "";
  GetEmbeddedPLFileName(name, sizeof name);
  a.SetStr(name);
}

bool GetPLStartupLock(const BuiltinArgs& a) {
  a.SetBool(false);
  // The PL program may leave this argument out, so the raw pointer is tested before ByteRef is
  // used to write through it.
  if (a.r->args[0] != nullptr) *a.ByteRef(0) = 0;
  int32_t lock = 0;
  if (!GetEmbeddedPLLock(&lock)) return false;
  // The lock state goes into the argument; the function's result only says whether it could be
  // read.
  if (a.r->args[0] != nullptr) *a.ByteRef(0) = lock != 0 ? 1 : 0;
  return true;
}

// Records and updates of the current form window.
void GoToFirstRecord(const BuiltinArgs& a) {
  CurrentFormWindow w;
  if (w.form() == 0) return BuiltinError(kBuiltinErrFormId);
  RefreshCursorRecord(w.form(), 1, a.Bool(0) ? 1 : 0);
  ShowSearchDomain();
}

void RedisplayRecord(const BuiltinArgs& a) {
  CurrentFormWindow w;
  if (w.record() == nullptr) return BuiltinError(kBuiltinErrNoWindow);
  if (w.form() == 0) return;
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(w.form()));
  // A form without a current object has no field to take the record from, so nothing is redrawn.
  if (FormObject* object = GetCurFormObj(form)) {
    QELWaitCursor();
    // The record shown is the one the data source stands on now, which a
    // program may have moved: the form takes over its path.
    int32_t parent = GetObjParentField(object);
    // The cursor context is set for the object's parent field before that field's path is asked
    // for.
    DSSetCursorContext(parent);
    QELGlobalHandle path = DSGetPath(parent);
    if (path != 0) {
      // The old path is deleted only if it differs from the new one; otherwise the form would keep
      // a path that has just been deleted. When no path is returned, the form keeps the one it
      // has.
      if (form->path != 0 && form->path != path) DSDeletePath(form->path);
      form->path = path;
    }
    int32_t set = IsQueryMode(w.record()->mode) ? 1 : 0;
    // The form stays locked during the display, because the form pointer itself is passed and its
    // current index is read.
    ShowFormRecord(form, set, a.Int(0), 1, a.Bool(1) ? 1 : 0, a.Bool(2) ? 1 : 0, form->current);
    QELResetCursor();
  }
  QELGlobalUnlock(w.form());
}

void AddNewRecord() {
  CurrentFormWindow w;
  if (w.record() == nullptr) return BuiltinError(kBuiltinErrNoWindow);
  // A window without a form is accepted silently; only a missing window is an error.
  if (w.form() != 0) NewRecordForCurrentObj(w.form(), 0);
}

// Without a form window nothing was committed: false.
bool CommitFormUpdate() {
  CurrentFormWindow w;
  if (w.form() == 0) {
    BuiltinError(kBuiltinErrNoWindow);
    return false;
  }
  // Ends the open edit before the update does, so that text still being typed is committed with
  // the rest.
  FinishTextEdit(w.form(), w.record()->mode);
  if (!DSEndUpdate(0)) {
    ReportDSFailure(w.window(), kMsgUpdateFailed);  // the layer says why
    // After a failed commit the form isn't redisplayed, so the user's entries stay on screen for
    // another try.
    return false;
  }
  RedisplayFormRecord(w.form(), IsQueryMode(w.record()->mode) ? 1 : 0, 0, 1);
  return true;
}

void AbortFormUpdate() {
  CurrentFormWindow w;
  if (w.record() == nullptr) return BuiltinError(kBuiltinErrNoWindow);
  if (w.form() == 0) return;
  // The edit is closed before the abort, so its text is dropped together with the update and can't
  // be stored afterwards.
  FinishTextEdit(w.form(), w.record()->mode);
  // With no update open and none waiting for a commit there is nothing to undo, and the record
  // shown keeps its place.
  if (!DSInUpdate() && !DSUpdateNeedsCommit()) return;
  DSAbortUpdate();
  RefreshCursorRecord(w.form(), 1, 0);
  // The boxes still hold what was entered: the first record is shown again.
  RedisplayFormRecord(w.form(), w.record()->mode == kModeQuery ? 1 : 0, 0, 1);
}

int32_t FieldChoice(const BuiltinArgs& a, int number) {
  QELWindowRecord* dialog = pl::PLGetUserDialogWindow();
  // Finishing comes before the dialog test because it needs no dialog window; the other two calls
  // return -1 without one.
  if (number == 7030) return FinishFieldChoice(a.Int(0));
  if (dialog == nullptr) return -1;
  if (number == 7031) return FieldChoiceEvent(dialog, a.Int(0), a.Int(1));
  // Reached for 7029 alone, as 7030 and 7031 have returned above.
  return InitFieldChoice(dialog, a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.Int(4), a.Int(5), a.Int(6));
}

}  // namespace

// Returns 1 for a number of this group and 0 for any other. A 1 says nothing about success, which
// the built-ins report through their results or BuiltinError.
int ServeDatabaseBuiltin(int number, XILArgs* args) {
  BuiltinArgs a = ArgsOf(args);
  switch (number) {
    case 8068: a.SetInt(DSObjCnt(kFormType, 0)); return 1;
    case 8069: a.SetInt(IndexOfObjectName(a.Str(0), kFormType)); return 1;
    case 8070: a.SetStr(ObjectName(a.Int(0), kFormType)); return 1;
    case 8071: a.SetStr(ObjectDescription(a.Int(0), kFormType)); return 1;
    case 8072: DSSetDefaultFormName(a.Str(0)); return 1;
    case 8073: DeleteObjectOfIndex(a.Int(0), kFormType); return 1;
    case 8150: {
      char name[64] = "";
      // The buffer is used only if the call succeeds; otherwise the PL program gets an empty
      // string.
      a.SetStr(DSGetDefaultFormName(name) ? name : "");
      return 1;
    }
    case 8130: RestoreQuery(a); return 1;
    // Takes an index, whereas 8130 above finds its query by name.
    case 8131: DeleteObjectOfIndex(a.Int(0), kQueryType); return 1;
    case 7034: a.SetBool(SaveFormQuery(a)); return 1;
    case 7035: a.SetBool(RunStoredQuery(a)); return 1;
    case 8181: GetFormQueryBuffer(a); return 1;
    case 7019: GetLastSearchBuiltin(a); return 1;
    case 7050: a.SetBool(SetLastSearchBuiltin(a)); return 1;
    case 8168: a.SetInt(DSObjCnt(kStoredPLType, 0)); return 1;
    case 8169: a.SetInt(IndexOfObjectName(a.Str(0), kStoredPLType)); return 1;
    case 8170: a.SetStr(ObjectName(a.Int(0), kStoredPLType)); return 1;
    case 8171: a.SetStr(ObjectDescription(a.Int(0), kStoredPLType)); return 1;
    case 8172: ImportPLObj(a); return 1;
    case 8173: DeleteObjectOfIndex(a.Int(0), kStoredPLType); return 1;
    case 8174: a.SetInt(LoadPLObj(a)); return 1;
    case 8175: a.SetInt(UnloadPLObj(a.Int(0))); return 1;
    case 8176: a.SetBool(IsPLObjLoaded(a.Int(0))); return 1;
    case 7021: ImportPLStartupProgram(a.Str(0)); return 1;
    case 7022: DeletePLStartupProgram(); return 1;
    case 7023: GetPLStartupProgramName(a); return 1;
    case 7024: a.SetBool(SetEmbeddedPLLock(a.Bool(0) ? 1 : 0) != 0); return 1;
    case 7025: a.SetBool(GetPLStartupLock(a)); return 1;
    case 8110: GoToFirstRecord(a); return 1;
    case 8132: RedisplayRecord(a); return 1;
    case 8135: AddNewRecord(); return 1;
    case 8134: a.SetBool(CommitFormUpdate()); return 1;
    case 8144: AbortFormUpdate(); return 1;
    case 8191: a.SetInt(DSGetFieldFromAltName(a.Str(0))); return 1;
    case 8193: SetAllowBackgroundingFlag(a.Bool(0) ? 1 : 0); return 1;
    case 8194: a.SetBool(GetAllowBackgroundingFlag() != 0); return 1;
    case 8195: DSSetDateFormat(a.Int(0)); return 1;
    case 8196: a.SetInt(DSGetDateFormat()); return 1;
    case 7016: a.SetBool(ShowDatabaseFieldsDialog(GetTargetFormWindow(), a.Str(0)) != 0); return 1;
    case 7029:
    case 7030: a.SetInt(FieldChoice(a, number)); return 1;
    // Uses the same function as 7029 and 7030, but the return value is dropped, as this built-in
    // sets no PL result.
    case 7031: FieldChoice(a, number); return 1;
    default: return 0;
  }
}
