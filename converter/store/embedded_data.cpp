// Embedded data blocks. The scanner reads through the fast byte reader,
// checks every length against the data that is really there and never
// loops on a block that is cut short.
#include "converter/store/embedded_data.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "converter/store/file_buffer.h"
#include "converter/store/splay_coder.h"
#include "platform/clock.h"

namespace {
// Writes data blocks into a byte stream and finds them again in a stream that may hold anything
// else around them. A writer puts the marker, then for each block a header, optional text records,
// an empty record, one extra byte and the data; a header of length -1 closes the list. EmbedFind
// reads this back through Search and Scanner, so both sides must change together. Search notes the
// blocks it passes in g_dir, which lets a later EmbedFind on the same buffer seek straight to the
// data.
constexpr const char kMarker[] = "KorvEmbed";

// A form is a set of bits: 8 for text, 16 for the "%>" line prefix, and 1 for stored or 2 for
// packed data. Form 26 is 16 + 8 + 2.
bool IsText(int form) { return (form & 8) != 0; }
bool IsPs(int form) { return (form & 16) != 0; }

// A failed write counts as 0 instead of -1, so callers can add up the results.
int PutRaw(FileBuffer* b, const char* s, int n) { return HbWrite(b, n, s) < 0 ? 0 : n; }
int PutStr(FileBuffer* b, const std::string& s) {
  return PutRaw(b, s.data(), static_cast<int>(s.size()));
}

struct DirEntry {
  int form;
  char name[10];
  int32_t length;
  uint32_t position;
};
// Describes the buffer whose stamp it holds. The entries may cover only the first part of it;
// complete is set once a scan has reached the end of the stream.
struct Directory {
  uint32_t stamp = 0;
  bool complete = false;
  std::vector<DirEntry> entries;
};
Directory g_dir;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

// Each marker is 15 bytes long. The first of the three bytes before the name tells the scanner the
// family (0x1B, '%' or other), and the last character tells stored ('0') from packed ('A').
int EmbedPutMarker(FileBuffer* b, int form) {
  static const char kBin5[] = "\x1b\xff\x01KorvEmbed10";
  static const char kBin6[] = "\x1b\xff\x01KorvEmbed1A";
  switch (form) {
    case kEmbedBinaryStored: return PutRaw(b, kBin5, 15);  // with its 0 byte
    case kEmbedBinaryPacked: return PutRaw(b, kBin6, 15);
    case kEmbedTextPacked: return PutRaw(b, "AscKorvEmbed1A\n", 15);
    case kEmbedPostScript: return PutRaw(b, "%>AKorvEmbed1A\n", 15);
    default: return 0;
  }
}

// Between a header and EmbedPutEnd the text must not be empty, because the scanner takes an empty
// record as the end of the texts.
int EmbedPutText(FileBuffer* b, int form, const char* text) {
  if (!IsText(form)) return PutRaw(b, text, static_cast<int>(std::strlen(text)) + 1);
  std::string line = (IsPs(form) ? "%>" : "") + std::string(text) + "\n";
  return PutStr(b, line);
}

int EmbedPutHeader(FileBuffer* b, int form, int32_t length, const char* type_name,
                   const char* second_name) {
  int n = 0;
  if (!IsText(form)) {
    uint8_t v[4];
    // The low byte goes first whatever the machine's byte order: 300 is written as 2C 01 00 00.
    // Text forms write the same length as "12c".
    for (int i = 0; i < 4; ++i) v[i] = static_cast<uint8_t>(static_cast<uint32_t>(length) >> (8 * i));
    n += HbWrite(b, 4, v);
  } else {
    char line[32];
    std::snprintf(line, sizeof line, "%s%x\n", IsPs(form) ? "%>" : "", static_cast<uint32_t>(length));
    n += PutStr(b, line);
  }
  // Length -1 is the trailer that closes the list, so it carries no names.
  if (length != -1) {
    n += EmbedPutText(b, form, type_name ? type_name : "");
    n += EmbedPutText(b, form, second_name ? second_name : "");
  }
  return n;
}

int EmbedPutEnd(FileBuffer* b, int form) {
  if (!IsText(form)) return PutRaw(b, "", 1);
  return PutStr(b, IsPs(form) ? "%>\n" : "\n");
}

int EmbedPutByte(FileBuffer* b, int form, int value) {
  if (!IsText(form)) {
    uint8_t v = static_cast<uint8_t>(value);
    return HbWrite(b, 1, &v);
  }
  char line[16];
  std::snprintf(line, sizeof line, "%s%02X\n", IsPs(form) ? "%>" : "", value & 0xFF);
  return PutStr(b, line);
}

int EmbedPutData(FileBuffer* b, int form, const void* data, uint32_t length) {
  if (form == kEmbedBinaryStored) return HbWrite(b, static_cast<int32_t>(length), data);
  // Compress into memory first, then write raw or as hexadecimal lines.
  std::vector<uint8_t> packed(length + length / 2 + 64);
  FileBuffer* src = HbRegisterMemBuffer(const_cast<void*>(data), length);
  FileBuffer* dst = HbRegisterMemBuffer(packed.data(), static_cast<uint32_t>(packed.size()));
  // Both entries come from a limited pool, so one that was obtained is given back when the other
  // fails.
  if (!src || !dst) {
    if (src) HbUnregister(src);
    if (dst) HbUnregister(dst);
    return 0;
  }
  QvxSplayCompress(src, dst);
  // The write position is the packed size. It has to be read before HbUnregister clears the entry.
  uint32_t n = HbTell(dst);
  HbUnregister(src);
  HbUnregister(dst);
  if (!IsText(form)) return HbWrite(b, static_cast<int32_t>(n), packed.data());
  int written = 0;
  // Each line holds up to 32 bytes, and "+" marks that another follows: 70 bytes give lines of 32,
  // 32 and 6. The result counts the characters written, prefixes and line ends included.
  for (uint32_t i = 0; i < n; i += 32) {
    std::string line = IsPs(form) ? "%>" : "";
    for (uint32_t k = i; k < n && k < i + 32; ++k) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", packed[k]);
      line += hex;
    }
    line += i + 32 < n ? "+\n" : "\n";
    written += PutStr(b, line);
  }
  return written;
}

