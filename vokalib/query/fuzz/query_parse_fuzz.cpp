// Any text given to the parser in either mode parses or fails with an
// error; a parsed expression is also evaluated.
#include "vokalib/query/q_language.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  int32_t mode = data[0] & 1;
  if (QParsed* parsed = QParse(text.c_str(), mode)) {
    if (mode == 1) {
      int32_t type = 0;
      if (QData* value = QEval(parsed, &type)) QFreeData(value, type);
    }
    QFree(parsed);
  } else {
    QGetError(nullptr, 0);
  }
  return 0;
}
