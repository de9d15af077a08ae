// Sketch record walk.
#include "converter/formats/sketch_records.h"

#include <cstring>

#include "converter/store/file_buffer.h"
#include "platform/byte_order.h"

namespace fyfmt {

// Reads tag, length and data and leaves the stream at the next record. cut starts true and is
// cleared at the two regular outcomes, a full record or an end before a tag, so each early return
// in between reports a broken record.
bool NextSketchRecord(FileBuffer* b, bool* header_seen, bool* yx_swapped, SketchRecord* r) {
  r->cut = true;
  int tag = HbGetByte(b);
  if (tag < 0) {
    r->cut = false;  // the data ends between two records
    return false;
  }
  if (tag == kSketchLongTag) {
    // Tags above 254 take two bytes: 255, then the tag less 254.
    int more = HbGetByte(b);
    if (more < 0) return false;
    tag = kSketchLongTag - 1 + more;
  }
  int lo = HbGetByte(b);
  int hi = HbGetByte(b);
  if (lo < 0 || hi < 0) return false;
  // The stored length counts its own two bytes: 3 means one data byte.
  int32_t size = (lo | (hi << 8)) - 2;
  if (tag == 1 && !*header_seen) {
    *header_seen = true;
    *yx_swapped = lo == 0;
    size = 1;
  }
  if (size < 0) size = 0;
  uint32_t left = HbLength(b) - HbTell(b);
  if (static_cast<uint32_t>(size) > left) return false;  // cut off
  r->cut = false;
  r->tag = tag;
  r->size = size;
  r->kept = size < kSketchRecordData ? size : kSketchRecordData;
  // Zeroed so that bytes beyond a short record read as 0, as Text relies on for its font entries.
  std::memset(r->data, 0, sizeof r->data);
  if (r->kept) HbRead(b, r->kept, r->data);
  // Data beyond the buffer is skipped to keep the walk aligned.
  if (size > r->kept) HbSeek(b, 1, size - r->kept);
  return true;
}

const char* SketchFontName(int style) {
  switch (style & 7) {
    case 2: return "Courier";
    case 3: return "Times";
    case 4: return "Symbol";
    default: return "Arial";
  }
}

int Word(const SketchRecord& r, int i) {
  return i + 2 <= r.kept ? voka::GetLE16(r.data + i) : 0;
}

int Short(const SketchRecord& r, int i) {
  return i + 2 <= r.kept ? voka::GetLE16s(r.data + i) : 0;
}

float Float(const SketchRecord& r, int i) {
  if (i + 4 > r.kept) return 0;
  uint32_t bits = voka::GetLE32(r.data + i);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  if (!(f == f) || f > 1e7f || f < -1e7f) return 0;  // NaN or beyond any drawing
  return f;
}

}  // namespace fyfmt
