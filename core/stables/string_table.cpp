// String tables. The table's block holds a plain header record; the slot
// array and every string are small-allocator blocks owned by the table.
#include "core/stables/string_table.h"

#include "core/memory/small_alloc.h"
#include "platform/platform.h"

#include <cstring>

namespace {

// Form marks, read as a signed 16-bit number at byte 2 of a stored block. The packing code writes
// -3; the offset form carries -2.
constexpr int16_t kMemoryForm = -3;
constexpr int16_t kOffsetForm = -2;
// Slot counts are kept in 16 signed bits, both in the header and in the stored forms.
constexpr int32_t kMaxSlots = INT16_MAX;

// Invariant: count is the number of filled slots, and bytes is the sum of their string lengths
// plus one NUL each. "ab" and "" in five slots give count 2 and bytes 4. ClearSlot and StoreSlot
// keep both up to date.
struct STableHeader {
  int16_t count;
  int16_t form;
  int16_t slots;
  char** slot_array;  // slots pointers, null = empty
  int32_t bytes;
};

// Hands out a copy of the header. A caller that changes it must put it back with WriteHeader, or
// the block keeps old counts and perhaps a slot array that Grow has since moved.
bool ReadHeader(QELSTable table, STableHeader* header) {
  if (table == 0) return false;
  const void* bytes = QELGlobalLock(table);
  if (bytes == nullptr) return false;
  std::memcpy(header, bytes, sizeof *header);
  QELGlobalUnlock(table);
  return true;
}

void WriteHeader(QELSTable table, const STableHeader& header) {
  void* bytes = QELGlobalLock(table);
  if (bytes == nullptr) return;
  std::memcpy(bytes, &header, sizeof header);
  QELGlobalUnlock(table);
}

// Copies only the characters. The terminator is the extra byte, which is not written here and so
// relies on qelmalloc returning zeroed memory.
char* CopyString(const char* text, size_t length) {
  char* copy = static_cast<char*>(qelmalloc(static_cast<int32_t>(length) + 1));
  if (copy != nullptr && length > 0) std::memcpy(copy, text, length);
  return copy;
}

// Grows the slot array to slots entries; new slots are empty.
bool Grow(STableHeader* header, int32_t slots) {
  // Never shrinks; a request for fewer slots succeeds without change.
  if (slots <= header->slots) return true;
  if (slots > kMaxSlots) return false;
  int32_t size = slots * static_cast<int32_t>(sizeof(char*));
  if (header->slot_array == nullptr) {
    header->slot_array = static_cast<char**>(qelmalloc(size));
    if (header->slot_array == nullptr) return false;
  } else {
    void* array = header->slot_array;
    if (!qelrealloc(&array, size)) return false;
    header->slot_array = static_cast<char**>(array);
  }
  header->slots = static_cast<int16_t>(slots);
  return true;
}

// Needs an index inside the slot array. The length is taken before the string is freed, because
// bytes has to drop by the same amount that storing it added.
void ClearSlot(STableHeader* header, int32_t index) {
  char* old = header->slot_array[index];
  if (old == nullptr) return;
  header->count -= 1;
  header->bytes -= static_cast<int32_t>(std::strlen(old)) + 1;
  qelfree(old);
  header->slot_array[index] = nullptr;
}

bool StoreSlot(STableHeader* header, int32_t index, const char* text, size_t length) {
  // The copy is made before the old string is freed. A failed allocation thus leaves the slot as
  // it was, and text may even point at the string being replaced.
  char* copy = CopyString(text, length);
  if (copy == nullptr) return false;
  ClearSlot(header, index);
  header->slot_array[index] = copy;
  header->count += 1;
  header->bytes += static_cast<int32_t>(length) + 1;
  return true;
}

// Lets a null text be stored as an empty string. That fills the slot, which is not the same as
// leaving it empty.
size_t Length(const char* text) { return text == nullptr ? 0 : std::strlen(text); }

}  // namespace

