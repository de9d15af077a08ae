// The core's database built-ins over the data-source calls. A built-in
// reaches the current database, which PushDb sets and PopDb restores.
#include "vokalib/builtins/core_builtins.h"
#include "vokalib/builtins/core_builtin_parts.h"
#include "vokalib/builtins/core_events.h"

#include "core/memory/global_handle.h"
#include "pl/core/intrinsic_calls.h"
#include "pl/core/intrinsic_descriptors.h"
#include "pl/core/pl_buffers.h"
#include "pl/core/rtl_args.h"
#include "vokalib/ds/ds_backup.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_query.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/ds_user_data.h"
#include "pl/core/host_services.h"
#include "pl/host/object_handles.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/change_tracking.h"
#include "sketch/view/default_text_font.h"
#include "vokalib/query/q_language.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <strings.h>
#include <string>

namespace vokalib_builtins {
namespace {

// The current record's value of a field as the layer shows it; false when
// the field is empty or there is no current record.
bool FieldText(int32_t field, std::string* text) {
  QELGlobalHandle h = DSGetFormattedField(field, nullptr, 0);
  if (h == 0) return false;
  const char* p = static_cast<const char*>(QELGlobalLock(h));
  int32_t size = QELGlobalSize(h);
  *text = p != nullptr ? std::string(p, strnlen(p, size > 0 ? static_cast<size_t>(size) : 0)) : std::string();
  QELGlobalUnlock(h);
  qelGlobalFree(h);
  return true;
}

bool FieldInteger(int32_t field, int32_t* out) {
  std::string text;
  if (DSGetFieldType(field) != 3 || !FieldText(field, &text)) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

// A search text held in a PL buffer, read within the buffer's size.
bool BufferText(int32_t bufId, std::string* text) {
  uint32_t size = 0;
  const uint8_t* p = pl::PLGetPtrFromBufID(bufId, &size);
  if (p == nullptr) return false;
  *text = std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), size));
  return true;
}

// A by-reference string of the caller: its capacity (terminator included)
// is the integer before it.
void PutStrRef(const pl::RtlArgs& a, int capacityAt, const char* text) {
  char* out = a.StrRef(capacityAt + 1);
  int32_t capacity = a.Int(capacityAt);
  if (out == nullptr || capacity <= 0) return;
  size_t n = strnlen(text, static_cast<size_t>(capacity) - 1);
  memcpy(out, text, n);
  out[n] = '\0';
}

// The connection a remote database's file keeps: its Hview, node,
// service, user, connection type, address and port. False for a file that
// is no remote database's.
struct RemoteInfo {
  char hview[1000] = "";
  char node[64] = "", service[64] = "", user[64] = "";
  char address[64] = "", port[64] = "";
  int32_t protocol = 0;
};
bool ReadRemoteInfo(const char* raf, RemoteInfo* info) {
  DSConnBlock block = DSAllocConnBlock();
  if (block == nullptr) return false;
  bool ok = DSGetRemoteConfig(raf, info->hview, block) == 1;
  if (ok) {
    info->protocol = DSGetConnBlock(block, info->node, info->service, info->user, 0);
    DSGetConnBlockTCPIPAddress(block, info->address);
    DSGetConnBlockTCPPort(block, info->port);
  }
  DSFreeConnBlock(block);
  return ok;
}

// Field types by the values they hold.
bool IsTextField(int32_t type) { return type == 1 || type == 2 || type == 11; }
bool IsIntegerField(int32_t type) { return type == 3 || type == 6; }

// A pending write of the current record; the update ends with EndDbUpdate.
bool PutValue(int32_t field, const void* value, int32_t length) {
  return DSGetCurDBID() >= 0 && DSValidField(field) == 1 && DSPutField(field, value, length) == 1;
}

