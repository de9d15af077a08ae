// The value holder shared by a box's data sets and by every table cell:
// the value as a text or sketch handle, with the fitted copy that is drawn.
// A cell keeps its text in its data set's string cache instead and holds
// only the cache index.
#pragma once

#include "core/memory/global_handle.h"
#include "core/stables/string_table.h"

#include <cstdint>

struct FieldDisplay;

struct DataEntry {
  int32_t reserved;  // -1 in a new or refilled entry
  int32_t stringIndex;  // slot in the data set's string cache; 0 unused
  int32_t value;  // a number delivered with the data (binary: byte size)
  QELGlobalHandle data;  // text (NUL-terminated) or, for display class 3, a sketch
  QELGlobalHandle displayCopy;  // display class 3: the sketch actually drawn
};

// The entry's text or sketches are freed (a cached text leaves the cache
// when one is given); the entry then holds nothing.
void FreeDataEntry(const FieldDisplay* display, DataEntry* entry, QELSTable cache);
// A new handle with what the entry shows: for structures a copy of the
// display copy (flag set) or of the data, for text a copy of the text or of
// its cached string. Null when the entry is empty.
QELGlobalHandle CopyDisplayedData(const DataEntry* entry, const FieldDisplay* display, QELSTable cache,
                                  int displayCopy);