// The date is the platform clock's local time, the one the rest of the
// program stamps its files with (and a test can set).
int EmbedDateText(char* out) {
  std::time_t now = VokaTime(nullptr);
  std::tm tm{};
  // The fallback has the same 19 characters as a real date, which with the terminator fill the 20
  // of out.
  if (!VokaLocalTime(now, &tm)) return std::snprintf(out, 20, "%s", "0000 00 00 00 00 00");
  return std::snprintf(out, 20, "%4d %02d %02d %02d %02d %02d", tm.tm_year + 1900, tm.tm_mon + 1,
                       tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

int EmbedDirectoryCountForTest() { return static_cast<int>(g_dir.entries.size()); }

namespace {
// The scanner over the fast reader of one buffer.
class Scanner {
 public:
  // The buffer must be the one HbBeginFast was called on.
  explicit Scanner(FileBuffer*) {}
  int Get() { return HbFastGetByte(); }

  // Record end of a form: 0 in binary forms, a line feed in text forms.
  bool RecordEnd(int form) {
    // Carriage returns before the line feed are accepted in text forms.
    int c = Get();
    if (!IsText(form)) return c == 0;
    while (c == '\r') c = Get();
    return c == '\n';
  }

  // One record's text, control characters dropped; false at the end.
  bool Record(int form, std::string* out) {
    out->clear();
    for (;;) {
      int c = Get();
      if (c < 0) return false;
      if (!IsText(form) ? c == 0 : c == '\n') break;
      // Characters beyond 255 are still read but dropped, so the next record starts at the right
      // place.
      if (c >= ' ' && out->size() < 255) *out += static_cast<char>(c);
    }
    // Removing the prefix turns a bare "%>" line into an empty record, which is what ends the
    // texts of a block.
    if (IsPs(form) && out->compare(0, 2, "%>") == 0) out->erase(0, 2);
    return true;
  }

  bool HeaderValue(int form, int32_t* v) {
    if (!IsText(form)) {
      uint32_t x = 0;
      for (int i = 0; i < 4; ++i) {
        int c = Get();
        if (c < 0) return false;
        x |= static_cast<uint32_t>(c) << (8 * i);
      }
      *v = static_cast<int32_t>(x);
      return true;
    }
    std::string line;
    if (!Record(form, &line)) return false;
    // Unsigned arithmetic lets "ffffffff" wrap to -1, the trailer. The number ends at the first
    // character that is not a hexadecimal digit.
    uint32_t x = 0;
    for (char ch : line) {
      if (!std::isxdigit(static_cast<unsigned char>(ch))) break;
      x = x * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(ch))
                                             ? ch - '0'
                                             : std::tolower(static_cast<unsigned char>(ch)) - 'a' + 10);
    }
    *v = static_cast<int32_t>(x);
    return true;
  }

  bool ExtraValue(int form) {
    if (!IsText(form)) return Get() >= 0;
    std::string line;
    return Record(form, &line);
  }

  // Copies (target) or skips the data of one block; the bytes written, or
  // -1 when the data ended first.
  int32_t Data(int form, int32_t length, FileBuffer* target) {
    // An early end is returned as -1 minus the bytes written, so 10 bytes give -11 and even 0
    // bytes give a negative result. Callers get the count back with -1 - w.
    int32_t written = 0;
    // Stored data is exactly length bytes. Packed data ignores length and runs up to the end
    // symbol of the splay code.
    if (form == kEmbedBinaryStored || !(form & 2)) {
      for (int32_t i = 0; i < length; ++i) {
        int c = Get();
        if (c < 0) return -1 - written;
        if (target && HbPutByte(target, c) > 0) ++written;
      }
      return written;
    }
    QvxSplayInit();
    int pending = -1;
    for (;;) {
      int c = Get();
      if (c < 0) return -1 - written;
      int byte;
      if (form == kEmbedBinaryPacked) {
        byte = c;
      } else {
        // Skips line feeds, "+" and the "%>" prefix, so the layout of the lines does not matter.
        if (!std::isxdigit(c)) continue;
        int digit = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
        // The first digit of a pair waits here for the second: '4' then 'B' give 4 * 16 + 11 = 75.
        if (pending < 0) {
          pending = digit;
          continue;
        }
        byte = pending * 16 + digit;
        pending = -1;
      }
      QvxSplayDecodeByte(byte);
      // One input byte may complete several symbols or none, so the decoder is emptied before the
      // next byte is read.
      for (int s; (s = QvxSplayGet()) >= 0;) {
        if (s == kSplayEnd) {
          while (QvxSplayGet() >= 0) {
          }
          if (IsText(form)) {
            // Moves past the rest of the last line so that the next header is read from the start
            // of its own line.
            for (int e; (e = Get()) >= 0 && e != '\n';) {
            }
          }
          return written;
        }
        if (target && HbPutByte(target, s) > 0) ++written;
      }
    }
  }
};

// Counts blocks named wanted from 1 and handles the n-th. A stream cut short leaves the function
// without setting g_dir.complete, so the directory is not taken as the full list.
int32_t Search(FileBuffer* b, const std::string& wanted, int n, FileBuffer* target) {
  Scanner sc(b);
  int hits = 0;
  int match = 0;
  int before[3] = {0, 0, 0};
  for (;;) {
    // Step 2: the marker text.
    int c = sc.Get();
    if (c < 0) break;
    if (c != kMarker[match]) {
      // Restart the match, keeping the bytes before a possible new start.
      if (match > 0) {
        // 'K' occurs only at the start of the marker, so after a mismatch the current byte is the
        // only possible new start. In "KoKorvEmbed" the second K restarts the match at 1.
        match = c == kMarker[0] ? 1 : 0;
        before[0] = before[1] = before[2] = 0;
        if (match) continue;
      }
      before[0] = before[1];
      before[1] = before[2];
      before[2] = c;
      continue;
    }
    if (++match < 9) continue;
    match = 0;
    // before[0] is the third byte ahead of the marker. The base 4, 8 or 24 plus 1 or 2 below gives
    // the form, for example 24 + 2 = 26.
    int form = before[0] == 0x1B ? 4 : before[0] == '%' ? 24 : 8;
    int v1 = sc.Get();
    if (v1 < 0 || !std::isdigit(v1)) continue;
    int v2 = sc.Get();
    if (v2 < 0) break;
    form += std::isdigit(v2) ? 1 : 2;
    if (!sc.RecordEnd(form)) continue;
    // Steps 4 to 8: the blocks of this marker, up to the trailer.
    for (;;) {
      int32_t length;
      if (!sc.HeaderValue(form, &length)) return target ? hits : 0;
      if (length == -1) break;
      std::string type, second, text;
      if (!sc.Record(form, &type) || !sc.Record(form, &second)) return target ? hits : 0;
      bool hit = Upper(type) == wanted;
      if (hit) ++hits;
      bool ok = true;
      do {
        ok = sc.Record(form, &text);
      } while (ok && !text.empty());
      if (!ok || !sc.ExtraValue(form)) return target ? hits : 0;
      if (length < 0) return target ? hits : 0;
      DirEntry e{};
      e.form = form;
      // The directory keeps at most 9 characters of a name.
      std::string upper = Upper(type);
      upper.copy(e.name, sizeof e.name - 1);
      e.length = length;
      // Taken after the extra value and before the data, so a later seek lands on the first data
      // byte.
      e.position = HbFastTell();
      g_dir.entries.push_back(e);
      if (hit && hits == n) {
        if (!target) return length;
        int32_t w = sc.Data(form, length, target);
        return w < 0 ? -1 - w : length;
      }
      // Data is skipped by reading it through, since the length in the header does not say where
      // packed data ends.
      if (sc.Data(form, length, nullptr) < 0) return target ? hits : 0;
    }
  }
  g_dir.complete = true;
  return target ? hits : 0;
}
}  // namespace

