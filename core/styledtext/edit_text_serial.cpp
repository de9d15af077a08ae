// The serialised byte form of a styled text that sketch files, the
// clipboard and DDE carry. It comes from outside: the reader checks every
// count against the bytes present.
#include "core/files/binary_files.h"
#include "core/styledtext/edit_text_internal.h"
#include "platform/byte_order.h"

#include <cstring>
#include <vector>

namespace {

// Writes a styled text as a header, its font entries and two bytes per character, and builds a new
// text from such bytes. Both readers take the counts through ReadHeader, make sure that the bytes
// for them are present, and leave the allocation to Build. The writers work on a locked text, and
// the file writer goes through the buffer form. A caller who writes to a buffer sizes it with
// QELEditTextByteCount, since the writer is not told its size.
constexpr int32_t kHeader = 26;
// 32 bytes of face, one of style and two of size. The pixel size is not stored and is worked out
// again on reading.
constexpr int32_t kFontBytes = 35;

void WriteHeader(const EditTextLock& t, uint8_t* b) {
  // The first twelve bytes are never filled in and go out as zeros.
  std::memset(b, 0, kHeader);
  voka::PutLE16(b + 12, static_cast<uint16_t>(t.rec->length));
  voka::PutLE16(b + 14, static_cast<uint16_t>(t.rec->capacity));
  voka::PutLE16(b + 16, static_cast<uint16_t>(t.rec->font_count));
  voka::PutLE16(b + 18, static_cast<uint16_t>(t.rec->font_capacity));
  voka::PutLE32(b + 20, t.rec->flags);
  voka::PutLE16(b + 24, static_cast<uint16_t>(t.rec->align));
}

void WriteFont(const EditTextFont& f, uint8_t* b) {
  std::memset(b, 0, kFontBytes);
  // At most 31 bytes are copied over the cleared entry, so the stored name ends in a zero.
  size_t n = strnlen(f.face, 31);
  std::memcpy(b, f.face, n);
  b[32] = f.style;
  voka::PutLE16(b + 33, static_cast<uint16_t>(f.size));
}

struct Counts {
  int32_t length;
  int32_t fonts;
  uint32_t flags;
  uint32_t align;
};

// The counts of a header; false when they are negative or name more than
// 64 font entries.
bool ReadHeader(const uint8_t* b, Counts* c) {
  // The stored capacities at 14 and 18 are not read, because Build sets its own to fit the blocks
  // it allocates.
  c->length = voka::GetLE16s(b + 12);
  c->fonts = voka::GetLE16s(b + 16);
  c->flags = voka::GetLE32(b + 20);
  // The alignment is widened with its sign, so a stored -1 becomes 0xFFFFFFFF.
  c->align = static_cast<uint32_t>(static_cast<int32_t>(voka::GetLE16s(b + 24)));
  return c->length >= 0 && c->fonts >= 0 && c->fonts <= kEditTextMaxFonts;
}

// Builds a text from checked counts, the font entries and the characters.
EditTextHandle Build(const Counts& c, const uint8_t* fonts, const uint8_t* chars) {
  EditTextHandle text = qelGlobalAlloc(sizeof(EditTextRecord));
  // Room for at least one entry, so that entry 0 can always be read.
  int32_t room = c.fonts > 0 ? c.fonts : 1;
  QELGlobalHandle font_block = qelGlobalAlloc(room * static_cast<int32_t>(sizeof(EditTextFont)));
  // One cell more than the length, which matches the capacity of length + 1 set below.
  QELGlobalHandle char_block = qelGlobalAlloc(2 * c.length + 2);
  // All three blocks are requested before the test, so a failure frees whichever were obtained.
  if (text == 0 || font_block == 0 || char_block == 0) {
    if (text != 0) qelGlobalFree(text);
    if (font_block != 0) qelGlobalFree(font_block);
    if (char_block != 0) qelGlobalFree(char_block);
    return 0;
  }
  auto* f = static_cast<EditTextFont*>(QELGlobalLock(font_block));
  for (int32_t i = 0; i < c.fonts; ++i) {
    const uint8_t* b = fonts + kFontBytes * i;
    std::memcpy(f[i].face, b, 31);
    // The incoming name may fill its field without an ending zero.
    f[i].face[31] = 0;
    f[i].style = b[32];
    f[i].size = voka::GetLE16s(b + 33);
    f[i].pixel_size = qelEditTextPixelSize(f[i].size);
  }
  QELGlobalUnlock(font_block);
  std::memcpy(QELGlobalLock(char_block), chars, 2 * size_t(c.length));
  QELGlobalUnlock(char_block);
  auto* rec = static_cast<EditTextRecord*>(QELGlobalLock(text));
  // From here the record holds both block handles, and the caller gets only the text's handle.
  rec->chars = char_block;
  rec->fonts = font_block;
  rec->length = c.length;
  rec->capacity = c.length + 1;
  rec->font_count = c.fonts;
  rec->font_capacity = room;
  rec->flags = c.flags;
  rec->align = c.align;
  QELGlobalUnlock(text);
  return text;
}

}  // namespace

