// File and memory buffers. Every read is bounded by the data's length;
// write errors are remembered so that callers can report them.
#include "converter/store/file_buffer.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "converter/store/mem_manager.h"
#include "converter/store/messages.h"

namespace {
// Gives files and memory blocks one byte-wise interface, using entries from a fixed pool.
// HbGetByte and HbPutByte do the transfer, and the functions for blocks, lines, strings and
// formatted text are built on them. For a file, length 0 marks a write buffer, so HbSeek and
// HbUnregister use it to tell the two directions apart. HbUnregister must run while the file is
// still open, because it writes out the cache and reports earlier write errors. g_fast names the
// one buffer that the fast functions read.
FileBuffer g_buffers[kHbBuffers];
FileBuffer* g_fast = nullptr;

uint32_t NewStamp() {
  static bool seeded = false;
  static uint32_t counter = 0;
  if (!seeded) {
    std::srand(static_cast<unsigned>(std::time(nullptr)) & 0x7F);
    seeded = true;
  }
  // The counter keeps stamps unique even within one second.
  ++counter;
  return (static_cast<uint32_t>(std::time(nullptr)) << 16) ^
         ((static_cast<uint32_t>(std::rand()) + counter * 0x9E37u) & 0x7FFF) ^ (counter << 15);
}

FileBuffer* FreeEntry() {
  for (auto& b : g_buffers) {
    if (!b.in_use) return &b;
  }
  return nullptr;
}

void Refill(FileBuffer* b) {
  // The real file position says where the cache starts, so callers seek the file before calling
  // this.
  long pos = std::ftell(b->file);
  b->cache_start = pos < 0 ? b->offset : static_cast<uint32_t>(pos);
  // Never asks for more than the file has left. With 10000 bytes and a cache of 8192, the second
  // fill takes 1808; the offset test in HbGetByte stops reading before the old bytes behind them.
  int32_t left = b->length - static_cast<int32_t>(b->offset);
  int32_t n = left < b->cache_size ? left : b->cache_size;
  if (n < 0) n = 0;
  size_t got = std::fread(b->cache, 1, static_cast<size_t>(n), b->file);
  if (got < static_cast<size_t>(n)) std::memset(b->cache + got, 0xFF, n - got);
  HmTrace("HbGetByte in cache: %02x", n > 0 ? b->cache[0] : 0);
  b->cache_pos = 0;
}

void FlushWrite(FileBuffer* b) {
  if (b->cache_pos > 0) {
    size_t put = std::fwrite(b->cache, 1, static_cast<size_t>(b->cache_pos), b->file);
    // The failure is only remembered here, and the cache is emptied all the same, so writing goes
    // on and HbUnregister reports it.
    if (put != static_cast<size_t>(b->cache_pos)) b->write_failed = 1;
    b->cache_pos = 0;
  }
}
}  // namespace

void HbClearAll() {
  for (auto& b : g_buffers) {
    if (b.in_use && b.cache) HMemFree(b.cache);
    b = FileBuffer{};
  }
  g_fast = nullptr;
}

FileBuffer* HbRegisterFileBuffer(FILE* file, int read) {
  if (!file) return nullptr;
  FileBuffer* b = FreeEntry();
  if (!b) return nullptr;
  *b = FileBuffer{};
  b->in_use = 1;
  b->is_file = 1;
  b->file = file;
  int32_t size = 8192;
  if (read) {
    long pos = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    long len = std::ftell(file);
    // Measuring the length moved the position; it is put back because reading starts where the
    // caller left the file.
    std::fseek(file, pos < 0 ? 0 : pos, SEEK_SET);
    if (pos < 0 || len <= 0 || len > 0x7FFFFFFFL) {
      *b = FileBuffer{};
      return nullptr;  // an empty file cannot be read through a buffer
    }
    b->offset = static_cast<uint32_t>(pos);
    b->length = static_cast<int32_t>(len);
    size = b->length < 8192 ? b->length : 8192;
  }
  // Tries up to three sizes, each half the one before: 8192, 4096 and 2048 for a write buffer.
  for (int i = 0; i < 3 && !b->cache; ++i, size /= 2) {
    b->cache = static_cast<uint8_t*>(HMemAlloc(static_cast<uint16_t>(size)));
    if (b->cache) b->cache_size = size;
  }
  if (!b->cache) {
    *b = FileBuffer{};
    return nullptr;
  }
  if (read) {
    Refill(b);
    HmTrace("HbRegisterFileBuffer: %02x", b->cache[0]);
    b->cache_start = b->offset;
  }
  b->stamp = NewStamp();
  return b;
}