QELSTable QELCreateSTable(int32_t slots) {
  if (slots < 0 || slots > kMaxSlots) return 0;
  QELSTable table = qelGlobalAlloc(static_cast<int32_t>(sizeof(STableHeader)));
  if (table == 0) return 0;
  STableHeader header{0, kMemoryForm, 0, nullptr, 0};
  // A table of 0 slots still gets room for one pointer: Grow(0) would return at once and leave
  // slot_array null. The header then records the 0 asked for.
  if (!Grow(&header, slots > 0 ? slots : 1)) {
    qelGlobalFree(table);
    return 0;
  }
  header.slots = static_cast<int16_t>(slots);
  WriteHeader(table, header);
  return table;
}

void QELFreeSTable(QELSTable table) {
  STableHeader header;
  if (!ReadHeader(table, &header)) return;
  // The strings go first, since the array holds the only pointers to them.
  for (int32_t i = 0; i < header.slots; ++i) qelfree(header.slot_array[i]);
  qelfree(header.slot_array);
  qelGlobalFree(table);
}

QELSTable QELCopySTable(QELSTable table) {
  STableHeader header;
  if (!ReadHeader(table, &header)) return 0;
  // The copy has the same number of slots, empty ones included, so every string keeps its slot
  // number.
  QELSTable copy = QELCreateSTable(header.slots);
  if (copy == 0) return 0;
  STableHeader target;
  ReadHeader(copy, &target);
  for (int32_t i = 0; i < header.slots; ++i) {
    const char* text = header.slot_array[i];
    if (text != nullptr && !StoreSlot(&target, i, text, std::strlen(text))) {
      // QELFreeSTable reads the header from the block, so the strings copied so far must be
      // recorded there or they would leak.
      WriteHeader(copy, target);
      QELFreeSTable(copy);
      return 0;
    }
  }
  WriteHeader(copy, target);
  return copy;
}

int32_t QELAddSTableString(QELSTable* table, const char* text) {
  STableHeader header;
  if (table == nullptr || !ReadHeader(*table, &header)) return -1;
  int32_t index = 0;
  while (index < header.slots && header.slot_array[index] != nullptr) ++index;
  // Reached with index equal to slots only when every slot is filled. Slots emptied by a deletion
  // are reused first, so the new string need not come last.
  if (index == header.slots && !Grow(&header, header.slots + 1)) return -1;
  int32_t result = StoreSlot(&header, index, text, Length(text)) ? index + 1 : -1;
  // Written back even if storing failed, because Grow may already have moved the array; the added
  // slot then simply stays empty.
  WriteHeader(*table, header);
  return result;
}

void QELSetSTableString(QELSTable* table, int32_t slot, const char* text) {
  STableHeader header;
  if (table == nullptr || slot < 1 || !ReadHeader(*table, &header)) return;
  // Setting slot 5 of a table with 2 slots creates slots 3 and 4 as empty ones.
  if (!Grow(&header, slot)) return;
  StoreSlot(&header, slot - 1, text, Length(text));
  WriteHeader(*table, header);
}

// Empties the slot without moving the later ones, so their numbers stay valid and the slot count
// does not change.
void QELDeleteSTableString(QELSTable* table, int32_t slot) {
  STableHeader header;
  if (table == nullptr || slot < 1 || !ReadHeader(*table, &header)) return;
  if (slot > header.slots) return;
  ClearSlot(&header, slot - 1);
  WriteHeader(*table, header);
}

