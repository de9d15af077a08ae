// Byte-order test, Mac-to-PC conversion and the search for sketch data
// embedded in other data.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "converter/formats/sketch_file.h"
#include "converter/formats/sketch_records.h"
#include "converter/formats/sketch_text_record.h"
#include "converter/store/file_buffer.h"
#include "platform/byte_order.h"

namespace {
// Enough for all that Text reads: with 255 characters, 23 runs and 20 styles, the last byte it
// looks at is 745.
constexpr int kMacTextMax = 768;

enum Class { kCopy, kWords, kLongs, kZeroed, kPairThenLongs, kByteThenWords, kFont, kText, kDrop };

// Picks how a record's data is reordered. An unlisted tag is copied as it is, so one that holds
// multi-byte numbers must be listed here.
Class ClassOf(int tag) {
  switch (tag) {
    case 1: case 2: case 12: case 13: case 14: case 15: case 16: case 23: case 26: case 37:
    case 39: case 48: case 67: case 68: case 96: case 206: case 207: case 208: case 224:
    case 225: case 226:
      return kWords;
    case 22: case 70: case 71: case 72: case 73: case 74: case 75: case 204: case 223: case 227:
      return kLongs;
    case 7: case 10: return kZeroed;
    case 17: return kPairThenLongs;
    case 24: case 51: case 60: return kByteThenWords;
    case 11: return kFont;
    case 21: return kText;
    case 58: return kDrop;
    default: return kCopy;
  }
}

void Put(FileBuffer* out, const std::vector<uint8_t>& bytes) {
  if (!bytes.empty()) HbWrite(out, static_cast<int32_t>(bytes.size()), bytes.data());
}

// The length counts its own two bytes: tag 10 with four data bytes starts 0A 06 00.
void PutRecord(FileBuffer* out, int tag, const std::vector<uint8_t>& data) {
  uint8_t head[4];
  int n = 0;
  if (tag >= fyfmt::kSketchLongTag) {
    head[n++] = static_cast<uint8_t>(fyfmt::kSketchLongTag);
    // The inverse of the sum in QvxSketchMacToPC. The second byte is at least 1 here, as a tag one
    // lower fits the short form.
    head[n++] = static_cast<uint8_t>(tag - (fyfmt::kSketchLongTag - 1));
  } else {
    head[n++] = static_cast<uint8_t>(tag);
  }
  voka::PutLE16(head + n, static_cast<uint16_t>(data.size() + 2));
  HbWrite(out, n + 2, head);
  Put(out, data);
}

// An odd last byte stays as it is. SwapLongs likewise leaves a rest of one to three bytes.
void SwapWords(std::vector<uint8_t>& d, size_t from) {
  for (size_t i = from; i + 1 < d.size(); i += 2) std::swap(d[i], d[i + 1]);
}

void SwapLongs(std::vector<uint8_t>& d, size_t from) {
  for (size_t i = from; i + 3 < d.size(); i += 4) {
    std::swap(d[i], d[i + 3]);
    std::swap(d[i + 1], d[i + 2]);
  }
}

// The data is a length byte, the name, a size with its high byte first, and one more byte. It must
// not be empty, because the name is taken from the second byte on; the caller copies records of
// zero or one byte instead.
std::vector<uint8_t> Font(const std::vector<uint8_t>& d) {
  size_t n = d.empty() ? 0 : d[0];
  if (n > 63) n = 63;
  // A length beyond the data is cut to it: five bytes that claim a name of ten give four
  // characters, and the size then reads as 0.
  if (1 + n > d.size()) n = d.size() > 0 ? d.size() - 1 : 0;
  std::string name(d.begin() + 1, d.begin() + 1 + n);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const char* pc = "Arial";
  if (name.compare(0, 4, "COUR") == 0) pc = "Courier";
  else if (name.compare(0, 4, "TIME") == 0) pc = "NewTimesRoman";
  else if (name.compare(0, 3, "TMS") == 0) pc = "Times";
  size_t at = 1 + n;
  uint8_t size_hi = at < d.size() ? d[at] : 0;
  uint8_t size_lo = at + 1 < d.size() ? d[at + 1] : 0;
  uint8_t last = at + 2 < d.size() ? d[at + 2] : 0;
  std::vector<uint8_t> o;
  o.push_back(static_cast<uint8_t>(std::strlen(pc)));
  o.insert(o.end(), pc, pc + std::strlen(pc));
  o.push_back(size_lo);
  o.push_back(size_hi);
  o.push_back(last);
  return o;
}

// Rebuilds the record instead of swapping it: characters, style runs and style entries are read,
// resolved to one style per character, and regrouped into runs. Bytes past the end read as 0.
std::vector<uint8_t> Text(const std::vector<uint8_t>& all) {
  std::vector<uint8_t> d(all.begin(), all.begin() + (all.size() < kMacTextMax ? all.size() : kMacTextMax));
  auto at = [&](size_t i) -> int { return i < d.size() ? d[i] : 0; };
  int c = at(19);
  size_t p = 20 + c;
  int s = at(p + 1);
  // A length byte of 28 gives one run and 32 gives two; the clamps below hold the count to 0 to
  // 23.
  int runs = (s - 24) / 4;
  if (runs < 0) runs = 0;
  if (runs > 23) runs = 23;
  std::vector<int> run_start(runs), run_style(runs);
  size_t q = 42 + c;
  int max_style = 0;
  for (int r = 0; r < runs; ++r, q += 4) {
    run_start[r] = at(q + 1);
    int st = at(q + 3);
    if (st >= 128 || st > 19) st = 0;
    run_style[r] = st;
    if (st > max_style) max_style = st;
  }
  q += 6;
  // One more than the highest style used, so each run_style value is a valid index into
  // style_byte.
  int entries = runs ? max_style + 1 : 0;
  std::vector<int> style_byte(entries), point(entries);
  for (int e = 0; e < entries; ++e, q += 18) {
    point[e] = at(q + 5);
    int font = at(q + 7), face = at(q + 8);
    int b = font == 20 ? 3 : font == 22 ? 2 : font == 23 ? 4 : 1;
    if (face & 1) b |= 0x10;
    if (face & 2) b |= 0x20;
    if (face & 4) b |= 0x40;
    if (face & 8) b |= 0x08;
    if (face & 16) b |= 0x80;
    // Both bits together are a mark for the character loop, which resolves it: digits keep 0x80
    // alone and other characters lose both, so in "H2O" just the 2 is marked.
    if (face & 32) b |= 0x88;
    style_byte[e] = b;
  }
  int text_size = entries >= 2 ? point[1] : entries == 1 ? point[0] : 12;
  std::vector<uint8_t> chars(c), styles(c);
  for (int i = 0; i < c; ++i) {
    int ch = at(20 + i);
    if (ch == 10) ch = 13;
    int st = 1;
    // The last run that starts at or before the character wins: with starts 0 and 3, character 3
    // takes the second. With no runs the style stays 1.
    for (int r = 0; r < runs; ++r) {
      if (i >= run_start[r]) st = style_byte[run_style[r]];
    }
    if ((st & 0x88) == 0x88) st = (ch >= '0' && ch <= '9') ? ((st & ~0x08) | 0x80) : (st & ~0x88);
    chars[i] = static_cast<uint8_t>(ch);
    styles[i] = static_cast<uint8_t>(st);
  }
  std::vector<int> pc_style;
  std::vector<int> run_of(c);
  for (int i = 0; i < c; ++i) {
    // Only neighbours with equal styles share a run, so styles A, B, A make three. After 19 runs
    // the remaining characters stay in the last one.
    if (pc_style.empty() || (pc_style.back() != styles[i] && pc_style.size() < 19)) {
      pc_style.push_back(styles[i]);
    }
    run_of[i] = static_cast<int>(pc_style.size()) - 1;
  }
  std::vector<uint8_t> o = fyfmt::SketchTextRecordHead(c, pc_style, text_size * 10);
  for (int i = 0; i < c; ++i) fyfmt::AppendSketchTextChar(&o, chars[i], run_of[i]);
  return o;
}
}  // namespace

