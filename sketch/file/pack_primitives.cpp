// The pack state, the growable memory stream and the value primitives of
// the three stream forms.
#include "sketch/file/pack_primitives.h"

#include "core/files/binary_files.h"
#include "core/memory/small_alloc.h"
#include "platform/byte_order.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Sketch values go to or come from one process-wide current stream: memory, a binary file or a
// text file. After an init call selects it, the Pack and Unpack functions branch on the mode: text
// uses TextPrintf and the ReadText helpers, while both binary forms share little-endian bytes
// through RawWrite and RawRead. PackBufferInit must be closed by PackGetBuffer, and
// UnpackBufferInit by UnpackBufferEnd, because the closing call puts the former stream back. A
// record's length word is reserved first and filled in after its payload.
constexpr int32_t kGrowStep = 300;
constexpr int32_t kChunk = 32000;

// Reading and writing share pos. len is the highest position written, or the input size when
// unpacking, and cap is the allocated size, so len never exceeds cap. Once failed is set, later
// writes do nothing, and PackGetBuffer reports the failure at the end.
struct MemStream {
  int32_t pos = 0;
  int32_t len = 0;
  int32_t cap = 0;
  uint8_t* data = nullptr;
  bool owned = false;
  bool failed = false;
};

// mode decides which of mem, file and text is in use; the others may still hold older values.
// lengthMark is the offset of the record's length word, and -1 until a record has been marked.
struct PackState {
  int32_t mode = kPackModeMemory;
  MemStream* mem = nullptr;
  int32_t file = -1;
  FILE* text = nullptr;
  int32_t textStatus = 1;
  int32_t lengthMark = -1;
  int32_t payload = 0;
  // A read or skip asked for more than the input held.
  bool pastEnd = false;
};

PackState g_state;
// Room for one outer state: a second memory pack or read started inside the first would overwrite
// the stream saved here.
PackState g_saved;
// Sits outside PackState, so an error raised during a nested memory pack is still visible after
// the former state is restored.
int g_rangeError = 0;

MemStream* NewStream() {
  // No constructor runs on this block: the fields take the zeros of the allocation, which agree
  // with the members' starting values except that a non-zero default added later would have no
  // effect here.
  auto* m = static_cast<MemStream*>(qelcalloc(1, static_cast<int32_t>(sizeof(MemStream))));
  return m;
}

// Raises cap in steps of 300 until need fits: from an empty stream a need of 650 takes three
// rounds, 300, 600 and 900. When memory runs out the bytes packed so far are dropped and failed
// stays set, so a stream with a gap is not handed out.
bool Grow(MemStream* m, int32_t need) {
  if (m->failed) return false;
  while (need > m->cap) {
    int32_t cap = m->cap + kGrowStep;
    void* p = m->data;
    if (!p) {
      p = qelmalloc(cap);
      if (!p) {
        m->failed = true;
        return false;
      }
    } else if (!qelrealloc(&p, cap)) {
      qelfree(m->data);
      m->data = nullptr;
      m->failed = true;
      return false;
    }
    m->data = static_cast<uint8_t*>(p);
    m->cap = cap;
  }
  return true;
}

void MemWrite(const void* src, int32_t n) {
  MemStream* m = g_state.mem;
  if (!m || n <= 0 || m->failed) return;
  // The limit is tested before the sum is formed, since m->pos + n beyond INT32_MAX would overflow
  // a signed integer.
  if (m->pos > INT32_MAX - n || !Grow(m, m->pos + n)) {
    m->failed = true;
    return;
  }
  std::memcpy(m->data + m->pos, src, static_cast<size_t>(n));
  m->pos += n;
  if (m->pos > m->len) m->len = m->pos;
}

// Reads past the end give zero bytes and still advance the position.
void MemRead(void* dst, int32_t n) {
  MemStream* m = g_state.mem;
  if (n <= 0) return;
  std::memset(dst, 0, static_cast<size_t>(n));
  if (!m) return;
  // With 3 bytes left and 4 wanted, three are copied, the fourth stays zero and pos ends one past
  // len. On the next read avail is -1, so nothing is copied.
  int32_t avail = m->len - m->pos;
  if (avail < n) g_state.pastEnd = true;
  if (avail > 0) std::memcpy(dst, m->data + m->pos, static_cast<size_t>(avail < n ? avail : n));
  m->pos = (m->pos > INT32_MAX - n) ? INT32_MAX : m->pos + n;
}

