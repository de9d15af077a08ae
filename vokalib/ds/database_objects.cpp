// Database objects: stored ones live in the objects table in the order they
// were made, temporary ones with the open file's connection after them.
// Numbers are dense from 0 and close up when an object is deleted; a type
// and name find one object, names case-blind.
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/object_store.h"
#include "vokalib/ds/session_state.h"

#include "core/locale/date_time.h"
#include "sketch/file/tagged_sketch_file.h"

#include <cstring>

namespace {

// Passed in by callers of StoreObject to choose the list an object goes to. Table rows are written
// without it, and temporaries carry it in their flags.
constexpr int32_t kTemporary = 1;
// Not taken from the flags given to StoreObject, which keeps only kKeptFlags of them. DSSetObjLock
// is the way to change it, and a stored row that is replaced in place keeps the lock it had.
constexpr int32_t kLocked = 2;
// Flags the caller gives with the bytes and that stay with the object (16:
// a PL program that loads when its database opens).
constexpr int32_t kKeptFlags = 16;

// Fills two parallel lists: seqs[i] is the row key of objects[i], and i is the object's number.
// Rows are appended, so the callers pass empty lists. On false the lists may hold only part of the
// rows and must not be used for numbering.
bool ReadStoredObjects(Session* session, std::vector<int64_t>* seqs, std::vector<StoredObject>* objects,
                       bool withBytes) {
  std::unique_ptr<StoreStatement> statement;
  // The data column comes last, so columns 0 to 6 keep their places whether or not it is selected.
  // Callers that need only names, flags or counts leave it out and spare reading the contents.
  std::string sql = std::string("SELECT seq, type, name, descr, flags, date, time") + (withBytes ? ", data" : "") +
                    " FROM objects ORDER BY seq";
  if (ObjectConnection(session->file.get())->Prepare(sql, &statement) != kStoreOk)
    return EngineError(ObjectConnection(session->file.get()), 12, "The objects cannot be read");
  StoreResult step;
  while ((step = statement->Step()) == kStoreRow) {
    StoredObject object;
    seqs->push_back(statement->ColumnInt(0));
    object.type = static_cast<int32_t>(statement->ColumnInt(1));
    object.name = statement->ColumnText(2);
    object.description = statement->ColumnText(3);
    // The temporary bit is cleared whatever the column holds, so an object read from the table
    // cannot pass for a temporary one.
    object.flags = static_cast<int32_t>(statement->ColumnInt(4)) & ~kTemporary;
    object.date = static_cast<int32_t>(statement->ColumnInt(5));
    object.time = static_cast<int32_t>(statement->ColumnInt(6));
    if (withBytes) {
      int32_t size = 0;
      const auto* bytes = static_cast<const unsigned char*>(statement->ColumnBlob(7, &size));
      // The bytes are copied at once because SQLite's column pointer does not outlive the next
      // Step. A null blob leaves the object's bytes empty.
      if (bytes) object.bytes.assign(bytes, bytes + size);
    }
    objects->push_back(object);
  }
  // The loop also ends when a step fails. Only kStoreDone means that the list is complete; a short
  // list would give wrong numbers to the temporaries that follow it.
  return step == kStoreDone;
}

}  // namespace

// Finds an object by number and hands back a copy, so a change has to go through ref->seq or
// ref->temporaryIndex and not through ref->object. Without withBytes a stored object comes with
// empty bytes, while a temporary one brings its bytes in either case. On false, ref is left as it
// was.
bool ObjectAt(Session* session, int32_t number, ObjectRef* ref, bool withBytes) {
  if (number < 0) return false;
  std::vector<int64_t> seqs;
  std::vector<StoredObject> objects;
  if (!ReadStoredObjects(session, &seqs, &objects, withBytes)) return false;
  if (number < static_cast<int32_t>(objects.size())) {
    ref->seq = seqs[number];
    ref->object = objects[number];
    // A temporaryIndex of -1 marks a stored object and a seq of -1 a temporary one. The other
    // functions tell the two kinds apart by the sign of temporaryIndex.
    ref->temporaryIndex = -1;
    return true;
  }
  // With 3 stored objects, number 4 gives index 1, the second temporary object.
  size_t temporary = static_cast<size_t>(number) - objects.size();
  if (temporary >= session->file->temporaries.size()) return false;
  ref->seq = -1;
  ref->temporaryIndex = static_cast<int32_t>(temporary);
  ref->object = session->file->temporaries[temporary];
  return true;
}