// 1 for low byte first, 2 for high byte first, 0 for neither. The first record must have length 3,
// its own two bytes and one data byte below 32. The buffer is rewound either way.
int QvxSketchByteOrder(FileBuffer* buffer) {
  HbSeek(buffer, 0, 0);
  int b[4];
  for (int& v : b) v = HbGetByte(buffer);
  HbSeek(buffer, 0, 0);
  if (b[3] < 0) return 0;
  if (!(b[0] == 1 || b[0] == 122) || b[3] >= 32) return 0;
  if (b[1] == 3 && b[2] == 0) return 1;
  if (b[1] == 0 && b[2] == 3) return 2;
  return 0;
}

// Accepts low byte first alone. A version byte of 0 gives the same result as no match.
int QvxSketchDataVersion(const uint8_t* data, uint32_t size) {
  if (!data || size < 4) return 0;
  if (!(data[0] == 1 || data[0] == 122)) return 0;
  if (voka::GetLE16(data + 1) != 3) return 0;
  return data[3] < 32 ? data[3] : 0;
}

int QvxSketchFindEmbedded(const uint8_t* data, uint32_t size, uint32_t* start, uint32_t* length) {
  static const uint8_t kMarker[7] = {'Q', 'E', 'L', 'S', 'K', 0, 0};
  if (!data || size < 7) return 0;
  uint32_t at = 0;
  bool found = false;
  for (; at + 7 <= size; ++at) {
    if (std::memcmp(data + at, kMarker, 7) == 0) {
      found = true;
      break;
    }
  }
  if (!found) return 0;
  uint32_t from = at + 7, pos = from;
  // Tags 19 and 20 open and close a level. The walk ends after the first 20 with no open 19, and
  // that record counts in the length.
  int depth = 0;
  while (pos + 3 <= size) {
    int tag = data[pos];
    uint32_t head = 1;
    if (tag == fyfmt::kSketchLongTag) {
      if (pos + 4 > size) {
        pos = size;
        break;
      }
      tag = fyfmt::kSketchLongTag - 1 + data[pos + 1];
      head = 2;
    }
    int32_t len = voka::GetLE16(data + pos + head) - 2;
    // A length below 2 counts as no data, so the step is at least 3 and the walk cannot stall.
    uint32_t step = head + 2 + (len > 0 ? static_cast<uint32_t>(len) : 0);
    if (pos + step > size) {
      pos = size;  // a cut-off record ends the data
      break;
    }
    pos += step;
    if (tag == 19) ++depth;
    if (tag == 20 && --depth < 0) break;
  }
  *start = from;
  *length = pos - from;
  return 1;
}

