// Text between X and the code page. X programs offer text as UTF-8
// (UTF8_STRING) or Latin-1 (STRING); the suite keeps text in its code
// page, so characters it lacks become '?'. Nothing here calls X, so the
// conversion can be fuzzed on its own.
#include "x11_text.h"

#include "platform/charset.h"

namespace voka {

namespace {

// Text of another program ends at its first NUL, as CF_TEXT does.
std::string UpToNul(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

}  // namespace

std::string XTextToCodePage(const std::string& bytes, bool latin1) {
  std::string text = UpToNul(bytes);
  if (!latin1) return VokaFromUtf8(text);
  std::u16string wide;
  wide.reserve(text.size());
  for (unsigned char c : text) wide += static_cast<char16_t>(c);
  return VokaFromUtf16(wide);
}

std::string XCharToCodePage(char32_t cp) {
  if (cp == 0 || cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return "";
  std::string local = VokaFromUtf16(std::u16string(1, static_cast<char16_t>(cp)));
  if (local.empty() || (local == "?" && cp != '?')) return "";
  return local;
}

std::string XTextLatin1FromCodePage(const std::string& text) {
  std::u16string wide = VokaToUtf16(text);
  std::string out;
  out.reserve(wide.size());
  for (char16_t c : wide) out += c <= 0xFF ? static_cast<char>(c) : '?';
  return out;
}

}  // namespace voka