// The current record's structure of a field of one of the kinds as a new
// top-level PL sketch the caller owns and deletes; false for an empty field,
// a field of another kind or no current record.
bool FieldStructure(int32_t field, std::initializer_list<int32_t> kinds, int32_t* id) {
  if (id == nullptr || DSGetCurDBID() < 0 || DSValidField(field) != 1) return false;
  int32_t type = DSGetFieldType(field);
  bool wanted = false;
  for (int32_t k : kinds) wanted = wanted || k == type;
  if (!wanted) return false;
  QELGlobalHandle packed = DSGetFormattedField(field, nullptr, 0);
  if (packed == 0) return false;
  const void* bytes = QELGlobalLock(packed);
  Sketch* sketch = bytes != nullptr ? UnpackSketchFromBuffer(bytes, QELGlobalSize(packed)) : nullptr;
  QELGlobalUnlock(packed);
  qelGlobalFree(packed);
  if (sketch == nullptr) return false;
  UpdateChangedObjs(sketch);
  int32_t made = pl::PLSketchID(sketch);
  if (made == 0) {
    DisposeSketch(sketch);
    return false;
  }
  UnlockSketch(sketch);
  *id = made;
  return true;
}

// A pending write of a PL sketch into a structure field of the current
// record; the sketch stays the caller's.
bool PutFieldSketch(int32_t field, int32_t id) {
  if (DSGetCurDBID() < 0 || DSValidField(field) != 1) return false;
  int32_t type = DSGetFieldType(field);
  if (type != 9 && type != 10 && type != 15) return false;
  Sketch* sketch = pl::PLLockSketch(id);
  if (sketch == nullptr) return false;
  bool ok = DSPutField(field, sketch, -1) == 1;
  UnlockSketch(sketch);
  return ok;
}

// A field by its path name; the root's name (its path, 9013) gives 0.
int32_t FieldFromPathName(const char* path) {
  if (DSGetCurDBID() < 0 || path == nullptr) return -1;
  int32_t field = DSFieldFromPathName(path);
  if (field >= 0 || path[0] == '\0' || DSValidField(0) != 1) return field;
  char root[64] = "";
  DSGetFieldName(root, 0);
  return strcasecmp(root, path) == 0 ? 0 : -1;
}

// The id of an open database by its file, or by the bare name 8076 gives
// of the current database (which alone does not name a file); -1 none.
int32_t IdFromDbName(const char* name) {
  int32_t id = DSAlreadyOpen(name);
  if (id >= 0 || name == nullptr || name[0] == '\0' || DSGetCurDBID() < 0) return id;
  char current[260] = "";
  DSGetDbName(current, sizeof current);
  return strcasecmp(current, name) == 0 ? DSGetCurDBID() : -1;
}

// Opens a database and leaves the caller's active database active: a
// caller makes the new one active with PushDb when it wants to. Callers
// that keep track of the active database (the add-ins select theirs with
// PushDb and PopDb) would otherwise read and write the new one unawares.
int32_t OpenKeepingActive(const std::function<int32_t()>& open) {
  int32_t active = DSGetCurDBID();
  bool held = active >= 0 && DSPushDB(active) == 1;
  int32_t id = open();
  if (held) DSPopDB();
  return id;
}

// An open that failed says why to the client that asked for it (a
// container hears it before the control's HostError). The name the caller
// gave is told only for a plain open: a full-information open's name may
// carry a password.
int32_t OpenTellingWhy(const std::function<int32_t()>& open, const char* path) {
  DSGetErrorText(nullptr, 0, nullptr, nullptr);  // what is told is about this open alone
  int32_t id = OpenKeepingActive(open);
  if (id < 1) {
    const std::string fallback =
        path != nullptr ? "The database " + std::string(path) + " cannot be opened." : "The database cannot be opened.";
    TellClientWhyCallFailed(fallback.c_str());
  }
  return id;
}

// A query the client asked for; one that does not parse or cannot run says
// why to that client (its container hears the reason before HostError), as
// a failed open does.
bool RunSearch(const std::string& text) {
  DSGetErrorText(nullptr, 0, nullptr, nullptr);  // what is told is about this search alone
  QParsed* parsed = QParse(text.c_str(), 0);
  int32_t ok = parsed != nullptr ? QSearch(parsed) : 0;
  QFree(parsed);
  if (ok == 1) return true;
  char why[256] = "";
  QGetError(why, sizeof why);
  std::string told;
  if (parsed == nullptr) told = "The query is not valid: " + std::string(why[0] != '\0' ? why : "it cannot be read.");
  else if (why[0] != '\0') told = "The query cannot be run: " + std::string(why);
  else told = "The search could not be run.";
  // Where the layer recorded its own reason (a database gone, a lock), that
  // reason is told; else the query's.
  TellClientWhyCallFailed(told.c_str());
  return false;
}

}  // namespace

