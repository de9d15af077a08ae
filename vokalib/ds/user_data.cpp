// User-data entries as database objects of their own type: a remote
// database keeps them with its other objects in the user's own file. The
// object's bytes hold the entry (little-endian): type, name length, name,
// description length, description, data; the object's name only tells the
// entries apart, as an entry's own name may be longer than object names.
#include "vokalib/ds/ds_user_data.h"

#include "vokalib/ds/object_store.h"
#include "vokalib/ds/session_state.h"

#include "platform/byte_order.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// One entry in memory. number is the object's place among all objects and serves deletion, while
// callers use an index that counts entries alone; objectName is the key under which the entry is
// stored again.
struct UserEntry {
  int32_t number = -1;  // object number
  std::string objectName;
  int32_t type = 0;
  std::string name, description, data;
};

// Stored bytes are outside input: an entry whose lengths run past its
// bytes is not read.
bool Decode(const std::vector<unsigned char>& bytes, UserEntry* entry) {
  // Kept at or below bytes.size() by the checks below, so that bytes.size() - at cannot wrap
  // around.
  size_t at = 0;
  auto take32 = [&](uint32_t* value) {
    if (bytes.size() - at < 4) return false;
    *value = voka::GetLE32(bytes.data() + at);
    at += 4;
    return true;
  };
  auto takeText = [&](std::string* text) {
    uint32_t length = 0;
    // The length is compared with the bytes left and not added to at first, so a huge length
    // cannot overflow the sum. Nine bytes holding type 1, length 65535 and one character leave 1
    // byte for the name, and the entry is refused.
    if (!take32(&length) || length > bytes.size() - at) return false;
    text->assign(reinterpret_cast<const char*>(bytes.data() + at), length);
    at += length;
    return true;
  };
  uint32_t type = 0;
  // A failure here may leave the entry half filled, so the caller must discard it.
  if (!take32(&type) || !takeText(&entry->name) || !takeText(&entry->description)) return false;
  entry->type = static_cast<int32_t>(type);
  // The data have no length of their own: they are whatever follows the description, including the
  // closing NUL.
  entry->data.assign(reinterpret_cast<const char*>(bytes.data() + at), bytes.size() - at);
  return true;
}

std::vector<unsigned char> Encode(const UserEntry& entry) {
  // The 12 bytes are the three 32-bit numbers: type, name length and description length. Name
  // "_27", description "d1" and data "old" with its NUL give 12 + 3 + 2 + 4 = 21 bytes, with the
  // description length at 11 and the data from 17. Decode reads the same order, so both must
  // change together.
  std::vector<unsigned char> bytes(12 + entry.name.size() + entry.description.size() + entry.data.size());
  unsigned char* p = bytes.data();
  voka::PutLE32(p, static_cast<uint32_t>(entry.type));
  voka::PutLE32(p + 4, static_cast<uint32_t>(entry.name.size()));
  std::memcpy(p + 8, entry.name.data(), entry.name.size());
  p += 8 + entry.name.size();
  voka::PutLE32(p, static_cast<uint32_t>(entry.description.size()));
  std::memcpy(p + 4, entry.description.data(), entry.description.size());
  p += 4 + entry.description.size();
  std::memcpy(p, entry.data.data(), entry.data.size());
  return bytes;
}

// Builds the list anew from the store at each call, so an index is a position among the readable
// entries and shifts down when an earlier one is deleted. If the objects are a form, U1 and U2,
// index 0 is object number 1.
std::vector<UserEntry> Entries(Session* session) {
  std::vector<UserEntry> entries;
  ObjectRef ref;
  for (int32_t n = 0; ObjectAt(session, n, &ref, false); ++n) {
    if (ref.object.type != kDSUserDataObject) continue;
    ObjectRef whole;
    UserEntry entry;
    // The bytes are asked for once the type has matched; an entry that cannot be read or decoded
    // is left out and takes no index.
    if (!ObjectAt(session, n, &whole, true) || !Decode(whole.object.bytes, &entry)) continue;
    entry.number = n;
    entry.objectName = whole.object.name;
    entries.push_back(entry);
  }
  return entries;
}

// Checks the index against a fresh list and sets the error itself, so callers need only return
// their failure value.
bool EntryAt(Session* session, int32_t index, UserEntry* entry) {
  std::vector<UserEntry> entries = Entries(session);
  if (index < 0 || index >= static_cast<int32_t>(entries.size())) {
    SetDSError(kDSErrArgument, 9, "There is no such user-data entry.");
    return false;
  }
  *entry = entries[static_cast<size_t>(index)];
  return true;
}

// At most `size` bytes, up to a NUL; the text keeps whole characters when
// cut to `max`.
std::string Bounded(const char* text, size_t size, size_t max) {
  if (!text) return {};
  std::string out(text, strnlen(text, size));
  if (out.size() > max) {
    // If the first byte cut off is a UTF-8 continuation byte, the cut would split a character, so
    // it moves back to that character's lead byte. With max 255 and a two-byte character at 254
    // and 255, the result has 254 bytes.
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(out[n]) & 0xC0) == 0x80) --n;
    out.resize(n);
  }
  return out;
}

