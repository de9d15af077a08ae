// Storing sort instruction objects. The sort layer owns the object; the
// program reads its name, description and modified word at their fixed
// places in the 72-byte header.
#include "base/search/sort_objects.h"

#include "base/database/object_dialogs.h"
#include "core/dialogs/message_boxes.h"
#include "core/memory/small_alloc.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/sort/srt_layer.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

namespace {

// The three offsets match the field widths copied below: the name fills bytes 0 to 12, the
// description 13 to 53, and the modified word starts at 56.
constexpr size_t kNameAt = 0;
constexpr size_t kDescriptionAt = 13;
constexpr size_t kModifiedAt = 56;

// A copy of the header fields, so a caller can go on using the texts after the sort's memory is
// unlocked.
struct SortHeader {
  char name[13] = "";
  char description[41] = "";
  int32_t modified = 0;
};

// A sort that cannot be locked gives the empty defaults, which callers see as a sort without a
// name and without changes.
SortHeader ReadHeader(QELGlobalHandle sort) {
  SortHeader h;
  const auto* bytes = static_cast<const char*>(QELGlobalLock(sort));
  if (!bytes) return h;
  std::memcpy(h.name, bytes + kNameAt, 13);
  std::memcpy(h.description, bytes + kDescriptionAt, 41);
  std::memcpy(&h.modified, bytes + kModifiedAt, sizeof h.modified);
  QELGlobalUnlock(sort);
  // The copied bytes may fill their arrays to the end, so the last byte of each is forced to zero
  // before anything reads them as strings.
  h.name[12] = 0;
  h.description[40] = 0;
  return h;
}

void ClearModified(QELGlobalHandle sort) {
  auto* bytes = static_cast<char*>(QELGlobalLock(sort));
  if (!bytes) return;
  int32_t zero = 0;
  std::memcpy(bytes + kModifiedAt, &zero, sizeof zero);
  QELGlobalUnlock(sort);
}

}  // namespace

// Packs the sort and stores it under its own name, or under one the dialog returns. A null sort, a
// cancelled dialog, a read-only object and a failed pack each return 0 before anything is stored.
int32_t SaveSortObject(QELWindowRecord* window, QELGlobalHandle sort, int32_t askName) {
  if (!sort) return 0;
  SortHeader h = ReadHeader(sort);
  char name[kDBObjectNameMax + 1] = "";
  char description[kDBObjectDescriptionMax + 1] = "";
  std::snprintf(name, sizeof name, "%s", h.name);
  std::snprintf(description, sizeof description, "%s", h.description);
  // Stays -1 for a sort without a name or one whose name finds no object; the lock then counts as
  // off.
  int32_t number = name[0] ? DSGetObjNumberFromName(kSortObjectType, name) : -1;
  int32_t readOnly = number >= 0 ? DSGetObjLock(number) : 0;
  int32_t permanent = 1;
  if (askName || !name[0]) {
    if (!ObjectNameDialog(window, kSortObjectType, name, description, 1, &readOnly, &permanent, 0) || !name[0]) {
      return 0;
    }
    // The sort takes the chosen name before it is packed, and keeps it even if packing then fails.
    SrtSetObjID(sort, name, description);
  } else {
    if (readOnly) {
      QELErrorWindow(window, 5626, name, nullptr);
      return 0;
    }
    // A stored temporary sort stays temporary.
    int32_t flags = 0;
    // Flag value 1 marks a temporary object here, the reverse of permanent, which is why DSPutObj
    // below gets 1 when permanent is 0.
    if (number >= 0 && DSGetObjInfo(number, &flags, nullptr, nullptr, 0) && flags == 1) permanent = 0;
  }
  int32_t size = 0;
  void* data = SrtPackSort(sort, &size);
  if (!data) return 0;
  int32_t stored = DSPutObj(kSortObjectType, name, permanent ? 0 : 1, data, size, description);
  qelfree(data);
  // The number is looked up again because the object may be new or the dialog may have changed the
  // name since the first lookup.
  DSSetObjLock(DSGetObjNumberFromName(kSortObjectType, name), readOnly);
  ClearModified(sort);
  return stored ? 1 : 0;
}

// An unmodified sort, or a database file that cannot be written, passes without a question. Yes
// stores under the present name, so the name dialog appears only for a sort that has none.
int32_t AskSaveModifiedSort(QELWindowRecord* window, QELGlobalHandle sort) {
  if (!SrtIsModified(sort) || !DSLocalFileIsWriteable()) return 1;
  int32_t answer = QELYesNoCancel(window, 5617, nullptr, nullptr);
  if (answer == IDCANCEL) return 0;
  if (answer == IDYES) SaveSortObject(window, sort, 0);
  return 1;
}

// Names compare without regard to case; with no sort attached or a null name the answer is 0.
int32_t IsAttachedSortModified(const char* name) {
  QELGlobalHandle attached = SrtGetAttached();
  if (!attached || !name) return 0;
  SortHeader h = ReadHeader(attached);
  return strcasecmp(h.name, name) == 0 && h.modified ? 1 : 0;
}

void ClearAttachedSortName() {
  if (QELGlobalHandle attached = SrtGetAttached()) SrtSetObjID(attached, nullptr, nullptr);
}

void SetAttachedSortName(const char* name, const char* description) {
  if (QELGlobalHandle attached = SrtGetAttached()) SrtSetObjID(attached, name, description);
}
