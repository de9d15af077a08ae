// The hit list, stored (-2) and automatic (-7) lists of entry ids, list
// logic, moving and copying the current item, and the search domain. A list
// is stored as a little-endian count then that many 64-bit entry ids; a
// stored list is read with its count checked against its size.
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/object_store.h"
#include "vokalib/ds/record_access.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/remote/host_temp_list.h"
#include "vokalib/remote/remote_link.h"
#include "vokalib/sort/hit_list_sort.h"
#include "vokalib/store/schema.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

// Turns lists of entry ids into bytes and back, and keeps the session's current hit list. Lists
// come in from a query, a caller's handle, a named object or the host, and those that become
// current pass through MakeCurrentList, which resets the cursor and filters with them. Lists from
// outside the query are first cut down to the root records that still exist. Storing goes the
// other way, through PackList and StoreObject, and needs WriteAllowed. The search domain is a
// separate copy of the hit list that later narrows DSFindAll.
std::vector<unsigned char> PackList(const std::vector<int64_t>& ids) {
  std::vector<unsigned char> bytes(4 + 8 * ids.size());
  uint32_t count = static_cast<uint32_t>(ids.size());
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(count >> (8 * i));
  for (size_t k = 0; k < ids.size(); ++k)
    for (int i = 0; i < 8; ++i)
      bytes[4 + 8 * k + i] = static_cast<unsigned char>(static_cast<uint64_t>(ids[k]) >> (8 * i));
  return bytes;
}

// Accepts only an exact fit: a count of 2 needs 4 + 2 * 8 = 20 bytes, and 19 or 21 are refused.
// The count is compared with the size divided by 8, not multiplied out, so a huge count can
// neither overflow nor start the loop. On failure ids is left empty.
bool UnpackList(const unsigned char* bytes, size_t size, std::vector<int64_t>* ids) {
  ids->clear();
  if (size < 4) return false;
  uint32_t count = 0;
  for (int i = 0; i < 4; ++i) count |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  if ((size - 4) / 8 != count || (size - 4) % 8 != 0) return false;
  for (uint32_t k = 0; k < count; ++k) {
    uint64_t id = 0;
    for (int i = 0; i < 8; ++i) id |= static_cast<uint64_t>(bytes[4 + 8 * k + i]) << (8 * i);
    ids->push_back(static_cast<int64_t>(id));
  }
  return true;
}

// The caller owns the handle and frees it. An empty list still gives a real block holding a count
// of zero, so 0 means that the allocation failed.
QELGlobalHandle ListHandle(const std::vector<int64_t>& ids) {
  std::vector<unsigned char> bytes = PackList(ids);
  QELGlobalHandle handle = qelGlobalAlloc(static_cast<int32_t>(bytes.size()));
  if (!handle) return 0;
  std::memcpy(QELGlobalLock(handle), bytes.data(), bytes.size());
  QELGlobalUnlock(handle);
  return handle;
}

bool ListFromHandle(QELGlobalHandle handle, std::vector<int64_t>* ids) {
  if (!handle) return false;
  int32_t size = QELGlobalSize(handle);
  const auto* bytes = static_cast<const unsigned char*>(QELGlobalLock(handle));
  // The block is one byte longer than asked; the count decides the length.
  bool ok = bytes && size >= 4;
  if (ok) {
    uint32_t count = 0;
    for (int i = 0; i < 4; ++i) count |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    // For two ids 20 bytes were asked for and the block has 21: (21 - 4) / 8 = 2 admits the count,
    // and UnpackList is handed exactly 20. Given all 21 it would refuse the list for the odd byte.
    // The count is checked first so that the computed length stays inside the block.
    ok = count <= static_cast<uint32_t>((size - 4) / 8) && UnpackList(bytes, 4 + 8 * static_cast<size_t>(count), ids);
  }
  QELGlobalUnlock(handle);
  return ok;
}

// Only ids of root records that still exist, in their order.
std::vector<int64_t> ExistingRoots(Session* session, const std::vector<int64_t>& ids) {
  std::vector<int64_t> all;
  std::unique_ptr<StoreStatement> statement;
  StoreConnection* connection = session->file->connection.get();
  StoreResult step = connection->Prepare("SELECT id FROM g0", &statement);
  if (step == kStoreOk)
    while ((step = statement->Step()) == kStoreRow) all.push_back(statement->ColumnInt(0));
  // Records that cannot be listed are not taken for deleted ones.
  if (step != kStoreDone) {
    EngineError(connection, 18, "The records cannot be listed");
    return ids;
  }
  std::set<int64_t> present(all.begin(), all.end());
  std::vector<int64_t> kept;
  // Walking ids and not the table keeps the caller's order; an id that occurs twice in the list
  // also stays twice.
  for (int64_t id : ids)
    if (present.count(id)) kept.push_back(id);
  return kept;
}

