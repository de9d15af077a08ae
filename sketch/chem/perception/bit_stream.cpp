// The stream is kept as bytes: bit k lies in byte k div 8 at bit k mod 8,
// which is the same bit as in the little-endian 16-bit word k div 16, so
// the stored form needs no byte swapping on any host.
#include "sketch/chem/perception/bit_stream.h"

#include "core/dialogs/message_boxes.h"
#include "core/memory/small_alloc.h"

#include <cstring>

namespace {

struct Writer {
  uint8_t* data = nullptr;
  int32_t words = 0;     // capacity
  int32_t step = 0;      // growth in words
  int32_t highest = -1;  // highest word written
  bool failed = false;
};
Writer g_writer;

struct Reader {
  const uint8_t* data = nullptr;
  int64_t bits = 0;
  int64_t position = 0;
};
Reader g_reader;

uint32_t Mask(int32_t width) { return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u; }

// Grows the stream so that word `need` exists: by the step, else by ten
// words; when both fail the user is told and the writer stops.
bool Reserve(int32_t need) {
  Writer& w = g_writer;
  while (need >= w.words) {
    bool grown = false;
    for (int32_t by : {w.step, 10}) {
      if (by <= 0 || w.words > (0x3FFFFFFF - by)) continue;
      void* p = w.data;
      if (qelrealloc(&p, 2 * (w.words + by))) {
        w.data = static_cast<uint8_t*>(p);
        std::memset(w.data + 2 * w.words, 0, 2 * static_cast<size_t>(by));
        w.words += by;
        grown = true;
        break;
      }
    }
    if (!grown) {
      w.failed = true;
      QELErrorWindow(nullptr, 1, nullptr, nullptr);
      return false;
    }
  }
  return true;
}

}  // namespace

int BitWriterStart(int32_t words) {
  BitWriterAbandon();
  Writer& w = g_writer;
  if (words < 1) words = 1;
  w.step = words;
  w.data = static_cast<uint8_t*>(qelmalloc(2 * words));
  if (!w.data) {
    w.failed = true;
    QELErrorWindow(nullptr, 1, nullptr, nullptr);
    return 0;
  }
  w.words = words;
  return 1;
}

int32_t WriteBits(uint32_t value, int32_t position, int32_t width) {
  Writer& w = g_writer;
  if (width <= 0 || position < 0) return position + (width > 0 ? width : 0);
  if (width > 16) width = 16;
  int32_t end = position + width;
  if (w.failed || !w.data) return end;
  // At least one word past the field.
  if (!Reserve((end - 1) / 16 + 1)) return end;
  uint32_t v = value & Mask(width);
  for (int32_t k = 0; k < width; ++k)
    if (v & (1u << k)) {
      int32_t bit = position + k;
      w.data[bit / 8] = static_cast<uint8_t>(w.data[bit / 8] | (1u << (bit % 8)));
    }
  int32_t lastWord = (end - 1) / 16;
  if (lastWord > w.highest) w.highest = lastWord;
  return end;
}

int BitWriterOk() { return g_writer.data && !g_writer.failed ? 1 : 0; }

uint8_t* BitWriterResult(int32_t* length) {
  Writer& w = g_writer;
  uint8_t* out = nullptr;
  int32_t n = 0;
  if (BitWriterOk()) {
    out = w.data;
    n = 2 * (w.highest + 1);
    w.data = nullptr;
  }
  BitWriterAbandon();
  if (length) *length = n;
  return out;
}

void BitWriterAbandon() {
  Writer& w = g_writer;
  qelfree(w.data);
  w = Writer();
}

void BitReaderStart(const uint8_t* data, int32_t length) {
  g_reader.data = data;
  g_reader.bits = data && length > 0 ? static_cast<int64_t>(length) * 8 : 0;
  g_reader.position = 0;
}

void SetBitPosition(int64_t position) { g_reader.position = position < 0 ? 0 : position; }
int64_t GetBitPosition() { return g_reader.position; }

uint32_t ReadBits(int32_t width) {
  Reader& r = g_reader;
  if (width <= 0) return 0;
  if (width > 16) width = 16;
  uint32_t v = 0;
  for (int32_t k = 0; k < width; ++k) {
    int64_t bit = r.position + k;
    if (bit < r.bits && (r.data[bit / 8] >> (bit % 8)) & 1) v |= 1u << k;
  }
  r.position += width;
  return v;
}

int BitReaderOverrun() { return g_reader.position > g_reader.bits ? 1 : 0; }
