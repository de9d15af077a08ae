// The add-in's host calls and its database selection; see the header.
#include "addins/quadrel/host_calls.h"

#include "addins/quadrel/structure/host_intrinsics.h"

#include <cstring>
#include <vector>

namespace quadrel {

namespace {

// A text result goes to a buffer of at least 256 characters.
constexpr int kTextSize = 256;

// Reads at most 255 characters, so a buffer that the host filled to its last byte without a
// closing zero still ends inside its 256 bytes.
std::string TextFrom(const char* buffer) {
  return std::string(buffer, strnlen(buffer, kTextSize - 1));
}

}  // namespace

// The preset goes into the result before the call. A host that leaves the result alone therefore
// yields the failure value of this very number, which is also what the database getters return
// when their selection fails.
int32_t CQuadrelHost::CallInt(int32_t number, HostCall& call) {
  call.IntResult(HostIntPreset(number));
  CallHost(call, number);
  return call.ReadInt();
}

bool CQuadrelHost::CallBool(int32_t number, HostCall& call) {
  call.BoolResult();
  CallHost(call, number);
  return call.ReadBool();
}

// ---- Database selection

int32_t CQuadrelHost::RefreshActiveDbId() {
  // The host gives only the name of its active database, so the id takes a second call. currentDb
  // is not changed here; callers that want it in step assign the result themselves.
  std::string name = GetActiveDbName();
  return GetIdFromDbName(name.c_str());
}

// Keeps at most one database of the add-in's pushed over the home one, so a foreign selection is
// popped before another is pushed. With home 1 and current 2, asking for 3 pops 2, pushes 3 and
// leaves pushed_ at 1; asking for 1 only pops. The first test trusts currentDb and makes no host
// call, which keeps runs of calls on one database cheap.
bool CQuadrelHost::SelectDb(int32_t db) {
  if (db == currentDb) return true;
  if (currentDb != homeDb) RestoreDb();
  if (db == homeDb) return true;
  bool pushed = PushDb(db);
  // A failed push leaves the home database active: the add-in must not
  // believe another one is.
  currentDb = pushed ? db : homeDb;
  // Only a push that succeeded is counted, because SwitchToDb pops as many databases as this count
  // says.
  if (pushed) ++pushed_;
  return pushed;
}

// The pop is made whatever pushed_ holds, while the count stops at zero. currentDb is read back
// from the host instead of being set to homeDb, so it names the database that the pop really
// uncovered.
void CQuadrelHost::RestoreDb() {
  PopDb();
  if (pushed_ > 0) --pushed_;
  currentDb = RefreshActiveDbId();
}

// Unlike SelectDb, this asks the host which database is active before it looks at currentDb, so it
// also notices a change made outside the add-in. A database that is already active is adopted
// without a push, and pushed_ stays as it was.
bool CQuadrelHost::SwitchToDb(int32_t db) {
  if (db == RefreshActiveDbId()) {
    currentDb = db;
    return true;
  }
  if (db == homeDb) {
    // Pop only what the add-in pushed: popping a database the PL program
    // pushed itself would take it from under the program, and a host that
    // never reports the home database would keep the loop going for ever.
    while (pushed_ > 0 && RefreshActiveDbId() != homeDb) RestoreDb();
    // The loop may end because the count ran out, or may not run at all, so the host is asked once
    // more and the result tells whether home was really reached.
    currentDb = RefreshActiveDbId();
    return currentDb == homeDb;
  }
  return SelectDb(db);
}

// ---- Run time and host services

const uint8_t* CQuadrelHost::GetPLBufferData(int32_t buffer, int32_t* size) {
  return host::GetPLBufferData(hostCallback, buffer, size);
}

bool CQuadrelHost::QELUserInterrupt() {
  return host::QELUserInterrupt(hostCallback);
}

// Gives the host's integer result, or the preset of 49 when the host sets none. A buffer made here
// is given back with DeleteBuffer.
int32_t CQuadrelHost::CreateBuffer(int32_t size) {
  HostCall call;
  call.Int(0, size);
  return CallInt(49, call);
}

void CQuadrelHost::DeleteBuffer(int32_t buffer) {
  host::DeleteBuffer(hostCallback, buffer);
}

int32_t CQuadrelHost::FileSize(const char* file) {
  HostCall call;
  call.Str(0, file);
  return CallInt(61, call);
}

bool CQuadrelHost::CallPLRoutine(const char* module, const char* routine, std::string* argument) {
  return host::CallPLRoutine(hostCallback, module, routine, argument);
}

// ---- Sketches, molecules, units

void CQuadrelHost::DeleteSketch(int32_t sketch) {
  host::DeleteSketch(hostCallback, sketch);
}

bool CQuadrelHost::WriteSketchFile(const char* file, int32_t sketch) {
  HostCall call;
  call.Str(0, file);
  call.Int(1, sketch);
  return CallBool(2003, call);
}

int32_t CQuadrelHost::WriteSystemMetafileToBuffer(int32_t sketch, int32_t* size) {
  return host::WriteSystemMetafileToBuffer(hostCallback, sketch, size);
}

void CQuadrelHost::GetSketchBoundingBox(int32_t sketch, double* left, double* top, double* right,
                                        double* bottom) {
  host::GetSketchBoundingBox(hostCallback, sketch, left, top, right, bottom);
}

void CQuadrelHost::SetUnits(int32_t mode) {
  host::SetUnits(hostCallback, mode);
}

int32_t CQuadrelHost::GetUnits() {
  return host::GetUnits(hostCallback);
}

std::string CQuadrelHost::GetVOKADirectoryPath(int32_t code) {
  HostCall call;
  // The buffer starts as zeros, so a host that writes nothing gives an empty string and not stray
  // stack bytes.
  char text[kTextSize] = {0};
  call.Int(0, code);
  call.StrResult(text);
  CallHost(call, 4045);
  return TextFrom(text);
}

void CQuadrelHost::DeleteMol(int32_t mol) {
  host::DeleteMol(hostCallback, mol);
}

bool CQuadrelHost::GetMolChiral(int32_t mol) {
  HostCall call;
  call.Int(0, mol);
  return CallBool(5011, call);
}

void CQuadrelHost::SetMolChiral(int32_t mol, bool chiral) {
  host::SetMolChiral(hostCallback, mol, chiral);
}

int32_t CQuadrelHost::GetAtomTypeFromSymbol(const char* symbol) {
  return host::GetAtomTypeFromSymbol(hostCallback, symbol);
}

void CQuadrelHost::LayoutMol(int32_t mol, double bondLength) {
  host::LayoutMol(hostCallback, mol, bondLength);
}

void CQuadrelHost::SetDefaultMolFont(const char* face, int32_t size, int32_t style) {
  host::SetDefaultMolFont(hostCallback, face, size, style);
}

// ---- Databases

int32_t CQuadrelHost::OpenDb(const char* path) {
  return host::OpenDb(hostCallback, path);
}

int32_t CQuadrelHost::GetIdFromDbName(const char* name) {
  return host::GetIdFromDbName(hostCallback, name);
}

std::string CQuadrelHost::GetActiveDbName() {
  return host::GetActiveDbName(hostCallback);
}

// Neither this nor PopDb touches pushed_ or currentDb. SelectDb and RestoreDb do that bookkeeping,
// so a direct call from elsewhere would leave both out of step with the host.
bool CQuadrelHost::PushDb(int32_t db) {
  return host::PushDb(hostCallback, db);
}

void CQuadrelHost::PopDb() {
  HostCall call;
  CallHost(call, 9003);
}

void CQuadrelHost::CloseDb(int32_t db) {
  // A database that the add-in has selected is popped before it is closed, so that currentDb does
  // not go on naming a closed one. The home database is not popped, since the add-in did not push
  // it.
  if (db == currentDb && currentDb != homeDb) RestoreDb();
  host::CloseDb(hostCallback, db);
}

// ---- Database calls

bool CQuadrelHost::IsDbLocal(int32_t db) {
  // False therefore has two meanings: the database is not local, or it could not be selected.
  if (!SelectDb(db)) return false;
  return host::IsDbLocal(hostCallback);
}

// The outputs are reset before the selection, so a failure there leaves -1 in the three numbers
// and an empty name. After a call that was made, the name is taken from the buffer even when the
// result is false, so callers must test the result and not the name.
bool CQuadrelHost::GetFieldInfo(int32_t db, int32_t field, std::string* name, int32_t* type,
                                int32_t* width, int32_t* parent) {
  char text[kTextSize] = {0};
  *type = *width = *parent = -1;
  name->clear();
  if (!SelectDb(db)) return false;
  HostCall call;
  call.Int(0, field);
  // The host is told 255, one less than the buffer holds, which keeps the last zero byte as the
  // terminator.
  call.Int(1, kTextSize - 1);
  call.Ref(2, text);
  call.Ref(3, type);
  call.Ref(4, width);
  call.Ref(5, parent);
  bool ok = CallBool(9006, call);
  *name = TextFrom(text);
  return ok;
}

// Makes one getter for each field property, with the field as the only argument. The number serves
// both the call and the preset, so a failed selection and a host that leaves the result alone look
// the same to the caller.
#define QUADREL_DB_INT_OF_FIELD(Name, number)              \
  int32_t CQuadrelHost::Name(int32_t db, int32_t field) {  \
    if (!SelectDb(db)) return HostIntPreset(number);      \
    HostCall call;                                         \
    call.Int(0, field);                                    \
    return CallInt(number, call);                          \
  }
QUADREL_DB_INT_OF_FIELD(GetFieldType, 9008)
QUADREL_DB_INT_OF_FIELD(GetFieldLevel, 9009)
QUADREL_DB_INT_OF_FIELD(GetFieldParent, 9010)
QUADREL_DB_INT_OF_FIELD(GetFieldSibling, 9011)
QUADREL_DB_INT_OF_FIELD(GetFirstChild, 9012)
#undef QUADREL_DB_INT_OF_FIELD

std::string CQuadrelHost::GetFieldName(int32_t db, int32_t field) {
  // A failed selection gives an empty string, the same as a field for which the host writes no
  // name.
  if (!SelectDb(db)) return std::string();
  HostCall call;
  char text[kTextSize] = {0};
  call.Int(0, field);
  call.StrResult(text);
  CallHost(call, 9007);
  return TextFrom(text);
}

std::string CQuadrelHost::GetFieldPathName(int32_t db, int32_t field) {
  if (!SelectDb(db)) return std::string();
  HostCall call;
  char text[kTextSize] = {0};
  call.Int(0, field);
  call.StrResult(text);
  CallHost(call, 9013);
  return TextFrom(text);
}

int32_t CQuadrelHost::GetFieldFromPathName(int32_t db, const char* path) {
  // The call below carries no database, only the path, so the host resolves it in whichever
  // database is active. Without the selection the field number could belong to another database.
  if (!SelectDb(db)) return HostIntPreset(9014);
  return host::GetFieldFromPathName(hostCallback, path);
}

bool CQuadrelHost::SetCursorContext(int32_t db, int32_t field) {
  if (!SelectDb(db)) return false;
  // The cursor calls name no database either: context, index and maximum index are those of the
  // active one, which is why each of them selects db first.
  HostCall call;
  call.Int(0, field);
  return CallBool(9029, call);
}

int32_t CQuadrelHost::GetCursorContext(int32_t db) {
  if (!SelectDb(db)) return HostIntPreset(9030);
  HostCall call;
  return CallInt(9030, call);
}

bool CQuadrelHost::SetCursorIndex(int32_t db, int32_t index) {
  if (!SelectDb(db)) return false;
  HostCall call;
  call.Int(0, index);
  return CallBool(9031, call);
}

int32_t CQuadrelHost::GetCursorIndex(int32_t db) {
  if (!SelectDb(db)) return HostIntPreset(9032);
  HostCall call;
  return CallInt(9032, call);
}

int32_t CQuadrelHost::GetCursorMaxIndex(int32_t db) {
  if (!SelectDb(db)) return HostIntPreset(9033);
  HostCall call;
  return CallInt(9033, call);
}

// Both outputs are zeroed ahead of the selection, so a caller that goes on after a failure finds
// size 0 and not an old length.
bool CQuadrelHost::GetFieldBuffer(int32_t db, int32_t field, int32_t* buffer, int32_t* size) {
  *buffer = 0;
  *size = 0;
  if (!SelectDb(db)) return false;
  HostCall call;
  call.Int(0, field);
  call.Ref(1, buffer);
  call.Ref(2, size);
  return CallBool(9037, call);
}

// Gives at most 255 characters of the field's text. GetFieldBuffer hands over a buffer and its
// size instead and has no such limit here.
bool CQuadrelHost::GetFieldText(int32_t db, int32_t field, std::string* text) {
  char buffer[kTextSize] = {0};
  text->clear();
  if (!SelectDb(db)) return false;
  HostCall call;
  call.Int(0, field);
  call.Int(1, kTextSize - 1);
  call.Ref(2, buffer);
  bool ok = CallBool(9040, call);
  *text = TextFrom(buffer);
  return ok;
}

// Type must fit what the host writes through the pointer for that number: a double for 9044, a
// 32-bit integer for the others. The value is zeroed before the selection, so it is defined on
// each path that returns false.
#define QUADREL_DB_FIELD_OUT(Name, number, Type)                     \
  bool CQuadrelHost::Name(int32_t db, int32_t field, Type* value) {  \
    *value = 0;                                                      \
    if (!SelectDb(db)) return false;                                 \
    HostCall call;                                                   \
    call.Int(0, field);                                              \
    call.Ref(1, value);                                              \
    return CallBool(number, call);                                   \
  }
QUADREL_DB_FIELD_OUT(GetFieldInteger, 9042, int32_t)
QUADREL_DB_FIELD_OUT(GetFieldReal, 9044, double)
QUADREL_DB_FIELD_OUT(GetFieldMol, 9048, int32_t)
QUADREL_DB_FIELD_OUT(GetFieldRxn, 9050, int32_t)
QUADREL_DB_FIELD_OUT(GetFieldSketch, 8082, int32_t)
#undef QUADREL_DB_FIELD_OUT

bool CQuadrelHost::GetFieldRange(int32_t db, int32_t field, double* low, double* high) {
  *low = *high = 0.0;
  if (!SelectDb(db)) return false;
  HostCall call;
  call.Int(0, field);
  call.Ref(1, low);
  call.Ref(2, high);
  return CallBool(9046, call);
}

bool CQuadrelHost::SetFieldMark(int32_t db, int32_t field, bool mark) {
  if (!SelectDb(db)) return false;
  HostCall call;
  call.Int(0, field);
  call.Bool(1, mark);
  return CallBool(9051, call);
}

int32_t CQuadrelHost::GetUserDataCount(int32_t db) {
  if (!SelectDb(db)) return HostIntPreset(-204);
  HostCall call;
  return CallInt(-204, call);
}

bool CQuadrelHost::GetUserDataInfo(int32_t db, int32_t index, int32_t* size, int32_t* type,
                                   std::string* name) {
  char text[kTextSize] = {0};
  *size = *type = 0;
  name->clear();
  if (!SelectDb(db)) return false;
  HostCall call;
  call.Int(0, index);
  call.Ref(1, size);
  call.Ref(2, type);
  // The limit for the name comes before its buffer in the argument order, and again leaves room
  // for the closing zero.
  call.Int(3, kTextSize - 1);
  call.Ref(4, text);
  bool ok = CallBool(-203, call);
  *name = TextFrom(text);
  return ok;
}

// Reads the entry as text that ends at its first zero byte, taking at most size - 1 characters:
// size 8 gives up to 7, and size 1 gives none and so returns false. An empty entry is thus
// reported like a failed one. The size is normally the one that GetUserDataInfo gave for the same
// index.
bool CQuadrelHost::GetUserData(int32_t db, int32_t index, int32_t size, std::string* data) {
  data->clear();
  if (size <= 0 || !SelectDb(db)) return false;
  // One zero byte more than size keeps the text terminated even when the host fills all size
  // bytes.
  std::vector<char> buffer(static_cast<size_t>(size) + 1, 0);
  // The host gets the address of a local copy, so whatever it writes there does not reach the
  // limit computed below.
  int32_t bytes = size;
  HostCall call;
  call.Int(0, index);
  call.Ref(1, &bytes);
  call.StrResult(buffer.data());
  CallHost(call, -201);
  // The host may have pointed the result at its own copy.
  const char* from = static_cast<const char*>(call.record.result);
  // The result can be null even though it was set to the buffer, since the host may replace the
  // pointer.
  if (from == nullptr) return false;
  size_t limit = static_cast<size_t>(size) - 1;
  *data = std::string(from, strnlen(from, limit));
  return !data->empty();
}

// The data goes with an explicit size, which the caller must keep within the memory behind data.
// When the selection fails nothing is added, so the entry cannot land in another database.
bool CQuadrelHost::AddUserData(int32_t db, int32_t type, const char* name, const char* data,
                               int32_t size, const char* description) {
  if (!SelectDb(db)) return false;
  HostCall call;
  call.Int(0, type);
  call.Str(1, name);
  call.Int(2, 0);
  call.Str(3, data);
  call.Int(4, size);
  call.Str(5, description);
  return CallBool(-205, call);
}

void CQuadrelHost::DeleteUserData(int32_t db, int32_t index) {
  // An index means something only within one database, so without the selection the call is
  // dropped. The caller gets no sign of that.
  if (!SelectDb(db)) return;
  HostCall call;
  call.Int(0, index);
  CallHost(call, -207);
}

}  // namespace quadrel