void SetDefaultMolFont(const char* face, int32_t tenths, int32_t style) {
  FontSpec font;
  InitFontSpecForMerge(&font);
  if (face != nullptr && face[0] != '\0') strncpy(font.faceName, face, sizeof font.faceName - 1);
  if (tenths > 0) font.fontSize = tenths;
  font.fontStyleMask = kFontBold | kFontItalic | kFontUnderline;
  font.fontStyle = style & font.fontStyleMask;
  SetDefaultFontSpec(&font);
}

bool ServeCoreBuiltin(int number, XILArgs* args) {
  const pl::RtlArgs a{args};
  switch (number) {
    case 8067: SetDefaultMolFont(a.Str(0), a.Int(1), a.Int(2)); return true;  // SetDefaultMolFont
    case 8074: {  // GetIdFromDbName: a file, or the name GetActiveDbName gives
      a.SetInt(IdFromDbName(a.Str(0)));
      return true;
    }
    case 8075: a.SetBool(DSGetCurDBID() >= 0 && DSRemote() == 0); return true;  // IsDbLocal
    case 8076: {  // GetActiveDbName
      char name[260] = "";
      if (DSGetCurDBID() >= 0) DSGetDbName(name, sizeof name);
      a.SetStr(name);
      return true;
    }
    case 8182: {  // OpenDbWithFullInfo: the connection for this open only
      int32_t id = OpenTellingWhy(
          [&] { return DSOpenWithFullInfo(a.Str(0), a.Int(1), a.Str(2), a.Str(3), a.Str(4), a.Str(5), a.Str(6), a.Str(7)); },
          nullptr);
      a.SetInt(id >= 1 ? id : -1);
      return true;
    }
    case 8205: {  // GetRemoteDBServiceInfo: Hview, service, host
      RemoteInfo info;
      bool ok = ReadRemoteInfo(a.Str(0), &info);
      if (ok) {
        PutStrRef(a, 1, info.hview);
        PutStrRef(a, 3, info.service);
        PutStrRef(a, 5, info.node);
      }
      a.SetBool(ok);
      return true;
    }
    case 8206: {  // GetRemoteDBUserInfo
      RemoteInfo info;
      bool ok = ReadRemoteInfo(a.Str(0), &info);
      if (ok) PutStrRef(a, 1, info.user);
      a.SetBool(ok);
      return true;
    }
    case 8207: {  // GetRemoteDBExtraInfo: protocol, address, port
      RemoteInfo info;
      bool ok = ReadRemoteInfo(a.Str(0), &info);
      if (ok) {
        if (a.IntRef(1) != nullptr) *a.IntRef(1) = info.protocol;
        PutStrRef(a, 2, info.address);
        PutStrRef(a, 4, info.port);
      }
      a.SetBool(ok);
      return true;
    }
    case 9000: {  // OpenDb: an id of 1 or more, else -1
      int32_t id = OpenTellingWhy([&] { return DSOpen(a.Str(0)); }, a.Str(0));
      a.SetInt(id >= 1 ? id : -1);
      return true;
    }
    case 9001: if (a.Int(0) >= 1) DSClose(a.Int(0)); return true;       // CloseDb
    case 9002: a.SetBool(a.Int(0) >= 1 && DSPushDB(a.Int(0)) != 0); return true;  // PushDb
    case 9003: DSPopDB(); return true;                                  // PopDb
    case 9004: a.SetInt(DSGetCurDBID() >= 0 ? DSGetFieldTot() : 0); return true;  // GetTotalFields
    case 9005: a.SetBool(DSValidField(a.Int(0)) == 1); return true;     // IsFieldValid
    case 9006: {  // GetFieldInfo: name, type, width, parent
      char name[64] = "";
      int32_t type = 0, width = 0, parent = 0;
      bool ok = DSGetCurDBID() >= 0 && DSValidField(a.Int(0)) == 1 &&
                DSGetFieldInfo(a.Int(0), name, &type, &width, &parent) != 0;
      if (ok) {
        PutStrRef(a, 1, name);
        if (a.IntRef(3) != nullptr) *a.IntRef(3) = type;
        if (a.IntRef(4) != nullptr) *a.IntRef(4) = width;
        if (a.IntRef(5) != nullptr) *a.IntRef(5) = parent;
      }
      a.SetBool(ok);
      return true;
    }
    case 9007: {  // GetFieldName
      char name[64] = "";
      if (DSValidField(a.Int(0)) == 1) DSGetFieldName(name, a.Int(0));
      a.SetStr(name);
      return true;
    }
    case 9008: a.SetInt(DSGetFieldType(a.Int(0))); return true;         // GetFieldType
    case 9009: a.SetInt(DSValidField(a.Int(0)) == 1 ? DSGetFieldLevel(a.Int(0)) : -1); return true;
    case 9010: a.SetInt(DSValidField(a.Int(0)) == 1 ? DSGetFieldParent(a.Int(0)) : -1); return true;
    case 9011: a.SetInt(DSValidField(a.Int(0)) == 1 ? DSGetSibling(a.Int(0)) : -1); return true;
    case 9012: a.SetInt(DSValidField(a.Int(0)) == 1 ? DSGetFirstChild(a.Int(0)) : -1); return true;
    case 9013: {  // GetFieldPathName: the root's path is its name
      char path[512] = "";
      if (a.Int(0) == 0 && DSValidField(0) == 1) DSGetFieldName(path, 0);
      else if (DSValidField(a.Int(0)) == 1) DSGetPathName(path, sizeof path, a.Int(0));
      a.SetStr(path);
      return true;
    }
    case 9014: a.SetInt(FieldFromPathName(a.Str(0))); return true;  // GetFieldFromPathName
    case 9017: a.SetBool(QValid(a.Str(0), 0) != 0); return true;        // IsQueryValid
    case 9018: a.SetBool(DSGetCurDBID() >= 0 && RunSearch(a.Str(0))); return true;  // ExecuteQuery
    case 9019: {  // ExecuteQueryFromBuffer
      std::string text;
      a.SetBool(BufferText(a.Int(0), &text) && RunSearch(text));
      return true;
    }
    case 9020: a.SetInt(QGetError(nullptr, 0)); return true;            // GetQueryError
    case 9021: a.SetInt(RestoreQueryStructure(a.Str(0))); return true;
    case 9022: {  // SaveTmpQueryStructure: a sketch as the named temporary query structure
      Sketch* sketch = pl::PLLockSketch(a.Int(0));
      if (sketch != nullptr) {
        SaveTmpQueryStructure(sketch, a.Str(1));
        UnlockSketch(sketch);
      }
      return true;
    }
    case 9029: a.SetBool(DSSetCursorContext(a.Int(0)) != 0); return true;
    case 9030: a.SetInt(DSGetCursorContext()); return true;
    case 9031: a.SetBool(DSSetCursorIndex(a.Int(0)) != 0); return true;
    case 9032: a.SetInt(DSGetCursorIndex()); return true;
    case 9033: a.SetInt(DSGetCurDBID() >= 0 ? DSGetCursorTot(0) : -1); return true;
    case 9037: {  // GetFieldBuffer: the value's text in a new buffer the caller frees
      int32_t* bufId = a.IntRef(1);
      int32_t* bufSize = a.IntRef(2);
      std::string text;
      bool ok = bufId != nullptr && bufSize != nullptr && FieldText(a.Int(0), &text);
      int32_t id = 0;
      uint8_t* memory = ok ? pl::PLAllocatePLBuffer(static_cast<uint32_t>(text.size() + 1), &id) : nullptr;
      if (memory != nullptr) {
        memcpy(memory, text.data(), text.size());
        *bufId = id;
        *bufSize = static_cast<int32_t>(text.size() + 1);
      }
      a.SetBool(memory != nullptr);
      return true;
    }
    case 9039: {  // SetFieldText: text fields only
      const char* text = a.Str(1);
      a.SetBool(IsTextField(DSGetFieldType(a.Int(0))) && PutValue(a.Int(0), text, static_cast<int32_t>(strlen(text))));
      return true;
    }
    case 9040: {  // GetFieldText: the shown text of a field that is no structure
      std::string text;
      bool ok = DSGetCurDBID() >= 0 && DSValidField(a.Int(0)) == 1 && DSGetFieldType(a.Int(0)) <= 6 &&
                FieldText(a.Int(0), &text);
      if (ok) PutStrRef(a, 1, text.c_str());
      a.SetBool(ok);
      return true;
    }
    case 9041: {  // SetFieldInteger
      int32_t v = a.Int(1);
      a.SetBool(IsIntegerField(DSGetFieldType(a.Int(0))) && PutValue(a.Int(0), &v, sizeof v));
      return true;
    }
    case 9043: {  // SetFieldReal
      double v = a.Real(1);
      a.SetBool(DSGetFieldType(a.Int(0)) == 4 && PutValue(a.Int(0), &v, sizeof v));
      return true;
    }
    case 9045: {  // SetFieldRange: low and high
      double v[2] = {a.Real(1), a.Real(2)};
      a.SetBool(DSGetFieldType(a.Int(0)) == 5 && PutValue(a.Int(0), v, sizeof v));
      return true;
    }
    case 9048: a.SetBool(FieldStructure(a.Int(0), {9}, a.IntRef(1))); return true;   // GetFieldMol
    case 9050: a.SetBool(FieldStructure(a.Int(0), {10}, a.IntRef(1))); return true;  // GetFieldRxn
    case 8082: a.SetBool(FieldStructure(a.Int(0), {9, 10, 15}, a.IntRef(1))); return true;  // GetFieldSketch
    case 8081: a.SetBool(PutFieldSketch(a.Int(0), a.Int(1))); return true;                  // SetFieldSketch
    // ReadSDFile: the file's records into the current database, with the
    // layer's import options (duplicate structures, duplicate IDs, names).
    case 8093:
      a.SetBool(DSGetCurDBID() >= 0 && DSLoadSDFile(a.Str(0), a.Int(1), a.Int(2), a.Int(3)) == 1);
      return true;
    // WriteSDFile: the hit list's records with their chosen fields.
    case 8095: a.SetBool(DSGetCurDBID() >= 0 && DSWriteSDFile(a.Str(0)) == 1); return true;
    // SetFieldMark: which fields a caller will read. The local layer reads
    // whole entries, so the mark only checks the field.
    case 9051: a.SetBool(DSGetCurDBID() >= 0 && (a.Int(0) == 0 || DSValidField(a.Int(0)) == 1)); return true;
    case 9053: a.SetBool(DSGetCurDBID() >= 0 && DSUpdateOK() == 1); return true;  // BeginDbUpdate
    case 9054: a.SetBool(DSGetCurDBID() >= 0 && DSEndUpdate(0) == 1); return true;  // EndDbUpdate
    case 9057: a.SetBool(PutValue(a.Int(0), nullptr, 0)); return true;              // DeleteFieldData
    case 9058: a.SetBool(DSGetCurDBID() >= 0 && DSDelRecord(DSGetCursorContext()) == 1); return true;
    case 9059: {  // GetKeyField
      int32_t key = -1;
      a.SetInt(DSGetCurDBID() >= 0 && DSKeyField(&key) == 1 ? key : -1);
      return true;
    }
    case 9062:  // NewRecordWithIndex: the new entry's index, -1 on failure
      // Callers test for -1; cursors count from 1, so 0 would pass as an entry.
      a.SetInt(DSGetCurDBID() >= 0 && DSNewEntry() == 1 ? DSGetCursorIndex() : -1);
      return true;
    case 9042: {  // GetFieldInteger
      int32_t v = 0;
      bool ok = a.IntRef(1) != nullptr && FieldInteger(a.Int(0), &v);
      if (ok) *a.IntRef(1) = v;
      a.SetBool(ok);
      return true;
    }
    case 9044: {  // GetFieldReal: the stored double, never its display text
      double v[2] = {0, 0};
      double* out = static_cast<double*>(args->args[1]);
      bool ok = out != nullptr && DSGetCurDBID() >= 0 && DSGetNumericField(a.Int(0), v) == 1;
      if (ok) *out = v[0];
      a.SetBool(ok);
      return true;
    }
    case 9046: {  // GetFieldRange: the stored low and high
      double v[2] = {0, 0};
      double* lo = static_cast<double*>(args->args[1]);
      double* hi = static_cast<double*>(args->args[2]);
      bool ok = lo != nullptr && hi != nullptr && DSGetCurDBID() >= 0 && DSGetNumericField(a.Int(0), v) == 2;
      if (ok) {
        *lo = v[0];
        *hi = v[1];
      }
      a.SetBool(ok);
      return true;
    }
    case 9063: a.SetBool(ExecuteIDQuery(a.Str(0)) == 1); return true;
    case 9067: a.SetBool(ExecuteMolSearch(a.Int(0), a.Int(1), a.Int(2)) == 1); return true;
    // CopyActiveDbFile: the current local database's file, copied whole
    // while it stays open (the online backup; never byte by byte).
    case 9112: a.SetBool(DSGetCurDBID() >= 0 && DSCopyDatabaseFile(a.Str(0)) == 1); return true;
    default:
      return ServeCoreRemoteBuiltin(number, args) || ServeCoreListBuiltin(number, args) ||
             ServeCoreStructureBuiltin(number, args);
  }
}