// Answers -1 both when nothing matches and when the table cannot be read. Stored objects are
// compared first, so one of them would win over a temporary object of the same type and name.
int32_t ObjectNumber(Session* session, int32_t type, const std::string& name) {
  std::vector<int64_t> seqs;
  std::vector<StoredObject> objects;
  if (!ReadStoredObjects(session, &seqs, &objects, false)) return -1;
  // Appending the temporaries after the stored rows makes the index in the joined list the
  // object's number, in the same order ObjectAt uses.
  for (const StoredObject& object : session->file->temporaries) objects.push_back(object);
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i].type == type && NamesEqualIgnoringCase(objects[i].name, name)) return static_cast<int32_t>(i);
  return -1;
}

// A table that cannot be read counts as 0 objects, even if the file has temporaries.
int32_t ObjectCount(Session* session) {
  std::vector<int64_t> seqs;
  std::vector<StoredObject> objects;
  if (!ReadStoredObjects(session, &seqs, &objects, false)) return 0;
  return static_cast<int32_t>(objects.size() + session->file->temporaries.size());
}

// Stores a new object or replaces the one of the same type and name, and returns its number or -1.
// An object of the same kind is overwritten in place. If the kind changes, the old object is
// deleted and the new one is added at the end of its own group.
int32_t StoreObject(Session* session, int32_t type, const std::string& name, int32_t flags,
                    const std::vector<unsigned char>& bytes, const std::string& description) {
  bool temporary = (flags & kTemporary) != 0;
  // Flags of 19 (16 + 2 + 1) make a temporary object with 16 kept; the lock bit 2 in them is
  // ignored.
  int32_t kept = flags & kKeptFlags;
  if (name.empty() || name.size() > kDSObjNameMax) {
    SetDSError(kDSErrRefused, 12, "An object name has 1 to 12 characters.");
    return -1;
  }
  StoredObject object;
  object.type = type;
  object.name = name;
  object.description = description.substr(0, kDSObjDescMax);
  // The cut above counts bytes and may split a UTF-8 character. If the first byte left out is a
  // continuation byte (10xxxxxx), bytes are dropped until the cut falls before a lead byte. For a
  // three-byte character with only its first byte inside the limit, one byte is dropped and the
  // loop stops. The size comparison ends the loop at once when nothing was cut.
  while (!object.description.empty() && object.description.size() < description.size() &&
         (static_cast<unsigned char>(description[object.description.size()]) & 0xC0) == 0x80)
    object.description.pop_back();
  object.flags = (temporary ? kTemporary : 0) | kept;
  object.bytes = bytes;
  QELGetCurrentDate(&object.date);
  QELGetCurrentTime(&object.time);
  int32_t existing = ObjectNumber(session, type, name);
  ObjectRef ref;
  if (existing >= 0 && ObjectAt(session, existing, &ref, false)) {
    // Replacing keeps the object's number; its kind (stored or temporary)
    // follows the new call.
    if (ref.temporaryIndex >= 0 && temporary) {
      // Assigning to the same slot keeps the number, and the numbers of the temporaries after it.
      session->file->temporaries[ref.temporaryIndex] = object;
      return existing;
    }
    if (ref.temporaryIndex < 0 && !temporary) {
      std::unique_ptr<StoreStatement> statement;
      StoreConnection* connection = ObjectConnection(session->file.get());
      // The row keeps its seq, and with it its place in the order and its number. Type and name
      // are not written, so the name keeps the letter case it was first stored with.
      if (connection->Prepare("UPDATE objects SET descr=?, flags=?, date=?, time=?, data=? WHERE seq=?",
                              &statement) != kStoreOk)
        return EngineError(connection, 13, "The object cannot be saved") ? -1 : -1;
      statement->BindText(1, object.description.c_str(), static_cast<int32_t>(object.description.size()));
      // The lock comes from the row and the kept flags come from this call. A row with flags 18
      // that is replaced with flags 0 ends with 2: still locked, with 16 gone.
      statement->BindInt(2, (ref.object.flags & kLocked) | kept);
      statement->BindInt(3, object.date);
      statement->BindInt(4, object.time);
      statement->BindBlob(5, bytes.data(), static_cast<int32_t>(bytes.size()));
      statement->BindInt(6, ref.seq);
      if (statement->Step() != kStoreDone) return EngineError(connection, 13, "The object cannot be saved") ? -1 : -1;
      return existing;
    }
    // The object changes kind and cannot keep its number. With stored objects 0 to 2 and one
    // temporary at 3, storing number 1 again as temporary leaves stored objects 0 and 1, moves the
    // old temporary to 2 and puts the new one at 3.
    DeleteObjectNumber(session, existing);
  }
  if (temporary) {
    session->file->temporaries.push_back(object);
    // Temporaries come last in the numbering, so the one just added has the highest number.
    return ObjectCount(session) - 1;
  }
  std::unique_ptr<StoreStatement> statement;
  StoreConnection* connection = ObjectConnection(session->file.get());
  if (connection->Prepare("INSERT INTO objects(type, name, descr, flags, date, time, data) VALUES(?,?,?,?,?,?,?)",
                          &statement) != kStoreOk)
    return EngineError(connection, 13, "The object cannot be saved") ? -1 : -1;
  statement->BindInt(1, type);
  statement->BindText(2, name.c_str(), static_cast<int32_t>(name.size()));
  statement->BindText(3, object.description.c_str(), static_cast<int32_t>(object.description.size()));
  // A new row starts unlocked, and its temporary bit is not written.
  statement->BindInt(4, kept);
  statement->BindInt(5, object.date);
  statement->BindInt(6, object.time);
  statement->BindBlob(7, bytes.data(), static_cast<int32_t>(bytes.size()));
  if (statement->Step() != kStoreDone) return EngineError(connection, 13, "The object cannot be saved") ? -1 : -1;
  // The number is looked up and not taken from the count, because a stored object is numbered
  // before the temporaries, which all move up by one.
  return ObjectNumber(session, type, name);
}