// Reports nothing itself; a memory stream that could not grow shows up as a null from
// PackGetBuffer. It does nothing in text mode, so callers must branch to the text form first.
void RawWrite(const void* src, int32_t n) {
  if (g_state.mode == kPackModeMemory)
    MemWrite(src, n);
  else if (g_state.mode == kPackModeBinary && g_state.file >= 0)
    QELWrite(g_state.file, src, n);
}

void RawRead(void* dst, int32_t n) {
  if (g_state.mode == kPackModeMemory) {
    MemRead(dst, n);
    return;
  }
  // Clearing dst first means that a file ending inside a value yields zeros for the missing bytes,
  // as the memory form does.
  std::memset(dst, 0, static_cast<size_t>(n));
  if (g_state.mode == kPackModeBinary && g_state.file >= 0 && QELRead(g_state.file, dst, n) < n)
    g_state.pastEnd = true;
}

int TextPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int TextPrintf(const char* fmt, ...) {
  if (!g_state.text) return 0;
  va_list ap;
  va_start(ap, fmt);
  int r = std::vfprintf(g_state.text, fmt, ap);
  va_end(ap);
  return r >= 0 ? 1 : 0;
}

int GetCh() { return g_state.text ? std::fgetc(g_state.text) : EOF; }
void UngetCh(int c) {
  if (c != EOF && g_state.text) std::ungetc(c, g_state.text);
}
// The character returned is already taken from the stream, and callers use it as the first of
// their token. Newlines count as space, so line breaks between numbers carry no meaning for the
// readers.
int SkipSpace() {
  int c;
  do c = GetCh();
  while (c != EOF && std::isspace(c));
  return c;
}

// Reads an integer in the text form: optional sign, digits of the base.
int64_t ReadTextInt(int base) {
  int c = SkipSpace();
  if (c == EOF) {
    g_state.textStatus = -1;
    return 0;
  }
  bool neg = false;
  if (c == '-' || c == '+') {
    neg = c == '-';
    c = GetCh();
  }
  // After a leading 0 one more character is needed to tell a 0x prefix from a digit. If it is not
  // x it goes back and c stays '0', so 0a is still read as 0 and then a, giving 10.
  if (base == 16 && c == '0') {
    int d = GetCh();
    if (d == 'x' || d == 'X')
      c = GetCh();
    else {
      UngetCh(d);
    }
  }
  int64_t v = 0;
  bool any = false;
  while (c != EOF) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && std::isxdigit(c))
      digit = std::tolower(c) - 'a' + 10;
    else
      break;
    // Once v reaches 2^40 further digits are consumed but not added, so v cannot overflow and the
    // whole token is still used up.
    if (v < (int64_t{1} << 40)) v = v * base + digit;
    any = true;
    c = GetCh();
  }
  // The character that ended the number goes back because it may open the next token, such as the
  // quote of a string.
  UngetCh(c);
  g_state.textStatus = any ? 1 : 0;
  return neg ? -v : v;
}

double ReadTextReal() {
  int c = SkipSpace();
  if (c == EOF) {
    g_state.textStatus = -1;
    return 0;
  }
  char buf[64];
  int n = 0;
  auto take = [&](int ch) {
    // Holds the text at 62 characters, which leaves room for the closing NUL; characters beyond
    // that are consumed but dropped.
    if (n < 62) buf[n++] = static_cast<char>(ch);
  };
  if (c == '-' || c == '+') {
    take(c);
    c = GetCh();
  }
  bool any = false;
  while (c != EOF && std::isdigit(c)) {
    take(c);
    any = true;
    c = GetCh();
  }
  if (c == '.') {
    take(c);
    c = GetCh();
    while (c != EOF && std::isdigit(c)) {
      take(c);
      any = true;
      c = GetCh();
    }
  }
  // An exponent counts only after at least one digit. D is stored as e because strtod does not
  // take it as an exponent mark: 1.5D2 becomes 1.5e2, which is 150.
  if (any && (c == 'e' || c == 'E' || c == 'd' || c == 'D')) {
    take('e');
    c = GetCh();
    if (c == '-' || c == '+') {
      take(c);
      c = GetCh();
    }
    while (c != EOF && std::isdigit(c)) {
      take(c);
      c = GetCh();
    }
  }
  UngetCh(c);
  buf[n] = 0;
  g_state.textStatus = any ? 1 : 0;
  return any ? std::strtod(buf, nullptr) : 0.0;
}