int32_t EmbedFind(FileBuffer* b, const char* type_name, int n, FileBuffer* target) {
  if (!b || n < 1) return 0;
  std::string wanted = Upper(type_name ? type_name : "");
  // A cleared directory has stamp 0, which must not pass for a buffer.
  if (g_dir.stamp == HbStamp(b) && g_dir.stamp != 0) {
    int seen = 0;
    for (const DirEntry& e : g_dir.entries) {
      // The name is tested first, so seen counts only matching blocks.
      if (wanted.compare(0, 9, e.name) != 0 || ++seen != n) continue;
      if (!target) return e.length;
      if (!HbBeginFast(b)) return 0;
      HbSeek(b, 0, static_cast<int32_t>(e.position));
      // Re-read the data from its first byte.
      Scanner sc(b);
      int32_t w = sc.Data(e.form, e.length, target);
      HbEndFast();
      return w < 0 ? -1 - w : e.length;
    }
    // Only a complete directory can prove that there is no n-th block; otherwise the buffer is
    // scanned again from its start.
    if (g_dir.complete) return target ? seen : 0;
  }
  g_dir = Directory{};
  g_dir.stamp = HbStamp(b);
  if (!HbBeginFast(b)) return 0;
  HbSeek(b, 0, 0);
  int32_t r = Search(b, wanted, n, target);
  HbEndFast();
  return r;
}