// Every object after the deleted one drops by one number, so numbers held from before must be
// looked up again. To delete several by number, go from the highest down.
bool DeleteObjectNumber(Session* session, int32_t number) {
  ObjectRef ref;
  if (!ObjectAt(session, number, &ref, false)) {
    SetDSError(kDSErrArgument, 9, "There is no such object.");
    return false;
  }
  if (ref.temporaryIndex >= 0) {
    session->file->temporaries.erase(session->file->temporaries.begin() + ref.temporaryIndex);
    return true;
  }
  std::unique_ptr<StoreStatement> statement;
  StoreConnection* connection = ObjectConnection(session->file.get());
  if (connection->Prepare("DELETE FROM objects WHERE seq=?", &statement) != kStoreOk)
    return EngineError(connection, 14, "The object cannot be deleted");
  statement->BindInt(1, ref.seq);
  if (statement->Step() != kStoreDone) return EngineError(connection, 14, "The object cannot be deleted");
  return true;
}

int32_t DSGetMaxObjs() {
  Session* session = CurrentSession();
  return session ? ObjectCount(session) : 0;
}

// Walks the numbers from 0 until ObjectAt fails, which works as a count only because the numbers
// have no gaps. The second argument is ignored.
int32_t DSObjCnt(int32_t type, int32_t) {
  Session* session = CurrentSession();
  if (!session) return 0;
  int32_t count = 0;
  ObjectRef ref;
  for (int32_t n = 0; ObjectAt(session, n, &ref, false); ++n)
    if (ref.object.type == type) ++count;
  return count;
}

// Null flags or type pointers are skipped. On 0 none of the outputs has been written.
int32_t DSGetObjInfo(int32_t number, int32_t* flags, int32_t* type, char* name, int32_t size) {
  Session* session = CurrentSession();
  ObjectRef ref;
  if (!session || !ObjectAt(session, number, &ref, false)) return 0;
  if (flags) *flags = ref.object.flags;
  if (type) *type = ref.object.type;
  CopyOut(name, size, ref.object.name);
  return 1;
}

int32_t DSGetObjDesc(int32_t number, int32_t* date, int32_t* time, char* description, int32_t size) {
  Session* session = CurrentSession();
  ObjectRef ref;
  if (!session || !ObjectAt(session, number, &ref, false)) return 0;
  if (date) *date = ref.object.date;
  if (time) *time = ref.object.time;
  CopyOut(description, size, ref.object.description);
  return 1;
}

int32_t DSGetObjNumberFromName(int32_t type, const char* name) {
  Session* session = CurrentSession();
  return session && name ? ObjectNumber(session, type, name) : -1;
}