// The memory stays the caller's: it is neither copied nor freed here and must outlive the buffer.
// Null data gives a buffer of size 0.
FileBuffer* HbRegisterMemBuffer(void* data, uint32_t size) {
  FileBuffer* b = FreeEntry();
  if (!b) return nullptr;
  *b = FileBuffer{};
  b->in_use = 1;
  b->data = static_cast<uint8_t*>(data);
  b->data_size = data ? size : 0;
  b->stamp = NewStamp();
  return b;
}

int HbUnregister(FileBuffer* b) {
  if (!b || !b->in_use) return 1;
  int ok = 1;
  if (b->is_file) {
    // Only write buffers have cached bytes to put out.
    if (b->length == 0) {
      FlushWrite(b);
      // fflush brings out errors for bytes that the C library was still holding. The file itself
      // is left open for the caller to close.
      if (std::fflush(b->file) != 0 || std::ferror(b->file)) b->write_failed = 1;
    }
    ok = b->write_failed ? 0 : 1;
    if (b->cache) HMemFree(b->cache);
  }
  // Keeps the fast functions from reading through a released entry.
  if (g_fast == b) g_fast = nullptr;
  *b = FileBuffer{};
  return ok;
}

int HbGetByte(FileBuffer* b) {
  if (b->is_file) {
    if (b->length <= 0 || b->offset >= static_cast<uint32_t>(b->length)) return -1;
    int c;
    if (b->cache_pos >= b->cache_size) {
      Refill(b);
      c = b->cache[0];
      // Byte 0 of the new cache has just been taken, so the next read starts at 1.
      b->cache_pos = 1;
    } else {
      c = b->cache[b->cache_pos++];
    }
    ++b->offset;
    return c;
  }
  if (b->data_pos < b->data_size) return b->data[b->data_pos++];
  return -1;
}

// A memory buffer refuses a byte past its end with -1. A file buffer returns 1 even if the flush
// fails; that error shows in the result of HbUnregister.
int HbPutByte(FileBuffer* b, int c) {
  if (b->is_file) {
    b->cache[b->cache_pos++] = static_cast<uint8_t>(c);
    if (b->cache_pos >= b->cache_size) FlushWrite(b);
    return 1;
  }
  if (b->data_pos >= b->data_size) {
    HmError("Attempt to write past end of memory buffer.\n");
    return -1;
  }
  b->data[b->data_pos++] = static_cast<uint8_t>(c);
  return 1;
}

int32_t HbRead(FileBuffer* b, int32_t count, void* out) {
  uint8_t* o = static_cast<uint8_t*>(out);
  for (int32_t i = 0; i < count; ++i) {
    int c = HbGetByte(b);
    // Bytes past the end arrive as 0xFF, while the result is still the full count.
    o[i] = c < 0 ? 0xFF : static_cast<uint8_t>(c);
  }
  return count;
}

int32_t HbWrite(FileBuffer* b, int32_t count, const void* data) {
  const uint8_t* d = static_cast<const uint8_t*>(data);
  for (int32_t i = 0; i < count; ++i) {
    if (HbPutByte(b, d[i]) < 0) return -1;
  }
  return count;
}

