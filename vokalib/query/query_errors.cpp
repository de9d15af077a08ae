// The last error of the language: a number for the status callback and a
// message for the user.
#include "vokalib/query/query_tree.h"

#include <cstring>

namespace {

struct LastError {
  int32_t code = 0;
  std::string text;
};

LastError& Last() {
  static LastError last;
  return last;
}

}  // namespace

void SetQError(int32_t code, const std::string& text) {
  Last().code = code;
  Last().text = text;
}

void ClearQError() { SetQError(kQErrNone, std::string()); }

int32_t QGetError(char* text, int32_t size) {
  if (text && size > 0) {
    size_t n = std::min(Last().text.size(), static_cast<size_t>(size - 1));
    std::memcpy(text, Last().text.data(), n);
    text[n] = '\0';
  }
  return Last().code;
}