// Gives the contents as a newly allocated block, for stored and temporary objects alike. The block
// is a copy that is not kept here, so writing to it does not change the object. The size is set to
// 0 first, so every failure leaves 0 there.
QELGlobalHandle DSGetObjHandle(int32_t number, int32_t* size) {
  Session* session = CurrentSession();
  ObjectRef ref;
  if (size) *size = 0;
  if (!session || !ObjectAt(session, number, &ref, true)) return 0;
  QELGlobalHandle handle = qelGlobalAlloc(static_cast<int32_t>(ref.object.bytes.size()));
  if (!handle) return 0;
  if (!ref.object.bytes.empty()) std::memcpy(QELGlobalLock(handle), ref.object.bytes.data(), ref.object.bytes.size());
  QELGlobalUnlock(handle);
  if (size) *size = static_cast<int32_t>(ref.object.bytes.size());
  return handle;
}

// Works for temporary objects only; a stored one gives null, and its contents come from
// DSGetObjHandle. The pointer leads into the live object, so writing through it changes the
// object, and it must not be kept across calls that store or delete objects. On null the size is
// left untouched.
void* DSGetObjPtr(int32_t number, int32_t* size) {
  Session* session = CurrentSession();
  ObjectRef ref;
  if (!session || !ObjectAt(session, number, &ref, false) || ref.temporaryIndex < 0) return nullptr;
  // This has to be the list's own element: the copy in ref.object is gone when the function
  // returns.
  std::vector<unsigned char>& bytes = session->file->temporaries[ref.temporaryIndex].bytes;
  if (size) *size = static_cast<int32_t>(bytes.size());
  return bytes.data();
}

// The size chooses how bytes is read: a negative size means a sketch, a positive one that many raw
// bytes. A size of 0, or null bytes with a positive size, stores an empty object. The result is 1
// or 0, not the object's number.
int32_t DSPutObj(int32_t type, const char* name, int32_t flags, const void* bytes, int32_t size,
                 const char* description) {
  Session* session = CurrentSession();
  if (!session || !WriteAllowed()) return 0;
  std::vector<unsigned char> data;
  if (size < 0) {
    // A structure object comes as a sketch and is stored packed.
    Sketch* sketch = bytes ? *static_cast<Sketch* const*>(bytes) : nullptr;
    int32_t length = 0;
    QELGlobalHandle packed = sketch ? PackSketch(sketch, &length) : 0;
    if (!packed) {
      SetDSError(kDSErrArgument, 10, "The structure cannot be stored.");
      return 0;
    }
    const auto* p = static_cast<const unsigned char*>(QELGlobalLock(packed));
    // The packed form is copied while its handle is locked, because the handle is freed before
    // StoreObject runs.
    data.assign(p, p + length);
    QELGlobalUnlock(packed);
    qelGlobalFree(packed);
  } else if (bytes && size > 0) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    data.assign(p, p + size);
  }
  return StoreObject(session, type, name ? name : "", flags, data, description ? description : "") >= 0
             ? 1
             : 0;
}

// Replaces the contents by going through StoreObject with the object's own type and name, which
// finds the same object and keeps its number. A null description keeps the old one, but null bytes
// or a size of 0 or less leave the object empty. The second argument is ignored.
int32_t DSUpdateObj(int32_t number, int32_t, const void* bytes, int32_t size, const char* description) {
  Session* session = CurrentSession();
  ObjectRef ref;
  if (!session || !WriteAllowed()) return 0;
  if (!ObjectAt(session, number, &ref, false)) {
    SetDSError(kDSErrArgument, 9, "There is no such object.");
    return 0;
  }
  std::vector<unsigned char> data;
  if (bytes && size > 0) data.assign(static_cast<const unsigned char*>(bytes), static_cast<const unsigned char*>(bytes) + size);
  // The object's kind is passed on as it is; without the temporary bit StoreObject would delete a
  // temporary object and store it in the table instead.
  return StoreObject(session, ref.object.type, ref.object.name,
                     (ref.temporaryIndex >= 0 ? kTemporary : 0) | (ref.object.flags & kKeptFlags), data,
                     description ? description : ref.object.description) >= 0
             ? 1
             : 0;
}

int32_t DSDeleteObj(int32_t number) {
  Session* session = CurrentSession();
  if (!session || !ObjectWriteAllowed()) return 0;
  return DeleteObjectNumber(session, number) ? 1 : 0;
}

