// Feeds arbitrary bytes as the text of an X selection (nominally UTF-8,
// or Latin-1) to the conversion into the code page: it never faults, the
// text ends at the first NUL, and no character grows into more bytes.
#include "../src/x11_text.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  size_t text = bytes.find('\0');
  if (text == std::string::npos) text = bytes.size();
  for (bool latin1 : {false, true}) {
    std::string out = voka::XTextToCodePage(bytes, latin1);
    if (out.find('\0') != std::string::npos) abort();
    if (out.size() > text) abort();
    if (latin1 && out.size() != text) abort();
    // Back to Latin-1 keeps one byte per character.
    if (voka::XTextLatin1FromCodePage(out).size() != out.size()) abort();
  }
  return 0;
}