// One blank-delimited word of at most limit characters.
void ReadTextWord(char* out, int32_t limit) {
  int c = SkipSpace();
  int32_t n = 0;
  if (c == EOF) g_state.textStatus = -1;
  while (c != EOF && !std::isspace(c)) {
    // out needs limit + 1 bytes. Characters beyond limit are still consumed, so the next read does
    // not start inside this word.
    if (n < limit) out[n++] = static_cast<char>(c);
    c = GetCh();
  }
  UngetCh(c);
  out[n] = 0;
}

// Reads a quoted text, keeping at most size characters; the length the
// text had in the file.
int32_t ReadTextQuoted(char* out, int32_t size) {
  int c;
  do c = GetCh();
  while (c != EOF && c != '"');
  int32_t n = 0;
  int32_t length = 0;
  if (c == EOF) {
    g_state.textStatus = -1;
    out[0] = 0;
    return 0;
  }
  for (;;) {
    c = GetCh();
    if (c == EOF) {
      g_state.textStatus = -1;
      break;
    }
    if (c == '"') break;
    if (c == '\\') {
      c = GetCh();
      if (c == EOF) {
        g_state.textStatus = -1;
        break;
      }
      // PackString writes a carriage return as a backslash and n, and this turns it back. Any
      // other escaped character, such as a quote or a backslash, stands for itself.
      if (c == 'n') c = '\r';
    }
    // Counts decoded characters whether stored or not, so a result above size tells the caller
    // that the text was cut.
    ++length;
    if (n < size) out[n++] = static_cast<char>(c);
  }
  out[n] = 0;
  return length;
}

bool FitsWord(int32_t v) { return v >= -32768 && v <= 32767; }

// Refuses a value instead of cutting it to 16 bits: 40000 would read back as -25536, so nothing is
// written and the range error is raised.
int PackWordChecked(int32_t v) {
  if (!FitsWord(v)) {
    g_rangeError = 1;
    return 0;
  }
  uint8_t b[2];
  voka::PutLE16(b, static_cast<uint16_t>(v));
  RawWrite(b, 2);
  return 1;
}

}  // namespace

// Saves the current state, so a memory pack may start in the middle of a file pack. Growing by one
// byte at once gives the stream a block, so a pack without any value still returns a non-null
// buffer of length 0.
void PackBufferInit() {
  g_saved = g_state;
  g_state = PackState{};
  g_state.mode = kPackModeMemory;
  g_state.mem = NewStream();
  if (g_state.mem) Grow(g_state.mem, 1);
}

// Hands the data block to the caller and frees the stream header. It must be called while the
// memory stream is current: in another mode it returns null and leaves the saved state where it
// is.
uint8_t* PackGetBuffer(int32_t* length) {
  if (length) *length = 0;
  if (g_state.mode != kPackModeMemory) return nullptr;
  MemStream* m = g_state.mem;
  uint8_t* data = nullptr;
  if (m && !m->failed && m->data) {
    void* p = m->data;
    // Gives back spare room but keeps one byte beyond the data: 10 packed bytes in a 300-byte
    // block leave 11.
    if (m->cap > m->len + 1) qelrealloc(&p, m->len + 1);
    data = static_cast<uint8_t*>(p);
    if (length) *length = m->len;
  } else if (m && m->data) {
    qelfree(m->data);
  }
  if (m) qelfree(m);
  g_state = g_saved;
  g_saved = PackState{};
  return data;
}