int32_t QELEditTextByteCount(EditTextHandle text) {
  EditTextLock t(text);
  if (!t.ok()) return 0;
  // This is 14 more than is written, as the header takes 26 bytes and not 40. Two fonts and ten
  // characters give 130, of which 116 are used.
  return 40 + kFontBytes * t.rec->font_count + 2 * t.rec->length;
}

void QELEditTextWriteToBuffer(EditTextHandle text, void* buffer) {
  EditTextLock t(text);
  if (!t.ok() || buffer == nullptr) return;
  auto* b = static_cast<uint8_t*>(buffer);
  WriteHeader(t, b);
  b += kHeader;
  for (int32_t i = 0; i < t.rec->font_count; ++i, b += kFontBytes) WriteFont(t.fonts[i], b);
  std::memcpy(b, t.chars, 2 * size_t(t.rec->length));
}

EditTextHandle QELEditTextReadFromBuffer(const void* buffer, int32_t available,
                                         int32_t* consumed) {
  // Set first, so that every failure reports 0 bytes consumed.
  if (consumed != nullptr) *consumed = 0;
  if (buffer == nullptr || available < kHeader) return 0;
  auto* b = static_cast<const uint8_t*>(buffer);
  Counts c{};
  if (!ReadHeader(b, &c)) return 0;
  // The sum is taken in 64 bits and compared before anything past the header is read. One font and
  // three characters need 26 + 35 + 6 = 67 bytes.
  int64_t need = int64_t(kHeader) + int64_t(kFontBytes) * c.fonts + 2 * int64_t(c.length);
  if (need > available) return 0;
  EditTextHandle text = Build(c, b + kHeader, b + kHeader + kFontBytes * c.fonts);
  if (text != 0 && consumed != nullptr) *consumed = static_cast<int32_t>(need);
  return text;
}

int QELEditTextWriteToFile(EditTextHandle text, int32_t file) {
  int32_t size = QELEditTextByteCount(text);
  if (size == 0) return 0;
  std::vector<uint8_t> bytes(size_t(size), 0);
  QELEditTextWriteToBuffer(text, bytes.data());
  // Takes off the 14 bytes that the count has beyond the written form, so the file holds just what
  // the reader asks for.
  int32_t used = size - 14;
  return QELWrite(file, bytes.data(), used) == used;
}

EditTextHandle QELEditTextReadFromFile(int32_t file) {
  uint8_t header[kHeader];
  if (QELRead(file, header, kHeader) != kHeader) return 0;
  Counts c{};
  if (!ReadHeader(header, &c)) return 0;
  // The checked counts bound both buffers: at most 64 entries, or 2240 bytes, and 32767
  // characters, or 65534 bytes.
  std::vector<uint8_t> fonts(size_t(kFontBytes) * size_t(c.fonts));
  std::vector<uint8_t> chars(2 * size_t(c.length));
  int32_t font_bytes = static_cast<int32_t>(fonts.size());
  int32_t char_bytes = static_cast<int32_t>(chars.size());
  // A count of zero skips its read, and a short read gives up before any text is allocated. The
  // bytes read until then stay consumed from the file.
  if (font_bytes > 0 && QELRead(file, fonts.data(), font_bytes) != font_bytes) return 0;
  if (char_bytes > 0 && QELRead(file, chars.data(), char_bytes) != char_bytes) return 0;
  return Build(c, fonts.data(), chars.data());
}