void ServeCoreHostService(XILArgs* args, int32_t number) {
  if (args == nullptr) return;
  const pl::RtlArgs a{args};
  switch (number) {
    case -201: {  // an entry's data: the result slot points at the layer's copy
      int32_t size = 0;
      const char* data = DSGetUserData(a.Int(0), &size);
      if (a.IntRef(1) != nullptr) *a.IntRef(1) = data != nullptr ? size : 0;
      if (data != nullptr) args->result = const_cast<char*>(data);
      return;
    }
    case -202: a.SetInt(DSFindUserData(a.Int(0), a.Str(1))); return;
    case -203: {  // size, type and name of an entry
      int32_t size = 0, type = 0;
      char name[kDSUserDataNameMax + 1] = "";
      bool ok = DSGetUserDataInfo(a.Int(0), &size, &type, sizeof name, name) != 0;
      if (ok) {
        if (a.IntRef(1) != nullptr) *a.IntRef(1) = size;
        if (a.IntRef(2) != nullptr) *a.IntRef(2) = type;
        PutStrRef(a, 3, name);
      }
      a.SetBool(ok);
      return;
    }
    case -204: a.SetInt(DSUserDataCount()); return;
    case -205:
      a.SetBool(DSAddUserData(a.Int(0), a.Str(1), a.Int(2), a.Str(3), a.Int(4), a.Str(5)) == 1);
      return;
    case -206: a.SetBool(DSReplaceUserData(a.Int(0), a.Int(1), a.Str(2), a.Int(3), a.Str(4)) == 1); return;
    case -207: DSDeleteUserData(a.Int(0)); return;
    default: return;  // -200 and -208 are not the core's
  }
}

void InstallCoreHostServices() { pl::PLSetApplicationHostServices(ServeCoreHostService); }

void CoreGroupDispatcher(XILArgs* args, int localNumber) {
  if (args == nullptr || localNumber < 0 || localNumber >= kCoreGroupCount) return;
  ServeCoreBuiltin(kCoreGroupFirst + localNumber, args);
}

void CoreSpecificDispatcher(XILArgs* args, int localNumber) {
  if (args == nullptr || localNumber < 0) return;
  ServeCoreBuiltin(8000 + localNumber, args);
}

void InstallCoreSpecificGroupForTest() { pl::SetPLBaseSpecificDispatcherCallback(CoreSpecificDispatcher); }

bool InstallCoreBuiltins() {
  int last = kCoreGroupFirst + kCoreGroupCount - 1;
  if (pl::IsXILRangeRegistered(kCoreGroupFirst, last)) return true;
  return pl::RegisterIntrinsicGroup(kCoreGroupFirst, last, pl::BuildIntrinsicArgList("ARGS9LIST", 6118),
                                    CoreGroupDispatcher);
}

}  // namespace vokalib_builtins