// The buffer needs size + 1 bytes. If the table itself cannot be read, the buffer is left
// untouched, so a caller that wants "" then has to set it beforehand.
void QELGetSTableString(QELSTable table, int32_t slot, char* buffer, int32_t size) {
  STableHeader header;
  if (buffer == nullptr || size < 0 || !ReadHeader(table, &header)) return;
  const char* text = nullptr;
  if (slot >= 1 && slot <= header.slots) text = header.slot_array[slot - 1];
  size_t length = text == nullptr ? 0 : strnlen(text, static_cast<size_t>(size));
  if (length > 0) std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

int QELSTableStringEquals(QELSTable table, int32_t slot, const char* text) {
  STableHeader header;
  if (text == nullptr || !ReadHeader(table, &header)) return 0;
  // An empty slot equals nothing, not even "".
  if (slot < 1 || slot > header.slots || header.slot_array[slot - 1] == nullptr) return 0;
  return lstrcmpi(header.slot_array[slot - 1], text) == 0 ? 1 : 0;
}

// Counts filled slots only; use QELGetSTableSlots as the limit when walking through slot numbers.
int32_t QELGetSTableTot(QELSTable table) {
  STableHeader header;
  return ReadHeader(table, &header) ? header.count : 0;
}

int32_t QELGetSTableBytes(QELSTable table) {
  STableHeader header;
  return ReadHeader(table, &header) ? header.bytes : 0;
}

int32_t QELGetSTableSlots(QELSTable table) {
  STableHeader header;
  return ReadHeader(table, &header) ? header.slots : 0;
}

int32_t QELGetSTableSize(QELSTable table) {
  STableHeader header;
  if (!ReadHeader(table, &header)) return 0;
  // An upper bound, not the exact length: packing writes 6 bytes, 2 per slot and the strings. With
  // "ab" in one of two slots this gives 3 + 8 + 14 = 25, of which 13 are used.
  return header.bytes + header.slots * 4 + 14;
}

void* QELPackSTableToBuf(QELSTable table, int32_t* size) {
  if (size != nullptr) *size = 0;
  STableHeader header;
  if (!ReadHeader(table, &header)) return nullptr;
  // The stored length is 16 bits wide.
  for (int32_t i = 0; i < header.slots; ++i) {
    // FromPacked reads the length as a signed number and refuses negative ones, so the longest
    // string that can be packed has 32766 characters.
    if (Length(header.slot_array[i]) + 1 > static_cast<size_t>(INT16_MAX)) return nullptr;
  }
  int32_t total = QELGetSTableSize(table);
  uint8_t* buffer = static_cast<uint8_t*>(qelmalloc(total));
  if (buffer == nullptr) return nullptr;
  voka::PutLE16(buffer, static_cast<uint16_t>(header.count));
  voka::PutLE16(buffer + 2, static_cast<uint16_t>(kMemoryForm));
  voka::PutLE16(buffer + 4, static_cast<uint16_t>(header.slots));
  uint8_t* at = buffer + 6;
  for (int32_t i = 0; i < header.slots; ++i) {
    const char* text = header.slot_array[i];
    // The length includes the NUL, which keeps two cases apart: 0 is an empty slot, 1 is an empty
    // string.
    uint16_t stored = text == nullptr ? 0 : static_cast<uint16_t>(std::strlen(text) + 1);
    voka::PutLE16(at, stored);
    at += 2;
    if (stored > 0) {
      std::memcpy(at, text, stored);
      at += stored;
    }
  }
  // Reports the whole reserved size, so the unused tail belongs to the packed block; FromPacked
  // stops after the last slot and ignores it.
  if (size != nullptr) *size = total;
  return buffer;
}

namespace {

int16_t Get16(const uint8_t* p) { return static_cast<int16_t>(voka::GetLE16(p)); }
int32_t Get32(const uint8_t* p) { return static_cast<int32_t>(voka::GetLE32(p)); }

// Stores the string at offset of an area of area_size bytes into slot; the
// string ends at its NUL or at the end of the area.
bool StoreFromArea(STableHeader* header, int32_t slot, const uint8_t* area, int64_t area_size,
                   int64_t offset) {
  // An offset equal to the area's size is refused too, since not even a NUL could be read there.
  if (offset < 0 || offset >= area_size) return false;
  const char* text = reinterpret_cast<const char*>(area + offset);
  size_t length = strnlen(text, static_cast<size_t>(area_size - offset));
  return StoreSlot(header, slot, text, length);
}

// Ignores the stored count at byte 0; StoreSlot counts the strings again as they are read.
QELSTable FromPacked(const uint8_t* data, int64_t size) {
  if (size < 6) return 0;
  int32_t slots = Get16(data + 4);
  if (slots < 0) return 0;
  QELSTable table = QELCreateSTable(slots);
  if (table == 0) return 0;
  STableHeader header;
  ReadHeader(table, &header);
  int64_t at = 6;
  bool ok = true;
  for (int32_t i = 0; i < slots && ok; ++i) {
    // Each length field and each string is checked against the block's end before it is read, so a
    // cut-off block is rejected.
    if (at + 2 > size) {
      ok = false;
      break;
    }
    int32_t stored = Get16(data + at);
    at += 2;
    if (stored < 0 || at + stored > size) {
      ok = false;
    } else if (stored > 0) {
      ok = StoreFromArea(&header, i, data + at, stored, 0);
      at += stored;
    }
  }
  // Written back on failure as well, so that QELFreeSTable finds the strings already stored.
  WriteHeader(table, header);
  if (!ok) {
    QELFreeSTable(table);
    return 0;
  }
  return table;
}

// Reads count strings at the offsets into a table of slots slots. Offsets
// are 32-bit in the offset form and 16-bit unsigned in the old form.
QELSTable FromOffsets(const uint8_t* area, int64_t area_size, const uint8_t* offsets, bool wide,
                      int32_t count, int32_t slots) {
  // The offset array has one entry per slot, and the callers checked the block for that many.
  // Refusing a count above slots keeps the loop inside it; slots beyond count stay empty.
  if (count < 0 || slots < 0 || count > slots) return 0;
  QELSTable table = QELCreateSTable(slots);
  if (table == 0) return 0;
  STableHeader header;
  ReadHeader(table, &header);
  bool ok = true;
  for (int32_t i = 0; i < count && ok; ++i) {
    int64_t offset = wide ? Get32(offsets + 4 * i) : voka::GetLE16(offsets + 2 * i);
    ok = StoreFromArea(&header, i, area, area_size, offset);
  }
  WriteHeader(table, header);
  if (!ok) {
    QELFreeSTable(table);
    return 0;
  }
  return table;
}

QELSTable FromOffsetForm(const uint8_t* data, int64_t size) {
  if (size < 14) return 0;
  int32_t count = Get16(data);
  int64_t area_size = Get32(data + 8);
  int32_t slots = Get16(data + 12);
  if (area_size < 0 || slots < 0) return 0;
  // The block must hold 14 header bytes, the area with 2 bytes more than its stated size, and 4
  // bytes per slot. An area size of 4 and 2 slots put the offsets at byte 20 and need 28 bytes.
  // The sum is done in 64 bits so a large area size cannot wrap.
  if (16 + area_size + 4 * static_cast<int64_t>(slots) > size) return 0;
  return FromOffsets(data + 14, area_size + 2, data + 16 + area_size, true, count, slots);
}

QELSTable FromOldForm(const uint8_t* data, int64_t size) {
  if (size < 8) return 0;
  // This form keeps its area size at byte 2, where the others have their mark. It is therefore
  // recognised only by that value being neither -3 nor -2.
  int64_t area_size = voka::GetLE16(data + 2);
  int32_t count = Get16(data + 4);
  int32_t slots = Get16(data + 6);
  if (slots < 0) return 0;
  // Same layout check as for the offset form, with an 8-byte header and 2-byte offsets: an area
  // size of 4 and 2 slots need 18 bytes.
  if (10 + area_size + 2 * static_cast<int64_t>(slots) > size) return 0;
  return FromOffsets(data + 8, area_size + 2, data + 10 + area_size, false, count, slots);
}

}  // namespace

QELSTable QELConvertSTable(QELGlobalHandle block) {
  if (block == 0) return 0;
  const uint8_t* data = static_cast<const uint8_t*>(QELGlobalLock(block));
  QELSTable table = 0;
  if (data != nullptr) {
    int64_t size = QELGlobalSize(block);
    // Blocks under 4 bytes have no mark to read; they go to FromOldForm, which refuses anything
    // under 8.
    int16_t form = size >= 4 ? Get16(data + 2) : 0;
    if (form == kMemoryForm) {
      table = FromPacked(data, size);
    } else if (form == kOffsetForm) {
      table = FromOffsetForm(data, size);
    } else {
      table = FromOldForm(data, size);
    }
    QELGlobalUnlock(block);
  }
  // The block is consumed whether or not the conversion worked, so the caller must not use or free
  // it afterwards. The table holds its own copies of the strings.
  qelGlobalFree(block);
  return table;
}
