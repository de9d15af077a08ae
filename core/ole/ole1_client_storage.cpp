// Client objects copied, released, drawn and kept in sketch files. The
// stream over a caller's buffer never moves past the buffer's end.
#include "core/metafile_pictures/metafile_pictures.h"
#include "core/ole/ole1_client.h"
#include "core/ole/ole1_documents.h"
#include "core/framework/startup.h"

#include <cstring>

namespace {

// The stream member must come first, because the two functions below cast the library's pointer
// back to this type. position stays between 0 and size.
struct BufferStream {
  OLESTREAM stream;
  char* base;
  int32_t size;
  int32_t position;
};

// Reads all of count or nothing. With size 10 and position 8, a request for 4 exceeds the 2 bytes
// left, so it returns 0 and the position stays. The subtraction cannot go negative, because
// position never passes size.
DWORD StreamGet(LPOLESTREAM stream, void* buffer, DWORD count) {
  auto* s = reinterpret_cast<BufferStream*>(stream);
  if (count > static_cast<DWORD>(s->size - s->position)) return 0;
  std::memcpy(buffer, s->base + s->position, count);
  s->position += static_cast<int32_t>(count);
  return count;
}

// Refuses a write that does not fit whole. Earlier writes stay in the buffer, so after a failed
// save it may hold part of an object.
DWORD StreamPut(LPOLESTREAM stream, const void* buffer, DWORD count) {
  auto* s = reinterpret_cast<BufferStream*>(stream);
  if (count > static_cast<DWORD>(s->size - s->position)) return 0;
  std::memcpy(s->base + s->position, buffer, count);
  s->position += static_cast<int32_t>(count);
  return count;
}

OLESTREAMVTBL g_streamTable = {StreamGet, StreamPut};

}  // namespace

QELGlobalHandle CloneOle1Object(QELGlobalHandle handle) {
  Ole1ClientObject* rec = Ole1Client(handle);
  if (rec == nullptr || rec->object == nullptr) return 0;
  // The copy starts with owner 0; its sketch item is entered later through SetOle1ObjectOwner. The
  // undo copy and the isNew mark are not carried over.
  QELGlobalHandle h = NewOle1ClientRecord(0);
  Ole1ClientObject* copy = Ole1Client(h);
  if (copy == nullptr) return 0;
  copy->type = rec->type;
  copy->updateOption = rec->updateOption;
  char name[32];
  NewOle1ObjectName(name, sizeof name);
  if (CheckOle1Status(OleClone(rec->object, &copy->client, copy->clientDoc, name, &copy->object)) != OLE_OK) {
    FreeOle1ClientRecord(h);
    return 0;
  }
  WaitOle1Release(copy->object);
  // Only a link in a program with a document callback is reconnected to its server. A failure here
  // does not undo the clone: the handle is returned all the same.
  if (copy->type == OT_LINK && !IsOle1ClientOnly() && CheckOle1Status(OleReconnect(copy->object)) == OLE_OK)
    WaitOle1Release(copy->object);
  return h;
}

void DeleteOle1Object(QELGlobalHandle handle) {
  Ole1ClientObject* rec = Ole1Client(handle);
  if (rec == nullptr) return;
  // Both objects have this record as their client, so both must be deleted, and the deletions
  // waited for, before the record's memory is freed.
  for (LPOLEOBJECT object : {rec->object, rec->undoCopy}) {
    if (object != nullptr && CheckOle1Status(OleDelete(object)) == OLE_OK) WaitOle1Release(object);
  }
  FreeOle1ClientRecord(handle);
}

int32_t GetOle1ObjectSize(QELGlobalHandle handle) {
  Ole1ClientObject* rec = Ole1Client(handle);
  DWORD size = 0;
  if (rec == nullptr || rec->object == nullptr || OleQuerySize(rec->object, &size) != OLE_OK) return 0;
  // A size that does not fit a signed 32-bit number is reported as 0, the same as a failure.
  return size > 0x7FFFFFFFu ? 0 : static_cast<int32_t>(size);
}

// The caller usually sizes the buffer by GetOle1ObjectSize. Saving stops at size bytes whatever
// the object needs, and 1 is returned only if the library reports success.
int SaveOle1Object(QELGlobalHandle handle, void* buffer, int32_t size) {
  Ole1ClientObject* rec = Ole1Client(handle);
  if (rec == nullptr || rec->object == nullptr || buffer == nullptr || size <= 0) return 0;
  BufferStream s{{&g_streamTable}, static_cast<char*>(buffer), size, 0};
  return OleSaveToStream(rec->object, &s.stream) == OLE_OK;
}

QELGlobalHandle LoadOle1Object(const void* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return 0;
  QELGlobalHandle h = NewOle1ClientRecord(0);
  Ole1ClientObject* rec = Ole1Client(h);
  if (rec == nullptr) return 0;
  char name[32];
  NewOle1ObjectName(name, sizeof name);
  // The stream only reads.
  BufferStream s{{&g_streamTable}, static_cast<char*>(const_cast<void*>(buffer)), size, 0};
  if (CheckOle1Status(OleLoadFromStream(&s.stream, "StdFileEditing", &rec->client, rec->clientDoc, name,
                                        &rec->object)) != OLE_OK) {
    // A failed load leaves no object to delete, so only the record is freed.
    FreeOle1ClientRecord(h);
    return 0;
  }
  // Fills in type, which the link test below depends on; until then the record says OT_EMBEDDED.
  SettleNewOle1Object(rec, name);
  // Matches CloneOle1Object, which does not reconnect links either when the program is only a
  // client.
  if (rec->type == OT_LINK && IsOle1ClientOnly()) OleClose(rec->object);
  return h;
}

void SetOle1ObjectOwner(QELGlobalHandle handle, int32_t id) {
  if (Ole1ClientObject* rec = Ole1Client(handle)) rec->owner = id;
}

int IsOle1Link(QELGlobalHandle handle) {
  Ole1ClientObject* rec = Ole1Client(handle);
  return rec != nullptr && rec->type == OT_LINK;
}

void DrawOle1Object(QELGlobalHandle handle, const RECT* rect) {
  Ole1ClientObject* rec = Ole1Client(handle);
  if (rec == nullptr || rec->object == nullptr || rect == nullptr) return;
  // The object's picture goes through the picture playback, which maps
  // sketch units to the output and converts records for a recording in
  // progress.
  HANDLE picture = 0;
  OLESTATUS st = OleGetData(rec->object, CF_METAFILEPICT, &picture);
  // OLE_WARN_DELETE_DATA still delivers a picture, so it counts as success here and decides below
  // who frees it.
  if ((st != OLE_OK && st != OLE_WARN_DELETE_DATA) || picture == 0) return;
  QELDisplayMetafile(picture, rect);
  // A picture block holds a metafile handle of its own, so it is released as a picture and not as
  // plain memory.
  if (st == OLE_WARN_DELETE_DATA) QELDeleteMetafile(picture);
}