// The stream borrows buffer without copying it, so the buffer must stay alive until
// UnpackBufferEnd, which frees the stream header and leaves the data to its owner. A null buffer
// or a length below 1 acts as empty input.
void UnpackBufferInit(const void* buffer, int32_t length) {
  g_saved = g_state;
  g_state = PackState{};
  g_state.mode = kPackModeMemory;
  g_state.mem = NewStream();
  if (g_state.mem) {
    g_state.mem->data = static_cast<uint8_t*>(const_cast<void*>(buffer));
    g_state.mem->len = g_state.mem->cap = buffer && length > 0 ? length : 0;
  }
}

void UnpackBufferEnd() {
  if (g_state.mem) qelfree(g_state.mem);
  g_state = g_saved;
  g_saved = PackState{};
}

// Serves reading as well as writing. The former state is not saved, so there is no matching end
// call.
void PackBinaryFileInit(int32_t file) {
  g_state.mode = kPackModeBinary;
  g_state.file = file;
  g_state.lengthMark = -1;
  g_state.payload = 0;
  g_state.pastEnd = false;
}

void PackAsciiFileInit(FILE* file) {
  g_state.mode = kPackModeText;
  g_state.text = file;
  g_state.lengthMark = -1;
}

void UnpackAsciiFileInit(FILE* file) {
  PackAsciiFileInit(file);
  g_state.textStatus = 1;
}

FILE* GetPackUnpackAsciiFilePtr() { return g_state.mode == kPackModeText ? g_state.text : nullptr; }
int IsAsciiPackMode() { return g_state.mode == kPackModeText; }
int IsBufferPackMode() { return g_state.mode == kPackModeMemory; }

int UnpackAtEnd() {
  switch (g_state.mode) {
    case kPackModeMemory:
      return !g_state.mem || g_state.mem->pos >= g_state.mem->len;
    case kPackModeBinary: {
      if (QELBinaryError(g_state.file)) return 1;
      return UnpackBytesLeft() <= 0;
    }
    default: {
      if (!g_state.text) return 1;
      if (std::feof(g_state.text)) return 1;
      // feof becomes true only after a read has hit the end, so one character is read and put back
      // to find out. Trailing blanks count as data: with a final newline left the answer is still
      // 0.
      int c = std::fgetc(g_state.text);
      if (c == EOF) return 1;
      std::ungetc(c, g_state.text);
      return 0;
    }
  }
}

int64_t UnpackBytesLeft() {
  switch (g_state.mode) {
    case kPackModeMemory:
      return g_state.mem ? int64_t{g_state.mem->len} - g_state.mem->pos : 0;
    case kPackModeBinary: {
      if (g_state.file < 0 || QELBinaryError(g_state.file)) return 0;
      // The size is found by seeking to the end; the position is then put back so that the next
      // read is not disturbed.
      int32_t here = QELLSeek(g_state.file, 0, SEEK_CUR);
      int32_t end = QELLSeek(g_state.file, 0, SEEK_END);
      QELLSeek(g_state.file, here, SEEK_SET);
      return here < 0 || end < 0 ? 0 : int64_t{end} - here;
    }
    default:
      return INT32_MAX;
  }
}

// Text prints the whole number, while the binary forms keep the low 8 bits and raise no range
// error: 300 is stored as 44, and -1 comes back from UnpackByte as 255.
int PackByte(int32_t v) {
  if (g_state.mode == kPackModeText) return TextPrintf("%ld ", static_cast<long>(v));
  uint8_t b = static_cast<uint8_t>(v);
  RawWrite(&b, 1);
  return 1;
}

int32_t UnpackByte() {
  if (g_state.mode == kPackModeText) return static_cast<int32_t>(ReadTextInt(10));
  uint8_t b = 0;
  RawRead(&b, 1);
  return b;
}

int PackWord(int32_t v) {
  if (g_state.mode == kPackModeText) return TextPrintf("%ld ", static_cast<long>(v));
  return PackWordChecked(v);
}

int32_t UnpackWord() {
  if (g_state.mode == kPackModeText) return static_cast<int32_t>(ReadTextInt(10));
  uint8_t b[2];
  RawRead(b, 2);
  return voka::GetLE16s(b);
}