// A stored list is looked for first, so it hides an automatic list of the same name. Both failures
// leave an error pending, which lets callers simply return.
bool ReadNamedList(Session* session, const std::string& name, std::vector<int64_t>* ids) {
  int32_t number = ObjectNumber(session, kDSObjList, name);
  if (number < 0) number = ObjectNumber(session, kDSObjAutoList, name);
  ObjectRef ref;
  if (number < 0 || !ObjectAt(session, number, &ref, true)) {
    SetDSError(kDSErrArgument, 11, "There is no list named " + name + ".");
    return false;
  }
  if (!UnpackList(ref.object.bytes.data(), ref.object.bytes.size(), ids)) {
    SetDSError(kDSErrFile, 7, "The list " + name + " is damaged.");
    return false;
  }
  return true;
}

}  // namespace

// Everything that describes a position in the old list goes with it: the root cursor returns to
// record 1, the cursors of deeper groups are forgotten and the context is the root group again.
// The group filter and rank came from the earlier search or sort and would hide or reorder records
// of the new list. The root cursor is 1 even when ids is empty.
void MakeCurrentList(Session* session, const std::vector<int64_t>& ids) {
  session->hitList = ids;
  session->haveList = true;
  session->cursor.clear();
  session->cursor[0] = 1;
  session->context = 0;
  session->dirtyList = true;
  session->groupFilter.clear();
  session->groupRank.clear();
}

bool GetMetaValue(Session* session, const char* key, std::string* value) {
  return GetMeta(ObjectConnection(session->file.get()), key, value);
}

bool PutMetaValue(Session* session, const char* key, const std::string& value) {
  if (PutMeta(ObjectConnection(session->file.get()), key, value) == kStoreOk) return true;
  return EngineError(ObjectConnection(session->file.get()), 17, "The setting cannot be saved");
}

int32_t DSFindAll() {
  Session* session = CurrentSession();
  if (!session) return 0;
  std::vector<int64_t> ids;
  std::unique_ptr<StoreStatement> statement;
  // The id breaks ties between equal positions, so the order is the same on each call.
  if (session->file->connection->Prepare("SELECT id FROM g0 ORDER BY pos, id", &statement) != kStoreOk)
    return EngineError(session->file->connection.get(), 18, "The records cannot be listed");
  StoreResult step;
  while ((step = statement->Step()) == kStoreRow) ids.push_back(statement->ColumnInt(0));
  // A list cut short by a damaged page is no list of all records.
  if (step != kStoreDone) return EngineError(session->file->connection.get(), 18, "The records cannot be listed");
  // The domain only removes ids; those left keep the order of the query.
  if (session->domainSet) {
    std::set<int64_t> domain(session->domain.begin(), session->domain.end());
    std::erase_if(ids, [&](int64_t id) { return !domain.count(id); });
  }
  MakeCurrentList(session, ids);
  // Sorting comes last because SortNewHitList takes no list and so depends on the session state
  // set just before.
  return SortNewHitList();
}

int32_t DSHaveList() {
  Session* session = CurrentSession();
  return session && session->haveList ? 1 : 0;
}

QELGlobalHandle DSGetCurrentList(int32_t) {
  Session* session = CurrentSession();
  return session && session->haveList ? ListHandle(session->hitList) : 0;
}

// The list is copied out of the handle, which is not freed here and stays the caller's. Ids
// without a root record are dropped, so the current list may be shorter than the one passed in.
int32_t DSSetCurrentList(QELGlobalHandle list) {
  Session* session = CurrentSession();
  std::vector<int64_t> ids;
  if (!session || !ListFromHandle(list, &ids)) return 0;
  MakeCurrentList(session, ExistingRoots(session, ids));
  return 1;
}

namespace {

// The server of the current remote database, null with an error otherwise.
StoreConnection* HostOfCurrent(Session** session) {
  *session = CurrentSession();
  StoreConnection* server = *session ? ServerConnection((*session)->file.get()) : nullptr;
  if (*session && (!server || (*session)->file->readOnly))
    SetDSError(kDSErrNotAvailable, 2, "Only a remote Hview keeps lists on the host.");
  return *session && !(*session)->file->readOnly ? server : nullptr;
}

}  // namespace

