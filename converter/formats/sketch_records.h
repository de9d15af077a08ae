// Walking the tagged records of a sketch stream in PC byte order.
#pragma once

#include <cstdint>

#include "converter/formats/sketch_file.h"

struct FileBuffer;

namespace fyfmt {

// A first tag byte of 255 is followed by a second byte: the tag less 254.
constexpr int kSketchLongTag = 255;

struct SketchRecord {
  int tag = 0;
  int32_t size = 0;  // data bytes the record holds
  int kept = 0;      // data bytes read into `data` (at most 1024)
  bool cut = false;  // after the last record: the data ended inside a record
  uint8_t data[kSketchRecordData];
};

// The next record; false at the end of the data, a cut-off record included.
// Until the first header record is seen a tag-1 record counts as three
// bytes long whatever its length bytes say.
bool NextSketchRecord(FileBuffer* b, bool* header_seen, bool* yx_swapped, SketchRecord* r);

inline int Byte(const SketchRecord& r, int i) { return i < r.kept ? r.data[i] : 0; }
// Font name written for a style byte's typeface class (low three bits).
const char* SketchFontName(int style);

int Word(const SketchRecord& r, int i);      // unsigned 16-bit LE
int Short(const SketchRecord& r, int i);     // signed 16-bit LE
float Float(const SketchRecord& r, int i);   // 32-bit IEEE LE

}  // namespace fyfmt