int PackLong(int32_t v) {
  if (g_state.mode == kPackModeText) return TextPrintf("%ld ", static_cast<long>(v));
  uint8_t b[4];
  voka::PutLE32(b, static_cast<uint32_t>(v));
  RawWrite(b, 4);
  return 1;
}

int32_t UnpackLong() {
  if (g_state.mode == kPackModeText) return static_cast<int32_t>(ReadTextInt(10));
  uint8_t b[4];
  RawRead(b, 4);
  return voka::GetLE32s(b);
}

// The accepted range joins signed and unsigned words because both name the same 16 bits: -1 and
// 65535 are each stored as FF FF, and -1 is printed as ffff in text.
int PackHexWord(int32_t v) {
  if (g_state.mode == kPackModeText) return TextPrintf("%04x ", static_cast<unsigned>(v & 0xFFFF));
  // A hexadecimal word is a bit pattern: any 16-bit pattern is stored.
  if (v < -32768 || v > 65535) {
    g_rangeError = 1;
    return 0;
  }
  uint8_t b[2];
  voka::PutLE16(b, static_cast<uint16_t>(v));
  RawWrite(b, 2);
  return 1;
}

int32_t UnpackHexWord() {
  if (g_state.mode == kPackModeText) return static_cast<int32_t>(ReadTextInt(16));
  return UnpackWord();
}

int PackFloat(double v) {
  // Text keeps five decimals, so 1.234567 is written as 1.23457.
  if (g_state.mode == kPackModeText) return TextPrintf("%.5lf ", v);
  // A double beyond the float range has no float value; it is written as
  // the nearest finite one, and a value that is no number as 0.
  if (std::isnan(v)) v = 0.0;
  // The NaN test has to come first: comparisons with NaN are false, so clamp would let it through
  // unchanged.
  v = std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
  float f = static_cast<float>(v);
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  uint8_t b[4];
  voka::PutLE32(b, bits);
  RawWrite(b, 4);
  return 1;
}

// A value that is not a finite number reads as 0: every caller stores
// coordinates and sizes that must stay representable.
double UnpackFloat() {
  double v;
  if (g_state.mode == kPackModeText) {
    v = ReadTextReal();
  } else {
    uint8_t b[4];
    RawRead(b, 4);
    uint32_t bits = voka::GetLE32(b);
    float f;
    std::memcpy(&f, &bits, 4);
    v = static_cast<double>(f);
  }
  return std::isfinite(v) ? v : 0.0;
}

int PackFloatPoint(double x, double y) { return PackFloat(x) && PackFloat(y); }

// Both values are read even when a pointer is null, so the stream moves past the whole point. The
// separate statements fix the order, x before y.
void UnpackFloatPoint(double* x, double* y) {
  double a = UnpackFloat();
  double b = UnpackFloat();
  if (x) *x = a;
  if (y) *y = b;
}

int PackRect(int32_t l, int32_t t, int32_t r, int32_t b) {
  if (g_state.mode == kPackModeText)
    return TextPrintf("%ld %ld %ld %ld ", static_cast<long>(l), static_cast<long>(t),
                      static_cast<long>(r), static_cast<long>(b));
  // All four values are tested before the first is written, so a rectangle that does not fit
  // leaves no partial bytes in the stream.
  if (!FitsWord(l) || !FitsWord(t) || !FitsWord(r) || !FitsWord(b)) {
    g_rangeError = 1;
    return 0;
  }
  PackWordChecked(l);
  PackWordChecked(t);
  PackWordChecked(r);
  PackWordChecked(b);
  return 1;
}

void UnpackRect(int32_t* l, int32_t* t, int32_t* r, int32_t* b) {
  *l = UnpackWord();
  *t = UnpackWord();
  *r = UnpackWord();
  *b = UnpackWord();
}

int PackPoint(int32_t x, int32_t y) {
  if (g_state.mode == kPackModeText)
    return TextPrintf("%ld %ld ", static_cast<long>(x), static_cast<long>(y));
  if (!FitsWord(x) || !FitsWord(y)) {
    g_rangeError = 1;
    return 0;
  }
  PackWordChecked(x);
  PackWordChecked(y);
  return 1;
}

void UnpackPoint(int32_t* x, int32_t* y) {
  *x = UnpackWord();
  *y = UnpackWord();
}