QELGlobalHandle DSGetHostTempList() {
  Session* session = nullptr;
  StoreConnection* server = HostOfCurrent(&session);
  if (!server) return 0;
  if (!SaveHostTempList(server, session->hitList)) return EngineError(server, 19, "The list cannot be kept on the host") ? 0 : 0;
  // The link keeps its own copy of what was sent, taken only once the host has accepted the list.
  session->file->remote->hostList = session->hitList;
  return ListHandle(session->hitList);
}

int32_t DSSetHostTempList() {
  Session* session = nullptr;
  StoreConnection* server = HostOfCurrent(&session);
  if (!server) return 0;
  std::vector<int64_t> ids;
  if (!LoadHostTempList(server, &ids)) {
    SetDSError(kDSErrRefused, 19, "No list is kept on the host.");
    return 0;
  }
  // Records may have been deleted since the list was put on the host, so it is filtered like a
  // list from a handle.
  MakeCurrentList(session, ExistingRoots(session, ids));
  return 1;
}

int32_t DSDeleteHostTempList() {
  Session* session = nullptr;
  StoreConnection* server = HostOfCurrent(&session);
  if (!server) return 0;
  // The local copy is dropped before the host is asked, so it is gone even if the host then
  // refuses.
  session->file->remote->hostList.reset();
  return DropHostTempList(server) ? 1 : EngineError(server, 19, "The host list cannot be deleted");
}

int32_t DSWriteCurrentListToDB(const char* name, const char* description, int32_t permanent) {
  Session* session = CurrentSession();
  if (!session || !WriteAllowed()) return 0;
  // StoreObject answers an object number, where 0 is valid and -1 is an error, hence the test for
  // >= 0. The flags argument is 1 for a list that is not permanent and 0 for a permanent one.
  return StoreObject(session, kDSObjList, name ? name : "", permanent == 0, PackList(session->hitList),
                     description ? description : "") >= 0
             ? 1
             : 0;
}

int32_t DSReadCurrentListFromDB(const char* name) {
  Session* session = CurrentSession();
  std::vector<int64_t> ids;
  if (!session || !name || !ReadNamedList(session, name, &ids)) return 0;
  MakeCurrentList(session, ExistingRoots(session, ids));
  return 1;
}

// Unlike DSReadCurrentListFromDB, this leaves the current list alone and does not filter: ids of
// deleted records are still in the handle.
QELGlobalHandle DSReadListFromDB(const char* name) {
  Session* session = CurrentSession();
  std::vector<int64_t> ids;
  if (!session || !name || !ReadNamedList(session, name, &ids)) return 0;
  return ListHandle(ids);
}

int32_t DSWriteListToDB(const char* name, QELGlobalHandle list, const char* description, int32_t permanent) {
  Session* session = CurrentSession();
  std::vector<int64_t> ids;
  if (!session || !WriteAllowed() || !ListFromHandle(list, &ids)) return 0;
  return StoreObject(session, kDSObjList, name ? name : "", permanent == 0, PackList(ids),
                     description ? description : "") >= 0
             ? 1
             : 0;
}

int32_t DSSaveCurrentAutoList(const char* name, const char* description) {
  Session* session = CurrentSession();
  if (!session || !WriteAllowed()) return 0;
  return StoreObject(session, kDSObjAutoList, name ? name : "", true, PackList(session->hitList),
                     description ? description : "") >= 0
             ? 1
             : 0;
}

// Copies the packed bytes as they are, without unpacking them, and stores them with flags 0, as a
// permanent list is stored. The result is the new object's number or -1, not the 1 or 0 of the
// other save calls.
int32_t DSSaveAutoListAsList(const char* newName, const char* description, const char* autoName) {
  Session* session = CurrentSession();
  if (!session || !WriteAllowed() || !autoName) return -1;
  int32_t number = ObjectNumber(session, kDSObjAutoList, autoName);
  ObjectRef ref;
  if (number < 0 || !ObjectAt(session, number, &ref, true)) {
    SetDSError(kDSErrArgument, 11, "There is no such automatic list.");
    return -1;
  }
  return StoreObject(session, kDSObjList, newName ? newName : "", false, ref.object.bytes,
                     description ? description : "");
}