// Returns 0 and writes nothing unless the input has its high byte first. Cut-off input still
// returns 1, with the whole records before the cut written.
int QvxSketchMacToPC(FileBuffer* in, FileBuffer* out) {
  if (QvxSketchByteOrder(in) != 2) return 0;
  HbSeek(in, 0, 0);
  bool started = false;
  for (;;) {
    int tag = HbGetByte(in);
    if (tag < 0) break;
    if (tag == fyfmt::kSketchLongTag) {
      int more = HbGetByte(in);
      if (more < 0) break;
      tag = fyfmt::kSketchLongTag - 1 + more;
    }
    int hi = HbGetByte(in), lo = HbGetByte(in);
    if (hi < 0 || lo < 0) break;
    int32_t size = ((hi << 8) | lo) - 2;
    if (size < 0) size = 0;
    if (static_cast<uint32_t>(size) > HbLength(in) - HbTell(in)) break;  // cut off
    std::vector<uint8_t> d(size);
    if (size) HbRead(in, size, d.data());
    if (tag == 1) started = true;
    // Records before the first tag 1 are dropped, including a leading 122, which the byte order
    // test accepts.
    if (!started) continue;
    if (size == 1) {
      PutRecord(out, tag, d);
      continue;
    }
    // Empty records are copied whatever their tag, which keeps them away from Font.
    switch (size == 0 ? kCopy : ClassOf(tag)) {
      case kWords: SwapWords(d, 0); break;
      case kLongs: SwapLongs(d, 0); break;
      case kZeroed:
        for (size_t i = 0; i < 4 && i < d.size(); ++i) d[i] = 0;
        break;
      // Two words, then longs from offset 4; data shorter than 4 bytes stays unchanged.
      case kPairThenLongs:
        if (d.size() >= 4) {
          std::swap(d[0], d[1]);
          std::swap(d[2], d[3]);
        }
        SwapLongs(d, 4);
        break;
      case kByteThenWords: SwapWords(d, 1); break;
      case kFont: d = Font(d); break;
      case kText: d = Text(d); break;
      case kDrop: continue;
      case kCopy: break;
    }
    PutRecord(out, tag, d);
  }
  return 1;
}