// The low byte goes first: 0x00112233 is written as 0x33, 0x22, 0x11, and the top byte is not
// stored. Using &= keeps the later bytes coming even after a failed write.
int PackColor(uint32_t c) {
  int ok = PackByte(static_cast<int32_t>(c & 0xFF));
  ok &= PackByte(static_cast<int32_t>((c >> 8) & 0xFF));
  ok &= PackByte(static_cast<int32_t>((c >> 16) & 0xFF));
  return ok;
}

uint32_t UnpackColor() {
  uint32_t r = static_cast<uint32_t>(UnpackByte()) & 0xFF;
  uint32_t g = static_cast<uint32_t>(UnpackByte()) & 0xFF;
  uint32_t b = static_cast<uint32_t>(UnpackByte()) & 0xFF;
  return r | (g << 8) | (b << 16);
}

// Consumes four bytes and drops the last, so the top byte of the result is zero; UnpackColorAny
// keeps that byte in the binary forms.
uint32_t UnpackColor4() {
  uint8_t b[4];
  UnpackPtr(b, 4);
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16);
}

uint32_t UnpackColorAny() {
  if (g_state.mode == kPackModeText) return UnpackColor();
  uint8_t b[4];
  RawRead(b, 4);
  return voka::GetLE32(b);
}

int PackPtr(const void* data, int32_t n) {
  if (n <= 0) return 1;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  if (g_state.mode == kPackModeText) {
    int ok = 1;
    for (int32_t i = 0; i < n; ++i) {
      ok &= TextPrintf("%02x ", p[i]);
      // Breaks the line after index 10, 20 and so on, so the first full line holds 11 values and
      // later ones 10. UnpackPtr passes over the breaks as space.
      if (i > 0 && i % 10 == 0) ok &= TextPrintf("\n");
    }
    return ok;
  }
  for (int32_t done = 0; done < n;) {
    int32_t k = n - done < kChunk ? n - done : kChunk;
    RawWrite(p + done, k);
    done += k;
  }
  return 1;
}