// Adds the current root record to a named list and answers the list's object number, or -1. An
// existing list is extended when keep is set and otherwise started afresh; a missing one is made
// only when create is set. With move set, the record also leaves the hit list.
int32_t DSMoveCurrentToList(const char* name, const char* description, int32_t create, int32_t keep,
                            int32_t permanent, int32_t move) {
  Session* session = CurrentSession();
  if (!session || !WriteAllowed() || !name) return -1;
  int64_t current = CurrentEntry(session, 0);
  if (current == 0) {
    SetDSError(kDSErrArgument, 6, "There is no current record.");
    return -1;
  }
  std::vector<int64_t> ids;
  if (ObjectNumber(session, kDSObjList, name) >= 0) {
    // The old list is read even when keep is 0, so a damaged list ends the call here and is not
    // overwritten.
    if (!ReadNamedList(session, name, &ids)) return -1;
    if (!keep) ids.clear();
  } else if (!create) {
    SetDSError(kDSErrArgument, 11, std::string("There is no list named ") + name + ".");
    return -1;
  }
  // A record already in the list is not added again, but the list is stored all the same.
  if (std::find(ids.begin(), ids.end(), current) == ids.end()) ids.push_back(current);
  int32_t number = StoreObject(session, kDSObjList, name, permanent == 0, PackList(ids),
                               description ? description : "");
  // The record leaves the hit list only after the named list is stored; a failed store therefore
  // loses nothing.
  if (number >= 0 && move) {
    std::erase(session->hitList, current);
    session->dirtyList = true;
  }
  return number;
}

// Operation 0 joins the lists, 1 keeps what is in both and 2 keeps what is only in the first. With
// 5, 3, 5, 9 and 3, 7 the results are 5, 3, 9, 7, then 3, then 5, 9. Order follows the first list,
// and duplicates are dropped through seen. The result becomes the current list.
int32_t DSTwoListLogic(const char* name1, const char* name2, int32_t op) {
  Session* session = CurrentSession();
  std::vector<int64_t> a;
  std::vector<int64_t> b;
  if (!session || !name1 || !name2 || !ReadNamedList(session, name1, &a) || !ReadNamedList(session, name2, &b))
    return -1;
  if (op < 0 || op > 2) {
    SetDSError(kDSErrArgument, 12, "Unknown list operation.");
    return -1;
  }
  std::set<int64_t> second(b.begin(), b.end());
  std::vector<int64_t> result;
  std::set<int64_t> seen;
  for (int64_t id : a) {
    bool inB = second.count(id) > 0;
    if ((op == 1 && inB) || op == 0 || (op == 2 && !inB))
      if (seen.insert(id).second) result.push_back(id);
  }
  if (op == 0)
    for (int64_t id : b)
      if (seen.insert(id).second) result.push_back(id);
  MakeCurrentList(session, ExistingRoots(session, result));
  return 1;
}

// A negative object number means that no target is set; DSIsMoveToListActive tests for that.
void DSSetCurMoveObjN(int32_t object, int32_t move) {
  Session* session = CurrentSession();
  if (!session) return;
  session->moveTarget = object;
  session->moveMode = move;
}

int32_t DSGetCurMoveObjN() {
  Session* session = CurrentSession();
  return session ? session->moveTarget : -1;
}

// A target kept by a copy repeats as a copy.
int32_t DSIsMoveToListActive() {
  Session* session = CurrentSession();
  return session != nullptr && session->moveTarget >= 0 && session->moveMode != 0 ? 1 : 0;
}

void DSSetDirtyListFlag(int32_t flag) {
  if (Session* session = CurrentSession()) session->dirtyList = flag != 0;
}

int32_t DSGetDirtyListFlag() {
  Session* session = CurrentSession();
  return session && session->dirtyList ? 1 : 0;
}

void DSSetLastAutoListName(const char* name) {
  if (Session* session = CurrentSession()) session->lastAutoList = name ? name : "";
}

void DSGetLastAutoListName(char* buffer, int32_t size) {
  Session* session = CurrentSession();
  CopyOut(buffer, size, session ? session->lastAutoList : std::string());
}

// The domain is a copy, so later changes to the hit list do not alter it. An empty current list is
// accepted too, and DSFindAll then finds nothing until the domain is cleared.
int32_t DSSetDomain() {
  Session* session = CurrentSession();
  if (!session || !session->haveList) return 0;
  session->domain = session->hitList;
  session->domainSet = true;
  return 1;
}

void DSClearDomain() {
  if (Session* session = CurrentSession()) {
    session->domainSet = false;
    session->domain.clear();
    session->domainName.clear();
  }
}

int32_t DSDomainIsSet() {
  Session* session = CurrentSession();
  return session && session->domainSet ? 1 : 0;
}

// The buffer must have room for 32 characters, as no size is passed. The answer tells whether a
// domain is set, not whether it has a name.
int32_t DSDomainListName(char* buffer) {
  Session* session = CurrentSession();
  CopyOut(buffer, 32, session ? session->domainName : std::string());
  return session && session->domainSet ? 1 : 0;
}

void DSSetDomainListName(const char* name) {
  if (Session* session = CurrentSession()) session->domainName = name ? name : "";
}
