// Building the R-logic table and checking occurrence texts.
#include "sketch/tools/rlogic_table.h"

#include "platform/byte_order.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"

#include <cctype>
#include <cstring>

namespace {
// Byte offsets of the two fields written within a row; the rest of a new row stays zero.
constexpr int32_t kNumber = 148;
constexpr int32_t kOccurrence = 152;
}  // namespace

// Allocates room for all 32 rows, fills one per live label in item order, then shrinks the block
// to the rows used. The caller owns the returned handle. The count is zeroed first, so each early
// return reports 0.
QELGlobalHandle BuildRLogicTable(Sketch* s, int32_t* count) {
  if (count) *count = 0;
  if (!s) return 0;
  QELGlobalHandle h = qelGlobalAlloc(kRLogicMaxEntries * kRLogicEntrySize);
  if (!h) return 0;
  auto* e = static_cast<uint8_t*>(QELGlobalLock(h));
  std::memset(e, 0, static_cast<size_t>(kRLogicMaxEntries * kRLogicEntrySize));
  int32_t n = 0;
  // The table never grows past its 32 entries: further labels are left out.
  for (int32_t i = 0; i < s->itemCount && n < kRLogicMaxEntries; ++i) {
    if (s->items[i].type != kObjRGroupLabel || !s->items[i].rec) continue;
    uint8_t* row = e + n * kRLogicEntrySize;
    voka::PutLE32(row + kNumber, static_cast<uint32_t>(GetRGroupNo(s, i)));
    // Three bytes: the two characters and the terminating zero.
    std::memcpy(row + kOccurrence, ">0", 3);
    ++n;
  }
  QELGlobalUnlock(h);
  if (n == 0) {
    qelGlobalFree(h);
    return 0;
  }
  if (n < kRLogicMaxEntries) {
    QELGlobalHandle r = qelGlobalReAlloc(h, n * kRLogicEntrySize);
    // If shrinking fails, the old block is still valid and is returned at full size; the count
    // tells how many rows hold labels.
    if (r) h = r;
  }
  if (count) *count = n;
  return h;
}

// Checks the characters, not their order: ">0, 2-4" passes and "=1" does not. Null and empty text
// pass.
int IsValidOccurrenceText(const char* text) {
  if (!text) return 1;
  for (const char* p = text; *p; ++p) {
    // The character tests are undefined for negative values, which a plain char above 127 can
    // have.
    unsigned char c = static_cast<unsigned char>(*p);
    if (!(std::isdigit(c) || std::isspace(c) || c == ',' || c == '-' || c == '<' || c == '>')) return 0;
  }
  return 1;
}