void UnpackPtr(void* buffer, int32_t n) {
  if (n <= 0) return;
  uint8_t* p = static_cast<uint8_t*>(buffer);
  if (g_state.mode == kPackModeText) {
    for (int32_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(ReadTextInt(16));
    return;
  }
  for (int32_t done = 0; done < n;) {
    int32_t k = n - done < kChunk ? n - done : kChunk;
    RawRead(p + done, k);
    done += k;
  }
}

// n counts bytes in the binary forms and hexadecimal values in text, matching what PackPtr writes
// for the same n.
void UnpackPtrSkip(int32_t n) {
  if (n <= 0) return;
  switch (g_state.mode) {
    case kPackModeMemory:
      if (g_state.mem && n > g_state.mem->len - g_state.mem->pos) g_state.pastEnd = true;
      if (g_state.mem)
        g_state.mem->pos = g_state.mem->pos > INT32_MAX - n ? INT32_MAX : g_state.mem->pos + n;
      break;
    case kPackModeBinary:
      // This test must precede the seek, because UnpackBytesLeft measures from the current
      // position.
      if (n > UnpackBytesLeft()) g_state.pastEnd = true;
      if (g_state.file >= 0) QELLSeek(g_state.file, n, SEEK_CUR);
      break;
    default:
      for (int32_t i = 0; i < n && g_state.textStatus >= 0; ++i) ReadTextInt(16);
      break;
  }
}

int PackString(const char* text) {
  if (!text) text = "";
  size_t len = std::strlen(text);
  if (g_state.mode == kPackModeText) {
    if (!g_state.text) return 0;
    int ok = std::fputc('"', g_state.text) != EOF;
    for (size_t i = 0; i < len; ++i) {
      char c = text[i];
      // A carriage return becomes a backslash and n. Quotes and backslashes get a backslash in
      // front, so a quote inside the text does not end it for ReadTextQuoted.
      if (c == '\r') {
        ok &= std::fputs("\\n", g_state.text) >= 0;
        continue;
      }
      if (c == '"' || c == '\\') ok &= std::fputc('\\', g_state.text) != EOF;
      ok &= std::fputc(c, g_state.text) != EOF;
    }
    ok &= std::fputs("\" ", g_state.text) >= 0;
    return ok;
  }
  // The length is one byte: a longer text is cut so that the count and the
  // bytes that follow it agree.
  if (len > 255) len = 255;
  uint8_t n = static_cast<uint8_t>(len);
  RawWrite(&n, 1);
  RawWrite(text, static_cast<int32_t>(len));
  return 1;
}

// A text longer than size gives an empty string, not a shortened one. Its bytes are still passed
// over, so the next value starts at the right place.
void UnpackStringOrSkip(char* buffer, int32_t size) {
  if (size < 0) size = 0;
  if (g_state.mode == kPackModeText) {
    // Both forms of the file drop a text too long for the buffer.
    if (ReadTextQuoted(buffer, size) > size) buffer[0] = 0;
    return;
  }
  int32_t n = UnpackByte();
  if (n <= size) {
    UnpackPtr(buffer, n);
    buffer[n] = 0;
  } else {
    UnpackPtrSkip(n);
    buffer[0] = 0;
  }
}

void UnpackStringTrunc(char* buffer, int32_t size) {
  if (size < 1) size = 1;
  if (g_state.mode == kPackModeText) {
    ReadTextQuoted(buffer, size);
    return;
  }
  int32_t n = UnpackByte();
  if (n <= size) {
    UnpackPtr(buffer, n);
    buffer[n] = 0;
  } else {
    // With size 10 and a stored length of 12, nine bytes are kept and three skipped, which leaves
    // the stream at the next value.
    UnpackPtr(buffer, size - 1);
    UnpackPtrSkip(n - (size - 1));
    buffer[size - 1] = 0;
  }
}

// buffer needs 21 bytes: a name may fill all 20 bytes of its row and then has no NUL of its own,
// so one is added at index 20.
const char* FindPackSymbol(const uint8_t* table, int32_t code, char* buffer) {
  if (!table) return nullptr;
  for (const uint8_t* row = table; row[2] != 0; row += kPackSymbolRow) {
    if (voka::GetLE16s(row) == code) {
      std::memcpy(buffer, row + 2, 20);
      buffer[20] = 0;
      return buffer;
    }
  }
  return nullptr;
}

int32_t FindPackSymbolCode(const uint8_t* table, const char* text) {
  if (!table || !text) return kPackNoSymbol;
  for (const uint8_t* row = table; row[2] != 0; row += kPackSymbolRow) {
    char name[21];
    std::memcpy(name, row + 2, 20);
    name[20] = 0;
    // Case is ignored, and the first matching row wins.
    if (strcasecmp(name, text) == 0) return voka::GetLE16s(row);
  }
  return kPackNoSymbol;
}

// Text uses the table's name for the code when there is one and the plain number otherwise. In the
// binary forms width selects one or two bytes; another width writes nothing and answers 0.
int PackNumberOrSymbol(int32_t v, int32_t width, const uint8_t* table) {
  if (g_state.mode == kPackModeText) {
    char name[21];
    if (const char* s = FindPackSymbol(table, v, name)) return TextPrintf("%s ", s);
    return TextPrintf("%d ", static_cast<int>(v));
  }
  if (width == 1) return PackByte(v);
  if (width == 2) return PackWord(v);
  return 0;
}

int32_t UnpackNumberOrSymbol(int32_t width, const uint8_t* table) {
  if (g_state.mode == kPackModeText) {
    if (!table) return static_cast<int32_t>(ReadTextInt(10));
    char word[62];
    ReadTextWord(word, 60);
    int32_t code = FindPackSymbolCode(table, word);
    if (code != kPackNoSymbol) return code;
    // A stored symbol may end with a blank, which a word never holds.
    size_t n = std::strlen(word);
    if (n > 0 && n < 60) {
      word[n] = ' ';
      word[n + 1] = 0;
      code = FindPackSymbolCode(table, word);
      // Takes the added blank off again; strtol would stop at it, and the test for a fully used
      // word below would then reject a plain number.
      word[n] = 0;
      if (code != kPackNoSymbol) return code;
    }
    // A value without a symbol is written as a decimal: take it back.
    char* end = nullptr;
    long v = word[0] ? std::strtol(word, &end, 10) : 0;
    if (word[0] && end && *end == 0 && v >= -32768 && v <= 32767) return static_cast<int32_t>(v);
    return kPackNoSymbol;
  }
  if (width == 1) return UnpackByte();
  if (width == 2) return UnpackWord();
  return 0;
}

int PackCR() {
  if (g_state.mode == kPackModeText) return TextPrintf("\n");
  return 1;
}

// Remembers where the record starts and reserves two bytes there. The state holds a single mark,
// so marking again before PackDataLength replaces the first one: records cannot nest within a
// stream.
void PackMarkDataLength() {
  if (g_state.mode == kPackModeMemory) {
    if (!g_state.mem) return;
    g_state.lengthMark = g_state.mem->pos;
    uint8_t z[2] = {0, 0};
    MemWrite(z, 2);
  } else if (g_state.mode == kPackModeBinary) {
    g_state.lengthMark = QELLSeek(g_state.file, 0, SEEK_CUR);
    uint8_t z[2] = {0, 0};
    QELWrite(g_state.file, z, 2);
  }
}

// The stored length includes its own two bytes. With the mark at 100 and six payload bytes the
// position is 108, so 8 is written, and UnpackDataLength takes 2 off to get 6. Text records have
// no length and end with a newline instead.
int PackDataLength() {
  if (g_state.mode == kPackModeText) return PackCR();
  if (g_state.lengthMark < 0) return 1;
  uint8_t b[2];
  if (g_state.mode == kPackModeMemory) {
    MemStream* m = g_state.mem;
    if (!m || m->failed) return 1;
    int32_t here = m->pos;
    voka::PutLE16(b, static_cast<uint16_t>(here - g_state.lengthMark));
    // The length is patched straight into the block, so pos stays at the end of the record.
    if (g_state.lengthMark + 2 <= m->len) std::memcpy(m->data + g_state.lengthMark, b, 2);
    return 1;
  }
  int32_t here = QELLSeek(g_state.file, 0, SEEK_CUR);
  if (here == g_state.lengthMark || here < 0) return 0;
  voka::PutLE16(b, static_cast<uint16_t>(here - g_state.lengthMark));
  if (QELLSeek(g_state.file, g_state.lengthMark, SEEK_SET) < 0) return 0;
  int ok = QELWrite(g_state.file, b, 2) == 2;
  // Returns to the end of the record; otherwise the next write would land on the payload.
  QELLSeek(g_state.file, here, SEEK_SET);
  return ok;
}

int32_t UnpackDataLength() {
  if (g_state.mode == kPackModeText) {
    g_state.payload = 0;
    return 0;
  }
  // UnpackWord gives a signed value. The mask restores lengths from 32768 up, which would
  // otherwise be negative and count as an empty payload.
  int32_t len = UnpackWord() & 0xFFFF;
  g_state.payload = len >= 2 ? len - 2 : 0;
  return g_state.payload;
}

// Skips the full payload size no matter how much of it was read, so in the binary forms it must be
// called before any value of the record is taken.
int PackSkipData() {
  if (g_state.mode == kPackModeText) {
    // The rest of the current line belongs to the skipped record.
    int c = GetCh();
    if (c == EOF) return 0;
    while (c != EOF && c != '\n') c = GetCh();
    return 1;
  }
  UnpackPtrSkip(g_state.payload);
  return 1;
}

int32_t UnpackPayloadSize() { return g_state.payload; }

int UnpackRanPastEnd() {
  if (g_state.mode == kPackModeText) return g_state.textStatus < 0;
  return g_state.pastEnd;
}

int64_t UnpackPosition() {
  switch (g_state.mode) {
    case kPackModeMemory:
      return g_state.mem ? g_state.mem->pos : 0;
    case kPackModeBinary:
      return g_state.file >= 0 ? QELLSeek(g_state.file, 0, SEEK_CUR) : 0;
    default:
      return -1;
  }
}

int32_t GetPackTextStatus() { return g_state.textStatus; }
int GetPackRangeError() { return g_rangeError; }
void ClearPackRangeError() { g_rangeError = 0; }
