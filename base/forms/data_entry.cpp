// Freeing and copying what a data entry holds: a sketch for structures, a
// text handle or a slot of the data set's string cache for everything else.
#include "base/forms/box_record.h"
#include "base/forms/data_entry.h"
#include "core/strings/text_fields.h"
#include "base/forms/sketch_handles.h"

#include <cstring>

namespace {

// Reads at most 32767 bytes into the buffer and copies the text with its NUL into a handle the
// caller must free. An empty string still gives a handle; 0 means that the allocation failed.
QELGlobalHandle TextOfSlot(QELSTable cache, int32_t slot) {
  char text[32768];
  QELGetSTableString(cache, slot, text, static_cast<int32_t>(sizeof text) - 1);
  int32_t length = static_cast<int32_t>(std::strlen(text));
  QELGlobalHandle copy = qelGlobalAlloc(length + 1);
  if (!copy) return 0;
  std::memcpy(QELGlobalLock(copy), text, static_cast<size_t>(length) + 1);
  QELGlobalUnlock(copy);
  return copy;
}

}  // namespace

void FreeDataEntry(const FieldDisplay* display, DataEntry* entry, QELSTable cache) {
  if (display && display->displayClass == kDisplayStructure) {
    DeleteSketchHandle(entry->data);
    // Both members may hold the same sketch, which must be deleted only once.
    if (entry->displayCopy != entry->data) DeleteSketchHandle(entry->displayCopy);
  } else {
    // A text handle takes precedence; the cache slot is released only if there is no handle.
    if (entry->data) qelGlobalFree(entry->data);
    else if (entry->stringIndex > 0 && cache) QELDeleteSTableString(&cache, entry->stringIndex);
  }
  // Cleared so that the freed handles can't be used or freed again through this entry.
  entry->stringIndex = 0;
  entry->data = 0;
  entry->displayCopy = 0;
}

QELGlobalHandle CopyDisplayedData(const DataEntry* entry, const FieldDisplay* display, QELSTable cache,
                                  int displayCopy) {
  if (display && display->displayClass == kDisplayStructure) {
    QELGlobalHandle source = displayCopy ? entry->displayCopy : entry->data;
    return source ? CopySketchHandle(source) : 0;
  }
  if (entry->data) return DuplicateStringHandle(entry->data);
  if (entry->stringIndex > 0 && cache) return TextOfSlot(cache, entry->stringIndex);
  return 0;
}