// Returns the length stored, 0 for an empty line and -1 only when the data ended before any byte.
// Characters beyond max are dropped, and out needs max + 1 bytes for the terminator.
int HbReadLine(FileBuffer* b, char* out, int max) {
  int n = 0;
  bool any = false;
  for (;;) {
    int c = HbGetByte(b);
    if (c < 0 || c == 26) {
      if (c == 26) HbSeek(b, 2, 0);  // ^Z ends the data
      break;
    }
    any = true;
    if (c == '\n') break;
    if (c == '\r') {
      int d = HbGetByte(b);
      // A carriage return alone also ends a line, so the byte read after it is given back.
      if (d >= 0 && d != '\n') HbSeek(b, 1, -1);
      break;
    }
    if (n < max) out[n++] = static_cast<char>(c);
  }
  out[n] = 0;
  return any ? n : -1;
}

int HbReadString(FileBuffer* b, char* out, int out_size) {
  int n = 0;
  for (;;) {
    int c = HbGetByte(b);
    if (c < 0) {
      if (out_size > 0) out[n] = 0;
      return -1;
    }
    if (c == 0) break;
    // An overlong string is cut but read up to its 0 byte, which leaves the buffer at the next
    // item.
    if (n < out_size - 1) out[n++] = static_cast<char>(c);
  }
  if (out_size > 0) out[n] = 0;
  return n;
}

int HbPrintf(FileBuffer* b, const char* format, ...) {
  char text[kHbPrintfSize];
  va_list args;
  va_start(args, format);
  int r = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (r < 0) return 0;
  // The length comes from the text itself, because vsnprintf returns the untruncated length when
  // the array is too small.
  int len = static_cast<int>(std::strlen(text));
  if (len > 0) HbWrite(b, len, text);
  return len;
}

// whence 0 counts from the start, 1 from the current position and other values from the end.
// Targets outside the data are clamped to its limits.
int HbSeek(FileBuffer* b, int whence, int32_t offset) {
  if (!b->is_file) {
    int64_t base = whence == 0 ? 0 : whence == 1 ? b->data_pos : b->data_size;
    int64_t t = base + offset;
    if (t < 0) t = 0;
    if (t > b->data_size) t = b->data_size;
    b->data_pos = static_cast<uint32_t>(t);
    return 1;
  }
  if (b->length == 0) return 1;  // write buffers do not seek
  int64_t base = whence == 0 ? 0 : whence == 1 ? b->offset : b->length;
  int64_t t = base + offset;
  if (t < 0) t = 0;
  if (t > b->length) t = b->length;
  if (t < b->cache_start || t >= static_cast<int64_t>(b->cache_start) + b->cache_size) {
    // The file position and offset must both be set before Refill, which derives the cache start
    // and the remaining length from them.
    std::fseek(b->file, static_cast<long>(t), SEEK_SET);
    b->offset = static_cast<uint32_t>(t);
    Refill(b);
  } else {
    // Inside the cached range only the index moves: with a cache starting at 8192, target 9000
    // gives 808.
    b->cache_pos = static_cast<int32_t>(t - b->cache_start);
    b->offset = static_cast<uint32_t>(t);
  }
  return 1;
}

uint32_t HbTell(FileBuffer* b) { return b->is_file ? b->offset : b->data_pos; }
uint32_t HbLength(FileBuffer* b) {
  return b->is_file ? static_cast<uint32_t>(b->length) : b->data_size;
}
uint32_t HbStamp(FileBuffer* b) { return b->stamp; }

int HbBeginFast(FileBuffer* b) {
  // Refuses a second buffer while one is active, so each successful call needs its HbEndFast.
  if (g_fast) return 0;
  g_fast = b;
  return 1;
}
int HbFastGetByte() { return g_fast ? HbGetByte(g_fast) : -1; }
uint32_t HbFastTell() { return g_fast ? HbTell(g_fast) : 0; }
int HbEndFast() {
  if (!g_fast) return 0;
  g_fast = nullptr;
  return 1;
}