int32_t DSRenameObj(int32_t number, const char* name, const char* description) {
  Session* session = CurrentSession();
  ObjectRef ref;
  if (!session || !ObjectAt(session, number, &ref, false)) return 0;
  std::string newName = name ? name : "";
  if (newName.empty() || newName.size() > kDSObjNameMax) {
    SetDSError(kDSErrRefused, 12, "An object name has 1 to 12 characters.");
    return 0;
  }
  int32_t other = ObjectNumber(session, ref.object.type, newName);
  // Finding the object itself is no clash. Names match case-blind, so changing "report" to
  // "Report" finds the same number and is let through.
  if (other >= 0 && other != number) {
    SetDSError(kDSErrDuplicate, 2, "An object of that name already exists.");
    return 0;
  }
  // A null description keeps the present one, while an empty string clears it.
  std::string newDescription = description ? std::string(description).substr(0, kDSObjDescMax) : ref.object.description;
  if (ref.temporaryIndex >= 0) {
    // Written to the list itself, since ref.object is only a copy.
    session->file->temporaries[ref.temporaryIndex].name = newName;
    session->file->temporaries[ref.temporaryIndex].description = newDescription;
    return 1;
  }
  std::unique_ptr<StoreStatement> statement;
  StoreConnection* connection = ObjectConnection(session->file.get());
  if (connection->Prepare("UPDATE objects SET name=?, descr=? WHERE seq=?", &statement) != kStoreOk)
    return EngineError(connection, 15, "The object cannot be renamed");
  statement->BindText(1, newName.c_str(), static_cast<int32_t>(newName.size()));
  statement->BindText(2, newDescription.c_str(), static_cast<int32_t>(newDescription.size()));
  statement->BindInt(3, ref.seq);
  return statement->Step() == kStoreDone ? 1 : EngineError(connection, 15, "The object cannot be renamed");
}

// Stored objects are written by the call that changes them, so nothing is left to save here.
int32_t DSSaveDBObjs(int32_t) { return 1; }

int32_t DSGetObjLock(int32_t number) {
  Session* session = CurrentSession();
  ObjectRef ref;
  return session && ObjectAt(session, number, &ref, false) && (ref.object.flags & kLocked) ? 1 : 0;
}

// Any value of locked other than 0 sets the lock. The other flags of the object stay as they are.
int32_t DSSetObjLock(int32_t number, int32_t locked) {
  Session* session = CurrentSession();
  ObjectRef ref;
  if (!session || !WriteAllowed() || !ObjectAt(session, number, &ref, false)) return 0;
  if (ref.temporaryIndex >= 0) {
    int32_t& flags = session->file->temporaries[ref.temporaryIndex].flags;
    flags = locked ? (flags | kLocked) : (flags & ~kLocked);
    return 1;
  }
  std::unique_ptr<StoreStatement> statement;
  StoreConnection* connection = ObjectConnection(session->file.get());
  if (connection->Prepare("UPDATE objects SET flags=? WHERE seq=?", &statement) != kStoreOk) return 0;
  // The column is rebuilt from the lock and the kept flags: 16 becomes 18 when locked and 16 again
  // when unlocked.
  statement->BindInt(1, (locked ? kLocked : 0) | (ref.object.flags & kKeptFlags));
  statement->BindInt(2, ref.seq);
  return statement->Step() == kStoreDone ? 1 : EngineError(connection, 16, "The lock cannot be changed");
}

// In a private copy a changed lock would be lost at the last close, so the answer there is 0.
int32_t DSGetObjLockChangeable(int32_t number) {
  Session* session = CurrentSession();
  ObjectRef ref;
  return session && ObjectAt(session, number, &ref, false) && !session->file->privateCopy ? 1 : 0;
}

// The buffer must hold 32 bytes. It is written even when the result is 0, then with an empty
// string; a stored empty value counts as no default form.
int32_t DSGetDefaultFormName(char* name) {
  Session* session = CurrentSession();
  std::string value;
  bool set = session && GetMetaValue(session, "default_form", &value) && !value.empty();
  CopyOut(name, 32, set ? value : std::string());
  return set ? 1 : 0;
}

// A null or empty name clears the setting, because DSGetDefaultFormName takes an empty value as
// unset.
int32_t DSSetDefaultFormName(const char* name) {
  Session* session = CurrentSession();
  if (!session || !WriteAllowed()) return 0;
  return PutMetaValue(session, "default_form", name ? name : "") ? 1 : 0;
}
