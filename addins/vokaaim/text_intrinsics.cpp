/*
 * Trims, reverses, splits and compares texts held as byte strings. The trims share two scans, one
 * for the first byte that is not white space and one for the end of the last, and every function
 * returning text to a PL program passes it through one cut to kTextResultMax. Nothing is kept
 * between calls, so they can be made in any order.
 */
#include "addins/vokaaim/text_intrinsics.h"

#include <cstring>
#include <strings.h>

#include "platform/charset.h"

namespace vokaaim {
namespace {

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string Cut(std::string s) {
  if (s.size() > kTextResultMax) s.resize(kTextResultMax);
  return s;
}

// White space is single-byte, and no byte of a double-byte character is
// white space, so trimming bytes keeps every character whole.
size_t FirstNonWhite(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && IsWhite(s[i])) ++i;
  return i;
}

// The bound from stops the scan at the start already found, so the end can't fall below it and the
// caller's subtraction can't wrap.
size_t EndNonWhite(const std::string& s, size_t from) {
  size_t e = s.size();
  while (e > from && IsWhite(s[e - 1])) --e;
  return e;
}

}  // namespace

std::string TrimTextLeft(const std::string& text) { return Cut(text.substr(FirstNonWhite(text))); }

std::string TrimTextRight(const std::string& text) { return Cut(text.substr(0, EndNonWhite(text, 0))); }

std::string TrimText(const std::string& text) { return Cut(TrimWhiteSpace(text)); }

std::string TrimWhiteSpace(const std::string& text) {
  size_t b = FirstNonWhite(text);
  // For three blanks both scans give 3, and substr(3, 0) is a valid empty text.
  return text.substr(b, EndNonWhite(text, b) - b);
}

bool ReverseText(const std::string& text, std::string* result) {
  if (text.size() > 256) return false;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // A lead byte at the very end has no partner and is moved as a single byte.
    size_t len = IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size() ? 2 : 1;
    // Each character goes in front of those before it: "abc" grows as "a", "ba", "cba".
    out.insert(0, text, i, len);
    i += len;
  }
  *result = Cut(out);
  return true;
}

std::string GetTextToken(const std::string& text, const std::string& delimiters, long n) {
  if (text.empty() || delimiters.empty() || n < 1) return std::string();
  // Tokens are looked for in the first 255 bytes only; one crossing that limit comes back
  // shortened.
  std::string buffer = text.substr(0, 255);
  long index = 0;
  size_t pos = 0;
  while (pos < buffer.size()) {
    pos = buffer.find_first_not_of(delimiters, pos);
    if (pos == std::string::npos) break;
    size_t end = buffer.find_first_of(delimiters, pos);
    if (end == std::string::npos) end = buffer.size();
    if (++index == n) return Cut(buffer.substr(pos, end - pos));
    pos = end;
  }
  return std::string();
}

int ComparePLBufferTexts(const char* data1, size_t size1, const char* data2, size_t size2, long length,
                         bool caseSensitive) {
  auto text = [](const char* data, size_t size) {
    if (data == nullptr) return std::string();
    return std::string(data, strnlen(data, size));
  };
  if ((data1 == nullptr || size1 == 0) && (data2 == nullptr || size2 == 0)) return 0;
  std::string a = text(data1, size1);
  std::string b = text(data2, size2);
  // For -1 an empty first text gives n = 0, which equals anything. With npos the comparison runs
  // to the terminating NUL.
  size_t n = length == -1 ? a.size() : length < 0 ? std::string::npos : static_cast<size_t>(length);
  int r = caseSensitive ? std::strncmp(a.c_str(), b.c_str(), n) : strncasecmp(a.c_str(), b.c_str(), n);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

}  // namespace vokaaim