// Holds the text that DSGetUserData hands out. It is one buffer for all sessions, and the next
// successful DSGetUserData overwrites it.
std::string& LastData() {
  static std::string data;
  return data;
}

// Stores under entry.objectName: a free name adds an entry, the name of an existing one replaces
// it.
bool Store(Session* session, const UserEntry& entry) {
  return StoreObject(session, kDSUserDataObject, entry.objectName, false, Encode(entry), std::string()) >= 0;
}

}  // namespace

int32_t DSUserDataCount() {
  Session* session = CurrentSession();
  return session ? static_cast<int32_t>(Entries(session).size()) : -1;
}

int32_t DSGetUserDataInfo(int32_t index, int32_t* size, int32_t* type, int32_t nameSize, char* name) {
  Session* session = CurrentSession();
  UserEntry entry;
  if (!session || !EntryAt(session, index, &entry)) return 0;
  // The size includes the NUL added on storing, so "newer" reports 6 and a buffer of that size
  // holds the whole text.
  if (size) *size = static_cast<int32_t>(entry.data.size());
  if (type) *type = entry.type;
  CopyOut(name, nameSize, entry.name);
  return 1;
}

const char* DSGetUserData(int32_t index, int32_t* size) {
  Session* session = CurrentSession();
  UserEntry entry;
  // Cleared first so that a failed call leaves 0 and not the caller's old value.
  if (size) *size = 0;
  if (!session || !EntryAt(session, index, &entry)) return nullptr;
  // The pointer must outlive the local entry, hence the copy; the caller must not free it.
  LastData() = entry.data;
  if (size) *size = static_cast<int32_t>(entry.data.size());
  return LastData().data();
}

// Returns the first index whose type and name both match, or -1. Names need not be unique, as
// DSAddUserData does not look for an equal one.
int32_t DSFindUserData(int32_t type, const char* name) {
  Session* session = CurrentSession();
  if (!session || !name) return -1;
  std::vector<UserEntry> entries = Entries(session);
  for (size_t k = 0; k < entries.size(); ++k)
    if (entries[k].type == type && entries[k].name == name) return static_cast<int32_t>(k);
  return -1;
}

int32_t DSAddUserData(int32_t type, const char* name, int32_t, const char* data, int32_t size,
                      const char* description) {
  Session* session = CurrentSession();
  if (!session) return 0;
  // Null data are accepted with size 0 and give an entry that holds just the closing NUL.
  if (!name || !*name || size < 0 || (size > 0 && !data)) {
    SetDSError(kDSErrArgument, 3, "A user-data entry needs a name and its data.");
    return 0;
  }
  UserEntry entry;
  entry.type = type;
  entry.name = Bounded(name, std::strlen(name), kDSUserDataNameMax);
  entry.description = Bounded(description, description ? std::strlen(description) : 0, kDSUserDataNameMax);
  // Passing size as both limits means the data end at a NUL or at size and are not shortened to a
  // character boundary: "abc", NUL, "def" with size 7 is stored as "abc".
  entry.data = Bounded(data, static_cast<size_t>(size), static_cast<size_t>(size));
  entry.data.push_back('\0');
  // The object names "U1", "U2", ... only keep the entries apart.
  for (int32_t n = 1;; ++n) {
    std::string candidate = "U" + std::to_string(n);
    // Takes the first free number, since a name made from the count could belong to another entry:
    // with U1 deleted and U2 left, count plus one gives U2 and would overwrite it.
    if (ObjectNumber(session, kDSUserDataObject, candidate) < 0) {
      entry.objectName = candidate;
      break;
    }
  }
  return Store(session, entry) ? 1 : 0;
}

// Keeps the entry's own name and its object name, so the store replaces the same object and the
// index stays. A null description keeps the old one; an empty one clears it.
int32_t DSReplaceUserData(int32_t index, int32_t type, const char* data, int32_t size, const char* description) {
  Session* session = CurrentSession();
  UserEntry entry;
  if (!session || !EntryAt(session, index, &entry)) return 0;
  if (size < 0 || (size > 0 && !data)) {
    SetDSError(kDSErrArgument, 3, "A user-data entry needs its data.");
    return 0;
  }
  entry.type = type;
  entry.data = Bounded(data, static_cast<size_t>(size), static_cast<size_t>(size));
  entry.data.push_back('\0');
  if (description) entry.description = Bounded(description, std::strlen(description), kDSUserDataNameMax);
  return Store(session, entry) ? 1 : 0;
}

void DSDeleteUserData(int32_t index) {
  Session* session = CurrentSession();
  UserEntry entry;
  if (!session || !EntryAt(session, index, &entry)) return;
  // Takes the object number, not the index, because objects of other types are counted in it too.
  // Callers that delete several entries should go from the last index down, as the later indexes
  // close up.
  DeleteObjectNumber(session, entry.number);
}
